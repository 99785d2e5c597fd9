#pragma once
// The held-sales list: today's held chits of this terminal and cashier, newest first, with the goods of the
// highlighted one. Enter recalls the chit into the held-sale records; in the goods list F8 marks goods and
// Enter prints a delivery slip for the chit.
#include <QDialog>

class QLabel;
class QPushButton;
class SpreadGrid;

class frmWait : public QDialog {
    Q_OBJECT
public:
    explicit frmWait(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr; // held chits
    SpreadGrid *vaSpread2 = nullptr; // goods of the chosen chit
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void ShowWatGods();
    void RecallRow(int row);
    void ToggleMark();
    void PrintWatBadal();
    int chosenRow() const { return m_chosenRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void setGoodsFocusColour(bool focused);
    QString m_workDate;
    int m_chosenRow = 0;
};

// Opens the list modally; a picked chit is left in gtWatChitT (chit number not 0).
void ShowWaitFrm(QWidget *parent);

// One entry of the marked-goods text: name in 20 bytes, size in 16, quantity in 4 characters.
QString gsBadalGdsEntry(const QString &name, const QString &kyg, const QString &qtyText);
