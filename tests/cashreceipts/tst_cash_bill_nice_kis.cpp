// NICE and KIS messages by position, their reply checks and what the slip and the record take of a reply.
#include <QtTest>

#include "cashreceipts/cash_bill_nice_kis.h"
#include "foundation/text_bytes.h"

namespace {

// Fills one request with fixed, recognisable fields. The rows vary the number, the amount and
// saup: 0 and 1 come out as 01 and 02 in the NICE text, as 00 and 01 in the KIS text.
CashBillInput sample(const QString &card, Currency gum, qint16 saup = 0)
{
    CashBillInput in;
    in.cardNo = card;
    in.gum = gum;
    // The tax is computed from the signed amount, yet the KIS cancellation of -15000 still expects
    // 00001364 without a sign.
    in.buga = gtCashBillTax(gum).buga;
    in.saup = saup;
    in.danId = QStringLiteral("1234567");
    in.counter = Currency(42);
    in.reason = QStringLiteral("2");
    in.cancelNo = QStringLiteral("87654321");
    in.cancelDate = QStringLiteral("261201");
    return in;
}

// Fields at 1-based positions of a text.
using Fields = QList<std::pair<int, QString>>;

// A reply laid out by 1-based byte positions, spaces between.
QString reply(const Fields &parts, int size = 400)
{
    // Built in CP949 bytes because a Hangul syllable takes two of them: 한도초과 at 264 fills bytes
    // 264 to 271, and a field placed at 304 still starts at byte 304.
    QByteArray r(size, ' ');
    for (const auto &[pos, text] : parts) {
        const QByteArray b = gbToCp949(text);
        // Positions count from 1 and the array from 0. Equal lengths are swapped, so the reply
        // keeps its size.
        r.replace(pos - 1, b.size(), b);
    }
    return gsFromCp949(r);
}

} // namespace

