#include "settlement/standing_receipts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "foundation/card_mask.h"
#include "foundation/program_folder.h"
#include "foundation/text_log.h"

namespace {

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

QList<StandingReceipt> kept(const QList<PanMoneyRow> &rows, StandingReceipt::Kind kind, bool multi)
{
    QList<StandingReceipt> out;
    for (PanMoneyRow r : rows) {
        r.PmoChtNo = 0;
        r.PmoCardNo = gsMaskIdNo(r.PmoCardNo);
        out << StandingReceipt{kind, multi, r};
    }
    return out;
}

} // namespace

bool gbSameReceipt(const PanMoneyRow &a, const PanMoneyRow &b)
{
    return a.PmoCmitNo.trimmed() == b.PmoCmitNo.trimmed() && a.PmoCmitDate.trimmed() == b.PmoCmitDate.trimmed() && a.PmoHab == b.PmoHab;
}

QList<StandingReceipt> gtStandingReceipts()
{
    QList<StandingReceipt> out;
    QFile f(fileName());
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isArray()) {
        WriteTextLog(0, QStringLiteral("보관 현금영수증 파일을 읽지 못함 ") + fileName());
        return out;
    }
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const int kind = o.value(QStringLiteral("kind")).toInt();
        out << StandingReceipt{kind == StandingReceipt::SaleGone   ? StandingReceipt::SaleGone
                               : kind == StandingReceipt::OnItsOwn ? StandingReceipt::OnItsOwn
                                                                   : StandingReceipt::WithSale,
                               o.value(QStringLiteral("multi")).toBool(), rowFromJson(o.value(QStringLiteral("row")).toObject())};
    }
    return out;
}

bool SaveStandingReceipts(const QList<StandingReceipt> &all)
{
    if (all.isEmpty()) return !QFile::exists(fileName()) || QFile::remove(fileName());
    QJsonArray a;
    for (const StandingReceipt &s : all)
        a.append(QJsonObject{{QStringLiteral("kind"), int(s.kind)}, {QStringLiteral("multi"), s.multi}, {QStringLiteral("row"), rowToJson(s.row)}});
    QSaveFile f(fileName());
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(a).toJson());
    return f.commit();
}

namespace {

bool save(const QList<StandingReceipt> &all)
{
    const bool ok = SaveStandingReceipts(all);
    if (!ok) WriteTextLog(0, QStringLiteral("보관 현금영수증 파일을 쓰지 못함 ") + fileName());
    return ok;
}

} // namespace

bool KeepStandingWithSale(const QList<PanMoneyRow> &rows, bool multi)
{
    QList<StandingReceipt> all = gtStandingReceipts();
    all.removeIf([](const StandingReceipt &s) { return s.kind == StandingReceipt::WithSale; });
    return save(all + kept(rows, StandingReceipt::WithSale, multi));
}

bool KeepStandingRows(const QList<PanMoneyRow> &rows, bool multi)
{
    return UpdateStandingReceipts(rows, kept(rows, StandingReceipt::OnItsOwn, multi));
}

bool UpdateStandingReceipts(const QList<PanMoneyRow> &settled, const QList<StandingReceipt> &still)
{
    QList<StandingReceipt> all = gtStandingReceipts();
    const qsizetype before = all.size();
    for (const PanMoneyRow &r : settled) all.removeIf([&r](const StandingReceipt &s) { return gbSameReceipt(s.row, r); });
    if (still.isEmpty() && all.size() == before) return true;
    for (const StandingReceipt &s : still) all += kept({s.row}, s.kind, s.multi);
    return save(all);
}
