// The second multi-merchant window's NICE runs on its boxes as plain values, against the simulated host:
// which run slot 0's amount asks for, the requests from each slot's boxes, the roll-back, and that every
// exchange the host accepted is in the window's list for its rows.
#include <QtTest>

#include "../../records/sale_fixture.h"
#include "card_test_db.h"
#include "multimerchant/cashreceipt/nice_multi_mon_second.h"
#include "nice_ledger.h"
#include "platform/card_libs.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;
using Answer = CardLibSimulator::Answer;
Q_DECLARE_METATYPE(NiceMon2Choice)

namespace {

using mmfx::setRegChar;

const QString kCard = QStringLiteral("01012345678");

QString agrees(const CardLibSimulator &host, const QList<MultiMonExchange> &accepted, const QList<nicefx::Record> &earlier = {})
{
    QList<nicefx::Record> r = earlier;
    for (const MultiMonExchange &e : accepted) r << nicefx::Record{e.approvalNo, e.amount, QStringLiteral("TID%1").arg(e.slot)};
    return nicefx::ledgerAgrees(host, r);
}

} // namespace

class TstNiceMultiMonSecond : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;
    QList<int> recorded;

    void script(const QList<Answer> &answers)
    {
        for (Answer a : answers) host.scriptHost({a, {}, {}});
    }
    NiceMon2Boxes boxes(const QStringList &amounts)
    {
        NiceMon2Boxes b;
        for (int k = 0; k < amounts.size(); ++k) b.txtMultiGum[size_t(k)] = amounts[k];
        b.txtiCard = kCard;
        return b;
    }
    std::function<void(qint16)> record()
    {
        return [this](qint16 k) { recorded << k; };
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { mmfx::closeHostShopAndTerminal(); }
    void init()
    {
        mmfx::freshSaleAndHost(host);
        recorded.clear();
        gcSetCdCount = Currency(11);
        mmfx::setMerchantTerminals(3, QStringLiteral("TID"));
    }

    // Slot 0's amount picks the run: 10 or more issues, -10 or less cancels, between and unreadable refuse.
    void choice_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<NiceMon2Choice>("choice");
        QTest::newRow("5") << "5" << NiceMon2Choice::Refused;
        QTest::newRow("-9") << "-9" << NiceMon2Choice::Refused;
        QTest::newRow("empty") << "" << NiceMon2Choice::Refused;
        QTest::newRow("-10") << "-10" << NiceMon2Choice::Cancel;
        QTest::newRow("-5,000") << "-5,000" << NiceMon2Choice::Cancel;
        QTest::newRow("10") << "10" << NiceMon2Choice::Issue;
        QTest::newRow("1,234,567") << "1,234,567" << NiceMon2Choice::Issue;
        QTest::newRow("minus inside") << "12-34" << NiceMon2Choice::Refused;
    }
    void choice()
    {
        QFETCH(QString, amount);
        QFETCH(NiceMon2Choice, choice);
        QCOMPARE(gNiceMon2Choice(amount), choice);
    }

    // Issue over slots 0 and 2: each request from its slot's boxes; the approval in the slot's box, the date
    // carried on; the slot recorded after its boxes are written.
    void issue()
    {
        NiceMon2Boxes b = boxes({"10,000", "", "3,000"});
        b.txtiDate = QStringLiteral("20240501");
        b.chkSaup = true;
        NiceMonSlots s;
        QCOMPARE(fiCmitNiceMon2(b, s, record()), 0);
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I2"));
        const QList<QByteArray> r = nicefx::requests(host);
        const auto open = host.openApprovals();
        QCOMPARE(r[0].mid(17, 10), QByteArray("0000000012"));
        QCOMPARE(r[0].mid(95, 2), QByteArray("02"));
        // An issue names no earlier receipt: only a cancellation does.
        QCOMPARE(r[0].mid(115, 23), QByteArray("000010000") + QByteArray(14, ' '));
        QCOMPARE(r[0].mid(240, 20), QByteArray("N00341      TID00012"));
        QCOMPARE(r[1].mid(115, 23), QByteArray("000003000") + QByteArray(14, ' '));
        QCOMPARE(b.txtCmitNo[0], open[0].approvalNo);
        QCOMPARE(b.txtCmitNo[2], open[1].approvalNo);
        QCOMPARE(b.lblGabu[0], QStringLiteral("OK"));
        QVERIFY(b.lblGabu[1].isEmpty());
        QCOMPARE(b.txtiDate, open[1].date);
        QCOMPARE(recorded, (QList<int>{0, 2}));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{10, 10}));
        QCOMPARE(agrees(host, s.accepted), QString());
    }

    // A refused slot rolls back the earlier ones with its own counter and closing block; every cancellation the
    // host took is in the list for its row. A broken slot 0 ends the issue at once after its reversal.
    void issueRolledBackOrEnded()
    {
        vktest::MsgBoxCapture shown;
        NiceMon2Boxes b = boxes({"5,000", "2,000", "3,000"});
        script({Answer::Approve, Answer::Approve, Answer::Decline, Answer::Approve});
        NiceMonSlots s;
        QCOMPARE(fiCmitNiceMon2(b, s, record()), 9999);
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I1 I2 C0 C1"));
        const QList<QByteArray> r = nicefx::requests(host);
        for (int j : {3, 4}) {
            QCOMPARE(r[j].mid(17, 10), r[2].mid(17, 10));
            QCOMPARE(r[j].mid(240), r[2].mid(240));
        }
        QCOMPARE(b.lblGabu[0], QStringLiteral("OK"));
        QCOMPARE(b.lblGabu[2], QStringLiteral("ERR"));
        QVERIFY(b.txtCmitNo[2].isEmpty());
        QCOMPARE(s.accepted.size(), 4);
        QCOMPARE(agrees(host, s.accepted), QString());
        QCOMPARE(vktest::cardLogKinds().size(), 3);

        host.reset();
        host.install();
        script({Answer::ReplyLost});
        NiceMon2Boxes c = boxes({"5,000", "2,000"});
        NiceMonSlots t;
        QCOMPARE(fiCmitNiceMon2(c, t, record()), 999);
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 R0"));
        QCOMPARE(shown.boxes.last().text, QStringLiteral("승인을 다시 하세요"));
    }

    // Cancellation: slot 0 at 5 is cancelled like any other amount, each slot with its own receipt and the
    // typed date; a refusal issues the cancelled slots again, unlogged, and they are in the list.
    void cancellation()
    {
        vktest::MsgBoxCapture shown;
        NiceMon2Boxes issueBoxes = boxes({"5", "", "3,000"});
        NiceMonSlots first;
        QCOMPARE(fiCmitNiceMon2(issueBoxes, first, {}), 0);
        const QList<nicefx::Record> earlier{{issueBoxes.txtCmitNo[0], Currency(5), QStringLiteral("TID0")},
                                            {issueBoxes.txtCmitNo[2], Currency(3000), QStringLiteral("TID2")}};
        host.calls.clear();
        exec(gAdoPos, QStringLiteral("Delete From CardLog"));

        NiceMon2Boxes b = boxes({"5", "", "-3,000"});
        b.txtCmitNo = issueBoxes.txtCmitNo;
        b.txtiDate = QStringLiteral("20") + host.ledger[0].date;
        NiceMonSlots s;
        QCOMPARE(fiCancelNiceMon2(b, s, record()), 0);
        QCOMPARE(nicefx::sent(host), QStringLiteral("C0 C2"));
        const QList<QByteArray> r = nicefx::requests(host);
        QCOMPARE(r[0].mid(115, 23), QByteArray("000000005") + issueBoxes.txtCmitNo[0].toLatin1() + host.ledger[0].date.toLatin1());
        QCOMPARE(r[1].mid(115, 23), QByteArray("000003000") + issueBoxes.txtCmitNo[2].toLatin1() + host.ledger[0].date.toLatin1());
        QCOMPARE(b.txtiDate, QStringLiteral("20") + host.ledger[0].date);
        QCOMPARE(b.txtCmitNo[0], host.niceCashCancels[0].approvalNo);
        QCOMPARE(nicefx::standingAt(host), QStringList{});
        QCOMPARE(agrees(host, s.accepted, earlier), QString());

        // Issued again, then a refusal at slot 2: slot 0 is issued again, without a card-log row.
        NiceMon2Boxes again = boxes({"5", "", "3,000"});
        NiceMonSlots second;
        QCOMPARE(fiCmitNiceMon2(again, second, {}), 0);
        QList<nicefx::Record> all = earlier;
        for (const MultiMonExchange &e : s.accepted + second.accepted) all << nicefx::Record{e.approvalNo, e.amount, QStringLiteral("TID%1").arg(e.slot)};
        host.calls.clear();
        exec(gAdoPos, QStringLiteral("Delete From CardLog"));
        script({Answer::Approve, Answer::Decline, Answer::Approve});
        NiceMon2Boxes c = boxes({"-5", "", "-3,000"});
        c.txtCmitNo = again.txtCmitNo;
        c.txtiDate = host.ledger[2].date;
        NiceMonSlots third;
        QCOMPARE(fiCancelNiceMon2(c, third, record()), 9999);
        QCOMPARE(nicefx::sent(host), QStringLiteral("C0 C2 I0"));
        QCOMPARE(vktest::cardLogKinds().size(), 2);
        QCOMPARE(nicefx::standingAt(host), (QStringList{"TID0", "TID2"}));
        QCOMPARE(agrees(host, third.accepted, all), QString());
    }

    // An amount box that is not one number stops the run before any exchange.
    void unreadableAmount()
    {
        vktest::MsgBoxCapture shown;
        NiceMon2Boxes b = boxes({"5,000", "1-000"});
        NiceMonSlots s;
        QCOMPARE(fiCmitNiceMon2(b, s, record()), 9999);
        QCOMPARE(fiCancelNiceMon2(b, s, record()), 9999);
        QVERIFY(nicefx::requests(host).isEmpty());
        QCOMPARE(shown.boxes.size(), 2);
        QCOMPARE(shown.boxes[0].text, QStringLiteral("승인금액오류"));
    }
};

QTEST_MAIN(TstNiceMultiMonSecond)
#include "tst_nice_multi_mon_second_db.moc"
