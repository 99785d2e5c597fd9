// The KIS cancellation of a multi-merchant card sale: its request and pad texts byte for byte, and one run
// of the exchange on the window against the simulated KIS host for each way it can end.
#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_screen.h"
#include "cards/kis_exchange.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "multimerchant/cancel/kis_multi_cancel.h"
#include "platform/card_libs.h"
#include "records/sale_clear.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

// A bare sixteen-digit number without track data. approveSlots and the windows of the runs use the
// same text, so a cancellation goes out for the card that the host approved.
const QString kCard = QStringLiteral("9410123412341234");

// The signature image's permissions at the moment the library is handed its path.
class WatchedKisLib : public Kisvan32Lib {
public:
    explicit WatchedKisLib(CardLibSimulator &h) : host(h) {}
    qint16 VB_Nacf_approval(const QByteArray &request, qint32 length, QByteArray &reply) override
    {
        return host.VB_Nacf_approval(request, length, reply);
    }
    qint16 VB_Nacf_Sign_Approval(const QByteArray &request, qint16 length, const QByteArray &kind, const QByteArray &path,
                                 qint16 pathLength, QByteArray &reply) override
    {
        // Read before the call is passed on: runEnds expects the image to be gone once the run is
        // over, so afterwards there would be no file left to examine. The path arrives as local
        // 8-bit bytes and is turned back into a QString for the lookup.
        images << QFile::permissions(QString::fromLocal8Bit(path));
        return host.VB_Nacf_Sign_Approval(request, length, kind, path, pathLength, reply);
    }
    CardLibSimulator &host;
    QList<QFileDevice::Permissions> images;
};

// A pad that leaves the signature image readable by everyone; its events come from the simulated pad.
class LoosePad : public KisvanMs3Control {
public:
    explicit LoosePad(CardLibSimulator &h) : host(h)
    {
        // The simulated pad raises its events on its own control object, while the exchange
        // listens on this one, so both events are handed along. The lambdas look at onEvent9 and
        // onEvent14 when they fire, not when they are made, so handlers set long after
        // construction are still reached.
        host.kis().onEvent9 = [this] { if (onEvent9) onEvent9(); };
        host.kis().onEvent14 = [this] { if (onEvent14) onEvent14(); };
    }
    QVariant call(int member, const QVariantList &args = {}) override
    {
        const QVariant r = host.kis().call(member, args);
        // Member 9 is the call that names the image file, in its third argument. The mode is
        // widened to owner read and write plus read for group and others after the simulated pad
        // has returned, so runEnds can tell whether the exchange narrows it again before the
        // library gets the path.
        if (member == 9 && args.size() >= 3)
            QFile::setPermissions(args[2].toString(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                          | QFileDevice::ReadOther);
        return r;
    }
    CardLibSimulator &host;
};

} // namespace

// Each exchange test first has the simulated host approve a sale, then cancels that sale through
// the window and compares the host's ledger, the recorded calls, the card rows and the labels. The
// program's settings and card rows are globals, so a test sets the ones it depends on before it
// starts a run.
class TstKisMultiCancel : public QObject {
    Q_OBJECT
    DbConn db;
    // Declared before the two wrappers because they take a reference to it: members are built in
    // this order and destroyed in the reverse one.
    CardLibSimulator host;
    WatchedKisLib watched{host};
    LoosePad loosePad{host};

