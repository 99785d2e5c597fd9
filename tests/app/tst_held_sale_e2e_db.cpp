// Parking a sale and bringing it back through the running program, started as main() starts it, on a copy
// of the sample shop, driven by key events: PgDn parks, PgDn on the empty screen opens the held-sales list,
// Enter there puts the sale back; the sales inquiry lists the day's stored sales.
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

int heldChits()
{
    RsPtr rs;
    const int n = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select WctChtNo From WatChitT")));
    CloseRs(rs);
    return n;
}

} // namespace

class TstHeldSaleE2e : public QObject {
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

    void parkRecallAndLookUp()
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
        c.add(QStringLiteral("sale rung up and parked"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            for (const char *code : {"8801043014809", "8801019306402"}) {
                Cashier::type(QString::fromLatin1(code));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            }
            c.check(m->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
            c.check(cell(1, 1).isEmpty() && cell(2, 1).isEmpty(), QStringLiteral("grid not cleared"));
            c.check(heldChits() == 1, QStringLiteral("held chits %1").arg(heldChits()));
            Cashier::post(Qt::Key_PageDown);
            return true;
        });
        c.add(QStringLiteral("held-sales list"), [&] {
            if (!Cashier::modalIs("frmWait") || !Cashier::focus()) return false;
            auto *list = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            c.check(list && list->rowCount() == 1, QStringLiteral("list rows"));
            c.check(list && gsSprText(list, 1, 2) == QStringLiteral("2350"), QStringLiteral("list total"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("sale back on the screen"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 1) == QStringLiteral("8801019306402"),
                    QStringLiteral("lines ") + cell(1, 1) + u' ' + cell(2, 1));
            c.check(m->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            c.check(grid()->currentRow() == 2 && grid()->currentColumn() == 0, QStringLiteral("cursor"));
            QTimer::singleShot(0, [m] { QTest::mouseClick(m->Command1, Qt::LeftButton); });
            return true;
        });
        c.add(QStringLiteral("sales inquiry"), [&] {
            if (!Cashier::modalIs("frmPanSerch") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back at the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 1) == QStringLiteral("8801043014809"), QStringLiteral("sale kept"));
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

QTEST_MAIN(TstHeldSaleE2e)
#include "tst_held_sale_e2e_db.moc"
