#pragma once
// A card result the card host holds for the sale on the screen while the sale itself is not stored: an
// approval whose save failed, or the cancellation of a correction's pay-back whose save failed. It stays
// with the sale until a save stores it once or the cashier cancels it; the next settlement of the sale
// takes it back instead of asking the host again. Every card path keeps it the same way.
// A cash receipt issued for the sale is kept the same way, from its issue until the sale is stored with it.
#include <QString>
#include <optional>

#include "foundation/failure_notice.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_returns.h"
#include "records/sale_payments.h"
#include "records/sale_snapshot.h"
#include "settlement/standing_receipts.h"

struct CardKept {
    bool held = false;
    CardCmitRec cmit;    // as the card screen left it; a negative amount is a cancellation
    qint16 sss2 = 0;     // the signature flag PclSss2 that went with it
    bool multi = false;  // approved merchant by merchant by the multi-merchant window (the slots in `cards`)
    bool slip = false;   // a manual card slip: approved on a terminal of its own, which alone cancels it
    std::optional<ReturnedChit> returns;  // the stored chit a cancellation pays back
    PanCardRows cards;   // the merchants' card rows of a multi-merchant approval (and their cash receipts)
    SaleSnapshot sale;   // the sale it was made for

    // A cash receipt the host issued for the sale (gtPanChit.PctSss5 = 1): the screen's record of it and the
    // number and approval the customer's receipt prints.
    bool moneyHeld = false;
    bool moneyMulti = false;  // issued by the multi-merchant window, per merchant slot where the network splits it
    PanMoneyRow money;
    QString moneyIdNo, moneyCmitNo;

    void clearCard()
    {
        held = false;
        cmit = CardCmitRec();
        sss2 = 0;
        multi = false;
        slip = false;
        returns.reset();
    }
    void clearMoney()
    {
        moneyHeld = false;
        moneyMulti = false;
        money.clear();
        moneyIdNo.clear();
        moneyCmitNo.clear();
    }
    void clear() { *this = CardKept(); }
};
inline CardKept gtCardKept;

// Keeps the card result now in gtCardCmit, gtPanList.PclSss2 and gtPanCard: the host holds it from here on.
// An approval of the card network is kept on disk too (standing_receipts.h), so that a program ended before
// its sale is stored settles it at its next login; so is a cancellation of a stored chit's card payment made
// for its pay-back, which a program ended before the pay-back is stored writes then as the chit's refund.
void KeepCardResult(bool multi = false, bool slip = false);
// The card cancellation of the pay-back on the screen stands at the host while the pay-back is not stored:
// the pay-back is stored as it was cancelled, so its lines stay as they are.
bool gbCardRefundPending();
inline const QString ksCardRefundLinesStay = QStringLiteral("카드 승인취소한 그대로 저장해야 하므로 반품 상품은 바꿀 수 없습니다.");
// Offline the refund of a chit the shop holds cannot be written, however often it is saved: the pay-back ends,
// its cancellation kept on disk as of no sale for the next online login, which writes the refund unless the shop
// holds one with it already. The cashier reads `why`, the cancellation's number and amount and what follows;
// gbPayBackLeftToLogin is set for the sales screen, which clears the pay-back it shows.
void LeaveCardRefundToLogin(const QString &why);
inline bool gbPayBackLeftToLogin = false;
// Settlement opens: a kept result of this same sale is put back into gtCardCmit, gtPanList.PclSss2 and
// gtPanCard (true); one kept for a sale that is no longer on the screen is given up (GiveUpKeptResults).
bool RestoreKeptCard();
// The kept card result is done with (the cashier took the approval back): nothing of it is kept any more.
void ForgetKeptCard();
// The pay-back's cancellation whose refund the books refuse (its chit returned at another counter meanwhile):
// no save of this sale can store it, so it goes from the sale and stays on disk as of no sale, for the next login
// to tell again. False when the file could not take it.
bool KeepRefusedCardRefund();

