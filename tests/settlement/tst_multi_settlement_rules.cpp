// The cash typed on the multi-merchant settlement screen spread over the merchants' shares.
#include <QtTest>

#include "settlement/multi_settlement_rules.h"

using Shares = std::array<Currency, 5>;

// Qt Test pairs spread() with spread_data() by name and runs it once per row. A row holds the
// typed cash, the five shares and the cash and card part expected for each merchant.
class TstMultiSettlementRules : public QObject {
    Q_OBJECT
private slots:
    void spread_data()
    {
        QTest::addColumn<qint64>("cash");
        QTest::addColumn<QList<qint64>>("shares");
        QTest::addColumn<QList<qint64>>("money");
        QTest::addColumn<QList<qint64>>("card");
        const QList<qint64> s{30000, 20000, 0, 0, 0};
        QTest::newRow("no cash: every card part is the share") << qint64(0) << s << QList<qint64>{0, 0, 0, 0, 0}
                                                               << QList<qint64>{30000, 20000, 0, 0, 0};
        // Cash is used up in index order: 35000 - 30000 leaves 5000 for the second share, whose
        // card part is 20000 - 5000 = 15000.
        QTest::newRow("35,000 covers the shop, 5,000 of merchant 1") << qint64(35000) << s << QList<qint64>{30000, 5000, 0, 0, 0}
                                                                    << QList<qint64>{0, 15000, 0, 0, 0};
        QTest::newRow("exactly the shop's share") << qint64(30000) << s << QList<qint64>{30000, 0, 0, 0, 0}
                                                  << QList<qint64>{0, 20000, 0, 0, 0};
        // A cash part stops at its share, so the 10000 left of the 60000 appears in no entry.
        QTest::newRow("beyond every share: no card part, the rest is change")
            << qint64(60000) << s << QList<qint64>{30000, 20000, 0, 0, 0} << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("an empty merchant between two") << qint64(10000) << QList<qint64>{5000, 0, 8000, 0, 4000}
                                                       << QList<qint64>{5000, 0, 5000, 0, 0} << QList<qint64>{0, 0, 3000, 0, 4000};
        // An exchange: a merchant's refund is paid back in cash, never asked of the card.
        QTest::newRow("refund before, no cash") << qint64(0) << QList<qint64>{0, -1400, 0, 3000, 0}
                                                << QList<qint64>{0, -1400, 0, 1400, 0} << QList<qint64>{0, 0, 0, 1600, 0};
        // The refund stands behind the share it helps to pay: its 1400 must be known before the
        // first share is filled, leaving 3000 - 1400 = 1600 for the card.
        QTest::newRow("refund after, no cash") << qint64(0) << QList<qint64>{3000, 0, 0, -1400, 0}
                                               << QList<qint64>{1400, 0, 0, -1400, 0} << QList<qint64>{1600, 0, 0, 0, 0};
        // 2000 typed plus 200 refunded gives 2200: 1000 for the first share, 1200 for the third,
        // and 1800 stays on the card.
        QTest::newRow("refund and cash over two merchants") << qint64(2000) << QList<qint64>{1000, -200, 3000, 0, 0}
                                                            << QList<qint64>{1000, -200, 1200, 0, 0}
                                                            << QList<qint64>{0, 0, 1800, 0, 0};
        // The 1400 refunded covers the 500 completely; the card part ends at 0 and does not turn
        // negative.
        QTest::newRow("refund outweighing the rest: no card part") << qint64(0) << QList<qint64>{500, -1400, 0, 0, 0}
                                                                  << QList<qint64>{500, -1400, 0, 0, 0}
                                                                  << QList<qint64>{0, 0, 0, 0, 0};
    }
    void spread()
    {
        QFETCH(qint64, cash);
        QFETCH(QList<qint64>, shares);
        QFETCH(QList<qint64>, money);
        QFETCH(QList<qint64>, card);
        Shares s;
        // The loops index 0 to 4, so every list in a row needs five values.
        for (int k = 0; k < 5; ++k) s[k] = Currency(shares[k]);
        MultiGumEntry gum[5];
        // The mark 99 proves that SpreadMultiCash leaves PanGum as it found it.
        for (auto &g : gum) g.PanGum = Currency(99);
        SpreadMultiCash(Currency(cash), s, gum);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(gum[k].MoneyGum, Currency(money[k]));
            QCOMPARE(gum[k].CardGum, Currency(card[k]));
            QCOMPARE(gum[k].PanGum, Currency(99));
        }
    }
};

QTEST_GUILESS_MAIN(TstMultiSettlementRules)
#include "tst_multi_settlement_rules.moc"
