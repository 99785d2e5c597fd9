// Creating the base and month tables on a shop database (connection 1) and a terminal database (connection 2),
// read back from each database's own catalogue.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// Used on both sides of a comparison, because a backend may report names in another letter case
// than the definitions use.
QStringList lowered(const QStringList &l)
{
    QStringList out;
    for (const QString &s : l)
        out << s.toLower();
    return out;
}

// Lower case and sorting give a list that depends neither on the backend's spelling nor on its
// order, so two results can be compared directly.
QStringList tablesOf(const DbConn &c)
{
    QStringList t = lowered(SqlDialect::tableNames(c));
    t.sort();
    return t;
}

// Relies on glOpenRs returning the number of rows. The recordset is closed before the count is
// returned, so no test leaves one open.
int rowCount(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    const int n = glOpenRs(c, rs, SqlStatement(sql));
    CloseRs(rs);
    return n;
}

// Layouts written as the tables list them: "name type[!]" per column, "!" for NOT NULL;
// types: c<width> char, n<precision> decimal(p,0), m money, i int, b bit, t text.
struct Expected {
    // Three parallel lists: the entries at one index describe one column. They are kept apart so
    // that a failed comparison tells whether names, types or nulls differ.
    QStringList names;
    QStringList types;
    QList<bool> nullable;
};

// Turns the short layout text into what the current backend's catalogue reports. "GcdNo n10!"
// becomes name gcdno, type numeric(10,0) and nullable false.
Expected parseLayout(const QString &layout)
{
    Expected e;
    const bool pg = vktest::isPg();
    // Skipping empty parts allows a trailing comma, and simplified() removes the spaces around and
    // within an entry.
    for (QString col : layout.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = col.simplified().split(u' ');
        QString t = parts.value(1);
        const bool notNull = t.endsWith(u'!');
        if (notNull)
            t.chop(1);
        QString type;
        // The first letter picks the type and the rest is the width or precision. Each entry
        // therefore needs a type word, since at(0) must exist. A letter without a case leaves the
        // type empty, which then matches no catalogue type.
        switch (t.at(0).unicode()) {
        case 'c': type = QStringLiteral("char(%1)").arg(t.mid(1)); break;
        case 'n': type = QStringLiteral("numeric(%1,0)").arg(t.mid(1)); break;
        // Money is numeric(19,4) on PostgreSQL and plain numeric on the other backend, so the
        // expected text depends on the connection in use.
        case 'm': type = pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("numeric"); break;
        case 'i': type = QStringLiteral("integer"); break;
        case 'b': type = QStringLiteral("smallint"); break;
        case 't': type = QStringLiteral("text"); break;
        }
        e.names << parts.value(0).toLower();
        e.types << type;
        e.nullable << !notNull;
    }
    return e;
}

// spare("Bar", 1, 5) gives "BarSss1 i,...,BarSss5 i" with no comma at either end, so the text in
// front of it must end in one.
QString spare(const QString &prefix, int from, int to)
{
    QStringList cols;
    for (int i = from; i <= to; ++i)
        cols << QStringLiteral("%1Sss%2 i").arg(prefix).arg(i);
    return cols.join(u',');
}

