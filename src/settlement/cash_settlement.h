#pragma once
// The single-merchant settlement without its window: the values its boxes and labels show, the
// recomputation, the copy into the sale records, the customer points and the save in its three phases
// (checks, storing in one transaction per database, finishing). The screen frmCash shows these values
// and hands the cashier's keys to it.
#include <QString>
#include <optional>

#include "foundation/currency.h"
#include "foundation/failure_notice.h"
#include "records/chit_returns.h"
#include "records/money_gate.h"
#include "records/partner_credit.h"  // ReadTrsMisuLimit, gcTrsMisuNow
#include "settlement/settlement_rules.h"

struct BooksTakenOver;
struct BooksOutcome;

// What the screen shows; amounts as the boxes hold them ("12,340").
struct CashScreenValues {
    QString txtPayGum, txtCard, txtCSobi, txtOisang, txtJaSangPum, txtTaSangPum, txtCustJum;
    QString txtDisCoinPoint, txtNo;
    QString lblHabGum, lblRGum, lblReGum, lblDcGum, lblUseCustGum, lblUseCustJum;
};

enum class SaveOutcome {
    Busy,      // a save is already running
    Refused,   // a check refused; the screen stays open
    Failed,    // storing failed; nothing stored, the sale stays on the sales screen
    Stored,    // stored and finished
};

// How a sale whose store's outcome was not known may be left.
enum class LeaveVerdict {
    Leave,     // nothing pending, or it is known not stored (the cashier is told)
    Finished,  // it is stored: told, and finished like any sale (receipt, screen reset)
    Stay,      // still not known (told): the sale stays on the screen with the save-again path
};

class CashSettlement {
public:
    CashScreenValues v;

    // Chosen payment kind, 2..8 (the marked selector label).
    qint16 chosenKind = 2;

    // Loaded with the screen.
    qint16 iTrsMisuUse = 0, iTrsMisuChk = 0;
    Currency cTrsMisuLimit, cTrsMisuNow;
    bool trsMisuShown = false;
    qint16 iBnsMnySel = 0;
    Currency cBnsJumsu, cBnsGum, cBnsMoney;
    qint16 iCoinPointSel = 0;
    qint16 iDisCoinPoint = 0;
    qint16 iOneMoaUse = 0;
    Currency cCardGum;
    qint16 iSaveBusy = 0;
    // The multi-merchant settlement (frmMultiCash): card rows stamped and kept with the sale copies, no points
    // without a customer, the multi-merchant receipt.
    bool multi = false;

    // Kept credit chit being paid, and what it earned. Taken over inside the store, the chit's rows are gone and
    // its figures taken back from its customer before the points are worked out: nothing of it is read there.
    qint16 keptChit = 0;
    Currency keptGum, keptJum;

    // The box to focus after a refusal ("txtCustJum", "txtPayGum", ...); empty for none.
    QString focusBox;
    // Change remembered for the sales screen after the records are cleared.
    Currency changeKept;

    // Loading: partner credit position, customer balances, switches (steps of the screen's load that do
    // not concern widgets).
    // keptResults: a card approval or cash receipt the host holds for this same sale is its own again (not for
    // a pay-back worked out beside another sale's). partnerRead: the partner's credit flag and limit were read with
    // the chit just loaded.
    void load(bool keptResults = true, bool partnerRead = false);

    static Currency amountOf(const QString &text);
    // Recompute payable, received and change from the boxes (returns are turned negative in the boxes).
    void GumCalcRtn();
    Currency payable() const { return amountOf(v.lblHabGum); }

    // Whole-sale discount at a typed rate; false when the rate is refused (outside 0..100).
    bool applyDiscountRate(const QString &answer);

    void PanDataMove();
    void SangPumMove();
    void CardRateRtn();

    void CstJumCalc();
    void NoCstJumCalc();
    Currency PointUpSelt(Currency points);

