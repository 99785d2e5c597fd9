#pragma once
// CstPaddFrm: credits a customer afterwards with the amount and points of an earlier sale rung up without
// one, identified by its receipt's identification number or by its date and chit number.
#include <QDialog>
#include <QHash>

#include "customers/cst_padd.h"

class HeldSaleScreen;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 1 when the receipt points window works with the central customers (set by its opener).
inline qint16 giCstPaddTs = 0;

class CstPaddFrm : public QDialog {
    Q_OBJECT
public:
    explicit CstPaddFrm(QWidget *parent = nullptr);
    ~CstPaddFrm() override;

    QLineEdit *PanStringTxt = nullptr, *PanYearTxt = nullptr, *PanMonTxt = nullptr, *PanDayTxt = nullptr, *PanChitTxt = nullptr;
    QLabel *PanHabLbl = nullptr, *PanPointLbl = nullptr, *PanCstNoLbl = nullptr, *PanCstNameLbl = nullptr;
    QLineEdit *CstStringTxt = nullptr, *CstNoTxt = nullptr, *CstBarcodeTxt = nullptr;
    QLabel *CstNameLbl = nullptr, *CstTeleLbl = nullptr, *CstHpLbl = nullptr, *CstJusoLbl = nullptr;
    QLabel *CstYgumLbl = nullptr, *CstYpointLbl = nullptr, *CstGumLbl = nullptr, *CstPointLbl = nullptr, *CstNgumLbl = nullptr,
           *CstNpointLbl = nullptr;
    QCheckBox *CstPrintChk = nullptr;
    QPushButton *CstPrintCmd = nullptr;
    QPushButton *cmdAction[2] = {};

    PaddValues v;

    void cmdAction_Click(int index);
    void PaddSaveRtn();
    void PrintCstPoint();
    void Print_CstPadd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LostFocus(QLineEdit *box);
    void ChitBarRtn(const QString &digits);
    void ChitInputRtn();
    void showChit();
    void CstShowRtn(qint16 kind);
    void CstSerchRtn(const QString &text);
    void focusFive(QWidget *w);
    QHash<QLineEdit *, QString> m_remembered;
    QHash<QLineEdit *, bool> m_keyed;
    QString m_searchText;
};

// Whether the sales screen may open the window now: on line, the shop's "PosCstJumsuUp" 0, and the
// integrated-customer link off (0) or connected (2).
bool gbCstPaddAllowed();
// The sales screen's opening: scanner handed over while the window is open, giCstPaddTs by the link,
// gsChitIdText emptied first. True when points were saved (the caller then clears its customer).
bool ShowCstPaddFromSales(HeldSaleScreen *screen);
