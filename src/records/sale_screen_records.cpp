// The sales and settlement screens' reads and writes.
#include "records/sale_screen_records.h"

#include <QHash>
#include <QScopeGuard>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/customer_search.h"

namespace {

// Runs short, parameterised SQL statements on goods, partner, customer, promotion and shop tables,
// handing the rows back as small structs. Work goes to gAdoMain, except the customer look-up,
// which uses the connection and table chosen by giTsState. The readers turn a zero row count into
// an empty result, so "not there" stays apart from a DbError, and close their recordset through a
// scope guard. The promotion and sale period reads pass their numbers through valueOrZero, where
// an amount too large for Currency becomes 0 instead of ending the read. Partner look-ups by
// number also share the PartnersByNoKept store while one is open.
Currency valueOrZero(const QString &s)
{
    try {
        return gcVal(s);
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

} // namespace

bool gbWriteTypedGdsMech(Currency gdsKey, Currency price)
{
    RsPtr rs;
    // The guard closes the recordset on each early return below and when an exception leaves the
    // function.
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select GcdBarCode, GcdMech From GdsCode Where GcdKey=?"), {QVariant::fromValue(gdsKey)}))
        == 0)
        return false;
    const QString bar = gsVal(rs->field(0));
    // A price already on file is kept: with GcdMech 0 and barcode 8801234567893 the typed price is
    // written, with GcdMech 1500 or a barcode starting 20 nothing changes.
    if (!gcVal(rs->field(1)).isZero() || !bar.startsWith(QLatin1String("88"))) return false;
    if (!gAdoMain->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech=? Where GcdKey=?"),
                                        {QVariant::fromValue(price), QVariant::fromValue(gdsKey)})))
        throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    return true;
}

// The row count of a first read picks the statement: 0 rows inserts, otherwise the existing row is
// updated. The update touches TpsMech1 alone, so TpsWrtdate and TpsWrttime keep the moment of the
// insert.
void WriteTrsPrisRow(Currency trsKey, Currency gdsKey, Currency price, const QDateTime &now)
{
    const QVariant trs = QVariant::fromValue(trsKey), gds = QVariant::fromValue(gdsKey), p = QVariant::fromValue(price);
    // Tells the handler whether there is a transaction to undo; a failure in the look-up comes
    // before beginTrans and must not roll anything back.
    bool began = false;
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From TrsPris Where TpsTrsKey=? And TpsGdsKey=?"), {trs, gds}));
        CloseRs(rs);
        began = gAdoMain->beginTrans();
        const bool ok = n == 0
            ? gAdoMain->execute(SqlStatement(QStringLiteral("Insert into TrsPris(TpsTrsKey,TpsGdsKey,TpsMech1,TpsWrtdate,TpsWrttime) Values(?,?,?,?,?)"),
                                             {trs, gds, p, now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HHmmss"))}))
            : gAdoMain->execute(SqlStatement(QStringLiteral("Update TrsPris Set TpsMech1=? Where TpsTrsKey=? And TpsGdsKey=?"), {p, trs, gds}));
        if (!ok) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    } catch (const DbError &) {
        // The DbError being rethrown took its number and text before this rollback, so the caller
        // still sees the original cause.
        if (began) gAdoMain->rollbackTrans();
        throw;
    }
}

std::optional<BundlePromotion> ReadBundlePromotion(Currency bsnNo)
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    // One row per member goods (one with Null when it has none).
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select B.*, M.GcdKey As BsmGdsKey From BsnCode B Left Join (Select C.BssNo, A.GcdKey From BssCode C"
                                             " Join GdsCode A On A.GcdKey = C.BssNo2) M On M.BssNo = B.BsnNo Where B.BsnNo=?"),
                              {QVariant::fromValue(bsnNo)}))
        == 0)
        return std::nullopt;
    rs->moveFirst();
    // Fractions are cut, not rounded: 12.7 gives 12.
    auto i = [&](const char *n) { return qint32(valueOrZero(gsVal(rs->field(QLatin1String(n)))).wholeTrunc()); };
    auto t = [&](const char *n) { return gsVal(rs->field(QLatin1String(n))); };
    BundlePromotion b;
    b.bsnNo = i("bsnNo");
    b.bsnSu = i("bsnSu");
    b.bsnMech = valueOrZero(gsVal(rs->field(QStringLiteral("bsnMech"))));
    b.bsnSaleSel = i("bsnSaleSel");
    b.bsnStDate = t("bsnStDate");
    b.bsnEdDate = t("bsnEdDate");
    b.bsnYoil = i("bsnYoil");
    b.bsnSaleGbn1 = qint16(i("bsnSaleGbn1"));
    b.bsnSaleGbn2 = qint16(i("bsnSaleGbn2"));
    // The window number is built into the column name: k = 0 reads bsnStTime1, bsnEdTime1,
    // bsnSaleGbn11 and bsnSaleGbn12, and k = 2 reads bsnSaleGbn31 and bsnSaleGbn32.
    for (int k = 0; k < 3; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        b.stTime[k] = t(("bsnStTime" + n).constData());
        b.edTime[k] = t(("bsnEdTime" + n).constData());
        b.winGbn[k][0] = qint16(i(("bsnSaleGbn" + n + "1").constData()));
        b.winGbn[k][1] = qint16(i(("bsnSaleGbn" + n + "2").constData()));
    }
    // The fields above came from the first row, since the join repeats them on each one; this walk
    // starts on that same row, so its member is included. A promotion without members has one row
    // with a Null key, which leaves the set empty. Members are stored as Currency::raw(), so a
    // look-up must compare raw values too.
    for (; !rs->eof(); rs->moveNext())
        if (const QVariant key = rs->field(QStringLiteral("BsmGdsKey")); !key.isNull()) b.members.insert(gcVal(key).raw());
    return b;
}

