// A sale split over two merchants through the running program: login, a shop item and an item of merchant 1,
// some cash, F3 on the multi-merchant settlement screen, the card approved on merchant 1's terminal ID by the
// simulated KICC sign pad, and the sale stored with one card row for merchant 1. Then a shop on KIS: no cash,
// both merchants approved each under its terminal ID, two card rows stored. A sale paid partly by card is not
// paid back in cash through return mode.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/card_kept.h"
#include "settlement/multi_card_kept.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

// One row of the month's card table as the checks below read it. card is the part of a merchant's
// share paid by card and money the part paid in cash, so a share of 1,400 with 50 in cash is held
// as 1350 and 50. seq is the merchant's slot, 0 for the shop and 1 for merchant 1.
struct CardRow {
    QString cmitNo, danNo, cardNo;
    Currency card, money;
    qint16 seq = 0;
};

// Reads the whole table of this month, not the rows of one sale. A caller either runs while a
// single sale is stored or picks its rows out by approval number. A null recordset gives an empty
// list, which the callers' size checks then catch.
QList<CardRow> cardRows(const DbConn &c, const QString &table)
{
    QList<CardRow> out;
    RsPtr rs;
    // The fields are read below by position, so the order of the columns here must match the order
    // of CardRow's members. Sorting by slot lets the checks address a sale's rows by index.
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdCmitNo, PcdDanNo, PcdCardNo, PcdCardGum, PcdMoney, PcdSeqNo From %1 Order By PcdSeqNo")
                                     .arg(gsMonTableName(QString(), table, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << CardRow{gsVal(rs->field(0)), gsVal(rs->field(1)), gsVal(rs->field(2)), gcVal(rs->field(3)), gcVal(rs->field(4)),
                       qint16(gcVal(rs->field(5)).wholeTrunc())};
    CloseRs(rs);
    return out;
}

} // namespace

// The slots run in the order they are declared and share one home folder and its databases. The
// first one counts on finding no earlier card row or approval; the later ones compare with a count
// taken beforehand, filter by approval number or read the newest chit. A saved network setting
// also stays in force for the slots after it.
class TstMultiMerchantSaleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
    }

    // The goods cost 950 at the shop and 1,400 at merchant 1. The 1,000 typed in cash pays the
    // shop's 950 first and 50 of merchant 1's share, which leaves 1,350 for the card, all of it
    // merchant 1's.
    void splitSaleApprovedPerMerchantAndStored()
    {
        // The steps below are only queued and run inside VK_PLAY_CASHIER. What they capture by
        // reference has to live in this function until that call is done.
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] { return mm::texts(boxes); };
        Cashier c;
        using mm::box, mm::label;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("multi-merchant settlement: shares shown, cash typed, F3"), [&] {
            // A step that returns false is tried again later, so this guard must come before any
            // check or key. Keys typed earlier would go to whatever window has the focus at that
            // moment.
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            c.check(label("lblMultiGum00") == QStringLiteral("950"), QStringLiteral("shop share ") + label("lblMultiGum00"));
            c.check(label("lblMultiGum01") == QStringLiteral("1,400"), QStringLiteral("merchant 1 ") + label("lblMultiGum01"));
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption"));
            // The cash-receipt key has its own flow (tst_multi_merchant_cash_receipt_e2e_db).
            c.check(texts().isEmpty(), QStringLiteral("messages: ") + texts().join(u'/'));
            Cashier::type(QStringLiteral("1000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("card screen: the card part of merchant 1 only"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            c.check(box("txtiGum")->text() == QStringLiteral("1,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            // The shop's label is blank because cash covered its whole share; only slot 1 still
            // has something to approve.
            c.check(label("lblMultiGum00").isEmpty() && label("lblMultiGum01") == QStringLiteral("1,350"),
                    QStringLiteral("card shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            // The text of a swipe: the digits before the equals sign are the card number, and the
            // rows checked below may hold only its first six and last four.
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);

        // Fetched after the run, since the pointer can be null before the program has set up its
        // card library.
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const QList<CardLibSimulator::LedgerEntry> open = sim->openApprovals();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0].terminalId, QStringLiteral("TIDM1"));
        QCOMPARE(open[0].amount, qint64(1350));
        // The open approvals are the stored card rows, on both databases, the card masked.
        for (const QList<CardRow> &rows : {cardRows(gAdoMain, QStringLiteral("PanCard")), cardRows(gAdoPos, QStringLiteral("PanCardT"))}) {
            // The shop's part was all cash: it has no approval and no card row.
            QCOMPARE(rows.size(), 1);
            // Slot 1 even though it is the only row: the number names the merchant and is not a
            // running count of the rows.
            QCOMPARE(rows[0].seq, qint16(1));
            QCOMPARE(rows[0].cmitNo, open[0].approvalNo);
            QCOMPARE(rows[0].danNo, QStringLiteral("TIDM1"));
            // The two parts add up to merchant 1's share again, 1350 + 50 = 1400.
            QCOMPARE(rows[0].card, Currency(1350));
            QCOMPARE(rows[0].money, Currency(50));
            // The swiped text's number masked, its track data not kept.
            QCOMPARE(rows[0].cardNo, QStringLiteral("941012******1234"));
        }
        // Once the sale is stored, neither the single-card nor the multi-merchant record may still
        // hold an approval.
        QVERIFY(!gtCardKept.held && !gtMultiCardKept.anyHeld());
        // These connections are globals that outlive the slot. They are dropped after the last
        // query so that the next slot's run starts without them.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // With no cash, both shares go to the card whole, 950 + 1400 = 2350, and each must be approved
    // under its own terminal ID, the shop's first.
    void kisApprovesBothMerchantsAndStores()
    {
        // Saved before the program starts its run; the card screen step checks giSetVan to prove
        // that the setting was really taken up.
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("10")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        // The ledger still holds the approval of the slot before, so only entries past this count
        // belong to this run. The count is 0 when no simulator exists yet, as when this slot is
        // run alone.
        const qsizetype before = gpCardLibSimulator() ? gpCardLibSimulator()->ledger.size() : 0;
        Cashier c;
        using mm::box, mm::label;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: F3 with no cash"), Qt::Key_F3);
        c.add(QStringLiteral("card screen: both merchants' card parts"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            c.check(giSetVan == 10, QStringLiteral("network ") + QString::number(giSetVan));
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            c.check(label("lblMultiGum00") == QStringLiteral("950") && label("lblMultiGum01") == QStringLiteral("1,400"),
                    QStringLiteral("card shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        // This step closes the window itself instead of using addCloseOnSalesScreen, because the
        // caption and the partner number have to be read while the sales screen is still open.
        c.add(QStringLiteral("sales screen reset after the multi-merchant sale"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->Label7->text() == QStringLiteral("잔돈"), QStringLiteral("caption ") + m->Label7->text());
            c.check(m->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner ") + m->txtTrsNo->text());
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const QList<CardLibSimulator::LedgerEntry> run = sim->ledger.mid(before);
        QCOMPARE(run.size(), 2);
        QCOMPARE(run[0].terminalId, QStringLiteral("TIDSHOP"));
        QCOMPARE(run[0].amount, qint64(950));
        QCOMPARE(run[1].terminalId, QStringLiteral("TIDM1"));
        QCOMPARE(run[1].amount, qint64(1400));
        QVERIFY(!run[0].cancelled && !run[1].cancelled);
        // The two approval calls are counted together: either may serve a merchant, but there must
        // be two in all, one per approval.
        QCOMPARE(sim->callNames().count(QStringLiteral("VB_Nacf_approval")) + sim->callNames().count(QStringLiteral("VB_Nacf_Sign_Approval")), 2);
        for (const QList<CardRow> &all : {cardRows(gAdoMain, QStringLiteral("PanCard")), cardRows(gAdoPos, QStringLiteral("PanCardT"))}) {
            // The table also holds the row of the earlier split sale, so rows are matched by this
            // run's approval numbers. Filtering keeps the slot order, which leaves the shop at
            // index 0 and merchant 1 at index 1.
            QList<CardRow> rows;
            for (const CardRow &r : all)
                if (r.cmitNo == run[0].approvalNo || r.cmitNo == run[1].approvalNo) rows << r;
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[0].seq, qint16(0));
            QCOMPARE(rows[0].danNo, QStringLiteral("TIDSHOP"));
            QCOMPARE(rows[0].card, Currency(950));
            QCOMPARE(rows[1].seq, qint16(1));
            QCOMPARE(rows[1].danNo, QStringLiteral("TIDM1"));
            QCOMPARE(rows[1].card, Currency(1400));
            QCOMPARE(rows[1].cardNo, QStringLiteral("941012******1234"));
        }
        QVERIFY(!gtCardKept.held && !gtMultiCardKept.anyHeld());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Instalments typed for shares too small for them: answered no, the keys are back in the card box; answered
    // yes, every share is approved as a lump sum and the sale says so, not the months typed.
    void smallSharesGoAsLumpSum()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        // Message boxes are answered No until the step further down changes the answer, so the
        // first F1 is turned down and the second goes through.
        vktest::MsgBoxCapture boxes(7 /* vbNo */);
        Cashier c;
        using mm::box;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
        c.add(QStringLiteral("card swiped, Enter"), [] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("3 months, F1"), [] {
            // Waits until the whole text of the instalment box is selected, so that the typed 3
            // replaces what stands there instead of being added to it.
            if (!mm::typingIn("frmCardMulti", "txtiHalbu") || box("txtiHalbu")->selectedText() != box("txtiHalbu")->text()) return false;
            Cashier::type(QStringLiteral("3"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("answered no: the keys in the card box"), [&] {
            // Waits for the lump-sum question to have been asked, not just for the window, which
            // was already open before F1 took effect.
            if (!Cashier::activeModalIs("frmCardMulti") || !mm::texts(boxes).join(u'|').contains(QStringLiteral("일시불로 처리됩니다")))
                return false;
            c.check(Cashier::focus() == box("txtiCard"),
                    QStringLiteral("focus on ") + (Cashier::focus() ? Cashier::focus()->objectName() : QStringLiteral("nothing")));
            // The answer must change before F1 is pressed again, or the question would be turned
            // down a second time and the sale never stored.
            boxes.answer = 6; // vbYes
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved as lump sums"));

        VK_PLAY_CASHIER(c);

        // Both databases are checked, the month's chit table in each. The highest chit number
        // comes first, so the first row is the sale just made and earlier chits don't matter.
        for (const auto &[conn, table] : {std::pair{gAdoMain, QStringLiteral("PanChit")}, std::pair{gAdoPos, QStringLiteral("PanChitT")}}) {
            RsPtr rs;
            glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PctCDGubun From %1 Order By PctChtNo Desc").arg(gsMonTableName(QString(), table, thisMonth()))));
            QCOMPARE(gsVal(rs->field(0)), QStringLiteral("00"));
            CloseRs(rs);
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A sale paid partly by card, recalled by its chit number in return mode (F12, 8888): refused in Korean and
    // sent to its card cancellation, since its card part goes back only through the host; nothing recalled,
    // stored or asked of the host.
    void cardSaleRefusedInReturnMode()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        // Filled in by a step once the sale is stored. The check after the run that chtNo is no
        // longer 0 shows that the step was reached, so the comparisons with chits and asked mean
        // something.
        qint32 chtNo = 0, asked = 0;
        qint64 chits = 0;
        const auto storedChits = [] { return mm::firstNumber(QStringLiteral("Select Count(*) From ") + mm::monTable("PanChit")); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        // 1,000 in cash leaves 1,350 for the card, which makes this a sale of mixed payment.
        c.add(QStringLiteral("1,000 in cash, F3"), [] {
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            Cashier::type(QStringLiteral("1000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("the rest by card"), [] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("stored; F12, 8888"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            // Taken after the sale is stored and before return mode begins, so the sale's own chit
            // and approval are already in the counts and any difference at the end comes from the
            // recall.
            chtNo = goSetBFChtNo;
            chits = storedChits();
            asked = gpCardLibSimulator()->requestsSeen;
            // Emptied so that the next step can insist on exactly one message, the refusal.
            boxes.boxes.clear();
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({"8888"});
            return true;
        });
        c.add(QStringLiteral("the chit: refused"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtChtNo) return false;
            Cashier::type(QString::number(chtNo));
            // keyClick returns only after the key has been handled, so the refusal can be read on
            // the next line.
            QTest::keyClick(m->txtChtNo, Qt::Key_Return);
            const QStringList told = mm::texts(boxes);
            // The size is tested first, so first() is not reached on an empty list.
            c.check(told.size() == 1 && told.first().contains(QStringLiteral("카드 결제는 카드 취소로만 돌려줍니다"))
                        && told.first().contains(QStringLiteral("F11")) && boxes.boxes.first().title == QStringLiteral("반품불가"),
                    QStringLiteral("told: ") + told.join(u'|'));
            // The first cell of the goods grid is still blank, so no line of the refused chit was
            // brought back.
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled"));
            // Leaves the chit number box, so that the closing step can find the sales screen ready
            // again.
            QTest::keyClick(m->txtChtNo, Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("back on the sale"));

        VK_PLAY_CASHIER(c);
        QVERIFY(chtNo != 0);
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantSaleE2e)
#include "tst_multi_merchant_sale_e2e_db.moc"
