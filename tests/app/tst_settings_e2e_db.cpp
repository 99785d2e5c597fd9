// The service technician's way through the running program, by keys (and a click on "S"): the login window's
// setup command to the setup window, which saves and ends the program, or is left unsaved and changes nothing;
// the service login to the database settings, the older settings window and back. The start as main() makes it
// on a settings file it cannot read whole (kept aside, the cashier told), with a setting it cannot read (named,
// and kept as written) and on a program folder it cannot write into (told why, and ended).
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "technician_script.h"
#include "test_support.h"

namespace {


const QString Code = QStringLiteral("28802206118");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The settings of an INI text by key, taken only from lines that end within the first `upTo` bytes.
QMap<QString, QString> settingsIn(const QByteArray &ini, qsizetype upTo)
{
    QMap<QString, QString> found;
    qsizetype at = 0;
    for (const QByteArray &line : ini.split('\n')) {
        at += line.size() + 1;
        const qsizetype eq = line.indexOf('=');
        if (at > upTo || eq < 0) continue;
        found.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return found;
}

// The copies beside the settings file.
QStringList damagedCopies()
{
    const QFileInfo ini(RegistryFilePath(gsRegApp));
    QStringList copies;
    for (const QString &f : ini.dir().entryList({ini.fileName() + QStringLiteral(".damaged-*")}, QDir::Files))
        copies << ini.dir().filePath(f);
    return copies;
}

// The program started on a folder as main() starts it, and left at its login window (when it gets there).
void startAndLeave(const QString &folder)
{
    ProgramFolder::init({QStringLiteral("vokkemra"), QStringLiteral("--home"), folder});
    Technician t;
    t.add(QStringLiteral("the login window: Esc"), [] {
        if (!Technician::activeModalIs("frmLog")) return false;
        Technician::post(Qt::Key_Escape);
        return true;
    });
    WireProgram();
    t.start();
    QCOMPARE(Main(), 0);
}

// A folder the program's user cannot write into, whoever that is: mounted onto itself read-only, else locked
// against change, else (for a user other than root) without write permission. Empty when made, else why not.
QString makeReadOnly(const QString &dir, QString *undo)
{
    const QByteArray d = QFile::encodeName(dir);
    if (::mount(d.constData(), d.constData(), nullptr, MS_BIND, nullptr) == 0) {
        if (::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
            *undo = QStringLiteral("umount");
            return {};
        }
        ::umount2(d.constData(), MNT_DETACH);
    }
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0) {
        *undo = QStringLiteral("chattr");
        return {};
    }
    if (::geteuid() != 0 && QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
        *undo = QStringLiteral("chmod");
        return {};
    }
    return QStringLiteral("neither a read-only bind mount nor chattr +i is allowed here, and root ignores permissions");
}

void undoReadOnly(const QString &dir, const QString &undo)
{
    if (undo == QLatin1String("umount")) ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
    if (undo == QLatin1String("chattr")) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    if (undo == QLatin1String("chmod")) QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A small disk of its own at dir, then filled. Empty when made, else why not.
QString makeFullDisk(const QString &dir, const QByteArray &settings)
{
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        return QStringLiteral("a tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!writeAll(dir + QStringLiteral("/VokKemra.ini"), settings)) return QStringLiteral("the settings do not fit");
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly)) return filler.errorString();
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {}
    return {};
}

} // namespace

