/*
 * Covers the insert and delete builders for the sale tables, and the clearing of their images, by
 * reading the SQL text and the bound values without a database. Builders are passed as test data
 * in std::function objects, so one test body serves tables of different shapes. They take no
 * record: they read the global images, and the work date chooses the monthly table. For that
 * reason init() clears the images and sets the work date to 15 January 2021 before every test and
 * every data row.
 */
#include <QtTest>

#include <functional>

#include "foundation/session.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "records/rows/sale_statements.h"

using Builder = std::function<SqlStatement()>;
Q_DECLARE_METATYPE(Builder)

namespace {
// Takes the word after "into", or after "From" when there is no "into", so "Delete From
// PanChit2101 ..." gives PanChit2101. The search is case-sensitive and relies on a space after the
// table name. With neither word found the index is -1 and the first word comes back, which no
// expected table matches.
QString tableOf(const SqlStatement &st)
{
    const QStringList words = st.sql.simplified().split(u' ');
    const int i = int(words.indexOf(QStringLiteral("into")) >= 0 ? words.indexOf(QStringLiteral("into")) : words.indexOf(QStringLiteral("From")));
    return words.value(i + 1);
}
// Counts each question mark in the text, so it equals the number of parameters only while no
// literal contains one.
int marks(const QString &sql) { return int(sql.count(u'?')); }
} // namespace

