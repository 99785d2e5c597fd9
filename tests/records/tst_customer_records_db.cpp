// Customer totals written as increments from two terminals, customer and goods rows read into their images,
// and the customer barcode look-up by central-database state.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/goods_customer_records.h"
#include "records/rows/customer_rows.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// The values are bound to the question marks in list order, so their count and order must match
// the SQL; the empty default suits a statement without marks.
RsPtr openRs(const DbConn &conn, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(sql, values));
    return rs;
}

// Loads customer 42 through the connection, as a terminal does when the cashier picks the customer.
CstCodeRow loadCustomer(const DbConn &conn)
{
    RsPtr rs = openRs(conn, QStringLiteral("Select * From CstCode Where CcdKey=?"), {42});
    // MoveCstCode fills the global gtCstCode, and the return hands back a copy of it. A caller's
    // row therefore stays as it was read even when a later load overwrites the global, which the
    // two-terminal test depends on.
    MoveCstCode(*rs);
    return gtCstCode;
}

// Works on its own copy of the row, so the caller's image keeps the totals it was read with.
// Visits, amount and points are each added to both sets of totals, the ones with a T in the name
// and the ones without, because both are checked afterwards.
void storeSale(const DbConn &conn, CstCodeRow image, qint32 visits, Currency amount, Currency points)
{
    image.CcdTcnt += Currency(visits);
    image.CcdCnt += Currency(visits);
    image.CcdTkemra += amount;
    image.CcdKemra += amount;
    image.CcdTjumsu += points;
    image.CcdJumsu += points;
    image.CcdLpdate = QStringLiteral("20261214");
    // RunCstCodeUpt is given only the connection, so the changed row has to reach it through
    // gtCstCode; this assignment must come before the call.
    gtCstCode = image;
    // The guard is a named local on purpose: it lives until the function returns and so spans the
    // update. An unnamed temporary would be gone before the next line ran.
    const BooksCopy restore(BooksCopyKind::Restore, {conn});
    RunCstCodeUpt(conn);
}

} // namespace

