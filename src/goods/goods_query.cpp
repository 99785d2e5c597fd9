/*
 * Builds the goods SELECT piece by piece, collecting the bound values in a list beside the text.
 * Values are matched to question marks by position, so any piece moved or added must move or add
 * its values too. Joins come first, then either the text search or the condition search, then the
 * discontinued filter and the order. trsMonWindow works out the months window, and ymdRange writes
 * the date test for both the chit join and the stock join.
 */
#include "goods/goods_query.h"

#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// Keeps the value a Currency inside the QVariant, with no detour through a floating-point number.
QVariant v(Currency c) { return QVariant::fromValue(c); }

// Year/month/day range as the ledgers and chits store their dates.
QString ymdRange(const QString &p, int y1, int m1, int d1, int y2, int m2, int d2, QVariantList &vals)
{
    // Twelve values for twelve question marks: six for the lower bound, then six for the upper,
    // both days included. With a lower bound of 2023, 11, 1 the date 2023-11-05 passes by its day,
    // 2023-12-02 by its month and 2024-01-01 by its year. The single arg() fills every %1 with the
    // column prefix.
    vals << y1 << y1 << m1 << y1 << m1 << d1 << y2 << y2 << m2 << y2 << m2 << d2;
    return QStringLiteral(" ( ( %1Year>? ) Or ( %1Year=? And %1Mon>? ) Or ( %1Year=? And %1Mon=? And %1Day>=? ) ) "
                          " And ( ( %1Year<? ) Or ( %1Year=? And %1Mon<? ) Or ( %1Year=? And %1Mon=? And %1Day<=? ) ) ")
        .arg(p);
}

} // namespace

// Steps back month by month and borrows a year when the month falls below 1. For 2024, month 2 and
// span 0 the steps give 1, then 12 of 2023, then 11, so the window runs from 20231101 to 20240231.
TrsMonWindow trsMonWindow(qint16 year, qint16 month, qint16 span)
{
    TrsMonWindow w;
    // Any span other than 0 and 1 means twelve months, -1 included, so the caller must test for
    // "none" first, as MakeGdsSql does.
    const int steps = span == 0 ? 3 : span == 1 ? 6 : 12;
    w.y1 = year;
    w.m1 = month;
    for (int i = 0; i < steps; ++i) {
        if (--w.m1 < 1) {
            w.m1 = 12;
            --w.y1;
        }
    }
    w.y2 = year;
    w.m2 = month;
    w.from = gsDateText(w.y1, w.m1, 1, 0, 0);
    // Day 31 is used for short months too: the bound is only compared, never read as a date, and
    // 20240231 lies above every February day. The zero padding keeps text order equal to date
    // order.
    w.to = QStringLiteral("%1%2%3").arg(w.y2, 4, 10, QLatin1Char('0')).arg(w.m2, 2, 10, QLatin1Char('0')).arg(31);
    return w;
}