CstByBarCode ReadCstByBarCode(const QString &code)
{
    CstByBarCode r;
    const DbConn c = gCstConn(giTsState);
    // Without a customer connection the count stays 0, which the caller cannot tell from an
    // unknown barcode.
    if (!c) return r;
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    r.count = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select * From %1 Where CcdBarCode=?").arg(gsCstTable(giTsState)), {code}));
    // With two or more matches the count is returned but cst stays at its defaults, so check count
    // before using cst.
    if (r.count == 1) {
        rs->moveFirst();
        r.cst.fromRow(*rs);
    }
    return r;
}

std::optional<TrsByNo> ReadTrsByNo(Currency no)
{
    // The connection is part of the key, so an answer read on one database is not reused after
    // gAdoMain points to another.
    const std::pair<const DbConnection *, QString> seen{gAdoMain.get(), no.toString()};
    PartnersReadByNo *kept = PartnersByNoKept::open();
    // A kept "no such partner" is an answer too: contains() finds it and the query is not
    // repeated. Changes made to TrsCode after the first read are not seen while the store is open.
    if (kept && kept->read.contains(seen)) return kept->read.value(seen);
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    std::optional<TrsByNo> trs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdPsn From TrsCode Where TcdNo=?"), {QVariant::fromValue(no)}))
        > 0) {
        rs->moveFirst();
        trs = TrsByNo{gcVal(rs->field(0)), gcVal(rs->field(1)), gsTrim(gsVal(rs->field(2))), gsTrim(gsVal(rs->field(3)))};
    }
    // Reached only after a successful read; a DbError leaves nothing kept, so the next call asks
    // again.
    if (kept) kept->read.insert(seen, trs);
    return trs;
}

std::optional<Currency> ReadTrsNoOfKey(Currency key)
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdNo From TrsCode Where TcdKey=?"), {QVariant::fromValue(key)})) == 0)
        return std::nullopt;
    rs->moveFirst();
    return gcVal(rs->field(0));
}

QString ReadCompletedBarcode(const QString &code, bool eightDigitPrefix)
{
    // The prefix form turns 88012 into a stored 88012345 but passes over 13-digit barcodes with
    // the same start. Length is taken after Trim, so padding blanks do not count.
    const SqlStatement st = eightDigitPrefix
        ? SqlStatement(QStringLiteral("Select BarBarcode From BarCode Where BarBarcode Like ? And Length(Trim(BarBarcode))=8"), {code + u'%'})
        : SqlStatement(QStringLiteral("Select BarBarcode From BarCode Where BarBarcode=? And Length(Trim(BarBarcode))=13"), {code});
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    return glOpenRs(gAdoMain, rs, st) > 0 ? gsVal(rs->field(0)) : QString();
}

std::optional<GoodsStdPrices> ReadGoodsStdPrices(Currency gdsKey)
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral(" Select GcdDanga, GcdMech, GcdDanga2, GcdMech2, GcdSss5 From GdsCode Where GcdKey=? "),
                              {QVariant::fromValue(gdsKey)}))
        == 0)
        return std::nullopt;
    GoodsStdPrices p;
    p.danga = gcVal(rs->field(QStringLiteral("GcdDanga")));
    p.mech = gcVal(rs->field(QStringLiteral("GcdMech")));
    p.danga2 = gcVal(rs->field(QStringLiteral("GcdDanga2")));
    p.mech2 = gcVal(rs->field(QStringLiteral("GcdMech2")));
    // The rule is held as a whole number, so a fraction in GcdSss5 is dropped.
    p.pointRule = qint16(gcVal(rs->field(QStringLiteral("GcdSss5"))).wholeTrunc());
    return p;
}

std::optional<SleDateRow> ReadSleDateRow()
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    // Ordering by SldNo makes the row with the lowest number the one that counts when there are
    // several.
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral(" Select * From SleDate Order by SldNo"))) == 0) return std::nullopt;
    rs->moveFirst();
    SleDateRow r;
    r.saleSel = qint16(valueOrZero(gsVal(rs->field(QStringLiteral("SldSaleSel")))).wholeTrunc());
    // A date text such as 20240131 becomes the number 20240131, so dates compare in calendar
    // order; 0 stands for an unreadable one.
    r.stDate = valueOrZero(gsVal(rs->field(QStringLiteral("SldStDate"))));
    r.edDate = valueOrZero(gsVal(rs->field(QStringLiteral("SldEdDate"))));
    return r;
}

std::optional<QString> ReadShopSaupNo()
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From ComCode"))) == 0) return std::nullopt;
    // A row with a blank ComSaupNo still returns a value, so the caller must test for empty text
    // as well as for nullopt.
    return gsVal(rs->field(QStringLiteral("ComSaupNo")));
}
