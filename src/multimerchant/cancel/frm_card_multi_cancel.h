#pragma once
// frmCardMultiCancel: the day's card sales of one card, picked and cancelled merchant slot by merchant slot.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "devices/display_mirror.h"
#include "foundation/currency.h"
#include "foundation/database.h"
#include "records/sale_payments.h"
#include "settlement/multi_cancel_asking.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SpreadGrid;

// What tells a listed card sale from every other: its masked card number, approval number and date, amount.
struct CardSaleKey {
    QString cardNo, cmitNo, cmitDate;
    Currency card;
};
// True when a cancelling sale of it (the same card and approval, the amount negated) is stored in the month
// tables of fromYyMm to toYyMm on the connection. Throws DbError.
bool gbCardSaleCancelled(const DbConn &conn, const CardSaleKey &sale, qint16 fromYyMm, qint16 toYyMm);

class frmCardMultiCancel : public QDialog {
    Q_OBJECT
public:
    explicit frmCardMultiCancel(QWidget *parent = nullptr);
    ~frmCardMultiCancel() override;

    QLabel *Label3 = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLineEdit *txtCard = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QFrame *frmProcess = nullptr;
    QFrame *fraSign = nullptr;
    QFrame *Kis = nullptr;
    QLabel *lblMsg = nullptr;
    std::array<QLabel *, 5> lblPosMultiCardCompBigo{};
    std::array<QLabel *, 5> lblMultiGum{};
    std::array<QLabel *, 5> lblCmitNo{};
    std::array<QLabel *, 5> lblGabu{};
    QLineEdit *Seed = nullptr;
    QLineEdit *SignSave = nullptr;
    QTimer *Timer1 = nullptr;

    QString workDateText;    // yyyymmdd of the work date
    qint16 timeOut = 0;      // 1 once Timer1 fired
    qint16 padFault = 0;     // the KICC pad did not answer
    qint16 kisPadState = 0;
    qint16 signNot = 0;      // no signature asked
    bool exchangeRunning = false;

    // Slots the network has cancelled for the sale of heldDate/heldChtNo and that are not stored yet: a
    // later F1 sends only the others, and stores the whole cancelling sale.
    QString heldDate;
    qint32 heldChtNo = 0;
    std::array<bool, 5> heldDone{};
    PanCardRows heldRows;
    // Slots of the held sale whose cancellation an earlier run sent and got no answer to: the host's answer that it
    // cancelled the approval before is taken as the slot's cancellation (gbHostTellsCancelledBefore).
    std::array<bool, 5> askedBefore{};
    // A refused run approved a slot of the picked sale again: the sale stands under a new approval number.
    bool reapproved = false;
    bool anyHeld() const;
    void dropHeld();
    // The picked sale's date (yyyymmdd) and its month.
    QString pickedDate() const;
    qint16 pickedYyMm() const;

    // Listed rows (0-based) whose sale is already cancelled: marked "취소" and never sent again.
    QVector<bool> cancelledRows;

    // Opened for merchants' approvals whose sale is gone (CancelMultiApprovalsOfNoSale): the slots to cancel
    // instead of a listed sale, and nothing stored or printed. A slot the host cancels is in heldDone; one it
    // refuses stays approved, the others are not approved again (no sale would carry the new approval).
    bool noSale = false;
    PanCardRows noSaleRows;
    void showNoSale();

    // Each request of a sale's run written down before it goes (multi_cancel_asking.h): false when it could
    // not be, the cashier told and nothing sent. Runs without a sale keep nothing of their own.
    bool noteAsked(MultiCancelAsk::Kind kind, int slot);
    // The request got no done answer: nothing of it stands at the host.
    void forgetAsked(MultiCancelAsk::Kind kind, int slot);
    // The host cancelled the slot (gtPanCard[slot] as its cancelling row): held, and kept with its answer.
    void cancelDone(int slot);
    // The host answered a re-approval of the slot with success: with an approval number the sale carries it
    // from now on; without one it is not booked, the slot's cancellation stands and the cashier is told.
    void takeReapproval(int slot, const QString &cmitNo, const QString &cmitDate);

    // Fills the grid for the card in txtCard and the picked date; an empty card box leaves it as it is.
    void LoadCardChtList();
    // Why the last filled list is empty, in the cashier's words (empty when it lists a sale).
    QString listEmptyWhy;
    // The banner that asks the customer to sign, shown only while a signature is being taken.
    void showSignBanner(bool on);
    // The host refused the cancellation of `slot` (its words in the message line): that slot, and every later
    // one no request went out for, shows the approval that still stands.
    void showRefused(int slot, const QString &message);
    // F1: cancels the picked sale.
    void Commit();
    // The cancelling sale of `chit` from the cancellations kept for it, when the host answered every merchant's:
    // stored and printed, nothing asked of the host; its number, else 0.
    qint32 storeKept(const ReturnedChit &chit);
    // Esc: leaves without doing anything.
    void CloseWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void dateChanged();
    void markCancelledRows(const QList<CardSaleKey> &sales, qint16 yymm);
    // Listed row (0-based) marked "취소"; the second form only when the chit's return is stored as a whole.
    void markCancelledRow(int row);
    void markReturnedRow(int row, qint32 chtNo);
    // F1 on a chit whose return is stored: refused, or the cancellations held for it told (no chit will
    // store them).
    void refuseReturned(int row, qint32 chtNo, const QString &refusal);
    // The host's cancellations in done, for the held sale whose return another pay-back stored first.
    // byRules: the books refused the cancelling sale by their rules, not for a return stored meanwhile.
    void tellReturnedMeanwhile(const PanCardRows &done, const QString &returned, bool byRules = false);
    bool readCancellingSale(qint32 chtNo);
    // The cancellations of the picked sale an earlier run had done and not stored are held again.
    void adoptKeptCancellations();
    // Whether the money gate lets the picked sale be cancelled as a whole; refused, the cashier is told
    // (with the host's cancellations already done for it) and nothing goes to the host.
    bool gatePasses(qint32 chtNo);
    MultiCancelAsk askOf(MultiCancelAsk::Kind kind, int slot) const;
    void readNoSale();
    // Returned: the picked chit's return was stored meanwhile, and the cashier told.
    enum class StoreOutcome { Stored, Failed, Returned };
    StoreOutcome storeCancellingSale();
    // The multi-merchant receipt of a chit into its receipt file and to the printer (direct when no file).
    void printSale(const QString &date, qint32 chtNo, qint16 reload);
    bool m_unloaded = false;
    void unload();
    std::optional<DispSignPlease> m_signAsked;
};

// A text put into the "@" positions of a pattern from the right, the other characters kept: "20240705" and
// "@@@@.@@.@@" give "2024.07.05", a six-digit approval date "261215" gives "  26.12.15".
QString gsPatternText(const QString &text, const QString &pattern);

// Opens the window modally (the sales screen keeps its sale images aside around it).
void ShowCardMultiCancel(QWidget *parent = nullptr);
// Merchants' approvals of the multi-merchant card window that no stored sale carries, cancelled at the host by
// this window: the cashier reads the customer's card and presses F1, or leaves with Esc. Each approval goes to
// the slot whose terminal ID it names. For each approval given, whether the host cancelled it. The sale images
// are as they were afterwards.
QList<bool> CancelMultiApprovalsOfNoSale(const QList<PanCardSlot> &approvals);
// At a login, with no window shown: frmCardMultiCancel::storeKept. The sale images are as they were afterwards.
qint32 StoreMultiCancellationsDone(const ReturnedChit &chit);
