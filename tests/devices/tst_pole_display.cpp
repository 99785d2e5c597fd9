// The pole display's writes for every model, byte for byte, and how failing writes are taken.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/pole_display.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "platform/pole_port.h"
#include "test_support.h"

namespace {
// The amounts are plain integers here; the test turns them into Currency when it builds the
// writes.
struct GoodsCase {
    qint64 qty, price, amount;
    QString name;
};
// The keys are the case names used in the stored file. The lookup is by value(), so a name not
// listed here quietly gives zeros and an empty goods name.
const QHash<QString, GoodsCase> kGoods = {
    {"plain", {2, 1500, 3000, "새우깡"}},
    {"qty1000", {1000, 10, 10000, "A"}},
    {"qtyMinus100", {-100, 1200, -120000, "우유"}},
    {"qtyMinus10", {-10, 1200, -12000, "우유"}},
    {"amount13", {1, 1234567890, 1234567890, "TV"}},
    {"name20", {1, 500, 500, "가나다라마바사아자차카타파하가나다라마바"}},
};
const QHash<QString, QString> kTotals = {{"plain", "12,345"}, {"empty", ""}, {"amount13", "1,234,567,890"}};
// The values stand in the order the change functions take them; in "plain" the first is the sum of
// the other two, 7,655 + 12,345 = 20,000. Unlike the two tables above, a name not listed gives an
// empty list, which the test then indexes.
const QHash<QString, QStringList> kChanges = {{"plain", {"20,000", "7,655", "12,345"}},
                                               {"emptyChange", {"12,345", "", "12,345"}}};

// fromHex skips characters that are not hex digits, so spaces between the byte pairs do no harm.
QByteArray hexBytes(const QString &hex) { return QByteArray::fromHex(hex.toLatin1()); }

// Row 2 holds the same sale as the "plain" goods case: name, quantity, price and amount in columns
// 2 to 5. The parent owns the grid and deletes it.
SpreadGrid *saleGrid(QWidget *parent)
{
    auto *g = new SpreadGrid(parent);
    g->setMaxRows(3);
    g->setMaxCols(8);
    SetSprText(g, 2, 2, "새우깡");
    SetSprText(g, 2, 3, "2");
    SetSprText(g, 2, 4, "1500");
    SetSprText(g, 2, 5, "3000");
    SetSprText(g, 2, 8, "501");
    return g;
}
} // namespace

// Two layers are tested: the gPole functions, which only build the list of writes for a model, and
// the Display functions, which send such a list to a port for the model in giSetDisp.
class TestPoleDisplay : public QObject {
    Q_OBJECT

private slots:
    // giSetDisp is global and outlives a test, so it is put back after each test and data row,
    // even a failed one.
    void cleanup() { giSetDisp = 0; }

    // Every model, every operation and the edge cases, against the stored expected bytes.
    void writesMatchExpectedFile_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<QByteArray>>("expected");
        QFile f(vktest::dataFile("devices/pole_display_writes.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        int n = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromLatin1(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            QStringList parts = line.split('|');
            // Taking the key off the front leaves only the writes in parts. The key is three
            // words: operation, case name and model.
            const QStringList key = parts.takeFirst().split(' ', Qt::SkipEmptyParts);
            QList<QByteArray> writes;
            // An empty field is not a write, so a line with nothing after its key expects an empty
            // list.
            for (const QString &p : parts)
                if (!p.trimmed().isEmpty()) writes << hexBytes(p);
            QTest::newRow(qPrintable(line.section('|', 0, 0).trimmed()))
                << key[0] << key[1] << key[2].toInt() << writes;
            ++n;
        }
        // Eight models times 11 cases: 6 goods, 3 totals and 2 changes. A shortened file would
        // otherwise pass with fewer rows.
        QCOMPARE(n, 8 * 11);
    }
    void writesMatchExpectedFile()
    {
        QFETCH(QString, op);
        QFETCH(QString, caseName);
        QFETCH(int, model);
        QFETCH(QList<QByteArray>, expected);
        QList<QByteArray> got;
        if (op == "gds") {
            const GoodsCase c = kGoods.value(caseName);
            got = gPoleGdsLineWrites(qint16(model), Currency(c.qty), Currency(c.price), Currency(c.amount), c.name);
        } else if (op == "hab") {
            got = gPoleHabGumWrites(qint16(model), kTotals.value(caseName));
        } else {
            const QStringList v = kChanges.value(caseName);
            got = gPoleChangeWrites(qint16(model), v[0], v[1], v[2]);
        }
        QCOMPARE(got, expected);
        // Checked apart from the file, so that stored bytes for these silent models could not make
        // the test pass.
        if (model == 0 || model == 4 || model == 5) QVERIFY(got.isEmpty());
    }

