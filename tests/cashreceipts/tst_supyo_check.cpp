// Cheque inquiries of KFTC, Smartro and Star byte by byte, and what each network's answer shows.
#include <QtTest>

#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/supyo_check.h"
#include "foundation/text_bytes.h"

namespace {
// Field separator, byte 0x1C. The expected texts below are spelled out field by field around it.
const QString FS(QChar(28));
const QString CR(QChar(13));

// The face value (300000) and the typed amount (250000) differ, so an expected text shows which of
// the two a network was sent. The eleven-digit account is long enough to show where a
// six-character field cuts it.
SupyoInput sample(bool personal, const QString &account = QStringLiteral("98765432101"))
{
    SupyoInput in;
    in.suNo = QStringLiteral("12345678");
    in.bnkCode = QStringLiteral("11");
    in.jiCode = QStringLiteral("0123");
    in.gNo = account;
    in.balDate = QStringLiteral("261201");
    in.personal = personal;
    in.kindCode = QStringLiteral("14");
    in.faceAmount = QStringLiteral("300000");
    in.typedAmount = QStringLiteral("250000");
    in.danId = QStringLiteral("SIM00001");
    in.counter = Currency(41);
    return in;
}

// A reply laid out by 1-based byte positions, spaces between.
QString at(std::initializer_list<std::pair<int, QString>> parts)
{
    // Each part overwrites as many characters as it holds, so the length stays 300 and later parts
    // keep their positions. Position 1 is index 0; a position of 0 would give index -1.
    QString r(300, u' ');
    for (const auto &[pos, text] : parts) r.replace(pos - 1, text.size(), text);
    return r;
}
} // namespace

