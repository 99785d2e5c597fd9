// Each drawer's closing counts the money that drawer took and paid. Two counters of one shop, each started as
// main() starts it and driven by the cashier's keys: sales on both, a whole-sale discount, refunds of the
// other counter's sales and of the counter's own, logins in between (each online login restores what the
// shop holds of the counter's own chits), two cashiers at the second counter; and on a multi-merchant shop a
// card sale cancelled at the other counter. Every closing's screen, its printed report and its stored summary
// equal what its drawer took and paid, and the closings add up to the shop's rows.
#include <QtTest>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QScopeGuard>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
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
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "closing_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

// The sample's goods: ramen 950, crisps 1,400, jjapagetti 1,150, cider 1,600, cola 1,800, toothpaste 3,000.
const QString kRamen = QStringLiteral("8801043014809");
const QString kCrisps = QStringLiteral("8801019306402");
const QString kJjapagetti = QStringLiteral("8801043016049");
const QString kCider = QStringLiteral("8801056038014");
const QString kCola = QStringLiteral("8801094017200");
const QString kToothpaste = QStringLiteral("8801051123456");

// The sample's cashier and a second one of the shop.
struct Person {
    QString id, password;
    qint64 key;
};
const Person k1001{QStringLiteral("1001"), QStringLiteral("1234"), 1};
const Person k1002{QStringLiteral("1002"), QStringLiteral("5678"), 2};

QString terminalDb(const QString &home) { return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"); }

qint64 scalar(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(c, rs, SqlStatement(sql, values)) > 0) v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

QString chitTable(const QString &base) { return gsMonTableName(QString(), base, thisMonth()); }

// A chit as the cashier names it in the correction frame: the date as yymmdd, a dash, its number.
QString named(qint32 no) { return QDate::currentDate().toString(QStringLiteral("yyMMdd")) + u'-' + QString::number(no); }

} // namespace

