#include "settlement/standing_receipts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/card_mask.h"
#include "foundation/durable_file.h"
#include "foundation/program_folder.h"
#include "foundation/text_log.h"

namespace {

// The file keeps its name from when it held cash receipts alone: what a counter kept then is read as it was.
QString fileName() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

QJsonValue toJson(qint16 v) { return int(v); }
QJsonValue toJson(qint32 v) { return int(v); }
// Money as its fixed-point count, never through a double.
QJsonValue toJson(Currency v) { return QString::number(v.raw()); }
QJsonValue toJson(const QString &v) { return v; }

void fromJson(const QJsonValue &j, qint16 &v) { v = qint16(j.toInt()); }
void fromJson(const QJsonValue &j, qint32 &v) { v = qint32(j.toInt()); }
void fromJson(const QJsonValue &j, Currency &v) { v = Currency::fromRaw(j.toString().toLongLong()); }
void fromJson(const QJsonValue &j, QString &v) { v = j.toString(); }

QJsonObject rowToJson(const PanMoneyRow &r)
{
    QJsonObject o;
#define VK_FIELD_TO_JSON(T, N) o.insert(QStringLiteral(#N), toJson(r.N));
    VK_PAN_MONEY_FIELDS(VK_FIELD_TO_JSON)
#undef VK_FIELD_TO_JSON
    return o;
}

PanMoneyRow rowFromJson(const QJsonObject &o)
{
    PanMoneyRow r;
#define VK_FIELD_FROM_JSON(T, N) fromJson(o.value(QStringLiteral(#N)), r.N);
    VK_PAN_MONEY_FIELDS(VK_FIELD_FROM_JSON)
#undef VK_FIELD_FROM_JSON
    return r;
}

// What names an approval and what the cashier reads of it; nothing of the card but its masked number.
#define VK_STANDING_CARD_FIELDS(X)                                                                               \
    X(gsCmitBalName) X(gsCmitMeipCode) X(gsCmitCardName) X(gsCmitCardNo) X(gcCmitGum) X(giCmitHalbu) X(gsCmitNo) \
    X(gsCmitDate) X(gsCmitGaM)

QJsonObject cardToJson(const StandingCard &c)
{
    QJsonObject o;
#define VK_FIELD_TO_JSON(N) o.insert(QStringLiteral(#N), toJson(c.cmit.N));
    VK_STANDING_CARD_FIELDS(VK_FIELD_TO_JSON)
#undef VK_FIELD_TO_JSON
    o.insert(QStringLiteral("terminal"), c.terminal);
    o.insert(QStringLiteral("yymm"), int(c.yymm));
    if (c.returns) {
        o.insert(QStringLiteral("returnsDate"), c.returns->date8);
        o.insert(QStringLiteral("returnsChtNo"), int(c.returns->chtNo));
    }
    return o;
}

StandingCard cardFromJson(const QJsonObject &o)
{
    StandingCard c;
#define VK_FIELD_FROM_JSON(N) fromJson(o.value(QStringLiteral(#N)), c.cmit.N);
    VK_STANDING_CARD_FIELDS(VK_FIELD_FROM_JSON)
#undef VK_FIELD_FROM_JSON
    c.terminal = o.value(QStringLiteral("terminal")).toString();
    c.yymm = qint16(o.value(QStringLiteral("yymm")).toInt());
    if (o.contains(QStringLiteral("returnsChtNo")))
        c.returns = ReturnedChit{o.value(QStringLiteral("returnsDate")).toString(), qint32(o.value(QStringLiteral("returnsChtNo")).toInt())};
    return c;
}

QJsonObject askToJson(const StandingAsk &a)
{
    QJsonObject o{{QStringLiteral("receipt"), a.receipt},
                       {QStringLiteral("amount"), toJson(a.amount)},
                       {QStringLiteral("clgDate"), a.mark.date},
                       {QStringLiteral("clgNo"), int(a.mark.no)},
                       {QStringLiteral("van"), int(a.van)},
                       {QStringLiteral("signPad"), int(a.signPad)},
                       {QStringLiteral("vanDan"), int(a.vanDan)},
                       {QStringLiteral("at"), a.at},
                       {QStringLiteral("yymm"), int(a.yymm)},
                       {QStringLiteral("request"), a.request}};
    if (a.returns) {
        o.insert(QStringLiteral("returnsDate"), a.returns->date8);
        o.insert(QStringLiteral("returnsChtNo"), int(a.returns->chtNo));
    }
    if (!a.cmitNo.isEmpty()) {
        o.insert(QStringLiteral("cmitNo"), a.cmitNo);
        o.insert(QStringLiteral("cmitDate"), a.cmitDate);
    }
    return o;
}

StandingAsk askFromJson(const QJsonObject &o)
{
    StandingAsk a;
    a.receipt = o.value(QStringLiteral("receipt")).toBool();
    fromJson(o.value(QStringLiteral("amount")), a.amount);
    a.mark.date = o.value(QStringLiteral("clgDate")).toString();
    a.mark.no = o.value(QStringLiteral("clgNo")).toInt();
    a.van = qint16(o.value(QStringLiteral("van")).toInt());
    a.signPad = qint16(o.value(QStringLiteral("signPad")).toInt());
    a.vanDan = qint16(o.value(QStringLiteral("vanDan")).toInt());
    a.at = o.value(QStringLiteral("at")).toString();
    a.yymm = qint16(o.value(QStringLiteral("yymm")).toInt());
    a.request = o.value(QStringLiteral("request")).toString();
    if (o.contains(QStringLiteral("returnsChtNo")))
        a.returns = ReturnedChit{o.value(QStringLiteral("returnsDate")).toString(), qint32(o.value(QStringLiteral("returnsChtNo")).toInt())};
    a.cmitNo = o.value(QStringLiteral("cmitNo")).toString();
    a.cmitDate = o.value(QStringLiteral("cmitDate")).toString();
    return a;
}

// A request still out at the host, with no answer kept.
bool bareAsk(const StandingResult &s) { return s.ask && !s.answered; }

// As the books keep it: a receipt on no chit with its identification number masked, a card number masked.
StandingResult masked(StandingResult s)
{
    if (s.card) {
        s.card->cmit.gsCmitCardNo = gsMaskCardNo(s.card->cmit.gsCmitCardNo);
        s.card->cmit.gsCmitHead.clear();
        s.card->cmit.gsCmitValid.clear();
    } else {
        s.row.PmoChtNo = 0;
        s.row.PmoCardNo = gsMaskIdNo(s.row.PmoCardNo);
    }
    return s;
}

} // namespace

