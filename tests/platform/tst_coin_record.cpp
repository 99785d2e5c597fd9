// The simulated coin dispenser's record: each pay-out with its coins by value, only what left the dispenser.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "platform/coin_dispenser.h"

class TstCoinRecord : public QObject {
    Q_OBJECT
private slots:
    void payOuts_data()
    {
        // The amount asked for and the dispenser's answer: 0 when it was all paid, above zero the
        // part still owed, below zero when nothing was done.
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("recorded"); // empty: no line
        QTest::newRow("every coin") << 990 << 0 << "990\t500x1 100x4 50x1 10x4";
        QTest::newRow("change of 550") << 550 << 0 << "550\t500x1 50x1";
        QTest::newRow("ten") << 10 << 0 << "10\t10x1";
        // The line keeps the amount asked for, 370, while the coins show what came out: 370 - 70 =
        // 300, three of 100.
        QTest::newRow("short by 70") << 370 << 70 << "370\t100x3\tshort 70";
        QTest::newRow("short of all") << 40 << 40 << "40\t-\tshort 40";
        QTest::newRow("not done") << 370 << -1 << "";
        QTest::newRow("amount refused") << 370 << -2 << "";
    }
    void payOuts()
    {
        QFETCH(int, amount);
        QFETCH(int, result);
        QFETCH(QString, recorded);
        QTemporaryDir dir;
        SimulatedCoinDispenser coin;
        coin.recordFile = dir.filePath(QStringLiteral("CoinPayouts.txt"));
        coin.outResult = qint16(result);
        QCOMPARE(coin.out(qint16(amount)), qint16(result));
        // The same pay-out again: a record overwritten instead of appended to would end with one
        // line, not two.
        QCOMPARE(coin.out(qint16(amount)), qint16(result));
        QFile f(coin.recordFile);
        if (recorded.isEmpty()) {
            // Two calls that paid nothing must not leave even an empty file behind.
            QVERIFY(!f.exists());
            return;
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Appended, one line per pay-out, each with its time.
        QCOMPARE(lines.size(), 2);
        for (const QString &l : lines) {
            QVERIFY(QDateTime::fromString(l.section(u'\t', 0, 0), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
            // Everything after the first tab is compared, so the further tab and the "short" part
            // count too.
            QCOMPARE(l.section(u'\t', 1), recorded);
        }
    }
};

QTEST_MAIN(TstCoinRecord)
#include "tst_coin_record.moc"
