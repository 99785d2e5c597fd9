// Cash-receipt rows numbered within the work date of their table.
#include <QTest>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/cash_receipt.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"
#include "records/rows/sale_statements.h"

namespace {

// Fills the global receipt that WritePanMoney stores. The date must be eight digits, as it is cut
// by position: "20210105" gives 2021, 1 and 5. The amounts agree with each other, 10000 + 1000 =
// 11000. PmoNo is not set here, because the writer assigns it.
void fillReceipt(const QString &date, qint32 chtNo)
{
    ClearPanMoney();
    gtPanMoney.PmoYear = qint16(date.left(4).toInt());
    gtPanMoney.PmoMon = qint16(date.mid(4, 2).toInt());
    gtPanMoney.PmoDay = qint16(date.right(2).toInt());
    gtPanMoney.PmoDate = date;
    gtPanMoney.PmoChtNo = chtNo;
    gtPanMoney.PmoPosNo = 2;
    gtPanMoney.PmoPsnKey = Currency(1005);
    gtPanMoney.PmoHab = Currency(11000);
    gtPanMoney.PmoTax = Currency(11000);
    gtPanMoney.PmoGum = Currency(10000);
    gtPanMoney.PmoBuga = Currency(1000);
    gtPanMoney.PmoCardNo = QStringLiteral("01012345678");
    gtPanMoney.PmoCmitNo = QStringLiteral("123456789");
    gtPanMoney.PmoCmitDate = date;
    gtPanMoney.PmoWrtDate = date;
    gtPanMoney.PmoWrtTime = QStringLiteral("101500");
}

// Sorting by PmoNo makes the result comparable with a literal list. The table name goes into the
// text because SQL cannot bind identifiers, while the date is bound.
QList<qint32> numbersOf(const QString &table, const QString &date)
{
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoNo From %1 Where PmoDate=? Order By PmoNo").arg(table), {date}));
    QList<qint32> out;
    for (; !rs->eof(); rs->moveNext()) out << gcVal(rs->field(0)).toLong();
    CloseRs(rs);
    return out;
}

} // namespace

class TestCashReceipt : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        // Three tables share one definition under different names, one for each suffix the tests
        // pass to WritePanMoney: 2101, 501 and 0.
        for (const char *t : {"PanMoney2101", "PanMoney0501", "PanMoney"})
            EnsureTable(m_conn, *findTableDef(QStringLiteral("PanMoney")), QLatin1String(t));
    }

    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_conn.reset();
    }

    void init()
    {
        for (const char *t : {"PanMoney2101", "PanMoney0501", "PanMoney"})
            QVERIFY(vktest::restoreRows(m_conn, SqlStatement(QStringLiteral("Delete From ") + QLatin1String(t))));
        // Set again before every test, because numbersRunWithinTheWorkDate moves the work day to
        // 6.
        giWorkYear = 2021;
        giWorkMon = 1;
        giWorkDay = 5;
    }

    void numbersRunWithinTheWorkDate()
    {
        // Held until the test returns, so every write below happens within its scope.
        const BooksCopy restore(BooksCopyKind::Restore, {m_conn});
        // If numbers ran through the whole table, this row would push the three receipts below to
        // 2, 3 and 4 instead of 1, 2 and 3.
        fillReceipt(QStringLiteral("20210104"), 9);  // the day before, in the same table
        WritePanMoney(2101);
        for (qint32 chit = 1; chit <= 3; ++chit) {
            fillReceipt(QStringLiteral("20210105"), chit);
            WritePanMoney(2101);
            // The writer leaves the assigned number in the global record. The loop counter serves
            // both as chit number and as the expected receipt number.
            QCOMPARE(gtPanMoney.PmoNo, chit);
        }
        QCOMPARE(numbersOf(QStringLiteral("PanMoney2101"), QStringLiteral("20210105")), (QList<qint32>{1, 2, 3}));
        QCOMPARE(numbersOf(QStringLiteral("PanMoney2101"), QStringLiteral("20210104")), (QList<qint32>{1}));

        giWorkDay = 6;  // a new work date starts again at 1
        fillReceipt(QStringLiteral("20210106"), 1);
        WritePanMoney(2101);
        QCOMPARE(gtPanMoney.PmoNo, 1);
    }

    void suffixChoosesTheTable_data()
    {
        QTest::addColumn<int>("yymm");
        QTest::addColumn<QString>("table");
        QTest::newRow("no suffix") << 0 << "PanMoney";
        // 501 has to be padded to four digits, giving PanMoney0501 rather than PanMoney501.
        QTest::newRow("padded month") << 501 << "PanMoney0501";
    }

    void suffixChoosesTheTable()
    {
        const BooksCopy restore(BooksCopyKind::Restore, {m_conn});
        QFETCH(int, yymm);
        QFETCH(QString, table);
        // The receipt date is January 2021 in both rows, so only the argument can lead to the
        // expected table.
        fillReceipt(QStringLiteral("20210105"), 4);
        WritePanMoney(qint16(yymm));
        QCOMPARE(numbersOf(table, QStringLiteral("20210105")), (QList<qint32>{1}));
    }

    void storedRowReadsBack()
    {
        const BooksCopy restore(BooksCopyKind::Restore, {m_conn});
        fillReceipt(QStringLiteral("20210105"), 12);
        // The apostrophe would end a quoted SQL literal early if the value were pasted into the
        // statement.
        gtPanMoney.PmoCmitNo = QStringLiteral("A'1");
        WritePanMoney(2101);
        // Copied before ClearPanMoney wipes the global, to have something to compare the row with.
        const PanMoneyRow written = gtPanMoney;
        RsPtr rs;
        // The table was emptied in init, so the only receipt has number 1. Its chit number is 12,
        // so a mix-up of the two columns would show.
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanMoney2101 Where PmoDate=? And PmoNo=?"),
                                            {QStringLiteral("20210105"), 1}));
        // Without clearing first, the checks could pass on values left over from fillReceipt
        // instead of those read by MovePanMoney.
        ClearPanMoney();
        MovePanMoney(*rs);
        QCOMPARE(gtPanMoney.PmoChtNo, 12);
        QCOMPARE(gtPanMoney.PmoCmitNo, QStringLiteral("A'1"));
        QCOMPARE(gtPanMoney.PmoHab, written.PmoHab);
        QCOMPARE(gtPanMoney.PmoCardNo, QStringLiteral("01012345678"));
    }
};

QTEST_MAIN(TestCashReceipt)
#include "tst_cash_receipt_db.moc"
