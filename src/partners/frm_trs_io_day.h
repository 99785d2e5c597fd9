#pragma once
// The sales partner's month ledger (frmTrsIODay): the balance brought forward, the ledger's days and the
// partner's sent sale chits of the month, with a running receivable and a total row. Reads only.
#include <QDialog>

#include "foundation/currency.h"

class QDateEdit;
class QLabel;
class QPushButton;
class SpreadGrid;

class frmTrsIODay : public QDialog {
    Q_OBJECT
public:
    explicit frmTrsIODay(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpWrkDate = nullptr;
    QPushButton *cmdSerch = nullptr, *cmdExit = nullptr;
    SpreadGrid *vaSpread1 = nullptr;

    void cmdSerch_Click();
    // Fills the grid for the picker's month and the partner linked to the chosen customer.
    void ReadTrsIODay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Currency mcSumMech, mcSumDc, mcSumSugum, mcMisu;
};

// Opens the ledger modally over the active window.
void ShowTrsIODay();
