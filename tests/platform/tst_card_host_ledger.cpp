// The simulated card host's ledger outlives the program: a host started again on the same file cancels what
// the first one approved, gives no approval number twice (a cash receipt's cancellation's number included) and
// never writes a card number in full.
#include <QtTest>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "cards/van_messages.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "foundation/text_bytes.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "platform/card_libs.h"

namespace {

const char FS = 28;

// A KICC library request for 15,000 won: an approval, or the cancellation of approval `no` of `date`.
QByteArray kiccRequest(const QString &no = QString(), const QString &date = QString())
{
    VanScreenValues v;
    v.txtiCard = QStringLiteral("9410123412341234");
    v.txtiHalbu = QStringLiteral("00");
    v.txtiGum = QStringLiteral("15,000");
    v.txtiNo = no;
    v.txtiDate = date;
    VanSettings s;
    s.van = 1;
    s.danId = QStringLiteral("SIM00001");
    return fsMakeVanSendData(no.isEmpty() ? 0 : 1, v, s, QDateTime::currentDateTime());
}

struct Reply {
    QString code, date, no;
};
Reply send(CardLibSimulator &host, const QByteArray &request)
{
    QByteArray reply(1042, '\0');
    host.Main_Kicc(request, reply, "127.0.0.1", "9999", "AA+", "KICC");
    const QList<QByteArray> f = reply.split(FS);
    return {QString::fromLatin1(f.value(2)), QString::fromLatin1(f.value(5).left(6)), QString::fromLatin1(f.value(7))};
}

// A cash receipt of 950 won issued, or cancelled by its number and date: on NICE (van 9) or KIS (10) a
// merchant's, as the multi-merchant windows lay it out; on KOCES (8) the counter's, whose cancellation names no
// receipt.
Reply sendReceipt(qint16 van, const QString &no = QString(), const QString &date = QString())
{
    const QString terminal = QStringLiteral("TIDSHOP"), number = QStringLiteral("01012345678");
    if (van == 8) {
        QByteArray record(192, '\0');
        KocesAuthCommLib::CashBillArgs a{no.isEmpty() ? "H1" : "H2", terminal.toLatin1(), "0000", number.toLatin1(), "950", "0", "0", "00", "1"};
        if (kocesAuthCommLib().CashBillRequestA(record, a, 0) != 0) return {};
        return {QString::fromLatin1(record.mid(61, 4)), QString::fromLatin1(record.mid(67, 6)), QString::fromLatin1(record.mid(79, 12)).trimmed()};
    }
    if (van == 10) {
        const QByteArray request = gsMultiMonKis(no.isEmpty() ? Currency(950) : Currency(-950), number, 0, terminal, 1, Currency(7), no, date,
                                                 QDateTime::currentDateTime())
                                       .toLatin1();
        QByteArray reply(253, ' ');
        if (kisvan32Lib().VB_Nacf_approval(request, qint32(request.size()), reply) != 0) return {};
        return {QString::fromLatin1(reply.mid(26, 4)), QString::fromLatin1(reply.mid(163, 6)), QString::fromLatin1(reply.mid(70, 8)).trimmed()};
    }
    NiceCashText t;
    t.kind = no.isEmpty() ? QStringLiteral("0200") : QStringLiteral("0420");
    t.code = QStringLiteral("21");
    t.danId = terminal;
    t.cardNo = number;
    t.amount = gsNiceCashAmount(Currency(950));
    t.cancelNo = no;
    t.cancelDate = date;
    t.counter = QStringLiteral("7");
    t.closing = gsNiceCashClosing(terminal, t.counter, number, QString());
    const QByteArray request = gbToCp949(gsNiceCashText(t));
    QByteArray reply(501, '\0');
    if (nicePosLib().Pos_Send("127.0.0.1", 7000, request, qint32(request.size()), QByteArray(1, '\0'), 0, reply) != 0) return {};
    return {QString::fromLatin1(reply.mid(55, 4)), QString::fromLatin1(reply.mid(225, 6)), QString::fromLatin1(reply.mid(238, 12)).trimmed().right(8)};
}

} // namespace