class TstDrawerClosings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;
    const Person *cashier = &k1001;

    QString homeOf(int counter) const { return counter == 1 ? home1 : home2; }
    QString printerOf(int counter) const { return QDir(homeOf(counter)).filePath(QStringLiteral("receipt-printer.out")); }

    // One counter started as main() starts it, the cashier logged in online, the script played, the program
    // closed on the sales screen.
    void play(int counter, const Person &who, const std::function<void(Cashier &)> &script)
    {
        ProgramFolder::set(homeOf(counter));
        cashier = &who;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin(who.id, who.password);
        script(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        vktest::MsgBoxCapture boxes(vbYes);
        // A script that stops names the boxes the cashier was shown on the way.
        const auto tell = qScopeGuard([&] {
            if (!c.failures.isEmpty()) qWarning("boxes shown: %s", qPrintable(boxes.shown().join(u'|')));
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty() || boxes.shown() == QStringList{QStringLiteral("마감내역삭제!!:삭제하시겠습니까??")},
                 qPrintable(boxes.shown().join(u'|')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The goods rung up and paid in cash, the whole sale discounted by `rate` % first (F1 in settlement, the
    // rate typed into its box, F2 back to the cash);
    // the chit's number (the shop's) kept in `no`.
    static void addSale(Cashier &c, const QStringList &codes, qint32 *no, const QString &rate = QString())
    {
        auto before = std::make_shared<qint32>(0);
        c.add(QStringLiteral("before the sale"), [before] {
            if (!Cashier::salesScreenReady()) return false;
            *before = goSetBFChtNo;
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("rung up"), codes);
        if (!rate.isEmpty()) {
            c.addSettlementKey(QStringLiteral("F1"), Qt::Key_F1);
            c.add(QStringLiteral("the rate typed: ") + rate, [rate] {
                auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
                if (!box || box->windowTitle() != QStringLiteral("전체할인") || !Cashier::focus()) return false;
                Cashier::type(rate);
                Cashier::post(Qt::Key_Return);
                return true;
            });
            // Back in settlement, which has the keyboard again once the box has closed; F2 takes it to the cash box.
            c.add(QStringLiteral("F2"), [] {
                if (!Cashier::activeModalIs("frmCash")) return false;
                Cashier::post(Qt::Key_F2);
                return true;
            });
        }
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("sold"), [before, no] {
            if (!Cashier::salesScreenReady() || goSetBFChtNo == *before) return false;
            *no = goSetBFChtNo;
            return true;
        });
    }

    // Del, the chit named, F2 (거래취소), Enter, 확인, and the pay-back saved: its cash paid from this drawer.
    static void addRefund(Cashier &c, const qint32 *no)
    {
        c.add(QStringLiteral("Del"), [] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
            return true;
        });
        c.add(QStringLiteral("the chit, F2, Enter"), [no] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtChtNoX) return false;
            Cashier::type(named(*no));
            QTest::keyClick(m->txtChtNoX, Qt::Key_F2);
            QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
            return true;
        });
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        c.add(QStringLiteral("paid back"), [] { return Cashier::salesScreenReady(); });
    }

    // What a closing showed, printed and stored, against what its drawer took and paid.
    void compareClosing(int counter, const Person &who, const closing::Figures &shown, const closing::Figures &drawer)
    {
        QVERIFY2(shown == drawer, qPrintable(QStringLiteral("shown: ") + closing::describe(shown)));
        const closing::Figures onPaper = closing::printed(printerOf(counter));
        QVERIFY2(onPaper == drawer, qPrintable(QStringLiteral("printed: ") + closing::describe(onPaper)));
        qint64 inGum = -1;
        const closing::Figures kept = closing::stored(vktest::openDb(shopConn), qint16(counter), who.key, &inGum);
        closing::Figures expected{drawer.sales, 0, drawer.cash, drawer.card, drawer.real, 0, drawer.returned};
        QVERIFY2(kept == expected, qPrintable(QStringLiteral("stored: ") + closing::describe(kept)));
        // No float and no deposit: all the drawer holds came in through the sales.
        QCOMPARE(inGum, drawer.real);
    }

    // A shop of its own for the test function: its database emptied (PostgreSQL) or a new file (SQLite), two
    // counters prepared on it with the sample, each printing into a file, one card host for both (as the
    // network's is), and the shop's second cashier entered as its office program enters staff.
    void prepareShop(const QString &name, bool multiMerchant)
    {
        const QString base = dir.filePath(name);
        QVERIFY(QDir().mkpath(base));
        if (vktest::isPg()) vktest::dropAllTables(vktest::openTestDb());
        else shopConn = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + base + QStringLiteral("/shop.db");
        home1 = base + QStringLiteral("/counter1");
        home2 = base + QStringLiteral("/counter2");
        for (int counter : {1, 2}) {
            QVERIFY(QDir().mkpath(homeOf(counter)));
            ProgramFolder::set(homeOf(counter));
            ShopPreparation p;
            p.shopConn = shopConn;
            p.terminal = qint16(counter);
            p.multiMerchant = multiMerchant;
            QCOMPARE(gsPrepareShop(p), QString());
            QVERIFY(SavePosSetting(QStringLiteral("gsSetPrnPort"), printerOf(counter)));
            // The counters keep the program log, as a shop switches it on: a stuck script names its last lines.
            QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
        }
        QVERIFY(QDir().mkpath(home1 + QStringLiteral("/CardHost")));
        QVERIFY(QFile::link(home1 + QStringLiteral("/CardHost"), home2 + QStringLiteral("/CardHost")));
        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into PsnCode(PcdKey, PcdNo, PcdName, PcdMbtele) Values(?, ?, ?, ?)"),
                                           {k1002.key, 1002, QStringLiteral("이서연"), QStringLiteral("010-0000-1002")})));
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"),
                                           {k1002.id, k1002.password, k1002.key})));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        VK_SHARED_SHOP_DB(shopConn, dir);
        frmMain::setScanPort(&scanPort);
        // The cashier types the closing's password into its box; the test answers it.
        setInputBoxHook([this](const QString &prompt, const QString &, bool) {
            return prompt == QStringLiteral("삭제 비밀번호를 입력하세요") ? cashier->password : QString();
        });
    }

    void cleanupTestCase() { setInputBoxHook(nullptr); }

    void eachDrawerClosesWhatItPaid()
    {
        prepareShop(QStringLiteral("cash"), false);
        if (QTest::currentTestFailed()) return;
        qint32 s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0;
        // Counter 1: two sales, and 6,000 with 10 % off the whole sale, paid 5,400.
        play(1, k1001, [&](Cashier &c) {
            addSale(c, {kRamen, kCrisps}, &s1);
            addSale(c, {kCider}, &s2);
            addSale(c, {kCider, kCrisps, kToothpaste}, &s3, QStringLiteral("10"));
        });
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select PctSss4 From %1 Where PctChtNo=?").arg(chitTable("PanChit")), {s3}), 600);

        // Counter 2, cashier 1001: a sale, and counter 1's first sale paid back from this drawer; then closed.
        closing::Figures shown;
        play(2, k1001, [&](Cashier &c) {
            addSale(c, {kJjapagetti, kCrisps}, &s4);
            addRefund(c, &s1);
            closing::addClosing(c, &shown);
        });
        if (QTest::currentTestFailed()) return;
        compareClosing(2, k1001, shown, {2550 - 2350, 0, 200, 0, 200, 1, -2350});
        if (QTest::currentTestFailed()) return;

        // Counter 1 again (its login restores what the shop holds of its own chits): counter 2's sale paid back
        // here, and a sale.
        play(1, k1001, [&](Cashier &c) {
            addRefund(c, &s4);
            addSale(c, {kRamen}, &s5);
        });
        if (QTest::currentTestFailed()) return;

        // Counter 2, cashier 1002: a sale paid back at once, and counter 1's second sale paid back; then closed.
        play(2, k1002, [&](Cashier &c) {
            addSale(c, {kCola}, &s6);
            addRefund(c, &s6);
            addRefund(c, &s2);
            closing::addClosing(c, &shown);
        });
        if (QTest::currentTestFailed()) return;
        compareClosing(2, k1002, shown, {1800 - 1800 - 1600, 0, -1600, 0, -1600, 2, -1800 - 1600});
        if (QTest::currentTestFailed()) return;

        // Counter 1 closes last, after one more login: its own sales, the discount, the refund it paid.
        play(1, k1001, [&](Cashier &c) { closing::addClosing(c, &shown); });
        if (QTest::currentTestFailed()) return;
        compareClosing(1, k1001, shown, {2350 + 1600 + 6000 - 2550 + 950, 600, 7750, 0, 7750, 1, -2550});
        if (QTest::currentTestFailed()) return;

        // The shop's rows: every chit once, the three closings adding up to the sales and the cash they hold.
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From %1").arg(chitTable("PanChit"))), 10);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctHab) From %1").arg(chitTable("PanChit"))), 200 - 1600 + 8350);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(TemHab) From TemData")), 200 - 1600 + 8350);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctMoney + PctHab - PctRGum) From %1").arg(chitTable("PanChit"))),
                 200 - 1600 + 7750);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(TemMoney) From TemData")), 200 - 1600 + 7750);
        // Each refund stands once in the counter that paid it, as that counter's and that cashier's chit.
        for (const auto &[counter, chits] : {std::pair{1, 5}, std::pair{2, 5}}) {
            const DbConn pos = vktest::openDb(terminalDb(homeOf(counter)));
            QCOMPARE(scalar(pos, QStringLiteral("Select Count(*) From %1").arg(chitTable("PanChitT"))), chits);
            QCOMPARE(scalar(pos, QStringLiteral("Select Count(*) From %1 Where PctPosNo<>?").arg(chitTable("PanChitT")), {counter}), 0);
            QCOMPARE(scalar(pos, QStringLiteral("Select Count(*) From %1 Where PctSss3=0").arg(chitTable("PanChitT"))), 0);
        }
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From %1 Where PctHab<0 And PctPosNo=2 And PctPsnKey=2").arg(chitTable("PanChit"))), 2);
    }

    // A multi-merchant card sale of counter 1 cancelled at counter 2: the cancellation is counter 2's card
    // figure, and counter 1's next login leaves it there.
    // A card can be taken back only at the counter whose terminal approved it (the other counter is refused before
    // any request); the cancellation then leaves that counter's drawer as it was, the sale and its return shown.
    void cardCancelledWhereItWasApproved()
    {
        prepareShop(QStringLiteral("multi"), true);
        if (QTest::currentTestFailed()) return;
        const QString card = QStringLiteral("9410123412341234");
        play(1, k1001, [&](Cashier &c) { mm::addMultiCardSale(c, card + QStringLiteral("=26121010000")); });
        if (QTest::currentTestFailed()) return;
        closing::Figures shown;
        play(1, k1001, [&](Cashier &c) {
            mm::addCancelListing(c, card, [] { Cashier::post(Qt::Key_F1); });
            c.add(QStringLiteral("cancelled and stored"), [] { return Cashier::salesScreenReady(); });
            closing::addClosing(c, &shown);
        });
        if (QTest::currentTestFailed()) return;
        compareClosing(1, k1001, shown, {0, 0, 0, 0, 0, 1, -2350});
        if (QTest::currentTestFailed()) return;
        QCOMPARE(gpCardLibSimulator()->openApprovals().size(), 0);
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctCard) From %1").arg(chitTable("PanChit"))), 0);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(TemCard) From TemData")), 0);
    }
};

VK_PROGRAM_TEST_MAIN(TstDrawerClosings)
#include "tst_drawer_closings_e2e_db.moc"
