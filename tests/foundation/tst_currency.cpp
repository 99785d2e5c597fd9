/*
 * Checks the fixed-point money type, which holds an amount as a 64-bit count of ten-thousandths.
 * The tables cover parsing, text output and the rounding modes, mostly at halves and at both ends
 * of the range. Parsing reports bad input through its return value, while arithmetic and
 * conversion from whole numbers throw CurrencyOverflow. A change to the rounding or range checks
 * should show up here as a different last digit or a missing exception.
 */
#include <QtTest>
#include <functional>

#include "foundation/currency.h"

class TestCurrency : public QObject {
    Q_OBJECT
private slots:
    void parseAndText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("out");
        QTest::newRow("int") << "12" << true << "12";
        QTest::newRow("neg frac") << "-1234.5" << true << "-1234.5";
        QTest::newRow("tiny") << "0.0001" << true << "0.0001";
        QTest::newRow("trailing zeros") << "10.5000" << true << "10.5";
        // 0.00005 is half a unit of 0.0001 and goes to the even neighbour 0. In the next row 1.5
        // units go to 2.
        QTest::newRow("fifth decimal half even down") << "0.00005" << true << "0";
        QTest::newRow("fifth decimal half even up") << "0.00015" << true << "0.0002";
        // 0.51 units is just over half, so digits beyond the fifth decimal must still count, or
        // this would round down to 0.
        QTest::newRow("fifth decimal sticky") << "0.000051" << true << "0.0001";
        QTest::newRow("max") << "922337203685477.5807" << true << "922337203685477.5807";
        QTest::newRow("min") << "-922337203685477.5808" << true << "-922337203685477.5808";
        // One unit more than the largest qint64, 9223372036854775807, while the same digits with a
        // minus sign still fit.
        QTest::newRow("overflow") << "922337203685477.5808" << false << "";
        QTest::newRow("junk") << "12a" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("dot only") << "." << false << "";
    }
    void parseAndText()
    {
        QFETCH(QString, in);
        QFETCH(bool, ok);
        QFETCH(QString, out);
        Currency c;
        QCOMPARE(Currency::parse(in, c), ok);
        if (ok) QCOMPARE(c.toString(), out);
    }

    // The four modes differ mainly below zero: -2.5 floors to -3, rounds to the even -2 and rounds
    // away to -3. Truncation goes towards zero, so -12.3456 becomes -12.34.
    void rounding_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("even");
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("trunc2");
        QTest::newRow("2.5") << "2.5" << "2" << "2" << "3" << "2.5";
        QTest::newRow("3.5") << "3.5" << "3" << "4" << "4" << "3.5";
        QTest::newRow("-2.5") << "-2.5" << "-3" << "-2" << "-3" << "-2.5";
        QTest::newRow("12.7") << "12.7" << "12" << "13" << "13" << "12.7";
        QTest::newRow("-12.3456") << "-12.3456" << "-13" << "-12" << "-12" << "-12.34";
        QTest::newRow("12.3456") << "12.3456" << "12" << "12" << "12" << "12.34";
    }
    void rounding()
    {
        QFETCH(QString, in);
        const Currency c = Currency::fromText(in);
        QTEST(c.floorWhole().toString(), "floor");
        QTEST(c.roundHalfEven().toString(), "even");
        QTEST(c.roundHalfAway().toString(), "away");
        QTEST(c.truncDecimals(2).toString(), "trunc2");
    }

    void arithmetic()
    {
        QCOMPARE((Currency::fromText("1.5") * Currency::fromText("1.5")).toString(), QString("2.25"));
        // product beyond four decimals rounds half to even
        QCOMPARE((Currency::fromText("0.0001") * Currency::fromText("0.5")).toString(), QString("0"));
        // 3 * 5000 / 10000 = 1.5 units, rounded to the even 2. The product above it is 0.5 units
        // and becomes 0.
        QCOMPARE((Currency::fromText("0.0003") * Currency::fromText("0.5")).toString(), QString("0.0002"));
        QCOMPARE((Currency(10) / Currency(3)).toString(), QString("3.3333"));
        // Division by zero raises the same exception as a result out of range, so callers need to
        // catch only one type.
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency(1) / Currency(0));
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency::fromRaw(std::numeric_limits<qint64>::max()) + Currency::fromRaw(1));
        // Both factors fit, but the product 10^21 is far above the limit of about 9.2 * 10^14.
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency(1000000000000LL) * Currency(1000000000LL));
        QCOMPARE(Currency::fromText("-2.5").toInt64(), qint64(-2));
        // The most negative amounts have no whole floor inside the range.
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, Currency::fromRaw(std::numeric_limits<qint64>::min()).floorWhole());
        // This amount is already whole, so flooring must return it unchanged even this close to
        // the lower end.
        QCOMPARE(Currency::fromText("-922337203685476").floorWhole(), Currency::fromText("-922337203685476"));
    }

    // Every operation that cannot give a true result raises the overflow; none wraps to another amount.
    void overflowRaised_data()
    {
        // The operation is stored as a function so that it runs inside the test slot; a throw
        // while the table is being built would not be checked.
        QTest::addColumn<std::function<Currency()>>("op");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<QString>("result");
        // The lambdas below capture these two by copy, since they run after this function has
        // returned.
        const Currency most = Currency::fromRaw(std::numeric_limits<qint64>::max());
        const Currency least = Currency::fromRaw(std::numeric_limits<qint64>::min());
        QTest::newRow("abs of the most negative") << std::function<Currency()>([=] { return least.abs(); }) << true << QString();
        // The range has one more negative value than positive ones, so only the lowest has no
        // absolute value. One unit above it gives exactly the maximum.
        QTest::newRow("abs of one above it") << std::function<Currency()>([=] { return Currency::fromRaw(least.raw() + 1).abs(); })
                                             << false << most.toString();
        QTest::newRow("abs of a negative") << std::function<Currency()>([] { return Currency::fromText("-12.5").abs(); }) << false
                                           << QString("12.5");
        QTest::newRow("whole at the top") << std::function<Currency()>([] { return Currency(qint64(922337203685477LL)); }) << false
                                          << QString("922337203685477");
        // 922337203685478 * 10000 = 9223372036854780000 is above the qint64 maximum, while the
        // whole number one lower still fits.
        QTest::newRow("whole beyond the top") << std::function<Currency()>([] { return Currency(qint64(922337203685478LL)); })
                                              << true << QString();
        QTest::newRow("whole beyond the bottom") << std::function<Currency()>([] { return Currency(qint64(-922337203685478LL)); })
                                                 << true << QString();
        QTest::newRow("16 digits as a whole") << std::function<Currency()>([] { return Currency(qint64(1234567890123456LL)); })
                                              << true << QString();
    }
    void overflowRaised()
    {
        QFETCH(std::function<Currency()>, op);
        QFETCH(bool, raises);
        if (raises) {
            QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, op());
            // Rows that raise have no result to compare, so their empty result column is never
            // read.
            return;
        }
        QTEST(op().toString(), "result");
    }
};

QTEST_APPLESS_MAIN(TestCurrency)
#include "tst_currency.moc"
