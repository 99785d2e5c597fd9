// What the books' one door refuses, played by the cashier's keys on the sample shop from main(): a credit chit
// paid back (its refund chit, or the chit itself) is not taken over by 3000, so its credit is never paid out again
// in cash; a correction (Del, 수정기록) whose new sale comes below zero by a negative unit price (F6) is never
// stored, so the original's pay-back after it is all that goes back. The rules the door reads back before it
// commits: a credit chit taken over and made to pay money out, a collection whose cash box holds a refused minus
// beside an approved card, a card slip typed by hand with the approval of another chit, each refused in the
// books' words with nothing written, and the cashier goes on. After each, the host's ledger, the stored rows and
// the partner's receivable agree.
#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "failure_texts.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "kept_approval_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "sale_consistency.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

const char *const kRice = "2000000000251"; // 쌀 29,800
const char *const kRamen = "8801043014809"; // 신라면 950

qint64 hostHolds()
{
    qint64 sum = 0;
    if (!gpCardLibSimulator()) return sum;
    for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->openApprovals()) sum += e.amount;
    return sum;
}

qint64 number(const DbConn &c, const QString &sql) { return vktest::scalarOf(c, sql); }
QString chitTable(bool terminal) { return mm::monTable(terminal ? "PanChitT" : "PanChit"); }
qint64 storedChits() { return number(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(chitTable(true))); }
// The return records of that chit on the shop.
qint64 returnsOf(qint32 chtNo)
{
    return number(gAdoMain, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgChtNo=%1").arg(chtNo));
}

// What the stored chits hold in all, on one database: their total, cash kept (cash less change), credit.
struct Books {
    qint64 chits = 0, hab = 0, cash = 0, credit = 0;
    bool operator==(const Books &) const = default;
};
Books books(bool terminal)
{
    const DbConn &c = terminal ? gAdoPos : gAdoMain;
    const QString t = chitTable(terminal);
    return {number(c, QStringLiteral("Select Count(*) From %1").arg(t)),
            number(c, QStringLiteral("Select Coalesce(Sum(PctHab),0) From %1").arg(t)),
            number(c, QStringLiteral("Select Coalesce(Sum(PctMoney - PctCGum),0) From %1").arg(t)),
            number(c, QStringLiteral("Select Coalesce(Sum(PctOiSang),0) From %1").arg(t))};
}
QString shown(const Books &b) { return QStringLiteral("%1 chits, total %2, cash %3, credit %4").arg(b.chits).arg(b.hab).arg(b.cash).arg(b.credit); }

// The boxes shown with this title.
QStringList titled(const vktest::MsgBoxCapture &boxes, const QString &title)
{
    QStringList out;
    for (const auto &b : boxes.boxes)
        if (b.title == title) out << b.text;
    return out;
}

// Waits for the sales screen with `count` chits stored, then runs `then`.
void addStored(Cashier &c, const QString &name, const std::function<qint64()> &count, const std::function<void()> &then = {})
{
    c.add(name, [count, then] {
        if (!Cashier::salesScreenReady() || storedChits() != count()) return false;
        if (then) then();
        return true;
    });
}

// The login, then 박서준 buys 쌀 (29,800) for 보크식당 on credit: `start` gets the books before it, `chits` counts
// the chits stored and `saleNo` gets the credit chit's number.
void addLoginAndCreditRice(Cashier &c, qint64 &chits, qint32 &saleNo, vktest::BooksStart &start)
{
    qint64 *n = &chits;
    qint32 *no = &saleNo;
    vktest::BooksStart *books = &start;
    c.addLogin();
    c.add(QStringLiteral("what stands so far"), [n, books] {
        if (!Cashier::salesScreenReady()) return false;
        *n = storedChits();
        *books = vktest::booksStart(gAdoMain, thisMonth());
        return true;
    });
    credit::addPartnerBuyer(c);
    c.addGoodsToSettlement(QStringLiteral("쌀 to settlement"), {QString::fromLatin1(kRice)});
    credit::addAllOnCredit(c, "frmCash");
    addStored(c, QStringLiteral("the credit sale stored"), [n] { return *n + 1; }, [n, no] {
        ++*n;
        *no = goSetBFChtNo;
    });
}

const QString kCard = QStringLiteral("9410123412341234");
constexpr int kYes = 6;  // vbYes

// The chit's parts as stored on the shop: total, cash, credit ("" when it is not there).
QString partsOf(qint32 no)
{
    return mm::firstValue(QStringLiteral("Select PctHab || '/' || PctMoney || '/' || PctOisang From %1 Where PctChtNo=%2").arg(chitTable(false)).arg(no));
}
QString customer(qint64 key)
{
    return mm::firstValue(QStringLiteral("Select CcdKemra || '/' || CcdJumsu From CstCode Where CcdKey=%1").arg(key));
}
qint64 collections(const QString &where = QString())
{
    return number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctSss2=9%2").arg(chitTable(false), where));
}

// One of the cashier's keys on the sales screen: a named key, or else text typed into the focus.
void playKey(const QString &key)
{
    static const QHash<QString, Qt::Key> keys{{"Enter", Qt::Key_Return}, {"Up", Qt::Key_Up}, {"F6", Qt::Key_F6}, {"F9", Qt::Key_F9}, {"F12", Qt::Key_F12}};
    if (keys.contains(key)) QTest::keyClick(Cashier::focus(), keys.value(key));
    else Cashier::type(key);
}

// The refusal in the books' words: its box read and answered; `then` checks what stands.
void addBooksRefusal(Cashier &c, vktest::MsgBoxCapture &boxes, const QStringList &words, const std::function<void()> &then = {})
{
    c.add(QStringLiteral("refused in the books' words"), [&c, &boxes, words, then] {
        // Told under the books' title, or with a card approval kept, as a store that failed.
        QStringList refused;
        for (const auto &b : boxes.boxes)
            if (b.text.contains(QStringLiteral("장부에 맞지 않아 아무것도 저장하지 않았습니다."))) refused << b.title + u':' + b.text;
        c.seen = boxes.shown().join(u'|') + QStringLiteral(" / stored chits %1").arg(storedChits());
        if (refused.isEmpty()) return false;
        for (const QString &w : words) c.check(refused.first().contains(w), QStringLiteral("told: ") + refused.first());
        c.check(refused.first().startsWith(QStringLiteral("저장불가:")) || refused.first().startsWith(QStringLiteral("저장오류:")),
                QStringLiteral("told: ") + refused.first());
        for (const auto &b : boxes.boxes) c.check(vktest::inKoreanOnly(b.text), QStringLiteral("not Korean: ") + b.text);
        if (then) then();
        boxes.boxes.clear();
        return true;
    });
}

} // namespace

