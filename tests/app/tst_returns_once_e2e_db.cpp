// A sale is paid back at most once, whichever counter returned it and whether online or offline: a sale, its
// return (by its card approval number or by the correction frame's 거래취소), then a second return of it on this
// counter or the other, online or offline, is refused in Korean and reaches nothing at the card host.
#include "returns_once_fixture.h"

class TstReturnsOnce : public ReturnsOnceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpCounters(); }

    void secondReturnIsRefused_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("soldOffline");
        QTest::addColumn<QString>("first");  // "chit" (Del, 거래취소) or "6000"
        QTest::addColumn<int>("firstCounter");
        QTest::addColumn<bool>("firstOffline");
        QTest::addColumn<QString>("second"); // "6000", "chit" or "id"
        QTest::addColumn<int>("secondCounter");
        QTest::addColumn<bool>("secondOffline");
        QTest::newRow("6000, then 6000 again") << true << false << "6000" << 1 << false << "6000" << 1 << false;
        QTest::newRow("6000, then the receipt number") << true << false << "6000" << 1 << false << "id" << 1 << false;
        QTest::newRow("6000, then the chit at the other counter") << true << false << "6000" << 1 << false << "chit" << 2 << false;
        QTest::newRow("corrected, then 6000 at the other counter") << true << false << "chit" << 1 << false << "6000" << 2 << false;
        QTest::newRow("cancelled offline, then the chit online") << false << true << "chit" << 1 << true << "chit" << 1 << false;
        QTest::newRow("cancelled offline, then the receipt number at the other counter")
            << false << true << "chit" << 1 << true << "id" << 2 << false;
        QTest::newRow("cancelled offline, then again offline") << false << true << "chit" << 1 << true << "id" << 1 << true;
        QTest::newRow("cancelled at the other counter, then offline") << false << true << "chit" << 2 << false << "chit" << 1 << true;
        QTest::newRow("cancelled online, then offline") << false << true << "chit" << 1 << false << "id" << 1 << true;
        QTest::newRow("6000 offline, then 6000 at the other counter") << true << true << "6000" << 1 << true << "6000" << 2 << false;
    }
    void secondReturnIsRefused()
    {
        QFETCH(bool, card);
        QFETCH(bool, soldOffline);
        QFETCH(QString, first);
        QFETCH(int, firstCounter);
        QFETCH(bool, firstOffline);
        QFETCH(QString, second);
        QFETCH(int, secondCounter);
        QFETCH(bool, secondOffline);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        const qint64 shopChitsBefore = shopChits();
        play(1, soldOffline, [&](Cashier &c) { addSale(c, card, &sold); });
        if (QTest::currentTestFailed()) return;
        QVERIFY(sold.ownNo != 0);

        bringCounterOneOnline(firstCounter, firstOffline);
        play(firstCounter, firstOffline, [&](Cashier &c) { addFirstReturn(c, wayOf(first), card, firstOffline, &sold); });
        if (QTest::currentTestFailed()) return;
        if (firstCounter == 2) behind = true;

        bringCounterOneOnline(secondCounter, secondOffline);
        if (QTest::currentTestFailed()) return;
        // What is stored and asked once the counter is logged in (an online login sends what was made offline).
        qint64 chits = -1;
        qint32 asked = -1;
        play(secondCounter, secondOffline, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                asked = gpCardLibSimulator()->requestsSeen;
                boxes.boxes.clear();
                return true;
            });
            addSecondReturn(c, wayOf(second), secondOffline, &sold, boxes);
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);

        // Every counter online once more: the shop holds the sale, one refund of it and one record of its return.
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        const qint32 shopNo = shopNoOf(sold.ownNo);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}), 1);
        const qint32 refundNo = qint32(scalar(shop, QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}));
        const QString chitTable = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        QCOMPARE(scalar(shop, QStringLiteral("Select PctHab From %1 Where PctDate=? And PctChtNo=?").arg(chitTable), {today8(), refundNo}), -950);
        // Every sale of the day came back once: the shop's day nets to nothing, its chits in pairs.
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctHab) From %1").arg(chitTable)), 0);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From %1 Where PctHab<0").arg(chitTable)),
                 scalar(shop, QStringLiteral("Select Count(*) From %1 Where PctHab>0").arg(chitTable)));
        // The shop gained two chits, the sale and its refund, alike as they are to the earlier rows' chits.
        QCOMPARE(shopChits(), shopChitsBefore + 2);
        // The card host holds nothing of counter 1's sales: each approval cancelled once.
        QCOMPARE(gpCardLibSimulator()->openApprovals().size(), 0);
    }
};

VK_PROGRAM_TEST_MAIN(TstReturnsOnce)
#include "tst_returns_once_e2e_db.moc"
