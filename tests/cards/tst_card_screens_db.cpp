// The card approval and cancellation screens played by keys against the simulated card host: what reaches
// the host, the card log, the card result and the host's ledger after each path.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/card_screen.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "card_test_db.h"
#include "test_support.h"
#include "typed_entry.h"

namespace {

// The host, with a look at the signature folder at the moment the exchange runs and an optional
// card-log failure right after the network answered.
class Host : public CardLibSimulator {
public:
    // When set, the simulated network still answers but CardLog is gone before the screen can
    // write the row that follows the reply. The base simulator's reset() cannot know this field,
    // so init() puts it back to false itself.
    bool dropLogAfterReply = false;
    // Filled by call() on member 49 and never emptied by the host itself. init() clears both
    // lists, since leftovers from an earlier data row would spoil the image count.
    QStringList imagesAtExchange;
    QList<QFileDevice::Permissions> imagePerms;
    // The base answers first, so the reply and the ledger entry are settled before the table goes.
    // Dropping it earlier would test a different case, the one where nothing may be sent at all.
    // The library's return value passes through unchanged.
    qint32 Main_Kicc(const QByteArray &request, QByteArray &reply, const QByteArray &ip, const QByteArray &port,
                     const QByteArray &option, const QByteArray &name) override
    {
        const qint32 r = CardLibSimulator::Main_Kicc(request, reply, ip, port, option, name);
        if (dropLogAfterReply) gAdoPos->execute(SqlStatement(QStringLiteral("Drop Table CardLog")));
        return r;
    }
    // The folder is read before the call is forwarded, while the signature file still lies there;
    // padSignatures() expects the folder to be empty once the screen has finished, so a look
    // afterwards would find nothing.
    QVariant call(int member, const QVariantList &args = {}) override
    {
        if (member == 49) {
            const QDir dir(ProgramFolder::file(QStringLiteral("signData")));
            for (const QFileInfo &fi : dir.entryInfoList(QDir::Files)) {
                imagesAtExchange << fi.fileName();
                imagePerms << QFile::permissions(fi.filePath());
            }
        }
        return CardLibSimulator::call(member, args);
    }
    // Returns the first text argument of each recorded call with this name, in call order. A call
    // recorded without texts gives an empty entry, because value(0) falls back to a default.
    QList<QByteArray> requests(const QString &name) const
    {
        QList<QByteArray> out;
        for (const Call &c : calls)
            if (c.name == name) out << c.texts.value(0);
        return out;
    }
};

// The two numbers differ in the last digit alone, and that decides the simulated host's answer in
// these tests: the one ending in 4 is approved, the one ending in 5 is declined. The track is the
// approved number followed by '=' and eleven more digits.
const QString kEven = QStringLiteral("9410123412341234");
const QString kOdd = QStringLiteral("9410123412341235");
const QString kTrack = QStringLiteral("9410123412341234=26121010000");

} // namespace

// The screens take their input from globals (gtPanChit, gtCardCmit, the giSet... settings) and
// leave their result there, so each test prepares the globals first, then constructs the screen,
// then presses keys. Checks read the globals, the recorded message boxes, the card log and the
// simulated host. Since this state outlives a test, init() has to bring it back to a known start.
class TstCardScreens : public QObject {
    Q_OBJECT
    Host host;
    DbConn db;
    // Each message the screens raise, in order, with text, buttons and title. Tests check its size
    // as well as its content, so an extra message also fails them.
    QList<vktest::MsgBoxRecord> boxes;
    // A test's own reply to message boxes; when empty, the hook answers OK. It may refer to a
    // test's local variables, so init() empties it before the next test can raise a message.
    std::function<int(const QString &)> answer;

