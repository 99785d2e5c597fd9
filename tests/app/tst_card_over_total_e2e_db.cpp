// The card never pays more than the sale, played by the cashier's keys on the running program and the sample
// shop's simulated card host: a negative amount in another payment box, or a card amount typed over the total,
// makes F3 ask the card for more than the sale, which is refused before the host is asked; the sale goes back
// unpaid to the sales screen and is paid there again. A card amount of the whole total is approved as before.
// Credit (F5) is held the same way: only cash gives change, so a credit part above what the sale leaves to
// pay is refused at the save, on both settlement windows, and the right amount then stores.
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

QString creditRefused(const QString &credit, const QString &left)
{
    return QStringLiteral("외상금액(") + credit + QStringLiteral(")이 결제할 금액(") + left
         + QStringLiteral(")보다 많습니다.\r\n외상에서는 거스름돈을 줄 수 없습니다.");
}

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

    bool multiMerchant = false;

    // After a script that ended on the sales screen: the host gave `card` for the one sale stored since `before`
    // (no approval at all for none), that sale is paid as the host says, and every approval standing at the host
    // has its row. The sale is handed back in `stored`.
    void storedAsTheHostSays(qsizetype hostBefore, const QHash<QString, vktest::StoredSale> &before, Currency card,
                             vktest::StoredSale *stored)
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
        if (stored) *stored = s;
        QCOMPARE(s.hab, Currency(2350));
        QCOMPARE(s.card, card);
        const QStringList faults = vktest::saleConsistencyFaults(shop, terminal, thisMonth()) + vktest::approvalsWithoutTheirRow(shop, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The two goods rung up and settled by `settle`'s steps, then closed on the sales screen; checked as above.
    void settledAsTheHostSays(const std::function<void(Cashier &, const vktest::MsgBoxCapture &)> &settle, Currency card,
                              vktest::StoredSale *stored = nullptr)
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

        storedAsTheHostSays(hostBefore, before, card, stored);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Both databases made multi-merchant once; every sale after it is settled on the multi-merchant window.
    void becomeMultiMerchant()
    {
        if (multiMerchant) return;
        makeMultiMerchantShop();
        multiMerchant = true;
    }

    // A sale of 2,350 settled by keys in the settlement window `window`: each of `keys` is a payment-kind key
    // ("F5" credit, "F6" own voucher) or an amount typed into the box in front; then Enter in that box and Enter on
    // the save button. When `refusedLeft` is not empty, the save is refused with what was left to pay named, and
    // the cashier types `fix` over the credit box's amount and saves again. Stored: cash, credit and change.
    void creditSettled(const char *window, const QStringList &keys, const QString &refusedLeft, const QString &fix, qint64 cash,
                       qint64 credit, qint64 change)
    {
        const bool refused = !refusedLeft.isEmpty();
        vktest::StoredSale s;
        settledAsTheHostSays(
            [&](Cashier &c, const vktest::MsgBoxCapture &boxes) {
                c.add(QStringLiteral("amounts"), [window, keys] {
                    if (!mm::typingIn(window, "txtPayGum")) return false;
                    for (const QString &k : keys) {
                        if (k == u"F5") QTest::keyClick(Cashier::focus(), Qt::Key_F5);
                        else if (k == u"F6") QTest::keyClick(Cashier::focus(), Qt::Key_F6);
                        else Cashier::type(k);
                    }
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addSave();
                if (refused) {
                    c.add(QStringLiteral("refused: the credit box again"), [&c, &boxes, window, keys, refusedLeft, fix] {
                        if (!mm::typingIn(window, "txtOisang")) return false;
                        c.check(mm::texts(boxes) == QStringList{creditRefused(mm::box("txtOisang")->text(), refusedLeft)},
                                QStringLiteral("messages ") + mm::texts(boxes).join(u'|'));
                        c.check(mm::box("txtOisang")->selectedText() == mm::box("txtOisang")->text(), QStringLiteral("credit not selected"));
                        Cashier::type(fix);
                        Cashier::post(Qt::Key_Return);
                        return true;
                    });
                    c.addSave(QStringLiteral("save again"));
                }
                c.add(QStringLiteral("stored"), [&c, &boxes, refused] {
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(mm::texts(boxes).size() == (refused ? 1 : 0), QStringLiteral("messages ") + mm::texts(boxes).join(u'|'));
                    return true;
                });
            },
            Currency(), &s);
        const QStringList paid{s.money.toString(), s.oisang.toString(), s.cgum.toString()};
        QCOMPARE(paid, (QStringList{QString::number(cash), QString::number(credit), QString::number(change)}));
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

    // A sale of 2,350 with credit (F5). A credit part above what the sale leaves to pay (the total less the other
    // parts but cash) would be handed back as change: refused, told in Korean, and the right amount stores. Cash
    // beside it may give change.
    void creditAtMostWhatIsLeft_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("refusedLeft");  // what the refusal names as left to pay; empty when stored at once
        QTest::addColumn<QString>("fix");          // the credit typed after the refusal
        QTest::addColumn<qint64>("cash");  // as the chit stores it, the vouchers with it
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<qint64>("change");
        QTest::newRow("credit of 5,000") << QStringList{"F5", "5000"} << "2,350" << "2350" << qint64(0) << qint64(2350) << qint64(0);
        QTest::newRow("cash of 1,000, credit of 1,234,567,890")
            << QStringList{"1000", "F5", "1234567890"} << "2,350" << "1350" << qint64(1000) << qint64(1350) << qint64(0);
        QTest::newRow("own voucher of 2,000, credit of 1,000")
            << QStringList{"F6", "2000", "F5", "1000"} << "350" << "350" << qint64(2000) << qint64(350) << qint64(0);
        QTest::newRow("cash of 1,000, credit of the rest") << QStringList{"1000", "F5", "1350"} << "" << "" << qint64(1000) << qint64(1350)
                                                           << qint64(0);
        QTest::newRow("cash of 1,000, credit of the whole 2,350")
            << QStringList{"1000", "F5", "2350"} << "" << "" << qint64(1000) << qint64(2350) << qint64(1000);
        QTest::newRow("F5 and Enter: credit of the total") << QStringList{"F5"} << "" << "" << qint64(0) << qint64(2350) << qint64(0);
    }
    void creditAtMostWhatIsLeft()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, refusedLeft);
        QFETCH(QString, fix);
        QFETCH(qint64, cash);
        QFETCH(qint64, credit);
        QFETCH(qint64, change);
        creditSettled("frmCash", keys, refusedLeft, fix, cash, credit, change);
    }

    // The same on the multi-merchant settlement window, where only cash goes with the card: cash of -2,480 and F3
    // would have the merchants' card parts add up to 4,830. It makes the shop multi-merchant, so it comes last.
    void multiMerchantCardAtMostTheSale()
    {
        becomeMultiMerchant();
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

    // Credit above what is left to pay refused on the multi-merchant settlement window too.
    void multiMerchantCreditAtMostWhatIsLeft_data() { creditAtMostWhatIsLeft_data(); }
    void multiMerchantCreditAtMostWhatIsLeft()
    {
        becomeMultiMerchant();
        QFETCH(QStringList, keys);
        QFETCH(QString, refusedLeft);
        QFETCH(QString, fix);
        QFETCH(qint64, cash);
        QFETCH(qint64, credit);
        QFETCH(qint64, change);
        creditSettled("frmMultiCash", keys, refusedLeft, fix, cash, credit, change);
    }
};

VK_PROGRAM_TEST_MAIN(TstCardOverTotalE2e)
#include "tst_card_over_total_e2e_db.moc"
