// Layouts that stored rows and INSERT texts rely on column for column; no database needed.
#include <QtTest>

#include "schema/table_catalog.h"

// Test data columns carry their values by metatype, so addColumn and QFETCH with these two enums
// rest on these declarations. The macro belongs at global scope, outside the anonymous namespace
// below.
Q_DECLARE_METATYPE(TableKind)
Q_DECLARE_METATYPE(ColType)

namespace {

// Pairs the label that a groupContents row selects by with the function that builds the tables.
// Holding a function pointer means nothing is built until a test calls it.
struct Group {
    const char *name;
    QVector<TableDef> (*tables)();
};

// All checks reach the catalog through this list, so a table function left out of it is seen by
// none of them. The labels must match the "group" values in groupContents_data letter for letter.
const Group kGroups[] = {
    {"held", heldDeliveryTables},
    {"stock", stockLedgerTables},
    {"closing", closingLogTables},
    {"customer", customerTables},
};

// Builds a fresh vector on each call. A caller that goes on to use find() has to keep the result
// in a local, since find() returns a pointer into it.
QVector<TableDef> allTables()
{
    QVector<TableDef> all;
    for (const Group &g : kGroups)
        all += g.tables();
    return all;
}

// Base names repeat across kinds (TrsMast fixed and month, PanChitT terminal and central).
const TableDef *find(const QVector<TableDef> &all, const QString &name, TableKind kind)
{
    // The name match is case-sensitive and the first hit wins. The pointer refers to an element of
    // the caller's vector and goes stale once that vector is changed or destroyed.
    for (const TableDef &t : all)
        if (t.name == name && t.kind == kind)
            return &t;
    // Null means that no table has this name with this kind, for example "CardLog" asked for as
    // Month. Callers test for it before they dereference.
    return nullptr;
}

// Keeps the catalog's spelling untouched, so a comparison with this list also pins the letter case
// of the names, not just their order.
QStringList columnNames(const TableDef &t)
{
    QStringList names;
    for (const ColumnDef &c : t.columns)
        names << c.name;
    return names;
}

// Both ends are included and numbers are not padded: run("ClgSss", 1, 5) gives ClgSss1 to ClgSss5.
// Padded names such as TemGum01 therefore have to be written out. A first above last gives an
// empty list.
QStringList run(const QString &prefix, int first, int last)
{
    QStringList r;
    for (int i = first; i <= last; ++i)
        r << prefix + QString::number(i);
    return r;
}

// 120 names written out plus the ten from run() make the 130 columns that groupContents expects
// for TemData. The TemPls and TemMns blocks repeat the same 20 suffixes in the same order, while
// the block without either prefix also splits the card figures into Card0 to Card2.
const QStringList kTemData = QStringList{
    "TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo", "TemPosNo", "TemPsnKey", "TemCnt", "TemDanga", "TemHab",
    "TemDc", "TemMoneyCnt", "TemMoney", "TemMoneyBillCnt", "TemMoneyBill", "TemJaSangpumCnt", "TemJaSangpum",
    "TemTaSangpumCnt", "TemTaSangpum", "TemCoin", "TemPoint", "TemCardCnt", "TemCard", "TemCard0Cnt", "TemCard0",
    "TemCard1Cnt", "TemCard1", "TemCard2Cnt", "TemCard2", "TemOisangCnt", "TemOisang", "TemCSobiCnt", "TemCSobi",
    "TemPlsCnt", "TemPlsDanga", "TemPlsHab", "TemPlsDc", "TemPlsMoneyCnt", "TemPlsMoney", "TemPlsMoneyBillCnt",
    "TemPlsMoneyBill", "TemPlsJaSangpumCnt", "TemPlsJaSangpum", "TemPlsTaSangpumCnt", "TemPlsTaSangpum",
    "TemPlsCoin", "TemPlsPoint", "TemPlsCardCnt", "TemPlsCard", "TemPlsOisangCnt", "TemPlsOisang",
    "TemPlsCSobiCnt", "TemPlsCSobi",
    "TemMnsCnt", "TemMnsDanga", "TemMnsHab", "TemMnsDc", "TemMnsMoneyCnt", "TemMnsMoney", "TemMnsMoneyBillCnt",
    "TemMnsMoneyBill", "TemMnsJaSangpumCnt", "TemMnsJaSangpum", "TemMnsTaSangpumCnt", "TemMnsTaSangpum",
    "TemMnsCoin", "TemMnsPoint", "TemMnsCardCnt", "TemMnsCard", "TemMnsOisangCnt", "TemMnsOisang",
    "TemMnsCSobiCnt", "TemMnsCSobi",
    "TemMnyInitGum", "TemMnyInGum", "TemMnyPlsInGum", "TemMnyMnsInGum", "TemMnyDpsGum",
    "TemMnyDps1Gum", "TemMnyDps1ChtNo", "TemMnyDps1WrtDate", "TemMnyDps1WrtTime",
    "TemMnyDps2Gum", "TemMnyDps2ChtNo", "TemMnyDps2WrtDate", "TemMnyDps2WrtTime",
    "TemMnyDps3Gum", "TemMnyDps3ChtNo", "TemMnyDps3WrtDate", "TemMnyDps3WrtTime",
    "TemMnyDps4Gum", "TemMnyDps4ChtNo", "TemMnyDps4WrtDate", "TemMnyDps4WrtTime",
    "TemMnyDps5Gum", "TemMnyDps5ChtNo", "TemMnyDps5WrtDate", "TemMnyDps5WrtTime",
    "TemMnyDpsxGum", "TemMnyNowGum",
    "TemGum01", "TemGum02", "TemGum03", "TemGum04", "TemGum05", "TemGum06", "TemGum07", "TemGum08", "TemGum09",
    "TemGum10", "TemText1", "TemText2", "TemText3", "TemText4", "TemText5", "TemBigo", "TemStDate", "TemStTime",
    "TemWrtDate", "TemWrtTime"} + run("TemSss", 1, 10);

} // namespace

