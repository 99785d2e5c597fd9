// The NICE and KIS exchanges behind the card screens, against the simulated host: the request bytes, the
// signature steps, every failure's message, the card log, the counter, the host's ledger and the card
// terminals of both networks.
#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/card_screen.h"
#include "cards/frm_sign_pad.h"
#include "cards/kis_exchange.h"
#include "cards/nice_exchange.h"
#include "devices/display_mirror.h"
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

namespace {

const QString kEven = QStringLiteral("9410123412341234");
const QString kOdd = QStringLiteral("9410123412341235");
const QString kTrack = QStringLiteral("9410123412341234=2712101123456789");
// ASCII 28 separates the items of the NICE terminal's messages; empty items keep their separators,
// so an item's index stays fixed whatever the others hold.
const char FS = 28;

// Text at a 1-based position of a request.
QByteArray at(const QByteArray &b, int pos, int width) { return b.mid(pos - 1, width); }

// Records giDispSignPlease and the screen's sign frame at the moment the terminal is asked.
class WatchedCat : public PosToCatLib {
public:
    explicit WatchedCat(CardLibSimulator &h) : host(h) {}
    qint32 ReqToCat(qint32 portNo, qint32 speed, const QByteArray &request, QByteArray &reply) override
    {
        // The flag has to be sampled before the call is passed on: by the time run() returns the
        // screen has closed and the flag is 0 again.
        dispSign = giDispSignPlease;
        return host.ReqToCat(portNo, speed, request, reply);
    }
    qint32 ReqStop() override { return host.ReqStop(); }
    CardLibSimulator &host;
    // Starts at -1, a value the screen is not expected to give the flag, so a terminal that was
    // never asked cannot pass for a prompt that stayed off.
    qint16 dispSign = -1;
};
// Stands in front of the simulated KIS control in the same way as WatchedCat does for NICE: reads,
// writes and calls go through unchanged, so the host still records them and gives the answers.
class WatchedKisPos : public KisPosOcxControl {
public:
    explicit WatchedKisPos(CardLibSimulator &h) : host(h) {}
    QVariant property(int m) override { return host.kisPos().property(m); }
    void setProperty(int m, const QVariant &v) override { host.kisPos().setProperty(m, v); }
    QVariant call(int m, const QVariantList &args) override
    {
        // Only method 3 is sampled because it is the call that starts the payment; the properties
        // are written before it, and kisTerminal checks that it comes last.
        if (m == 3) dispSign = giDispSignPlease;
        return host.kisPos().call(m, args);
    }
    CardLibSimulator &host;
    qint16 dispSign = -1;
};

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
        // The path is examined before the call is forwarded, since the image is deleted by the
        // time the screen has finished. Both values stay without flags if this function never
        // runs, which is why the test also asks for the owner's read right.
        image = QFile::permissions(QString::fromLocal8Bit(path));
        folder = QFile::permissions(QFileInfo(QString::fromLocal8Bit(path)).absolutePath());
        return host.VB_Nacf_Sign_Approval(request, length, kind, path, pathLength, reply);
    }
    CardLibSimulator &host;
    QFileDevice::Permissions image, folder;
};

} // namespace

// Drives real CardScreen objects against a simulated host. A test arranges settings and the host's
// answers, lets run() or cancelLast() operate the screen by keyboard, then compares what is left
// in the shared globals (gtCardCmit, gtPanChit, gtPanList), the host's recorded calls and ledger,
// the CardLog rows, the stored counter and the message boxes. Because that state outlives a
// screen, init() rebuilds it before each test and data row; tests that run two screens depend on
// what the first one left.
class TstNiceKisExchanges : public QObject {
    Q_OBJECT
    CardLibSimulator host;
    DbConn db;
    // Filled by the hook set in initTestCase and emptied by init(). Boxes of several runs within
    // one test pile up, so a test that checks only its second run clears the list in between.
    QList<vktest::MsgBoxRecord> boxes;

    // Sends one key event per character instead of setting the text, so the field's own key
    // handling takes part as it does with a cashier. Card texts here are plain ASCII, which
    // toLatin1 carries over unchanged.
    void type(QWidget *w, const QString &text)
    {
        w->setFocus();
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }

