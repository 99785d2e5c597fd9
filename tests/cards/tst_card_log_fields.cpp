// The card log row of every network's request: the card or customer number is masked where the layout puts
// it, track data after it starred, and every other character (amounts, counters, dates, terminal IDs,
// approval numbers) stays as it was sent.
#include <QtTest>

#include <QDateTime>

#include "cards/card_log_fields.h"
#include "cards/kis_exchange.h"
#include "cards/multi_card_rules.h"
#include "cards/nice_exchange.h"
#include "cards/van_messages.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "cashreceipts/cash_bill_van.h"
#include "multimerchant/cancel/kicc_multi_cancel.h"
#include "multimerchant/cancel/kis_multi_cancel.h"
#include "multimerchant/cancel/nice_multi_cancel.h"
#include "records/card_log.h"

// QTest stores each row's column values by meta-type, so this lets a NumberFields value travel
// from addColumn to QFETCH. The macro belongs at global scope, ahead of the first use of the type
// as a column.
Q_DECLARE_METATYPE(NumberFields)

namespace {

// Sixteen digits; the expected log form keeps the first six and last four, so 9410125194982468
// becomes 941012******2468.
const QString kCard = QStringLiteral("9410125194982468");
// The card number, the separator and 17 more digits. Those digits have to come out starred too,
// while the "=" between has to survive.
const QString kTrack = kCard + QStringLiteral("=25121011234567890");
// Thirteen digits with no track behind them: the first seven stay readable and the last six are
// starred, giving 9001011******.
const QString kResident = QStringLiteral("9001011234567");
// A fixed clock, so the messages that carry a date or time are the same on each run.
const QDateTime kNow(QDate(2024, 7, 1), QTime(12, 30, 45));

// Latin-1 turns each byte into exactly one character, so a position in the string is still the
// byte position in the message. A multi-byte decoding could shift the fields behind it.
QString latin(const QByteArray &b) { return QString::fromLatin1(b); }

// Mode 1 adds the earlier approval's number and date, which a cancellation has to quote; in mode 0
// both stay empty. They are digit runs too, and the test expects them unmasked.
VanScreenValues screen(qint16 mode)
{
    VanScreenValues v;
    v.txtiCard = kTrack;
    v.txtiHalbu = QStringLiteral("03");
    v.txtiGum = QStringLiteral("1,234,500");
    if (mode == 1) {
        v.txtiNo = QStringLiteral("87654321");
        v.txtiDate = QStringLiteral("240630");
    }
    return v;
}

// The pair of van and signPad picks the layout that fsMakeVanSendData builds: the rows below use 1
// with and without a pad, 5 with and without one, and 7 without.
VanSettings settings(qint16 van, qint16 signPad)
{
    return VanSettings{van, signPad, QStringLiteral("DPT0012345"), QStringLiteral("1234567890"), Currency(4321)};
}

// The sign of gum decides the kind of receipt: 15000 leaves the cancel fields empty, -15000 fills
// in number, date and reason. A caller has to pass a mode that agrees with the sign.
CashBillInput cashInput(const QString &number, Currency gum)
{
    CashBillInput in;
    in.cardNo = number;
    in.gum = gum;
    in.buga = Currency(1123);
    in.danId = QStringLiteral("DPT0012345");
    in.counter = Currency(4321);
    in.kiccIdent = QStringLiteral("VU1011234567890");
    if (gum < Currency()) {
        in.cancelNo = QStringLiteral("87654321");
        in.cancelDate = QStringLiteral("240630");
        in.reason = QStringLiteral("1");
    }
    return in;
}

// Carries an approval number and date at all times, since only the multi-merchant cancellation
// rows use it.
PanCardSlot slot()
{
    PanCardSlot s;
    s.PcdDanNo = QStringLiteral("DPT0012345");
    s.PcdHalbu = QStringLiteral("03");
    s.PcdCardGum = Currency(1234500);
    s.PcdCmitNo = QStringLiteral("87654321");
    s.PcdCmitDate = QStringLiteral("240630");
    return s;
}

} // namespace