// Pure text checks with no database, window or simulator. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row.
class TstSupyoCheck : public QObject {
    Q_OBJECT
private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("expected");
        // Cheque number, bank code and branch code run together without separators: 8 + 2 + 4 = 14
        // digits.
        const QString data = QStringLiteral("12345678110123");
        QTest::newRow("KFTC bank cheque: face value, kind code, date, account")
            << gsSupyoKftcText(sample(false))
            << QStringLiteral("300000") + FS + "4" + FS + data + "14" + "261201" + "98765432101" + FS + "0000000041";
        // Against the row above, the mark is 5 instead of 4, the date is left out, and the account
        // comes before the kind code.
        QTest::newRow("KFTC personal cheque: typed amount, account before the kind code")
            << gsSupyoKftcText(sample(true)) << QStringLiteral("250000") + FS + "5" + FS + data + "98765432101" + "14" + FS + "0000000041";
        // The account 98765432101 keeps its last six digits, 432101. The leading 0085 equals the
        // number of characters that follow it, the closing CR included, so a change to a field's
        // width changes this number too.
        QTest::newRow("Smartro pad, bank cheque: account right-aligned in 6")
            << gsSupyoSmartro(true, sample(false), QStringLiteral("261214"))
            << QStringLiteral("0085POS020026121400004130") + "0260" + FS + "SIM00001" + FS + "02" + FS + "00" + FS + data + "432101" + FS
                   + "261201" + FS + "14" + FS + "000000300000" + CR;
        // The account 123 is filled with three blanks on the left, so the text has the same length
        // as the row above and 0085 still holds.
        QTest::newRow("Smartro server, personal cheque, short account")
            << gsSupyoSmartro(false, sample(true, QStringLiteral("123")), QStringLiteral("261214"))
            << QStringLiteral("0085POS020026121400004130") + "0017" + FS + "SIM00001" + FS + "02" + FS + "01" + FS + data + "   123" + FS
                   + "261201" + FS + "14" + FS + "000000250000" + CR;
        QTest::newRow("Star bank cheque")
            << gsSupyoStar(sample(false)) << QStringLiteral("020015SIM00001@") + data + "14" + "000000300000" + "98765432101" + "261201";
        QTest::newRow("Star personal cheque: typed amount")
            << gsSupyoStar(sample(true)) << QStringLiteral("020015SIM00001@") + data + "14" + "000000250000" + "98765432101" + "261201";
    }
    void requests()
    {
        QFETCH(QString, made);
        QFETCH(QString, expected);
        QCOMPARE(made, expected);
    }

    // KFTC: field 1 (074 spelled out), field 5; the counter follows a different echo in field 6.
    void kftcAnswers_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("msg1");
        QTest::addColumn<QString>("msg2");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<qint64>("counter");
        // Three empty fields stand between the code in field 1 and the text in field 5. The blank
        // at the end of the text must be gone in msg2.
        auto reply = [](const QString &code, const QString &echo) {
            return QString(QChar(0)) + "261214101010" + FS + code + FS + FS + FS + FS + QStringLiteral("응답 내용 ") + FS + echo + FS;
        };
        // The echo equals the counter of 41 that the test passes in, so the counter is not
        // reported as moved and the last column is not compared.
        QTest::newRow("074 stolen, echo matches") << reply("074", "0000000041") << "074-미사고 신고수표" << "응답 내용" << false << qint64(41);
        QTest::newRow("sound, empty echo sets 1") << reply("000", "") << "000" << "응답 내용" << true << qint64(1);
        // 40 + 1 gives 41, the value already held, yet the answer counts as moved: the flag
        // follows the difference between echo and counter, not the resulting number.
        QTest::newRow("echo 41 of another counter") << reply("000", "0000000040") << "000" << "응답 내용" << true << qint64(41);
        QTest::newRow("echo beyond ten digits gives 0") << reply("000", "99999999999") << "000" << "응답 내용" << true << qint64(0);
    }
    void kftcAnswers()
    {
        QFETCH(QString, reply);
        QFETCH(QString, msg1);
        QFETCH(QString, msg2);
        QFETCH(bool, moved);
        QFETCH(qint64, counter);
        const SupyoKftcAnswer k = gtSupyoKftcAnswer(reply, Currency(41));
        QVERIFY(k.answer.writesMsg1);
        QCOMPARE(k.answer.msg1, msg1);
        QCOMPARE(k.answer.msg2, msg2);
        QCOMPARE(k.counterMoved, moved);
        // The counter is compared just for answers that move it.
        if (moved) QCOMPARE(k.counter, Currency(counter));
    }

    void unreadableAnswers()
    {
        // A single NUL has no separators at all. Five separators make fields 0 to 5, one short of
        // the echo in field 6, and the Smartro reply with four ends at field 4, before the text in
        // field 5. Each must throw rather than yield empty messages.
        QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtSupyoKftcAnswer(QString(QChar(0)), Currency(41)));
        QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtSupyoKftcAnswer(QString(5, QChar(28)), Currency(41)));
        QVERIFY_THROWS_EXCEPTION(CashBillUnreadable, gtSupyoSmartroAnswer(QString(4, QChar(28))));
    }

    void otherAnswers()
    {
        // Field 2 becomes msg1 with its blanks trimmed, field 5 becomes msg2.
        const SupyoAnswer s = gtSupyoSmartroAnswer(QStringLiteral("POS0210") + FS + "SIM00001" + FS + " 74 " + FS + "261214" + FS + "101010" + FS
                                                   + QStringLiteral("사고수표") + FS + CR);
        QVERIFY(s.writesMsg1 && s.writesMsg2);
        QCOMPARE(s.msg1, QStringLiteral("74"));
        QCOMPARE(s.msg2, QStringLiteral("사고수표"));

        // Star: bytes 46-126 and 127-226.
        const SupyoAnswer t = gtSupyoStarAnswer(at({{1, QStringLiteral("0210")}, {46, QStringLiteral("0000")}, {127, QStringLiteral("정상 수표")}}));
        QCOMPARE(t.msg1, QStringLiteral("0000"));
        QCOMPARE(t.msg2, QStringLiteral("정상 수표"));

        // The code sits at offset 110 and the text at offset 114, counted from 0. Code 0000 writes
        // a fixed text to msg1 and leaves msg2 alone.
        QByteArray block(172, '\0');
        block.replace(110, 4, "0000");
        const SupyoAnswer ok = gtSupyoKocesAnswer(block);
        QVERIFY(ok.writesMsg1 && !ok.writesMsg2);
        QCOMPARE(ok.msg1, QStringLiteral("정상수표"));
        block.replace(110, 4, "0074");
        const QByteArray text = gbToCp949(QStringLiteral("미사고 신고수표"));
        // The size is taken after conversion to CP949, where the text has 7 × 2 + 1 = 15 bytes, so
        // the block stays 172 bytes long. The NUL bytes after it must not reach msg2.
        block.replace(114, text.size(), text);
        const SupyoAnswer bad = gtSupyoKocesAnswer(block);
        QVERIFY(!bad.writesMsg1 && bad.writesMsg2);
        QCOMPARE(bad.msg2, QStringLiteral("미사고 신고수표"));
    }

    // KOCES cash receipt: the record's date and time printed as yyyy.mm.dd-hh:mm:ss, its first 8 digits kept.
    void kocesApproval()
    {
        const CashBillApproval a = gtCashBillKocesApproval(QStringLiteral("20261214101112"), QStringLiteral("12345678"), 1);
        QCOMPARE(a.title, QStringLiteral("[사업자용현금영수증]"));
        QCOMPARE(a.dateTime, QStringLiteral("2026.12.14-10:11:12"));
        // The approval number comes back unchanged in two fields, cmitNo and pmoCmitNo.
        QCOMPARE(a.cmitNo, QStringLiteral("12345678"));
        QCOMPARE(a.pmoCmitNo, QStringLiteral("12345678"));
        QCOMPARE(a.pmoCmitDate, QStringLiteral("20261214"));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(TstSupyoCheck)
#include "tst_supyo_check.moc"
