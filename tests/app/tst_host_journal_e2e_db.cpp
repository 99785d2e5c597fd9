// The journal of host requests, played by the cashier's keys on the running program and the simulated card host
// of the sample shop: a request the journal cannot write down never reaches the host; a disk that fills while
// the host holds its answer leaves nothing told as kept that was not, and the next login tells the approval;
// a damaged file of standing approvals is copied aside byte for byte and told, never read as empty receipts.
// Each case runs on a copy of the counter's folder in a process of its own, killed where a power cut would be.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <csignal>
#include <sys/resource.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/card_cmit.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
// How many approvals the host held before the killed run: handed to the run started again.
const char *const kLedgerBefore = "VK_LEDGER_BEFORE";

QString keptFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

// What the simulated host recorded of its script's lines.
// The approvals the host of the counter in `folder` gave, cancelled since or not.
qsizetype approvalsGiven(const QString &folder)
{
    QFile f(folder + QStringLiteral("/CardHost/ledger.txt"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qsizetype n = 0;
    while (!f.atEnd())
        if (f.readLine().trimmed().split('\t').size() >= 7) ++n;
    return n;
}

// The disk of this process full from now on (or room again): every file it writes grows by nothing.
void diskFull(bool full)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = full ? 1 : r.rlim_max;
    setrlimit(RLIMIT_FSIZE, &r);
}

// What the run told the cashier, left for the test program, which kills the run once it is there.
const QString kToldFile = QStringLiteral("told-before-kill.txt");
void leaveTold(const QString &texts)
{
    QFile f(ProgramFolder::file(kToldFile));
    if (f.open(QIODevice::WriteOnly)) f.write(texts.toUtf8());
}
QString toldIn(const QString &folder)
{
    QFile f(QDir(folder).filePath(kToldFile));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ledger line of approval `no` marked cancelled, as the card company does when the cashier calls it.
void cancelAtCardCompany(const QString &no)
{
    QFile f(ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    for (QByteArray &line : lines) {
        QList<QByteArray> p = line.split('\t');
        if (p.size() > 6 && p[0] == no.toLatin1()) {
            p[6] = "1";
            line = p.join('\t');
        }
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
}

// A sale rung up, F3 (`beforeF3` first), the card typed and F1 on the approval screen.
void addCardSale(Cashier &c, const std::function<void()> &beforeF3 = {})
{
    c.deadlineMs = 60000;
    c.addLogin();
    c.addTwoGoodsToSettlement();
    c.add(QStringLiteral("F3"), [beforeF3] {
        if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
        if (beforeF3) beforeF3();
        Cashier::post(Qt::Key_F3);
        return true;
    });
    c.add(QStringLiteral("frmCardChk: card, F1"), [] {
        if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
        Cashier::type(kCard);
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

} // namespace

class TstHostJournalE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_KILLABLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // The file of standing approvals damaged as a login finds it: told in Korean under its own title, its bytes
    // kept aside untouched, none of it read as a receipt of no number.
    void damagedFileKeptAsideAndTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("random bytes") << QByteArray::fromHex("8f00a1ff5b7b22b3c4d5e6f70102030405ffee");
        QTest::newRow("an entry of a kind it does not know") << QByteArray(R"([{"kind": 9, "multi": false, "row": {}}])");
        QTest::newRow("an entry with a field it does not know")
            << QByteArray(R"([{"kind": 1, "multi": false, "card": {"gsCmitNo": "30001234", "gcCmitGum": "23500000"}, "coupon": "x"}])");
        QTest::newRow("a receipt without its row") << QByteArray(R"([{"kind": 1, "multi": false}])");
    }
    void damagedFileKeptAsideAndTold()
    {
        QFETCH(QByteArray, bytes);
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            vktest::MsgBoxCapture boxes;
            QString told;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("on the sales screen: closed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                told = kept::allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QVERIFY2(told.contains(QStringLiteral("승인 보관 파일 손상:카드 승인과 현금영수증을 보관하는 파일이 손상되어")), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("원래 파일은 바꾸지 않고 그대로 보관했습니다")), qPrintable(told));
            QVERIFY2(!told.contains(QStringLiteral("승인번호 ,")) && !told.contains(QStringLiteral("현금영수증(")), qPrintable(told));
            // Korean but for the file names it gives.
            static const QRegularExpression fileNames(QStringLiteral("/?StandingReceipts\\.json(\\.damaged-[0-9-]+)?"));
            for (const QString &box : told.split(u'|', Qt::SkipEmptyParts))
                QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1).remove(ProgramFolder::path()).remove(fileNames)), qPrintable(box));
            // The bytes as they were, beside the file; the file itself holds nothing it could not read.
            const QStringList copies = QDir(ProgramFolder::path()).entryList({QStringLiteral("StandingReceipts.json.damaged-*")}, QDir::Files);
            QCOMPARE(copies.size(), qsizetype(1));
            QFile copy(ProgramFolder::file(copies.first()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), bytes);
            QVERIFY(!QFile::exists(keptFile()));
            return;
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        QFile f(counter.filePath(QStringLiteral("StandingReceipts.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        vktest::runOnCopy(vktest::kRestartedHome, counter.path(), QStringLiteral("damagedFileKeptAsideAndTold"), false);
    }

    // The disk full as the card window opens: the journal cannot write its requests down, so the host is never
    // asked and the cashier reads why in Korean.
    void requestNotWrittenNeverSent()
    {
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            vktest::MsgBoxCapture boxes;
            Cashier c;
            addCardSale(c, [] { diskFull(true); });
            c.add(QStringLiteral("told on the card screen"), [&] {
                if (boxes.boxes.isEmpty() || !mm::typingIn("frmCardChk", "txtiCard")) return false;
                diskFull(false);
                leaveTold(kept::allTexts(boxes));
                return true;
            });
            c.add(QStringLiteral("killed by the test program"), [] { return false; });
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        const QString folder = counter.path();
        vktest::runOnCopyKilledWhen(folder, QStringLiteral("requestNotWrittenNeverSent"), [&] { return !toldIn(folder).isEmpty(); });
        if (QTest::currentTestFailed()) return;
        const QString told = toldIn(folder);
        QVERIFY2(told.contains(QStringLiteral("카드 승인 요청을 이 단말기에 먼저 기록하지 못해 카드사에 보내지 않았습니다.")), qPrintable(told));
        for (const QString &box : told.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        QCOMPARE(approvalsGiven(folder), qsizetype(0));
        QVERIFY(!vktest::cardHostRecord(folder).contains(QStringLiteral("approved")));
    }

    // The disk fills while the host holds its answer, the approval already in its ledger; the counter is killed
    // once the answer is in. Nothing was told as kept on the counter; the login started again tells the approval
    // with its amount and what to do, or cancels it at the host.
    void diskFillsWhileTheAnswerIsHeld()
    {
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            vktest::MsgBoxCapture boxes;
            Cashier c;
            addCardSale(c);
            c.add(QStringLiteral("the disk fills while the host holds"), [] {
                if (!vktest::cardHostRecord(ProgramFolder::path()).contains(QStringLiteral("hold 4"))) return false;
                diskFull(true);
                return true;
            });
            c.add(QStringLiteral("the answer in: killed"), [&] {
                const bool answered = gbCardApproved(gtCardCmit) && !Cashier::modalIs("frmCardChk");
                if (!answered && boxes.boxes.isEmpty()) return false;
                diskFull(false);
                leaveTold(QStringLiteral("answered|") + kept::allTexts(boxes));
                return true;
            });
            c.add(QStringLiteral("killed by the test program"), [] { return false; });
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
            const QList<vktest::HostEntry> gave = vktest::hostLedger().mid(ledgerBefore);
            QCOMPARE(gave.size(), qsizetype(1));
            vktest::MsgBoxCapture boxes;
            QString told;
            bool cardRead = false;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("the cancellation screen at the login, or the sales screen"), [&] {
                if (!cardRead && mm::typingIn("frmDisCard", "txtiCard")) {
                    cardRead = true;
                    Cashier::type(kCard);
                    Cashier::post(Qt::Key_F2);
                    return false;
                }
                if (!Cashier::salesScreenReady()) return false;
                told = kept::allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            for (const QString &box : told.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            const vktest::HostEntry e = vktest::hostLedger().mid(ledgerBefore).first();
            // Stored with its sale (a shop whose disk did not fill), cancelled at the login, or told with its amount
            // and what the cashier must do, after which the card company takes it back.
            if (!e.cancelled && !vktest::approvalsWithoutTheirRow(vktest::openShop(), thisMonth()).isEmpty()) {
                QVERIFY2(told.contains(gsGumText(Currency(e.amount), 0) + QStringLiteral("원")) && told.contains(QStringLiteral("카드사에")),
                         qPrintable(told));
                cancelAtCardCompany(e.approvalNo);
            }
            QVERIFY(!QFile::exists(keptFile()));
            return;
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        QVERIFY(QDir().mkpath(counter.filePath(QStringLiteral("CardHost"))));
        QFile s(counter.filePath(QStringLiteral("CardHost/script.txt")));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("hold 4\n");
        s.close();
        const QString folder = counter.path();
        qputenv(kLedgerBefore, QByteArray::number(vktest::hostLedger().size()));
        vktest::runOnCopyKilledWhen(folder, QStringLiteral("diskFillsWhileTheAnswerIsHeld"), [&] { return !toldIn(folder).isEmpty(); });
        if (QTest::currentTestFailed()) return;
        // Nothing the file did not take was told as kept on this counter.
        const QString before = toldIn(folder);
        QVERIFY2(!before.contains(QStringLiteral("이 단말기에 보관했")) && !before.contains(QStringLiteral("이 단말기에 보관합니다")), qPrintable(before));
        vktest::runOnCopy(vktest::kRestartedHome, folder, QStringLiteral("diskFillsWhileTheAnswerIsHeld"), false);
        if (QTest::currentTestFailed()) return;
        if (vktest::isPg()) vktest::takeLedgerOf(folder);
    }
};

VK_PROGRAM_TEST_MAIN(TstHostJournalE2e)
#include "tst_host_journal_e2e_db.moc"
