#pragma once
// The random cashier at two counters of one shop at the same time: each counter is this test program run again
// in a process of its own, on its own folder (settings, terminal database, simulated card host) and the shop's
// one database, both playing at once. Each counter's cashier reads the chits from the shop's books, so either
// pays back, recalls (6000, Del, 8888/F12) and gives receipt points (F5) to the other's chits as readily as to
// its own. After both have ended, the shop's books are audited with both counters' terminals, host ledgers,
// request records and kept results: every approval either host gave on exactly one chit, under its merchant and
// for its amount.
//
// VK_RANDOM_SHOP, VK_RANDOM_SEEDS, VK_RANDOM_ACTIONS (actions per counter), VK_RANDOM_REPORT, VK_RANDOM_TRACE
// (counter k writes to the file with ".k" added) and VK_RANDOM_HOST as for one counter (random_keys_run.h).
#include <cstdio>

#include <QProcess>
#include <QTemporaryDir>

#include "random_keys_run.h"
#include "two_counters.h"
#include "schema/table_creation.h"
#include "startup/sample_shop.h"

namespace hunt {

class TwoCounterRuns {
public:
    // In initTestCase. In a counter's process: its folder, settings and scanner. In the test's: the shop of
    // `kind` (VK_RANDOM_SHOP first: sample, points, multi, nice, pad, or networks: the multi-merchant shop with
    // counter 1 on the KICC sign pad and counter 2 on NICE) prepared with counters 1 and 2.
    void prepare(const QString &kind)
    {
        if (counter() > 0) {
            ProgramFolder::set(qEnvironmentVariable(kHome));
            LoadPosSet();
            frmMain::setScanPort(&scanPort);
            frmGdsCode::setScanPort(&scanPort);
            return;
        }
        QString shopKind = qEnvironmentVariable("VK_RANDOM_SHOP");
        if (shopKind.isEmpty()) shopKind = kind;
        const bool multi = shopKind == QLatin1String("multi") || shopKind == QLatin1String("nice") || shopKind == QLatin1String("networks");
        QVERIFY(dir.isValid());
        // A hunt may keep the shop and the counters' folders to be read afterwards.
        if (qEnvironmentVariableIsSet("VK_RANDOM_KEEP")) {
            dir.setAutoRemove(false);
            report(QStringLiteral("folders kept in ") + dir.path());
        }
        VK_SHARED_SHOP_DB(shopConn, dir);
        if (vktest::isPg()) vktest::dropAllTables(vktest::openTestDb());
        for (qint16 no : {qint16(1), qint16(2)}) {
            const QString home = dir.filePath(QStringLiteral("counter%1").arg(no));
            homes << home;
            QVERIFY(QDir().mkpath(home));
            ProgramFolder::set(home);
            ShopPreparation p;
            p.shopConn = shopConn;
            p.terminal = no;
            p.multiMerchant = multi;
            QCOMPARE(gsPrepareShop(p), QString());
            QVERIFY(SavePosSetting(QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1")));
            if (multi || shopKind == QLatin1String("pad")) QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
            if (shopKind == QLatin1String("nice")) {
                QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
                QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
            }
            if (shopKind == QLatin1String("networks")) setNetworkOfCounter(no);
        }
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        if (shopKind == QLatin1String("points")) vktest::setPointsPayment(shop);
        start = vktest::booksStart(shop, thisMonth());
        // The month's tables a first login makes, gone while they hold nothing: the counters' first login,
        // together, is the month's first as on the 1st.
        for (const QString &t : vktest::firstLoginTables())
            if (giTableExists(shop, t) != 0 && vktest::scalarOf(shop, QStringLiteral("Select Count(*) From ") + t) == 0)
                QVERIFY2(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Drop Table ") + t)), qPrintable(t + u' ' + shop->lastErrorText()));
        shop.reset();
        gAdoMain.reset();
        gAdoPos.reset();
    }
    void finish()
    {
        if (counter() > 0) return;
        report(QStringLiteral("backend %1: %2 actions").arg(vktest::backend()).arg(totalActions));
    }
    static void seeds(const QList<quint32> &defaults) { seedRows(defaults); }

    // In the test's process: both counters play `seed` at once (counter 2 a seed of its own made from it), then
    // the books of both are audited together.
    void play(quint32 seed)
    {
        if (counter() > 0) return playCounter(seed);
        QProcess counters[2];
        QStringList outputs;
        for (int k = 0; k < 2; ++k) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kCounter), QString::number(k + 1));
            env.insert(QLatin1String(kHome), homes[k]);
            if (const QString trace = qEnvironmentVariable("VK_RANDOM_TRACE"); !trace.isEmpty())
                env.insert(QStringLiteral("VK_RANDOM_TRACE"), trace + u'.' + QString::number(k + 1));
            counters[k].setProcessEnvironment(env);
            outputs << dir.filePath(QStringLiteral("counter%1-seed%2.out").arg(k + 1).arg(seed));
            counters[k].setStandardOutputFile(outputs[k]);
            counters[k].setProcessChannelMode(QProcess::MergedChannels);
            counters[k].start(QCoreApplication::applicationFilePath(), {QStringLiteral("randomCashier:seed %1").arg(seed)});
        }
        const bool hunting = qEnvironmentVariableIsSet("VK_RANDOM_ACTIONS");
        const int waitMs = hunting ? qEnvironmentVariableIntValue("VK_RANDOM_ACTIONS") * 400 + 180000 : 240000;
        int played = 0;
        QStringList ended;
        for (int k = 0; k < 2; ++k) {
            const bool done = vktest::childEnded(counters[k], waitMs);
            if (!done) counters[k].kill();
            counters[k].waitForFinished(10000);
            QFile out(outputs[k]);
            QString text = out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
            // The offscreen platform's warning at every window drowns what the counter said of its failure.
            static const QRegularExpression noise(QStringLiteral("^QWARN[^\n]*propagateSizeHints\\(\\)\n"), QRegularExpression::MultilineOption);
            text.remove(noise);
            static const QRegularExpression counts(QStringLiteral("^counter played (\\d+)$"), QRegularExpression::MultilineOption);
            if (const QRegularExpressionMatch m = counts.match(text); m.hasMatch()) played += m.captured(1).toInt();
            if (!done || counters[k].exitStatus() != QProcess::NormalExit || counters[k].exitCode() != 0) {
                // What is reported is cut short; a hunt keeps the whole of what the counter said (a crash's stacks).
                if (const QString keep = qEnvironmentVariable("VK_RANDOM_HOST"); !keep.isEmpty())
                    QFile::copy(outputs[k], keep + QStringLiteral(".counter%1.out").arg(k + 1));
                ended << QStringLiteral("counter %1 %2:\n%3").arg(k + 1).arg(done ? QStringLiteral("failed") : QStringLiteral("did not end")).arg(text.right(6000));
            }
        }
        totalActions += played;
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        // The sales and pay-backs the shop holds (of every seed so far), and the returns one counter recorded of the
        // other's chits.
        const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        const qint64 sales = vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PctHab>=0").arg(chits));
        const qint64 paybacks = vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PctHab<0").arg(chits));
        // The shop makes its record of returns with its first pay-back: counters that paid nothing back online leave none.
        const qint64 crossed = giTableExists(shop, QStringLiteral("PanReturn")) == 0
                                   ? 0
                                   : vktest::scalarOf(shop, QStringLiteral("Select Count(*) From PanReturn R, %1 C Where C.PctDate=R.PrtOrgDate And "
                                                                           "C.PctChtNo=R.PrtOrgChtNo And C.PctPosNo<>R.PrtPosNo").arg(chits));
        report(QStringLiteral("seed %1 %2 two counters: %3 actions, %4 sales and %5 pay-backs stored, %6 returns of the other counter's chits")
                   .arg(seed).arg(vktest::backend()).arg(played).arg(sales).arg(paybacks).arg(crossed));
        QVERIFY2(ended.isEmpty(), qPrintable(ended.join(u'\n')));
        QList<vktest::AuditedCounter> audited;
        for (const QString &home : homes) {
            DbConn terminal = vktest::openDb(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"));
            QVERIFY2(terminal, qPrintable(home));
            audited << vktest::AuditedCounter{terminal, home};
        }
        // What an earlier seed found stays in the books; each seed answers for what it adds.
        QStringList fresh;
        for (const QString &f : booksFaults(shop, audited, start)) {
            if (reported.contains(f)) continue;
            reported.insert(f);
            fresh << f;
            report(QStringLiteral("seed %1 %2 fault: %3").arg(seed).arg(vktest::backend()).arg(f));
        }
        if (!fresh.isEmpty())
            for (int k = 0; k < 2; ++k) keepHostFiles(homes[k], QStringLiteral(".counter%1").arg(k + 1));
        QVERIFY2(fresh.isEmpty(), qPrintable(fresh.join(u'\n')));
    }

private:
    // The shop of two networks: counter 1 keeps the sample's KICC with the sign pad, counter 2 goes on NICE. Each
    // counter's host is its own, so an approval or receipt given at one is paid back only at that counter.
    static void setNetworkOfCounter(qint16 no)
    {
        if (no != 2) return;
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
    }

    // The money and the hosts' audits of the shop with the counters in `homes` as they stand; a database that
    // cannot be read now finds nothing.
    static QStringList booksAtLogin(const QStringList &homes)
    {
        try {
            const DbConn shop = DbConnection::openPrivate(gsResolveConnStr(gsSetMainDB), 10, nullptr, nullptr);
            if (!shop) return {};
            QList<vktest::AuditedCounter> counters;
            for (const QString &h : homes) {
                DbConn terminal = DbConnection::openPrivate(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + h + QStringLiteral("/VokPos.db"), 10, nullptr, nullptr);
                if (!terminal) return {};
                counters << vktest::AuditedCounter{terminal, h};
            }
            return hostAndMoneyFaults(shop, counters);
        } catch (const std::exception &) {
            return {};
        }
    }

    static constexpr const char *kCounter = "VK_RANDOM_COUNTER";
    static constexpr const char *kHome = "VK_RANDOM_COUNTER_HOME";
    static int counter() { return qEnvironmentVariableIntValue(kCounter); }

    // In a counter's process: the seed played to its end; its counts told to the test on a line of their own.
    void playCounter(quint32 seed)
    {
        books.open();
        // The chits earlier seeds stored are known before this process plays: only its own are checked as made.
        books.fresh();
        SeedPlay p;
        // Both counters log in first at one barrier; offline spells; the books audited at each login with both
        // counters' folders (the other's read as it stands).
        const QDir home(qEnvironmentVariable(kHome));
        const int other = 3 - counter();
        playSeed(seed + quint32(counter() - 1) * 1000000u, scanPort, books, p, [&](RandomCashier &c) {
            c.barrierMine = home.filePath(QStringLiteral("../login-seed%1.%2").arg(seed).arg(counter()));
            c.barrierOther = home.filePath(QStringLiteral("../login-seed%1.%2").arg(seed).arg(other));
            c.quietMine = home.filePath(QStringLiteral("../quiet-seed%1.%2").arg(seed).arg(counter()));
            c.quietOther = home.filePath(QStringLiteral("../quiet-seed%1.%2").arg(seed).arg(other));
            c.pointsGiven = home.filePath(QStringLiteral("../points-seed%1").arg(seed));
            c.offlineSpells = true;
            // Counter k is the k-th in the audit's lines, as in the one after both have ended.
            QStringList homes{home.absolutePath(), QDir::cleanPath(home.absoluteFilePath(QStringLiteral("../counter%1").arg(other)))};
            if (other == 1) std::swap(homes[0], homes[1]);
            c.auditAtLogin = [homes] { return booksAtLogin(homes); };
        });
        books.close();
        const QStringList atLogin = p.cashier ? p.cashier->loginFaults : QStringList();
        if (p.cashier) {
            for (const QString &f : atLogin) report(QStringLiteral("seed %1 %2 fault: at login: %3").arg(seed).arg(vktest::backend()).arg(f));
            if (!atLogin.isEmpty()) keepHostFiles(QString(), QStringLiteral(".counter%1").arg(counter()));
        }
        // This counter's walk-in sales, audited where the cashier knows them.
        if (p.cashier) {
            DbConn shop, terminal;
            QCOMPARE(giOpenConnection(shop, 0), qint16(0));
            QCOMPARE(giOpenConnection(terminal, 1), qint16(0));
            QSet<QString> mine = p.cashier->walkIns;
            QFile given(p.cashier->pointsGiven);
            if (given.open(QIODevice::ReadOnly))
                for (const QByteArray &key : given.readAll().split('\n')) mine.remove(QString::fromUtf8(key));
            const QStringList walkIns = vktest::walkInFaults(shop, terminal, mine, thisMonth()) + p.cashier->halfWayFaults;
            for (const QString &f : walkIns) report(QStringLiteral("seed %1 %2 fault: %3").arg(seed).arg(vktest::backend()).arg(f));
            QVERIFY2(walkIns.isEmpty(), qPrintable(walkIns.join(u'\n')));
        }
        const QByteArray line = QStringLiteral("\ncounter played %1\n").arg(p.cashier ? p.cashier->played : 0).toUtf8();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fflush(stdout);
        gAdoMain.reset();
        gAdoPos.reset();
        QVERIFY2(atLogin.isEmpty(), qPrintable(QStringLiteral("at login:\n") + atLogin.join(u'\n')));
    }

    QTemporaryDir dir;
    QString shopConn;
    QStringList homes;
    SimulatedScanPort scanPort;
    BooksWatch books;
    vktest::BooksStart start;
    QSet<QString> reported;
    int totalActions = 0;
};

} // namespace hunt
