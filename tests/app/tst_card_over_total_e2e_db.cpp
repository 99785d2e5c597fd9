// The card never pays more than the sale, played by the cashier's keys on the running program and the sample
// shop's simulated card host: a negative amount in another payment box, or a card amount typed over the total,
// makes F3 ask the card for more than the sale, which is refused before the host is asked; the sale goes back
// unpaid to the sales screen and is paid there again. A card amount of the whole total is approved as before.
#include <QtTest>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace {

const QString kRefused = QStringLiteral("카드승인금액(승인시는＋금액요함) 오류입니다 !");

// A connection of the test's own: 0 the shop database, 1 the terminal's.
DbConn opened(qint16 which)
{
    DbConn c;
    if (giOpenConnection(c, which) != 0) return {};
    return c;
}

} // namespace

class TstCardOverTotalE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    // After a script that ended on the sales screen: the host gave `card` for the one sale stored since `before`
    // (no approval at all for none), that sale is paid as the host says, and every approval standing at the host
    // has its row.
    void storedAsTheHostSays(qsizetype hostBefore, const QHash<QString, vktest::StoredSale> &before, Currency card)
    {
        const DbConn shop = opened(0), terminal = opened(1);
        QVERIFY(shop && terminal);
        const QList<vktest::HostEntry> host = vktest::hostLedger().mid(hostBefore);
        QCOMPARE(host.size(), card.isZero() ? 0 : 1);
        if (!card.isZero()) QCOMPARE(Currency(host[0].amount), card);
        QHash<QString, vktest::StoredSale> sales = vktest::storedSales(shop, thisMonth(), false);
        for (const QString &k : before.keys()) sales.remove(k);
        QCOMPARE(sales.size(), 1);
        const vktest::StoredSale s = sales.begin().value();
        QCOMPARE(s.hab, Currency(2350));
        QCOMPARE(s.card, card);
        const QStringList faults = vktest::saleConsistencyFaults(shop, terminal, thisMonth()) + vktest::approvalsWithoutTheirRow(shop, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The two goods rung up and settled by `settle`'s steps, then closed on the sales screen; checked as above.
    void settledAsTheHostSays(const std::function<void(Cashier &, const vktest::MsgBoxCapture &)> &settle, Currency card)
    {
        const qsizetype hostBefore = vktest::hostLedger().size();
        const QHash<QString, vktest::StoredSale> before = vktest::storedSales(opened(0), thisMonth(), false);

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        settle(c, boxes);
        c.addCloseOnSalesScreen(QStringLiteral("end"));
        VK_PLAY_CASHIER(c);

        storedAsTheHostSays(hostBefore, before, card);
        gAdoMain.reset();
        gAdoPos.reset();
    }

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // A sale of 2,350. In the settlement window the cashier fills the boxes as the row says ("F6" the own-voucher
    // key, "card box" a click in the card box, else typed into the box with the keyboard), then presses F3.
    void cardAtMostTheSale_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("approved");  // the amount the card screen is given; empty when F3 is refused
        QTest::newRow("own voucher of -2,480") << QStringList{QStringLiteral("F6"), QStringLiteral("-2480")} << QString();
        QTest::newRow("cash of -2,480") << QStringList{QStringLiteral("-2480")} << QString();
        QTest::newRow("card of 3,000 typed") << QStringList{QStringLiteral("card box"), QStringLiteral("3000")} << QString();
        QTest::newRow("card of the whole 2,350 typed") << QStringList{QStringLiteral("card box"), QStringLiteral("2350")}
                                                       << QStringLiteral("2,350");
        QTest::newRow("cash of 1,000, card of the whole 2,350 typed")
            << QStringList{QStringLiteral("1000"), QStringLiteral("card box"), QStringLiteral("2350")} << QStringLiteral("2,350");
    }
    void cardAtMostTheSale()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, approved);
        const bool refused = approved.isEmpty();
        settledAsTheHostSays(
            [&](Cashier &c, const vktest::MsgBoxCapture &boxes) {
                c.add(QStringLiteral("amounts, then F3"), [keys] {
                    if (!Cashier::cashBox()) return false;
                    for (const QString &k : keys) {
                        if (k == u"F6") QTest::keyClick(Cashier::focus(), Qt::Key_F6);
                        else if (k == u"card box") QTest::mouseClick(Cashier::child<QLineEdit>("txtCard"), Qt::LeftButton);
                        else Cashier::type(k);
                    }
                    Cashier::post(Qt::Key_F3);
                    return true;
                });
                c.add(QStringLiteral("after F3"), [&] {
                    if (mm::typingIn("frmCardChk", "txtiCard")) {
                        c.check(!refused, QStringLiteral("card screen opened for ") + mm::box("txtiGum")->text());
                        c.check(refused || mm::box("txtiGum")->text() == approved, QStringLiteral("amount ") + mm::box("txtiGum")->text());
                        Cashier::type(QStringLiteral("9410123412341234"));
                        Cashier::post(Qt::Key_F1);
                        return true;
                    }
                    if (!Cashier::salesScreenReady()) return false;
                    // Refused: told, and the sale back on the sales screen unpaid.
                    c.check(mm::texts(boxes).contains(kRefused) == refused, QStringLiteral("messages ") + mm::texts(boxes).join(u'|'));
                    c.check(frmMain::instance()->lblHabGum->text() == (refused ? QStringLiteral("2,350") : QStringLiteral("0")),
                            QStringLiteral("sales screen total ") + frmMain::instance()->lblHabGum->text());
                    return true;
                });
                if (refused) {
                    // Paid again, in cash, from the sales screen.
                    c.add(QStringLiteral("settlement again"), [] {
                        if (!Cashier::salesScreenReady()) return false;
                        Cashier::post(Qt::Key_Return);
                        return true;
                    });
                    c.addCashEnter();
                    c.addSave();
                }
            },
            refused ? Currency() : Currency(2350));
    }

    // The same on the multi-merchant settlement window, where only cash goes with the card: cash of -2,480 and F3
    // would have the merchants' card parts add up to 4,830. It makes the shop multi-merchant, so it comes last.
    void multiMerchantCardAtMostTheSale()
    {
        makeMultiMerchantShop();
        settledAsTheHostSays(
            [](Cashier &c, const vktest::MsgBoxCapture &boxes) {
                c.add(QStringLiteral("cash of -2,480, then F3"), [] {
                    if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
                    Cashier::type(QStringLiteral("-2480"));
                    Cashier::post(Qt::Key_F3);
                    return true;
                });
                c.add(QStringLiteral("after F3"), [&] {
                    if (mm::typingIn("frmCardMulti", "txtiCard")) {
                        c.check(false, QStringLiteral("card screen opened for ") + mm::box("txtiGum")->text());
                        Cashier::type(QStringLiteral("9410123412341234=26121010000"));
                        Cashier::post(Qt::Key_F1);
                        return true;
                    }
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(mm::texts(boxes).contains(kRefused), QStringLiteral("messages ") + mm::texts(boxes).join(u'|'));
                    c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("2,350"),
                            QStringLiteral("sales screen total ") + frmMain::instance()->lblHabGum->text());
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.add(QStringLiteral("paid again in cash"), [] {
                    if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addSave();
            },
            Currency());
    }
};

VK_PROGRAM_TEST_MAIN(TstCardOverTotalE2e)
#include "tst_card_over_total_e2e_db.moc"
