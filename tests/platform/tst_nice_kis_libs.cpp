// The NICE and KIS libraries and controls: what a terminal without them answers, and the simulated host
// behind them (the network cancellation answered from its ledger, a KIS cash receipt's cancellation held to the
// receipt it names, the KIS pad's events).
#include <QtTest>

#include <QTemporaryDir>

#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "platform/card_libs.h"
#include "test_support.h"

namespace {

// A NICE approval request as the exchange lays it out (no signature), counter and card given.
QByteArray niceRequest(const QByteArray &kind, const QByteArray &service, const QByteArray &counter,
                       const QByteArray &card, const QByteArray &amount)
{
    QByteArray r = "0257TAX" + QByteArray("  TERM0001") + counter + kind + service + "H1" + QByteArray(10, ' ')
                 + "  TERM0001" + "A37" + card.leftJustified(37, ' ') + "00" + "000000000" + "000000000"
                 + amount.rightJustified(9, '0') + QByteArray(26, ' ') + "0000000000" + "1234567      "
                 + QByteArray(67, ' ') + "N0034" + "1" + "  TERM0001" + counter.right(4) + card.leftJustified(19, ' ');
    return r;
}

// A KIS cash receipt issued (share above zero) or cancelled (below zero, naming the receipt) and its reply
// (from 0: the code at 26, the approval at 70, its date at 163).
QByteArray kisCash(qint64 share, const QString &terminal, const QString &no = {}, const QString &date = {})
{
    const QString text = gsMultiMonKis(Currency(share), QStringLiteral("01012345678"), 0, terminal, 1, Currency(7), no, date,
                                       QDateTime::currentDateTime());
    const QByteArray request = text.toLatin1();
    QByteArray reply(253, ' ');
    if (kisvan32Lib().VB_Nacf_approval(request, qint32(request.size()), reply) != 0) return {};
    return reply;
}

} // namespace

class TestNiceKisLibs : public QObject {
    Q_OBJECT

private slots:
    void notInstalledFails()
    {
        CardLibSimulator::uninstall();
        QByteArray reply(501, '\0');
        QCOMPARE(nicePosLib().Pos_Send("1.2.3.4", 1, "x", 1, QByteArray(1, '\0'), 1, reply), -1);
        QCOMPARE(reply, QByteArray(501, '\0'));
        QCOMPARE(posToCatLib().ReqToCat(1, 9600, "D1", reply), -1);
        QByteArray kis(253, ' ');
        QCOMPARE(kisvan32Lib().VB_Nacf_approval("x", 1, kis), qint16(-1));
        QCOMPARE(kisvan32Lib().VB_Nacf_Sign_Approval("x", 1, "B", "/a", 2, kis), qint16(-1));
        kisPosOcx().call(3);
        QVERIFY(!kisPosOcx().property(36).isValid());
    }

    // The network cancellation finds the broken approval by terminal, counter and amount.
    void networkCancellationFromLedger()
    {
        CardLibSimulator host;
        host.install();
        const QByteArray card = "9410123456789012";
        const QByteArray approval = niceRequest("0200", "10", "0000002345", card, "15000");
        QCOMPARE(approval.size(), 279);
        // The host approves, the reply is lost on the way.
        host.scriptHost({CardLibSimulator::Answer::ReplyLost, {}, {}});
        QByteArray reply(501, '\0');
        QCOMPARE(nicePosLib().Pos_Send("1.2.3.4", 7000, approval, approval.size(), QByteArray(1, '\0'), 1, reply), -3);
        QCOMPARE(reply, QByteArray(501, '\0'));
        QCOMPARE(host.openApprovals().size(), 1);

        QByteArray network = approval;
        network.replace(27, 4, "0420");
        struct Case { QByteArray request; QByteArray code; };
        const QList<Case> cases{
            {network, "0000"},   // found and cancelled
            {network, "6003"},   // already cancelled
            {niceRequest("0420", "10", "0000002346", card, "15000"), "6666"}, // no such approval
        };
        host.scriptHost({CardLibSimulator::Answer::Rule, {}, {}});
        for (const Case &c : cases) {
            QByteArray r(501, '\0');
            QCOMPARE(nicePosLib().Pos_Send("1.2.3.4", 7000, c.request, c.request.size(), QByteArray(1, '\0'), 1, r), 0);
            QCOMPARE(r.mid(55, 4), c.code);
        }
        QVERIFY(host.openApprovals().isEmpty());
        CardLibSimulator::uninstall();
    }

