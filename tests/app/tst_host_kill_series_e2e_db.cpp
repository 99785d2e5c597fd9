// A series of power cuts at random instants while the simulated card host holds its answer, on the
// settlement's card approval, its cash receipt and the card pay-back of a sale recalled by 6000, played by the
// cashier's keys on copies of the sample counter. After each, the counter started again and logged in: every
// approval, cancellation and cash receipt at the host has its row in the shop, or was cancelled, or was told
// with its amount. VK_KILL_SERIES_SECONDS bounds the series (60 by default; a long run asks for more) and
// VK_KILL_SERIES_SEED picks its instants.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const char *const kLedgerBefore = "VK_LEDGER_BEFORE";
const char *const kScreen = "VK_KILL_SCREEN";
const QStringList kScreens{QStringLiteral("card"), QStringLiteral("receipt"), QStringLiteral("6000")};

QString hostRecord(const QString &folder)
{
    QFile f(folder + QStringLiteral("/CardHost/script-used.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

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

// The screen's keys up to the request the host holds; the run then waits to be killed.
void addScreen(Cashier &c, const QString &screen, QString &approvalNo)
{
    c.deadlineMs = 60000;
    c.addLogin();
    if (screen == QLatin1String("receipt")) {
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("M"), [] {
            if (!Cashier::cashBox()) return false;
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("receipt window: number, F1"), [] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else {
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
    }
    if (screen == QLatin1String("6000")) {
        c.add(QStringLiteral("sold"), [&approvalNo] {
            if (!Cashier::salesScreenReady()) return false;
            approvalNo = vktest::hostLedger().value(vktest::hostLedger().size() - 1).approvalNo;
            return true;
        });
        ret::addApprovalRecall(c, [&approvalNo] { return approvalNo; });
        c.add(QStringLiteral("recalled; Enter"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addPayBackByCard(c, kCard, QString());
    }
    c.add(QStringLiteral("killed by the test program"), [] { return false; });
}

} // namespace

class TstHostKillSeriesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_KILLABLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    void killedWhileTheHostHolds()
    {
        const QString screen = qEnvironmentVariable(kScreen);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            QString approvalNo;
            Cashier c;
            addScreen(c, screen, approvalNo);
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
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
            for (const QString &box : told.split(u'|', Qt::SkipEmptyParts)) {
                // Whole, where a failure's message would be cut.
                if (!vktest::inKoreanOnly(box.section(u':', 1))) qInfo("not in Korean only: %s", qPrintable(box));
                QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            }
            const QStringList faults = vktest::approvalsWithoutTheirRow(vktest::openShop(), thisMonth());
            for (const vktest::HostEntry &e : vktest::hostLedger().mid(ledgerBefore)) {
                const QString amount = gsGumText(Currency(e.amount), 0) + QStringLiteral("원");
                const bool rowless = faults.join(u'\n').contains(QStringLiteral("approval %1 ").arg(e.approvalNo));
                // A pay-back's cancellation made at the host: its refund is in the books, or the cashier was told.
                const bool cancelledForPayBack = screen == QLatin1String("6000") && e.cancelled
                                              && count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0")
                                                           .arg(table("PanChit"), e.approvalNo))
                                                     == 0;
                if (rowless || cancelledForPayBack)
                    QVERIFY2(told.contains(amount), qPrintable(screen + QStringLiteral(": not told of ") + e.approvalNo + u' ' + amount + QStringLiteral("\ntold: ") + told));
                // Told, the card company takes it back when the cashier calls.
                if (rowless) cancelAtCardCompany(e.approvalNo);
            }
            QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("StandingReceipts.json"))));
            return;
        }
        const int seconds = qEnvironmentVariableIsSet("VK_KILL_SERIES_SECONDS") ? qEnvironmentVariableIntValue("VK_KILL_SERIES_SECONDS") : 60;
        const quint32 seed = qEnvironmentVariableIsSet("VK_KILL_SERIES_SEED") ? quint32(qEnvironmentVariableIntValue("VK_KILL_SERIES_SEED")) : 20261216u;
        QRandomGenerator random(seed);
        QElapsedTimer series;
        series.start();
        int kills = 0;
        while (kills == 0 || series.elapsed() < qint64(seconds) * 1000) {
            const QString screen = kScreens[kills % kScreens.size()];
            const int afterMs = int(random.bounded(3500));
            qInfo("kill %d: %s, %d ms into the held answer (seed %u)", kills + 1, qPrintable(screen), afterMs, seed);
            gAdoMain.reset();
            gAdoPos.reset();
            QTemporaryDir counter;
            QVERIFY(vktest::copyFolder(home.path(), counter.path()));
            QVERIFY(QDir().mkpath(counter.filePath(QStringLiteral("CardHost"))));
            QFile s(counter.filePath(QStringLiteral("CardHost/script.txt")));
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write(screen == QLatin1String("6000") ? "approve\nhold 3\n" : "hold 3\n");
            s.close();
            const QString folder = counter.path();
            qputenv(kLedgerBefore, QByteArray::number(vktest::hostLedger().size()));
            qputenv(kScreen, screen.toLatin1());
            QElapsedTimer held;
            vktest::runOnCopyKilledWhen(folder, QStringLiteral("killedWhileTheHostHolds"), [&] {
                if (!held.isValid()) {
                    if (!hostRecord(folder).contains(QStringLiteral("hold 3"))) return false;
                    held.start();
                }
                return held.elapsed() >= afterMs;
            });
            if (QTest::currentTestFailed()) return;
            vktest::runOnCopy(vktest::kRestartedHome, folder, QStringLiteral("killedWhileTheHostHolds"), false);
            if (QTest::currentTestFailed()) return;
            if (vktest::isPg()) vktest::takeLedgerOf(folder);
            ++kills;
        }
        qInfo("%d kills in %lld s", kills, series.elapsed() / 1000);
    }
};

VK_PROGRAM_TEST_MAIN(TstHostKillSeriesE2e)
#include "tst_host_kill_series_e2e_db.moc"
