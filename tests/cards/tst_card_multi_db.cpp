// The multi-merchant card screen against the simulated card host: each merchant slot approved under its own
// terminal ID, and after every failing run no approval left open at the host but those held with the sale.
#include <QtTest>

#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>

#include "cards/card_screen.h"
#include "cards/frm_card_multi.h"
#include "cards/kis_exchange.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

using A = CardLibSimulator::Answer;
// Card number, separator and the data after it: 28 characters, which the KIS request fills up with
// blanks to 39.
const QString kTrack = QStringLiteral("9410123412341234=26121010000");

// Needs five amounts, one for each slot; 0 leaves a slot out of the run. The total goes into the
// amount to be approved, so {30000, 0, 70000, 0, 0} asks for 100000.
void setShares(const QList<qint64> &card)
{
    for (int k = 0; k < 5; ++k) gtMultiGum[k] = MultiGumEntry{Currency(card[k]), Currency(card[k]), Currency()};
    Currency total;
    for (qint64 c : card) total += Currency(c);
    gtCardCmit.gcCmitGum = total;
}

// Reads the host's own ledger, not the program's records, so a test can compare the two and notice
// an approval that the program has lost sight of.
QStringList openTerminals(const CardLibSimulator &host)
{
    QStringList t;
    for (const auto &e : host.openApprovals()) t << e.terminalId;
    return t;
}

// The approvals kept in the card slots, by terminal ID.
QStringList slotTerminals()
{
    // A slot counts as kept when it has an approval number. The terminal ID alone proves nothing.
    QStringList t;
    for (int k = 0; k < 5; ++k)
        if (!gtPanCard[k].PcdCmitNo.isEmpty()) t << gtPanCard[k].PcdDanNo;
    return t;
}

} // namespace

