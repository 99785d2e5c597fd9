// Card request texts and reply reading, byte by byte, with the counter they carry and bring back in step.
#include <QtTest>

#include "cards/card_counter.h"
#include "cards/van_messages.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "test_support.h"

namespace {

// Checks the two halves of a card exchange: fsMakeVanSendData turning screen values and settings
// into request bytes, and fiReadVanRecvData turning reply bytes into a result, result boxes, the
// gtCardCmit record and the counter. Requests get their settings as an argument, while the reply
// tests set globals such as giSetVan and gcSetCdCount, which is why init() restores the defaults
// before each row. Replies are either split by FS or laid out at fixed byte positions. A result of
// 0 is success, 999 means no usable answer, and other values are refusals.
const char FS = 28;
// Single-digit hour, minute and second make a missing leading zero show up: the KICC library
// header must read 090807.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 8, 7));

QByteArray sp(int n) { return QByteArray(n, ' '); }
// Cuts as well as fills: a text longer than n loses its end, so the result is n bytes either way.
QByteArray pad(const QByteArray &b, int n) { return (b + sp(n)).left(n); }
QByteArray fields(const QList<QByteArray> &f) { return f.join(FS); }

// A fixed-position reply: each text placed at its 1-based byte position.
QByteArray fixedReply(int size, const QList<QPair<int, QByteArray>> &at)
{
    QByteArray r = sp(size);
    // As many bytes are replaced as are put in, so the reply keeps its size while a text fits
    // inside it. Position 9 becomes offset 8. The order of the pairs does not matter unless they
    // overlap.
    for (const auto &[pos, text] : at) r.replace(pos - 1, text.size(), text);
    return r;
}

VanSettings settings(qint16 van, qint16 signPad, qint64 counter = 0)
{
    VanSettings s;
    s.van = van;
    s.signPad = signPad;
    s.danId = QStringLiteral("SIM00001");
    s.saupNo = QStringLiteral("1234567890");
    s.counter = Currency(counter);
    return s;
}

// The amount carries its thousands comma on purpose, since the requests must send plain digits:
// "12,345" goes out as 12345.
VanScreenValues screen(const QString &card = QStringLiteral("9410123412341234"), const QString &halbu = QStringLiteral("03"),
                       const QString &gum = QStringLiteral("12,345"))
{
    VanScreenValues v;
    v.txtiCard = card;
    v.txtiHalbu = halbu;
    v.txtiGum = gum;
    v.txtiNo = QStringLiteral("12345678");
    v.txtiDate = QStringLiteral("20261213");
    return v;
}

} // namespace

