// Paying back on the multi-merchant shop, played by the cashier's keys from main(): a discounted cash sale
// returned in return mode gives no second discount and pays each goods back no more than its share of what was
// paid, the settlement's own proposal being what the books take; a card sale that took back goods it also sold
// is cancelled whole by the card cancellation (F11, 6000); and a sale returned at the other counter while it is
// listed there is refused before any cancellation reaches the card host, leaving nothing to tell at the next
// login. After each, the host's ledger is read, and the audit of the books where the books are this counter's.
#include <QtTest>

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/rows/books_door.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"
#include "two_counters.h"
#include "records/rows/chit_returns_rows.h"

namespace {

const char *const kRice = "2000000000251";   // 쌀 29,800, the shop's
const char *const kRamen = "8801043014809";  // 신라면 950, the shop's
const char *const kSnack = "8801019306402";  // 새우깡 1,400, merchant 1's
const char *const kPaste = "8801051123456";  // 치약 3,000, the shop's

// A counter of the two-counter exchange: its folder, what it plays, the chit it recalls.
const char *const kHome = "VK_MMPB_HOME";
const char *const kStart = "VK_MMPB_START";
const char *const kChit = "VK_MMPB_CHIT";

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

// The host's ledger as the test reads it: every entry with whether it stands.
QStringList hostLedger()
{
    QStringList out;
    for (const CardLibSimulator::LedgerEntry &e : sim().ledger)
        out << e.approvalNo + u' ' + QString::number(e.amount) + (e.cancelled ? QStringLiteral(" cancelled") : QString());
    return out;
}

qint64 storedChits() { return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT"))); }

qint64 of(const char *col, qint32 no)
{
    return vktest::scalarOf(gAdoMain, QStringLiteral("Select %1 From %2 Where PctChtNo=%3").arg(QLatin1String(col), mm::monTable("PanChit")).arg(no));
}

// The number of the chit that cancels the card's sale.
qint32 cancellingChitOf(const QString &card)
{
    RsPtr rs;
    qint32 no = 0;
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctCardNo=? And PctCard<0").arg(mm::monTable("PanChit")),
                              {card.left(6) + QStringLiteral("******") + card.right(4)}))
        > 0)
        no = qint32(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    return no;
}

QStringList titled(const vktest::MsgBoxCapture &boxes, const QString &title)
{
    QStringList out;
    for (const auto &b : boxes.boxes)
        if (b.title == title) out << b.text;
    return out;
}

// The multi-merchant settlement in front with the keyboard in its cash box.
QLineEdit *multiCashBox() { return mm::typingIn("frmMultiCash", "txtPayGum") ? mm::box("txtPayGum") : nullptr; }

// Waits for the sales screen with `count` chits stored, then runs `then`.
void addStored(Cashier &c, const QString &name, const std::function<qint64()> &count, const std::function<void()> &then = {})
{
    c.add(name, [count, then] {
        if (!Cashier::salesScreenReady() || storedChits() != count()) return false;
        if (then) then();
        return true;
    });
}

void addReturnModeOff(Cashier &c)
{
    c.add(QStringLiteral("out of return mode"), [] {
        if (!Cashier::salesScreenReady()) return false;
        if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        return true;
    });
}

// Enter on the multi-merchant settlement's cash box, once it has the keyboard.
void addMultiCashEnter(Cashier &c, const QString &name)
{
    c.add(name, [] {
        QLineEdit *cash = multiCashBox();
        if (!cash) return false;
        QTest::keyClick(cash, Qt::Key_Return);
        return true;
    });
}

