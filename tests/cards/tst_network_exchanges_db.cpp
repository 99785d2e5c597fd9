// The Smartro and Star exchanges behind the card screens, against the simulated host: what reaches the
// library, every failure's message, the card log, the counter and the host's ledger.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

// Runs approvals and cancellations through a real CardScreen against a simulated card host, for
// the networks that giSetVan selects. A test picks the network, may script a library answer, then
// types a card number and presses the key that starts the exchange. The outcome is read from the
// globals gtCardCmit, gtPanChit, gtPanList and giCmitOk, from the simulator's recorded calls and
// ledger, and from the CardLog table. These are shared by all tests, so init() resets them before
// each data row, and a cancellation needs the approval that ran before it in the same row or
// values planted in its place.
const QString kEven = QStringLiteral("9410123412341234");
// Differs from kEven in the last digit alone, which is enough for the simulated host to decline: a
// card ending in 4 is approved, one ending in 5 is refused.
const QString kOdd = QStringLiteral("9410123412341235");

QStringList texts(const QList<vktest::MsgBoxRecord> &boxes)
{
    QStringList out;
    for (const auto &b : boxes) out << b.text;
    return out;
}

} // namespace

class TstNetworkExchanges : public QObject {
    Q_OBJECT
    CardLibSimulator host;
    DbConn db;
    // Filled by the hook set in initTestCase() and cleared in init(), so it holds the boxes of one
    // data row.
    QList<vktest::MsgBoxRecord> boxes;

