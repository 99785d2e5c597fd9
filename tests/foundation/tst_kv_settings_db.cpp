// Key/value settings readers and writers on VokRegistry, VokRegistryTs and VokEnvironment.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {
// The whole stored row of a key, or an empty list.
QVariantList regRow(const QString &table, const QString &key)
{
    // The table name is put into the text because a placeholder cannot stand for an identifier;
    // the key is bound, so quotes in it do no harm. Values are filled in only when exactly one row
    // matches, so callers check for size 7 before they index. The indexes follow the Select list:
    // 1 is RegInt, 4 RegBigo, 6 RegSss5.
    RsPtr rs;
    QVariantList row;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select RegKey, RegInt, RegChar, RegText, RegBigo, RegSss1, RegSss5 From %1 Where RegKey = ?").arg(table), {key})) == 1)
        for (int i = 0; i < 7; ++i) row << rs->field(i);
    CloseRs(rs);
    return row;
}

int rowCount(const QString &table)
{
    RsPtr rs;
    const int n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From ") + table));
    CloseRs(rs);
    return n;
}
} // namespace

// All cases work on one connection, which the three global handles share until a case resets or
// redirects one. The cases also drop tables and leave settings held in memory, so init rebuilds
// handles, held settings and tables before each of them, and no case may count on rows from
// another.
class TestKvSettings : public QObject {
    Q_OBJECT
    DbConn m_db;

