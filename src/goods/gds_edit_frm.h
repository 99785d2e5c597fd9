#pragma once
// The goods record window (GdsEditFrm) of a sale line: shows the stored goods with its margin rates and
// sale period; only the two selling prices can be changed and stored.
#include <QDialog>

#include "foundation/currency.h"
#include "goods/goods_rules.h"

class QLineEdit;
class QRadioButton;
class QFrame;
class QPushButton;

class GdsEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit GdsEditFrm(QWidget *parent = nullptr);
    // False when the goods row was not found (the window is not to be shown).
    bool loaded() const { return m_loaded; }

    QLineEdit *GdsNo0Txt = nullptr, *GdsNo1Txt = nullptr, *GdsNo2Txt = nullptr;
    QLineEdit *GdsBarcdTxt = nullptr, *GdsNameTxt = nullptr, *GdsKygTxt = nullptr, *GdsBoxsuTxt = nullptr;
    QLineEdit *GdsDangaTxt = nullptr;
    QFrame *Frame1 = nullptr;
    QRadioButton *GdsTax1Opt = nullptr, *GdsTax2Opt = nullptr;
    QLineEdit *GdsMechTxt = nullptr, *GdsIrt1Txt = nullptr, *GdsIrt2Txt = nullptr;
    QLineEdit *GdsMech2Txt = nullptr, *GdsIrt21Txt = nullptr, *GdsIrt22Txt = nullptr;
    QLineEdit *GdsSalegaTxt = nullptr, *GdsIrt31Txt = nullptr, *GdsIrt32Txt = nullptr;
    QLineEdit *GdsSaleDateTxt = nullptr;
    QPushButton *GdsEnterCmd = nullptr, *GdsExitCmd = nullptr;

    void Confirm();
    void CloseWithoutSaving();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    bool ReadGdsEdit();
    void ShowGdsEdit();
    void CalcIrt();
    bool SaveGdsMech();
    void PriceLostFocus(QLineEdit *box);

    Currency m_key;
    Currency GcdNo, GcdDanga, GcdMech, GcdMech2, GcdSalega;
    QString GcdName, GcdKyg, GcdBarcode;
    qint16 GcdTax = 0;
    qint32 GcdBoxsu = 0;
    SaleWindowFacts m_sale;
    qint16 EditOk = 0;
    qint16 KeyTyped = 0;
    bool m_loaded = false;
    bool m_closing = false;
};

// Shows the window for gcHelpKey modally (the sales screen's hook); leaves giFormOk 1 when stored.
void ShowGdsEditFrm();
