// A card approval kept with a sale whose store failed, played by the cashier's keys on the running program and
// the simulated card host of the sample shop: on every way that sale ends other than being stored (its lines
// deleted, the sale cleared, another sale rung up in its place, the program closed, or killed and started
// again) the cashier is told and the approval is cancelled at the host through the card cancellation screen
// with the customer's card; without the card it stays kept on this counter and is asked about at the next
// login. After every case each approval the host holds is carried by a stored sale, to the won.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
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
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "sale_consistency.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }

int sales() { return count(QStringLiteral("Select Count(*) From ") + table("PanChit")); }

// The merchants' card rows of the month's sales.
int cardRows() { return count(QStringLiteral("Select Count(*) From ") + table("PanCard")); }

QString keptFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

using kept::addToldAsItOpens;
using kept::addToldAtLogin;
using kept::allTexts;

// The file kept on this counter names the approval by its masked card number alone, and only the cashier's
// own account reads it.
bool keptMasked(const QString &no)
{
    QFile f(keptFile());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if ((f.permissions() & others) != 0 || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = f.readAll();
    return text.contains(no.toLatin1()) && !text.contains(kCard.toLatin1()) && text.contains("941012******1234");
}

// The shop's line table of the month taken away while it is on: a sale's store fails as a server refusing it.
struct LinesAway {
    DbConn shop = vktest::openShop();
    bool on = false;
    QString gods() const { return table("PanGods"); }
    bool take()
    {
        on = vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %1x").arg(gods())));
        return on;
    }
    void giveBack()
    {
        if (!on) return;
        on = false;
        QVERIFY(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1x Rename To %1").arg(gods()))));
    }
    ~LinesAway() { giveBack(); }
};

// An approval number that, written in the day's log after today's approval date and before the sale's 2,350,
// makes a run of digits that passes the Luhn check as a card number would: by turns date and number, and date,
// number and amount (both at once no number can). The log must keep them whole all the same. Another one each time.
QString approvalNoBesideToday()
{
    static qint64 next = 99000000;
    static bool withAmount = false;
    const auto luhn = [](const QString &digits) {
        int sum = 0;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            int v = digits[digits.size() - 1 - i].digitValue();
            if (i % 2 == 1) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
            sum += v;
        }
        return sum % 10 == 0;
    };
    const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    withAmount = !withAmount;
    for (;; ++next)
        if (luhn(date + QString::number(next) + (withAmount ? QStringLiteral("2350") : QString()))) return QString::number(next++);
}

// The sale rung up and approved by card while the shop refuses its store: back on the sales screen the cashier
// has read that the approval stays with the sale, and it is kept on disk. `no` gets the approval's number.
void addApprovalKept(Cashier &c, LinesAway &away, vktest::MsgBoxCapture &boxes, QString &no)
{
    c.addLogin();
    c.addTwoGoodsToSettlement();
    c.add(QStringLiteral("the shop's line table taken away, then F3"), [&] {
        if (!Cashier::activeModalIs("frmCash") || !Cashier::focus() || !gpCardLibSimulator()) return false;
        c.check(away.take(), QStringLiteral("line table not taken away"));
        CardLibSimulator::HostAnswer approve;
        approve.kind = CardLibSimulator::Answer::Approve;
        approve.approvalNo = approvalNoBesideToday();
        gpCardLibSimulator()->scriptHost(approve);
        Cashier::post(Qt::Key_F3);
        return true;
    });
    ret::addCardApproval(c, kCard);
    c.add(QStringLiteral("told the approval stays with the sale"), [&] {
        if (!Cashier::salesScreenReady()) return false;
        const QList<vktest::HostEntry> host = vktest::hostLedger();
        no = host.isEmpty() ? QString() : host.last().approvalNo;
        const QString told = allTexts(boxes);
        c.check(told.contains(QStringLiteral("판매를 저장하지 못했습니다"))
                    && told.contains(QStringLiteral("카드 승인(승인번호 %1, 2,350원)은 취소되지 않고 그대로 유지됩니다.").arg(no)),
                QStringLiteral("told ") + told);
        c.check(keptMasked(no), QStringLiteral("the approval is not kept on disk, masked"));
        gpCardLibSimulator()->unscriptHost();
        away.giveBack();
        boxes.boxes.clear();
        return true;
    });
}

// The next login with an approval kept on this counter: the cashier logs in and is told of it as `window`
// opens.
void addLoginToKept(Cashier &c, const char *window, vktest::MsgBoxCapture &boxes, QString &atLogin)
{
    c.deadlineMs = 60000;
    c.addLogin();
    addToldAsItOpens(c, QStringLiteral("told at the login, ") + QLatin1String(window), window, boxes, atLogin);
}

// The next login with one approval kept: the cancellation screen opens, the customer's card cancels it, the
// cashier is told `cancelled` on the sales screen, and the counter is closed.
void addKeptCancelledAtLogin(Cashier &c, vktest::MsgBoxCapture &boxes, QString &atLogin, const QString &cancelled)
{
    addLoginToKept(c, "frmDisCard", boxes, atLogin);
    kept::addCancellationScreen(c, kCard, true);
    c.add(QStringLiteral("told it is cancelled"), [&c, &boxes, cancelled] {
        if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
        c.check(allTexts(boxes).contains(cancelled), QStringLiteral("told ") + allTexts(boxes));
        frmMain::instance()->close();
        return true;
    });
}

bool cancelledAtHost(const QString &no)
{
    for (const vktest::HostEntry &e : vktest::hostLedger())
        if (e.approvalNo == no) return e.cancelled;
    return false;
}

// What the month's stored sales carry by card is what the host holds, its approvals less its cancellations.
QString cardBooksFault()
{
    qint64 host = 0;
    for (const vktest::HostEntry &e : vktest::hostLedger()) host += e.cancelled ? 0 : e.amount;
    const qint64 stored = count(QStringLiteral("Select Sum(PctCard) From ") + table("PanChit"));
    return host == stored ? QString() : QStringLiteral("the host holds %1, the stored sales carry %2 by card").arg(host).arg(stored);
}

// A card sale returned by its approval number whose card the host cancelled while the return's store failed.
struct KeptReturn {
    bool mixed = false;  // paid 1,000 in cash and 1,350 by card
    QString no;          // the approval
    qint32 saleNo = 0;   // the sale's chit
    QString card() const { return mixed ? QStringLiteral("1,350") : QStringLiteral("2,350"); }
    // What the cashier reads of the cancellation.
    QString named() const { return QStringLiteral("카드 승인취소(승인번호 %1, %2원)는 카드사에 이미 처리되었습니다.").arg(no, card()); }
};

// The card sale (all by card, or 1,000 in cash and the rest by card), its return by 6000 and its approval
// number, and F3 in the return's settlement while the shop database is locked: the host cancels the card, the
// store fails. Back on the sales screen the cashier has read that the cancellation stays with the return,
// which is kept on disk; the lock is lifted; Up, F9 is refused in words and the lines stay.
void addCancellationKept(Cashier &c, vktest::ShopFault &lock, const DbConn &shop, vktest::MsgBoxCapture &boxes, KeptReturn &r)
{
    c.addLogin();
    c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
    if (r.mixed) {
        c.add(QStringLiteral("1,000 in cash, F3"), [] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            QTest::keyClicks(cash, QStringLiteral("1000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
    } else {
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    }
    ret::addCardOnScreen(c, kCard, r.card());
    c.add(QStringLiteral("stored; 6000"), [&r] {
        if (!Cashier::salesScreenReady()) return false;
        const QList<vktest::HostEntry> host = vktest::hostLedger();
        r.no = host.isEmpty() ? QString() : host.last().approvalNo;
        r.saleNo = goSetBFChtNo;
        Cashier::ringUp({"6000"});
        return true;
    });
    c.add(QStringLiteral("the approval number"), [&r] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtCommitNo) return false;
        Cashier::type(r.no);
        QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("the return on the screen, Enter"), [&c, &boxes] {
        if (!Cashier::salesScreenReady()) return false;
        c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-2,350"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
        boxes.boxes.clear();
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("the shop locked, F3"), [&lock, &shop] {
        if (!Cashier::cashBox()) return false;
        lock.make(shop);
        Cashier::post(Qt::Key_F3);
        return true;
    });
    ret::addPayBackByCard(c, kCard, r.card());
    c.add(QStringLiteral("told the cancellation stays with the return; Up, F9 refused"), [&c, &lock, &shop, &boxes, &r] {
        if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
        const QString told = allTexts(boxes);
        c.check(told.contains(QStringLiteral("판매를 저장하지 못했습니다")) && told.contains(r.named()) && told.contains(ksCardRefundLinesStay),
                QStringLiteral("told ") + told);
        c.check(QFile::exists(keptFile()), QStringLiteral("the cancellation is not kept on disk"));
        lock.lift(shop);
        boxes.boxes.clear();
        QTest::keyClick(Cashier::focus(), Qt::Key_Up);
        QTest::keyClick(Cashier::focus(), Qt::Key_F9);
        frmMain *m = frmMain::instance();
        c.check(boxes.boxes.size() == 1 && boxes.boxes[0].title == QStringLiteral("반품저장요망")
                    && boxes.boxes[0].text.contains(ksCardRefundLinesStay),
                QStringLiteral("F9 not refused: ") + allTexts(boxes));
        c.check(m->lblHabGum->text() == QStringLiteral("-2,350") && !gsSprText(m->vaSpread1, 2, 1).isEmpty(),
                QStringLiteral("the lines changed: total ") + m->lblHabGum->text());
        boxes.boxes.clear();
        // Back to the empty code cell.
        QTest::keyClick(Cashier::focus(), Qt::Key_Down);
        return true;
    });
}

// The chit's refund, stored once with the cancellation: its totals as the chit was paid, and one record of
// the chit's return; the host cancelled the approval, nothing is kept on disk, and the books match the host.
void verifyRefundStoredOnce(const KeptReturn &r)
{
    const QString where = QStringLiteral(" From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), r.no);
    QCOMPARE(count(QStringLiteral("Select Count(*)") + where), 1);
    QCOMPARE(count(QStringLiteral("Select PctHab") + where), -2350);
    QCOMPARE(count(QStringLiteral("Select PctCard") + where), r.mixed ? -1350 : -2350);
    QCOMPARE(count(QStringLiteral("Select PctMoney - PctCGum") + where), r.mixed ? -1000 : 0);
    QCOMPARE(count(QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate='%1' And PrtOrgChtNo=%2")
                       .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                       .arg(r.saleNo)),
             1);
    QVERIFY(cancelledAtHost(r.no));
    QVERIFY(!QFile::exists(keptFile()));
    const QString books = cardBooksFault();
    QVERIFY2(books.isEmpty(), qPrintable(books));
}

const QString kMultiCard = QStringLiteral("9410123412341236");

// In the multi-merchant settlement: the shop's line table taken away, then all by card with the card swiped; the
// merchants' approvals are given and the sale's store fails.
void addMultiCardStoreRefused(Cashier &c, LinesAway &away)
{
    c.add(QStringLiteral("the shop's line table taken away, then all by card"), [&c, &away] {
        if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
        c.check(away.take(), QStringLiteral("line table not taken away"));
        Cashier::post(Qt::Key_F3);
        return true;
    });
    c.add(QStringLiteral("card swiped"), [] {
        if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
        Cashier::type(kMultiCard + QStringLiteral("=26121010000"));
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

} // namespace

class TstCardApprovalSaleEndsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        // The server ends no idle transaction here: the lock the test's other terminal holds is not waited out, and the
        // store fails at its first lock wait, the failure this test follows.
        gtDbWaits.idleTransactionMs = 0;
        VK_PREPARE_KILLABLE_COUNTER(home, scanPort);
        // The daily text log is written: the manager reconciles the approvals from it.
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
    }

    void init()
    {
        // A sale of the same goods in the same second is the same sale to a store tried again.
        QTest::qWait(1100);
    }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // The approval is kept with the sale; then the sale ends another way than being stored. The cashier reads
    // why and that the approval is to be cancelled; the cancellation screen opens with it, and the customer's
    // card cancels it at the host. Without the card (Esc) it stays kept on this counter, the cashier is told
    // so, and the next login asks again: the card read then cancels it.
    void keptApprovalTheSaleEnds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("pad");
        QTest::addColumn<bool>("cardAtHand");
        QTest::newRow("F9 empties the sale") << "F9" << false << true;
        QTest::newRow("F9 empties the sale, the sign pad") << "F9" << true << true;
        QTest::newRow("F9, the card not at hand: the next login") << "F9" << false << false;
        QTest::newRow("settled again and left with Esc, then F9") << "esc, F9" << false << true;
        QTest::newRow("the sale cleared in the correction box") << "clear" << false << true;
        QTest::newRow("another sale rung up in its place") << "another" << false << true;
        QTest::newRow("종료") << "exit" << false << true;
        QTest::newRow("종료, the card not at hand: the next login") << "exit" << false << false;
    }
    void keptApprovalTheSaleEnds()
    {
        QFETCH(QString, way);
        QFETCH(bool, pad);
        QFETCH(bool, cardAtHand);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), pad ? QStringLiteral("1") : QStringLiteral("0")));
        const int salesBefore = sales();
        LinesAway away;
        // Yes to the question of 종료; every other box has only its OK.
        vktest::MsgBoxCapture boxes(vbYes);
        QString no;
        QString toldBefore, toldAfter;
        Cashier c;
        c.deadlineMs = 90000;
        addApprovalKept(c, away, boxes, no);
        if (way.startsWith(QLatin1String("esc"))) {
            // Leaving the settlement keeps the approval with the sale: nothing is cancelled yet.
            c.add(QStringLiteral("settlement again"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addSettlementKey(QStringLiteral("Esc"), Qt::Key_Escape);
        }
        c.add(QStringLiteral("the sale ends"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(!cancelledAtHost(no) && boxes.boxes.isEmpty(), QStringLiteral("taken back before the sale ended: ") + allTexts(boxes));
            if (way.endsWith(QLatin1String("F9"))) {
                // Up to the last line, F9, and again: the grid is empty.
                QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                Cashier::post(Qt::Key_F9);
            } else if (way == QLatin1String("clear")) {
                QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                auto *cancel = m->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                c.check(cancel && cancel->isVisible(), QStringLiteral("no correction box"));
                if (cancel) QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
            } else if (way == QLatin1String("another")) {
                Cashier::ringUp({"8801043014809"});
                c.check(m->lblHabGum->text() == QStringLiteral("3,300"), QStringLiteral("total ") + m->lblHabGum->text());
                Cashier::post(Qt::Key_Return);
            } else {
                QTimer::singleShot(0, m->cmdExit, [m] { QTest::mouseClick(m->cmdExit, Qt::LeftButton); });
            }
            return true;
        });
        addToldAsItOpens(c, QStringLiteral("told why, before the cancellation screen"), "frmDisCard", boxes, toldBefore);
        kept::addCancellationScreen(c, kCard, cardAtHand);
        if (way == QLatin1String("another")) {
            c.addCashEnter(QStringLiteral("the other sale paid in cash"));
            c.addSave();
        }
        if (way != QLatin1String("exit")) {
            c.add(QStringLiteral("back on the sales screen"), [&] {
                if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                toldAfter = allTexts(boxes);
                boxes.boxes.clear();
                frmMain::instance()->close();
                c.check(boxes.boxes.isEmpty(), QStringLiteral("told again on closing: ") + allTexts(boxes));
                return true;
            });
        }
        VK_PLAY_CASHIER(c);
        if (way == QLatin1String("exit")) toldAfter = allTexts(boxes);
        gAdoMain.reset();
        gAdoPos.reset();

        const QString named = QStringLiteral("카드 승인(승인번호 %1, 2,350원)").arg(no);
        const QString why = way == QLatin1String("another") ? QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다.")
                            : way == QLatin1String("exit")  ? QStringLiteral("판매를 저장하지 않고 판매화면을 닫습니다.")
                                                            : QStringLiteral("저장하지 못한 판매가 화면에서 지워졌습니다.");
        QVERIFY2(toldBefore.contains(QStringLiteral("카드 승인취소:") + why + QStringLiteral("\r\n") + named
                                     + QStringLiteral("이 판매 없이 카드사에 남지 않도록 승인을 취소합니다.")),
                 qPrintable(toldBefore));
        QVERIFY2(vktest::inKoreanOnly(toldAfter.section(u':', 1)), qPrintable(toldAfter));
        if (cardAtHand) {
            QVERIFY2(toldAfter.contains(QStringLiteral("카드 승인취소:") + why + QStringLiteral("\r\n") + named + QStringLiteral("을 취소했습니다.")),
                     qPrintable(toldAfter));
            QVERIFY(cancelledAtHost(no));
            QVERIFY(!QFile::exists(keptFile()));
        } else {
            QVERIFY2(toldAfter.contains(named + QStringLiteral("은 판매 없이 카드사에 남아 있습니다. 승인내역은 이 단말기에 보관했다가 "
                                                               "로그인할 때 다시 취소를 묻습니다.")),
                     qPrintable(toldAfter));
            QVERIFY(!cancelledAtHost(no));
            QVERIFY(keptMasked(no));
            // The next login asks again; the customer's card is read this time.
            vktest::MsgBoxCapture again;
            QString atLogin;
            Cashier next;
            addKeptCancelledAtLogin(next, again, atLogin,
                                    QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.\r\n") + named + QStringLiteral("을 취소했습니다."));
            VK_PLAY_CASHIER(next);
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.\r\n") + named
                                      + QStringLiteral("이 판매 없이 카드사에 남지 않도록 승인을 취소합니다.")),
                     qPrintable(atLogin));
            QVERIFY(cancelledAtHost(no));
            QVERIFY(!QFile::exists(keptFile()));
        }
        // The day's log names the approval by its date, number and amount, whole; the kept one with the card, its
        // middle masked. The whole card number is nowhere in it.
        QString date;
        for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->ledger)
            if (e.approvalNo == no) date = e.date;
        const QString log = vktest::todaysTextLog();
        const QString cancelled = QStringLiteral("판매없는 카드승인 취소 완료 ") + date + u' ' + no + QStringLiteral(" 2350\r\n");
        const QString keptLine = QStringLiteral("판매없는 카드승인 보관 ") + date + u' ' + no + QStringLiteral(" 2350 941012******1234 ");
        QVERIFY2(!date.isEmpty() && log.contains(cancelled) && (cardAtHand || log.contains(keptLine)),
                 qPrintable(date + u' ' + no + u'\n' + log.right(2000)));
        QVERIFY(!log.contains(kCard));
        // Only the other sale was stored on the way, and it carries no card.
        QCOMPARE(sales(), salesBefore + (way == QLatin1String("another") ? 1 : 0));
        QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2'").arg(table("PanChit"), no)), 0);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
    }

    // The approval kept with the unstored sale is stored once when the cashier settles the sale again: the host
    // is asked nothing more, and nothing is left kept on disk.
    void keptApprovalStoredOnce()
    {
        const int salesBefore = sales();
        LinesAway away;
        vktest::MsgBoxCapture boxes;
        QString no;
        qint32 requests = 0;
        Cashier c;
        c.deadlineMs = 60000;
        addApprovalKept(c, away, boxes, no);
        c.add(QStringLiteral("settlement again"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            requests = gpCardLibSimulator()->requestsSeen;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("the card part shown; Enter"));
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, requests);
        QCOMPARE(sales(), salesBefore + 1);
        QCOMPARE(count(QStringLiteral("Select PctCard From %1 Where PctCmitNo='%2'").arg(table("PanChit"), no)), 2350);
        QVERIFY(!cancelledAtHost(no));
        QVERIFY(!QFile::exists(keptFile()));
    }

    // The program dies while the approval is kept with the unstored sale; started again, its login tells the
    // cashier and opens the cancellation screen: the customer's card cancels the approval at the host.
    void killedWhileTheApprovalIsKept()
    {
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            LinesAway away;
            vktest::MsgBoxCapture boxes;
            QString no;
            Cashier c;
            c.deadlineMs = 60000;
            addApprovalKept(c, away, boxes, no);
            c.add(QStringLiteral("killed"), [&] {
                c.check(keptMasked(no), QStringLiteral("not kept on disk, masked"));
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            VK_PLAY_CASHIER(c);
            return;
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            QVERIFY(!host.isEmpty() && !host.last().cancelled);
            const QString named = QStringLiteral("카드 승인(승인번호 %1, 2,350원)").arg(host.last().approvalNo);
            QVERIFY(QFile::exists(keptFile()));
            vktest::MsgBoxCapture boxes;
            QString atLogin;
            Cashier c;
            addKeptCancelledAtLogin(c, boxes, atLogin, named + QStringLiteral("을 취소했습니다."));
            VK_PLAY_CASHIER(c);
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.\r\n") + named), qPrintable(atLogin));
            QVERIFY(vktest::hostLedger().last().cancelled);
            QVERIFY(!QFile::exists(keptFile()));
            return;
        }
        gAdoMain.reset();
        gAdoPos.reset();
        const int salesBefore = sales();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        vktest::runOnCopy(vktest::kKilledHome, counter.path(), QStringLiteral("killedWhileTheApprovalIsKept"), true);
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, counter.path(), QStringLiteral("killedWhileTheApprovalIsKept"), false);
        if (QTest::currentTestFailed()) return;
        // On PostgreSQL one shop serves both folders: this counter's host takes what the runs had it do.
        if (vktest::isPg()) {
            vktest::takeLedgerOf(counter.path());
            QCOMPARE(sales(), salesBefore);
        }
    }

    // A multi-merchant sale approved merchant by merchant, kept with the sale when its store failed; then F9
    // empties the sale. The cashier reads why, and the multi-merchant cancellation window opens with the
    // merchants' approvals: the customer's card and F1 cancel each at the host. Left with Esc, or one
    // merchant's cancellation refused, what the host still holds stays kept on this counter (the others are
    // done, never approved again) and the next login opens the window for it. The next sale, paid in cash,
    // carries none of those approvals on its card rows.
    void keptMultiMerchantApprovalTheSaleEnds_data()
    {
        QTest::addColumn<QString>("atWindow");
        QTest::newRow("the card read") << "card";
        QTest::newRow("the card not at hand: the next login") << "esc";
        QTest::newRow("a merchant's cancellation refused: the next login") << "refused";
    }
    void keptMultiMerchantApprovalTheSaleEnds()
    {
        QFETCH(QString, atWindow);
        kept::MultiMerchantShop shop;
        if (QTest::currentTestFailed()) return;
        const qsizetype ledgerBefore = vktest::hostLedger().size();
        const int salesBefore = sales();
        const int cardRowsBefore = cardRows();
        LinesAway away;
        vktest::MsgBoxCapture boxes;
        QList<vktest::HostEntry> approvals;
        QString toldBefore, toldAfter;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        addMultiCardStoreRefused(c, away);
        c.add(QStringLiteral("the merchants' approvals kept with the sale"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            approvals = vktest::hostLedger().mid(ledgerBefore);
            c.check(approvals.size() == 2 && !approvals[0].cancelled && !approvals[1].cancelled, QStringLiteral("not two approvals"));
            c.check(allTexts(boxes).contains(QStringLiteral("판매를 저장하지 못했습니다")), QStringLiteral("told ") + allTexts(boxes));
            c.check(QFile::exists(keptFile()), QStringLiteral("not kept on disk"));
            away.giveBack();
            boxes.boxes.clear();
            return true;
        });
        c.add(QStringLiteral("F9 empties the sale"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            Cashier::post(Qt::Key_F9);
            return true;
        });
        addToldAsItOpens(c, QStringLiteral("told why, before the window"), "frmCardMultiCancel", boxes, toldBefore);
        kept::addMultiCancelWindow(c, kMultiCard, atWindow);
        c.add(QStringLiteral("back on the sales screen"), [&] {
            if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
            toldAfter = allTexts(boxes);
            boxes.boxes.clear();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("the next sale rung up"), {QStringLiteral("8801043014809")});
        mm::addPaidInCash(c);
        c.addCloseOnSalesScreen(QStringLiteral("the next sale stored"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
        QCOMPARE(approvals.size(), 2);
        QCOMPARE(sales(), salesBefore + 1);
        QCOMPARE(cardRows(), cardRowsBefore);

        QStringList named;
        for (const vktest::HostEntry &e : approvals)
            named << QStringLiteral("카드 승인(승인번호 %1, %2원)").arg(e.approvalNo, gsGumText(Currency(e.amount), 0));
        const QString why = QStringLiteral("저장하지 못한 판매가 화면에서 지워졌습니다.");
        QVERIFY2(toldBefore.contains(QStringLiteral("카드 승인취소:") + why + QStringLiteral("\r\n") + named.join(QStringLiteral(", "))
                                     + QStringLiteral("이 판매 없이 카드사에 남지 않도록 가맹점별 승인을 취소합니다.")),
                 qPrintable(toldBefore));
        QVERIFY2(vktest::inKoreanOnly(toldAfter.section(u':', 1)), qPrintable(toldAfter));
        const QString cancelled = QStringLiteral("을 취소했습니다.");
        const QString kept = QStringLiteral("은 판매 없이 카드사에 남아 있습니다. 승인내역은 이 단말기에 보관했다가 로그인할 때 다시 취소를 묻습니다.");
        // Which merchants' approvals the window leaves at the host: the refused one, or both without the card.
        const QList<bool> left = atWindow == QLatin1String("card") ? QList<bool>{false, false}
                                 : atWindow == QLatin1String("esc") ? QList<bool>{true, true}
                                                                    : QList<bool>{false, true};
        // The approvals are cancelled, never approved again under a new number.
        QCOMPARE(vktest::hostLedger().size(), ledgerBefore + 2);
        QStringList stillKept;
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(toldAfter.contains(named[i] + (left[i] ? kept : cancelled)), qPrintable(toldAfter));
            QCOMPARE(cancelledAtHost(approvals[i].approvalNo), !left[i]);
            if (left[i]) stillKept << named[i];
        }
        QCOMPARE(QFile::exists(keptFile()), !stillKept.isEmpty());
        if (!stillKept.isEmpty()) {
            QFile f(keptFile());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY2(!text.contains(kMultiCard.toLatin1()) && text.contains("941012**"), text.constData());
            for (int i = 0; i < 2; ++i) QCOMPARE(text.contains(approvals[i].approvalNo.toLatin1()), left[i]);
            // The next login opens the window for what is kept; the customer's card cancels it.
            vktest::MsgBoxCapture again;
            QString atLogin;
            Cashier next;
            addLoginToKept(next, "frmCardMultiCancel", again, atLogin);
            kept::addMultiCancelWindow(next, kMultiCard, QStringLiteral("card"));
            next.add(QStringLiteral("told it is cancelled"), [&] {
                if (!Cashier::salesScreenReady() || again.boxes.isEmpty()) return false;
                for (const QString &n : stillKept)
                    next.check(allTexts(again).contains(n + cancelled), QStringLiteral("told ") + allTexts(again));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(next);
            gAdoMain.reset();
            gAdoPos.reset();
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.\r\n") + stillKept.join(QStringLiteral(", "))
                                      + QStringLiteral("이 판매 없이 카드사에 남지 않도록 가맹점별 승인을 취소합니다.")),
                     qPrintable(atLogin));
            QVERIFY(cancelledAtHost(approvals[0].approvalNo) && cancelledAtHost(approvals[1].approvalNo));
            QCOMPARE(vktest::hostLedger().size(), ledgerBefore + 2);
            QVERIFY(!QFile::exists(keptFile()));
        }
        QCOMPARE(sales(), salesBefore + 1);
    }

    // The host gives merchant 1's approval (1,400) under the number and day a stored sale's shop part (950) holds
    // already, as another host's numbering or another card company may; the counter dies with it kept. The next
    // login takes it for what it is, by merchant, number, date and amount: never let go as recorded, it opens the
    // multi-merchant cancellation window and the customer's card cancels it at the host.
    void killedWithAnApprovalOfAStoredNumber()
    {
        const QString merchantGoods = QStringLiteral("8801019306402");
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            LinesAway away;
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.addGoodsToSettlement(QStringLiteral("merchant 1's 새우깡"), {merchantGoods});
            addMultiCardStoreRefused(c, away);
            c.add(QStringLiteral("kept with the sale, killed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(QFile::exists(keptFile()), QStringLiteral("not kept on disk"));
                // The shop the other counters share gets its line table back first.
                away.giveBack();
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            VK_PLAY_CASHIER(c);
            return;
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            QVERIFY(!host.isEmpty() && !host.last().cancelled && host.last().amount == 1400);
            const QString no = host.last().approvalNo;
            // The stored sale's shop part holds the same number on the same day.
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2' And PcdSeqNo=0 And PcdCardGum=950").arg(table("PanCard"), no)), 1);
            const qsizetype asked = vktest::hostRequests().size();
            vktest::MsgBoxCapture boxes;
            QString atLogin, after;
            Cashier c;
            addLoginToKept(c, "frmCardMultiCancel", boxes, atLogin);
            kept::addMultiCancelWindow(c, kMultiCard, QStringLiteral("card"));
            c.add(QStringLiteral("told it is cancelled"), [&] {
                if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                after = allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            const QString named = QStringLiteral("카드 승인(승인번호 %1, 1,400원)").arg(no);
            QVERIFY2(atLogin.contains(named) && !atLogin.contains(QStringLiteral("이미 기록되어 있습니다")), qPrintable(atLogin));
            QVERIFY2(after.contains(named + QStringLiteral("을 취소했습니다.")), qPrintable(after));
            QVERIFY(vktest::hostLedger().last().cancelled);
            // Merchant 1's approval alone was asked back, under its own terminal; the stored sale's is untouched.
            const QList<vktest::HostRequest> requests = vktest::hostRequests().mid(asked);
            QCOMPARE(requests.size(), 1);
            QVERIFY2(requests[0].request.contains(no) && requests[0].request.contains(QStringLiteral("TIDM1")), qPrintable(requests[0].request));
            QVERIFY(!QFile::exists(keptFile()));
            return;
        }
        kept::MultiMerchantShop shop;
        if (QTest::currentTestFailed()) return;
        Cashier c;
        c.addLogin();
        mm::addMultiCardSale(c, kMultiCard + QStringLiteral("=26121010000"));
        c.addCloseOnSalesScreen(QStringLiteral("the merchants' sale stored"));
        VK_PLAY_CASHIER(c);
        const qint64 shopPart = vktest::scalarOf(vktest::openShop(), QStringLiteral("Select Max(PcdCmitNo) From %1 Where PcdSeqNo=0 And PcdCardGum=950").arg(table("PanCard")));
        QVERIFY(shopPart > 0);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        gAdoMain.reset();
        gAdoPos.reset();
        const int salesBefore = sales();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        {
            // The copy's host last gave the number before the shop part's, to another terminal, cancelled since.
            QFile ledger(QDir(counter.path()).filePath(QStringLiteral("CardHost/ledger.txt")));
            QVERIFY(ledger.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ledger.write(QStringLiteral("%1\t%2\t1000\t941012******9998\tTIDOTHER\t0\t1\t\n").arg(shopPart - 1).arg(day).toUtf8());
        }
        vktest::runOnCopy(vktest::kKilledHome, counter.path(), QStringLiteral("killedWithAnApprovalOfAStoredNumber"), true);
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, counter.path(), QStringLiteral("killedWithAnApprovalOfAStoredNumber"), false);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(sales(), salesBefore);
    }

    // A card sale returned by its approval number (6000) while the shop database is locked: F3 has the host
    // cancel the card and the return's store fails. The cancellation stays with the return, whose lines no key
    // changes, and is kept on disk. However the return ends, the chit's refund is stored once, with the
    // cancellation as its card part and the cash part paid back in cash: saved again (the host not asked
    // again), the sale cleared in the correction box, or 종료; when the shop still refuses it at 종료, it is kept
    // and stored at the next login.
    void keptCancellationTheReturnEnds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("mixed");
        QTest::newRow("saved again") << "again" << false;
        QTest::newRow("saved again, cash and card") << "again" << true;
        QTest::newRow("the sale cleared in the correction box") << "clear" << false;
        QTest::newRow("the sale cleared, cash and card") << "clear" << true;
        QTest::newRow("종료") << "exit" << false;
        QTest::newRow("종료 while the shop still refuses: the next login") << "exit, refused" << false;
    }
    void keptCancellationTheReturnEnds()
    {
        QFETCH(QString, way);
        QFETCH(bool, mixed);
        const DbConn shop = vktest::openShop();
        vktest::ShopFault lock{QStringLiteral("locked"), thisMonth(), {}};
        LinesAway away;
        // Yes to the question of 종료; every other box has only its OK.
        vktest::MsgBoxCapture boxes(vbYes);
        KeptReturn r;
        r.mixed = mixed;
        qint32 requests = 0;
        QString toldAfter;
        Cashier c;
        c.deadlineMs = 120000;
        addCancellationKept(c, lock, shop, boxes, r);
        c.add(QStringLiteral("the return ends"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            requests = gpCardLibSimulator()->requestsSeen;
            if (way == QLatin1String("again")) {
                Cashier::post(Qt::Key_Return);
            } else if (way == QLatin1String("clear")) {
                QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                auto *cancel = m->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                c.check(cancel && cancel->isVisible(), QStringLiteral("no correction box"));
                if (cancel) QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
            } else {
                if (way.endsWith(QLatin1String("refused"))) c.check(away.take(), QStringLiteral("line table not taken away"));
                QTimer::singleShot(0, m->cmdExit, [m] { QTest::mouseClick(m->cmdExit, Qt::LeftButton); });
            }
            return true;
        });
        if (way == QLatin1String("again")) {
            c.addCashEnter(QStringLiteral("the cancellation shown; Enter"));
            c.addSave();
        }
        if (!way.startsWith(QLatin1String("exit"))) {
            c.add(QStringLiteral("back on the sales screen"), [&] {
                if (!Cashier::salesScreenReady() || (way == QLatin1String("clear") && boxes.boxes.isEmpty())) return false;
                frmMain *m = frmMain::instance();
                c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("the return still on the screen"));
                toldAfter = allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
        }
        VK_PLAY_CASHIER(c);
        if (way.startsWith(QLatin1String("exit"))) toldAfter = allTexts(boxes);
        gAdoMain.reset();
        gAdoPos.reset();
        // The host was asked nothing more once the return was on its way to end.
        QCOMPARE(gpCardLibSimulator()->requestsSeen, requests);
        QVERIFY2(vktest::inKoreanOnly(toldAfter.section(u':', 1)), qPrintable(toldAfter));
        const QString stored = QStringLiteral("의 반품 전표를 이 승인취소와 함께 저장했습니다");
        const QString cash = QStringLiteral("현금 1,000원은 고객에게 돌려주십시오.");
        if (way == QLatin1String("again")) {
            // Stored as any return is: nothing more to tell.
            QVERIFY2(!toldAfter.contains(r.named()), qPrintable(toldAfter));
        } else if (way == QLatin1String("exit, refused")) {
            away.giveBack();
            QVERIFY2(toldAfter.contains(r.named() + QStringLiteral(" 전표("))
                         && toldAfter.contains(QStringLiteral("의 반품 전표를 저장하지 못해 승인취소 내역을 이 단말기에 보관합니다.")),
                     qPrintable(toldAfter));
            QVERIFY(QFile::exists(keptFile()));
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), r.no)), 0);
            // The next login stores it.
            vktest::MsgBoxCapture again;
            QString atLogin;
            Cashier next;
            addToldAtLogin(next, again, atLogin);
            VK_PLAY_CASHIER(next);
            gAdoMain.reset();
            gAdoPos.reset();
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인취소가 있습니다.\r\n") + r.named()) && atLogin.contains(stored),
                     qPrintable(atLogin));
        } else {
            QVERIFY2(toldAfter.contains(r.named() + QStringLiteral(" 전표(")) && toldAfter.contains(stored), qPrintable(toldAfter));
            QCOMPARE(toldAfter.contains(cash), mixed);
        }
        verifyRefundStoredOnce(r);
        const QStringList faults = vktest::saleConsistencyFaults(shop, DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr), thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A correction's pay-back (Del, 거래취소) of a card sale while the shop refuses its rows: the host cancels the
    // card, the store fails, and the cashier answers No to saving it again. The cancellation is not forgotten:
    // the chit's refund cannot be written yet, so it is kept on this counter and told; the next login writes it.
    void keptCancellationOfACorrection()
    {
        const DbConn shop = vktest::openShop();
        vktest::ShopFault refused{QStringLiteral("refused"), thisMonth(), {}};
        // No to saving the pay-back again; every other box has only its OK.
        vktest::MsgBoxCapture boxes(vbNo);
        KeptReturn r;
        QString told;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardOnScreen(c, kCard, r.card());
        c.add(QStringLiteral("stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            r.no = host.isEmpty() ? QString() : host.last().approvalNo;
            r.saleNo = goSetBFChtNo;
            return true;
        });
        ret::addCorrectionFrame(c, [&] { return r.saleNo; }, [&] {
            refused.make(shop);
            boxes.boxes.clear();
        });
        ret::addConfirmCancellation(c);
        ret::addPayBackByCard(c, kCard, r.card());
        c.add(QStringLiteral("not saved again: told the cancellation is kept"), [&] {
            if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
            told = allTexts(boxes);
            refused.lift(shop);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
        QVERIFY2(told.contains(QStringLiteral("반품 전표를 다시 저장하시겠습니까?"))
                     && told.contains(QStringLiteral("반품 전표가 저장되지 않았습니다.\r\n") + r.named()
                                      + QStringLiteral(" 전표("))
                     && told.contains(QStringLiteral("의 반품 전표를 저장하지 못해 승인취소 내역을 이 단말기에 보관합니다.")),
                 qPrintable(told));
        QVERIFY(QFile::exists(keptFile()));
        vktest::MsgBoxCapture again;
        QString atLogin;
        Cashier next;
        addToldAtLogin(next, again, atLogin);
        VK_PLAY_CASHIER(next);
        gAdoMain.reset();
        gAdoPos.reset();
        QVERIFY2(atLogin.contains(r.named()) && atLogin.contains(QStringLiteral("의 반품 전표를 이 승인취소와 함께 저장했습니다")),
                 qPrintable(atLogin));
        verifyRefundStoredOnce(r);
    }

    // The program dies while the cancellation of a return's card is kept with the return whose store failed;
    // started again, its login stores the chit's refund with that cancellation and tells the cashier.
    void killedWhileTheCancellationIsKept()
    {
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            const DbConn shop = vktest::openShop();
            vktest::ShopFault lock{QStringLiteral("locked"), thisMonth(), {}};
            vktest::MsgBoxCapture boxes;
            KeptReturn r;
            Cashier c;
            c.deadlineMs = 120000;
            addCancellationKept(c, lock, shop, boxes, r);
            c.add(QStringLiteral("killed"), [&] {
                QFile f(ProgramFolder::file(QStringLiteral("killed-return.txt")));
                c.check(f.open(QIODevice::WriteOnly) && f.write(QString::number(r.saleNo).toLatin1()) > 0, QStringLiteral("not noted"));
                f.close();
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            VK_PLAY_CASHIER(c);
            return;
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            KeptReturn r;
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            QVERIFY(!host.isEmpty() && host.last().cancelled);
            r.no = host.last().approvalNo;
            QFile f(ProgramFolder::file(QStringLiteral("killed-return.txt")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            r.saleNo = f.readAll().toInt();
            QVERIFY(QFile::exists(keptFile()));
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), r.no)), 0);
            vktest::MsgBoxCapture boxes;
            QString atLogin;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("told at the login"), [&] {
                if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
                atLogin = allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            gAdoMain.reset();
            gAdoPos.reset();
            QVERIFY2(atLogin.contains(QStringLiteral("이 단말기에 보관해 둔 카드 승인취소가 있습니다.\r\n") + r.named())
                         && atLogin.contains(QStringLiteral("의 반품 전표를 이 승인취소와 함께 저장했습니다")),
                     qPrintable(atLogin));
            verifyRefundStoredOnce(r);
            return;
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        vktest::runOnCopy(vktest::kKilledHome, counter.path(), QStringLiteral("killedWhileTheCancellationIsKept"), true);
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, counter.path(), QStringLiteral("killedWhileTheCancellationIsKept"), false);
        if (QTest::currentTestFailed()) return;
        // On PostgreSQL one shop serves both folders: this counter's host takes what the runs had it do.
        if (vktest::isPg()) vktest::takeLedgerOf(counter.path());
    }
};

VK_PROGRAM_TEST_MAIN(TstCardApprovalSaleEndsE2e)
#include "tst_card_approval_sale_ends_e2e_db.moc"
