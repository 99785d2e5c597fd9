#pragma once
// The sales inquiry: one day's stored sales of this terminal for one cashier, each chit row followed by
// its lines (or the chit rows alone in the summary view), with the totals of the listed lines.
#include <QDialog>

#include "foundation/currency.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

class frmPanSerch : public QDialog {
    Q_OBJECT
public:
    explicit frmPanSerch(QWidget *parent = nullptr);

    QLineEdit *txtSaNo = nullptr;
    QLabel *lblSaName = nullptr;
    QRadioButton *PanSelt0Opt = nullptr;
    QRadioButton *PanSelt1Opt = nullptr;
    QDateEdit *dtpDate = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    QLabel *lblSu = nullptr, *lblDC = nullptr, *lblHab = nullptr;
    QLabel *lblKong = nullptr, *lblTax = nullptr, *lblNoTax = nullptr;
    QPushButton *cmdSearch = nullptr, *cmdDate = nullptr, *cmdPrint = nullptr, *cmdFind = nullptr, *cmdExit = nullptr;

    void ShowPanSerch(qint32 chtNo);
    void CalcSerchGum();
    void FindChit();
    void PrintChit();
    void LookUpCashier();
    void ToggleView();
    int viewFlag() const { return m_view; }
    Currency cashierKey() const { return m_psnKey; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dateChanged();
    void goToChit(qint32 chtNo);
    QString m_date;
    Currency m_psnKey;
    int m_view = 0;
    bool m_loading = true;
};

void ShowPanSerchFrm(QWidget *parent);
