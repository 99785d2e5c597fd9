// The merchants' cash receipt through the running program: login, a shop item and an item of merchant 1,
// M on the multi-merchant settlement screen opens the cash-receipt window with the cash part and each
// merchant's share; the number comes from the simulated KICC sign pad; Esc leaves settlement unsaved. Cash short
// of the total opens no window; Esc after some merchants' receipts takes them back at the host; receipts kept
// with a sale whose store failed leave with it when the sale is emptied.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "devices/display_mirror.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

using mm::firstNumber, mm::firstValue, mm::monTable;

} // namespace

// Each slot queues cashier steps, lets the program run until the last step closes the main form,
// and then reads the books through gAdoMain and the host's side through the card simulator. The
// slots work on one prepared shop and leave their sales and receipts behind, so later slots
// compare with counts taken in their own run instead of with zero. The order matters: the first
// slot expects a month without sales, and the return slot expects no earlier negative receipt.
class TstMultiMerchantCashReceiptE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Members, not locals of initTestCase: the home directory and the scan port must outlive the
    // preparation and last through the runs of all slots.
    SimulatedScanPort scanPort;

private slots:
    // Qt calls this once before the first slot, so what it prepares is shared and is not rebuilt
    // between slots.
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
    }

    void windowFromSettlementWithTheNumberFromThePad()
    {
        // Declared before the script so that it collects from login on; the closing step's check
        // for no messages therefore covers the whole run, not just settlement.
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] { return mm::texts(boxes); };
        Cashier c;
        using mm::box, mm::label;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        // A step returns false while the screen it needs is not up yet, and true once it has done
        // its part. Its checks come after that guard, so they read a window that is already
        // filled.
        c.add(QStringLiteral("cash-receipt window: shares, amount; F3 asks the pad"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            // The amount is the sum of the two shares checked below: 950 for the shop plus 1,400
            // for merchant 1 makes 2,350.
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            c.check(label("lblPosMultiCardCompBigo00") == QStringLiteral("매장"), QStringLiteral("shop caption"));
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption 1"));
            c.check(label("lblMultiGum00") == QStringLiteral("950") && label("lblMultiGum01") == QStringLiteral("1,400"),
                    QStringLiteral("shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            // Set while the cash-receipt window is open; after the run the slot checks that it is
            // back at 0.
            c.check(giMoneyChkFromPay == 1, QStringLiteral("display flag"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("the customer's number from the pad; Esc"), [&] {
            // The window is already active when F3 is posted, so the step also waits for the
            // number field to fill. Without that it could press Esc before the pad has answered.
            if (!Cashier::activeModalIs("frmMultiMon") || box("txtiCard")->text().isEmpty()) return false;
            c.check(box("txtiCard")->text() == QStringLiteral("01012345678"), QStringLiteral("number ") + box("txtiCard")->text());
            // The window holds the full number while the customer display gets it with the middle
            // four digits masked: 01012345678 becomes 010****5678.
            c.check(gtDispMoney.txtiCard == QStringLiteral("010****5678"), QStringLiteral("display ") + gtDispMoney.txtiCard);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("settlement closed unsaved"), [&] {
            if (!salesScreenReady()) return false;
            c.check(texts().isEmpty(), QStringLiteral("messages: ") + texts().join(u'/'));
            frmMain::instance()->close();
            return true;
        });

        // The program is wired and the script started before Main(), which does not return until
        // the script closes the main form. Failed checks are collected during the run and judged
        // afterwards, and finished() is asked as well, since a run that stopped halfway may have
        // no failed check to show.
        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        QCOMPARE(giMoneyChkFromPay, qint16(0));
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        // Asking the pad for a number is not an approval: after Esc the host must hold nothing.
        QVERIFY(sim->openApprovals().isEmpty());
        RsPtr rs;
        // Count(*) gives one row even on an empty table, so the open is expected to return 1, and
        // the zero is then read from the field. The absolute zero holds because Qt runs slots in
        // declaration order and this one comes before any that stores a sale.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select Count(*) From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency());
        CloseRs(rs);
        // Released last, because the queries above read through the connection the run left
        // behind. The following slots likewise take their database counts inside a step, when the
        // program has its connection open again.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 1,000 in the cash box on a total of 2,350 and M: refused as the record button refuses it, before the
    // window opens; no merchant's receipt is asked of the host, and Esc leaves nothing stored.
    void shortCashRefusedBeforeAnyReceipt()
    {
        vktest::MsgBoxCapture boxes;
        CardLibSimulator *sim = gpCardLibSimulator();
        // The simulator may not exist yet when this slot is run alone; both counts then start from
        // zero. The pointer is fetched again after the run for the same reason.
        const qint32 asked = sim ? sim->requestsSeen : 0;
        const qsizetype standing = sim ? sim->standingCash().size() : 0;
        const QString sales = QStringLiteral("Select Count(*) From ") + monTable("PanChit");
        // No count can be -1, so a baseline that was never taken cannot pass for an unchanged one.
        qint64 salesBefore = -1;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("1,000 in the cash box, M"), [&] {
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            salesBefore = firstNumber(sales);
            QTest::keyClicks(mm::box("txtPayGum"), QStringLiteral("1000"));
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("refused; Esc"), [&] {
            // The cash field has the focus before M is handled too, so the captured message is
            // what tells that the key has been answered. The focus still being there shows that
            // the receipt window did not open.
            if (!mm::typingIn("frmMultiCash", "txtPayGum") || boxes.boxes.isEmpty()) return false;
            // Compared with a list of one, so a second message would fail as well as a different
            // one.
            c.check(mm::texts(boxes) == QStringList{QStringLiteral("받은금액이 판매합계보다 작게 입력되었습니다.")},
                    QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("settlement closed unsaved"), [&] {
            if (!salesScreenReady()) return false;
            c.check(firstNumber(sales) == salesBefore, QStringLiteral("a sale stored"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        sim = gpCardLibSimulator();
        QVERIFY(sim);
        // The request count is needed beside the standing receipts: a receipt issued and taken
        // back again would leave the standing list at its old size but not this counter.
        QCOMPARE(sim->requestsSeen, asked);
        QCOMPARE(sim->standingCash().size(), standing);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KICC with its pad, the receipt issued by F1 or by Enter on the amount (what the cashier types there while
    // settlement is open does not change it): each merchant's receipt the host issued is stored with the sale,
    // and the books hold every one of them at its amount.
    void issuedReceiptsStoredWithTheSale_data()
    {
        // A null onAmount selects the F1 path; any text, typed on the amount field and followed by
        // Enter, selects the other. The second row types 7777 there, yet the slot expects 950 and
        // 1,400 in both cases, which proves that the typed amount does not reach the host.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("onAmount");
        QTest::newRow("number, F1") << QStringLiteral("01012345678") << QString();
        QTest::newRow("number Enter, amount typed Enter") << QStringLiteral("4000") << QStringLiteral("7777");
    }
    void issuedReceiptsStoredWithTheSale()
    {
        QFETCH(QString, number);
        QFETCH(QString, onAmount);
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1"));
        vktest::MsgBoxCapture boxes;
        vktest::BooksStart books;
        qsizetype standingBefore = 0;
        Cashier c;
        c.addLogin();
        // The books and the standing receipts are noted after login, when the connection and the
        // simulator exist, and before the first item is rung up. Taken later, this sale would
        // already count as part of the start.
        c.add(QStringLiteral("the books as they start"), [&] {
            if (!salesScreenReady() || !gpCardLibSimulator()) return false;
            books = vktest::booksStart(gAdoMain, thisMonth());
            standingBefore = gpCardLibSimulator()->standingCash().size();
            return true;
        });
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("the number and how it is issued"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(number);
            if (onAmount.isNull()) {
                Cashier::post(Qt::Key_F1);
                return true;
            }
            // The first Enter is delivered at once and moves from the number to the amount, so the
            // text typed next lands there; the Enter posted last issues the receipts.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(onAmount);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("issued, saved"));
        VK_PLAY_CASHIER(c);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        // Skips what earlier slots left at the host, so index 0 is the shop's receipt of this run
        // and index 1 merchant 1's.
        const QList<CardLibSimulator::CashEntry> standing = sim->standingCash().mid(standingBefore);
        QVERIFY2(standing.size() == 2 && standing[0].amount == 950 && standing[1].amount == 1400, qPrintable(mm::texts(boxes).join(u'|')));
        // The highest chit number is this run's sale, as the run stores just one.
        const QString chit = firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit"));
        // Looking a row up by approval number and terminal together ties the amount to the right
        // merchant; a row that carried the other merchant's terminal would not be found.
        for (const auto &e : standing)
            QCOMPARE(firstNumber(QStringLiteral("Select PcdMoney From %1 Where PcdChtNo=%2 And PcdCmitNo='%3' And PcdDanNo='%4'")
                                     .arg(monTable("PanCard"), chit, e.approvalNo, e.terminalId)),
                     e.amount);
        // Judged against the books as noted at the start, so what earlier slots stored is not held
        // against this run.
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), books);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KICC with its pad: one receipt per merchant, the sale saved with both slots, its receipt row, the slip's
    // log row; then the sale recalled as a return and its receipts cancelled per merchant on KIS, each by its own
    // approval.
    void kiccIssueThenKisReturn()
    {
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1"));
        vktest::MsgBoxCapture boxes;
        qsizetype standingBefore = 0;
        qint64 slipsBefore = 0;
        Cashier c;
        using mm::box, mm::label;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("the number typed, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            // Both baselines are taken inside the step, just before F1 issues the receipts.
            standingBefore = gpCardLibSimulator()->standingCash().size();
            slipsBefore = firstNumber(QStringLiteral("Select Count(*) From %1 Where PlgSel=108").arg(monTable("PosLogs")));
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("issued, saved"));
        VK_PLAY_CASHIER(c);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QList<CardLibSimulator::CashEntry> standing = sim->standingCash().mid(standingBefore);
        QCOMPARE(standing.size(), 2);
        // The order of issue is the order of the slots: the shop's terminal first, then merchant
        // 1's.
        QCOMPARE(standing[0].terminalId, QStringLiteral("TIDSHOP"));
        QCOMPARE(standing[0].amount, qint64(950));
        QCOMPARE(standing[1].terminalId, QStringLiteral("TIDM1"));
        QCOMPARE(standing[1].amount, qint64(1400));
        const QString chit = firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit"));
        QCOMPARE(firstNumber(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), chit)), 1);
        for (const auto &e : standing)
            QCOMPARE(firstNumber(QStringLiteral("Select PcdMoney From %1 Where PcdChtNo=%2 And PcdCmitNo='%3' And PcdDanNo='%4'")
                                     .arg(monTable("PanCard"), chit, e.approvalNo, e.terminalId)),
                     e.amount);
        // Unlike the card rows, which are one per merchant, the receipt row carries the whole cash
        // part, 950 + 1,400 = 2,350, and is found under the last merchant's approval number.
        QCOMPARE(firstNumber(QStringLiteral("Select PmoHab From %1 Where PmoCmitNo='%2'").arg(monTable("PanMoney"), standing[1].approvalNo)), 2350);
        // Two receipts were issued, but they make a single log row.
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PlgSel=108").arg(monTable("PosLogs"))), slipsBefore + 1);
        // Kept as bytes because they are searched for in the raw request texts of the return
        // further down.
        const QByteArray shopNo = standing[0].approvalNo.toLatin1(), merchantNo = standing[1].approvalNo.toLatin1();

        // The return, on KIS: each slot's cancellation names that merchant's own receipt of the chit, whatever
        // the cashier typed.
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("10"));
        // A second script for a second run of the program in the same slot. It needs the first
        // run's chit and approval numbers, so the two cannot be separate slots. The message
        // capture goes on collecting across both.
        Cashier r;
        r.addLogin();
        r.add(QStringLiteral("the sale recalled as a return"), [&] {
            if (!salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::type(QStringLiteral("8888"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        r.add(QStringLiteral("its chit number"), [&] {
            frmMain *m = frmMain::instance();
            // Focus on the chit number field is the sign that the return has been accepted so far;
            // typing earlier would put the number into another field.
            if (Cashier::focus() != m->txtChtNo) return false;
            Cashier::type(chit);
            QTest::keyClick(m->txtChtNo, Qt::Key_Return);
            return true;
        });
        r.add(QStringLiteral("to settlement"), [&] {
            frmMain *m = frmMain::instance();
            // The screen alone could be ready before the sale is recalled. The negative total,
            // -950 and -1,400 together, shows that both items are back.
            if (!salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addMultiCashKey(r, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        // Two Enters lead from the number past the amount to the approval field, and one more to
        // the date. Merchant 1's approval number is typed on purpose: the requests checked below
        // must still carry the shop's own number in the shop's slot.
        r.add(QStringLiteral("negative shares; number, approval, date, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            r.check(box("txtiGum")->text() == QStringLiteral("-2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            r.check(label("lblMultiGum00") == QStringLiteral("-950") && label("lblMultiGum01") == QStringLiteral("-1,400"),
                    QStringLiteral("shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(standing[1].approvalNo);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        r.addCloseOnSalesScreen(QStringLiteral("cancelled, saved"));
        VK_PLAY_CASHIER(r);
        sim = gpCardLibSimulator();
        QVERIFY(sim);
        QStringList msgs;
        for (const auto &b : boxes.boxes) msgs << b.text;
        standing.clear();
        // The cancellations made on KIS appear as entries below zero. Filtering by sign is enough
        // here, as no slot before this one leaves a negative entry.
        for (const auto &e : sim->standingCash())
            if (e.amount < 0) standing << e;
        QVERIFY2(standing.size() == 2 && standing[0].amount == -950 && standing[1].amount == -1400, qPrintable(msgs.join(u'|')));
        QList<QByteArray> sent;
        // The calls are taken from the simulator's whole record; the count of two holds because
        // this return is the first use of KIS. value(0) yields an empty text for a call without
        // any, which then fails the checks instead of reading out of range.
        for (const auto &call : sim->calls)
            if (call.name == QStringLiteral("VB_Nacf_approval")) sent << call.texts.value(0);
        QCOMPARE(sent.size(), 2);
        for (const QByteArray &t : sent) QVERIFY(t.mid(1, 2) == "H2");
        // Checked both ways round, so that a request naming both receipts, or the two swapped,
        // would fail.
        QVERIFY(sent[0].contains(shopNo) && !sent[0].contains(merchantNo));
        QVERIFY(sent[1].contains(merchantNo) && !sent[1].contains(shopNo));
        // Were no return stored, the highest chit number would still be the sale's; the comparison
        // with chit rules that out before the sums are read.
        const QString back = firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit"));
        QVERIFY(back != chit);
        QCOMPARE(firstNumber(QStringLiteral("Select Sum(PcdMoney) From %1 Where PcdChtNo=%2").arg(monTable("PanCard"), back)), -2350);
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PmoHab=-2350").arg(monTable("PanMoney"))), 1);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KICC with its pad: the shop's receipt issued, merchant 1 refused and the shop's receipt not taken back
    // in the run; Esc takes it back at the host, whose reply may carry no number of its own. The exchanges are
    // recorded on no chit, each under a number (the cancellation without one under the receipt it took back),
    // the sale is not stored.
    void escAfterSomeSlotsTakesThemBack_data()
    {
        // The enum value travels as an int and is cast back where the host is scripted and where
        // the expected number is chosen.
        QTest::addColumn<int>("takenBack");  // the host's answer to the cancellation of Esc
        QTest::newRow("cancelled under its own number") << int(CardLibSimulator::Answer::Approve);
        QTest::newRow("cancelled, answered without a number") << int(CardLibSimulator::Answer::NoApprovalNo);
    }
    void escAfterSomeSlotsTakesThemBack()
    {
        QFETCH(int, takenBack);
        // Set again here because the slot before leaves the setting at 10.
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1"));
        vktest::MsgBoxCapture boxes;
        const QString sales = QStringLiteral("Select Count(*) From ") + monTable("PanChit");
        const QString rowsOfNoChit = QStringLiteral("Select Count(*) From %1 Where PmoChtNo=0").arg(monTable("PanMoney"));
        qint64 salesBefore = -1, rowsBefore = -1;
        qsizetype standing = 0;
        Cashier c;
        using mm::box, mm::label;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("the number, F1: the shop issued, merchant 1 refused, the shop kept"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            CardLibSimulator *sim = gpCardLibSimulator();
            standing = sim->standingCash().size();
            salesBefore = firstNumber(sales);
            rowsBefore = firstNumber(rowsOfNoChit);
            sim->unscriptHost();
            // The host gives its answers in this order: the shop's receipt approved, merchant 1's
            // declined, the run's own attempt to take the shop's back declined, and the
            // cancellation asked by Esc answered as the data row says. A change in the number of
            // requests would shift the answers onto the wrong exchanges.
            for (auto kind : {CardLibSimulator::Answer::Approve, CardLibSimulator::Answer::Decline, CardLibSimulator::Answer::Decline,
                              CardLibSimulator::Answer(takenBack)}) {
                CardLibSimulator::HostAnswer a;
                a.kind = kind;
                a.text = QStringLiteral("거래거절");
                sim->scriptHost(a);
            }
            Cashier::type(QStringLiteral("01012345678"));
            // Sent synchronously, unlike the Esc below, so that both slots and the failed undo are
            // over when the status labels are read.
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("ERR"),
                    QStringLiteral("status ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            c.check(sim->standingCash().size() == standing + 1, QStringLiteral("the shop's receipt does not stand"));
            // Drops the messages of the refusal, leaving those that Esc brings for the next step.
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("told it was cancelled; settlement closed unsaved"), [&] {
            if (!salesScreenReady()) return false;
            c.check(mm::texts(boxes).contains(QStringLiteral("판매를 저장하지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 거래취소했습니다.")),
                    QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            c.check(firstNumber(sales) == salesBefore, QStringLiteral("a sale stored"));
            // The issue and its cancellation, each a row of its own.
            c.check(firstNumber(rowsOfNoChit) == rowsBefore + 2, QStringLiteral("rows on no chit: %1").arg(firstNumber(rowsOfNoChit) - rowsBefore));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(sim->standingCash().size(), standing);
        // The issue and its cancellation at the host, and their rows: the cancellation's under a number, that of
        // the receipt it took back when its reply carried none.
        QVERIFY(sim->cashLedger.size() >= 2);
        // The last two ledger entries are this run's exchanges, as nothing follows the
        // cancellation at the host. The size check above keeps the index in range.
        const CardLibSimulator::CashEntry issue = sim->cashLedger[sim->cashLedger.size() - 2], back = sim->cashLedger.last();
        QVERIFY2(issue.amount > 0 && back.amount == -issue.amount, qPrintable(QStringLiteral("%1 / %2").arg(issue.amount).arg(back.amount)));
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoHab, PmoCmitNo From %1 Where PmoChtNo=0 Order By PmoNo Desc").arg(monTable("PanMoney"))));
        QStringList rows;
        // The two newest rows come in descending order and are prepended, so the list reads issue
        // first, cancellation second. Amounts are cut to whole numbers and numbers trimmed to
        // compare as plain text.
        for (int i = 0; i < 2 && !rs->eof(); ++i, rs->moveNext()) rows.prepend(QStringLiteral("%1 %2").arg(gcVal(rs->field(0)).wholeTrunc()).arg(gsVal(rs->field(1)).trimmed()));
        CloseRs(rs);
        // With an approval number A for the issue and B for the cancellation, the rows read "950
        // A", "-950 B". When the reply carries no number, the second must read "-950 A".
        const QString backNo = CardLibSimulator::Answer(takenBack) == CardLibSimulator::Answer::NoApprovalNo ? issue.approvalNo : back.approvalNo;
        // Without this, two empty numbers would match each other in the comparison below.
        QVERIFY(!issue.approvalNo.isEmpty() && !backNo.isEmpty());
        QCOMPARE(rows, (QStringList{QStringLiteral("%1 %2").arg(issue.amount).arg(issue.approvalNo), QStringLiteral("%1 %2").arg(back.amount).arg(backNo)}));
        // Takes the script off the simulator, which later slots use as well.
        sim->unscriptHost();
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KICC with its pad: each merchant's receipt issued for a sale whose store the shop refuses stays with the
    // sale; F9 empties the sale and they are written as receipts of no sale. The next sale, paid in cash,
    // carries none of them on its card rows: the books hold each receipt once, as the host does.
    void keptReceiptsTheSaleEnds()
    {
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1"));
        vktest::MsgBoxCapture boxes;
        vktest::BooksStart books;
        vktest::ShopFault refused{QStringLiteral("refused"), thisMonth()};
        // The test's own connection, apart from the program's, through which the fault is made and
        // lifted while the program runs.
        const DbConn shop = vktest::openShop();
        const QString sales = QStringLiteral("Select Count(*) From ") + monTable("PanChit");
        const QString cardRows = QStringLiteral("Select Count(*) From ") + monTable("PanCard");
        qint64 salesBefore = -1, cardRowsBefore = -1;
        qsizetype standingBefore = 0;
        QString toldKept, toldGone;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the books as they start"), [&] {
            if (!salesScreenReady() || !gpCardLibSimulator()) return false;
            books = vktest::booksStart(gAdoMain, thisMonth());
            standingBefore = gpCardLibSimulator()->standingCash().size();
            salesBefore = firstNumber(sales);
            cardRowsBefore = firstNumber(cardRows);
            return true;
        });
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("the shop refuses the sale's rows; M"), [&] {
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            // Made only once settlement is open, so that login and ringing up meet a working shop
            // and the refusal falls on storing the sale.
            refused.make(shop);
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("the number, F1"), [] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("the store refused; F9 empties the sale"), [&] {
            // The message is awaited together with the sales screen, as it is the sign that the
            // store was tried and refused.
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            toldKept = mm::texts(boxes).join(u'|');
            boxes.boxes.clear();
            // Lifted before F9, since emptying the sale writes the kept receipts, and the next
            // sale has to be stored too.
            refused.lift(shop);
            // Up and F9 once for each of the two goods; the sale is empty after the second. The
            // keys are delivered synchronously, so the messages they bring can be read right
            // after.
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            toldGone = mm::texts(boxes).join(u'|');
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("the next sale rung up"), {QStringLiteral("8801043014809")});
        mm::addPaidInCash(c);
        c.addCloseOnSalesScreen(QStringLiteral("the next sale stored"));
        VK_PLAY_CASHIER(c);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const QList<CardLibSimulator::CashEntry> standing = sim->standingCash().mid(standingBefore);
        // The refused store does not cancel anything at the host: both receipts still stand after
        // the next sale.
        QVERIFY2(standing.size() == 2 && standing[0].amount == 950 && standing[1].amount == 1400, qPrintable(toldKept));
        QVERIFY2(toldKept.contains(QStringLiteral("판매를 저장하지 못했습니다")), qPrintable(toldKept));
        for (const auto &e : standing)
            QVERIFY2(toldGone.contains(QStringLiteral("현금영수증(승인번호 %1, %2원)").arg(e.approvalNo, gsGumText(Currency(e.amount), 0))), qPrintable(toldGone));
        // One more sale and no more card rows: the refused sale left nothing, and the next one,
        // paid in cash, did not pick up the kept receipts. That they are in the books at all is
        // left to the audit below.
        QCOMPARE(firstNumber(sales), salesBefore + 1);
        QCOMPARE(firstNumber(cardRows), cardRowsBefore);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), books);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

// The class has Q_OBJECT in a source file, so its generated moc code is included after it, here at
// the end.
VK_PROGRAM_TEST_MAIN(TstMultiMerchantCashReceiptE2e)
#include "tst_multi_merchant_cash_receipt_e2e_db.moc"
