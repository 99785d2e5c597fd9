#include "settlement/host_asking.h"

#include <QDateTime>
#include <utility>
#include <optional>

#include "cards/card_driver.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "settlement/card_kept.h"
#include "settlement/card_refund.h"
#include "settlement/settlement_state.h"
#include "settlement/standing_receipts.h"

namespace {

// The journal's state in this run.
struct Journal {
    bool written = true;       // the open window's entry is on disk
    bool answerLost = false;   // an answer the open window got could not be written
    std::optional<StandingResult> loose;  // a request of a screen with no such window, until its answer is in
    bool looseAnswered = false;           // its reply is in, its receipt not yet written down in its place
    std::optional<StandingResult> lost;   // a closed window's entry left asking because its answer was not written
};
Journal &journal()
{
    static Journal j;
    return j;
}

// A request as the journal writes it down: what is asked, where the card log stood, the network.
StandingAsk newAsk(bool receipt, Currency amount)
{
    StandingAsk a;
    a.receipt = receipt;
    a.amount = amount;
    try {
        a.mark = gtCardLogMark();
    } catch (const DbError &e) {
        // Read from the day's first row: a later login finds more rows than this request's, never fewer.
        LogFailure(QStringLiteral("카드로그 위치 조회"), DbFailure::fromError(e, QStringLiteral("HostAsking")));
        a.mark.date = gfPosClock().toString(QStringLiteral("yyyyMMdd"));
        a.mark.no = 0;
    }
    a.van = giSetVan;
    a.signPad = giSetSignPad;
    a.vanDan = giSetVanDan;
    a.at = gfPosClock().toString(QStringLiteral("yyyyMMddHHmmss"));
    a.yymm = giYyMm(gtPanChit.PctYear != 0 ? gtPanChit.PctYear : giWorkYear, gtPanChit.PctMon != 0 ? gtPanChit.PctMon : giWorkMon);
    return a;
}

QString refusedText(qint16 step)
{
    const QString what = step == kClgCashReceiptRequest ? QStringLiteral("현금영수증 요청")
                       : step == kClgCancelRequest      ? QStringLiteral("카드 승인취소 요청")
                                                        : QStringLiteral("카드 승인 요청");
    return what + QStringLiteral("을 이 단말기에 먼저 기록하지 못해 카드사에 보내지 않았습니다.\r\n") + gsStandingWriteCause()
         + QStringLiteral("\r\n카드사에는 아무것도 요청되지 않았습니다. 관리자에게 알려 디스크를 확인한 뒤 다시 하십시오.");
}

// The window's own entry with an answer of the host in it.
StandingResult answered(const StandingResult &asking)
{
    StandingResult s = asking;
    s.answered = true;
    return s;
}

QString atText(const StandingAsk &a)
{
    const QDateTime at = QDateTime::fromString(a.at, QStringLiteral("yyyyMMddHHmmss"));
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : a.at;
}

// A receipt's cancellation as the cashier reads it: the one the window asked last, by the receipt it takes back
// where the journal named it, else the window's own.
std::optional<StandingAsk::Request> receiptCancellation(const StandingAsk &a)
{
    if (!a.receipt) return std::nullopt;
    if (a.out) return a.out->amount < Currency() ? a.out : std::nullopt;
    if (a.amount >= Currency()) return std::nullopt;
    StandingAsk::Request r;
    r.amount = a.amount;
    return r;
}

// The chit a pay-back's request was made for, as the cashier reads it ("전표(2024.07.05, 12)의 "); empty for none.
QString chitOf(const StandingAsk &a)
{
    return a.returns ? gsRefundNamed(*a.returns).section(QStringLiteral("의 "), 0, 0) + QStringLiteral("의 ") : QString();
}

// A card cancellation by the approval it takes back, its amount and the chit it pays back.
QString cancellationNamed(const StandingAsk &a, const QString &cmitNo, Currency amount)
{
    return chitOf(a) + QStringLiteral("카드 승인취소 요청(승인번호 %1, %2원, %3)").arg(cmitNo, gsGumText(amount.abs(), 0), atText(a));
}

// The window's last request named by itself: its merchant, its kind and its own amount.
QString outNamed(const StandingAsk &a, const StandingAsk::Request &r, bool multi)
{
    const QString merchant = r.merchant.isEmpty() ? QString() : r.merchant + u' ';
    const QString amount = gsGumText(r.amount.abs(), 0);
    if (a.receipt && r.amount < Currency() && !r.cancels.isEmpty())
        return merchant + QStringLiteral("현금영수증(승인번호 %1, %2원)의 거래취소 요청(%3)").arg(r.cancels, amount, atText(a));
    if (!a.receipt && r.amount < Currency() && !r.cancels.isEmpty()) return merchant + cancellationNamed(a, r.cancels, r.amount);
    const QString kind = a.receipt                  ? (r.amount < Currency() ? QStringLiteral("현금영수증 거래취소 요청") : QStringLiteral("현금영수증 요청"))
                       : r.amount < Currency()      ? QStringLiteral("카드 승인취소 요청")
                       : multi && merchant.isEmpty() ? QStringLiteral("복수가맹점 카드 승인 요청")
                                                    : QStringLiteral("카드 승인 요청");
    return merchant + kind + QStringLiteral("(%1원, %2)").arg(amount, atText(a));
}

QString askedNamed(const StandingAsk &a, bool multi)
{
    if (a.out) return outNamed(a, *a.out, multi);
    if (const auto cancel = receiptCancellation(a)) return outNamed(a, *cancel, multi);
    if (a.isCancellation() && a.collection.isEmpty() && !a.cmitNo.isEmpty()) return cancellationNamed(a, a.cmitNo, a.amount);
    const QString kind = a.receipt                                     ? QStringLiteral("현금영수증 요청")
                       : a.isCancellation() && !a.collection.isEmpty() ? QStringLiteral("외상 입금(%1, 승인번호 %2)의 카드 승인취소 요청")
                                                                             .arg(a.collection, a.cmitNo)
                       : a.isCancellation()                            ? QStringLiteral("카드 승인취소 요청")
                       : multi              ? QStringLiteral("복수가맹점 카드 승인 요청")
                                            : QStringLiteral("카드 승인 요청");
    return kind + QStringLiteral("(%1원, %2)").arg(gsGumText(a.amount.abs(), 0), atText(a));
}

QString unknownText(const StandingAsk &a, bool multi)
{
    // A receipt the host may have taken back: the books still hold it as issued, and nothing here can ask the
    // network whether it did.
    if (receiptCancellation(a))
        return askedNamed(a, multi) + QStringLiteral("은 응답이 기록되지 않아 카드사에서 취소되었는지 알 수 없습니다. ")
             + (a.returns ? gsRefundNamed(*a.returns) + QStringLiteral("는 저장되지 않아 그 전표에는 이 현금영수증이 발급된 채로 있습니다. ")
                          : QString())
             + QStringLiteral("카드사에 확인하여 취소되었으면 관리자에게 알려 주십시오.");
    // The sale stays in the books as paid by card: only someone who can ask the card company can set them right.
    // A merchant's approval taken back by the window's own run: it stands without its sale if the host did not.
    if (!a.receipt && a.out && a.out->amount < Currency())
        return askedNamed(a, multi)
             + QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. 카드사에 확인하여 취소되지 않았으면 "
                              "카드사에 취소를 요청하십시오.");
    if (a.isCancellation() && !a.collection.isEmpty())
        return askedNamed(a, multi)
             + QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. 입금 취소 전표는 저장되지 않았습니다. "
                              "카드사에 확인하여 취소되었으면 관리자에게 알려 거래처의 미수를 바로잡으십시오.");
    if (a.isCancellation())
        return askedNamed(a, multi)
             + QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. 반품 전표는 저장되지 않았습니다. "
                              "카드사에 확인하여 취소되었으면 관리자에게 알려 주십시오.");
    return askedNamed(a, multi)
         + (a.receipt ? QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 발급되었는지 알 수 없습니다. 카드사에 확인하여 발급되었으면 "
                                       "현금영수증 화면(7777)에서 취소하십시오.")
                      : QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 승인되었는지 알 수 없습니다. 카드사에 확인하여 승인되었으면 "
                                       "카드사에 취소를 요청하십시오."));
}

