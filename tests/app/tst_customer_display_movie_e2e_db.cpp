// The customer display on the second monitor (giSetDisp 5) with the platform's own media player, the program
// started as main() starts it and logged in by keys: on a machine without the GStreamer plugins it shows,
// with or without VOK.avi, and the text log says why the movie does not play; with the plugins a small movie
// plays and starts again at its end, and a file that is no movie leaves the display up with the player's
// reason in the log.
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QVideoWidget>

#include "app/program_wiring.h"
#include "devices/frm_display.h"
#include "devices/movie.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

frmDisplay *display()
{
    frmMain *m = frmMain::instance();
    return m ? m->CustomerDisplay : nullptr;
}

// The display up over the second screen, beside the sales screen ready for goods.
bool displayShown()
{
    frmDisplay *d = display();
    return salesScreenReady() && d && d->isVisible() && d->geometry().left() == 1024;
}

QString movieLogLines(const QString &home)
{
    QFile f(home + QStringLiteral("/Pos/1/Log") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QStringList lines;
    for (const QString &l : gsFromCp949(f.readAll()).split(QStringLiteral("\r\n")))
        if (l.contains(QStringLiteral("광고 동영상"))) lines << l;
    return lines.join(u'\n');
}

// The counter in a process of its own, on a machine without GStreamer's plugins: it logs in, the customer
// display shows without a movie, and it closes. What went wrong goes to stderr.
int runWithoutPlugins(const QString &home)
{
    SimulatedScanPort port;
    ProgramFolder::set(home);
    frmMain::setScanPort(&port);
    Cashier c;
    c.addLogin();
    c.add(QStringLiteral("the display up without a movie"), [&c] {
        if (!displayShown()) return false;
        c.check(display()->movie()->State() == 0, QStringLiteral("the movie plays"));
        frmMain::instance()->close();
        return true;
    });
    WireProgram();
    c.start();
    Main();
    QStringList wrong = c.failures;
    if (!c.finished()) wrong << QStringLiteral("the script did not finish");
    QTextStream(stderr) << wrong.join(u'\n');
    return wrong.isEmpty() ? 0 : 1;
}

} // namespace

class TstCustomerDisplayMovieE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    QString movieFile() const { return home.filePath(QStringLiteral("VOK.avi")); }
    void clearLog() { QDir(home.filePath(QStringLiteral("Pos"))).removeRecursively(); }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("giSetDisp"), QStringLiteral("5")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
    }

    void withoutPlugins_data()
    {
        QTest::addColumn<bool>("movie");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no VOK.avi: no player made") << false << QString();
        QTest::newRow("VOK.avi: the missing plugins named")
            << true << QStringLiteral("광고 동영상 재생 불가 VOK.avi GStreamer 플러그인이 없습니다(");
    }
    void withoutPlugins()
    {
        QFETCH(bool, movie);
        QFETCH(QString, logged);
        clearLog();
        QFile::remove(movieFile());
        if (movie) QVERIFY(QFile::copy(vktest::dataFile(QStringLiteral("devices/ad_movie.avi")), movieFile()));
        // GStreamer finds its plugins nowhere, as on a machine where they were never installed.
        QTemporaryDir noPlugins;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), noPlugins.path());
        env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), noPlugins.path());
        env.insert(QStringLiteral("GST_REGISTRY_1_0"), noPlugins.filePath(QStringLiteral("registry.bin")));
        env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
        QProcess counter;
        counter.setProcessEnvironment(env);
        counter.start(QCoreApplication::applicationFilePath(), {"--without-plugins", home.path()});
        QVERIFY(counter.waitForFinished(180000));
        QVERIFY2(counter.exitStatus() == QProcess::NormalExit && counter.exitCode() == 0, counter.readAllStandardError().constData());
        const QString log = movieLogLines(home.path());
        if (logged.isEmpty()) QCOMPARE(log, QString());
        else QVERIFY2(log.contains(logged) && log.contains(QStringLiteral("videoconvert")), qPrintable(log));
    }

    // The movie is shown in the display's picture box, plays, and starts again from the beginning once it has
    // reached its end (it lasts two seconds).
    void moviePlaysInALoop()
    {
        clearLog();
        QFile::remove(movieFile());
        QVERIFY(QFile::copy(vktest::dataFile(QStringLiteral("devices/ad_movie.avi")), movieFile()));
        Cashier c;
        // A real player on a busy machine: loading and two rounds of the movie may take long.
        c.deadlineMs = 90000;
        double furthest = 0;
        c.addLogin();
        c.add(QStringLiteral("the movie plays in the picture box"), [&] {
            if (!displayShown()) return false;
            clsMovie *m = display()->movie();
            if (m->State() != 1 || m->Position() <= 0) return false;
            auto *video = display()->Picture1->findChild<QVideoWidget *>();
            c.check(video && video->isVisible() && video->size() == display()->Picture1->size(),
                    QStringLiteral("no picture over the whole box"));
            return true;
        });
        c.add(QStringLiteral("played to its end"), [&] {
            clsMovie *m = display()->movie();
            furthest = qMax(furthest, m->Position());
            return m->Duration() > 1.5 && furthest >= m->Duration() - 0.3;
        });
        // Started again: playing at a point before the furthest seen, whenever this look comes (a loaded machine
        // may look only late in the second round).
        c.add(QStringLiteral("playing again from the beginning"), [&] {
            clsMovie *m = display()->movie();
            c.seen = QStringLiteral("state %1 at %2 of %3, furthest %4")
                         .arg(m->State()).arg(m->Position()).arg(m->Duration()).arg(furthest);
            if (m->State() != 1 || m->Position() >= furthest - 0.2) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(movieLogLines(home.path()), QString());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A VOK.avi that is no movie: the display goes on without it and the log has the player's reason.
    void fileThatIsNoMovie()
    {
        clearLog();
        QFile::remove(movieFile());
        QFile f(movieFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the display up, the reason logged"), [&] {
            if (!displayShown() || movieLogLines(home.path()).isEmpty()) return false;
            c.check(display()->movie()->State() == 0 || display()->movie()->Duration() == 0, QStringLiteral("the file plays"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        const QString log = movieLogLines(home.path());
        QVERIFY2(log.contains(QStringLiteral("광고 동영상 재생 불가 VOK.avi ")), qPrintable(log));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

int main(int argc, char **argv)
{
    // Two screens side by side: the cashier's and the customer's.
    QTemporaryDir dir;
    if (!vktest::useTwoScreens(dir, 1024, 768)) return 1;
    PosApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--without-plugins"));
    if (at >= 0) return runWithoutPlugins(args.value(at + 1));
    TstCustomerDisplayMovieE2e t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_customer_display_movie_e2e_db.moc"