    // The text goes in as single key presses, so the screen's own key handling sees it, which
    // setText() would bypass. toLatin1() limits it to Latin-1 characters, enough for card numbers.
    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }

    // True needs both signs of success: giCmitOk set to 1 and the screen closed by itself. The
    // message label is copied out through shown while the screen still exists, because the local
    // CardScreen is destroyed on return.
    bool approve(const QString &card, QString *shown = nullptr)
    {
        CardScreen s(0);
        s.show();
        type(s.txtiCard, card);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        if (shown) *shown = s.lblMsg2->text();
        return giCmitOk == 1 && !s.isVisible();
    }

    // Needs a successful approve() just before it, because the approval number and date are taken
    // over from gtCardCmit as that run left them. Only the amounts are turned round, 12345 to
    // -12345 in both the card result and the sale, and the card number is emptied so that the one
    // checked afterwards comes from the typed text. Mode 1 and F2 start the cancellation.
    bool cancelLast(const QString &card)
    {
        const CardCmitRec approved = gtCardCmit;
        gtCardCmit.gcCmitGum = -approved.gcCmitGum;
        gtPanChit.PctHab = -gtPanChit.PctHab; // the correction's negated sale
        gtCardCmit.gsCmitCardNo.clear();
        // The approval left 1 here; without this reset a cancellation that failed would still pass
        // the giCmitOk half of the return test.
        giCmitOk = 0;
        CardScreen s(1);
        s.show();
        type(s.txtiCard, card);
        QTest::keyClick(s.txtiCard, Qt::Key_F2);
        return giCmitOk == 1 && !s.isVisible();
    }

    // Gives the request text of each recorded call with this name, in call order. SMT_S_ConnSndRcv
    // carries it as its second text argument, the other calls asked for here as their first. A
    // call without that argument adds an empty entry, so the size of the list still counts calls.
    QList<QByteArray> sent(const QString &name) const
    {
        QList<QByteArray> out;
        for (const auto &c : host.calls)
            if (c.name == name) out << c.texts.value(name == QStringLiteral("SMT_S_ConnSndRcv") ? 1 : 0);
        return out;
    }

    // The rows pair van 5 with Smartro, 7 with Star, 2 with KFTC and 8 with KOCES. The pad value
    // also changes the route: Smartro with pad 1 sends through SMT_S_ConnSndRcv, with pad 0
    // through ServerConnect, ServerSendData, ServerReceiveData and ServerClose. The tests set both
    // before they create a screen.
    static void network(int van, int pad)
    {
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        // vbOK is returned at once, so a message box never waits for a click.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            boxes.append({p, b, t});
            return vbOK;
        });
    }
    void cleanupTestCase() { vktest::closeCardTestDb(); }
    void init()
    {
        host.reset();
        host.install();
        boxes.clear();
        SetPosSetDefaults();
        gsSetDanId = QStringLiteral("SIM00001");
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9100");
        gsSmtPadCode = QStringLiteral("1");
        giSmtPadState = 0;
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 0);
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0"));
        // The counter lives in a global and in the stored settings, and both start at 41. A
        // counted run therefore leaves 42 and two runs 43, which the tests read back from either
        // place.
        gcSetCdCount = Currency(41);
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("41"));
        gtPanChit.clear();
        gtPanChit.PctHab = Currency(12345);
        gtPanList.clear();
        ClearCardCmit();
        giCmitOk = 0;
        gtCardCmit.gcCmitGum = Currency(12345);
        // Old rows have to go, since cardLogKinds() is compared with the complete list of kinds
        // that one data row may write.
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
    }

    void approveThenCancel_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<qint16>>("kinds");
        QTest::addColumn<QString>("counter");
        // Smartro and Star log an approval as kinds 0 and 1, request and reply, and a cancellation
        // as 2 and 3. KFTC uses 0 and 1 for both, so its two runs give 0 1 0 1. The counter column
        // follows the same split: 41 becomes 43 for Smartro and Star and reads 41 for KFTC and
        // KOCES.
        const QList<qint16> own{0, 1, 2, 3}, kept{0, 1, 0, 1};
        QTest::newRow("Smartro pad") << 5 << 1 << "SMT_S_ConnSndRcv" << own << "43";
        QTest::newRow("Smartro server") << 5 << 0 << "ServerSendData" << own << "43";
        QTest::newRow("Star") << 7 << 0 << "StarTran" << own << "43";
        QTest::newRow("KFTC") << 2 << 0 << "KFTC_POS_TRANS" << kept << "41";
        QTest::newRow("KOCES") << 8 << 0 << "AuthRequestA" << QList<qint16>{} << "41";
    }
    // Approved and stored in the result, then cancelled on the cancellation screen: the ledger is empty
    // again, the kinds are 0 1 2 3 and the counter moved once per run.
    void approveThenCancel()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, call);
        QFETCH(QList<qint16>, kinds);
        QFETCH(QString, counter);
        network(van, pad);
        // The result 12 is the length of the signature text handed back with it. Only the row with
        // a pad takes this step, which is why PclSss2 is expected to be 1 there and 0 elsewhere.
        if (pad == 1) host.script(QStringLiteral("SMT_Get_Sign_Screen"), 12, "signature!!!");
        QVERIFY2(approve(kEven), qPrintable(texts(boxes).join(u'|')));
        QCOMPARE(host.openApprovals().size(), 1);
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[0].approvalNo);
        // The number kept in the result is masked: the first six and last four digits stay, the
        // six between become stars.
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(12345));
        QCOMPARE(gtPanList.PclSss2, qint16(pad == 1 ? 1 : 0));
        QVERIFY2(cancelLast(kEven), qPrintable(texts(boxes).join(u'|')));
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(-12345));
        QVERIFY(host.openApprovals().isEmpty());
        QCOMPARE(vktest::cardLogKinds(), kinds);
        // One call for the approval and one for the cancellation; a repeated send would show up
        // here as a third.
        QCOMPARE(sent(call).size(), 2);
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), counter);
        QVERIFY(boxes.isEmpty());
        // The card log never holds the full number nor the signature.
        for (const vktest::CardLogRow &r : vktest::cardLogRows()) {
            QVERIFY2(!r.data.contains(kEven), qPrintable(r.data));
            // YYYNDB appears in a Smartro request exactly when a signature is sent with it, as
            // smartroPadSignature() checks, so its absence shows that the logged copy was cut.
            QVERIFY(!r.data.contains(QStringLiteral("YYYNDB")));
        }
    }

    // Shares the rows of approveThenCancel(). This test fetches van and pad alone; the other
    // columns belong to the successful run and stay unread.
    void declineShowsTheReply_data() { approveThenCancel_data(); }
    void declineShowsTheReply()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        network(van, pad);
        // A number from an earlier approval is planted so that the check below can tell a cleared
        // field from one that was never filled. A decline has to wipe it; a KFTC error code does
        // not, see kftcReturnCodes().
        gtPanChit.PctCmitNo = QStringLiteral("old");
        QString shown;
        QVERIFY(!approve(kOdd, &shown));
        QVERIFY2(shown.contains(QStringLiteral("거래거절")), qPrintable(shown));
        QCOMPARE(giCmitOk, qint16(0));
        QVERIFY(host.ledger.isEmpty());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtPanChit.PctCmitNo.isEmpty());
        // KOCES keeps no card log.
        QCOMPARE(vktest::cardLogKinds(), van == 8 ? QList<qint16>{} : (QList<qint16>{0, 1}));
    }

    // Blank and cut replies never approve, whatever the network.
    void unreadableRepliesNeverApprove_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("answer");
        // Five network set-ups times three damaged answers make fifteen rows. Only the outcome is
        // compared, not a message, because the same rule has to hold for all of them.
        for (auto [name, van, pad] :
             {std::tuple{"Smartro pad", 5, 1}, std::tuple{"Smartro server", 5, 0}, std::tuple{"Star", 7, 0}, std::tuple{"KFTC", 2, 0},
              std::tuple{"KOCES", 8, 0}}) {
            QTest::addRow("%s blank", name) << van << pad << int(CardLibSimulator::Answer::Blank);
            QTest::addRow("%s short", name) << van << pad << int(CardLibSimulator::Answer::Short);
            QTest::addRow("%s broken", name) << van << pad << int(CardLibSimulator::Answer::Broken);
        }
    }
    void unreadableRepliesNeverApprove()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, answer);
        network(van, pad);
        host.scriptHost({CardLibSimulator::Answer(answer), {}, {}});
        QVERIFY(!approve(kEven));
        QCOMPARE(giCmitOk, qint16(0));
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
    }

    // Every library failure: its exact message (no title), the rows written so far, the connection closed.
    void libraryFailures_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<qint16>>("kinds");
        // The kinds tell how far a run got. A failed connect comes before the request is logged
        // and leaves no row; from the send step on, the request row 0 is already written, and
        // without a reply row 1 never follows.
        const QList<qint16> none, request{0};
        QTest::newRow("pad rcv 0") << 5 << 1 << "SMT_S_ConnSndRcv" << 0 << QStringList{gsLinkFailureText(LinkStep::Receive, 0, QStringLiteral("스마트로 승인 서버"))} << request;
        QTest::newRow("pad rcv -3") << 5 << 1 << "SMT_S_ConnSndRcv" << -3 << QStringList{gsLinkFailureText(LinkStep::Receive, -3, QStringLiteral("스마트로 승인 서버"))} << request;
        // The result of ServerConnect selects the wording: -1 is reported as the connect step and
        // -2 as the secure step. The values 0 and -3 below end the run just the same, but without
        // a box.
        QTest::newRow("connect -1") << 5 << 0 << "ServerConnect" << -1 << QStringList{gsLinkFailureText(LinkStep::Connect, -1, QStringLiteral("스마트로 승인 서버"))} << none;
        QTest::newRow("connect -2") << 5 << 0 << "ServerConnect" << -2 << QStringList{gsLinkFailureText(LinkStep::Secure, -2, QStringLiteral("스마트로 승인 서버"))} << none;
        QTest::newRow("connect 0") << 5 << 0 << "ServerConnect" << 0 << QStringList{} << none;
        QTest::newRow("connect -3") << 5 << 0 << "ServerConnect" << -3 << QStringList{} << none;
        QTest::newRow("send 0") << 5 << 0 << "ServerSendData" << 0 << QStringList{gsLinkFailureText(LinkStep::Send, 0, QStringLiteral("스마트로 승인 서버"))} << request;
        QTest::newRow("send -1") << 5 << 0 << "ServerSendData" << -1 << QStringList{gsLinkFailureText(LinkStep::Send, -1, QStringLiteral("스마트로 승인 서버"))} << request;
        QTest::newRow("receive 0") << 5 << 0 << "ServerReceiveData" << 0 << QStringList{gsLinkFailureText(LinkStep::Receive, 0, QStringLiteral("스마트로 승인 서버"))} << request;
        QTest::newRow("receive -4") << 5 << 0 << "ServerReceiveData" << -4 << QStringList{gsLinkFailureText(LinkStep::Receive, -4, QStringLiteral("스마트로 승인 서버"))} << request;
        QTest::newRow("Star -3") << 7 << 0 << "StarTran" << -3 << QStringList{gsLinkFailureText(LinkStep::Module, -3, QStringLiteral("스타밴 승인 서버"))} << request;
    }
    // KFTC return codes 1-4 and 6-11: the message, the request row only, the run ended with nothing cleared.
    void kftcReturnCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Code n takes m[n - 1], so code 6 reads the sixth entry. The empty fifth entry only keeps
        // the later ones in place: code 5 is skipped here, because it is no failure and has its
        // own test below.
        const QStringList m{"거래 시간초과", "전용선 연결안됨.", "통신에러(데이터오류)", "회선장애(TCP/IP)", "",
                            "부가장비사용여부확인", "핀패드입력 및 수표조회기 리딩타임아웃", "회선장애(포트 열기 오류)",
                            "장치연결안됨", "장치데이터오류", "데이타포맷오류"};
        for (int code = 1; code <= 11; ++code)
            if (code != 5) QTest::addRow("%d", code) << code << m[code - 1];
    }
    void kftcReturnCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        network(2, 0);
        // Both numbers are planted and must survive. An error code ends the run before a reply is
        // read, so earlier results stay as they are, unlike after a decline, which clears them.
        gtPanChit.PctCmitNo = QStringLiteral("old");
        gtCardCmit.gsCmitNo = QStringLiteral("kept");
        host.script(QStringLiteral("KFTC_POS_TRANS"), code);
        // The screen is built here and not through approve(), because its state after the failure
        // has to be looked at while it still exists.
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        // The operator must be able to try again: the screen is open, still receives keys first,
        // and its amount box is enabled.
        QVERIFY(s.isVisible() && s.keyPreview && s.txtiGum->isEnabled());
        QCOMPARE(texts(boxes), QStringList{message});
        QCOMPARE(boxes[0].title, QStringLiteral("카드승인/취소"));
        QCOMPARE(vktest::cardLogKinds(), QList<qint16>{0});
        QCOMPARE(giCmitOk, qint16(0));
        QCOMPARE(gtPanChit.PctCmitNo, QStringLiteral("old"));
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("kept"));
    }

    // Code 5 is read like 0; the counter is re-synchronised from the network's.
    void kftcCodeFiveReadsTheReply()
    {
        network(2, 0);
        const char fs = 28;
        // Builds the reply field by field. The date and time come first and 000 second; the loop
        // leaves fields 3 to 8 empty, so the approval number lands in field 9 and the network's
        // own counter in field 12.
        QByteArray reply = "261214103000" + QByteArray(1, fs) + "000";
        for (int i = 3; i <= 8; ++i) reply += fs;
        reply += fs + QByteArray("12345678") + fs + "987654321" + fs + "OK" + fs + "0000000099" + fs + "CARD" + fs + "026" + fs
               + "ACQ" + fs;
        host.script(QStringLiteral("KFTC_POS_TRANS"), 5, reply);
        QVERIFY(approve(kEven));
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("12345678"));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        // The stored counter becomes the reply's 0000000099 plus one; the 41 set by init() plays
        // no part.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("100"));
    }

    // The KFTC request bytes: eleven fields, the signature bytes only when the pad gave some, then FF 00.
    void kftcRequestBytes_data()
    {
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("padKind");
        QTest::addColumn<int>("signBytes");
        QTest::newRow("no pad") << 0 << int(CardLibSimulator::Pad::Signs) << 0;
        QTest::newRow("signed") << 1 << int(CardLibSimulator::Pad::Signs) << 300;
        QTest::newRow("pad failed") << 1 << int(CardLibSimulator::Pad::Fails) << 0;
    }
    void kftcRequestBytes()
    {
        QFETCH(int, pad);
        QFETCH(int, padKind);
        QFETCH(int, signBytes);
        network(2, pad);
        host.pad = CardLibSimulator::Pad(padKind);
        // KFTC sends this value as it stands, filled up to ten digits, and does not raise it first
        // as Smartro and Star do in counterWraps().
        gcSetCdCount = Currency(125);
        gtCardCmit.gcCmitGum = Currency(1234567);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kEven);
        s.txtiHalbu->setText(QStringLiteral("3"));
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QVERIFY(!s.isVisible());
        const char fs = 28;
        // Each of the eleven fields ends with its own separator, the last one included, so the
        // empty fields still hold their places. The card number has a leading 1, the amount goes
        // without padding, the 3 typed as months becomes 03, and the counter 125 becomes
        // 0000000125.
        const QByteArray text = "1" + kEven.toLatin1() + fs + "1234567" + fs + fs + fs + "03" + fs + "0000000125" + fs + "0000" + fs
                              + "00000000" + fs + fs + fs + fs;
        QList<qint64> codes;
        QByteArray request, prompt;
        // The pad prompt and the approval request go through the same library function and differ
        // only in the first number: 232 for the prompt, 242 for the request. The order of the
        // codes is kept, since the signature has to be taken before the request is sent.
        for (const auto &c : host.calls) {
            if (c.name != QStringLiteral("KFTC_POS_TRANS")) continue;
            codes << c.numbers.value(0);
            if (c.numbers.value(0) == 242) request = c.texts.value(0);
            if (c.numbers.value(0) == 232) prompt = c.texts.value(0);
        }
        QCOMPARE(codes, pad == 1 ? (QList<qint64>{232, 242}) : (QList<qint64>{242}));
        // The signature follows the text directly, with no separator of its own. When the pad
        // fails, nothing is inserted and the request still goes out, so that row expects the same
        // bytes as the one without a pad.
        QCOMPARE(request, text + QByteArray(signBytes, 'S') + char(0xFF) + char(0x00));
        QCOMPARE(gtPanList.PclSss2, qint16(signBytes > 0 ? 1 : 0));
        // Masked, without the signature bytes.
        QCOMPARE(vktest::cardLogRows().value(0).data.size(), text.size());
        QVERIFY(!vktest::cardLogRows().value(0).data.contains(kEven));
        if (pad == 1) {
            // Key and path must be set before the pad is asked, so they have to be the first two
            // calls of the run.
            QCOMPARE(host.callNames().mid(0, 2), (QStringList{"CallPosSetKey", "CallPosSetPath"}));
            QCOMPARE(prompt.size(), 1552);
            QVERIFY(prompt.startsWith("8000" + QByteArray(1, fs)));
            // The expected prompt is converted to CP949 before it is measured, because a Korean
            // character takes two bytes there and the fill up to 1552 counts bytes. The 0xFF end
            // byte comes before the zero fill, not after it.
            const QByteArray shown = gbToCp949(QStringLiteral("8000") + QChar(fs) + QStringLiteral("서명을입력하세요금액:           ")
                                               + QStringLiteral("     1,234,567원") + QChar(fs) + QStringLiteral("금액 : 1,234,567원"))
                                   + char(0xFF);
            QCOMPARE(prompt, shown + QByteArray(1552 - shown.size(), '\0'));
        } else {
            QVERIFY(!host.callNames().contains(QStringLiteral("CallPosSetKey")));
        }
    }
    void libraryFailures()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, call);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        QFETCH(QList<qint16>, kinds);
        network(van, pad);
        giSmtPadState = -1; // no signature step in the way
        host.script(call, result);
        // A scripted failure is enough to refuse a card that the host would approve, so the empty
        // ledger below means that no approval took place.
        QVERIFY(!approve(kEven));
        QCOMPARE(texts(boxes), messages);
        for (const auto &b : boxes) QCOMPARE(b.title, QStringLiteral("카드승인/취소"));
        QCOMPARE(vktest::cardLogKinds(), kinds);
        QVERIFY(host.ledger.isEmpty());
        // The counter moves even when the connection was never made: it is raised once per run
        // before the first step that can fail, from 41 to 42.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("42"));
        // On the server route ServerClose must be the last call whatever went wrong, a failed
        // ServerConnect included; otherwise a connection could stay open after the run.
        if (van == 5 && pad == 0) QCOMPARE(host.callNames().constLast(), QStringLiteral("ServerClose"));
    }

    // Two runs failing at connect advance the counter by two and write no rows.
    void twoFailedConnectsCountTwice()
    {
        network(5, 0);
        host.script(QStringLiteral("ServerConnect"), -1);
        QVERIFY(!approve(kEven));
        QVERIFY(!approve(kEven));
        QCOMPARE(gcSetCdCount, Currency(43));
        QVERIFY(vktest::cardLogKinds().isEmpty());
    }

    void counterWraps_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("carried");
        // The counter is raised before the request is built, so the text carries the new value and
        // not the old one. Smartro has six digits and goes from 999999 to 000001, Star has four
        // and goes from 9999 to 0001. In the Star rows the number stands right after the terminal
        // ID SIM00001.
        QTest::newRow("Smartro server") << 5 << 0 << "999999" << "ServerSendData" << QByteArray("000001100017");
        QTest::newRow("Smartro pad") << 5 << 1 << "999999" << "SMT_S_ConnSndRcv" << QByteArray("00000110N260");
        QTest::newRow("Star") << 7 << 0 << "9999" << "StarTran" << QByteArray("SIM000010001A");
        // The value before the limit must not wrap yet: 9998 is raised to 9999 and sent as such.
        QTest::newRow("Star 9998") << 7 << 0 << "9998" << "StarTran" << QByteArray("SIM000019999A");
    }
    void counterWraps()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, last);
        QFETCH(QString, call);
        QFETCH(QByteArray, carried);
        network(van, pad);
        giSmtPadState = -1;
        // Only the global is changed here, while the stored setting still holds 41 from init().
        // Reading 1 or 9999 back from the settings therefore proves that the run saved its new
        // value.
        gcSetCdCount = gcVal(last);
        QVERIFY(approve(kEven));
        const QString now = GetPosSetting(QStringLiteral("gcSetCdCount"));
        QCOMPARE(now, last == QStringLiteral("9998") ? QStringLiteral("9999") : QStringLiteral("1"));
        QVERIFY2(sent(call).value(0).contains(carried), sent(call).value(0).constData());
    }

    // Star: the library gets the whole 1024-character buffer and the fixed texts; the log keeps no padding.
    void starBufferAndLog()
    {
        network(7, 0);
        QVERIFY(approve(kEven));
        const auto &c = host.calls.value(0);
        QCOMPARE(c.name, QStringLiteral("StarTran"));
        // The size is checked together with the length argument below, because the library is told
        // 1024 and the buffer has to be that long even though the request itself is much shorter.
        QCOMPARE(c.texts.value(0).size(), 1024);
        QVERIFY(c.texts.value(0).endsWith(' '));
        QCOMPARE(c.texts.value(1), QByteArray("NO  "));
        QCOMPARE(c.texts.value(2), QByteArray("REAL "));
        QCOMPARE(c.numbers.value(0), 0);
        QCOMPARE(c.numbers.value(1), 1024);
        const QList<vktest::CardLogRow> rows = vktest::cardLogRows();
        QCOMPARE(rows.size(), 2);
        // The padded buffer would put more than a thousand characters into the log; fewer than 200
        // shows that the padding was cut off before the row was written.
        QVERIFY(rows[0].data.size() < 200);
        QVERIFY(rows[0].data.startsWith(QStringLiteral("020010SIM00001")));
    }

    // Smartro sign pad: the signature rides in the request only when taken; PclSss2 follows it.
    void smartroPadSignature_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("padState");
        QTest::addColumn<int>("signNot");
        QTest::addColumn<int>("signBytes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("signed_");
        QTest::addColumn<QString>("image");
        QTest::newRow("signed") << 0 << 0 << 0 << 12 << QStringList{} << true << "vok.bmp";
        // A pad that returns 0 was still asked, so the image name is set, but the request goes out
        // unsigned. In the next two rows the pad is not asked at all and the name stays empty.
        QTest::newRow("pad failed") << 0 << 0 << 0 << 0 << QStringList{"사인패드 데이타 실패"} << false << "vok.bmp";
        QTest::newRow("no signature asked") << 0 << 0 << 1 << 12 << QStringList{"서명을 받으셔야 됩니다."} << false << "";
        QTest::newRow("pad down at start-up") << 0 << -1 << 0 << 12 << QStringList{} << false << "";
        // The same signNot of 1 that stops the signature on an approval does not stop it on a
        // cancellation, which also uses an image file of its own.
        QTest::newRow("cancellation small amount") << 1 << 0 << 1 << 12 << QStringList{} << true << "vok1.bmp";
    }
    void smartroPadSignature()
    {
        QFETCH(int, mode);
        QFETCH(int, padState);
        QFETCH(int, signNot);
        QFETCH(int, signBytes);
        QFETCH(QStringList, messages);
        QFETCH(bool, signed_);
        QFETCH(QString, image);
        network(5, 1);
        giSmtPadState = qint16(padState);
        host.script(QStringLiteral("SMT_Get_Sign_Screen"), signBytes, "signature!!!");
        // No approval ran before this cancellation, so the negative amounts and the number and
        // date it refers to are planted by hand. Smartro is given the date with six digits, the
        // KOCES tests use eight.
        if (mode == 1) {
            gtCardCmit.gcCmitGum = Currency(-12345);
            gtPanChit.PctHab = Currency(-12345);
            gtCardCmit.gsCmitNo = QStringLiteral("12345678");
            gtCardCmit.gsCmitDate = QStringLiteral("261213");
        }
        CardScreen s{qint16(mode)};
        s.show();
        type(s.txtiCard, kEven);
        // Set after the screen is shown and the card is typed, so that nothing done in those steps
        // can replace it before the function key starts the exchange.
        s.miSignNot = qint16(signNot);
        QTest::keyClick(s.txtiCard, mode == 1 ? Qt::Key_F2 : Qt::Key_F1);
        QCOMPARE(texts(boxes), messages);
        QCOMPARE(gtPanList.PclSss2, qint16(signed_ ? 1 : 0));
        const QByteArray request = sent(QStringLiteral("SMT_S_ConnSndRcv")).value(0);
        QCOMPARE(request.contains("YYYNDB"), signed_);
        // The letter before 260 follows the signature: S when one is sent, N when none is, whether
        // the pad failed or was never asked.
        QCOMPARE(request.contains(signed_ ? "S260" : "N260"), true);
        // The first four characters give the length of what follows, without counting themselves.
        // A signature makes the text longer, so the prefix has to be worked out after it is added.
        QCOMPARE(request.left(4).toInt(), request.size() - 4);
        QString asked;
        for (const auto &c : host.calls)
            if (c.name == QStringLiteral("SMT_Get_Sign_Screen")) asked = QString::fromLocal8Bit(c.texts.value(1));
        QCOMPARE(asked.section(u'/', -1), image);
        // The signature image is a temporary file; whenever the pad was given a path, nothing may
        // be left there once the exchange is over.
        if (!asked.isEmpty()) QVERIFY(!QFile::exists(asked));
    }

    // ---- KOCES ----

    // The request's arguments 2 to 17 per signature case; the pad buffer and result carry over.
    void kocesRequestArguments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("signNot");
        QTest::addColumn<int>("padResult");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<QByteArray>>("tail"); // arguments 13 to 15 of AuthDescRequestA
        QTest::addColumn<QStringList>("messages");
        const QByteArray signedBuf("KSPSIGNED0000001"), empty(16, '\0');
        // The pad setting chooses the request function, not whether the pad is asked. With 0 the
        // signature is still taken, but AuthRequestA has no arguments for it, so the tail is
        // empty.
        QTest::newRow("no pad setting, pad still asked") << 0 << 0 << 0 << 0 << "AuthRequestA" << QList<QByteArray>{} << QStringList{};
        QTest::newRow("signed") << 0 << 1 << 0 << 0 << "AuthDescRequestA" << QList<QByteArray>{"1", signedBuf, "0"} << QStringList{};
        QTest::newRow("no signature wanted") << 0 << 1 << 1 << 0 << "AuthDescRequestA" << QList<QByteArray>{"0", empty, "0"}
                                             << QStringList{};
        // The tail holds whether a signature was wanted, the pad's buffer and the pad's result as
        // text. A customer's cancel shows a message and travels on as -5, and the sale is sent all
        // the same.
        QTest::newRow("signature cancelled still sends") << 0 << 1 << 0 << -5 << "AuthDescRequestA"
                                                         << QList<QByteArray>{"1", empty, "-5"} << QStringList{"서명 취소"};
        QTest::newRow("cancellation") << 1 << 0 << 1 << 0 << "AuthRequestA" << QList<QByteArray>{} << QStringList{};
    }
    void kocesRequestArguments()
    {
        QFETCH(int, mode);
        QFETCH(int, pad);
        QFETCH(int, signNot);
        QFETCH(int, padResult);
        QFETCH(QString, call);
        QFETCH(QList<QByteArray>, tail);
        QFETCH(QStringList, messages);
        network(8, pad);
        giSetSignPortNo = 3;
        // Scripted only for a failing pad; otherwise the simulator's own answer and signature
        // buffer are used.
        if (padResult != 0) host.script(QStringLiteral("sign_callA"), padResult);
        gtCardCmit.gcCmitGum = Currency(1234567);
        if (mode == 1) {
            gtCardCmit.gcCmitGum = Currency(-1234567);
            gtPanChit.PctHab = Currency(-1234567);
            gtCardCmit.gsCmitNo = QStringLiteral("12345678");
            gtCardCmit.gsCmitDate = QStringLiteral("20261213");
        }
        CardScreen s{qint16(mode)};
        s.show();
        type(s.txtiCard, kEven);
        s.txtiHalbu->setText(QStringLiteral("3"));
        s.miSignNot = qint16(signNot);
        QTest::keyClick(s.txtiCard, mode == 1 ? Qt::Key_F2 : Qt::Key_F1);
        QCOMPARE(texts(boxes), messages);
        QStringList names = host.callNames();
        // The order is part of the check: signature first, then server and company code, and the
        // request last, because it relies on all of them.
        const QStringList expected = (signNot == 0 ? QStringList{"sign_callA"} : QStringList{}) + QStringList{"SetServerA", "SetCompCodeA", call};
        QCOMPARE(names, expected);
        const auto &c = host.calls.constLast();
        // The amount goes out without its sign, so -1234567 is sent as 1234567 and only D1 or D2
        // tells an approval from a cancellation. The months typed as 3 become 03, and the original
        // approval number and date are filled for a cancellation only.
        const QList<QByteArray> common{mode == 1 ? "D2" : "D1", "SIM00001", "VokSystem", kEven.toLatin1(), "S", "03", "1234567",
                                       "000000000", "000000000", mode == 1 ? "12345678" : "", mode == 1 ? "20261213" : ""};
        QCOMPARE(c.texts.mid(0, 11), common);
        QCOMPARE(c.texts.mid(11), tail);
        // The size of the reply buffer announced to the library, the same 367 bytes as the record
        // built in kocesReplyRecord().
        QCOMPARE(c.numbers.value(0), 367);
        QCOMPARE(host.calls[names.indexOf(QStringLiteral("SetCompCodeA"))].texts.value(0), QByteArray("TES"));
        QCOMPARE(host.calls[names.indexOf(QStringLiteral("SetServerA"))].numbers.value(0), 9100);
        if (signNot == 0) {
            const auto &p = host.calls.value(0);
            QCOMPARE(p.numbers, (QList<qint64>{3, 38400, 0, 0}));
            QCOMPARE(p.texts.value(0), QByteArray("1234567"));
            // The image is ours, absolute, and gone once the exchange ended.
            const QString image = QFile::decodeName(p.texts.value(2));
            QVERIFY2(QDir::isAbsolutePath(image) && image.endsWith(QStringLiteral("/signData/outfile.bmp")), qPrintable(image));
            QVERIFY(!QFile::exists(image));
        }
        // The cancellation names an approval the host never gave: refused, the screen stays.
        QCOMPARE(!s.isVisible(), mode == 0);
        QCOMPARE(s.miKocesPadResult, qint16(padResult));
        QVERIFY(vktest::cardLogKinds().isEmpty());
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("41"));
    }

    // A later try on the same screen sends what the pad left the first time, even without asking it again.
    void kocesPadStateStaysWithTheScreen()
    {
        network(8, 1);
        host.script(QStringLiteral("sign_callA"), -5);
        // A timed-out request leaves the screen open, which is what makes a second key press on
        // the same screen possible.
        host.script(QStringLiteral("AuthDescRequestA"), -2);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QCOMPARE(texts(boxes), (QStringList{"서명 취소", "승인요구 시간초과"}));
        QVERIFY(s.isVisible());
        // The second try wants no signature, so the pad is not called and the first tail argument
        // turns to 0. The -5 in the last one was left by the first try: the pad result belongs to
        // the screen and is not reset between tries.
        s.miSignNot = 1;
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        const auto &c = host.calls.constLast();
        QCOMPARE(c.name, QStringLiteral("AuthDescRequestA"));
        QCOMPARE(c.texts.mid(11), (QList<QByteArray>{"0", QByteArray(16, '\0'), "-5"}));
    }

    // Every return code: the pad's messages go on to the request; the request's end the try with the screen open.
    void kocesReturnCodes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("approved");
        const QStringList pad{"포트 연결 실패", "초기화 실패", "서명 요청 실패", "서명 얻기 실패", "서명 취소", "사인패드 등록 필요"};
        // The result -n takes entry n - 1, so -5 reads the fifth message. These rows still expect
        // an approval, since a pad failure is reported but does not hold the request back.
        for (int i = 1; i <= 6; ++i) QTest::addRow("pad %d", -i) << "sign_callA" << -i << pad[i - 1] << true;
        // A positive pad result is no listed failure: it shows no box, and the sale goes on.
        QTest::newRow("pad 7") << "sign_callA" << 7 << "" << true;
        // A failing request, unlike a failing pad, ends the try without an approval. The result -3
        // is absent from these rows because the reply is read in that case, as kocesReplyRecord()
        // shows.
        QTest::newRow("request -1") << "AuthRequestA" << -1 << "승인요구 에러" << false;
        QTest::newRow("request -2") << "AuthRequestA" << -2 << "승인요구 시간초과" << false;
        QTest::newRow("request -4") << "AuthRequestA" << -4 << "다운로드 후 거래요망" << false;
        QTest::newRow("request -5") << "AuthRequestA" << -5 << "터미널ID 불일치" << false;
    }
    void kocesReturnCodes()
    {
        QFETCH(QString, call);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(bool, approved);
        network(8, 0);
        gtPanChit.PctCmitNo = QStringLiteral("old");
        host.script(call, result);
        QCOMPARE(approve(kEven), approved);
        QCOMPARE(texts(boxes), message.isEmpty() ? QStringList{} : QStringList{message});
        for (const auto &b : boxes) QCOMPARE(b.title, QStringLiteral("카드승인/취소"));
        QCOMPARE(host.openApprovals().size(), approved ? 1 : 0);
        if (!approved) QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtPanChit.PctCmitNo.isEmpty());
    }

    // The reply record as the exchange reads it: -3 is read, fields by offset, the screen's boxes untouched.
    void kocesReplyRecord_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("approved");
        // Of these codes only 0000 approves. A missing, blank or non-numeric code must not be
        // taken for zero, which a plain text-to-number conversion might do.
        QTest::newRow("0000") << QByteArray("0000") << true;
        QTest::newRow("0001") << QByteArray("0001") << false;
        QTest::newRow("zeroed") << QByteArray() << false;
        QTest::newRow("blank") << QByteArray("    ") << false;
        QTest::newRow("letters") << QByteArray("OK") << false;
    }
    void kocesReplyRecord()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, approved);
        network(8, 0);
        // The record starts as 367 zero bytes and the lambda overwrites parts of it in place, at
        // offsets counted from 0. The length stays the same as long as each piece fits. An empty
        // code changes nothing, which leaves the code field zeroed for that row.
        QByteArray reply(367, '\0');
        auto at = [&reply](int offset, const QByteArray &b) { reply.replace(offset, b.size(), b); };
        at(61, code);
        // The number fills twelve bytes, 77 to 88, and the date and time begin right after it at
        // 89. The trailing blanks must be gone from the result.
        at(77, "87654321    ");
        at(89, "20261214093015");
        at(105, gbToCp949(QStringLiteral("정상 처리")));
        at(153, gbToCp949(QStringLiteral("발급사")));
        at(165, "12");
        at(169, gbToCp949(QStringLiteral("카드명")));
        at(177, "1234567890");
        host.script(QStringLiteral("AuthRequestA"), -3, reply);
        CardScreen s(0);
        s.show();
        // The part typed after the equals sign gives the validity 2812 in the result and does not
        // show up in the masked card number.
        type(s.txtiCard, kEven + QStringLiteral("=2812"));
        s.txtiHalbu->setText(QStringLiteral("2"));
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(s.lblMsg2->text(), QStringLiteral("정상 처리"));
        QCOMPARE(giCmitOk, qint16(approved ? 1 : 0));
        QCOMPARE(!s.isVisible(), approved);
        if (!approved) {
            QCOMPARE(s.lblGabu->text(), QStringLiteral("승인실패"));
            QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
            return;
        }
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("87654321"));
        QCOMPARE(gtCardCmit.gsCmitDate, QStringLiteral("20261214"));
        // The two characters found in the record are filled with zeros on the left to four.
        QCOMPARE(gtCardCmit.gsCmitMeipCode, QStringLiteral("0012"));
        QCOMPARE(gtCardCmit.gsCmitBalName, QStringLiteral("발급사"));
        QCOMPARE(gtCardCmit.gsCmitCardName, QStringLiteral("카드명"));
        QCOMPARE(gtCardCmit.gsCmitGaM, QStringLiteral("1234567890"));
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(gtCardCmit.gsCmitValid, QStringLiteral("2812"));
        QCOMPARE(gtCardCmit.giCmitHalbu, qint16(2));
        QVERIFY(s.txtiNo->text().isEmpty() && s.txtiDate->text().isEmpty());
        QVERIFY(vktest::cardLogKinds().isEmpty());
    }

    // A port setting that is no number goes to the driver's error step before anything is sent.
    void kocesPortNotANumber()
    {
        network(8, 0);
        // The port has to become a number for SetServerA, and 91a cannot. The run must stop there
        // with one error box, before a request could reach the host.
        gsSetServerPort = QStringLiteral("91a");
        QVERIFY(!approve(kEven));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("오류번호:설정 오류\r\n")), qPrintable(boxes[0].text));
        QVERIFY(!host.callNames().contains(QStringLiteral("AuthRequestA")));
    }
};

QTEST_MAIN(TstNetworkExchanges)
#include "tst_network_exchanges_db.moc"
