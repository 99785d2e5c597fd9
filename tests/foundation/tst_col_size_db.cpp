// Each user's column widths per grid, stored in ColSize.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {
// The start value tells a missing row apart from one holding empty text. The recordset is closed
// whether or not a row was found.
QString stored(const QString &user, const QString &grid)
{
    RsPtr rs;
    QString text = QStringLiteral("<none>");
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select ColSize From ColSize Where ColUser = ? And ColName = ?"), {user, grid})) > 0)
        text = gsVal(rs->field(0));
    CloseRs(rs);
    return text;
}

QList<double> widths(const SpreadGrid &g)
{
    QList<double> w;
    for (int c = 1; c <= g.MaxCols(); ++c) w << g.ColWidth(c);
    return w;
}
} // namespace

// SaveColSize and LoadColSize take the user from gsLogID and the connection from gAdoMain, so the
// tests steer them through these globals.
class TestColSize : public QObject {
    Q_OBJECT
    DbConn m_db;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_db);
    }
    // Runs before each test and each data row. It empties the database and resets the user,
    // because saveInsertsReplacesPerUser leaves another name in gsLogID.
    void init()
    {
        gAdoMain = m_db;
        gsLogID = QStringLiteral("kim");
        vktest::dropAllTables(m_db);
        EnsureTable(m_db, *findTableDef(QStringLiteral("ColSize")), QStringLiteral("ColSize"));
    }
    void cleanupTestCase() { gAdoMain.reset(); }

    // Saving again for the same user and grid must replace the row, and another user's save must
    // not touch it.
    void saveInsertsReplacesPerUser()
    {
        SpreadGrid g;
        g.setMaxCols(3);
        g.setColWidth(1, 10);
        g.setColWidth(2, 12.5);
        g.setColWidth(3, 0);
        SaveColSize(&g, QStringLiteral("GdsHelp"));
        QCOMPARE(stored(QStringLiteral("kim"), QStringLiteral("GdsHelp")), QStringLiteral("10 12.5 0"));

        g.setColWidth(3, 7.25);
        SaveColSize(&g, QStringLiteral("GdsHelp"));
        QCOMPARE(stored(QStringLiteral("kim"), QStringLiteral("GdsHelp")), QStringLiteral("10 12.5 7.25"));

        gsLogID = QStringLiteral("lee");
        // Column -1 stands for all columns, hence the stored text 4 4 4.
        g.setColWidth(-1, 4);
        SaveColSize(&g, QStringLiteral("GdsHelp"));
        QCOMPARE(stored(QStringLiteral("lee"), QStringLiteral("GdsHelp")), QStringLiteral("4 4 4"));
        QCOMPARE(stored(QStringLiteral("kim"), QStringLiteral("GdsHelp")), QStringLiteral("10 12.5 7.25"));
        QVERIFY(!m_db->inTransaction());

        SpreadGrid back;
        back.setMaxCols(3);
        // The trailing space must not hide kim's row. The new grid has none of these widths yet,
        // so they can only come from the table.
        gsLogID = QStringLiteral("kim ");
        LoadColSize(&back, QStringLiteral("GdsHelp"));
        QCOMPARE(widths(back), (QList<double>{10, 12.5, 7.25}));
    }

    // The grid has six columns. Any other number of stored widths must be ignored as a whole, not
    // applied to the first columns.
    void loadChangesNothingOnMismatch_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::newRow("five widths for six columns") << QVariant(QStringLiteral("1 2 3 4 5"));
        QTest::newRow("seven widths") << QVariant(QStringLiteral("1 2 3 4 5 6 7"));
        QTest::newRow("empty") << QVariant(QStringLiteral(""));
        QTest::newRow("null") << QVariant();
        QTest::newRow("no row") << QVariant(QStringLiteral("<no row>"));
    }
    void loadChangesNothingOnMismatch()
    {
        QFETCH(QVariant, text);
        // The marker text means that nothing is inserted, leaving the table empty as init made it.
        // A null value does reach the table.
        if (text.toString() != QLatin1String("<no row>"))
            QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Insert into ColSize(ColUser, ColName, ColSize) Values(?, ?, ?)"),
                                               {QStringLiteral("kim"), QStringLiteral("CstHelp"), text})));
        SpreadGrid g;
        g.setMaxCols(6);
        // A width of 9 in all columns makes even a partly applied row visible.
        g.setColWidth(-1, 9);
        LoadColSize(&g, QStringLiteral("CstHelp"));
        QCOMPARE(widths(g), QList<double>(6, 9));
    }

    void failures()
    {
        SpreadGrid g;
        g.setMaxCols(300);
        g.setColWidth(-1, 1);
        SaveColSize(&g, QStringLiteral("Wide"));
        // Too long for the column: the old row stays.
        g.setColWidth(-1, 12.25);
        SaveColSize(&g, QStringLiteral("Wide"));
        // 300 one-digit widths and 299 spaces make 599 characters. The second save would need
        // 300*5 + 299 = 1799, so it fails and must also undo any removal of the old row.
        QCOMPARE(stored(QStringLiteral("kim"), QStringLiteral("Wide")).size(), 599);
        QVERIFY(!m_db->inTransaction());

        // A missing table: loading keeps the grid's widths and saving stays silent, neither reaches the caller.
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Drop table ColSize"))));
        LoadColSize(&g, QStringLiteral("Wide"));
        QCOMPARE(widths(g), QList<double>(300, 12.25));
        SaveColSize(&g, QStringLiteral("Wide"));
        QVERIFY(!m_db->inTransaction());
    }
};

QTEST_MAIN(TestColSize)
#include "tst_col_size_db.moc"
