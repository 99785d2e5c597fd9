#include "settlement/multi_cancel_asking.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/json_values.h"
#include "foundation/program_folder.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/chit_returns.h"
#include "records/multi_card_reapproval.h"
#include "schema/table_creation.h"
#include "settlement/standing_receipts.h"
#include "settlement/card_refund.h"
#include "settlement/settlement_state.h"

namespace {

using ::fromJson;
using ::toJson;

// Where a counter kept these before they joined the one journal: read once at a login, then removed.
QString oldFileName() { return ProgramFolder::file(QStringLiteral("MultiCancelAsking.json")); }

QJsonObject toJson(const MultiCancelAsk &a)
{
    QJsonObject row;
#define VK_FIELD_TO_JSON(T, N) row.insert(QStringLiteral(#N), toJson(a.row.N));
    VK_PANCARD_FIELDS(VK_FIELD_TO_JSON)
#undef VK_FIELD_TO_JSON
    row.insert(QStringLiteral("PcdCardNo"), gsMaskCardNo(a.row.PcdCardNo));
    return {{QStringLiteral("kind"), a.kind == MultiCancelAsk::Reapprove ? QStringLiteral("reapprove") : QStringLiteral("cancel")},
            {QStringLiteral("answered"), a.answered},
            {QStringLiteral("date"), a.chit.date8},
            {QStringLiteral("chtNo"), int(a.chit.chtNo)},
            {QStringLiteral("yymm"), int(a.yymm)},
            {QStringLiteral("slot"), a.slot},
            {QStringLiteral("at"), a.at},
            {QStringLiteral("row"), row}};
}

MultiCancelAsk fromJson(const QJsonObject &o)
{
    MultiCancelAsk a;
    a.kind = o.value(QStringLiteral("kind")).toString() == QStringLiteral("reapprove") ? MultiCancelAsk::Reapprove : MultiCancelAsk::Cancel;
    a.answered = o.value(QStringLiteral("answered")).toBool();
    a.chit = ReturnedChit{o.value(QStringLiteral("date")).toString(), qint32(o.value(QStringLiteral("chtNo")).toInt())};
    a.yymm = qint16(o.value(QStringLiteral("yymm")).toInt());
    a.slot = o.value(QStringLiteral("slot")).toInt();
    a.at = o.value(QStringLiteral("at")).toString();
    const QJsonObject row = o.value(QStringLiteral("row")).toObject();
#define VK_FIELD_FROM_JSON(T, N) fromJson(row.value(QStringLiteral(#N)), a.row.N);
    VK_PANCARD_FIELDS(VK_FIELD_FROM_JSON)
#undef VK_FIELD_FROM_JSON
    return a;
}

bool save(const QList<MultiCancelAsk> &all)
{
    QList<QJsonObject> entries;
    for (const MultiCancelAsk &a : all) entries << toJson(a);
    // What the host was asked must outlive a kill the moment after: the journal is synced before the request goes.
    const bool ok = SaveJournalMultiCancels(entries);
    if (!ok) WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 요청 기록을 쓰지 못함"));
    return ok;
}

// What a counter wrote to its own file before the update joins the journal, once; the file goes when it has.
void takeOldFile()
{
    QFile f(oldFileName());
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    f.close();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isArray()) {
        // Kept aside as it is, so nothing in it is written over; the log names the copy.
        const QString aside = oldFileName() + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::rename(oldFileName(), aside);
        WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 요청 기록을 읽지 못해 따로 둠 ") + aside);
        return;
    }
    QList<MultiCancelAsk> all = gtMultiCancelAsks();
    for (const QJsonValue &v : doc.array()) {
        const MultiCancelAsk a = fromJson(v.toObject());
        all.removeIf([&a](const MultiCancelAsk &s) { return s.sameRequest(a); });
        all << a;
    }
    if (save(all)) QFile::remove(oldFileName());
}

QString chitNamed(const ReturnedChit &c) { return gsRefundNamed(c).section(QStringLiteral("의 "), 0, 0); }

