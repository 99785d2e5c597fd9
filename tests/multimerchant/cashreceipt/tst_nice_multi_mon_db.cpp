// The NICE cash receipts over merchant slots, on the runs themselves with plain boxes, the simulated host and
// its ledger: the request bytes, the counter, the card log, and what every refusal, failure and undo leaves.
#include <QtTest>

#include "../../records/sale_fixture.h"
#include "card_test_db.h"
#include "nice_ledger.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "foundation/pos_settings.h"
#include "multimerchant/cashreceipt/nice_multi_mon.h"
#include "platform/card_libs.h"
#include "settlement/settlement_state.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;
using nicefx::requests;
using nicefx::sent;
using nicefx::standingAt;
using Answer = CardLibSimulator::Answer;
// Lets lists of answers serve as a column type in the test tables. The macro has to stand outside
// any namespace, hence its place before the anonymous one.
Q_DECLARE_METATYPE(CardLibSimulator::Answer)

namespace {

// Eleven digits, so the card field of 37 characters in the request needs 26 blanks after it.
const QString kCard = QStringLiteral("01012345678");
const QString kTrouble = QStringLiteral("거래에 문제가 발생했습니다");
const QString kUndoTrouble = QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!");
const QString kReversalNotice = QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다.");
const QString kAgain = QStringLiteral("승인을 다시 하세요");

// The boxes of a window, as plain values.
struct Boxes {
    // A zero amount means the slot takes no part; a negative one is a cancellation.
    std::array<Currency, 5> amount{};
    std::array<QString, 5> no, status, own;  // approval label, status label, a slot's own earlier number
    // The one receipt number and date shared by the slots; a slot falls back on this number when
    // it has none in own.
    QString txtiNo, txtiDate, card = kCard;
    bool saup = false;
    QList<int> undone;
    // The callbacks hold a pointer to this object, so it must outlive the form and must not be
    // copied or moved in the hope that the form follows.
    NiceMonForm form(bool restoreEndsAtRefusal = true)
    {
        NiceMonForm f;
        f.takesPart = [this](qint16 k) { return !amount[size_t(k)].isZero(); };
        f.amount = [this](qint16 k) { return amount[size_t(k)]; };
        f.earlierNo = [this](qint16 k) { return own[size_t(k)].isEmpty() ? txtiNo : own[size_t(k)]; };
        f.earlierDate = [this](qint16) { return txtiDate; };
        f.cardNo = [this] { return card; };
        f.business = [this] { return saup; };
        f.terminalId = [](qint16 k) { return QStringLiteral("TID%1").arg(k); };
        // Both directions fill the slot's labels, but only an issue replaces the shared receipt,
        // so after several issues it holds the last one. A cancellation leaves the receipt it
        // refers to in place.
        f.approved = [this](qint16 k, bool cancellation, const QString &n, const QString &d) {
            no[size_t(k)] = n;
            status[size_t(k)] = QStringLiteral("OK");
            if (!cancellation) {
                txtiNo = n;
                txtiDate = d;
            }
        };
        f.refused = [this](qint16 k) {
            no[size_t(k)].clear();
            status[size_t(k)] = QStringLiteral("ERR");
        };
        // Only notes the slot and leaves its labels alone, which is why the tables still expect
        // "OK" for a slot that was issued and then undone.
        f.undone = [this](qint16 k) { undone << k; };
        f.restoreEndsAtRefusal = restoreEndsAtRefusal;
        return f;
    }
    // Five labels joined by four commas: slots 0 and 2 approved and the rest untouched read
    // "OK,,OK,,".
    QString statuses() const
    {
        QStringList s(status.begin(), status.end());
        return s.join(u',');
    }
};

// Amounts go to slots 0, 1, 2 and so on, and the remaining slots stay at zero. There is room for
// five at most, as the array access has no bounds check.
Boxes shares(std::initializer_list<int> amounts)
{
    Boxes b;
    int k = 0;
    for (int a : amounts) b.amount[size_t(k++)] = Currency(a);
    return b;
}

// Turns the run's accepted exchanges into records with the terminal names that form() hands out
// and compares them with the host's ledger. An empty result means both sides agree; otherwise the
// text goes into the failure message.
QString ledgerAgrees(const CardLibSimulator &host, const QList<MultiMonExchange> &accepted)
{
    QList<nicefx::Record> records;
    for (const MultiMonExchange &e : accepted) records << nicefx::Record{e.approvalNo, e.amount, QStringLiteral("TID%1").arg(e.slot)};
    return nicefx::ledgerAgrees(host, records);
}

QStringList texts(const vktest::MsgBoxCapture &boxes)
{
    QStringList out;
    for (const auto &b : boxes.boxes) out << b.text;
    return out;
}

using Fields = QList<QPair<int, QString>>;

} // namespace

