// The multi-merchant cash-receipt window without a sale, on a shop database and the simulated card host:
// the boxes and the cashier's walk, the refusals before any exchange, the KICC pad and KIS runs over the
// merchant slots with their undo, the one-request networks, the slip, and the rows the sales screen stores.
#include <QtTest>

#include <QTemporaryDir>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../../records/sale_fixture.h"
#include "../cashreceipt/nice_ledger.h"
#include "card_test_db.h"
#include "devices/display_mirror.h"
#include "foundation/form_result.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "foundation/multi_comp.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "sales/number_codes.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;

namespace {

using mmfx::setRegChar, mmfx::typeInto, mmfx::kisRequests;

CardLibSimulator::HostAnswer answer(CardLibSimulator::Answer kind)
{
    CardLibSimulator::HostAnswer a;
    a.kind = kind;
    return a;
}

// A folder of the run's own: the two backends' runs, and other runs on the machine, go side by side.
QString slipPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("slip.prn"));
}

QByteArray slipBytes()
{
    QFile f(slipPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstFrmMultiMon2 : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;

    // A window on the shop's customer number, with amounts typed for the slots.
    void fill(frmMultiMon2 &f, const QStringList &amounts, const QString &number = QStringLiteral("01012345678"))
    {
        f.txtiCard->setText(number);
        for (int k = 0; k < amounts.size(); ++k) f.txtMultiGum[k]->setText(amounts[k]);
    }
    // F1, with the message boxes the run shows.
    QStringList runF1(frmMultiMon2 &f)
    {
        vktest::MsgBoxCapture boxes;
        QTest::keyClick(f.txtiCard, Qt::Key_F1);
        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.text;
        return texts;
    }
    // Rows as "amount approval".
    static QStringList rowTexts(const QList<PanMoneyRow> &rows)
    {
        QStringList out;
        for (const PanMoneyRow &r : rows) out << r.PmoHab.toString() + u' ' + r.PmoCmitNo;
        return out;
    }
    // Every kept row.
    static QStringList rowsOf(const frmMultiMon2 &f) { return rowTexts(f.mtAccepted); }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        CreateMonTables(2405);
    }
    void cleanupTestCase()
    {
        QFile::remove(slipPath());
        mmfx::closeHostShopAndTerminal();
    }
    void init()
    {
        resetAll();
        host.reset();
        host.ledger.clear();
        host.install();
        exec(gAdoPos, QStringLiteral("Delete From CardLog"));
        giSetVan = 1;
        giSetSignPad = 1;
        giSetPosNo = 1;
        giSetKey = 0;
        giDispPay = 0;
        gcSetCdCount = Currency(7);
        gsSetPrnPort = slipPath();
        QFile::remove(slipPath());
        gtDispMoney = DispMoney{};
        gtPanMoney = PanMoneyRow{};
        giWorkYear = 2024;
        giWorkMon = 5;
        giWorkDay = 14;
        mmfx::setMerchantTerminals(1, QStringLiteral("TID"));
    }

    // The boxes: digits and a leading minus with separators, the running total, the number filter.
    void boxesAndTotal()
    {
        gtPanChit.PctHab = Currency(20000);
        gtPanChit.PctCard = Currency(5000);
        frmMultiMon2 f;
        f.show();
        QCOMPARE(f.lblGum->text(), QStringLiteral("15000"));
        QCOMPARE(f.focusWidget(), f.txtiCard);
        typeInto(f.txtMultiGum[0], QStringLiteral("12a3.4"));
        QCOMPARE(f.txtMultiGum[0]->text(), QStringLiteral("1,234"));
        QCOMPARE(f.txtMultiGum[0]->cursorPosition(), 5);
        QCOMPARE(f.lblGum->text(), QStringLiteral("1234"));
        f.txtMultiGum[2]->setText(QStringLiteral("-5000"));
        QCOMPARE(f.txtMultiGum[2]->text(), QStringLiteral("-5,000"));
        QCOMPARE(f.lblGum->text(), QStringLiteral("-3766"));
        QCOMPARE(gtDispMoney.txtiGum, Currency(-3766));
        // A lone zero empties its box and counts nothing; an emptied box leaves the total as it was.
        f.txtMultiGum[1]->setText(QStringLiteral("0"));
        QCOMPARE(f.txtMultiGum[1]->text(), QString());
        f.txtMultiGum[2]->clear();
        QCOMPARE(f.lblGum->text(), QStringLiteral("-3766"));
        f.txtiCard->setText(QStringLiteral("010-1234.5678"));
        QCOMPARE(f.txtiCard->text(), QStringLiteral("010-1234"));
        f.txtiCard->setText(QStringLiteral("9410123412341234=2612"));
        QCOMPARE(f.txtiCard->text(), QStringLiteral("9410123412341234=2612"));
        QCOMPARE(gtDispMoney.txtiCard, QStringLiteral("941012******1234"));
        for (int i = 0; i < 2; ++i) QTest::keyClick(f.txtiCard, Qt::Key_F2);
        QVERIFY(f.chkSaup->isChecked());
    }

    // Enter walks the boxes, through a slot's approval box when its amount is negative; Up walks back.
    void cashiersWalk()
    {
        giSetKey = 1;
        frmMultiMon2 f;
        f.show();
        QTest::keyClick(f.txtiCard, Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtiCard);
        QTest::keyClick(f.txtiCard, Qt::Key_Return);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[0]);
        QTest::keyClicks(f.txtMultiGum[0], QStringLiteral("9000"));
        QTest::keyClick(f.txtMultiGum[0], Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[1]);
        // F10 on the short keyboard types the minus.
        QTest::keyClick(f.txtMultiGum[1], Qt::Key_F10);
        QTest::keyClicks(f.txtMultiGum[1], QStringLiteral("5000"));
        QCOMPARE(f.txtMultiGum[1]->text(), QStringLiteral("-5,000"));
        QTest::keyClick(f.txtMultiGum[1], Qt::Key_Return);
        QCOMPARE(f.focusWidget(), f.txtCmitNo[1]);
        QTest::keyClicks(f.txtCmitNo[1], QStringLiteral("12345678"));
        QCOMPARE(f.txtCmitNo[1]->text(), QStringLiteral("12345678"));
        QTest::keyClick(f.txtCmitNo[1], Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[1]);
        QTest::keyClick(f.txtMultiGum[1], Qt::Key_Down);
        QTest::keyClick(f.txtCmitNo[1], Qt::Key_Down);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[2]);
        for (int k = 2; k < 5; ++k) QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        QCOMPARE(f.focusWidget(), f.txtiDate);
        QTest::keyClick(f.txtiDate, Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[4]);
        QTest::keyClick(f.txtMultiGum[4], Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtMultiGum[3]);
        f.txtMultiGum[0]->setFocus();
        QTest::keyClick(f.txtMultiGum[0], Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtiCard);

        // While settlement holds a sale nothing is typed into the amounts.
        gtPanChit.PctHab = Currency(3000);
        giDispPay = 1;
        frmMultiMon2 g;
        g.show();
        typeInto(g.txtMultiGum[0], QStringLiteral("77"));
        QCOMPARE(g.txtMultiGum[0]->text(), QString());
        giDispPay = 0;
    }

    // F3 asks the network's pad; the number lands in the number box. KFTC shows the key without a pad too, but
    // without a pad F3 asks nothing; with signatures switched off the KICC pad is neither opened nor shown.
    void numberFromThePad_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<bool>("shown");
        QTest::newRow("KICC") << 1 << 1 << true;
        QTest::newRow("KFTC without a pad") << 2 << 0 << true;
        QTest::newRow("Smartro") << 5 << 1 << true;
        QTest::newRow("KOCES") << 8 << 1 << true;
        QTest::newRow("NICE") << 9 << 1 << true;
        QTest::newRow("KIS") << 10 << 1 << true;
        QTest::newRow("Star") << 7 << 1 << false;
        QTest::newRow("KICC, signatures off") << 1 << 1 << false;
    }
    void numberFromThePad()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(bool, shown);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        const bool off = QString::fromLatin1(QTest::currentDataTag()).contains(QStringLiteral("off"));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignNotUse"), off ? QStringLiteral("1") : QStringLiteral("0")));
        host.calls.clear();
        {
            frmMultiMon2 f;
            f.show();
            QCOMPARE(f.cmdSignInput->isVisible(), shown);
            QTest::keyClick(f.txtiCard, Qt::Key_F3);
            if (shown && pad == 1) QTRY_COMPARE(f.txtiCard->text().trimmed(), host.padNumber);
            else QVERIFY(f.txtiCard->text().isEmpty());
            QVERIFY(!f.Timer1->isActive());
        }
        if (van == 1) QCOMPARE(host.callNames().contains(QStringLiteral("KiccDSCX.15=")), !off);
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0"));
    }

    // F1 refuses before anything goes out.
    void refusedBeforeAnyExchange_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("text");
        const QString small = QStringLiteral("승인금액이 적습니다.");
        QTest::newRow("blank number") << 1 << "  " << QStringList{"5000"} << "고객정보가 입력되지않았습니다.";
        QTest::newRow("5 on the KICC pad") << 1 << "01012345678" << QStringList{"5", "9000"} << small;
        QTest::newRow("-9 on KIS") << 10 << "01012345678" << QStringList{"-9"} << small;
        QTest::newRow("nothing on NICE") << 9 << "01012345678" << QStringList{} << small;
        QTest::newRow("5 on NICE") << 9 << "01012345678" << QStringList{"5", "20000"} << small;
        QTest::newRow("5 on Star") << 7 << "01012345678" << QStringList{"5"} << small;
        QTest::newRow("5 on KOCES") << 8 << "01012345678" << QStringList{"5"} << small;
        QTest::newRow("no number in a box") << 1 << "01012345678" << QStringList{"5000", "", "-"} << "가맹점 금액을 확인하세요.";
        QTest::newRow("network 3") << 3 << "01012345678" << QStringList{"5000"} << "카드 승인망이 연결되어 있지 않습니다.";
    }
    void refusedBeforeAnyExchange()
    {
        QFETCH(int, van);
        QFETCH(QString, number);
        QFETCH(QStringList, amounts);
        QFETCH(QString, text);
        giSetVan = qint16(van);
        frmMultiMon2 f;
        f.show();
        fill(f, amounts, number);
        host.calls.clear();
        QCOMPARE(runF1(f), QStringList{text});
        QVERIFY(f.isVisible());
        QVERIFY(host.calls.isEmpty());
        QVERIFY(f.mtAccepted.isEmpty());
        QCOMPARE(giFormOk, qint16(0));
    }

    // The KICC pad issues slots 0 and 2, skipping the empty slot 1: their texts, labels, records and slip.
    void kiccPadIssueOverTwoMerchants()
    {
        frmMultiMon2 f;
        f.show();
        fill(f, {"10,000", "", "5000"});
        QCOMPARE(runF1(f), QStringList());
        const QList<QByteArray> sent = mmfx::kiccRequests(host);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].size(), 324);
        QCOMPARE(sent[0].left(14), QByteArray("B1= 49TID0    "));
        QCOMPARE(sent[0].mid(17, 12), QByteArray("@01012345678"));
        QCOMPARE(sent[0].mid(61, 11), QByteArray("10000    00"));
        QCOMPARE(sent[0].mid(133, 11), QByteArray("1000     N "));
        QCOMPARE(sent[0].mid(307), QByteArray(" VU1011234567890 "));
        QCOMPARE(sent[1].mid(6, 8), QByteArray("TID2    "));
        QVERIFY(!f.isVisible());
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(f.lblGabu[0]->text(), QStringLiteral("OK"));
        QCOMPARE(f.lblGabu[1]->text(), QString());
        QCOMPARE(f.lblGabu[2]->text(), QStringLiteral("OK"));
        QCOMPARE(host.ledger.size(), 2);
        QCOMPARE(f.txtCmitNo[2]->text(), host.ledger[1].approvalNo);
        QCOMPARE(f.mtPanCard[2].PcdMoney, Currency(5000));
        QCOMPARE(f.mtPanCard[2].PcdDanNo, QStringLiteral("TID2"));
        QCOMPARE(f.mtPanCard[1].PcdMoney, Currency());
        QCOMPARE(rowsOf(f), (QStringList{QStringLiteral("10000 ") + host.ledger[0].approvalNo, QStringLiteral("5000 ") + host.ledger[1].approvalNo}));
        QCOMPARE(f.mtAccepted[0].PmoCmitDate, host.ledger[0].date);
        // The shared record holds the last slot's approval and the window's total.
        QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[1].approvalNo);
        QCOMPARE(gtPanMoney.PmoHab, Currency(15000));
        // Each pad exchange is logged, request and reply, so a counter killed in between is told at login.
        QCOMPARE(vktest::cardLogRows().size(), 4);
        const QString slip = gsFromCp949(slipBytes());
        QVERIFY(slip.contains(QStringLiteral("[소비자용현금영수증]")));
        QVERIFY(slip.contains(QStringLiteral("단말기번호: ") + QString(24, u' ') + QStringLiteral("TID2")));
        QVERIFY(slip.contains(QStringLiteral("승인금액  : ") + QString(22, u' ') + QStringLiteral("10,000")));
        QVERIFY(slip.contains(QStringLiteral("0101234****")));
    }

    // A refused slot: "ERR" and the host's text, the slots this run issued taken back (naming their approvals);
    // every exchange the host accepted is one row. An undo the host refuses is told and leaves its slot issued,
    // so F1 again does not issue it twice.
    void kiccPadRefusalUndoesTheEarlierSlots_data()
    {
        QTest::addColumn<bool>("undoRefused");
        QTest::newRow("undo accepted") << false;
        QTest::newRow("undo refused") << true;
    }
    void kiccPadRefusalUndoesTheEarlierSlots()
    {
        QFETCH(bool, undoRefused);
        using A = CardLibSimulator::Answer;
        CardLibSimulator::HostAnswer refused = answer(A::Decline);
        refused.text = QStringLiteral("한도초과");
        host.scriptHost(answer(A::Approve));
        host.scriptHost(refused);
        host.scriptHost(answer(undoRefused ? A::Decline : A::Approve));
        host.scriptHost(answer(A::Approve));
        frmMultiMon2 f;
        f.show();
        fill(f, {"10000", "", "3000", "4000"});
        const QStringList shown = runF1(f);
        QCOMPARE(shown.value(0).trimmed(), QStringLiteral("한도초과"));
        if (undoRefused) QCOMPARE(shown.value(1), QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"));
        QCOMPARE(shown.size(), undoRefused ? 2 : 1);
        QVERIFY(f.isVisible());
        QCOMPARE(f.lblGabu[0]->text(), QStringLiteral("OK"));
        QCOMPARE(f.lblGabu[2]->text(), QStringLiteral("ERR"));
        QVERIFY(f.txtCmitNo[2]->text().isEmpty());
        QCOMPARE(f.lblGabu[3]->text(), QString());
        const QList<QByteArray> sent = mmfx::kiccRequests(host);
        QCOMPARE(sent.size(), 3);
        QVERIFY(sent[2].startsWith("B2= 49TID0"));
        QCOMPARE(sent[2].mid(90, 18), (host.ledger[0].approvalNo + QString(12, u' ')).left(12).toLatin1() + host.ledger[0].date.toLatin1());
        QCOMPARE(sent[2].mid(247, 21), QByteArray("FOMHXH=33127258494592"));
        const QString no0 = host.ledger[0].approvalNo;
        QCOMPARE(rowsOf(f), undoRefused ? QStringList{QStringLiteral("10000 ") + no0}
                                        : (QStringList{QStringLiteral("10000 ") + no0, QStringLiteral("-10000 ") + no0}));
        QCOMPARE(host.openApprovals().size(), undoRefused ? 1 : 0);

        // F1 again: the slots left as asked are not sent again.
        runF1(f);
        QVERIFY(!f.isVisible());
        const QList<QByteArray> again = mmfx::kiccRequests(host).mid(3);
        QCOMPARE(again.size(), undoRefused ? 2 : 3);
        QVERIFY(again[0].startsWith(undoRefused ? "B1= 49TID2" : "B1= 49TID0"));
        // Rows: one per accepted exchange; open approvals add up to the slots' amounts.
        Currency open;
        for (const auto &e : host.openApprovals()) open += Currency(e.amount);
        Currency stored;
        for (const PanMoneyRow &r : f.mtAccepted) stored += r.PmoHab;
        QCOMPARE(stored, open);
        QCOMPARE(open, Currency(17000));
        QCOMPARE(f.mtPanCard[0].PcdMoney, Currency(10000));
    }

    // The KICC pad cancels slots 0 and 2 named by the typed approval numbers and date; a refused slot 2 issues
    // slot 0 again, a row of its own.
    void kiccPadCancellation_data()
    {
        QTest::addColumn<bool>("slot2Refused");
        QTest::newRow("both cancelled") << false;
        QTest::newRow("slot 2 refused") << true;
    }
    void kiccPadCancellation()
    {
        QFETCH(bool, slot2Refused);
        QString no0, no2, date;
        {
            frmMultiMon2 issue;
            issue.show();
            fill(issue, {"10000", "", "5000"});
            runF1(issue);
            no0 = issue.txtCmitNo[0]->text();
            no2 = issue.txtCmitNo[2]->text();
            date = host.ledger[0].date;
        }
        host.calls.clear();
        if (slot2Refused) {
            host.scriptHost(answer(CardLibSimulator::Answer::Rule));
            host.scriptHost(answer(CardLibSimulator::Answer::Decline));
            host.scriptHost(answer(CardLibSimulator::Answer::Rule));
        }
        frmMultiMon2 f;
        f.show();
        fill(f, {"-10000", "", "-5000"});
        f.txtCmitNo[0]->setText(no0);
        f.txtCmitNo[2]->setText(no2);
        typeInto(f.txtiDate, date);
        const QStringList shown = runF1(f);
        const QList<QByteArray> sent = mmfx::kiccRequests(host);
        QVERIFY(sent[0].startsWith("B2= 49TID0"));
        QCOMPARE(sent[0].mid(61, 9), QByteArray("10000    "));
        QCOMPARE(sent[0].mid(133, 9), QByteArray(9, ' '));
        QCOMPARE(sent[1].mid(90, 18), (no2 + QString(12, u' ')).left(12).toLatin1() + date.toLatin1());
        if (!slot2Refused) {
            QVERIFY(shown.isEmpty());
            QVERIFY(!f.isVisible());
            QCOMPARE(rowsOf(f), (QStringList{QStringLiteral("-10000 ") + no0, QStringLiteral("-5000 ") + no2}));
            QVERIFY(host.openApprovals().isEmpty());
            QVERIFY(gsFromCp949(slipBytes()).contains(QStringLiteral("-10,000")));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY(f.isVisible());
        QCOMPARE(f.lblGabu[2]->text(), QStringLiteral("ERR"));
        QCOMPARE(sent.size(), 3);
        // The re-issue carries the size of slot 0's amount and its tenth, and no earlier approval.
        QVERIFY(sent[2].startsWith("B1= 49TID0"));
        QCOMPARE(sent[2].mid(61, 9), QByteArray("10000    "));
        QCOMPARE(sent[2].mid(133, 9), QByteArray("1000     "));
        QCOMPARE(sent[2].mid(90, 18), QByteArray(18, ' '));
        QCOMPARE(f.mtAccepted.size(), 2);
        QCOMPARE(f.mtAccepted[0].PmoHab, Currency(-10000));
        QCOMPARE(f.mtAccepted[1].PmoHab, Currency(10000));
        QCOMPARE(f.mtAccepted[1].PmoCmitNo, host.ledger.last().approvalNo);
        QCOMPARE(host.openApprovals().size(), 2);
    }

    // KIS: 12,000 issued and 3,000 cancelled in one run; the counter moves for every slot; both logged.
    void kisOverTheSlots()
    {
        giSetVan = 10;
        // The receipt the cancellation names stands at the host under slot 1's terminal.
        host.ledger << CardLibSimulator::LedgerEntry{QStringLiteral("87654321"), QStringLiteral("240510"), 3000, {}, QStringLiteral("TID1")};
        frmMultiMon2 f;
        f.show();
        fill(f, {"12,000", "-3,000"});
        f.txtCmitNo[1]->setText(QStringLiteral("87654321"));
        typeInto(f.txtiDate, QStringLiteral("240510"));
        QCOMPARE(runF1(f), QStringList());
        QVERIFY(!f.isVisible());
        const QList<QByteArray> sent = kisRequests(host);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].mid(1, 2), QByteArray("H1"));
        QCOMPARE(sent[0].mid(3, 9), QByteArray("001000008"));
        QCOMPARE(sent[0].mid(26, 12), QByteArray("K01012345678"));
        QCOMPARE(sent[0].mid(68, 8), QByteArray("00012000"));
        QCOMPARE(sent[0].mid(76, 14), QByteArray("TID0  00001091"));
        QCOMPARE(sent[0].size(), 178);
        QCOMPARE(sent[1].mid(1, 2), QByteArray("H2"));
        QCOMPARE(sent[1].mid(6, 6), QByteArray("000009"));
        QCOMPARE(sent[1].mid(68, 8), QByteArray("00003000"));
        QCOMPARE(sent[1].mid(76, 14), QByteArray("TID1  00000273"));
        // The cancellation names the slot's approval box and the date the cashier typed.
        QCOMPARE(sent[1].mid(104, 16), QByteArray("87654321 2405101"));
        QCOMPARE(gcSetCdCount, Currency(12));
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{10, 11, 10, 11}));
        QCOMPARE(f.mtAccepted.size(), 2);
        QCOMPARE(f.mtAccepted[1].PmoHab, Currency(-3000));
        QCOMPARE(f.mtAccepted[0].PmoCmitNo, f.txtCmitNo[0]->text());
        QVERIFY(gsFromCp949(slipBytes()).contains(QStringLiteral("KIS")));
    }

    // KIS: a refused slot and a library failure stop the run at that slot with "ERR"; nothing is taken back in
    // the run. Esc takes back the receipt the run left issued, naming its approval.
    void kisRefusedOrFailed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << int(CardLibSimulator::Answer::Decline) << "7001 거래거절";
        QTest::newRow("library failure") << int(CardLibSimulator::Answer::LibraryFailure) << "거래에 문제가 발생했습니다";
    }
    void kisRefusedOrFailed()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        giSetVan = 10;
        host.scriptHost(answer(CardLibSimulator::Answer::Approve));
        host.scriptHost(answer(CardLibSimulator::Answer(kind)));
        frmMultiMon2 f;
        f.show();
        fill(f, {"12000", "", "3000", "4000"});
        const QStringList shown = runF1(f);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].trimmed(), text);
        QVERIFY(f.isVisible());
        QCOMPARE(f.lblGabu[0]->text(), QStringLiteral("OK"));
        QCOMPARE(f.lblGabu[2]->text(), QStringLiteral("ERR"));
        QCOMPARE(f.lblGabu[3]->text(), QString());
        QCOMPARE(kisRequests(host).size(), 2);
        QCOMPARE(f.mtAccepted.size(), 1);
        QCOMPARE(gcSetCdCount, Currency(10));
        QCOMPARE(giFormOk, qint16(0));

        host.unscriptHost();
        vktest::MsgBoxCapture boxes;
        QTest::keyClick(f.txtiCard, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        const QList<QByteArray> sent = kisRequests(host);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[2].mid(1, 2), QByteArray("H2"));
        QCOMPARE(sent[2].mid(68, 8), QByteArray("00012000"));
        QCOMPARE(sent[2].mid(104, 8), f.mtAccepted[0].PmoCmitNo.toLatin1());
        QCOMPARE(f.mtAccepted.size(), 2);
        QCOMPARE(f.mtAccepted[1].PmoHab, Currency(-12000));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("현금영수증 발행을 마치지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 거래취소했습니다."));
        QCOMPARE(giFormOk, qint16(0));
    }

    // A card number as the customer's number: the results, the rows and the card log keep it masked.
    void cardNumberKeptMasked()
    {
        giSetVan = 10;
        frmMultiMon2 f;
        f.show();
        fill(f, {"12000"}, QStringLiteral("9410123412341234"));
        QCOMPARE(runF1(f), QStringList());
        QCOMPARE(f.mtPanCard[0].PcdCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(f.mtAccepted.value(0).PmoCardNo, QStringLiteral("941012******1234"));
        for (const vktest::CardLogRow &r : vktest::cardLogRows()) QVERIFY(!r.data.contains(QStringLiteral("123412341234")));
        QVERIFY(!slipBytes().contains("123412341234"));
    }

    // NICE: slot 0 at 10 issues, at -10 cancels (naming the typed approvals and date); a refused slot undoes the
    // earlier ones. Every exchange the host accepted is one row, and no row stands for nothing.
    void niceOverTheSlots_data()
    {
        QTest::addColumn<bool>("refuseSlot2");
        QTest::newRow("issue, then cancellation") << false;
        QTest::newRow("slot 2 refused") << true;
    }
    void niceOverTheSlots()
    {
        QFETCH(bool, refuseSlot2);
        giSetVan = 9;
        QList<nicefx::Record> records;
        auto keep = [&records](const frmMultiMon2 &f) {
            for (const PanMoneyRow &r : f.mtAccepted) records << nicefx::Record{r.PmoCmitNo, r.PmoHab, QString()};
        };
        if (refuseSlot2) {
            host.scriptHost(answer(CardLibSimulator::Answer::Approve));
            host.scriptHost(answer(CardLibSimulator::Answer::Decline));
            host.scriptHost(answer(CardLibSimulator::Answer::Approve));
        }
        QString no0, no2, date;
        {
            frmMultiMon2 f;
            f.show();
            fill(f, {"10", "", "5000"});
            const QStringList shown = runF1(f);
            keep(f);
            QCOMPARE(nicefx::ledgerAgrees(host, records), QString());
            if (refuseSlot2) {
                QCOMPARE(shown.size(), 1);
                QVERIFY(f.isVisible());
                QCOMPARE(f.lblGabu[2]->text(), QStringLiteral("ERR"));
                QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I2 C0"));
                QCOMPARE(f.mtAccepted.size(), 2);
                QCOMPARE(f.mtAccepted[1].PmoHab, Currency(-10));
                QVERIFY(host.openApprovals().isEmpty());
                return;
            }
            QVERIFY(shown.isEmpty());
            QVERIFY(!f.isVisible());
            QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I2"));
            QCOMPARE(f.lblGabu[0]->text(), QStringLiteral("OK"));
            QCOMPARE(f.mtPanCard[2].PcdCmitNo, f.txtCmitNo[2]->text());
            QVERIFY(gsFromCp949(slipBytes()).contains(QStringLiteral("나이스")));
            no0 = f.txtCmitNo[0]->text();
            no2 = f.txtCmitNo[2]->text();
            date = f.mtPanCard[0].PcdCmitDate;
        }
        frmMultiMon2 g;
        g.show();
        fill(g, {"-10", "", "-5,000"});
        g.txtCmitNo[0]->setText(no0);
        g.txtCmitNo[2]->setText(no2);
        typeInto(g.txtiDate, date);
        QCOMPARE(runF1(g), QStringList());
        QVERIFY(!g.isVisible());
        QCOMPARE(nicefx::sent(host, 2), QStringLiteral("C0 C2"));
        keep(g);
        QCOMPARE(g.mtAccepted.size(), 2);
        QCOMPARE(g.mtAccepted[1].PmoHab, Currency(-5000));
        QCOMPARE(nicefx::ledgerAgrees(host, records), QString());
        QVERIFY(host.openApprovals().isEmpty());
    }

    // The networks of one request for the shop's amount: an approval is one row with the network's approval.
    void oneRequestNetworks_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::newRow("KICC library") << 1 << 0;
        QTest::newRow("KFTC") << 2 << 0;
        QTest::newRow("Smartro pad") << 5 << 1;
        QTest::newRow("Smartro library") << 5 << 0;
        QTest::newRow("Star") << 7 << 0;
        QTest::newRow("KOCES") << 8 << 0;
    }
    void oneRequestNetworks()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        frmMultiMon2 f;
        f.show();
        fill(f, {"12000", "3000"});
        QCOMPARE(runF1(f), QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.mtAccepted.size(), 1);
        QCOMPARE(f.mtAccepted[0].PmoHab, Currency(12000));
        QVERIFY(!f.mtAccepted[0].PmoCmitNo.isEmpty());
        QVERIFY(!f.mtAccepted[0].PmoCmitDate.isEmpty());
        QCOMPARE(gtPanChit.PctSss5, qint16(1));
        // The slip has no merchant blocks on these networks.
        const QString slip = gsFromCp949(slipBytes());
        QVERIFY(slip.contains(QStringLiteral("[소비자용현금영수증]")));
        QVERIFY(!slip.contains(QStringLiteral("승인번호")));
    }

    // The shop refuses the rows of a completed window: each receipt is cancelled at the host by its own approval
    // where the network cancels (KIS slot by slot, the one-request networks the shop's receipt); the KICC library
    // cannot, and its receipt stands. Each cancellation is an accepted exchange of its own.
    void refusedRowsTakenBack_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("KIS") << 10 << 0 << 2 << true;
        QTest::newRow("KFTC") << 2 << 0 << 1 << true;
        QTest::newRow("Smartro pad") << 5 << 1 << 1 << true;
        QTest::newRow("Smartro library") << 5 << 0 << 1 << true;
        QTest::newRow("Star") << 7 << 0 << 1 << true;
        QTest::newRow("KOCES") << 8 << 0 << 1 << true;
        QTest::newRow("KICC library") << 1 << 0 << 1 << false;
    }
    void refusedRowsTakenBack()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, receipts);
        QFETCH(bool, cancels);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        frmMultiMon2 f;
        QList<PanMoneyRow> handed;
        f.store = [&handed](const QList<PanMoneyRow> &rows) {
            handed = rows;
            return QStringLiteral("[gsPanMoneyInsSql:1811:row refused]");
        };
        f.show();
        fill(f, {"12000", "3000"});
        QCOMPARE(runF1(f), QStringList());
        QVERIFY(!f.isVisible());
        QCOMPARE(handed.size(), receipts);
        QCOMPARE(f.storeFailure, QStringLiteral("[gsPanMoneyInsSql:1811:row refused]"));
        QCOMPARE(host.requestsSeen, receipts * (cancels ? 2 : 1));
        QCOMPARE(rowTexts(f.takenBack), cancels ? rowTexts(handed) : QStringList());
        QCOMPARE(rowTexts(f.standing), cancels ? QStringList() : rowTexts(handed));
        QCOMPARE(f.mtAccepted.size(), receipts * (cancels ? 2 : 1));
        for (int i = 0; cancels && i < receipts; ++i) QCOMPARE(f.mtAccepted[receipts + i].PmoHab, -handed[i].PmoHab);
        if (van == 10) {
            const QList<QByteArray> sent = kisRequests(host);
            QCOMPARE(sent.size(), 4);
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(sent[2 + i].mid(1, 2), QByteArray("H2"));
                QCOMPARE(sent[2 + i].mid(104, 8), handed[i].PmoCmitNo.toLatin1());
                QCOMPARE(sent[2 + i].mid(113, 6), handed[i].PmoCmitDate.toLatin1());
            }
        }
    }

    // The slip from the window's results: titles, the network's rows, a block per slot with an amount (merchant
    // details for slots 1 to 4), the header alone when nothing was exchanged.
    void slip_data()
    {
        QTest::addColumn<bool>("business");
        QTest::addColumn<int>("van");
        QTest::addColumn<qint64>("gum0");
        QTest::addColumn<qint64>("gum3");
        QTest::addColumn<QStringList>("lines");
        auto row = [](const QString &label, const QString &value) { return label + (QString(28, u' ') + value).right(28); };
        QTest::newRow("consumer, slots 0 and 3")
            << false << 1 << qint64(10000) << qint64(2500)
            << QStringList{QStringLiteral("[소비자용현금영수증]"), row(QStringLiteral("밴사제출  : "), QStringLiteral("KICC")),
                           row(QStringLiteral("회원번호  : "), QStringLiteral("0101234****")),
                           row(QStringLiteral("거래일시  : "), QStringLiteral("240514")), row(QStringLiteral("합계금액  : "), QStringLiteral("12500")),
                           row(QStringLiteral("단말기번호: "), QStringLiteral("TID0")), row(QStringLiteral("승인번호  : "), QStringLiteral("11112222")),
                           row(QStringLiteral("승인금액  : "), QStringLiteral("10,000")),
                           QStringLiteral("상     호: ") + QString(20, u' ') + QStringLiteral("음료세상"),
                           QStringLiteral("사업자번호: 123-45-67890  대표자: 김음료"), row(QStringLiteral("승인금액  : "), QStringLiteral("2,500"))};
        QTest::newRow("business on NICE") << true << 9 << qint64(10000) << qint64(0)
                                          << QStringList{QStringLiteral("[사업자용현금영수증]"),
                                                         QStringLiteral("밴사제출  : ") + QString(22, u' ') + QStringLiteral("나이스")};
        QTest::newRow("cancellation on KIS") << false << 10 << qint64(-3000) << qint64(0)
                                             << QStringList{row(QStringLiteral("승인금액  : "), QStringLiteral("-3,000"))};
        QTest::newRow("no exchange") << false << 1 << qint64(0) << qint64(0) << QStringList{row(QStringLiteral("거래일시  : "), QString())};
    }
    void slip()
    {
        QFETCH(bool, business);
        QFETCH(int, van);
        QFETCH(qint64, gum0);
        QFETCH(qint64, gum3);
        QFETCH(QStringList, lines);
        gtMultiComp.Comp[3].Name = QStringLiteral("음료세상");
        gtMultiComp.Comp[3].Saup = QStringLiteral("1234567890");
        gtMultiComp.Comp[3].PosN = QStringLiteral("김음료");
        gtPanChit.PctWrtdate = QStringLiteral("20240105");
        giSetVan = qint16(van);
        frmMultiMon2 f;
        fill(f, {QString::number(gum0), "", "", QString::number(gum3)});
        if (business) QTest::keyClick(f.txtiCard, Qt::Key_F2);
        if (gum0) {
            f.txtCmitNo[0]->setText(QStringLiteral("11112222"));
            f.txtiDate->setText(QStringLiteral("240514"));
            f.SetMultiMonSlot(0);
        }
        if (gum3) f.SetMultiMonSlot(3);
        f.PrintMonSlip();
        QCOMPARE(giFormOk, qint16(1));
        const QByteArray bytes = slipBytes();
        QVERIFY(bytes.startsWith("\x1b\x21\x20"));
        QVERIFY(bytes.endsWith("\x1b\x64\x03\r\n\x1b\x69"));
        // Lines without the print-mode commands in front of them.
        QByteArray plain = bytes;
        plain.replace(QByteArray("\x1b\x21\x20"), QByteArray()).replace(QByteArray("\x1b\x21\x00", 3), QByteArray());
        const QStringList got = gsFromCp949(plain).split(QStringLiteral("\r\n"));
        for (const QString &l : lines) QVERIFY2(got.contains(l), qPrintable(l));
        QVERIFY(!got.filter(QRegularExpression(QStringLiteral("^Date: 2024\\.01\\.05 "))).isEmpty());
        QCOMPARE(got.contains(QStringLiteral("단말기번호: ") + QString(24, u' ') + QStringLiteral("TID0")), gum0 != 0);
        QCOMPARE(gsFromCp949(bytes).contains(QStringLiteral("음료세상")), gum3 != 0);
        gtMultiComp.clear();
    }

    // The sales screen's store: one row per kept exchange in the work month's table, supply value and VAT
    // from each amount; all rows or none.
    void storedRows()
    {
        exec(gAdoMain, QStringLiteral("Delete From PanMoney2405"));
        PanMoneyRow a;
        a.PmoYear = 2024;
        a.PmoMon = 5;
        a.PmoDay = 14;
        a.PmoDate = QStringLiteral("20240514");
        a.PmoCardNo = QStringLiteral("9410123412341234");
        a.PmoHab = Currency(10000);
        a.PmoCmitNo = QStringLiteral("111");
        a.PmoCmitDate = QStringLiteral("240514");
        PanMoneyRow b = a;
        b.PmoHab = Currency(-10000);
        b.PmoCmitNo = QStringLiteral("222");
        QCOMPARE(gsStorePanMoneyRows({a, b}, 2405), QString());
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select PmoGum From PanMoney2405 Order By PmoNo")), (QList<int>{9091, -9091}));
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select PmoBuga From PanMoney2405 Order By PmoNo")), (QList<int>{909, -909}));
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select PmoTax From PanMoney2405 Order By PmoNo")), (QList<int>{10000, -10000}));
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select PmoNo From PanMoney2405 Order By PmoNo")), (QList<int>{1, 2}));
        QCOMPARE(count(gAdoMain, QStringLiteral("Select Count(*) From PanMoney2405 Where PmoCardNo Like '%123412341234%'")), 0);
        // A table that is not there stores nothing.
        QVERIFY(!gsStorePanMoneyRows({a}, 9912).isEmpty());
        QCOMPARE(count(gAdoMain, QStringLiteral("Select Count(*) From PanMoney2405")), 2);
        QVERIFY(!gAdoMain->inTransaction());
    }
};

QTEST_MAIN(TstFrmMultiMon2)
#include "tst_frm_multi_mon2_db.moc"
