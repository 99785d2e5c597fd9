// A card sale paid back by 6000 on a PostgreSQL counter whose link to the shop drops as the refund is stored,
// after the host has cancelled the card: one connection reset and back at once, the server gone (the counter
// goes offline) and back, and the counter killed in between and started again; and one reset as Enter opens the
// pay-back, after which the link is used again online. Played by the cashier's keys
// from the login, the link led through a relay the test cuts. The cancellation is never lost nor asked for
// again: the refund is booked under it, or it stays kept and the cashier is told its number and amount, at the
// latest at the next online login; the host's ledger and the books agree after each case.
#include <QtTest>

#include <QFile>
#include <QLabel>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/scramble.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "return_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

using namespace relayed;

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kF3 = QStringLiteral("카드 승인을 먼저 취소하십시오 (F3).");
// The shop's own connection string, handed to the restarted counter, whose link the killed one left on its relay.
const char *const kShopCs = "VK_LINKDROP_SHOP";
const char *const kToldFile = "linkdrop-told.txt";

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// How the link drops as the refund is stored.
enum class Drop {
    ResetBefore,  // the COMMIT never reaches the server; the link is back at once
    ResetAfter,   // the server commits, its answer is lost; the link is back at once
    Gone,         // the COMMIT never reaches the server, which stays out of reach
    ResetAtEnter, // the first statement of Enter on the pay-back (the probe of the shop) never reaches the server;
                  // the link is back at once
};

// The number and amount of the cancellation, as every box that speaks of it names them.
QString named(const QString &approvalNo) { return QStringLiteral("승인번호 %1, 2,350원").arg(approvalNo); }

