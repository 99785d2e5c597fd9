/*
 * Checks the rules behind what is typed during a sale: discounts on one line or on the whole
 * sheet, short number codes, receipt numbers to recall, and the allowed work date. The tests call
 * plain functions, or lay one goods line on a SaleSheet of their own and read its cells back, so
 * they share no sheet and do not build on each other. A _data slot lists the cases, and the slot
 * of the same name runs once for each. Amounts are compared as text, which pins the rounding down
 * to the last digit.
 */
#include <QtTest>

#include "sales/chit_recall.h"
#include "sales/number_codes.h"
#include "sales/sale_discount.h"
#include "sales/sale_help_text.h"
#include "sales/work_date.h"

namespace {
// One goods line: "code:qty:price:amount[:dc[:marks]]".
void line(SaleSheet &s, int r, const QString &spec)
{
    // The first four parts must be there, as they are read by index; a missing discount becomes 0
    // and missing marks stay empty.
    const QStringList p = spec.split(u':');
    s.setText(r, salecol::Code, p[0]);
    s.setText(r, salecol::GdsKey, QString::number(100 + r));
    s.setText(r, salecol::Su, p[1]);
    s.setText(r, salecol::Danga, p[2]);
    s.setText(r, salecol::Gum, p[3]);
    s.setText(r, salecol::Dc, p.value(4, QStringLiteral("0")));
    s.setText(r, salecol::Marks, p.value(5));
}
const char *kEan = "8801234567890";
} // namespace

