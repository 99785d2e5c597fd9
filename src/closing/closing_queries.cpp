/*
 * Builds the SQL for a closing's figures for one psnKey. Chits lie in one set of tables per month,
 * so most builders hand a per-month select to overMonths, which joins the months and sums their
 * sums. The months come first: either ClosingMonths through fromWorkDate, readTables and present,
 * or savedClosingMonths for a closing already saved. The same SavedClosingKey then goes to each
 * builder that takes one, where it decides between open chits and those recorded in TemDetail. The
 * functions in closingsql run nothing themselves; they return text and bound values.
 */
#include "closing/closing_queries.h"

#include <QDate>
#include <QSet>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace {

// Passes the key on as a Currency, with no detour through text or floating point.
QVariant key(Currency c) { return QVariant::fromValue(c); }

QString table(const char *base, qint16 yymm) { return gsMonTableName(QString(), QLatin1String(base), yymm); }

// One select per month, built by block(yymm, values); joined by UNION ALL inside "From (...) A" of the
// outer select. No month gives an empty statement.
template <typename Block>
SqlStatement overMonths(const QVector<qint16> &months, const QString &outerSelect, const QString &outerTail,
                        Block block)
{
    // All blocks append to this one value list while their texts are joined in the same order. The
    // ? marks are positional, so a block must push its values in the order its marks appear, and
    // outerSelect and outerTail may hold no marks.
    SqlStatement st;
    QStringList parts;
    for (qint16 m : months) {
        // A month for which gsMonTableName gives no name is left out; PanChitT is asked on behalf
        // of the block's other tables.
        if (table("PanChitT", m).isEmpty()) continue;
        parts << block(m, st.values);
    }
    // Without a month the outer select would wrap an empty "From ()", so callers get an empty
    // statement and have to recognise it.
    if (parts.isEmpty()) return SqlStatement();
    // UNION ALL matters because months can give equal rows: two months of 5000 each must add up to
    // 10000, while a plain UNION would merge them into one 5000.
    st.sql = outerSelect + QStringLiteral(" From (") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") A")
             + outerTail;
    return st;
}

// The join that keeps only the chits of a saved closing; alias is the chit table's, d the saved table's.
QString savedJoin(const QString &dateCol, const QString &noCol, const QString &d, const SavedClosingKey &saved,
                  Currency psnKey, QVariantList &v)
{
    if (!saved.isSaved()) return QString();
    // The three values follow the marks for TmdDate, TmdChtNo and TmdPsnKey. Those marks stand in
    // the join, ahead of Where, so a block has to call this before it pushes the key of its Where.
    // The alias in d must be one the block does not use elsewhere.
    v << saved.date << saved.no << key(psnKey);
    return QStringLiteral(" Join TemDetail %1 On %2=%1.TmdPctDate And %3=%1.TmdPctChtNo And %1.TmdDate=?"
                          " And %1.TmdChtNo=? And %1.TmdPsnKey=?")
        .arg(d, dateCol, noCol);
}

// The counterpart of savedJoin: for a given key just one of the two adds text. It begins with And,
// so a condition must already stand before it, and it has no mark, so its place does not disturb
// the value order.
QString openOnly(const QString &alias, const SavedClosingKey &saved)
{
    return saved.isSaved() ? QString() : QStringLiteral(" And %1.PctSss3=0").arg(alias);
}

} // namespace

// Fills in the texts only; the flags that present() goes by are set by readTables, which has to
// run in between.
ClosingMonths ClosingMonths::fromWorkDate(qint16 year, qint16 month, qint16 day)
{
    ClosingMonths m;
    m.msWorkDate = gsDateText(year, month, day, 0, 0);
    const QDate d(year, month, day);
    auto yymm = [](const QDate &x) { return x.toString(QStringLiteral("yyMM")); };
    // addMonths crosses the year and shortens the day where needed: 15 January 2024 gives 2312,
    // 2401 and 2402, and 31 March goes back to the end of February, not past it.
    m.msMonPrev = yymm(d.addMonths(-1));
    m.msMonCur = yymm(d);
    m.msMonNext = yymm(d.addMonths(1));
    return m;
}

