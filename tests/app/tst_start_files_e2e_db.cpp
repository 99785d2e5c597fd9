// What a new user hands the program at its start, played from main() by the cashier's keys: a settings file
// edited by hand (its last line without an end, a line the program cannot read), a terminal database file the
// program cannot write or that is another program's, and a shop server that refuses the online login. The
// files' bytes are compared before and after; the boxes are read as the cashier reads them.
#include <QtTest>

#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "schema/table_creation.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "test_support.h"

namespace {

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

// The key=value lines of an INI text by key (a line without "=" is left out).
QMap<QByteArray, QByteArray> settingLines(const QByteArray &ini)
{
    QMap<QByteArray, QByteArray> found;
    for (const QByteArray &line : ini.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) found.insert(line.left(eq), line.mid(eq + 1));
    }
    return found;
}

QStringList damagedCopies()
{
    const QFileInfo ini(RegistryFilePath(gsRegApp));
    QStringList copies;
    for (const QString &f : ini.dir().entryList({ini.fileName() + QStringLiteral(".damaged-*")}, QDir::Files))
        copies << ini.dir().filePath(f);
    return copies;
}

// The line of a key in an INI text, its end included.
QByteArray lineOf(const QByteArray &ini, const QByteArray &key)
{
    const qsizetype at = ini.indexOf('\n' + key + '=') + 1;
    return ini.mid(at, ini.indexOf('\n', at) + 1 - at);
}

// The terminal database file the sample's settings name.
QString terminalFile() { return ProgramFolder::file(QStringLiteral("VokPos.db")); }

// In the process copiesSeenByAnother starts: the file it names, read and let go as another program on the
// computer does (a backup, the other counter's look), its sales copies told on a line of their own.
constexpr const char *kLookAt = "VK_LOOK_AT_TERMINAL";

// The terminal copies of the month's sales another program sees in the terminal database: this test program
// started again to read the file and let it go; -1 when it tells nothing.
int copiesSeenByAnother()
{
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kLookAt), terminalFile());
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("anotherProgramReadsTheTerminal")});
    if (!other.waitForFinished(60000)) {
        other.kill();
        other.waitForFinished(5000);
        return -1;
    }
    static const QRegularExpression told(QStringLiteral("^copies (\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = told.match(QString::fromLatin1(other.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A port on 127.0.0.1 bound and never listened on: every connection to it is refused, and no other program
// can take it while the socket is held.
class RefusingPort {
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// The file made unwritable for the program's user whoever that is: locked against change, else mounted onto
// itself read-only. Empty when made, else why not.
QString lockFile(const QString &file, QString *undo)
{
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0) {
        *undo = QStringLiteral("chattr");
        return {};
    }
    const QByteArray f = QFile::encodeName(file);
    if (::mount(f.constData(), f.constData(), nullptr, MS_BIND, nullptr) == 0) {
        if (::mount(nullptr, f.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
            *undo = QStringLiteral("umount");
            return {};
        }
        ::umount2(f.constData(), MNT_DETACH);
    }
    return QStringLiteral("neither chattr +i nor a read-only bind mount is allowed here");
}

void unlockFile(const QString &file, const QString &undo)
{
    if (undo == QLatin1String("chattr")) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    if (undo == QLatin1String("umount")) ::umount2(QFile::encodeName(file).constData(), MNT_DETACH);
}

// Another program's SQLite database: its own tables and rows, nothing of this program.
QString makeForeignDatabase(const QString &file)
{
    QFile::remove(file);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("Create Table members (id integer primary key, name text)"))
            || !q.exec(QStringLiteral("Insert Into members(name) Values('kim'), ('lee')"))
            || !q.exec(QStringLiteral("Create Table orders (id integer primary key, member integer, total integer)")))
            error = q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    return error;
}

// The files beside the terminal database (its journal and shared memory), by name.
QStringList besideTerminal()
{
    return QDir(ProgramFolder::path()).entryList({QStringLiteral("VokPos.db*")}, QDir::Files);
}

} // namespace

