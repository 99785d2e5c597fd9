// Layouts that stored rows and INSERT texts rely on column for column; no database needed.
#include <QtTest>

#include "schema/table_catalog.h"

// Compares the catalogue's table definitions with layouts written out as short texts such as
// "PlgDate char8 nn". The helpers gather the groups into one list, find a table by name and kind,
// and turn its columns into those texts. The data-driven tests then check whole layouts, the
// contents of each group, single columns and pairs of tables that must match, and a last test
// checks rules that hold for every table. Each test builds its own list, so nothing is shared but
// the constants. Declaring TableKind as a metatype lets it travel through the test data columns.
Q_DECLARE_METATYPE(TableKind)

namespace {

// Ties the label used in the groupContents rows to the function that builds the group. Holding the
// function rather than its result means the definitions are built when a test asks for them, not
// during static initialisation.
struct Group {
    const char *name;
    QVector<TableDef> (*tables)();
};

// A group added here is picked up by allTables and so by the consistency check, but it needs its
// own row in groupContents_data to have its contents compared.
const Group kGroups[] = {
    {"held", heldDeliveryTables},
    {"stock", stockLedgerTables},
    {"closing", closingLogTables},
    {"customer", customerTables},
    {"central", centralMonthTables},
};

// Returns a list by value. Callers that keep a pointer into it must hold the list in a local
// variable for as long as they use the pointer.
QVector<TableDef> allTables()
{
    QVector<TableDef> all;
    for (const Group &g : kGroups)
        all += g.tables();
    return all;
}

// Base names repeat across kinds (PosLogs in the shop and in the central database).
const TableDef *find(const QVector<TableDef> &all, const QString &name, TableKind kind)
{
    // Name and kind must both match, and the name with exact letter case. The result points into
    // the caller's list, so it is valid only while that list lives unchanged.
    for (const TableDef &t : all)
        if (t.name == name && t.kind == kind)
            return &t;
    return nullptr;
}

// "name type", type as in a CREATE text: int, money, key (decimal(10,0)), text, bit, charN; " nn" for NOT NULL.
QString describe(const ColumnDef &c)
{
    QString type;
    // Only decimal(10,0) is written as "key". Another precision or scale becomes "decimal?", which
    // no expected text contains, so a changed key column shows up as a mismatch instead of passing
    // as a key.
    switch (c.type) {
    case ColType::Int: type = "int"; break;
    case ColType::Money: type = "money"; break;
    case ColType::Text: type = "text"; break;
    case ColType::Bit: type = "bit"; break;
    case ColType::Char: type = "char" + QString::number(c.width); break;
    case ColType::Decimal: type = c.width == 10 && c.scale == 0 ? "key" : "decimal?"; break;
    default: type = "other"; break;
    }
    // NOT NULL adds the suffix: a char column of width 8 that refuses null gives "PlgDate char8
    // nn", and a nullable money column gives just "TemDanga money".
    return c.name + " " + type + (c.nullable ? "" : " nn");
}

QStringList described(const TableDef &t)
{
    QStringList r;
    for (const ColumnDef &c : t.columns)
        r << describe(c);
    return r;
}

// Appends " type" to each name.
QStringList typed(const QStringList &names, const QString &type)
{
    // The type text is added unchanged, so typed(run("ClgSss", 1, 5), "int") gives "ClgSss1 int"
    // to "ClgSss5 int", all nullable because " nn" is not part of it.
    QStringList r;
    for (const QString &n : names)
        r << n + " " + type;
    return r;
}

// Both ends are included and numbers are not padded: run("TemSss", 1, 10) ends with TemSss9 and
// TemSss10. If first is greater than last the list is empty.
QStringList run(const QString &prefix, int first, int last)
{
    QStringList r;
    for (int i = first; i <= last; ++i)
        r << prefix + QString::number(i);
    return r;
}

// The closing summary as its 130 columns are numbered.
const QStringList kTemData = QStringList{
    "TemYear int nn", "TemMon int nn", "TemDay int nn", "TemDate char8 nn", "TemChtNo int nn", "TemPosNo int",
    "TemPsnKey key", "TemCnt int", "TemDanga money", "TemHab money", "TemDc money",
    "TemMoneyCnt int", "TemMoney money", "TemMoneyBillCnt int", "TemMoneyBill money", "TemJaSangpumCnt int",
    "TemJaSangpum money", "TemTaSangpumCnt int", "TemTaSangpum money", "TemCoin money", "TemPoint money",
    "TemCardCnt int", "TemCard money", "TemCard0Cnt int", "TemCard0 money", "TemCard1Cnt int", "TemCard1 money",
    "TemCard2Cnt int", "TemCard2 money", "TemOisangCnt int", "TemOisang money", "TemCSobiCnt int", "TemCSobi money",
    "TemPlsCnt int", "TemPlsDanga money", "TemPlsHab money", "TemPlsDc money", "TemPlsMoneyCnt int",
    "TemPlsMoney money", "TemPlsMoneyBillCnt int", "TemPlsMoneyBill money", "TemPlsJaSangpumCnt int",
    "TemPlsJaSangpum money", "TemPlsTaSangpumCnt int", "TemPlsTaSangpum money", "TemPlsCoin money",
    "TemPlsPoint money", "TemPlsCardCnt int", "TemPlsCard money", "TemPlsOisangCnt int", "TemPlsOisang money",
    "TemPlsCSobiCnt int", "TemPlsCSobi money",
    "TemMnsCnt int", "TemMnsDanga money", "TemMnsHab money", "TemMnsDc money", "TemMnsMoneyCnt int",
    "TemMnsMoney money", "TemMnsMoneyBillCnt int", "TemMnsMoneyBill money", "TemMnsJaSangpumCnt int",
    "TemMnsJaSangpum money", "TemMnsTaSangpumCnt int", "TemMnsTaSangpum money", "TemMnsCoin money",
    "TemMnsPoint money", "TemMnsCardCnt int", "TemMnsCard money", "TemMnsOisangCnt int", "TemMnsOisang money",
    "TemMnsCSobiCnt int", "TemMnsCSobi money",
    "TemMnyInitGum money", "TemMnyInGum money", "TemMnyPlsInGum money", "TemMnyMnsInGum money", "TemMnyDpsGum money",
    "TemMnyDps1Gum money", "TemMnyDps1ChtNo int", "TemMnyDps1WrtDate char8", "TemMnyDps1WrtTime char8",
    "TemMnyDps2Gum money", "TemMnyDps2ChtNo int", "TemMnyDps2WrtDate char8", "TemMnyDps2WrtTime char8",
    "TemMnyDps3Gum money", "TemMnyDps3ChtNo int", "TemMnyDps3WrtDate char8", "TemMnyDps3WrtTime char8",
    "TemMnyDps4Gum money", "TemMnyDps4ChtNo int", "TemMnyDps4WrtDate char8", "TemMnyDps4WrtTime char8",
    "TemMnyDps5Gum money", "TemMnyDps5ChtNo int", "TemMnyDps5WrtDate char8", "TemMnyDps5WrtTime char8",
    "TemMnyDpsxGum money", "TemMnyNowGum money",
    "TemGum01 money", "TemGum02 money", "TemGum03 money", "TemGum04 money", "TemGum05 money", "TemGum06 money",
    "TemGum07 money", "TemGum08 money", "TemGum09 money", "TemGum10 money",
    "TemText1 text", "TemText2 text", "TemText3 text", "TemText4 text", "TemText5 text",
    "TemBigo char30", "TemStDate char8", "TemStTime char8", "TemWrtDate char8", "TemWrtTime char8"}
    + typed(run("TemSss", 1, 10), "int");

} // namespace

