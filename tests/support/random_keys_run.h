#pragma once
// The random cashier's test programs (tst_random_keys*_e2e_db.cpp): the sample shop prepared once, then one seed
// after another played on the running program, started as main() starts it, and the books checked after each.
// Nothing may end the program or reach the application's last guard; afterwards every stored sale holds in both
// databases (those made offline once sent) and the audit of the books (books_audit.h) finds nothing new: every
// approval or cash receipt standing at the host is named by a stored row or kept, and no money went out by a way
// it did not come in.
//
// A longer hunt on a developer's machine, with one of the programs: VK_RANDOM_SEEDS ("1-60" or "5,9") and
// VK_RANDOM_ACTIONS (actions per seed, e.g. 400), with QTEST_FUNCTION_TIMEOUT raised past QTest's five minutes
// for all the seeds together; VK_RANDOM_REPORT names a file that gets one line per seed and per fault found,
// VK_RANDOM_TRACE one that gets every action as it is played.
#include <QtTest>

#include <QApplication>
#include <QDirIterator>
#include <QFile>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/database.h"
#include "platform/scan_port.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "books_audit_hosts.h"
#include "books_audit_walk_ins.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "random_cashier.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace hunt {

// One seed played on the program as main() starts it, in the program folder set, until its actions or its time
// are spent: the cashier, for what it did, and the sales and pay-backs it saw stored. Nothing may reach the
// application's last guard, and the cashier must have played.
struct SeedPlay {
    QFile trace;
    std::unique_ptr<RandomCashier> cashier;
    int sales = 0, paybacks = 0;
};
// `setUp`: what a caller adds to the cashier before it starts.
inline void playSeed(quint32 seed, SimulatedScanPort &scanPort, BooksWatch &books, SeedPlay &p,
                     const std::function<void(RandomCashier &)> &setUp = {})
{
    // A fixed seed plays a few hundred actions within 40 s; each program plays one seed, so it stays near a
    // minute on a busy machine.
    const bool hunt = qEnvironmentVariableIsSet("VK_RANDOM_ACTIONS");
    const int actions = hunt ? qEnvironmentVariableIntValue("VK_RANDOM_ACTIONS") : 300;
    const qint64 budgetMs = hunt ? qint64(actions) * 150 : 40000;
    const int caught = PosApplication::caughtCount();
    p.trace.setFileName(qEnvironmentVariable("VK_RANDOM_TRACE"));
    if (!p.trace.fileName().isEmpty() && p.trace.open(QIODevice::Append))
        p.trace.write(QStringLiteral("==== seed %1 %2\n").arg(seed).arg(vktest::backend()).toUtf8());
    p.cashier = std::make_unique<RandomCashier>(seed, actions, budgetMs, scanPort, books, p.trace.isOpen() ? &p.trace : nullptr);
    RandomCashier &cashier = *p.cashier;
    if (setUp) setUp(cashier);
    cashier.start();
    // The program ends on the way (the cashier closes it, or confirms its exit): it is started again, as the
    // cashier would, and logged into online or offline.
    for (int runs = 0; runs < 400 && !cashier.done(); ++runs) {
        WireProgram();
        Main();
    }
    // Whatever keys ended the last run, the windows are closed by now.
    QDeadlineTimer closed(60000);
    while (QApplication::activeModalWidget() && !closed.hasExpired()) QTest::qWait(10);
    for (const QString &a : cashier.all)
        if (a.startsWith(QLatin1String("books: "))) ++(a.contains(QLatin1String(" of -")) ? p.paybacks : p.sales);
    QVERIFY2(PosApplication::caughtCount() == caught,
             qPrintable(PosApplication::lastCaught() + QStringLiteral("\nactions before it:\n") + cashier.atCaught.join(u'\n')));
    QVERIFY2(cashier.played >= qMin(100, actions / 3), qPrintable(QStringLiteral("only %1 actions played").arg(cashier.played)));
}

// A line of the hunt's report (VK_RANDOM_REPORT), when one is asked.
inline void report(const QString &line)
{
    const QString file = qEnvironmentVariable("VK_RANDOM_REPORT");
    if (file.isEmpty()) return;
    QFile f(file);
    if (f.open(QIODevice::Append)) f.write(line.toUtf8() + '\n');
}

// The card numbers the cashier types (and the simulated terminal's own), whole nowhere in the program folder;
// the goods and customer codes she scans, which are no cards.
inline QStringList cardsTyped()
{
    QStringList out{QStringLiteral("9410123456789012")};
    for (const char *c : kCards)
        if (qstrlen(c) >= 13) out << QString::fromLatin1(c);
    return out;
}
inline QStringList codesTyped()
{
    QStringList out;
    for (const char *c : kGoods) out << QString::fromLatin1(c);
    for (const char *c : kCustomers) out << QString::fromLatin1(c);
    return out;
}