StandingResult gtStandingReceipt(StandingResult::Kind kind, bool multi, const PanMoneyRow &row)
{
    StandingResult s;
    s.kind = kind;
    s.multi = multi;
    s.row = row;
    return s;
}

bool gbSameReceipt(const PanMoneyRow &a, const PanMoneyRow &b)
{
    return a.PmoCmitNo.trimmed() == b.PmoCmitNo.trimmed() && a.PmoCmitDate.trimmed() == b.PmoCmitDate.trimmed() && a.PmoHab == b.PmoHab;
}

bool gbSameStanding(const StandingResult &a, const StandingResult &b)
{
    if (a.isCard() != b.isCard() || bareAsk(a) != bareAsk(b)) return false;
    if (bareAsk(a))
        return a.ask->mark.date == b.ask->mark.date && a.ask->mark.no == b.ask->mark.no && a.ask->at == b.ask->at;
    if (!a.isCard()) return gbSameReceipt(a.row, b.row);
    const CardCmitRec &x = a.card->cmit, &y = b.card->cmit;
    return x.gsCmitNo.trimmed() == y.gsCmitNo.trimmed() && x.gsCmitDate.trimmed() == y.gsCmitDate.trimmed() && x.gcCmitGum == y.gcCmitGum
        && a.card->terminal == b.card->terminal;
}

