// Receipt points (F5) of one cash chit from two counters at once: a 쌀 sale of 29,800 stored at counter 1 without a
// customer; then counter 1 (for 김하늘) and counter 2 (for 이수민) both identify the chit in the receipt points
// window and stand on "저장" before either saves. Counter 1 saves; counter 2's save is refused in the window's own
// words, since the chit has its customer now: only 김하늘 gets the sale's points and purchases, and a pay-back of
// the chit in full leaves both customers as they were. Each counter is this test program run once more on that
// counter's folder, in a process of its own, on one shop database.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "return_script.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

// The test hands a child run its part through these four environment variables: the counter's
// folder, the step to play, the chit number and the chit's amount. A run that finds no step set is
// the test itself.
const char *const kHome = "VK_POINTS_HOME";
const char *const kStart = "VK_POINTS_START";
const char *const kChit = "VK_POINTS_CHIT";
const char *const kHab = "VK_POINTS_HAB";

// The sample shop's customers: key and number alike.
constexpr int kHaneul = 1;
constexpr int kSumin = 3;

QString chits() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

// The query must carry %1 where the chit table's name goes; callers append the chit number behind
// it as plain text before the name is filled in.
qint64 shopScalar(const DbConn &shop, const QString &sql) { return vktest::scalarOf(shop, sql.arg(chits())); }

// A customer's points and purchases, now and in all, and his ledger entries.
struct CustomerBooks {
    qint64 points = 0, purchases = 0, allPoints = 0, allPurchases = 0, entries = 0;
    bool operator==(const CustomerBooks &) const = default;
};
// Four of the numbers come from the customer's own row and the fifth from counting his rows in
// CstWnjg. Without a customer row the first four stay 0 and the entries are still counted.
CustomerBooks customerBooks(const DbConn &shop, int key)
{
    CustomerBooks b;
    RsPtr rs;
    if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra From CstCode Where CcdKey=?"), {key})) > 0) {
        b.points = gcVal(rs->field(0)).wholeTrunc();
        b.purchases = gcVal(rs->field(1)).wholeTrunc();
        b.allPoints = gcVal(rs->field(2)).wholeTrunc();
        b.allPurchases = gcVal(rs->field(3)).wholeTrunc();
    }
    CloseRs(rs);
    b.entries = vktest::scalarOf(shop, QStringLiteral("Select Count(*) From CstWnjg Where CwjKey=%1").arg(key));
    return b;
}
QString shown(const CustomerBooks &b)
{
    return QStringLiteral("points %1, purchases %2, in all %3 / %4, %5 entries").arg(b.points).arg(b.purchases).arg(b.allPoints).arg(b.allPurchases).arg(b.entries);
}

qint64 counterChits()
{
    return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth())));
}

} // namespace