// The money and the hosts' audits over the shop and every counter together (counter k is the k-th); without
// `start` the customers are left out.
inline QStringList hostAndMoneyFaults(const DbConn &shop, const QList<vktest::AuditedCounter> &counters, const vktest::BooksStart &start = {})
{
    QStringList faults;
    for (const vktest::BooksFault &f : vktest::booksAudit(shop, counters, thisMonth(), start))
        faults << vktest::booksRuleName(f.rule) + QStringLiteral(": ") + f.line;
    for (const vktest::HostBooksFault &f : vktest::hostBooksAudit(shop, counters, thisMonth(), cardsTyped(), codesTyped()))
        faults << vktest::hostBooksRuleName(f.rule) + QStringLiteral(": ") + f.line;
    faults << vktest::approvalOnTwoChitsFaults(shop, counters, thisMonth());
    return faults;
}
// The books' faults after a seed: each counter's sales as the shop and its terminal hold them, then the money
// and the hosts' audits.
inline QStringList booksFaults(const DbConn &shop, const QList<vktest::AuditedCounter> &counters, const vktest::BooksStart &start)
{
    QStringList faults;
    for (qsizetype k = 0; k < counters.size(); ++k)
        faults << vktest::saleConsistencyFaults(shop, counters[k].terminal, thisMonth(), counters.size() > 1 ? qint16(k + 1) : qint16(0));
    return faults << hostAndMoneyFaults(shop, counters, start);
}

// The host's files of a counter's folder (empty: the program's own) beside the report (VK_RANDOM_HOST: where,
// `tag` added), to read what it was asked and what it answered.
inline void keepHostFiles(const QString &folder, const QString &tag = QString())
{
    const QString keep = qEnvironmentVariable("VK_RANDOM_HOST");
    if (keep.isEmpty()) return;
    for (const char *f : {"ledger.txt", "requests.txt", "script-used.txt"})
        QFile::copy(vktest::cardHostFile(f, folder), keep + tag + u'.' + QLatin1String(f));
    // The program's own log: the failures it met on the way.
    QDirIterator logs(folder.isEmpty() ? ProgramFolder::path() : folder, {QStringLiteral("Log*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) QFile::copy(logs.next(), keep + tag + u'.' + logs.fileName());
}

// The seeds given, unless VK_RANDOM_SEEDS names others: "first-last" or a comma list.
inline void seedRows(const QList<quint32> &defaults)
{
    QTest::addColumn<quint32>("seed");
    QList<quint32> seeds = defaults;
    const QString more = qEnvironmentVariable("VK_RANDOM_SEEDS");
    if (!more.isEmpty()) seeds.clear();
    for (const QString &part : more.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        for (quint32 s = range.first().toUInt(); s <= range.last().toUInt(); ++s) seeds << s;
    }
    for (quint32 seed : seeds) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

class SeedRuns {
public:
    // pointsPayment: the shop takes its customers' points as payment (F8), a point for a won, as a shop sets it.
    // VK_RANDOM_SHOP chooses another for a hunt: "sample", "points", "multi" (the sample shop made
    // multi-merchant, on the KICC sign pad), "nice" (the multi-merchant shop on NICE) or "pad" (the sample shop
    // with the KICC sign pad).
    // multiMerchant: the sample shop made multi-merchant (its own settlement window, F11).
    void prepare(bool pointsPayment = false, bool multiMerchant = false, const QString &kind = QString())
    {
        QString shopKind = qEnvironmentVariable("VK_RANDOM_SHOP");
        if (shopKind.isEmpty()) shopKind = kind;
        if (shopKind.isEmpty() && multiMerchant) shopKind = QStringLiteral("multi");
        if (shopKind == QLatin1String("points")) pointsPayment = true;
        if (shopKind == QLatin1String("sample") || shopKind == QLatin1String("pad")) pointsPayment = false;
        if (shopKind == QLatin1String("multi") || shopKind == QLatin1String("nice")) {
            VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
            pointsPayment = false;
        } else {
            VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        }
        if (shopKind == QLatin1String("nice")) {
            QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
            QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        }
        if (shopKind == QLatin1String("pad")) QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        if (pointsPayment) vktest::setPointsPayment(shop);
        start = vktest::booksStart(shop, thisMonth());
        books.open();
    }
    void finish()
    {
        books.close();
        report(QStringLiteral("backend %1: %2 actions").arg(vktest::backend()).arg(totalActions));
    }
    static void seeds(const QList<quint32> &defaults) { seedRows(defaults); }
    void play(quint32 seed)
    {
        SeedPlay p;
        playSeed(seed, scanPort, books, p);
        totalActions += p.cashier->played;
        report(QStringLiteral("seed %1 %2: %3 actions, %4 sales and %5 pay-backs stored").arg(seed).arg(vktest::backend()).arg(p.cashier->played).arg(p.sales).arg(p.paybacks));
        if (QTest::currentTestFailed()) return;
        DbConn shop, terminal;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        QCOMPARE(giOpenConnection(terminal, 1), qint16(0));
        // What an earlier seed found stays in the books; each seed answers for what it adds.
        QStringList fresh;
        QString made;
        for (const QString &f : booksFaults(shop, {{terminal, QString()}}, start) + vktest::walkInFaults(shop, terminal, p.cashier->walkIns, thisMonth())
                                     + p.cashier->halfWayFaults) {
            if (reported.contains(f)) continue;
            reported.insert(f);
            fresh << f;
            made += QStringLiteral("\n---- %1\n").arg(f) + p.cashier->around(f);
            report(QStringLiteral("seed %1 %2 fault: %3").arg(seed).arg(vktest::backend()).arg(f));
        }
        // The actions go to the output whole: a failure's own message is cut short.
        if (!fresh.isEmpty()) {
            qWarning().noquote() << made;
            keepHostFiles(QString());
        }
        gAdoMain.reset();
        gAdoPos.reset();
        QVERIFY2(fresh.isEmpty(), qPrintable(fresh.join(u'\n')));
    }

private:
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    BooksWatch books;
    vktest::BooksStart start;
    QSet<QString> reported;  // faults an earlier seed found: the books keep them
    int totalActions = 0;
};

} // namespace hunt
