/*
 * Checks the functions that hide card and resident numbers, one that trims card input, and the SQL
 * text rendered with its values filled in. Qt Test calls a _data slot first and then runs the slot
 * of the same name once per row, so the names and types in QFETCH must match those in addColumn.
 * The maskers differ in the evidence they need: free text must show a likely grouping and pass a
 * check, while a field known by position or purpose is masked without the Luhn check. The slots
 * share no state, so their order does not matter.
 */
#include <QtTest>

#include <QDate>

#include "foundation/card_mask.h"
#include "foundation/currency.h"
#include "foundation/sql_statement.h"

// Card numbers below pass the Luhn check (9410121910193456, 9410125194982468, the 19-digit 9410125305483907890,
// the 15-digit 371447940258431, the 13-digit 4518440475678); 9410123412341235 does not.
class TestCardMask : public QObject {
    Q_OBJECT
private slots:
    // gsMaskCardNo keeps the first six and last four digits and stars the rest; dashes are neither
    // counted nor changed. It applies no Luhn check: the digits of 4518441122331234 sum to 67, not
    // a multiple of 10, and are masked all the same.
    void cardNo_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("16 digits") << "4518441122331234" << "451844******1234";
        QTest::newRow("dashes stay") << "4518-4411-2233-1234" << "4518-44**-****-1234";
        // Six kept in front and four behind leave 11 - 10 = 1 digit to hide. With ten digits
        // nothing lies between them, so the next row comes back unchanged.
        QTest::newRow("11 digits") << "12345678901" << "123456*8901";
        QTest::newRow("10 digits unchanged") << "1234567890" << "1234567890";
        QTest::newRow("empty") << "" << "";
    }
    void cardNo()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskCardNo(in), out);
    }

    // gsMaskCardText has to find the numbers by itself, so the rows that must stay untouched
    // matter as much as the masked ones. Loosening the search for one grouping can easily start
    // hiding amounts, dates or phone numbers.
    void freeText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Groupings of one card number.
        QTest::newRow("whole") << "9410121910193456" << "941012******3456";
        // The space after the amount is also a valid separator inside a card number, so the 5 + 16
        // digits must not be taken as one 21-digit number.
        QTest::newRow("dashed after an amount") << "15000 9410-1219-1019-3456" << "15000 9410-12**-****-3456";
        QTest::newRow("dashed after a terminal") << "POS 1001 9410-1219-1019-3456" << "POS 1001 9410-12**-****-3456";
        QTest::newRow("mixed separators") << "9410-1219 1019-3456" << "9410-12** ****-3456";
        QTest::newRow("dots") << "9410.1219.1019.3456" << "9410.12**.****.3456";
        QTest::newRow("tabs") << "9410\t1219\t1019\t3456" << "9410\t12**\t****\t3456";
        QTest::newRow("double spaces") << "9410  1219  1019  3456" << "9410  12**  ****  3456";
        QTest::newRow("slashes") << "9410/1219/1019/3456" << "9410/12**/****/3456";
        // Full-width digits count as digits. The kept ones stay full-width, while the hidden ones
        // become plain stars.
        QTest::newRow("full-width digits") << QStringLiteral("９４１０１２１９１０１９３４５６")
                                           << QStringLiteral("９４１０１２******３４５６");
        QTest::newRow("full-width hyphens") << QStringLiteral("９４１０－１２１９－１０１９－３４５６")
                                            << QStringLiteral("９４１０－１２**－****－３４５６");
        QTest::newRow("19 digits 6-13") << "941012 5305483907890" << "941012 *********7890";
        // The kept last four are counted in digits, not groups: 7890 spans two groups, so the 7
        // before the space stays visible. 6 kept + 9 stars + 4 kept = 19.
        QTest::newRow("19 digits 4-4-4-4-3") << "9410 1253 0548 3907 890" << "9410 12** **** ***7 890";
        QTest::newRow("15 digits 4-6-5") << "3714 479402 58431" << "3714 47**** *8431";
        QTest::newRow("13 digits") << "4518440475678" << "451844***5678";
        // Inside text, beside other numbers.
        QTest::newRow("hangul around") << QStringLiteral("카드번호 9410121910193456 으로 결제")
                                       << QStringLiteral("카드번호 941012******3456 으로 결제");
        QTest::newRow("latin around") << "paid with 9410-1219-1019-3456, thanks" << "paid with 9410-12**-****-3456, thanks";
        // The 32 digits must be split into two cards, each with its own first six and last four.
        QTest::newRow("two cards side by side") << "9410121910193456 9410125194982468"
                                                << "941012******3456 941012******2468";
        QTest::newRow("card then amount") << QStringLiteral("9410121910193456 15000원") << QStringLiteral("941012******3456 15000원");
        // Left alone.
        QTest::newRow("amounts") << QStringLiteral("합계 1,234,567원 15000 30000") << QStringLiteral("합계 1,234,567원 15000 30000");
        QTest::newRow("date and time") << "2024-07-01 12:30:45 20240701123045" << "2024-07-01 12:30:45 20240701123045";
        QTest::newRow("two phone numbers") << "010-1234-5678 010-9876-5432" << "010-1234-5678 010-9876-5432";
        // Eleven digits stay here although gsMaskCardNo would star one of them, because free text
        // gives no sign that they are a card.
        QTest::newRow("phone run together") << "01012345678" << "01012345678";
        QTest::newRow("business number") << "123-45-67890" << "123-45-67890";
        QTest::newRow("no Luhn check") << "9410123412341235" << "9410123412341235";
        // Sixteen zeros sum to 0 and so pass the Luhn check; they have to be left out by a rule of
        // their own.
        QTest::newRow("zeros") << "0000000000000000" << "0000000000000000";
        // A 13-digit barcode is as long as the shortest card above, and only the check tells them
        // apart: its Luhn sum is 43, while 4518440475678 gives 60.
        QTest::newRow("barcode") << "8801019306402" << "8801019306402";
        // Numbers of a log line side by side, whose digits together would pass the Luhn check.
        QTest::newRow("approval date, then number") << QStringLiteral("판매없는 카드승인 취소 완료 261217 30150871 1400")
                                                    << QStringLiteral("판매없는 카드승인 취소 완료 261217 30150871 1400");
        // Joined, these are 16 digits with a Luhn sum of 60, so the check alone would hide them.
        // The 8 + 8 grouping has to rule them out.
        QTest::newRow("work date, then approval number") << "20261217 30150877" << "20261217 30150877";
        QTest::newRow("approval number, then amount") << QStringLiteral("승인 30150871 29800원") << QStringLiteral("승인 30150871 29800원");
        QTest::newRow("date beside a card") << "261217 9410-1219-1019-3456" << "261217 9410-12**-****-3456";
        // Track data and numbers run together.
        QTest::newRow("track 2 equals") << ";9410121910193456=25121011234567890?" << ";941012******3456=*****************?";
        // Both D and the equals sign end the card number in track data. The digits after them are
        // starred completely, with no last four kept.
        QTest::newRow("track 2 D") << "9410121910193456D2512101" << "941012******3456D*******";
        // Twenty digits are more than the longest card of 19, so the end of the card is unknown.
        // Only the first six stay, and the other 14 become stars.
        QTest::newRow("card and expiry run together") << "card 94101219101934562512 ok" << "card 941012************** ok";
        // Resident registration numbers.
        QTest::newRow("resident dashed") << QStringLiteral("주민 900101-1234567") << QStringLiteral("주민 900101-1******");
        // A resident number keeps seven digits, the birth date and the one after it. This one
        // passes gbJuminCheck in tst_check_digits.cpp but has a Luhn sum of 45, so the card rule
        // does not cover it.
        QTest::newRow("resident run together") << "9001011234568" << "9001011******";
    }
    void freeText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskCardText(in), out);
    }

    // A field known to hold the card or customer's number, masked in place whatever its check digit.
    void numberAt_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("out");
        // The start counts from 0: five characters come before the card. The width of 21 covers 16
        // digits and 5 spaces, so the amount behind it is not touched.
        QTest::newRow("padded card, digits around") << "0010A9410123412341235     0000015000" << 5 << 21
                                                    << "0010A941012******1235     0000015000";
        // The field is 16 + 1 + 20 = 37 characters, and the stars must stop exactly there because
        // the next digits belong to another field.
        QTest::newRow("track fills the field") << "10A9410123412341234=25121011234567890123000000015000" << 3 << 37
                                               << "10A941012******1234=********************000000015000";
        QTest::newRow("19-digit card") << "A9410125305483907890  " << 1 << 21 << "A941012*********7890  ";
        // Thirteen digits starting with a date are masked as a resident number, seven kept and six
        // starred, even though this one has a wrong check digit.
        QTest::newRow("resident number") << "@9001011234567 " << 1 << 14 << "@9001011****** ";
        QTest::newRow("phone kept") << "@01012345678  0001" << 1 << 13 << "@01012345678  0001";
        QTest::newRow("business number kept") << "@1234567890   0001" << 1 << 13 << "@1234567890   0001";
        // Only 11 of the 37 characters exist. The cut field must be handled without reading past
        // the end, and so few digits are left as they are.
        QTest::newRow("field cut by the end") << "00A94101234123" << 3 << 37 << "00A94101234123";
        QTest::newRow("field past the end") << "0123" << 10 << 5 << "0123";
    }
    void numberAt()
    {
        QFETCH(QString, in);
        QFETCH(int, from);
        QFETCH(int, width);
        QFETCH(QString, out);
        QCOMPARE(gsMaskNumberAt(in, from, width), out);
    }

    // gsMaskNumberFields masks several fields of one message in a single call. A field is given as
    // start and width, with an optional third value naming the FS field it lies in.
    void numberFields()
    {
        const QString fs(QChar(28));
        // Fields by position, one counted from the end, and by FS field.
        QCOMPARE(gsMaskNumberFields(QStringLiteral("0000A9410123412341235xx9410123412341235"), {{5, 16}, {-16, 16}}),
                 QStringLiteral("0000A941012******1235xx941012******1235"));
        // FS fields count from 0, so field 2 is the one starting with A. Start 1 skips that
        // letter, and width 0 means up to the end of the field.
        QCOMPARE(gsMaskNumberFields(QStringLiteral("EFYY0012") + fs + "1234567" + fs + "A9410123412341235" + fs + "15000",
                                    {{1, 0, 2}}),
                 QStringLiteral("EFYY0012") + fs + "1234567" + fs + "A941012******1235" + fs + "15000");
        QCOMPARE(gsMaskNumberFields(QStringLiteral("19410123412341235") + fs + "15000", {{1, 0, 0}}),
                 QStringLiteral("1941012******1235") + fs + "15000");
        // A message with fewer fields than named is left as it is.
        QCOMPARE(gsMaskNumberFields(QStringLiteral("only") + fs + "two", {{0, 0, 5}}), QStringLiteral("only") + fs + "two");
    }

    // gsMaskIdNo takes a box that may hold a card, a resident number, a phone or a business
    // number, and chooses by form. Phone and business numbers stay readable.
    void idNo_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("16-digit card") << "9410123412341235" << "941012******1235";
        QTest::newRow("15-digit card") << "371449635398431" << "371449*****8431";
        // Everything from the equals sign on is dropped, not starred, unlike in gsMaskNumberAt.
        QTest::newRow("swiped track") << "9410123412341234=2512" << "941012******1234";
        // The result gains a dash, so both ways of typing a resident number give the same text.
        QTest::newRow("resident run together") << "9001011234567" << "900101-1******";
        QTest::newRow("resident dashed") << "900101-1234567" << "900101-1******";
        QTest::newRow("mobile phone") << "010-1234-5678" << "010-1234-5678";
        QTest::newRow("phone digits") << "01012345678" << "01012345678";
        QTest::newRow("business number") << "1234567890" << "1234567890";
        QTest::newRow("empty") << "" << "";
    }
    void idNo()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskIdNo(in), out);
    }

    // What a card box keeps: never more digits than a card number or its track has.
    void cardBoxCut_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("16 digits") << "9410123412341234" << "9410123412341234";
        QTest::newRow("19 digits") << "9410125305483907890" << "9410125305483907890";
        // Without an equals sign the limit is 19 digits: the first 16 plus 3 of the repeated
        // number.
        QTest::newRow("typed twice") << "94101234123412349410123412341234" << "9410123412341234941";
        QTest::newRow("track") << "9410123412341234=2612101123456789012" << "9410123412341234=2612101123456789012";
        // With a track the limit is 37 characters: 16 digits, the equals sign and 20 more. The
        // second swipe is cut after its ninth digit.
        QTest::newRow("swiped twice") << "9410123412341234=261210100009410123412341234=26121010000"
                                      << "9410123412341234=26121010000941012341";
        QTest::newRow("phone, dashes free") << "010-1234-5678" << "010-1234-5678";
        QTest::newRow("empty") << "" << "";
    }
    void cardBoxCut()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsCardBoxCut(in), out);
    }

    // gsMaskCardNoFit shortens the stars, not the kept digits, to stay within the given 16
    // characters: 19 digits become 6 + 6 stars + 4 instead of 6 + 9 + 4.
    void cardNoFit_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("16 digits") << "9410123412341234" << "941012******1234";
        QTest::newRow("16-digit track") << "9410123412341234=25121011234" << "941012******1234";
        QTest::newRow("19 digits keep their last 4") << "9410125305483907890" << "941012******7890";
        QTest::newRow("19-digit track") << "9410125305483907890=2512101" << "941012******7890";
        // Stars already in the input count as hidden digits, so a masked number is shortened the
        // same way as a plain one.
        QTest::newRow("masked by the terminal") << "941012*********7890" << "941012******7890";
        QTest::newRow("15 digits") << "371449635398431" << "371449*****8431";
        QTest::newRow("too short") << "12345" << "12345";
    }
    void cardNoFit()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskCardNoFit(in, 16), out);
    }

    // gsMaskTrackData takes the equals sign after a long run of digits as its only evidence.
    // Without it even 16 or more digits in a row stay, as fixed-width messages are full of them.
    void trackData_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("track anywhere") << "xx 9410123412341234=2512101 000000015000"
                                        << "xx 941012******1234=******* 000000015000";
        QTest::newRow("no track: long runs stay") << "12345670000000012020010H1 0000000000000000000015000"
                                                  << "12345670000000012020010H1 0000000000000000000015000";
        QTest::newRow("letters before the equals") << "FOMHXH=33127258494592" << "FOMHXH=33127258494592";
        QTest::newRow("short number before the equals") << "A=1234 B12345=67890" << "A=1234 B12345=67890";
    }
    void trackData()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(gsMaskTrackData(in), out);
    }

    // The rendered text is for reading, not for running: card numbers in the values come out
    // masked, so executing it would store stars.
    void render_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("out");
        // The quote inside the text is doubled, and raw -12345 appears as -1.2345 because Currency
        // counts in ten-thousandths. An invalid QVariant becomes Null and true becomes 1.
        QTest::newRow("kinds") << "Insert into T values(?, ?, ?, ?, ?, ?)"
                               << QVariantList{QStringLiteral("O'Neil"), QVariant::fromValue(Currency::fromRaw(-12345)),
                                               qint64(7), QVariant(), QDate(2021, 1, 5), true}
                               << "Insert into T values('O''Neil', -1.2345, 7, Null, '2021-01-05', 1)";
        // A mark inside quotes is not a placeholder. Counting it would use up the 1 there and
        // leave the real mark unfilled.
        QTest::newRow("question mark in literal") << "Select '?' , ? from T" << QVariantList{1}
                                                  << "Select '?' , 1 from T";
        QTest::newRow("card masked") << "Update PanCard Set PcdCardNo=? Where k=?"
                                     << QVariantList{QStringLiteral("9410121910193456"), 3}
                                     << "Update PanCard Set PcdCardNo='941012******3456' Where k=3";
        QTest::newRow("missing values leave marks") << "a=? and b=?" << QVariantList{1} << "a=1 and b=?";
        QTest::newRow("hangul text") << "x=?" << QVariantList{QStringLiteral("홍길동")} << QStringLiteral("x='홍길동'");
    }
    void render()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, out);
        QCOMPARE(SqlStatement(sql, values).render(), out);
    }
};

// No application object is created, so code tested here must not depend on one. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCardMask)
#include "tst_card_mask.moc"