// 107 columns are written out and ten numbered ones follow, 117 in all. The order is part of the
// expectation: GcdSalega is the 93rd.
const QString kGdsCode = QStringLiteral(
    "GcdKey n10!, GcdNo n10!, GcdName c50, GcdKyg c20, GcdDanwi c10, GcdJung m, GcdLabel c20, GcdBarcode c20,"
    "GcdBarcdchk c2, GcdBoxbarcode c20, GcdBoxbarcdchk c2, GcdMboxbarcode c20, GcdMboxbarcdchk c2,"
    "GcdBboxbarcode c20, GcdBboxbarcdchk c2, GcdBoxsu m, GcdMboxsu m, GcdBboxsu m, GcdBoxchk b, GcdMboxchk b,"
    "GcdBboxchk b, GcdCompno c10, GcdPBoxno c10, GcdPBoxsel i, GcdMeip m, GcdDanga m, GcdMeip2 m, GcdDanga2 m,"
    "GcdMeip3 m, GcdDanga3 m, GcdBoxdanga m, GcdMboxdanga m, GcdBboxdanga m, GcdSaleDGSel i, GcdSaleDanga m,"
    "GcdTax i, GcdZTax i, GcdYsirt m, GcdMech m, GcdMech2 m, GcdMech3 m, GcdBoxmech m, GcdMboxmech m,"
    "GcdBboxmech m, GcdSpmech m, GcdSpmech2 m, GcdSpmech3 m, GcdSome m, GcdSome2 m, GcdSel1 i, GcdSel2 i,"
    "GcdSel3 i, GcdPSel1 i, GcdPSel2 i, GcdPSel3 i, GcdPSel4 i, GcdCmsSu i, GcdMulryu i, GcdAvJego m,"
    "GcdAvBank m, GcdAvMejang m, GcdMeipKey n10, GcdJejoKey n10, GcdBmn1Key n10, GcdBmn2Key n10,"
    "GcdBmn3Key n10, GcdLocateKey n10, GcdManageKey n10, GcdBankKey n10, GcdStdate c8, GcdEddate c8,"
    "GcdIndate c8, GcdUpdate c8, GcdSaleSel i, GcdStdtsale c8, GcdSttmsale c8, GcdEddtsale c8, GcdEdtmsale c8,"
    "GcdSaleGbn1 i, GcdSaleGbn2 i, GcdSttmsale1 c8, GcdEdtmsale1 c8, GcdSaleGbn11 i, GcdSaleGbn12 i,"
    "GcdSttmsale2 c8, GcdEdtmsale2 c8, GcdSaleGbn21 i, GcdSaleGbn22 i, GcdSttmsale3 c8, GcdEdtmsale3 c8,"
    "GcdSaleGbn31 i, GcdSaleGbn32 i, GcdSalega m, GcdBoxsalega m, GcdMboxsalega m, GcdBboxsalega m,"
    "GcdBigo1 c30, GcdGongBng m, GcdFirstIN c8, GcdFirstOUT c8, GcdLastIN c8, GcdLastOUT c8, GcdLastMichg c8,"
    "GcdLastMcchg c8, GcdBigo2 c30, GcdWrtdate c8, GcdWrttime c8,") + spare("Gcd", 1, 10);

// 36 columns and five numbered ones, 41 in all. The fixed table, the month table and the month
// table's terminal copy are all compared with this one text.
const QString kPanChit = QStringLiteral(
    "PctYear i!, PctMon i!, PctDay i!, PctDate c8!, PctChtNo i!, PctPosNo i!, PctPsnKey n10!, PctTrsKey n10,"
    "PctHab m, PctTax m, PctGum m, PctBuga m, PctNtx m, PctRGum m, PctCGum m, PctMoney m, PctDc m, PctCard m,"
    "PctOisang m, PctCSobi m, PctCDKey i, PctCSTKey n10, PctCDComNo c4, PctCDComName c50, PctGaSel i,"
    "PctHalSel i, PctCardNo c16, PctCardDate c4, PctCDGubun c2, PctCmitNo c15, PctCmitDate c8, PctGaMyNo c15,"
    "PctWrtDate c8, PctWrtTime c8, PctChk i, PctJunsong i,") + spare("Pct", 1, 5);

// All five are NOT NULL in the layout above. PctPosNo and PctPsnKey are NOT NULL as well but stay
// outside the key.
const QStringList kPanChitKey = {"PctYear", "PctMon", "PctDay", "PctDate", "PctChtNo"};

// The type each backend's catalogue reports for a defined column.
QString catalogType(const ColumnDef &c)
{
    const bool pg = vktest::isPg();
    switch (c.type) {
    case ColType::Char: return QStringLiteral("char(%1)").arg(c.width);
    case ColType::VarChar: return QStringLiteral("varchar(%1)").arg(c.width);
    case ColType::Text: return QStringLiteral("text");
    // An identity column reads back as a plain integer, so the comparison cannot tell the two
    // apart.
    case ColType::Int:
    case ColType::Identity: return QStringLiteral("integer");
    // These three share one catalogue type, so a change from one to another in a definition is not
    // visible here.
    case ColType::SmallInt:
    case ColType::TinyInt:
    case ColType::Bit: return QStringLiteral("smallint");
    case ColType::BigInt: return QStringLiteral("bigint");
    case ColType::Money: return pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("numeric");
    case ColType::Decimal: return QStringLiteral("numeric(%1,%2)").arg(c.width).arg(c.scale);
    case ColType::Float: return pg ? QStringLiteral("double precision") : QStringLiteral("real");
    case ColType::DateTime: return pg ? QStringLiteral("timestamp without time zone") : QStringLiteral("datetime");
    case ColType::Image: return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    }
    // Reached only for a type without a case above; the empty text then fails against whatever the
    // catalogue reports.
    return {};
}

