#pragma once
// frmCstEdit: the cashier adds points and a sales amount to a customer (negative values take them away).
// The customer is held in gtCstCode while the window is open; the sales screen's own customer is put back
// at closing. giFormOk is 1 after a save.
#include <QDialog>

#include "customers/cst_points.h"
#include "records/goods_customer_records.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmCstEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmCstEdit(QWidget *parent = nullptr);
    ~frmCstEdit() override;

    QLineEdit *GdsBarcdTxt = nullptr;
    QLineEdit *GdsNameTxt = nullptr;
    QLineEdit *CcdLPDateTxt = nullptr;
    QLineEdit *CcdJsTxt = nullptr;
    QLineEdit *CcdKemraTxt = nullptr;
    QLineEdit *CcdJs1Txt = nullptr;
    QLineEdit *CcdKemra1Txt = nullptr;
    QLineEdit *CcdNowJsTxt = nullptr;
    QLineEdit *CcdNowKemraTxt = nullptr;
    QPushButton *GdsEnterCmd = nullptr;
    QPushButton *GdsExitCmd = nullptr;

    Currency addPoints() const { return m_addPoints; }
    Currency addAmount() const { return m_addAmount; }

    void ClearCstEdit();
    bool SerchCstCode(const QString &text);
    void SearchAndLoad();
    void RecomputeFromPoints();
    void RecomputeFromAmount();
    void GdsEnterCmd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    DbConn conn() const;
    void showTotals();
    void entryChanged(QLineEdit *box);
    CstCodeRow m_saved;
    CstEditRate m_rate;
    Currency m_addPoints, m_addAmount;
    bool m_filtering = false;
    bool m_closing = false;
};

// Loads the window and shows it modally.
void ShowCstEdit();