void logAsk(const QString &what, const StandingAsk &a, bool multi)
{
    WriteTextLog(0, what + u' ' + askedNamed(a, multi) + QStringLiteral(" 카드로그 %1-%2").arg(a.mark.date).arg(a.mark.no));
}

// Where a network's exchange leaves no reply the card log can name an approval by: KOCES logs nothing, the
// stand-alone card terminals of NICE and KIS log short result lines.
bool repliesLogged(const StandingAsk &a)
{
    return a.van != 8 && !((a.van == 9 || a.van == 10) && a.vanDan != 0);
}

// NICE: the request that got no answer taken back by its network cancellation. The host answers for that
// request alone: one it never received is named as none, and nothing else is cancelled.
void networkCancel(StandingResult s, QStringList &told, QList<StandingResult> &still)
{
    const StandingAsk &a = *s.ask;
    const qint16 done = gtSettleSvc.NetworkCancelLogged ? gtSettleSvc.NetworkCancelLogged(a.request) : qint16(-1);
    if (done == 1) {
        logAsk(QStringLiteral("응답없는 카드승인 망상취소 완료"), a, s.multi);
        told << askedNamed(a, s.multi) + QStringLiteral("은 응답 없이 카드사에 승인되어 있어 망상취소했습니다.");
    } else if (done == 0) {
        logAsk(QStringLiteral("응답없는 카드승인 카드사에 없음"), a, s.multi);
    } else {
        logAsk(QStringLiteral("응답없는 카드승인 망상취소 못함"), a, s.multi);
        still << s;
        told << askedNamed(a, s.multi)
                    + QStringLiteral("은 응답을 받기 전에 프로그램이 끝났고 망상취소를 보내지 못해 승인되었는지 알 수 없습니다. "
                                     "이 단말기에 보관했다가 로그인할 때 다시 망상취소를 보냅니다.");
    }
}

