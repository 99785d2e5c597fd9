// Failure boxes played from main() by the cashier's keys: a closing saved while the terminal database's disk
// is full, a card approval whose card log cannot be written on that full disk, and a login on a shop database
// file no one may write. Each box is read as the cashier reads it: its window's title, Korean only, the cause
// named and what to do, never the driver's number; the driver's words and number go to the day's text log.
#include <QtTest>

#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/mount.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "test_support.h"

namespace {

// A disk of its own, just big enough, holding the terminal database: the settings name it there as the
// database settings window would. Filled and freed on demand; unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const QString &dir) : m_dir(dir)
    {
        QDir().mkpath(dir);
        const QDir folder(ProgramFolder::path());
        qint64 bytes = 0;
        const QStringList files = folder.entryList({QStringLiteral("VokPos.db*")}, QDir::Files);
        for (const QString &f : files) bytes += QFileInfo(folder.filePath(f)).size();
        const QByteArray options = QStringLiteral("size=%1k,mode=0700").arg(bytes / 1024 + 2048).toLatin1();
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0) {
            error = QStringLiteral("a tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        for (const QString &f : files)
            if (!QFile::copy(folder.filePath(f), dir + u'/' + f)) error = QStringLiteral("cannot copy ") + f;
        m_setting = GetPosSetting(QStringLiteral("gsSetPosDB"));
        if (!SavePosSetting(QStringLiteral("gsSetPosDB"),
                            gsEncodeText(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir + QStringLiteral("/VokPos.db"))))
            error = QStringLiteral("the setting is not saved");
        RereadSettings(gsRegApp);
    }
    ~SmallDisk()
    {
        gAdoPos.reset();
        gAdoMain.reset();
        if (!m_setting.isEmpty()) SavePosSetting(QStringLiteral("gsSetPosDB"), m_setting);
        RereadSettings(gsRegApp);
        if (m_mounted) ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    // Written full: true when no further block fits.
    bool fill()
    {
        QFile filler(m_dir + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        return true;
    }
    void free() { QFile::remove(m_dir + QStringLiteral("/filler")); }

    QString error;

private:
    QString m_dir;
    QString m_setting;
    bool m_mounted = false;
};

// Esc on each window in front until the sales screen is back, where the program is closed (or the login
// window, where Esc ends it).
void addEscToTheEnd(Cashier &c)
{
    auto escaped = std::make_shared<QPointer<QWidget>>();
    c.add(QStringLiteral("Esc back to the sales screen; closed"), [escaped] {
        if (Cashier::salesScreenReady()) {
            frmMain::instance()->close();
            return true;
        }
        QWidget *m = Cashier::modal();
        if (!m && !frmMain::instance()) return true;
        if (m && m != escaped->data()) {
            *escaped = m;
            // A window left inactive after a failed save takes the key itself.
            if (m->isActiveWindow()) Cashier::post(Qt::Key_Escape);
            else QTest::keyClick(m, Qt::Key_Escape);
        }
        return false;
    });
}

// The first box under the title, or none.
std::optional<vktest::MsgBoxRecord> boxTitled(const vktest::MsgBoxCapture &boxes, const QString &title)
{
    for (const vktest::MsgBoxRecord &b : boxes.boxes)
        if (b.title == title) return b;
    return std::nullopt;
}

// The words of a failure box as the cashier must read them: the kind where a number stood, Korean only.
void checkFailureBox(const vktest::MsgBoxRecord &b, const QString &kind, const QString &what, const QString &cause)
{
    QVERIFY2(b.text.startsWith(QStringLiteral("오류번호:") + kind + QStringLiteral("\r\n오류내용:") + what + u' ' + cause), qPrintable(b.text));
    QVERIFY2(vktest::inKoreanOnly(b.text), qPrintable(b.text));
    QVERIFY2(!b.text.section(QStringLiteral("\r\n"), 0, 0).contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(b.text));
}

const QString kDiskFull = QStringLiteral("디스크에 빈 공간이 없어 데이터베이스에 쓰지 못했습니다. 필요 없는 파일을 지워 공간을 만든 뒤 다시 하십시오.");

} // namespace

class TstFailureBoxesE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The day's text log on, as the settings window sets it: the driver's words are kept there.
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
        RereadSettings(gsRegApp);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The closing saved (영업마감 저장하기, F1) when the terminal database's disk has filled up: the box carries
    // the save window's title and says the disk is full and what to do; no driver number is shown.
    void closingSavedOnAFullDisk()
    {
        SmallDisk disk(home.filePath(QStringLiteral("small")));
        if (!disk.error.isEmpty()) QSKIP(qPrintable(disk.error));
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.addOpenClosing();
        c.addWindowKey(QStringLiteral("closing screen: F5"), "frmTerminate", Qt::Key_F5);
        c.add(QStringLiteral("save window: the disk fills up; F1"), [&] {
            if (!Cashier::activeModalIs("frmTemSave")) return false;
            c.check(disk.fill(), QStringLiteral("the disk was not filled"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told"), [&] {
            if (!boxTitled(boxes, QStringLiteral("영업마감 저장하기"))) return false;
            disk.free();
            return true;
        });
        addEscToTheEnd(c);
        VK_PLAY_CASHIER(c);

        const vktest::MsgBoxRecord b = *boxTitled(boxes, QStringLiteral("영업마감 저장하기"));
        checkFailureBox(b, QStringLiteral("디스크 공간 부족"), QStringLiteral("영업마감 내역을 저장하지 못했습니다."), kDiskFull);
        // The box names no number; the log keeps the driver's words.
        QVERIFY2(!b.text.contains(QString::number(DbConnection::GeneralErrorNumber)), qPrintable(b.text));
        QVERIFY2(vktest::todaysTextLog().contains(QStringLiteral("영업마감 내역을 저장하지 못했습니다.")), qPrintable(vktest::todaysTextLog()));
        QVERIFY2(vktest::todaysTextLog().contains(QStringLiteral("disk is full")), qPrintable(vktest::todaysTextLog()));
        for (const vktest::MsgBoxRecord &r : boxes.boxes) QVERIFY2(!r.title.isEmpty() && !r.title.startsWith(QStringLiteral("VokKemra")), qPrintable(r.text));
    }

    // A card typed on the approval screen when the card log cannot be written (the disk full): nothing goes to
    // the card host; the box carries the card window's failure title and names the full disk.
    void cardLogOnAFullDisk()
    {
        SmallDisk disk(home.filePath(QStringLiteral("small")));
        if (!disk.error.isEmpty()) QSKIP(qPrintable(disk.error));
        CardLibSimulator *host = gpCardLibSimulator();
        const int seen = host ? host->requestsSeen : 0;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("approval screen: the disk fills up; card typed, F1"), [&] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            c.check(disk.fill(), QStringLiteral("the disk was not filled"));
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told; the screen stays"), [&] {
            if (!boxTitled(boxes, QStringLiteral("승인실패")) || !Cashier::modalIs("frmCardChk")) return false;
            disk.free();
            return true;
        });
        addEscToTheEnd(c);
        VK_PLAY_CASHIER(c);

        const vktest::MsgBoxRecord b = *boxTitled(boxes, QStringLiteral("승인실패"));
        checkFailureBox(b, QStringLiteral("디스크 공간 부족"), QStringLiteral("카드 로그를 기록하지 못해 승인 요청을 보내지 않았습니다."), kDiskFull);
        QVERIFY2(!b.text.contains(QStringLiteral("database or disk is full")), qPrintable(b.text));
        QVERIFY2(vktest::todaysTextLog().contains(QStringLiteral("database or disk is full")), qPrintable(vktest::todaysTextLog()));
        if (host) QCOMPARE(host->requestsSeen, seen);
    }

    // The shop's database file no one may write (locked against change) at the online login: the box says the
    // file cannot be written and why, in Korean under its title, never SQLite's number.
    void readOnlyShopFileAtLogin()
    {
        if (vktest::isPg()) QSKIP("the shop is a database server here, no file");
        const QString file = ProgramFolder::file(QStringLiteral("VokShop.db"));
        QVERIFY(QFileInfo::exists(file));
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0) QSKIP("chattr +i is not allowed here");
        const auto unlock = qScopeGuard([&] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file}); });
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        // Refused before anything opens the file; the login window stays, and Esc there ends the program.
        c.add(QStringLiteral("told; Esc in the login window"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmLog")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(boxes.boxes.size(), 1);
        const vktest::MsgBoxRecord &b = boxes.boxes[0];
        QCOMPARE(b.title, QStringLiteral("DB연결실패"));
        QVERIFY2(b.text.startsWith(QStringLiteral("매장 데이터베이스 파일에 쓸 수 없습니다: ") + QFileInfo(file).absoluteFilePath()), qPrintable(b.text));
        QVERIFY2(b.text.contains(QStringLiteral("변경할 수 없게 잠겨 있습니다.")), qPrintable(b.text));
        QVERIFY2(!b.text.contains(QStringLiteral("오류번호")), qPrintable(b.text));
        QVERIFY2(vktest::inKoreanOnly(QString(b.text).remove(QFileInfo(file).absoluteFilePath())), qPrintable(b.text));
        for (const vktest::MsgBoxRecord &r : boxes.boxes) QVERIFY2(!r.title.isEmpty() && !r.title.startsWith(QStringLiteral("VokKemra")), qPrintable(r.text));
    }
};

VK_PROGRAM_TEST_MAIN(TstFailureBoxesE2E)
#include "tst_failure_boxes_e2e_db.moc"
