// Cash-receipt requests, reply checks and the slip, byte by byte.
#include <QtTest>

#include "cashreceipts/cash_bill.h"
#include "foundation/text_bytes.h"

namespace {
// Checks cash-receipt handling in the order a receipt passes through it: splitting the amount into
// supply value and VAT, building the KICC request for the library or the pad, judging the reply,
// reading the approval and printing the slip. The functions get their input as arguments and
// return texts or small structs, so the tests need no setup and can run in any order. sample()
// supplies the request input and libReply() the library's answer.
const QString FS(QChar(28));

CashBillInput sample(const QString &card, Currency gum)
{
    CashBillInput in;
    in.cardNo = card;
    in.gum = gum;
    // VAT is derived from the amount by the function under test: 15000 gives 1364, the figure the
    // pad request must show.
    in.buga = gtCashBillTax(gum).buga;
    in.danId = QStringLiteral("SIM00001");
    in.counter = Currency(125);
    in.reason = QStringLiteral("2");
    in.cancelNo = QStringLiteral("12345678");
    in.cancelDate = QStringLiteral("261201");
    in.kiccIdent = QStringLiteral("VU1011234567890");
    return in;
}

// Builds a reply of 17 fields and then keeps the first ones, so a test can shorten it. Offsets
// count from 0: code at 2, time at 5, approval number at 7, title at 9, and the extra line at 15,
// which the padding loop keeps in place.
QString libReply(const QString &echo, const QString &code, int fields = 17)
{
    QStringList f{QChar(2) + QStringLiteral("EFYY102030B1= ") + echo + QStringLiteral("40"), QStringLiteral("SIM00001"), code,
                  QString(), QString(), QStringLiteral("2612141020301"), QStringLiteral("15000"), QStringLiteral(" 87654321 "),
                  QString(), QStringLiteral("CR1[소비자 소득공제용]")};
    while (f.size() < 15) f << QString();
    f << QStringLiteral("현금영수증 문의 126") << QStringLiteral("\x03\r");
    return QStringList(f.mid(0, fields)).join(FS);
}
} // namespace

class TstCashBill : public QObject {
    Q_OBJECT
private slots:
    void supplyAndVat_data()
    {
        QTest::addColumn<Currency>("gum");
        QTest::addColumn<Currency>("tax");
        QTest::addColumn<Currency>("buga");
        // The supply value is the amount divided by 1.1 and rounded to a whole number, and VAT is
        // the rest, so the two add up to the amount: 12345 / 1.1 = 11222.7 gives 11223 and 1122. A
        // negative amount is split the same way.
        QTest::newRow("1,000") << Currency(1000) << Currency(909) << Currency(91);
        QTest::newRow("12,345") << Currency(12345) << Currency(11223) << Currency(1122);
        QTest::newRow("cancel -11,000") << Currency(-11000) << Currency(-10000) << Currency(-1000);
    }
    void supplyAndVat()
    {
        QFETCH(Currency, gum);
        QFETCH(Currency, tax);
        QFETCH(Currency, buga);
        const CashBillTax t = gtCashBillTax(gum);
        QCOMPARE(t.tax, tax);
        QCOMPARE(t.buga, buga);
    }

