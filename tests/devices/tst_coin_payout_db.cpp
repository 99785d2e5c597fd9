// Coin change paid out of the dispenser: the amount rule, the switches, and the dispenser's answers.
#include <QtTest>

#include "../sales/sales_fixture.h"
#include "devices/coin_payout.h"
#include "devices/display_mirror.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "platform/coin_dispenser.h"
#include "records/goods_customer_records.h"

// Checks which amount PayOutCoin asks of the coin dispenser for a given change text, when it asks
// for nothing, and how it reacts to the dispenser's results. A simulated dispenser records the
// requested amounts in m_coin.paid, while captured message boxes show what would have appeared on
// screen. init() puts the switches back to the paying state before every row, so a row need only
// change what it is about.
class TestCoinPayout : public QObject {
    Q_OBJECT
    DbConn m_conn;
    SimulatedCoinDispenser m_coin;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        setCoinDispenser(&m_coin);
    }
    void cleanupTestCase()
    {
        setCoinDispenser(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        // Assigning over the object empties its record and script but keeps its address, so the
        // pointer registered once in initTestCase() stays valid.
        m_coin = SimulatedCoinDispenser();
        giCoinOn = 1;
        giSetPos = 1;
        giSetCoin = 2;
        gtCstCode.CcdKey = Currency();
        SetRegInt("PosBnsMoneyPoint", 0);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<int>("bnsPoint");
        QTest::addColumn<QList<qint16>>("paid");
        // The part below 1,000 is rounded down to tens: 1,230 leaves 230. An empty list means the
        // dispenser is not called at all, not that it is asked for 0.
        QTest::newRow("1,230 pays 230") << "1,230" << false << 0 << QList<qint16>{230};
        QTest::newRow("15 pays 10") << "15" << false << 0 << QList<qint16>{10};
        QTest::newRow("5 pays nothing") << "5" << false << 0 << QList<qint16>{};
        QTest::newRow("1,005 pays nothing") << "1,005" << false << 0 << QList<qint16>{};
        QTest::newRow("no change") << "" << false << 0 << QList<qint16>{};
        // Blanks and the comma are accepted: 12,999 leaves 999, which becomes 990.
        QTest::newRow("990") << " 12,999 " << false << 0 << QList<qint16>{990};
        // With both a customer and the points setting, only whole hundreds are paid: 1,560 leaves
        // 560 and pays 500. Either one alone keeps the rule of tens, as the last two rows show.
        QTest::newRow("customer, points: 1,560 pays 500") << "1,560" << true << 1 << QList<qint16>{500};
        QTest::newRow("customer, points: 90 pays nothing") << "90" << true << 1 << QList<qint16>{};
        QTest::newRow("customer, points: 100 pays 100") << "100" << true << 1 << QList<qint16>{100};
        QTest::newRow("customer without points setting") << "1,560" << true << 0 << QList<qint16>{560};
        QTest::newRow("points setting without customer") << "1,560" << false << 1 << QList<qint16>{560};
    }
    void amounts()
    {
        QFETCH(QString, change);
        QFETCH(bool, customer);
        QFETCH(int, bnsPoint);
        QFETCH(QList<qint16>, paid);
        vktest::MsgBoxCapture boxes;
        if (customer) gtCstCode.CcdKey = Currency(7);
        SetRegInt("PosBnsMoneyPoint", bnsPoint);
        PayOutCoin(change);
        QCOMPARE(m_coin.paid, paid);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Each row breaks one of the three conditions init() sets up, so that condition alone must
    // stop 1,230 from paying 230.
    void switchedOff_data()
    {
        QTest::addColumn<int>("coinOn");
        QTest::addColumn<int>("setCoin");
        QTest::addColumn<int>("setPos");
        QTest::newRow("coin switch off") << 0 << 2 << 1;
        QTest::newRow("old dispenser") << 1 << 1 << 1;
        QTest::newRow("no dispenser") << 1 << 0 << 1;
        QTest::newRow("ordinary PC") << 1 << 2 << 0;
    }
    void switchedOff()
    {
        QFETCH(int, coinOn);
        QFETCH(int, setCoin);
        QFETCH(int, setPos);
        vktest::MsgBoxCapture boxes;
        giCoinOn = qint16(coinOn);
        giSetCoin = qint16(setCoin);
        giSetPos = qint16(setPos);
        PayOutCoin("1,230");
        QVERIFY(m_coin.paid.isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void dispenserAnswers_data()
    {
        QTest::addColumn<QList<qint16>>("results");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << QList<qint16>{0} << 1 << "";
        // A -1 is tried again, up to eleven calls in all, and then given up without a message.
        QTest::newRow("eleven calls on -1, silent") << QList<qint16>(11, -1) << 11 << "";
        QTest::newRow("-1 then done") << QList<qint16>{-1, -1, 0} << 3 << "";
        // A shortage of 50 reported after a retry stays silent, whereas 120 on the first call
        // brings the message.
        QTest::newRow("-1 then short: silent") << QList<qint16>{-1, 50} << 2 << "";
        QTest::newRow("refused amount") << QList<qint16>{-2} << 1 << "입력금액 오류";
        QTest::newRow("short") << QList<qint16>{120} << 1 << "인출 부족 금액";
        QTest::newRow("-3 ignored") << QList<qint16>{-3} << 1 << "";
        QTest::newRow("-4 ignored") << QList<qint16>{-4} << 1 << "";
        QTest::newRow("other negative ignored") << QList<qint16>{-9} << 1 << "";
    }
    void dispenserAnswers()
    {
        QFETCH(QList<qint16>, results);
        QFETCH(int, calls);
        QFETCH(QString, message);
        vktest::MsgBoxCapture boxes;
        m_coin.outResults = results;
        m_coin.outResult = -1; // beyond the script the dispenser keeps failing
        PayOutCoin("770");
        // The full 770 is asked again on each retry. A twelfth call would be recorded too, so the
        // count proves where the retries stop.
        QCOMPARE(m_coin.paid, QList<qint16>(calls, 770));
        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text, message);
        }
    }
};

QTEST_MAIN(TestCoinPayout)
#include "tst_coin_payout_db.moc"
