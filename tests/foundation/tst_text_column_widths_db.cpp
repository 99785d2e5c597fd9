// Plain INSERT and UPDATE writers store a text cut to its column's CP949 width, alike on both backends.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {
// Two bytes in CP949, so a run of these never ends exactly on an odd width.
const QString ga = QStringLiteral("가");
}

// Runs batches of writes through one shared connection and reads the columns back. The tables are
// created once, and their content is reset before each data row, so no row depends on what another
// one left behind.
class TestTextColumnWidths : public QObject {
    Q_OBJECT
    DbConn conn;

    // Stored texts of a column, in key order, as CP949 bytes (PostgreSQL pads char(n) with blanks).
    QList<QByteArray> stored(const QString &sql)
    {
        // One entry per record, in the order the query returns them; a query therefore has to fix
        // its own order when several rows are expected.
        QList<QByteArray> out;
        RsPtr rs;
        glOpenRs(conn, rs, SqlStatement(sql));
        // The texts are compared as bytes because the widths are counted in bytes. trimmed()
        // removes white space at both ends, so expected values must not begin or end with a blank.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) out << gbToCp949(gsVal(rs->field(0))).trimmed();
        CloseRs(rs);
        return out;
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        vktest::dropAllTables(conn);
        // The definition is dereferenced without a check, so both names must exist in the table
        // catalog.
        for (const char *t : {"GdsCode", "BarCode"}) EnsureTable(conn, *findTableDef(QString::fromLatin1(t)), QString::fromLatin1(t));
    }
    void init()
    {
        // QtTest calls this before every data row. The update rows address key 1, so that record
        // has to exist again each time, with its short old name.
        QVERIFY(conn->execute(SqlStatement(QStringLiteral("Delete From GdsCode"))));
        QVERIFY(conn->execute(SqlStatement(QStringLiteral("Delete From BarCode"))));
        QVERIFY(conn->execute(SqlStatement(QStringLiteral("Insert into GdsCode (GcdKey, GcdNo, GcdName) Values (?,?,?)"),
                                           {1, 1, QStringLiteral("old")})));
    }

    // BarBarCode is char(13), GcdName char(50), GcdKyg char(20).
    void textsAreCutToTheirColumn_data()
    {
        QTest::addColumn<QList<SqlStatement>>("writes");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QList<QByteArray>>("expected");
        const QString bar = QStringLiteral("Insert into BarCode (BarBarCode, BarGubun, BarGdsKey) Values (?,0,?)");
        const QString readBar = QStringLiteral("Select BarBarCode From BarCode Order by BarGdsKey");
        // Seven characters are 14 bytes against a width of 13. Six take 12, and the 13th byte
        // would be half a character, so it is left out.
        QTest::newRow("Hangul cut mid-character")
            << QList<SqlStatement>{SqlStatement(bar, {ga.repeated(7), 1})} << readBar << QList<QByteArray>{gbToCp949(ga.repeated(6))};
        QTest::newRow("ASCII over the width")
            << QList<SqlStatement>{SqlStatement(bar, {QStringLiteral("88012345678901234"), 1})} << readBar
            << QList<QByteArray>{"8801234567890"};
        // 1 + 6 x 2 = 13 bytes: the limit itself must not trigger a cut.
        QTest::newRow("exactly the width stays whole")
            << QList<SqlStatement>{SqlStatement(bar, {QStringLiteral("A") + ga.repeated(6), 1})} << readBar
            << QList<QByteArray>{gbToCp949(QStringLiteral("A") + ga.repeated(6))};
        // Rows sent together go as one multi-row INSERT: every row's text is cut.
        QTest::newRow("rows sent together")
            << QList<SqlStatement>{SqlStatement(bar, {QStringLiteral("1") + ga.repeated(7), 1}),
                                   SqlStatement(bar, {QStringLiteral("22222222222222"), 2}), SqlStatement(bar, {QStringLiteral("short"), 3})}
            << readBar << QList<QByteArray>{gbToCp949(QStringLiteral("1") + ga.repeated(6)), "2222222222222", "short"};
        // Each value is measured against its own column: 52 bytes become 50 for the name and 21
        // become 20 for the other text. The third value belongs to the condition and must still
        // find key 1.
        QTest::newRow("update of two columns; the key in the condition")
            << QList<SqlStatement>{SqlStatement(QStringLiteral("Update GdsCode Set GcdName = ?, GcdKyg=? Where GcdKey = ?"),
                                                {ga.repeated(26), QStringLiteral("x").repeated(21), 1})}
            << QStringLiteral("Select GcdName From GdsCode Union All Select GcdKyg From GdsCode")
            << QList<QByteArray>{gbToCp949(ga.repeated(25)), QByteArray(20, 'x')};
        // The quoted question mark must not take up a value. If it were counted, the name would be
        // matched to the char(20) column. Properly paired with char(50), its 51 bytes shrink to
        // 49, because byte 50 would be half a character.
        QTest::newRow("a literal question mark is no placeholder")
            << QList<SqlStatement>{SqlStatement(QStringLiteral("Update GdsCode Set GcdKyg='?', GcdName=? Where GcdKey=?"),
                                                {QStringLiteral("B") + ga.repeated(25), 1})}
            << QStringLiteral("Select GcdName From GdsCode") << QList<QByteArray>{gbToCp949(QStringLiteral("B") + ga.repeated(24))};
    }
    void textsAreCutToTheirColumn()
    {
        QFETCH(QList<SqlStatement>, writes);
        QFETCH(QString, read);
        QFETCH(QList<QByteArray>, expected);
        qsizetype failedAt = -2;
        // All statements of a row go in one call, so that grouping of rows is tested as well; a
        // failure prints the connection's error text.
        QVERIFY2(conn->executeRows(writes, &failedAt), qPrintable(conn->lastErrorText()));
        QCOMPARE(stored(read), expected);
    }
};

// Starts a core application without a GUI, so the test can run where there is no display.
QTEST_GUILESS_MAIN(TestTextColumnWidths)
#include "tst_text_column_widths_db.moc"