class TestSaleKeyRules : public QObject {
    Q_OBJECT
private slots:
    void lineDcAmount_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("out");
        QTest::newRow("10 on 12,345") << "12345" << "10" << "11110";
        // 12340 less 10 % is 11106, and the result is cut to full tens: 11100.
        QTest::newRow("10 on 12,340") << "12340" << "10" << "11100";
        QTest::newRow("99 keeps a tenth") << "1000" << "99" << "10";
        // -999 less 10 % is -899.1, which goes down to -900; cutting towards zero would give -890.
        QTest::newRow("return line floors") << "-999" << "10" << "-900";
        QTest::newRow("return line exact") << "-1000" << "10" << "-900";
    }
    void lineDcAmount()
    {
        QFETCH(QString, base);
        QFETCH(QString, rate);
        QFETCH(QString, out);
        QCOMPARE(gcLineDcAmount(Currency::fromText(base), Currency::fromText(rate)).toString(), out);
    }

    // F7: the rate typed in the entry row works on the line above.
    void applyLineDc_data()
    {
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("entryCode"); // code cell of the entry row afterwards
        const QString plain = QString::fromLatin1(kEan) + QStringLiteral(":1:12345:12345");
        QTest::newRow("10 %") << plain << "10" << int(LineDcResult::Done) << "11110" << "";
        QTest::newRow("nothing typed") << plain << "" << int(LineDcResult::NoRate) << "12345" << "";
        QTest::newRow("150 refused") << plain << "150" << int(LineDcResult::Refused) << "12345" << "";
        QTest::newRow("-5 refused") << plain << "-5" << int(LineDcResult::Refused) << "12345" << "";
        // A line with a discount percentage starts again from quantity x price.
        QTest::newRow("discounted line") << QString::fromLatin1(kEan) + QStringLiteral(":2:5000:9000:10") << "20"
                                         << int(LineDcResult::Done) << "8000" << "";
    }
    void applyLineDc()
    {
        QFETCH(QString, above);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, amount);
        QFETCH(QString, entryCode);
        SaleSheet s;
        line(s, 1, above);
        s.setText(2, salecol::Code, typed);
        s.setActiveCell(2, salecol::Code);
        QCOMPARE(int(ApplyLineDc(s, 2)), result);
        QCOMPARE(s.text(1, salecol::Gum), amount);
        // Done and Refused both empty the entry cell; only NoRate leaves it as typed.
        QCOMPARE(s.text(2, salecol::Code), result == int(LineDcResult::NoRate) ? typed : entryCode);
        QVERIFY(gbRowHoldsGoods(s, 1));
    }

    void applyAllDc_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("remove");
        QTest::addColumn<QString>("lineSpec");
        QTest::addColumn<QString>("amount");
        const QString ean = QString::fromLatin1(kEan);
        QTest::newRow("7 % on 12,345") << "7" << 0 << ean + ":1:12345:12345" << "11480";
        QTest::newRow("home puts q x p back") << "7" << 1 << ean + ":1:12345:11480" << "12345";
        // -999 less 30 % is -699.3 and becomes -690, cut towards zero, whereas lineDcAmount takes
        // a return line down, -899.1 to -900. The two roundings are not interchangeable.
        QTest::newRow("30 % return line") << "30" << 0 << ean + ":-1:999:-999" << "-690";
        // 7 % off 2 x 5000 is 9300; off the 9000 already discounted it would be 8370.
        QTest::newRow("discounted line from q x p") << "7" << 0 << ean + ":2:5000:9000:10" << "9300";
        // Rate 1 is no 1 % discount: it puts quantity x price back, 12345, just as a call with
        // remove set does.
        QTest::newRow("rate 1 acts as home") << "1" << 0 << ean + ":1:12345:11000" << "12345";
        // Remove is set, yet a rate of 0 stops everything, and the amount stays 11000 and does not
        // go back to 12345.
        QTest::newRow("rate 0 nothing") << "0" << 1 << ean + ":1:12345:11000" << "11000";
        QTest::newRow("rate 31 nothing") << "31" << 0 << ean + ":1:12345:12345" << "12345";
        QTest::newRow("8-character EAN") << "10" << 0 << "88012345:1:1000:1000" << "900";
        QTest::newRow("goods number skipped") << "10" << 0 << "0000001234:1:1000:1000" << "1000";
        QTest::newRow("scale prefix 20 skipped") << "10" << 0 << "2012345678901:1:1000:1000" << "1000";
        QTest::newRow("store prefix 15 skipped") << "10" << 0 << "1512345678901:1:1000:1000" << "1000";
        QTest::newRow("bundle skipped") << "10" << 0 << ean + ":1:1000:1000:0:TM" << "1000";
        QTest::newRow("excluded skipped") << "10" << 0 << ean + ":1:1000:1000:0:X" << "1000";
        QTest::newRow("amount 0 skipped") << "10" << 1 << ean + ":1:1000:0" << "0";
    }
    void applyAllDc()
    {
        QFETCH(QString, rate);
        QFETCH(int, remove);
        QFETCH(QString, lineSpec);
        QFETCH(QString, amount);
        SaleSheet s;
        line(s, 1, lineSpec);
        ApplyAllDc(s, Currency::fromText(rate), qint16(remove));
        QCOMPARE(s.text(1, salecol::Gum), amount);
        QCOMPARE(s.text(1, salecol::Su), lineSpec.split(u':')[1]);
    }

    void allDcRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rate");
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("12.7 cut") << "12.7" << "12";
        // Too high a rate becomes 0 and not the top rate 30, and ApplyAllDc does nothing at 0.
        QTest::newRow("45 out of range") << "45" << "0";
        QTest::newRow("30 kept") << "30" << "30";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("negative") << "-5" << "0";
    }
    void allDcRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QCOMPARE(gcAllDcRate(typed).toString(), rate);
    }

    void numberCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::newRow("2701") << "2701" << int(NumberCode::ScreenPrint);
        // This code is compared as a number, so 2800.00 still counts as 2800; a coin code is told
        // by its form, four characters with a leading 0, which is why 0500 is one and 00500 is
        // not.
        QTest::newRow("2800 by value") << "2800.00" << int(NumberCode::PartnerHelp);
        QTest::newRow("3000") << "3000" << int(NumberCode::Credit);
        QTest::newRow("4444") << "4444" << int(NumberCode::Delivery);
        QTest::newRow("6000") << "6000" << int(NumberCode::CardCancel);
        QTest::newRow("7000") << "7000" << int(NumberCode::LastReceipt);
        QTest::newRow("7777") << "7777" << int(NumberCode::CashReceipt);
        QTest::newRow("8000") << "8000" << int(NumberCode::CardLog);
        QTest::newRow("8888") << "8888" << int(NumberCode::ChitBox);
        QTest::newRow("coin 0500") << "0500" << int(NumberCode::Coin);
        QTest::newRow("coin 0005") << "0005" << int(NumberCode::Coin);
        QTest::newRow("1000") << "1000" << int(NumberCode::Unrecognised);
        QTest::newRow("five characters are no coin code") << "00500" << int(NumberCode::Unrecognised);
        QTest::newRow("text") << "abc" << int(NumberCode::Unrecognised);
    }
    void numberCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(numberCodeFor(code)), kind);
    }

    void coinChange_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("change");
        QTest::newRow("0500") << "0500" << "0500";
        // The last digit is set to 0 and the four characters are kept, so 0123 becomes 0120 and
        // 0005 no change at all.
        QTest::newRow("0123") << "0123" << "0120";
        QTest::newRow("0005") << "0005" << "0000";
    }
    void coinChange()
    {
        QFETCH(QString, code);
        QFETCH(QString, change);
        QCOMPARE(gsCoinCodeChange(code), change);
    }

    void cashReceiptSplit_data()
    {
        QTest::addColumn<QString>("hab");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("buga");
        QTest::newRow("11,000") << "11000" << "10000" << "1000";
        // -1000 / 1.1 is -909.09, rounded to -909, and buga is the rest, -91, so that the two add
        // up to hab.
        QTest::newRow("cancel -1,000") << "-1000" << "-909" << "-91";
        QTest::newRow("1,005 half up") << "1005" << "914" << "91";
        QTest::newRow("0") << "0" << "0" << "0";
    }
    void cashReceiptSplit()
    {
        QFETCH(QString, hab);
        QFETCH(QString, gum);
        QFETCH(QString, buga);
        // The :: is needed: inside the class the bare name is this slot, which hides the function
        // being tested.
        const CashReceiptSplit s = ::cashReceiptSplit(Currency::fromText(hab));
        QCOMPARE(s.gum.toString(), gum);
        QCOMPARE(s.buga.toString(), buga);
    }

    void chitText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("chtNo");
        const int S = ChitRecallTarget::SaleChit, N = ChitRecallTarget::None, P = ChitRecallTarget::ScreenPrint;
        QTest::newRow("dated") << "240501-5" << S << "20240501" << 5;
        QTest::newRow("dated, number 0") << "240501-0" << N << "" << 0;
        QTest::newRow("dated, nothing after -") << "240501-" << N << "" << 0;
        QTest::newRow("dated, no such day") << "240231-5" << N << "" << 0;
        // Without a date in the text the chit is sought on the work date, 14 December 2026 as
        // passed in chitText; six digits are the most it may have, so 999999 passes and 1000000
        // does not.
        QTest::newRow("work date") << "5" << S << "20261214" << 5;
        QTest::newRow("work date, trimmed") << "  42 " << S << "20261214" << 42;
        QTest::newRow("work date, 999999") << "999999" << S << "20261214" << 999999;
        QTest::newRow("0") << "0" << N << "" << 0;
        QTest::newRow("seven digits") << "1000000" << N << "" << 0;
        // 14 characters split as 240501, 000123 and 99: date, chit number and two check digits,
        // which are not verified.
        QTest::newRow("receipt id, bad check digits") << "24050100012399" << S << "20240501" << 123;
        // 13 characters: the same date and number, but one digit after them, and this shorter form
        // is taken as a screen print.
        QTest::newRow("screen print") << "2405010001234" << P << "20240501" << 123;
        QTest::newRow("receipt id, no date") << "24139900012399" << N << "" << 0;
        QTest::newRow("eight digits") << "12345678" << N << "" << 0;
        // The number is read as any value is ("12.5" counts 12, "1e5" 100000); one past every amount recalls nothing.
        QTest::newRow("work date, 12.5") << "12.5" << S << "20261214" << 12;
        QTest::newRow("work date, 1e5") << "1e5" << S << "20261214" << 100000;
        QTest::newRow("work date, 1e99") << "1e99" << N << "" << 0;
        QTest::newRow("dated, 25 digits") << "240501-1234567890123456789012345" << N << "" << 0;
        QTest::newRow("dated, 9e9999") << "240501-9e9999" << N << "" << 0;
        // The six characters after the date are 9e9999, which reads as a number far too large and
        // must not end up as some chit.
        QTest::newRow("receipt id, 9e9999 in its number") << "2405019e999999" << N << "" << 0;
        QTest::newRow("screen print, 1e+009 in its number") << "2405011e+0091" << N << "" << 0;
    }
    void chitText()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, date);
        QFETCH(int, chtNo);
        const ChitRecallTarget t = SeekPanChitTarget(typed, 2026, 12, 14);
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.date, date);
        QCOMPARE(t.chtNo, chtNo);
    }

    void recallCode_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("code");
        QTest::newRow("no barcode: goods number") << "" << "1234";
        QTest::newRow("ordinary barcode") << "8801234567890" << "8801234567890";
        // One of the two 1s in front is dropped: 212345 is kept, and seven zeros fill it up to 13
        // characters again.
        QTest::newRow("scale prefix, size 1") << "2112345012340" << "2123450000000";
        QTest::newRow("scale prefix, size 0") << "2212345012340" << "2212345012340";
        QTest::newRow("00 never a prefix") << "0012345012340" << "0012345012340";
    }
    void recallCode()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, code);
        const qint32 sizes[6] = {1, 0, 1, 0, 0, 0};
        // The prefixes are read in pairs, 21, 22 and 00, and sizes runs beside them: 1 for 21, 0
        // for 22, 1 for 00. So 00 is passed over although its size is 1.
        QCOMPARE(gsRecallCodeText(barcode, Currency(1234), QStringLiteral("212200"), sizes), code);
    }

    void workDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a month back") << QDate(2026, 12, 14) << QDate(2026, 11, 14) << true;
        QTest::newRow("a day more back") << QDate(2026, 12, 14) << QDate(2026, 11, 13) << false;
        QTest::newRow("a month ahead") << QDate(2026, 12, 14) << QDate(2027, 1, 14) << true;
        QTest::newRow("a day more ahead") << QDate(2026, 12, 14) << QDate(2027, 1, 15) << false;
        // A month back from 31 March 2026 is 28 February, as the day is limited to the length of
        // the month; ahead it is 30 April. Both ends are still allowed.
        QTest::newRow("31 March: end of February") << QDate(2026, 3, 31) << QDate(2026, 2, 28) << true;
        QTest::newRow("31 March: 27 February") << QDate(2026, 3, 31) << QDate(2026, 2, 27) << false;
        QTest::newRow("31 March: 30 April") << QDate(2026, 3, 31) << QDate(2026, 4, 30) << true;
        QTest::newRow("31 March: 1 May") << QDate(2026, 3, 31) << QDate(2026, 5, 1) << false;
    }
    void workDate()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, picked);
        QFETCH(bool, allowed);
        QCOMPARE(workDateAllowed(picked, today), allowed);
    }
    void workDateTexts()
    {
        QCOMPARE(gsWorkDateText(2026, 3, 5), QStringLiteral("20260305"));
        QCOMPARE(giYyMmOf(2021, 1), qint16(2101));
    }

    void helpText()
    {
        const QStringList lines = gsSaleHelpText(QStringLiteral("2122")).split(QStringLiteral("\r\n"));
        // 42 lines, each ended by CR LF.
        QCOMPARE(lines.size(), 43);
        // The CR LF after the 42nd line leaves an empty 43rd piece when split.
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[0], QStringLiteral("[ 단축 번호 설명서 ]"));
        QCOMPARE(lines[27], QStringLiteral("8888-->전표번호로 전표조회 (식별번호14자리가능)"));
        // The prefixes are set in pairs, right-aligned in 17 characters: 21 22 takes 5 and 12
        // blanks go before it, and with no prefixes 17 blanks remain.
        QCOMPARE(lines[38], QStringLiteral("[ 전자저울식별번호: ") + QString(12, u' ') + QStringLiteral("21 22 ]"));
        QCOMPARE(lines[41], QStringLiteral("저울-->식별2자리―번호―금액"));
        QCOMPARE(gsSaleHelpText(QString()).split(QStringLiteral("\r\n"))[38], QStringLiteral("[ 전자저울식별번호: ") + QString(17, u' ') + QStringLiteral(" ]"));
    }
};

QTEST_GUILESS_MAIN(TestSaleKeyRules)
#include "tst_sale_key_rules.moc"