class TstSettingsE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        setInputBoxHook([](const QString &, const QString &, bool) { return Code; });
    }
    void cleanupTestCase()
    {
        setInputBoxHook(nullptr);
        CardLibSimulator::uninstall();
    }

    void setupWindowSavesAndEnds()
    {
        vktest::MsgBoxCapture boxes;
        Technician t;
        tech::addSetupCommand(t);
        t.add(QStringLiteral("terminal number"), [&] {
            // The keys go to the window once it is the active one (a loaded machine shows it later).
            if (!Technician::modalIs("frmSetup") || !Technician::modal()->isActiveWindow()) return false;
            t.check(Technician::modal()->windowTitle() == QStringLiteral("포스 설정 작업"), QStringLiteral("caption"));
            auto *posNo = Technician::child<QLineEdit>("txtPosNo");
            posNo->setFocus();
            QTest::keyClick(posNo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(posNo, QStringLiteral("007"));
            QTest::keyClick(posNo, Qt::Key_Tab);
            t.check(posNo->text() == QStringLiteral("7"), QStringLiteral("terminal number ") + posNo->text());
            return true;
        });
        t.add(QStringLiteral("card network Smartro"), [&] {
            auto *smartro = Technician::child<QRadioButton>("SetVanOpt5");
            smartro->setFocus();
            QTest::keyClick(smartro, Qt::Key_Space);
            t.check(smartro->isChecked(), QStringLiteral("Smartro not chosen"));
            t.check(giSetVan == 5, QStringLiteral("giSetVan ") + QString::number(giSetVan));
            return true;
        });
        t.add(QStringLiteral("save"), [&] {
            auto *save = Technician::child<QPushButton>("cmdSave");
            save->setFocus();
            Technician::post(Qt::Key_Return);
            return true;
        });

        VK_PLAY_TECHNICIAN(t);
        QVERIFY(!Technician::modal());
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("7"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("5"));
    }

    // The setup window changed and left without saving, by 취소 or by Esc: back at the login, the running program
    // has the network, terminal switch and number it had before, as the file (untouched) has them.
    void setupWindowCancelledChangesNothing_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("취소") << false;
        QTest::newRow("Esc") << true;
    }
    void setupWindowCancelledChangesNothing()
    {
        QFETCH(bool, byEsc);
        vktest::MsgBoxCapture boxes;
        const QByteArray file = readAll(RegistryFilePath(gsRegApp));
        qint16 van = -1, vanDan = -1, posNo = -1;
        Technician t;
        t.add(QStringLiteral("the login window: the set as loaded"), [&] {
            if (!Technician::activeModalIs("frmLog")) return false;
            van = giSetVan;
            vanDan = giSetVanDan;
            posNo = giSetPosNo;
            t.check(van != 2, QStringLiteral("already on KFTC"));
            return true;
        });
        tech::addSetupCommand(t);
        t.add(QStringLiteral("KFTC, the terminal switch, another number; then left"), [&] {
            if (!Technician::modalIs("frmSetup") || !Technician::modal()->isActiveWindow()) return false;
            auto *kftc = Technician::child<QRadioButton>("SetVanOpt2");
            kftc->setFocus();
            QTest::keyClick(kftc, Qt::Key_Space);
            auto *dan = Technician::child<QCheckBox>("SetVanDanChk");
            dan->setFocus();
            QTest::keyClick(dan, Qt::Key_Space);
            auto *no = Technician::child<QLineEdit>("txtPosNo");
            no->setFocus();
            QTest::keyClick(no, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(no, QStringLiteral("9"));
            QTest::keyClick(no, Qt::Key_Tab);
            // The window's choices act at once while it is open.
            t.check(giSetVan == 2, QStringLiteral("giSetVan ") + QString::number(giSetVan));
            if (byEsc) {
                Technician::post(Qt::Key_Escape);
                return true;
            }
            return tech::press("frmSetup", "cmdExit");
        });
        t.add(QStringLiteral("back at the login: the set as it was; Esc"), [&] {
            if (!Technician::activeModalIs("frmLog")) return false;
            t.check(giSetVan == van && giSetVanDan == vanDan && giSetPosNo == posNo,
                    QStringLiteral("network %1, terminal switch %2, number %3").arg(giSetVan).arg(giSetVanDan).arg(giSetPosNo));
            Technician::post(Qt::Key_Escape);
            return true;
        });
        VK_PLAY_TECHNICIAN(t);
        QCOMPARE(readAll(RegistryFilePath(gsRegApp)), file);
        QCOMPARE(boxes.shown(), QStringList());
    }

    void serviceLoginThroughTheOlderSettingsWindow()
    {
        vktest::MsgBoxCapture boxes;
        Technician t;
        tech::addOlderSettingsRun(
            t, QStringLiteral("QUILTFOX"), Code,
            [&] {
                auto *multi = Technician::child<QCheckBox>("chkMultiTable");
                // The sample shop runs with split tables; the technician switches them off.
                t.check(multi->isChecked(), QStringLiteral("VokMultiTable not shown set"));
                multi->setFocus();
                QTest::keyClick(multi, Qt::Key_Space);
            },
            [] {
                auto *danNo = Technician::child<QLineEdit>("txtDanNo");
                danNo->setFocus();
                QTest::keyClick(danNo, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(danNo, QStringLiteral("T12345"));
            });

        VK_PLAY_TECHNICIAN(t);
        // The older window saved and ran the Smartro start-up chosen in the first case, through the card library
        // the sample's settings name (no login has put it in place).
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetDanId")), QStringLiteral("T12345"));
        QVERIFY(gpCardLibSimulator());
        QCOMPARE(gpCardLibSimulator()->callNames(), QStringList{QStringLiteral("SMT_S_ConnSndRcv")});
        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.text;
        QVERIFY2(texts.contains(QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다.")), qPrintable(texts.join(u'|')));
        // The database settings stored the shop-wide switch.
        QVERIFY(giOpenConnection(gAdoMain, 0) == 0);
        QCOMPARE(glRegInt(QStringLiteral("VokMultiTable")), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A settings file the start cannot read whole is copied aside untouched, the cashier is told which file,
    // where the copy is and what could not be read, and what could be read stays as it was.
    void damagedSettingsKeptAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<QString>("missingTold"); // how the box's list begins; empty: it names the settings
        QTest::newRow("random bytes") << "random" << 0 << "전부";
        // The shop's connection is the first setting, longer than that: cut, it is not taken.
        QTest::newRow("cut at 300 bytes") << "cut" << 300 << "전부";
        // -1: in the middle of the scanner port's line, well after the connections.
        QTest::newRow("cut after the connections") << "cut" << -1 << QString();
        QTest::newRow("empty file") << "empty" << 0 << "전부";
        QTest::newRow("section header missing") << "headless" << 0 << "없음";
    }
    void damagedSettingsKeptAside()
    {
        QFETCH(QString, damage);
        QFETCH(int, cutAt);
        QFETCH(QString, missingTold);
        const QString ini = RegistryFilePath(gsRegApp);
        const QByteArray good = readAll(ini);
        QVERIFY(good.startsWith("[VokPosSet]\n") && good.contains("\ngiSetScanPort="));
        if (cutAt < 0) cutAt = int(good.indexOf("\ngiSetScanPort=")) + 5;
        const auto restore = qScopeGuard([&] {
            for (const QString &copy : damagedCopies()) QFile::remove(copy);
            writeAll(ini, good);
            RereadSettings(gsRegApp);
        });
        QByteArray bytes;
        qsizetype whole = 0; // the good file's lines kept whole in the damaged one end within this
        if (damage == QLatin1String("random")) {
            QRandomGenerator random(64);
            for (int i = 0; i < 1000; ++i) bytes += char(random.bounded(256));
        } else if (damage == QLatin1String("cut")) {
            bytes = good.left(cutAt);
            whole = cutAt;
        } else if (damage == QLatin1String("headless")) {
            bytes = good.mid(int(qstrlen("[VokPosSet]\n")));
            whole = good.size();
        }
        QVERIFY(writeAll(ini, bytes));
        const QMap<QString, QString> kept = settingsIn(good, whole);

        vktest::MsgBoxCapture boxes;
        startAndLeave(home.path());

        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readAll(copies[0]), bytes);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString text = boxes.boxes[0].text;
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정 파일 손상"));
        QVERIFY2(text.startsWith(QStringLiteral("설정 파일이 손상되어 전부 읽지 못했습니다: ") + ini + QStringLiteral("\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("원래 파일은 바꾸지 않고 그대로 보관했습니다: ") + copies[0]), qPrintable(text));
        const QString missing = text.section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0);
        if (!missingTold.isEmpty()) {
            QVERIFY2(missing.startsWith(missingTold), qPrintable(text));
        } else {
            const QStringList named = missing.split(QStringLiteral(", "));
            QVERIFY2(named.contains(QStringLiteral("giSetScanPort")) && named.contains(QStringLiteral("giSetVan")), qPrintable(text));
            for (const QString &key : kept.keys()) QVERIFY2(!named.contains(key), qPrintable(key));
        }
        // Nothing that was read is written over: the file now holds it as it was (the shop's connection among
        // it), with the rest at their first-start values.
        QCOMPARE(kept.isEmpty(), missingTold == QStringLiteral("전부"));
        if (missingTold.isEmpty()) QVERIFY(kept.contains(QStringLiteral("gsSetMainDB")) && kept.contains(QStringLiteral("gsSetPosDB")));
        RereadSettings(gsRegApp);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (it.key() != QLatin1String("Update") && it.key() != QLatin1String("gsSetVerInfo"))
                QVERIFY2(GetPosSetting(it.key()) == it.value(), qPrintable(it.key() + u'=' + GetPosSetting(it.key())));
        QVERIFY(!GetPosSetting(QStringLiteral("Update")).isEmpty());
        if (kept.isEmpty()) QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("3"));

        // The next start reads the file whole and says nothing.
        boxes.boxes.clear();
        startAndLeave(home.path());
        QCOMPARE(boxes.shown(), QStringList());
        QCOMPARE(damagedCopies(), copies);
    }

    // A setting that is no number (giSetVan=abc) in a file otherwise whole, or beside a line that cannot be read: the
    // start names it, the run takes its first-start value (no card network), and the file keeps "abc" through
    // the start and a save of the setup window.
    void settingNotANumberToldAndKept_data()
    {
        QTest::addColumn<bool>("damagedToo");
        QTest::newRow("the file otherwise whole") << false;
        QTest::newRow("beside a line that cannot be read") << true;
    }
    void settingNotANumberToldAndKept()
    {
        QFETCH(bool, damagedToo);
        const QString ini = RegistryFilePath(gsRegApp);
        const QByteArray good = readAll(ini);
        const qsizetype at = good.indexOf("\ngiSetVan=");
        QVERIFY(at > 0);
        QByteArray bytes = good.left(at) + "\ngiSetVan=abc" + good.mid(good.indexOf('\n', at + 1));
        if (damagedToo) bytes += "giSetVa\n";
        const auto restore = qScopeGuard([&] {
            for (const QString &copy : damagedCopies()) QFile::remove(copy);
            writeAll(ini, good);
            RereadSettings(gsRegApp);
        });
        QVERIFY(writeAll(ini, bytes));

        vktest::MsgBoxCapture boxes;
        startAndLeave(home.path());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정 파일 손상"));
        const QString text = boxes.boxes[0].text;
        const QStringList named = text.section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0).split(QStringLiteral(", "));
        QVERIFY2(named.contains(QStringLiteral("giSetVan")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("설정 파일에 적힌 대로 두고")), qPrintable(text));
        QCOMPARE(giSetVan, qint16(3));
        RereadSettings(gsRegApp);
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("abc"));

        // The setup window saved without a network chosen: the file still says what was written there.
        boxes.boxes.clear();
        Technician t;
        tech::addSetupCommand(t);
        t.add(QStringLiteral("saved as shown"), [] { return tech::press("frmSetup", "cmdSave"); });
        VK_PLAY_TECHNICIAN(t);
        RereadSettings(gsRegApp);
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("abc"));
        QVERIFY(!GetPosSetting(QStringLiteral("Update")).isEmpty());
    }

    // A program folder the program cannot write into is told as such at the start, never as a copy already
    // running, and the program ends with nothing changed.
    void unwritableFolderToldAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("read-only folder") << "read-only" << "프로그램 폴더에 쓸 수 없습니다: %1\n";
        QTest::newRow("full disk") << "full" << "프로그램 폴더에 쓸 수 없습니다: %1\n디스크에 빈 공간이 없습니다.";
        QTest::newRow("a file named as the folder") << "file" << "프로그램 폴더로 지정한 곳을 쓸 수 없습니다: %1\n폴더가 아니라 파일입니다.";
    }
    void unwritableFolderToldAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        const QByteArray settings = readAll(RegistryFilePath(gsRegApp));
        QTemporaryDir outside;
        const QString folder = outside.filePath(QStringLiteral("counter"));
        QString undo, skip;
        if (kind == QLatin1String("file")) {
            QVERIFY(writeAll(folder, settings));
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (kind == QLatin1String("full")) {
                skip = makeFullDisk(folder, settings);
                undo = QStringLiteral("umount");
            } else {
                QVERIFY(writeAll(folder + QStringLiteral("/VokKemra.ini"), settings));
                skip = makeReadOnly(folder, &undo);
            }
        }
        const auto cleanup = qScopeGuard([&] {
            undoReadOnly(folder, undo);
            ProgramFolder::set(home.path());
            RereadSettings(gsRegApp);
        });
        if (!skip.isEmpty()) QSKIP(qPrintable(skip));

        vktest::MsgBoxCapture boxes;
        startAndLeave(folder);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("실행오류"));
        QCOMPARE(boxes.boxes[0].buttons, vbCritical);
        QVERIFY2(boxes.boxes[0].text.startsWith(told.arg(folder)), qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.endsWith(QStringLiteral("\n프로그램을 시작할 수 없습니다. 관리자에게 알려 주십시오.")),
                 qPrintable(boxes.boxes[0].text));
        if (kind != QLatin1String("file")) QCOMPARE(readAll(folder + QStringLiteral("/VokKemra.ini")), settings);
    }
};

VK_PROGRAM_TEST_MAIN(TstSettingsE2E)
#include "tst_settings_e2e_db.moc"