    // The save request (record button) and the save itself with a card amount.
    SaveOutcome cmdSave_Click();
    SaveOutcome PanSaveRtn(Currency cardGum);
    // Whether the record button would store the sale as it stands: its checks run and their refusal is shown,
    // nothing is stored and nothing of the sale or the screen changes (focusBox names the box to go back to).
    bool wouldStore();
    // The same with the card amount a card screen is about to ask the host for (an approval, or a pay-back's
    // cancellation when negative) in the card box: nothing is asked of the host that the save would refuse.
    bool wouldStoreWithCard(Currency card);
    // The one gate on the sale as its images stand (filled from the boxes): what any sale may hold, what a
    // refund tied to a chit may take, the partner's credit limit. inStore: inside the store's transaction.
    // cardCancelled: its card part is a cancellation of the chit's card. Shows nothing; throws DbError.
    MoneyRefusal gateRefusal(bool inStore, bool cardCancelled) const;
    // A pay-back of goods recalled in return mode, its cash box entered empty: what it pays back is split
    // the way the chit was paid (points as points, internal use, the discount), the rest in the cash box.
    // False, nothing changed, for any other sale or when the chit cannot tell. Throws DbError.
    bool splitReturnPayBack();
    // The sale pays back a card approval the host still holds: only its cancellation through the card
    // screens (F3) may pay it back, never cash or any other kind.
    bool cardApprovalOwed() const;
    // The credit typed within the partner's credit limit; false after the refusal's message.
    bool creditWithinLimit();
    // A card sale recalled by its approval number is paid back as it was paid: the boxes take its card part
    // (the card's cancellation), its credit and internal use, and the rest in cash, net of its change. Returns
    // the card part (negative); 0, the boxes untouched, for any other sale. Throws DbError.
    Currency splitApprovalPayBack();
    // The failed store's sale looked up before the cashier leaves it, or settles it again (settling: quiet
    // unless it is found stored).
    LeaveVerdict leaveUnknownStore(bool settling);

private:
    struct NoCstTotals {
        Currency earnedBase, earnedPoints;
    } noCst;
    // The cash and change the cashier said were right: the same figures are not asked again (a card or receipt
    // screen's check before the host, then the save).
    std::optional<std::pair<Currency, Currency>> changeConfirmed;

    SaveOutcome refuse(const QString &focus);
    // The credit limit and a card pay-back's cancellation, checked before a save (cardAsked: the card screen
    // is about to ask for that cancellation).
    bool creditAndPayBackOk(bool cardAsked = false);
    bool wouldStoreAs(Currency cardGum, bool cardAsked);
    // The gate asked on the images before a save or a host: false after the refusal's message. storeTells: a
    // refusal no box mends passes here, for the store to refuse it and tell what stays with the sale.
    bool gatePasses(bool cardCancelled, bool storeTells);
    Currency approvedCard() const;
    // The boxes read into the records and checked; false after a refusal's message.
    bool saveChecks(Currency cardGum, Currency &pointsValue);
    // The records as they would be written cover the sale.
    bool rowsCover(Currency pointsValue) const;
    QString shortText() const;
    bool customerPointsOk();
    void fillWholeToChosenKind(Currency cardGum, Currency &pointsValue);
    void rereadCustomer();
    void accrue(bool withCustomer);
    void keptChitSubtract();
    void pointsPaymentAdjust();
    // What the points typed as payment take from the customer (nothing off line or without the units).
    PointPayment pointsPaid() const;
    void changeAsPoints();
    // The single-merchant screen paying back a stored chit (a correction's second payment, a cancellation).
    bool payBack() const;
    void payBackPoints();
    qint16 fiPointUpCnt(qint16 limit);
    SaveOutcome store(Currency pointsValue);
    // A store that did not come through: the cashier is told what failed, what is kept on the screen and what
    // the card host still holds.
    // unknown: whether the shop took it could not be learned.
    // alreadyReturned: the refusal of a chit whose return another pay-back stored first (empty for none), or of
    // the books' rules, told under refusedTitle.
    void tellStoreFailed(const DbFailure &failure, const QString &alreadyReturned, bool unknown = false);
    QString refusedTitle;
    SaveOutcome finishShopStored();
    // The lost answer's sale found stored after all: the cashier is told and it is finished.
    SaveOutcome tellStoredAfterAll();
    void tookOver(const BooksTakenOver &taken);
    // While set, the store joins a correction's transaction: the books' outcome is put here, and the correction
    // tells it and finishes the pay-back.
    BooksOutcome *joined = nullptr;
    // The store being told of is a correction's with the pay-back of the chit it corrects.
    bool withPayBack = false;
    // The pay-back of the chit a correction corrects, as its screen saves it at once (the cashier can change
    // none of its boxes), stored inside the correction's transaction.
    BooksOutcome payBackInside();
    void finish();
    void printMulti(const QString &date, qint32 chtNo, qint16 kind);
};

// The settlement of a sale whose store's outcome is not known (gbFailedStoreUnknown): its figures, kind and
// the points its kept credit chit earned, to finish it as it was settled once it is found stored.
struct UnknownStoreScreen {
    CashScreenValues v;
    bool multi = false;
    Currency keptJum;
};
inline std::optional<UnknownStoreScreen> gtUnknownStore;

// The corrected sale was stored with the whole pay-back of the chit it corrects: nothing is left to pay back.
inline bool gbCorrectionPaidBack = false;

// Before the cashier leaves the sale on the screen (closes the settlement, changes or clears the sale, ends the
// program) or settles it again (settling): when the outcome of its last store is not known, it is found out
// first (the shop waited on, the cashier told of the wait). Settling, only a sale found stored stops the key.
LeaveVerdict geLeaveFailedStore(bool settling = false);

// Loads the grade bonus tables from the settings store giTsState selects.
void LoadPointUpRtn();
