#pragma once
// The delivery-slip window: the last 20 sales of the work date on this terminal; the chosen sale's slip is
// printed with its marked goods (F8) and recorded. Its button opens the list of the day's slips.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class SpreadGrid;

class frmBaDalPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmBaDalPrint(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    SpreadGrid *vaSpread2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *PrtCountLbl = nullptr;
    QPushButton *cmdSu = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr, *DlvListCmd = nullptr;
    QCheckBox *BdlGdsChk = nullptr;

    void ShowPanGods();
    void ToggleMark();
    void PrintPanBadal();
    void AskCopies();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    QString m_workDate;
    int m_chosenRow = 0;
    bool m_busy = false;
};

void ShowBaDalPrintFrm(QWidget *parent);

// The list of the work date's delivery slips of this terminal and cashier; one can be deleted.
class frmDlvList : public QDialog {
    Q_OBJECT
public:
    explicit frmDlvList(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    QPushButton *DlvDeltCmd = nullptr, *DlvExitCmd = nullptr;

    void DeleteRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The work date's slips of this terminal and cashier from the month table.
    void ReadList(const QString &table);
};
