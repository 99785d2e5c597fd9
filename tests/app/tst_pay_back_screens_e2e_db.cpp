// A pay-back's screens as the cashier meets them, played by the cashier's keys from the login on the sample
// shop and its simulated card host: the settlement of a pay-back shows no change before or after Enter; the
// receipt of a points sale paid back states the money and the points as they went back; after a card pay-back
// whose store failed, Enter opens the settlement from whichever line the cursor is on; and the refusal boxes
// carry the titles of the windows they stand over.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/card_kept.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kCustomerCard = QStringLiteral("2910000000017"); // 김하늘
const char *const kChocoPie = "8801117750408";                  // 4,800

QString printerFile() { return ProgramFolder::file(QStringLiteral("LPT1.prn")); }

QByteArray printed()
{
    QFile f(printerFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value printed on the receipt lines that begin with `label`, in the order printed.
QStringList valuesOf(const QString &receipts, const QString &label)
{
    QStringList values;
    for (const QString &line : receipts.split(u'\n')) {
        const qsizetype at = line.indexOf(label);
        if (at >= 0) values << line.mid(at + label.size()).trimmed();
    }
    return values;
}

// The shop's points payment: a point pays a won, 1,000 won of purchases earn a point.
// The settlement's change as the cashier reads it.
QString changeShown() { return mm::label("lblReGum"); }

// The two goods rung up and paid by card: the host's approval number comes back in `no`.
void addCardSale(Cashier &c, QString &no)
{
    c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    ret::addCardOnScreen(c, kCard, QStringLiteral("2,350"));
    c.add(QStringLiteral("card sale stored"), [&no] {
        if (!Cashier::salesScreenReady()) return false;
        const QList<vktest::HostEntry> host = vktest::hostLedger();
        no = host.isEmpty() ? QString() : host.last().approvalNo;
        return true;
    });
}

} // namespace

class TstPayBackScreensE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        // The server ends no idle transaction here: the lock the test's other terminal holds is not waited out, and the
        // store fails at its first lock wait, the failure this test follows.
        gtDbWaits.idleTransactionMs = 0;
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
    }
    void init()
    {
        // A sale of the same goods in the same second is the same sale to a store tried again.
        QTest::qWait(1100);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The settlement of a pay-back by the chit's number (F12, 8888) or by the card's approval (6000) opens with no
    // change, and Enter filling the cash box leaves none; the return is stored.
    void payBackShowsNoChange_data()
    {
        QTest::addColumn<bool>("byApproval");
        QTest::newRow("F12 8888, a cash sale") << false;
        QTest::newRow("6000, a card sale") << true;
    }
    void payBackShowsNoChange()
    {
        QFETCH(bool, byApproval);
        QString no;
        QStringList shown;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        if (byApproval) {
            addCardSale(c, no);
            ret::addApprovalRecall(c, [&no] { return no; });
        } else {
            c.addTwoGoodsToSettlement();
            c.addCashEnter();
            c.addSave();
            ret::addReturnModeRecall(c, [] { return QString::number(goSetBFChtNo); });
        }
        c.add(QStringLiteral("the pay-back on the screen, Enter"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("settlement: the change before and after Enter"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            shown << mm::label("lblHabGum") + u'/' + changeShown();
            QTest::keyClick(cash, Qt::Key_Return);
            shown << cash->text() + u'/' + changeShown();
            // A card sale is paid back on its card.
            if (byApproval) Cashier::post(Qt::Key_F3);
            return true;
        });
        if (byApproval) ret::addPayBackByCard(c, kCard, QStringLiteral("2,350"));
        else c.addSave(QStringLiteral("the pay-back stored"));
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(shown, (QStringList{QStringLiteral("-2,350/0"), QStringLiteral("-2,350/0")}));
        QCOMPARE(boxes.shown(), QStringList());
    }

    // A points sale paid back by its chit: 초코파이 (4,800) paid 500 by points and 4,300 in cash, and the same
    // given back. The sale's receipt states what was received as before; the pay-back's states the money given
    // back and the points given back each as it went.
    void pointsPayBackReceipt()
    {
        vktest::setPointsPayment(vktest::openShop());
        const qsizetype before = printed().size();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        auto pointsThenCash = [&c](const QString &name) {
            c.add(name, [&c] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                QTest::keyClick(cash, Qt::Key_F8);
                c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtCustJum"), QStringLiteral("not in the points box"));
                Cashier::type(QStringLiteral("500"));
                QTest::keyClick(Cashier::focus(), Qt::Key_F2);
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave();
        };
        c.add(QStringLiteral("the customer, 초코파이"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::type(kCustomerCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::ringUp({kChocoPie});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        pointsThenCash(QStringLiteral("500 by points, the rest in cash"));
        ret::addReturnModeRecall(c, [] { return QString::number(goSetBFChtNo); });
        c.add(QStringLiteral("the pay-back with its customer to settlement"), [] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblCcdName->text().isEmpty() || m->lblHabGum->text() != QStringLiteral("-4,800"))
                return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        pointsThenCash(QStringLiteral("500 points and the rest in cash given back"));
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.shown(), QStringList());

        const QString receipts = gsFromCp949(printed().mid(before));
        QCOMPARE(valuesOf(receipts, QStringLiteral("받은금액:")), (QStringList{QStringLiteral("4,800"), QStringLiteral("-4,300")}));
        QCOMPARE(valuesOf(receipts, QStringLiteral("고객점수:")), QStringList{QStringLiteral("-500")});
        // Both statements of the customer's points name the points as they went.
        QCOMPARE(valuesOf(receipts, QStringLiteral("사용 점수(-) : ")).filter(QStringLiteral("(-500)")).size(), 2);
    }

    // A card sale paid back by its approval (6000) while the shop database is locked: the host cancels the card
    // and the store fails. With the cursor on a goods line, Enter opens the settlement (as the box says), which
    // stores the refund once.
    void failedCardPayBackSavedFromAGoodsLine()
    {
        const DbConn shop = vktest::openShop();
        vktest::ShopFault lock{QStringLiteral("locked"), thisMonth(), {}};
        QString no;
        QStringList titles;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        addCardSale(c, no);
        ret::addApprovalRecall(c, [&no] { return no; });
        c.add(QStringLiteral("the return on the screen, Enter"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the shop locked, F3"), [&] {
            if (!Cashier::cashBox()) return false;
            lock.make(shop);
            Cashier::post(Qt::Key_F3);
            return true;
        });
        ret::addPayBackByCard(c, kCard, QStringLiteral("2,350"));
        c.add(QStringLiteral("told; Up to a goods line, Enter"), [&] {
            if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
            c.check(gbCardRefundPending(), QStringLiteral("no refund kept"));
            for (const auto &b : boxes.boxes) titles << b.title;
            boxes.boxes.clear();
            lock.lift(shop);
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            frmMain *m = frmMain::instance();
            c.check(!gsSprText(m->vaSpread1, m->vaSpread1->currentRow() + 1, 1).isEmpty(), QStringLiteral("not on a goods line"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the settlement with the cancellation; Enter"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            c.check(Cashier::box("txtCard") == QStringLiteral("-2,350"), QStringLiteral("card ") + Cashier::box("txtCard"));
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("the refund stored"));
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);

        // Told once when the store failed; nothing more on the way to the settlement.
        QCOMPARE(titles.size(), 1);
        QVERIFY2(!titles.contains(QStringLiteral("반품저장요망")), qPrintable(titles.join(u'|')));
        QCOMPARE(boxes.shown(), QStringList());
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(mm::monTable("PanChit"), no)), 1);
        QVERIFY(!gbCardRefundPending());
    }

    // The refusals a settlement meets carry their windows' titles: a card key on a return with no approval to
    // cancel, and a cash receipt the host refuses.
    void refusalsTitledAsTheirWindows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("card key on a return") << "card" << "합계금액이 잘못되었거나 승인번호가 잘못되었습니다." << "계산결과";
        QTest::newRow("cash receipt refused") << "receipt" << "응답코드:7001거래거절" << "현금영수증 발행!!";
    }
    void refusalsTitledAsTheirWindows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const bool receipt = kind == QLatin1String("receipt");
        if (receipt) {
            QFile script(ProgramFolder::file(QStringLiteral("CardHost/script.txt")));
            QVERIFY(QDir().mkpath(ProgramFolder::file(QStringLiteral("CardHost"))));
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            script.write(QStringLiteral("decline 7001 거래거절\n").toUtf8());
        }
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("신라면 rung up, Enter"), [receipt] {
            if (!Cashier::salesScreenReady()) return false;
            if (!receipt) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (receipt) {
            c.addSettlementKey(QStringLiteral("M"), Qt::Key_M);
            c.add(QStringLiteral("the customer's phone, F1"), [] {
                if (!mm::typingIn("frmMoneyChk", "txtiCard")) return false;
                Cashier::type(QStringLiteral("01012345678"));
                Cashier::post(Qt::Key_F1);
                return true;
            });
            c.add(QStringLiteral("refused; Esc"), [&boxes] {
                if (boxes.boxes.isEmpty() || !Cashier::modalIs("frmMoneyChk")) return false;
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            // The settlement closes with the window.
            c.add(QStringLiteral("back on the sales screen: Enter"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter();
        } else {
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            // The settlement closes with the refusal.
            c.add(QStringLiteral("refused; Enter settles again"), [&boxes] {
                if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter();
        }
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.startsWith(text), qPrintable(boxes.boxes[0].text));
        QCOMPARE(boxes.boxes[0].title, title);
    }
};

VK_PROGRAM_TEST_MAIN(TstPayBackScreensE2e)
#include "tst_pay_back_screens_e2e_db.moc"