// The save button of the multi-merchant settlement, once it has the keyboard.
void addMultiSave(Cashier &c, const QString &name)
{
    c.add(name, [] {
        auto *save = Cashier::child<QPushButton>("cmdSave");
        if (!Cashier::activeModalIs("frmMultiCash") || !save || Cashier::focus() != save) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// A whole-sale discount rate typed in the box F1 opens.
void addRate(Cashier &c, const QString &rate)
{
    c.add(rate + QStringLiteral("%"), [rate] {
        auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
        if (!box || !box->isActiveWindow() || !Cashier::focus()) return false;
        Cashier::type(rate);
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// 신라면 and 새우깡 rung up, 신라면 taken back on the same sale (F12 on a line of its own), 1,400 paid all by card.
void addTakenBackCardSale(Cashier &c, const QString &card)
{
    c.add(QStringLiteral("신라면, 새우깡, F12, 신라면, F12"), [] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::ringUp({kRamen, kSnack});
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::ringUp({kRamen});
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        return true;
    });
    c.add(QStringLiteral("1,400 to settlement"), [] {
        if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("1,400")) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
    mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
    c.add(QStringLiteral("card swiped"), [card] {
        if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
        Cashier::type(card + QStringLiteral("=26121010000"));
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

// 새우깡 (merchant 1's) twice, 2,800, sold all in cash on the multi-merchant settlement.
void addSnackCashSale(Cashier &c)
{
    c.addGoodsToSettlement(QStringLiteral("새우깡 twice"), {QString::fromLatin1(kSnack), QString::fromLatin1(kSnack)});
    addMultiCashEnter(c, QStringLiteral("all in cash"));
    addMultiSave(c, QStringLiteral("cash sale saved"));
}

// That cash chit recalled in return mode (F12, 8888) and the shop's 치약 added as a sale (F12): 200 owed.
void addRecallWithPaste(Cashier &c, const std::function<qint32()> &chit)
{
    ret::addReturnModeRecall(c, [chit] { return QString::number(chit()); });
    c.add(QStringLiteral("recalled; F12, 치약"), [] {
        if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,800")) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::ringUp({kPaste});
        return true;
    });
}

// On the multi-merchant settlement, all by card (F3): the card screen asks the shop's terminal alone for what is
// owed; the card swiped and F1.
void addOwedByCard(Cashier &c, const QString &owed, const QString &card)
{
    mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
    c.add(QStringLiteral("card screen: the shop's card part alone"), [&c, owed, card] {
        if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
        c.check(mm::box("txtiGum")->text() == owed, QStringLiteral("amount ") + mm::box("txtiGum")->text());
        c.check(mm::label("lblMultiGum00") == owed && mm::label("lblMultiGum01").isEmpty(),
                QStringLiteral("card shares ") + mm::label("lblMultiGum00") + u'/' + mm::label("lblMultiGum01"));
        Cashier::type(card + QStringLiteral("=26121010000"));
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

} // namespace

class TstMultiMerchantPayBackE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    vktest::BooksStart books;

    void auditHolds()
    {
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), books);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    void addStart(Cashier &c, const std::function<void()> &then = {})
    {
        c.addLogin();
        c.add(QStringLiteral("the books as they start"), [this, then] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator()) return false;
            books = vktest::booksStart(gAdoMain, thisMonth());
            if (then) then();
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariable(kStart).isEmpty()) {
            ProgramFolder::set(qEnvironmentVariable(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 쌀 (the shop's) and 새우깡 (merchant 1's), 31,200, sold with 10% off and the rest in cash, then recalled in
    // return mode (F12, 8888) on the multi-merchant settlement. F1 gives no second discount; cash typed beyond a
    // goods' share of what was paid is refused; Enter on the empty cash box proposes each way's share, which is
    // stored. The discount goes back as discount, never as cash.
    void aReturnOfADiscountedSalePaysEachGoodsItsShare_data()
    {
        QTest::addColumn<bool>("riceAlone");  // 새우깡 taken off the return
        QTest::addColumn<QString>("first");   // "F1", a cash amount typed, or empty: the proposal at once
        QTest::addColumn<QString>("title");   // the refusal's title
        QTest::addColumn<QString>("says");
        QTest::newRow("both goods: the proposal") << false << QString() << QString() << QString();
        QTest::newRow("both goods: F1 refused") << false << QStringLiteral("F1") << QStringLiteral("전체할인")
                                                << QStringLiteral("반품에는 할인을 넣을 수 없습니다");
        QTest::newRow("쌀 alone: F1 refused") << true << QStringLiteral("F1") << QStringLiteral("전체할인")
                                              << QStringLiteral("반품에는 할인을 넣을 수 없습니다");
        QTest::newRow("쌀 alone: its price in cash refused") << true << QStringLiteral("-29800") << QStringLiteral("반품불가")
                                                             << QStringLiteral("돌려줄 수 있는 금액은");
        QTest::newRow("쌀 alone: the proposal") << true << QString() << QString() << QString();
    }
    void aReturnOfADiscountedSalePaysEachGoodsItsShare()
    {
        QFETCH(bool, riceAlone);
        QFETCH(QString, first);
        QFETCH(QString, title);
        QFETCH(QString, says);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0;
        QStringList ledger;
        addStart(c, [&] {
            chits = storedChits();
            ledger = hostLedger();
        });
        c.addGoodsToSettlement(QStringLiteral("쌀, 새우깡"), {QString::fromLatin1(kRice), QString::fromLatin1(kSnack)});
        mm::addMultiCashKey(c, QStringLiteral("F1"), Qt::Key_F1);
        addRate(c, QStringLiteral("10"));
        addMultiCashEnter(c, QStringLiteral("the rest in cash"));
        addMultiSave(c, QStringLiteral("sale saved"));
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        c.add(riceAlone ? QStringLiteral("새우깡 off; to settlement") : QStringLiteral("to settlement"), [&c, riceAlone] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-31,200")) return false;
            if (riceAlone) {
                QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                QTest::keyClick(Cashier::focus(), Qt::Key_Down);
                c.check(m->lblHabGum->text() == QStringLiteral("-29,800"), QStringLiteral("total ") + m->lblHabGum->text());
            }
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (!first.isEmpty()) {
            c.add(first, [first, &boxes] {
                QLineEdit *cash = multiCashBox();
                if (!cash) return false;
                boxes.boxes.clear();
                if (first == QLatin1String("F1")) {
                    QTest::keyClick(cash, Qt::Key_F1);
                    return true;
                }
                Cashier::type(first);
                QTest::keyClick(cash, Qt::Key_Return);
                if (Cashier::focus() == Cashier::child<QPushButton>("cmdSave")) Cashier::post(Qt::Key_Return);
                return true;
            });
            c.add(QStringLiteral("refused; the cash box emptied, Enter"), [&c, &boxes, title, says] {
                QLineEdit *cash = multiCashBox();
                if (!cash || titled(boxes, title).isEmpty()) return false;
                const QString text = titled(boxes, title).first();
                c.check(text.contains(says) && vktest::inKoreanOnly(text), title + u':' + text);
                QTest::keyClick(cash, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(cash, Qt::Key_Backspace);
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
        } else {
            addMultiCashEnter(c, QStringLiteral("Enter on the empty cash box"));
        }
        addMultiSave(c, QStringLiteral("the proposal saved"));
        addStored(c, QStringLiteral("paid back"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const qint64 total = of("PctHab", saleNo), discount = of("PctSss4", saleNo), paid = total - discount;
        QCOMPARE(total, qint64(31200));
        QVERIFY(discount > 0);
        const qint64 back = riceAlone ? 29800 : 31200;
        QCOMPARE(of("PctHab", backNo), -back);
        // In cash no more than the goods' share of what was paid; the rest of it as discount.
        const qint64 cashBack = -(of("PctMoney", backNo) - of("PctCGum", backNo));
        QVERIFY2(cashBack <= (back * paid + total - 1) / total, qPrintable(QString::number(cashBack)));
        QCOMPARE(cashBack - of("PctSss4", backNo), back);
        if (!riceAlone) QCOMPARE(cashBack, of("PctMoney", saleNo) - of("PctCGum", saleNo));
        QCOMPARE(of("PctCard", backNo), qint64(0));
        // Nothing went to the card host.
        QCOMPARE(hostLedger(), ledger);
        auditHolds();
    }

    // 신라면 and 새우깡 sold by card with a 신라면 taken back on the same sale: the card cancellation (F11, or 6000)
    // takes the whole sale back, the 신라면 taken back and the one sold cancelling out. The host's approval is
    // cancelled once, the cancelling sale stored for the card's 1,400, and the books hold.
    void aCardSaleTakingBackGoodsItSoldIsCancelled_data()
    {
        QTest::addColumn<bool>("by6000");
        QTest::addColumn<QString>("card");
        QTest::newRow("F11") << false << "9410123412348006";
        QTest::newRow("6000") << true << "9410123412348008";
    }
    void aCardSaleTakingBackGoodsItSoldIsCancelled()
    {
        QFETCH(bool, by6000);
        QFETCH(QString, card);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0;
        qint32 saleNo = 0, backNo = 0;
        QStringList ledger;
        addStart(c, [&] { chits = storedChits(); });
        addTakenBackCardSale(c, card);
        addStored(c, QStringLiteral("card sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            ledger = hostLedger();
        });
        mm::addCancelListing(c, card, [] { Cashier::post(Qt::Key_F1); }, by6000);
        addStored(c, QStringLiteral("the cancelling sale stored"), [&] { return chits + 1; }, [&] { backNo = cancellingChitOf(card); });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QVERIFY2(titled(boxes, ksChitReturnTitle).isEmpty(), qPrintable(mm::texts(boxes).join(u'|')));
        QCOMPARE(of("PctHab", saleNo), qint64(1400));
        QCOMPARE(of("PctHab", backNo), qint64(-1400));
        QCOMPARE(of("PctCard", backNo), qint64(-1400));
        QCOMPARE(of("PctMoney", backNo), qint64(0));
        // The sale's one approval (merchant 1's, 1,400) now cancelled; nothing else asked of the host.
        const QStringList after = hostLedger();
        QCOMPARE(after.size(), ledger.size());
        QVERIFY2(ledger.last().endsWith(QStringLiteral(" 1400")) && after.last() == ledger.last() + QStringLiteral(" cancelled"),
                 qPrintable(after.join(u'/')));
        QCOMPARE(after.mid(0, after.size() - 1), ledger.mid(0, ledger.size() - 1));
        auditHolds();
    }

    // An exchange paid by card: merchant 1's 새우깡 taken back (F12 on a line of its own, or its cash chit recalled
    // in return mode), the shop's 치약 sold. Merchant 1's share is a refund: it is paid back from the cash the
    // shop's share takes, and the card is asked only for what the customer owes, on the shop's terminal. On the
    // KICC pad and on NICE no request of a negative amount reaches the host, the request record holds no whole
    // card number, and the books hold.
    void anExchangeAsksTheCardOnlyForWhatIsOwed_data()
    {
        QTest::addColumn<QString>("van");
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<QString>("card");
        QTest::newRow("KICC pad, F12 line") << "1" << false << "9410123412349002";
        QTest::newRow("KICC pad, cash chit recalled, goods added") << "1" << true << "9410123412349004";
        QTest::newRow("NICE, F12 line") << "9" << false << "9410123412349006";
        QTest::newRow("NICE, cash chit recalled, goods added") << "9" << true << "9410123412349008";
    }
    void anExchangeAsksTheCardOnlyForWhatIsOwed()
    {
        QFETCH(QString, van);
        QFETCH(bool, recalled);
        QFETCH(QString, card);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        const auto kicc = qScopeGuard([] { SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")); });
        // What the customer owes, and what the shop's share takes of merchant 1's refund.
        const QString owed = recalled ? QStringLiteral("200") : QStringLiteral("1,600");
        const qint64 refund = recalled ? 2800 : 1400;
        const auto requestRecord = [] {
            QFile f(vktest::cardHostFile("requests.txt"));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        qint64 chits = 0;
        qint32 asked = 0;
        qint32 saleNo = 0, exchangeNo = 0;
        QStringList ledger;
        addStart(c, [&] { chits = storedChits(); });
        if (recalled) {
            addSnackCashSale(c);
            addStored(c, QStringLiteral("cash sale stored"), [&] { return chits + 1; }, [&] {
                ++chits;
                saleNo = goSetBFChtNo;
            });
            addRecallWithPaste(c, [&] { return saleNo; });
        } else {
            c.add(QStringLiteral("F12, 새우깡, F12, 치약"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                Cashier::ringUp({kSnack});
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                Cashier::ringUp({kPaste});
                return true;
            });
        }
        c.add(owed + QStringLiteral(" to settlement"), [&] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != owed) return false;
            ledger = hostLedger();
            asked = sim().requestsSeen;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        addOwedByCard(c, owed, card);
        addStored(c, QStringLiteral("exchange stored"), [&] { return chits + 1; }, [&] { exchangeNo = goSetBFChtNo; });
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        // One request reached the host: the shop's approval of what is owed.
        QCOMPARE(sim().requestsSeen, asked + 1);
        const QList<CardLibSimulator::LedgerEntry> given = sim().ledger.mid(ledger.size());
        QCOMPARE(given.size(), 1);
        QCOMPARE(given[0].terminalId, QStringLiteral("TIDSHOP"));
        QCOMPARE(given[0].amount, gcVal(gsStripChar(owed, QStringLiteral(","))).wholeTrunc());
        QVERIFY(!given[0].cancelled);
        QVERIFY(!requestRecord().contains(card));
        // The exchange's card under that approval; the shop's share took merchant 1's refund as cash.
        QCOMPARE(of("PctCard", exchangeNo), given[0].amount);
        const QString cardRows = mm::monTable("PanCard");
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PcdChtNo=%2 And PcdCardGum<0").arg(cardRows).arg(exchangeNo)),
                 qint64(0));
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select PcdMoney From %1 Where PcdChtNo=%2 And PcdCmitNo='%3'")
                                                .arg(cardRows)
                                                .arg(exchangeNo)
                                                .arg(given[0].approvalNo)),
                 refund);
        auditHolds();
    }

    // The sale paid back at the other counter while this one has it listed in the card cancellation (F11, or
    // 6000): F1 is refused in Korean before any cancellation is sent, the host's ledger is as it was, nothing is
    // stored or kept, and the next login tells nothing, as nothing stands at the host.
    void aSaleReturnedMeanwhileReachesNoHost_data()
    {
        QTest::addColumn<bool>("by6000");
        QTest::addColumn<QString>("card");
        QTest::newRow("F11") << false << "9410123412348002";
        QTest::newRow("6000") << true << "9410123412348004";
    }
    void aSaleReturnedMeanwhileReachesNoHost()
    {
        QFETCH(bool, by6000);
        QFETCH(QString, card);
        qint64 chits = 0, returns = 0;
        qint32 saleNo = 0;
        QStringList ledger;
        {
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 90000;
            addStart(c, [&] { chits = storedChits(); });
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            addStored(c, QStringLiteral("card sale stored"), [&] { return chits + 1; }, [&] { saleNo = goSetBFChtNo; });
            mm::addCancelListing(
                c, card,
                [&] {
                    // Counter 2's pay-back of the whole chit, recorded in the shop as its store records it.
                    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
                    const QString refused = ret::returnedAtOtherCounter([&] {
                        return gsRecordChitReturn(ReturnedChit{today, saleNo}, ReturnedChit{today, 999990 - saleNo % 10}, 2,
                                                  Currency(of("PctHab", saleNo)), {});
                    });
                    c.check(refused.isEmpty(), refused);
                    chits = vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChit")));
                    returns = vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From PanReturn"));
                    ledger = hostLedger();
                    boxes.boxes.clear();
                    Cashier::post(Qt::Key_F1);
                },
                by6000);
            c.add(QStringLiteral("refused before the host; Esc"), [&] {
                if (!Cashier::activeModalIs("frmCardMultiCancel") || boxes.boxes.isEmpty()) return false;
                const vktest::MsgBoxRecord box = boxes.boxes.first();
                c.check(boxes.boxes.size() == 1 && !box.title.isEmpty() && vktest::inKoreanOnly(box.title) && vktest::inKoreanOnly(box.text),
                        QStringLiteral("told: ") + mm::texts(boxes).join(u'|'));
                c.check(box.title == ksChitReturnTitle && box.text.contains(QStringLiteral("이미 반품")), box.title + u':' + box.text);
                c.check(hostLedger() == ledger, QStringLiteral("host ") + hostLedger().join(u'/'));
                boxes.boxes.clear();
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("closed without asking"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(boxes.boxes.isEmpty(), QStringLiteral("asked: ") + mm::texts(boxes).join(u'|'));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
        }
        QCOMPARE(hostLedger(), ledger);
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChit"))), chits);
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From PanReturn")), returns);
        QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("MultiCancelAsking.json"))));
        {
            // The next login: nothing stands at the host that the books do not hold, so nothing is told.
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(boxes.boxes.isEmpty(), QStringLiteral("told: ") + mm::texts(boxes).join(u'|'));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
        }
        QCOMPARE(hostLedger(), ledger);
    }

    // The same exchange across two counters of one shop (this program run again per counter, on one shop database):
    // the cash chit of 새우깡 sold at counter 1, recalled at counter 2 with 치약 added and paid by card. Counter 2's
    // host is asked once, for the 200 owed, on the shop's terminal; counter 1's host is asked nothing; neither
    // request record holds a negative or zero amount or the whole card, and the shop's books hold. Last, as it
    // lays the shop anew.
    void anExchangeAcrossCountersAsksTheCardOnlyForWhatIsOwed_data()
    {
        QTest::addColumn<QString>("van");
        QTest::addColumn<QString>("card");
        QTest::newRow("KICC pad") << "1" << "9410123412349012";
        QTest::newRow("NICE") << "9" << "9410123412349014";
    }
    void anExchangeAcrossCountersAsksTheCardOnlyForWhatIsOwed()
    {
        QFETCH(QString, van);
        QFETCH(QString, card);
        const QString started = qEnvironmentVariable(kStart);
        if (!started.isEmpty()) {
            Cashier c;
            c.deadlineMs = 120000;
            qint64 chits = 0;
            c.addLogin();
            c.add(QStringLiteral("the sales screen"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                return true;
            });
            if (started == QLatin1String("sells")) {
                addSnackCashSale(c);
            } else {
                addRecallWithPaste(c, [] { return qint32(qEnvironmentVariable(kChit).toInt()); });
                c.add(QStringLiteral("200 to settlement"), [] {
                    if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("200")) return false;
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                addOwedByCard(c, QStringLiteral("200"), card);
            }
            addStored(c, QStringLiteral("stored"), [&] { return chits + 1; });
            addReturnModeOff(c);
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
            return;
        }

        QTemporaryDir dir;
        QString shopConn, home1, home2;
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);
        // Counter 2's terminal IDs beside counter 1's, wherever the registry is read.
        const auto counter2Terminals = [](const DbConn &c) {
            for (const auto &[key, id] : {std::pair{"PosMultiCardDanNo0200", "TIDSHOP2"}, std::pair{"PosMultiCardDanNo0201", "TIDM1B"}})
                QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                                {QLatin1String(key), 0, QLatin1String(id)})));
        };
        for (const QString &counter : {home1, home2}) {
            ProgramFolder::set(counter);
            DbConn pos;
            QCOMPARE(giOpenConnection(pos, 1), qint16(0));
            makeMultiMerchant(pos);
            counter2Terminals(pos);
            const QList<std::pair<const char *, QString>> settings{{"giSetSignPad", QStringLiteral("1")}, {"giSetVan", van}, {"giSetVanDan", QStringLiteral("0")}};
            for (const auto &[key, value] : settings) QVERIFY(SavePosSetting(QLatin1String(key), value));
        }
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        makeMultiMerchant(shop);
        counter2Terminals(shop);
        const vktest::BooksStart shopBooks = vktest::booksStart(shop, thisMonth());
        shop.reset();
        gAdoMain.reset();
        gAdoPos.reset();

        const auto play = [&](const QString &counter, const char *what, qint32 chitNo) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kHome), counter);
            env.insert(QLatin1String(kStart), QLatin1String(what));
            env.insert(QLatin1String(kChit), QString::number(chitNo));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("anExchangeAcrossCountersAsksTheCardOnlyForWhatIsOwed:") + QLatin1String(QTest::currentDataTag())});
            const bool ended = vktest::childEnded(p, 180000);
            const QByteArray out = p.readAll();
            return ended && p.exitCode() == 0 ? QByteArray() : out.isEmpty() ? QByteArray("did not end") : out;
        };
        const QString sold = QStringLiteral("Select Max(PctChtNo) From %1 Where PctHab=%2");
        QByteArray failed = play(home1, "sells", 0);
        QVERIFY2(failed.isEmpty(), failed.constData());
        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const qint32 saleNo = qint32(vktest::scalarOf(shop, sold.arg(mm::monTable("PanChit")).arg(2800)));
        QVERIFY(saleNo > 0);
        shop.reset();
        failed = play(home2, "exchanges", saleNo);
        QVERIFY2(failed.isEmpty(), failed.constData());

        // Counter 1's host was asked nothing; counter 2's once, for what is owed, on the shop's terminal there.
        QCOMPARE(vktest::hostRequests(home1).size(), qsizetype(0));
        QCOMPARE(vktest::hostLedger(home1).size(), qsizetype(0));
        QCOMPARE(vktest::hostRequests(home2).size(), qsizetype(1));
        const QList<vktest::HostEntry> given = vktest::hostLedger(home2);
        QCOMPARE(given.size(), qsizetype(1));
        QCOMPARE(given[0].amount, qint64(200));
        QVERIFY(!given[0].cancelled);
        QFile ledgerFile(vktest::cardHostFile("ledger.txt", home2));
        QVERIFY(ledgerFile.open(QIODevice::ReadOnly));
        const QByteArray givenLine = ledgerFile.readLine();
        QVERIFY2(givenLine.split('\t').value(4) == "TIDSHOP2", givenLine.constData());
        for (const QString &counter : {home1, home2}) {
            QFile requests(vktest::cardHostFile("requests.txt", counter));
            QVERIFY(!requests.open(QIODevice::ReadOnly) || !QString::fromUtf8(requests.readAll()).contains(card));
        }
        // The exchange's card under that approval, merchant 1's refund taken as cash by the shop's share.
        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const qint64 exchangeNo = vktest::scalarOf(shop, sold.arg(mm::monTable("PanChit")).arg(200));
        QVERIFY(exchangeNo > 0);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select PctCard From %1 Where PctChtNo=%2").arg(mm::monTable("PanChit")).arg(exchangeNo)),
                 qint64(200));
        const QString cardRows = mm::monTable("PanCard");
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PcdChtNo=%2 And PcdCardGum<=0").arg(cardRows).arg(exchangeNo)),
                 qint64(0));
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select PcdMoney From %1 Where PcdChtNo=%2 And PcdCmitNo='%3'")
                                            .arg(cardRows)
                                            .arg(exchangeNo)
                                            .arg(given[0].approvalNo)),
                 qint64(2800));
        const QStringList faults = vktest::booksAuditFaults(shop, nullptr, thisMonth(), shopBooks);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantPayBackE2e)
#include "tst_multi_merchant_pay_back_e2e_db.moc"