    // One run of the approval (mode 0) or cancellation screen; true when it closed approved.
    bool run(qint16 mode, const QString &card, QString *shown = nullptr)
    {
        // A 1 left by an earlier run would otherwise make a failed exchange look approved.
        giCmitOk = 0;
        CardScreen s(mode);
        s.show();
        // With the card terminal (giSetVanDan 1) the card comes from the terminal, so nothing is
        // typed and callers pass an empty QString.
        if (giSetVanDan == 0) type(s.txtiCard, card);
        // F1 starts an approval and F2 a cancellation; the key goes to the instalment field here,
        // while niceSignatureWindow sends F1 to the card field.
        QTest::keyClick(s.txtiHalbu, mode == 0 ? Qt::Key_F1 : Qt::Key_F2);
        if (shown) *shown = s.lblMsg2->text();
        // Both conditions count: the flag says the exchange was approved, and the hidden window
        // says the screen closed itself. A screen that stays open to show a decline gives false.
        return giCmitOk == 1 && !s.isVisible();
    }
    // Turns the approval still held in gtCardCmit into the state of a correction and runs the
    // cancellation screen. The approval number and date stay in place because the request names
    // the original by them, so an approval must have been run, or put back, beforehand.
    bool cancelLast(const QString &card)
    {
        const CardCmitRec approved = gtCardCmit;
        // The absolute value is taken first, so the sign is negative whether the record holds an
        // approval or an earlier cancellation: 12345 and -12345 both give -12345.
        gtCardCmit.gcCmitGum = -approved.gcCmitGum.abs();
        gtPanChit.PctHab = -approved.gcCmitGum.abs(); // the correction's negated sale
        // Holds only the masked number at this point, such as 941012******1234; the cancellation
        // gets its card from typing or from the terminal.
        gtCardCmit.gsCmitCardNo.clear();
        return run(1, card);
    }
    // Keeps the order in which the host was called, so index 0 is the approval and index 1 the
    // cancellation that followed. Callers read it with value(), which gives an empty Call when
    // there are too few, so a missing call shows up as a failed comparison and not as a crash.
    QList<CardLibSimulator::Call> callsOf(const QString &name) const
    {
        QList<CardLibSimulator::Call> out;
        for (const auto &c : host.calls)
            if (c.name == name) out << c;
        return out;
    }
    // The no-signature setting, as the screens read it when they open.
    static void signNotUse(int on)
    {
        // Goes to the stored settings and not to a global, so it has to be called before run()
        // creates the screen. init() stores 0 again.
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QString::number(on));
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &b : boxes) out << b.text;
        return out;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &b : boxes) out << b.title;
        return out;
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        // Without the hook a message box would wait for a click and stop the run. It records
        // prompt, buttons and title, and answers OK, so a box offering OK and Cancel always takes
        // its OK path.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            boxes.append({p, b, t});
            return vbOK;
        });
    }
    void cleanupTestCase()
    {
        // The hook captures this object, so it is removed before the object goes away.
        setMsgBoxHook(nullptr);
        CardLibSimulator::uninstall();
        CardScreen::awaitLimitMs = 0;
        // The global connections are released while the application object still exists, instead
        // of at static destruction after main.
        gAdoMain.reset();
        gAdoPos.reset();
    }
    void init()
    {
        host.reset();
        host.install();
        boxes.clear();
        // Comes before the individual settings below, which would be overwritten if the defaults
        // were loaded after them.
        SetPosSetDefaults();
        // 9 selects the NICE exchange and 10 the KIS exchange; the KIS tests change it themselves.
        // giSetVanDan 0 is the path with a typed card, 1 the card terminal.
        giSetVan = 9;
        giSetVanDan = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9100");
        // Also gives the terminal's port: the NICE terminal test expects COM3 to arrive as the
        // number 3, with 9600 as the speed.
        gsSetPrnPort = QStringLiteral("COM3");
        giSetPosNo = 7;
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 0);
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0"));
        // The counter lives both in memory and in the stored settings, and both must start alike.
        // The first exchange then sends and stores 42; tests that still find 41 prove that no
        // number was used.
        gcSetCdCount = Currency(41);
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("41"));
        gtPanChit.clear();
        gtPanChit.PctHab = Currency(12345);
        gtPanList.clear();
        ClearCardCmit();
        giCmitOk = 0;
        // Set after ClearCardCmit so that clearing the record cannot take the amount away again.
        // It matches the sale total given to gtPanChit above.
        gtCardCmit.gcCmitGum = Currency(12345);
        CardScreen::awaitLimitMs = 0;
        // The tests compare complete lists of log rows, so rows of the previous test must not
        // remain.
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
    }

    // ---- NICE ----

    // The 279-character request, field by field, for the cases the layout turns on.
    void niceRequestLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("amount");
        // expected: head (1-7), serial (18-27), kind+service (28-33), months (96-97), amount (116-124),
        // approval no (125-132), date (133-138), flag (241-245), short serial (257-260), card number (261-279)
        QTest::addColumn<QStringList>("expected");
        // The signature text changes the head and the flag, not the request's length. Counter
        // 12345 is cut to its last four digits, 2345, then padded to ten in the serial and sent as
        // four in the short serial. The final field takes the card number up to the equals sign,
        // filled with blanks to 19.
        QTest::newRow("approval signed, track") << 0 << kTrack << "0008SIGNDATA" << qint64(12345) << "3" << "12345"
            << QStringList{"0303SIG", "0000002345", "020010", "03", "000012345", "        ", "      ", "Y0042", "2345",
                           "9410123412341234   "};
        // The typed number has 23 digits and no equals sign: the card field at 59 takes all of it,
        // the last field only the first 19. Empty months and an empty amount become zeros, not
        // blanks.
        QTest::newRow("approval unsigned, typed") << 0 << "94101234123412345678901" << "" << qint64(1) << "" << ""
            << QStringList{"0257TAX", "0000000001", "020010", "00", "000000000", "        ", "      ", "N0034", "0001",
                           "9410123412341234567"};
        // Kind 0420 is followed by 30 where an approval has 0200 and 10, and the original's number
        // and date are filled in. Counter 999999 travels as 9999.
        QTest::newRow("cancellation") << 1 << kEven << "" << qint64(999999) << "12" << "50000"
            << QStringList{"0257TAX", "0000009999", "042030", "12", "000050000", "12345678", "261213", "N0034", "9999",
                           "9410123412341234   "};
    }
    void niceRequestLayout()
    {
        QFETCH(int, mode);
        QFETCH(QString, card);
        QFETCH(QString, sign);
        QFETCH(qint64, counter);
        QFETCH(QString, months);
        QFETCH(QString, amount);
        QFETCH(QStringList, expected);
        // Every row passes an approval number and a date, so the blanks expected at 125 to 138 for
        // an approval show that NiceRequest leaves them out by mode, not because they were
        // missing.
        NiceRequestValues v{card, months, amount, QStringLiteral("12345678"), QStringLiteral("261213"),
                            QStringLiteral("SIM00001"), counter};
        const QByteArray r = NiceRequest(qint16(mode), v, sign, mode == 1 ? "0420" : "0200");
        QCOMPARE(r.size(), 279);
        QCOMPARE(at(r, 1, 7), expected[0].toLatin1());
        QCOMPARE(at(r, 8, 10), QByteArray("  SIM00001"));
        QCOMPARE(at(r, 18, 10), expected[1].toLatin1());
        QCOMPARE(at(r, 28, 6), expected[2].toLatin1());
        QCOMPARE(at(r, 34, 2), QByteArray("H1"));
        QCOMPARE(at(r, 46, 13), QByteArray("  SIM00001A37"));
        // The longest card text here has 33 characters, so the field is filled with blanks and
        // nothing is cut.
        QCOMPARE(at(r, 59, 37), card.toLatin1().leftJustified(37, ' '));
        QCOMPARE(at(r, 96, 2), expected[3].toLatin1());
        QCOMPARE(at(r, 98, 18), QByteArray(18, '0'));
        QCOMPARE(at(r, 116, 9), expected[4].toLatin1());
        QCOMPARE(at(r, 125, 8), expected[5].toLatin1());
        QCOMPARE(at(r, 133, 6), expected[6].toLatin1());
        QCOMPARE(at(r, 151, 23), QByteArray("00000000001234567      "));
        QCOMPARE(at(r, 174, 67), QByteArray(67, ' '));
        QCOMPARE(at(r, 241, 5), expected[7].toLatin1());
        QCOMPARE(at(r, 246, 11), QByteArray("1  SIM00001"));
        QCOMPARE(at(r, 257, 4), expected[8].toLatin1());
        QCOMPARE(at(r, 261, 19), expected[9].toLatin1());
    }

    // Signed on the NICE window, approved and kept, then cancelled: rows 0 1 2 3, the counter read back
    // before the cancellation, the signature only in its own buffer.
    void niceApproveThenCancel()
    {
        // On failure the texts of the boxes shown are printed, which usually names the cause
        // better than a bare false.
        QVERIFY2(run(0, kTrack), qPrintable(texts().join(u'|')));
        QCOMPARE(host.openApprovals().size(), 1);
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[0].approvalNo);
        // Only the first six and last four digits are kept; the track data sent in the request
        // does not stay in the record.
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        const auto first = callsOf(QStringLiteral("Pos_Send")).value(0);
        QCOMPARE(first.texts.value(0), QByteArray("127.0.0.1"));
        QCOMPARE(first.numbers.value(0), qint64(9100));
        QCOMPARE(at(first.texts.value(1), 1, 7), QByteArray("0303SIG"));
        QCOMPARE(first.texts.value(2), QByteArray("SIGNDATA"));
        QCOMPARE(first.numbers.value(3), qint64(501));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("42"));
        // Another terminal's run moved the stored counter: the cancellation goes on from there.
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("70"));
        QVERIFY2(cancelLast(kEven), qPrintable(texts().join(u'|')));
        QVERIFY(host.openApprovals().isEmpty());
        // The stored 70 wins over the 42 still held in memory, so the cancellation carries 71.
        // Going on from memory would have sent 43.
        QCOMPARE(at(callsOf(QStringLiteral("Pos_Send")).value(1).texts.value(1), 18, 10), QByteArray("0000000071"));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("71"));
        // Rows 0 and 1 are the approval's request and reply, 2 and 3 those of the cancellation.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 2, 3}));
        for (const vktest::CardLogRow &r : vktest::cardLogRows()) {
            QVERIFY(!r.data.contains(QStringLiteral("SIGNDATA")));
            QVERIFY(!r.data.contains(QChar(0)));
        }
        QVERIFY(boxes.isEmpty());
    }

    // A decline shows the network's lines in lblMsg2 and keeps nothing; "6003" is refused on an approval.
    void niceDeclines_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("7001") << QByteArray("7001");
        QTest::newRow("6003 on an approval") << QByteArray("6003");
    }
    void niceDeclines()
    {
        QFETCH(QByteArray, code);
        host.scriptHost({CardLibSimulator::Answer::Decline, QString::fromLatin1(code), QStringLiteral("거래거절 한도초과")});
        // A leftover number from an earlier payment, planted so that the check below proves the
        // decline clears it.
        gtPanChit.PctCmitNo = QStringLiteral("old");
        QString shown;
        QVERIFY(!run(0, kEven, &shown));
        QVERIFY2(shown.startsWith(QStringLiteral("거래거절 한도초과")), qPrintable(shown));
        QVERIFY(host.openApprovals().isEmpty());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtPanChit.PctCmitNo.isEmpty());
        // The host did answer, so the reply row 1 is written as well; an exchange that breaks off
        // leaves only row 0.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        QVERIFY(boxes.isEmpty());
    }

    // An approval cancelled before answers "6003" to a second cancellation, which counts as done.
    void niceCancellationAlreadyDone()
    {
        QVERIFY(run(0, kEven));
        const CardCmitRec approved = gtCardCmit;
        QVERIFY(cancelLast(kEven));
        // The first cancellation changed gtCardCmit, so the saved approval is put back to make the
        // second one name the same original. Three sends in total: one approval and two
        // cancellations.
        gtCardCmit = approved;
        QVERIFY(cancelLast(kEven));
        QCOMPARE(callsOf(QStringLiteral("Pos_Send")).size(), 3);
        QVERIFY(host.openApprovals().isEmpty());
    }

    // Pos_Send below 0: which returns send the network cancellation, and what the cashier reads.
    void niceBrokenExchanges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("reach"); // 0 scripted, 1 approved then lost, 2 never reached
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("sends");
        const QString failed = QStringLiteral("거래에 문제가 발생했습니다");
        const QString network = QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다.");
        const QString again = QStringLiteral("승인을 다시 하세요");
        for (int r : {-1, -6, -7}) QTest::addRow("approval %d", r) << 0 << r << 0 << QStringList{failed} << 1;
        QTest::newRow("approval -3, host had approved") << 0 << -3 << 1
            << QStringList{network, QStringLiteral("망상취소가 정상처리되었습니다."), again} << 2;
        QTest::newRow("approval -3, nothing reached") << 0 << -3 << 2
            << QStringList{network, QStringLiteral("원거래가 없었습니다."), again} << 2;
        QTest::newRow("approval -2, host had approved") << 0 << -2 << 1
            << QStringList{network, QStringLiteral("망상취소가 정상처리되었습니다."), again} << 2;
        QTest::newRow("cancellation -3") << 1 << -3 << 0 << QStringList{failed} << 1;
    }
    void niceBrokenExchanges()
    {
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(int, reach);
        QFETCH(QStringList, messages);
        QFETCH(int, sends);
        signNotUse(1);
        if (reach == 0) {
            host.script(QStringLiteral("Pos_Send"), result);
        } else {
            host.brokenReturn = result;
            // Two answers are queued because the network cancellation is a second exchange. The
            // first either approves and loses the reply or fails before the host is reached; the
            // second is left to the host's own rules, so its answer depends on whether there is an
            // approval to undo.
            host.scriptHost({reach == 1 ? CardLibSimulator::Answer::ReplyLost : CardLibSimulator::Answer::LibraryFailure, {}, {}});
            host.scriptHost({CardLibSimulator::Answer::Rule, {}, {}});
        }
        if (mode == 1) {
            // No approval ran in this test, so the cancellation is given an original to name and
            // negative amounts.
            gtCardCmit.gsCmitNo = QStringLiteral("12345678");
            gtCardCmit.gsCmitDate = QStringLiteral("261213");
            gtCardCmit.gcCmitGum = gtPanChit.PctHab = Currency(-12345);
        }
        QVERIFY(!run(qint16(mode), kEven));
        QCOMPARE(texts(), messages);
        const auto sent = callsOf(QStringLiteral("Pos_Send"));
        QCOMPARE(sent.size(), sends);
        if (sends == 2) {
            // The network cancellation is the broken request again with only the kind changed, at
            // offsets 27 to 30: 020010 becomes 042010, not the 042030 of a cashier's cancellation.
            // Card, amount and serial stay equal, so the host can match it to the approval.
            QByteArray expected = sent[0].texts.value(1);
            expected.replace(27, 4, "0420");
            QCOMPARE(sent[1].texts.value(1), expected);
            QCOMPARE(titles(), (QStringList{"승인실패", "망상취소", "카드 재승인요청"}));
            QCOMPARE(boxes[1].buttons, vbOKCancel); // without a signature
            QVERIFY(host.openApprovals().isEmpty());
        } else {
            QCOMPARE(titles(), QStringList{"승인실패"});
        }
        // Nothing of the network cancellation is logged; the counter moved once.
        QCOMPARE(vktest::cardLogKinds(), QList<qint16>{qint16(mode == 1 ? 2 : 0)});
        // Stays at 42 even with two sends, because the network cancellation repeats the original's
        // serial.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("42"));
        QCOMPARE(giCmitOk, qint16(0));
    }

    // A network cancellation that itself fails never reads the broken approval's bytes as its answer.
    void niceFailedNetworkCancellationReadsNothing()
    {
        // Gives the broken approval a reply with 0000 in it. If the failed network cancellation
        // were judged by this buffer, a message about its outcome would appear between the two
        // expected below.
        QByteArray leftOver(501, ' ');
        leftOver.replace(55, 4, "0000");
        host.script(QStringLiteral("Pos_Send"), -3, leftOver);
        host.script(QStringLiteral("Pos_Send"), -1);
        QVERIFY(!run(0, kEven));
        QCOMPARE(texts(), (QStringList{QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."),
                                       QStringLiteral("승인을 다시 하세요")}));
    }

    // The signature window: cancelled closes the screen with nothing done; a failed pad sends unsigned;
    // the no-signature flag skips it.
    void niceSignatureWindow_data()
    {
        QTest::addColumn<int>("pad");
        QTest::addColumn<bool>("noSign");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("cancelled") << int(CardLibSimulator::Pad::AwaitsForever) << false << true << QByteArray();
        QTest::newRow("pad failed") << int(CardLibSimulator::Pad::Fails) << false << false << QByteArray("0257TAX");
        // The pad would sign here, so the unsigned head can only come from the flag.
        QTest::newRow("no-signature flag") << int(CardLibSimulator::Pad::Signs) << true << false << QByteArray("0257TAX");
    }
    void niceSignatureWindow()
    {
        QFETCH(int, pad);
        QFETCH(bool, noSign);
        QFETCH(bool, cancelled);
        QFETCH(QByteArray, head);
        host.pad = CardLibSimulator::Pad(pad);
        signNotUse(noSign ? 1 : 0);
        bool windowShown = false;
        // The key click does not return while the signature window is open, so the window has to
        // be found and cancelled from a timer that fires inside its event loop. The cast gives
        // null when there is no modal window or it is of another class.
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            auto *w = qobject_cast<frmSignPad *>(QApplication::activeModalWidget());
            if (!w) return;
            windowShown = true;
            if (cancelled) QTest::mouseClick(w->CmdCancel, Qt::LeftButton);
        });
        t.start();
        giCmitOk = 0;
        CardScreen s(0);
        s.show();
        type(s.txtiCard, kEven);
        QTest::keyClick(s.txtiCard, Qt::Key_F1);
        t.stop();
        QCOMPARE(giCmitOk, qint16(cancelled ? 0 : 1));
        // Holds for the cancelled window too: the screen closes either way, and only giCmitOk
        // tells the two outcomes apart.
        QVERIFY(!s.isVisible());
        if (cancelled) {
            QVERIFY(windowShown);
            QVERIFY(host.calls.isEmpty() || callsOf(QStringLiteral("Pos_Send")).isEmpty());
            QVERIFY(vktest::cardLogKinds().isEmpty());
            // The counter is still 41, so cancelling the signature comes before a serial is taken
            // and before the request is logged.
            QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("41"));
            QVERIFY(host.ledger.isEmpty());
            return;
        }
        QCOMPARE(at(callsOf(QStringLiteral("Pos_Send")).value(0).texts.value(1), 1, 7), head);
        // An unsigned request hands over a single zero byte in place of the signature, not an
        // empty buffer.
        QCOMPARE(callsOf(QStringLiteral("Pos_Send")).value(0).texts.value(2), QByteArray(1, '\0'));
        QCOMPARE(gtPanList.PclSss2, qint16(0));
        // Separates the two unsigned cases: a failed pad was asked first, while the no-signature
        // flag leaves it alone.
        QCOMPARE(callsOf(QStringLiteral("SignPos.5")).isEmpty(), noSign);
    }

    // The card terminal: its request, the rows, and each of its returns.
    void niceTerminalReturns_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << 0 << "* 승인을 다시 하세요 [단말기 응답 없음(시간초과)] !";
        QTest::newRow("-1") << -1 << "* 승인을 다시 하세요 [포트 열기 오류] !";
        QTest::newRow("-2") << -2 << "* 승인을 다시 하세요 [포트가 이미 열려 있음] !";
        QTest::newRow("-3") << -3 << "* 승인을 다시 하세요 [단말기 연결 실패] !";
        QTest::newRow("-4") << -4 << "* 승인을 다시 하세요 [자료 오류 또는 단말기 취소] !";
        QTest::newRow("2") << 2 << "* 승인을 다시 하세요 !";
    }
    // None of these returns counts as an answer, and that includes 0; the terminal's reply is read
    // for 1, as niceTerminalRefusal shows. A value without a known reason, such as 2, gives the
    // message without the bracketed text.
    void niceTerminalReturns()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        giSetVanDan = 1;
        host.script(QStringLiteral("ReqToCat"), result);
        QVERIFY(!run(0, QString()));
        QCOMPARE(texts(), QStringList{message});
        QCOMPARE(titles(), QStringList{QStringLiteral("카드 재승인요청")});
        const QList<vktest::CardLogRow> rows = vktest::cardLogRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].data, QStringLiteral("NICE_Approval : 00012345"));
        QCOMPARE(rows[1].data, QStringLiteral("NICE_Approval_OutRet"));
        QCOMPARE(rows[2].data, QStringLiteral("NICE_Approval_OutRet_Err"));
        // On the terminal path the kinds mean request, return and outcome, so the 2 here is not
        // the cancellation request it is in the direct exchange.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 2}));
        // The terminal path takes no serial, so the counter does not move.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("41"));
    }

    // Approved on the terminal and cancelled there; the customer display's prompt only above 50,000.
    void niceTerminalApproveThenCancel_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("duringCall");
        QTest::newRow("50,000") << qint64(50000) << 0;
        QTest::newRow("50,001") << qint64(50001) << 1;
    }
    void niceTerminalApproveThenCancel()
    {
        QFETCH(qint64, amount);
        QFETCH(int, duringCall);
        giSetVanDan = 1;
        WatchedCat cat(host);
        setPosToCatLib(&cat);
        // Record and sale total are changed together, as init() gave both 12345.
        gtCardCmit.gcCmitGum = Currency(amount);
        gtPanChit.PctHab = Currency(amount);
        QVERIFY2(run(0, QString()), qPrintable(texts().join(u'|')));
        QCOMPARE(cat.dispSign, qint16(duringCall));
        QCOMPARE(giDispSignPlease, qint16(0)); // the screen closed
        const QByteArray request = callsOf(QStringLiteral("ReqToCat")).value(0).texts.value(0);
        const QByteArray amount8 = QByteArray::number(amount).rightJustified(8, '0');
        // The amount appears twice, at items 5 and 6 counted from 0, padded to eight digits: 50001
        // becomes 00050001. The five closing separators leave the items after it empty, among them
        // item 7, which carries the approval number in a cancellation.
        QCOMPARE(request, "D1" + QByteArray(3, FS) + "00" + FS + "0" + FS + amount8 + FS + amount8 + QByteArray(5, FS));
        QCOMPARE(callsOf(QStringLiteral("ReqToCat")).value(0).numbers.mid(0, 2), (QList<qint64>{3, 9600}));
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger.value(0).approvalNo);
        // The card ends in 9012 because it comes from the simulated terminal; none was typed.
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******9012"));
        QCOMPARE(gtCardCmit.gsCmitMeipCode, QStringLiteral("0026"));
        QCOMPARE(gtCardCmit.gsCmitDate.size(), 6);
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        QVERIFY(cancelLast(QString()));
        const QByteArray cancel = callsOf(QStringLiteral("ReqToCat")).value(1).texts.value(0);
        QVERIFY(cancel.startsWith("D2"));
        QCOMPARE(cancel.split(FS).value(7), host.ledger.value(0).approvalNo.toLatin1().leftJustified(8, ' '));
        QVERIFY(host.openApprovals().isEmpty());
        // Index 3 is the first row of the cancellation, after the approval's three. The amount is
        // logged without its sign, with (-) in front: (-)00050000.
        QCOMPARE(vktest::cardLogRows().value(3).data, QStringLiteral("NICE_Approval : (-)") + QString::fromLatin1(amount8));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 2, 0, 1, 2}));
        // The watcher is local to this test, so the library pointer must go back to the host
        // before it is destroyed.
        setPosToCatLib(&host);
    }

    // Item 2 must be "A" exactly; the refusal shows items 3 and 4.
    void niceTerminalRefusal()
    {
        giSetVanDan = 1;
        // The library returns 1, so the reply is read, but the lower-case a in the second item is
        // not taken as an approval.
        host.script(QStringLiteral("ReqToCat"), 1, QByteArray("D1") + FS + "a" + FS + "7001" + FS + "REFUSED" + FS);
        QVERIFY(!run(0, QString()));
        QCOMPARE(texts(), QStringList{QStringLiteral("* 승인을 다시 하세요 !\r\n7001\r\nREFUSED")});
        // Ok in this row means that the terminal delivered a reply, not that the payment was
        // approved; the refusal is still logged with it.
        QCOMPARE(vktest::cardLogRows().value(2).data, QStringLiteral("NICE_Approval_OutRet_Ok"));
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
    }

    // The counter wraps after 999999 to 1, saved at once, and travels as each network lays it out.
    void counterWraps_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QByteArray>("serial");
        QTest::newRow("NICE") << 9 << "Pos_Send" << 18 << QByteArray("0000000001");
        QTest::newRow("KIS") << 10 << "VB_Nacf_approval" << 4 << QByteArray("007000001");
    }
    void counterWraps()
    {
        QFETCH(int, van);
        QFETCH(QString, call);
        QFETCH(int, pos);
        QFETCH(QByteArray, serial);
        giSetVan = qint16(van);
        signNotUse(1);
        // Only the counter in memory is raised; the stored one is still 41. A result of 1
        // therefore shows that an approval counts on from memory, unlike the NICE cancellation,
        // which reads the stored value first.
        gcSetCdCount = Currency(999999);
        QVERIFY(run(0, kEven));
        const auto sent = callsOf(call).value(0);
        // Pos_Send receives the address before the request, so the request is its second text,
        // while VB_Nacf_approval has it first. In the KIS serial 007000001 the first three digits
        // are the register number and the other six the counter.
        QCOMPARE(at(sent.texts.value(call == QStringLiteral("Pos_Send") ? 1 : 0), pos, serial.size()), serial);
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("1"));
    }

    // ---- KIS ----

    void kisRequestLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QByteArray>("cardField");
        QTest::addColumn<QByteArray>("tail"); // after the terminal ID
        // Adds up to 98 bytes (30 + 2 + 16 + 48 + 2), which with the 86 before it make the 184 of
        // a request. The cancellation's tail has the same length: 16 for the original's number and
        // date, 80 blanks and the two closing bytes.
        const QByteArray approvalTail = QByteArray(30, ' ') + "00" + QByteArray(16, '0') + QByteArray(48, ' ') + "\r\x03";
        const QString card45 = QStringLiteral("9410123412341234=27121011234567890123456789");
        // Longer than the field, so the card is cut at 39 characters; the next row's 37 are filled
        // with two blanks instead.
        QTest::newRow("approval, card 45") << 0 << card45 + QStringLiteral("0") << "" << "1234567" << qint64(42)
            << card45.left(39).toLatin1() << approvalTail;
        const QString card37 = kTrack + QStringLiteral("0123");
        QTest::newRow("approval, card 37") << 0 << card37 << "3" << "50000" << qint64(1)
            << card37.toLatin1() + "  " << approvalTail;
        QTest::newRow("cancellation") << 1 << kEven << "12" << "15000" << qint64(999999)
            << kEven.toLatin1().leftJustified(39, ' ') << QByteArray("  12345   261213") + QByteArray(80, ' ') + "\r\x03";
    }
    void kisRequestLayout()
    {
        QFETCH(int, mode);
        QFETCH(QString, card);
        QFETCH(QString, months);
        QFETCH(QString, amount);
        QFETCH(qint64, counter);
        QFETCH(QByteArray, cardField);
        QFETCH(QByteArray, tail);
        KisRequestValues v{card, months, amount, QStringLiteral("12345"), QStringLiteral("261213"),
                           QStringLiteral("TERM012345"), 7, counter};
        // Date and time are parameters, so the timestamp at 13 can be compared as a fixed text:
        // 20261214090807 and a closing S.
        const QByteArray r = KisRequest(qint16(mode), v, QDate(2026, 12, 14), QTime(9, 8, 7));
        QCOMPARE(r.size(), 184);
        QCOMPARE(at(r, 1, 3), QByteArray("\x02") + (mode == 1 ? "D2" : "D1"));
        QCOMPARE(at(r, 4, 3), QByteArray("007"));
        QCOMPARE(at(r, 7, 6), QByteArray::number(counter).rightJustified(6, '0'));
        QCOMPARE(at(r, 13, 15), QByteArray("20261214090807S"));
        QCOMPARE(at(r, 28, 39), cardField);
        QCOMPARE(at(r, 67, 2), months.toLatin1().rightJustified(2, '0'));
        QCOMPARE(at(r, 69, 8), amount.toLatin1().rightJustified(8, '0'));
        QCOMPARE(at(r, 77, 10), QByteArray("TERM012345"));
        // Offset 86 is position 87, the first byte after the terminal ID. For an approval the
        // expected tail is blank there although the values hold a number and a date.
        QCOMPARE(r.mid(86), tail);
        // The pad's texts: the first 20 of the card, then terminal, serial, date and amount.
        QCOMPARE(KisPadCardText(card), (card + QString(20, u'0')).left(20));
        // For the first row, counter 42 and amount 1234567 end the text as 000042, 000261214 and
        // 000001234567. The date has two year digits and three zeros before it.
        QCOMPARE(KisPadDealText(v, QDate(2026, 12, 14)),
                 QStringLiteral("TERM012345000000007") + QString::number(counter).rightJustified(6, u'0') + "000261214"
                     + amount.rightJustified(12, u'0'));
    }

    // Signed on the pad, approved and kept, then cancelled: rows 0 1 0 1; the image sent, private, then gone.
    void kisApproveThenCancel()
    {
        giSetVan = 10;
        WatchedKisLib lib(host);
        setKisvan32Lib(&lib);
        QVERIFY2(run(0, kEven), qPrintable(texts().join(u'|')));
        // Only the approval needs watching. The host is put back for the cancellation, and before
        // the local watcher is destroyed.
        setKisvan32Lib(&host);
        // Private to the program's user while it exists.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Guards the two checks below: if the watcher had not been called or the file had not
        // existed, the permissions would be empty and the absence of other users' rights would
        // prove nothing.
        QVERIFY(lib.image.testFlag(QFileDevice::ReadOwner));
        QVERIFY(!(lib.image & others));
        QVERIFY(!(lib.folder & others));
        QCOMPARE(host.openApprovals().size(), 1);
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger[0].approvalNo);
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        const auto sent = callsOf(QStringLiteral("VB_Nacf_Sign_Approval")).value(0);
        QCOMPARE(sent.texts.value(1), QByteArray("B"));
        QCOMPARE(QString::fromLocal8Bit(sent.texts.value(2)), KisSignImage());
        // The length passed on is that of the path in the local 8-bit encoding, counted in bytes;
        // it can exceed the number of characters when the folder has a non-ASCII name.
        QCOMPARE(sent.numbers.value(1), qint64(KisSignImage().toLocal8Bit().size()));
        QCOMPARE(sent.numbers.value(3), qint64(1)); // the image was there when it went
        QVERIFY(!QFile::exists(KisSignImage()));
        // The pad was asked with the same counter the request carries.
        const auto asked = callsOf(QStringLiteral("Kis.6()")).value(0);
        QCOMPARE(asked.texts.value(0), QByteArray("94101234123412340000"));
        // Offsets 16 to 27 hold the end of the register number (007), the counter (000042) and the
        // zeros before the date. The pad and the host must be given the same serial, or the
        // signature would belong to another request.
        QCOMPARE(asked.texts.value(1).mid(16, 12), QByteArray("007000042000"));
        QCOMPARE(at(sent.texts.value(0), 4, 9), QByteArray("007000042"));
        QVERIFY2(cancelLast(kEven), qPrintable(texts().join(u'|')));
        QVERIFY(host.openApprovals().isEmpty());
        // KIS logs request and reply as 0 and 1 for a cancellation too, where NICE uses 2 and 3.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 0, 1}));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("43"));
        QVERIFY(boxes.isEmpty());
    }

    // The signature flags decide the call, the image and the signature flag of the sale.
    void kisSignatureFlags_data()
    {
        QTest::addColumn<int>("signNotUseFlag");
        QTest::addColumn<int>("sign0");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("sss2");
        QTest::addColumn<bool>("padAsked");
        QTest::newRow("signed on the pad") << 0 << 0 << "VB_Nacf_Sign_Approval" << "signData/sign.bmp" << 1 << true;
        QTest::newRow("Sign0") << 0 << 1 << "VB_Nacf_Sign_Approval" << "sign0.bmp" << 1 << false;
        QTest::newRow("no signature") << 1 << 0 << "VB_Nacf_approval" << "" << 0 << false;
        // The two flags act separately: Sign0 still chooses the signed call with the fixed image,
        // while the no-signature setting keeps the sale's signature flag at 0.
        QTest::newRow("no signature, Sign0") << 1 << 1 << "VB_Nacf_Sign_Approval" << "sign0.bmp" << 0 << false;
    }
    void kisSignatureFlags()
    {
        QFETCH(int, signNotUseFlag);
        QFETCH(int, sign0);
        QFETCH(QString, call);
        QFETCH(QString, image);
        QFETCH(int, sss2);
        QFETCH(bool, padAsked);
        giSetVan = 10;
        signNotUse(signNotUseFlag);
        giSetSign0 = qint16(sign0);
        // The sale of 12345 lies below this limit of 20000, and the fixed image is sent without
        // asking the pad. In the other rows the limit stays at the 0 set by init().
        if (sign0) SetRegInt(QStringLiteral("PosCardSignNotGum"), 20000);
        QVERIFY2(run(0, kEven), qPrintable(texts().join(u'|')));
        const auto sent = callsOf(call);
        QCOMPARE(sent.size(), 1);
        if (!image.isEmpty()) QCOMPARE(QString::fromLocal8Bit(sent[0].texts.value(2)), ProgramFolder::file(image));
        QCOMPARE(gtPanList.PclSss2, qint16(sss2));
        // The pad is asked in one row only; a fixed image or no signature must not make the
        // customer wait at the pad.
        QCOMPARE(callsOf(QStringLiteral("Kis.6()")).isEmpty(), !padAsked);
        giSetSign0 = 0;
    }

    // A pad error (event 9) or a pad that stays silent: told, then the request goes unsigned.
    void kisPadErrors_data()
    {
        QTest::addColumn<int>("pad");
        QTest::newRow("event 9") << int(CardLibSimulator::Pad::Fails);
        QTest::newRow("silent") << int(CardLibSimulator::Pad::NeverAnswers);
    }
    void kisPadErrors()
    {
        QFETCH(int, pad);
        giSetVan = 10;
        host.pad = CardLibSimulator::Pad(pad);
        // A silent pad sends no event that could end the wait, so the limit does it after 50 ms.
        // init() sets it back to 0 for the next test.
        CardScreen::awaitLimitMs = 50;
        // An earlier customer's image left behind is never sent.
        QDir().mkpath(QFileInfo(KisSignImage()).absolutePath());
        QFile old(KisSignImage());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Any content would do: the checks below ask for the unsigned call and for the file to be
        // gone, which fails if the mere existence of an image were taken as a signature.
        old.write("BM earlier");
        old.close();
        QVERIFY2(run(0, kEven), qPrintable(texts().join(u'|')));
        QCOMPARE(texts(), (QStringList{QStringLiteral("싸인패드에 문제가 발생했습니다."), QStringLiteral("카드사에 문의하세요..")}));
        QCOMPARE(titles(), (QStringList{QStringLiteral("싸인패드오류"), QStringLiteral("카드사 문의요망")}));
        QCOMPARE(boxes[0].buttons, vbCritical);
        QCOMPARE(callsOf(QStringLiteral("VB_Nacf_approval")).size(), 1);
        QVERIFY(callsOf(QStringLiteral("VB_Nacf_Sign_Approval")).isEmpty());
        QCOMPARE(gtPanList.PclSss2, qint16(0));
        QVERIFY(!QFile::exists(KisSignImage()));
    }

    // The cancellation screen does not hear the pad's error: the wait ends at its limit.
    void kisCancellationPadError()
    {
        giSetVan = 10;
        QVERIFY(run(0, kEven));
        host.pad = CardLibSimulator::Pad::Fails;
        CardScreen::awaitLimitMs = 50;
        boxes.clear();
        QVERIFY(cancelLast(kEven));
        // One box where the approval screen shows two for the same pad failure, and the
        // cancellation still goes through afterwards.
        QCOMPARE(texts(), QStringList{QStringLiteral("싸인패드에 문제가 발생했습니다.")});
        QVERIFY(host.openApprovals().isEmpty());
    }

    // The library's failures: the rows are written, the reply is not read.
    void kisLibraryFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const QString cancelFailed = QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다.");
        const QString again = QStringLiteral("* 승인을 다시 하세요 !");
        // 98 has a message of its own, asking the cashier to call the card company, because the
        // library's network cancellation failed. Other failures, tried here with -1 and 5, only
        // ask for the payment to be repeated.
        QTest::newRow("98") << 0 << 98 << cancelFailed << "카드사 전화요망!!" << vbCritical;
        QTest::newRow("-1") << 0 << -1 << again << "카드 재승인요청" << vbInformation;
        QTest::newRow("cancellation 98") << 1 << 98 << cancelFailed << "카드사 전화요망!!" << vbCritical;
        QTest::newRow("cancellation 5") << 1 << 5 << again << "카드 재승인요청" << vbInformation;
    }
    void kisLibraryFailures()
    {
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, icon);
        giSetVan = 10;
        signNotUse(1);
        // The failing call hands over a reply that looks approved, with code 0000 at offset 26 and
        // number 99999999 at offset 70. Reading it despite the failure would bring that number
        // into gtCardCmit.
        QByteArray approved(253, ' ');
        approved.replace(26, 4, "0000");
        approved.replace(70, 8, "99999999");
        host.script(QStringLiteral("VB_Nacf_approval"), result, approved);
        // Planted for both modes: a cancellation has to give this number back after failing, while
        // an approval must not leave it standing as its own.
        gtCardCmit.gsCmitNo = QStringLiteral("12345678");
        gtCardCmit.gsCmitDate = QStringLiteral("20261213");
        if (mode == 1) gtCardCmit.gcCmitGum = gtPanChit.PctHab = Currency(-12345);
        QVERIFY(!run(qint16(mode), kEven));
        QCOMPARE(texts(), QStringList{message});
        QCOMPARE(titles(), QStringList{title});
        QCOMPARE(boxes[0].buttons, icon);
        // The second row is written even though the library failed, unlike NICE, where a broken
        // exchange leaves only the request row.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("42"));
        // The kept approval comes back on a cancellation; an approval keeps nothing.
        QCOMPARE(gtCardCmit.gsCmitNo, mode == 1 ? QStringLiteral("12345678") : QString());
    }

    // A decline: no box, the network's text in lblMsg2, nothing kept.
    void kisDecline()
    {
        giSetVan = 10;
        signNotUse(1);
        host.scriptHost({CardLibSimulator::Answer::Decline, QStringLiteral("8000"), QStringLiteral("한도초과")});
        QString shown;
        QVERIFY(!run(0, kEven, &shown));
        QVERIFY2(shown.startsWith(QStringLiteral("한도초과")), qPrintable(shown));
        QVERIFY(boxes.isEmpty());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        // A decline leaves no entry at the host, so there is nothing to cancel afterwards.
        QVERIFY(host.ledger.isEmpty());
    }

    // The KIS terminal: members in order, the prompt above 50,000, the result read back.
    void kisTerminal_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("duringCall");
        QTest::addColumn<QStringList>("members");
        // Each entry is a property number and the value written to it. The list is compared in
        // order, so exchanging two writes fails the test as much as a wrong value does.
        const QStringList common{"4=CATUPLOAD", "68=3", "69=9600", "5=D1"};
        // At 50,000 or less three more properties, 24, 22 and 16, are written and the display
        // prompt stays off; from 50,001 they are left out and the prompt is on.
        QTest::newRow("50,000") << qint64(50000) << 0
            << (common + QStringList{"11=00050000", "10=00", "67=N", "86=N", "89=N", "24=Y", "22=NC", "16=0"});
        QTest::newRow("50,001") << qint64(50001) << 1
            << (common + QStringList{"11=00050001", "10=00", "67=N", "86=N", "89=N"});
    }
    void kisTerminal()
    {
        QFETCH(qint64, amount);
        QFETCH(int, duringCall);
        QFETCH(QStringList, members);
        giSetVan = 10;
        giSetVanDan = 1;
        WatchedKisPos cat(host);
        setKisPosOcx(&cat);
        gtCardCmit.gcCmitGum = Currency(amount);
        gtPanChit.PctHab = Currency(amount);
        QVERIFY2(run(0, QString()), qPrintable(texts().join(u'|')));
        QCOMPARE(cat.dispSign, qint16(duringCall));
        QStringList set, order;
        for (const auto &c : host.calls) {
            // Cutting ten characters removes the prefix KisPosOcx. and leaves the member. A write
            // ends in an equals sign, so member 11 with its value becomes 11=00050000, and a
            // method call stays as 3().
            if (c.name.startsWith(QStringLiteral("KisPosOcx."))) order << c.name.mid(10);
            if (c.name.endsWith(u'=')) set << c.name.mid(10) + QString::fromLatin1(c.texts.value(0));
        }
        QCOMPARE(set, members);
        // Method 2 has to come before the property writes and method 3 after them, so the payment
        // starts with the members already filled.
        QCOMPARE(order.first(), QStringLiteral("2()"));
        QCOMPARE(order.last(), QStringLiteral("3()"));
        QCOMPARE(gtCardCmit.gsCmitNo, host.ledger.value(0).approvalNo);
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******9012"));
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        QCOMPARE(vktest::cardLogRows().value(0).data, QStringLiteral("KIS_Approval : ") + QString::number(amount).rightJustified(8, u'0'));
        QCOMPARE(vktest::cardLogRows().value(2).data, QStringLiteral("KIS_Approval_OutRet_Ok"));
        // The cancellation names the approval by members 14 and 15 and is logged with the same kinds.
        QVERIFY(cancelLast(QString()));
        QVERIFY(host.openApprovals().isEmpty());
        QCOMPARE(vktest::cardLogRows().value(3).data.left(19), QStringLiteral("KIS_Approval : (-)0"));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 2, 0, 1, 2}));
        // As with the NICE terminal, neither the approval nor the cancellation takes a serial.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("41"));
        setKisPosOcx(&host.kisPos());
    }

    // A long approval number is kept whole, the date cut to six; a result other than 0 is a failure.
    void kisTerminalResults()
    {
        giSetVan = 10;
        giSetVanDan = 1;
        // For this control 0 means approved, whereas the NICE terminal's 0 is a timeout.
        host.script(QStringLiteral("KisPosOcx.3"), 0);
        // With the result of method 3 scripted, the values the screen reads back are the ones
        // placed here: 43 is the approval number, 38 the date and 41 the code, whose A26 is kept
        // as 0026.
        host.kisPos().setProperty(43, QStringLiteral("123456789012"));
        host.kisPos().setProperty(38, QStringLiteral("20261214"));
        host.kisPos().setProperty(41, QStringLiteral("A26"));
        QVERIFY(run(0, QString()));
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("123456789012"));
        // The first six characters are taken as they stand, so an eight-digit 20261214 is kept as
        // 202612.
        QCOMPARE(gtCardCmit.gsCmitDate, QStringLiteral("202612"));
        QCOMPARE(gtCardCmit.gsCmitMeipCode, QStringLiteral("0026"));

        boxes.clear();
        // The second half is a new case inside the same test, so init() does not run in between;
        // boxes, host, log rows and amount are set up again by hand.
        host.reset();
        host.script(QStringLiteral("KisPosOcx.3"), 7001);
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
        gtCardCmit.gcCmitGum = Currency(12345);
        QVERIFY(!run(0, QString()));
        QCOMPARE(texts(), QStringList{QStringLiteral("* 승인을 다시 하세요 !")});
        QCOMPARE(titles(), QStringList{QStringLiteral("카드 재승인요청")});
        QCOMPARE(vktest::cardLogRows().value(2).data, QStringLiteral("KIS_Approval_OutRet_Err"));
        // The first half left 123456789012 in the record, so an empty number shows that the failed
        // payment removed it.
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
    }
};

// Creates the application the widgets need and runs the private slots, with init() before each
// test and before each of its data rows, so the rows do not depend on one another.
QTEST_MAIN(TstNiceKisExchanges)
#include "tst_nice_kis_exchanges_db.moc"