QString unknownText(const MultiCancelAsk &a)
{
    if (a.kind == MultiCancelAsk::Reapprove)
        return QStringLiteral("복수가맹점 카드 재승인 요청(%1, %2)은 응답을 받기 전에 프로그램이 끝나 재승인되었는지 알 수 없습니다. "
                              "이 가맹점의 카드 취소는 카드사에서 처리되어 있습니다. 카드사에 확인하여 재승인되었으면 관리자에게 알려 주십시오.")
            .arg(chitNamed(a.chit), gsMultiCancelSlotText(a));
    // Sent again, a cancellation the host did make would be refused, and the window would approve the others again.
    return QStringLiteral("복수가맹점 카드 취소 요청(%1, %2)은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. "
                          "취소 전표는 저장되지 않았습니다. 카드사에 확인하여 취소되었으면 관리자에게 알려 주십시오.")
        .arg(chitNamed(a.chit), gsMultiCancelSlotText(a));
}

// What the shop says of a cancellation done at the host, asked online only. Booked: a cancelling row carries it
// (its sale stored, the program ended before the entry was dropped). Returned: no row carries it and the chit
// was returned another way, so no cancelling sale will ever be stored for it.
enum class CancelBooks { Unknown, Booked, Returned, Open };

CancelBooks cancelBooksOf(const MultiCancelAsk &a, QString &returnedBy)
{
    if (giOnLine != 1 || !gAdoMain) return CancelBooks::Unknown;
    try {
        // The cancelling sale is stored in the month it was asked, or a later one when stored at a later login.
        const QDate asked = QDate::fromString(a.at.left(8), QStringLiteral("yyyyMMdd"));
        QList<qint16> months{giYyMm(qint16(QDate::currentDate().year()), qint16(QDate::currentDate().month()))};
        if (asked.isValid() && !months.contains(giYyMm(qint16(asked.year()), qint16(asked.month()))))
            months << giYyMm(qint16(asked.year()), qint16(asked.month()));
        for (qint16 yymm : months) {
            const QString table = gsMonTableName(QString(), QStringLiteral("PanCard"), yymm);
            if (giTableExists(gAdoMain, table) == 0) continue;
            RsPtr rs;
            glOpenRs(gAdoMain, rs,
                     SqlStatement(QStringLiteral("Select Count(*) From %1 Where PcdDanNo=? And PcdCmitNo=? And PcdCardGum=?").arg(table),
                                  {a.row.PcdDanNo.trimmed(), a.row.PcdCmitNo.trimmed(), QVariant::fromValue(-a.row.PcdCardGum.abs())}));
            const bool held = !rs->eof() && !gcVal(rs->field(0)).isZero();
            CloseRs(rs);
            if (held) return CancelBooks::Booked;
        }
    } catch (const DbError &e) {
        WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 기록 조회실패 %1 %2").arg(e.number).arg(e.text.simplified()));
        return CancelBooks::Unknown;
    }
    returnedBy = gsChitReturnedByText(a.chit.date8, a.chit.chtNo);
    return returnedBy.isEmpty() ? CancelBooks::Open : CancelBooks::Returned;
}

// Whether the shop holds the sale the request cancels a merchant of, by its chit and that merchant's row; so while
// it cannot be read. One it does not hold is no chit F11 can pick.
bool saleHeld(const MultiCancelAsk &a)
{
    if (giOnLine != 1 || !gAdoMain) return true;
    try {
        const QString table = gsMonTableName(QString(), QStringLiteral("PanCard"), a.yymm);
        if (giTableExists(gAdoMain, table) == 0) return false;
        RsPtr rs;
        glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select Count(*) From %1 Where PcdDate=? And PcdChtNo=? And PcdSeqNo=? And PcdCardGum>0").arg(table),
                              {a.chit.date8, a.chit.chtNo, a.slot}));
        const bool held = rs && !rs->eof() && !gcVal(rs->field(0)).isZero();
        CloseRs(rs);
        return held;
    } catch (const DbError &e) {
        WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 판매 조회실패 %1 %2").arg(e.number).arg(e.text.simplified()));
        return true;
    }
}

} // namespace

QString gsMultiCancelSlotText(const MultiCancelAsk &a)
{
    return QStringLiteral("%1 승인번호 %2 %3원").arg(gsMultiSlotNamed(qint16(a.slot)), a.row.PcdCmitNo.trimmed(), gsGumText(a.row.PcdCardGum.abs(), 0));
}

// NICE, KICC and KIS answer "6003" for an approval they hold cancelled.
bool gbHostTellsCancelledBefore() { return giSetVan == 9 || giSetVan == 1 || giSetVan == 10; }

