// A partner's receivable collected through the running program, started as main() starts it: code 2800
// picks the partner, code 5000 opens the collection window, a cash amount and Enter store the collection
// chit and the sales screen is back on the default partner.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "schema/table_creation.h"
#include <QComboBox>
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "foundation/program_folder.h"
#include "test_support.h"

namespace {

// A cashier's script: steps run one after another from the event loop, each waiting (returning false)
// until the screen it needs is there. Keys that open a modal window are posted, so the step returns and
// the window's own loop goes on running the script.
class Cashier : public QObject {
public:
    using Step = std::function<bool()>;
    QList<std::pair<QString, Step>> steps;
    QStringList failures;

    void add(const QString &name, Step s) { steps.append({name, std::move(s)}); }
    void check(bool ok, const QString &what)
    {
        if (!ok) failures << QStringLiteral("[%1] %2").arg(steps.value(m_at).first, what);
    }
    void start()
    {
        connect(&m_tick, &QTimer::timeout, this, &Cashier::tick);
        m_tick.start(20);
        m_deadline.start();
    }
    bool finished() const { return m_at >= steps.size(); }

    static QWidget *modal() { return QApplication::activeModalWidget(); }
    static bool modalIs(const char *name) { return modal() && modal()->objectName() == QLatin1String(name) && modal()->isActiveWindow(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Posted keys reach the widget that has the focus when they are delivered.
    static void post(Qt::Key key)
    {
        QTimer::singleShot(0, [key] {
            if (QWidget *w = focus()) QTest::keyClick(w, key);
        });
    }
    static void type(const QString &text)
    {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }

private:
    void tick()
    {
        if (m_busy || finished()) return;
        if (m_deadline.elapsed() > 30000) {
            failures << QStringLiteral("stuck at step: %1 (window %2, focus %3)")
                            .arg(steps[m_at].first, modal() ? modal()->objectName() : QStringLiteral("-"),
                                 focus() ? focus()->objectName() : QStringLiteral("-"));
            m_at = int(steps.size());
            giveUp();
            return;
        }
        m_busy = true;
        const bool done = steps[m_at].second();
        m_busy = false;
        if (done) ++m_at;
        if (finished()) m_tick.stop();
    }
    void giveUp()
    {
        while (QWidget *m = modal()) {
            if (auto *d = qobject_cast<QDialog *>(m)) d->done(QDialog::Rejected);
            else m->close();
            QCoreApplication::processEvents();
        }
        if (frmMain *w = frmMain::instance()) w->close();
        QCoreApplication::exit(1);
    }

    QTimer m_tick;
    QElapsedTimer m_deadline;
    int m_at = 0;
    bool m_busy = false;
};

SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
QString cell(int row, int col) { return gsSprText(grid(), row, col); }
bool salesScreenReady()
{
    frmMain *m = frmMain::instance();
    return m && m->isVisible() && !Cashier::modal() && Cashier::focus() == m->vaSpread1;
}

QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon)); }
QVariant scalar(const SqlStatement &st)
{
    RsPtr rs;
    QVariant v;
    if (glOpenRs(gAdoMain, rs, st) > 0) {
        rs->moveFirst();
        v = rs->field(0);
    }
    CloseRs(rs);
    return v;
}
void exec(const SqlStatement &st)
{
    if (!gAdoMain->execute(st)) qWarning() << gAdoMain->lastErrorText();
}
} // namespace

class TstOiReturnE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QString shopConn;
        if (vktest::isPg()) {
            DbConn shop;
            VK_OPEN_TEST_DB(shop);
            vktest::dropAllTables(shop);
            shopConn = vktest::testDbConnStr();
        }
        ProgramFolder::set(home.path());
        QCOMPARE(gsPrepareSampleShop(shopConn), QString());
        frmMain::setScanPort(&scanPort);
    }

    void cashCollectedFromPartner()
    {
        Cashier c;
        c.add(QStringLiteral("login"), [&] {
            if (!Cashier::modalIs("frmLog") || !Cashier::focus()) return false;
            Cashier::type(QStringLiteral("1001"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("1234"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("code 2800"), [&] {
            if (!salesScreenReady()) return false;
            exec(SqlStatement(QStringLiteral("Insert Into TrsCode (TcdKey, TcdNo, TcdName, TcdIO, TcdSel2) Values (?,?,?,?,?)"),
                              {QVariant::fromValue(Currency(501)), QVariant::fromValue(Currency(700)), QStringLiteral("가나상회"), 1, 2}));
            Cashier::type(QStringLiteral("2800"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner picker"), [&] {
            if (!Cashier::modalIs("frmTrsHelp") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            if (g) g->setCurrentCell(1, 0);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("code 5000"), [&] {
            if (!salesScreenReady()) return false;
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box"));
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("collection window"), [&] {
            if (!Cashier::modalIs("frmOiReturn") || !Cashier::focus()) return false;
            auto *cash = Cashier::modal()->findChild<QLineEdit *>(QStringLiteral("txtOiIpgum"));
            c.check(Cashier::focus() == cash, QStringLiteral("focus on the cash box"));
            auto *name = Cashier::modal()->findChild<QLabel *>(QStringLiteral("lblTsName"));
            c.check(name && name->text() == QStringLiteral("가나상회"), QStringLiteral("partner name"));
            QTest::keyClicks(cash, QStringLiteral("10000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("collection stored"), [&] {
            if (!salesScreenReady()) return false;
            const auto st = SqlStatement(QStringLiteral("Select Count(*), Sum(PctRGum), Sum(PctMoney) From %1 Where PctSss2=9 And PctTrsKey=501")
                                             .arg(chitTable()));
            RsPtr rs;
            glOpenRs(gAdoMain, rs, st);
            rs->moveFirst();
            const int n = gsVal(rs->field(0)).toInt();
            const Currency rgum = gcVal(rs->field(1)), money = gcVal(rs->field(2));
            CloseRs(rs);
            c.check(n == 1 && rgum == Currency(10000) && money == Currency(10000),
                    QStringLiteral("chits %1, collected %2").arg(n).arg(rgum.toString()));
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner box back"));
            c.check(cell(1, 1).isEmpty(), QStringLiteral("code cell cleared"));
            frmMain::instance()->close();
            return true;
        });

        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstOiReturnE2e)
#include "tst_oi_return_e2e_db.moc"