// Each test with a _data partner runs once per row, and QFETCH reads the row's values by column
// name, so the names in both functions must stay the same. There is no set-up or clean-up step,
// because the definitions are built in memory by each test.
class TestLedgerLogCustomerLayouts : public QObject {
    Q_OBJECT
private slots:
    // Exact column names in order and the primary key.
    void exactLayout_data()
    {
        // The QTest::addColumn types must agree with the types named in QFETCH, and each row has
        // to stream its values in this order.
        QTest::addColumn<QString>("table");
        QTest::addColumn<TableKind>("kind");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<QStringList>("unique"); // the one unique constraint, where there is one

        // One list serves the month and the central row, so a column changed in only one of the
        // two definitions fails one of them.
        const QStringList posLogs =
            QStringList{"PlgYear int nn", "PlgMon int nn",  "PlgDay int nn",       "PlgDate char8 nn",
                        "PlgChtNo int nn", "PlgTime char8 nn", "PlgNo int nn",     "PlgSeq int nn",
                        "PlgPosNo int nn", "PlgPsnKey key nn", "PlgSel int",       "PlgText1 text",
                        "PlgText2 text",   "PlgText3 text",    "PlgSetDate char8"}
            + typed(run("PlgSss", 1, 5), "int");
        // The key takes the first ten columns in the order of the layout. Key order is compared
        // too, not just membership.
        const QStringList posLogsKey = {"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo",
                                        "PlgTime", "PlgNo",  "PlgSeq", "PlgPosNo", "PlgPsnKey"};
        QTest::newRow("PosLogs month") << "PosLogs" << TableKind::Month << posLogs << posLogsKey << QStringList();
        QTest::newRow("PosLogs central") << "PosLogs" << TableKind::CentralMonth << posLogs << posLogsKey << QStringList();

        // Nine named columns and five numbered ones make 14, the count that the "closing" group
        // expects for CardLog. The key uses only two of the nine NOT NULL columns.
        QTest::newRow("CardLog") << "CardLog" << TableKind::Fixed
                                 << (QStringList{"ClgDate char8 nn", "ClgTime char8 nn", "ClgPosNo int nn",
                                                 "ClgPsnKey key nn", "ClgChtNo int nn", "ClgData char1024 nn",
                                                 "ClgGbn int nn", "ClgDanID char20 nn", "ClgVanGbn int nn"}
                                     + typed(run("ClgSss", 1, 5), "int"))
                                 << QStringList{"ClgDate", "ClgChtNo"} << QStringList();

        // TemChtNo closes the key, while TemPosNo right after it may be null and so could not be
        // part of it.
        QTest::newRow("TemData") << "TemData" << TableKind::Fixed << kTemData
                                 << QStringList{"TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo"}
                                 << QStringList();

        // 36 named and five numbered columns make 41. ccdKey is the primary key and ccdNo is
        // unique beside it, so a customer row needs both values to be distinct.
        QTest::newRow("CstCode")
            << "CstCode" << TableKind::Fixed
            << (QStringList{"ccdKey key nn",      "ccdNo key nn",       "ccdName char30 nn",  "ccdSex int",
                            "ccdDegree int",      "ccdBarcode char13",  "ccdBarcdchk char2",  "ccdJumin char13",
                            "ccdJuminchk char2",  "ccdBirth char8",     "ccdBirthsel char1",  "ccdPost char6",
                            "ccdJuso char50",     "ccdTel char20",      "ccdHp char20",       "ccdEMail char30",
                            "ccdSaupno char10",   "ccdSaupchk char2",   "ccdUpte char20",     "ccdJongmok char30",
                            "ccdBank char20",     "ccdBankno char30",   "ccdBankpsn char20",  "ccdBruKey key",
                            "ccdBruName char10",  "ccdLpdate char8",    "ccdTcnt int",        "ccdTkemra money",
                            "ccdTjumsu money",    "ccdCnt int",         "ccdKemra money",     "ccdJumsu money",
                            "ccdIndate char8",    "ccdUpdate char8",    "ccdTrsKey key",      "ccdBigo char30"}
                + typed(run("ccdSss", 1, 5), "int"))
            << QStringList{"ccdKey"} << QStringList{"ccdNo"};

        // The central header carries the store number after the date and in its key.
        QTest::newRow("PanChitT central")
            << "PanChitT" << TableKind::CentralMonth
            << (QStringList{"PctYear int nn",     "PctMon int nn",       "PctDay int nn",     "PctDate char8 nn",
                            "PctComNo int nn",    "PctChtNo int nn",     "PctPosNo int nn",   "PctPsnKey key nn",
                            "PctTrsKey key",      "PctHab money",        "PctTax money",      "PctGum money",
                            "PctBuga money",      "PctNtx money",        "PctRGum money",     "PctCGum money",
                            "PctMoney money",     "PctDc money",         "PctCard money",     "PctOisang money",
                            "PctCSobi money",     "PctCDKey int",        "PctCstKey key",     "PctCDComNo char4",
                            "PctCDComName char50", "PctGaSel int",       "PctHalSel int",     "PctCardNo char16",
                            "PctCardDate char4",  "PctCDGubun char2",    "PctCmitNo char15",  "PctCmitDate char8",
                            "PctGaMyNo char15",   "PctWrtDate char8",    "PctWrtTime char8",  "PctChk int",
                            "PctJunsong int",     "PctPsnNo key",        "PctPsnName char30", "PctTrsNo key",
                            "PctTrsName char30"}
                + typed(run("PctSss", 1, 5), "int"))
            << QStringList{"PctYear", "PctMon", "PctDay", "PctDate", "PctComNo", "PctChtNo"} << QStringList();
    }
    void exactLayout()
    {
        QFETCH(QString, table);
        QFETCH(TableKind, kind);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, key);
        QFETCH(QStringList, unique);
        // t points into this list, so the list must stay in scope until the last comparison.
        const QVector<TableDef> all = allTables();
        const TableDef *t = find(all, table, kind);
        QVERIFY2(t, qPrintable(table));
        // Lists compare element by element, so a swapped pair of columns fails even when the set
        // of names is right.
        QCOMPARE(described(*t), columns);
        QCOMPARE(t->primaryKey, key);
        // uniqueKeys is a list of keys, each a list of columns. An empty cell in the row therefore
        // stands for no key at all, while {"ccdNo"} becomes one key with one column.
        QCOMPARE(t->uniqueKeys, unique.isEmpty() ? QVector<QStringList>() : QVector<QStringList>{unique});
    }

    // Every table of these groups, its kind and its column count; catches a dropped or doubled column
    // anywhere and a table missing from its group.
    void groupContents_data()
    {
        QTest::addColumn<QString>("group");
        // "DlvChit/M/35" reads as table DlvChit, month kind, 35 columns. The letters are F for
        // fixed, M for month and C for central month.
        QTest::addColumn<QStringList>("tables"); // "name/kind/columns"
        // The order of the entries counts: they must stand as the group function returns them, so
        // a table inserted in the middle of a group goes to the same place here.
        QTest::newRow("held") << "held"
                              << QStringList{"WatChit/F/24",  "WatGods/F/18",      "WatChitT/F/24",
                                             "WatGodsT/F/18", "BdlChit/F/24",      "BdlGods/F/18",
                                             "BdlGodsSpeed/F/13", "WatGodsSpeed/F/13", "WatGodsTSpeed/F/13",
                                             "DlvChit/M/35"};
        QTest::newRow("stock") << "stock"
                               << QStringList{"MipChit/F/45", "ExtChit/F/25", "MipGods/F/27", "ExtGods/F/15",
                                              "GdsMast/F/41", "TrsMast/M/35", "PsnMast/F/35", "BnkMast/F/46",
                                              "CarMast/F/14", "ExtMast/F/11"};
        QTest::newRow("closing") << "closing"
                                 << QStringList{"InitGum/F/9",    "InitGumLog/F/20", "CardLog/F/14", "TemChit/F/10",
                                                "TemDetail/F/11", "TemInitGum/F/19", "TemData/F/130", "PosLogs/M/20"};
        QTest::newRow("customer") << "customer"
                                  << QStringList{"CstWnjg/F/24", "CstCode/F/41", "CstCodeTs/F/41"};
        // The central PanChitT has 46 columns against the 41 of the PanChit header: the store
        // number PctComNo and four columns for staff and partner number and name come on top.
        // PosLogs keeps its 20 columns.
        QTest::newRow("central") << "central"
                                 << QStringList{"PanChitT/C/46", "PanListT/C/26", "CstWnjgT/C/25", "PosLogs/C/20"};
    }
    void groupContents()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, tables);
        // Stays empty when no group carries the label, and then the comparison at the end fails
        // because every row expects at least one table.
        QVector<TableDef> defs;
        for (const Group &g : kGroups)
            if (group == QLatin1String(g.name))
                defs = g.tables();
        QStringList got;
        for (const TableDef &t : defs) {
            // A kind outside these three becomes "?", which no row expects, so a table of such a
            // kind in one of these groups is reported.
            const char *k = t.kind == TableKind::Fixed ? "F" : t.kind == TableKind::Month ? "M"
                          : t.kind == TableKind::CentralMonth                    ? "C"
                                                                                  : "?";
            // The first arg call fills %1 and %2 in one pass and the second puts the count into
            // %3, giving for example "InitGum/F/9".
            got << QStringLiteral("%1/%2/%3").arg(t.name, QLatin1String(k)).arg(t.columns.size());
        }
        QCOMPARE(got, tables);
    }

    // Types, widths and nullability of other columns a writer cuts to a width or a reader relies on.
    void columnType_data()
    {
        // These rows pin single columns of tables whose full layout is not spelled out above, so a
        // change to another column of the same table does not touch them.
        QTest::addColumn<QString>("table");
        QTest::addColumn<TableKind>("kind");
        QTest::addColumn<QString>("column"); // described as in exactLayout
        const auto F = TableKind::Fixed, M = TableKind::Month, C = TableKind::CentralMonth;
        QTest::newRow("grid row text") << "WatGodsTSpeed" << F << "WcgSText char300 nn";
        QTest::newRow("held total") << "WatChitT" << F << "WctHab money";
        // Differs from the sale header, where PctGaSel is an int. Code that copies between the two
        // headers has to convert the value.
        QTest::newRow("held price level is money") << "WatChitT" << F << "WctGaSel money";
        QTest::newRow("held cashier") << "WatChitT" << F << "WctPsnKey key nn";
        QTest::newRow("held partner") << "WatChitT" << F << "WctTrsKey key";
        QTest::newRow("held commit") << "BdlChit" << F << "BctCommit int nn";
        QTest::newRow("held line discount rate") << "WatGodsT" << F << "WcgDC money";
        QTest::newRow("delivery recipient") << "DlvChit" << M << "DlvName char30";
        QTest::newRow("delivery phone") << "DlvChit" << M << "DlvTele char20";
        QTest::newRow("delivery postcode") << "DlvChit" << M << "DlvPost char6";
        QTest::newRow("delivery address") << "DlvChit" << M << "DlvJuso char50";
        QTest::newRow("delivery customer grade") << "DlvChit" << M << "DlvSss5 int";
        // The copy spells its columns differently from CstCode: CcdNo and CcdSaupNo here, ccdNo
        // and ccdSaupno there. The search below is case-sensitive, so the row must use the copy's
        // own spelling.
        QTest::newRow("customer number, copy") << "CstCodeTs" << F << "CcdNo key nn";
        QTest::newRow("customer id, copy") << "CstCodeTs" << F << "CcdSaupNo char10";
        QTest::newRow("ledger text") << "CstWnjg" << F << "cwjGods char30";
        QTest::newRow("ledger cashier") << "CstWnjg" << F << "cwjPsn char30";
        QTest::newRow("ledger write date") << "CstWnjg" << F << "cwjWrtdate char8 nn";
        QTest::newRow("ledger kind") << "CstWnjg" << F << "cwjSss1 int";
        QTest::newRow("float start") << "InitGum" << F << "IntTime char8 nn";
        QTest::newRow("float log state") << "InitGumLog" << F << "IntGuBun1 int";
        QTest::newRow("saved closing note") << "TemChit" << F << "TemBigo char30";
        QTest::newRow("saved closing chit") << "TemDetail" << F << "TmdPctDate char8 nn";
        QTest::newRow("saved float deposits") << "TemInitGum" << F << "TmiMidGum money";
        // The month kind is part of the look-up; asking for TrsMast as a fixed table would find
        // nothing in these groups.
        QTest::newRow("partner receivable") << "TrsMast" << M << "TmsMcMisu money";
        QTest::newRow("partner date") << "TrsMast" << M << "TmsDate char8 nn";
        QTest::newRow("stock bought") << "GdsMast" << F << "GmsMisu money";
        QTest::newRow("chit partner") << "MipChit" << F << "MctTrsKey key";
        QTest::newRow("chit tax flag") << "MipChit" << F << "MctTax bit";
        QTest::newRow("line goods") << "MipGods" << F << "McgGdsKey key";
        // The store number must not be null in the central tables, where rows of several stores
        // can stand side by side.
        QTest::newRow("central list store") << "PanListT" << C << "PclComNo int nn";
        QTest::newRow("central list kind") << "PanListT" << C << "PclSel int nn";
        QTest::newRow("central ledger store") << "CstWnjgT" << C << "CwjComNo int nn";
        QTest::newRow("central ledger write") << "CstWnjgT" << C << "CwjWrtTime char8 nn";
    }
    void columnType()
    {
        QFETCH(QString, table);
        QFETCH(TableKind, kind);
        QFETCH(QString, column);
        const QVector<TableDef> all = allTables();
        const TableDef *t = find(all, table, kind);
        QVERIFY2(t, qPrintable(table));
        // The first word of the expected text is the column name, so "WcgSText char300 nn"
        // searches for WcgSText and is then compared as a whole.
        const QString name = column.section(' ', 0, 0);
        const auto it = std::find_if(t->columns.begin(), t->columns.end(), [&](const ColumnDef &c) { return c.name == name; });
        // A missing column ends the test here, before the iterator is dereferenced.
        QVERIFY2(it != t->columns.end(), qPrintable(name));
        // Comparing the full text covers name, type, width and nullability at once, so the failure
        // message shows both descriptions.
        QCOMPARE(describe(*it), column);
    }

    // Forms of one layout under other names or spellings hold the same columns, letter case aside.
    void sameLayout_data()
    {
        QTest::addColumn<QString>("tableA");
        QTest::addColumn<TableKind>("kindA");
        QTest::addColumn<QString>("tableB");
        QTest::addColumn<TableKind>("kindB");
        // Each entry is split at "=", and the entries are applied one after another in list order.
        QTest::addColumn<QStringList>("renames"); // "from=to", applied to the names of A
        const auto F = TableKind::Fixed, M = TableKind::Month, C = TableKind::CentralMonth;
        const QStringList none;
        // TmsMcMisu becomes PmsMcMisu through the second entry and is then compared in lower case.
        // The kinds differ as well: the partner ledger is a month table, the staff ledger a fixed
        // one.
        QTest::newRow("partner/staff ledger") << "TrsMast" << M << "PsnMast" << F << QStringList{"TrsKey=PsnKey", "Tms=Pms"};
        QTest::newRow("customers terminal copy") << "CstCode" << F << "CstCodeTs" << F << none;
        QTest::newRow("held/delivery header") << "WatChitT" << F << "BdlChit" << F << QStringList{"Wct=Bct"};
        QTest::newRow("held header T/plain") << "WatChitT" << F << "WatChit" << F << none;
        QTest::newRow("held/delivery lines") << "WatGodsT" << F << "BdlGods" << F << QStringList{"Wcg=Bcg"};
        // WcgSText turns into BcgSText. The rename text holds the S as well, so it is narrower
        // than the "Wcg=Bcg" used for the lines.
        QTest::newRow("held/delivery row texts") << "WatGodsTSpeed" << F << "BdlGodsSpeed" << F << QStringList{"WcgS=BcgS"};
        QTest::newRow("row texts T/plain") << "WatGodsTSpeed" << F << "WatGodsSpeed" << F << none;
        // Both sides have the same name, so only the kind tells the two definitions apart.
        QTest::newRow("action log month/central") << "PosLogs" << M << "PosLogs" << C << none;
    }
    void sameLayout()
    {
        QFETCH(QString, tableA);
        QFETCH(TableKind, kindA);
        QFETCH(QString, tableB);
        QFETCH(TableKind, kindB);
        QFETCH(QStringList, renames);
        // Both pointers refer to this one list, which has to outlive them.
        const QVector<TableDef> all = allTables();
        const TableDef *a = find(all, tableA, kindA);
        const TableDef *b = find(all, tableB, kindB);
        QVERIFY(a && b);
        // Replaces every occurrence of the text, wherever it stands in the name and in any letter
        // case. A rename that is too short could therefore alter the middle of a name. Only names
        // of table A pass through it; those of B are just lower-cased.
        auto rename = [&](QString name) {
            for (const QString &r : renames)
                name.replace(r.section('=', 0, 0), r.section('=', 1, 1), Qt::CaseInsensitive);
            return name.toLower();
        };
        // Equal sizes come first, since the loop runs over A and uses the same index in B.
        QCOMPARE(a->columns.size(), b->columns.size());
        for (int i = 0; i < a->columns.size(); ++i) {
            const ColumnDef &ca = a->columns.at(i);
            const ColumnDef &cb = b->columns.at(i);
            // Columns are matched by position, so the two forms must agree in order as well as in
            // content. Code that copies rows without naming columns depends on exactly that.
            QCOMPARE(rename(ca.name), cb.name.toLower());
            QCOMPARE(ca.type, cb.type);
            QCOMPARE(ca.width, cb.width);
            QCOMPARE(ca.nullable, cb.nullable);
        }
        // The key is compared like the columns, size first and then name by name in key order.
        QCOMPARE(a->primaryKey.size(), b->primaryKey.size());
        for (int i = 0; i < a->primaryKey.size(); ++i)
            QCOMPARE(rename(a->primaryKey.at(i)), b->primaryKey.at(i).toLower());
        QCOMPARE(a->uniqueKeys.size(), b->uniqueKeys.size());
    }

    // What the DDL generator relies on for every table: unique column names (the databases ignore case),
    // key columns spelled exactly as a column (quoted identifiers are case-sensitive), keys not nullable.
    void consistency()
    {
        // Covers the tables of all five groups, so a new table in one of them must meet these
        // rules without any row being added.
        for (const TableDef &t : allTables()) {
            QSet<QString> seen;
            for (const ColumnDef &c : t.columns) {
                QVERIFY2(!c.name.isEmpty(), qPrintable(t.name));
                QVERIFY2(!seen.contains(c.name.toLower()), qPrintable(t.name + "." + c.name));
                seen.insert(c.name.toLower());
                // The width only has to be positive for Char; the other types are not tested for
                // it.
                if (c.type == ColType::Char)
                    QVERIFY2(c.width > 0, qPrintable(t.name + "." + c.name));
                // No column of these groups carries a default, so an INSERT has to name every NOT
                // NULL column itself.
                QVERIFY2(c.defaultValue.isEmpty(), qPrintable(t.name + "." + c.name));
            }
            // Each table here must have a primary key. That is a rule of these five groups, not of
            // the whole catalogue: KeyCode has only a unique constraint.
            QVERIFY2(!t.primaryKey.isEmpty(), qPrintable(t.name));
            // Works on a copy with the primary key put in front, so that one loop checks primary
            // and unique keys alike and the definition stays unchanged.
            QVector<QStringList> keys = t.uniqueKeys;
            keys.prepend(t.primaryKey);
            for (const QStringList &key : keys) {
                // A set drops repeats: a key of A, B, A would give 2 against 3 and fail.
                QCOMPARE(QSet<QString>(key.begin(), key.end()).size(), key.size());
                for (const QString &k : key) {
                    // This search is case-sensitive on purpose of the rule above, unlike the
                    // duplicate test, which lower-cases the names.
                    const auto it = std::find_if(t.columns.begin(), t.columns.end(),
                                                 [&](const ColumnDef &c) { return c.name == k; });
                    QVERIFY2(it != t.columns.end(), qPrintable(t.name + " key " + k));
                    // Applies to unique keys too, so in these groups a nullable column cannot be
                    // part of any key.
                    QVERIFY2(!it->nullable, qPrintable(t.name + " nullable key " + k));
                }
            }
        }
    }
};

// Runs the tests without creating an application object, which is enough for reading definitions
// in memory. The moc include below is needed because the Q_OBJECT class is declared in a source
// file.
QTEST_APPLESS_MAIN(TestLedgerLogCustomerLayouts)
#include "tst_ledger_log_customer_layouts.moc"
