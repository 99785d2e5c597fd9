// The partner and credit chit on the sales screen through the running program, started as main() starts it:
// code 2800 opens the partner picker, code 3000 the credit status; the picked credit chit comes back onto the
// screen with the keep-number switch for the settlement.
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
// A credit sale of the day of this cashier on this terminal, number 900, for the partner 700.
void storeCreditChit()
{
    const QString date = QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
    const QVariant gds = scalar(SqlStatement(QStringLiteral("Select GcdKey From GdsCode Where GcdBarcode=?"), {QStringLiteral("8801043014809")}));
    const Currency price = gcVal(scalar(SqlStatement(QStringLiteral("Select GcdMech From GdsCode Where GcdBarcode=?"), {QStringLiteral("8801043014809")})));
    exec(SqlStatement(QStringLiteral("Insert Into %1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctTrsKey, PctCstKey, "
                                     "PctOisang, PctHab, PctSss2, PctCard, PctWrtTime) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                          .arg(chitTable()),
                      {int(giWorkYear), int(giWorkMon), int(giWorkDay), date, 900, int(giSetPosNo), QVariant::fromValue(gcLogPsnKey),
                       QVariant::fromValue(Currency(501)), QVariant::fromValue(Currency()), QVariant::fromValue(price),
                       QVariant::fromValue(price), 0, QVariant::fromValue(Currency()), QStringLiteral("090000")}));
    exec(SqlStatement(QStringLiteral("Insert Into %1 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu, PcgDanga, PcgGum) "
                                     "Values (?,?,?,?,?,?,?,?,?,?)")
                          .arg(gsMonTableName(QString(), QStringLiteral("PanGods"), giYyMm(giWorkYear, giWorkMon))),
                      {int(giWorkYear), int(giWorkMon), int(giWorkDay), date, 900, 1, gds, QVariant::fromValue(Currency(1)),
                       QVariant::fromValue(price), QVariant::fromValue(price)}));
}

} // namespace

class TstPartnerCreditE2e : public QObject {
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

    void partnerPickedThenCreditChitPaid()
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
            storeCreditChit();
            Cashier::type(QStringLiteral("2800"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner picker"), [&] {
            if (!Cashier::modalIs("frmTrsHelp") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            c.check(g && g->rowCount() == 2 && gsSprText(g, 2, 1) == QStringLiteral("000700"), QStringLiteral("picker rows"));
            if (g) g->setCurrentCell(1, 0);
            QTest::keyClick(Cashier::modal(), Qt::Key_F2);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner on the sale, code 3000"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box ") + m->txtTrsNo->text());
            c.check(m->Combo1->currentIndex() == 2, QStringLiteral("price level %1").arg(m->Combo1->currentIndex()));
            Cashier::type(QStringLiteral("3000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("credit status"), [&] {
            if (!Cashier::modalIs("frmOisang") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            c.check(g && g->rowCount() == 1 && gsSprText(g, 1, 1) == QStringLiteral("900"), QStringLiteral("credit rows"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("credit chit on the screen"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 1).isEmpty(), QStringLiteral("lines ") + cell(1, 1));
            c.check(m->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box ") + m->txtTrsNo->text());
            c.check(giReuseChtNo == 1 && glReuseChtNo == 900, QStringLiteral("keep-number switch"));
            c.check(m->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + m->lblHabGum->text());
            m->close();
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

QTEST_MAIN(TstPartnerCreditE2e)
#include "tst_partner_credit_e2e_db.moc"