class TstReceiptPointsTwoCountersE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    static QString start() { return qEnvironmentVariable(kStart); }
    static qint32 chit() { return qEnvironmentVariable(kChit).toInt(); }

    // Runs this same executable again with the system's environment plus the four variables. The
    // numbers stay 0 where a step has no use for them: the sale has no chit yet, and the pay-back
    // needs the chit but not its amount.
    void startCounter(QProcess &p, const QString &home, const QString &what, qint32 chitNo = 0, qint64 hab = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home);
        env.insert(QLatin1String(kStart), what);
        env.insert(QLatin1String(kChit), QString::number(chitNo));
        env.insert(QLatin1String(kHab), QString::number(hab));
        p.setProcessEnvironment(env);
        // Naming the one test function keeps the child to it; QtTest still runs initTestCase
        // first, which is where the child is set up as a counter.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pointsOfOneChitGoToOneCustomer")});
    }

    // Counter 1: 쌀 for cash, no customer.
    void playSale()
    {
        Cashier c;
        c.addLogin();
        c.addGoodsToSettlement(QStringLiteral("쌀 rung up"), {credit::kRice});
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);
    }

    // F5, the chit's receipt number and the customer's number typed, Enter to "저장"; told "open", it waits for
    // the test's word and saves. `refused`: the save is refused and the window left with Esc.
    void playPoints(int customer, bool refused)
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("F5 on the empty entry row"), [] {
            if (!Cashier::salesScreenReady() || !gsSprText(frmMain::instance()->vaSpread1, 1, 1).isEmpty()) return false;
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("receipt number and customer number typed"), [&c, customer] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            auto *id = Cashier::child<QLineEdit>("PanStringTxt");
            if (Cashier::focus() != id) return false;
            // The check digits are worked out from the chit's amount and the PosChitBar1M setting,
            // so the parent has to pass the amount the chit was stored with. A one-digit result
            // such as 7 is padded to 07.
            const Currency hab(qint64(qEnvironmentVariable(kHab).toLongLong()));
            const QString check = QString::number(giChitBarCheck(hab, glRegInt(QStringLiteral("PosChitBar1M")))).rightJustified(2, u'0');
            // The receipt number is typed as 14 digits without separators: six for the date, six
            // for the chit padded with zeros (chit 58 gives 000058) and two check digits. The date
            // is today's, so the sale has to be of the same day.
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QString::number(chit()).rightJustified(6, u'0') + check);
            QTest::keyClick(id, Qt::Key_Return);
            auto *no = Cashier::child<QLineEdit>("CstNoTxt");
            no->setFocus();
            Cashier::type(QString::number(customer));
            QTest::keyClick(no, Qt::Key_Return);
            auto *name = Cashier::modal()->findChild<QLabel *>(QStringLiteral("CstNameLbl"));
            c.check(name && !name->text().isEmpty(), QStringLiteral("no customer shown"));
            auto *slip = Cashier::modal()->findChild<QCheckBox *>(QStringLiteral("CstPrintChk"));
            if (slip && slip->isChecked()) QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("on 저장, told"), [&c] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            if (Cashier::focus() == Cashier::child<QLineEdit>("CstBarcodeTxt")) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            if (Cashier::focus() != Cashier::child<QPushButton>("cmdAction0")) return false;
            // Enter is posted behind this call on purpose: the process stands here until the
            // parent has answered, and what the window knows of the chit dates from before that. A
            // false result is recorded as a failure of the script.
            c.check(vktest::announce(QStringLiteral("open")), QStringLiteral("the test is gone"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (refused) {
            c.add(QStringLiteral("refused in words, the window left with Esc"), [&] {
                // Both conditions are needed: the points window is the active one before the save
                // as well, and a captured message shows that the refusal has been given. Esc then
                // leaves with nothing saved by this counter.
                if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("CstPaddFrm")) return false;
                Cashier::post(Qt::Key_Escape);
                return true;
            });
        }
        c.add(QStringLiteral("back on the sales screen"), [] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        if (!refused) {
            QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'|')));
            return;
        }
        QVERIFY2(boxes.boxes.size() == 1, qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("* 이미 등록한 전표입니다 ..... !"));
    }

    // Counter 2: Del, the chit, 거래취소, paid back in cash.
    void playPayBack()
    {
        Cashier c;
        c.deadlineMs = 90000;
        qint64 before = 0;
        c.addLogin();
        c.add(QStringLiteral("the sales screen"), [&before] {
            if (!Cashier::salesScreenReady()) return false;
            before = counterChits();
            return true;
        });
        ret::addCorrectionFrame(c, [] { return chit(); }, [] {});
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        c.add(QStringLiteral("paid back"), [&before] {
            // The sales screen is ready before the refund as well, so the count has to have grown
            // by one before the step passes, from 4 chits to 5 for example.
            if (!Cashier::salesScreenReady() || counterChits() != before + 1) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
    }

private slots:
    void initTestCase() { VK_COUNTER_OR_TWO_COUNTERS(!start().isEmpty(), qEnvironmentVariable(kHome), scanPort, shopConn, dir, home1, home2); }

    void pointsOfOneChitGoToOneCustomer()
    {
        // A child leaves through one of these returns and does not reach the part that starts
        // processes. A failed check inside the played step makes the child's exit code non-zero,
        // which is what the parent looks at.
        if (start() == QLatin1String("sells")) return playSale();
        if (start() == QLatin1String("points 1")) return playPoints(kHaneul, false);
        if (start() == QLatin1String("points 2")) return playPoints(kSumin, true);
        if (start() == QLatin1String("pays back")) return playPayBack();

        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        // Taken before the first counter runs, as the audit at the end measures the month's books
        // against this start.
        const vktest::BooksStart books = vktest::booksStart(shop, thisMonth());
        const CustomerBooks haneul = customerBooks(shop, kHaneul), sumin = customerBooks(shop, kSumin);
        // The parent gives up its own connection before a counter is started and opens a new one
        // after the counter has ended, here and at the later resets.
        shop.reset();

        QProcess sale, points1, points2, payBack;
        startCounter(sale, home1, QStringLiteral("sells"));
        QVERIFY(vktest::childEnded(sale, 180000));
        QVERIFY2(sale.exitCode() == 0, sale.readAll().constData());
        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        // The newest chit of 29,800 without a customer is the sale just made. Coalesce counts a
        // null customer key as none, like 0.
        const qint32 chitNo = qint32(shopScalar(shop, QStringLiteral("Select Max(PctChtNo) From %1 Where PctHab=29800 And Coalesce(PctCstKey,0)=0")));
        QVERIFY(chitNo > 0);
        // The points are read from the chit instead of being worked out, so the test does not
        // depend on the rate. They must be above 0, or the later comparison of points would show
        // nothing.
        const qint64 points = shopScalar(shop, QStringLiteral("Select PctChk From %1 Where PctChtNo=") + QString::number(chitNo));
        QVERIFY2(points > 0, "the sale earned no points");
        shop.reset();

        // Both windows identify the chit with no customer on it before either saves.
        startCounter(points1, home1, QStringLiteral("points 1"), chitNo, 29800);
        QVERIFY2(vktest::counterAnnounced(points1, "open"), points1.readAll().constData());
        startCounter(points2, home2, QStringLiteral("points 2"), chitNo, 29800);
        QVERIFY2(vktest::counterAnnounced(points2, "open"), points2.readAll().constData());
        points1.write("go\n");
        QVERIFY(vktest::childEnded(points1, 180000));
        QVERIFY2(points1.exitCode() == 0, points1.readAll().constData());
        // Counter 2 is let go after counter 1's process has ended with success, so its save meets
        // a chit that already has its customer, and the outcome does not hang on timing.
        points2.write("go\n");
        QVERIFY(vktest::childEnded(points2, 180000));
        QVERIFY2(points2.exitCode() == 0, points2.readAll().constData());

        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        QCOMPARE(shopScalar(shop, QStringLiteral("Select PctCstKey From %1 Where PctChtNo=") + QString::number(chitNo)), qint64(kHaneul));
        // The expected books of counter 1's customer are the start plus this one sale: 29,800 more
        // purchases and the chit's points, both in the current and the all-time numbers, and one
        // new ledger entry.
        const CustomerBooks haneulPoints{haneul.points + points, haneul.purchases + 29800, haneul.allPoints + points, haneul.allPurchases + 29800,
                                         haneul.entries + 1};
        QVERIFY2(customerBooks(shop, kHaneul) == haneulPoints, qPrintable(shown(customerBooks(shop, kHaneul))));
        QVERIFY2(customerBooks(shop, kSumin) == sumin, qPrintable(shown(customerBooks(shop, kSumin))));
        shop.reset();

        // Paid back in full, the sale's customer gives back what it brought him; the other was never moved.
        startCounter(payBack, home2, QStringLiteral("pays back"), chitNo);
        QVERIFY(vktest::childEnded(payBack, 180000));
        QVERIFY2(payBack.exitCode() == 0, payBack.readAll().constData());
        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        // The current points and purchases must be back at the start; the all-time numbers and the
        // entry count are left out of this comparison. For the other customer all five numbers
        // must be unchanged.
        const CustomerBooks haneulAfter = customerBooks(shop, kHaneul);
        QCOMPARE(haneulAfter.points, haneul.points);
        QCOMPARE(haneulAfter.purchases, haneul.purchases);
        QVERIFY2(customerBooks(shop, kSumin) == sumin, qPrintable(shown(customerBooks(shop, kSumin))));
        const QStringList faults = vktest::booksAuditFaults(shop, nullptr, thisMonth(), books);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstReceiptPointsTwoCountersE2e)
#include "tst_receipt_points_two_counters_e2e_db.moc"
