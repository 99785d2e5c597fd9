#pragma once
// The day's card approval log: every approval and cancellation request and reply this terminal logged on a
// date, one grid row each, with the card number, date, number, amount, card name and acquirer picked out.
// Read only.
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// One grid row of a logged message (columns 1 to 7 as texts; the amount as a plain number).
struct CardLogGridRow {
    QString cardNo, date, approvalNo, amount, cardName, acquirer, remark;
    bool request = false; // painted
};
// Picks the row out of a message by the network that logged it (ClgVanGbn): 3 and 5 as those networks lay
// out their messages, 1 as the KICC library does; any other network gives an empty row but for its kind.
CardLogGridRow DecodeCardLogRow(qint16 gbn, qint16 vanGbn, const QString &data);

class frmCardCancel : public QDialog {
    Q_OBJECT
public:
    explicit frmCardCancel(QWidget *parent = nullptr);

    QDateEdit *dtpDate;
    QLineEdit *txtHour, *txtMinute;
    SpreadGrid *vaSpread1;
    QPushButton *cmdCancel;
    QString selectedDate; // yyyymmdd

    void LoadList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Opens the viewer modally on the work date.
void ShowCardLog(QWidget *parent = nullptr);
