// An approval the card host gave for a sale whose store the record of returns then refuses, played by the
// cashier's keys on the running program and the simulated host of the sample shop. A cash sale of ramen is
// recalled in return mode (F12, 8888) and exchanged for other goods, paid by card (or by the merchants' cards of
// the multi-merchant window, or in cash with a cash receipt); while the host is asked, another counter returns
// the same ramen, recorded in the shop as that counter's store records it. The store is refused after the host
// has done its part: the approval stays kept with the sale and on disk, the cashier reads so in Korean, and the
// next key that ends the sale (or, without the customer's card, or with the counter killed, the next login)
// cancels it at the host or writes the receipt's row. After each case the host's ledger holds nothing without
// its row and nothing is kept on the counter.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <csignal>
#include <unistd.h>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"
#include "records/rows/chit_returns_rows.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kMultiCard = QStringLiteral("9410123412341236");
// Ramen (950) sold, then returned for 짜파게티 (1,150, the shop's) and 새우깡 (1,400, the second merchant's):
// 1,600 left to pay.
const QString kRamen = QStringLiteral("8801043014809");
const QStringList kTaken{QStringLiteral("8801043016049"), QStringLiteral("8801019306402")};

QString today8() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }
int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }
QString keptFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }
QString keptText()
{
    QFile f(keptFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
using kept::allTexts;

// The other counter's pay-back of the ramen of chit `chtNo`, recorded in the shop as its store records it, while
// this counter is asking the host for the exchange of the same ramen. Empty when recorded.
QString returnedAtCounterTwo(qint32 chtNo)
{
    const Currency ramen(vktest::scalarOf(gAdoMain, QStringLiteral("Select GcdKey From GdsCode Where GcdBarcode='%1'").arg(kRamen)));
    return ret::returnedAtOtherCounter([&] {
        return gsRecordGoodsReturn(ReturnedChit{today8(), chtNo}, ReturnedChit{today8(), 999991}, 2, Currency(950),
                                   {ReturnedGoods{ramen, Currency(1), Currency(950), QString()}});
    });
}

// What the host gave for the exchange: its approval or receipt numbers.
struct Exchange {
    qint32 chit = 0;
    qsizetype ledgerBefore = 0;
    QStringList numbers;
    QString told;  // what the cashier read when the store was refused
};

// The ramen sold in cash, recalled in return mode and exchanged; `pay`: "card", "multi" (the multi-merchant
// window, all by card) or "receipt" (cash with a cash receipt). The other counter returns the ramen just before
// the host is asked; back on the sales screen the cashier has been told, and the host's answer is kept on disk.
void addExchangeRefused(Cashier &c, const QString &pay, vktest::MsgBoxCapture &boxes, Exchange &x)
{
    c.addLogin();
    c.addGoodsToSettlement(QStringLiteral("ramen rung up"), {kRamen});
    if (pay == QLatin1String("multi")) {
        mm::addMultiCashKey(c, QStringLiteral("ramen: cash"), Qt::Key_Return);
        c.add(QStringLiteral("ramen: saved"), [] {
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!Cashier::activeModalIs("frmMultiCash") || !save || Cashier::focus() != save) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
    } else {
        c.addCashEnter(QStringLiteral("ramen: cash"));
        c.addSave(QStringLiteral("ramen: saved"));
    }
    c.add(QStringLiteral("sold"), [&x] {
        if (!Cashier::salesScreenReady()) return false;
        x.chit = goSetBFChtNo;
        x.ledgerBefore = vktest::hostLedger().size();
        return true;
    });
    ret::addReturnModeRecall(c, [&x] { return QString::number(x.chit); });
    c.add(QStringLiteral("the ramen recalled; F12, the goods taken instead, Enter"), [&c, &boxes] {
        if (!Cashier::salesScreenReady()) return false;
        frmMain *m = frmMain::instance();
        c.check(m->lblHabGum->text() == QStringLiteral("-950"), QStringLiteral("recalled total ") + m->lblHabGum->text());
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        for (const QString &code : kTaken) {
            Cashier::type(code);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        }
        c.check(m->lblHabGum->text() == QStringLiteral("1,600"), QStringLiteral("exchange total ") + m->lblHabGum->text());
        boxes.boxes.clear();
        Cashier::post(Qt::Key_Return);
        return true;
    });
    const auto hostAsked = [&c, &x](const char *window, const char *box, const QString &typed) {
        c.add(QString::fromLatin1(window) + QStringLiteral(": the other counter returns the ramen; ") + typed + QStringLiteral(", F1"),
              [&c, &x, window, box, typed] {
                  if (!mm::typingIn(window, box)) return false;
                  const QString failed = returnedAtCounterTwo(x.chit);
                  c.check(failed.isEmpty(), QStringLiteral("the other counter's return: ") + failed);
                  Cashier::type(typed);
                  Cashier::post(Qt::Key_F1);
                  return true;
              });
    };
    if (pay == QLatin1String("multi")) {
        mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
        hostAsked("frmCardMulti", "txtiCard", kMultiCard + QStringLiteral("=26121010000"));
    } else if (pay == QLatin1String("receipt")) {
        c.add(QStringLiteral("M"), [] {
            if (!Cashier::cashBox()) return false;
            Cashier::post(Qt::Key_M);
            return true;
        });
        hostAsked("frmMoneyChk", "txtiCard", QStringLiteral("01012345678"));
    } else {
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        hostAsked("frmCardChk", "txtiCard", kCard);
    }
    c.add(QStringLiteral("the store refused; told"), [&] {
        if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
        for (const vktest::HostEntry &e : vktest::hostLedger().mid(x.ledgerBefore)) x.numbers << e.approvalNo;
        x.told = allTexts(boxes);
        const QString kept = keptText();
        c.check(x.numbers.size() == (pay == QLatin1String("multi") ? 2 : 1), QStringLiteral("the host gave ") + x.numbers.join(u','));
        for (const QString &no : x.numbers) c.check(kept.contains(no), QStringLiteral("not kept on disk: ") + no);
        c.check(x.told.contains(QStringLiteral("이미 반품(거래취소)되었습니다")), QStringLiteral("told ") + x.told);
        c.check(vktest::inKoreanOnly(x.told.section(u':', 1)), QStringLiteral("not in Korean: ") + x.told);
        boxes.boxes.clear();
        return true;
    });
}

bool cancelledAtHost(const QString &no)
{
    for (const vktest::HostEntry &e : vktest::hostLedger())
        if (e.approvalNo == no) return e.cancelled;
    return false;
}

// The card cancellation window as it opens for what is kept: the customer's card read there, or Esc.
void addCancelWindow(Cashier &c, const QString &pay, bool cardAtHand)
{
    if (pay == QLatin1String("multi")) kept::addMultiCancelWindow(c, kMultiCard, cardAtHand ? QStringLiteral("card") : QStringLiteral("esc"));
    else kept::addCancellationScreen(c, kCard, cardAtHand);
}

} // namespace

class TstApprovalStoreRefusedE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_KILLABLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // `pay`: how the exchange was paid; `then`: "enter" (Enter: the settlement refused, the sale taken off the
    // screen), "killed" (the counter dies and is started again); `cardAtHand`: the customer's card read where the
    // cancellation window opens, else Esc there and the next login asks again.
    void refusedAfterTheHost_data()
    {
        QTest::addColumn<QString>("pay");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("cardAtHand");
        QTest::newRow("card, the next key") << "card" << "enter" << true;
        QTest::newRow("card, the card not at hand: the next login") << "card" << "enter" << false;
        QTest::newRow("card, killed: the next login") << "card" << "killed" << true;
        QTest::newRow("multi-merchant, the next key") << "multi" << "enter" << true;
        QTest::newRow("cash receipt, the next key") << "receipt" << "enter" << true;
    }
    void refusedAfterTheHost()
    {
        QFETCH(QString, pay);
        QFETCH(QString, then);
        QFETCH(bool, cardAtHand);
        std::optional<kept::MultiMerchantShop> shop;
        if (pay == QLatin1String("multi")) shop.emplace();
        if (QTest::currentTestFailed()) return;
        const bool killed = then == QLatin1String("killed");
        const bool receipt = pay == QLatin1String("receipt");
        const QString amount = QStringLiteral("1,600");

        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            // The approval read back at the login and cancelled there with the customer's card.
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            QVERIFY(!host.isEmpty() && !host.last().cancelled);
            const QString named = QStringLiteral("카드 승인(승인번호 %1, %2원)").arg(host.last().approvalNo, amount);
            vktest::MsgBoxCapture boxes;
            QString atLogin;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            kept::addToldAsItOpens(c, QStringLiteral("told at the login"), "frmDisCard", boxes, atLogin);
            kept::addCancellationScreen(c, kCard, true);
            c.add(QStringLiteral("told it is cancelled"), [&] {
                if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                c.check(allTexts(boxes).contains(named + QStringLiteral("을 취소했습니다.")), QStringLiteral("told ") + allTexts(boxes));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.\r\n") + named), qPrintable(atLogin));
            QVERIFY(vktest::hostLedger().last().cancelled);
            QVERIFY(!QFile::exists(keptFile()));
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2'").arg(table("PanChit"), host.last().approvalNo)), 0);
            return;
        }

        vktest::MsgBoxCapture boxes;
        Exchange x;
        Cashier c;
        c.deadlineMs = 90000;
        addExchangeRefused(c, pay, boxes, x);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            c.add(QStringLiteral("killed"), [] {
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            VK_PLAY_CASHIER(c);
            return;
        }
        if (killed) {
            gAdoMain.reset();
            gAdoPos.reset();
            QTemporaryDir counter;
            QVERIFY(vktest::copyFolder(home.path(), counter.path()));
            vktest::runOnCopy(vktest::kKilledHome, counter.path(), QStringLiteral("refusedAfterTheHost"), true);
            if (QTest::currentTestFailed()) return;
            vktest::runOnCopy(vktest::kRestartedHome, counter.path(), QStringLiteral("refusedAfterTheHost"), false);
            if (QTest::currentTestFailed()) return;
            if (vktest::isPg()) vktest::takeLedgerOf(counter.path());
            return;
        }
        QString ended, atEnd;
        c.add(QStringLiteral("Enter"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (!receipt) {
            kept::addToldAsItOpens(c, QStringLiteral("told why, before the cancellation window"),
                                   pay == QLatin1String("multi") ? "frmCardMultiCancel" : "frmDisCard", boxes, ended);
            addCancelWindow(c, pay, cardAtHand);
        }
        c.add(QStringLiteral("back on the sales screen: closed"), [&] {
            if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
            atEnd = allTexts(boxes);
            boxes.boxes.clear();
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        // Told at the refusal that the host's answer stays with the sale, and how it ends.
        const QString what = receipt ? QStringLiteral("현금영수증(승인번호 %1, %2원)은 취소되지 않고 이 판매에 그대로 있습니다.")
                                     : QStringLiteral("카드 승인(승인번호 %1, %2원)은 취소되지 않고 그대로 유지됩니다.");
        if (pay != QLatin1String("multi")) QVERIFY2(x.told.contains(what.arg(x.numbers.value(0), amount)), qPrintable(x.told));
        QVERIFY2(x.told.contains(QStringLiteral("판매를 고치거나 지우면")), qPrintable(x.told));
        // The next key: the chit is returned, the sale is taken off the screen and what the host holds for it settled.
        QVERIFY2(ended.contains(QStringLiteral("이미 반품(거래취소)되었습니다")) || atEnd.contains(QStringLiteral("이미 반품(거래취소)되었습니다")),
                 qPrintable(ended + atEnd));
        for (const QString &box : atEnd.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        if (receipt) {
            // No network here takes a receipt back: its row of its own is written for the shop to cancel.
            QVERIFY2(atEnd.contains(QStringLiteral("판매 없이 승인내역만 기록했으니 현금영수증 화면(7777)에서 취소하십시오.")), qPrintable(atEnd));
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PmoCmitNo='%2' And PmoChtNo=0").arg(table("PanMoney"), x.numbers.value(0))), 1);
        } else if (cardAtHand) {
            for (const QString &no : x.numbers) QVERIFY2(cancelledAtHost(no), qPrintable(no));
        } else {
            QVERIFY(!cancelledAtHost(x.numbers.value(0)));
            QVERIFY(keptText().contains(x.numbers.value(0)));
            // The next login asks again: the customer's card cancels it.
            vktest::MsgBoxCapture again;
            QString atLogin;
            Cashier next;
            next.deadlineMs = 60000;
            next.addLogin();
            kept::addToldAsItOpens(next, QStringLiteral("told at the login"), "frmDisCard", again, atLogin);
            kept::addCancellationScreen(next, kCard, true);
            next.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(next);
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.")), qPrintable(atLogin));
            QVERIFY(cancelledAtHost(x.numbers.value(0)));
        }
        QVERIFY(!QFile::exists(keptFile()));
        // The exchange itself was never stored.
        for (const QString &no : x.numbers) {
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2'").arg(table("PanChit"), no)), 0);
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2'").arg(table("PanCard"), no)), 0);
        }
    }

    // A card sale paid back by its card cancellation, recalled by its approval number (6000, F3) or by Del and
    // 거래취소; while the host holds its answer, the cancellation already in its ledger, another counter returns
    // the same chit. The store of the refund is refused: the cashier reads that the host has cancelled and that the
    // chit was returned elsewhere; the cancellation stays on disk, never written as a second refund, and the next
    // login tells it again with its number and amount, after which nothing is kept.
    void aPayBackCancelledWhileReturnedElsewhere_data()
    {
        QTest::addColumn<bool>("by6000");
        QTest::newRow("6000") << true;
        QTest::newRow("Del, 거래취소") << false;
    }
    void aPayBackCancelledWhileReturnedElsewhere()
    {
        QFETCH(bool, by6000);
        vktest::MsgBoxCapture boxes;
        qint32 saleNo = 0;
        qsizetype ledgerBefore = 0, recordBefore = 0;
        QString approval, told;
        QList<vktest::MsgBoxRecord> refusal;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.add(QStringLiteral("the host's ledger so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            ledgerBefore = vktest::hostLedger().size();
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("sold"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            const QList<vktest::HostEntry> sold = vktest::hostLedger().mid(ledgerBefore);
            c.check(sold.size() == 1, QStringLiteral("approvals ") + QString::number(sold.size()));
            approval = sold.value(0).approvalNo;
            saleNo = goSetBFChtNo;
            return true;
        });
        if (by6000) {
            ret::addApprovalRecall(c, [&] { return approval; });
            c.add(QStringLiteral("recalled; Enter"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        } else {
            ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
            ret::addConfirmCancellation(c);
        }
        c.add(QStringLiteral("frmDisCard: the host to hold its answer; the card, F2"), [&] {
            if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
            recordBefore = vktest::cardHostRecord().size();
            c.check(vktest::writeCardHostScript(QStringLiteral("hold 6\n")), QStringLiteral("script not written"));
            Cashier::type(kCard);
            boxes.boxes.clear();
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("while the host holds: the other counter returns the chit"), [&] {
            if (!vktest::cardHostRecord().mid(recordBefore).contains(QStringLiteral("hold 6"))) return false;
            const QString today = today8();
            const Currency total(vktest::scalarOf(gAdoMain, QStringLiteral("Select PctHab From %1 Where PctChtNo=%2").arg(table("PanChit")).arg(saleNo)));
            const QString refused = ret::returnedAtOtherCounter(
                [&] { return gsRecordChitReturn(ReturnedChit{today, saleNo}, ReturnedChit{today, 999981}, 2, total, {}); });
            c.check(refused.isEmpty(), QStringLiteral("the other counter's return: ") + refused);
            return true;
        });
        c.add(QStringLiteral("the store refused: told; back on the sales screen, closed"), [&] {
            if (!Cashier::salesScreenReady() || !allTexts(boxes).contains(QStringLiteral("이미 반품"))) return false;
            told = allTexts(boxes);
            refusal = boxes.boxes;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        const QString named = QStringLiteral("카드 승인취소(승인번호 %1, 2,350원)는 카드사에 이미 처리되었습니다.").arg(approval);
        const auto refunds = [&] {
            return count(QStringLiteral("Select Count(*) From %1 Where PctCard<0 And PctCmitNo='%2'").arg(table("PanChit"), approval));
        };
        const auto returns = [&] {
            return count(QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate='%1' And PrtOrgChtNo=%2").arg(today8()).arg(saleNo));
        };
        // Told under the window's title, in Korean: cancelled at the host, the chit returned elsewhere, kept.
        QVERIFY2(told.contains(named) && told.contains(QStringLiteral("로그인할 때 다시 알립니다")), qPrintable(told));
        for (const vktest::MsgBoxRecord &box : refusal)
            QVERIFY2(!box.title.isEmpty() && vktest::inKoreanOnly(box.title) && vktest::inKoreanOnly(box.text), qPrintable(box.title + u':' + box.text));
        // The host has cancelled; the shop holds the other counter's return alone; the cancellation is on disk.
        QVERIFY(cancelledAtHost(approval));
        QCOMPARE(refunds(), 0);
        QCOMPARE(returns(), 1);
        QVERIFY2(keptText().contains(approval), qPrintable(keptText()));

        // Started again: the login tells it with its number, amount and what to do, and keeps it no longer.
        vktest::MsgBoxCapture again;
        QString atLogin;
        Cashier next;
        next.deadlineMs = 60000;
        kept::addToldAtLogin(next, again, atLogin);
        VK_PLAY_CASHIER(next);
        QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인취소가 있습니다.\r\n") + named), qPrintable(atLogin));
        QVERIFY2(atLogin.contains(QStringLiteral("이미 반품(거래취소)되었습니다. 이 승인취소는 그 반품과 따로 처리되었으니 관리자에게 알려 주십시오.")),
                 qPrintable(atLogin));
        for (const QString &box : atLogin.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        QVERIFY(!QFile::exists(keptFile()));
        QCOMPARE(refunds(), 0);
        QCOMPARE(returns(), 1);
    }
};

VK_PROGRAM_TEST_MAIN(TstApprovalStoreRefusedE2e)
#include "tst_approval_store_refused_e2e_db.moc"