void ClosingMonths::readTables()
{
    // The text becomes the number the table functions take, so "0901" turns into 901. Even 9912
    // fits a qint16.
    mbMonPrev = gbPanChitTExists(QString(), qint16(msMonPrev.toInt())) != 0;
    mbMonCur = gbPanChitTExists(QString(), qint16(msMonCur.toInt())) != 0;
    mbMonNext = gbPanChitTExists(QString(), qint16(msMonNext.toInt())) != 0;
}

QVector<qint16> ClosingMonths::present() const
{
    QVector<qint16> out;
    // Oldest month first, and only months whose chit table was found, since a select on a missing
    // table would fail the whole statement.
    if (mbMonPrev) out << qint16(msMonPrev.toInt());
    if (mbMonCur) out << qint16(msMonCur.toInt());
    if (mbMonNext) out << qint16(msMonNext.toInt());
    return out;
}

// The months are taken from the dates of the chits the closing recorded, not from the closing's
// own date, so chits of a neighbouring month are found as well.
QVector<qint16> savedClosingMonths(Currency psnKey, const SavedClosingKey &saved)
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Distinct TmdPctDate From TemDetail Where TmdDate=? And"
                                                      " TmdChtNo=? And TmdPsnKey=? Order By TmdPctDate"),
                                       {saved.date, saved.no, key(psnKey)}));
    QVector<qint16> out;
    for (; !rs->eof(); rs->moveNext()) {
        const QString d = gsVal(rs->field(0));
        if (d.size() < 6) continue;
        // Skips the century and takes four digits: 20240315 gives 2403. A text under six
        // characters cannot supply them and was passed over above.
        const qint16 yymm = qint16(d.mid(2, 4).toInt());
        // Several dates fall in one month: 20240301 and 20240315 both give 2403, which must be
        // listed once, or overMonths would add that month's figures twice.
        if (!out.contains(yymm) && gbValidYyMm(yymm) && gbPanChitTExists(QString(), yymm)) out << yymm;
    }
    return out;
}

