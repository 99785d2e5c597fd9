/*
 * Tests how a typed or scanned code is interpreted at the till. The first group brings a code to
 * its normal length, completes a trailing dash into a check digit and classifies the result. The
 * second group deals with scale labels, which carry a goods number and an amount: shop settings
 * name the two-digit heads and the layout of each, and the functions recognise a label, build one
 * from a dashed short form, or split it into look-up code and amount. The functions get their
 * settings as arguments, so no database is needed.
 */
#include <QtTest>

#include "sales/code_entry.h"
#include "sales/scale_barcode.h"

Q_DECLARE_METATYPE(CodeKind)
Q_DECLARE_METATYPE(ScaleEntry::Kind)

static ScaleSettings shopScales(const QString &ids, std::initializer_list<qint32> sizes = {})
{
    // Sizes not given stay 0. The array has six places, so a caller may pass at most six.
    qint32 s[6] = {0, 0, 0, 0, 0, 0};
    int i = 0;
    for (qint32 v : sizes) s[i++] = v;
    return ScaleSettings::fromShop(ids, s);
}

class TestCodeEntry : public QObject {
    Q_OBJECT
private slots:
    // Length normalisation, dash completion and classification, in the order the entry runs them.
    void classify_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<CodeKind>("kind");
        QTest::newRow("ean-13") << "8801234567893" << "8801234567893" << CodeKind::Barcode;
        QTest::newRow("12 digits get a leading 0") << "880123456789" << "0880123456789" << CodeKind::Barcode;
        QTest::newRow("14 and more cut to 13") << "88012345678931234" << "8801234567893" << CodeKind::Barcode;
        // The dash stands for the check digit: the digits of 880123456789 weighted 1 and 3 in turn
        // add up to 127, so 3 completes it to 130.
        QTest::newRow("12 digits and dash completed") << "880123456789-" << "8801234567893" << CodeKind::Barcode;
        // Eleven digits and a dash are 12 characters, so the leading 0 is added first. Only then
        // is the code 13 long and its dash replaced, here by 1.
        QTest::newRow("11 digits and dash") << "80123456789-" << "0801234567891" << CodeKind::Barcode;
        QTest::newRow("5 digits a barcode, not a hot key") << "01234" << "01234" << CodeKind::Barcode;
        // Length decides before value: 1500 would fall in the hot-key range, but five characters
        // make it a barcode. The same holds for -1500 below.
        QTest::newRow("5 digits in hot-key range") << "01500" << "01500" << CodeKind::Barcode;
        QTest::newRow("10 digits") << "1234567890" << "1234567890" << CodeKind::Barcode;
        // This row and the next three fix the edges of the hot-key range: 1001 and 1999 belong to
        // it, 1000 and 2000 do not.
        QTest::newRow("1000 is a number code") << "1000" << "1000" << CodeKind::NumberCode;
        QTest::newRow("1001 hot key") << "1001" << "1001" << CodeKind::HotKey;
        QTest::newRow("1999 hot key") << "1999" << "1999" << CodeKind::HotKey;
        QTest::newRow("2000 number code") << "2000" << "2000" << CodeKind::NumberCode;
        QTest::newRow("3 quantity") << "3" << "3" << CodeKind::QuantityAbove;
        QTest::newRow("-1 return") << "-1" << "-1" << CodeKind::QuantityAbove;
        QTest::newRow("-999 quantity") << "-999" << "-999" << CodeKind::QuantityAbove;
        QTest::newRow("-1500 has five characters: barcode") << "-1500" << "-1500" << CodeKind::Barcode;
        QTest::newRow("letters: quantity 0") << "ab" << "ab" << CodeKind::QuantityAbove;
        // The value 123 alone would be a quantity; the leading 0 makes it a number code.
        QTest::newRow("leading 0 number code") << "0123" << "0123" << CodeKind::NumberCode;
        QTest::newRow("2700 customer search") << "2700" << "2700" << CodeKind::CustomerSearch;
        QTest::newRow("7 digits number code") << "1234567" << "1234567" << CodeKind::NumberCode;
    }
    void classify()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(CodeKind, kind);
        QString c = gsNormaliseCodeLength(typed);
        // The dash step is run only on 13 characters, so shorter codes such as "-1" keep their
        // dash and can be classified as quantities.
        if (c.size() == 13) completeDashedBarcode(c);
        QCOMPARE(c, code);
        QCOMPARE(classifyCode(c), kind);
    }

    void dashedBarcodeNeedsTwelveDigits()
    {
        // The dash is in the right place, but the twelfth character is a letter, so no check digit
        // can be worked out and the text must stay as it was.
        QString c = QStringLiteral("88012345678A-");
        QVERIFY(!completeDashedBarcode(c));
        QCOMPARE(c, QStringLiteral("88012345678A-"));
    }

    void hotKeyNumber_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("key");
        QTest::newRow("1005") << 1005 << 5;
        QTest::newRow("1001") << 1001 << 1;
        QTest::newRow("1999") << 1999 << 999;
        QTest::newRow("1250") << 1250 << 250;
    }
    void hotKeyNumber()
    {
        QFETCH(int, value);
        QFETCH(int, key);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside the class.
        QCOMPARE(::hotKeyNumber(Currency(value)), Currency(key));
    }

    void scaleIds()
    {
        const ScaleSettings s = shopScales(QStringLiteral("2122"));
        QCOMPARE(s.ids[0], QStringLiteral("21"));
        QCOMPARE(s.ids[1], QStringLiteral("22"));
        QVERIFY(s.ids[2].isEmpty() && s.ids[3].isEmpty() && s.ids[4].isEmpty());
        // The last slot is not left empty like the ones before it: it repeats the final pair of
        // the list.
        QCOMPARE(s.ids[5], QStringLiteral("22"));
    }

    void recognise_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<int>("size1");
        QTest::addColumn<int>("size2");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("layout46");
        // Reads as 21, goods 00123, amount 01500 and check digit 9. The 4+6 row below reads as 21,
        // 0123, 001500 and 5.
        QTest::newRow("5+5") << "21" << 0 << 0 << "2100123015009" << true << false;
        QTest::newRow("4+6") << "21" << 1 << 0 << "2101230015005" << true << true;
        // Sizes go with ids by position: 22 is the second id, so the second size, 1, gives it the
        // 4+6 layout while 21 stays at 5+5.
        QTest::newRow("second id, its own layout") << "2122" << 0 << 1 << "2212345009909" << true << true;
        QTest::newRow("00 never") << "0021" << 0 << 0 << "0012345678905" << false << false;
        QTest::newRow("not configured") << "21" << 0 << 0 << "2312345678905" << false << false;
        QTest::newRow("no settings") << "" << 0 << 0 << "2100123015009" << false << false;
    }
    void recognise()
    {
        QFETCH(QString, ids);
        QFETCH(int, size1);
        QFETCH(int, size2);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(bool, layout46);
        const ScaleMatch m = recogniseScaleCode(shopScales(ids, {size1, size2}), code);
        QCOMPARE(m.found, found);
        QCOMPARE(m.layout46, layout46);
    }

    void dashForm_data()
    {
        QTest::addColumn<int>("size1");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        // The parts are padded with zeros to the layout's widths, 123 to 00123 and 1500 to 01500,
        // and the check digit 9 is worked out over the result.
        QTest::newRow("5+5 with amount") << 0 << "21-123-1500" << "2100123015009";
        QTest::newRow("4+6 with amount") << 1 << "21-123-1500" << "2101230015005";
        QTest::newRow("without amount") << 0 << "21-123" << "2100123000005";
        QTest::newRow("long goods number keeps last 5") << 0 << "21-9900123-1500" << "2100123015009";
        QTest::newRow("dash not third") << 0 << "211-23" << "211-23";
        QTest::newRow("other head unchanged") << 0 << "23-123-1500" << "23-123-1500";
    }
    void dashForm()
    {
        QFETCH(int, size1);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QString c = typed;
        applyScaleDashForm(shopScales(QStringLiteral("21"), {size1}), c);
        QCOMPARE(c, code);
    }

    void scaleEntry_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<int>("size1");
        QTest::addColumn<QString>("code");
        QTest::addColumn<ScaleEntry::Kind>("kind");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<int>("amount");
        QTest::newRow("5+5") << "21" << 0 << "2100123015009" << ScaleEntry::Ok << "2100123000000" << 1500;
        // The look-up code has the goods number in five digits in both layouts, followed by six
        // zeros, so a shop can change its layout and still find the same goods.
        QTest::newRow("4+6 same look-up code") << "21" << 1 << "2101230015005" << ScaleEntry::Ok << "2100123000000" << 1500;
        QTest::newRow("bad check digit") << "21" << 0 << "2100123015008" << ScaleEntry::CheckDigitError << "" << 0;
        // The check digit worked out for these digits would be 5, but a code equal to its own
        // look-up code passes with amount 0.
        QTest::newRow("look-up code itself, wrong check digit accepted")
            << "21" << 0 << "2100123000000" << ScaleEntry::Ok << "2100123000000" << 0;
        // The 4+6 counterpart: the worked-out digit would be 1, yet zeros in both amount and check
        // digit are accepted.
        QTest::newRow("4+6 zeros") << "21" << 1 << "2101230000000" << ScaleEntry::Ok << "2100123000000" << 0;
        // 88 is not among the configured ids here; the head 88 followed by a zero goods number is
        // enough to read 00350 as the amount.
        QTest::newRow("open price") << "21" << 0 << "8800000003504" << ScaleEntry::Ok << "8800000000000" << 350;
        QTest::newRow("open price, bad check") << "21" << 0 << "8800000003505" << ScaleEntry::CheckDigitError << "" << 0;
        QTest::newRow("88 configured decides layout") << "88" << 1 << "8800000010007" << ScaleEntry::Ok << "8800000000000" << 1000;
        // The amount field reads -1500 here and 1E999 in the next row. Both could pass for numbers
        // when converted, so a label with anything but digits has to be refused.
        QTest::newRow("dash in the label") << "21" << 0 << "2100123-15002" << ScaleEntry::CheckDigitError << "" << 0;
        QTest::newRow("exponent in the amount") << "21" << 0 << "21001231E9999" << ScaleEntry::CheckDigitError << "" << 0;
        QTest::newRow("ordinary barcode") << "21" << 0 << "8801234567893" << ScaleEntry::NotScale << "" << 0;
        QTest::newRow("00 not a scale code") << "00" << 0 << "0012345678905" << ScaleEntry::NotScale << "" << 0;
    }
    void scaleEntry()
    {
        QFETCH(QString, ids);
        QFETCH(int, size1);
        QFETCH(QString, code);
        QFETCH(ScaleEntry::Kind, kind);
        QFETCH(QString, lookup);
        QFETCH(int, amount);
        const ScaleEntry e = scaleEntryFor(shopScales(ids, {size1}), code);
        QCOMPARE(e.kind, kind);
        // For the other kinds the look-up code and amount in the data rows are only fillers and
        // are not compared.
        if (kind == ScaleEntry::Ok) {
            QCOMPARE(e.lookupCode, lookup);
            QCOMPARE(e.amount, Currency(amount));
        }
    }
};

QTEST_APPLESS_MAIN(TestCodeEntry)
#include "tst_code_entry.moc"
