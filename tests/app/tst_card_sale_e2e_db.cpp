// A card sale through the running program: login, a sale, F3 in settlement, the card typed on the approval
// screen and approved by the simulated card host the sample shop uses; a declined card first.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "printing/receipt_file.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {



} // namespace


// Plays scripted cashier runs through the sample shop's program and then compares two records of
// the outcome: the simulator's ledger of approvals and the card rows that storedCards reads back
// from the databases. Each slot queues its steps on a Cashier, plays them, checks the results and
// drops the global connections gAdoMain and gAdoPos. The simulator's ledger is shared between the
// slots, so the first slot can count from nothing, while the later ones take a baseline or look at
// the newest entry.
struct StoredCard {
    QString cmitNo, cardNo, comNo, gubun;
    Currency card;
};

// Reads this month's table for the base name in chit. Sorting by PctChtNo puts the highest sale
// number at the end, which is why a caller can take last() as the newest sale.
QList<StoredCard> storedCards(const DbConn &c, const QString &chit)
{
    QList<StoredCard> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctCardNo, PctCdComNo, PctCDGubun, PctCard From %1 Order By PctChtNo")
                                     .arg(gsMonTableName(QString(), chit, thisMonth()))));
    // Fields are read by position, so the Select list, these indexes and the member order of
    // StoredCard must stay in step. An empty table simply gives an empty list.
    for (; !rs->eof(); rs->moveNext())
        out << StoredCard{gsVal(rs->field(0)), gsVal(rs->field(1)), gsVal(rs->field(2)), gsVal(rs->field(3)), gcVal(rs->field(4))};
    CloseRs(rs);
    return out;
}

// Qt Test runs the slots in the order they are declared. declinedThenApproved has to stay first,
// because it expects exact totals such as one open approval and one stored row.
class TstCardSaleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Kept as a member beside home so that both outlive every slot; QTemporaryDir deletes its
    // folder when it is destroyed.
    SimulatedScanPort scanPort;