// The tests share one connection and the global row images gtCstCode and gtGdsCode. The init slot
// puts the tables and giTsState back before each test and each data row, so no case depends on
// what an earlier one stored.
class TestCustomerRecords : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        // Run again as a second terminal: store one sale for customer 42 through a connection of its own,
        // then stop.
        const QString secondTerminal = qEnvironmentVariable("VK_SECOND_TERMINAL");
        // The variable is put only into the child's environment by the two-terminal test, so the
        // first process finds it empty and goes on to the normal setup, and the child does not
        // start children of its own.
        if (!secondTerminal.isEmpty()) {
            int no = 0;
            QString text;
            m_conn = DbConnection::open(secondTerminal, &no, &text);
            QVERIFY2(m_conn, qPrintable(text));
            // The raw value counts ten-thousandths, so 55000 is 5.5. The fraction shows that the
            // amounts keep their decimals when two sales are added up.
            storeSale(m_conn, loadCustomer(m_conn), 1, Currency::fromRaw(55000), Currency(5));
            // A skip in initTestCase keeps the test functions from running, so the child never
            // empties the tables its parent is using. The parent searches the child's output for
            // this text, so the two strings must stay the same.
            QSKIP("second terminal: sale stored");
        }
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        // The result of findTableDef is dereferenced at once, so each name listed here must exist
        // in the table catalog.
        for (const QString &t : {QStringLiteral("CstCode"), QStringLiteral("CstCodeTs"), QStringLiteral("GdsCode"),
                                 QStringLiteral("VokRegistry")})
            EnsureTable(m_conn, *findTableDef(t), t);
    }

    void cleanupTestCase()
    {
        // The globals outlive the application object that main creates, so their references to the
        // connection are dropped here, while that object still exists.
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_conn.reset();
    }

    void init()
    {
        // The barcode test leaves the state at 1 or 3, and the next case must not inherit it.
        giTsState = 0;
        for (const char *t : {"CstCode", "CstCodeTs", "GdsCode", "VokRegistry"})
            QVERIFY(vktest::restoreRows(m_conn, SqlStatement(QStringLiteral("Delete From ") + QLatin1String(t))));
        // The expected totals are counted from this row: 10 visits, 250000 and 2500 points in the
        // T columns, and 4, 80000 and 800 in the others. The differing start values show up an
        // update that mixes the two sets.
        QVERIFY(vktest::restoreRows(m_conn, SqlStatement(
            QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdTcnt, CcdTkemra, CcdTjumsu,"
                           " CcdCnt, CcdKemra, CcdJumsu) Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {42, 1001, QStringLiteral("홍길동"), QStringLiteral("2900000000421"), 10, QStringLiteral("250000"),
             QStringLiteral("2500"), 4, QStringLiteral("80000"), QStringLiteral("800")})));
    }

    void totalsFromTwoTerminalsAddUp()
    {
        // This terminal reads the customer; another terminal (a second process) reads it too and stores its
        // sale first; then this one stores its sale from what it read.
        const CstCodeRow atA = loadCustomer(m_conn);
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VK_SECOND_TERMINAL"), vktest::testDbConnStr());
        other.setProcessEnvironment(env);
        // The child is this same program, started without arguments; the environment variable
        // alone sends it into the second-terminal branch.
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForFinished(60000));
        // The exit code alone would not prove that a sale was stored, so the skip message from
        // that branch is required as well.
        QVERIFY2(other.exitCode() == 0 && other.readAllStandardOutput().contains("second terminal: sale stored"),
                 "the second terminal could not store its sale");
        // The image is out of date by now: it still says 10 visits while the row holds 11. Writing
        // its totals as they stand would lose the other terminal's sale.
        storeSale(m_conn, atA, 1, Currency(15000), Currency(150));

        const CstCodeRow stored = loadCustomer(m_conn);
        // Both sales must be in: 10 + 1 + 1 = 12 visits, 250000 + 5.5 + 15000 = 265005.5, and 2500
        // + 5 + 150 = 2655 points. Had the last writer won, this would be 11 visits and 2650
        // points.
        QCOMPARE(stored.CcdTcnt, Currency(12));
        QCOMPARE(stored.CcdCnt, Currency(6));
        QCOMPARE(stored.CcdTkemra, Currency(265000) + Currency::fromRaw(55000));
        QCOMPARE(stored.CcdKemra, Currency(95000) + Currency::fromRaw(55000));
        QCOMPARE(stored.CcdTjumsu, Currency(2655));
        QCOMPARE(stored.CcdJumsu, Currency(955));
        QCOMPARE(stored.CcdLpdate, QStringLiteral("20261214"));
    }

    void runningTheUpdateTwiceAddsOnce()
    {
        storeSale(m_conn, loadCustomer(m_conn), 1, Currency(1000), Currency(10));
        const BooksCopy restore(BooksCopyKind::Restore, {m_conn});
        // gtCstCode is still the image that storeSale left behind, so nothing has changed since
        // the last write. The points must stay at 800 + 10 = 810 and not become 820.
        RunCstCodeUpt(m_conn);  // e.g. an edit screen saving again without a change
        QCOMPARE(loadCustomer(m_conn).CcdJumsu, Currency(810));
    }

    void nullTotalsReadAsZeroAndGrowFromZero()
    {
        QVERIFY(vktest::restoreRows(m_conn, SqlStatement(QStringLiteral("Update CstCode Set CcdJumsu=Null, CcdCnt=Null Where CcdKey=?"), {42})));
        const CstCodeRow loaded = loadCustomer(m_conn);
        QCOMPARE(loaded.CcdJumsu, Currency());
        QCOMPARE(loaded.CcdCnt, Currency());
        QCOMPARE(loaded.CcdName, QStringLiteral("홍길동"));  // fixed-width column read without its padding
        // In SQL, Null + 10 is Null again, so an increment has to treat an empty column as zero
        // for the 10 points and the 1 visit to be stored.
        storeSale(m_conn, loaded, 1, Currency(1000), Currency(10));
        const CstCodeRow stored = loadCustomer(m_conn);
        QCOMPARE(stored.CcdJumsu, Currency(10));
        QCOMPARE(stored.CcdCnt, Currency(1));
    }

    void barcodeFollowsTheCentralDatabaseState_data()
    {
        QTest::addColumn<int>("tsState");
        QTest::addColumn<QString>("barcode");
        QTest::newRow("no central: CstCode on connection 1") << 0 << "2900000000421";
        QTest::newRow("configured: CstCodeTs on connection 2") << 1 << "8800000000042";
        // Customer 42 is in both tables here too, so the empty result comes from the state and not
        // from a missing row.
        QTest::newRow("unknown state") << 3 << "";
    }

    void barcodeFollowsTheCentralDatabaseState()
    {
        QFETCH(int, tsState);
        QFETCH(QString, barcode);
        // The central row has the same key but another barcode, so the value returned tells which
        // table was read. It is inserted for every state, including 0, where it must be ignored.
        QVERIFY(m_conn->execute(SqlStatement(
            QStringLiteral("Insert into CstCodeTs(CcdKey, CcdNo, CcdName, CcdBarcode) Values(?, ?, ?, ?)"),
            {42, 1001, QStringLiteral("홍길동"), QStringLiteral("8800000000042")})));
        giTsState = qint16(tsState);
        QCOMPARE(gsCstBarcode(Currency(42)), barcode);
        // Key 43 is in neither table: an unknown customer gives an empty barcode in every state.
        QCOMPARE(gsCstBarcode(Currency(43)), QString());
    }

    void goodsOwnPointsFollowTheShopSetting_data()
    {
        QTest::addColumn<QVariant>("setting");  // regInt of PosGdsBnsPoint; invalid = no row
        QTest::addColumn<int>("points");
        QTest::newRow("on") << QVariant(1) << 3;
        QTest::newRow("off") << QVariant(0) << 0;
        QTest::newRow("2 is not on") << QVariant(2) << 0;
        QTest::newRow("missing") << QVariant() << 0;
    }

    void goodsOwnPointsFollowTheShopSetting()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, points);
        if (setting.isValid())
            QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert into VokRegistry(regKey, regInt) Values(?, ?)"),
                                                 {QStringLiteral("PosGdsBnsPoint"), setting})));
        // The shop's settings are read once and held: a change made elsewhere counts from the next sale.
        ForgetKeptSettings();
        // The goods row carries 3 points in every case, so a 0 after reading can only come from
        // the shop setting.
        QVERIFY(m_conn->execute(SqlStatement(
            QStringLiteral("Insert into GdsCode(GcdKey, GcdNo, GcdName, GcdBarcode, GcdDanga, GcdTax, GcdSss5)"
                           " Values(?, ?, ?, ?, ?, ?, ?)"),
            {7, 7, QStringLiteral("새우깡"), QStringLiteral("8801043012345"), QStringLiteral("1500"), 1, 3})));
        RsPtr rs = openRs(m_conn, QStringLiteral("Select * From GdsCode Where GcdKey=?"), {7});
        MoveGdsCode(*rs);
        // MoveGdsCode applies the setting while it fills the image: the stored 3 is kept for the
        // value 1 and becomes 0 for 0, for 2 and for a missing row.
        QCOMPARE(gtGdsCode.GcdSss5, qint16(points));
        QCOMPARE(gtGdsCode.GcdName, QStringLiteral("새우깡"));
        QCOMPARE(gtGdsCode.GcdDanga, Currency(1500));
    }
};

QTEST_MAIN(TestCustomerRecords)
#include "tst_customer_records_db.moc"