// A non-empty findText wins over cond, which is then ignored entirely; delt and the ordering apply
// to both kinds of search.
SqlStatement MakeGdsSql(const GdsQueryInput &in, DbBackend b)
{
    QVariantList vals;
    const bool months = in.trsMonSpan >= 0;
    // The months window switches the stock off: GdsJego is then the constant 0 and the stock
    // subquery is not joined.
    const bool jego = in.jego && !months;
    QString sql = QStringLiteral(
        " Select G.GcdKey, G.GcdNo, G.GcdName, G.GcdKyg, G.GcdBoxSu, G.GcdBarcode, G.GcdBarCdChk, G.GcdPsel1,"
        " G.GcdTax, G.GcdZtax, G.GcdSss4, G.GcdDanwi, G.GcdDanga, G.GcdMech, G.GcdMech2, G.GcdMech3,"
        " A.GabDegree, X.BoxNo2, G.GcdLastOut, %1 As GdsJego,"
        " LI.LmiDate, LI.LmiDanga, LC.LmcDate, LC.LmcDanga,"
        " T.TcdName, P.TpsMeip1, P.TpsMeip2, P.TpsMech1, P.TpsMech2, G1.TgoSelt As TgoMiSelt, G2.TgoSelt As TgoMcSelt"
        " From GdsCode G")
                      .arg(jego ? QStringLiteral("J.GmsGdsJego") : QStringLiteral("0"));
    if (months) {
        // Goods on the partner's purchase or sale chits within the window.
        const TrsMonWindow w = trsMonWindow(in.workYear, in.workMon, in.trsMonSpan);
        // Grouping by goods key gives one row per goods however many chits carry it, so the inner
        // join narrows the list without repeating goods.
        QString sub = QStringLiteral(" Select Max(B.McgGdsKey) As McgGdsKey From MipChit A Join MipGods B"
                                     " On A.MctYear=B.McgYear And A.MctMon=B.McgMon And A.MctIO=B.McgIO And A.MctDay=B.McgDay"
                                     " And A.MctDate=B.McgDate And A.MctChtNo=B.McgChtNo"
                                     " Where A.MctTrsKey=? And ((A.MctIO=1) Or (A.MctIO=2)) And ");
        // The partner key is the first question mark of the subquery; the twelve range values and
        // the two date texts follow, before any value of the left joins.
        vals << v(in.trsKey);
        sub += ymdRange(QStringLiteral("A.Mct"), w.y1, w.m1, w.d1, w.y2, w.m2, w.d2, vals);
        sub += QStringLiteral(" And A.MctDate Between ? And ? Group By B.McgGdsKey ");
        vals << w.from << w.to;
        sql += QStringLiteral(" Join (") + sub + QStringLiteral(") TT On G.GcdKey=TT.McgGdsKey");
    }
    // Left joins keep goods that have no price, mark or last trade with the partner; those columns
    // then come back null.
    sql += QStringLiteral(
        " Left Join TrsCode T On G.GcdMeipKey=T.TcdKey"
        " Left Join GdsAbcd A On G.GcdKey=A.GabKey"
        " Left Join BoxCode X On G.GcdKey=X.BoxNo"
        " Left Join TrsPris P On G.GcdKey=P.TpsGdsKey And P.TpsTrsKey=?"
        " Left Join GdsLmip LI On G.GcdKey=LI.LmiKey And LI.LmiTrsKey=?"
        " Left Join GdsLmch LC On G.GcdKey=LC.LmcKey And LC.LmcTrsKey=?"
        " Left Join TrsGods G1 On G1.TgoIO=1 And G1.TgoTrsKey=? And G.GcdKey=G1.TgoGdsKey"
        " Left Join TrsGods G2 On G2.TgoIO=2 And G2.TgoTrsKey=? And G.GcdKey=G2.TgoGdsKey");
    // One partner key for each of the five joins above that test a partner column: TrsPris,
    // GdsLmip, GdsLmch and TrsGods twice.
    for (int i = 0; i < 5; ++i) vals << v(in.trsKey);
    if (jego) {
        // The stock of the work month: day 0 through the work date.
        const QString to = gsDateText(in.workYear, in.workMon, in.workDay, 0, 0);
        // For the work date 20240315 this gives 20240300, so rows stored under day 0 are counted
        // in.
        const QString from = to.left(6) + QStringLiteral("00");
        // Without Coalesce a null on either side would make the whole difference null, and Sum
        // would leave that row out.
        QString sub = QStringLiteral(" Select GmsGdsKey, Sum(Coalesce(GmsMisu,0) - Coalesce(GmsMcsu,0)) As GmsGdsJego From GdsMast Where ");
        sub += ymdRange(QStringLiteral("Gms"), in.workYear, in.workMon, 0, in.workYear, in.workMon, in.workDay, vals);
        sub += QStringLiteral(" And GmsDate Between ? And ? Group by GmsGdsKey ");
        vals << from << to;
        sql += QStringLiteral(" Left Join (") + sub + QStringLiteral(") J On G.GcdKey=J.GmsGdsKey");
    }
    // Always true, so each condition below can simply begin with And.
    sql += QStringLiteral(" Where 1=1 ");
    // Each call appends its pattern to the values at once, so values stand in the order of the
    // calls.
    auto like = [&](const char *col, const QString &pattern) {
        vals << pattern;
        return SqlDialect::likeCaseless(b, QStringLiteral("G.") + QLatin1String(col));
    };
    // Tests the text against four barcode columns, from the start or anywhere, and adds four
    // values. The result is a bare chain of Or terms, so callers must bracket it.
    auto barcodes = [&](const QString &x) {
        const QString p = in.stBar ? x + u'%' : u'%' + x + u'%';
        QStringList parts;
        for (const char *c : {"GcdBarcode", "GcdBoxBarcode", "GcdMboxBarcode", "GcdBboxBarcode"}) parts << u'(' + like(c, p) + u')';
        return parts.join(QStringLiteral(" Or "));
    };
    const QString t = in.findText;
    if (!t.isEmpty()) {
        // A text between tildes searches barcodes only: "~880~" looks for 880. The length test
        // leaves "~~" to the ordinary search, since nothing stands between its tildes.
        if (t.size() > 2 && t.startsWith(u'~') && t.endsWith(u'~')) {
            sql += QStringLiteral(" And (") + barcodes(t.mid(1, t.size() - 2)) + QStringLiteral(") ");
        } else {
            QString part;
            QStringList words;
            if (in.multi) {
                for (const QString &w : gsTrim(t).split(u' ')) words << gsTrim(w);
                while (words.size() > 1000) words.removeLast();
            }
            if (in.multi && !words.isEmpty()) {
                bool first = true;
                for (const QString &w : words) {
                    // Two blanks in a row split into an empty word, whose pattern would match any
                    // text, so it is skipped. The first word is kept even when empty, so the
                    // condition has at least one term.
                    if (!first && w.isEmpty()) continue;
                    const QString namePat = (first && in.stName) ? w + u'%' : u'%' + w + u'%';
                    part += QStringLiteral("%1 ( (%2) Or (%3) ) ").arg(first ? QString() : QStringLiteral(" And"), like("GcdName", namePat),
                                                                   like("GcdKyg", u'%' + w + u'%'));
                    first = false;
                }
            } else {
                const QString namePat = in.stName ? t + u'%' : u'%' + t + u'%';
                part = QStringLiteral(" (%1) Or (%2) ").arg(like("GcdName", namePat), like("GcdKyg", u'%' + t + u'%'));
            }
            // The whole text, not the single words, is tried against the barcodes. And binds
            // tighter than Or in SQL, so the word terms stay together without brackets of their
            // own.
            part += QStringLiteral(" Or ") + barcodes(t);
            part += QStringLiteral(" Or (") + like("GcdCompNo", in.stBar ? t + u'%' : u'%' + t + u'%') + u')';
            sql += QStringLiteral(" And ( ") + part + QStringLiteral(" ) ");
        }
    } else {
        const GdsSearchConditions &c = in.cond;
        // A goods number is the group times 10000000 plus seven digits. Group 99 for both bounds
        // gives 990000000 to 999999999.
        const qint64 n1 = c.gno1.isZero() ? 1 : c.gno1.wholeTrunc();
        const qint64 n2 = c.gno2.isZero() ? 999 : c.gno2.wholeTrunc();
        sql += QStringLiteral(" And G.GcdNo>=? And G.GcdNo<=? ");
        vals << v(Currency(n1 * 10000000)) << v(Currency(n2 * 10000000 + 9999999));
        // Class rows: numbers whose last four digits are 0000.
        if (c.classOnly) sql += QStringLiteral(" And (G.GcdNo % 10000) = 0 ");
        if (!c.gname.isEmpty() && !c.gname1.isEmpty()) {
            sql += QStringLiteral(" And ( (%1) And (%2) ) ").arg(like("GcdName", in.stName ? c.gname + u'%' : u'%' + c.gname + u'%'),
                                                              like("GcdName", u'%' + c.gname1 + u'%'));
        } else if (!c.gname.isEmpty()) {
            sql += QStringLiteral(" And ") + like("GcdName", in.stName ? c.gname + u'%' : u'%' + c.gname + u'%') + u' ';
        } else if (!c.gname1.isEmpty()) {
            sql += QStringLiteral(" And ") + like("GcdName", u'%' + c.gname1 + u'%') + u' ';
        }
        if (!c.gbar.isEmpty()) sql += QStringLiteral(" And (") + barcodes(c.gbar) + QStringLiteral(") ");
        if (!c.gkyg.isEmpty()) sql += QStringLiteral(" And ") + like("GcdKyg", u'%' + c.gkyg + u'%') + u' ';
        // A zero key means the condition was not set and adds neither text nor value.
        auto keyCond = [&](const char *col, Currency key) {
            if (key.isZero()) return;
            sql += QStringLiteral(" And G.%1=? ").arg(QLatin1String(col));
            vals << v(key);
        };
        keyCond("GcdMeipKey", c.tkey);
        keyCond("GcdBmn1Key", c.b1key);
        keyCond("GcdBmn2Key", c.b2key);
        keyCond("GcdBmn3Key", c.b3key);
        // 0 adds nothing. For 2 the null test is needed because a comparison with null is never
        // true, and goods without a flag count as off.
        auto flag = [&](const char *col, qint16 sel) {
            if (sel == 1) sql += QStringLiteral(" And ((G.%1 is Not Null) And (G.%1 = 1)) ").arg(QLatin1String(col));
            else if (sel == 2) sql += QStringLiteral(" And ((G.%1 is Null) Or (G.%1 = 0)) ").arg(QLatin1String(col));
        };
        flag("GcdSss4", c.selt1);
        flag("GcdSss2", c.selt2);
        flag("GcdPsel1", c.selt3);
    }
    // Combined with selt3 = 1 this leaves no goods, as the flag cannot be 1 and also 0 or null.
    if (in.delt) sql += QStringLiteral(" And ((G.GcdPsel1=0) Or (G.GcdPsel1 is Null)) ");
    const QString name = SqlDialect::nameOrder(b, QStringLiteral("G.GcdName"));
    switch (in.helpMode) {
    case 0: sql += QStringLiteral(" Order by G.GcdNo "); break;
    case 2: sql += QStringLiteral(" Order by G.GcdBarcode, G.GcdNo "); break;
    // Goods never sold to the partner (no date) come last.
    case 3: sql += QStringLiteral(" Order by Case When LC.LmcDate Is Null Then 1 Else 0 End, LC.LmcDate Desc, G.GcdNo "); break;
    // Takes mode 1 and any unknown mode. The goods number comes last in every ordering, to settle
    // ties.
    default: sql += QStringLiteral(" Order by %1, G.GcdKyg, G.GcdNo ").arg(name); break;
    }
    return SqlStatement(sql, vals);
}