// A request with no answer kept, read back from the card log rows written after its window opened: each
// request row before the host was asked, each reply row as it answered. `answersKept`: the answers the window
// wrote down before it ended (cash receipts, each as its reply was read).
void resolveBare(const StandingResult &s, qsizetype answersKept, QStringList &told, QList<StandingResult> &still)
{
    const StandingAsk &a = *s.ask;
    if (!a.request.isEmpty()) {
        networkCancel(s, told, still);
        return;
    }
    QList<CardLogRow> rows;
    try {
        rows = gtCardLogRowsAfter(a.mark);
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("응답없는 요청의 카드로그 조회"), DbFailure::fromError(e, QStringLiteral("resolveBare")));
        still << s;
        told << askedNamed(a, s.multi) + QStringLiteral("은 응답이 기록되지 않았는데 단말기 DB의 카드 기록을 읽지 못했습니다. "
                                                         "이 단말기에 보관했다가 로그인할 때 다시 확인합니다.");
        return;
    }
    const bool cancel = a.isCancellation();
    // KIS logs a cancellation's request and reply under an approval's steps.
    const bool cancelSteps = cancel && a.van != 10;
    const qint16 request = a.receipt ? kClgCashReceiptRequest : cancelSteps ? kClgCancelRequest : kClgApprovalRequest;
    const qint16 reply = a.receipt ? kClgCashReceiptReply : cancelSteps ? kClgCancelReply : kClgApprovalReply;
    bool asked = false, pending = false;
    qsizetype replies = 0;
    QString pendingRequest;
    std::optional<StandingCard> approved;
    for (const CardLogRow &r : rows) {
        if (r.ClgGbn == request) {
            asked = pending = true;
            pendingRequest = r.ClgData;
        } else if (r.ClgGbn == reply && pending) {
            pending = false;
            ++replies;
            // The one approval's answer, as the window would have kept it; the multi-merchant run and the
            // receipts kept theirs as they came.
            QString no, date;
            if (!a.receipt && !s.multi && gtSettleSvc.ReadLoggedApproval
                && gtSettleSvc.ReadLoggedApproval(a.van, a.signPad, r.ClgData, no, date, cancel)) {
                NameCancellationByApproval(no, date, a.cmitNo, a.cmitDate);
                StandingCard c;
                c.cmit.gsCmitNo = no;
                c.cmit.gsCmitDate = date;
                c.cmit.gcCmitGum = a.amount;
                c.yymm = a.yymm;
                c.returns = a.returns;
                c.collection = a.collection;
                c.cancels = a.cmitNo;
                approved = c;
            }
        }
    }
    if (approved && cancel && !approved->returns && !approved->ofCollection()) {
        logAsk(QStringLiteral("카드로그에서 찾은 반품전표 없는 카드승인취소 ") + approved->cmit.gsCmitNo, a, s.multi);
        told << gsCardKeptText(approved->cmit, QStringLiteral("이 취소의 반품 전표는 저장되지 않았습니다. 관리자에게 알려 주십시오."));
        return;
    }
    if (approved) {
        logAsk((cancel ? QStringLiteral("카드로그에서 찾은 반품전표 없는 카드승인취소 ") : QStringLiteral("카드로그에서 찾은 판매없는 카드승인 "))
                   + approved->cmit.gsCmitNo,
               a, s.multi);
        StandingResult found;
        found.kind = StandingResult::SaleGone;
        found.card = approved;
        still << found;
        return;
    }
    // The window's last request that said more than the entry had its answer kept: nothing of it is still out
    // (one before it went unanswered only when refused).
    if (a.out && a.out->answered) {
        logAsk(QStringLiteral("응답없는 요청 없음, 마지막 요청의 응답 기록됨"), a, s.multi);
        return;
    }
    // A merchant's receipt whose reply was logged but not yet written down here when the program ended.
    if (a.receipt && s.multi && !pending && replies > answersKept) {
        logAsk(QStringLiteral("응답 기록 전에 끝난 현금영수증 요청 알림"), a, s.multi);
        told << askedNamed(a, s.multi)
                    + QStringLiteral("은 응답을 받았으나 기록하기 전에 프로그램이 끝나 발급되었는지 알 수 없습니다. 카드사에 확인하여 "
                                     "발급되었으면 현금영수증 화면(7777)에서 취소하십시오.");
        return;
    }
    if (repliesLogged(a) && !pending) {
        logAsk(asked ? QStringLiteral("응답없는 요청 없음, 모두 응답됨") : QStringLiteral("응답없는 요청 없음, 요청 전"), a, s.multi);
        return;
    }
    // A cancellation is not taken back by the network: what it did is told.
    if (!a.receipt && !s.multi && !cancel && a.van == 9 && a.vanDan == 0) {
        StandingResult again = s;
        again.ask->request = pendingRequest;
        networkCancel(again, told, still);
        return;
    }
    logAsk(QStringLiteral("응답없는 요청 알림"), a, s.multi);
    told << unknownText(a, s.multi);
}