// The definition a created table was made from: month tables by their base name (terminal copies without
// their "T"), the rest by their own name as a fixed table first.
const TableDef *definitionOf(const QString &created, const QString &suffix)
{
    // PanChit2405 with suffix 2405 gives the base PanChit, which is then tried under the month
    // kinds.
    if (created.endsWith(suffix, Qt::CaseInsensitive)) {
        const QString base = created.chopped(suffix.size());
        // The base is tried with its T first, because PanChitT has a month definition of its own.
        // Dropping the T at once would compare PanChitT2405 with the definition of PanChit.
        if (const TableDef *d = findTableDef(base, TableKind::Month))
            return d;
        if (const TableDef *d = findTableDef(base, TableKind::MonthWithTerminalCopy))
            return d;
        // For terminal copies that have no definition of their own: the name without T must then
        // be a month table of the kind that has such a copy.
        if (base.endsWith(u'T', Qt::CaseInsensitive))
            return findTableDef(base.chopped(1), TableKind::MonthWithTerminalCopy);
        return nullptr;
    }
    // PanChit exists both as a fixed and as a month table. A created table without month digits
    // was made from the fixed one, so that form is asked for first.
    if (const TableDef *d = findTableDef(created, TableKind::Fixed))
        return d;
    return findTableDef(created);
}

} // namespace

