// Boxes that tell what happened, played by keys on the sample shop: a card library that fails is told as a
// failure of the card module, never as a time-out, and a time-out as one; a collection window whose card
// cancellation (F4) was refused before the host was asked closes by Esc without a word of a cancellation at the
// card company. The host's ledger and the shop's rows are read after each.
#include <QtTest>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/card_cmit.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

const QString kEvenCard = QStringLiteral("9410123412341234");

// This month's chits of the shop: how many, and how many carry a card amount.
QString chits()
{
    RsPtr rs;
    const DbConn shop = vktest::openShop();
    QString out;
    if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select Count(*), Sum(Case When PctCard<>0 Then 1 Else 0 End) From %1")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()))))
        > 0)
        out = QStringLiteral("%1/%2").arg(gcVal(rs->field(0)).wholeTrunc()).arg(gcVal(rs->field(1)).wholeTrunc());
    CloseRs(rs);
    return out;
}

qsizetype openAtHost()
{
    qsizetype n = 0;
    for (const vktest::HostEntry &e : vktest::hostLedger()) n += e.cancelled ? 0 : 1;
    return n;
}

} // namespace

class TstToldWhatHappenedE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // The script's line answers the card typed in settlement (F3), or the cash receipt's number (M); the box names
    // what happened under the window's failure title (the card screen's, the receipt window's own), the host holds
    // nothing, and the card or number sent again is approved and the sale stored.
    void cardLibraryOutcomeTold_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("told");
        const QString module = gsLinkFailureText(LinkStep::Module, -1, QStringLiteral("KICC 승인 서버"));
        QTest::newRow("the library fails") << false << "fail" << module;
        QTest::newRow("the library fails with -4") << false << "fail -4" << module;
        QTest::newRow("no answer") << false << "timeout" << "승인요구 시간초과";
        QTest::newRow("cash receipt: the library fails") << true << "fail" << module;
        QTest::newRow("cash receipt: the library fails with -4") << true << "fail -4" << module;
    }
    void cardLibraryOutcomeTold()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, line);
        QFETCH(QString, told);
        QVERIFY(vktest::writeCardHostScript(line + u'\n'));
        vktest::MsgBoxCapture boxes;
        const QString before = chits();
        const qsizetype held = openAtHost();
        const char *window = receipt ? "frmMoneyChk" : "frmCardChk";
        const QString typed = receipt ? QStringLiteral("01012345678") : kEvenCard;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        if (receipt) c.addSettlementKey(QStringLiteral("M in settlement"), Qt::Key_M);
        else c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("card or number typed, F1"), [window, typed] {
            if (!mm::typingIn(window, "txtiCard")) return false;
            Cashier::type(typed);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told, then again"), [&, window, typed] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs(window) || QApplication::overrideCursor()) return false;
            c.check(mm::texts(boxes) == QStringList{told}, QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            const QString title = receipt ? Cashier::modal()->windowTitle() : QStringLiteral("승인실패");
            c.check(boxes.boxes.value(0).title == title, QStringLiteral("title ") + boxes.boxes.value(0).title);
            c.check(openAtHost() == held && chits() == before, QStringLiteral("held or stored after the failure"));
            if (!receipt) c.check(!gbCardApproved(gtCardCmit), QStringLiteral("card result ") + gtCardCmit.gsCmitNo);
            auto *box = Cashier::child<QLineEdit>("txtiCard");
            box->setFocus();
            box->selectAll();
            Cashier::type(typed);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(openAtHost(), held + 1);
        QCOMPARE(vktest::cardHostRecord().split(u'\n', Qt::SkipEmptyParts).last().section(u'\t', 1, 1), line);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 보크식당's collection window: −30,000 left in the cash box, a hand slip (F3) of 40,000 the store refuses for
    // that cash; then F4 asks to take back an approval no chit of the partner holds, refused before the host is
    // asked. Esc leaves the card screen, and Esc closes the window with no word of a cancellation at the card
    // company (none was made; the slip is no host's). Nothing is stored, the host holds nothing new.
    void escAfterARefusedCancellation()
    {
        // A question is answered Yes: the window closes either way, and what it said is read.
        vktest::MsgBoxCapture boxes(vbYes);
        const QList<vktest::HostEntry> ledger = vktest::hostLedger();
        const QString before = chits();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        credit::addCollectionWindow(c);
        c.add(QStringLiteral("-30000 left in the cash box, F3"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            Cashier::type(QStringLiteral("-30000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("hand slip of 40,000"), [today] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            Cashier::type(kEvenCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiGum")->selectAll();
            Cashier::type(QStringLiteral("40000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Down);
            mm::box("txtiNo")->selectAll();
            Cashier::type(QStringLiteral("77770001"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(today);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("card company 0031"), [] {
            if (!qobject_cast<QInputDialog *>(Cashier::modal()) || !qobject_cast<QLineEdit *>(Cashier::focus())) return false;
            static_cast<QLineEdit *>(Cashier::focus())->selectAll();
            Cashier::type(QStringLiteral("0031"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the slip refused for the cash"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmOiReturn")) return false;
            c.check(chits() == before, QStringLiteral("stored ") + chits());
            boxes.boxes.clear();
            return true;
        });
        c.addWindowKey(QStringLiteral("collection window: F4"), "frmOiReturn", Qt::Key_F4);
        c.add(QStringLiteral("cancellation screen: card, 20,000, approval, date"), [today] {
            if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
            Cashier::type(kEvenCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiGum")->selectAll();
            Cashier::type(QStringLiteral("20000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiNo")->selectAll();
            Cashier::type(QStringLiteral("12345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(today);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused before the host"), [&] {
            if (boxes.boxes.isEmpty()) return false;
            c.check(mm::texts(boxes).join(u'/').contains(QStringLiteral("카드사에는 요청하지 않았습니다.")), QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            boxes.boxes.clear();
            return true;
        });
        c.addWindowKey(QStringLiteral("card screen: Esc"), "frmDisCard", Qt::Key_Escape);
        c.addWindowKey(QStringLiteral("collection window: Esc"), "frmOiReturn", Qt::Key_Escape);
        c.add(QStringLiteral("back on the sales screen"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(vktest::hostLedger().size(), ledger.size());
        QCOMPARE(chits(), before);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstToldWhatHappenedE2e)
#include "tst_told_what_happened_e2e_db.moc"