QList<StandingResult> gtStandingResults()
{
    QList<StandingResult> out;
    QFile f(fileName());
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isArray()) {
        WriteTextLog(0, QStringLiteral("보관 승인내역 파일을 읽지 못함 ") + fileName());
        return out;
    }
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const int kind = o.value(QStringLiteral("kind")).toInt();
        StandingResult s;
        s.kind = kind == StandingResult::SaleGone   ? StandingResult::SaleGone
               : kind == StandingResult::OnItsOwn ? StandingResult::OnItsOwn
               : kind == StandingResult::Asking   ? StandingResult::Asking
                                                  : StandingResult::WithSale;
        s.multi = o.value(QStringLiteral("multi")).toBool();
        if (o.contains(QStringLiteral("ask"))) {
            s.ask = askFromJson(o.value(QStringLiteral("ask")).toObject());
            s.answered = o.value(QStringLiteral("answered")).toBool();
        }
        // An asking read back as anything else would be settled as a result it never had.
        if (s.kind == StandingResult::Asking && !s.ask) continue;
        if (o.contains(QStringLiteral("card"))) s.card = cardFromJson(o.value(QStringLiteral("card")).toObject());
        else if (!bareAsk(s)) s.row = rowFromJson(o.value(QStringLiteral("row")).toObject());
        out << s;
    }
    return out;
}

bool SaveStandingResults(const QList<StandingResult> &all)
{
    if (all.isEmpty()) return !QFile::exists(fileName()) || QFile::remove(fileName());
    QJsonArray a;
    for (const StandingResult &given : all) {
        const StandingResult s = masked(given);
        QJsonObject o{{QStringLiteral("kind"), int(s.kind)}, {QStringLiteral("multi"), s.multi}};
        if (s.ask) {
            o.insert(QStringLiteral("ask"), askToJson(*s.ask));
            o.insert(QStringLiteral("answered"), s.answered);
        }
        if (s.card) o.insert(QStringLiteral("card"), cardToJson(*s.card));
        else if (!bareAsk(s)) o.insert(QStringLiteral("row"), rowToJson(s.row));
        a.append(o);
    }
    // What the host holds must outlive a crash the moment after: synced before the host is asked further.
    return gbWriteFileDurably(fileName(), QJsonDocument(a).toJson());
}

namespace {

bool save(const QList<StandingResult> &all)
{
    const bool ok = SaveStandingResults(all);
    if (!ok) WriteTextLog(0, QStringLiteral("보관 승인내역 파일을 쓰지 못함 ") + fileName());
    return ok;
}

} // namespace

std::optional<StandingResult> &AskingNow()
{
    static std::optional<StandingResult> asking;
    return asking;
}

bool gbSameAsking(const StandingResult &a, const StandingResult &b)
{
    return a.ask && b.ask && a.ask->receipt == b.ask->receipt && a.ask->mark.date == b.ask->mark.date && a.ask->mark.no == b.ask->mark.no
        && a.ask->at == b.ask->at;
}

bool KeepStandingWithSale(const QList<StandingResult> &results, bool cards)
{
    QList<StandingResult> all = gtStandingResults();
    const qsizetype before = all.size();
    const std::optional<StandingResult> &now = AskingNow();
    all.removeIf([cards, &now](const StandingResult &s) {
        if (s.isCard() != cards) return false;
        return s.kind == StandingResult::WithSale || (s.kind == StandingResult::Asking && now && gbSameAsking(s, *now));
    });
    if (results.isEmpty() && all.size() == before) return true;
    for (StandingResult s : results) {
        s.kind = StandingResult::WithSale;
        all << masked(s);
    }
    return save(all);
}

bool KeepStandingRows(const QList<PanMoneyRow> &rows, bool multi)
{
    QList<StandingResult> still;
    for (const PanMoneyRow &r : rows) still << gtStandingReceipt(StandingResult::OnItsOwn, multi, r);
    return UpdateStandingResults(still, still);
}

bool UpdateStandingResults(const QList<StandingResult> &settled, const QList<StandingResult> &still)
{
    QList<StandingResult> all = gtStandingResults();
    const qsizetype before = all.size();
    for (const StandingResult &r : settled) all.removeIf([&r](const StandingResult &s) { return gbSameStanding(s, r); });
    if (still.isEmpty() && all.size() == before) return true;
    for (const StandingResult &s : still) all << masked(s);
    return save(all);
}
