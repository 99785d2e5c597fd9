#pragma once
// frmMultiMon2: the multi-merchant cash receipt without a sale (the sales screen's code 7777): one amount per
// merchant slot, issued or cancelled slot by slot on the per-merchant networks, or for the shop's amount in
// one request on the others.
#include <QDialog>
#include <QList>
#include <functional>

#include "cashreceipts/frm_money_chk.h"
#include "foundation/currency.h"
#include "multimerchant/cashreceipt/nice_multi_mon.h"
#include "multimerchant/cashreceipt/nice_multi_mon_second.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "records/sale_payments.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmMultiMon2 : public QDialog {
    Q_OBJECT
public:
    explicit frmMultiMon2(QWidget *parent = nullptr);
    ~frmMultiMon2() override;

    QLineEdit *txtiCard, *txtMultiGum[5], *txtCmitNo[5], *txtiDate, *txtiNo;
    QLabel *Label1, *lblGum, *lblPosMultiCardCompBigo[5], *lblGabu[5], *Lab_Msg;
    QCheckBox *chkSaup;
    QPushButton *cmdSignInput, *cmdCommit, *cmdSaup, *cmdExit;
    QTimer *Timer1;

    // The window's own per-merchant results (entries 0 to 5; 5 is never filled).
    PanCardRows mtPanCard;
    // Every exchange a network accepted while the window was open, one cash-receipt row each (amount signed,
    // the exchange's own approval number and date); the sales screen stores them as the window closes.
    QList<PanMoneyRow> mtAccepted;
    // The opener's store of mtAccepted, run as the window closes while it can still take its receipts back: the
    // database's failure text, empty when every row is stored. Without it nothing is stored.
    std::function<QString(const QList<PanMoneyRow> &rows)> store;
    // After a failed store: the receipts taken back at the host for want of their rows, and the exchanges that
    // stand there without a row (an issue the host would not take back, a cancellation, a restore's re-issue).
    QString storeFailure;
    QList<PanMoneyRow> takenBack, standing;
    // Smartro sign-pad request date, yymmdd.
    QString msCmitDate;
    qint16 miNiceState = 0;

    // F1: the run of the network for the amounts in the boxes; the slip and closing after a run that went through.
    void MoneyCmit();
    void ClearMultiMonSlots();
    void SetMultiMonSlot(qint16 k);
    void SetPanMoney();
    // The amount typed for slot k (commas removed); 0 for an empty box.
    Currency slotGum(qint16 k) const;
    // 0 when the run went through; 999 / 9999 and the like otherwise.
    qint32 KiccMonCmit();
    qint32 KiccMonCancel();
    qint32 KisMonCmit();
    qint32 fiCmitNiceMon();
    qint32 fiCancelNiceMon();
    // One request for the shop's amount (KICC library, KFTC, Smartro, Star, KOCES); 0 approved. undo: the
    // request takes back what the window's own issue left.
    qint32 oneRequest(bool cancel, bool undo = false);
    void PrintMonSlip();
    // The receipts this window's runs left issued (not a restore's re-issues), cancelled at the host by their own
    // approvals, each cancellation one more accepted exchange; true when none of them stands any more.
    bool TakeBackIssued();
    // The window is left (completed: after the slip). A run left unfinished has its receipts taken back and the
    // cashier told; then the accepted exchanges go to `store`, and a failed store has what the window left
    // issued taken back too. Once only.
    void leave(bool completed);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void padEntry();
    void cardChanged();
    void gumChanged(qint16 k);
    void closeScreen();
    bool padAllowed() const;
    void focusAfterGum(qint16 k);
    // Keeps an exchange of slot k the network accepted: a row for the sales screen, and what the slot is left at
    // (an undo leaves it as it was before the run).
    void accepted(qint16 k, Currency signedGum, const QString &cmitNo, const QString &cmitDate, bool undo = false);
    // The slot is left, by an exchange of this window, as asked (issue: the amount; cancellation: minus its size).
    // Its result entry is given back, so the slip still shows it.
    bool alreadyLeft(qint16 k, Currency asked);
    // The slot's approval box, status and record after an exchange the network accepted.
    void showSlotDone(qint16 k, const QString &cmitNo, const QString &cmitDate);
    // A KICC slot the network accepted: shown, recorded and kept with its signed amount.
    void kiccSlotDone(qint16 k, Currency signedGum, const CashBillApproval &a);
    void showSlotFailed(qint16 k);
    // One row for the sales screen of an exchange the network accepted.
    void keepRow(Currency signedGum, const QString &cmitNo, const QString &cmitDate);
    qint32 niceRun(bool cancel);
    NiceMon2Boxes niceBoxes() const;
    // Every NICE exchange accepted from now on gets its row (keepRow) as its answer is read.
    void keepNiceRows();
    bool issuedStanding() const;
    // The receipts a cancellation names, slot by slot, were issued at this counter's terminal (or no row names
    // them); else the cashier is told at which counter, and false: nothing goes out.
    bool receiptsGivenHere();
    // The rows of the exchanges that stand at the host by this window's doing.
    QList<PanMoneyRow> standingRows() const;
    PanMoneyRow rowOf(const QString &no, Currency amount) const;
    bool m_leftWindow = false;
    // What the NICE runs left each slot at, across F1s.
    NiceMonSlots m_nice;
    bool m_changing = false;
    bool m_closed = false;
    bool m_running = false;
    // What each slot was left at by this window's exchanges (signed; 0 nothing), with its approval and entry.
    Currency m_left[5];
    QString m_leftNo[5], m_leftDate[5];
    PanCardSlot m_leftSlot[5];
    // A receipt a restore issued again after the slot's cancellation (signed; 0 none), with its approval.
    Currency m_again[5];
    QString m_againNo[5];
    // The approval date as the cashier typed it (the exchanges overwrite the box).
    QString m_typedDate;
    CashReceiptPadHooks m_padHooks;
};

// Opens the window modally with the customer display's cash-receipt panel on. True when it completed (the slip
// printed). store gets every exchange the networks accepted, completed or not, as the window closes; when it
// fails, takenBack and standing say what the host holds of them (frmMultiMon2::takenBack, ::standing).
bool ShowMultiMon2(const std::function<QString(const QList<PanMoneyRow> &rows)> &store, QList<PanMoneyRow> &takenBack,
                   QList<PanMoneyRow> &standing);
// The merchant slot's terminal id of this POS.
QString gsMultiMon2DanNo(qint16 k);
// A cancellation answered without an approval number of its own is booked under the receipt it names
// (`namedNo`, `namedDate`); an answer with a number stays as it is.
CashBillApproval gtCancellationBooked(CashBillApproval a, const QString &namedNo, const QString &namedDate);
