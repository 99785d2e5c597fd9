// Cash receipts through the real receipt screen and the simulated KFTC, Smartro and Star hosts.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

#include "../settlement/settlement_fixture.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/failure_notice.h"
#include "foundation/button_keys.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "settlement/settlement_state.h"
#include "typed_entry.h"

using namespace salefx;

namespace {

// Has to be called before the dialog opens, because ShowMoneyChk returns to the test after the
// dialog has closed. The timer fires inside the dialog's own event loop and runs fn there once.
void onModal(const char *name, std::function<void(QWidget *)> fn)
{
    // On the heap because it outlives this function; it deletes itself when the window is found.
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, name, fn] {
        QWidget *m = QApplication::activeModalWidget();
        // Another modal window, or none yet, just means trying again 5 ms later.
        if (!m || m->objectName() != QLatin1String(name)) return;
        // Stopped before fn runs: fn sends keys that may process events, and a timer still running
        // could then enter fn a second time.
        t->stop();
        t->deleteLater();
        fn(m);
    });
    t->start();
}

// Types the number and commits with F1; Esc when the screen is still open. Returns through *stayedOpen.
void issueOnScreen(const QString &number, bool *stayedOpen, const QString &no = {}, const QString &date = {})
{
    // The callback writes through stayedOpen later, so the caller's variable must live until
    // ShowMoneyChk has returned.
    onModal("frmMoneyChk", [number, stayedOpen, no, date](QWidget *w) {
        auto *s = static_cast<frmMoneyChk *>(w);
        s->txtiCard->clear();
        s->txtiCard->setFocus();
        for (QChar c : number) QTest::keyClick(s->txtiCard, c.toLatin1());
        // Approval number and date are set directly, not typed, and stay empty for an issue.
        s->txtiNo->setText(no);
        s->txtiDate->setText(date);
        QTest::keyClick(s->txtiCard, Qt::Key_F1);
        *stayedOpen = s->isVisible();
        // Without this Esc a refused receipt would leave the dialog open and the test would hang
        // in ShowMoneyChk.
        if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
    });
}

using A = CardLibSimulator::Answer;

} // namespace

