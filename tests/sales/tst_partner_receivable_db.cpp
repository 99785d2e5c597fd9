// The current partner's receivable of the month, and a terminal's text setting in the shop database.
#include <QtTest>

#include "sales/partner_receivable.h"
#include "sales_fixture.h"

using salesfx::cur;

// receivable works on the chits and the ledger laid down once in initTestCase, while koreaChar
// writes VokKorea itself and builds on its own earlier writes, so its steps must stay in order.
class TestPartnerReceivable : public QObject {
    Q_OBJECT
    DbConn m_conn;

    // Adds one chit of 15 May 2024; besides the number only the partner, the credit amount, the
    // collected amount and the two marks differ between calls, so a receivable can be added up by
    // hand from them.
    void chit(int no, qint64 trsKey, qint64 oisang, qint64 rgum, int junsong, int sss2)
    {
        salesfx::insert("PanChit2405", {{"PctYear", 2024}, {"PctMon", 5}, {"PctDay", 15}, {"PctDate", "20240515"}, {"PctChtNo", no},
                                        {"PctPosNo", 1}, {"PctPsnKey", cur(7)}, {"PctTrsKey", cur(trsKey)}, {"PctOiSang", cur(oisang)}, {"PctRGum", cur(rgum)},
                                        {"PctJunsong", junsong}, {"PctSss2", sss2}});
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        // The shop database brings this table with it; the program never makes it.
        salesfx::exec(SqlStatement(QStringLiteral("Create Table VokKorea (regKey text, regInt integer, regChar text, regText text,"
                                                  " regSss1 integer, regSss2 integer, regSss3 integer, regSss4 integer, regSss5 integer)")));
        salesfx::insert("TrsCode", {{"TcdKey", cur(11)}, {"TcdNo", cur(1011)}, {"TcdName", "한빛상회"}});
        salesfx::insert("TrsCode", {{"TcdKey", cur(12)}, {"TcdNo", cur(1012)}, {"TcdName", "새마을"}});
        // Partner 11 is the one with a ledger row: 15000 less 5000 brings 10000 into the month.
        salesfx::insert("TrsMast2405", {{"TmsYear", 2024}, {"TmsMon", 5}, {"TmsTrsKey", cur(11)}, {"TmsDay", 1}, {"TmsDate", "20240501"},
                                        {"TmsMcMisu", cur(15000)}, {"TmsMiMiji", cur(5000)}});
        chit(1, 11, 50000, 0, 1, 0);
        chit(2, 11, 0, 20000, 1, 9);
        chit(3, 11, 7000, 0, 0, 0); // not sent yet
        chit(4, 12, 3000, 0, 1, 0);
    }
    void cleanupTestCase() { gAdoMain = gAdoPos = nullptr; }

    void receivable_data()
    {
        QTest::addColumn<int>("trsKey");
        QTest::addColumn<int>("misu");
        // 10000 from the ledger, plus the 50000 chit, less the 20000 collected gives 40000; the
        // 7000 chit with PctJunsong 0 is left out.
        QTest::newRow("ledger, credit sales and a collection") << 11 << 40000;
        QTest::newRow("credit sales only") << 12 << 3000;
        // Partner 13 has neither a ledger row nor a chit, and the answer is a plain 0.
        QTest::newRow("nothing this month") << 13 << 0;
    }
    void receivable()
    {
        QFETCH(int, trsKey);
        QFETCH(int, misu);
        QCOMPARE(gcTrsMisu(trsKey, 2024, 5), Currency(misu));
    }

    void versionKey()
    {
        QCOMPARE(gsPosVersionKey(3), QStringLiteral("3gsSetPosVersion"));
        // Terminal number 0 puts nothing in front of the name.
        QCOMPARE(gsPosVersionKey(0), QStringLiteral("gsSetPosVersion"));
    }

    void koreaChar()
    {
        const QString key = gsPosVersionKey(3);
        // VokKorea is still empty, so this first call has to add the row itself.
        SetKoreaChar(key, QStringLiteral("Ver 2021.01.10"));
        QCOMPARE(salesfx::scalar(SqlStatement(QStringLiteral("Select regChar From VokKorea Where regKey=?"), {key})).toString(),
                 QStringLiteral("Ver 2021.01.10"));
        // Fills the neighbouring columns, so that a second SetKoreaChar replacing the whole row
        // would lose 7 and memo and be noticed.
        salesfx::exec(SqlStatement(QStringLiteral("Update VokKorea Set regInt=7, regText='memo' Where regKey=?"), {key}));
        // A later run changes the text only; an apostrophe is stored as it is.
        SetKoreaChar(key, QStringLiteral("Ver 2021.01.10 'b'"));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From VokKorea Where regKey=?"), {key})), 1);
        QCOMPARE(salesfx::scalar(SqlStatement(QStringLiteral("Select regChar From VokKorea Where regKey=?"), {key})).toString(),
                 QStringLiteral("Ver 2021.01.10 'b'"));
        QCOMPARE(salesfx::scalar(SqlStatement(QStringLiteral("Select regText From VokKorea Where regKey=?"), {key})).toString(),
                 QStringLiteral("memo"));
        QCOMPARE(salesfx::scalar(SqlStatement(QStringLiteral("Select regInt From VokKorea Where regKey=?"), {key})).toInt(), 7);
        // The text is cut to 50 display bytes, a Korean character counting two and never split.
        SetKoreaChar(QStringLiteral("long"), QString(24, u'가') + QStringLiteral("AB가"));
        QCOMPARE(salesfx::scalar(SqlStatement(QStringLiteral("Select regChar From VokKorea Where regKey='long'"))).toString(),
                 QString(24, u'가') + QStringLiteral("AB"));
    }
};

QTEST_GUILESS_MAIN(TestPartnerReceivable)
#include "tst_partner_receivable_db.moc"
