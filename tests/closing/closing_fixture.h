/*
 * Builds a fixed shift in the terminal database through direct inserts, so that a closing can be
 * checked against figures known beforehand. prepare() sets the login globals, drops and recreates
 * the tables, then fills them through small row builders that all end in insert(). gAdoPos has to
 * be open first, and the month tables must exist before any chit or line is written, because a
 * failed insert ends the test program. scalar() reads single values back over the same connection.
 * The amounts depend on one another, so a changed line usually needs its chit changed as well.
 */
#pragma once
// A cashier's shift on the terminal database, for the closing's tests: work date 15 Jan 2024, the month
// tables of Dec 2023 and Jan 2024 (Feb 2024 missing), chits of the cashier in both months (sales, a return,
// a coupon, a credit sale, a collection, internal use, a closed chit, a fractional scale quantity), another
// cashier's chit, the opening float, two open deposits and a deleted one, and two held sales.
#include <QDateTime>
#include <QVariantMap>

#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace closingfx {

// Rows under kOther exist to be left out: a query that forgets the cashier would pick up chit 7
// and held sale 13 and give different figures.
inline const Currency kCashier(1005);
inline const Currency kOther(1006);
constexpr qint16 kPosNo = 3;

// Writes one row given as column and value pairs, of which there must be at least one. Names are
// pasted into the statement and values are bound; columns not given are left out of the statement.
inline void insert(const QString &table, const QVariantMap &row)
{
    QStringList cols, marks;
    QVariantList values;
    // Columns, marks and values are filled in the same pass, so they match by position. The map
    // runs in key order, not in the order the caller wrote.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    const SqlStatement st(QStringLiteral("Insert Into %1 (%2) Values (%3)").arg(table, cols.join(u','), marks.join(u',')), values);
    // Stops the whole program, since figures computed from a half-filled shift would mislead.
    if (!vktest::restoreRows(gAdoPos, st)) qFatal("fixture insert into %s: %s", qPrintable(table), qPrintable(gAdoPos->lastErrorText()));
}

// Takes text so that quantities such as 1.255 or 1.0001 do not pass through a binary fraction on
// their way to Currency.
inline QVariant money(const char *text) { return QVariant::fromValue(Currency::fromText(QLatin1String(text))); }

// A chit of the month table yymm; extra columns as given.
inline void chit(const QString &yymm, const QString &date, int chtNo, Currency psnKey, QVariantMap extra)
{
    // The date must be yyyymmdd, as it is cut by position: "20240115" gives 2024, 1 and 15. These
    // columns overwrite whatever extra holds under the same names, and nothing checks that yymm
    // agrees with the date.
    extra[QStringLiteral("PctYear")] = date.left(4).toInt();
    extra[QStringLiteral("PctMon")] = date.mid(4, 2).toInt();
    extra[QStringLiteral("PctDay")] = date.mid(6, 2).toInt();
    extra[QStringLiteral("PctDate")] = date;
    extra[QStringLiteral("PctChtNo")] = chtNo;
    extra[QStringLiteral("PctPosNo")] = int(kPosNo);
    extra[QStringLiteral("PctPsnKey")] = QVariant::fromValue(psnKey);
    // Zero is filled in just where the caller gave nothing, so the collection can pass PctSss2 9
    // and the closed chit PctSss3 1.
    if (!extra.contains(QStringLiteral("PctSss2"))) extra[QStringLiteral("PctSss2")] = 0;
    if (!extra.contains(QStringLiteral("PctSss3"))) extra[QStringLiteral("PctSss3")] = 0;
    insert(QStringLiteral("PanChitT") + yymm, extra);
}

// su is the quantity and gum the line's amount, not the unit price: 1.255 with 6275 means 5000 a
// unit.
inline void line(const QString &yymm, const QString &date, int chtNo, int seq, int gdsKey, const char *su, const char *gum)
{
    insert(QStringLiteral("PanGodsT") + yymm,
           {{"PcgYear", date.left(4).toInt()}, {"PcgMon", date.mid(4, 2).toInt()}, {"PcgDay", date.mid(6, 2).toInt()},
            {"PcgDate", date}, {"PcgChtNo", chtNo}, {"PcgSeqNo", seq}, {"PcgGdsKey", gdsKey}, {"PcgSu", money(su)},
            {"PcgGum", money(gum)}});
}

// Unlike chit(), this sets PclSel and PclSss1 to 0 whatever extra says, and the row belongs to
// kCashier in every case.
inline void list(const QString &yymm, const QString &date, int chtNo, QVariantMap extra)
{
    extra[QStringLiteral("PclYear")] = date.left(4).toInt();
    extra[QStringLiteral("PclMon")] = date.mid(4, 2).toInt();
    extra[QStringLiteral("PclDay")] = date.mid(6, 2).toInt();
    extra[QStringLiteral("PclDate")] = date;
    extra[QStringLiteral("PclChtNo")] = chtNo;
    extra[QStringLiteral("PclPosNo")] = int(kPosNo);
    extra[QStringLiteral("PclPsnKey")] = QVariant::fromValue(kCashier);
    extra[QStringLiteral("PclSel")] = 0;
    extra[QStringLiteral("PclSss1")] = 0;
    insert(QStringLiteral("PanListT") + yymm, extra);
}

