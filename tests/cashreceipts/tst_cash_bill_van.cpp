// Cash-receipt requests and reply checks of KFTC, Smartro and Star, byte by byte.
#include <QtTest>

#include "cashreceipts/cash_bill_van.h"
#include "foundation/text_bytes.h"

namespace {
// The separator between fields of the KFTC and Smartro texts, in requests and replies alike.
const QString FS(QChar(28));
const QString CR(QChar(13));
QString sp(int n) { return QString(n, u' '); }
// Fills up to n characters; a text already longer would come back uncut, so the expected strings
// rely on short enough input.
QString padded(const QString &t, int n) { return t + sp(n - int(t.size())); }

CashBillInput sample(const QString &card, Currency gum, qint16 saup = 0)
{
    CashBillInput in;
    in.cardNo = card;
    in.gum = gum;
    in.saup = saup;
    in.danId = QStringLiteral("1234567890");
    in.counter = Currency(42);
    in.reason = QStringLiteral("2");
    // The leading space tells the two Smartro ways apart: the pad message trims it and fills to
    // twelve, the library message keeps it within the twelve.
    in.cancelNo = QStringLiteral(" 87654321");
    in.cancelDate = QStringLiteral("261201");
    return in;
}
} // namespace

// Requests are compared as whole strings, so a field that shifts by one character fails its row.
// Replies are split or cut by the check and approval functions, whose results are compared with
// what the cashier sees, the slip prints and the record keeps. The tests work on plain texts and
// need neither a screen nor a host.
class TstCashBillVan : public QObject {
    Q_OBJECT
private slots:
    // Every layout against its expected text.
    void requests_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("expected");
        const QString phone = QStringLiteral("01012345678");
        const QString card = QStringLiteral("9410123412341234");
        const QString tail = FS + QStringLiteral("00000000") + FS + QStringLiteral("00000000") + FS;
        // The leading 0 marks a typed number, where the 16-digit card below gets 1, and the
        // closing digit is saup. The amount is not zero-filled.
        QTest::newRow("KFTC typed phone, consumer")
            << gsCashBillKftcText(sample(phone, Currency(15000)))
            << QStringLiteral("0") + phone + FS + "15000" + FS + FS + FS + "00" + FS + "0000000042" + FS + "0000" + FS + "00000000" + FS + FS + FS + "0";
        // Nothing in this text says cancellation, so the caller has to tell the library by other
        // means, and the minus sign must be gone.
        QTest::newRow("KFTC swiped card, business, cancellation: same text, absolute amount")
            << gsCashBillKftcText(sample(card, Currency(-15000), 1))
            << QStringLiteral("1") + card + FS + "15000" + FS + FS + FS + "00" + FS + "0000000042" + FS + "0000" + FS + "00000000" + FS + FS + FS + "1";
        // The first four digits count what follows them: the message has 137 characters with its
        // CR, and 137 - 4 = 133. In the field after the number, the first digit is 1 for the
        // library and 0 for the pad, the second is saup.
        QTest::newRow("Smartro library issue")
            << gsCashBillSmartro(false, 0, true, sample(phone, Currency(15000)), QStringLiteral("261214"))
            << QStringLiteral("0133POS0200261214000042010017") + FS + "1234567890" + FS + "02" + FS + padded(phone, 37) + FS + "10" + FS
                   + "000000015000" + tail + sp(20) + CR;
        QTest::newRow("Smartro pad issue, swiped, business")
            << gsCashBillSmartro(true, 0, false, sample(card, Currency(15000), 1), QStringLiteral("261214"))
            << QStringLiteral("0133POS0200261214000042010260") + FS + "1234567890" + FS + "00" + FS + padded(card, 37) + FS + "01" + FS
                   + "000000015000" + tail + sp(20) + CR;
        // A cancellation puts the original date in the head where an issue has today's. The added
        // fields bring the text to 201 characters, hence 0197.
        QTest::newRow("Smartro pad cancellation")
            << gsCashBillSmartro(true, 1, true, sample(phone, Currency(-15000)), QStringLiteral("261214"))
            << QStringLiteral("0197POS0420261201000042020260") + FS + "1234567890" + FS + "02" + FS + padded(phone, 37) + FS + "00" + FS
                   + "000000015000" + tail + "87654321    " + FS + "261201" + FS + sp(39) + "CACN20261201" + "87654321    " + "2" + CR;
        CashBillInput shortDate = sample(phone, Currency(-15000));
        shortDate.cancelDate = QStringLiteral("2612");
        // The head pads the date to six places, "2612  ", but the later field keeps its four
        // characters. The length in front follows the real text: 155 - 4 = 151.
        QTest::newRow("Smartro library cancellation, short date: only the second date field shrinks")
            << gsCashBillSmartro(false, 1, true, shortDate, QStringLiteral("261214"))
            << QStringLiteral("0151POS04202612  000042020017") + FS + "1234567890" + FS + "02" + FS + padded(phone, 37) + FS + "10" + FS
                   + "000000015000" + tail + " 87654321   " + FS + "2612" + FS + sp(20) + CR;
        // Star still takes 16 characters for a typed number and marks it @; the next row has 17
        // and gets A. The digit after the number is 1 for a consumer and 2 for a business.
        QTest::newRow("Star issue, 16 characters typed")
            << gsCashBillStar(0, sample(card, Currency(15000)))
            << QStringLiteral("0200401234567890") + "0042" + "@" + padded(card, 37) + "1" + "000000015000" + QString(24, u'0');
        QTest::newRow("Star cancellation, 17 characters swiped, business")
            << gsCashBillStar(1, sample(card + u'9', Currency(-15000), 1))
            << QStringLiteral("0420401234567890") + "0042" + "A" + padded(card + u'9', 37) + "2" + "000000015000" + QString(24, u'0');
    }
    void requests()
    {
        QFETCH(QString, made);
        QFETCH(QString, expected);
        QCOMPARE(made, expected);
    }

    void kftcBytesEndWith255()
    {
        const QByteArray b = gbCashBillKftc(sample(QStringLiteral("01012345678"), Currency(15000), 1));
        // The literal is split because "\x1c1" would be read as one longer hex escape. The closing
        // 0xFF belongs to the byte form and is absent from the text compared above.
        QVERIFY(b.endsWith(QByteArray("\x1c" "1") + char(0xFF)));
    }

    // Each network's test of a reply, with the text the cashier is shown.
    void replyChecks_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Smartro approved") << 5 << QStringLiteral("e") + FS + "t" + FS + "00" + FS + "261214" << 0 << "";
        // Smartro's code must match 00 exactly. The space makes it a refusal and shows up again in
        // the message.
        QTest::newRow("Smartro ' 00' fails") << 5 << QStringLiteral("e") + FS + "t" + FS + " 00" + FS << 1
                                             << QStringLiteral("응답코드: 00,응답에 문제가있습니다.");
        QTest::newRow("Smartro '0' fails") << 5 << QStringLiteral("e") + FS + "t" + FS + "0" << 1 << QStringLiteral("응답코드:0,응답에 문제가있습니다.");
        QTest::newRow("Smartro too few fields") << 5 << QStringLiteral("e") + FS + "t" << 999 << "";
        // KFTC's code, in contrast, is trimmed before it is compared: " 000 " is an approval.
        QTest::newRow("KFTC approved") << 2 << QChar(0) + QStringLiteral("261214102030") + FS + " 000 " + FS + "" << 0 << "";
        QTest::newRow("KFTC refused") << 2 << QStringLiteral("x") + FS + "001" + FS + QStringLiteral("거래거절") << 1
                                      << QStringLiteral("응답코드:거래거절,응답에 문제가있습니다.");
        QTest::newRow("KFTC too few fields") << 2 << QStringLiteral("x") + FS + "000" << 999 << "";
        QTest::newRow("Star approved") << 7 << sp(200) << 0 << "";
        // The name has 2 characters but 4 bytes, so the text starts at byte 61 and at character
        // 59. Reading by characters would miss it. Trailing spaces are dropped from the text.
        QTest::newRow("Star refused, text after a Korean name counted in bytes")
            << 7 << QStringLiteral("가나") + sp(57) + QStringLiteral("7001 거래거절") + sp(100) << 1 << QStringLiteral("7001 거래거절");
    }
    void replyChecks()
    {
        QFETCH(int, van);
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, shown);
        CashBillJudged j;
        try {
            j = van == 2 ? gtCashBillKftcCheck(reply) : van == 5 ? gtCashBillSmartroCheck(reply) : gtCashBillStarCheck(reply);
        } catch (const CashBillUnreadable &) {
            // A reply with too few fields is reported by an exception; 999 is the table's own
            // number for that case.
            j.result = 999;
        }
        QCOMPARE(int(j.result), result);
        if (result == 1) QCOMPARE(j.failText, shown);
    }

    // What the slip prints and the record keeps.
    void approvals()
    {
        // The approval number is the seventh field and gets trimmed. The tenth splits at character
        // 30 into three parts, of which the middle one alone becomes an extra line for the slip.
        const QString smartro = QStringList{QStringLiteral("e"), "t", "00", "261214", "102030", "15000", " 12345678 ", "", "",
                                            QStringLiteral("CR 소비자") + QChar(30) + QStringLiteral("문의 126") + QChar(30) + "END"}
                                    .join(FS);
        const CashBillApproval s = gtCashBillSmartroApproval(smartro);
        QCOMPARE(s.title, QStringLiteral("[소비자용]"));
        QCOMPARE(s.dateTime, QStringLiteral("261214-102030"));
        QCOMPARE(s.pmoCmitNo, QStringLiteral("12345678"));
        QCOMPARE(s.pmoCmitDate, QStringLiteral("261214"));
        QCOMPARE(s.extras, QStringList{QStringLiteral("문의 126")});

        // The first character of the first field is skipped before the date is read, and the
        // approval number stands in the ninth field.
        const QString kftc = QStringList{QChar(0) + QStringLiteral("261214102030"), "000", "", "", "", "", "", "", " 55554444 "}.join(FS);
        const CashBillApproval k = gtCashBillKftcApproval(kftc, 1);
        QCOMPARE(k.title, QStringLiteral("[사업자용현금영수증]"));
        QCOMPARE(k.dateTime, QStringLiteral("261214-102030"));
        QCOMPARE(k.pmoCmitNo, QStringLiteral("55554444"));
        QCOMPARE(k.pmoCmitDate, QStringLiteral("261214"));

        QString star = sp(200);
        // Same-length replacements keep the later offsets in place. Star's date keeps its century
        // and its approval number its leading zeros.
        star.replace(34, 8, QStringLiteral("20261214")).replace(49, 12, QStringLiteral("000077778888"));
        const CashBillApproval t = gtCashBillStarApproval(star, 0);
        QCOMPARE(t.title, QStringLiteral("[소비자용현금영수증]"));
        QCOMPARE(t.pmoCmitNo, QStringLiteral("000077778888"));
        QCOMPARE(t.pmoCmitDate, QStringLiteral("20261214"));
    }
};

QTEST_MAIN(TstCashBillVan)
#include "tst_cash_bill_van.moc"