// A test picks the network through the global settings, puts an amount into gtPanChit, arms a
// callback for the dialog and calls ShowMoneyChk, which blocks until the callback has closed the
// screen. The simulated host stands in for the card libraries and notes each call. Afterwards the
// test reads what was left behind: the dialog's state, messages, counter, CardLog rows, gtPanMoney
// and the slip file. The two tests of the PIN pad open the form directly instead. All of them
// share globals, so init() must put these back first.
class TstCashBillVan : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;
    // Holds the slip file that takes the printer's place, and removes it with the test object.
    QTemporaryDir dir;

    QString slipPath() const { return dir.filePath(QStringLiteral("slip.prn")); }
    QString tbl(const QString &base) const { return base + sfx(); }

    // The numbers used here are 1 KICC, 2 KFTC, 5 Smartro, 7 Star, 8 KOCES, 9 NICE and 10 KIS. For
    // Smartro, pad also decides the way of sending: 1 goes through the pad's call, 0 through the
    // server connection.
    void network(int van, int pad)
    {
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        installButtonKeys(*qApp);
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
        // Emptied first so that the simulated shop is the single row there is to print from.
        exec(shop, QStringLiteral("Delete From ComCode"));
        exec(shop, QStringLiteral("Insert Into ComCode (ComName, ComPrtName, ComTel) Values (?, ?, ?)"),
             {QStringLiteral("시뮬상점"), QStringLiteral("시뮬상점"), QStringLiteral("02-123-4567")});
    }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        closeShopAndTerminal();
    }
    // Qt Test runs this before every test function and again before each data row, so no row sees
    // the counter, log or slip of the one before.
    void init()
    {
        resetAll();
        host.reset();
        host.install();
        // The tests compare whole CardLog contents and row counts, which needs an empty table at
        // the start.
        exec(terminal, QStringLiteral("Delete From CardLog"));
        // With the old file gone, a slip that exists was printed by the current row, and a missing
        // one proves that nothing was printed.
        QFile::remove(slipPath());
        gsSetDanId = QStringLiteral("SIM0000001");
        gsSetPrnPort = slipPath();
        // The starting point for the expected counters: 5 means untouched, 6 means moved on once.
        gcSetCdCount = Currency(5);
        ClearPanMoney();
    }

    // Opened on its own (code 7777, no sale) the amount is typed: digits and a leading minus, nine digits.
    void typedIntoTheAmountBox_data()
    {
        vktest::addTypedColumns();
        vktest::addAmountBoxRows(QStringLiteral("txtiGum"), true);
    }
    void typedIntoTheAmountBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, value);
        network(2, 0);
        QString shown;
        onModal("frmMoneyChk", [&](QWidget *w) {
            auto *s = static_cast<frmMoneyChk *>(w);
            // The keys or the pasted text go through the real input box, so its filter and
            // formatting are part of what is tested.
            vktest::enterInto(s->txtiGum, keys, pasted);
            shown = s->txtiGum->text();
            QTest::keyClick(s->txtiGum, Qt::Key_Escape);
        });
        ShowMoneyChk(false);
        QTEST(shown, "shown");
        // The formatted text is also turned back into a number, which shows that the digit
        // grouping does not change the value.
        QCOMPARE(gcTextToGum(shown), Currency::fromText(value));
        QTEST(vktest::toldOutOfRange(g_messages), "refused");
        QCOMPARE(host.requestsSeen, 0);
    }

    // Opened on its own (7777, no sale) an approval number typed as the amount is asked about before the host:
    // left (the default), nothing is sent and the amount waits, selected, for its correction; said right, it
    // is issued.
    void anAmountNoSaleMeansIsAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("left") << vbNo << false;
        QTest::newRow("said right") << vbYes << true;
    }
    void anAmountNoSaleMeansIsAsked()
    {
        QFETCH(int, answer);
        QFETCH(bool, sent);
        network(2, 0);
        host.scriptHost({A::Approve});
        QStringList asked;
        // The question about the amount is recorded and gets the row's answer; other boxes are
        // answered OK without being recorded.
        setMsgBoxHook([&asked, answer](const QString &prompt, int, const QString &title) {
            if (title != QStringLiteral("승인금액확인")) return vbOK;
            asked << prompt;
            return answer;
        });
        // A failing QCOMPARE returns from the function at once. The guard still puts back the hook
        // that fills g_messages, on which the other tests depend.
        const auto back = qScopeGuard([] {
            setMsgBoxHook([](const QString &prompt, int, const QString &) {
                g_messages << prompt;
                return vbOK;
            });
        });
        QString left;
        onModal("frmMoneyChk", [&left](QWidget *w) {
            auto *s = static_cast<frmMoneyChk *>(w);
            s->txtiCard->setFocus();
            QTest::keyClicks(s->txtiCard, QStringLiteral("01012345678"));
            QTest::keyClick(s->txtiCard, Qt::Key_Return);
            // Whatever amount the box holds is selected, so that the digits typed next replace it.
            s->txtiGum->selectAll();
            QTest::keyClicks(s->txtiGum, QStringLiteral("47489745"));
            QTest::keyClick(s->txtiGum, Qt::Key_F1);
            // The screen closes when the receipt was issued, and left then stays empty, as the
            // comparison at the end expects.
            if (!s->isVisible()) return;
            // The selected text and not the whole text is read: it equals the full amount just
            // when all of it is selected for retyping.
            left = s->txtiGum->selectedText();
            QTest::keyClick(s->txtiGum, Qt::Key_Escape);
        });
        ShowMoneyChk(false);
        // Comparing the whole list also proves that the question came exactly once.
        QCOMPARE(asked, QStringList{QStringLiteral("현금영수증 47,489,745원을 발행합니다.\r\n금액이 맞습니까? 잘못 들어간 숫자(바코드 등)이면 "
                                                   "'아니오'를 누르고 금액을 고치십시오.")});
        QCOMPARE(host.requestsSeen > 0, sent);
        QCOMPARE(left, sent ? QString() : QStringLiteral("47,489,745"));
    }

    // An amount the network's message cannot carry is refused before anything is sent.
    void amountBeyondTheNetworkField_data()
    {
        // The rows sit on both sides of the limit: KIS takes 99,999,999 in its eight digits and
        // refuses one more, KFTC takes 999,999,999 and refuses one more.
        QTest::addColumn<int>("van");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("sent");
        QTest::newRow("KIS, eight digits") << 10 << qint64(99999999) << true;
        QTest::newRow("KIS, nine digits") << 10 << qint64(100000000) << false;
        QTest::newRow("KFTC, nine digits") << 2 << qint64(999999999) << true;
        QTest::newRow("KFTC, ten digits") << 2 << qint64(1000000000) << false;
    }
    void amountBeyondTheNetworkField()
    {
        QFETCH(int, van);
        QFETCH(qint64, amount);
        QFETCH(bool, sent);
        network(van, 0);
        gtPanChit.PctHab = Currency(amount);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        // Both sides are tested together: either a request went out and the message is absent, or
        // nothing went out and the message is there.
        QCOMPARE(host.requestsSeen > 0, sent);
        QCOMPARE(g_messages.contains(QStringLiteral("* 승인금액이 너무 큽니다 !")), !sent);
    }

    // Per network and way: approved, declined, the library failing, a blank and a garbled reply.
    void scenarios_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QList<int>>("logged");
        // ClgGbn 10 is the logged request and 11 the logged reply.
        const QList<int> both{10, 11}, request{10};
        // One line per network and way of sending. The failure fields hold what differs when the
        // library itself fails: KIS still logs a reply row then, the others log the request alone.
        struct Way { const char *name; int van, pad, counter; QString failure; QList<int> failLogged; };
        const QList<Way> ways{
            {"KFTC", 2, 0, 5, QStringLiteral("회선장애(TCP/IP)"), request},
            {"Smartro pad", 5, 1, 6, gsLinkFailureText(LinkStep::Receive, -1, QStringLiteral("스마트로 승인 서버")), request},
            {"Smartro library", 5, 0, 6, gsLinkFailureText(LinkStep::Receive, -1, QStringLiteral("스마트로 승인 서버")), request},
            {"Star", 7, 0, 6, gsLinkFailureText(LinkStep::Module, -1, QStringLiteral("스타밴 승인 서버")), request},
            {"NICE", 9, 0, 6, QStringLiteral("승인을 다시 하세요"), request},
            {"KIS", 10, 0, 6, QStringLiteral("거래에 문제가 발생했습니다"), both},
        };
        for (const Way &w : ways) {
            const QString n = QString::fromLatin1(w.name);
            QTest::newRow(qPrintable(n + ", approved")) << w.van << w.pad << int(A::Approve) << true << QString() << w.counter << both;
            // From network 7 on, the host's own code and text are shown; KFTC and Smartro wrap the
            // answer in their fixed sentence, so that sentence is looked for.
            QTest::newRow(qPrintable(n + ", declined")) << w.van << w.pad << int(A::Decline) << false
                                                        << (w.van >= 7 ? QStringLiteral("7001 거래거절") : QStringLiteral("응답에 문제가있습니다."))
                                                        << w.counter << both;
            QTest::newRow(qPrintable(n + ", library failure")) << w.van << w.pad << int(A::LibraryFailure) << false << w.failure
                                                               << w.counter << w.failLogged;
            // An empty message means that the wording is not checked. The row still requires a
            // logged reply, an open screen and no record.
            QTest::newRow(qPrintable(n + ", garbled")) << w.van << w.pad << int(A::Broken) << false << QString() << w.counter << both;
            // Too few fields can occur where a reply is split at separators, as KFTC and Smartro
            // do.
            if (w.van == 2 || w.van == 5)
                QTest::newRow(qPrintable(n + ", short reply")) << w.van << w.pad << int(A::Short) << false
                                                               << QStringLiteral("응답전문의 항목이 부족합니다.") << w.counter << both;
        }
    }
    void scenarios()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, answer);
        QFETCH(bool, approved);
        QFETCH(QString, message);
        QFETCH(int, counter);
        QFETCH(QList<int>, logged);
        network(van, pad);
        host.scriptHost({A(answer), QStringLiteral("7001"), QStringLiteral("거래거절")});
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QCOMPARE(open, !approved);
        // A broken NICE issue is followed by its network cancel.
        QCOMPARE(host.requestsSeen, van == 9 && answer == int(A::LibraryFailure) ? 2 : 1);
        // The counter is expected to move even when the receipt fails, so a request number is not
        // used twice.
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), counter);
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), logged);
        QCOMPARE(gtPanChit.PctSss5, qint16(approved ? 1 : 0));
        // The messages are joined and searched because the expected text is often just a part of
        // the one shown.
        if (!message.isEmpty()) QVERIFY2(g_messages.join(u'|').contains(message), qPrintable(g_messages.join(u'|')));
        if (approved) {
            QCOMPARE(host.ledger.size(), 1);
            // Compared with the host's own ledger, so the number must have come through the reply
            // and not from a leftover value.
            QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[0].approvalNo);
            QCOMPARE(gtPanMoney.PmoHab, Currency(15000));
            QFile slip(slipPath());
            QVERIFY(slip.open(QIODevice::ReadOnly));
            const QString printed = gsFromCp949(slip.readAll());
            QVERIFY(printed.contains(host.ledger[0].approvalNo));
            // The slip has to show the customer's number masked: 01012345678 becomes 010****5678.
            QVERIFY(printed.contains(QStringLiteral("010****5678")));
            QVERIFY(printed.contains(gsCashBillVanName(qint16(van))));
        } else {
            // A failed receipt must leave no trace that looks like success: no approval number in
            // the record and no slip.
            QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
            QVERIFY(!QFile::exists(slipPath()));
        }
    }

    // Cancellations: KFTC by its cancel operation, Smartro and Star by their "0420" texts.
    void cancellations_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("marker");
        // The marker is a part of the request that appears in a cancellation. KFTC's text is the
        // same for both kinds, so its marker is empty and the operation number is checked instead.
        QTest::newRow("KFTC") << 2 << 0 << "KFTC_POS_TRANS" << QByteArray();
        QTest::newRow("Smartro pad") << 5 << 1 << "SMT_S_ConnSndRcv" << QByteArray("CACN20261201");
        QTest::newRow("Smartro library") << 5 << 0 << "ServerSendData" << QByteArray("POS0420261201");
        QTest::newRow("Star") << 7 << 0 << "StarTran" << QByteArray("0420");
        // The call's text arguments are joined without separators before the search, hence H2, id,
        // name, number and amount in one run.
        QTest::newRow("KOCES") << 8 << 0 << "CashBillRequestA" << QByteArray("H2SIM0000001VokSystem0101234567815000");
        QTest::newRow("NICE") << 9 << 0 << "Pos_Send" << QByteArray("042021H1");
        QTest::newRow("KIS") << 10 << 0 << "VB_Nacf_approval" << QByteArray("\x02H2");
    }
    void cancellations()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, call);
        QFETCH(QByteArray, marker);
        network(van, pad);
        // The negative amount is what makes the screen cancel instead of issue.
        gtPanChit.PctHab = Currency(-15000);
        // The receipt it names stands at the host, for the hosts that hold a cancellation to it.
        if (van == 9 || van == 10)
            host.ledger << CardLibSimulator::LedgerEntry{QStringLiteral("87654321"), QStringLiteral("261201"), 15000, {}, gsSetDanId};
        // Starts as true, so the check below passes if the callback really ran and saw the screen
        // closed.
        bool open = true;
        issueOnScreen(QStringLiteral("01012345678"), &open, QStringLiteral("87654321"), QStringLiteral("261201"));
        ShowMoneyChk(false);
        QVERIFY2(!open, qPrintable(g_messages.join(u'|')));
        QCOMPARE(gtPanMoney.PmoHab, Currency(-15000));
        bool seen = false;
        for (const auto &c : host.calls)
            if (c.name == call) {
                seen = true;
                // 230 is the operation KFTC's cancellation must be called with, the one place
                // where it differs from an issue.
                if (van == 2) QCOMPARE(c.numbers.value(0), qint64(230));
                else QVERIFY2(c.texts.join().contains(marker), c.texts.join().constData());
            }
        QVERIFY(seen);
        // No approval may be left standing at the host after the cancellation.
        QVERIFY(host.openApprovals().isEmpty());
    }

    // 9, 0 and -9 are refused after Smartro and Star moved the counter; KFTC logs its request first.
    void smallAmounts_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        // Both signs are tried because the limit applies to the absolute amount: -9 is as much too
        // small as 9.
        for (int amount : {9, -9}) {
            // KFTC differs from the rest in three ways: its counter stays at 5, one request row is
            // already logged, and its message is worded without the asterisk. KOCES also stays at
            // 5 but logs nothing.
            QTest::newRow(qPrintable(QStringLiteral("KFTC %1").arg(amount))) << 2 << amount << 5 << 1 << QStringLiteral("승인금액이 적습니다.");
            QTest::newRow(qPrintable(QStringLiteral("Smartro %1").arg(amount))) << 5 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
            QTest::newRow(qPrintable(QStringLiteral("Star %1").arg(amount))) << 7 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
            QTest::newRow(qPrintable(QStringLiteral("KOCES %1").arg(amount))) << 8 << amount << 5 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
            QTest::newRow(qPrintable(QStringLiteral("NICE %1").arg(amount))) << 9 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
            QTest::newRow(qPrintable(QStringLiteral("KIS %1").arg(amount))) << 10 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
        }
    }
    void smallAmounts()
    {
        QFETCH(int, van);
        QFETCH(int, amount);
        QFETCH(int, counter);
        QFETCH(int, rows);
        QFETCH(QString, message);
        network(van, 0);
        gtPanChit.PctHab = Currency(amount);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QVERIFY(open);
        // The refusal comes before the exchange, so even the networks that have moved their
        // counter send nothing.
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), counter);
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From CardLog")), rows);
        QVERIFY(g_messages.contains(message));
    }

    // KFTC's library results with their messages, no reply row; 0, 5 and 12 go to the reply check.
    void kftcResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Result c has its text at c - 1. The empty entry for 5 keeps the later ones in place;
        // without it 6 would show the text of 7.
        const QStringList texts{QStringLiteral("거래 시간초과"), QStringLiteral("전용선 연결안됨."), QStringLiteral("통신에러(데이터오류)"),
                                QStringLiteral("회선장애(TCP/IP)"), QString(), QStringLiteral("부가장비사용여부확인"),
                                QStringLiteral("핀패드입력 및 수표조회기 리딩타임아웃"), QStringLiteral("회선장애(포트 열기 오류)"),
                                QStringLiteral("장치연결안됨"), QStringLiteral("장치데이터오류"), QStringLiteral("데이타포맷오류")};
        for (int c = 1; c <= 11; ++c)
            if (c != 5) QTest::newRow(qPrintable(QString::number(c))) << c << texts[c - 1];
        QTest::newRow("12 goes to the check") << 12 << QString();
    }
    void kftcResults()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        network(2, 0);
        // The reply is a good one whatever the result code, so a row that fails does so because of
        // the code alone. The literal is split because the hex escape would otherwise take in the
        // digits that follow.
        host.script(QStringLiteral("KFTC_POS_TRANS"), code, QByteArray("261214102030\x1c" "000\x1c\x1c\x1c\x1c\x1c\x1c\x1c" "55554444"));
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        // An empty message marks the code that goes on to the reply check and must end in a
        // complete receipt.
        if (message.isEmpty()) {
            QVERIFY(!open);
            QCOMPARE(gtPanMoney.PmoCmitNo, QStringLiteral("55554444"));
            QCOMPARE(gtPanMoney.PmoCmitDate, QStringLiteral("261214"));
            QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10, 11}));
        } else {
            QVERIFY(open);
            QVERIFY2(g_messages.contains(message), qPrintable(g_messages.join(u'|')));
            // The single 10 shows that the reply was not logged, although the library had handed
            // one over.
            QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10}));
        }
    }

    // Smartro's connection: each failure has its message, and the connection is always closed.
    void smartroConnection_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("connect -1") << "ServerConnect" << -1 << gsLinkFailureText(LinkStep::Connect, -1, QStringLiteral("스마트로 승인 서버"));
        QTest::newRow("connect -2") << "ServerConnect" << -2 << gsLinkFailureText(LinkStep::Secure, -2, QStringLiteral("스마트로 승인 서버"));
        // This result is expected to fail without a word, which the test checks as an empty
        // message list.
        QTest::newRow("connect -3: nothing shown") << "ServerConnect" << -3 << "";
        QTest::newRow("send 0") << "ServerSendData" << 0 << gsLinkFailureText(LinkStep::Send, 0, QStringLiteral("스마트로 승인 서버"));
        QTest::newRow("send -1") << "ServerSendData" << -1 << gsLinkFailureText(LinkStep::Send, -1, QStringLiteral("스마트로 승인 서버"));
        QTest::newRow("receive 0") << "ServerReceiveData" << 0 << gsLinkFailureText(LinkStep::Receive, 0, QStringLiteral("스마트로 승인 서버"));
    }
    void smartroConnection()
    {
        QFETCH(QString, step);
        QFETCH(int, result);
        QFETCH(QString, message);
        network(5, 0);
        host.script(step, result);
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QVERIFY(open);
        // Holds for a failed connect too: the close is expected once, neither left out nor
        // repeated.
        QCOMPARE(host.callNames().count(QStringLiteral("ServerClose")), 1);
        if (message.isEmpty()) QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        else QVERIFY2(g_messages.contains(message), qPrintable(g_messages.join(u'|')));
        // The number is used up although the exchange failed.
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), 6);
    }

    // KOCES: one library call with its arguments, no card log and no counter; the answer read from the record.
    void koces_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("library"); // a scripted library result, 0 for the host's answer
        QTest::addColumn<QString>("message");
        QTest::newRow("approved") << int(A::Approve) << 0 << QString();
        QTest::newRow("declined: the record's text") << int(A::Decline) << 0 << QStringLiteral("7001 거래거절");
        QTest::newRow("-1") << int(A::Rule) << -1 << QStringLiteral("승인요구 에러");
        QTest::newRow("-2") << int(A::Rule) << -2 << QStringLiteral("승인요구 시간초과");
        QTest::newRow("-4") << int(A::Rule) << -4 << QStringLiteral("다운로드 후 거래요망");
        QTest::newRow("-5") << int(A::Rule) << -5 << QStringLiteral("터미널ID 불일치");
        // The expected list has one entry that is an empty string, so a message box must still
        // appear; no box at all would fail the row.
        QTest::newRow("-3 reads the zeroed record: an empty message") << int(A::Rule) << -3 << QString(QStringLiteral(""));
    }
    void koces()
    {
        QFETCH(int, answer);
        QFETCH(int, library);
        QFETCH(QString, message);
        network(8, 0);
        host.scriptHost({A(answer), QStringLiteral("7001"), QStringLiteral("거래거절")});
        // A scripted result takes the place of the host's answer, so the library codes can be
        // tried one by one.
        if (library != 0) host.script(QStringLiteral("CashBillRequestA"), library);
        gtPanChit.PctHab = Currency(15000);
        // Unusual values for the cashier and the register, so that finding 77 and 3 in the record
        // proves they were copied from here.
        gcLogPsnKey = Currency(77);
        giSetPosNo = 3;
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        const bool approved = answer == int(A::Approve);
        QCOMPARE(open, !approved);
        // The order matters: server and company code are set before the request is made.
        QCOMPARE(host.callNames().mid(0, 3), (QStringList{QStringLiteral("SetServerA"), QStringLiteral("SetCompCodeA"), QStringLiteral("CashBillRequestA")}));
        const auto &call = host.calls[2];
        QCOMPARE(call.texts, (QList<QByteArray>{"H1", "SIM0000001", "VokSystem", "01012345678", "15000", "000000000", "000000000", "0", "K"}));
        QCOMPARE(call.numbers, (QList<qint64>{192, 0}));
        QCOMPARE(host.calls[1].texts.value(0), QByteArray("TES"));
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From CardLog")), 0);
        QCOMPARE(gcSetCdCount, Currency(5));
        QCOMPARE(gtPanChit.PctSss5, qint16(approved ? 1 : 0));
        if (!approved) {
            // Comparing the full list requires exactly one message, with nothing before or after
            // it.
            QCOMPARE(g_messages, QStringList{message});
            QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
            QVERIFY(!QFile::exists(slipPath()));
            return;
        }
        // The record carries what the other networks' paths fill too.
        QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[0].approvalNo);
        // The ledger holds six digits and the record eight, so the century is put in front: 261214
        // would become 20261214.
        QCOMPARE(gtPanMoney.PmoCmitDate, QStringLiteral("20") + host.ledger[0].date);
        QCOMPARE(gtPanMoney.PmoPsnKey, Currency(77));
        QCOMPARE(gtPanMoney.PmoPosNo, qint16(3));
        QCOMPARE(gtPanMoney.PmoCardNo, QStringLiteral("01012345678"));
        // The writing date depends on the clock, so the test asks merely that it is filled.
        QVERIFY(!gtPanMoney.PmoWrtDate.isEmpty());
        QFile slip(slipPath());
        QVERIFY(slip.open(QIODevice::ReadOnly));
        const QString printed = gsFromCp949(slip.readAll());
        QVERIFY(printed.contains(QStringLiteral("Koces")));
        QVERIFY(printed.contains(QStringLiteral("010****5678")));
        const QString d = QStringLiteral("20") + host.ledger[0].date;
        // The slip writes the date with dots and a hyphen before the time: 20261214 would be
        // looked for as "2026.12.14-".
        QVERIFY2(printed.contains(d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) + u'-'), qPrintable(printed));
    }

    // F3: the number the customer keys on the network's PIN pad lands in the number box, hyphens kept.
    void padEntry_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<qint64>>("numbers");
        // After a successful entry the Smartro and KOCES ways move the focus on to the amount box,
        // the others leave it in the number box.
        QTest::addColumn<bool>("toAmount");
        QTest::newRow("KICC: pad member 26, the number by event 14") << 1 << "KiccDSCX.26()" << QList<qint64>{} << false;
        QTest::newRow("KFTC: operation 233") << 2 << "KFTC_POS_TRANS" << QList<qint64>{233} << false;
        QTest::newRow("Smartro: the keypad, its end byte dropped") << 5 << "SMT_Keypad_Input" << QList<qint64>{34, 1} << true;
        QTest::newRow("KOCES: keypad_callA on the pad's port") << 8 << "keypad_callA" << QList<qint64>{4, 38400} << true;
        QTest::newRow("NICE: the pad polled until it reports") << 9 << "SignPos.10" << QList<qint64>{} << false;
        QTest::newRow("KIS: member 1 read on event 10") << 10 << "Kis.1()" << QList<qint64>{} << false;
    }
    void padEntry()
    {
        QFETCH(int, van);
        QFETCH(QString, call);
        QFETCH(QList<qint64>, numbers);
        QFETCH(bool, toAmount);
        network(van, 1);
        // The port number returns as the first argument in the KOCES row, 4, which shows that the
        // setting is used.
        giSetSignPortNo = 4;
        host.padNumber = QStringLiteral("010-9876-5432");
        gtPanChit.PctHab = Currency(15000);
        // Built and shown directly instead of through ShowMoneyChk, so the test keeps control and
        // can press keys without a callback.
        frmMoneyChk s(false);
        s.show();
        // Focus and key handling need an active window, so the keys wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QVERIFY(s.cmdSignInput->isVisible());
        s.txtiCard->setFocus();
        QTest::keyClick(s.txtiCard, Qt::Key_F3);
        // Some pads deliver the number through an event or by polling after F3 has returned, so
        // the check is repeated until it holds or times out.
        QTRY_COMPARE(s.txtiCard->text(), QStringLiteral("010-9876-5432"));
        QVERIFY2(host.callNames().contains(call), qPrintable(host.callNames().join(u',')));
        // Just the leading arguments are compared, and rows with an empty list skip this.
        for (const auto &c : host.calls)
            if (c.name == call && !numbers.isEmpty()) QCOMPARE(c.numbers.mid(0, numbers.size()), numbers);
        if (toAmount) QTRY_VERIFY(s.txtiGum->hasFocus());
        else QVERIFY(s.txtiCard->hasFocus());
        if (van == 1) QCOMPARE(s.Lab_Msg->text(), QStringLiteral("번호를 입력하세요"));
        QVERIFY(g_messages.isEmpty());
        QTest::keyClick(s.txtiCard, Qt::Key_Escape);
    }

    // A pad that fails, a pad not allowed and a network without a pad leave the box as it was.
    void padRefused_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("after"); // a call that must follow, or none
        // Result -r belongs to the text at r - 1, so -1 shows the first and -6 the last.
        const QStringList koces{QStringLiteral("포트 오픈 실패"), QStringLiteral("초기화 실패"), QStringLiteral("고객 번호 요청 실패"),
                                QStringLiteral("고객 번호 얻기 실패"), QStringLiteral("고객정보 입력 취소"), QStringLiteral("사인패드 등록 필요")};
        for (int r = 1; r <= 6; ++r)
            QTest::newRow(qPrintable(QStringLiteral("KOCES -%1").arg(r))) << 8 << 1 << "keypad_callA" << -r << QStringList{koces[r - 1]} << "";
        // The pad has to be closed again after a refused start, which is why SignPos.4 must be the
        // last call.
        QTest::newRow("NICE start refused: the pad closed") << 9 << 1 << "SignPos.5" << 0 << QStringList{QStringLiteral("사인패드 연결 오류발생!!")} << "SignPos.4";
        QTest::newRow("Smartro nothing keyed: silent") << 5 << 1 << "SMT_Keypad_Input" << 0 << QStringList{} << "";
        QTest::newRow("KFTC without a pad: nothing") << 2 << 0 << "" << 0 << QStringList{} << "";
        // Even with the pad setting on, F3 must not reach a library here.
        QTest::newRow("Star: no button") << 7 << 1 << "" << 0 << QStringList{} << "";
    }
    void padRefused()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, call);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        QFETCH(QString, after);
        network(van, pad);
        if (!call.isEmpty()) host.script(call, result);
        frmMoneyChk s(false);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.txtiCard->setText(QStringLiteral("0101111"));
        // Drops the calls made while the form was opening, so that what follows was caused by F3.
        host.calls.clear();
        s.txtiCard->setFocus();
        QTest::keyClick(s.txtiCard, Qt::Key_F3);
        // A short wait gives a late event the chance to change something; that nothing happens
        // cannot be waited for with QTRY.
        QTest::qWait(20);
        QCOMPARE(g_messages, messages);
        QCOMPARE(s.txtiCard->text(), QStringLiteral("0101111"));
        if (call.isEmpty()) QVERIFY2(host.calls.isEmpty(), qPrintable(host.callNames().join(u',')));
        if (!after.isEmpty()) QCOMPARE(host.callNames().last(), after);
        QTest::keyClick(s.txtiCard, Qt::Key_Escape);
    }

    // The slip reaches a COM port through the port map, whole.
    void slipThroughASerialPort()
    {
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        // Maps the name COM2 to one end of the pseudo-terminal pair. The slip is written there and
        // read back from the pair.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("COM2=") + pty.a));
        gsSetPrnPort = QStringLiteral("COM2");
        network(8, 0);
        gtPanChit.PctHab = Currency(15000);
        bool open = true;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        // Cleared before the first check on the result, since a failing check leaves the function
        // and would pass the mapping on to later tests.
        SavePosSetting(QStringLiteral("gsSetPortMap"), QString());
        QVERIFY2(!open, qPrintable(g_messages.join(u'|')));
        const QByteArray head = QByteArray("\x1b!\x20") + gbToCp949(QStringLiteral("[소비자용현금영수증]\r\n"));
        const QByteArray got = pty.read(4096, 2000);
        // The head is checked here and the closing bytes below, so a slip cut short on its way
        // through the port would be noticed.
        QVERIFY2(got.startsWith(head), got.toHex().constData());
        QVERIFY(got.endsWith("\x1bi"));
        QVERIFY(got.contains(gtPanMoney.PmoCmitNo.toLatin1()));
        // The full customer number must not reach the paper.
        QVERIFY(!got.contains("01012345678"));
    }

    // A NICE issue that breaks: -1, -6 and -7 only tell; any other result sends the network cancel with the
    // same counter, whose answer is told; a cancellation never sends one.
    void niceBrokenExchange_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("host");    // the host's answer, or -1 for a scripted library result
        QTest::addColumn<int>("library");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("sends");
        const QString broken = QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다.");
        const QString again = QStringLiteral("승인을 다시 하세요");
        const QString plain = QStringLiteral("거래에 문제가 발생했습니다");
        // The host has approved but the till does not know it, so the network cancel finds that
        // approval and removes it. The three messages must come in this order.
        QTest::newRow("approved, reply lost: taken back") << 15000 << int(A::ReplyLost) << 0
                                                          << QStringList{broken, QStringLiteral("망상취소가 정상처리되었습니다."), again} << 2;
        // The same library failure before the host saw the issue: the cancel is sent all the same
        // and the host answers that there is no original.
        QTest::newRow("lost before the host: no original") << 15000 << int(A::LibraryFailure) << 0
                                                           << QStringList{broken, QStringLiteral("원거래가 없었습니다."), again} << 2;
        for (int r : {-1, -6, -7})
            QTest::newRow(qPrintable(QStringLiteral("issue %1").arg(r))) << 15000 << -1 << r << QStringList{plain} << 1;
        // Result -2 is not among the three that merely tell, so an issue would send the network
        // cancel here. The negative amount is the reason that one send is enough.
        QTest::newRow("cancellation -2") << -15000 << -1 << -2 << QStringList{plain} << 1;
    }
    void niceBrokenExchange()
    {
        QFETCH(int, amount);
        QFETCH(int, host);
        QFETCH(int, library);
        QFETCH(QStringList, messages);
        QFETCH(int, sends);
        network(9, 0);
        // The fetched column is also called host and hides the member, hence this-> in this
        // function.
        if (host >= 0) this->host.scriptHost({A(host), QString(), QString()});
        else this->host.script(QStringLiteral("Pos_Send"), library);
        gtPanChit.PctHab = Currency(amount);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open, QStringLiteral("87654321"), QStringLiteral("261201"));
        ShowMoneyChk(false);
        QVERIFY(open);
        QCOMPARE(g_messages, messages);
        QList<QByteArray> sent;
        for (const auto &c : this->host.calls)
            if (c.name == QStringLiteral("Pos_Send")) sent << c.texts.value(1);
        QCOMPARE(sent.size(), sends);
        if (sends == 2) {
            // Offsets count from 0 here: 27 is byte 28 of the layout, where 0420 and 25 stand.
            QCOMPARE(sent[1].mid(27, 6), QByteArray("042025"));
            // The counter in bytes 18 to 27 is the same in both, which ties the cancel to the
            // issue it takes back. A fresh number would break that link.
            QCOMPARE(sent[1].mid(17, 10), sent[0].mid(17, 10));
            QCOMPARE(sent[1].mid(115, 9), QByteArray("000015000"));
            // Holds in both cases: the lost approval was taken back, or there was none.
            QVERIFY(this->host.openApprovals().isEmpty());
        }
        // Only the request is logged; the network cancel is not.
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), QList<int>{10});
        QCOMPARE(gtPanChit.PctSss5, qint16(0));
    }

    // KIS: the customer receipt gets "09" before the approval number, the record the number alone.
    void kisReceiptNumber()
    {
        network(10, 0);
        gtPanChit.PctHab = Currency(15000);
        bool open = true;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QVERIFY2(!open, qPrintable(g_messages.join(u'|')));
        // The two numbers must be kept apart: the record's number has no prefix, and the one for
        // the customer receipt begins with 09.
        QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[0].approvalNo);
        QCOMPARE(gsMoneyCmitNo, QStringLiteral("09") + host.ledger[0].approvalNo);
    }

    // Star and Smartro keep their counters in their own ranges.
    void counterWraps_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Star, NICE and KIS restart at 1 after 9999. Smartro has six digits for its counter, so
        // 9999 simply goes on to 10000 and the restart comes after 999999.
        QTest::newRow("Star 9999 to 1") << 7 << 9999 << 1;
        QTest::newRow("NICE 9999 to 1") << 9 << 9999 << 1;
        QTest::newRow("KIS 9999 to 1") << 10 << 9999 << 1;
        QTest::newRow("Smartro 9999 to 10000") << 5 << 9999 << 10000;
        QTest::newRow("Smartro 999999 to 1") << 5 << 999999 << 1;
    }
    void counterWraps()
    {
        QFETCH(int, van);
        QFETCH(int, from);
        QFETCH(int, to);
        network(van, 0);
        gcSetCdCount = Currency(from);
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), to);
        // The new value must be stored as well as held in memory, or a restart would use old
        // numbers again.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(to));
    }
};

// Supplies main() for this test program. The class is declared in a .cpp file, so its generated
// .moc has to be included after it for the slots to be found.
QTEST_MAIN(TstCashBillVan)
#include "tst_cash_bill_van_db.moc"
