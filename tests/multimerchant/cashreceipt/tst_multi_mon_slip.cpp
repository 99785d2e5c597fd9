// The multi-merchant cash-receipt slip, byte by byte.
#include <QtTest>

#include "foundation/text_bytes.h"
#include "multimerchant/cashreceipt/multi_mon_slip.h"

namespace {
// One expected slip line: the text as CP949 bytes, closed by CRLF. Widths on the slip count these
// bytes, and a Hangul syllable takes two of them.
QByteArray L(const QString &t) { return gbToCp949(t) + "\r\n"; }
const QString kRule(40, u'-');
// Right-aligns by padding on the left and keeping the last 28 characters: "KICC" gets 24 blanks,
// and a longer value would lose its left end. It counts characters, not CP949 bytes, so it fits
// ASCII values.
QString r28(const QString &v) { return (QString(28, u' ') + v).right(28); }

// Slots 0 and 2 are filled and slot 1 is left empty, so the slip has to step over a gap. The null
// written date makes the slip print today's date, 2026.12.14.
MultiMonSlipInput sample(qint16 saup, qint16 van)
{
    MultiMonSlipInput in;
    in.shop = {QStringLiteral("복수마트"), QStringLiteral("02-123-4567"), QStringLiteral("서울시 중구 1"), QStringLiteral("1234567890"),
               QStringLiteral("홍길동"), QStringLiteral("소매"), QStringLiteral("잡화")};
    in.saup = saup;
    in.wrtDate = QString();
    in.today = QDate(2026, 12, 14);
    in.van = van;
    in.cardNo = QStringLiteral("01012345678");
    in.totalText = QStringLiteral("30,000");
    in.cmitDate0 = QStringLiteral("261214");
    in.slotRows[0] = {true, QStringLiteral("KICC0001"), QStringLiteral("11110000"), Currency(10000)};
    in.slotRows[2] = {true, QStringLiteral("KICC0003"), QStringLiteral("22220000"), Currency(20000)};
    in.merchants[2] = {QStringLiteral("둘째상회"), QStringLiteral("2223344444"), QStringLiteral("김대표")};
    return in;
}

// Most lines are two pieces of 20 bytes: the shop name is 8 bytes plus 12 blanks, and the date and
// telephone pieces fill 20 each. The address takes all 40 (13 bytes plus 27 blanks), while the
// last piece of the trade line is 14 wide.
QByteArray header(const QString &title)
{
    QByteArray b("\x1b\x21\x20");
    b += L(title);
    b += "\r\n";
    b += L(QStringLiteral("복수마트            "));
    // The length is given because the third byte is zero; without it the array would end after two
    // bytes.
    b += QByteArray("\x1b\x21\x00", 3);
    b += L(QStringLiteral("Date: 2026.12.14    ") + QStringLiteral("    Tel: 02-123-4567"));
    b += L(QStringLiteral("서울시 중구 1") + QString(27, u' '));
    b += L(QStringLiteral("123-45-67890        ") + QStringLiteral("홍길동") + QString(14, u' '));
    b += L(QStringLiteral("소매") + QString(16, u' ') + QStringLiteral("잡화") + QString(10, u' '));
    b += L(kRule);
    return b;
}
const QByteArray kTail = QByteArray("\r\n") + "\x1b\x64\x03\r\n" + "\x1b\x69";

// Slot 0 prints under the shop's own header, while slot 2 first names its merchant. The amounts
// are parameters because a cancellation changes their sign and leaves the other lines alone.
QByteArray kiccBlocks(const QString &amount0, const QString &amount2)
{
    QByteArray b;
    b += L(QStringLiteral("밴사제출  : ") + r28(QStringLiteral("KICC")));
    // The first seven characters stay readable and four asterisks follow, whatever the length:
    // 01012345678 gives 0101234****, and 1234 in lineRules gives 1234****.
    b += L(QStringLiteral("회원번호  : ") + r28(QStringLiteral("0101234****")));
    b += L(QStringLiteral("거래일시  : ") + r28(QStringLiteral("261214")));
    b += L(QStringLiteral("합계금액  : ") + r28(QStringLiteral("30,000")));
    b += L(kRule);
    b += L(QStringLiteral("단말기번호: ") + r28(QStringLiteral("KICC0001")));
    b += L(QStringLiteral("승인번호  : ") + r28(QStringLiteral("11110000")));
    b += L(QStringLiteral("승인금액  : ") + r28(amount0));
    b += L(kRule);
    // Padded by hand, since the name is 4 characters but 8 bytes: 20 blanks and 8 bytes make 28,
    // where r28 would add 24 blanks.
    b += L(QStringLiteral("상     호: ") + QString(20, u' ') + QStringLiteral("둘째상회"));
    b += L(QStringLiteral("사업자번호: 222-33-44444  대표자: 김대표"));
    b += L(QStringLiteral("단말기번호: ") + r28(QStringLiteral("KICC0003")));
    b += L(QStringLiteral("승인번호  : ") + r28(QStringLiteral("22220000")));
    b += L(QStringLiteral("승인금액  : ") + r28(amount2));
    b += L(kRule);
    return b;
}
} // namespace