// guBun1 tells the entries apart: 2 for an open deposit, 3 for the deleted one, while the opening
// float's own log row has 1. The date is fixed to the work day of login().
inline void deposit(int seq, const char *time, const char *amount, int guBun1)
{
    insert(QStringLiteral("InitGumLog"),
           {{"IntYear", 2024}, {"IntMon", 1}, {"IntDay", 15}, {"IntDate", "20240115"}, {"IntSeqNo", seq},
            {"IntPosNo", int(kPosNo)}, {"IntPsnKey", QVariant::fromValue(kCashier)}, {"IntMidGum", money(amount)},
            {"IntWrtDate", "20240115"}, {"IntWrtTime", time}, {"IntGuBun", 0}, {"IntGuBun1", guBun1}});
}

// Each inner list needs four texts: goods key, quantity, unit price and amount, as in 2 at 1500
// making 3000. An empty outer list gives a held chit without goods lines.
inline void held(int chtNo, Currency psnKey, const QList<QList<const char *>> &lines)
{
    insert(QStringLiteral("WatChitT"),
           {{"WctYear", 2024}, {"WctMon", 1}, {"WctDay", 15}, {"WctDate", "20240115"}, {"WctChtNo", chtNo},
            {"WctPosNo", int(kPosNo)}, {"WctPsnKey", QVariant::fromValue(psnKey)}, {"WctCommit", 0}});
    int seq = 0;
    for (const auto &l : lines)
        insert(QStringLiteral("WatGodsT"),
               {{"WcgYear", 2024}, {"WcgMon", 1}, {"WcgDay", 15}, {"WcgDate", "20240115"}, {"WcgChtNo", chtNo},
                {"WcgSeqNo", ++seq}, {"WcgGdsKey", money(l[0])}, {"WcgSu", money(l[1])}, {"WcgDanga", money(l[2])},
                {"WcgGum", money(l[3])}, {"WcgCommit", 0}});
    // Written once per held chit, even for one without goods lines.
    insert(QStringLiteral("WatGodsTSpeed"),
           {{"WcgSYear", 2024}, {"WcgSMon", 1}, {"WcgSDay", 15}, {"WcgSDate", "20240115"}, {"WcgSChtNo", chtNo},
            {"WcgSSeqNo", 1}, {"WcgSText", "x;"}});
}

// The login and settings of the shift.
inline void login()
{
    gcLogPsnKey = kCashier;
    gcLogPsnNo = Currency(7);
    gsLogPsnName = QStringLiteral("김영희");
    gsLogPwd = QStringLiteral("1234");
    giSetPosNo = kPosNo;
    giSetVan = 1;
    // Has to agree with the date 20240115 written out in deposit(), held() and prepare(), which do
    // not read these globals.
    giWorkYear = 2024;
    giWorkMon = 1;
    giWorkDay = 15;
}