    // A cancellation takes back a standing receipt of its own terminal, named by number and date, for at most
    // what is left of it: in part, then the rest; anything else is refused as no such receipt.
    void kisCashCancellationNamesItsReceipt()
    {
        CardLibSimulator host;
        host.install();
        const QByteArray issued = kisCash(3100, QStringLiteral("SIMM0101"));
        QCOMPARE(issued.mid(26, 4), QByteArray("0000"));
        const QString no = QString::fromLatin1(issued.mid(70, 8)).trimmed(), date = QString::fromLatin1(issued.mid(163, 6));
        QVERIFY(!no.isEmpty());
        const QString other = QString::number(no.toLongLong() + 1);
        struct Case {
            const char *what;
            qint64 amount;
            QString terminal, no, date;
            bool taken;
            qint64 left;
        };
        const QList<Case> cases{
            {"another number", 1400, QStringLiteral("SIMM0101"), other, date, false, 3100},
            {"another terminal's", 1400, QStringLiteral("SIMM0100"), no, date, false, 3100},
            {"another date", 1400, QStringLiteral("SIMM0101"), no, QStringLiteral("991231"), false, 3100},
            {"more than it", 3200, QStringLiteral("SIMM0101"), no, date, false, 3100},
            {"part of it", 1400, QStringLiteral("SIMM0101"), no, date, true, 1700},
            {"more than is left", 1800, QStringLiteral("SIMM0101"), no, date, false, 1700},
            {"the rest", 1700, QStringLiteral("SIMM0101"), no, date, true, 0},
            {"once more", 1700, QStringLiteral("SIMM0101"), no, date, false, 0},
        };
        for (const Case &c : cases) {
            const QByteArray reply = kisCash(-c.amount, c.terminal, c.no, c.date);
            QVERIFY2(reply.mid(26, 4) == (c.taken ? QByteArray("0000") : QByteArray("7003")), c.what);
            QVERIFY2(c.taken == !reply.mid(70, 8).trimmed().isEmpty(), c.what);
            const CardLibSimulator::LedgerEntry &e = host.ledger.first();
            QVERIFY2(e.cancelled == (c.left == 0) && (e.cancelled || e.amount - e.takenBack == c.left), c.what);
        }
        QCOMPARE(host.ledger.size(), 1);
        CardLibSimulator::uninstall();
    }

    // Member 6 asks the customer; the pad answers later by event 14 (the image stored by member 9) or 9.
    void kisPadEvents()
    {
        CardLibSimulator host;
        host.install();
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("sign.bmp"));
        int signedCount = 0, errors = 0;
        kisvanMs3().onEvent14 = [&] {
            ++signedCount;
            kisvanMs3().call(9, {QByteArray(36, '0'), QByteArray(30, '0'), image.toLocal8Bit()});
        };
        kisvanMs3().onEvent9 = [&] { ++errors; };
        const QList<std::tuple<CardLibSimulator::Pad, int, int>> cases{
            {CardLibSimulator::Pad::Signs, 1, 0},
            {CardLibSimulator::Pad::Fails, 0, 1},
            {CardLibSimulator::Pad::NeverAnswers, 0, 0},
        };
        for (const auto &[pad, s, e] : cases) {
            signedCount = errors = 0;
            QFile::remove(image);
            host.pad = pad;
            kisvanMs3().call(6, {QByteArray(20, '0'), QByteArray(46, '0')});
            QCOMPARE(signedCount + errors, 0); // never inside the call
            QCoreApplication::processEvents();
            QCOMPARE(signedCount, s);
            QCOMPARE(errors, e);
            QCOMPARE(QFile::exists(image), s == 1);
            if (s) QCOMPARE(QFile::permissions(image) & 0x0077, QFileDevice::Permissions());
        }
        kisvanMs3().onEvent14 = nullptr;
        kisvanMs3().onEvent9 = nullptr;
        CardLibSimulator::uninstall();
    }
};

QTEST_MAIN(TestNiceKisLibs)
#include "tst_nice_kis_libs.moc"