    // Sends one key click per character, so the box's own key filtering takes part, which
    // setText() would bypass. Use it with Latin-1 text: toLatin1() turns other characters into 0.
    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }
    static QLineEdit *box(CardScreen &s, const char *name) { return s.findChild<QLineEdit *>(QString::fromLatin1(name)); }

    // An approval on the screen for the amount in gtCardCmit; returns whether it went through.
    bool approve(const QString &card)
    {
        // Mode 0 is the approval screen and mode 1 the cancellation screen. The screen dies when
        // this helper returns, so callers can check only what it left in the globals, the host and
        // the log.
        CardScreen s(0);
        s.show();
        type(s.txtiCard, card);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        // Both signs are needed: the result flag says the approval went through, and a hidden
        // screen says the clerk is done. A declined card leaves the flag at 0 and the screen open.
        return giCmitOk == 1 && !s.isVisible();
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        // Replaces the real message boxes, which would otherwise stop the run waiting for a click.
        // The box is recorded before the answer is worked out, so an answer function already finds
        // it in the list.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            boxes.append({p, b, t});
            return answer ? answer(p) : vbOK;
        });
    }
    void cleanupTestCase()
    {
        // The hook captures this fixture, so it has to go before the fixture does. The shared
        // connections are released here too, rather than at static destruction.
        setMsgBoxHook(nullptr);
        CardLibSimulator::uninstall();
        gAdoMain.reset();
        gAdoPos.reset();
    }
    // Qt Test runs this before each test function and again for each data row, so a row may change
    // settings, uninstall the host or count calls without disturbing the next one.
    void init()
    {
        host.reset();
        host.dropLogAfterReply = false;
        host.imagesAtExchange.clear();
        host.imagePerms.clear();
        host.install();
        boxes.clear();
        answer = nullptr;
        // The defaults come first because the lines after it set particular values on top of them:
        // network 1, no sign pad, signatures not switched off and no amount limit.
        SetPosSetDefaults();
        giSetVan = 1;
        giSetSignPad = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 0);
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0"));
        gtPanChit.clear();
        gtPanChit.PctHab = Currency(12345);
        // The sale total equals the card amount set below, so the base case pays the whole sale by
        // card. Tests that vary one of the two leave the other as it is here unless they set both.
        gtPanChit.PctGum = Currency(11223);
        gtPanList.clear();
        giCardFromOiReturn = 0;
        ClearCardCmit();
        // Has to follow ClearCardCmit(), as the screen takes the amount to approve from this
        // record when it opens.
        gtCardCmit.gcCmitGum = Currency(12345);
        // Both are static, so a test that changes them affects later screens until this line runs
        // again. They are kept to a few milliseconds so that the pad tests do not wait long.
        CardScreen::timer1Ms = 20;
        CardScreen::awaitLimitMs = 60;
        // The log checks compare the whole table, so rows of an earlier test would count as this
        // one's. The statement needs the table to exist: a test that drops CardLog has to recreate
        // it before it ends.
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
    }

    void opensWithAmountAndMonths()
    {
        CardScreen s(0);
        s.show();
        QCOMPARE(s.txtiGum->text(), QStringLiteral("12,345"));
        QCOMPARE(s.txtiHalbu->text(), QStringLiteral("00"));
        QVERIFY(s.txtiCard->text().isEmpty() && s.txtiNo->text().isEmpty());
        // The amount is fixed when the sale hands it over (giCardFromOiReturn is 0). With that
        // flag at 1 the box can be typed into, as the next test does.
        QVERIFY(!s.txtiGum->isEnabled());
        type(s.txtiCard, kTrack);
        s.txtiHalbu->clear();
        // The letters are dropped, 1 and 2 are taken, and 3 comes after the two places are full,
        // so "12" stays.
        type(s.txtiHalbu, QStringLiteral("a1b23"));
        // Six leading digits and the last four before the '=' stay readable. The '=' itself is
        // kept, and each of the eleven digits after it becomes a star.
        QCOMPARE(s.txtiHalbu->text(), QStringLiteral("12"));
        // The display gets the masked number only.
        QCOMPARE(gtDispCard.txtiCard, QStringLiteral("941012******1234=***********"));
    }

    // Opened from the credit collection the amount is typed: digits only, nine at most, a tenth empties it. The
    // months box keeps two digits, cut silently.
    void typedIntoTheNumberBoxes_data()
    {
        vktest::addTypedColumns();
        vktest::addAmountBoxRows(QStringLiteral("txtiGum"), false);
        // The shown texts and the values run side by side, one entry per kind of input; an empty
        // box counts as 0, hence "" beside "0". The refused column is false throughout, because
        // the months box cuts without a message.
        vktest::addTypedRows(QStringLiteral("txtiHalbu"), {"", "12", "88", "", "12", "15", "12"}, {"0", "12", "88", "0", "12", "15", "12"},
                             QList<bool>(vktest::kTypedInputCount, false));
    }
    void typedIntoTheNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, value);
        // Set before the screen is built. Unlike a handed-over amount, the amount box then accepts
        // typing.
        giCardFromOiReturn = 1;
        CardScreen s(0);
        s.show();
        auto *e = s.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        QTEST(e->text(), "shown");
        QCOMPARE(gcTextToGum(e->text()), Currency::fromText(value));
        // True only if at least one message came and each one is the out-of-range text. With no
        // message the start value is already false, and one message of another kind turns the
        // result false as well.
        bool refused = !boxes.isEmpty();
        for (const vktest::MsgBoxRecord &b : boxes) refused = refused && b.text == QStringLiteral("입력된 숫자가 범위를 넘었습니다.");
        QTEST(refused, "refused");
        QVERIFY(host.calls.isEmpty());
    }

    // An amount handed over beyond what a request carries (settlement's card box takes ten digits) is refused
    // by the approve action before anything is sent or logged.
    void amountBeyondTheRequestIsRefused_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("sent");
        // The limit is the number of digits: 999,999,999 has nine and goes out, 1,000,000,000 has
        // ten and is refused.
        QTest::newRow("nine digits go") << qint64(999999999) << true;
        QTest::newRow("ten digits refused") << qint64(1000000000) << false;
        QTest::newRow("a barcode refused") << qint64(8801045529330LL) << false;
    }
    void amountBeyondTheRequestIsRefused()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, sent);
        gtPanChit.PctHab = Currency(amount);
        gtCardCmit.gcCmitGum = Currency(amount);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        // The same flag drives both checks, so a row that should go must both reach the host and
        // be approved, and a refused one must do neither. An approved row ends at the return
        // below, since no message is expected there.
        QCOMPARE(!host.calls.isEmpty(), sent);
        QCOMPARE(giCmitOk == 1, sent);
        if (sent) return;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("승인금액이 잘못되었습니다."));
        QVERIFY(vktest::cardLogKinds().isEmpty());
        QVERIFY(s.isVisible());
    }

    void shortCardIsRefusedBeforeAnything_data()
    {
        QTest::addColumn<QString>("card");
        // One digit short of the full 16. The other row is longer than a card number, so a check
        // of the total length alone would let it pass; what counts is the part before the '='.
        QTest::newRow("15 digits") << kEven.left(15);
        // The host would answer it, and the answer could be kept by no card.
        QTest::newRow("nothing before its '='") << (QStringLiteral("=") + kEven);
    }
    void shortCardIsRefusedBeforeAnything()
    {
        QFETCH(QString, card);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, card);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("카드번호가 잘못되었습니다."));
        QCOMPARE(boxes[0].title, QStringLiteral("확인요망"));
        QVERIFY(s.isVisible());
        QVERIFY(host.calls.isEmpty());
        QVERIFY(vktest::cardLogKinds().isEmpty());
        // A refusal must leave the screen usable: the card box is open again and the screen sees
        // the function keys, so the clerk can correct the number and press F1 once more.
        QVERIFY(s.txtiCard->isEnabled() && s.keyPreview);
    }

    void approvalFillsTheResult()
    {
        QVERIFY(approve(kEven));
        // A reference to the global itself and not a copy, so it shows the state the screen left
        // behind. cancellationOfAnApproval() takes a copy instead, because there a second screen
        // changes the record.
        const CardCmitRec &c = gtCardCmit;
        QCOMPARE(host.openApprovals().size(), 1);
        QCOMPARE(c.gsCmitNo, host.ledger[0].approvalNo);
        QCOMPARE(c.gsCmitCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(host.ledger[0].maskedCard, c.gsCmitCardNo);
        QCOMPARE(c.gcCmitGum, Currency(12345));
        QCOMPARE(c.gsCmitMeipCode, QStringLiteral("0026"));
        // Kind 0 is written before the network is asked and kind 1 after its reply; a cancellation
        // writes 2 and 3 in the same way. Kind 1 does not mean approved: a decline leaves the same
        // pair.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        // The complete call list in order: one exchange, then one confirmation. A repeated request
        // or a confirmation sent too early would show here.
        QCOMPARE(host.callNames(), (QStringList{QStringLiteral("Main_Kicc"), QStringLiteral("Main_Confirm")}));
    }

    void declineLeavesTheReplyShown()
    {
        // Stale values from an earlier payment are planted so that the checks for emptiness below
        // prove the screen cleared them. With init()'s empty record those checks could not fail.
        gtPanChit.PctCmitNo = QStringLiteral("old");
        gtPanChit.PctCard = Currency(5);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kOdd);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QVERIFY(s.isVisible());
        QCOMPARE(giCmitOk, qint16(0));
        QVERIFY(s.lblMsg2->text().contains(QStringLiteral("거래거절")));
        QCOMPARE(s.lblGabu->text(), QStringLiteral("승인실패"));
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtCardCmit.gcCmitGum.isZero());
        QVERIFY(gtPanChit.PctCmitNo.isEmpty() && gtPanChit.PctCard.isZero());
        // The amount was locked when the screen opened; after a decline it is open, together with
        // the approval number and the date.
        QVERIFY(s.txtiGum->isEnabled() && s.txtiNo->isEnabled() && s.txtiDate->isEnabled());
        // The customer display follows the reply at once.
        QCOMPARE(gtDispCard.lblMsg2, s.lblMsg2->text());
        QCOMPARE(gtDispCard.lblGabu, QStringLiteral("승인실패"));
        // The exchange is confirmed even though the host declined, so the confirmation must not be
        // tied to success.
        QVERIFY(host.callNames().contains(QStringLiteral("Main_Confirm")));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        QTest::keyClick(s.txtiCard, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
        QCOMPARE(giCmitOk, qint16(0));
        QVERIFY(host.openApprovals().isEmpty());
    }

    // The approve button is enabled exactly when F1 approves: for a sale above 0, whether the card is typed
    // or swiped, before and after a declined card; for a total of 0 or below neither approves.
    void approveButtonAndF1Agree_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("approves");
        QTest::newRow("typed number") << qint64(12345) << kEven << true;
        QTest::newRow("swiped track") << qint64(12345) << kTrack << true;
        QTest::newRow("total 0") << qint64(0) << kEven << false;
        QTest::newRow("total below 0") << qint64(-12345) << kEven << false;
    }
    void approveButtonAndF1Agree()
    {
        QFETCH(qint64, total);
        QFETCH(QString, card);
        QFETCH(bool, approves);
        // Only the sale total varies; gtCardCmit keeps its 12,345. The rows with 0 and -12,345
        // therefore show that the sale total, not the card amount, decides whether approval is
        // allowed.
        gtPanChit.PctHab = Currency(total);
        CardScreen s(0);
        s.show();
        QCOMPARE(s.cmdiCommit->isEnabled(), approves);
        // A declined card first: the screen stays open and its button as it was.
        type(s.txtiCard, kOdd);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        // One request for the declined card if the sale can be approved, none if it cannot. The
        // count is taken before the second card, so it belongs to this F1 alone.
        QCOMPARE(host.requestsSeen, approves ? 1 : 0);
        QVERIFY(s.isVisible());
        QCOMPARE(s.cmdiCommit->isEnabled(), approves);
        // The declined number is still in the box, and typing would add the new digits to it.
        s.txtiCard->clear();
        type(s.txtiCard, card);
        QCOMPARE(s.cmdiCommit->isEnabled(), approves);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QCOMPARE(giCmitOk == 1, approves);
        QCOMPARE(!s.isVisible(), approves);
        QCOMPARE(host.openApprovals().size(), approves ? 1 : 0);
        if (s.isVisible()) {
            // Neither does a click on the greyed button.
            s.cmdiCommit->click();
            QCOMPARE(host.requestsSeen, 0);
        }
    }

    // Without the network's library (a shop before its vendor installed it) the card key names the library
    // and the setting that chooses it, and nothing is sent or logged.
    void missingLibraryIsNamed_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("signPad");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<QString>("library");
        // The network number picks the library, and for some networks a second setting changes it:
        // network 9 needs NicePosV205.dll with terminal 0 but PosToCatReq.dll with terminal 1, and
        // network 1 needs the pad's control once a sign pad is set.
        QTest::newRow("KICC library") << 1 << 0 << 0 << "kicc.DLL";
        QTest::newRow("KICC sign pad") << 1 << 1 << 0 << "KiccDSC.KiccDSCX";
        QTest::newRow("KFTC") << 2 << 0 << 0 << "kftcpos.dll";
        QTest::newRow("Smartro server") << 5 << 0 << 0 << "SmartroVAN.Dll";
        QTest::newRow("Smartro sign pad") << 5 << 1 << 0 << "SmartroSign.dll";
        QTest::newRow("Star") << 7 << 0 << 0 << "StarPos.dll";
        QTest::newRow("KOCES") << 8 << 0 << 0 << "KocesAuthComm.dll";
        QTest::newRow("NICE library") << 9 << 0 << 0 << "NicePosV205.dll";
        QTest::newRow("NICE card terminal") << 9 << 0 << 1 << "PosToCatReq.dll";
        QTest::newRow("KIS library") << 10 << 0 << 0 << "Kisvan32.dll";
    }
    void missingLibraryIsNamed()
    {
        QFETCH(int, van);
        QFETCH(int, signPad);
        QFETCH(int, terminal);
        QFETCH(QString, library);
        // Takes away the simulator that init() installed, so the screen meets a machine without
        // the libraries. The next init() installs it again.
        CardLibSimulator::uninstall();
        giSetVan = qint16(van);
        giSetSignPad = qint16(signPad);
        giSetVanDan = qint16(terminal);
        // Signatures are saved as not used for all rows, yet the sign pad rows still expect the
        // pad's library to be named: having a pad configured is enough to need it.
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("1"));
        QVERIFY(!approve(kEven));
        QCOMPARE(boxes.size(), 1);
        // The closing bracket is part of the searched text, so the library name must stand
        // directly before it.
        QVERIFY2(boxes[0].text.contains(library + QStringLiteral(")가 설치되어 있지 않아")), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(QStringLiteral("gsSetCardLib")), qPrintable(boxes[0].text));
        QVERIFY(vktest::cardLogKinds().isEmpty());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        giSetVanDan = 0;
    }

    // KOCES without a server port: told so before the customer is asked to sign, in the error box's form.
    void kocesWithoutPort()
    {
        giSetVan = 8;
        // With a pad set, a signature would normally be asked for. That makes the later check on
        // sign_callA meaningful: the missing port has to be noticed before that call.
        giSetSignPad = 1;
        gsSetServerPort.clear();
        QVERIFY(!approve(kEven));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("오류번호:설정 오류\r\n오류내용:KOCES 서버 포트가 설정되지 않았습니다. "
                                               "단말기 설정 gsSetServerPort(서버 포트)를 확인하십시오."));
        QVERIFY2(!host.callNames().contains(QStringLiteral("sign_callA")), qPrintable(host.callNames().join(u',')));
        QVERIFY(host.openApprovals().isEmpty());
    }

    void unreadableRepliesNeverApprove_data()
    {
        QTest::addColumn<int>("kind");
        // The rows carry the answer kind as an int, which Qt Test can store without registering
        // the enum; the test casts it back.
        QTest::newRow("library failure") << int(CardLibSimulator::Answer::LibraryFailure);
        QTest::newRow("blank reply") << int(CardLibSimulator::Answer::Blank);
        QTest::newRow("short reply") << int(CardLibSimulator::Answer::Short);
        QTest::newRow("broken code") << int(CardLibSimulator::Answer::Broken);
    }
    void unreadableRepliesNeverApprove()
    {
        QFETCH(int, kind);
        host.scriptHost({CardLibSimulator::Answer(kind), QString(), QString()});
        QVERIFY(!approve(kEven));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        // An unreadable reply must leave nothing open at the host as well as no number in the
        // record, or the customer could be charged for a sale the till does not know.
        QVERIFY(host.openApprovals().isEmpty());
    }

    // The network approved: a card-log row that cannot be written does not take the approval back.
    void logFailureAfterTheReplyKeepsTheApproval()
    {
        host.dropLogAfterReply = true;
        QVERIFY(approve(kEven));
        // value(0) gives an empty entry if the ledger is empty, so a missing approval fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger.value(0).approvalNo);
        QVERIFY(boxes.isEmpty());
        // Puts the dropped table back. The second half drops it again, this time before the run,
        // so the failing row is the one written ahead of the request.
        CreateBaseTables();
        // Before the network is asked a failing row stops the run: nothing is sent.
        host.reset();
        host.install();
        gAdoPos->execute(SqlStatement(QStringLiteral("Drop Table CardLog")));
        QVERIFY(!approve(kEven));
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(boxes.last().title, QStringLiteral("승인실패"));
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("오류번호:")));
        CreateBaseTables();
    }

    void signatureThresholds_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("sign0");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("signNot");
        QTest::addColumn<int>("signZero");
        QTest::addColumn<int>("big");
        // An amount up to and including the limit needs no signature: 12,345 against 12,345 sets
        // miSignNot, while 12,346 does not. With sign0 set, the same amount sets miSign0 instead.
        // Big starts above 50,000, and a limit of 0 exempts none of the amounts tried.
        QTest::newRow("at the limit") << 12345 << 0 << qint64(12345) << 1 << 0 << 0;
        QTest::newRow("at the limit, sign0 set") << 12345 << 1 << qint64(12345) << 0 << 1 << 0;
        QTest::newRow("one won over") << 12345 << 0 << qint64(12346) << 0 << 0 << 0;
        QTest::newRow("no key: any amount signs") << 0 << 0 << qint64(1) << 0 << 0 << 0;
        QTest::newRow("50,000 is not big") << 0 << 0 << qint64(50000) << 0 << 0 << 0;
        QTest::newRow("50,001 is big") << 0 << 0 << qint64(50001) << 0 << 0 << 1;
    }
    void signatureThresholds()
    {
        QFETCH(int, limit);
        QFETCH(int, sign0);
        QFETCH(qint64, amount);
        QFETCH(int, signNot);
        QFETCH(int, signZero);
        QFETCH(int, big);
        // The settings must be in place before the constructor. The flags are read without showing
        // the screen, so they are worked out while it is built.
        SetRegInt(QStringLiteral("PosCardSignNotGum"), limit);
        giSetSign0 = qint16(sign0);
        gtCardCmit.gcCmitGum = Currency(amount);
        CardScreen s(0);
        QCOMPARE(int(s.miSignNot), signNot);
        QCOMPARE(int(s.miSign0), signZero);
        QCOMPARE(int(s.miSignBig), big);
    }

    void f12TogglesAndSaves()
    {
        CardScreen s(0);
        s.show();
        QTest::keyClick(s.txtiCard, Qt::Key_F12);
        QCOMPARE(giSetSignNotUse, qint16(1));
        QVERIFY(s.chkSignNotUse->isChecked());
        QCOMPARE(GetPosSetting(QStringLiteral("giSetSignNotUse")), QStringLiteral("1"));
        // init() left the limit at 0, so 12,345 would need a signature; the 1 here comes from the
        // key alone. The second F12 has to bring the global, the saved setting and this flag back
        // together.
        QCOMPARE(s.miSignNot, qint16(1));
        QTest::keyClick(s.txtiCard, Qt::Key_F12);
        QCOMPARE(giSetSignNotUse, qint16(0));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetSignNotUse")), QStringLiteral("0"));
        QCOMPARE(s.miSignNot, qint16(0));
    }

    // KICC with a sign pad: the pad's events, the time-out question, the signature image.
    void padSignatures_data()
    {
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QList<int>>("answers"); // to the time-out question, in order
        QTest::addColumn<int>("asks");           // signature requests to the pad
        QTest::addColumn<int>("signature");
        QTest::addColumn<bool>("awaitEnded");    // the question came from the awaiting limit, not the time-out
        // The pad is asked once, plus once more for each Yes: the row answering Yes, then No
        // expects two requests. Without a signature the sale is still approved, so the rows differ
        // in signature and not in the outcome.
        QTest::newRow("customer signs") << int(CardLibSimulator::Pad::Signs) << kTrack << QList<int>{} << 1 << 1 << false;
        QTest::newRow("time-out, No") << int(CardLibSimulator::Pad::NeverAnswers) << kEven << QList<int>{vbNo} << 1 << 0 << false;
        QTest::newRow("time-out, Yes, then No") << int(CardLibSimulator::Pad::NeverAnswers) << kEven << QList<int>{vbYes, vbNo} << 2
                                                << 0 << false;
        QTest::newRow("awaiting: no time-out, then the limit") << int(CardLibSimulator::Pad::AwaitsForever) << kTrack
                                                               << QList<int>{vbNo} << 1 << 0 << true;
    }
    void padSignatures()
    {
        QFETCH(int, pad);
        QFETCH(QString, card);
        QFETCH(QList<int>, answers);
        QFETCH(int, asks);
        QFETCH(int, signature);
        QFETCH(bool, awaitEnded);
        giSetSignPad = 1;
        host.pad = CardLibSimulator::Pad(pad);
        // Longer than init()'s 60 ms, which gives the pad's own time-out room to come first. The
        // last row has no time-out and runs into this limit instead.
        CardScreen::awaitLimitMs = 150;
        QList<bool> fromAwait;
        CardScreen *screen = nullptr;
        // Captures by reference, including the screen pointer, which is null until the screen
        // exists below. That holds because the question can come only after F1 is pressed.
        answer = [&](const QString &p) {
            if (p != QStringLiteral("서명 시간이 초과되었습니다. 서명을 받으시겠습니까?")) return vbOK;
            fromAwait << (screen->miAwaitTimedOut == 1);
            // The screen is locked while it waits: neither a click nor F1 starts a second run.
            screen->cmdiCommit->click();
            QTest::keyClick(screen->txtiHalbu, Qt::Key_F1);
            // Once the planned answers are used up the reply is No, so an unexpected extra
            // question cannot keep the loop running. The later check that the list is empty
            // catches the opposite, a question that was never asked.
            return answers.isEmpty() ? vbNo : answers.takeFirst();
        };
        CardScreen s(0);
        screen = &s;
        s.show();
        type(s.txtiCard, card);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        QCOMPARE(giCmitOk, qint16(1));
        // Exactly one request, despite the click and the F1 sent while the time-out question was
        // open.
        QCOMPARE(host.requestsSeen, 1);
        QCOMPARE(host.ledger.size(), 1);
        QCOMPARE(int(host.callNames().count(QStringLiteral("KiccDSCX.20()"))), asks);
        QCOMPARE(int(gtPanList.PclSss2), signature);
        QVERIFY(answers.isEmpty());
        for (bool b : fromAwait) QCOMPARE(b, awaitEnded);
        const QByteArray request = host.property(43).toByteArray();
        // The flag stays 'Y' even in the rows where the customer never signed; it follows from a
        // signature being required, not from an image being there. padWithoutSignatureSendsN()
        // covers the 'N'.
        QCOMPARE(request.at(142), 'Y');
        QCOMPARE(int(host.imagesAtExchange.size()), signature);
        // Read and write for the owner and nothing for group or others. Qt reports the rights of
        // the current user as well, so the User flags have to be part of the expected value.
        for (const auto &perms : host.imagePerms) QCOMPARE(perms, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(QDir(ProgramFolder::file(QStringLiteral("signData"))).entryList(QDir::Files).isEmpty());
    }

    void padWithoutSignatureSendsN()
    {
        giSetSignPad = 1;
        // The sale of 12,345 lies under this limit, so the pad is connected but never asked.
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 20000);
        QVERIFY(approve(kEven));
        QCOMPARE(host.property(43).toByteArray().at(142), 'N');
        QVERIFY(!host.callNames().contains(QStringLiteral("KiccDSCX.20()")));
        QCOMPARE(gtPanList.PclSss2, qint16(0));
    }

    void cancellationDateByNetwork_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hint");
        // The stored date 20261213 is cut to what the network takes: 1213 for network 2, 261213
        // for network 10 and all eight digits for network 1. The hint beside the box shows month
        // and day or year, month and day.
        QTest::newRow("KFTC") << 2 << "1213" << "0101(월일)";
        QTest::newRow("KIS") << 10 << "261213" << "010101(년월일)";
        QTest::newRow("KICC") << 1 << "20261213" << "010101(년월일)";
    }
    void cancellationDateByNetwork()
    {
        QFETCH(int, van);
        QFETCH(QString, date);
        QFETCH(QString, hint);
        giSetVan = qint16(van);
        gtCardCmit.gcCmitGum = Currency(-15000);
        gtCardCmit.gsCmitNo = QStringLiteral("12345678");
        gtCardCmit.gsCmitDate = QStringLiteral("20261213");
        CardScreen s(1);
        QCOMPARE(s.objectName(), QStringLiteral("frmDisCard"));
        // A cancellation carries a negative amount, but the box shows it without the sign: -15,000
        // becomes "15,000".
        QCOMPARE(s.txtiGum->text(), QStringLiteral("15,000"));
        QCOMPARE(s.txtiHalbu->text(), QStringLiteral("00"));
        QCOMPARE(s.txtiDate->text(), date);
        QCOMPARE(s.Label1->text(), hint);
    }

    void cancellationOfAnApproval()
    {
        QVERIFY(approve(kEven));
        // A copy, since the cancellation screen works on the same global record and would change
        // it.
        const CardCmitRec approved = gtCardCmit;
        // The correction: the negated sale pays the card part back.
        gtPanChit.PctHab = Currency(-12345);
        gtPanChit.PctGum = Currency(-11223);
        gtCardCmit.gcCmitGum = Currency(-12345);
        // The card has to be presented again, so its number is cleared. The approval number and
        // date stay, because the screen fills its boxes from them.
        gtCardCmit.gsCmitCardNo.clear();
        CardScreen s(1);
        s.show();
        QCOMPARE(s.txtiNo->text(), approved.gsCmitNo);
        type(s.txtiCard, kEven);
        QVERIFY(s.cmdiCancel->isEnabled());
        QTest::keyClick(s.txtiCard, Qt::Key_F1); // F1 does nothing here
        QVERIFY(s.isVisible());
        QTest::keyClick(s.txtiCard, Qt::Key_F2);
        QVERIFY(!s.isVisible());
        QCOMPARE(giCmitOk, qint16(1));
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(-12345));
        QVERIFY(host.openApprovals().isEmpty());
        // The log now holds both runs: 0 and 1 from the approval, 2 and 3 from the cancellation.
        // F1 added no row.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 2, 3}));
    }

    void cancellationRefusals()
    {
        gtPanChit.PctHab = Currency(-12345);
        gtCardCmit.gcCmitGum = Currency(-12345);
        gtCardCmit.giCmitHalbu = 3;
        gtCardCmit.gsCmitDate = QStringLiteral("261213");
        gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
        {
            // No approval number: the box opens for it.
            CardScreen s(1);
            s.show();
            type(s.txtiCard, kEven);
            s.cmdiCancel->click();
            QCOMPARE(boxes.last().text, QStringLiteral("승인번호가 입력되지 않았습니다."));
            QCOMPARE(boxes.last().title, QStringLiteral("승인번호 입력요망"));
            QVERIFY(s.txtiNo->isEnabled() && s.txtiNo->hasFocus());
            // Typed letters are dropped, so "1a2" becomes 12. With a number present the next
            // attempt gets past the first check and stops at the emptied date, which shows the
            // order of the two checks.
            type(s.txtiNo, QStringLiteral("1a2"));
            QCOMPARE(s.txtiNo->text(), QStringLiteral("12"));
            s.txtiDate->clear();
            s.cmdiCancel->click();
            QCOMPARE(boxes.last().text, QStringLiteral("승인일자가 입력되지 않았습니다."));
            QCOMPARE(boxes.last().title, QStringLiteral("승인일자 입력요망"));
            QVERIFY(s.txtiDate->hasFocus());
        }
        QVERIFY(host.calls.isEmpty());
        QVERIFY(vktest::cardLogKinds().isEmpty());
        // An approval the host does not know: refused, and the opener's record comes back but for the card.
        gtCardCmit.gsCmitNo = QStringLiteral("A7654321"); // letters handed over stay
        CardScreen s(1);
        s.show();
        QCOMPARE(s.txtiNo->text(), QStringLiteral("A7654321"));
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F2);
        QVERIFY(s.isVisible());
        // The request's fields are separated by character 28, and the approval number is the
        // seventh. It must arrive with its leading letter, although the box would not accept one
        // from the keyboard.
        QCOMPARE(host.requests(QStringLiteral("Main_Kicc")).value(0).split(char(28)).value(6), QByteArray("A7654321"));
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("A7654321"));
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(-12345));
        QCOMPARE(gtCardCmit.giCmitHalbu, qint16(3));
        QCOMPARE(gtCardCmit.gsCmitDate, QStringLiteral("261213"));
        QVERIFY(gtCardCmit.gsCmitCardNo.isEmpty());
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{2, 3}));
    }

    // The KIS pad's events: a signature hands the pad the card, the deal and the image path; an error tells.
    void kisPadEvents()
    {
        giSetVan = 10;
        giSetPosNo = 7;
        gcSetCdCount = Currency(42);
        CardScreen s(0);
        s.show();
        type(s.txtiCard, QStringLiteral("94101234"));
        // Calls the handler directly, as the pad would when it wants a signature. The handlers
        // exist only while a screen is open.
        host.kis().onEvent14();
        QCOMPARE(s.miKisSign, qint16(1));
        // A reference into the host's growing call list, so it has to be used up before the next
        // pad event can record another call.
        const CardLibSimulator::Call &c = host.calls.last();
        QCOMPARE(c.name, QStringLiteral("Kis.9()"));
        QCOMPARE(c.texts.value(0), QByteArray("94101234000000000000SIM0000100000000"));
        // The position number 7 is sent as 007, the count 42 follows among zeros, then today's
        // date in six digits and the amount of 12,345 filled with zeros to twelve digits.
        QCOMPARE(c.texts.value(1), "007000042000" + QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1() + "000000012345");
        QVERIFY(c.texts.value(2).endsWith("/sign.bmp"));
        host.kis().onEvent9();
        QCOMPARE(s.miKisSign, qint16(2));
        QCOMPARE(boxes.last().title, QStringLiteral("싸인패드오류"));
        s.close();
        // Closing has to take the handler away, or a late pad event would reach a screen that is
        // no longer there.
        QVERIFY(!host.kis().onEvent14);
    }

    // A run-time failure during a cancellation keeps the caller's approval: its number is still needed.
    void cancellationErrorKeepsTheApproval()
    {
        gtPanChit.PctHab = Currency(-12345);
        gtCardCmit.gcCmitGum = Currency(-12345);
        gtCardCmit.gsCmitNo = QStringLiteral("30001234");
        gtCardCmit.gsCmitDate = QStringLiteral("261213");
        gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
        gAdoPos->execute(SqlStatement(QStringLiteral("Drop Table CardLog")));
        CardScreen s(1);
        s.show();
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F2);
        // Done before the checks, because a failing QVERIFY leaves the function at once and the
        // next init() could not empty a missing table.
        CreateBaseTables();
        QVERIFY(s.isVisible());
        QCOMPARE(boxes.last().title, QStringLiteral("승인취소실패"));
        // The row written ahead of the request already fails, so the host is never asked and its
        // approval still stands. This is why the number and amount below must survive.
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("30001234"));
        QCOMPARE(gtCardCmit.gcCmitGum, Currency(-12345));
        QVERIFY(gtCardCmit.gsCmitCardNo.isEmpty());
        QVERIFY(s.txtiNo->isEnabled() && s.keyPreview);
    }

    void noExchangeNetworkOnlyUnlocks()
    {
        giSetVan = 4;
        // Planted so that the later check shows the old number is cleared even for a network with
        // which nothing is exchanged.
        gtPanChit.PctCmitNo = QStringLiteral("x");
        QVERIFY(!approve(kEven));
        QVERIFY(boxes.isEmpty());
        QVERIFY(gtPanChit.PctCmitNo.isEmpty());
        QVERIFY(host.calls.isEmpty());
    }
};

// Creates the QApplication the widgets need and runs the private slots. The generated moc file has
// to be included afterwards because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TstCardScreens)
#include "tst_card_screens_db.moc"
