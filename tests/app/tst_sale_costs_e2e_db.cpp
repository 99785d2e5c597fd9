// What a sale costs, on the sample shop started as main() starts it, by the cashier's keys. The shop's settings are
// read once a sale, at its first line: a typed scan after it takes its goods, whose read is the online probe, and its
// action-log row (2 round trips to the shop server; a bundle member's reads its promotion and members besides), a
// save at most 15; the store's transactions take at most twice the round trips of the same rows written bare; a sale
// writes the settings file once. With the voice-prompt program running, its flags reach the settings file as the sale goes
// (its start, the amount, its end); without it they are not written at all. Paying a stored sale back, each way, costs
// about what the cash sale's save costs.
#include <QtTest>

#include <QFile>

#include "app/program_wiring.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/handoff_program.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "sale_costs.h"
#include "test_support.h"

namespace {

// The settings file as it stands, one "key=value" line each.
QStringList settingsLines()
{
    QFile f(ProgramFolder::file(QStringLiteral("VokKemra.ini")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The voice prompt's flags as the settings file holds them, "start,card,amount,end".
QString flagsInFile()
{
    const QStringList lines = settingsLines();
    QStringList flags;
    for (const char *key : {"giSetWavStart", "giSetWavCard", "giSetWavAmt", "giSetWavEnd"}) {
        const QString head = QLatin1String(key) + u'=';
        QString value = QStringLiteral("-");
        for (const QString &l : lines)
            if (l.startsWith(head)) value = l.mid(head.size());
        flags << value;
    }
    return flags.join(u',');
}

} // namespace

class TstSaleCostsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_SHOP(home); }

    void aSaleCostsWhatItWrites()
    {
        salecosts::FileWrites settingsWrites(home.path(), QStringLiteral("VokKemra.ini"));
        QVERIFY(settingsWrites.ok());
        salecosts::Figures warm, counted;
        vktest::BooksStart start;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("logged in"), [&] {
            if (!salesScreenReady()) return false;
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        salecosts::addMeasuredSales(c, 4, 2, &warm, &counted, &settingsWrites);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(counted[QStringLiteral("save.trips")].size(), 2);
        // The settings file: the sale's number and date, once; nothing for a scan or the payment window.
        QCOMPARE(salecosts::largest(counted[QStringLiteral("sale.iniWrites")]), 1.0);
        QCOMPARE(salecosts::largest(counted[QStringLiteral("save.iniWrites")]), 1.0);
        if (vktest::isPg()) {
            const double save = salecosts::largest(counted[QStringLiteral("save.trips")]) + salecosts::largest(counted[QStringLiteral("save.after.trips")]);
            QVERIFY2(save <= 15, qPrintable(QStringLiteral("a save took %1 round trips").arg(save)));
            const double scan = salecosts::largest(counted[QStringLiteral("scan.next.trips")]);
            QVERIFY2(scan <= 2, qPrintable(QStringLiteral("a scan took %1 round trips").arg(scan)));
            // A bundle's member reads the promotion and its members besides.
            const double bundle = salecosts::largest(counted[QStringLiteral("scan.bundle.trips")]);
            QVERIFY2(bundle <= 4, qPrintable(QStringLiteral("a bundle member's scan took %1 round trips").arg(bundle)));
            // The first line reads the settings and the sale period besides.
            const double first = salecosts::largest(counted[QStringLiteral("scan.first.trips")]);
            QVERIFY2(first <= 5, qPrintable(QStringLiteral("a sale's first scan took %1 round trips").arg(first)));
            // Inside the store's transactions its own rows and what it checks of them: within twice the rows bare.
            const double store = salecosts::largest(counted[QStringLiteral("save.txTrips")]);
            const double bare = salecosts::largest(counted[QStringLiteral("bare.txTrips")]);
            QVERIFY(bare > 0);
            QVERIFY2(store <= 2 * bare, qPrintable(QStringLiteral("store %1, bare %2 round trips").arg(store).arg(bare)));
        }
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Each way a stored sale is paid back or settled, played twice after a sale of the goods the cash sale
    // rings up (the first time, the first after the login, warms up): on a server, storing what pays it back
    // costs at most 20 round trips, a correction's too, though it stores the corrected sale and the pay-back (what
    // follows the commit reads the shop's header, the goods and the partner once for both receipts and writes
    // the log rows together); a chit brought back costs at most 10, the first time too (its month's tables
    // looked for once, the chit, its goods and its log rows each read or written once); a credit chit taken over
    // costs 20 to bring back. Each figure is held exactly: a trip more is a read come back. The books hold on
    // both backends.
    void aPayBackCostsWhatASaleCosts_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("recall"); // round trips; -1: nothing recalled
        QTest::addColumn<int>("firstRecall");
        QTest::addColumn<int>("save");
        QTest::newRow("Del, 거래취소") << "del" << 8 << 9 << 14;
        // The card's cancellation first asks which counter approved it (one read, and the months it may lie in).
        QTest::newRow("6000, the card cancelled") << "6000" << 7 << 8 << 15;
        QTest::newRow("F12, 8888") << "F12" << 8 << 9 << 14;
        QTest::newRow("Del, 수정기록") << "correct" << 8 << 9 << 19;
        QTest::newRow("3000, taken over in cash") << "3000" << 20 << 22 << 16;
        QTest::newRow("5000, a collection in cash") << "collection" << -1 << -1 << 14;
    }
    void aPayBackCostsWhatASaleCosts()
    {
        QFETCH(QString, way);
        QFETCH(int, recall);
        QFETCH(int, firstRecall);
        QFETCH(int, save);
        salecosts::Figures warm, counted;
        vktest::BooksStart start;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("logged in"), [&] {
            if (!salesScreenReady()) return false;
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        salecosts::addMeasuredPayBacks(c, 2, 1, &warm, &counted, way);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const QString name = QStringLiteral("back.") + way;
        QCOMPARE(counted[name + QStringLiteral(".save.trips")].size(), 1);
        if (vktest::isPg()) {
            QCOMPARE(salecosts::largest(counted[name + QStringLiteral(".save.trips")]), double(save));
            if (recall >= 0) {
                QCOMPARE(warm[name + QStringLiteral(".recall.trips")].size(), 1);
                QCOMPARE(warm[name + QStringLiteral(".recall.trips")].front(), double(firstRecall));
                QCOMPARE(salecosts::largest(counted[name + QStringLiteral(".recall.trips")]), double(recall));
            }
        }
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // One sale; the flags as the file holds them once the first goods is rung up, once the payment window is open
    // (its amount, 950) and once the sale is saved, and the writes of the file in all.
    void voicePromptFlags_data()
    {
        QTest::addColumn<bool>("speech");
        QTest::addColumn<QString>("rungUp");
        QTest::addColumn<QString>("paying");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("writes");
        QTest::newRow("voice prompt running") << true << "1,1,0,0" << "1,1,950,0" << "1,0,950,1" << 3;
        QTest::newRow("no voice prompt") << false << "0,0,0,0" << "0,0,0,0" << "0,0,0,0" << 1;
    }
    void voicePromptFlags()
    {
        QFETCH(bool, speech);
        QFETCH(QString, rungUp);
        QFETCH(QString, paying);
        QFETCH(QString, saved);
        QFETCH(int, writes);
        RecordingHandOffProgram program;
        setHandOffProgram(&program);
        const auto restore = qScopeGuard([] { setHandOffProgram(nullptr); });
        // The program in the folder the sales screen starts beside itself.
        const QString tts = ProgramFolder::file(QStringLiteral("tts"));
        QFile::remove(tts);
        if (speech) {
            QFile f(tts);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        }
        salecosts::FileWrites settingsWrites(home.path(), QStringLiteral("VokKemra.ini"));
        int written = 0;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("ramen rung up"), [&] {
            if (!salesScreenReady()) return false;
            c.check(program.running() == speech, QStringLiteral("voice prompt started: %1").arg(program.running()));
            settingsWrites.take();
            Cashier::ringUp({"8801043014809"});
            c.check(flagsInFile() == rungUp, QStringLiteral("rung up: ") + flagsInFile());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("payment window"), [&] {
            if (!Cashier::cashBox()) return false;
            c.check(flagsInFile() == paying, QStringLiteral("paying: ") + flagsInFile());
            QTest::keyClick(Cashier::cashBox(), Qt::Key_Return);
            return true;
        });
        c.addSave();
        c.add(QStringLiteral("saved"), [&] {
            if (!salesScreenReady()) return false;
            written = settingsWrites.take();
            c.check(flagsInFile() == saved, QStringLiteral("saved: ") + flagsInFile());
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(written, writes);
    }
};

VK_PROGRAM_TEST_MAIN(TstSaleCostsE2e)
#include "tst_sale_costs_e2e_db.moc"