class TstMultiMonSlip : public QObject {
    Q_OBJECT
private slots:
    void slips_data()
    {
        QTest::addColumn<qint16>("saup");
        QTest::addColumn<qint16>("van");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("expected");
        // The titles fit their 20 bytes whole.
        QTest::newRow("consumer, slots 0 and 2") << qint16(0) << qint16(1) << false
                                                 << header(QStringLiteral("[소비자용현금영수증]")) + kiccBlocks(QStringLiteral("10,000"), QStringLiteral("20,000")) + kTail;
        QTest::newRow("business") << qint16(1) << qint16(1) << false
                                  << header(QStringLiteral("[사업자용현금영수증]")) + kiccBlocks(QStringLiteral("10,000"), QStringLiteral("20,000")) + kTail;
        QTest::newRow("cancellation") << qint16(0) << qint16(1) << true
                                      << header(QStringLiteral("[소비자용현금영수증]")) + kiccBlocks(QStringLiteral("-10,000"), QStringLiteral("-20,000")) + kTail;
        // The slots are filled here as in the other rows, so it is the van value alone that drops
        // the blocks.
        QTest::newRow("KFTC: the header only") << qint16(0) << qint16(2) << false << header(QStringLiteral("[소비자용현금영수증]")) + kTail;
        QTest::newRow("third state: no title") << qint16(2) << qint16(2) << false << header(QString()) + kTail;
    }
    void slips()
    {
        QFETCH(qint16, saup);
        QFETCH(qint16, van);
        QFETCH(bool, cancel);
        QFETCH(QByteArray, expected);
        MultiMonSlipInput in = sample(saup, van);
        // The total is ready-made text and stays "30,000"; only the slot amounts turn negative.
        if (cancel) {
            in.slotRows[0].money = Currency(-10000);
            in.slotRows[2].money = Currency(-20000);
        }
        const QByteArray slip = gbMultiMonSlip(in);
        // QCOMPARE leaves the function at the first differing line, so a failure shows readable
        // text instead of a byte dump. value() yields an empty array past the end of the shorter
        // slip, and the byte comparison below still decides.
        if (slip != expected) {
            const QList<QByteArray> a = slip.split('\n'), b = expected.split('\n');
            for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
                QCOMPARE(gsFromCp949(a.value(i)), gsFromCp949(b.value(i)));
        }
        QCOMPARE(slip, expected);
    }

    // The written date, blank pieces and the masks.
    void lineRules()
    {
        MultiMonSlipInput in = sample(0, 10);
        in.wrtDate = QStringLiteral("20240105");
        in.shop.addr.clear();
        in.shop.uptae.clear();
        in.cardNo = QStringLiteral("1234");
        const QList<QByteArray> lines = gbMultiMonSlip(in).split('\n');
        QCOMPARE(gsFromCp949(lines[3]), QStringLiteral("\x1b!") + QChar(0) + QStringLiteral("Date: 2024.01.05    ") + QStringLiteral("    Tel: 02-123-4567\r"));
        QCOMPARE(lines[4], QByteArray("\r"));
        QCOMPARE(gsFromCp949(lines[6]), QStringLiteral("잡화") + QString(10, u' ') + u'\r');
        QCOMPARE(gsFromCp949(lines[8]), QStringLiteral("밴사제출  : ") + r28(QStringLiteral("KIS")) + u'\r');
        QCOMPARE(gsFromCp949(lines[9]), QStringLiteral("회원번호  : ") + r28(QStringLiteral("1234****")) + u'\r');
        // Places are filled from the right, and unused ones turn into blanks while the dashes
        // stay.
        QCOMPARE(gsMultiMonAtMask(QStringLiteral("12345"), QStringLiteral("@@@-@@-@@@@@")), QStringLiteral("   -  -12345"));
        QCOMPARE(gsMultiMonNumberMask(QStringLiteral("123-45-67890"), QStringLiteral("###-##-#####")), QStringLiteral("123-45-67890"));
    }
};

QTEST_GUILESS_MAIN(TstMultiMonSlip)
#include "tst_multi_mon_slip.moc"
