#pragma once
// The sales totals since the last day closing on this terminal: one total row per cashier, one row per
// cashier and hour, and the summary boxes under the grid.
#include <QDialog>

#include "foundation/currency.h"

class QLabel;
class SpreadGrid;

// Average per chit: sales / chits rounded with halves to even; 0 when either is 0.
Currency gcHabGumAverage(Currency sales, Currency chits);
// The month suffixes of the month before, of and after the work date ("2312", "2401", "2402").
QStringList gsHabGumMonths(qint16 year, qint16 month, qint16 day);

class frmHabGum : public QDialog {
    Q_OBJECT
public:
    explicit frmHabGum(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    QLabel *lblSum1 = nullptr, *lblSum2 = nullptr, *lblSum3 = nullptr, *lblSum4 = nullptr, *lblSum5 = nullptr,
           *lblSum6 = nullptr, *lblSum7 = nullptr, *lblSum8 = nullptr, *lblSum9 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
};

void ShowHabGumFrm(QWidget *parent);
