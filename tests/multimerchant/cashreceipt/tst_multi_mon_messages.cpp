// The multi-merchant cash-receipt requests and reply checks, byte by byte.
#include <QtTest>

#include "cashreceipts/cash_bill.h"
#include "foundation/text_bytes.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"

namespace {
// FS parts the fields of the requests and replies that have no fixed positions; STX, ETX and CR
// frame some of them. As QChar constants they join straight onto a QString with +.
const QChar FS(28), STX(2), ETX(3), CR(13);
const QString kIdent = QStringLiteral("VU1011234567890");
const QString kCancel = QStringLiteral("FOMHXH=33127258494592");

// A text of n blanks with values put at byte positions counted from 1.
struct Layout {
    // The text keeps the length given to the constructor as long as each value fits inside it, and
    // so a whole fixed layout can be compared in one go.
    QString t;
    explicit Layout(int n) : t(n, u' ') {}
    // Overwrites as many characters as v has, starting at pos, so what lies behind keeps its
    // place: at(62, "15000") fills positions 62 to 66. It counts characters, while a Korean
    // syllable takes two bytes in CP949. Byte positions therefore hold only as long as the text
    // before them is plain ASCII, and the rows below put a Korean value last.
    Layout &at(int pos, const QString &v)
    {
        t.replace(pos - 1, v.size(), v);
        return *this;
    }
};

// Only network, pad, number and amount vary between the rows; the rest is fixed here, the clock
// included, so that every expected request can be written out in full.
MultiMonMsgInput input(qint16 van, qint16 pad, const QString &card, const QString &gum)
{
    MultiMonMsgInput in;
    in.van = van;
    in.signPad = pad;
    in.cardText = card;
    in.gumText = gum;
    in.saup = 1;
    in.danId = QStringLiteral("1234567890");
    // Five digits show how each layout fits the counter in: 12345 becomes 2345 in the KICC library
    // request, 0000012345 for KFTC, 012345 for Smartro and stays 12345 for Star.
    in.counter = Currency(12345);
    in.sendYmd = QStringLiteral("261214");
    in.now = QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30));
    in.cancelNo = QStringLiteral("87654321");
    // Eight characters on purpose: requests that name the cancelled approval carry only the first
    // six, 261210, and a stray 99 in a request would show that the cut is gone.
    in.cancelDate = QStringLiteral("26121099");
    in.kiccIdent = kIdent;
    in.kiccCancelIdent = kCancel;
    return in;
}

// Builds the part behind the four-digit length. With a 25-character head, a 10-character id and no
// tail it comes to 133 characters, which is the 0133 the rows put in front; the prefix does not
// count itself. The cancellation tail of 12 + 1 + 6 + 1 characters makes it 153.
QString smartroBody(const QString &head, const QString &danId, const QString &kind, const QString &card, const QString &use,
                    const QString &amount12, const QString &tail)
{
    // Adding 37 blanks and then cutting at 37 gives a field of exactly 37 characters, whatever the
    // length of the number.
    return head + FS + danId + FS + kind + FS + (card + QString(37, u' ')).left(37) + FS + use + FS + amount12 + FS
         + QStringLiteral("00000000") + FS + QStringLiteral("00000000") + FS + tail + QString(20, u' ') + CR;
}
} // namespace