    // Writes the row with plain SQL instead of SetRegInt, so a case can store Nulls and untrimmed
    // text and can test the readers without the writer. A default QVariant is stored as Null. A
    // failed check in here returns from this helper only; the calling test is marked failed but
    // runs on.
    void addReg(const QString &table, const QString &key, const QVariant &i, const QVariant &chr, const QVariant &text,
                const QVariant &sss1 = QVariant())
    {
        QVERIFY2(m_db->execute(SqlStatement(QStringLiteral("Insert into %1(RegKey, RegInt, RegChar, RegText, RegSss1) Values(?, ?, ?, ?, ?)").arg(table),
                                            {key, i, chr, text, sss1})),
                 qPrintable(m_db->lastErrorText()));
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_db);
    }
    void init()
    {
        gAdoMain = gAdoPos = gAdoTs = m_db;
        // Each case as a new login finds the shop.
        ForgetKeptSettings();
        // Cases such as writerFailureLeavesNothing drop tables themselves, so all are dropped and
        // the three used here are created again, empty.
        vktest::dropAllTables(m_db);
        for (const char *t : {"VokRegistry", "VokRegistryTs", "VokEnvironment"})
            EnsureTable(m_db, *findTableDef(QLatin1String(t)), QLatin1String(t));
    }
    void cleanupTestCase() { gAdoMain.reset(), gAdoPos.reset(), gAdoTs.reset(); }

    void readers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint32>("intValue");
        QTest::addColumn<QString>("charValue");
        QTest::addColumn<QString>("textValue");
        // Only blanks are trimmed: the tab stays.
        QTest::newRow("stored") << "PosChitBar1M" << 7 << "abc" << "long text \t";
        QTest::newRow("missing") << "NoSuchKey" << 0 << "" << "";
        // A Null column reads the same as a missing key, 0 or empty text, so a caller cannot tell
        // the two apart.
        QTest::newRow("nulls") << "NullRow" << 0 << "" << "";
        QTest::newRow("trailing blanks in key") << "PosChitBar1M   " << 7 << "abc" << "long text \t";
        QTest::newRow("other letter case") << "poschitbar1m" << 7 << "abc" << "long text \t";
        // The quote in the key and the SQL in the text must come back as plain data.
        QTest::newRow("quotes kept") << "Quote'Key" << -3 << "it's \"x\"" << "'; drop table GdsCode; --";
    }
    void readers()
    {
        QFETCH(QString, key);
        QFETCH(qint32, intValue);
        QFETCH(QString, charValue);
        QFETCH(QString, textValue);
        // The stored "  abc  " is expected back as "abc". The long text loses its leading blank,
        // but the blank before the tab stays, because the tab is the last character and ends the
        // trimming.
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("PosChitBar1M"), 7, QStringLiteral("  abc  "), QStringLiteral(" long text \t"));
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("NullRow"), QVariant(), QVariant(), QVariant());
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("Quote'Key"), -3, QStringLiteral("it's \"x\""), QStringLiteral("'; drop table GdsCode; --"));
        QCOMPARE(glRegInt(key), intValue);
        QCOMPARE(gcRegInt(key), Currency(intValue));
        QCOMPARE(gsRegChar(key), charValue);
        QCOMPARE(gsRegText(key), textValue);
        // The rows were added to VokRegistry alone, so glTsRegInt reads that table. The similarly
        // named glRegTsInt reads VokRegistryTs, as the next test shows.
        QCOMPARE(glTsRegInt(key), intValue);
    }

    void readersNeverFail()
    {
        addReg(QStringLiteral("VokRegistryTs"), QStringLiteral("TsKey"), 11, QVariant(), QVariant());
        QCOMPARE(glRegTsInt(QStringLiteral("TsKey")), 11);
        QCOMPARE(glRegInt(QStringLiteral("TsKey")), 0); // only the terminal's copy holds it
        // Without a connection, and without the table.
        gAdoMain.reset();
        gAdoTs.reset();
        QCOMPARE(glRegInt(QStringLiteral("TsKey")), 0);
        QCOMPARE(gsRegChar(QStringLiteral("TsKey")), QString());
        QCOMPARE(glTsRegInt(QStringLiteral("TsKey")), 0);
        QCOMPARE(glEnvInt(QStringLiteral("A"), QStringLiteral("TsKey")), 0);
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Drop table VokRegistryTs"))));
        // The 11 read earlier may still be held, and it would hide that the table is gone.
        ForgetKeptSettings();
        QCOMPARE(glRegTsInt(QStringLiteral("TsKey")), 0);
    }

    void setRegIntInsertsWithEmptiesAndZeros()
    {
        // The blanks around the key are dropped before it is stored, as the row is then found
        // under the bare name.
        SetRegInt(QStringLiteral("  NewKey  "), 42);
        QCOMPARE(rowCount(QStringLiteral("VokRegistry")), 1);
        const QVariantList row = regRow(QStringLiteral("VokRegistry"), QStringLiteral("NewKey"));
        QCOMPARE(row.size(), 7);
        QCOMPARE(gsVal(row[0]), QStringLiteral("NewKey"));
        QCOMPARE(row[1].toInt(), 42);
        QCOMPARE(gsVal(row[2]), QString());
        // An empty string and a Null both turn into empty text, so only isNull shows that the
        // insert wrote a real empty value.
        QVERIFY(!row[2].isNull());
        QCOMPARE(row[3].toString(), QString());
        QVERIFY(!row[3].isNull());
        QVERIFY(row[4].isNull()); // regBigo is never written
        QCOMPARE(row[5].toInt(), 0);
        QVERIFY(!row[6].isNull());
        QCOMPARE(glRegInt(QStringLiteral("NewKey")), 42);
        // The connection is shared through the global handles, so a transaction left open here
        // would take in whatever the next caller does.
        QVERIFY(!m_db->inTransaction());
    }

    void setRegIntUpdatesKeepingTheRest()
    {
        // Texts with quotes and blanks around, and a spare number too wide for 16 bits.
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("Shop"), 1, QStringLiteral("it's"), QStringLiteral("  say \"hi\"  "), 70000);
        // Differs from the stored key in case and by a trailing blank, yet must update that row:
        // the count stays 1 and RegInt goes from 1 to -5.
        SetRegInt(QStringLiteral("SHOP "), -5);
        QCOMPARE(rowCount(QStringLiteral("VokRegistry")), 1);
        const QVariantList row = regRow(QStringLiteral("VokRegistry"), QStringLiteral("Shop"));
        QCOMPARE(row.size(), 7);
        QCOMPARE(row[1].toInt(), -5);
        QCOMPARE(gsVal(row[2]), QStringLiteral("it's"));
        // The update writes the texts back trimmed, so the blanks around this one are lost
        // although only the number was being set.
        QCOMPARE(row[3].toString(), QStringLiteral("say \"hi\""));
        QCOMPARE(row[5].toInt(), 70000);
        QCOMPARE(row[6].toInt(), 0); // Null spare becomes 0
        QCOMPARE(glRegInt(QStringLiteral("Shop")), -5);
    }

    void writerFailureLeavesNothing()
    {
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Drop table VokRegistry"))));
        SetRegInt(QStringLiteral("K"), 1);
        QVERIFY(!m_db->inTransaction());
        gAdoMain.reset();
        // With no connection the setters only have to return; an exception leaving either would
        // fail the test.
        SetRegInt(QStringLiteral("K"), 1);
        SetEnvInt(QStringLiteral("A"), QStringLiteral("K"), 1);
    }

    // A settings table is read whole in one statement and held until it is let go (the login, a sale's first line):
    // a change made outside the program shows only then, one of SetRegInt's at once; a table that could not be read
    // is read again at the next call; each database has its own (offline the program reads the terminal's).
    void heldUntilLetGo()
    {
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("PosGdsDanga"), 1, QStringLiteral("21"), QString());
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("PosJulBarcode"), 3, QString(), QStringLiteral("long"));
        // Taken after the inserts so that only reads are counted. The six calls below, one of them
        // for a key that does not exist, may cost one statement together.
        const qint64 before = DbConnection::traffic().statements;
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 1);
        QCOMPARE(gsRegChar(QStringLiteral("PosGdsDanga")), QStringLiteral("21"));
        QCOMPARE(gcRegInt(QStringLiteral("PosJulBarcode")), Currency(3));
        QCOMPARE(gsRegText(QStringLiteral("PosJulBarcode")), QStringLiteral("long"));
        QCOMPARE(glRegInt(QStringLiteral("NoSuchKey")), 0);
        // Naming the connection outright uses the same held copy as the readers that go through
        // gAdoMain.
        QCOMPARE(glRegIntOn(m_db, QStringLiteral("PosGdsDanga")), 1);
        QCOMPARE(DbConnection::traffic().statements - before, qint64(1));

        // Goes past SetRegInt and has no Where, so both rows now hold 0 and '29' while the readers
        // still answer 1 and "21".
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Update VokRegistry Set RegInt = 0, RegChar = '29'"))));
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 1);
        QCOMPARE(gsRegChar(QStringLiteral("PosGdsDanga")), QStringLiteral("21"));
        const quint64 age = giKeptSettingsAge();
        ForgetKeptSettings();
        // Code that keeps something worked out from settings can compare this value to learn that
        // they were let go; the test relies on its changing, not on its size.
        QVERIFY(giKeptSettingsAge() != age);
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 0);
        QCOMPARE(gsRegChar(QStringLiteral("PosGdsDanga")), QStringLiteral("29"));
        QVERIFY(SetRegInt(QStringLiteral("PosGdsDanga"), 7));
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 7);
        // Still the '29' from the direct update: setting the number leaves the text as it was.
        QCOMPARE(gsRegChar(QStringLiteral("PosGdsDanga")), QStringLiteral("29"));

        // The terminal's own table while the shop's is held.
        const DbConn terminal = vktest::openSecondTestDb();
        QVERIFY(terminal);
        vktest::dropAllTables(terminal);
        EnsureTable(terminal, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
        QVERIFY(terminal->execute(SqlStatement(QStringLiteral("Insert into VokRegistry(RegKey, RegInt) Values(?, ?)"), {QStringLiteral("PosGdsDanga"), 4})));
        gAdoMain = terminal;
        // Nothing was let go since the 7 was read, so a copy not kept apart by database would
        // answer 7 here instead of 4.
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 4);
        gAdoMain = m_db;
        QCOMPARE(glRegInt(QStringLiteral("PosGdsDanga")), 7);

        // A table that cannot be read holds nothing: 0 now, its rows once it is back.
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Drop Table VokRegistry"))));
        ForgetKeptSettings();
        QCOMPARE(glRegInt(QStringLiteral("PosJulBarcode")), 0);
        // The two readers treat failure differently: glRegInt turns it into 0, while glRegIntOn
        // throws, so its caller can tell an unreadable table from a setting of 0.
        QVERIFY_THROWS_EXCEPTION(DbError, glRegIntOn(m_db, QStringLiteral("PosJulBarcode")));
        EnsureTable(m_db, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
        addReg(QStringLiteral("VokRegistry"), QStringLiteral("PosJulBarcode"), 5, QString(), QString());
        // ForgetKeptSettings is not called after the table returns, so the 5 appears only if the
        // failed reads left no empty copy behind.
        QCOMPARE(glRegInt(QStringLiteral("PosJulBarcode")), 5);
        // init clears only the first database, so the second is emptied by hand. Should a check
        // above end the test early, the same call made after opening clears what was left.
        vktest::dropAllTables(terminal);
    }

    void setEnvIntPerLogin()
    {
        SetEnvInt(QStringLiteral("A"), QStringLiteral("GdsHelpSort"), 2);
        SetEnvInt(QStringLiteral("B "), QStringLiteral("GdsHelpSort"), 9);
        // Login and key together pick the row, trailing blanks ignored in both. Three calls
        // therefore make two rows: A goes from 2 to 3, and B keeps 9.
        SetEnvInt(QStringLiteral("A"), QStringLiteral("GdsHelpSort "), 3);
        QCOMPARE(rowCount(QStringLiteral("VokEnvironment")), 2);
        QCOMPARE(glEnvInt(QStringLiteral("A"), QStringLiteral("GdsHelpSort")), 3);
        QCOMPARE(glEnvInt(QStringLiteral("B"), QStringLiteral("GdsHelpSort")), 9);
        QCOMPARE(glEnvInt(QStringLiteral("C"), QStringLiteral("GdsHelpSort")), 0);
        RsPtr rs;
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select EnvID From VokEnvironment Where EnvInt = ?"), {9})), 1);
        // The column is found whatever the letter case of its name. The value is trimmed first, so
        // padding in the stored login does not matter.
        QCOMPARE(rs->field(QStringLiteral("envid")).toString().trimmed(), QStringLiteral("B"));
        CloseRs(rs);
    }
};

// Runs without an application object, so nothing tested here may depend on an event loop or on
// widgets.
QTEST_APPLESS_MAIN(TestKvSettings)
#include "tst_kv_settings_db.moc"