// The Korean sentence for a card result the host holds but no stored sale carries: what the card is
// (approved or cancelled, number and amount) and what the cashier can do next.
QString gsCardKeptText(const CardCmitRec &c, const QString &next);
// A store failed after the card host did its part: the cashier reads what failed and why (the driver's code
// where a database step failed), that the card result is kept and what to do next; the detail (statements,
// driver texts) goes to the text log only, masked.
void TellStoreFailedCardKept(const QString &what, const CardCmitRec &c, const QString &next, const DbFailure &failure);

// The cash receipt just issued for the sale on the screen (gtPanMoney, gtPanChit.PctSss5, the multi-merchant
// slots in gtPanCard) is the host's from here on: it stays with the sale until a save stores it, kept on disk
// too (standing_receipts.h) so that a program ended before then settles it at its next login.
void KeepCashReceipt(bool multi);
// The sale is stored: the card result and the cash receipt kept for it are its rows now.
void ForgetKeptResults();
// Settlement opens: a receipt kept for this same sale is its receipt again; one kept for a sale no longer on
// the screen is given up (GiveUpKeptResults). No other receipt goes with the sale.
bool RestoreKeptCashReceipt();
// What the cashier reads of a kept receipt: its approval number and amount, then what comes next.
QString gsCashReceiptKeptText(const PanMoneyRow &m, const QString &next);
// Settlement closes without storing the sale its receipt was issued for: the receipt is cancelled at the host
// where the network can take it back; otherwise it stays with the sale, stored when the sale is. The cashier
// is told either way. The multi-merchant window's receipts are not taken back here.
void LeaveCashReceipt();
// The sale the kept card approval and cash receipt were made for is gone (another sale never carries them).
// Nothing more for one the books hold already (a store whose answer was lost); kept while a store whose outcome
// is unknown may hold it. Otherwise a card approval is cancelled at the host through the card cancellation
// screen, the merchants' approvals of the multi-merchant card screen through the multi-merchant cancellation
// window, the cashier reading the customer's card; one not cancelled there stays kept on disk and is asked
// about again at the next login. A card cancellation made for a pay-back is written with the refund of the
// chit it pays back (card_refund.h), or, while that cannot be written, kept on disk until it can. A receipt is
// cancelled at the host where the network can, or written as a cash-receipt row of its own (chit 0) so the
// shop can cancel it later, or, while that row cannot be written, kept on disk until it can. The cashier is
// told which, after why. A manual slip, which the card host of this counter cannot take back, is told and
// forgotten.
void GiveUpKeptResults(const QString &why);
// Results kept on disk are settled as GiveUpKeptResults settles them. At a login also those a program that
// ended with them kept with its sale (that sale is gone), card approvals among them, and the cashier is told of
// each; otherwise only the receipts' rows that could not be written are tried again, and the cashier is told of
// those written.
void SettleStandingResults(bool atLogin);

// A credit collection's card cancellation the host made (gtCardCmit), taking back approval `cancels` of partner
// `partner`: kept on disk until the collection's cancelling chit is stored, so that a program ended before then
// finds it at its next login (booked when the chit holds it, else told). Returns the entry kept.
StandingResult KeepCollectionCancellation(const QString &partner, const QString &cancels);
// The cancelling chit is stored, or the cashier was told it never will be (`told`): the entry goes. Otherwise the
// window closed without telling: it stays, for the next login to tell.
void EndCollectionCancellation(const StandingResult &kept, bool told);

// A merchant slot's approval as the file keeps it, for the sale of month tables `yymm`.
StandingCard gtStandingCardOfSlot(const PanCardSlot &slot, qint16 yymm);
// The rows a cash receipt whose sale is gone leaves for the shop: one per merchant slot a multi-merchant window
// issued (`multi`, the slots of `cards`), else the window's one receipt `money`; on no chit.
QList<PanMoneyRow> gtReceiptRowsOfItsOwn(const PanMoneyRow &money, bool multi, const PanCardRows &cards);