// Refunds in the shop that carry the host's cancellation of `approvalNo`.
int refundsOf(const QString &shopCs, const QString &approvalNo)
{
    return count(shopCs, QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard=-2350 And PctHab=-2350").arg(table("PanChit"), approvalNo));
}

// The card sale of the two goods, then 6000 and its approval recalled as its return, Enter, F3 and the card on
// the cancellation screen; F2 with the relay armed: the host cancels, the refund's store meets the drop.
void addPayBackDropping(Cashier &c, CutRelay &relay, Drop drop, QString &approvalNo)
{
    c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    ret::addCardApproval(c, kCard);
    c.add(QStringLiteral("sold"), [&approvalNo] {
        if (!Cashier::salesScreenReady()) return false;
        approvalNo = vktest::hostLedger().value(vktest::hostLedger().size() - 1).approvalNo;
        return true;
    });
    ret::addApprovalRecall(c, [&approvalNo] { return approvalNo; });
    c.add(QStringLiteral("recalled; Enter"), [&relay, drop] {
        if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
        if (drop == Drop::ResetAtEnter) relay.arm(CutRelay::At::NextSend);
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    c.add(QStringLiteral("the card; F2 with the link set to drop"), [&relay, drop] {
        if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
        if (drop != Drop::ResetAtEnter) relay.arm(drop == Drop::ResetAfter ? CutRelay::At::AfterCommit : CutRelay::At::BeforeCommit);
        relay.refuseNew(drop == Drop::Gone);
        Cashier::type(kCard);
        Cashier::post(Qt::Key_F2);
        return true;
    });
}

// The sales screen again once the boxes hold `text`.
void addToldOnSalesScreen(Cashier &c, const QString &name, const vktest::MsgBoxCapture &boxes, const std::function<QString()> &text)
{
    c.add(name, [&boxes, text] { return Cashier::salesScreenReady() && boxes.shown().join(u'|').contains(text()); });
}

// Enter on the pay-back still on the sales screen, Enter in the settlement's cash box, Enter on save.
void addSaveAgain(Cashier &c)
{
    c.add(QStringLiteral("Enter on the pay-back"), [] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.addCashEnter(QStringLiteral("the settlement's cash box"));
    c.addSave(QStringLiteral("saved again"));
}

} // namespace

class TstShopLinkCardRefundE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs;

    // What every case ends with: the refund booked once under the host's cancellation, nothing kept, no box asking
    // for F3 or in other words than Korean, and the books agreeing with the host.
    void bookedOnce(const QString &approvalNo, const QStringList &told, const vktest::BooksStart &start)
    {
        QCOMPARE(refundsOf(shopCs, approvalNo), 1);
        bool cancelled = false;
        for (const vktest::HostEntry &e : vktest::hostLedger())
            if (e.approvalNo == approvalNo) cancelled = e.cancelled;
        QVERIFY2(cancelled, qPrintable(approvalNo));
        // The host's record: one request named the approval, its cancellation; no drop made it sent again.
        QStringList naming;
        for (const vktest::HostRequest &r : vktest::hostRequests())
            if (r.request.contains(approvalNo)) naming << r.call + u' ' + r.result;
        QVERIFY2(naming.size() == 1, qPrintable(naming.join(u'|')));
        QVERIFY2(vktest::books::keptForTheHost().cards.isEmpty(), "a cancellation is still kept");
        for (const QString &box : told) {
            QVERIFY2(!box.contains(kF3), qPrintable(told.join(u'|')));
            QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        }
        const DbConn shop = DbConnection::openPrivate(shopCs, 10, nullptr, nullptr);
        QVERIFY(shop);
        const QStringList faults = vktest::booksAuditFaults(shop, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_KILLABLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void linkDropsAsTheRefundIsStored_data()
    {
        QTest::addColumn<int>("drop");
        QTest::newRow("connection reset before the commit, back at once") << int(Drop::ResetBefore);
        QTest::newRow("connection reset after the commit, back at once") << int(Drop::ResetAfter);
        QTest::newRow("server gone, the counter offline, then back") << int(Drop::Gone);
        QTest::newRow("connection reset as Enter opens the pay-back, back at once") << int(Drop::ResetAtEnter);
    }
    // Reset and back at once, the counter stays online: the save again books the refund under the cancellation
    // already made (or the shop is found to hold it). The server gone: the counter goes offline, where the
    // refund cannot be written; the save again ends the pay-back, telling the cancellation kept, and the next
    // online login books it, told with its number and amount.
    void linkDropsAsTheRefundIsStored()
    {
        if (!vktest::isPg()) QSKIP("a database file has no link to drop: only a server's does");
        QFETCH(int, drop);
        const Drop how = Drop(drop);
        QString approvalNo;
        vktest::BooksStart start;
        QStringList told;
        {
            ShopThroughRelay link(shopCs);
            QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
            CutRelay &relay = *link.relay;
            vktest::MsgBoxCapture boxes;
            Cashier c;
            addOnlineLogin(c, 180000);
            c.add(QStringLiteral("the books as they start"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                start = vktest::booksStart(DbConnection::openPrivate(shopCs, 10, nullptr, nullptr), thisMonth());
                return true;
            });
            addPayBackDropping(c, relay, how, approvalNo);
            switch (how) {
            case Drop::ResetBefore:
                addToldOnSalesScreen(c, QStringLiteral("told: not stored, the cancellation named"), boxes, [&] {
                    return QStringLiteral("판매를 저장하지 못했습니다.");
                });
                c.add(QStringLiteral("the cancellation named, still online"), [&] {
                    c.check(boxes.shown().join(u'|').contains(named(approvalNo)), boxes.shown().join(u'|'));
                    c.check(giOnLine == 1 && refundsOf(shopCs, approvalNo) == 0, QStringLiteral("offline, or a refund stored"));
                    return true;
                });
                addSaveAgain(c);
                break;
            case Drop::ResetAfter:
                addToldOnSalesScreen(c, QStringLiteral("told: stored after all"), boxes, [] {
                    return QStringLiteral("매장 서버의 응답이 끊겼지만 판매는 저장되어 있습니다.");
                });
                break;
            case Drop::ResetAtEnter:
                // The link opened anew at once: the pay-back goes on online, told nothing.
                c.add(QStringLiteral("stored online, nothing told"), [&] {
                    if (!Cashier::salesScreenReady() || refundsOf(shopCs, approvalNo) == 0) return false;
                    c.check(giOnLine == 1 && boxes.boxes.isEmpty(), boxes.shown().join(u'|'));
                    return true;
                });
                break;
            case Drop::Gone:
                addToldOnSalesScreen(c, QStringLiteral("told: not known, the cancellation named"), boxes, [&] {
                    return QStringLiteral("판매가 저장되었는지 확인하지 못했습니다.");
                });
                addSaveAgain(c);
                // Offline the refund cannot be written: the pay-back ends, its cancellation kept and named.
                c.add(QStringLiteral("the pay-back left to the next online login; the screen empty"), [&] {
                    if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("0")) return false;
                    const QString last = boxes.shown().value(boxes.shown().size() - 1);
                    c.check(giOnLine == 2, QStringLiteral("still online"));
                    // Saving again was told as what it does: the cancellation kept, never the refund on the terminal.
                    c.check(boxes.shown().join(u'|').contains(QStringLiteral("응답이 없으면 승인취소 내역을 단말기(POS)에 보관한 뒤 "
                                                                             "다음 온라인 로그인 때 반품 전표를 저장합니다.")),
                            boxes.shown().join(u'|'));
                    c.check(last.contains(named(approvalNo)) && last.contains(QStringLiteral("화면의 반품을 지웁니다"))
                                && last.contains(QStringLiteral("이 단말기에 보관")),
                            last);
                    c.check(vktest::books::keptForTheHost().cards.value(approvalNo) == vktest::books::Sum(Currency(-2350)),
                            QStringLiteral("the cancellation is not kept"));
                    relay.refuseNew(false);
                    return true;
                });
                break;
            }
            c.add(QStringLiteral("closed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                told = boxes.shown();
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QVERIFY(relay.struck());
        }
        if (how == Drop::Gone) {
            // The next online login books the refund and names it.
            QCOMPARE(refundsOf(shopCs, approvalNo), 0);
            gAdoMain.reset();
            gAdoPos.reset();
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 60000;
            giOnLine = 1;
            giMainActOnce = 0;
            QString atLogin;
            kept::addToldAtLogin(c, boxes, atLogin);
            VK_PLAY_CASHIER(c);
            QVERIFY2(atLogin.contains(named(approvalNo)) && atLogin.contains(QStringLiteral("저장했습니다(전표번호")), qPrintable(atLogin));
            told += boxes.shown();
        }
        bookedOnce(approvalNo, told, start);
    }

    // The server gone as the refund is stored, and the counter killed while the cashier reads so: started again
    // with the server still away, the offline login names the cancellation kept; once the server is back, the
    // online login books the refund and names it.
    void killedBetweenThenOfflineThenOnline()
    {
        if (!vktest::isPg()) QSKIP("a database file has no link to drop: only a server's does");
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            ShopThroughRelay link(shopCs);
            QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
            vktest::MsgBoxCapture boxes;
            QString approvalNo;
            Cashier c;
            addOnlineLogin(c, 120000);
            addPayBackDropping(c, *link.relay, Drop::Gone, approvalNo);
            addToldOnSalesScreen(c, QStringLiteral("told: not known"), boxes, [] { return QStringLiteral("판매가 저장되었는지 확인하지 못했습니다."); });
            c.add(QStringLiteral("killed by the test program"), [] {
                QFile f(ProgramFolder::file(QString::fromLatin1(kToldFile)));
                if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
                return false;
            });
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            // The link the killed counter left points at its relay, gone with it: the server is out of reach.
            shopCs = qEnvironmentVariable(kShopCs);
            const vktest::HostEntry last = vktest::hostLedger().value(vktest::hostLedger().size() - 1);
            QVERIFY(last.cancelled);
            QCOMPARE(refundsOf(shopCs, last.approvalNo), 0);
            QStringList told;
            {
                vktest::MsgBoxCapture boxes;
                Cashier c;
                c.deadlineMs = 90000;
                c.addOfflineLogin();
                c.add(QStringLiteral("told at the offline login"), [&] {
                    if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                    told = boxes.shown();
                    frmMain::instance()->close();
                    return true;
                });
                VK_PLAY_CASHIER(c);
                QVERIFY2(told.join(u'|').contains(named(last.approvalNo)), qPrintable(told.join(u'|')));
                QVERIFY(vktest::books::keptForTheHost().cards.contains(last.approvalNo));
            }
            // The server back, as the counter's settings name it.
            QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopCs)));
            gAdoMain.reset();
            gAdoPos.reset();
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 60000;
            giOnLine = 1;
            giMainActOnce = 0;
            QString atLogin;
            kept::addToldAtLogin(c, boxes, atLogin);
            VK_PLAY_CASHIER(c);
            QVERIFY2(atLogin.contains(named(last.approvalNo)) && atLogin.contains(QStringLiteral("저장했습니다(전표번호")), qPrintable(atLogin));
            bookedOnce(last.approvalNo, told + boxes.shown(), vktest::BooksStart());
            return;
        }
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        const QString folder = counter.path();
        qputenv(kShopCs, shopCs.toUtf8());
        vktest::runOnCopyKilledWhen(folder, QStringLiteral("killedBetweenThenOfflineThenOnline"),
                                    [&folder] { return QFile::exists(QDir(folder).filePath(QString::fromLatin1(kToldFile))); });
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, folder, QStringLiteral("killedBetweenThenOfflineThenOnline"), false);
        if (QTest::currentTestFailed()) return;
        vktest::takeLedgerOf(folder);
        // Played by the runs on the copy: the host cancelled, the refund booked once.
        const vktest::HostEntry last = vktest::hostLedger().value(vktest::hostLedger().size() - 1);
        QVERIFY(last.cancelled);
        QCOMPARE(refundsOf(shopCs, last.approvalNo), 1);
    }
};

VK_PROGRAM_TEST_MAIN(TstShopLinkCardRefundE2e)
#include "tst_shop_link_card_refund_e2e_db.moc"