StandingAsk::Request requestOf(Currency asked, const HostRequestNamed &named)
{
    StandingAsk::Request r;
    r.amount = asked;
    r.terminal = named.terminal;
    r.merchant = named.merchant;
    r.cancels = named.cancels;
    r.cancelsDate = named.cancelsDate;
    return r;
}

// A request of the open window that says more than the window's entry (a merchant's part, the receipt it takes
// back) is written into that entry before it goes, so a login tells it by its own amount and what it names, and
// never takes it for the one before it, answered. False when it could not be written.
bool noteOut(Currency asked, const HostRequestNamed &named)
{
    std::optional<StandingResult> &now = AskingNow();
    std::optional<StandingAsk::Request> out;
    if (asked != now->ask->amount || !named.isEmpty()) out = requestOf(asked, named);
    if (out == now->ask->out) return true;
    StandingResult s = *now;
    s.ask->out = out;
    if (!UpdateStandingResults({*now}, {s})) {
        WriteTextLog(0, QStringLiteral("카드 요청 기록 실패, 요청 안함 ") + askedNamed(*s.ask, s.multi));
        return false;
    }
    now = s;
    return true;
}

// The open window's answer kept in one write with its entry, whose last request is marked answered; the answer
// names that request when it is the one answered (`amount` its own). False when it could not be written.
bool keepAnswer(StandingResult answer, Currency amount)
{
    std::optional<StandingResult> &now = AskingNow();
    QList<StandingResult> done{answer}, still;
    std::optional<StandingResult> marked;
    answer.ask->out.reset();
    if (now && now->ask->out && !now->ask->out->answered) {
        if (now->ask->out->amount == amount) {
            answer.request = now->ask->out;
            answer.request->answered = true;
        }
        marked = *now;
        marked->ask->out->answered = true;
        done << *now;
        still << *marked;
    }
    still.prepend(answer);
    if (!UpdateStandingResults(done, still)) return false;
    if (marked) now = marked;
    return true;
}

} // namespace