class TstMultiMonMessages : public QObject {
    Q_OBJECT
private slots:
    // The KICC pad request of one merchant slot, whole.
    void kiccPadSlotRequest_data()
    {
        // QFETCH looks the columns up by name and type, so a column renamed or retyped here must
        // change in the test function as well.
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint16>("saup");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("= 4912345678");
        // The head takes only the first eight characters of the ten-character terminal id. A tenth
        // of the amount, 1500, stands at 134, and the slot's business number 1 is written with two
        // digits at 71.
        QTest::newRow("issue 15,000 business")
            << false << QStringLiteral("01012345678") << qint64(15000) << qint16(1)
            << Layout(324).at(1, QStringLiteral("B1") + head).at(18, QStringLiteral("@01012345678")).at(62, QStringLiteral("15000"))
                   .at(71, QStringLiteral("01")).at(134, QStringLiteral("1500")).at(143, QStringLiteral("N")).at(309, kIdent).t;
        // A cancellation sends the amount without its sign, leaves the field at 134 blank and puts
        // the cancel identifier at 248. The other identifier stays at 309 in both kinds.
        QTest::newRow("cancellation -15,000")
            << true << QStringLiteral("01012345678") << qint64(-15000) << qint16(0)
            << Layout(324).at(1, QStringLiteral("B2") + head).at(18, QStringLiteral("@01012345678")).at(62, QStringLiteral("15000"))
                   .at(71, QStringLiteral("00")).at(143, QStringLiteral("N")).at(248, kCancel).at(309, kIdent).t;
        // Blanks around the number stay in the field and do not count for "@"/"A".
        QTest::newRow("13 characters between blanks")
            << false << QStringLiteral(" 0101234567890 ") << qint64(11000) << qint16(0)
            << Layout(324).at(1, QStringLiteral("B1") + head).at(18, QStringLiteral("@ 0101234567890")).at(62, QStringLiteral("11000"))
                   .at(71, QStringLiteral("00")).at(134, QStringLiteral("1100")).at(143, QStringLiteral("N")).at(309, kIdent).t;
        // The form follows the cancel flag and not the sign: a negative issue stays B1 and keeps
        // its minus. The tenth of -55 is -5.5 and is rounded away from zero to -6. Fourteen
        // characters turn the mark from "@" to "A".
        QTest::newRow("14 characters, a negative issue of the second form")
            << false << QStringLiteral("01012345678901") << qint64(-55) << qint16(0)
            << Layout(324).at(1, QStringLiteral("B1") + head).at(18, QStringLiteral("A01012345678901")).at(62, QStringLiteral("-55"))
                   .at(71, QStringLiteral("00")).at(134, QStringLiteral("-6")).at(143, QStringLiteral("N")).at(309, kIdent).t;
    }
    void kiccPadSlotRequest()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, card);
        QFETCH(qint64, amount);
        QFETCH(qint16, saup);
        QFETCH(QString, expected);
        const QString t = gsMultiMonKiccPad(cancel, QStringLiteral("1234567890"), card, Currency(amount), saup, kIdent, kCancel);
        // The length is checked first, because a failing QCOMPARE leaves the function: a shifted
        // layout is then reported as a number and not as two long texts of blanks.
        QCOMPARE(t.size(), 324);
        QCOMPARE(t, expected);
    }

    // The one-request layouts of the dispatcher, whole, from the window's boxes.
    void oneRequest_data()
    {
        // The columns mirror what the dispatcher chooses by: the network, whether a signature pad
        // is set, and the mode, where 0 issues and 1 cancels.
        QTest::addColumn<qint16>("van");
        QTest::addColumn<qint16>("pad");
        QTest::addColumn<qint16>("mode");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("expected");
        const QString card13 = QStringLiteral("0101234567890");
        // Behind the time 102030 and the form come the last four counter digits, 2345, and then
        // 40. The amount box is read without its comma. The number of separators after the card
        // depends on its length, three here and two in the next row.
        QTest::newRow("KICC library, 13 characters: three FS")
            << qint16(1) << qint16(0) << qint16(0) << card13 << QStringLiteral("11,000")
            << STX + QStringLiteral("EFYY102030B1= 234540") + FS + QStringLiteral("1234567890") + FS + u'@' + card13 + FS + FS + FS
                   + QStringLiteral("11000") + FS + QStringLiteral("01") + QString(6, FS) + ETX + CR;
        QTest::newRow("KICC library, 14 characters: two FS")
            << qint16(1) << qint16(0) << qint16(0) << card13 + u'1' << QStringLiteral("11,000")
            << STX + QStringLiteral("EFYY102030B1= 234540") + FS + QStringLiteral("1234567890") + FS + u'A' + card13 + u'1' + FS + FS
                   + QStringLiteral("11000") + FS + QStringLiteral("01") + QString(6, FS) + ETX + CR;
        // The typed number is trimmed before it goes behind the leading 0, and the text ends in
        // the single character 0xFF instead of ETX or CR.
        QTest::newRow("KFTC issue")
            << qint16(2) << qint16(0) << qint16(0) << QStringLiteral(" 01012345678 ") << QStringLiteral("11,000")
            << QStringLiteral("001012345678") + FS + QStringLiteral("11000") + FS + FS + FS + QStringLiteral("00") + FS
                   + QStringLiteral("0000012345") + FS + QStringLiteral("0000") + FS + QStringLiteral("00000000") + FS + FS + FS
                   + QStringLiteral("1") + QChar(0xFF);
        // The head is POS, 0200, the sending day 261214, the counter in six digits and 01. A
        // cancellation changes 0200 to 0420 and the closing 01 to 02.
        QTest::newRow("Smartro pad issue, 133 characters")
            << qint16(5) << qint16(1) << qint16(0) << QStringLiteral("01012345678") << QStringLiteral("11,000")
            << QStringLiteral("0133")
                   + smartroBody(QStringLiteral("POS020026121401234501") + QStringLiteral("0260"), QStringLiteral("1234567890"),
                                 QStringLiteral("02"), QStringLiteral("01012345678"), QStringLiteral("01"), QStringLiteral("000000011000"),
                                 QString());
        QTest::newRow("Smartro pad cancellation names no approval")
            << qint16(5) << qint16(1) << qint16(1) << QStringLiteral("01012345678") << QStringLiteral("-11,000")
            << QStringLiteral("0133")
                   + smartroBody(QStringLiteral("POS042026121401234502") + QStringLiteral("0260"), QStringLiteral("1234567890"),
                                 QStringLiteral("02"), QStringLiteral("01012345678"), QStringLiteral("01"), QStringLiteral("000000011000"),
                                 QString());
        // Two dates meet in this request: the head carries today's 261214, the tail the day of the
        // cancelled approval, 261210. The approval number is filled up with blanks to twelve
        // characters. The pad request above has neither of the two.
        QTest::newRow("Smartro server cancellation, today's date and the approval")
            << qint16(5) << qint16(0) << qint16(1) << QStringLiteral("01012345678") << QStringLiteral("-11,000")
            << QStringLiteral("0153")
                   + smartroBody(QStringLiteral("POS042026121401234502") + QStringLiteral("0017"), QStringLiteral("1234567890"),
                                 QStringLiteral("02"), QStringLiteral("01012345678"), QStringLiteral("11"), QStringLiteral("000000011000"),
                                 QStringLiteral("87654321    ") + FS + QStringLiteral("261210") + FS);
        // Sixteen characters still get "@" and seventeen get "A". Both rows are passed as kind 2
        // by the test function, so Star's mark follows the length itself and not the kind.
        QTest::newRow("Star issue, five counter digits")
            << qint16(7) << qint16(0) << qint16(0) << QStringLiteral("0101234567890123") << QStringLiteral("11,000")
            << QStringLiteral("0200401234567890") + QStringLiteral("12345") + u'@' + (QStringLiteral("0101234567890123") + QString(37, u' ')).left(37)
                   + QStringLiteral("2") + QStringLiteral("000000011000") + QString(24, u'0');
        QTest::newRow("Star cancellation, 17 characters")
            << qint16(7) << qint16(0) << qint16(1) << QStringLiteral("01012345678901234") << QStringLiteral("-11,000")
            << QStringLiteral("0420401234567890") + QStringLiteral("12345") + u'A' + (QStringLiteral("01012345678901234") + QString(37, u' ')).left(37)
                   + QStringLiteral("2") + QStringLiteral("000000011000") + QString(24, u'0');
        // The expected text comes from the slot builder, whose layout is pinned by its own test.
        // This row pins only that the dispatcher hands the boxes on rightly, with the amount
        // without its comma and the business number 1.
        QTest::newRow("KICC pad from the boxes")
            << qint16(1) << qint16(1) << qint16(0) << QStringLiteral("01012345678") << QStringLiteral("11,000")
            << gsMultiMonKiccPad(false, QStringLiteral("1234567890"), QStringLiteral("01012345678"), Currency(11000), 1, kIdent, kCancel);
        // Network 10 builds its request slot by slot in gsMultiMonKis, which is tested below, so
        // the dispatcher has nothing to build for it.
        for (qint16 van : {0, 3, 8, 9, 10})
            QTest::newRow(qPrintable(QStringLiteral("network %1 has none").arg(van))) << van << qint16(0) << qint16(0) << card13
                                                                                       << QStringLiteral("11,000") << QString();
        QTest::newRow("KICC library cancellation has none") << qint16(1) << qint16(0) << qint16(1) << card13 << QStringLiteral("-11,000") << QString();
        QTest::newRow("KFTC cancellation has none") << qint16(2) << qint16(0) << qint16(1) << card13 << QStringLiteral("-11,000") << QString();
        QTest::newRow("mode 2 has none") << qint16(7) << qint16(0) << qint16(2) << card13 << QStringLiteral("11,000") << QString();
    }
    void oneRequest()
    {
        QFETCH(qint16, van);
        QFETCH(qint16, pad);
        QFETCH(qint16, mode);
        QFETCH(QString, card);
        QFETCH(QString, gum);
        QFETCH(QString, expected);
        // The size is taken with blanks included: the KFTC row's number, 11 digits between two
        // blanks, counts 13 and is still kind 1.
        const qint16 kind = card.size() <= 13 ? 1 : 2;
        QCOMPARE(gsMultiMonMsg(mode, kind, input(van, pad, card, gum)), expected);
    }

    // The KIS request of a merchant slot, whole: the VAT, the counter and the cancelled approval.
    void kisSlotRequest_data()
    {
        QTest::addColumn<qint64>("share");
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("expected");
        const QString id = QStringLiteral("1234567890");
        // The part in front of the amount is 68 characters long: STX, a kind of 2, 007, a counter
        // of 6, a date and time of 14, an entry mark of 1, the number filled to 39 and 01.
        auto head = [](const QString &kind, const QString &counter6, const QString &entry, const QString &card) {
            return STX + kind + QStringLiteral("007") + counter6 + QStringLiteral("20261214102030") + entry + (card + QString(39, u' ')).left(39)
                 + QStringLiteral("01");
        };
        // The VAT is the share divided by 11 and rounded: 10000 / 11 = 909.09 gives 00000909. The
        // entry mark is "K" for 11 characters and, in the last row, still for 15; the 16 of the
        // second row give "S".
        QTest::newRow("issue 10,000")
            << qint64(10000) << QStringLiteral("01012345678") << qint64(3)
            << head(QStringLiteral("H1"), QStringLiteral("000003"), QStringLiteral("K"), QStringLiteral("01012345678")) + QStringLiteral("00010000")
                   + id + QStringLiteral("  ") + QStringLiteral("00000909") + QStringLiteral("00") + QString(4, u' ') + QStringLiteral("00000000")
                   + QString(72, u' ') + CR + ETX;
        // Amount and VAT lose their sign, as H2 already says which way the money goes. The
        // approval takes 9 + 6 + 1 characters out of the 72 that are blank in an issue, so the
        // length does not change.
        QTest::newRow("cancellation -11,000 names the typed approval")
            << qint64(-11000) << QStringLiteral("0101234567890123") << qint64(9999)
            << head(QStringLiteral("H2"), QStringLiteral("009999"), QStringLiteral("S"), QStringLiteral("0101234567890123"))
                   + QStringLiteral("00011000") + id + QStringLiteral("  ") + QStringLiteral("00001000") + QStringLiteral("00") + QString(4, u' ')
                   + QStringLiteral("00000000") + QStringLiteral("87654321 ") + QStringLiteral("261210") + QStringLiteral("1") + QString(56, u' ')
                   + CR + ETX;
        // Only the last eight digits of 123456789 are sent, but the VAT is worked out from the
        // whole share: 123456789 / 11 gives 11223344.
        QTest::newRow("a share past eight digits loses its front")
            << qint64(123456789) << QStringLiteral("010123456789012") << qint64(1)
            << head(QStringLiteral("H1"), QStringLiteral("000001"), QStringLiteral("K"), QStringLiteral("010123456789012")) + QStringLiteral("23456789")
                   + id + QStringLiteral("  ") + QStringLiteral("11223344") + QStringLiteral("00") + QString(4, u' ') + QStringLiteral("00000000")
                   + QString(72, u' ') + CR + ETX;
    }
    void kisSlotRequest()
    {
        QFETCH(qint64, share);
        QFETCH(QString, card);
        QFETCH(qint64, counter);
        QFETCH(QString, expected);
        const QString t = gsMultiMonKis(Currency(share), card, 1, QStringLiteral("1234567890"), 7, Currency(counter), QStringLiteral("87654321"),
                                        QStringLiteral("26121099"), QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
        // The length depends on the id: it is followed by two blanks and not filled to a width, so
        // 184 holds for a ten-character id.
        QCOMPARE(t.size(), 184);
        QCOMPARE(t, expected);
    }

    void kisVatAndKiccTenth_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("kisVat");
        QTest::addColumn<qint64>("kiccTenth");
        // Two different sums are kept apart here. The VAT is an eleventh of the amount, the KICC
        // field a tenth, both rounded to whole won: 1000 gives 90.9, so 91, against 100. A
        // negative amount gives the same figures with a minus.
        QTest::newRow("10,000") << qint64(10000) << qint64(909) << qint64(1000);
        QTest::newRow("11,000") << qint64(11000) << qint64(1000) << qint64(1100);
        QTest::newRow("1,000") << qint64(1000) << qint64(91) << qint64(100);
        QTest::newRow("10") << qint64(10) << qint64(1) << qint64(1);
        QTest::newRow("1,234") << qint64(1234) << qint64(112) << qint64(123);
        QTest::newRow("-10,000") << qint64(-10000) << qint64(-909) << qint64(-1000);
        QTest::newRow("-55") << qint64(-55) << qint64(-5) << qint64(-6);
    }
    void kisVatAndKiccTenth()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, kisVat);
        QFETCH(qint64, kiccTenth);
        QCOMPARE(gtCashBillTax(Currency(amount)).buga, Currency(kisVat));
        QCOMPARE(gcMultiMonKiccVat(Currency(amount)), Currency(kiccTenth));
    }

    // Reply checks of every network: the verdict, the result and what the cashier reads.
    void replyCheck_data()
    {
        QTest::addColumn<qint16>("van");
        QTest::addColumn<qint16>("pad");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        const QString padMsg = QStringLiteral("거래거절 카드사문의");
        QTest::newRow("KICC pad 0000") << qint16(1) << qint16(1) << Layout(200).at(9, QStringLiteral("0000")).t << 0 << QString();
        // The code itself becomes the result. The expected text is cut with gsMidB as 64 bytes
        // from position 136, so the blanks behind the Korean text belong to the message.
        QTest::newRow("KICC pad 7001")
            << qint16(1) << qint16(1) << Layout(200).at(9, QStringLiteral("7001")).at(136, padMsg).t << 7001
            << QStringLiteral("응답코드:") + gsMidB(Layout(200).at(136, padMsg).t, 136, 64) + QStringLiteral(",응답에 문제가있습니다.");
        // Blanks in the code field give 999 and not 0; otherwise a reply with nothing in it would
        // count as an approval.
        QTest::newRow("KICC pad blank code is no approval") << qint16(1) << qint16(1) << Layout(200).t << 999
                                                            << QStringLiteral("응답코드:,응답에 문제가있습니다.");
        // Only the first four characters of the third field are the code, so the OK behind them
        // does not disturb the approval. On a refusal the whole field is shown, code and text
        // together.
        QTest::newRow("KICC library 0000") << qint16(1) << qint16(0)
                                           << QStringLiteral("x") + FS + QStringLiteral("id") + FS + QStringLiteral("0000OK") << 0 << QString();
        QTest::newRow("KICC library 1234") << qint16(1) << qint16(0)
                                           << QStringLiteral("x") + FS + QStringLiteral("id") + FS + QStringLiteral("1234 거절") << 1234
                                           << QStringLiteral("응답코드:1234 거절,응답에 문제가있습니다.");
        // KFTC's code is the second field, trimmed, and must be exactly 000. Four zeros in the
        // next row are a refusal with result 1, and the third field supplies the text.
        QTest::newRow("KFTC 000 between blanks") << qint16(2) << qint16(0) << QStringLiteral("a") + FS + QStringLiteral(" 000 ") + FS + QStringLiteral("c")
                                                 << 0 << QString();
        QTest::newRow("KFTC four zeros") << qint16(2) << qint16(0) << QStringLiteral("a") + FS + QStringLiteral("0000") + FS + QStringLiteral("no")
                                         << 1 << QStringLiteral("응답코드:no,응답에 문제가있습니다.");
        // Smartro's third field is compared untrimmed, so the blank before 00 in the next row is
        // enough to make it a refusal.
        QTest::newRow("Smartro 00") << qint16(5) << qint16(0) << QStringLiteral("a") + FS + QStringLiteral("b") + FS + QStringLiteral("00") << 0
                                    << QString();
        QTest::newRow("Smartro blank before 00") << qint16(5) << qint16(1) << QStringLiteral("a") + FS + QStringLiteral("b") + FS + QStringLiteral(" 00")
                                                 << 1 << QStringLiteral("응답코드: 00,응답에 문제가있습니다.");
        // Star is judged by the text at position 62 alone: blank means approved, anything else is
        // the reason, shown trimmed and without the usual words around it.
        QTest::newRow("Star blank") << qint16(7) << qint16(0) << Layout(200).t << 0 << QString();
        QTest::newRow("Star text shown alone") << qint16(7) << qint16(0) << Layout(200).at(62, QStringLiteral(" 한도초과 ")).t << 1
                                               << QStringLiteral("한도초과");
        QTest::newRow("KIS 0000") << qint16(10) << qint16(0) << Layout(253).at(27, QStringLiteral("0000")).t << 0 << QString();
        // The code 7001 is not handed on, the result is just 1. The message is 60 bytes from
        // position 99: two syllables of two bytes each and 56 blanks.
        QTest::newRow("KIS refusal")
            << qint16(10) << qint16(0) << Layout(253).at(27, QStringLiteral("7001")).at(99, QStringLiteral("거절")).t << 1
            << QStringLiteral("거절") + QString(56, u' ');
        QTest::newRow("KOCES has no check") << qint16(8) << qint16(0) << Layout(200).t << 1 << QStringLiteral("카드 승인망이 연결되어 있지 않습니다.");
    }
    void replyCheck()
    {
        QFETCH(qint16, van);
        QFETCH(qint16, pad);
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, message);
        const CashBillJudged j = gtMultiMonReplyCheck(van, pad, reply, Currency(41));
        QCOMPARE(int(j.result), result);
        // The text matters only on a refusal, so the message column of the approved rows is not
        // compared.
        if (result != 0) QCOMPARE(j.failText, message);
    }

    // The KICC library reply's echo brings the counter in step, approved or not.
    void kiccLibraryCounterEcho_data()
    {
        QTest::addColumn<QString>("echo");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<qint64>("counter");
        // The window's counter is 41. An echo of 41 changes nothing, while 50 moves the counter to
        // the number after it, 51. For 9999 the check gives 10000 and does not start again at 1.
        QTest::newRow("same") << QStringLiteral("0041") << false << qint64(41);
        QTest::newRow("ahead") << QStringLiteral("0050") << true << qint64(51);
        QTest::newRow("9999") << QStringLiteral("9999") << true << qint64(10000);
    }
    void kiccLibraryCounterEcho()
    {
        QFETCH(QString, echo);
        QFETCH(bool, moved);
        QFETCH(qint64, counter);
        // The echo stands right behind STX and 14 characters, where the request carries its own
        // four digits. The code is a refusal, which shows that the counter moves whatever the
        // verdict.
        const QString reply = STX + QStringLiteral("EFYY102030B1= ") + echo + QStringLiteral("40") + FS + QStringLiteral("id") + FS
                            + QStringLiteral("7001 거절");
        const CashBillJudged j = gtMultiMonReplyCheck(1, 0, reply, Currency(41));
        QCOMPARE(j.result, qint16(7001));
        QCOMPARE(j.counterMoved, moved);
        if (moved) QCOMPARE(j.counter, Currency(counter));
    }

    void unreadableReplies()
    {
        // Two fields are too few for all three networks. For 1 and 5 the code itself is absent;
        // for 2 the approving 000 is there, and the reply is still thrown out because the third
        // field is not.
        for (qint16 van : {1, 2, 5})
            QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtMultiMonReplyCheck(van, 0, QStringLiteral("a") + FS + QStringLiteral("000"), Currency(1)));
    }
};

// No window is opened here, so a core application is enough. The moc output has to be included at
// the end because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstMultiMonMessages)
#include "tst_multi_mon_messages.moc"