// Each test fills the shares with setShares(), may queue host answers with script(), then drives
// the form by keystrokes through approve(). It then compares three views of the result: the
// simulated host's open approvals, the card slots in gtPanCard with the held flags in
// gtMultiCardKept, and the card log. KICC is the default network from init(); asNice() and asKis()
// switch to the others. Since those records are globals that outlive a form, init() has to clear
// them before each test.
class TstCardMulti : public QObject {
    Q_OBJECT
    CardLibSimulator host;
    DbConn db;
    QList<vktest::MsgBoxRecord> boxes;
    // What every message box returns. The hook reads it when the box comes up, so a test can
    // change it between two steps.
    int answer = vbOK;

    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }
    // Types the card and the months, then starts the run with F1. The months box is emptied first
    // because the form fills it on opening, and the typed digits would be added to that text. The
    // run is over when this returns, so callers check its results straight away.
    void approve(FrmCardMulti &s, const QString &months = QStringLiteral("00"))
    {
        type(s.txtiCard, kTrack);
        s.txtiHalbu->clear();
        type(s.txtiHalbu, months);
        QTest::keyClick(s.txtiHalbu, Qt::Key_F1);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &b : boxes) t << b.text;
        return t;
    }
    // Queues one answer for each host request, roll-backs included, in the order they are sent.
    // Once the queue is empty the host approves, which is why several rows below script fewer
    // answers than the run has requests.
    void script(const QList<A> &answers)
    {
        for (A a : answers) host.scriptHost({a, QString(), QString()});
    }
    QStringList gabu(FrmCardMulti &s)
    {
        QStringList g;
        for (QLabel *l : s.lblGabuSlot) g << l->text();
        return g;
    }
    // NICE: the requests that went to the library, and the signature buffers with them.
    QList<QByteArray> niceSent(int part = 1) const
    {
        // Part 1 of a Pos_Send call is the request and part 2 the signature buffer. A part that is
        // absent comes back as an empty array, so the number of entries still equals the number of
        // sends.
        QList<QByteArray> t;
        for (const auto &c : host.calls)
            if (c.name == QStringLiteral("Pos_Send")) t << c.texts.value(part);
        return t;
    }
    void asNice()
    {
        giSetVan = 9;
        giSetVanDan = 0;
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9100");
        // The counter is set both in memory and in the stored settings, so the expected request
        // numbers do not depend on which of the two is read.
        gcSetCdCount = Currency(100);
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("100"));
    }

    // KIS: the library requests in order, and whether the signature image was there when each went.
    QList<QByteArray> kisSent() const
    {
        QList<QByteArray> t;
        // The prefix covers the approval call with a signature as well as the one without, so
        // roll-backs and approvals are counted whichever way they went.
        for (const auto &c : host.calls)
            if (c.name.startsWith(QStringLiteral("VB_Nacf_"))) t << c.texts.value(0);
        return t;
    }
    QList<QByteArray> kisPadTexts(const QString &member) const
    {
        // Returns the texts of the first call with this name, or an empty list if there was none.
        for (const auto &c : host.calls)
            if (c.name == member) return c.texts;
        return {};
    }
    void asKis()
    {
        giSetVan = 10;
        giSetVanDan = 0;
        giSetSignPortNo = 4;
        gcSetCdCount = Currency(100);
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("100"));
        // init() sets this limit to 0; the KIS runs get five seconds for the pad's answer. It is a
        // static member, so init() must put it back for the tests that follow.
        CardScreen::awaitLimitMs = 5000;
    }
    // An approval request as the KIS library takes it, the date and time as sent.
    static QByteArray kisApproval(const QByteArray &counter, const QByteArray &dateTime, const QByteArray &months,
                                  const QByteArray &amount, const QByteArray &tid)
    {
        // The literal is split after \x02 because D1 would be read as part of the hex escape. Six
        // bytes of head and six of counter put the date at offset 12; the 39 bytes of track start
        // at 27, the months at 66, the amount at 68 and the terminal ID at 76. With a
        // five-character ID the whole request is 179 bytes.
        QByteArray r("\x02" "D1" "003");
        r += counter + dateTime + "S" + kTrack.toLatin1().leftJustified(39, ' ') + months + amount + tid;
        r += QByteArray(30, ' ') + "00" + QByteArray(16, '0') + QByteArray(48, ' ') + "\r\x03";
        return r;
    }

    // Slots 0 and 1 approved, slot 2 refused; slot 0's roll-back refused, slot 1's taken: slot 0 is held.
    void rollBackOfSlot0Refused(std::unique_ptr<FrmCardMulti> &s, const QString &shown)
    {
        setShares({60000, 60000, 60000, 0, 0});
        // The first three answers go to the approvals of slots 0, 1 and 2, the fourth to the
        // roll-back of slot 0 and the fifth to that of slot 1.
        script({A::Approve, A::Approve, A::Decline, A::Decline, A::Approve});
        s = std::make_unique<FrmCardMulti>();
        s->show();
        approve(*s);
        QVERIFY(texts().contains(shown));
        // The refusal of slot 0's roll-back does not stop slot 1's: TID01 is gone from the host
        // and from the slots, and TID00 remains in both.
        QCOMPARE(openTerminals(host), QStringList{QStringLiteral("TID00")});
        QCOMPARE(slotTerminals(), QStringList{QStringLiteral("TID00")});
        QVERIFY(gtMultiCardKept.held[0] && !gtMultiCardKept.held[1]);
    }
    // The next press sends the held roll-back alone (the sixth request) and ends with nothing open.
    void heldRollBackResent(FrmCardMulti &s, const std::function<qsizetype()> &sends)
    {
        approve(s);
        // Five requests went out in the first run, three approvals and two roll-backs. A sixth and
        // no more shows that the press started no new approval.
        QCOMPARE(sends(), qsizetype(6));
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(slotTerminals().isEmpty());
        QVERIFY(!gtMultiCardKept.anyHeld());
        QCOMPARE(s.lblGabu->text(), QStringLiteral("승인취소완료"));
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        // Gives the first three slots the terminal IDs TID00, TID01 and TID02, by which the tests
        // recognise the slots at the host.
        vktest::addMerchantTerminals(db, 3, QStringLiteral("TID0"));
        // Captions are stored for slots 1 to 4 only; slot 0 is the shop itself and shows its fixed
        // caption without a row here.
        for (int k = 1; k < 5; ++k)
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                             {QStringLiteral("PosMultiCardCompBigo0%1").arg(k), 0, QStringLiteral("상점%1").arg(k)})));
        // Without the hook a message box would wait for a user. Each box is recorded with its
        // text, buttons and title before the answer is given.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            boxes.append({p, b, t});
            return answer;
        });
    }
    void cleanupTestCase() { vktest::closeCardTestDb(); }
    // Runs before every test function and again before every data row, so no row sees the
    // approvals, boxes or log of the one before.
    void init()
    {
        host.reset();
        host.install();
        host.pad = CardLibSimulator::Pad::Signs;
        boxes.clear();
        answer = vbOK;
        SetPosSetDefaults();
        giSetVan = 1;
        giSetSignPad = 1;
        giSetPosNo = 3;
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 14;
        gsSetDanId = QStringLiteral("SHOPTID1");
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 0);
        // The stored setting and the global are both reset, since rows without a signature change
        // the stored one.
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0"));
        giSetSignNotUse = 0;
        gtPanChit.clear();
        gtPanChit.PctHab = Currency(100000);
        gtPanList.clear();
        ClearCardCmit();
        ClearPanCard();
        // Held roll-backs survive the closing of the form on purpose, so one left over would make
        // the next test's first press resend it instead of approving.
        gtMultiCardKept.clear();
        // Static members too: the timer is shortened so that runs take milliseconds, and the limit
        // undoes what the KIS tests have set.
        CardScreen::timer1Ms = 30;
        CardScreen::awaitLimitMs = 0;
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
    }

    void opensWithSharesAndCaptions()
    {
        // A slot without a share shows an empty label rather than 0, and the total of the other
        // two, 30000 + 1234567, appears as 1,264,567.
        setShares({30000, 0, 1234567, 0, 0});
        gtCardCmit.giCmitHalbu = 7;
        FrmCardMulti s;
        s.show();
        QCOMPARE(s.objectName(), QStringLiteral("frmCardMulti"));
        QCOMPARE(s.lblPosMultiCardCompBigo[0]->text(), QStringLiteral("매장"));
        QCOMPARE(s.lblPosMultiCardCompBigo[2]->text(), QStringLiteral("상점2"));
        QCOMPARE(s.lblMultiGum[0]->text(), QStringLiteral("30,000"));
        QVERIFY(s.lblMultiGum[1]->text().isEmpty());
        QCOMPARE(s.lblMultiGum[2]->text(), QStringLiteral("1,234,567"));
        QCOMPARE(s.txtiHalbu->text(), QStringLiteral("07"));
        QCOMPARE(s.txtiGum->text(), QStringLiteral("1,264,567"));
        QCOMPARE(s.txtDanNo->text(), QStringLiteral("SHOPTID1"));
        QVERIFY(s.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The total not above 0: Enter in the months box asks, F1 does nothing.
        gtPanChit.PctHab = Currency();
        type(s.txtiCard, kTrack);
        QTest::keyClick(s.txtiHalbu, Qt::Key_F1);
        // F1 is silent here: neither a request nor a message. Only Enter below reports the wrong
        // amount.
        QVERIFY(host.requestsSeen == 0 && boxes.isEmpty());
        QTest::keyClick(s.txtiHalbu, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("승인금액이 잘못되었습니다.")});
    }

    void kiccEverySlotUnderItsTerminal()
    {
        setShares({30000, 0, 70000, 0, 0});
        answer = vbYes; // the shop's share is too small for instalments
        FrmCardMulti s;
        s.show();
        approve(s, QStringLiteral("03"));
        QVERIFY(!s.isVisible());
        // One question for the whole run: it concerns slot 0 with 30000, while slot 2 with 70000
        // takes the three months without asking.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("할부기간 금액오류"));
        QCOMPARE(openTerminals(host), (QStringList{QStringLiteral("TID00"), QStringLiteral("TID02")}));
        // After Yes the small share is paid at once, with months 0, and the other keeps its
        // instalments. The answer changes one slot, not the run.
        QCOMPARE(host.ledger[0].months, qint16(0));
        QCOMPARE(host.ledger[1].months, qint16(3));
        QCOMPARE(host.ledger[0].amount, 30000);
        QCOMPARE(host.ledger[1].amount, 70000);
        QCOMPARE(gtPanCard[0].PcdCmitNo, host.ledger[0].approvalNo);
        QCOMPARE(gtPanCard[2].PcdCmitNo, host.ledger[1].approvalNo);
        QCOMPARE(gtPanCard[2].PcdDanNo, QStringLiteral("TID02"));
        QCOMPARE(gtPanCard[2].PcdHalbu, QStringLiteral("03"));
        QCOMPARE(gtPanCard[2].PcdCardGum, Currency(70000));
        QVERIFY(gtPanCard[1].PcdCmitNo.isEmpty());
        // Slot 1 has no share, so it gets neither OK nor Err and no request is sent for it.
        QCOMPARE(gabu(s), (QStringList{QStringLiteral("OK"), QString(), QStringLiteral("OK"), QString(), QString()}));
        QCOMPARE(s.lblCmitNo[2]->text(), host.ledger[1].approvalNo);
        // The sale carries the approval number of the last slot approved but the amount of all
        // slots together.
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[1].approvalNo);
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(100000));
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        // Kinds 0 and 1 are an approval request and its reply, 2 and 3 a cancellation request and
        // its reply.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 0, 1}));
        // The second slot got the signature taken for the first back.
        QVERIFY(host.callNames().contains(QStringLiteral("KiccDSCX.22=")));
    }

    // The queue covers approvals and roll-backs alike. The labels keep what happened in each slot,
    // so a slot approved and then taken back still shows OK.
    void failingRunsLeaveNothingOpen_data()
    {
        QTest::addColumn<QList<A>>("answers");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<qint16>>("kinds");
        QTest::newRow("refused in slot 0") << QList<A>{A::Decline} << QStringList{"Err", "", "", "", ""}
                                           << QList<qint16>{0, 1};
        // Three approval pairs are logged, then two cancellation pairs. The last roll-back has no
        // scripted answer and is taken by default.
        QTest::newRow("refused in slot 2: 0 and 1 taken back")
            << QList<A>{A::Approve, A::Approve, A::Decline, A::Approve} << QStringList{"OK", "OK", "Err", "", ""}
            << QList<qint16>{0, 1, 0, 1, 0, 1, 2, 3, 2, 3};
        // An unusable reply counts as a failure of the slot: slot 2 is not tried, and the third
        // answer goes to the roll-back of slot 0.
        QTest::newRow("blank reply in slot 1") << QList<A>{A::Approve, A::Blank, A::Approve}
                                               << QStringList{"OK", "Err", "", "", ""} << QList<qint16>{0, 1, 0, 1, 2, 3};
        QTest::newRow("broken code in slot 1") << QList<A>{A::Approve, A::Broken, A::Approve}
                                               << QStringList{"OK", "Err", "", "", ""} << QList<qint16>{0, 1, 0, 1, 2, 3};
    }
    void failingRunsLeaveNothingOpen()
    {
        QFETCH(QList<A>, answers);
        QFETCH(QStringList, labels);
        QFETCH(QList<qint16>, kinds);
        setShares({60000, 60000, 60000, 0, 0});
        script(answers);
        FrmCardMulti s;
        s.show();
        approve(s);
        QVERIFY(s.isVisible());
        QCOMPARE(gabu(s), labels);
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(slotTerminals().isEmpty());
        QVERIFY(!gtMultiCardKept.anyHeld());
        // Both the number and the amount are cleared, so the sale cannot go on with a card payment
        // that was taken back.
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtCardCmit.gcCmitGum.isZero());
        QCOMPARE(vktest::cardLogKinds(), kinds);
        // The form must be ready for another try, with its entry box enabled and its function keys
        // heard.
        QVERIFY(s.txtiCard->isEnabled() && s.keyPreview);
    }

    void refusedRollBackIsHeldAndResent()
    {
        setShares({60000, 60000, 60000, 0, 0});
        // Slots 0 and 1 approved, slot 2 refused; slot 0's roll-back refused, slot 1's taken.
        script({A::Approve, A::Approve, A::Decline, A::Decline, A::Approve});
        {
            FrmCardMulti s;
            s.show();
            approve(s);
            QVERIFY(texts().contains(QStringLiteral("망상취소에 문제가 발생했습니다. 카드사에 문의하세요")));
            QCOMPARE(openTerminals(host), QStringList{QStringLiteral("TID00")});
            QCOMPARE(slotTerminals(), QStringList{QStringLiteral("TID00")});
            QVERIFY(gtMultiCardKept.held[0] && !gtMultiCardKept.held[1]);
            QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
            // Esc closes the form while slot 0 is still held. The inner block also destroys it, so
            // what the second form shows can come only from the global records.
            QTest::keyClick(s.txtiCard, Qt::Key_Escape);
        }
        // Closed and opened again: the held slot is still there, and the next press takes it back only.
        FrmCardMulti s;
        s.show();
        QCOMPARE(slotTerminals(), QStringList{QStringLiteral("TID00")});
        // The new form marks the held slot from the kept state, before any request is sent.
        QCOMPARE(gabu(s).value(0), QStringLiteral("Err"));
        const qint32 before = host.requestsSeen;
        approve(s);
        // Counts against the number seen before the press: exactly one request, the roll-back, and
        // no approval in the same press.
        QCOMPARE(host.requestsSeen, before + 1);
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(slotTerminals().isEmpty());
        QVERIFY(!gtMultiCardKept.anyHeld());
        QVERIFY(s.isVisible());
        // Then a fresh approval goes through.
        QTest::keyClick(s.txtiHalbu, Qt::Key_F1);
        // No card is typed again for this press. All three slots are approved and the form closes
        // as after any complete run.
        QVERIFY(!s.isVisible());
        QCOMPARE(openTerminals(host).size(), 3);
        QCOMPARE(slotTerminals(), openTerminals(host));
    }

    // ---- NICE ----

    void niceEverySlotUnderItsTerminal_data()
    {
        QTest::addColumn<bool>("signs");
        QTest::addColumn<QByteArray>("figure");
        QTest::addColumn<QList<QByteArray>>("counters"); // slot 0's, slot 2's
        QTest::addColumn<QByteArray>("signBuffer");
        // The counter starts at 100. With a signature the slots go out as 101 and 102, without one
        // as 102 and 103, so the two rows need their own expected values.
        QTest::newRow("signed") << true << QByteArray("0303") << QList<QByteArray>{"0000000101", "0000000102"}
                                << QByteArray("SIGNDATA");
        // Without a signature the buffer is a single zero byte, not an empty one.
        QTest::newRow("no signature") << false << QByteArray("0257")
                                      << QList<QByteArray>{"0000000102", "0000000103"} << QByteArray(1, '\0');
    }
    void niceEverySlotUnderItsTerminal()
    {
        QFETCH(bool, signs);
        QFETCH(QByteArray, figure);
        QFETCH(QList<QByteArray>, counters);
        QFETCH(QByteArray, signBuffer);
        asNice();
        // Only the stored setting changes; the global stays 0 from init().
        if (!signs) SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("1"));
        setShares({30000, 0, 70000, 0, 0});
        answer = vbYes;
        FrmCardMulti s;
        s.show();
        approve(s, QStringLiteral("03"));
        QVERIFY(!s.isVisible());
        const QList<QByteArray> sent = niceSent();
        QCOMPARE(sent.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QByteArray &r = sent[i];
            QCOMPARE(r.size(), 279);
            QCOMPARE(r.left(4), figure);
            // The ID is filled with blanks to ten characters. The second request belongs to slot
            // 2, because slot 1 has no share and is skipped.
            const QByteArray id = i == 0 ? "TID00     " : "TID02     ";
            // The slot's terminal ID left-aligned in all three places, its counter twice.
            QCOMPARE(r.mid(7, 10), id);
            QCOMPARE(r.mid(45, 10), id);
            QCOMPARE(r.mid(246, 10), id);
            QCOMPARE(r.mid(17, 10), counters[i]);
            // The second place holds only the last four digits: 0000000101 appears there as 0101.
            QCOMPARE(r.mid(256, 4), counters[i].right(4));
            QCOMPARE(r.mid(95, 2), QByteArray(i == 0 ? "00" : "03"));
            QCOMPARE(r.mid(115, 9), QByteArray(i == 0 ? "000030000" : "000070000"));
        }
        QCOMPARE(niceSent(2), (QList<QByteArray>{signBuffer, signBuffer}));
        // The stored counter ends at the last number sent, 102 with a signature and 103 without,
        // so the next request cannot repeat it.
        QCOMPARE(gcGetPosSetting(QStringLiteral("gcSetCdCount")), gcVal(QString::fromLatin1(counters[1])));
        QCOMPARE(gtPanList.PclSss2, qint16(signs ? 1 : 0));
        QCOMPARE(openTerminals(host), (QStringList{QStringLiteral("TID00"), QStringLiteral("TID02")}));
        QCOMPARE(slotTerminals(), openTerminals(host));
        QCOMPARE(gtPanCard[2].PcdCmitNo, host.ledger[1].approvalNo);
        // The months are written to slot 1 as well although it had no approval, so they do not
        // tell whether a slot was used; the approval number does.
        QCOMPARE(gtPanCard[1].PcdHalbu, QStringLiteral("03"));
        QCOMPARE(gabu(s), (QStringList{QStringLiteral("OK"), QString(), QStringLiteral("OK"), QString(), QString()}));
        QCOMPARE(s.lblCmitNo[0]->text(), host.ledger[0].approvalNo);
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(100000));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 0, 1}));
    }

    void niceFailingRunsLeaveNothingOpen_data()
    {
        // The column broken is the value the library returns when a call breaks off, and sends
        // counts every request given to the library. The counts matter because NICE roll-backs
        // leave no log rows: the log alone would not show them.
        QTest::addColumn<QList<A>>("answers");
        QTest::addColumn<qint32>("broken");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<qint16>>("kinds");
        QTest::addColumn<qint32>("sends");
        QTest::addColumn<QString>("told");
        QTest::newRow("refused in slot 0") << QList<A>{A::Decline} << -3 << QStringList{"Err", "", "", "", ""}
                                           << QList<qint16>{0, 1} << 1 << QString();
        // Five sends, three approvals and two roll-backs, but only the three approval pairs are in
        // the log.
        QTest::newRow("refused in slot 2: 0 and 1 taken back")
            << QList<A>{A::Approve, A::Approve, A::Decline, A::Approve} << -3 << QStringList{"OK", "OK", "Err", "", ""}
            << QList<qint16>{0, 1, 0, 1, 0, 1} << 5 << QString();
        QTest::newRow("blank reply in slot 1") << QList<A>{A::Approve, A::Blank, A::Approve} << -3
                                               << QStringList{"OK", "Err", "", "", ""} << QList<qint16>{0, 1, 0, 1} << 3
                                               << QString();
        // A reply cut short is handled like a blank one: slot 1 gets Err, slot 2 is not tried and
        // slot 0 is taken back, which makes three sends.
        QTest::newRow("short reply in slot 1") << QList<A>{A::Approve, A::Short, A::Approve} << -3
                                               << QStringList{"OK", "Err", "", "", ""} << QList<qint16>{0, 1, 0, 1} << 3
                                               << QString();
        // Slot 1's reply lost: the network cancellation drops it, slot 2 still runs, then 0 and 2 go back.
        QTest::newRow("slot 1 broken off (-3)")
            << QList<A>{A::Approve, A::ReplyLost, A::Approve} << -3 << QStringList{"OK", "", "OK", "", ""}
            << QList<qint16>{0, 1, 0, 0, 1} << 6 << QStringLiteral("망상취소가 정상처리되었습니다.");
        // With -6 no network cancellation is sent for slot 1, so there is one send fewer than with
        // -3: three approvals and two roll-backs. In both rows slot 1's request is logged without
        // a reply.
        QTest::newRow("slot 1 not sent (-6)")
            << QList<A>{A::Approve, A::LibraryFailure, A::Approve} << -6 << QStringList{"OK", "", "OK", "", ""}
            << QList<qint16>{0, 1, 0, 0, 1} << 5 << QStringLiteral("거래에 문제가 발생했습니다");
    }
    void niceFailingRunsLeaveNothingOpen()
    {
        QFETCH(QList<A>, answers);
        QFETCH(qint32, broken);
        QFETCH(QStringList, labels);
        QFETCH(QList<qint16>, kinds);
        QFETCH(qint32, sends);
        QFETCH(QString, told);
        asNice();
        // Must be set before the run, since the simulator returns it when it reaches the scripted
        // break.
        host.brokenReturn = broken;
        setShares({60000, 60000, 60000, 0, 0});
        script(answers);
        FrmCardMulti s;
        s.show();
        approve(s);
        QVERIFY(s.isVisible());
        QCOMPARE(gabu(s), labels);
        QCOMPARE(niceSent().size(), sends);
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(slotTerminals().isEmpty());
        QVERIFY(!gtMultiCardKept.anyHeld());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtCardCmit.gcCmitGum.isZero());
        QCOMPARE(vktest::cardLogKinds(), kinds);
        if (!told.isEmpty()) QVERIFY2(texts().contains(told), qPrintable(texts().join(u'|')));
        // Every roll-back names its approval and carries the last request's trailer.
        const QList<QByteArray> sent = niceSent();
        const QByteArray last = sent.value(sends - 1);
        QCOMPARE(last.size(), 279);
        // Only with an approved slot is the last request a roll-back. When slot 0 is refused, the
        // last request is the approval itself and has another code here.
        if (labels.contains(QStringLiteral("OK"))) QCOMPARE(last.mid(27, 6), QByteArray("042030"));
        QVERIFY(s.txtiCard->isEnabled() && s.keyPreview);
    }

    void niceRefusedRollBackIsHeldAndResent()
    {
        asNice();
        std::unique_ptr<FrmCardMulti> form;
        rollBackOfSlot0Refused(form, QStringLiteral("카드사에 문의 하세요"));
        // A failed check in the helper leaves only the helper, so the test has to stop here itself
        // before it uses the form and the requests.
        if (QTest::currentTestFailed()) return;
        FrmCardMulti &s = *form;
        // The roll-backs carried the refused slot's trailer: its terminal ID and counter.
        const QList<QByteArray> sent = niceSent();
        QCOMPARE(sent.size(), 5);
        // The trailer is the last 39 of 279 bytes, from offset 240 on, and so includes the
        // terminal ID at 246 and the counter digits at 256.
        QCOMPARE(sent[3].right(39), sent[2].right(39));
        // The approval number is at offset 124 in eight characters, filled with blanks that are
        // trimmed before comparing.
        QCOMPARE(sent[3].mid(124, 8).trimmed(), host.ledger[0].approvalNo.toLatin1());
        heldRollBackResent(s, [this] { return niceSent().size(); });
    }

    // ---- KIS ----

    void kisEverySlotUnderItsTerminal_data()
    {
        QTest::addColumn<bool>("signs");
        QTest::newRow("signed") << true;
        QTest::newRow("no signature") << false;
    }
    void kisEverySlotUnderItsTerminal()
    {
        QFETCH(bool, signs);
        asKis();
        if (!signs) SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("1"));
        setShares({30000, 0, 70000, 0, 0});
        answer = vbYes;
        FrmCardMulti s;
        s.show();
        approve(s, QStringLiteral("03"));
        QVERIFY(!s.isVisible());
        const QList<QByteArray> sent = kisSent();
        QCOMPARE(sent.size(), 2);
        const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // The request carries the computer's date, not the work date that init() sets.
        for (const QByteArray &r : sent) QCOMPARE(r.mid(12, 8), today);
        // Slot 0 small: paid at once; every slot counts, so slot 2 goes with 103.
        QCOMPARE(sent[0], kisApproval("000101", sent[0].mid(12, 14), "00", "00030000", "TID00"));
        // The date and time are copied from the request itself, since the second it was sent
        // cannot be predicted; everything around them is compared byte by byte.
        QCOMPARE(sent[1], kisApproval("000103", sent[1].mid(12, 14), "03", "00070000", "TID02"));
        // The counter moves on once for each of the five slots, used or not: 100 becomes 105,
        // although only 101 and 103 were sent.
        QCOMPARE(gcGetPosSetting(QStringLiteral("gcSetCdCount")), Currency(105));
        const QStringList names = host.callNames();
        QCOMPARE(names.count(signs ? QStringLiteral("VB_Nacf_Sign_Approval") : QStringLiteral("VB_Nacf_approval")), 2);
        if (signs) {
            // One signature for the whole amount under the shop's own terminal, the counter before the run.
            const QByteArray yymmdd = today.mid(2);
            // The pad gets the first twenty characters of the track and the full 100000 in twelve
            // digits, not the share of a slot.
            QCOMPARE(kisPadTexts(QStringLiteral("Kis.6()")),
                     (QList<QByteArray>{"9410123412341234=261", "SHOPTID100000000003000100000" + yymmdd + "000000100000"}));
            const QList<QByteArray> stored = kisPadTexts(QStringLiteral("Kis.9()"));
            QCOMPARE(stored.value(1), "003000100000" + yymmdd + "000000100000");
            // The one image went with every slot and is gone after the run.
            for (const auto &c : host.calls)
                if (c.name == QStringLiteral("VB_Nacf_Sign_Approval")) {
                    QCOMPARE(c.texts.value(1), QByteArray("B"));
                    // This number tells whether the image file was there at the moment of the
                    // call, so it must not be deleted between two slots.
                    QCOMPARE(c.numbers.value(3), qint64(1));
                }
            QVERIFY(!QFile::exists(KisSignImage()));
        } else {
            // With signatures switched off the pad is not asked at all.
            QVERIFY(!names.contains(QStringLiteral("Kis.6()")));
        }
        QCOMPARE(gtPanList.PclSss2, qint16(signs ? 1 : 0));
        QCOMPARE(openTerminals(host), (QStringList{QStringLiteral("TID00"), QStringLiteral("TID02")}));
        QCOMPARE(slotTerminals(), openTerminals(host));
        QCOMPARE(host.ledger[0].months, qint16(0));
        QCOMPARE(host.ledger[1].months, qint16(3));
        QCOMPARE(gtPanCard[2].PcdCmitNo, host.ledger[1].approvalNo);
        QCOMPARE(gtPanCard[1].PcdHalbu, QStringLiteral("03"));
        QCOMPARE(gabu(s), (QStringList{QStringLiteral("OK"), QString(), QStringLiteral("OK"), QString(), QString()}));
        QCOMPARE(s.lblCmitNo[0]->text(), host.ledger[0].approvalNo);
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[1].approvalNo);
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(100000));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 0, 1}));
    }

    void kisFailingRunsLeaveNothingOpen_data()
    {
        QTest::addColumn<QList<A>>("answers");
        QTest::addColumn<int>("pad");
        QTest::addColumn<qint32>("library"); // a scripted library return, 0 for the host's answers
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<qint16>>("kinds");
        QTest::addColumn<QStringList>("told");
        // The pad's behaviour travels through the data table as a plain int and is cast back
        // before use.
        const int signs = int(CardLibSimulator::Pad::Signs);
        QTest::newRow("refused in slot 0") << QList<A>{A::Decline} << signs << 0 << QStringList{"Err", "", "", "", ""}
                                           << QList<qint16>{0, 1} << QStringList();
        // KIS logs roll-backs with the same kinds as approvals, 0 and 1. The ten entries are three
        // approvals and two roll-backs, each with its reply.
        QTest::newRow("refused in slot 2: 0 and 1 taken back")
            << QList<A>{A::Approve, A::Approve, A::Decline, A::Approve} << signs << 0
            << QStringList{"OK", "OK", "Err", "", ""} << QList<qint16>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1} << QStringList();
        QTest::newRow("blank reply in slot 1") << QList<A>{A::Approve, A::Blank, A::Approve} << signs << 0
                                               << QStringList{"OK", "Err", "", "", ""} << QList<qint16>{0, 1, 0, 1, 0, 1}
                                               << QStringList();
        // The run ends at slot 1, unlike the NICE rows where slot 2 still goes out. Slot 1 has a
        // log pair but no label, and the third pair is the roll-back of slot 0.
        QTest::newRow("library fails in slot 1")
            << QList<A>{A::Approve, A::LibraryFailure, A::Approve} << signs << 0 << QStringList{"OK", "", "", "", ""}
            << QList<qint16>{0, 1, 0, 1, 0, 1} << QStringList{QStringLiteral("승인을 다시 하세요")};
        // The return value is scripted for the library itself, so no host answers are needed. With
        // nothing approved before it, there is nothing to roll back and one log pair is left.
        QTest::newRow("network cancellation failed (98) in slot 0")
            << QList<A>{} << signs << 98 << QStringList{"", "", "", "", ""} << QList<qint16>{0, 1}
            << QStringList{QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다.")};
        QTest::newRow("pad error") << QList<A>{} << int(CardLibSimulator::Pad::Fails) << 0 << QStringList{"", "", "", "", ""}
                                   << QList<qint16>{}
                                   << QStringList{QStringLiteral("싸인패드에 문제가 발생했습니다."), QStringLiteral("카드사에 문의하세요..")};
        // A pad that never answers ends like one that reports an error, with the same two messages
        // and nothing in the log.
        QTest::newRow("pad silent") << QList<A>{} << int(CardLibSimulator::Pad::NeverAnswers) << 0
                                    << QStringList{"", "", "", "", ""} << QList<qint16>{}
                                    << QStringList{QStringLiteral("싸인패드에 문제가 발생했습니다."), QStringLiteral("카드사에 문의하세요..")};
    }
    void kisFailingRunsLeaveNothingOpen()
    {
        QFETCH(QList<A>, answers);
        QFETCH(int, pad);
        QFETCH(qint32, library);
        QFETCH(QStringList, labels);
        QFETCH(QList<qint16>, kinds);
        QFETCH(QStringList, told);
        asKis();
        // Replaces the five seconds from asKis(), so that the row with the silent pad ends
        // quickly.
        CardScreen::awaitLimitMs = 30;
        host.pad = CardLibSimulator::Pad(pad);
        if (library != 0) host.script(QStringLiteral("VB_Nacf_Sign_Approval"), library);
        setShares({60000, 60000, 60000, 0, 0});
        script(answers);
        FrmCardMulti s;
        s.show();
        approve(s);
        QVERIFY(s.isVisible());
        QCOMPARE(gabu(s), labels);
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(slotTerminals().isEmpty());
        QVERIFY(!gtMultiCardKept.anyHeld());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtCardCmit.gcCmitGum.isZero());
        QCOMPARE(vktest::cardLogKinds(), kinds);
        // The complete list is compared, so an extra message fails the test as much as a missing
        // one.
        QCOMPARE(texts(), told);
        // Without a signature nothing went and the counter stayed.
        if (kinds.isEmpty()) QCOMPARE(gcSetCdCount, Currency(100));
        QVERIFY(s.txtiCard->isEnabled() && s.keyPreview);
    }

    void kisEscapeOnThePadClosesWithNothingSent()
    {
        asKis();
        host.pad = CardLibSimulator::Pad::AwaitsForever;
        setShares({60000, 60000, 0, 0, 0});
        FrmCardMulti s;
        s.show();
        // Esc once the run waits for the customer.
        QTimer esc;
        // approve() does not return while the pad is awaited, so the key has to come from a timer
        // that runs inside that wait.
        esc.setInterval(5);
        connect(&esc, &QTimer::timeout, &s, [&s, &esc] {
            // Until the form waits for the customer the timer just tries again 5 ms later. It is
            // stopped before the key is sent, so Esc goes out once.
            if (!s.kisPadWait) return;
            esc.stop();
            QTest::keyClick(&s, Qt::Key_Escape);
        });
        esc.start();
        approve(s, QStringLiteral("03"));
        QVERIFY(!s.isVisible());
        QCOMPARE(s.miKisSign, qint16(3));
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(kisSent().isEmpty());
        QVERIFY(vktest::cardLogKinds().isEmpty());
        QVERIFY(boxes.isEmpty());
        // Leaving at the pad uses up no counter number, because the numbers are taken only when
        // the slots are sent.
        QCOMPARE(gcSetCdCount, Currency(100));
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && slotTerminals().isEmpty());
    }

    void kisRefusedRollBackIsHeldAndResent()
    {
        asKis();
        std::unique_ptr<FrmCardMulti> form;
        rollBackOfSlot0Refused(form, QStringLiteral("망상취소에 문제가 발생했습니다. 카드사에 문의하세요"));
        if (QTest::currentTestFailed()) return;
        FrmCardMulti &s = *form;
        // The roll-backs name each slot's approval under its own terminal ID, the day as yymmdd.
        const QList<QByteArray> sent = kisSent();
        QCOMPARE(sent.size(), 5);
        const QByteArray back = sent[3];
        QCOMPARE(back.size(), 179);
        // D2 marks a cancellation where an approval has D1; the amount and the terminal ID are at
        // the same offsets in both.
        QCOMPARE(back.mid(1, 2), QByteArray("D2"));
        QCOMPARE(back.mid(68, 8), QByteArray("00060000"));
        QCOMPARE(back.mid(76, 5), QByteArray("TID00"));
        // Sixteen bytes: two blanks, the approval number filled to eight, and the six-digit date
        // of the approval. They start at 81, right after the five-character ID, and the remaining
        // 82 bytes complete the 179.
        QCOMPARE(back.mid(81, 16), "  " + host.ledger[0].approvalNo.toLatin1().leftJustified(8, ' ') + host.ledger[0].date.toLatin1());
        QCOMPARE(back.right(82), QByteArray(80, ' ') + "\r\x03");
        QCOMPARE(sent[4].mid(76, 5), QByteArray("TID01"));
        heldRollBackResent(s, [this] { return kisSent().size(); });
    }

    void signatureTimeOutEndsFailedAndCloses()
    {
        setShares({60000, 0, 0, 0, 0});
        host.pad = CardLibSimulator::Pad::NeverAnswers;
        FrmCardMulti s;
        s.show();
        approve(s);
        // The KICC screen closes after a time-out at the pad, whereas the KIS run above stays open
        // when its pad fails.
        QVERIFY(!s.isVisible());
        QVERIFY(texts().contains(QStringLiteral("서명시간이 초과되었습니다")));
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        QVERIFY(slotTerminals().isEmpty());
    }

    void withoutSignPadKiccRefuses()
    {
        giSetSignPad = 0;
        setShares({60000, 0, 0, 0, 0});
        FrmCardMulti s;
        s.show();
        approve(s);
        // The refusal comes before any request, and it is the only message.
        QCOMPARE(texts(), QStringList{QStringLiteral("싸인패드 모듈 사용시만 사용하실수있습니다.")});
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(s.isVisible());
    }

    void inlineNetworksApproveTheWholeAmountOnce_data()
    {
        QTest::addColumn<qint16>("van");
        QTest::newRow("Star") << qint16(7);
        QTest::newRow("KFTC") << qint16(2);
    }
    void inlineNetworksApproveTheWholeAmountOnce()
    {
        QFETCH(qint16, van);
        giSetVan = van;
        // These networks run without the sign pad module that KICC insists on.
        giSetSignPad = 0;
        setShares({30000, 20000, 0, 0, 0});
        FrmCardMulti s;
        s.show();
        approve(s);
        QVERIFY(!s.isVisible());
        // The shares 30000 and 20000 go out as one approval of 50000. It belongs to no slot, so
        // the slots stay empty and the number is found only in gtCardCmit.
        QCOMPARE(host.openApprovals().size(), 1);
        QCOMPARE(host.ledger[0].amount, 50000);
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(50000));
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[0].approvalNo);
        QVERIFY(slotTerminals().isEmpty());
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
    }

    void inlineRefusalClearsAndStaysOpen()
    {
        giSetVan = 7;
        giSetSignPad = 0;
        setShares({30000, 20000, 0, 0, 0});
        script({A::Decline});
        FrmCardMulti s;
        s.show();
        approve(s);
        QVERIFY(s.isVisible());
        // The whole amount was a single request, so a refusal leaves nothing to roll back.
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
    }

    void noNetworkOrNoAnswerStartsNothing()
    {
        setShares({30000, 0, 0, 0, 0});
        // A short card number, then the question answered No.
        FrmCardMulti s;
        s.show();
        // Fifteen digits, one fewer than the card number in kTrack. F1 brings up a message instead
        // of a request.
        type(s.txtiCard, QStringLiteral("941012341234123"));
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QCOMPARE(boxes.value(0).title, QStringLiteral("확인요망"));
        answer = vbNo;
        s.txtiCard->clear();
        approve(s, QStringLiteral("03"));
        // The second box is the question about instalments on the small share of 30000. No ends
        // the run before anything is sent.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(s.isVisible() && s.keyPreview);
        // With this network number the same press sends nothing and leaves the form open.
        giSetVan = 3;
        answer = vbOK;
        QTest::keyClick(s.txtiHalbu, Qt::Key_F1);
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(s.isVisible());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstCardMulti)
#include "tst_card_multi_db.moc"