class TstVanMessages : public QObject {
    Q_OBJECT
    QStringList shown;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // Answers message boxes at once, so no test waits for a click, and keeps their text for
        // checking.
        setMsgBoxHook([this](const QString &p, int, const QString &) {
            shown << p;
            return vbOK;
        });
    }
    void init()
    {
        shown.clear();
        SetPosSetDefaults();
        ClearCardCmit();
    }
    void cleanupTestCase() { setMsgBoxHook(nullptr); }

    void kiccPadRequest()
    {
        VanScreenValues v = screen();
        v.kiccPadOpen = true;
        const QByteArray approval = fsMakeVanSendData(0, v, settings(1, 1), kNow);
        // The widths add up to the fixed 324: 18 bytes up to and including the "A", 37 for the
        // card, so instalments begin at offset 59, the amount at 61, the approval number at 90,
        // the date at 102 and the signature flag at 142. The offsets used for the cancellation
        // below come from this sum.
        const QByteArray expected = "D1= 49" + pad("SIM00001", 8) + sp(3) + "A" + pad("9410123412341234", 37) + sp(4) + "03"
                                  + pad("12345", 9) + sp(20) + sp(12) + sp(6) + sp(34) + "Y" + sp(164) + " VU1011234567890 ";
        QCOMPARE(approval, expected);
        QCOMPARE(approval.size(), 324);

        // Long inputs are cut, an empty instalment is "00", the cancellation carries number and date.
        VanScreenValues c = screen(QString(40, u'5'), QString(), QStringLiteral("1,234,567,890"));
        c.txtiDate = QStringLiteral("261213");
        // The id has ten characters for an eight-byte place; without the cut, everything behind it
        // would shift by two.
        VanSettings s = settings(1, 1);
        s.danId = QStringLiteral("ABCDEFGHIJ");
        const QByteArray cancel = fsMakeVanSendData(1, c, s, kNow);
        QCOMPARE(cancel.size(), 324);
        QCOMPARE(cancel.left(2), QByteArray("D2"));
        QCOMPARE(cancel.mid(6, 8), QByteArray("ABCDEFGH"));
        QCOMPARE(cancel.mid(18, 37), QByteArray(37, '5'));
        QCOMPARE(cancel.mid(59, 2), QByteArray("00"));
        // Ten digits meet a nine-byte place, so the last digit is dropped: 1234567890 becomes
        // 123456789.
        QCOMPARE(cancel.mid(61, 9), QByteArray("123456789"));
        QCOMPARE(cancel.mid(90, 12), pad("12345678", 12));
        QCOMPARE(cancel.mid(102, 6), QByteArray("261213"));
        QCOMPARE(cancel.at(142), 'N');
    }

    void kiccSignFlag_data()
    {
        QTest::addColumn<bool>("padOpen");
        QTest::addColumn<int>("signNot");
        QTest::addColumn<char>("flag");
        // Y needs both an open pad and miSignNot at 0; the other two rows break one condition
        // each.
        QTest::newRow("pad open, signature asked") << true << 0 << 'Y';
        QTest::newRow("pad closed") << false << 0 << 'N';
        QTest::newRow("no signature asked") << true << 1 << 'N';
    }
    void kiccSignFlag()
    {
        QFETCH(bool, padOpen);
        QFETCH(int, signNot);
        QFETCH(char, flag);
        VanScreenValues v = screen();
        v.kiccPadOpen = padOpen;
        v.miSignNot = qint16(signNot);
        QCOMPARE(fsMakeVanSendData(0, v, settings(1, 1), kNow).at(142), flag);
    }

    void kiccLibraryRequest_data()
    {
        // With signPad 0 the same network gets FS-separated fields instead of the 324-byte block.
        // Four digits of the counter are sent: 12345 gives 2345 and 7 gives 0007, followed by 40.
        // Approval and cancellation both have twelve fields; the cancellation fills the seventh
        // and eighth with number and date. The literal is split after \x02 because E and F are hex
        // digits and would be read as part of the escape.
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("approval, counter 12345") << 0 << qint64(12345)
            << fields({"\x02" "EFYY090807D1= 234540", "SIM00001", "A9410123412341234", "03", "12345", "", "", "", "", "", "", "\x03\r"});
        QTest::newRow("cancellation, counter 7") << 1 << qint64(7)
            << fields({"\x02" "EFYY090807D4= 000740", "SIM00001", "Q9410123412341234", "03", "12345", "", "12345678", "20261213",
                       "", "", "", "\x03\r"});
    }
    void kiccLibraryRequest()
    {
        QFETCH(int, mode);
        QFETCH(qint64, counter);
        QFETCH(QByteArray, expected);
        const QByteArray r = fsMakeVanSendData(qint16(mode), screen(), settings(1, 0, counter), kNow);
        QCOMPARE(r, expected);
        // Offset 15 follows from the header: one control byte, four letters, six time digits and
        // the four characters of "D1= ".
        QCOMPARE(r.split(FS).first().mid(15, 4), expected.split(FS).first().mid(15, 4)); // the counter at 16..19
    }

    void smartroRequests()
    {
        // Without a pad.
        const QByteArray body = fields({"POS0200261214012345100017", "SIM00001", "00", pad("9410123412341234", 37), "03",
                                        "000000012345", "00000000", "00000000", sp(20) + "\r"});
        // The four-digit prefix counts the bytes after itself. Here nine fields hold 123 bytes and
        // eight separators join them, so the message starts with 0131. The counter takes six
        // digits in this layout, 12345 becoming 012345.
        QCOMPARE(fsMakeVanSendData(0, screen(), settings(5, 0, 12345), kNow), QByteArray::number(body.size()).rightJustified(4, '0') + body);
        const QByteArray cancelBody = fields({"POS0420261214000007110017", "SIM00001", "00", pad("9410123412341234", 37), "03",
                                              "000000012345", "00000000", "00000000", pad("12345678", 12), "202612", sp(20) + "\r"});
        QCOMPARE(fsMakeVanSendData(1, screen(), settings(5, 0, 7), kNow),
                 QByteArray::number(cancelBody.size()).rightJustified(4, '0') + cancelBody);

        // With a pad, no signature: N260, CR after the 16 spaces, the length counts the card part only.
        VanScreenValues v = screen();
        v.miSmtNoSign = 1;
        const QByteArray card = fields({"POS0200261214012345" "10" "N260", "SIM00001", "00", pad("9410123412341234", 37), "03",
                                        "000000012345", "00000000", "00000000", sp(16) + "\r"});
        // Four blanks fewer than without a pad bring the count to 127, sent as 0127.
        QCOMPARE(fsMakeVanSendData(0, v, settings(5, 1, 12345), kNow), QByteArray::number(card.size()).rightJustified(4, '0') + card);

        // With a signature: S260, no CR, the signature part counted; a sign50 of NULs leaves an empty field.
        v.miSmtNoSign = 0;
        // The data holds a control byte and bytes above 0x7F, so any text conversion on the way
        // would change it. Its own length precedes it as four digits, 0006.
        v.msSmtSignData = QByteArray("\x01\x80\xff" "abc", 6);
        v.msSmtSign50 = QByteArray(50, '\0');
        v.msSmtSign32 = QByteArray(32, 'z');
        const QByteArray signedCard = fields({"POS0200261214012345" "10" "S260", "SIM00001", "00", pad("9410123412341234", 37),
                                              "03", "000000012345", "00000000", "00000000", sp(16)});
        const QByteArray sign = QByteArray(1, FS) + "YYYNDB" + FS + "0006" + v.msSmtSignData + FS + FS + QByteArray(32, 'z') + FS
                              + sp(20) + "\r";
        // The card part has 126 bytes without its CR and the signature part 74, so the prefix must
        // be 0200. The CR moves to the very end of the message.
        QCOMPARE(fsMakeVanSendData(0, v, settings(5, 1, 12345), kNow),
                 QByteArray::number(signedCard.size() + sign.size()).rightJustified(4, '0') + signedCard + sign);
    }

    void starRequests()
    {
        // This layout has no separators, so each value must keep its exact width. Four counter
        // digits are sent, 12345 giving 2345 and 7 giving 0007. The approval without a pad ends in
        // the business number filled to 13 bytes; the cancellation with a pad ends after the 16
        // blanks.
        QCOMPARE(fsMakeVanSendData(0, screen(), settings(7, 0, 12345), kNow),
                 "0200" "10" "SIM00001" "2345" "A" + pad("9410123412341234", 37) + "03" "000000012345" "000000000000"
                 "000000000000" "00" + sp(16) + pad("1234567890", 13));
        QCOMPARE(fsMakeVanSendData(1, screen(), settings(7, 1, 7), kNow),
                 "0420" "10" "SIM00001" "0007" "A" + pad("9410123412341234", 37) + "03" "000000012345" + pad("12345678", 12)
                 + "20261213" "00" + sp(16));
    }

    void noRequestOfItsOwn()
    {
        // An empty result is how a caller learns that nothing was built: for these networks in
        // both modes, and below for the three building networks when the mode is neither 0 nor 1.
        for (qint16 van : {0, 2, 3, 4, 6, 8, 9, 10})
            for (qint16 mode : {0, 1}) QVERIFY(fsMakeVanSendData(mode, screen(), settings(van, 0), kNow).isEmpty());
        for (qint16 van : {1, 5, 7}) QVERIFY(fsMakeVanSendData(2, screen(), settings(van, 0), kNow).isEmpty());
    }

    void counterSteps_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("after");
        // The wrap goes to 1, not 0, and happens when the counter already stands at the limit. The
        // same 9999 moves on to 10000 under the larger limit.
        QTest::newRow("9999 wraps under 9999") << qint64(9999) << 9999 << "1";
        QTest::newRow("9999 goes on under 999999") << qint64(9999) << 999999 << "10000";
        QTest::newRow("999999 wraps under 999999") << qint64(999999) << 999999 << "1";
    }
    void counterSteps()
    {
        QFETCH(qint64, before);
        QFETCH(int, limit);
        QFETCH(QString, after);
        gcSetCdCount = Currency(before);
        QVERIFY(CardCounterStep(limit));
        QCOMPARE(gsCyText(gcSetCdCount, 0), after);
        // The step must reach the stored setting as well as the global, or the two would disagree.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), after);
    }

    // Replies of every network: the result, the boxes, the record and the counter.
    void replies_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("signPad");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("meipCode"); // as stored in the record ("" when cleared)
        QTest::addColumn<QString>("counter");  // after the reply, counter was 123

        // Acquirer codes are stored with four digits, whatever width the reply uses: 012 here
        // becomes 0012, and the later rows turn 026, 11 and 05 into 0026, 0011 and 0005.
        const QByteArray pad0 = fixedReply(200, {{9, "0000"}, {13, "012"}, {20, "261214"}, {45, "12345678"}, {92, "KICCCARD"},
                                                 {106, "MERCHANT1"}, {121, "ACQ"}, {136, " OK  DONE "}});
        QTest::newRow("kicc pad approved") << 1 << 1 << 0 << pad0 << 0 << "12345678    " << "261214" << "0012" << "123";
        // A refusal still fills the boxes with the raw fixed-width text, so "X" arrives with
        // eleven blanks and the missing date as six. The record is cleared.
        QTest::newRow("kicc pad refused") << 1 << 1 << 0 << fixedReply(200, {{9, "7001"}, {45, "X"}}) << 7001 << "X           " << "      " << "" << "123";
        // A blank code must not be read as the number 0, since 0 means approved; the same goes for
        // a code with letters in it.
        QTest::newRow("kicc pad blank code") << 1 << 1 << 0 << fixedReply(200, {{45, "1"}}) << 999 << "" << "" << "" << "123";
        QTest::newRow("kicc pad letters in code") << 1 << 1 << 0 << fixedReply(200, {{9, "00A0"}}) << 999 << "" << "" << "" << "123";
        QTest::newRow("kicc pad too short") << 1 << 1 << 0 << QByteArray("D1=49   00") << 999 << "" << "" << "" << "123";

        // Builds a KICC library reply of fifteen fields: the echoed counter sits in the header,
        // the code is the third field and the approval number the eighth. The date box takes the
        // first six digits of 261214090807.
        auto lib = [](const QByteArray &echo, const QByteArray &code, const QByteArray &no = "87654321") {
            return fields({"\x02" "EFYY090807D1= " + echo + "40", "SIM00001", code, "026", "03", "261214090807", "12345", no,
                           "", "01CARDNAME", "MERCH", "ACQNAME", "", " APPROVED OK", "\x03\r"});
        };
        // An echo that differs from the counter wins, and the counter becomes the echo plus one:
        // 123 with echo 0456 gives 457. An equal echo, as in the next row, leaves 123 alone.
        QTest::newRow("kicc library approved, echo moves counter") << 1 << 0 << 0 << lib("0456", "0000") << 0 << "87654321"
                                                                   << "261214" << "0026" << "457";
        QTest::newRow("kicc library refused, echo equal") << 1 << 0 << 0 << lib("0123", "7001") << 7001 << "87654321" << "261214"
                                                          << "" << "123";
        QTest::newRow("kicc library short reply") << 1 << 0 << 0 << fields({"x", "y"}) << 999 << "" << "" << "" << "123";
        QTest::newRow("kicc library blank reply") << 1 << 0 << 0 << QByteArray(1042, '\0') << 999 << "" << "" << "" << "123";
        QTest::newRow("kicc library blank code") << 1 << 0 << 0 << lib("0123", "    ") << 999 << "" << "" << "" << "123";

        // The list is cut to n fields, so 11 drops the echoed counter, which is the twelfth, and
        // the reply counts as unreadable although its code says 000.
        auto kftc = [](const QByteArray &code, int n, const QByteArray &no = "K1", const QByteArray &echo = "0000000123") {
            QList<QByteArray> f{"261214", code, "", "", "", "", "", "", no, "M1", "MSG", echo, "CARD", "11", "ACQ"};
            return fields(f.mid(0, n));
        };
        QTest::newRow("kftc trimmed 000") << 2 << 0 << 0 << kftc(" 000 ", 15) << 0 << "K1" << "261214" << "0011" << "123";
        // The code is compared as trimmed text, not as a number: " 000 " approves, while 0000 has
        // the same value and is still refused.
        QTest::newRow("kftc 0000 refused") << 2 << 0 << 0 << kftc("0000", 15) << 1 << "K1" << "261214" << "" << "123";
        QTest::newRow("kftc fewer than 12 fields") << 2 << 0 << 0 << kftc("000", 11) << 999 << "" << "" << "" << "123";

        // The third field is the code and the eleventh the approval number. Code 00 is not enough
        // in an approval: an empty number or a plain 0 gives 1, a refusal that clears the record
        // and shows no box.
        auto smt = [](const QByteArray &f3, const QByteArray &f11) {
            return fields({"a", "b", f3, "20261214", "", "", "CARD", "0007", "GAM", "", f11, "", " M1 ", " M2 "});
        };
        QTest::newRow("smartro approved") << 5 << 0 << 0 << smt("00", "12345678") << 0 << "12345678" << "261214" << "0007" << "123";
        QTest::newRow("smartro zero number") << 5 << 0 << 0 << smt("00", "0") << 1 << "0" << "261214" << "" << "123";
        QTest::newRow("smartro empty number") << 5 << 0 << 0 << smt("00", "") << 1 << "" << "261214" << "" << "123";

        // Date at 35, approval number at 50 and acquirer code at 82. The refused row has a number
        // but neither of the other two; a reply without the number is unreadable, not refused.
        const QByteArray starOk = fixedReply(170, {{35, "20261214"}, {50, "ST123456"}, {82, "004"}});
        QTest::newRow("star approved") << 7 << 0 << 0 << starOk << 0 << "ST123456    " << "20261214" << "0004" << "123";
        QTest::newRow("star refused") << 7 << 0 << 0 << fixedReply(170, {{50, "ST1"}, {120, "NO"}}) << 1 << "ST1         " << "        " << "" << "123";
        QTest::newRow("star without approval number") << 7 << 0 << 0 << fixedReply(170, {{35, "20261214"}}) << 999 << "" << ""
                                                      << "" << "123";
        QTest::newRow("star too short") << 7 << 0 << 0 << fixedReply(100, {{50, "ST1"}}) << 999 << "" << "" << "" << "123";

        const QByteArray nice6003 = fixedReply(380, {{56, "6003"}, {227, "261214"}, {239, " N1 "}, {190, "05"}});
        // The same bytes are read twice: code 6003 counts as success in mode 1 and as a refusal in
        // mode 0. The number comes out trimmed here, " N1 " giving N1.
        QTest::newRow("nice 6003 cancels") << 9 << 0 << 1 << nice6003 << 0 << "N1" << "261214" << "0005" << "123";
        QTest::newRow("nice 6003 does not approve") << 9 << 0 << 0 << nice6003 << 1 << "N1" << "261214" << "" << "123";
        // The success code without an approval number approves nothing; a number field too long for any
        // amount is unreadable, not a crash.
        QTest::newRow("kicc pad approved without number") << 1 << 1 << 0 << fixedReply(200, {{9, "0000"}, {20, "261214"}}) << 999
                                                          << "" << "" << "" << "123";
        QTest::newRow("kicc library approved without number") << 1 << 0 << 0 << lib("0123", "0000", "") << 999 << "" << "" << ""
                                                              << "123";
        QTest::newRow("kftc approved without number") << 2 << 0 << 0 << kftc("000", 15, "  ") << 999 << "" << "" << "" << "123";
        // 12345678901234567890 is beyond even a signed 64-bit integer, so converting the echo must
        // fail cleanly: result 999 and the counter still 123.
        QTest::newRow("kftc echo of 20 digits") << 2 << 0 << 0 << kftc("000", 15, "K1", "12345678901234567890") << 999 << ""
                                                << "" << "" << "123";
        QTest::newRow("smartro number of 20 digits") << 5 << 0 << 0 << smt("00", "12345678901234567890") << 999 << "" << ""
                                                     << "" << "123";
        QTest::newRow("nice approved without number") << 9 << 0 << 0 << fixedReply(380, {{56, "0000"}, {227, "261214"}}) << 999
                                                      << "" << "" << "" << "123";
        QTest::newRow("kis approved without number") << 10 << 0 << 0 << fixedReply(200, {{27, "0000"}, {164, "20261214"}}) << 999
                                                     << "" << "" << "" << "123";
        QTest::newRow("kis acquirer 04") << 10 << 0 << 0 << fixedReply(200, {{27, "0000"}, {37, "04"}, {71, "KIS00001"}, {164, "20261214"}})
                                         << 0 << "KIS00001" << "20261214" << "0004" << "123";
    }
    void replies()
    {
        QFETCH(int, van);
        QFETCH(int, signPad);
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, no);
        QFETCH(QString, date);
        QFETCH(QString, meipCode);
        QFETCH(QString, counter);
        giSetVan = qint16(van);
        giSetSignPad = qint16(signPad);
        gcSetCdCount = Currency(123);
        // Planted so that the three outcomes can be told apart: success overwrites it, a refusal
        // empties it and 999 leaves it standing.
        gtCardCmit.gsCmitNo = QStringLiteral("left over");
        VanResultBoxes boxes;
        // The card text has the form of swiped track data: 16 digits, "=", then the expiry 2612
        // and further digits. The record must keep the masked number and those four expiry digits.
        const VanScreenValues s = screen(QStringLiteral("9410123412341234=2612101"), QStringLiteral("3"));
        QCOMPARE(int(fiReadVanRecvData(qint16(mode), reply, s, boxes)), result);
        // One box appears for 999 and none otherwise; for a refusal the caller gets just the
        // result value.
        QCOMPARE(shown.size(), result == 999 ? 1 : 0);
        // What the cashier reads is Korean, never a library's English text (the no-answer wording is the
        // networks' own).
        for (const QString &m : shown) {
            const QString words = QString(m).remove(gsCardNoAnswerText());
            // Digits and punctuation may appear; an ASCII letter fails the test and prints the
            // whole message.
            for (QChar ch : words) QVERIFY2(!(ch.unicode() < 128 && ch.isLetter()), qPrintable(m));
        }
        if (result != 999) {
            QCOMPARE(boxes.txtiNo, no);
            QCOMPARE(boxes.txtiDate, date);
        }
        QCOMPARE(gsCyText(gcSetCdCount, 0), counter);
        // The stored setting is checked when the echo moved the counter; rows that leave it at 123
        // have nothing new to store.
        if (counter != QStringLiteral("123")) QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), counter);
        const CardCmitRec &c = gtCardCmit;
        if (result == 0) {
            QCOMPARE(c.gsCmitMeipCode, meipCode);
            QCOMPARE(c.gsCmitCardNo, QStringLiteral("941012******1234"));
            QCOMPARE(c.gsCmitValid, QStringLiteral("2612"));
            QCOMPARE(c.gcCmitGum, Currency(12345));
            QCOMPARE(c.giCmitHalbu, qint16(3));
            // The boxes may carry filling blanks, the record may not: "12345678    " is stored as
            // 12345678.
            QCOMPARE(c.gsCmitNo, no.trimmed());
        } else if (result == 999) {
            QCOMPARE(c.gsCmitNo, QStringLiteral("left over")); // neither filled nor cleared
        } else {
            QVERIFY(c.gsCmitNo.isEmpty());
            QVERIFY(c.gsCmitCardNo.isEmpty());
        }
    }

    // A cancellation's reply with the success code but no approval number: the host has cancelled, on every
    // network and in the mode its exchange reads it (Smartro and KIS read a cancellation's reply as an approval's),
    // and so does the card log's copy of it read back. An approval of the same shape approves nothing.
    void cancelledWithoutNumber_data()
    {
        // The mode column is the mode the reply is read in, so it is 0 for two networks. There the
        // cancellation flag in the screen values is what tells the reader that a missing number is
        // acceptable.
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("signPad");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("kicc pad") << 1 << 1 << 1 << fixedReply(200, {{9, "0000"}, {20, "261214"}});
        QTest::newRow("kicc library") << 1 << 0 << 1
                                      << fields({"\x02" "EFYY090807D2= 012340", "SIM00001", "0000", "026", "03", "261214090807", "12345",
                                                 "", "", "01CARDNAME", "MERCH", "ACQNAME", "", " CANCELLED", "\x03\r"});
        QTest::newRow("kftc") << 2 << 0 << 1
                              << fields({"261214", "000", "", "", "", "", "", "", "  ", "M1", "MSG", "0000000123", "CARD", "11", "ACQ"});
        QTest::newRow("smartro") << 5 << 0 << 0 << fields({"a", "b", "00", "20261214", "", "", "CARD", "0007", "GAM", "", "", "", "", ""});
        QTest::newRow("nice") << 9 << 0 << 1 << fixedReply(380, {{56, "0000"}, {227, "261214"}});
        QTest::newRow("kis") << 10 << 0 << 0 << fixedReply(200, {{27, "0000"}, {164, "20261214"}});
    }
    void cancelledWithoutNumber()
    {
        QFETCH(int, van);
        QFETCH(int, signPad);
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        giSetVan = qint16(van);
        giSetSignPad = qint16(signPad);
        gcSetCdCount = Currency(123);
        VanScreenValues s = screen();
        s.cancellation = true;
        VanResultBoxes boxes;
        QCOMPARE(int(fiReadVanRecvData(qint16(mode), reply, s, boxes)), 0);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
        // The starting "x" proves that the log reader really writes an empty number and does not
        // just leave its argument alone.
        QString no = QStringLiteral("x"), date;
        QVERIFY(gbLoggedCardApproval(qint16(van), qint16(signPad), gsFromCp949(reply), no, date, true));
        QVERIFY(no.isEmpty());
        QVERIFY(!gbLoggedCardApproval(qint16(van), qint16(signPad), gsFromCp949(reply), no, date, false));
        // The same reply read as an approval must give something other than 0. The exact value is
        // left open because it differs: Smartro gives 1 for an empty number, KIS 999.
        s.cancellation = false;
        QVERIFY(fiReadVanRecvData(0, reply, s, boxes) != 0);
    }

    // A library that got no answer leaves the reply as it was handed over: the cashier is told there was no
    // answer, and nothing is taken for an approval.
    void noAnswer_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("signPad");
        QTest::addColumn<QByteArray>("reply");
        // A buffer of NULs is not an empty array, so a size check alone would not notice that
        // nothing arrived. The pad row covers the truly empty reply.
        QTest::newRow("kicc library, its buffer untouched") << 1 << 0 << QByteArray(1042, '\0');
        QTest::newRow("kicc pad, no reply") << 1 << 1 << QByteArray();
        QTest::newRow("kftc, its buffer untouched") << 2 << 0 << QByteArray(2048, '\0');
        QTest::newRow("nice, its buffer untouched") << 9 << 0 << QByteArray(501, '\0');
    }
    void noAnswer()
    {
        QFETCH(int, van);
        QFETCH(int, signPad);
        QFETCH(QByteArray, reply);
        giSetVan = qint16(van);
        giSetSignPad = qint16(signPad);
        gcSetCdCount = Currency(123);
        VanResultBoxes boxes;
        QCOMPARE(int(fiReadVanRecvData(0, reply, screen(), boxes)), 999);
        QCOMPARE(shown, QStringList{QStringLiteral("승인요구 시간초과")});
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        QCOMPARE(gsCyText(gcSetCdCount, 0), QStringLiteral("123"));
    }

    void shortCardTextGivesShortExpiry()
    {
        // This network returns 0 for an empty reply, so the record is filled from the screen
        // values alone. Of the 20 characters the first 16 are the card number, the 17th is skipped
        // where "=" would stand, and the expiry gets what is left: three characters, 678, instead
        // of four.
        giSetVan = 3;
        VanResultBoxes boxes;
        QCOMPARE(int(fiReadVanRecvData(0, QByteArray(), screen(QStringLiteral("94101234123412345678")), boxes)), 0);
        QCOMPARE(gtCardCmit.gsCmitValid, QStringLiteral("678"));
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
    }
};

QTEST_MAIN(TstVanMessages)
#include "tst_van_messages.moc"