// Every table the closing touches, empty, then the shift above.
inline void prepare()
{
    login();
    // Dropping everything first lets a test call prepare() repeatedly and get the same rows each
    // time.
    vktest::dropAllTables(gAdoPos);
    CreateBaseTables();
    CreateMonTables(2312);
    CreateMonTables(2401);

    insert("TrsCode", {{"TcdKey", 501}, {"TcdNo", 5010}, {"TcdName", "농심상사"}});
    insert("TrsCode", {{"TcdKey", 502}, {"TcdNo", 5020}, {"TcdName", "과일나라"}});
    insert("ExtCode", {{"EcdIO", 101}, {"EcdKey", 601}, {"EcdNo", 6010}, {"EcdName", "식품"}});
    // GcdMeipKey points to the TrsCode rows 501 and 502 above, GcdBmn1Key to ExtCode 601. Goods
    // 103 is the coupon, marked by GcdSel1 9 and tied to neither.
    insert("GdsCode", {{"GcdKey", 101}, {"GcdNo", 1010000001}, {"GcdBarCode", "8801000000011"}, {"GcdName", "라면"},
                       {"GcdKyg", "120g"}, {"GcdSel1", 0}, {"GcdMeipKey", 501}, {"GcdBmn1Key", 601}});
    insert("GdsCode", {{"GcdKey", 102}, {"GcdNo", 1020000002}, {"GcdBarCode", ""}, {"GcdName", "사과"}, {"GcdKyg", ""},
                       {"GcdSel1", 0}, {"GcdMeipKey", 502}, {"GcdBmn1Key", 601}});
    insert("GdsCode", {{"GcdKey", 103}, {"GcdNo", 1030000003}, {"GcdBarCode", "2000000000039"}, {"GcdName", "할인쿠폰"},
                       {"GcdKyg", ""}, {"GcdSel1", 9}, {"GcdMeipKey", 0}, {"GcdBmn1Key", 0}});

    // December: a cash sale with a voucher and change saved as points.
    chit("2312", "20231231", 1, kCashier,
         {{"PctHab", 3000}, {"PctMoney", 3000}, {"PctRGum", 3000}, {"PctGum", 2727}, {"PctBuga", 273}, {"PctSss4", 100}});
    line("2312", "20231231", 1, 1, 101, "2", "3000");
    list("2312", "20231231", 1, {{"PclJaSangPum", 1000}, {"PclGum06", 50}});
    // January: a card sale with a scale item, a return, a credit sale with a coupon, a collection,
    // internal use, a chit already closed, and another cashier's sale.
    chit("2401", "20240115", 1, kCashier,
         {{"PctHab", 7775}, {"PctRGum", 7775}, {"PctCard", 7775}, {"PctCdComNo", "0026"}, {"PctCdComName", "비씨카드"},
          {"PctGum", 7068}, {"PctBuga", 707}});
    line("2401", "20240115", 1, 1, 101, "1", "1500");
    // The lines add up to the chit: 1500 + 6275 = 7775, which is also 7068 + 707 in PctGum and
    // PctBuga.
    line("2401", "20240115", 1, 2, 102, "1.255", "6275");
    list("2401", "20240115", 1, {{"PclGum05", 300}});
    chit("2401", "20240115", 2, kCashier,
         {{"PctHab", -1500}, {"PctMoney", -1500}, {"PctRGum", -1500}, {"PctGum", -1364}, {"PctBuga", -136}});
    line("2401", "20240115", 2, 1, 101, "-1", "-1500");
    chit("2401", "20240115", 3, kCashier,
         {{"PctHab", 4000}, {"PctRGum", 4000}, {"PctOisang", 4000}, {"PctTrsKey", 501}, {"PctGum", 3636}, {"PctBuga", 364}});
    line("2401", "20240115", 3, 1, 102, "1", "5000");
    // The coupon is a line with a negative amount, so 5000 - 1000 gives the 4000 of the chit, all
    // of it on credit.
    line("2401", "20240115", 3, 2, 103, "1", "-1000");
    // A collection has no PctHab and no goods lines; its 20000 is split into 15000 cash and 5000
    // card.
    chit("2401", "20240115", 4, kCashier,
         {{"PctSss2", 9}, {"PctRGum", 20000}, {"PctMoney", 15000}, {"PctCard", 5000}, {"PctTrsKey", 502}});
    chit("2401", "20240115", 5, kCashier,
         {{"PctHab", 2000}, {"PctRGum", 2000}, {"PctCSobi", 2000}, {"PctGum", 1818}, {"PctBuga", 182}});
    line("2401", "20240115", 5, 1, 102, "1.0001", "2000");
    // Already closed through PctSss3 1 and dated the day before. Its 15000 would stand out in the
    // totals if it were counted again.
    chit("2401", "20240114", 6, kCashier, {{"PctHab", 15000}, {"PctMoney", 15000}, {"PctRGum", 15000}, {"PctSss3", 1}});
    line("2401", "20240114", 6, 1, 101, "10", "15000");
    chit("2401", "20240115", 7, kOther, {{"PctHab", 4500}, {"PctMoney", 4500}, {"PctRGum", 4500}});
    line("2401", "20240115", 7, 1, 101, "3", "4500");

    // The opening float is held twice, here and as entry 1 of InitGumLog, so both amounts have to
    // be changed together. The deposits continue that log from number 2.
    insert("InitGum", {{"IntPosNo", int(kPosNo)}, {"IntPsnKey", QVariant::fromValue(kCashier)}, {"IntDate", "20240115"},
                       {"IntTime", "083000"}, {"IntInitGum", 100000}});
    insert("InitGumLog", {{"IntYear", 2024}, {"IntMon", 1}, {"IntDay", 15}, {"IntDate", "20240115"}, {"IntSeqNo", 1},
                          {"IntPosNo", int(kPosNo)}, {"IntPsnKey", QVariant::fromValue(kCashier)}, {"IntInitGum", 100000},
                          {"IntWrtDate", "20240115"}, {"IntWrtTime", "083000"}, {"IntGuBun", 0}, {"IntGuBun1", 1}});
    deposit(2, "101500", "30000", 2);
    deposit(3, "120000", "20000", 2);
    // The deleted deposit: the open ones make 30000 + 20000 = 50000, and counting this one would
    // give 55000.
    deposit(4, "130000", "5000", 3);

    // Keys 1001 to 1003 have no GdsCode row here, so held lines cannot be matched to goods names.
    // Chit 12 covers a held sale without lines.
    held(11, kCashier, {{"1001", "2", "1500", "3000"}, {"1002", "1", "500", "500"}});
    held(12, kCashier, {});
    held(13, kOther, {{"1003", "1", "700", "700"}});
}

// Returns the first column of the first row, or a zero Currency when glOpenRs returns 0, so a
// caller cannot tell that case from a stored zero.
inline Currency scalar(const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    if (glOpenRs(gAdoPos, rs, SqlStatement(sql, values)) == 0) return Currency();
    return gcVal(rs->field(0));
}

} // namespace closingfx
