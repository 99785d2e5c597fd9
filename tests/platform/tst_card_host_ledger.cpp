// The simulated card host's ledger outlives the program: a host started again on the same file cancels what
// the first one approved, gives no approval number twice and never writes a card number in full.
#include <QtTest>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "cards/van_messages.h"
#include "foundation/text_bytes.h"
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
        QCOMPARE(send(again, kiccRequest(approved.no, approved.date)).code, QStringLiteral("7003"));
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
};

QTEST_MAIN(TstCardHostLedger)
#include "tst_card_host_ledger.moc"
