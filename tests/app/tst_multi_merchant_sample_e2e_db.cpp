// The multi-merchant sample as a newcomer gets it: prepared fresh by the program's command, then a sale over
// the shop and its three merchants paid by card through the running program, approved per merchant under each
// merchant's terminal ID, and cancelled with F11, all by keys.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QProcess>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

// The bare number serves twice: with the track text added it is the swipe that pays, and alone it
// is what the cashier types to find the sale for cancelling. Both must be the same card.
const QString kCard = QStringLiteral("9410123412341234");

// "slot amount terminal" of the card rows of one chit.
QStringList cardRows(const DbConn &c, const QString &base, qint64 chit)
{
    // The chit number is bound as a parameter, while the table name, which cannot be bound, is put
    // into the text. Sorting by slot makes the list comparable with a literal one.
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdSeqNo, PcdCardGum, PcdDanNo From %1 Where PcdChtNo=? Order By PcdSeqNo")
                                     .arg(gsMonTableName(QString(), base, thisMonth())),
                                 {chit}));
    QStringList rows;
    // A row of slot 1 with 1,400 at SIMM0101 becomes "1 1400 SIMM0101"; a cancelled one carries a
    // minus sign before the amount.
    for (; !rs->eof(); rs->moveNext())
        rows << QStringLiteral("%1 %2 %3").arg(gsVal(rs->field(0)), gcVal(rs->field(1)).toString(), gsVal(rs->field(2)));
    CloseRs(rs);
    return rows;
}

} // namespace