namespace closingsql {

// Sales and returns of the same goods stay on separate rows. Ord 0 takes the lines above zero and
// Ord 1 those below, and Ord is part of the grouping: three pieces for 3000 and one returned for
// -1000 give two rows, not one of 2 for 2000. Lines of amount zero are in neither half.
SqlStatement goodsGrid(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved)
{
    return overMonths(
        months,
        QStringLiteral("Select A.Ord, A.GcdNo, A.GcdBarCode, A.GcdName, A.GcdKyg, A.GcdSel1, A.PcgGdsKey,"
                       " Sum(A.PcgSu) As PcgSu, Sum(A.PcgGum) As PcgGum"),
        QStringLiteral(" Group By A.Ord, A.GcdNo, A.GcdBarCode, A.GcdName, A.GcdKyg, A.GcdSel1, A.PcgGdsKey"
                       " Order By A.GcdName Nulls First, A.Ord, A.PcgGdsKey"),
        [&](qint16 m, QVariantList &v) {
            QStringList halves;
            for (int ord : {0, 1}) {
                QString s = QStringLiteral("Select %1 As Ord, C.GcdNo, C.GcdBarCode, C.GcdName, C.GcdKyg, C.GcdSel1,"
                                           " B.PcgGdsKey, Sum(B.PcgSu) As PcgSu, Sum(B.PcgGum) As PcgGum"
                                           " From %2 A Join %3 B On A.PctDate=B.PcgDate And A.PctChtNo=B.PcgChtNo")
                                .arg(ord)
                                .arg(table("PanChitT", m), table("PanGodsT", m));
                // Each half needs its own full set of values. For a saved closing that is date,
                // number and key for the join, then the key for Where, so two months with two
                // halves each bind 16 values.
                s += savedJoin(QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"), QStringLiteral("D"), saved,
                               psnKey, v);
                // A Left Join, so a line whose goods are not in GdsCode still counts. Its name is
                // null, which the outer order puts first.
                s += QStringLiteral(" Left Join GdsCode C On B.PcgGdsKey=C.GcdKey Where A.PctPsnKey=?");
                v << key(psnKey);
                s += openOnly(QStringLiteral("A"), saved);
                s += ord == 0 ? QStringLiteral(" And B.PcgGum>0") : QStringLiteral(" And B.PcgGum<0");
                s += QStringLiteral(" Group By C.GcdNo, C.GcdBarCode, C.GcdName, C.GcdKyg, C.GcdSel1, B.PcgGdsKey");
                halves << s;
            }
            return halves.join(QStringLiteral(" UNION ALL "));
        });
}

// Counts chits with a negative PctHab. A month without any gives 0, so the outer Sum is 0 rather
// than null as long as there is a month at all.
SqlStatement returnCount(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved)
{
    return overMonths(months, QStringLiteral("Select Sum(A.Bansu) As Bansu"), QString(), [&](qint16 m, QVariantList &v) {
        QString s = QStringLiteral("Select Count(A.PctChtNo) As Bansu From %1 A").arg(table("PanChitT", m));
        s += savedJoin(QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"), QStringLiteral("D"), saved, psnKey, v);
        s += QStringLiteral(" Where A.PctPsnKey=?");
        v << key(psnKey);
        return s + openOnly(QStringLiteral("A"), saved) + QStringLiteral(" And A.PctHab<0");
    });
}

SqlStatement floatAndDeposits(Currency psnKey, qint16 posNo)
{
    // The log rows come first as ORD 0, with their write date and time in the date columns and 0
    // for IntInitGum, so that column carries amounts from InitGum only. Order By counts columns:
    // ORD, then date, then time. The bound values are the log half's key, then key and posNo for
    // InitGum.
    return SqlStatement(
        QStringLiteral("Select 0 As ORD, IntWrtDate As IntDate, IntWrtTime As IntTime, 0 As IntInitGum, IntMidGum"
                       " From InitGumLog Where IntPsnKey=? And IntGuBun1=2"
                       " UNION ALL Select 1 As ORD, IntDate, IntTime, IntInitGum, IntMidGum From InitGum"
                       " Where IntPsnKey=? And IntPosNo=? Order By 1, 2, 3"),
        {key(psnKey), key(psnKey), int(posNo)});
}

// Finds its rows by the same three parts that savedJoin uses, date, number and key, and needs no
// month tables.
SqlStatement savedFloat(Currency psnKey, const SavedClosingKey &saved)
{
    return SqlStatement(QStringLiteral("Select TmiIntDate, TmiIntTime, TmiInitGum, TmiMidGum From TemInitGum"
                                       " Where TmiDate=? And TmiChtNo=? And TmiPsnKey=?"),
                        {saved.date, saved.no, key(psnKey)});
}

SqlStatement collections(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved)
{
    // Without Group By one row comes back even when no chit matches, and its sums are then null,
    // not 0. A month with null does not spoil the others: null and 500 add up to 500.
    return overMonths(months,
                      QStringLiteral("Select Sum(A.PctRGum) As PctRGum, Sum(A.PctMoney) As PctMoney, Sum(A.PctCard) As"
                                     " PctCard, Sum(A.PctOisang) As PctOisang, Sum(A.PctCSobi) As PctCSobi"),
                      QString(), [&](qint16 m, QVariantList &v) {
                          QString s = QStringLiteral("Select Sum(A.PctRGum) As PctRGum, Sum(A.PctMoney) As PctMoney,"
                                                     " Sum(A.PctCard) As PctCard, Sum(A.PctOisang) As PctOisang,"
                                                     " Sum(A.PctCSobi) As PctCSobi From %1 A")
                                          .arg(table("PanChitT", m));
                          s += savedJoin(QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"), QStringLiteral("B"),
                                         saved, psnKey, v);
                          // Takes just the chits that moneyTotals shuts out with PctSss2<>9, so no
                          // chit is counted in both.
                          s += QStringLiteral(" Where A.PctPsnKey=? And A.PctSss2=9");
                          v << key(psnKey);
                          return s + openOnly(QStringLiteral("A"), saved);
                      });
}

SqlStatement moneyTotals(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved)
{
    // The outer and inner selects are both generated from these two lists, so a column added here
    // appears at both levels under the same name. chitCols are read from PanChitT, listCols from
    // PanListT.
    static const QStringList chitCols = {"PctHab", "PctRGum", "PctCGum", "PctDc", "PctMoney", "PctCard", "PctOisang",
                                         "PctCSobi", "PctSss4", "PctGum", "PctBuga", "PctNtx"};
    static const QStringList listCols = {"PclJaSangPum", "PclTaSangPum", "PclGum05", "PclGum06"};
    QStringList outer, inner;
    for (const QString &c : chitCols + listCols) outer << QStringLiteral("Sum(A.%1) As %1").arg(c);
    for (const QString &c : chitCols) inner << QStringLiteral("Sum(A.%1) As %1").arg(c);
    for (const QString &c : listCols) inner << QStringLiteral("Sum(B.%1) As %1").arg(c);
    return overMonths(months, QStringLiteral("Select ") + outer.join(QStringLiteral(", ")), QString(),
                      [&](qint16 m, QVariantList &v) {
                          QString s = QStringLiteral("Select %1 From %2 A").arg(inner.join(QStringLiteral(", ")),
                                                                                table("PanChitT", m));
                          s += savedJoin(QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"), QStringLiteral("C"),
                                         saved, psnKey, v);
                          // The Left Join keeps chits that have no PanListT row. The sums rely on
                          // at most one such row per chit: with two, a chit's PctHab of 1000 would
                          // be added as 2000.
                          s += QStringLiteral(" Left Join %1 B On A.PctDate=B.PclDate And A.PctChtNo=B.PclChtNo"
                                              " Where A.PctSss2<>9")
                                   .arg(table("PanListT", m));
                          s += openOnly(QStringLiteral("A"), saved) + QStringLiteral(" And A.PctPsnKey=?");
                          v << key(psnKey);
                          return s;
                      });
}

SqlStatement section(ClosingSection sec, const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved)
{
    switch (sec) {
    case ClosingSection::Meip:
    case ClosingSection::Bmn1:
    case ClosingSection::Bmn2:
    case ClosingSection::Bmn3:
    case ClosingSection::Banpum:
    case ClosingSection::Coupon: {
        // The six goods sections share one skeleton, with C the chits, B their lines and A the
        // goods. The branches below fill in only the columns, an extra join, a filter and the
        // grouping.
        QString sel, join, cond, group, outerSel, outerGroup;
        if (sec == ClosingSection::Meip) {
            sel = QStringLiteral("D.TcdNo, D.TcdName, Sum(B.PcgGum) As PcgGum");
            join = QStringLiteral(" Join TrsCode D On A.GcdMeipKey=D.TcdKey");
            group = QStringLiteral("D.TcdNo, D.TcdName");
            // The inner aliases end with the UNION; outside it there is only A, so D.TcdNo of the
            // month select is A.TcdNo here.
            outerSel = QStringLiteral("A.TcdNo, A.TcdName, Sum(A.PcgGum) As PcgGum");
            outerGroup = QStringLiteral("A.TcdNo, A.TcdName");
        } else if (sec == ClosingSection::Banpum || sec == ClosingSection::Coupon) {
            sel = QStringLiteral("B.PcgGdsKey, A.GcdName, Sum(B.PcgSu) As PcgSu, Sum(B.PcgGum) As PcgGum");
            // GcdSel1 decides between the two sections, so a returned line never shows up in both.
            cond = sec == ClosingSection::Coupon ? QStringLiteral(" And A.GcdSel1=9") : QStringLiteral(" And A.GcdSel1<>9");
            cond += QStringLiteral(" And B.PcgGum<0");
            group = QStringLiteral("B.PcgGdsKey, A.GcdName");
            outerSel = QStringLiteral("A.PcgGdsKey, A.GcdName, Sum(A.PcgSu) As PcgSu, Sum(A.PcgGum) As PcgGum");
            outerGroup = QStringLiteral("A.PcgGdsKey, A.GcdName");
        } else {
            const int level = sec == ClosingSection::Bmn1 ? 1 : sec == ClosingSection::Bmn2 ? 2 : 3;
            sel = QStringLiteral("D.EcdNo, D.EcdName, Sum(B.PcgGum) As PcgGum");
            // The level picks the goods' key column and the kind of ExtCode row together: Bmn2
            // joins on GcdBmn2Key with EcdIO=102.
            join = QStringLiteral(" Join ExtCode D On A.GcdBmn%1Key=D.EcdKey And D.EcdIO=%2").arg(level).arg(100 + level);
            group = QStringLiteral("D.EcdNo, D.EcdName");
            outerSel = QStringLiteral("A.EcdNo, A.EcdName, Sum(A.PcgGum) As PcgGum");
            outerGroup = QStringLiteral("A.EcdNo, A.EcdName");
        }
        QStringList order;
        // Nulls First applies to a single sort term, so the list is taken apart and each column
        // gets its own. The split needs the exact ", " between the names in outerGroup.
        for (const QString &c : outerGroup.split(QStringLiteral(", "))) order << c + QStringLiteral(" Nulls First");
        return overMonths(months, QStringLiteral("Select ") + outerSel,
                          QStringLiteral(" Group By %1 Order By %2").arg(outerGroup, order.join(QStringLiteral(", "))),
                          [&](qint16 m, QVariantList &v) {
                              QString s = QStringLiteral("Select %1 From %2 C Join %3 B On B.PcgDate=C.PctDate And"
                                                         " B.PcgChtNo=C.PctChtNo")
                                              .arg(sel, table("PanChitT", m), table("PanGodsT", m));
                              // The alias is E because A to D can already be taken in this select.
                              s += savedJoin(QStringLiteral("B.PcgDate"), QStringLiteral("B.PcgChtNo"),
                                             QStringLiteral("E"), saved, psnKey, v);
                              // The extra join refers to A and so has to follow GdsCode. This is
                              // an inner join, unlike the one in goodsGrid: lines without a
                              // GdsCode row are left out of these sections.
                              s += QStringLiteral(" Join GdsCode A On B.PcgGdsKey=A.GcdKey") + join;
                              s += QStringLiteral(" Where C.PctPsnKey=?");
                              v << key(psnKey);
                              s += openOnly(QStringLiteral("C"), saved) + cond;
                              return s + QStringLiteral(" Group By ") + group;
                          });
    }
    case ClosingSection::OiSang:
    case ClosingSection::OiReturn: {
        const bool credit = sec == ClosingSection::OiSang;
        // OiSang adds PctOiSang over chits where it is not zero; OiReturn adds PctRGum over the
        // chits with PctSss2=9, the same ones collections totals.
        const QString col = credit ? QStringLiteral("PctOiSang") : QStringLiteral("PctRGum");
        return overMonths(
            months, QStringLiteral("Select A.PctTrsKey, A.TcdName, Sum(A.%1) As %1").arg(col),
            QStringLiteral(" Group By A.PctTrsKey, A.TcdName Order By A.PctTrsKey Nulls First, A.TcdName Nulls First"),
            [&](qint16 m, QVariantList &v) {
                QString s = QStringLiteral("Select B.PctTrsKey, A.TcdName, Sum(B.%1) As %1 From %2 B")
                                .arg(col, table("PanChitT", m));
                s += savedJoin(QStringLiteral("B.PctDate"), QStringLiteral("B.PctChtNo"), QStringLiteral("C"), saved,
                               psnKey, v);
                // A PctTrsKey with no TrsCode row keeps its amount and appears with a null name.
                s += QStringLiteral(" Left Join TrsCode A On B.PctTrsKey=A.TcdKey Where B.PctPsnKey=?");
                v << key(psnKey);
                s += credit ? openOnly(QStringLiteral("B"), saved) + QStringLiteral(" And B.PctOiSang<>0")
                            : QStringLiteral(" And B.PctSss2=9") + openOnly(QStringLiteral("B"), saved);
                return s + QStringLiteral(" Group By B.PctTrsKey, A.TcdName");
            });
    }
    case ClosingSection::CardSale:
    case ClosingSection::CardDetail: {
        const bool detail = sec == ClosingSection::CardDetail;
        // With the name in the grouping, a company code stored under two names gives two rows in
        // CardDetail but one in CardSale.
        const QString groupCols = detail ? QStringLiteral("PctCdComNo, PctCdComName") : QStringLiteral("PctCdComNo");
        QStringList innerGroup, outerGroup, order;
        for (const QString &c : groupCols.split(QStringLiteral(", "))) {
            innerGroup << QStringLiteral("A.") + c;
            outerGroup << QStringLiteral("A.") + c;
            order << QStringLiteral("A.") + c + QStringLiteral(" Nulls First");
        }
        return overMonths(months,
                          QStringLiteral("Select %1, Sum(A.CardSu) As CardSu, Sum(A.PctCard) As PctCard")
                              .arg(outerGroup.join(QStringLiteral(", "))),
                          QStringLiteral(" Group By %1 Order By %2")
                              .arg(outerGroup.join(QStringLiteral(", ")), order.join(QStringLiteral(", "))),
                          [&](qint16 m, QVariantList &v) {
                              // CardSu counts chits, whatever the sign of the amount: chits of
                              // 5000 and -5000 give CardSu 2 and PctCard 0.
                              QString s = QStringLiteral("Select %1, Count(A.PctChtNo) As CardSu, Sum(A.PctCard) As"
                                                         " PctCard From %2 A")
                                              .arg(innerGroup.join(QStringLiteral(", ")), table("PanChitT", m));
                              s += savedJoin(QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"),
                                             QStringLiteral("B"), saved, psnKey, v);
                              s += QStringLiteral(" Where A.PctPsnKey=?");
                              v << key(psnKey);
                              s += openOnly(QStringLiteral("A"), saved) + QStringLiteral(" And A.PctCard<>0");
                              return s + QStringLiteral(" Group By ") + innerGroup.join(QStringLiteral(", "));
                          });
    }
    }
    // Reached only by a value outside the cases above; it gives the same empty statement as a list
    // without months.
    return SqlStatement();
}

// Takes no SavedClosingKey because the condition on open chits, PctSss3=0, is fixed in the text.
SqlStatement depositSales(const QVector<qint16> &months, Currency psnKey)
{
    return overMonths(months,
                      QStringLiteral("Select Sum(A.PctHab) As PctHab, Sum(A.PctCSobi) As PctCSobi, Sum(A.PctOiSang) As"
                                     " PctOiSang"),
                      QString(), [&](qint16 m, QVariantList &v) {
                          v << key(psnKey);
                          return QStringLiteral("Select Sum(PctHab) As PctHab, Sum(PctCSobi) As PctCSobi,"
                                                " Sum(PctOiSang) As PctOiSang From %1 Where PctPsnKey=? And PctSss3=0")
                              .arg(table("PanChitT", m));
                      });
}

SqlStatement openDeposits(Currency psnKey, qint16 posNo)
{
    // IntSeqNo comes last in the order to settle rows written at the same date and time.
    return SqlStatement(QStringLiteral("Select IntDate, IntWrtDate, IntWrtTime, IntInitGum, IntHab, IntNGum, IntMidGum,"
                                       " IntSeqNo From InitGumLog Where IntPosNo=? And IntPsnKey=? And IntGuBun1=2"
                                       " Order By IntWrtDate, IntWrtTime, IntSeqNo"),
                        {int(posNo), key(psnKey)});
}

SqlStatement openFloat(Currency psnKey, qint16 posNo)
{
    // Gives no row at all when InitGum has none for this pair, so the caller has to check before
    // reading the field.
    return SqlStatement(QStringLiteral("Select IntInitGum From InitGum Where IntPosNo=? And IntPsnKey=?"),
                        {int(posNo), key(psnKey)});
}

SqlStatement maxFloatLogSeq(const QString &intDate, qint16 posNo)
{
    // Max over no rows still returns one row, holding null, so a date without log entries shows as
    // a null and not as an empty result. The highest number is taken across all IntPsnKey values
    // of that date and posNo.
    return SqlStatement(QStringLiteral("Select Max(IntSeqNo) As IntSeqNo From InitGumLog Where IntDate=? And IntPosNo=?"),
                        {intDate, int(posNo)});
}

} // namespace closingsql
