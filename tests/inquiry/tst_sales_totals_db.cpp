// The sales totals since the last closing over the terminal's month tables: cashier and hour rows, boxes.
#include <QLabel>
#include <QtTest>

#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "inquiry/frm_hab_gum.h"
#include "../sales/sales_fixture.h"

using salesfx::cur;

namespace {

// Every row gets the same date columns, 15 May 2024, even when it goes into April's table, so the
// table name alone decides the month. closed lands in PctSss3: 0 by default, 1 or a null QVariant
// for the chits the totals must leave out.
void chit(const QString &table, qint32 no, qint64 psn, const QString &time, qint64 hab, qint64 rgum, qint64 money, qint64 card,
          qint64 credit, QVariant closed = 0)
{
    salesfx::insert(table, {{"PctYear", 2024}, {"PctMon", 5}, {"PctDay", 15}, {"PctDate", "20240515"}, {"PctChtNo", no},
                            {"PctPosNo", 2}, {"PctPsnKey", cur(psn)}, {"PctHab", cur(hab)}, {"PctRGum", cur(rgum)},
                            {"PctMoney", cur(money)}, {"PctCard", cur(card)}, {"PctOisang", cur(credit)}, {"PctCSobi", cur(0)},
                            {"PctWrttime", time}, {"PctSss3", closed}});
}

// Rows count from 1, so 0 can stand for "not found"; callers check for it before using the row.
// The first match in column 2 wins.
int rowNamed(SpreadGrid *g, const QString &text)
{
    for (int r = 1; r <= g->rowCount(); ++r)
        if (gsSprText(g, r, 2) == text) return r;
    return 0;
}

} // namespace