class TestSaleImages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ClearPanChit();
        ClearPanChitT();
        ClearPanGods();
        ClearPanGodsT();
        ClearPanList();
        ClearPanListT();
        ClearPanCard();
        ClearPanCardT();
        giWorkYear = 2021;
        giWorkMon = 1;
        giWorkDay = 15;
    }

    // Every builder names the work month's table and binds one value per column, whatever month the
    // record itself is dated in.
    void insertBuilders_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::newRow("header") << Builder(gsPanChitInsSql) << 2021 << 1 << "PanChit2101" << 41;
        QTest::newRow("header next month") << Builder(gsPanChitInsSql) << 2021 << 2 << "PanChit2102" << 41;
        QTest::newRow("header T") << Builder(gsPanChitTInsSql) << 2021 << 12 << "PanChitT2112" << 41;
        // Builders that need an index are wrapped in a lambda to fit the common signature. Year
        // 2005 checks the zero padding, as month 1 gives 0501.
        QTest::newRow("line") << Builder([] { return gsPanGodsInsSql(1); }) << 2005 << 1 << "PanGods0501" << 27;
        QTest::newRow("line T") << Builder([] { return gsPanGodsTInsSql(150); }) << 2021 << 3 << "PanGodsT2103" << 27;
        QTest::newRow("list") << Builder(gsPanListInsSql) << 2005 << 1 << "PanList0501" << 25;
        QTest::newRow("list T") << Builder(gsPanListTInsSql) << 2021 << 12 << "PanListT2112" << 25;
        QTest::newRow("card slot 0") << Builder([] { return gsPanCardInsSql(0); }) << 2021 << 3 << "PanCard2103" << 26;
        // A card slot that was never filled must still build a complete row and not fail.
        QTest::newRow("card never-filled slot 5") << Builder([] { return gsPanCardTInsSql(5); }) << 2021 << 3 << "PanCardT2103" << 26;
    }
    void insertBuilders()
    {
        QFETCH(Builder, build);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, table);
        QFETCH(int, columns);
        // The record stays dated January 2021 while the work month changes, which shows that the
        // table name follows the work date and not the record.
        gtPanChit.PctYear = 2021;
        gtPanChit.PctMon = 1;
        giWorkYear = qint16(year);
        giWorkMon = qint16(month);
        const SqlStatement st = build();
        QCOMPARE(tableOf(st), table);
        QCOMPARE(marks(st.sql), columns);
        QCOMPARE(int(st.values.size()), columns);
        // Takes the text between the first opening bracket and the next closing one, which is the
        // column list. Its length, the placeholders and the bound values must agree, or the insert
        // would fail.
        const QString columnList = st.sql.section(u'(', 1, 1).section(u')', 0, 0);
        QCOMPARE(int(columnList.split(u',').size()), columns);
    }

    // A cleared header gives only zeros and empty texts, chit number 0 included.
    void clearedHeaderWritesZerosAndEmptyTexts()
    {
        gtPanChit.PctHab = Currency(15000);
        gtPanChit.PctCardNo = QStringLiteral("1234");
        ClearPanChit();
        const SqlStatement st = gsPanChitInsSql();
        // Values are checked by their bound type: texts must be empty, Currency must be zero, and
        // what remains must be zero as an integer.
        for (const QVariant &v : st.values) {
            if (v.metaType() == QMetaType::fromType<QString>()) QCOMPARE(v.toString(), QString());
            else if (v.metaType() == QMetaType::fromType<Currency>()) QCOMPARE(v.value<Currency>(), Currency());
            else QCOMPARE(v.toInt(), 0);
        }
    }

    // Card numbers go into the header and the card rows masked; the image keeps what the card screen gave.
    void cardNumbersStoredMasked()
    {
        gtPanChit.PctCardNo = QStringLiteral("9410123456781234");
        // The dashed form keeps its dashes when masked, and they do not count as digits: six
        // digits stay in front and four at the end.
        gtPanCard[2].PcdCardNo = QStringLiteral("9410-1234-5678-1234");
        const QVariantList header = gsPanChitInsSql().values;
        const QVariantList card = gsPanCardInsSql(2).values;
        QVERIFY(header.contains(QVariant(QStringLiteral("941012******1234"))));
        QVERIFY(card.contains(QVariant(QStringLiteral("9410-12**-****-1234"))));
        for (const QVariant &v : header + card) QVERIFY(!v.toString().contains(QStringLiteral("345678")));
        // Masking works on the bound value, so building the insert may not alter the image.
        QCOMPARE(gtPanChit.PctCardNo, QStringLiteral("9410123456781234"));
    }

    // A line is written under the number the running writer chose, not the number the line carries.
    void lineTakesTheWritersNumber()
    {
        gtPanGods[3].PcgChtNo = 0;
        gtPanGods[3].PcgSeqNo = 3;
        // The line carries 0, but value 4 must be the number in glPanChtNo; value 5 is still the
        // line's own sequence number.
        glPanChtNo = 143530;
        const SqlStatement st = gsPanGodsInsSql(3);
        QCOMPARE(st.values.at(4).toInt(), 143530);
        QCOMPARE(st.values.at(5).toInt(), 3);
        // Put back by hand so that later tests do not inherit the number.
        glPanChtNo = 0;
    }

    // Deletes name the chit by the header's date and number: the main header for the shop tables, the
    // terminal copy's for the T tables.
    void deletesNameTheHeadersChit_data()
    {
        // The main header has number 7 and the terminal copy 9, so a builder reading the wrong one
        // shows up in its bound values.
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("chtNo");
        QTest::newRow("header") << Builder(gsPanChitDelSql) << "PanChit2101" << 7;
        QTest::newRow("header T") << Builder(gsPanChitTDelSql) << "PanChitT2101" << 9;
        QTest::newRow("lines") << Builder(gsPanGodsDelSql) << "PanGods2101" << 7;
        QTest::newRow("lines T") << Builder(gsPanGodsTDelSql) << "PanGodsT2101" << 9;
        QTest::newRow("list") << Builder(gsPanListDelSql) << "PanList2101" << 7;
        QTest::newRow("list T") << Builder(gsPanListTDelSql) << "PanListT2101" << 9;
    }
    void deletesNameTheHeadersChit()
    {
        QFETCH(Builder, build);
        QFETCH(QString, table);
        QFETCH(int, chtNo);
        gtPanChit.PctDate = QStringLiteral("20210115");
        gtPanChit.PctChtNo = 7;
        gtPanChitT.PctDate = QStringLiteral("20210115");
        gtPanChitT.PctChtNo = 9;
        const SqlStatement st = build();
        QCOMPARE(tableOf(st), table);
        // The whole list is compared, so date first and number second is part of the expectation.
        QCOMPARE(st.values, (QVariantList{QStringLiteral("20210115"), chtNo}));
    }

    // Lines 1..150 and card slots 0..5 exist; index 0 of the lines is never cleared; anything else fails.
    void indexesAndClearing()
    {
        // Slot 0 is reached through the lines array and filled together with the last line, to
        // tell the range that is cleared from the slot that is left.
        gtPanGods.lines[0].PcgGdsKey = Currency(5);
        gtPanGods[150].PcgGdsKey = Currency(6);
        ClearPanGods();
        QCOMPARE(gtPanGods.lines[0].PcgGdsKey, Currency(5));
        QVERIFY(!gtPanGods[150].inUse());
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsPanGodsInsSql(151));
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsPanGodsInsSql(-1));
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsPanCardInsSql(6));
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsPanCardInsSql(-1));
        // Month 13 cannot name a table, so the builder must throw. init() restores the month
        // before the next test.
        giWorkMon = 13;
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsPanChitInsSql());
        // ClearPanGods leaves slot 0 alone, so the test has to empty it itself.
        gtPanGods.lines[0] = PanGodsLine{};
    }
};

QTEST_APPLESS_MAIN(TestSaleImages)
#include "tst_sale_images.moc"
