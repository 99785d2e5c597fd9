// A credit chit taken over (3000) at one counter while another counter pays it back: 박서준 buys 쌀 (29,800) for
// 보크식당 on credit at counter 1. Counter 1 picks that chit in 외상현황 조회 and has its payment window open, cash
// typed, when counter 2 pays the chit back (Del, 거래취소). Counter 1's save is then refused inside the books'
// store, in words: the chit stays as it was, nothing of the take-over is written, and the partner owes what it
// owed before the sale. Each counter is this test program run once more on that counter's folder, in a process
// of its own, on one shop database.
#include <QtTest>

#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "return_script.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

using namespace credit;

const char *const kHome = "VK_TAKE_OVER_HOME";
const char *const kStart = "VK_TAKE_OVER_START";
const char *const kChit = "VK_TAKE_OVER_CHIT";

qint64 shopScalar(const DbConn &shop, const QString &sql)
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(shop, rs, SqlStatement(sql.arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))) > 0)
        v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

// What the shop holds of the partner's chits: how many, their total, their credit, the cash kept.
struct PartnerBooks {
    qint64 chits = 0, hab = 0, credit = 0, cash = 0;
    bool operator==(const PartnerBooks &) const = default;
};
PartnerBooks partnerBooks(const DbConn &shop)
{
    const QString where = QStringLiteral(" From %1 Where PctTrsKey=2");
    return {shopScalar(shop, QStringLiteral("Select Count(*)") + where), shopScalar(shop, QStringLiteral("Select Coalesce(Sum(PctHab),0)") + where),
            shopScalar(shop, QStringLiteral("Select Coalesce(Sum(PctOiSang),0)") + where),
            shopScalar(shop, QStringLiteral("Select Coalesce(Sum(PctMoney - PctCGum),0)") + where)};
}
// The chits this counter's terminal holds.
qint64 counterChits()
{
    return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth())));
}

// Logged in: the sales screen, and how many chits the terminal holds kept in `chits`.
void addLoggedIn(Cashier &c, qint64 &chits)
{
    c.addLogin();
    c.add(QStringLiteral("the sales screen"), [&chits] {
        if (!Cashier::salesScreenReady()) return false;
        chits = counterChits();
        return true;
    });
}

// Back on the sales screen with one chit more stored.
void addStored(Cashier &c, const QString &name, const qint64 &chits)
{
    c.add(name, [&chits] { return Cashier::salesScreenReady() && !Cashier::modal() && counterChits() == chits + 1; });
}

QString shown(const PartnerBooks &b)
{
    return QStringLiteral("%1 chits, total %2, credit %3, cash %4").arg(b.chits).arg(b.hab).arg(b.credit).arg(b.cash);
}

} // namespace