// Both tests work on the one sample prepared in initTestCase, and their order matters: the first
// expects exactly two chits and four approvals, and the second relies on the chits left behind
// having a card amount other than 0.
class TstMultiMerchantSampleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // frmMain is given the address of this member, so it has to live as long as the test object
    // and not just for initTestCase.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QStringList args{"--home", home.path(), "--prepare-sample", "multi-merchant"};
        // A Pg run has to name the shop's database as well; otherwise the home folder is all the
        // command is given.
        if (vktest::isPg()) {
            DbConn shop;
            VK_OPEN_TEST_DB(shop);
            args << "--shop-db" << vktest::testDbConnStr();
        }
        QProcess prepare;
        // The sample is made by the real program in a process of its own, with up to three minutes
        // to finish. Both the exit status and the exit code are tested, as the code means nothing
        // after a crash; the program's error output is shown on failure.
        prepare.start(QStringLiteral(VK_PROGRAM), args);
        QVERIFY(prepare.waitForFinished(180000));
        QVERIFY2(prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0, prepare.readAllStandardError().constData());
        // Set only after the preparation has succeeded, so that this process works in the folder
        // the other one has just filled.
        ProgramFolder::set(home.path());
        frmMain::setScanPort(&scanPort);
    }

    void splitSaleApprovedPerMerchantThenCancelledByF11()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.addGoodsToSettlement(QStringLiteral("goods of the shop and of each merchant"),
                             {"8801043014809", "8801019306402", "8801056038014", "8801051123456"});
        c.add(QStringLiteral("each merchant's share; all by card"), [&c] {
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            // The shop's 950 and the merchants' 1,400, 1,600 and 3,000 make 6,950, and with no
            // cash typed all of it goes to the card.
            c.check(mm::label("lblHabGum") == QStringLiteral("6,950"), QStringLiteral("total ") + mm::label("lblHabGum"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("card swiped"), [] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            Cashier::type(kCard + QStringLiteral("=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("stored; F11"), [] {
            if (!salesScreenReady()) return false;
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("the sale listed by its card, F1"), [&c] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            // The four approvals belong to one sale, so the list shows one row, not four. It can
            // be read at once because keyClick has already handled Enter.
            c.check(Cashier::child<SpreadGrid>("vaSpread1")->MaxRows() == 1, QStringLiteral("rows"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("cancelled and stored"));
        VK_PLAY_CASHIER(c);
        QStringList shown;
        // The message that a port cannot be found is let pass, since it depends on the machine
        // running the test; any other message fails it.
        for (const auto &b : boxes.boxes)
            if (!b.text.startsWith(QStringLiteral("포트를 찾을 수 없습니다"))) shown << b.text;
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'/')));

        // One approval per merchant under its own terminal ID, every one cancelled at the network.
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QStringList approvals;
        for (const CardLibSimulator::LedgerEntry &e : sim->ledger)
            approvals << QStringLiteral("%1 %2 %3").arg(e.terminalId).arg(e.amount).arg(e.cancelled ? "cancelled" : "open");
        // A cancellation marks the approval's own entry instead of adding one, so there are four
        // entries and not eight, in slot order.
        QCOMPARE(approvals, (QStringList{"SIMM0100 950 cancelled", "SIMM0101 1400 cancelled", "SIMM0102 1600 cancelled",
                                         "SIMM0103 3000 cancelled"}));
        // The sale and its cancellation on both databases, each slot under its merchant's terminal ID.
        for (const auto &[conn, suffix] : {std::pair{gAdoMain, QString()}, std::pair{gAdoPos, QStringLiteral("T")}}) {
            RsPtr rs;
            // glOpenRs gives the number of rows, here the sale and its cancellation. Sorting by
            // card amount downwards puts 6950 before -6950, so the two are told apart without
            // relying on their chit numbers.
            QCOMPARE(glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctCard From %1 Order By PctCard Desc")
                                                       .arg(gsMonTableName(QString(), QStringLiteral("PanChit") + suffix, thisMonth())))),
                     2);
            const qint64 sale = gcVal(rs->field(0)).wholeTrunc();
            QCOMPARE(gcVal(rs->field(1)), Currency(6950));
            rs->moveNext();
            const qint64 back = gcVal(rs->field(0)).wholeTrunc();
            QCOMPARE(gcVal(rs->field(1)), Currency(-6950));
            CloseRs(rs);
            QCOMPARE(cardRows(conn, QStringLiteral("PanCard") + suffix, sale),
                     (QStringList{"0 950 SIMM0100", "1 1400 SIMM0101", "2 1600 SIMM0102", "3 3000 SIMM0103"}));
            // The cancellation is a chit of its own that mirrors the sale slot by slot with the
            // amounts negated.
            QCOMPARE(cardRows(conn, QStringLiteral("PanCard") + suffix, back),
                     (QStringList{"0 -950 SIMM0100", "1 -1400 SIMM0101", "2 -1600 SIMM0102", "3 -3000 SIMM0103"}));
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The merchants' cash receipts from settlement (M) on the sign pad: slot 2 refused, slots 0 and 1 taken
    // back at the network, then Esc. The sale stays unsaved; every receipt the network accepted, each issue
    // and each cancellation, has a cash-receipt row of its own under its own approval number.
    void cashReceiptsTakenBackThenEsc()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.addGoodsToSettlement(QStringLiteral("goods of the shop and of two merchants"), {"8801043014809", "8801019306402", "8801056038014"});
        mm::addMultiCashKey(c, QStringLiteral("cash receipts: M"), Qt::Key_M);
        c.add(QStringLiteral("the number typed; F1 with slot 2 refused"), [&c] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            using A = CardLibSimulator::Answer;
            // The answers are used up in order: slots 0 and 1 are issued, slot 2 is declined, and
            // the last two approve the cancellations of the receipts already issued. One answer
            // fewer would leave a cancellation unscripted.
            for (A a : {A::Approve, A::Approve, A::Decline, A::Approve, A::Approve}) gpCardLibSimulator()->scriptHost({a, {}, {}});
            Cashier::type(QStringLiteral("01012345678"));
            // The whole exchange, roll-back included, is over when keyClick returns, so the
            // outcome labels can be read straight away. Slots 0 and 1 still show OK although their
            // receipts have been taken back.
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            const QStringList shown{mm::label("lblGabu0"), mm::label("lblGabu1"), mm::label("lblGabu2")};
            c.check(shown == QStringList{"OK", "OK", "ERR"}, QStringLiteral("outcomes ") + shown.join(u'/'));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("settlement left unsaved"));
        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QVERIFY(sim->standingCash().isEmpty());
        QStringList accepted;
        for (const CardLibSimulator::CashEntry &e : sim->cashLedger) accepted << QStringLiteral("%1 %2").arg(e.amount).arg(e.approvalNo);
        // Unlike the card ledger, this one has an entry for each cancellation: two issues and two
        // cancellations make four, and the declined slot 2 leaves none.
        QCOMPARE(accepted.size(), 4);
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoHab, PmoCmitNo, PmoChtNo From %1 Order By PmoNo")
                                                .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth()))));
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) {
            // The sale was never stored, so the receipt rows carry chit number 0.
            QCOMPARE(gcVal(rs->field(2)), Currency());
            rows << QStringLiteral("%1 %2").arg(gcVal(rs->field(0)).wholeTrunc()).arg(gsVal(rs->field(1)));
        }
        CloseRs(rs);
        // Both lists hold the amount and the approval number in the same form, so this compares
        // the stored rows with the network's entries one by one and in order.
        QCOMPARE(rows, accepted);
        // value() gives an empty string for a missing row, so a short list fails here with its
        // contents shown. The blank after each amount keeps 950 from matching a longer number.
        QVERIFY2(rows.value(0).startsWith(QStringLiteral("950 ")) && rows.value(1).startsWith(QStringLiteral("1400 "))
                     && rows.value(2).startsWith(QStringLiteral("-950 ")) && rows.value(3).startsWith(QStringLiteral("-1400 ")),
                 qPrintable(rows.join(u'|')));
        // A sale settled without a card would have a card amount of 0. The chits of the test
        // before have 6950 and -6950, so no row here means that this settlement stored nothing.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctCard=0")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))),
                 0);
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstMultiMerchantSampleE2e)
#include "tst_multi_merchant_sample_e2e_db.moc"
