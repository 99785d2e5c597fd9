#pragma once
// frmMoneyChk: issue or cancellation of a cash receipt for the current sale through the terminal's network.
#include <QDialog>
#include <functional>

#include "cashreceipts/cash_bill.h"
#include "foundation/currency.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The sales screen's customer label shows the cash-receipt number just stored on the customer.
inline std::function<void(const QString &)> gfnShowCcdBank;

// The screen's key for the KICC pad identification text in the terminal settings.
QString gsKiccIdentText();
// KOCES: the program name and company code the network registered, kept in the terminal settings.
QString gsKocesProgramName();
QString gsKocesCompCode();

// The customer's number keyed on the terminal's PIN pad into txtiCard (the cash-receipt windows' F3):
// at once on KFTC, Smartro and KOCES, later by the pad's event (KICC, KIS) or by Timer1 polling (NICE).
void CashReceiptPadEntry(QLineEdit *txtiCard, QLineEdit *txtiGum, QTimer *Timer1);
// The sale's cash part a cash receipt is issued for (total less card, credit, vouchers and points).
Currency gcCashReceiptCashPart();
// Before a cash-receipt window sends the amount of `box`: one well beyond the sale's cash part (a barcode, a
// phone or an approval number typed there; without a sale anything from 100,000 up) goes to the host only when
// the cashier says it is right. `whose` names the merchant of a multi-merchant box. On 아니오 the box takes the
// keyboard, its text selected.
bool gbCashReceiptAmountMeant(QLineEdit *box, const QString &whose = QString());
// The number box keeps digits, "+", "-" and "=" up to the first "."; the amount box digits and "-",
// shown with thousands separators.
QString gsCashReceiptNoKept(const QString &typed);
QString gsCashReceiptGumShown(const QString &typed);
// The number and amount boxes' own edits, mirrored on the customer display (the number masked); changing
// guards against the box's own rewrite.
void CashReceiptCardChanged(QLineEdit *txtiCard, bool &changing);
void CashReceiptGumChanged(QLineEdit *txtiGum, bool &changing);
// The shop's header for a cash-receipt slip; empty when ComCode cannot be read.
CashBillShop gtCashReceiptShop();
// The terminal's sign pad is on and not switched off in the terminal settings.
bool CashReceiptPadAllowed();
// The pad-entry button shows on the networks that read the number from the pad.
bool CashReceiptSignInputShown();
// Opens the KICC pad on the terminal's sign-pad port.
void CashReceiptOpenKiccPad();
// One exchange through the KICC sign pad for `asked` (below zero for a cancellation): the request in, the
// reply out, the pad released.
QString CashReceiptKiccExchange(const QString &request, Currency asked);
// The NICE pad polled while a number entry runs: the number lands in txtiCard; state, when given, keeps the pad's state.
QTimer *CashReceiptNicePoll(QObject *owner, QLineEdit *txtiCard, qint16 *state);

// The pads' listeners a cash-receipt window takes over, given back to whoever opened it by restore().
class CashReceiptPadHooks {
public:
    void hookKicc(QLineEdit *txtiCard, QLabel *Lab_Msg);
    void hookKis(QLineEdit *txtiCard);
    void restore();

private:
    bool m_kiccEvents = false;
    decltype(KiccDscxControl::onEvent14) m_kiccEvent14;
    decltype(KiccDscxControl::onEvent15) m_kiccEvent15;
    bool m_kisEvents = false;
    decltype(KisvanMs3Control::onEvent10) m_kisEvent10;
};

class frmMoneyChk : public QDialog {
    Q_OBJECT
public:
    // fromSettlement: opened by settlement over a real sale, whose amount cannot be typed over.
    explicit frmMoneyChk(bool fromSettlement, QWidget *parent = nullptr);
    ~frmMoneyChk() override;

    QLabel *CstNoLbl, *CstBarcodeLbl, *CstNameLbl, *CstTeleLbl, *CstHpLbl, *CstMoneyLbl, *Lab_Msg;
    QLineEdit *txtiCard, *txtiGum, *txtiNo, *txtiDate;
    QRadioButton *MnyCancel0Opt, *MnyCancel1Opt, *MnyCancel2Opt;
    QCheckBox *chkSaup, *CstSave1Chk, *CstSave2Chk;
    QPushButton *cmdSignInput, *cmdCommit, *cmdSaup, *cmdExit;
    QTimer *Timer1;

    qint16 miBusy = 0;
    qint16 miNiceState = 0;
    QString msCardNo;
    Currency mcGum, mcTax, mcBuga;

    void StartCashBill();
    void SetPanMoney();
    void SaveCstMoneyNo();
    // The cancellation of an issued receipt run from the boxes, filled as the cashier would fill them from its
    // slip (reason 거래취소), with the window never shown; 0 when the host took it back.
    qint16 CancelIssued(const PanMoneyRow &issued);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    qint16 CashBillProc();
    qint16 kiccPad();
    qint16 kiccLibrary();
    qint16 kftc();
    qint16 smartro();
    qint16 star();
    qint16 koces();
    qint16 nice();
    qint16 kis();
    void padEntry();
    qint16 checked(const CashBillJudged &j, const std::function<CashBillApproval()> &approval);
    qint16 judged(const CashBillJudged &j, const CashBillApproval &a);
    void CashBillPrint(const CashBillApproval &a);
    bool amountOk();
    CashBillInput input() const;
    void leaveCard();
    void closeScreen(bool byCashier);
    void cardChanged();
    void gumChanged();
    void prefill();
    bool m_fromSettlement;
    bool m_changing = false;
    qint16 miMoneyChkExit = 0;
    CashReceiptPadHooks m_padHooks;
};

// Opens the screen modally over the current sale (gtPanChit, gtPanList, gtCstCode).
void ShowMoneyChk(bool fromSettlement);
// The sales screen's code 7777: the screen on its own over the current images. True when a receipt was
// approved; an approval without its number or date leaves no record.
bool ShowMoneyChkOnItsOwn();
// Whether the terminal's network takes a cash receipt back by a cancellation (the KICC library without its pad
// does not).
bool gbCashReceiptCancels();
// A receipt issued for a sale that is not stored, taken back at the host through the terminal's network by the
// screen's own cancellation; true when the host took it back. An issue only (a cancellation stays), and only on a
// network that cancels (the KICC library without its pad does not): else nothing is sent. The sale's images,
// the receipt record and the screen's flags are as they were afterwards.
bool CancelCashReceiptAtHost(const PanMoneyRow &issued);

// A receipt the host answered with success but no approval number cannot be printed, named or cancelled: it is
// not stored as issued, and the cashier reads this.
QString gsCashReceiptWithoutNumberText();
// The same of a cancellation of a receipt this system never held (a number the cashier typed): no other number
// can stand for it, so it is not stored as cancelled.
QString gsCashReceiptCancelWithoutNumberText();
// A reply read as approved that names no approval number is no receipt (no cancellation): it is told under
// `title` and refused. True when the number is there.
bool gbCashReceiptNumbered(const QString &cmitNo, const QString &title, bool cancellation = false);
