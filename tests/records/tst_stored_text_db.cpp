/*
 * Checks what text really ends up in fixed-width columns by storing rows and reading them back
 * with plain selects. One test sends the same text through the whole sale store and compares the
 * chit and card rows on both databases; the other runs the cash-receipt insert on the shop alone.
 * Both work through the global sale records, which must be filled before the store or insert is
 * called.
 */
#include <QtTest>

#include "foundation/card_mask.h"
#include "records/cash_receipt.h"
#include "sale_fixture.h"
#include "records/rows/sale_rows.h"
#include "records/rows/sale_statements.h"

using namespace salefx;

class TestStoredText : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    QString stored(const DbConn &c, const QString &column, const QString &table)
    {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select %1 From %2").arg(column, table + sfx())));
        // The marker keeps a missing row apart from an empty text, which the "NUL only" case
        // expects as its result.
        const QString s = rs->eof() ? QStringLiteral("<no row>") : gsVal(rs->field(0));
        CloseRs(rs);
        // char(n) comes back blank-padded on PostgreSQL.
        return s.trimmed();
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init() { resetAll(); }

    // A text bound into a char(n) column goes in cut to n CP949 bytes on whole characters, and without NUL
    // characters, alike on both backends: the sale stores and reads back the same on the shop and the
    // terminal copy.
    void textsFitTheirColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString ga = QStringLiteral("가");
        // A Hangul character takes two bytes in CP949, so 50 bytes hold 25 of them.
        QTest::newRow("300 Hangul into char(50)") << ga.repeated(300) << ga.repeated(25);
        // The A takes 1 byte and 24 Hangul take 48, which makes 49; a 25th would end at byte 51,
        // so the last byte of the width stays free.
        QTest::newRow("a Hangul character is not split") << QStringLiteral("A") + ga.repeated(30) << QStringLiteral("A") + ga.repeated(24);
        QTest::newRow("exactly the width") << QStringLiteral("x").repeated(50) << QStringLiteral("x").repeated(50);
        QTest::newRow("short text as it is") << QStringLiteral("O'Neil 카드") << QStringLiteral("O'Neil 카드");
        QTest::newRow("NUL dropped") << QStringLiteral("BC") + QChar(u'\0') + QStringLiteral("카드") << QStringLiteral("BC카드");
        QTest::newRow("NUL only") << QString(QChar(u'\0')) << QString();
    }
    void textsFitTheirColumns()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        // Set after fillSale(), as the card name below is set after fillCardSlot(), so that the
        // filled-in values cannot replace the text under test.
        gtPanChit.PctCdComName = text;
        fillCardSlot(0, Currency(4000), Currency());
        gtPanCard[0].PcdCDComName = text;

        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(stored(shop, QStringLiteral("PctCdComName"), QStringLiteral("PanChit")), expected);
        QCOMPARE(stored(terminal, QStringLiteral("PctCdComName"), QStringLiteral("PanChitT")), expected);
        QCOMPARE(stored(shop, QStringLiteral("PcdCDComName"), QStringLiteral("PanCard")), expected);
        QCOMPARE(stored(terminal, QStringLiteral("PcdCDComName"), QStringLiteral("PanCardT")), expected);
    }

    // The cash-receipt row: the card number is masked first, then cut to its char(40).
    void maskedCardNumberFitsItsColumn()
    {
        const QString digits = QStringLiteral("9410123456781231");
        ClearPanMoney();
        gtPanMoney.PmoYear = giWorkYear;
        gtPanMoney.PmoMon = giWorkMon;
        gtPanMoney.PmoDay = giWorkDay;
        gtPanMoney.PmoDate = QStringLiteral("20210115");
        gtPanMoney.PmoChtNo = 1;
        gtPanMoney.PmoCardNo = digits + QStringLiteral("가").repeated(300);
        QVERIFY2(vktest::restoreRows(shop, gsPanMoneyInsSql(kYymm)), qPrintable(shop->lastErrorText()));
        // The masked number takes 16 bytes and 12 Hangul take 24, which fills the 40 exactly.
        QCOMPARE(stored(shop, QStringLiteral("PmoCardNo"), QStringLiteral("PanMoney")),
                 gsMaskCardText(digits) + QStringLiteral("가").repeated(12));
        // Without this check the comparison above would also pass if masking changed nothing and
        // the plain number were stored.
        QVERIFY(gsMaskCardText(digits) != digits);
    }
};

QTEST_GUILESS_MAIN(TestStoredText)
#include "tst_stored_text_db.moc"