// Qt Test finds the private slots by name: it calls X_data first, then X once for each row added
// there. consistency has no data slot and runs once. The slots share no state, and each run builds
// the catalog anew.
class TestTableLayouts : public QObject {
    Q_OBJECT
private slots:
    // Exact column names in order and the primary key.
    void exactLayout_data()
    {
        // Values streamed into newRow must follow the order and types of these addColumn calls,
        // and QFETCH in exactLayout must use the same names and types. A mismatch shows up only at
        // run time.
        QTest::addColumn<QString>("table");
        QTest::addColumn<TableKind>("kind");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("key");

        // 15 names plus five from run() give the 20 columns listed for PosLogs in
        // groupContents_data. A change to the layout has to be made in both places.
        const QStringList posLogs = QStringList{"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo", "PlgTime",
                                                "PlgNo", "PlgSeq", "PlgPosNo", "PlgPsnKey", "PlgSel", "PlgText1",
                                                "PlgText2", "PlgText3", "PlgSetDate"} + run("PlgSss", 1, 5);
        // The key is the first ten columns in column order. The comparison respects order, so the
        // same names in another sequence fail.
        const QStringList posLogsKey = {"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo",
                                        "PlgTime", "PlgNo",  "PlgSeq", "PlgPosNo", "PlgPsnKey"};
        // Both kinds are held to the same two lists, so a column added to one of them alone fails
        // here as well as in sameLayout.
        QTest::newRow("PosLogs month") << "PosLogs" << TableKind::Month << posLogs << posLogsKey;
        QTest::newRow("PosLogs central") << "PosLogs" << TableKind::CentralMonth << posLogs << posLogsKey;

        // The key skips ClgTime, which lies between its two columns: a second row with the same
        // date and number is refused even when its time differs.
        QTest::newRow("CardLog") << "CardLog" << TableKind::Fixed
                                 << (QStringList{"ClgDate", "ClgTime", "ClgPosNo", "ClgPsnKey", "ClgChtNo", "ClgData",
                                                 "ClgGbn", "ClgDanID", "ClgVanGbn"} + run("ClgSss", 1, 5))
                                 << QStringList{"ClgDate", "ClgChtNo"};

        QTest::newRow("TemData") << "TemData" << TableKind::Fixed << kTemData
                                 << QStringList{"TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo"};

        // The lower-case ccd prefix is part of what is checked here, because names are compared
        // exactly. 36 written names and five from run() make 41 columns.
        QTest::newRow("CstCode")
            << "CstCode" << TableKind::Fixed
            << (QStringList{"ccdKey",     "ccdNo",      "ccdName",    "ccdSex",      "ccdDegree",  "ccdBarcode",
                            "ccdBarcdchk", "ccdJumin",  "ccdJuminchk", "ccdBirth",   "ccdBirthsel", "ccdPost",
                            "ccdJuso",    "ccdTel",     "ccdHp",      "ccdEMail",    "ccdSaupno",  "ccdSaupchk",
                            "ccdUpte",    "ccdJongmok", "ccdBank",    "ccdBankno",   "ccdBankpsn", "ccdBruKey",
                            "ccdBruName", "ccdLpdate",  "ccdTcnt",    "ccdTkemra",   "ccdTjumsu",  "ccdCnt",
                            "ccdKemra",   "ccdJumsu",   "ccdIndate",  "ccdUpdate",   "ccdTrsKey",  "ccdBigo"}
                + run("ccdSss", 1, 5))
            << QStringList{"ccdKey"};

        // The central header carries the store number after the date and in its key.
        QTest::newRow("PanChitT central")
            << "PanChitT" << TableKind::CentralMonth
            << (QStringList{"PctYear",    "PctMon",     "PctDay",     "PctDate",     "PctComNo",  "PctChtNo",
                            "PctPosNo",   "PctPsnKey",  "PctTrsKey",  "PctHab",      "PctTax",    "PctGum",
                            "PctBuga",    "PctNtx",     "PctRGum",    "PctCGum",     "PctMoney",  "PctDc",
                            "PctCard",    "PctOisang",  "PctCSobi",   "PctCDKey",    "PctCstKey", "PctCDComNo",
                            "PctCDComName", "PctGaSel", "PctHalSel",  "PctCardNo",   "PctCardDate", "PctCDGubun",
                            "PctCmitNo",  "PctCmitDate", "PctGaMyNo", "PctWrtDate",  "PctWrtTime", "PctChk",
                            "PctJunsong", "PctPsnNo",   "PctPsnName", "PctTrsNo",    "PctTrsName"}
                + run("PctSss", 1, 5))
            << QStringList{"PctYear", "PctMon", "PctDay", "PctDate", "PctComNo", "PctChtNo"};
    }
    void exactLayout()
    {
        QFETCH(QString, table);
        QFETCH(TableKind, kind);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, key);
        // Has to outlive t, which points into it. Passing allTables() straight to find() would
        // leave t dangling after that statement.
        const QVector<TableDef> all = allTables();
        const TableDef *t = find(all, table, kind);
        // On failure QVERIFY2 reports and returns from the slot, so the dereferences below are
        // never reached with a null pointer.
        QVERIFY2(t, qPrintable(table));
        QCOMPARE(columnNames(*t), columns);
        QCOMPARE(t->primaryKey, key);
    }

    // Every table of these groups, its kind and its column count; catches a dropped or doubled column
    // anywhere and a table missing from its group.
    void groupContents_data()
    {
        // The order inside each list counts too: it is the order in which the group's function
        // returns its tables. TrsMast appears twice under "stock", told apart only by F and M.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("tables"); // "name/kind/columns"
        QTest::newRow("held") << "held"
                              << QStringList{"WatChit/F/24",  "WatGods/F/18",      "WatChitT/F/24",
                                             "WatGodsT/F/18", "BdlChit/F/24",      "BdlGods/F/18",
                                             "BdlGodsSpeed/F/13", "WatGodsSpeed/F/13", "WatGodsTSpeed/F/13",
                                             "DlvChit/M/35"};
        QTest::newRow("stock") << "stock"
                               << QStringList{"MipChit/F/45", "ExtChit/F/25", "MipGods/F/27", "ExtGods/F/15",
                                              "GdsMast/F/41", "TrsMast/F/35", "PsnMast/F/35", "BnkMast/F/46",
                                              "CarMast/F/14", "ExtMast/F/11", "TrsMast/M/35"};
        QTest::newRow("closing") << "closing"
                                 << QStringList{"InitGum/F/9",    "InitGumLog/F/20", "CardLog/F/14", "TemChit/F/10",
                                                "TemDetail/F/11", "TemInitGum/F/19", "TemData/F/130", "PosLogs/M/20"};
        QTest::newRow("customer") << "customer"
                                  << QStringList{"CstCode/F/41",   "CstCodeTs/F/41", "CstWnjg/F/24", "PanChitT/C/46",
                                                 "PanListT/C/26", "CstWnjgT/C/25", "PosLogs/C/20"};
    }
    void groupContents()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, tables);
        // A label that matches no group leaves this empty, and the comparison with the expected
        // list then fails instead of passing unnoticed.
        QVector<TableDef> defs;
        for (const Group &g : kGroups)
            if (group == QLatin1String(g.name))
                defs = g.tables();
        QStringList got;
        for (const TableDef &t : defs) {
            // A kind outside these three becomes "?", which matches no expected entry, so it
            // cannot pass for one of the known kinds.
            const char *k = t.kind == TableKind::Fixed ? "F" : t.kind == TableKind::Month ? "M"
                          : t.kind == TableKind::CentralMonth                    ? "C"
                                                                                  : "?";
            // Name and kind are filled in together, then the count takes the remaining %3. DlvChit
            // of kind Month with 35 columns gives "DlvChit/M/35".
            got << QStringLiteral("%1/%2/%3").arg(t.name, QLatin1String(k)).arg(t.columns.size());
        }
        QCOMPARE(got, tables);
    }

    // Types, widths and nullability where a writer cuts to a width or a reader relies on the type.
    void columnType_data()
    {
        // The width is compared only for Char and Decimal rows. The 0 given for the other types
        // just fills the column and says nothing about the catalog.
        QTest::addColumn<QString>("table");
        QTest::addColumn<TableKind>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<ColType>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("nullable");
        const auto F = TableKind::Fixed, M = TableKind::Month, C = TableKind::CentralMonth;
        QTest::newRow("card message") << "CardLog" << F << "ClgData" << ColType::Char << 1024 << false;
        QTest::newRow("card terminal id") << "CardLog" << F << "ClgDanID" << ColType::Char << 20 << false;
        QTest::newRow("cashier key") << "CardLog" << F << "ClgPsnKey" << ColType::Decimal << 10 << false;
        QTest::newRow("grid row text") << "WatGodsTSpeed" << F << "WcgSText" << ColType::Char << 300 << false;
        QTest::newRow("held total") << "WatChitT" << F << "WctHab" << ColType::Money << 0 << true;
        QTest::newRow("held price level is money") << "WatChitT" << F << "WctGaSel" << ColType::Money << 0 << true;
        QTest::newRow("held commit") << "BdlChit" << F << "BctCommit" << ColType::Int << 0 << false;
        QTest::newRow("delivery recipient") << "DlvChit" << M << "DlvName" << ColType::Char << 30 << true;
        QTest::newRow("delivery address") << "DlvChit" << M << "DlvJuso" << ColType::Char << 50 << true;
        QTest::newRow("customer name") << "CstCode" << F << "ccdName" << ColType::Char << 30 << false;
        // Spelled CcdNo here but ccdNo in CstCode: the column lookup is case-sensitive, so each
        // row must use its own table's spelling.
        QTest::newRow("customer number") << "CstCodeTs" << F << "CcdNo" << ColType::Decimal << 10 << false;
        QTest::newRow("cash receipt id") << "CstCode" << F << "ccdBank" << ColType::Char << 20 << true;
        QTest::newRow("customer points") << "CstCode" << F << "ccdJumsu" << ColType::Money << 0 << true;
        QTest::newRow("ledger text") << "CstWnjg" << F << "cwjGods" << ColType::Char << 30 << true;
        QTest::newRow("ledger write date") << "CstWnjg" << F << "cwjWrtdate" << ColType::Char << 8 << false;
        QTest::newRow("closing text") << "TemData" << F << "TemText1" << ColType::Text << 0 << true;
        QTest::newRow("closing credit in cash") << "TemData" << F << "TemSss6" << ColType::Int << 0 << true;
        QTest::newRow("deposit slot date") << "TemData" << F << "TemMnyDps3WrtDate" << ColType::Char << 8 << true;
        QTest::newRow("action text") << "PosLogs" << M << "PlgText1" << ColType::Text << 0 << true;
        QTest::newRow("float start") << "InitGum" << F << "IntTime" << ColType::Char << 8 << false;
        QTest::newRow("saved closing note") << "TemChit" << F << "TemBigo" << ColType::Char << 30 << true;
        QTest::newRow("partner receivable") << "TrsMast" << M << "TmsMcMisu" << ColType::Money << 0 << true;
        QTest::newRow("chit tax flag") << "MipChit" << F << "MctTax" << ColType::Bit << 0 << true;
        QTest::newRow("central store") << "PanChitT" << C << "PctComNo" << ColType::Int << 0 << false;
        QTest::newRow("central card company") << "PanChitT" << C << "PctCDComNo" << ColType::Char << 4 << true;
        QTest::newRow("central ledger write") << "CstWnjgT" << C << "CwjWrtTime" << ColType::Char << 8 << false;
    }
    void columnType()
    {
        QFETCH(QString, table);
        QFETCH(TableKind, kind);
        QFETCH(QString, column);
        QFETCH(ColType, type);
        QFETCH(int, width);
        QFETCH(bool, nullable);
        const QVector<TableDef> all = allTables();
        const TableDef *t = find(all, table, kind);
        QVERIFY2(t, qPrintable(table));
        const ColumnDef *col = nullptr;
        // Does not stop at the first hit, which makes no difference while names are unique within
        // a table, as consistency checks.
        for (const ColumnDef &c : t->columns)
            if (c.name == column)
                col = &c;
        QVERIFY2(col, qPrintable(column));
        QCOMPARE(col->type, type);
        // Other types skip the width, so a change there does not fail this test; sameLayout, by
        // contrast, compares widths for all types.
        if (type == ColType::Char || type == ColType::Decimal)
            QCOMPARE(col->width, width);
        QCOMPARE(col->nullable, nullable);
    }

    // Forms of one layout under other names or spellings hold the same columns, letter case aside.
    void sameLayout_data()
    {
        QTest::addColumn<QString>("tableA");
        QTest::addColumn<TableKind>("kindA");
        QTest::addColumn<QString>("tableB");
        QTest::addColumn<TableKind>("kindB");
        // Pairs are applied in list order, each to the result of the one before, and replace the
        // text wherever it occurs in a name, not only at the start.
        QTest::addColumn<QStringList>("renames"); // "from=to", applied to the names of A
        const auto F = TableKind::Fixed, M = TableKind::Month, C = TableKind::CentralMonth;
        // With no renames, the names of the two tables may differ in letter case and nothing else.
        const QStringList none;
        QTest::newRow("partner ledger fixed/month") << "TrsMast" << F << "TrsMast" << M << none;
        // Two replacements are needed because the tables differ in the column prefix and in the
        // key name. TmsMcMisu, for instance, turns into PmsMcMisu and is compared as pmsmcmisu.
        QTest::newRow("partner/staff ledger") << "TrsMast" << F << "PsnMast" << F << QStringList{"TrsKey=PsnKey", "Tms=Pms"};
        QTest::newRow("customers terminal copy") << "CstCode" << F << "CstCodeTs" << F << none;
        QTest::newRow("held/delivery header") << "WatChitT" << F << "BdlChit" << F << QStringList{"Wct=Bct"};
        QTest::newRow("held header T/plain") << "WatChitT" << F << "WatChit" << F << none;
        QTest::newRow("held/delivery lines") << "WatGodsT" << F << "BdlGods" << F << QStringList{"Wcg=Bcg"};
        QTest::newRow("held/delivery row texts") << "WatGodsTSpeed" << F << "BdlGodsSpeed" << F << QStringList{"WcgS=BcgS"};
        QTest::newRow("row texts T/plain") << "WatGodsTSpeed" << F << "WatGodsSpeed" << F << none;
        QTest::newRow("action log month/central") << "PosLogs" << M << "PosLogs" << C << none;
    }
    void sameLayout()
    {
        QFETCH(QString, tableA);
        QFETCH(TableKind, kindA);
        QFETCH(QString, tableB);
        QFETCH(TableKind, kindB);
        QFETCH(QStringList, renames);
        const QVector<TableDef> all = allTables();
        const TableDef *a = find(all, tableA, kindA);
        const TableDef *b = find(all, tableB, kindB);
        QVERIFY(a && b);
        // Takes the name by value so that replace() works on a copy. Lowering the result makes the
        // case used in the rename pairs irrelevant.
        auto rename = [&](QString name) {
            for (const QString &r : renames)
                name.replace(r.section('=', 0, 0), r.section('=', 1, 1), Qt::CaseInsensitive);
            return name.toLower();
        };
        // Must come before the loop, which runs over A's columns and indexes B with the same i.
        // With B shorter, at() would go out of range.
        QCOMPARE(a->columns.size(), b->columns.size());
        for (int i = 0; i < a->columns.size(); ++i) {
            const ColumnDef &ca = a->columns.at(i);
            const ColumnDef &cb = b->columns.at(i);
            // Columns are paired by position, so the same set of columns in a different order
            // fails. Only A's name is renamed; B's is just lowered.
            QCOMPARE(rename(ca.name), cb.name.toLower());
            QCOMPARE(ca.type, cb.type);
            QCOMPARE(ca.width, cb.width);
            QCOMPARE(ca.nullable, cb.nullable);
        }
        // Same guard as for the columns: equal sizes first, then names pairwise. Key names go
        // through the same renames, since they repeat column names.
        QCOMPARE(a->primaryKey.size(), b->primaryKey.size());
        for (int i = 0; i < a->primaryKey.size(); ++i)
            QCOMPARE(rename(a->primaryKey.at(i)), b->primaryKey.at(i).toLower());
        // Unique keys are matched by number only, as their columns may differ between the two
        // tables without failing this row.
        QCOMPARE(a->uniqueKeys.size(), b->uniqueKeys.size());
    }

    // What the DDL generator relies on for every table: unique column names (the databases ignore case),
    // key columns spelled exactly as a column (quoted identifiers are case-sensitive), keys not nullable.
    void consistency()
    {
        // The temporary vector lives until the loop ends. The first failed check leaves the slot,
        // so tables after the offending one are not examined in that run.
        for (const TableDef &t : allTables()) {
            QSet<QString> seen;
            for (const ColumnDef &c : t.columns) {
                QVERIFY2(!c.name.isEmpty(), qPrintable(t.name));
                // The set holds lowered names, so ccdNo and CcdNo in one table count as
                // duplicates. The message gives table and column as "table.column".
                QVERIFY2(!seen.contains(c.name.toLower()), qPrintable(t.name + "." + c.name));
                seen.insert(c.name.toLower());
                if (c.type == ColType::Char)
                    QVERIFY2(c.width > 0, qPrintable(t.name + "." + c.name));
                // No column in these groups may carry a default value; adding one to the catalog
                // fails here.
                QVERIFY2(c.defaultValue.isEmpty(), qPrintable(t.name + "." + c.name));
            }
            QVERIFY2(!t.primaryKey.isEmpty(), qPrintable(t.name));
            // Works on a copy, so putting the primary key in front leaves the table's own list
            // alone and lets one loop check all keys by the same rules.
            QVector<QStringList> keys = t.uniqueKeys;
            keys.prepend(t.primaryKey);
            for (const QStringList &key : keys) {
                // A set drops repeats, so a column named twice within one key makes the sizes
                // differ: a key of three entries with one repeated gives 2 against 3.
                QCOMPARE(QSet<QString>(key.begin(), key.end()).size(), key.size());
                for (const QString &k : key) {
                    const auto it = std::find_if(t.columns.begin(), t.columns.end(),
                                                 [&](const ColumnDef &c) { return c.name == k; });
                    // Has to precede the nullable check, which dereferences the iterator. The
                    // search is case-sensitive on purpose, unlike the duplicate check above.
                    QVERIFY2(it != t.columns.end(), qPrintable(t.name + " key " + k));
                    QVERIFY2(!it->nullable, qPrintable(t.name + " nullable key " + k));
                }
            }
        }
    }
};

// Creates no application object. That is enough as long as the tests only compare in-memory
// definitions; code that needs an event loop or a QCoreApplication would call for a different main
// macro.
QTEST_APPLESS_MAIN(TestTableLayouts)
#include "tst_table_layouts.moc"