class TstBooksDoorE2e : public QObject {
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
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 박서준 buys 쌀 (29,800) for 보크식당 on credit, then brings back 신라면 (950) he never bought on that chit: a
    // free return paid back in cash takes its purchases and point from what the credit sale gave him. 3000 takes
    // the chit over and he pays it by card, which earns no points: the take-over takes back only what he still
    // holds of what the chit gave, so his points never go below zero and his figures stay the sum of his chits.
    // First: the sample shop's 박서준 has bought nothing yet.
    void aTakeOverTakesBackOnlyWhatTheCustomerHolds()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qint64 chits = 0;
        qint32 saleNo = 0;
        QString afterReturn;
        const auto figures = [] {
            return QStringLiteral("%1/%2").arg(number(gAdoMain, QStringLiteral("Select CcdKemra From CstCode Where CcdKey=2")))
                .arg(number(gAdoMain, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=2")));
        };
        vktest::BooksStart start;
        addLoginAndCreditRice(c, chits, saleNo, start);
        credit::addPartnerBuyer(c);
        c.add(QStringLiteral("F12, 신라면, F12; Enter"), [&] {
            frmMain *m = frmMain::instance();
            for (const QString &k : {QStringLiteral("F12"), QString::fromLatin1(kRamen), QStringLiteral("Enter"), QStringLiteral("F12")}) playKey(k);
            c.check(m->lblHabGum->text() == QStringLiteral("-950"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("the free return stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            afterReturn = figures();
        });
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("쌀 back on the sale; Enter"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("29,800")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("stored as a card sale under its number"), [&] {
            c.seen = partsOf(saleNo) + QStringLiteral(" / ") + boxes.shown().join(u'|');
            return Cashier::salesScreenReady() && glReuseChtNo == 0
                && number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctChtNo=%2 And PctOiSang=0 And PctCard>0").arg(chitTable(false)).arg(saleNo)) == 1;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        // The free return took what the credit sale gave him, in part.
        QCOMPARE(afterReturn, QStringLiteral("28850/29"));
        QCOMPARE(figures(), QStringLiteral("29800/0"));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 박서준 buys 쌀 (29,800) for 보크식당 on credit and the chit is paid back by Del and 거래취소: its refund chit
    // holds the credit paid back. 3000 lists both; picking either is refused in words, nothing is taken over or
    // stored, and the partner owes what it owed before the sale.
    void aCreditChitPaidBackIsNotTakenOver_data()
    {
        QTest::addColumn<bool>("refundChit");
        QTest::newRow("the refund chit") << true;
        QTest::newRow("the chit paid back") << false;
    }
    void aCreditChitPaidBackIsNotTakenOver()
    {
        QFETCH(bool, refundChit);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0, held = 0;
        qint32 saleNo = 0, backNo = 0;
        Books before[2], after[2];
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            held = hostHolds();
            before[0] = books(false);
            before[1] = books(true);
            return true;
        });
        credit::addPartnerBuyer(c);
        c.addGoodsToSettlement(QStringLiteral("쌀 to settlement"), {QString::fromLatin1(kRice)});
        credit::addAllOnCredit(c, "frmCash");
        addStored(c, QStringLiteral("the credit sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        addStored(c, QStringLiteral("the pay-back stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            backNo = goSetBFChtNo;
            after[0] = books(false);
            after[1] = books(true);
        });
        credit::addTakeOverPick(c, [&] { return refundChit ? backNo : saleNo; });
        c.add(QStringLiteral("refused in words; Esc"), [&] {
            if (titled(boxes, QStringLiteral("외상회수불가")).isEmpty() || !Cashier::activeModalIs("frmOisang")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("nothing taken over"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(giReuseChtNo == 0 && glReuseChtNo == 0, QStringLiteral("the chit kept for a take-over"));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines on the screen: ") + gsSprText(m->vaSpread1, 1, 1));
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const QStringList refused = titled(boxes, QStringLiteral("외상회수불가"));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(refundChit ? QStringLiteral("반품(마이너스) 전표입니다") : QStringLiteral("반품된 전표입니다")),
                 qPrintable(refused.first()));
        QCOMPARE(storedChits(), chits);
        QCOMPARE(hostHolds(), held);
        for (int t : {0, 1}) {
            const Books now = books(t == 1);
            // The sale and its pay-back cancel out: no cash left the drawer and the partner owes what it owed.
            QVERIFY2(now == after[t], qPrintable(shown(now) + QStringLiteral(" / ") + shown(after[t])));
            QCOMPARE(now.chits, before[t].chits + 2);
            QCOMPARE(now.hab, before[t].hab);
            QCOMPARE(now.cash, before[t].cash);
            QCOMPARE(now.credit, before[t].credit);
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 박서준 buys 쌀 (29,800) for 보크식당 on credit; 3000 takes the chit over and he pays it in cash. The chit
    // stands under its number as a cash sale, the partner owes what it owed before, and 박서준's purchases and
    // points are what the chits that stand gave him: the credit chit's went with it.
    void aTakenOverChitTakesItsCustomerMovesWithIt()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0;
        qint32 saleNo = 0;
        vktest::BooksStart start;
        addLoginAndCreditRice(c, chits, saleNo, start);
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("쌀 back on the sale; Enter"), [] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("29,800")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("cash"), QStringLiteral("29800"));
        c.addSave();
        c.add(QStringLiteral("stored as a cash sale"), [&] {
            return Cashier::salesScreenReady() && glReuseChtNo == 0
                && number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctChtNo=%2 And PctOiSang=0 And PctMoney>0").arg(chitTable(false)).arg(saleNo)) == 1;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits);
        QCOMPARE(number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctChtNo=%2").arg(chitTable(false)).arg(saleNo)), qint64(1));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 쌀 (29,800) sold for cash, then Del, its number, 수정기록: on the corrected sale F6 makes its unit price
    // -29,800. The settlement is refused in words; nothing is stored, and the chit is paid back whole once, by
    // 거래취소, for what it took.
    void aCorrectionNeverPaysOutMoreThanTheSale()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0, held = 0;
        qint32 saleNo = 0;
        Books before[2];
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            held = hostHolds();
            before[0] = books(false);
            before[1] = books(true);
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("쌀 to settlement"), {QString::fromLatin1(kRice)});
        c.addCashEnter(QStringLiteral("cash"), QStringLiteral("29800"));
        c.addSave();
        addStored(c, QStringLiteral("the sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
        c.add(QStringLiteral("수정기록(F1), 확인"), [&c] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->cmdSave) return false;
            QTest::keyClick(m->cmdSave, Qt::Key_F1);
            c.check(m->ChtWrite0Opt->isChecked(), QStringLiteral("수정기록 not chosen"));
            Cashier::post(Qt::Key_Space);
            return true;
        });
        c.add(QStringLiteral("F6 -29800 on the corrected line, Enter, Enter"), [&c] {
            if (!Cashier::salesScreenReady() || giPanEditMode != 1) return false;
            frmMain *m = frmMain::instance();
            QTest::keyClick(Cashier::focus(), Qt::Key_F6);
            Cashier::type(QStringLiteral("-29800"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(m->lblHabGum->text() == QStringLiteral("-29,800"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused in words"), [&] {
            if (titled(boxes, QStringLiteral("수정기록")).isEmpty() || !Cashier::salesScreenReady()) return false;
            c.check(!Cashier::modal(), QStringLiteral("the settlement opened"));
            return true;
        });
        // The cashier gives up the correction and cancels the sale instead: Del, 거래취소.
        c.add(QStringLiteral("the screen cleared (F9 on every line)"), [] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            for (int i = 0; i < 3 && !gsSprText(m->vaSpread1, 1, 1).isEmpty(); ++i) {
                QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            }
            return true;
        });
        ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        addStored(c, QStringLiteral("the pay-back stored"), [&] { return chits + 1; }, [&] { ++chits; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const QStringList refused = titled(boxes, QStringLiteral("수정기록"));
        QVERIFY2(!refused.isEmpty() && refused.first().contains(QStringLiteral("마이너스 단가나 금액")), qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(hostHolds(), held);
        for (int t : {0, 1}) {
            const Books now = books(t == 1);
            // The sale and its one pay-back: nothing more went out than came in.
            QCOMPARE(now.chits, before[t].chits + 2);
            QCOMPARE(now.hab, before[t].hab);
            QCOMPARE(now.cash, before[t].cash);
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 쌀 (29,800) sold for cash, then Del, its number, 수정기록: 신라면 (950) is added to the corrected sale, paid
    // in cash. The shop fails the change on its second half (the record of the earlier chit's return is refused)
    // or another connection holds the shop (on PostgreSQL the return records, until the lock wait ends): the
    // cashier is told in Korean, nothing of either is stored and the earlier chit stands. Saved again with the
    // fault lifted, both are stored at once, the earlier chit paid back whole with no screen of its own; the
    // books, the host's ledger and the audit agree.
    void aCorrectionStoresBothOrNeither_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the return record refused") << QStringLiteral("refused");
        QTest::newRow("the shop held by another connection") << QStringLiteral("locked");
    }
    void aCorrectionStoresBothOrNeither()
    {
        QFETCH(QString, fault);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        qint64 chits = 0, held = 0;
        qint32 saleNo = 0;
        Books before[2], sold[2], failed[2];
        DbConn shop, holder;
        vktest::BooksStart start;
        const auto make = [&] {
            shop = vktest::openShopOwn();
            if (fault == QLatin1String("refused")) {
                // In a file another tool hangs the trigger: the program's own connection makes none.
                QVERIFY(vktest::runAsAnotherTool(
                    shop, SqlStatement(vktest::isPg() ? QStringLiteral("Create Or Replace Function vk_refuse() Returns trigger Language plpgsql As $$ "
                                                                       "Begin Raise Exception 'row refused' Using Errcode = '23514'; End $$")
                                                      : QStringLiteral("Create Trigger vk_fault Before Insert On PanReturn Begin Select Raise(Abort, 'row refused'); End"))));
                if (vktest::isPg())
                    vktest::ShopFault::run(shop, QStringLiteral("Create Trigger vk_fault Before Insert On PanReturn For Each Row Execute Function vk_refuse()"));
                return;
            }
            holder = vktest::openShopOwn();
            vktest::ShopFault::run(holder, vktest::isPg() ? QStringLiteral("Begin") : QStringLiteral("Begin Immediate"));
            if (vktest::isPg()) vktest::ShopFault::run(holder, QStringLiteral("Lock Table PanReturn In Exclusive Mode"));
        };
        const auto lift = [&] {
            if (holder) vktest::ShopFault::run(holder, QStringLiteral("Rollback"));
            else vktest::ShopFault::run(shop, vktest::isPg() ? QStringLiteral("Drop Trigger vk_fault On PanReturn") : QStringLiteral("Drop Trigger vk_fault"));
            holder.reset();
            shop.reset();
        };
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            held = hostHolds();
            before[0] = books(false);
            before[1] = books(true);
            start = vktest::booksStart(gAdoMain, thisMonth());
            // The return records are there before the fault is made on them, as after any pay-back.
            EnsureChitReturns();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("쌀 to settlement"), {QString::fromLatin1(kRice)});
        c.addCashEnter(QStringLiteral("cash"), QStringLiteral("29800"));
        c.addSave();
        addStored(c, QStringLiteral("the sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            sold[0] = books(false);
            sold[1] = books(true);
        });
        ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
        c.add(QStringLiteral("수정기록(F1), 확인"), [&c] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->cmdSave) return false;
            QTest::keyClick(m->cmdSave, Qt::Key_F1);
            c.check(m->ChtWrite0Opt->isChecked(), QStringLiteral("수정기록 not chosen"));
            Cashier::post(Qt::Key_Space);
            return true;
        });
        c.add(QStringLiteral("신라면 added, to settlement"), [] {
            if (!Cashier::salesScreenReady() || giPanEditMode != 1) return false;
            Cashier::type(QString::fromLatin1(kRamen));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the fault made; cash"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            make();
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("save fails"));
        c.add(QStringLiteral("told; the corrected sale on the sales screen"), [&] {
            if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
            frmMain *m = frmMain::instance();
            c.check(giPanEditMode == 1 && m->lblHabGum->text() == QStringLiteral("30,750"),
                    QStringLiteral("the correction left the screen: total ") + m->lblHabGum->text());
            lift();
            failed[0] = books(false);
            failed[1] = books(true);
            c.check(returnsOf(saleNo) == 0, QStringLiteral("the earlier chit recorded as returned"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("settlement again"));
        c.addSave(QStringLiteral("stored"));
        addStored(c, QStringLiteral("both stored"), [&] { return chits + 2; }, [&] { chits += 2; });
        c.add(QStringLiteral("the correction done"), [&c] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(giPanEditMode == 0 && !Cashier::modal(), QStringLiteral("still correcting"));
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QList<vktest::MsgBoxRecord> told;
        for (const auto &b : boxes.boxes) {
            QVERIFY2(vktest::inKoreanOnly(b.text), qPrintable(b.text));
            if (b.title == QStringLiteral("저장오류")) told << b;
        }
        QVERIFY2(told.size() == 1 && boxes.boxes.size() == 1, qPrintable(boxes.shown().join(u'|')));
        QVERIFY2(told[0].text.startsWith(QStringLiteral("수정한 판매와 이전 전표의 반품을 저장하지 못했습니다. 이전 전표는 그대로 있습니다.")),
                 qPrintable(told[0].text));
        for (int t : {0, 1}) {
            // The failed save left the books as the sale left them.
            QVERIFY2(failed[t] == sold[t], qPrintable(shown(failed[t]) + QStringLiteral(" / ") + shown(sold[t])));
            // The sale, the corrected sale and the sale's pay-back: the corrected sale is what stays.
            const Books now = books(t == 1);
            QCOMPARE(now.chits, before[t].chits + 3);
            QCOMPARE(now.hab, before[t].hab + 30750);
            QCOMPARE(now.cash, before[t].cash + 30750);
        }
        QCOMPARE(returnsOf(saleNo), qint64(1));
        QCOMPARE(hostHolds(), held);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        const QStringList rows = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(rows.isEmpty(), qPrintable(rows.join(u'\n')));
    }

    // 박서준 buys for 보크식당 on credit; 3000 takes the chit over and the cashier makes it pay money out, by a
    // negative unit price (Up, F6) or by return lines (F12). Saving it is refused in the books' words: the credit
    // chit stands as it was, the partner owes it, 박서준 has what he had and the host was asked nothing. The
    // cashier clears the sale, takes the chit over again and it is paid in cash.
    void aTakeOverNeverPaysOut_data()
    {
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("total");        // the credit chit's, on the screen once taken over
        QTest::addColumn<QStringList>("paysOut");  // the keys that make it pay money out
        QTest::addColumn<QString>("outTotal");     // the screen's total then
        QTest::newRow("a negative unit price") << QString::fromLatin1(kRamen) << QStringLiteral("950") << QStringList{"Up", "F6", "-950", "Enter"}
                                               << QStringLiteral("-950");
        QTest::newRow("return lines") << QString::fromLatin1(kRice) << QStringLiteral("29,800")
                                      << QStringList{"F12", QString::fromLatin1(kRice), "Enter", QString::fromLatin1(kRice), "Enter", "F12"} << QStringLiteral("-29,800");
    }
    void aTakeOverNeverPaysOut()
    {
        QFETCH(QString, goods);
        QFETCH(QString, total);
        QFETCH(QStringList, paysOut);
        QFETCH(QString, outTotal);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qint64 chits = 0;
        qsizetype ledger = 0;
        qint32 saleNo = 0;
        QString sold, cst;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            ledger = vktest::hostLedger().size();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        credit::addPartnerBuyer(c);
        c.addGoodsToSettlement(QStringLiteral("to settlement"), {goods});
        credit::addAllOnCredit(c, "frmCash");
        addStored(c, QStringLiteral("the credit sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            sold = partsOf(saleNo);
            cst = customer(2);
        });
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("taken over; the keys that pay out; Enter"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != total) return false;
            for (const QString &k : paysOut) playKey(k);
            c.check(m->lblHabGum->text() == outTotal, QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addBooksRefusal(c, boxes, {QStringLiteral("외상전표(%1").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))),
                                   QStringLiteral("외상회수는 외상을 받는 것이며 돈을 내주지 않습니다.")},
                        [&] {
                            c.check(partsOf(saleNo) == sold, QStringLiteral("the credit chit is now ") + partsOf(saleNo) + QStringLiteral(", was ") + sold);
                            c.check(storedChits() == chits, QStringLiteral("chits %1").arg(storedChits()));
                            c.check(customer(2) == cst, QStringLiteral("박서준 ") + customer(2) + QStringLiteral(", was ") + cst);
                        });
        auto lastKey = std::make_shared<QElapsedTimer>();
        c.add(QStringLiteral("the sale cleared (F9 on every line)"), [&c, lastKey] {
            frmMain *m = frmMain::instance();
            c.seen = QStringLiteral("line 1 '%1', total %2, modal %3").arg(gsSprText(m->vaSpread1, 1, 1), m->lblHabGum->text(),
                                                                          Cashier::modal() ? Cashier::modal()->objectName() : QString());
            if (!Cashier::salesScreenReady()) return false;
            if (gsSprText(m->vaSpread1, 1, 1).isEmpty()) {
                if (m->returnMode() != 0) Cashier::post(Qt::Key_F12);
                return true;
            }
            // A line at a time, each once the screen has taken the one before.
            if (lastKey->isValid() && lastKey->elapsed() < 300) return false;
            lastKey->start();
            Cashier::post(Qt::Key_Up);
            Cashier::post(Qt::Key_F9);
            return false;
        });
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("taken over again; Enter"), [&] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != total) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("stored as a cash sale under its number"), [&] {
            c.seen = partsOf(saleNo);
            return Cashier::salesScreenReady() && glReuseChtNo == 0
                && number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctChtNo=%2 And PctOiSang=0 And PctMoney>0").arg(chitTable(false)).arg(saleNo)) == 1;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits);
        QCOMPARE(vktest::hostLedger().size(), ledger);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 보크식당 has paid nothing in this month. In its collection window -30,000 in the cash box is refused, and
    // stays there; F2 and the card: the host approves 40,000. Storing card 40,000 beside cash -30,000 is refused
    // in the books' words (30,000 would leave the drawer), the approval is told kept; Esc closes the window and
    // takes the approval back at the host. No collection is stored.
    void aCollectionNeverPaysOutCashNotPaidIn()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qsizetype ledger = 0;
        QString approval;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            ledger = vktest::hostLedger().size();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return collections() == 0;
        });
        credit::addCollectionWindow(c);
        c.add(QStringLiteral("F1, -30000, Enter"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            Cashier::type(QStringLiteral("-30000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused by the window"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmOiReturn")) return false;
            c.check(kept::allTexts(boxes).contains(QStringLiteral("입금 취소 30,000원은")), QStringLiteral("told ") + kept::allTexts(boxes));
            boxes.boxes.clear();
            return true;
        });
        c.add(QStringLiteral("F2"), [] {
            if (!Cashier::activeModalIs("frmOiReturn") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("frmCardChk: the card, 40,000"), [] {
            if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiGum")->selectAll();
            Cashier::type(QStringLiteral("40000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("approved at the host"), [&] {
            if (vktest::hostLedger().size() != ledger + 1) return false;
            approval = vktest::hostLedger().last().approvalNo;
            c.check(vktest::hostLedger().last().amount == 40000, QStringLiteral("approved %1").arg(vktest::hostLedger().last().amount));
            return true;
        });
        // The window may set its boxes right before the store; whatever it hands the door, no cash leaves.
        c.add(QStringLiteral("refused, or stored as the card alone"), [&] {
            const QStringList refused = titled(boxes, QStringLiteral("저장불가"));
            if (!refused.isEmpty()) {
                c.check(refused.first().contains(QStringLiteral("거래처 보크식당(100)의 이번 달 현금 입금이 모두 -30,000원이 됩니다. "
                                                                "현금으로 입금받은 것보다 30,000원 더 현금으로 내주게 됩니다")),
                        QStringLiteral("told: ") + refused.first());
                c.check(refused.first().contains(QStringLiteral("승인번호 %1").arg(approval)), QStringLiteral("the approval not told kept: ") + refused.first());
                c.check(collections() == 0, QStringLiteral("a collection stored"));
                boxes.boxes.clear();
                boxes.answer = kYes;
                Cashier::post(Qt::Key_Escape);
                return true;
            }
            return Cashier::salesScreenReady() && collections() == 1;
        });
        c.add(QStringLiteral("the approval taken back at the host, or stored"), [&] {
            if (Cashier::modalIs("frmDisCard") && mm::typingIn("frmDisCard", "txtiCard")) {
                Cashier::type(kCard);
                Cashier::post(Qt::Key_F2);
                return false;
            }
            if (!Cashier::salesScreenReady()) return false;
            boxes.answer = 1;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        // No cash left the drawer: the collections are the card alone, or none and the approval cancelled.
        QCOMPARE(collections(QStringLiteral(" And PctMoney<0")), qint64(0));
        const QList<vktest::HostEntry> host = vktest::hostLedger();
        QCOMPARE(host.size(), ledger + 1);
        const bool stored = collections() == 1;
        QCOMPARE(host.last().cancelled, !stored);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A walk-in's 29,800 card sale holds approval A. A card slip typed by hand with A (the same card, amount and
    // day, card company 0031) is refused at its store, naming the chit that holds A: as 박서준's card collection
    // (F3 in 외매회수) and as a new sale's card (PgUp in the payment window). Nothing is stored and the host is
    // asked nothing.
    void aSlipTypedByHandNeverHoldsAnotherChitsApproval_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("the collection's F3") << true;
        QTest::newRow("the payment window's PgUp") << false;
    }
    void aSlipTypedByHandNeverHoldsAnotherChitsApproval()
    {
        QFETCH(bool, collection);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qint64 chits = 0;
        qsizetype ledger = 0, requests = 0;
        qint32 saleNo = 0;
        QString approval, date;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("the walk-in's sale"), {QString::fromLatin1(kRice)});
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        addStored(c, QStringLiteral("the walk-in's card sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            approval = vktest::hostLedger().last().approvalNo;
            date = mm::firstValue(QStringLiteral("Select PctCmitDate From %1 Where PctChtNo=%2").arg(chitTable(false)).arg(saleNo));
            ledger = vktest::hostLedger().size();
            requests = vktest::hostRequests().size();
        });
        if (collection) {
            credit::addCollectionWindow(c);
            c.add(QStringLiteral("F3"), [] {
                if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
                Cashier::post(Qt::Key_F3);
                return true;
            });
        } else {
            c.addGoodsToSettlement(QStringLiteral("a new sale"), {QString::fromLatin1(kRice)});
            c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        }
        c.add(QStringLiteral("카드단순저장: the card, 29,800, approval A and its day"), [&] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            if (collection) {
                mm::box("txtiGum")->selectAll();
                Cashier::type(QStringLiteral("29800"));
            }
            c.check(mm::box("txtiGum")->text() == QStringLiteral("29,800"), QStringLiteral("amount ") + mm::box("txtiGum")->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_Down);
            mm::box("txtiNo")->selectAll();
            Cashier::type(approval);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(date);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("card company 0031"), [] {
            auto *ask = qobject_cast<QInputDialog *>(Cashier::modal());
            if (!ask || !ask->isActiveWindow()) return false;
            ask->setTextValue(QStringLiteral("0031"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        addBooksRefusal(c, boxes, {QStringLiteral("승인번호 %1").arg(approval), QStringLiteral("이미 전표(")},
                        [&] {
                            const QString holder = QStringLiteral("이미 전표(%1, %2)에 기록된 승인입니다")
                                                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")))
                                                       .arg(saleNo);
                            c.check(boxes.shown().join(u'|').contains(holder), QStringLiteral("not named: ") + holder);
                            c.check(storedChits() == chits, QStringLiteral("chits %1").arg(storedChits()));
                        });
        // Esc, and 예 where the window asks whether to close without storing.
        auto lastKey = std::make_shared<QElapsedTimer>();
        c.add(QStringLiteral("Esc back to the sales screen"), [&c, &boxes, lastKey] {
            boxes.answer = kYes;
            c.seen = QStringLiteral("window %1, focus %2").arg(Cashier::modal() ? Cashier::modal()->objectName() : QString(),
                                                               Cashier::focus() ? Cashier::focus()->objectName() : QString());
            if (Cashier::salesScreenReady()) {
                boxes.answer = 1;
                return true;
            }
            if (!Cashier::modal() || (lastKey->isValid() && lastKey->elapsed() < 500)) return false;
            lastKey->start();
            // The cashier clicks the window in front when the keyboard is nowhere.
            if (!Cashier::modal()->isActiveWindow()) Cashier::modal()->activateWindow();
            Cashier::post(Qt::Key_Escape);
            return false;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits);
        QCOMPARE(vktest::hostLedger().size(), ledger);
        QCOMPARE(vktest::hostRequests().size(), requests);
        QCOMPARE(number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2'").arg(chitTable(false), approval)), qint64(1));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstBooksDoorE2e)
#include "tst_books_door_e2e_db.moc"