bool gbCancelledBeforeReply(const QString &code) { return gbHostTellsCancelledBefore() && code.trimmed() == QStringLiteral("6003"); }

QList<MultiCancelAsk> gtMultiCancelAsks()
{
    QList<MultiCancelAsk> out;
    for (const QJsonObject &o : gtJournalMultiCancels()) out << fromJson(o);
    return out;
}

bool KeepMultiCancelAsk(const MultiCancelAsk &a)
{
    QList<MultiCancelAsk> all = gtMultiCancelAsks();
    all.removeIf([&a](const MultiCancelAsk &s) { return s.sameRequest(a); });
    all << a;
    return save(all);
}

bool ForgetMultiCancelAsk(MultiCancelAsk::Kind kind, const ReturnedChit &chit, int slot)
{
    QList<MultiCancelAsk> all = gtMultiCancelAsks();
    MultiCancelAsk key;
    key.kind = kind;
    key.chit = chit;
    key.slot = slot;
    if (all.removeIf([&key](const MultiCancelAsk &s) { return s.sameRequest(key); }) == 0) return true;
    return save(all);
}

bool ForgetMultiCancelAsksOf(const ReturnedChit &chit)
{
    QList<MultiCancelAsk> all = gtMultiCancelAsks();
    if (all.removeIf([&chit](const MultiCancelAsk &s) { return s.chit.date8 == chit.date8 && s.chit.chtNo == chit.chtNo; }) == 0) return true;
    return save(all);
}