// The tests share two database connections, one simulated host and the global counter
// gcSetCdCount. init() resets the host, the sale data and the counter before each test and each
// data row, so expected counters can be worked out from 41.
class TstNiceMultiMon : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;

    // Queues the host's answers in the order the requests will use them. Call it after any
    // preparation that itself talks to the host, or the preparation uses the answers up.
    void script(const QList<Answer> &answers)
    {
        for (Answer a : answers) host.scriptHost({a, {}, {}});
    }
    // Receipts at the host for the slots with an amount, as an earlier sale left them; their numbers per slot.
    std::array<QString, 5> issued(const Boxes &b)
    {
        // Cancellation boxes hold negative amounts, so the copy is made positive to issue the
        // receipts: -5000 becomes 5000. The caller's boxes stay as they are.
        Boxes issue = b;
        for (Currency &a : issue.amount) a = a.abs();
        // The slots are local, so the run under test starts without knowing these issues and must
        // find the receipts through the boxes.
        NiceMonSlots s;
        NiceMonCmitSlots(s, issue.form());
        std::array<QString, 5> no;
        for (int k = 0; k < 5; ++k) no[size_t(k)] = issue.no[size_t(k)];
        // Forgets the requests and log rows of this preparation, so the test counts its own only.
        // The ledger is kept, as the receipts in it are what the test will cancel.
        host.calls.clear();
        host.niceCashCancels.clear();
        exec(gAdoPos, QStringLiteral("Delete From CardLog"));
        return no;
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { mmfx::closeHostShopAndTerminal(); }
    void init()
    {
        mmfx::freshSaleAndHost(host);
        // The first request steps to 42, and three slots end at 44.
        gcSetCdCount = Currency(41);
    }

    // The request, byte for byte: one layout for issue, cancellation, re-issue and reversal.
    void requestBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withSign");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("saup");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("earlierNo");
        QTest::addColumn<QString>("earlierDate");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("size");
        QTest::addColumn<Fields>("fields");
        // 11 digits and 26 blanks fill the 37 characters.
        const QString phone = kCard + QString(26, u' ');
        // Each field pairs a position counted from 1 with the text expected there. The terminal id
        // is right-aligned in ten characters at 8, the counter follows in ten digits at 18, and
        // the amount has nine digits at 116. The closing block from 241 repeats the terminal, the
        // last four counter digits and the card number.
        QTest::newRow("issue, counter 7") << int(NiceMonKind::Issue) << true << "TID00" << kCard << false << 12340 << "" << "" << "7" << 279
            << Fields{{1, QStringLiteral("0257TAX     TID000000000007020021H1") + QString(10, u' ') + "     TID00@37" + phone + "01"},
                      {98, QString(18, u'0') + "000012340" + QString(8 + 6 + 12, u' ') + "0000000000" + "1234567" + QString(6 + 67, u' ')},
                      {241, QStringLiteral("N00341     TID000007") + kCard + "        "}};
        // Over-long values lose their left end: the twelve-letter terminal id becomes CDEFGHIJKL,
        // receipt 1234567890 becomes 34567890 in eight places, and date 20240701 becomes 240701 in
        // six. The six characters at 28 change from 020021 for an issue to 042021 for a
        // cancellation.
        QTest::newRow("cancellation of -12,340: no sign; business; 16 characters; long terminal id; typed receipt cut")
            << int(NiceMonKind::Cancel) << false << "ABCDEFGHIJKL" << "9410123412341234" << true << -12340 << "1234567890" << "20240701"
            << "9999" << 279
            << Fields{{8, QStringLiteral("CDEFGHIJKL0000009999042021H1")}, {46, QStringLiteral("CDEFGHIJKLA37")},
                      {96, QStringLiteral("02")}, {116, QStringLiteral("00001234034567890240701")},
                      {247, QStringLiteral("CDEFGHIJKL99999410123412341234   ")}};
        // The minus comes on top of the nine digits, so everything behind the amount moves by one:
        // the size is 280 and the closing block starts at 242. An issue also leaves the 14 receipt
        // places blank, although a number and a date are passed in.
        QTest::newRow("issue of -12,340 keeps its sign: ten characters") << int(NiceMonKind::Issue) << true << "TID03" << kCard << false
            << -12340 << "12345" << "240701" << "12" << 280
            << Fields{{18, QStringLiteral("0000000012")}, {116, QStringLiteral("-000012340") + QString(14, u' ')},
                      {242, QStringLiteral("N00341     TID030012")}};
        // Without the sign the amount is back to nine digits and the size to 279; the kind shows
        // as 042025 at position 28.
        QTest::newRow("re-issue of -12,340 and its reversal") << int(NiceMonKind::Reversal) << false << "TID01" << kCard << false
            << -12340 << "" << "" << "1" << 279 << Fields{{28, QStringLiteral("042025")}, {116, QStringLiteral("000012340")}};
        // Forty digits are cut to 37 in the card field and to 16 in the closing block, so the
        // fixed positions hold. The empty terminal id becomes ten blanks.
        QTest::newRow("a number over 37 characters") << int(NiceMonKind::Issue) << true << "" << QString(40, u'7') << false << 10
            << "" << "" << "3" << 279
            << Fields{{8, QString(10, u' ')}, {56, QStringLiteral("A37") + QString(37, u'7') + "01"}, {116, QStringLiteral("000000010")},
                      {246, QStringLiteral("1") + QString(10, u' ') + "0003" + QString(16, u'7') + "   "}};
    }
    void requestBytes()
    {
        QFETCH(int, kind);
        QFETCH(bool, withSign);
        QFETCH(QString, terminal);
        QFETCH(QString, card);
        QFETCH(bool, saup);
        QFETCH(int, amount);
        QFETCH(QString, earlierNo);
        QFETCH(QString, earlierDate);
        QFETCH(QString, counter);
        QFETCH(int, size);
        QFETCH(Fields, fields);
        Boxes b;
        b.amount[1] = Currency(amount);
        b.card = card;
        b.saup = saup;
        NiceMonForm f = b.form();
        // Replaces the default TID names so that a row can pass an empty or over-long id. The
        // lambda refers to the fetched local, which lives as long as the form.
        f.terminalId = [&terminal](qint16) { return terminal; };
        // The closing block is built apart and passed in, because an undo sends the block of the
        // refused request instead of its own.
        const QString r = MakeNiceMonMsg(f, NiceMonKind(kind), 1, withSign, earlierNo, earlierDate, counter, NiceMonClosing(f, 1, counter));
        QCOMPARE(r.size(), size);
        // The table counts positions from 1 and mid() from 0.
        for (const auto &[pos, text] : fields) QCOMPARE(r.mid(pos - 1, text.size()), text);
    }

    // The identification text comes from the terminal's settings.
    void identFromSettings()
    {
        Boxes b = shares({5000});
        const NiceMonForm f = b.form();
        QVERIFY(SavePosSetting(QStringLiteral("gsSetNiceIdent"), QStringLiteral("7654321")));
        // Offset 160 is position 161 in the request, where the text is padded with blanks to 13
        // characters.
        QCOMPARE(MakeNiceMonMsg(f, NiceMonKind::Issue, 0, true, {}, {}, QStringLiteral("1"), NiceMonClosing(f, 0, QStringLiteral("1"))).mid(160, 13),
                 QStringLiteral("7654321      "));
        // A setting saved as empty text falls back to 1234567.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetNiceIdent"), QString()));
        QCOMPARE(MakeNiceMonMsg(f, NiceMonKind::Issue, 0, true, {}, {}, QStringLiteral("1"), NiceMonClosing(f, 0, QStringLiteral("1"))).mid(160, 13),
                 QStringLiteral("1234567      "));
    }

    // The counter: one step before each request of its own, 1 after 9999, saved at once.
    void counterStep()
    {
        gcSetCdCount = Currency(9999);
        QCOMPARE(NiceMonCounterStep(), QStringLiteral("1"));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("1"));
        // A value already above 9999 goes back to 1 as well, not just 9999 itself.
        gcSetCdCount = Currency(12344);
        // The step also drops any signature data still held, so the next request cannot carry it
        // along.
        gsSignData = QStringLiteral("0010SIGNATURE");
        QCOMPARE(NiceMonCounterStep(), QStringLiteral("1"));
        QVERIFY(gsSignData.isEmpty());
    }

    // The issue run against the host: what each outcome leaves on the boxes, the ledger, the card log and the
    // cashier's screen.
    void issueRun_data()
    {
        QTest::addColumn<QList<int>>("amounts");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("broken");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("standing");
        QTest::addColumn<QList<int>>("undone");
        const QString refusal = QStringLiteral("7001 거래거절");
        QTest::newRow("all issued, slot 1 without a share") << QList<int>{5000, 0, 3000} << QList<Answer>{} << -3 << 0 << "I0 I2"
            << "OK,,OK,," << QStringList{} << QStringList{"TID0", "TID2"} << QList<int>{};
        // A refusal ends the run, so slot 4 is not asked. The slots issued before it are cancelled
        // in slot order, and nothing stays at the host.
        QTest::newRow("refused at slot 2: slots 0 and 1 undone") << QList<int>{5000, 2000, 3000, 0, 4000}
            << QList<Answer>{Answer::Approve, Answer::Approve, Answer::Decline, Answer::Approve} << -3 << 9999 << "I0 I1 I2 C0 C1"
            << "OK,OK,ERR,," << QStringList{refusal} << QStringList{} << QList<int>{0, 1};
        QTest::newRow("refused at slot 0: nothing to undo") << QList<int>{5000, 2000} << QList<Answer>{Answer::Decline} << -3 << 9999
            << "I0" << "ERR,,,," << QStringList{refusal} << QStringList{} << QList<int>{};
        // The cancellation is turned down, so the receipt stays at the host, the slot is not
        // reported as undone, and the cashier gets a second message.
        QTest::newRow("undo refused: slot 0 stays issued") << QList<int>{5000, 2000}
            << QList<Answer>{Answer::Approve, Answer::Decline, Answer::Decline} << -3 << 9999 << "I0 I1 C0" << "OK,ERR,,,"
            << QStringList{refusal, kUndoTrouble} << QStringList{"TID0"} << QList<int>{};
        QTest::newRow("undo fails to send") << QList<int>{5000, 2000}
            << QList<Answer>{Answer::Approve, Answer::Decline, Answer::LibraryFailure} << -6 << 9999 << "I0 I1 C0" << "OK,ERR,,,"
            << QStringList{refusal, kUndoTrouble} << QStringList{"TID0"} << QList<int>{};
        // The host did issue slot 1, but its reply never came, so a reversal takes the receipt
        // back. The slot's label stays empty, since it was neither approved nor refused, and the
        // run still goes on to slot 2.
        QTest::newRow("slot 1 broken and reversed, slot 2 issued: not a success") << QList<int>{5000, 2000, 3000}
            << QList<Answer>{Answer::Approve, Answer::ReplyLost, Answer::Approve} << -3 << 999 << "I0 I1 R1 I2" << "OK,,OK,,"
            << QStringList{kReversalNotice, QStringLiteral("망상취소가 정상처리되었습니다."), kAgain} << QStringList{"TID0", "TID2"} << QList<int>{};
        // With -3 the run cannot tell whether the host saw the request, so it sends the reversal
        // anyway and is told there was no such receipt.
        QTest::newRow("slot 0 broken before the host saw it: no such receipt") << QList<int>{5000}
            << QList<Answer>{Answer::LibraryFailure} << -3 << 999 << "I0 R0" << ",,,,"
            << QStringList{kReversalNotice, QStringLiteral("원거래가 없었습니다."), kAgain} << QStringList{} << QList<int>{};
        QTest::newRow("slot 0 not sent (-6): no reversal") << QList<int>{5000, 0, 3000}
            << QList<Answer>{Answer::LibraryFailure, Answer::Approve} << -6 << 999 << "I0 I2" << ",,OK,,"
            << QStringList{kTrouble} << QStringList{"TID2"} << QList<int>{};
    }
    void issueRun()
    {
        QFETCH(QList<int>, amounts);
        QFETCH(QList<Answer>, answers);
        QFETCH(int, broken);
        QFETCH(int, result);
        // This local hides nicefx::requests inside the function, so the host's calls are read
        // through sent().
        QFETCH(QString, requests);
        QFETCH(QString, statuses);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, standing);
        QFETCH(QList<int>, undone);
        Boxes b;
        for (int k = 0; k < amounts.size(); ++k) b.amount[size_t(k)] = Currency(amounts[k]);
        script(answers);
        host.brokenReturn = broken;
        // Has to exist before the run, so that the message boxes are collected instead of shown.
        vktest::MsgBoxCapture boxes;
        NiceMonSlots s;
        QCOMPARE(NiceMonCmitSlots(s, b.form()), result);
        QCOMPARE(sent(host), requests);
        QCOMPARE(b.statuses(), statuses);
        const QStringList shown = texts(boxes);
        QCOMPARE(shown.size(), messages.size());
        // Only the start is compared, so a message may carry further text after it.
        for (int i = 0; i < messages.size(); ++i) QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
        QCOMPARE(standingAt(host), standing);
        QCOMPARE(b.undone, undone);
        // Uses what the run itself recorded as accepted, undo included, so a step missing on
        // either side shows up here.
        QCOMPARE(ledgerAgrees(host, s.accepted), QString());
        // Only the slots' own issues are logged, each before it went out.
        QCOMPARE(vktest::cardLogKinds().size(), int(requests.count(u'I')));
        for (const auto &row : vktest::cardLogRows()) QCOMPARE(row.kind, qint16(10));
    }

    // A card-log row that cannot be written stops the run before its request goes out.
    void cardLogRowRefused()
    {
        vktest::MsgBoxCapture boxes;
        // With the table renamed, the insert fails. The name is put back before the first check,
        // because a failing check leaves the function at once and later tests would find no table.
        exec(gAdoPos, QStringLiteral("Alter Table CardLog Rename To CardLogGone"));
        Boxes b = shares({5000, 2000});
        NiceMonSlots s;
        const qint32 r = NiceMonCmitSlots(s, b.form());
        exec(gAdoPos, QStringLiteral("Alter Table CardLogGone Rename To CardLog"));
        QCOMPARE(r, 999);
        QVERIFY(requests(host).isEmpty());
        QVERIFY(s.accepted.isEmpty());
        // One box for two slots with amounts: the run stops at the first log failure and doesn't
        // try slot 1.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("저장오류"));
        QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("오류번호:")), qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.endsWith(QStringLiteral(" 승인 요청은 보내지 않았습니다.")), qPrintable(boxes.boxes[0].text));
    }

    // The undo repeats the refused slot's counter and closing block; each cancellation names its own slot's
    // terminal and receipt. A reversal repeats the broken request's counter and takes no step.
    void undoAndReversalCarryTheFailedCounter()
    {
        vktest::MsgBoxCapture boxes;
        Boxes b = shares({5000, 2000, 3000});
        // Requests 0 to 2 are the issues with counters 42, 43 and 44; requests 3 and 4 undo slots
        // 0 and 1. The undo takes no step, so the counter ends at 44.
        script({Answer::Approve, Answer::Approve, Answer::Decline, Answer::Approve});
        NiceMonSlots s;
        QCOMPARE(NiceMonCmitSlots(s, b.form()), 9999);
        const QList<QByteArray> r = requests(host);
        QCOMPARE(r.size(), 5);
        QCOMPARE(gcSetCdCount, Currency(44));
        for (int j : {0, 1}) {
            const QByteArray &c = r[3 + j];
            QCOMPARE(c.mid(7, 10), QByteArray("      TID") + QByteArray::number(j));
            QCOMPARE(c.mid(17, 10), QByteArray("0000000044"));
            // From offset 240 on, both cancellations carry slot 2's closing block, although their
            // terminal field names slot 0 or 1.
            QCOMPARE(c.mid(240), r[2].mid(240));
            // 23 characters: nine for the amount, eight for the approval number and six for its
            // date, taken from the slot's own issue.
            QCOMPARE(c.mid(115, 23), QByteArray(j == 0 ? "000005000" : "000002000") + s.accepted[j].approvalNo.toLatin1()
                                         + s.accepted[j].approvalDate.toLatin1());
        }

        // Only the host starts afresh here; the counter goes on from 44, so the single issue below
        // uses 45.
        host.reset();
        host.install();
        script({Answer::ReplyLost});
        Boxes one = shares({5000});
        boxes.boxes.clear();
        NiceMonSlots t;
        QCOMPARE(NiceMonCmitSlots(t, one.form()), 999);
        const QList<QByteArray> two = requests(host);
        QCOMPARE(two.size(), 2);
        // Leaves out the six characters from offset 27, the ones that tell an issue from a
        // reversal. Everything else must be equal, the counter included.
        QCOMPARE(two[1].left(27) + two[1].mid(33), two[0].left(27) + two[0].mid(33));
        QCOMPARE(gcSetCdCount, Currency(45));
        QCOMPARE(boxes.boxes.value(0).title, QStringLiteral("승인실패"));
        QCOMPARE(boxes.boxes.value(1).title, QStringLiteral("망상취소"));
        QCOMPARE(boxes.boxes.value(2).title, QStringLiteral("카드 재승인요청"));
    }

    // F1 again on the same window: what the first run left issued is not issued twice.
    void issueAgain_data()
    {
        // The second column lists the requests of the second run alone.
        QTest::addColumn<QList<Answer>>("first");
        QTest::addColumn<int>("firstResult");
        QTest::addColumn<QString>("second");
        QTest::newRow("after a broken slot") << QList<Answer>{Answer::Approve, Answer::ReplyLost, Answer::Approve} << 999 << "I1";
        // The undo was refused, so slot 0 still has its receipt and only slots 1 and 2 are issued;
        // in the row below, the undo went through and all three go out again.
        QTest::newRow("after a refusal whose undo was refused") << QList<Answer>{Answer::Approve, Answer::Decline, Answer::Decline, Answer::Approve}
                                                               << 9999 << "I1 I2";
        QTest::newRow("after a refusal whose undo went through")
            << QList<Answer>{Answer::Approve, Answer::Decline, Answer::Approve, Answer::Approve} << 9999 << "I0 I1 I2";
    }
    void issueAgain()
    {
        QFETCH(QList<Answer>, first);
        QFETCH(int, firstResult);
        QFETCH(QString, second);
        Boxes b = shares({5000, 2000, 3000});
        script(first);
        vktest::MsgBoxCapture boxes;
        // The same object goes into both runs, as it carries what the first one left issued; a new
        // one would make the second run issue everything again.
        NiceMonSlots s;
        QCOMPARE(NiceMonCmitSlots(s, b.form()), firstResult);
        // Marks where the second run's requests begin.
        const qsizetype before = requests(host).size();
        QCOMPARE(NiceMonCmitSlots(s, b.form()), 0);
        QCOMPARE(sent(host, before), second);
        QCOMPARE(standingAt(host), (QStringList{"TID0", "TID1", "TID2"}));
        QCOMPARE(ledgerAgrees(host, s.accepted), QString());
    }

    // The cancellation run: a refusal issues again the slots this run cancelled; F1 again takes back what
    // the restore issued.
    void cancelRun_data()
    {
        // The logged column counts cancellations and re-issues but no reversals: C0 C1 C2 I0 R0 I1
        // leaves 5 rows. This differs from the issue run, whose undo cancellations are not logged.
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("standing");
        QTest::addColumn<int>("logged");
        const QString refusal = QStringLiteral("7001 거래거절");
        QTest::newRow("all cancelled") << QList<Answer>{} << 0 << "C0 C1 C2" << "OK,OK,OK,," << QStringList{} << QStringList{} << 3;
        QTest::newRow("refused at slot 2: slots 0 and 1 issued again")
            << QList<Answer>{Answer::Approve, Answer::Approve, Answer::Decline, Answer::Approve} << 9999 << "C0 C1 C2 I0 I1"
            << "OK,OK,ERR,," << QStringList{refusal} << QStringList{"TID0", "TID1", "TID2"} << 5;
        // Three answers stand against four requests, so the row needs the last one, the refusal,
        // to stay in force for the re-issue. The restore stops there with result 1: slot 1 is not
        // tried, and only slot 2, which was never cancelled, still has its receipt.
        QTest::newRow("a re-issue refused ends the restore") << QList<Answer>{Answer::Approve, Answer::Approve, Answer::Decline}
            << 1 << "C0 C1 C2 I0" << "OK,OK,ERR,," << QStringList{refusal, kUndoTrouble} << QStringList{"TID2"} << 4;
        // Unlike a refusal, a broken re-issue does not end the restore: it is reversed, and slot 1
        // is issued next. Slot 0 ends without a receipt.
        QTest::newRow("a re-issue broken is reversed") << QList<Answer>{Answer::Approve, Answer::Approve, Answer::Decline, Answer::ReplyLost, Answer::Approve}
            << 9999 << "C0 C1 C2 I0 R0 I1" << "OK,OK,ERR,,"
            << QStringList{refusal, kReversalNotice, QStringLiteral("망상취소가 정상처리되었습니다."), kAgain} << QStringList{"TID1", "TID2"} << 5;
        QTest::newRow("slot 1 not sent: not a success") << QList<Answer>{Answer::Approve, Answer::LibraryFailure, Answer::Approve}
            << 999 << "C0 C1 C2" << "OK,,OK,," << QStringList{kTrouble} << QStringList{"TID1"} << 3;
    }
    void cancelRun()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, result);
        QFETCH(QString, requests);
        QFETCH(QString, statuses);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, standing);
        QFETCH(int, logged);
        vktest::MsgBoxCapture boxes;
        Boxes b = shares({-5000, -2000, -3000});
        // The receipts must exist at the host before the answers are queued below, since issuing
        // them sends requests too.
        b.own = issued(b);
        b.txtiDate = host.ledger.value(0).date;
        script(answers);
        host.brokenReturn = -6;
        // -3 goes with the lost reply, because that row expects a reversal; the row with a request
        // that was not sent needs -6, which brings none.
        if (answers.contains(Answer::ReplyLost)) host.brokenReturn = -3;
        NiceMonSlots s;
        QCOMPARE(NiceMonCancelSlots(s, b.form()), result);
        QCOMPARE(sent(host), requests);
        QCOMPARE(b.statuses(), statuses);
        const QStringList shown = texts(boxes);
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
        QCOMPARE(standingAt(host), standing);
        QCOMPARE(vktest::cardLogKinds().size(), logged);
        // The issues of the earlier sale are recorded there; the run's own exchanges here.
        auto all = [&] {
            // Puts the three earlier issues in front of the run's exchanges, so each cancellation
            // finds the receipt it takes back. The list is built anew on each call and so includes
            // the second run later on.
            QList<MultiMonExchange> out = s.accepted;
            for (int k = 0; k < 3; ++k)
                out.prepend({qint16(k), b.amount[size_t(k)].abs(), b.own[size_t(k)], host.ledger.value(0).date, false});
            return out;
        };
        QCOMPARE(ledgerAgrees(host, all()), QString());

        // Only the rows whose restore ran to its end go on to a second cancellation, which must
        // leave nothing at the host.
        if (result != 9999) return;
        // F1 again: the re-issued receipts are the ones taken back.
        script({Answer::Approve});
        QCOMPARE(NiceMonCancelSlots(s, b.form()), 0);
        QCOMPARE(standingAt(host), QStringList{});
        QCOMPARE(ledgerAgrees(host, all()), QString());
    }
};

QTEST_MAIN(TstNiceMultiMon)
#include "tst_nice_multi_mon_db.moc"