class TstTakeOverTwoCountersE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    static QString start() { return qEnvironmentVariable(kStart); }
    static qint32 chit() { return qEnvironmentVariable(kChit).toInt(); }

    void startCounter(QProcess &p, const QString &home, const QString &what, qint32 chitNo = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home);
        env.insert(QLatin1String(kStart), what);
        env.insert(QLatin1String(kChit), QString::number(chitNo));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aChitPaidBackMeanwhileIsNotTakenOver")});
    }

    // Counter 1: 쌀 on credit for 보크식당.
    void playSale()
    {
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0;
        addLoggedIn(c, chits);
        addCreditCustomer(c, QStringLiteral("45,000"));
        addToPaymentWindow(c, "frmCash", {kRice}, QStringLiteral("45,000"));
        addAllOnCredit(c, "frmCash");
        addStored(c, QStringLiteral("stored"), chits);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
    }

    // Counter 1: 3000, the chit picked, its goods to the payment window, cash 29,800; told "open" with the save
    // button in hand, it waits for the test's word, saves, and is refused.
    void playTakeOver()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("3000"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::type(QStringLiteral("3000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the chit picked in 외상현황 조회"), [&c] {
            if (!Cashier::activeModalIs("frmOisang") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            int row = 0;
            for (int r = 1; g && r <= g->MaxRows(); ++r)
                if (gsSprText(g, r, 1) == QString::number(chit())) row = r;
            c.check(row > 0, QStringLiteral("chit %1 not listed").arg(chit()));
            if (row > 0) g->setCurrentCell(row - 1, 0);
            g->setFocus();
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("taken over on the sales screen; Enter"), [&c] {
            if (!Cashier::salesScreenReady() || gsSprText(frmMain::instance()->vaSpread1, 1, 1).isEmpty()) return false;
            c.check(glReuseChtNo == chit(), QStringLiteral("taking over %1").arg(glReuseChtNo));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("cash"), QStringLiteral("29800"));
        c.add(QStringLiteral("open, told"), [&c] {
            if (Cashier::focus() != Cashier::child<QPushButton>("cmdSave")) return false;
            c.check(vktest::announce(QStringLiteral("open")), QStringLiteral("the test is gone"));
            return true;
        });
        c.addSave(QStringLiteral("save"));
        c.add(QStringLiteral("refused in words, back on the sales screen"), [&] { return !boxes.boxes.isEmpty() && Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.size() == 1, qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(boxes.boxes.first().title, ksChitReturnTitle);
        QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("반품된 전표입니다.\r\n반품된 전표는 외상회수로 계산할 수 없습니다.")),
                 qPrintable(boxes.boxes.first().text));
    }

    // Counter 2: Del, the chit, 거래취소, paid back.
    void playPayBack()
    {
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0;
        addLoggedIn(c, chits);
        ret::addCorrectionFrame(c, [] { return chit(); }, [] {});
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        addStored(c, QStringLiteral("paid back"), chits);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
    }

private slots:
    void initTestCase() { VK_COUNTER_OR_TWO_COUNTERS(!start().isEmpty(), qEnvironmentVariable(kHome), scanPort, shopConn, dir, home1, home2); }

    void aChitPaidBackMeanwhileIsNotTakenOver()
    {
        if (start() == QLatin1String("sells")) return playSale();
        if (start() == QLatin1String("takes")) return playTakeOver();
        if (start() == QLatin1String("pays back")) return playPayBack();
        QProcess sale, taking, payingBack;
        startCounter(sale, home1, QStringLiteral("sells"));
        QVERIFY(vktest::childEnded(sale, 180000));
        QVERIFY2(sale.exitCode() == 0, sale.readAll().constData());
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const qint32 chitNo = qint32(shopScalar(shop, QStringLiteral("Select Max(PctChtNo) From %1 Where PctTrsKey=2 And PctOiSang > 0")));
        QVERIFY(chitNo > 0);
        const PartnerBooks sold = partnerBooks(shop);
        QCOMPARE(sold.credit, qint64(29800));
        shop.reset();

        startCounter(taking, home1, QStringLiteral("takes"), chitNo);
        QVERIFY2(vktest::counterAnnounced(taking, "open"), taking.readAll().constData());
        startCounter(payingBack, home2, QStringLiteral("pays back"), chitNo);
        QVERIFY(vktest::childEnded(payingBack, 180000));
        QVERIFY2(payingBack.exitCode() == 0, payingBack.readAll().constData());
        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const PartnerBooks paidBack = partnerBooks(shop);
        shop.reset();
        taking.write("go\n");
        QVERIFY(vktest::childEnded(taking, 180000));
        QVERIFY2(taking.exitCode() == 0, taking.readAll().constData());

        shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const PartnerBooks now = partnerBooks(shop);
        // The sale and counter 2's pay-back, as they were before counter 1 saved: it cancels out.
        QVERIFY2(now == paidBack, qPrintable(shown(now) + QStringLiteral(" / ") + shown(paidBack)));
        QCOMPARE(now.chits, qint64(2));
        QCOMPARE(now.hab, qint64(0));
        QCOMPARE(now.credit, qint64(0));
        QCOMPARE(now.cash, qint64(0));
        // The chit is still there, and counter 1 stored nothing after its sale.
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Count(*) From %1 Where PctTrsKey=2 And PctOiSang > 0 And PctChtNo=") + QString::number(chitNo)),
                 qint64(1));
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Count(*) From %1 Where PctTrsKey=2 And PctPosNo=1")), qint64(1));
    }
};

VK_PROGRAM_TEST_MAIN(TstTakeOverTwoCountersE2e)
#include "tst_take_over_two_counters_e2e_db.moc"