QStringList SettleMultiCancelAsks()
{
    takeOldFile();
    QStringList told;
    const QList<MultiCancelAsk> all = gtMultiCancelAsks();
    if (all.isEmpty()) return told;
    QList<MultiCancelAsk> still;
    // A re-approval given takes the place of its slot's cancellation.
    QList<MultiCancelAsk> reapproved;
    for (const MultiCancelAsk &a : all) {
        if (a.kind != MultiCancelAsk::Reapprove || !a.answered) continue;
        if (gbStoreSlotReapproval(a.yymm, a.chit.date8, a.chit.chtNo, a.slot, a.row.PcdCmitNo.trimmed(), a.row.PcdCmitDate.trimmed())) {
            WriteTextLog(0, QStringLiteral("복수가맹점 재승인 기록 %1-%2 가맹점 %3 %4").arg(a.chit.date8).arg(a.chit.chtNo).arg(a.slot).arg(a.row.PcdCmitNo));
            reapproved << a;
        } else {
            still << a;
            told << QStringLiteral("복수가맹점 카드 재승인(%1, %2)을 판매 전표에 기록하지 못했습니다. 다음 로그인 때 다시 기록합니다.")
                        .arg(chitNamed(a.chit), gsMultiCancelSlotText(a));
        }
    }
    const auto replaced = [&reapproved](const MultiCancelAsk &a) {
        for (const MultiCancelAsk &r : reapproved)
            if (r.slot == a.slot && r.chit.date8 == a.chit.date8 && r.chit.chtNo == a.chit.chtNo) return true;
        return false;
    };
    // A chit with a request whose outcome is unknown cannot be finished by the window where the host would refuse that
    // merchant again and the window approve the others again: told whole, for someone who can ask the host. Where the
    // host answers a cancellation it made before as such, only an unknown re-approval is.
    const bool askAgain = gbHostTellsCancelledBefore();
    const auto unknownOf = [&all, askAgain](const ReturnedChit &c) {
        for (const MultiCancelAsk &a : all)
            if (!a.answered && (!askAgain || a.kind == MultiCancelAsk::Reapprove) && a.chit.date8 == c.date8 && a.chit.chtNo == c.chtNo) return true;
        return false;
    };
    QStringList undone;
    QList<QPair<ReturnedChit, QString>> done;
    for (const MultiCancelAsk &a : all) {
        if (a.kind == MultiCancelAsk::Reapprove && a.answered) continue;
        if (replaced(a)) continue;
        if (!a.answered && (unknownOf(a.chit) || !saleHeld(a))) {
            WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 응답없는 요청 알림 %1-%2 가맹점 %3").arg(a.chit.date8).arg(a.chit.chtNo).arg(a.slot));
            told << unknownText(a);
            continue;
        }
        if (unknownOf(a.chit)) {
            told << QStringLiteral("같은 전표의 복수가맹점 카드 취소(%1, %2)는 카드사에서 처리되었습니다.").arg(chitNamed(a.chit), gsMultiCancelSlotText(a));
            continue;
        }
        QString returnedBy;
        switch (a.kind == MultiCancelAsk::Cancel ? cancelBooksOf(a, returnedBy) : CancelBooks::Unknown) {
        case CancelBooks::Booked:
            WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 기록 있음 %1-%2 가맹점 %3 %4").arg(a.chit.date8).arg(a.chit.chtNo).arg(a.slot).arg(a.row.PcdCmitNo));
            continue;
        case CancelBooks::Returned:
            WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 이미 반품된 전표 알림 %1-%2 가맹점 %3 %4").arg(a.chit.date8).arg(a.chit.chtNo).arg(a.slot).arg(a.row.PcdCmitNo));
            told << (a.answered ? QStringLiteral("복수가맹점 카드 취소(%1, %2)는 카드사에서 처리되었습니다. ").arg(chitNamed(a.chit), gsMultiCancelSlotText(a))
                                : unknownText(a) + u' ')
                        + returnedBy.section(QStringLiteral("\r\n"), 0, 0)
                        + QStringLiteral(" 이 취소는 그 반품과 따로 처리되었으니 관리자에게 알려 주십시오.");
            continue;
        case CancelBooks::Unknown:
        case CancelBooks::Open: break;
        }
        // Kept for the window: a request left unanswered is sent again, and the host's answer that it cancelled it
        // before is taken as its cancellation.
        still << a;
        if (!a.answered) {
            WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 응답없는 요청 보관 %1-%2 가맹점 %3").arg(a.chit.date8).arg(a.chit.chtNo).arg(a.slot));
            undone << QStringLiteral("%1 %2").arg(chitNamed(a.chit), gsMultiCancelSlotText(a));
            continue;
        }
        done << qMakePair(a.chit, QStringLiteral("%1 %2").arg(chitNamed(a.chit), gsMultiCancelSlotText(a)));
    }
    if (!undone.isEmpty())
        told << QStringLiteral("복수가맹점 카드 취소 요청이 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. 취소 전표는 저장되지 않았습니다.\r\n")
                    + undone.join(QStringLiteral("\r\n"))
                    + QStringLiteral("\r\n복수가맹점 카드취소(F11)에서 이 전표를 골라 확인(F1)을 누르면 카드사가 이미 취소한 것은 취소된 것으로 받고 "
                                     "나머지를 취소하여 취소 전표를 저장합니다.");
    save(still);
    // A chit whose every merchant's cancellation the host answered is booked now, its cancelling sale stored from
    // what is kept (the window knows the chit's merchants); one with a request still open is left to the window.
    QStringList left;
    QList<QPair<QString, qint32>> tried, booked;
    for (const auto &[chit, line] : done) {
        const QPair<QString, qint32> key{chit.date8, chit.chtNo};
        if (booked.contains(key)) continue;
        bool open = false;
        for (const MultiCancelAsk &a : still) open = open || (!a.answered && a.chit.date8 == chit.date8 && a.chit.chtNo == chit.chtNo);
        if (!open && !tried.contains(key) && giOnLine == 1 && gAdoMain && gtSettleSvc.StoreMultiCancellations) {
            tried << key;
            if (const qint32 no = gtSettleSvc.StoreMultiCancellations(chit); no != 0) {
                booked << key;
                WriteTextLog(0, QStringLiteral("복수가맹점 카드취소 로그인에서 저장 %1-%2 %3").arg(chit.date8).arg(chit.chtNo).arg(no));
                told << QStringLiteral("%1의 복수가맹점 카드 취소는 카드사에서 처리되어 취소 전표를 저장했습니다(전표번호 %2).").arg(chitNamed(chit)).arg(no);
                continue;
            }
        }
        left << line;
    }
    if (!left.isEmpty())
        told << QStringLiteral("복수가맹점 카드 취소가 카드사에서 처리되었으나 취소 전표가 저장되지 않았습니다.\r\n") + left.join(QStringLiteral("\r\n"))
                    + QStringLiteral("\r\n복수가맹점 카드취소(F11)에서 이 전표를 골라 확인(F1)을 누르면 처리된 취소는 카드사에 다시 보내지 않고 "
                                     "나머지를 취소하여 취소 전표를 저장합니다.");
    return told;
}