// Runs the creation functions against two live databases. Both connections are opened once, and
// init() then points the global connections at them before every test and every data row, usually
// after dropping all tables. The creation functions take their connections from those globals, so
// a test simulates a missing or merged database just by reassigning one. Results are read back
// through the catalogue and not from what the creation code returns.
class TstTableCreation : public QObject {
    Q_OBJECT
    DbConn m_pos;  // the terminal database
    DbConn m_shop; // the shop database
    // Name of the read-only test whose tables are still in place, or empty when the next test must
    // start from empty databases.
    QString m_shared;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_pos);
        m_shop = vktest::openSecondTestDb();
        QVERIFY2(m_shop, qPrintable(vktest::testDbError()));
        // With one and the same connection the checks on which table lands in which database would
        // prove nothing.
        QVERIFY(m_shop != m_pos);
    }
    void init()
    {
        // The read-only checks share one set of created tables; every other case starts from empty databases.
        static const QSet<QString> sharing = {"existenceIgnoresLetterCaseOnly", "layoutsReadBackFromCatalogue"};
        const QString fn = QString::fromLatin1(QTest::currentTestFunction());
        // init() also runs before each data row. The first row of a sharing test finds another
        // name in m_shared and drops everything; later rows of the same test find their own name
        // and keep the tables. Moving on to another test always drops them.
        if (!(sharing.contains(fn) && m_shared == fn)) {
            vktest::dropAllTables(m_pos);
            vktest::dropAllTables(m_shop);
        }
        m_shared = sharing.contains(fn) ? fn : QString();
        // Set again each time because some tests change them: gAdoMain is emptied or redirected
        // and gAdoTs is pointed at the shop database.
        gAdoPos = m_pos;
        gAdoMain = m_shop;
        gAdoTs = nullptr;
    }
    void cleanupTestCase()
    {
        // Clears the globals so that they do not hold on to the connections after the tests are
        // over.
        gAdoPos = gAdoMain = gAdoTs = nullptr;
    }

    void baseTablesOnEmptyDatabasesThenAgain()
    {
        CreateBaseTables();
        const QStringList pos = tablesOf(m_pos);
        // A base table added to or removed from the creation changes this number, and with it the
        // 67 and 68 in the failure test.
        QCOMPARE(pos.size(), 68); // the fixed tables and the closing summary
        for (const char *t : {"gdscode", "setupcode", "temdata", "watchit", "watgods", "watchitt", "colsize",
                              "cstcodets", "panchitp", "bdlgodsspeed"})
            QVERIFY2(pos.contains(QLatin1String(t)), t);
        QVERIFY(!pos.contains(QStringLiteral("watgodsspeed"))); // comes with the month tables
        // The shop database gets the closing summary and the held-chit tables the sale writer clears there.
        QCOMPARE(tablesOf(m_shop), QStringList({"temdata", "watchit", "watgods"}));
        // Creating the tables also writes one switch row into SetupCode; the condition checks its
        // values and the count of 1 that it is there once.
        QCOMPARE(rowCount(m_pos, "Select * From SetupCode Where cms=2 And bundle=1 And s1=1 And s2=1 And s3=1 "
                                 "And s4=1 And s5=1"), 1);

        // A second run finds everything: no error, no new table, no second switch row, rows kept.
        QVERIFY(m_pos->execute(SqlStatement("Insert into BarCode (BarBarCode, BarGubun, BarGdsKey) Values (?,?,?)",
                                            {"8801234567890", 0, 17})));
        CreateBaseTables();
        QCOMPARE(tablesOf(m_pos), pos);
        QCOMPARE(tablesOf(m_shop).size(), 3);
        // Without the condition on the values, so a second switch row with other contents would be
        // noticed too.
        QCOMPARE(rowCount(m_pos, "Select * From SetupCode"), 1);
        QCOMPARE(rowCount(m_pos, "Select * From BarCode"), 1);
    }

    void existenceIgnoresLetterCaseOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exists");
        QTest::newRow("as written") << "GdsCode" << 1;
        QTest::newRow("lower") << "gdscode" << 1;
        QTest::newRow("upper") << "VOKREGISTRY" << 1;
        QTest::newRow("mixed") << "VokReGistry" << 1;
        QTest::newRow("prefix only") << "GdsCod" << 0;
        // The percent sign must be taken literally. As a pattern it would match GdsCode and
        // wrongly report the table as present.
        QTest::newRow("wildcard") << "Gds%" << 0;
        QTest::newRow("never created: VokKorea") << "VokKorea" << 0;
        QTest::newRow("never created: SupName") << "SupName" << 0;
        QTest::newRow("never created: SupStat") << "SupStat" << 0;
    }
    void existenceIgnoresLetterCaseOnly()
    {
        QFETCH(QString, name);
        QFETCH(int, exists);
        // Only the first row creates the tables; init() leaves them in place for the others, which
        // makes the test much cheaper.
        if (!giTableExists(m_pos, "GdsCode"))
            CreateBaseTables();
        QCOMPARE(int(giTableExists(m_pos, name)), exists);
    }

    // A table the connection has seen is not looked for again, until it is dropped through the connection; one
    // made in a transaction that is rolled back is not remembered.
    void aTableSeenIsNotLookedForAgainUntilDropped()
    {
        const auto exists = [this] { return int(giKnownTableExists(m_shop, QStringLiteral("VkSeen"))); };
        const auto make = [this] { QVERIFY(m_shop->execute(SqlStatement(QStringLiteral("Create Table VkSeen (a integer)")))); };
        QCOMPARE(exists(), 0);
        // The creation is undone with the transaction. Inside it the table counts as existing, but
        // that answer must not be kept, or the check after the rollback would still say 1.
        QVERIFY(m_shop->beginTrans());
        make();
        QCOMPARE(exists(), 1);
        QVERIFY(m_shop->rollbackTrans());
        QCOMPARE(exists(), 0);
        make();
        QCOMPARE(exists(), 1);
        // The statement counter shows where an answer comes from: if it does not move, the
        // existence test was answered from memory without asking the database.
        const qint64 before = DbConnection::traffic().statements;
        QCOMPARE(exists(), 1);
        QCOMPARE(DbConnection::traffic().statements, before);
        // The drop goes through the same connection, which gives it the chance to forget the
        // table. The last check would otherwise still get the remembered answer.
        QVERIFY(m_shop->execute(SqlStatement(QStringLiteral("Drop Table VkSeen"))));
        QCOMPARE(exists(), 0);
    }

    void layoutsReadBackFromCatalogue_data()
    {
        QTest::addColumn<int>("yymm"); // 0: the fixed tables
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("primaryKey");
        QTest::addColumn<QStringList>("unique");

        QTest::newRow("GdsCode") << 0 << "GdsCode" << kGdsCode << QStringList{"GcdKey"} << QStringList{"GcdNo"};
        // The literal ends in a comma so that the numbered columns can follow. All three NOT NULL
        // columns form the key, so one barcode may occur with different kinds or goods.
        QTest::newRow("BarCode") << 0 << "BarCode" << "BarBarCode c13!, BarGubun i!, BarGdsKey n10!," + spare("Bar", 1, 5)
                                 << QStringList{"BarBarCode", "BarGubun", "BarGdsKey"} << QStringList();
        QTest::newRow("LogOn") << 0 << "LogOn"
                               << "LogID c10!, LogPwd c10, LogPsnKey n10, LogBigo c30, LogSel1 c10, LogSel2 c10,"
                                  "LogSel3 c10, LogSel4 c10, LogSel5 c10, LogSel6 c10, LogSel7 c10, LogSel8 c10,"
                                  "LogSel9 c10, LogSel10 c10"
                               << QStringList{"LogID"} << QStringList();
        // One text for both tables, so the registry and its Ts form cannot drift apart unnoticed.
        const QString registry = "RegKey c50!, RegInt i, RegChar c50, RegText t, RegBigo c200," + spare("Reg", 1, 5);
        QTest::newRow("VokRegistry") << 0 << "VokRegistry" << registry << QStringList{"RegKey"} << QStringList();
        QTest::newRow("VokRegistryTs") << 0 << "VokRegistryTs" << registry << QStringList{"RegKey"} << QStringList();
        QTest::newRow("VokEnvironment")
            << 0 << "VokEnvironment"
            << "EnvID c10!, EnvKey c50!, EnvInt i, EnvChar c50, EnvText t, EnvBigo c200," + spare("Env", 1, 5)
            << QStringList{"EnvID", "EnvKey"} << QStringList();
        // KeyValue may be null and still belongs to the unique constraint; a primary key would not
        // allow that.
        QTest::newRow("KeyCode: unique constraint, no primary key")
            << 0 << "KeyCode" << "KeySel i!, KeyNo n5!, KeyValue n5, KeyGcdKey n10!," + spare("Gcd", 1, 10)
            << QStringList() << QStringList{"KeySel", "KeyNo", "KeyValue", "KeyGcdKey"};
        // This row and the next two expect the same layout and key from three different tables.
        QTest::newRow("PanChit fixed") << 0 << "PanChit" << kPanChit << kPanChitKey << QStringList();
        QTest::newRow("PanChit2405") << 2405 << "PanChit2405" << kPanChit << kPanChitKey << QStringList();
        QTest::newRow("PanChitT2405") << 2405 << "PanChitT2405" << kPanChit << kPanChitKey << QStringList();
    }
    void layoutsReadBackFromCatalogue()
    {
        QFETCH(int, yymm);
        QFETCH(QString, table);
        QFETCH(QString, layout);
        QFETCH(QStringList, primaryKey);
        QFETCH(QStringList, unique);
        if (!giTableExists(m_pos, "GdsCode"))
            CreateBaseTables();
        // Skipped for the fixed tables, where yymm is 0. The first 2405 row creates the month's
        // tables, and the second finds them already there.
        if (yymm && !giPanChitExists({}, qint16(yymm), 1))
            CreateMonTables(qint16(yymm));

        const Expected want = parseLayout(layout);
        // Asks the database's own catalogue, so the comparison covers what was really created and
        // not what the statement was meant to say.
        const SqlDialect::CatalogTable got = SqlDialect::describeTable(m_pos, table);
        QStringList names, types;
        QList<bool> nullable;
        for (const auto &c : got.columns) {
            names << c.name.toLower();
            types << c.type;
            nullable << c.nullable;
        }
        QCOMPARE(names, want.names);
        QCOMPARE(types, want.types);
        QCOMPARE(nullable, want.nullable);
        QCOMPARE(lowered(got.primaryKey), lowered(primaryKey));
        // A row describes at most one unique key, so the count has to be 0 or 1 before first() is
        // used.
        QCOMPARE(got.uniqueKeys.size(), unique.isEmpty() ? 0 : 1);
        if (!unique.isEmpty())
            QCOMPARE(lowered(got.uniqueKeys.first()), lowered(unique));
    }

    // Every table made on either database reads back from the catalogue exactly as it is defined:
    // names in order, types, nulls, primary key and unique keys.
    void everyCreatedTableMatchesItsDefinition()
    {
        CreateBaseTables();
        // The month must agree with the suffix given to definitionOf below, or the month tables
        // would be looked up as fixed ones.
        CreateMonTables(2405);
        QStringList checked;
        for (const DbConn &c : {m_pos, m_shop}) {
            // Starts from the tables that exist and not from the definitions, so a created table
            // without a definition fails at the check on def.
            for (const QString &table : SqlDialect::tableNames(c)) {
                const TableDef *def = definitionOf(table, QStringLiteral("2405"));
                QVERIFY2(def, qPrintable(table));
                const SqlDialect::CatalogTable got = SqlDialect::describeTable(c, table);
                QStringList gotCols, wantCols;
                // Each column becomes one text such as "pctdate char(8) not null", built the same
                // way on both sides, so one list comparison covers name, order, type and
                // nullability.
                for (const auto &col : got.columns)
                    gotCols << col.name.toLower() + ' ' + col.type + (col.nullable ? "" : " not null");
                for (const ColumnDef &col : def->columns)
                    wantCols << col.name.toLower() + ' ' + catalogType(col) + (col.nullable ? "" : " not null");
                QCOMPARE(gotCols, wantCols);
                QCOMPARE(lowered(got.primaryKey), lowered(def->primaryKey));
                QCOMPARE(got.uniqueKeys.size(), def->uniqueKeys.size());
                for (int i = 0; i < def->uniqueKeys.size(); ++i)
                    QCOMPARE(lowered(got.uniqueKeys.at(i)), lowered(def->uniqueKeys.at(i)));
                checked << table.toLower();
            }
        }
        // Makes sure the loops really saw tables from the base and the month creation; with empty
        // databases they would pass without checking anything.
        for (const char *t : {"temdata", "cardlog", "poslogs2405", "cstcode", "panchit2405", "panchitt2405"})
            QVERIFY2(checked.contains(QLatin1String(t)), t);
    }

    void monthTablesOnTheirConnections_data()
    {
        // Months are numbers of the form yymm, so leading zeros are lost: 501 is January 2005 and
        // 1 is January 2000. The suffix has to bring them back to four digits.
        QTest::addColumn<int>("yymm");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("May 2024") << 2405 << "2405";
        QTest::newRow("January 2005") << 501 << "0501";
        QTest::newRow("January 2000") << 1 << "0001";
    }
    void monthTablesOnTheirConnections()
    {
        QFETCH(int, yymm);
        QFETCH(QString, suffix);
        const qint16 m = qint16(yymm);
        // Checked first, because every table name below is put together with this suffix.
        QCOMPARE(gsMonTableSuffix(m), suffix);
        CreateMonTables(m);

        const QStringList both = {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "DlvChit", "PosLogs",
                                  "TrsMast"};
        // These copies belong to the terminal database alone, so their absence from the shop
        // database is checked as well.
        const QStringList terminalOnly = {"PanChitT", "PanListT", "PanGodsT", "PanCardT"};
        for (const QString &b : both) {
            QVERIFY2(giTableExists(m_shop, b + suffix), qPrintable(b + suffix));
            QVERIFY2(giTableExists(m_pos, b + suffix), qPrintable(b + suffix));
        }
        for (const QString &b : terminalOnly) {
            QVERIFY2(giTableExists(m_pos, b + suffix), qPrintable(b + suffix));
            QVERIFY2(!giTableExists(m_shop, b + suffix), qPrintable(b + suffix));
        }
        // The shop database gets the plain row-text table, while the T form is made only on the
        // terminal.
        QVERIFY(giTableExists(m_shop, "WatGodsSpeed"));
        QVERIFY(!giTableExists(m_shop, "WatGodsTSpeed"));
        for (const char *t : {"WatGodsTSpeed", "PanChitOn", "PanListOn", "PanChitOff", "PanListOff"})
            QVERIFY2(giTableExists(m_pos, t) && !giTableExists(m_shop, t), t);
        // Only the month's tables: nothing under the bare base names or for another month.
        QVERIFY(!giTableExists(m_shop, "PanChit"));
        // Eight month tables and WatGodsSpeed make nine. The exact count also rules out tables
        // that the checks above do not name.
        QCOMPARE(tablesOf(m_shop).size(), both.size() + 1);

        // The existence tests the readers call, on the connection the flag names.
        QCOMPARE(giPanChitExists({}, m, 0), qint16(1));
        QCOMPARE(giPanMoneyExists({}, m, 1), qint16(1));
        QCOMPARE(giPosLogsExists({}, m, 0), qint16(1));
        QCOMPARE(gbPanChitTExists({}, m), qint16(1));
        QCOMPARE(gbPanCardTExists({}, m), qint16(1));
        QCOMPARE(gbTrsMastMainExists({}, m), qint16(1));
        // A valid month that was not created, 2406 in the first row, so the 0 means absent and not
        // refused.
        QCOMPARE(giPanChitExists({}, qint16(m + 1), 0), qint16(0));
        QCOMPARE(gbPanChitTExists({}, 0), qint16(0)); // the bare base name, not made here

        // Again: nothing new, nothing refused.
        const QStringList pos = tablesOf(m_pos);
        // The second call must neither fail on existing tables nor add any.
        CreateMonTables(m);
        QCOMPARE(tablesOf(m_pos), pos);
    }

    void monthNumbersOtherThanRealMonthsAreRefused_data()
    {
        QTest::addColumn<int>("yymm");
        QTest::newRow("month 13") << 2413;
        QTest::newRow("month 0") << 2400;
        QTest::newRow("negative") << -2405;
        // 12405 still fits into qint16, whose largest value is 32767, so the cast does not change
        // it and the refusal is about the five digits.
        QTest::newRow("five digits") << 12405;
    }
    void monthNumbersOtherThanRealMonthsAreRefused()
    {
        QFETCH(int, yymm);
        const qint16 m = qint16(yymm);
        // An invalid month is refused in three ways: the name comes back empty, the creation
        // functions throw, and the existence test answers 0. Both databases must be empty
        // afterwards, so the refusal comes before the first table is made.
        QVERIFY(gsMonTableName({}, "PanChit", m).isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, CreateMonTables(m));
        QVERIFY_THROWS_EXCEPTION(DbError, CreateMonPanChit({}, m, 0));
        QCOMPARE(giPanChitExists({}, m, 0), qint16(0));
        QVERIFY(tablesOf(m_pos).isEmpty());
        QVERIFY(tablesOf(m_shop).isEmpty());
    }

    void monthZeroAndUnsafePrefixes()
    {
        // Month 0 is a quiet no-op here, unlike 2400, which has a year but no month and is refused
        // with an exception.
        CreateMonTables(0);
        QVERIFY(tablesOf(m_pos).isEmpty());
        QVERIFY(tablesOf(m_shop).isEmpty());
        // Blanks around a prefix are trimmed, giving OldPanChit2405. Other unsuitable characters
        // empty the whole name, so they never become part of a statement, and a blank inside the
        // prefix makes the creation throw.
        QCOMPARE(gsMonTableName(" Old ", "PanChit", 2405), QStringLiteral("OldPanChit2405"));
        QVERIFY(gsMonTableName("x; Drop Table GdsCode;--", "PanChit", 2405).isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, CreateMonPanChit("a b", 2405, 1));
    }

    void offlineBothConnectionsNameTheTerminalDatabase()
    {
        // Both globals now name one database. The tables for shop and terminal must fit there side
        // by side, which works because the terminal's copies carry a T in their names.
        gAdoMain = m_pos;
        CreateBaseTables();
        CreateMonTables(2405);
        QVERIFY(tablesOf(m_shop).isEmpty());
        for (const char *t : {"PanChit2405", "PanChitT2405", "WatGodsSpeed", "WatGodsTSpeed", "TrsMast2405"})
            QVERIFY2(giTableExists(m_pos, t), t);
    }

    void existingTableIsNeverAltered()
    {
        // A one-column table under a catalogue name. After the creation it must still have one
        // column and no key, because an existing table is skipped whatever its layout.
        QVERIFY(m_pos->execute(SqlStatement("Create Table GdsCode (GcdKey integer)")));
        CreateBaseTables();
        const auto got = SqlDialect::describeTable(m_pos, "GdsCode");
        QCOMPARE(got.columns.size(), 1);
        QVERIFY(got.primaryKey.isEmpty());
    }

    // A month table made before an index was added to its layout gets the index, and only that, once.
    void monthTableGetsItsMissingIndexes()
    {
        CreateMonTables(2405);
        const TableDef &chitT = *findTableDef(QStringLiteral("PanChitT"), TableKind::Month);
        // The starting point: right after creation no index is missing, so what is reported later
        // comes from the drops below.
        QVERIFY(SqlDialect::missingIndexStatements(m_pos, chitT, QStringLiteral("PanChitT2405")).isEmpty());
        // Removes one index on each database to imitate an older table. Index names are built from
        // the full table name and a number.
        for (const auto &[conn, ix] : {std::pair{m_shop, "IX_PanChit2405_1"}, std::pair{m_pos, "IX_PanChitT2405_2"}})
            QVERIFY2(conn->execute(SqlStatement(QStringLiteral("DROP INDEX ") + QLatin1String(ix))), qPrintable(conn->lastErrorText()));
        const QStringList missing = SqlDialect::missingIndexStatements(m_pos, chitT, QStringLiteral("PanChitT2405"));
        // Exactly one statement, for the dropped index alone; the indexes still present are not
        // offered again.
        QCOMPARE(missing.size(), 1);
        QVERIFY2(missing.first().contains(QStringLiteral("IX_PanChitT2405_2 ON PanChitT2405 (PctDate, PctChtNo)")), qPrintable(missing.first()));
        // Names the seven NOT NULL columns of the layout. The row must still be there at the end,
        // which shows that the index was added to the existing table and the table was not
        // rebuilt.
        QVERIFY(vktest::restoreRows(m_pos, SqlStatement(QStringLiteral("Insert into PanChitT2405 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) Values (?,?,?,?,?,?,?)"),
                                            {2024, 5, 3, QStringLiteral("20240503"), 7, 1, 1})));

        const QStringList pos = tablesOf(m_pos);
        // The creation that makes missing tables also adds missing indexes, so the table list
        // stays the same while the index gap closes on both databases.
        CreateMonTables(2405);
        QCOMPARE(tablesOf(m_pos), pos);
        QVERIFY(SqlDialect::missingIndexStatements(m_pos, chitT, QStringLiteral("PanChitT2405")).isEmpty());
        // PanChit is defined under the kind with a terminal copy, unlike PanChitT above, so its
        // definition has to be fetched with that kind.
        QVERIFY(SqlDialect::missingIndexStatements(m_shop, *findTableDef(QStringLiteral("PanChit"), TableKind::MonthWithTerminalCopy), QStringLiteral("PanChit2405")).isEmpty());
        QCOMPARE(rowCount(m_pos, QStringLiteral("Select * From PanChitT2405")), 1);
    }

    void failureEndsTheSequenceAndTheNextRunGoesOn()
    {
        gAdoMain = nullptr; // connection 1 not open: the step that needs it fails
        QVERIFY_THROWS_EXCEPTION(DbError, CreateBaseTables());
        // One fewer than the full 68: the sequence stops at the step that needs the shop database,
        // and one terminal table would have come after it.
        QCOMPARE(tablesOf(m_pos).size(), 67); // everything before the failing step stays
        gAdoMain = m_shop;
        // Since existing tables are skipped, simply running the creation again completes the set;
        // no clean-up is needed in between.
        CreateBaseTables();
        QCOMPARE(tablesOf(m_pos).size(), 68);
        QCOMPARE(tablesOf(m_shop).size(), 3);
    }

    void centralMonthTables()
    {
        // The shop database plays the central one here, reached through the third global
        // connection, which is null in the other tests.
        gAdoTs = m_shop;
        CreateTsMonTables(0);
        QVERIFY(tablesOf(m_shop).isEmpty());
        CreateTsMonTables(501);
        // Exactly the four tables of the central group, in the lower-case sorted form that
        // tablesOf returns.
        QCOMPARE(tablesOf(m_shop), QStringList({"cstwnjgt0501", "panchitt0501", "panlistt0501", "poslogs0501"}));
        // The central header carries the store number in its key.
        const auto chit = SqlDialect::describeTable(m_shop, "PanChitT0501");
        QCOMPARE(chit.columns.size(), 46);
        // Index 4 is the fifth column: the store number follows year, month, day and date. In the
        // key it also stands before the receipt number, so two stores can use the same number on
        // one day.
        QCOMPARE(chit.columns.at(4).name.toLower(), QStringLiteral("pctcomno"));
        QCOMPARE(lowered(chit.primaryKey),
                 lowered({"PctYear", "PctMon", "PctDay", "PctDate", "PctComNo", "PctChtNo"}));
        CreateTsMonTables(501);
        QCOMPARE(tablesOf(m_shop).size(), 4);
    }
};

// Creates an application object before the tests run, unlike the layout tests, which use the
// appless form.
QTEST_MAIN(TstTableCreation)
#include "tst_table_creation_db.moc"
