// A sale whose 150 rows all hold goods, on the sample shop started as main() starts it, by the cashier's keys and
// a played serial scanner: a further scan is refused with the alarm and a pop-up saying the sale is full, the
// sale left as it was; a code typed on the last line opens the payment window as before. Once that sale is
// paid the refused goods ring up on the next one.
#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "platform/wave_player.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

frmMain *w() { return frmMain::instance(); }
QString cell(int row, int col) { return gsSprText(w()->vaSpread1, row, col); }
QString total() { return w()->lblHabGum->text(); }

int linesRungUp()
{
    int n = 0;
    while (n < 150 && !cell(n + 1, 1).isEmpty()) ++n;
    return n;
}

const char kRamen[] = "8801043014809";   // 신라면, 950 won
const char kShrimp[] = "8801019306402";  // 새우깡, 1,400 won

struct Recorder : WavePlayer {
    QStringList *played;
    explicit Recorder(QStringList *p) : played(p) {}
    void play(const QString &path) override { *played << path; }
};

} // namespace

class TstFullSaleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The shop's alarm sound.
        QFile wav(ProgramFolder::file(QStringLiteral("eMedal.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
    }

    // How the 151st code comes: from the serial scanner read on the port's receive events or by the timer,
    // through the hand-scanner box (Ins), or typed into the grid.
    void scanOnAFullSale_data()
    {
        QTest::addColumn<QString>("scanSets");
        QTest::addColumn<QString>("way");
        QTest::newRow("serial, on receive events") << "1" << "serial";
        QTest::newRow("serial, polled") << "0" << "serial";
        QTest::newRow("hand-scanner box") << "0" << "box";
        QTest::newRow("typed") << "0" << "typed";
    }
    void scanOnAFullSale()
    {
        QFETCH(QString, scanSets);
        QFETCH(QString, way);
        QVERIFY(SavePosSetting(QStringLiteral("giSetScanSets"), scanSets));
        QStringList played;
        setWavePlayer(std::make_unique<Recorder>(&played));
        const auto restore = qScopeGuard([] { setWavePlayer(nullptr); });
        const bool refused = way != QLatin1String("typed");
        const QString lines = gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth());
        const SqlStatement stored(QStringLiteral("Select PcgChtNo From %1").arg(lines));
        RsPtr rs;
        qint32 storedBefore = 0;

        // Sent from the event loop: a window the code opens runs its own loop, not inside a step.
        auto scan = [this](const QByteArray &codes) { QTimer::singleShot(0, this, [this, codes] { scanPort.feed(codes); }); };
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.add(QStringLiteral("150 ramen scanned"), [&] {
            if (!salesScreenReady()) return false;
            storedBefore = glOpenRs(gAdoMain, rs, stored);
            CloseRs(rs);
            scan(QByteArray(kRamen).append('\r').repeated(150));
            return true;
        });
        c.add(QStringLiteral("the 151st code"), [&] {
            if (linesRungUp() < 150 || !salesScreenReady()) return false;
            c.check(total() == QStringLiteral("142,500"), QStringLiteral("total ") + total());
            if (way == QLatin1String("serial")) {
                scan(QByteArray(kShrimp).append('\r'));
            } else if (way == QLatin1String("box")) {
                Cashier::post(Qt::Key_Insert);
            } else {
                Cashier::type(QString::fromLatin1(kShrimp));
                Cashier::post(Qt::Key_Return);
            }
            return true;
        });
        if (way == QLatin1String("box")) {
            c.add(QStringLiteral("scanned into the box"), [&] {
                if (Cashier::focus() != w()->BarScanTxt) return false;
                Cashier::type(QString::fromLatin1(kShrimp));
                Cashier::post(Qt::Key_Return);
                return true;
            });
        }
        if (refused) {
            c.add(QStringLiteral("told the sale is full"), [&] {
                if (!Cashier::activeModalIs("frmErrDisp")) return false;
                auto text = [](const char *name) {
                    auto *l = Cashier::child<QLabel>(name);
                    return l ? l->text() : QStringLiteral("(none)");
                };
                c.check(text("ErrDispLbl") == kSaleFullMsg, QStringLiteral("message ") + text("ErrDispLbl"));
                c.check(text("ErrDataLbl") == QLatin1String(kShrimp), QStringLiteral("code ") + text("ErrDataLbl"));
                // The scanner's Enter does not close it; Esc does.
                QTest::keyClick(Cashier::modal(), Qt::Key_Return);
                c.check(Cashier::modalIs("frmErrDisp"), QStringLiteral("closed by Enter"));
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("the sale as it was; Enter on the last line"), [&] {
                if (!salesScreenReady()) return false;
                c.check(played == QStringList{ProgramFolder::file(QStringLiteral("eMedal.wav"))}, QStringLiteral("played ") + played.join(u','));
                c.check(linesRungUp() == 150 && cell(150, 1) == QLatin1String(kRamen), QStringLiteral("line 150 ") + cell(150, 1));
                c.check(total() == QStringLiteral("142,500"), QStringLiteral("total ") + total());
                Cashier::post(Qt::Key_Return);
                return true;
            });
        }
        c.add(QStringLiteral("the payment window"), [&] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            c.check(linesRungUp() == 150 && cell(150, 1) == QLatin1String(kRamen), QStringLiteral("line 150 ") + cell(150, 1));
            c.check(refused || played.isEmpty(), QStringLiteral("alarm on a typed code"));
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("paid; the refused goods scanned again"), [&] {
            if (!salesScreenReady() || linesRungUp() != 0) return false;
            scan(QByteArray(kShrimp).append('\r'));
            return true;
        });
        c.add(QStringLiteral("rung up on the next sale"), [&] {
            if (linesRungUp() != 1 || !salesScreenReady()) return false;
            c.check(cell(1, 1) == QLatin1String(kShrimp) && total() == QStringLiteral("1,400"), QStringLiteral("total ") + total());
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));

        VK_PLAY_CASHIER(c);
        // The full sale stored whole: its 150 lines, not one more.
        QCOMPARE(glOpenRs(gAdoMain, rs, stored), storedBefore + 150);
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstFullSaleE2e)
#include "tst_full_sale_e2e_db.moc"