class TstCardHostLedger : public QObject {
    Q_OBJECT
private slots:
    void ledgerOutlivesTheProgram()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ledger.txt"));
        Reply approved;
        {
            CardLibSimulator first;
            first.keepLedgerIn(file);
            approved = send(first, kiccRequest());
            QCOMPARE(approved.code, QStringLiteral("0000"));
        }
        // The program runs again: the approval is there to be cancelled, once.
        CardLibSimulator again;
        again.keepLedgerIn(file);
        QCOMPARE(again.openApprovals().size(), 1);
        QCOMPARE(again.openApprovals()[0].approvalNo, approved.no);
        QCOMPARE(again.openApprovals()[0].amount, qint64(15000));
        QCOMPARE(send(again, kiccRequest(approved.no, approved.date)).code, QStringLiteral("0000"));
        // Asked again, the host says it cancelled it before.
        QCOMPARE(send(again, kiccRequest(approved.no, approved.date)).code, QStringLiteral("6003"));
        const Reply next = send(again, kiccRequest());
        QVERIFY(next.no != approved.no);

        CardLibSimulator third;
        third.keepLedgerIn(file);
        QCOMPARE(third.ledger.size(), 2);
        QVERIFY(third.ledger[0].cancelled);
        QCOMPARE(third.openApprovals().size(), 1);
        QCOMPARE(third.openApprovals()[0].approvalNo, next.no);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.contains("9410123412341234"));
        QVERIFY(text.contains("941012******1234"));
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    // Two counters of one shop, each with its own host and ledger, started in the same second: no number is
    // given by both, and a counter's host started again goes on with numbers of its own.
    void twoCountersNeverGiveOneNumber()
    {
        QTemporaryDir dir;
        QSet<QString> given[3];
        for (int round = 0; round < 2; ++round) {
            CardLibSimulator hosts[2];
            for (qint16 counter : {1, 2}) {
                CardLibSimulator &host = hosts[counter - 1];
                host.keepLedgerIn(dir.filePath(QStringLiteral("ledger%1.txt").arg(counter)));
                host.numberApprovalsOfCounter(counter);
            }
            for (int i = 0; i < 30; ++i) {
                for (qint16 counter : {1, 2}) {
                    const Reply r = send(hosts[counter - 1], kiccRequest());
                    QCOMPARE(r.code, QStringLiteral("0000"));
                    QCOMPARE(r.no.size(), 8);
                    QVERIFY2(!given[1].contains(r.no) && !given[2].contains(r.no), qPrintable(r.no));
                    given[counter] << r.no;
                }
            }
        }
        QCOMPARE(given[1].size() + given[2].size(), 120);
    }

    // A merchant's cash receipt taken back gets a number of its own, which the host gives no later receipt,
    // not after the program is started again either (the shop's books would hold the cancellation and a new
    // receipt under one number); the ledger names it beside the receipt it took back.
    void aCancellationsNumberIsGivenOnce_data()
    {
        QTest::addColumn<qint16>("van");
        QTest::addColumn<qint16>("counter");
        QTest::newRow("NICE") << qint16(9) << qint16(1);
        QTest::newRow("KIS") << qint16(10) << qint16(1);
        QTest::newRow("NICE, no counter named") << qint16(9) << qint16(0);
        QTest::newRow("KOCES: the cancellation names no receipt") << qint16(8) << qint16(1);
        QTest::newRow("KOCES, no counter named") << qint16(8) << qint16(0);
    }
    void aCancellationsNumberIsGivenOnce()
    {
        QFETCH(qint16, van);
        QFETCH(qint16, counter);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ledger.txt"));
        Reply issued, cancelled;
        {
            CardLibSimulator first;
            first.install();
            first.keepLedgerIn(file);
            first.numberApprovalsOfCounter(counter);
            issued = sendReceipt(van);
            QCOMPARE(issued.code, QStringLiteral("0000"));
            cancelled = sendReceipt(van, issued.no, issued.date);
            QCOMPARE(cancelled.code, QStringLiteral("0000"));
            QVERIFY(!cancelled.no.isEmpty() && cancelled.no != issued.no);
            CardLibSimulator::uninstall();
        }
        CardLibSimulator again;
        again.install();
        again.keepLedgerIn(file);
        again.numberApprovalsOfCounter(counter);
        QCOMPARE(again.ledger.size(), 1);
        // Only a host that takes back the receipt a cancellation names marks it so.
        if (van != 8) {
            QVERIFY(again.ledger[0].cancelled);
            QCOMPARE(again.ledger[0].cancelNo, cancelled.no);
        }
        const Reply next = sendReceipt(van);
        QCOMPARE(next.code, QStringLiteral("0000"));
        QVERIFY2(next.no != cancelled.no && next.no != issued.no, qPrintable(next.no));
        CardLibSimulator::uninstall();
    }
};

QTEST_MAIN(TstCardHostLedger)
#include "tst_card_host_ledger.moc"
