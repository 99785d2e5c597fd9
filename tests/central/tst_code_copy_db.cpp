// The daily master-data copy, both ways: the shop's rows replace the terminal's, a table that cannot be
// read keeps its old rows, customers by each way's rule, texts with apostrophes, this month's ledger.
#include "central/code_copy.h"
#include "central_fixture.h"

using namespace cfx;

namespace {

void shopTables()
{
    for (const QString &t : gsCodeTables()) ensureTable(dbs().shop, t);
    ensureTable(dbs().shop, QStringLiteral("CstCode"));
    CreateMonTables(2612);
}

void seed()
{
    const DbConn &s = dbs().shop, &t = dbs().term;
    for (const DbConn &c : {s, t}) {
        for (const char *table : {"PsnCode", "CmsCode", "OmaGods", "CstCode", "ComCode", "TrsMast2612"})
            exec(c, QStringLiteral("Delete From ") + QLatin1String(table));
    }
    exec(s, "Insert Into PsnCode (PcdKey, PcdNo, PcdName, PcdMbtele) Values (1, 10, 'O''Brien', '010')");
    exec(s, "Insert Into PsnCode (PcdKey, PcdNo, PcdName, PcdMbtele) Values (2, 11, '김철수', '011')");
    exec(s, "Insert Into CmsCode (CmsNo, CmsNo2) Values (30, 31)");
    exec(s, "Insert Into ComCode (ComNo, ComName) Values (1, '본점')");
    exec(s, "Insert Into OmaGods (OmaCode, OmaName, OmaTitle, OmaStDate, OmaEdDate, OmaWrtDate) Values ('A','shop','t','1','2','3')");
    exec(s, "Insert Into TrsMast2612 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate) Values (2026, 12, 5, 14, '20261214')");
    exec(t, "Insert Into PsnCode (PcdKey, PcdNo, PcdName, PcdMbtele) Values (9, 99, 'old', '')");
    exec(t, "Insert Into OmaGods (OmaCode, OmaName, OmaTitle, OmaStDate, OmaEdDate, OmaWrtDate) Values ('Z','old','t','1','2','3')");
    exec(s, "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTcnt, CcdCnt, CcdKemra, CcdJumsu) Values (7, 7, 'D''Arcy', 4, 4, 5000, 50)");
}

} // namespace

class tst_CodeCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        open();
        shopTables();
    }
    void cleanupTestCase() { close(); }
    void init() { useBoth(); }

    // Both ways bring the shop's rows, apostrophes and this month's ledger included.
    void shopRowsArrive_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("copy") << 0;
        QTest::newRow("receive window") << 1;
    }
    void shopRowsArrive()
    {
        QFETCH(int, way);
        seed();
        vktest::MsgBoxCapture boxes;
        if (way == 0) CopyCcCode();
        else ShowCodeReceive();
        QCOMPARE(boxes.boxes.size(), 0);
        const DbConn &t = dbs().term;
        QCOMPARE(ints(t, "Select PcdKey From PsnCode Order By PcdKey"), (QList<int>{1, 2}));
        QCOMPARE(value(t, "Select PcdName From PsnCode Where PcdKey=1").toString().trimmed(), QStringLiteral("O'Brien"));
        QCOMPARE(value(t, "Select PcdName From PsnCode Where PcdKey=2").toString().trimmed(), QStringLiteral("김철수"));
        QCOMPARE(ints(t, "Select CmsNo2 From CmsCode"), QList<int>{31});
        QCOMPARE(value(t, "Select OmaName From OmaGods").toString().trimmed(), QStringLiteral("shop"));
        QCOMPARE(ints(t, "Select TmsTrsKey From TrsMast2612"), QList<int>{5});
        // No terminal customer had points or sales: both ways bring the customers, counters 0.
        QCOMPARE(value(t, "Select CcdName From CstCode Where CcdKey=7").toString().trimmed(), QStringLiteral("D'Arcy"));
        QCOMPARE(ints(t, "Select CcdTcnt + CcdCnt + CcdKemra + CcdJumsu + CcdTkemra + CcdTjumsu From CstCode"), QList<int>{0});
    }

    // The copy leaves customers alone while the terminal's own carry points or sales; the receive
    // window replaces them always.
    void customerRules_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("ownPoints");
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("copy, own points: kept") << 0 << true << QList<int>{8};
        QTest::newRow("copy, no own points: replaced") << 0 << false << QList<int>{7};
        QTest::newRow("receive, own points: replaced") << 1 << true << QList<int>{7};
    }
    void customerRules()
    {
        QFETCH(int, way);
        QFETCH(bool, ownPoints);
        QFETCH(QList<int>, keys);
        seed();
        exec(dbs().term, "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdKemra, CcdJumsu) Values (8, 8, 'own', 0, ?)", {ownPoints ? 10 : 0});
        if (way == 0) CopyCcCode();
        else ShowCodeReceive();
        QCOMPARE(ints(dbs().term, "Select CcdKey From CstCode"), keys);
    }

    // A shop table that cannot be read stops the copy there: the tables before it are copied, the failing
    // one and the later ones keep their rows.
    void failingReadKeepsOldRows()
    {
        seed();
        exec(dbs().shop, "Alter Table OmaGods Rename To OmaGodsAway");
        bool threw = false;
        try {
            CopyCcCode();
        } catch (const DbError &) {
            threw = true;
        }
        vktest::MsgBoxCapture boxes;
        ShowCodeReceive();
        exec(dbs().shop, "Alter Table OmaGodsAway Rename To OmaGods");
        QVERIFY(threw);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("전송오류!!"));
        QCOMPARE(ints(dbs().term, "Select PcdKey From PsnCode Order By PcdKey"), (QList<int>{1, 2}));
        QCOMPARE(value(dbs().term, "Select OmaName From OmaGods").toString().trimmed(), QStringLiteral("old"));
        QCOMPARE(ints(dbs().term, "Select Count(*) From CstCode"), QList<int>{0});
    }

    // Empty settings: nothing happens.
    void emptySettingDoesNothing()
    {
        seed();
        gsSetMainDB.clear();
        CopyCcCode();
        ReceiveCodeData();
        useBoth();
        QCOMPARE(ints(dbs().term, "Select PcdKey From PsnCode"), QList<int>{9});
    }
};

QTEST_MAIN(tst_CodeCopy)
#include "tst_code_copy_db.moc"