    // The slots of a sale as the commit loads them, each approved by the host under its terminal ID.
    void approveSlots(const QList<qint64> &amounts)
    {
        // The card rows are globals that survive from one test row to the next, so they are
        // emptied before the new sale is laid into them.
        ClearPanCard();
        ClearPanList();
        gtPanChit.PctCard = Currency(0);
        for (int k = 0; k < amounts.size(); ++k) {
            // An amount of zero leaves its slot empty and makes no ledger entry, yet the terminal
            // ID still follows the slot. With {950, 0, 1400} the IDs are TID0 and TID2, and TID2
            // is the second entry of the ledger.
            if (amounts[k] == 0) continue;
            const QString tid = QStringLiteral("TID%1").arg(k);
            KisRequestValues v;
            v.card = kCard;
            v.months = QStringLiteral("00");
            v.amount = QString::number(amounts[k]);
            v.terminalId = tid;
            v.posNo = 1;
            v.counter = k + 1;
            const QByteArray request = KisRequest(0, v, QDate::currentDate(), QTime::currentTime());
            QByteArray reply(253, ' ');
            QCOMPARE(host.VB_Nacf_approval(request, qint32(request.size()), reply), qint16(0));
            const QString text = gsFromCp949(reply);
            // The approval number and date come from the host's own reply, at bytes 71 and 164, so
            // the cancellation can name an approval that the ledger knows. The ID is stored with
            // two trailing blanks and the amount negated, 950 becoming -950.
            gtPanCard[k] = vktest::cardSlot(tid + QStringLiteral("  "), QStringLiteral("00"), -amounts[k], gsMidB(text, 71, 8).trimmed(),
                                  gsMidB(text, 164, 8));
            gtPanCard[k].PcdSeqNo = qint16(k);
            // The card total runs down with the slots: 950 and 1400 leave it at -2350.
            gtPanChit.PctCard -= Currency(amounts[k]);
        }
        // The approvals above went through the same simulator. Clearing its record here means that
        // whatever a test counts afterwards belongs to the cancellation.
        host.calls.clear();
        host.requestsSeen = 0;
    }
    // Counts the logged rows of one kind; runEnds uses 0 for requests and 1 for replies. The log
    // keeps its rows from run to run, so the caller compares the counts before and after.
    qint32 logRows(qint16 gbn)
    {
        RsPtr rs;
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Count(*) From CardLog Where ClgGbn=?"), {gbn}));
        const qint32 n = qint32(gcVal(rs->field(0)).wholeTrunc());
        CloseRs(rs);
        return n;
    }
    // The prefix takes in the signed and the unsigned library call alike and leaves out the pad's
    // calls, whose names begin with Kis. The first recorded text of either call is the request
    // itself.
    QList<QByteArray> sentRequests() const
    {
        QList<QByteArray> out;
        for (const auto &c : host.calls)
            if (c.name.startsWith(QStringLiteral("VB_Nacf"))) out << c.texts.value(0);
        return out;
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        const QDate today = QDate::currentDate();
        CreateMonTables(giYyMm(qint16(today.year()), qint16(today.month())));
        vktest::addMerchantTerminals(db, 1, QStringLiteral("TID"));
        // The simulator is installed first and the two wrappers are set over it. In the other
        // order the program would talk to the simulator directly, and neither the image's
        // permissions nor the widened file mode would be seen.
        host.install();
        setKisvan32Lib(&watched);
        setKisvanMs3(&loosePad);
        giSetVan = 10;
        giSetPosNo = 1;
        giSetSignPad = 1;
        gsSetDanId = QStringLiteral("DAN0001");
        giWorkYear = qint16(today.year());
        giWorkMon = qint16(today.month());
        giWorkDay = qint16(today.day());
        // The row with the silent pad gets no event to end its wait, so the wait is held to 300
        // milliseconds here. The limit is a static setting and is put back to 0 in
        // cleanupTestCase.
        CardScreen::awaitLimitMs = 300;
    }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        CardScreen::awaitLimitMs = 0;
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void requestByteForByte()
    {
        // A card text longer than 39, an eight-character approval date, a terminal ID stored with blanks.
        const PanCardSlot s = vktest::cardSlot(QStringLiteral(" TIDM2   "), QStringLiteral("3"), -50000, QStringLiteral("12345678"),
                                     QStringLiteral("20261214"));
        const QString card = QStringLiteral("9410123412341234=26121010000123456789012345678");
        const QByteArray r = MakeKisMultiCancelRequest(s, card, 1, 1, QDate(2026, 12, 14), QTime(9, 30, 15));
        // The pieces are separate literals on purpose. Written as one, "\x02D2" would be read as a
        // single hexadecimal escape that swallows the D and the 2.
        const QByteArray expected = QByteArray("\x02") + "D2" + "001" + "000001" + "20261214" + "093015" + "S"
                                  + "9410123412341234=2612101000012345678901" + "03" + "00050000" + "TIDM2" + "  "
                                  + "12345678" + "261214" + QByteArray(80, ' ') + "\r\x03";
        // The widths add up to 179: 27 bytes up to the S, 39 of card text, 2 of months, 8 of
        // amount, 7 of terminal ID, 8 of approval number, 6 of date, 80 blanks and the two closing
        // bytes. The counter thus starts at offset 6 and the terminal ID at offset 76, which
        // counterWrapsOverSlotsZeroAndTwo relies on.
        QCOMPARE(r.size(), 174 + 5);
        QCOMPARE(r, expected);
        // Short fields are blank-filled, a long approval number cut, a two-digit counter zero-filled.
        const QByteArray shorter = MakeKisMultiCancelRequest(vktest::cardSlot(QStringLiteral("T9"), QString(), 700, QStringLiteral("1234567890"),
                                                                    QStringLiteral("1214")),
                                                             QStringLiteral("94101234"), 12, 57, QDate(2026, 1, 2), QTime(23, 59, 0));
        // Here the amount is positive and still comes out as eight digits, as -50000 did above.
        // Empty months become 00, and the four-character date 1214 is kept and filled with two
        // blanks, whereas 20261214 lost its century.
        QCOMPARE(shorter, QByteArray("\x02") + "D2" + "012" + "000057" + "20260102" + "235900" + "S" + "94101234"
                              + QByteArray(31, ' ') + "00" + "00000700" + "T9" + "  " + "12345678" + "1214  " + QByteArray(80, ' ')
                              + "\r\x03");
    }