// Qt Test runs the slots in declaration order on one database, so rows left by one test are seen
// by the next. The float test therefore runs before any chit exists and deletes its InitGum row
// again.
class TestSalesTotals : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        // The two-month test inserts into PanChitT2404, so April's tables have to exist beside
        // those of the work month.
        CreateMonTables(2404);
        // Must equal the PctPosNo that chit() writes and the IntPosNo of the float row.
        giSetPosNo = 2;
    }
    void cleanupTestCase() { gAdoMain = gAdoPos = nullptr; }

    void months_data()
    {
        QTest::addColumn<QDate>("work");
        QTest::addColumn<QStringList>("months");
        // The list is the month before, the work month and the month after, as yyMM; January has
        // to step back into 2312.
        QTest::newRow("january") << QDate(2024, 1, 31) << QStringList{"2312", "2401", "2402"};
        // Day 31 exists in neither February nor April, so stepping by month must not spill over
        // into a neighbouring one.
        QTest::newRow("end of march") << QDate(2024, 3, 31) << QStringList{"2402", "2403", "2404"};
    }
    void months()
    {
        QFETCH(QDate, work);
        QFETCH(QStringList, months);
        QCOMPARE(gsHabGumMonths(qint16(work.year()), qint16(work.month()), qint16(work.day())), months);
    }

    void average_data()
    {
        QTest::addColumn<qint64>("sales");
        QTest::addColumn<qint64>("chits");
        QTest::addColumn<qint64>("average");
        // 25001 / 2 = 12500.5 goes to the even 12500, while 25003 / 2 = 12501.5 goes up to 12502.
        QTest::newRow("half to even down") << qint64(25001) << qint64(2) << qint64(12500);
        QTest::newRow("half to even up") << qint64(25003) << qint64(2) << qint64(12502);
        QTest::newRow("no chits") << qint64(1000) << qint64(0) << qint64(0);
        QTest::newRow("no sales") << qint64(0) << qint64(3) << qint64(0);
    }
    void average()
    {
        QFETCH(qint64, sales);
        QFETCH(qint64, chits);
        QFETCH(qint64, average);
        QCOMPARE(gcHabGumAverage(Currency(sales), Currency(chits)), Currency(average));
    }

    void emptyTerminalShowsTheFloat()
    {
        // 50,000 put in less 20,000 taken out midway leaves the 30,000 expected in lblSum3.
        salesfx::insert("InitGum", {{"IntPosNo", 2}, {"IntPsnKey", cur(11)}, {"IntDate", "20240515"}, {"IntTime", "080000"}, {"IntInitGum", cur(50000)}, {"IntMidGum", cur(20000)}});
        frmHabGum f;
        QCOMPARE(f.vaSpread1->rowCount(), 0);
        QCOMPARE(f.lblSum1->text(), QString());
        QCOMPARE(f.lblSum5->text(), QStringLiteral("0"));
        QCOMPARE(f.lblSum3->text(), QStringLiteral("30,000"));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From InitGum")));
    }

    void cashierAndHourRowsOverTwoMonths()
    {
        // Cashier 11 gets a staff record; 99, used by the last chit, has none and must still be
        // counted.
        salesfx::insert("PsnCode", {{"PcdKey", cur(11)}, {"PcdNo", cur(1001)}, {"PcdName", "홍길동"}});
        chit("PanChitT2404", 1, 11, "093000", 10000, 10000, 10000, 0, 0);
        chit("PanChitT2405", 1, 11, "094500", 5001, 10000, 5001, 0, 0);
        chit("PanChitT2405", 2, 11, "234000", 10000, 0, 0, 10000, 0);
        // Closed (1) here and null in the next chit: neither may count, which leaves cashier 11
        // with 10,000 + 5,001 + 10,000 = 25,001 over three chits.
        chit("PanChitT2405", 3, 11, "120000", 7000, 7000, 7000, 0, 0, 1);
        chit("PanChitT2405", 4, 11, "120000", 7000, 7000, 7000, 0, 0, QVariant());
        chit("PanChitT2405", 5, 99, "000500", 3000, 0, 0, 0, 3000);
        frmHabGum f;
        SpreadGrid *g = f.vaSpread1;
        // Two cashier totals, 11 and 99, then three hour rows for 00, 09 and 23.
        QCOMPARE(g->rowCount(), 2 + 3);
        const int total = rowNamed(g, QStringLiteral("홍길동"));
        QVERIFY(total > 0);
        QCOMPARE(gsSprText(g, total, 1), QStringLiteral("1001"));
        QCOMPARE(gsSprText(g, total, 3), QStringLiteral("3"));
        QCOMPARE(gsSprText(g, total, 4), QStringLiteral("25001"));
        QCOMPARE(gsSprText(g, total, 7), QStringLiteral("1"));
        // 25,001 / 3 = 8,333.67, rounded to 8,334.
        QCOMPARE(gsSprText(g, total, 8), QStringLiteral("8334"));
        // Cash sales: 15,001 cash plus 25,001 sold less 20,000 received.
        QCOMPARE(gsSprText(g, total, 9), QStringLiteral("20002"));
        // BackColor() takes no cell, so row and column must be set first.
        g->setRow(total);
        g->setCol(12);
        QCOMPARE(g->BackColor(), 0x0000FFFF);
        // Hour rows after the totals, by hour: the chit without staff record at 00:05 comes first.
        QCOMPARE(gsSprText(g, 3, 2), QStringLiteral("00:00 ~ 00:59"));
        QCOMPARE(gsSprText(g, 3, 12), QStringLiteral("3000"));
        QCOMPARE(gsSprText(g, 4, 2), QStringLiteral("09:00 ~ 09:59"));
        // 09:30 from April and 09:45 from May share one hour row: hours are grouped across the
        // month tables.
        QCOMPARE(gsSprText(g, 4, 3), QStringLiteral("2"));
        QCOMPARE(gsSprText(g, 5, 2), QStringLiteral("23:00 ~ 23:59"));
        QVERIFY(gsSprText(g, 4, 7).isEmpty());
        // Boxes add the total rows only.
        QCOMPARE(f.lblSum1->text(), QStringLiteral("4"));
        QCOMPARE(f.lblSum2->text(), QStringLiteral("28,001"));
        // 28,001 / 4 chits = 7,000.25, shown as 7,000.
        QCOMPARE(f.lblSum5->text(), QStringLiteral("7,000"));
        // 20,002 from cashier 11 plus 3,000 from cashier 99, whose chit has 0 cash and 3,000 sold
        // less 0 received.
        QCOMPARE(f.lblSum6->text(), QStringLiteral("23,002"));
        QCOMPARE(f.lblSum7->text(), QStringLiteral("10,000"));
        QCOMPARE(f.lblSum9->text(), QStringLiteral("3,000"));
        // With InitGum empty nothing is added for a float, so this box equals the cash sales in
        // lblSum6.
        QCOMPARE(f.lblSum3->text(), QStringLiteral("23,002"));
        QVERIFY(f.lblSum4->text().isEmpty());
    }
};

QTEST_MAIN(TestSalesTotals)
#include "tst_sales_totals_db.moc"