// Each data row builds a request with the production message builder, names the NumberFields that
// describe its layout, and gives the number in clear and as the log should show it. One test body
// then logs the request and compares the stored text with the sent one character by character, so
// a new layout needs only a new row.
class TstCardLogFields : public QObject {
    Q_OBJECT
private slots:
    // A NumberFields value is shared by several builders: KiccPadNumber(), for one, serves card
    // requests, cash receipts and the multi-merchant texts, so changing it affects all of those
    // rows.
    void requestLogged_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<NumberFields>("numbers");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        const QString card6 = QStringLiteral("941012******2468");
        NiceRequestValues nice{kTrack, QStringLiteral("03"), QStringLiteral("1234500"), QString(), QString(),
                               QStringLiteral("DPT0012345"), 4321};
        KisRequestValues kis{kTrack, QStringLiteral("03"), QStringLiteral("1234500"), QString(), QString(),
                             QStringLiteral("DPT0012345"), 1, 4321};
        for (qint16 mode : {qint16(0), qint16(1)}) {
            const char *what = mode == 0 ? "approval" : "cancellation";
            QTest::addRow("KICC pad card %s", what)
                << latin(fsMakeVanSendData(mode, screen(mode), settings(1, 1), kNow)) << KiccPadNumber() << kCard << card6;
            QTest::addRow("KICC library card %s", what)
                << latin(fsMakeVanSendData(mode, screen(mode), settings(1, 0), kNow)) << KiccLibNumber() << kCard << card6;
            QTest::addRow("Smartro pad card %s", what)
                << latin(fsMakeVanSendData(mode, screen(mode), settings(5, 1), kNow)) << SmartroNumber() << kCard << card6;
            QTest::addRow("Smartro server card %s", what)
                << latin(fsMakeVanSendData(mode, screen(mode), settings(5, 0), kNow)) << SmartroNumber() << kCard << card6;
            // StarNumber takes the terminal ID, which has to be the one settings() and cashInput()
            // put into the message.
            QTest::addRow("Star card %s", what) << latin(fsMakeVanSendData(mode, screen(mode), settings(7, 0), kNow))
                                                << StarNumber(QStringLiteral("DPT0012345")) << kCard << card6;
            // Both structs are reused across the passes, so the approval fields are set in either
            // mode, to empty for an approval.
            nice.approvalNo = kis.approvalNo = mode == 1 ? QStringLiteral("87654321") : QString();
            nice.approvalDate = kis.approvalDate = mode == 1 ? QStringLiteral("240630") : QString();
            QTest::addRow("NICE card %s", what) << latin(NiceRequest(mode, nice, QString(), "0200")) << NiceNumber() << kCard
                                                << card6;
            QTest::addRow("KIS card %s", what) << latin(KisRequest(mode, kis, kNow.date(), kNow.time())) << KisNumber()
                                               << kCard << card6;

            // The negative amount makes cashInput fill in the cancel fields, matching the mode
            // handed to the builders as cash.
            const Currency gum = mode == 0 ? Currency(15000) : Currency(-15000);
            const qint16 cash = mode;
            QTest::addRow("KICC pad cash receipt %s by card", what)
                << gsCashBillKiccPad(cash, cashInput(kTrack, gum)) << KiccPadNumber() << kCard << card6;
            QTest::addRow("KICC pad cash receipt %s by resident number", what)
                << gsCashBillKiccPad(cash, cashInput(kResident, gum)) << KiccPadNumber() << kResident
                << QStringLiteral("9001011******");
            QTest::addRow("Smartro cash receipt %s", what)
                << gsCashBillSmartro(true, cash, false, cashInput(kTrack, gum), QStringLiteral("240701")) << SmartroNumber()
                << kCard << card6;
            QTest::addRow("Star cash receipt %s", what) << gsCashBillStar(cash, cashInput(kTrack, gum))
                                                        << StarNumber(QStringLiteral("DPT0012345")) << kCard << card6;
            QTest::addRow("NICE cash receipt %s", what)
                << gsCashBillNice(mode == 0 ? QStringLiteral("0200") : QStringLiteral("0420"), QStringLiteral("21"),
                                  cashInput(kTrack, gum), QString())
                << NiceNumber() << kCard << card6;
            QTest::addRow("KIS cash receipt %s by resident number", what)
                << gsCashBillKis(cash, cashInput(kResident, gum), 1, kNow) << KisNumber() << kResident
                << QStringLiteral("9001011******");
        }
        // The layouts from here on are built once, in one direction each, so they stand outside
        // the mode loop.
        QTest::newRow("KICC library cash receipt") << gsCashBillKiccLib(cashInput(kTrack, Currency(15000)), kNow.time())
                                                   << KiccLibNumber() << kCard << card6;
        QTest::newRow("KFTC cash receipt") << gsCashBillKftcText(cashInput(kTrack, Currency(15000))) << KftcNumber() << kCard
                                           << card6;
        QTest::newRow("multi-merchant KICC pad approval")
            << latin(MultiKiccApprovalText(QStringLiteral("DPT00123"), kTrack, 3, Currency(1234500), 1)) << KiccPadNumber()
            << kCard << card6;
        QTest::newRow("multi-merchant KICC pad cancellation")
            << latin(MakeKiccMultiText(slot(), kTrack, false, 1, QStringLiteral(" VU1011234567890 "))) << KiccPadNumber()
            << kCard << card6;
        QTest::newRow("multi-merchant NICE cancellation")
            << latin(MakeNiceMultiRequest(NiceMultiKind::Cancel, slot(), kTrack, 4321, QString(), QStringLiteral("1234567")))
            << NiceNumber() << kCard << card6;
        QTest::newRow("multi-merchant KIS cancellation")
            << latin(MakeKisMultiCancelRequest(slot(), kTrack, 1, 4321, kNow.date(), kNow.time())) << KisNumber() << kCard
            << card6;
    }
    // The masked positions are worked out from the sent text alone, not from NumberFields, so a
    // wrong layout description cannot hide its own error.
    void requestLogged()
    {
        QFETCH(QString, sent);
        QFETCH(NumberFields, numbers);
        QFETCH(QString, number);
        QFETCH(QString, shown);
        // Without this, a row whose message lacks the number would find no place to check and
        // could pass with nothing masked.
        QVERIFY(sent.contains(number));
        // Fills the global gtCardLog, which is read back straight after.
        SetCardLog(sent, kClgApprovalRequest, numbers);
        const QString logged = gtCardLog.ClgData;
        // The row drops the trailing blanks, nothing else.
        QVERIFY(sent.front() != u' ');
        // Length without trailing blanks: "AB  " gives 2.
        qsizetype end = sent.size();
        while (end > 0 && sent[end - 1] == u' ') --end;
        // Equal lengths mean that masking replaced characters one for one, so the same index can
        // be used in both strings below.
        QCOMPARE(logged.size(), end);
        // Where the number stands, and the track digits after it, the log shows it masked.
        QList<bool> masked(sent.size(), false);
        // The search runs over the sent text and resumes one character on, so a number that occurs
        // more than once has to be masked at each place.
        for (qsizetype p = sent.indexOf(number); p >= 0; p = sent.indexOf(number, p + 1)) {
            QCOMPARE(logged.mid(p, number.size()), shown);
            for (qsizetype i = p; i < p + number.size(); ++i) masked[i] = true;
            // mid() past the end gives an empty string, so a number that closes the message is
            // skipped here as well. The separator is not marked, which leaves it to the last loop
            // to require it unchanged.
            if (sent.mid(p + number.size(), 1) != QStringLiteral("=")) continue;
            // Stops at the first non-digit, and at the end of the logged text, which can be
            // shorter than the sent one. For kTrack that is at least the 17 digits behind the
            // separator.
            for (qsizetype i = p + number.size() + 1; i < logged.size() && sent[i].isDigit(); ++i) {
                QCOMPARE(logged[i], QChar(u'*'));
                masked[i] = true;
            }
        }
        // Every other character as sent.
        for (qsizetype i = 0; i < logged.size(); ++i)
            if (!masked[i]) QVERIFY2(logged[i] == sent[i], qPrintable(QStringLiteral("position %1: %2").arg(i).arg(logged)));
    }
};

// Runs without an application object, as nothing here needs an event loop. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TstCardLogFields)
#include "tst_card_log_fields.moc"