class TstStartFilesE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QByteArray goodSettings;

    // Every window closed and the program's connections let go, as between two runs of the program.
    static void endRun()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(kLookAt)) return;
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        goodSettings = readAll(RegistryFilePath(gsRegApp));
        QVERIFY(goodSettings.endsWith('\n'));
    }
    void cleanup()
    {
        if (qEnvironmentVariableIsSet(kLookAt)) return;
        endRun();
        for (const QString &copy : damagedCopies()) QFile::remove(copy);
        QVERIFY(writeAll(RegistryFilePath(gsRegApp), goodSettings));
        RereadSettings(gsRegApp);
    }

    // A settings file saved by an editor that leaves no end after its last line, the port map there: read
    // whole, nothing told, and the receipt reaches the mapped port.
    void lastLineWithoutItsEndIsRead()
    {
        const QString ini = RegistryFilePath(gsRegApp);
        QVERIFY2(goodSettings.endsWith(lineOf(goodSettings, "gsSetPortMap")), goodSettings.right(200).constData());
        const QByteArray before = goodSettings.chopped(1);
        QVERIFY(writeAll(ini, before));
        const QString printer = ProgramFolder::file(QStringLiteral("LPT1.prn"));
        const qint64 printedBefore = QFileInfo(printer).size();

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.shown(), QStringList());
        QCOMPARE(damagedCopies(), QStringList());
        QVERIFY2(QFileInfo(printer).size() > printedBefore, "no receipt reached the mapped port");
        // The file as the program left it: every line of the one it was given, each with its value but those the
        // run itself writes (its version, the day it saved, the day it took the shop's codes).
        const QByteArray after = readAll(ini);
        QVERIFY(after.endsWith('\n'));
        const QMap<QByteArray, QByteArray> was = settingLines(before), is = settingLines(after);
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            if (it.key() != "gsSetVerInfo" && it.key() != "Update" && it.key() != "gsCodeDate")
                QVERIFY2(is.value(it.key(), "<gone>") == it.value(), it.key().constData());
    }

    // A settings file with lines the program cannot read: the box names every key of the file the settings as
    // kept lack, those the start reads and the others alike; every key read keeps its value.
    void damageToldByEveryLostKey_data()
    {
        QTest::addColumn<QByteArray>("key");         // the line damaged
        QTest::addColumn<QByteArray>("damagedLine"); // what it becomes (its end included), empty: the file cut inside it
        QTest::addColumn<QString>("missingTold");
        QTest::addColumn<bool>("endLost");
        QTest::newRow("port map in another encoding") << QByteArray("gsSetPortMap") << QByteArray("gsSetPortMap=LPT1=/home/caf\xe9/LPT1.prn\n")
                                                      << "gsSetPortMap" << false;
        QTest::newRow("card library with a NUL byte") << QByteArray("gsSetCardLib") << QByteArray("gsSetCardLib=simu\0lator\n", 24)
                                                      << "gsSetCardLib" << false;
        QTest::newRow("scanner port in another encoding") << QByteArray("giSetScanPort") << QByteArray("giSetScanPort=\xb9\xf8\n")
                                                          << "giSetScanPort" << false;
        // What stood after the cut is not known: the box says so.
        QTest::newRow("cut inside the service code's name") << QByteArray("gsSetServiceCode") << QByteArray() << "없음" << true;
    }
    void damageToldByEveryLostKey()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, damagedLine);
        QFETCH(QString, missingTold);
        QFETCH(bool, endLost);
        const QString ini = RegistryFilePath(gsRegApp);
        const QByteArray line = lineOf(goodSettings, key);
        QVERIFY(!line.isEmpty());
        const qsizetype at = goodSettings.indexOf(line);
        const QByteArray before = damagedLine.isEmpty() ? goodSettings.left(at + key.size() / 2)
                                                         : goodSettings.left(at) + damagedLine + goodSettings.mid(at + line.size());
        QVERIFY(writeAll(ini, before));

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.add(QStringLiteral("the login window: Esc"), [] {
            if (!Cashier::activeModalIs("frmLog")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        const QString text = boxes.boxes[0].text;
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정 파일 손상"));
        QCOMPARE(text.section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0), missingTold);
        QCOMPARE(text.contains(QStringLiteral("\r\n파일이 중간에 잘려 그 뒤에 있던 설정은 알 수 없습니다.\r\n")), endLost);
        // The file given is kept aside byte for byte; the file kept holds every other line as it was.
        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readAll(copies[0]), before);
        const QByteArray after = readAll(ini);
        const QMap<QByteArray, QByteArray> was = settingLines(before), is = settingLines(after);
        for (auto it = was.cbegin(); it != was.cend(); ++it) {
            if (it.key() == key || it.key() == "gsSetVerInfo" || it.key() == "Update") continue;
            QVERIFY2(is.value(it.key(), "<gone>") == it.value(), it.key().constData());
        }
        // A setting the start reads is kept at its first-start value; any other is not kept.
        if (key == "giSetScanPort") QCOMPARE(is.value(key), QByteArray("1"));
        else QVERIFY2(!is.contains(key), after.constData());
    }

    // A settings file there but without its "Update" line (deleted by hand, or the file cut before it) is no
    // first start: its bytes are kept aside and told, and the settings it holds (the connections among them)
    // stay; a value the cut went through is not read as it stands.
    void settingsWithoutUpdateKept_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("cutKey"); // the key whose value the cut went through; empty when none
        const QByteArray update = lineOf(goodSettings, "Update");
        QTest::newRow("Update line deleted") << QByteArray(goodSettings).replace(update, QByteArray()) << QString();
        const qsizetype port = goodSettings.indexOf(lineOf(goodSettings, "gsSetPrnPort"));
        QTest::newRow("cut inside the printer port's value") << goodSettings.left(port + qsizetype(strlen("gsSetPrnPort=LP")))
                                                            << QStringLiteral("gsSetPrnPort");
    }
    void settingsWithoutUpdateKept()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, cutKey);
        const QString ini = RegistryFilePath(gsRegApp);
        QVERIFY(!lineOf(goodSettings, "Update").isEmpty());
        QVERIFY(writeAll(ini, before));

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.add(QStringLiteral("the login window: Esc"), [] {
            if (!Cashier::activeModalIs("frmLog")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        const QString text = boxes.boxes[0].text;
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정 파일 손상"));
        QVERIFY2(text.startsWith(QStringLiteral("설정 파일이 손상되어 전부 읽지 못했습니다: ") + ini + QStringLiteral("\r\n")), qPrintable(text));
        const QStringList missing = text.section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0).split(QStringLiteral(", "));
        QCOMPARE(missing.first(), QStringLiteral("Update"));
        QCOMPARE(missing.contains(cutKey), !cutKey.isEmpty());
        QCOMPARE(text.contains(QStringLiteral("\r\n파일이 중간에 잘려 그 뒤에 있던 설정은 알 수 없습니다.\r\n")), !cutKey.isEmpty());
        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readAll(copies[0]), before);
        // Every whole line given is kept as it was, the connections among them.
        const QByteArray after = readAll(ini);
        const QMap<QByteArray, QByteArray> was = settingLines(before), is = settingLines(after);
        QVERIFY(!was.value("gsSetMainDB").isEmpty() && !was.value("gsSetPosDB").isEmpty());
        for (auto it = was.cbegin(); it != was.cend(); ++it) {
            if (it.key() == cutKey.toLatin1() || it.key() == "gsSetVerInfo") continue;
            QVERIFY2(is.value(it.key(), "<gone>") == it.value(), it.key().constData());
        }
        QCOMPARE(is.value("Update").size(), 8);
        if (!cutKey.isEmpty()) QCOMPARE(is.value(cutKey.toLatin1()), QByteArray("LPT1"));
    }

    // A terminal database file no sale could be written to, or that another program keeps, is refused at the
    // login in Korean, naming the file and why; the file is left byte for byte as it was, and the cashier is
    // back at the login window, where Esc ends the program.
    void terminalDatabaseRefusedAtLogin_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only") << "read-only" << "단말기 데이터베이스 파일에 쓸 수 없습니다: "
                                   << "";  // the cause depends on how the file was locked
        QTest::newRow("another program's database") << "foreign" << "단말기 데이터베이스 파일이 이 프로그램의 것이 아닙니다: "
                                                    << "이 프로그램의 테이블은 하나도 없고 다른 프로그램의 테이블 2개가 있습니다.";
        QTest::newRow("not a database") << "text" << "단말기 데이터베이스 파일을 읽을 수 없습니다: "
                                        << "데이터베이스 파일이 아니거나 손상되었습니다.";
    }
    void terminalDatabaseRefusedAtLogin()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstLine);
        QFETCH(QString, why);
        const QString file = terminalFile();
        const QByteArray sample = readAll(file);
        QVERIFY(!sample.isEmpty());
        QString undo;
        const auto restore = qScopeGuard([&] {
            unlockFile(file, undo);
            writeAll(file, sample);
        });
        if (kind == QLatin1String("read-only")) {
            if (const QString skip = lockFile(file, &undo); !skip.isEmpty()) QSKIP(qPrintable(skip));
        } else if (kind == QLatin1String("foreign")) {
            for (const QString &f : besideTerminal()) QFile::remove(ProgramFolder::file(f));
            QCOMPARE(makeForeignDatabase(file), QString());
        } else {
            for (const QString &f : besideTerminal()) QFile::remove(ProgramFolder::file(f));
            QVERIFY(writeAll(file, QByteArray("pos data\nnot a database at all\n").repeated(40)));
        }
        const QByteArray before = readAll(file);
        const QStringList filesBefore = besideTerminal();

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("refused; F2, Enter, Enter: offline refused too"), [&] {
            if (boxes.boxes.size() != 1 || !Cashier::activeModalIs("frmLog")) return false;
            c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtID"), QStringLiteral("the keyboard is not in the ID"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused again; Esc ends the program"), [&] {
            if (boxes.boxes.size() != 2 || !Cashier::activeModalIs("frmLog")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        VK_PLAY_CASHIER(c);

        QVERIFY(!frmMain::instance());
        for (const vktest::MsgBoxRecord &b : boxes.boxes) {
            QCOMPARE(b.title, QStringLiteral("DB연결실패"));
            QCOMPARE(b.buttons, vbCritical);
            QVERIFY2(b.text.startsWith(firstLine + file + u'\n'), qPrintable(b.text));
            const QString second = b.text.section(u'\n', 1, 1);
            QVERIFY2(why.isEmpty() ? second.endsWith(QStringLiteral("습니다.")) : second == why, qPrintable(b.text));
            QVERIFY2(b.text.endsWith(QStringLiteral("\n파일은 바꾸지 않았습니다. 판매를 저장할 수 없어 로그인하지 않습니다.\n"
                                                    "관리자에게 알려 단말기 DB 설정이나 파일을 확인하십시오.")),
                     qPrintable(b.text));
            QVERIFY2(vktest::inKoreanOnly(QString(b.text).remove(file)), qPrintable(b.text));
        }
        // Untouched: the same bytes, and nothing made beside it.
        QCOMPARE(readAll(file), before);
        QCOMPARE(besideTerminal(), filesBefore);
    }

    // Another program's SQLite file named as the shop database: refused at the online login before anything
    // opens it, in Korean, naming the file; no box offers to make our tables there, the file and what lies
    // beside it stay byte for byte, and the offline login still sells.
    void foreignShopFileRefusedUntouched()
    {
        const QString file = ProgramFolder::file(QStringLiteral("members.db"));
        QCOMPARE(makeForeignDatabase(file), QString());
        QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"),
                               gsEncodeText(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=members.db"))));
        const auto beside = [] { return QDir(ProgramFolder::path()).entryList({QStringLiteral("members.db*")}, QDir::Files); };
        const QByteArray before = readAll(file);
        const QStringList filesBefore = beside();
        QCOMPARE(filesBefore, QStringList{QStringLiteral("members.db")});

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("refused; F2, Enter, Enter: offline"), [&] {
            if (boxes.boxes.size() != 1 || !Cashier::activeModalIs("frmLog")) return false;
            c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtID"), QStringLiteral("the keyboard is not in the ID"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("offline: the sales screen"), [&] {
            if (!salesScreenReady()) return false;
            c.check(giOnLine == 2, QStringLiteral("not offline"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        const vktest::MsgBoxRecord &b = boxes.boxes[0];
        QCOMPARE(b.title, QStringLiteral("DB연결실패"));
        QCOMPARE(b.buttons, vbCritical);
        QCOMPARE(b.text, QStringLiteral("매장 데이터베이스 파일이 이 프로그램의 것이 아닙니다: ") + QFileInfo(file).absoluteFilePath()
                             + QStringLiteral("\n이 프로그램의 테이블은 하나도 없고 다른 프로그램의 테이블 2개가 있습니다.\n"
                                              "파일은 바꾸지 않았습니다. 온라인으로 로그인하지 않습니다.\n"
                                              "오프라인(F2)으로 로그인하면 이 계산대의 단말기 DB로 판매를 계속할 수 있습니다. "
                                              "관리자에게 알려 매장 DB 설정이나 파일을 확인하십시오."));
        QCOMPARE(readAll(file), before);
        QCOMPARE(beside(), filesBefore);
        QFile::remove(file);
    }

    // A login tried again after a wrong password, the program's databases already open from the first try: the
    // second look at the files leaves the counter's hold on them. Another program that reads the terminal
    // database and lets it go then still finds the counter there, and the sale stored after is in the file.
    void loginTriedAgainKeepsTheHoldOnTheDatabases()
    {
        vktest::MsgBoxCapture boxes;
        int before = -1;
        Cashier c;
        c.addLogin(QStringLiteral("1001"), QStringLiteral("9999"));
        c.add(QStringLiteral("refused; the ID and password typed again"), [&] {
            if (boxes.boxes.size() != 1 || !Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
            const auto retype = [](const QString &text) {
                QTest::keyClick(Cashier::focus(), Qt::Key_A, Qt::ControlModifier);
                Cashier::type(text);
            };
            retype(QStringLiteral("1001"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            retype(QStringLiteral("1234"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the sales screen; another program reads the terminal"), [&] {
            if (!salesScreenReady()) return false;
            before = copiesSeenByAnother();
            c.check(before >= 0, QStringLiteral("the other program told nothing"));
            return true;
        });
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave(QStringLiteral("기록"));
        c.add(QStringLiteral("stored; another program reads the terminal again"), [&] {
            if (!salesScreenReady()) return false;
            const int after = copiesSeenByAnother();
            c.check(after == before + 1, QStringLiteral("the other program sees %1 copies, %2 before the sale").arg(after).arg(before));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.shown(), QStringList{QStringLiteral("로그인실패:사용자ID 또는 비밀번호를 확인하세요")});
    }
    // Run only by copiesSeenByAnother, in a process of its own.
    void anotherProgramReadsTheTerminal()
    {
        const QString file = qEnvironmentVariable(kLookAt);
        if (file.isEmpty()) return;
        const QString name = QStringLiteral("another_program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("Select Count(*) From ") + gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth())) && q.next());
            std::printf("\ncopies %d\n", q.value(0).toInt());
            std::fflush(stdout);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // An online login while the shop's server refuses connections: the cashier reads why in Korean, without
    // the driver's number, and that the offline login (F2) goes on selling; the program stays, and F2 logs in.
    void shopRefusingConnectionsToldAtLogin()
    {
        RefusingPort refusing;
        QVERIFY(refusing.port() != 0);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"),
                               gsEncodeText(QStringLiteral("server=127.0.0.1,%1;driver=QPSQL;uid=pos;pwd=;database=vokshop").arg(refusing.port()))));

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("told; F2, Enter, Enter"), [&] {
            if (boxes.boxes.size() != 1 || !Cashier::activeModalIs("frmLog")) return false;
            c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtID"), QStringLiteral("the keyboard is not in the ID"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("offline: the sales screen"), [&] {
            if (!salesScreenReady()) return false;
            c.check(giOnLine == 2, QStringLiteral("not offline"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        const vktest::MsgBoxRecord &b = boxes.boxes[0];
        QCOMPARE(b.title, QStringLiteral("DB연결실패"));
        QCOMPARE(b.text, QStringLiteral("매장 DB(메인 컴퓨터)에 연결하지 못해 온라인으로 로그인할 수 없습니다.\r\n"
                                        "데이터베이스 서버나 파일에 연결할 수 없습니다.\r\n"
                                        "오프라인(F2)으로 로그인하면 이 계산대의 단말기 DB로 판매를 계속할 수 있습니다. "
                                        "오프라인 판매는 다음 온라인 로그인 때 매장 DB로 보냅니다."));
        QVERIFY(vktest::inKoreanOnly(b.text));
        QVERIFY(!b.text.contains(QString::number(DbConnection::GeneralErrorNumber)));
    }
};

VK_PROGRAM_TEST_MAIN(TstStartFilesE2E)
#include "tst_start_files_e2e_db.moc"