    void padTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // The two trailing blanks of the ID matter: text B takes the ID as stored and fills up
        // behind the blanks, while the request to the host trims it.
        const PanCardSlot s0 = vktest::cardSlot(QStringLiteral("TID0  "), QStringLiteral("00"), -950, QStringLiteral("1"), QStringLiteral("20261214"));
        const QString longCard = QStringLiteral("9410123412341234=261210100001");
        QTest::newRow("A cut to 20") << KisMultiPadTextA(longCard) << QByteArray("9410123412341234=261");
        QTest::newRow("A padded with zeros") << KisMultiPadTextA(QStringLiteral("94101234")) << QByteArray("94101234000000000000");
        // The first 16 bytes are the ID with its blanks and then zeros, followed by 001 for the
        // register, 999999 for the counter and 000. The date keeps its first six characters, so
        // 20261214 gives 202612 and not 261214 as in the request. The amount is zero-filled to
        // twelve as text, so the minus ends up behind the zeros.
        QTest::newRow("B, counter 999999, minus inside")
            << KisMultiPadTextB(s0, 1, 999999, Currency(-2350)) << QByteArray("TID0  0000000000" "001999999000" "202612" "0000000-2350");
        QTest::newRow("B, short approval date")
            << KisMultiPadTextB(vktest::cardSlot(QStringLiteral("TIDSHOP"), QString(), 0, QString(), QStringLiteral("1214")), 7, 5, Currency(2350))
            << QByteArray("TIDSHOP000000000" "007000005000" "1214  " "000000002350");
        QTest::newRow("C") << KisMultiPadTextC(longCard, QStringLiteral("DAN0001")) << QByteArray("9410123412341234=261" "DAN0001000000000");
        // The date is written as year, month and day in two digits each, 261214, unlike the 202612
        // that text B cuts out of the same day.
        QTest::newRow("D, minus inside") << KisMultiPadTextD(1, 999999, QDate(2026, 12, 14), Currency(-2350))
                                         << QByteArray("001999999000" "261214" "0000000-2350");
    }
    void padTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(text, expected);
    }

    void replyDone_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("done");
        // The code sits at offset 26 for four bytes, and 0000 is the one value taken as done.
        // Blanks, NULs and a reply that ends before the code must count as not done, since
        // otherwise a lost reply would be booked as a cancellation.
        QByteArray r(253, ' ');
        QTest::newRow("0000") << QByteArray(r).replace(26, 4, "0000") << true;
        QTest::newRow("refused") << QByteArray(r).replace(26, 4, "7001") << false;
        QTest::newRow("blank") << r << false;
        QTest::newRow("NULs") << QByteArray(253, '\0') << false;
        QTest::newRow("short") << QByteArray("\x02" "D1") << false;
    }
    void replyDone()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, done);
        QCOMPARE(KisReplyDone(gsFromCp949(reply)), done);
    }

    // The counter wraps after 999999: slot 0 goes with 1, slot 2 with 2, slot 1 takes no number.
    void counterWrapsOverSlotsZeroAndTwo()
    {
        approveSlots({950, 0, 1400});
        // The counter is set both in memory and in the stored settings, so the run starts from
        // 999999 whichever of the two it reads.
        gcSetCdCount = Currency(999999);
        QVERIFY(SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("999999")));
        frmCardMultiCancel w;
        w.txtCard->setText(kCard);
        w.signNot = 1;
        vktest::MsgBoxCapture boxes;
        QCOMPARE(KisMultiCancel(w), 0);
        const QList<QByteArray> sent = sentRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].mid(6, 6), QByteArray("000001"));
        QCOMPARE(sent[1].mid(6, 6), QByteArray("000002"));
        QCOMPARE(sent[0].mid(76, 4), QByteArray("TID0"));
        QCOMPARE(sent[1].mid(76, 4), QByteArray("TID2"));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("2"));
        QCOMPARE(host.openApprovals().size(), 0);
        QCOMPARE((QStringList{w.lblGabu[0]->text(), w.lblGabu[1]->text(), w.lblGabu[2]->text()}), (QStringList{"OK", "", "OK"}));
        // Entry 1 of the ledger belongs to slot 2, because the empty slot 1 was never approved.
        // The index also depends on no earlier test function having added to the ledger.
        QCOMPARE(w.lblCmitNo[2]->text(), host.ledger[1].approvalNo);
        QCOMPARE(gtPanCard[2].PcdCmitNo, host.ledger[1].approvalNo);
        // The row held "TID2" with two blanks before the run. The bare ID shows that the slot was
        // written again after the cancellation, while the amount checked next kept its negative
        // sign.
        QCOMPARE(gtPanCard[2].PcdDanNo, QStringLiteral("TID2"));
        QCOMPARE(gtPanCard[2].PcdCardGum, Currency(-1400));
        QCOMPARE(gtPanList.PclSss2, qint16(0));
        QVERIFY(w.heldDone[0] && !w.heldDone[1] && w.heldDone[2]);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Each way a run ends: what is sent, what the cashier sees, what stays.
    void runEnds_data()
    {
        using A = CardLibSimulator::Answer;
        using P = CardLibSimulator::Pad;
        // An empty list of answers leaves the simulated host to its default, which is to approve.
        // PclSss2 is set to 1 before every run, so a 0 in the sss2 column means that the run
        // itself cleared it.
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<int>("signNot");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QList<int>>("answers");  // host answers, in order (A)
        QTest::addColumn<int>("library");         // a library result scripted for every request, 0 none
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QStringList>("gabu");
        QTest::addColumn<QStringList>("boxes");   // text|title|buttons and icon
        QTest::addColumn<int>("sss2");
        QTest::addColumn<int>("cancelled");       // ledger entries cancelled
        const QStringList none{"", "", "", "", ""};
        const QString padError = QStringLiteral("싸인패드에 문제가 발생했습니다.|싸인패드오류|16");
        const QString askCompany = QStringLiteral("카드사에 문의하세요..|카드사 문의요망|64");
        QTest::newRow("signed, both cancelled") << QList<qint64>{950, 1400} << 0 << int(P::Signs) << QList<int>{} << 0 << 0 << 2
                                                << QStringList{"OK", "OK", "", "", ""} << QStringList{} << 1 << 2;
        QTest::newRow("unsigned, both cancelled") << QList<qint64>{950, 1400} << 1 << int(P::Signs) << QList<int>{} << 0 << 0 << 2
                                                  << QStringList{"OK", "OK", "", "", ""} << QStringList{} << 0 << 2;
        // With no slot to cancel the run succeeds without sending anything. The signed variant
        // below still asks the pad, which is why runEnds ties the pad call to signNot and not to
        // the number of requests.
        QTest::newRow("no amount, unsigned") << QList<qint64>{0, 0} << 1 << int(P::Signs) << QList<int>{} << 0 << 0 << 0 << none
                                             << QStringList{} << 0 << 0;
        QTest::newRow("no amount, signed") << QList<qint64>{0, 0} << 0 << int(P::Signs) << QList<int>{} << 0 << 0 << 0 << none
                                           << QStringList{} << 0 << 0;
        // A refusal ends the run with 9999, but the two cancellations before it stand: nothing is
        // approved again, and the window goes on holding slots 0 and 1. The reason goes to the
        // message label, so no box appears.
        QTest::newRow("slot 2 refused after 0 and 1")
            << QList<qint64>{950, 1400, 600} << 0 << int(P::Signs) << QList<int>{int(A::Approve), int(A::Approve), int(A::Decline)} << 0
            << 9999 << 3 << QStringList{"OK", "OK", "Err", "", ""} << QStringList{} << 1 << 2;
        // A broken library call differs from a refusal: the slot's label stays empty instead of
        // showing Err, and a box asks for a new attempt. Slot 0 remains cancelled.
        QTest::newRow("slot 1 broken") << QList<qint64>{950, 1400} << 1 << int(P::Signs) << QList<int>{int(A::Approve), int(A::LibraryFailure)}
                                       << 0 << 9999 << 2 << QStringList{"OK", "", "", "", ""}
                                       << QStringList{QStringLiteral("승인을 다시 하세요|카드 재승인요청|64")} << 0 << 1;
        QTest::newRow("library 98") << QList<qint64>{950, 1400} << 1 << int(P::Signs) << QList<int>{} << 98 << 9999 << 1 << none
                                    << QStringList{QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다.|카드사 전화요망!!|16")} << 0 << 0;
        // Trouble with the pad stops the run before the first request, with -1 in place of 9999,
        // so the host still holds both approvals. A pad that reports an error and one that stays
        // silent lead to the same two boxes.
        QTest::newRow("pad error") << QList<qint64>{950, 1400} << 0 << int(P::Fails) << QList<int>{} << 0 << -1 << 0 << none
                                   << QStringList{padError, askCompany} << 0 << 0;
        QTest::newRow("pad silent") << QList<qint64>{950, 1400} << 0 << int(P::NeverAnswers) << QList<int>{} << 0 << -1 << 0 << none
                                    << QStringList{padError, askCompany} << 0 << 0;
    }
    void runEnds()
    {
        QFETCH(QList<qint64>, amounts);
        QFETCH(int, signNot);
        QFETCH(int, pad);
        QFETCH(QList<int>, answers);
        QFETCH(int, library);
        QFETCH(int, result);
        QFETCH(int, sent);
        QFETCH(QStringList, gabu);
        QFETCH(QStringList, boxes);
        QFETCH(int, sss2);
        QFETCH(int, cancelled);
        host.reset();
        approveSlots(amounts);
        gtPanList.PclSss2 = 1;
        host.pad = CardLibSimulator::Pad(pad);
        // Scripted after approveSlots, so that the answers are used up by the cancellations and
        // not by the approvals that prepare them.
        for (int a : answers) host.scriptHost({CardLibSimulator::Answer(a), QStringLiteral("7001"), QStringLiteral("잔액부족 거절")});
        // Signed and unsigned runs use different library calls, so the result is scripted for
        // both. It has to wait until approveSlots is through, because that helper calls
        // VB_Nacf_approval itself and expects 0.
        if (library != 0) {
            host.script(QStringLiteral("VB_Nacf_approval"), library);
            host.script(QStringLiteral("VB_Nacf_Sign_Approval"), library);
        }
        gcSetCdCount = Currency(10);
        QVERIFY(SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("10")));
        const qint32 requestLogs = logRows(0), replyLogs = logRows(1);
        frmCardMultiCancel w;
        w.txtCard->setText(kCard);
        w.signNot = qint16(signNot);
        bool imagePrivate = true;
        watched.images.clear();
        vktest::MsgBoxCapture capture;
        QCOMPARE(KisMultiCancel(w), result);

        // What went out: one logged request and reply per send, the counter stepped once per send.
        const QList<QByteArray> requests = sentRequests();
        QCOMPARE(requests.size(), sent);
        QCOMPARE(logRows(0) - requestLogs, sent);
        QCOMPARE(logRows(1) - replyLogs, sent);
        // From 10, three requests lead to 13, and the refused one counts too. A run that sent
        // nothing leaves the counter at 10.
        QCOMPARE(gcSetCdCount, Currency(10 + sent));
        for (const auto &c : host.calls) {
            if (c.name != QStringLiteral("VB_Nacf_Sign_Approval")) continue;
            QCOMPARE(c.texts.value(1), QByteArray("B"));
            QCOMPARE(c.texts.value(2), gbToCp949(KisSignImage()));
            // The length handed over is that of the path in code page 949, counted in bytes, not
            // the number of characters in the QString.
            QCOMPARE(c.numbers.value(1), qint64(gbToCp949(KisSignImage()).size()));
            imagePrivate = imagePrivate && c.numbers.value(3) == 1;
        }
        QVERIFY(imagePrivate);
        // Only the program's user can read the customer's signature.
        for (QFileDevice::Permissions p : watched.images)
            QCOMPARE(p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!QFile::exists(KisSignImage()));
        // The pad was asked only for a signature.
        const bool padAsked = host.callNames().contains(QStringLiteral("Kis.6()"));
        QCOMPARE(padAsked, signNot == 0);
        // One signature serves the whole sale: the image is fetched from the pad once, and every
        // request then goes out through the signed call.
        if (signNot == 0 && pad == int(CardLibSimulator::Pad::Signs) && sent > 0) {
            QCOMPARE(host.callNames().count(QStringLiteral("VB_Nacf_Sign_Approval")), sent);
            QCOMPARE(host.callNames().count(QStringLiteral("Kis.9()")), 1);
        }

        QStringList seen;
        for (const auto &b : capture.boxes) seen << b.text + u'|' + b.title + u'|' + QString::number(b.buttons);
        QCOMPARE(seen, boxes);
        QStringList labels;
        for (QLabel *l : w.lblGabu) labels << l->text();
        QCOMPARE(labels, gabu);
        QCOMPARE(int(gtPanList.PclSss2), sss2);
        qint32 done = 0;
        for (const auto &e : host.ledger) done += e.cancelled ? 1 : 0;
        QCOMPARE(done, cancelled);
        // Every slot the host cancelled is held by the window, none other.
        qint32 held = 0;
        for (int k = 0; k <= 4; ++k) held += w.heldDone[k] ? 1 : 0;
        QCOMPARE(held, cancelled);
        if (gabu.contains(QStringLiteral("Err"))) {
            // The text is the one scripted with the refusal above. The card rows are emptied as
            // well, so a failed run cannot leave amounts behind for a later save; the
            // cancellations already made live on in the window's held rows.
            QCOMPARE(w.lblMsg->text(), QStringLiteral("잔액부족 거절"));
            for (int k = 0; k <= 4; ++k) QVERIFY(gtPanCard[k].PcdCardGum.isZero());
        }
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included right after; the
// build would not link without it.
QTEST_MAIN(TstKisMultiCancel)
#include "tst_kis_multi_cancel_db.moc"
