#include "multimerchant/cashreceipt/nice_multi_mon.h"

#include <limits>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/card_log_fields.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "settlement/settlement_state.h"

namespace {

constexpr qsizetype kReplyBytes = 501;
using State = NiceMonSlots::State;

const QString &trouble()
{
    static const QString t = QStringLiteral("거래에 문제가 발생했습니다");
    return t;
}
// An undo or restore the network did not take: the slot keeps what its own exchange did.
const QString &undoTrouble()
{
    static const QString t = QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!");
    return t;
}
void tell(const QString &text) { MsgBox(text, vbInformation, QStringLiteral("승인실패")); }
bool notSent(qint16 r) { return r == -1 || r == -6 || r == -7; }

// What slot k's request names for the journal: its merchant, and the receipt a cancellation takes back.
HostRequestNamed namedBy(const NiceMonForm &f, qint16 k, const QString &cancels = QString(), const QString &cancelsDate = QString())
{
    return {f.terminalId(k), gsMultiSlotNamed(k), cancels.trimmed(), cancelsDate.trimmed()};
}

// The exchange of a request that has a card-log row; false when the row could not be written (told, not sent).
bool sendLogged(const QString &request, bool log, Currency asked, QByteArray &area, qint16 &r, const HostRequestNamed &named)
{
    try {
        r = SendNiceMonMsg(request, log, asked, area, named);
        return true;
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("저장오류"), QStringLiteral("카드 로그를 기록하지 못했습니다."), QStringLiteral("승인 요청은 보내지 않았습니다."),
                    DbFailure::fromError(e, QStringLiteral("SendNiceMonMsg")), vbOKOnly);
        return false;
    } catch (const CardRunError &refused) {
        // The journal could not note the request: the host was not asked, which its own words say.
        MsgBox(refused.text, vbExclamation, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")));
        return false;
    }
}

struct Approval {
    QString no, date;
};
// The reply of an exchange that went out: the approval when its code reads "0000".
bool approvedReply(const QByteArray &area, Approval &a, QString *reply = nullptr)
{
    const QString text = NiceMonReplyText(area);
    if (reply) *reply = text;
    if (NiceMonReplyCode(text) != QStringLiteral("0000")) return false;
    a.no = NiceMonReplyNo(text);
    a.date = NiceMonReplyDate(text);
    return true;
}

void keep(NiceMonSlots &s, qint16 k, Currency amount, const Approval &a)
{
    MultiMonExchange e;
    e.slot = k;
    e.amount = amount;
    e.approvalNo = a.no;
    e.approvalDate = a.date;
    s.accepted.append(e);
    if (s.onAccepted) s.onAccepted(e);
}

// A cancellation the host answered without a number of its own took back the receipt it named: it goes by that
// receipt's number and date, never by an empty one.
void cancelsItsReceipt(Approval &a, const NiceMonSlots::Slot &cancelled)
{
    if (!a.no.trimmed().isEmpty()) return;
    NameCancellationByApproval(a.no, a.date, cancelled.no, cancelled.date);
    WriteTextLog(0, QStringLiteral("복수가맹점 현금영수증 취소 응답 승인번호 없음, 취소한 영수증 번호로 기록 ") + a.no);
}

// The slots before k that this window left issued are cancelled again, with the counter and closing block of
// slot k's request.
void undoIssued(NiceMonSlots &s, const NiceMonForm &f, qint16 k, const QString &counter, const QString &closing,
                QByteArray &area)
{
    for (qint16 j = 0; j < k; ++j) {
        NiceMonSlots::Slot &sl = s.slot[size_t(j)];
        if (!f.takesPart(j) || sl.state != State::Issued) continue;
        const QString request = MakeNiceMonMsg(f, NiceMonKind::Cancel, j, false, sl.no, sl.date, counter, closing);
        const qint16 r = SendNiceMonMsg(request, false, -f.amount(j).abs(), area);
        Approval a;
        if (r < 0 || !approvedReply(area, a)) {
            tell(undoTrouble());
            continue;
        }
        cancelsItsReceipt(a, sl);
        keep(s, j, -f.amount(j).abs(), a);
        sl = NiceMonSlots::Slot();
        if (f.undone) f.undone(j);
    }
}

// The slots before k that this window cancelled are issued again.
qint32 restoreCancelled(NiceMonSlots &s, const NiceMonForm &f, qint16 k, QByteArray &area)
{
    for (qint16 j = 0; j < k; ++j) {
        NiceMonSlots::Slot &sl = s.slot[size_t(j)];
        if (!f.takesPart(j) || sl.state != State::Cancelled) continue;
        const QString counter = NiceMonCounterStep();
        const QString request = MakeNiceMonMsg(f, NiceMonKind::Issue, j, false, sl.no, f.earlierDate(j), counter,
                                               NiceMonClosing(f, j, counter));
        qint16 r = 0;
        if (!sendLogged(request, f.logRestore, f.amount(j).abs(), area, r, namedBy(f, j))) return 9999;
        if (r < 0) {
            if (notSent(r)) tell(undoTrouble());
            else NiceMonNetCancel(request, area);
            continue;
        }
        Approval a;
        if (!approvedReply(area, a)) {
            tell(undoTrouble());
            if (f.restoreEndsAtRefusal) return 1;
            continue;
        }
        // A receipt issued again with no number of its own is not booked: the slot's cancellation stands.
        if (!gbCashReceiptNumbered(a.no, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")))) {
            if (f.restoreEndsAtRefusal) return 1;
            continue;
        }
        keep(s, j, f.amount(j).abs(), a);
        sl = NiceMonSlots::Slot();
        sl.againNo = a.no;
        sl.againDate = a.date;
        if (f.undone) f.undone(j);
    }
    return 9999;
}

} // namespace

QString NiceMonCounterStep()
{
    // A counter that cannot be saved still moves in memory; the request goes out with it.
    CardCounterStep(9999);
    gsSignData.clear();
    return gsCyText(gcSetCdCount, 0).right(4);
}

QString gsNiceIdentText()
{
    const QString v = GetPosSetting(QStringLiteral("gsSetNiceIdent")).trimmed();
    return v.isEmpty() ? QStringLiteral("1234567") : v;
}

QString NiceMonClosing(const NiceMonForm &f, qint16 k, const QString &counter)
{
    return gsNiceCashClosing(f.terminalId(k), counter, f.cardNo(), QString());
}

QString MakeNiceMonMsg(const NiceMonForm &f, NiceMonKind kind, qint16 k, bool signedAmount, const QString &earlierNo,
                       const QString &earlierDate, const QString &counter, const QString &closing)
{
    NiceCashText t;
    t.kind = kind == NiceMonKind::Issue ? QStringLiteral("0200") : QStringLiteral("0420");
    t.code = kind == NiceMonKind::Reversal ? QStringLiteral("25") : QStringLiteral("21");
    t.danId = f.terminalId(k);
    t.cardNo = f.cardNo();
    t.saup = f.business() ? 1 : 0;
    const Currency amount = f.amount(k);
    t.amount = gsNiceCashAmount(signedAmount ? amount : amount.abs());
    // Only a cancellation names a receipt: an issue's original-approval fields stay blank.
    if (kind != NiceMonKind::Issue) {
        t.cancelNo = earlierNo;
        t.cancelDate = earlierDate;
    }
    t.counter = counter;
    t.closing = closing;
    t.ident = gsNiceIdentText();
    return gsNiceCashText(t);
}

qint16 SendNiceMonMsg(const QString &request, bool log, Currency asked, QByteArray &area, const HostRequestNamed &named)
{
    if (log) {
        // Noted in the journal of host requests before it goes; refused (CardRunError) when it cannot be.
        JournalHostRequest(kClgCashReceiptRequest, asked, named);
        SetCardLog(request, kClgCashReceiptRequest, NiceNumber());
        WriteCardLog();
    }
    // Each request is read from its own reply alone: a short one must not be read with an earlier one's bytes.
    area.fill('\0', qMax(area.size(), kReplyBytes));
    const QByteArray bytes = gbToCp949(request);
    const qint32 r = nicePosLib().Pos_Send(gbToCp949(gsSetServerIp), qint32(gcVal(gsSetServerPort).wholeTrunc()), bytes,
                                           qint32(bytes.size()), QByteArray(1, '\0'), 0, area);
    if (log && r >= 0) HostRequestAnswered();
    // Beyond 16 bits: a reply when positive, a broken exchange when negative.
    if (r > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
    if (r < std::numeric_limits<qint16>::min()) return std::numeric_limits<qint16>::min();
    return qint16(r);
}

QString NiceMonReplyText(const QByteArray &area) { return gsFromCp949(area); }
QString NiceMonReplyCode(const QString &reply) { return gsVal(gsMidB(reply, 56, 4)); }
QString NiceMonReplyNo(const QString &reply) { return gsVal(gsMidB(reply, 239, 12)).right(8); }
QString NiceMonReplyDate(const QString &reply) { return gsVal(gsMidB(reply, 226, 12)).left(6); }

QString NiceMonReplyMessage(const QString &reply)
{
    const QString crlf = QStringLiteral("\r\n");
    return gsMidB(reply, 264, 40) + crlf + gsMidB(reply, 304, 24) + crlf + gsMidB(reply, 328, 24) + crlf + gsMidB(reply, 352, 24);
}

void NiceMonNetCancel(const QString &broken, QByteArray &area)
{
    MsgBox(QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."), vbInformation, QStringLiteral("승인실패"));
    QString request = broken;
    request.replace(27, 4, QStringLiteral("0420"));
    request.replace(31, 2, QStringLiteral("25"));
    // A reversal that fails to go out must not read the broken exchange's bytes as its answer.
    area.fill('\0', kReplyBytes);
    SendNiceMonMsg(request, false, Currency(), area);
    const QString code = NiceMonReplyCode(NiceMonReplyText(area));
    if (code == QStringLiteral("0000") || code == QStringLiteral("6000") || code == QStringLiteral("6003"))
        MsgBox(QStringLiteral("망상취소가 정상처리되었습니다."), vbOKOnly, QStringLiteral("망상취소"));
    else if (code == QStringLiteral("6666"))
        MsgBox(QStringLiteral("원거래가 없었습니다."), vbOKCancel, QStringLiteral("망상취소"));
    MsgBox(QStringLiteral("승인을 다시 하세요"), vbInformation, QStringLiteral("카드 재승인요청"));
}

qint32 NiceMonCmitSlots(NiceMonSlots &s, const NiceMonForm &f)
{
    bool failed = false;
    QByteArray area(kReplyBytes, '\0');
    for (qint16 k = 0; k < 5; ++k) {
        NiceMonSlots::Slot &sl = s.slot[size_t(k)];
        // A slot an earlier F1 of this window left issued is not issued twice.
        if (!f.takesPart(k) || sl.state == State::Issued) continue;
        const QString counter = NiceMonCounterStep();
        const QString closing = NiceMonClosing(f, k, counter);
        const QString request = MakeNiceMonMsg(f, NiceMonKind::Issue, k, true, f.earlierNo(k), f.earlierDate(k), counter, closing);
        qint16 r = 0;
        if (!sendLogged(request, true, f.amount(k), area, r, namedBy(f, k))) return 999;
        if (r < 0) {
            failed = true;
            if (notSent(r)) {
                tell(trouble());
            } else {
                NiceMonNetCancel(request, area);
                if (k == 0 && f.endAfterSlot0Reversal) return 999;
            }
            continue;
        }
        Approval a;
        QString reply;
        if (approvedReply(area, a, &reply) && !gbCashReceiptNumbered(a.no, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")))) {
            if (f.refused) f.refused(k);
            undoIssued(s, f, k, counter, closing, area);
            return 9999;
        }
        if (!a.no.trimmed().isEmpty()) {
            sl = NiceMonSlots::Slot();
            sl.state = State::Issued;
            sl.no = a.no;
            sl.date = a.date;
            keep(s, k, f.amount(k), a);
            if (f.approved) f.approved(k, false, a.no, a.date);
            continue;
        }
        if (f.refused) f.refused(k);
        // A reply cut short or blank says nothing of its own.
        const QString message = NiceMonReplyMessage(reply);
        MsgBox(message.simplified().isEmpty() ? trouble() : message, vbOKOnly, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")));
        undoIssued(s, f, k, counter, closing, area);
        return 9999;
    }
    // A slot that failed to send or broke is still to be issued: the run has not succeeded.
    return failed ? 999 : 0;
}

bool NiceMonTakeBack(NiceMonSlots &s, const NiceMonForm &f)
{
    bool undone = true;
    QByteArray area(kReplyBytes, '\0');
    for (qint16 k = 0; k < 5; ++k) {
        NiceMonSlots::Slot &sl = s.slot[size_t(k)];
        if (sl.state != State::Issued) continue;
        const QString counter = NiceMonCounterStep();
        const QString request = MakeNiceMonMsg(f, NiceMonKind::Cancel, k, false, sl.no, sl.date, counter, NiceMonClosing(f, k, counter));
        area.fill('\0', kReplyBytes);
        qint16 r = 0;
        Approval a;
        if (!sendLogged(request, true, -f.amount(k).abs(), area, r, namedBy(f, k, sl.no, sl.date)) || r < 0 || !approvedReply(area, a)) {
            undone = false;
            continue;
        }
        cancelsItsReceipt(a, sl);
        keep(s, k, -f.amount(k).abs(), a);
        sl = NiceMonSlots::Slot();
        if (f.undone) f.undone(k);
    }
    return undone;
}

qint32 NiceMonCancelSlots(NiceMonSlots &s, const NiceMonForm &f)
{
    bool failed = false;
    QByteArray area(kReplyBytes, '\0');
    for (qint16 k = 0; k < 5; ++k) {
        NiceMonSlots::Slot &sl = s.slot[size_t(k)];
        if (!f.takesPart(k) || sl.state == State::Cancelled) continue;
        const QString counter = NiceMonCounterStep();
        // A receipt the restore issued again is the one that stands.
        const bool again = !sl.againNo.isEmpty();
        NiceMonSlots::Slot named;
        named.no = again ? sl.againNo : f.earlierNo(k);
        named.date = again ? sl.againDate : f.earlierDate(k);
        // A cancellation names the receipt it takes back; with none to name nothing is sent.
        if (named.no.trimmed().isEmpty()) {
            if (f.refused) f.refused(k);
            MsgBox(QStringLiteral("취소할 현금영수증의 승인번호가 없어 취소를 요청하지 않았습니다."), vbOKOnly,
                   gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")));
            return k == 0 ? 9999 : restoreCancelled(s, f, k, area);
        }
        const QString request = MakeNiceMonMsg(f, NiceMonKind::Cancel, k, false, named.no, named.date, counter, NiceMonClosing(f, k, counter));
        qint16 r = 0;
        if (!sendLogged(request, true, -f.amount(k).abs(), area, r, namedBy(f, k, named.no, named.date))) return 999;
        if (r < 0) {
            failed = true;
            tell(trouble());
            continue;
        }
        Approval a;
        QString reply;
        if (approvedReply(area, a, &reply)) {
            // Only a receipt this system holds can name a cancellation that came back without its own number.
            if (again || (f.earlierHeld && f.earlierHeld(k))) cancelsItsReceipt(a, named);
            if (!gbCashReceiptNumbered(a.no, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")), true)) {
                if (f.refused) f.refused(k);
                return k == 0 ? 9999 : restoreCancelled(s, f, k, area);
            }
            sl = NiceMonSlots::Slot();
            sl.state = State::Cancelled;
            sl.no = a.no;
            sl.date = a.date;
            keep(s, k, -f.amount(k).abs(), a);
            if (f.approved) f.approved(k, true, a.no, a.date);
            continue;
        }
        if (f.refused) f.refused(k);
        MsgBox(NiceMonReplyMessage(reply), vbOKOnly, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")));
        return k == 0 ? 9999 : restoreCancelled(s, f, k, area);
    }
    return failed ? 999 : 0;
}