HostAsking::HostAsking(bool receipt, bool multi, Currency amount, const std::optional<ReturnedChit> &returns)
{
    StandingAsk a = newAsk(receipt, amount);
    a.returns = returns;
    // A cancellation takes back the approval the card screen is handed.
    if (a.isCancellation()) {
        a.cmitNo = gtCardCmit.gsCmitNo.trimmed();
        a.cmitDate = gtCardCmit.gsCmitDate.trimmed();
    }
    open(a, multi);
}

HostAsking::HostAsking(Currency amount, const QString &collection, const QString &cancels, const QString &cancelsDate)
{
    StandingAsk a = newAsk(false, -amount.abs());
    a.collection = collection;
    a.cmitNo = cancels.trimmed();
    a.cmitDate = cancelsDate.trimmed();
    open(a, false);
}

void HostAsking::open(const StandingAsk &a, bool multi)
{
    StandingResult s;
    s.kind = StandingResult::Asking;
    s.multi = multi;
    s.ask = a;
    m_asking = s;
    AskingNow() = s;
    Journal &j = journal();
    j.answerLost = false;
    // Not written, the window opens all the same: each request it would send is refused and told.
    j.written = UpdateStandingResults({}, {s});
    if (!j.written) WriteTextLog(0, QStringLiteral("카드 요청 기록 실패, 요청 안함 ") + askedNamed(a, multi));
}

HostAsking::~HostAsking()
{
    AskingNow().reset();
    Journal &j = journal();
    // An answer the file did not take: the entry stays as it was written, asking, and the next login reads
    // what the host said from the card log.
    if (std::exchange(j.answerLost, false)) {
        WriteTextLog(0, QStringLiteral("응답 기록 못한 카드 요청 보관 ") + askedNamed(*m_asking.ask, m_asking.multi));
        j.lost = m_asking;
        return;
    }
    QList<StandingResult> settled, still;
    for (const StandingResult &s : gtStandingResults()) {
        if (s.kind != StandingResult::Asking || !gbSameAsking(s, m_asking)) continue;
        settled << s;
        if (!s.answered) continue;
        StandingResult gone = s;
        gone.kind = StandingResult::SaleGone;
        gone.ask.reset();
        gone.answered = false;
        still << gone;
    }
    if (!settled.isEmpty()) UpdateStandingResults(settled, still);
}

bool HostAsking::written() const { return journal().written; }

QString gsJournalHostRequest(qint16 step, Currency asked, const HostRequestNamed &named)
{
    Journal &j = journal();
    if (AskingNow()) {
        return j.written && noteOut(asked, named) ? QString() : refusedText(step);
    }
    if (j.loose && !j.looseAnswered) return {};
    // A screen with no window entry of its own: this request alone, for what it carries, until its answer is
    // in hand.
    const bool receipt = step == kClgCashReceiptRequest;
    StandingResult s;
    s.kind = StandingResult::Asking;
    s.multi = receipt && gbReceiptsKeptBySlot;
    s.ask = newAsk(receipt, asked);
    if (!named.isEmpty()) s.ask->out = requestOf(asked, named);
    // The entry of an answered request whose receipt was not kept (refused, say) goes as this one is written.
    QList<StandingResult> done;
    if (j.loose) done << *j.loose;
    if (!UpdateStandingResults(done, {s})) {
        WriteTextLog(0, QStringLiteral("카드 요청 기록 실패, 요청 안함 ") + askedNamed(*s.ask, false));
        return refusedText(step);
    }
    j.loose = s;
    j.looseAnswered = false;
    return {};
}