// The layout rows call the message builders while the table is being filled, and layouts() then
// compares the finished texts. The check, approval and cheque tests go the other way: reply() lays
// out an answer and the parsing functions must find its fields again. No host or database takes
// part.
class TstCashBillNiceKis : public QObject {
    Q_OBJECT
private slots:
    // Each layout: its length and the fields at their positions.
    void layouts_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("length");
        QTest::addColumn<Fields>("fields");
        const QString id10 = QStringLiteral("   1234567");
        const QString phone = QStringLiteral("01012345678");
        const QString card16 = QStringLiteral("9410123412341234");
        // The pieces join without a gap up to byte 150: 58 bytes of head, the number in 59-95,
        // then 01, the zeros and the amount from 116. The same counter stands as ten digits at 18
        // and as four at 257.
        QTest::newRow("NICE issue, counter 42: the trailer's counter still four digits")
            << gsCashBillNice(QStringLiteral("0200"), QStringLiteral("21"), sample(phone, Currency(15000)), QString()) << 279
            << Fields{{1, QStringLiteral("0257TAX") + id10 + "0000000042" + "0200" + "21" + "H1" + QString(10, u' ') + id10 + "@37"},
                      {59, phone.leftJustified(37) + "01" + "000000000000000000" + "000015000" + "87654321" + "261201" + QString(12, u' ')},
                      {151, QStringLiteral("00000000001234567      ")},
                      {240, QStringLiteral(" N00341") + id10 + "0042" + phone.leftJustified(16) + "   "}};
        CashBillInput big = sample(card16, Currency(-15000), 1);
        // A counter wider than four digits shows the cut: 12345 becomes 2345, which is then
        // zero-filled to 0000002345 in the head and stands bare in the trailer.
        big.counter = Currency(12345);
        QTest::newRow("NICE cancellation, 16 digits swiped, business: the reason, the absolute amount")
            << gsCashBillNice(QStringLiteral("0420"), QStringLiteral("21"), big, QString()) << 279
            << Fields{{18, QStringLiteral("0000002345") + "0420" + "21"}, {56, QStringLiteral("A37") + card16}, {96, QStringLiteral("02")},
                      {116, QStringLiteral("000015000")}, {139, QStringLiteral("CASH2       ")}, {257, QStringLiteral("2345") + card16}};
        // The sample still has reason 2, so the twelve blanks at 139 prove that code 25 leaves it
        // out, where the cancellation with code 21 writes CASH2.
        QTest::newRow("NICE network cancel: 0420 25, the issue's amount, no reason")
            << gsCashBillNice(QStringLiteral("0420"), QStringLiteral("25"), sample(phone, Currency(15000)), QStringLiteral("0010SIGN"))
            << 279 << Fields{{28, QStringLiteral("042025H1")}, {116, QStringLiteral("000015000")}, {139, QString(12, u' ')}, {241, QStringLiteral("N0044")}};
        const QDateTime now(QDate(2026, 12, 14), QTime(10, 20, 30));
        // A fixed clock makes the date and time fields predictable. The tax is 15000 / 11 =
        // 1363.6, rounded to 1364, and the listed pieces add up to all 181 characters.
        QTest::newRow("KIS issue: VAT of 15000 is 1364")
            << gsCashBillKis(0, sample(phone, Currency(15000)), 3, now) << 174 + 7
            << Fields{{1, QString(QChar(2)) + "H1" + "003" + "000042" + "20261214" + "102030" + "K" + phone.leftJustified(39) + "00" + "00015000"
                              + "1234567" + "  " + "00001364" + "00" + "    " + "00000000" + QString(72, u' ') + QChar(13) + QChar(3)}};
        // The 16 characters of approval number, space, date and reason take the start of the
        // issue's 72 blanks, leaving 56, so both kinds have the same length.
        QTest::newRow("KIS cancellation, 16 digits swiped: the approval, its date and the reason")
            << gsCashBillKis(1, sample(card16, Currency(-15000), 1), 3, now) << 174 + 7
            << Fields{{2, QStringLiteral("H2")}, {27, QStringLiteral("S") + card16}, {67, QStringLiteral("01") + "00015000" + "1234567" + "  " + "00001364"},
                      {108, QStringLiteral("87654321 2612012") + QString(56, u' ') + QChar(13) + QChar(3)}};
    }
    void layouts()
    {
        QFETCH(QString, made);
        QFETCH(int, length);
        QFETCH(Fields, fields);
        QCOMPARE(made.size(), length);
        // Characters can stand for byte positions here because the messages are plain ASCII. Bytes
        // that a row does not list are covered by the length alone.
        for (const auto &[pos, text] : fields) QCOMPARE(made.mid(pos - 1, text.size()), text);
    }

    void checks_data()
    {
        QTest::addColumn<bool>("nice");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("failText");
        QTest::newRow("NICE approved") << true << reply({{56, QStringLiteral("0000")}}) << 0 << QString();
        // The four lines are 40, 24, 24 and 24 bytes wide: 한도초과 is 8 bytes plus 32 spaces, 카드사 문의
        // is 11 plus 13, and the blank ones stay as spaces.
        QTest::newRow("NICE refused: four lines with their spaces")
            << true << reply({{56, QStringLiteral("8001")}, {264, QStringLiteral("한도초과")}, {304, QStringLiteral("카드사 문의")}})
            << 1 << QStringLiteral("한도초과") + QString(32, u' ') + "\r\n" + QStringLiteral("카드사 문의") + QString(13, u' ') + "\r\n" + QString(24, u' ') + "\r\n" + QString(24, u' ');
        QTest::newRow("NICE blank") << true << reply({}) << 1 << QString();
        QTest::newRow("KIS approved") << false << reply({{27, QStringLiteral("0000")}}) << 0 << QString();
        QTest::newRow("KIS refused: bytes 99-158 untrimmed")
            << false << reply({{27, QStringLiteral("7001")}, {99, QStringLiteral("거래거절")}}) << 1 << QStringLiteral("거래거절") + QString(52, u' ');
    }
    void checks()
    {
        QFETCH(bool, nice);
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, failText);
        const CashBillJudged j = nice ? gtCashBillNiceCheck(reply) : gtCashBillKisCheck(reply);
        QCOMPARE(int(j.result), result);
        // An empty expected text means that the row does not check the wording.
        if (!failText.isEmpty()) QCOMPARE(j.failText, failText);
    }

    // What the slip prints and the record keeps; KIS hands "09" and the number to the customer receipt.
    void approvals()
    {
        // The approval number loses its four leading zeros, and the record's date is the first six
        // digits of the date and time. The last argument picks the title: 0 for a consumer, 1 for
        // a business.
        const CashBillApproval n = gtCashBillNiceApproval(reply({{56, QStringLiteral("0000")}, {226, QStringLiteral("261214102030")}, {239, QStringLiteral("000012345678")}}), 0);
        QCOMPARE(n.title, QStringLiteral("[소비자용현금영수증]"));
        QCOMPARE(n.dateTime, QStringLiteral("261214102030"));
        QCOMPARE(n.cmitNo, QStringLiteral("12345678"));
        QCOMPARE(n.pmoCmitDate, QStringLiteral("261214"));
        QVERIFY(n.receiptNo.isEmpty());
        const CashBillApproval k = gtCashBillKisApproval(reply({{27, QStringLiteral("0000")}, {71, QStringLiteral("87654321")}, {164, QStringLiteral("26121410")}}), 1);
        QCOMPARE(k.title, QStringLiteral("[사업자용현금영수증]"));
        QCOMPARE(k.dateTime, QStringLiteral("26121410"));
        QCOMPARE(k.cmitNo, QStringLiteral("0987654321"));
        QCOMPARE(k.receiptNo, QStringLiteral("0987654321"));
        QCOMPARE(k.pmoCmitNo, QStringLiteral("87654321"));
        QCOMPARE(k.pmoCmitDate, QStringLiteral("261214"));
        const QString slip = gsFromCp949(gbCashBillSlip(k, CashBillShop{}, QStringLiteral("20261214"), gsCashBillVanName(10),
                                                        QStringLiteral("SIM00001"), QStringLiteral("01012345678"), Currency(15000)));
        // The label takes 12 bytes and the value is right-aligned in the other 28, 18 spaces plus
        // 10 digits here, which makes a 40-column line. The two checks below follow the same sum.
        QVERIFY2(slip.contains(QStringLiteral("\r\n승인번호  : ") + QString(18, u' ') + QStringLiteral("0987654321\r\n")), qPrintable(slip));
        QVERIFY2(slip.contains(QStringLiteral("\r\n밴사제출  : ") + QString(25, u' ') + QStringLiteral("KIS\r\n")), qPrintable(slip));
        QVERIFY2(slip.contains(QStringLiteral("\r\n거래일시  : ") + QString(20, u' ') + QStringLiteral("26121410\r\n")), qPrintable(slip));
    }

    void cheques()
    {
        SupyoInput in;
        in.suNo = QStringLiteral("12345678");
        in.bnkCode = QStringLiteral("11");
        in.jiCode = QStringLiteral("0123");
        in.gNo = QStringLiteral("98765432101");
        in.balDate = QStringLiteral("20261201");
        in.personal = true;
        in.kindCode = QStringLiteral("14");
        in.faceAmount = QStringLiteral("300000");
        // Differs from the face amount on purpose: both messages must carry 250000, the typed one.
        in.typedAmount = QStringLiteral("250000");
        in.danId = QStringLiteral("1234567");
        in.counter = Currency(42);
        const QString nice = gsSupyoNice(in, QString());
        QCOMPARE(nice.size(), 279);
        QCOMPARE(nice.left(56), QStringLiteral("0256TAX   1234567") + QString(10, u' ') + "020020H1" + QString(10, u' ') + "   1234567@");
        // Cheque, bank and branch numbers run together, the issue date loses its century, and of
        // the account number 98765432101 the last six digits, 432101, are sent.
        QCOMPARE(nice.mid(56, 52), QStringLiteral("0119") + "12345678110123" + "261201" + QString(13, u' ') + "000250000" + "432101");
        QCOMPARE(nice.mid(240), QStringLiteral("N00341   12345670042") + QString(19, u' '));
        const QString kis = gsSupyoKis(in, 3, QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
        QCOMPARE(kis.size(), 164 - 10 + 7);
        // An id of seven characters instead of ten moves the end of this part from 86 to 83. The
        // issue date is cut to year and month, 202612, unlike in the NICE text.
        QCOMPARE(kis.left(86 - 3), QString(QChar(2)) + "C1003000042" + "20261214" + "102030" + "K" + "12345678" + "11" + "0123" + "202612"
                                       + QString(19, u' ') + "19" + "00250000" + "1234567");
        // These 78 characters and the 83 above make up the whole 161, so no part of the message
        // goes unchecked.
        QVERIFY(kis.endsWith(QString(76, u' ') + QChar(13) + QChar(3)));

        const SupyoAnswer ok = gtSupyoNiceAnswer(reply({{56, QStringLiteral("0000")}, {68, QStringLiteral("정상")}}));
        // Code 0000 is turned into a fixed wording, while another code, such as "074 " below, is
        // passed on as it came, trailing space included.
        QCOMPARE(ok.msg1, QStringLiteral("정상수표"));
        QCOMPARE(ok.msg2, QStringLiteral("정상") + QString(36, u' '));
        QCOMPARE(gtSupyoNiceAnswer(reply({{56, QStringLiteral("074 ")}})).msg1, QStringLiteral("074 "));
        const SupyoAnswer kisAnswer = gtSupyoKisAnswer(reply({{119, QStringLiteral("정상수표")}}));
        QVERIFY(!kisAnswer.writesMsg1);
        QCOMPARE(kisAnswer.msg2, QStringLiteral("정상수표") + QString(32, u' '));
    }
};

QTEST_MAIN(TstCashBillNiceKis)
#include "tst_cash_bill_nice_kis.moc"