private slots:
    // Qt Test calls this once before the first slot, so one preparation serves the whole class.
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void declinedThenApproved()
    {
        Cashier c;
        // Gives null unless the card screen is the current modal. The steps test this before
        // calling box, which dereferences the modal without a check of its own.
        auto cardScreen = [] { return Cashier::modalIs("frmCardChk") ? Cashier::modal() : nullptr; };
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("approval screen: an odd card is declined"), [&] {
            // Returning false means the step has not done its work because the screen or the focus
            // is not there yet. Nothing may be typed before this point, or the keys would land
            // elsewhere.
            if (!cardScreen() || Cashier::focus() != box("txtiCard")) return false;
            // The box shows the amount with a thousands separator, 2,350, while the ledger and the
            // database are compared with the plain number 2350 further down.
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            c.check(box("txtiHalbu")->text() == QStringLiteral("00"), QStringLiteral("months ") + box("txtiHalbu")->text());
            Cashier::type(QStringLiteral("9410123412341235"));
            auto *commit = Cashier::modal()->findChild<QPushButton *>(QStringLiteral("cmdiCommit"));
            c.check(commit && commit->isEnabled(), QStringLiteral("approve button greyed while F1 approves"));
            // F1 is sent to whichever widget has the focus, here the card box, so approval must
            // work from there without the button being pressed.
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("declined: reply shown, screen open"), [&] {
            if (!cardScreen()) return false;
            auto *msg = Cashier::modal()->findChild<QLabel *>(QStringLiteral("lblMsg2"));
            c.check(msg && msg->text().contains(QStringLiteral("거래거절")), QStringLiteral("message ") + (msg ? msg->text() : QString()));
            // Both shared records must be blank after the refusal: no approval number in either
            // and a zero card amount in gtPanChit.
            c.check(gtCardCmit.gsCmitNo.isEmpty() && gtPanChit.PctCmitNo.isEmpty() && gtPanChit.PctCard.isZero(),
                    QStringLiteral("card result kept after a decline"));
            c.check(box("txtiGum")->isEnabled() && box("txtiCard")->isEnabled(), QStringLiteral("boxes locked after a decline"));
            auto *commit = Cashier::modal()->findChild<QPushButton *>(QStringLiteral("cmdiCommit"));
            c.check(commit && commit->isEnabled(), QStringLiteral("approve button greyed after a decline while F1 approves"));
            // The next card goes in by keys alone: the card box has the keyboard, its text selected.
            c.check(Cashier::focus() == box("txtiCard"), QStringLiteral("keys not in the card box after a decline"));
            // Only the last digit differs from the refused card, 4 instead of 5. Amount and months
            // are not touched, so the card number is the one input that changes between the two
            // requests.
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        // One request for the refused card and one for the approved card. Only the second leaves
        // an open approval.
        QCOMPARE(sim->requestsSeen, 2);
        const QList<CardLibSimulator::LedgerEntry> open = sim->openApprovals();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0].amount, qint64(2350));
        // The sale must be in both databases, under PanChit in one and PanChitT in the other.
        // Exactly one row in each shows that the refused attempt stored nothing.
        for (const QList<StoredCard> &db : {storedCards(gAdoMain, QStringLiteral("PanChit")), storedCards(gAdoPos, QStringLiteral("PanChitT"))}) {
            QCOMPARE(db.size(), 1);
            // Matching the simulator's own approval number ties the stored row to that very
            // approval and not just to an equal amount.
            QCOMPARE(db[0].cmitNo, open[0].approvalNo);
            QCOMPARE(db[0].card, Currency(2350));
            // The stored number keeps the first six and last four of the sixteen digits, with six
            // stars between them.
            QCOMPARE(db[0].cardNo, QStringLiteral("941012******1234"));
            QCOMPARE(db[0].comNo, QStringLiteral("0026"));
            QCOMPARE(db[0].gubun, QStringLiteral("00"));
        }
        // Every exchange logged, the card number never in full.
        RsPtr rs;
        // Sorted by log number so that the kinds come out in sequence; the comparison below
        // depends on that order.
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select ClgGbn, ClgData From CardLog Order By ClgChtNo")));
        QList<qint16> kinds;
        for (; !rs->eof(); rs->moveNext()) {
            kinds << qint16(gcVal(rs->field(0)).wholeTrunc());
            QVERIFY2(!gsVal(rs->field(1)).contains(QStringLiteral("9410123412341234")), qPrintable(gsVal(rs->field(1))));
        }
        CloseRs(rs);
        // Two requests, each leaving a row of kind 0 followed by one of kind 1.
        QCOMPARE(kinds, (QList<qint16>{0, 1, 0, 1}));
        // Lets go of both connections so that the next slot starts from its own login and not on
        // these handles.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // After a refusal the next card's digits go to the card number, never to the instalment months: Enter that
    // acknowledges the refusal leaves the keys in the card box, the next card typed goes there, and Enter, Enter
    // approves it as a lump sum.
    void nextCardAfterARefusalIsNoInstalment()
    {
        CardLibSimulator *sim = gpCardLibSimulator();
        // Baseline for the count after the run. With one approval left open by the slot before,
        // the total must become 2; if there is no simulator yet, counting starts at 0.
        const int approvedBefore = sim ? int(sim->openApprovals().size()) : 0;
        Cashier c;
        auto cardScreen = [] { return Cashier::modalIs("frmCardChk") ? Cashier::modal() : nullptr; };
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("a card the host refuses; F1"), [&] {
            if (!cardScreen() || Cashier::focus() != box("txtiCard")) return false;
            Cashier::type(QStringLiteral("9410123412341235"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("refused: Enter, the next card, Enter, Enter"), [&] {
            if (!cardScreen() || Cashier::focus() != box("txtiCard")) return false;
            auto *msg = Cashier::modal()->findChild<QLabel *>(QStringLiteral("lblMsg2"));
            // Screen and focus look the same before and after the refusal, so only the reply text
            // shows that the answer has arrived. Without this test the step could type the next
            // card too early.
            if (!msg || !msg->text().contains(QStringLiteral("거래거절"))) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtiCard"), QStringLiteral("Enter took the keys to ") + Cashier::focus()->objectName());
            Cashier::type(QStringLiteral("9410123412341234"));
            // An exact match shows that the new digits replaced the refused number: the selection
            // survived the Enter. Appended digits would give a longer text.
            c.check(box("txtiCard")->text() == QStringLiteral("9410123412341234"), QStringLiteral("card ") + box("txtiCard")->text());
            c.check(box("txtiHalbu")->text() == QStringLiteral("00"), QStringLiteral("months ") + box("txtiHalbu")->text());
            c.check(Cashier::focus() == box("txtiCard"), QStringLiteral("keys in ") + Cashier::focus()->objectName());
            // With a fresh number in the box Enter moves on to the months, unlike the Enter above,
            // which had to leave the focus alone. The next Enter approves from the months box with
            // 00 unchanged.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtiHalbu"), QStringLiteral("Enter on the new card took the keys to ") + Cashier::focus()->objectName());
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));
        VK_PLAY_CASHIER(c);

        // Asked for again because the pointer taken before the run was allowed to be null; from
        // here on it must exist.
        sim = gpCardLibSimulator();
        QVERIFY(sim);
        const QList<CardLibSimulator::LedgerEntry> open = sim->openApprovals();
        QCOMPARE(int(open.size()), approvedBefore + 1);
        QCOMPARE(open.last().maskedCard, QStringLiteral("941012******1234"));
        // The 00 on the screen reaches the host as the number 0. Card digits that strayed into the
        // months box would show up here.
        QCOMPARE(open.last().months, qint16(0));
        QCOMPARE(open.last().amount, qint64(2350));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The sample shop switched to Smartro with a sign pad: the login's start-up gets the pad code from the
    // host, the customer signs, and the signed sale is approved and stored.
    void smartroSignPadSale()
    {
        // These settings must be saved before the cashier is played, since the login's start-up
        // already works from them.
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("5")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        QVERIFY(SavePosSetting(QStringLiteral("gsSetServerPort"), QStringLiteral("5801")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("approval screen: card typed, F1"), [] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("signed, approved and stored"));

        VK_PLAY_CASHIER(c);
        // Puts the card host choice and the pad switch back, so that they do not carry over into a
        // later run.
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));

        // No word of a failing pad or a missing signature (the receipt printer of the sample shop is not there).
        QStringList shown;
        for (const auto &b : boxes.boxes) shown << b.text;
        // Other messages are tolerated. A text fails only if it mentions the sign pad (사인패드), a
        // signature (서명) or rcv.
        for (const QString &t : shown)
            QVERIFY2(!t.contains(QStringLiteral("사인패드")) && !t.contains(QStringLiteral("서명")) && !t.contains(QStringLiteral("rcv")),
                     qPrintable(t));
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        // The pad was handed the code the start-up took from the host.
        qint64 padCode = 0;
        // Keeps the value from the last matching call. If the pad function was never called,
        // padCode stays 0 and the comparison fails.
        for (const CardLibSimulator::Call &call : sim->calls)
            if (call.name == QStringLiteral("SMT_Get_Sign_Screen")) padCode = call.numbers.value(0);
        // The code is passed as a character, so the expected number is 49, the code of '1', and
        // not 1.
        QCOMPARE(padCode, qint64('1'));
        // Earlier slots have left entries in the ledger, so the newest one is taken instead of a
        // count.
        const CardLibSimulator::LedgerEntry approval = sim->ledger.last();
        QCOMPARE(approval.amount, qint64(2350));
        for (const auto &[conn, chit, list] : {std::tuple{gAdoMain, QStringLiteral("PanChit"), QStringLiteral("PanList")},
                                               std::tuple{gAdoPos, QStringLiteral("PanChitT"), QStringLiteral("PanListT")}}) {
            QCOMPARE(storedCards(conn, chit).last().cmitNo, approval.approvalNo);
            RsPtr rs;
            // Sorted downwards, the first row belongs to the newest sale, matching last() on the
            // upward-sorted list from storedCards.
            glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PclSss2 From %1 Order By PclChtNo Desc").arg(gsMonTableName(QString(), list, thisMonth()))));
            QCOMPARE(int(gcVal(rs->field(0)).wholeTrunc()), 1);
            CloseRs(rs);
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCardSaleE2e)
#include "tst_card_sale_e2e_db.moc"