void EndHostRequest()
{
    Journal &j = journal();
    if (!j.loose) return;
    // A receipt of a window that keeps them slot by slot: its entry stays until the receipt takes its place.
    if (gbReceiptsKeptBySlot && j.loose->ask->receipt) {
        j.looseAnswered = true;
        return;
    }
    UpdateStandingResults({*j.loose}, {});
    j.loose.reset();
    j.looseAnswered = false;
}

void ForgetLostAsking()
{
    Journal &j = journal();
    if (j.lost && UpdateStandingResults({*j.lost}, {})) j.lost.reset();
}

void NoteHostAnswerNotKept()
{
    if (AskingNow()) journal().answerLost = true;
}

void KeepSlotApproved(const PanCardSlot &slot)
{
    const std::optional<StandingResult> &asking = AskingNow();
    if (!asking || asking->ask->receipt) return;
    StandingResult s = answered(*asking);
    s.card = gtStandingCardOfSlot(slot, asking->ask->yymm);
    if (!keepAnswer(s, slot.PcdCardGum)) NoteHostAnswerNotKept();
}

void ForgetSlotTakenBack(const PanCardSlot &slot)
{
    // Whichever window kept it: an approval taken back at the host stands nowhere.
    StandingResult s;
    s.multi = true;
    s.card = gtStandingCardOfSlot(slot, 0);
    UpdateStandingResults({s}, {});
}

void KeepReceiptsIssued(bool multi)
{
    const std::optional<StandingResult> &asking = AskingNow();
    if (!asking || !asking->ask->receipt) return;
    QList<StandingResult> answers;
    for (const PanMoneyRow &r : gtReceiptRowsOfItsOwn(gtPanMoney, multi, gtPanCard)) {
        StandingResult s = answered(*asking);
        s.row = r;
        answers << s;
    }
    if (!UpdateStandingResults(answers, answers)) NoteHostAnswerNotKept();
}

void KeepSlotReceipt(const PanMoneyRow &receipt, bool stands)
{
    const std::optional<StandingResult> &asking = AskingNow();
    StandingResult s = asking && asking->ask->receipt ? answered(*asking) : gtStandingReceipt(StandingResult::OnItsOwn, true, receipt);
    s.row = receipt;
    s.row.PmoChtNo = 0;
    // An answer of the open window's: kept with its request marked answered.
    if (stands && asking && asking->ask->receipt) {
        if (!keepAnswer(s, receipt.PmoHab)) NoteHostAnswerNotKept();
        return;
    }
    Journal &j = journal();
    // Outside a window the request's own entry names it.
    if (stands && !asking && j.loose && j.loose->ask->out && j.loose->ask->out->amount == receipt.PmoHab) s.request = j.loose->ask->out;
    // Written in place of its request's entry, in one write.
    QList<StandingResult> done{s};
    const bool replaces = stands && !asking && j.loose && j.looseAnswered;
    if (replaces) done << *j.loose;
    const bool kept = UpdateStandingResults(done, stands ? QList<StandingResult>{s} : QList<StandingResult>{});
    if (kept && replaces) {
        j.loose.reset();
        j.looseAnswered = false;
    }
    if (!kept && stands) NoteHostAnswerNotKept();
}

QStringList ResolveHostAskings()
{
    QStringList told;
    QList<StandingResult> settled, still;
    const QList<StandingResult> all = gtStandingResults();
    for (const StandingResult &s : all) {
        if (s.kind != StandingResult::Asking) continue;
        settled << s;
        if (s.answered) {
            // The host's answer kept before its sale was stored: that sale is gone.
            StandingResult gone = s;
            gone.kind = StandingResult::SaleGone;
            gone.ask.reset();
            gone.answered = false;
            still << gone;
            continue;
        }
        qsizetype kept = 0;
        for (const StandingResult &o : all)
            kept += o.kind == StandingResult::Asking && o.answered && gbSameAsking(o, s) ? 1 : 0;
        resolveBare(s, kept, told, still);
    }
    if (!settled.isEmpty()) UpdateStandingResults(settled, still);
    return told;
}