    void kiccLibraryRequest_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint16>("saup");
        QTest::addColumn<QString>("expected");
        const QString head = QChar(2) + QStringLiteral("EFYY102030B1= 012540") + FS + QStringLiteral("SIM00001") + FS;
        const QString tail = QString(6, QChar(28)) + QChar(3) + QChar(13);
        // Counter 125 is sent as 0125, followed by 40. "@" marks the typed phone number and "A"
        // the card; the consumer row also has one more empty field before the amount. The rows
        // change number and saup together.
        QTest::newRow("typed phone, consumer") << "01012345678" << qint16(0)
            << head + "@01012345678" + FS + FS + FS + "15000" + FS + "00" + tail;
        QTest::newRow("swiped card, business") << "9410123412341234" << qint16(1)
            << head + "A9410123412341234" + FS + FS + "15000" + FS + "01" + tail;
    }
    void kiccLibraryRequest()
    {
        QFETCH(QString, card);
        QFETCH(qint16, saup);
        QFETCH(QString, expected);
        CashBillInput in = sample(card, Currency(15000));
        in.saup = saup;
        QCOMPARE(gsCashBillKiccLib(in, QTime(10, 20, 30)), expected);
    }

    void kiccPadRequest()
    {
        const QString issue = gsCashBillKiccPad(0, sample(QStringLiteral("01012345678"), Currency(15000)));
        QCOMPARE(issue.size(), 324);
        QCOMPARE(issue.left(18), QStringLiteral("B1= 49SIM00001   @"));
        QCOMPARE(issue.mid(18, 37), QStringLiteral("01012345678").leftJustified(37));
        // Offset 59 holds the reason, blank when issuing although the input carries one. The
        // amount fills nine places from 61, and 00 follows.
        QCOMPARE(issue.mid(59, 13), QStringLiteral("  15000    00"));
        QCOMPARE(issue.mid(90, 18), QString(18, u' '));
        // VAT fills nine places from 133, which puts the N at 142.
        QCOMPARE(issue.mid(133, 10), QStringLiteral("1364     N"));
        QCOMPARE(issue.mid(247, 60), QString(60, u' '));
        QCOMPARE(issue.right(17), QStringLiteral(" VU1011234567890 "));

        const QString cancel = gsCashBillKiccPad(1, sample(QStringLiteral("9410123412341234"), Currency(-15000)));
        QCOMPARE(cancel.size(), 324);
        QCOMPARE(cancel.left(18), QStringLiteral("B2= 49SIM00001   A"));
        // The cancelled amount is -15000 but goes out without its sign; B2 in the header tells the
        // two apart. The reason 2 now appears at 59.
        QCOMPARE(cancel.mid(59, 13), QStringLiteral("2 15000    00"));
        QCOMPARE(cancel.mid(90, 18), QStringLiteral("12345678    261201"));
        // A cancellation leaves the VAT place blank.
        QCOMPARE(cancel.mid(133, 10), QStringLiteral("         N"));
        QCOMPARE(cancel.mid(247, 60), QStringLiteral("FOMHXH=33127258494592") + QString(39, u' '));
        QVERIFY(gsCashBillKiccPad(2, sample(QStringLiteral("1"), Currency(15000))).isEmpty());
    }

    void kiccLibraryReplyCheck_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("failText");
        QTest::newRow("approved, echo in step") << libReply("0125", "0000") << 0 << false << 0 << QString();
        // The echo is handled apart from the code: 0123 against counter 125 moves the counter to
        // 123 + 1 = 124 whether the receipt was refused or, as in the next row, approved. The
        // refusal's number is the first four characters, while the message keeps the whole field.
        QTest::newRow("refused, echo behind: counter resynced") << libReply("0123", "8001한도초과") << 8001 << true << 124
                                                                << QStringLiteral("응답코드:8001한도초과,응답에 문제가있습니다.");
        QTest::newRow("approved, echo behind") << libReply("0123", "0000") << 0 << true << 124 << QString();
        QTest::newRow("blank code is no approval") << libReply("0125", "    ") << 999 << false << 0
                                                   << QStringLiteral("응답코드:    ,응답에 문제가있습니다.");
        // All four digits are needed: "00" is not taken as the number 0, which would mean
        // approved.
        QTest::newRow("short code is no approval") << libReply("0125", "00") << 999 << false << 0
                                                   << QStringLiteral("응답코드:00,응답에 문제가있습니다.");
    }
    void kiccLibraryReplyCheck()
    {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(bool, moved);
        QFETCH(int, counter);
        QFETCH(QString, failText);
        const CashBillJudged j = gtCashBillKiccLibCheck(reply, Currency(125));
        QCOMPARE(int(j.result), result);
        QCOMPARE(j.counterMoved, moved);
        // The counter field is compared just when the counter moved; otherwise moved == false is
        // the whole statement.
        if (moved) QCOMPARE(j.counter, Currency(counter));
        QCOMPARE(j.failText, failText);
    }

    void tooFewFieldsAreUnreadable()
    {
        // Two fields end before the code. The approval reader also rejects twelve, even though the
        // approval number is already among them, so a cut-off reply never yields half an approval.
        QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtCashBillKiccLibCheck(libReply("0123", "0000", 2), Currency(125)));
        QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtCashBillKiccLibApproval(libReply("0125", "0000", 12)));
    }

    void kiccPadReplyCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("approved") << "0000" << 0;
        QTest::newRow("refused") << "8001" << 8001;
        QTest::newRow("blank") << "    " << 999;
        QTest::newRow("not a number") << "AB12" << 999;
    }
    void kiccPadReplyCheck()
    {
        QFETCH(QString, code);
        QFETCH(int, result);
        QString reply = QStringLiteral("B1=49   ") + code + QString(188, u' ');
        // Eight blanks give way to four Korean characters, which take two bytes each in CP949. The
        // text gets four characters shorter, but its encoded length stays 200 bytes. The message
        // follows the code, so the code's place at offset 8 is not touched.
        reply.replace(135, 8, QStringLiteral("거래거절"));
        const CashBillJudged j = gtCashBillKiccPadCheck(reply);
        QCOMPARE(int(j.result), result);
        // The pad's refusal shows the message from the reply, where the library's shows the code
        // field.
        if (result != 0) QVERIFY(j.failText.startsWith(QStringLiteral("응답코드:거래거절")));
        if (result != 0) QVERIFY(j.failText.endsWith(QStringLiteral(",응답에 문제가있습니다.")));
    }

    void kiccLibraryApproval()
    {
        // The approval is cleaned while it is read: the title loses its leading CR1, the
        // thirteenth digit of the time is dropped, the number is trimmed and the extra line loses
        // its inner blanks.
        const CashBillApproval a = gtCashBillKiccLibApproval(libReply("0125", "0000"));
        QCOMPARE(a.title, QStringLiteral("[소비자 소득공제용]"));
        QCOMPARE(a.dateTime, QStringLiteral("261214-102030"));
        QCOMPARE(a.pmoCmitNo, QStringLiteral("87654321"));
        QCOMPARE(a.pmoCmitDate, QStringLiteral("261214"));
        QCOMPARE(a.extras, QStringList{QStringLiteral("현금영수증문의126")});
    }

    // The whole consumer slip, and the number masked on it.
    void slipBytes_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint16>("saup");
        QTest::addColumn<qint64>("gum");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // saup picks the title and the kind of number picks the mask: a phone number keeps three
        // digits in front and four at the end, a card six and four.
        QTest::newRow("consumer, phone") << "01012345678" << qint16(0) << qint64(15000) << "[소비자용현금영수증]" << "010****5678";
        QTest::newRow("business, card") << "9410123412341234" << qint16(1) << qint64(15000) << "[사업자용현금영수증]" << "941012******1234";
        QTest::newRow("cancellation") << "01012345678" << qint16(0) << qint64(-15000) << "[소비자용현금영수증]" << "010****5678";
    }
    void slipBytes()
    {
        QFETCH(QString, card);
        QFETCH(qint16, saup);
        QFETCH(qint64, gum);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QString reply = QString(200, u' ');
        reply.replace(19, 12, QStringLiteral("261214102030"));
        reply.replace(44, 8, QStringLiteral("87654321"));
        const CashBillApproval a = gtCashBillKiccPadApproval(reply, saup);
        const CashBillShop shop{QStringLiteral("시뮬상점"), QStringLiteral("02-123-4567"), QStringLiteral("서울시 중구"),
                                QStringLiteral("1234567890"), QStringLiteral("홍길동"), QStringLiteral("소매"), QStringLiteral("잡화")};
        const QByteArray got = gbCashBillSlip(a, shop, QStringLiteral("20261214"), QStringLiteral("KICC"), QStringLiteral("SIM00001"), card, Currency(gum));
        const QString amount = QString::number(gum);
        // Labelled lines are 40 columns wide, counting a Korean character as two: the label takes
        // 12 and the value is set right in the other 28. An amount of -15000 therefore gets 22
        // blanks, one fewer than 15000. The escape before "d" is a literal of its own because d is
        // a hex digit and would join \x1b.
        const QStringList lines{
            QStringLiteral("\x1b!") + QChar(32) + title,
            QString(),
            QStringLiteral("시뮬상점"),
            QStringLiteral("\x1b!") + QChar(0) + QStringLiteral("Date: 2026.12.14        Tel: 02-123-4567"),
            QStringLiteral("서울시 중구") + QString(29, u' '),
            QStringLiteral("123-45-67890        홍길동") + QString(14, u' '),
            QStringLiteral("소매") + QString(16, u' ') + QStringLiteral("잡화") + QString(10, u' '),
            QString(40, u'-'),
            QStringLiteral("밴사제출  : ") + QString(24, u' ') + QStringLiteral("KICC"),
            QStringLiteral("단말기번호: ") + QString(20, u' ') + QStringLiteral("SIM00001"),
            QStringLiteral("회원번호  : ") + QString(28 - shown.size(), u' ') + shown,
            QStringLiteral("거래일시  : ") + QString(15, u' ') + QStringLiteral("261214-102030"),
            QStringLiteral("승인번호  : ") + QString(20, u' ') + QStringLiteral("87654321"),
            QStringLiteral("승인금액  : ") + QString(28 - amount.size(), u' ') + amount,
            QString(40, u'-'),
            QString(),
            QStringLiteral("\x1b") + QStringLiteral("d") + QChar(3),
            QStringLiteral("\x1bi"),
        };
        // Splitting at CR LF also proves that the last command has no line end after it, as that
        // would add an empty entry.
        QCOMPARE(gsFromCp949(got).split(QStringLiteral("\r\n")), lines);
        // The full number must not appear anywhere in the bytes, not just be masked on its own
        // line.
        QVERIFY(!got.contains(card.toLatin1()));
    }
};

QTEST_MAIN(TstCashBill)
#include "tst_cash_bill.moc"