    void modelOneWritesTwoTwentyCharacterLines()
    {
        const auto w = gPoleGdsLineWrites(1, Currency(2), Currency(1500), Currency(3000), "x");
        QCOMPARE(w.size(), 2);
        QCOMPARE(w[1].size(), 40);
        // Each half fills 20 columns: 5 + 10 + 5 characters, with the price and the amount flush
        // right.
        QCOMPARE(w[1], "  2EA" + QByteArray(10, ' ') + "1,500T O T" + QByteArray(10, ' ') + "3,000");
    }

    // The goods line reads the grid's row; a write that fails drops the rest of that line.
    void goodsLineFromGridStopsAtFailedWrite_data()
    {
        // Attempts count from 1, and 0 means that none fails. With failure at 3, two writes are
        // kept and the last two of the five are never tried.
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("ok");
        QTest::newRow("all written") << 0 << 5 << true;
        QTest::newRow("first fails") << 1 << 0 << false;
        QTest::newRow("third fails") << 3 << 2 << false;
    }
    void goodsLineFromGridStopsAtFailedWrite()
    {
        QFETCH(int, failAt);
        QFETCH(int, written);
        QFETCH(bool, ok);
        QWidget w;
        SpreadGrid *g = saleGrid(&w);
        giSetDisp = 3;
        RecordingPolePort port;
        QVERIFY(port.open(2, "9600,n,8,1", QString(), nullptr, nullptr));
        port.failAtAttempt = failAt;
        QCOMPARE(DisplayGdsLine(port, g, 2), ok);
        QCOMPARE(port.writes.size(), written);
        QCOMPARE(port.attempts, failAt == 0 ? 5 : failAt);
        if (ok) QCOMPARE(port.writes, gPoleGdsLineWrites(3, Currency(2), Currency(1500), Currency(3000), "새우깡"));
    }

    // Total and change go on past a failing write.
    void totalAndChangeSkipFailedWrite()
    {
        giSetDisp = 3;
        RecordingPolePort port;
        QVERIFY(port.open(2, "9600,n,8,1", QString(), nullptr, nullptr));
        port.failAtAttempt = 2;
        DisplayHabGum(port, "12,345");
        QCOMPARE(port.attempts, 3);
        QCOMPARE(port.writes, (QList<QByteArray>{"\x1B{2J", gbToCp949("         합 계         12,345")}));
        port.writes.clear();
        // The count starts again so that failAtAttempt means the first write of the change
        // display, not of the whole test.
        port.attempts = 0;
        port.failAtAttempt = 1;
        DisplayChange(port, "20,000", "7,655", "12,345");
        QCOMPARE(port.attempts, 5);
        QCOMPARE(port.writes.size(), 4);
    }

    // A port that never opened takes nothing and stops nobody.
    void closedPortTakesNothing()
    {
        // Model 1 does write goods lines, so an empty record here comes from the closed port and
        // not from a silent model.
        giSetDisp = 1;
        RecordingPolePort port;
        QWidget w;
        QVERIFY(!DisplayGdsLine(port, saleGrid(&w), 2));
        DisplayHabGum(port, "1,000");
        DisplayChange(port, "1,000", "0", "1,000");
        QVERIFY(port.writes.isEmpty());
    }

    // The real serial port: the bytes at the far end of a pty pair; a number without a device is refused.
    void serialPortDeliversBytes()
    {
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        giSetDisp = 6;
        SerialPolePort port;
        int number = 0;
        QString error;
        QVERIFY2(port.open(3, "9600,n,8,1", "COM3=" + pty.a, &number, &error), qPrintable(error));
        DisplayHabGum(port, "12,345");
        // The text is compared in CP949, where each Korean syllable takes two bytes.
        const QByteArray expected = QByteArray("\x1F") + gbToCp949("합계 ") + "       12,345";
        QCOMPARE(pty.read(expected.size()), expected);

        SerialPolePort missing;
        QVERIFY(!missing.open(0, "9600,n,8,1", QString(), &number, &error));
        QCOMPARE(number, PolePort::kInvalidPort);
        // A device that is not there, in a folder of this test's own: the serial library's lock file is named
        // after it, and no other test or run may meet that lock.
        QTemporaryDir dir;
        // Here the number does have a device assigned, but opening it fails; the call above has no
        // assignment at all.
        QVERIFY(!missing.open(4, "9600,n,8,1", "COM4=" + dir.filePath("no-such-pole-display"), &number, &error));
        QCOMPARE(number, PolePort::kInvalidPort);
    }
};

QTEST_MAIN(TestPoleDisplay)
#include "tst_pole_display.moc"
