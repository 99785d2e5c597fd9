// The multi-merchant cash-receipt window on a shop database and the simulated pads: the boxes' filters, the
// number keyed on each network's pad, the slot rows, and what an approved slot leaves in the images.
#include <QtTest>

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../../records/sale_fixture.h"
#include "devices/display_mirror.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "foundation/session.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "platform/card_libs.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/payment_handoff.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;

namespace {

using mmfx::setRegChar, mmfx::typeInto;

} // namespace

// The window takes its sale, merchants and settings from global images and writes back to them.
// init() therefore resets those globals and the simulated host before each test function and each
// data row; a test then sets what it needs before it constructs the window.
class TstFrmMultiMon : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    // Records the calls the window makes on the networks' libraries; an empty callNames() proves
    // that no exchange was started.
    CardLibSimulator host;

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
    }
    void cleanupTestCase() { mmfx::closeHostShopAndTerminal(); }
    void init()
    {
        mmfx::freshSaleAndHost(host, false);
        // Defaults for tests that say nothing else: network 1 (KICC), no pad, POS 1 and no sale
        // held by settlement.
        giSetVan = 1;
        giSetSignPad = 0;
        giSetPosNo = 1;
        giDispPay = 0;
        gtDispMoney = DispMoney{};
        gtPanChit = PanChitRow{};
        gtPanList = PanListRow{};
        gtCstCode.clear();
        gtPanCard.clear();
        gtPanMoney = PanMoneyRow{};
        // Merchant shares left by an earlier test would appear in the slot rows and card rows of
        // the next.
        for (MultiGumEntry &g : gtMultiGum) g = MultiGumEntry{};
    }

    // The slot rows: "매장" and the merchants' captions, each cash share; the amount is the sale's cash part.
    void showsTheSaleAndTheMerchants()
    {
        // The last two digits of the key are the slot: 01 and 03 get captions, 02 and 04 stay
        // blank. Slot 0 is the shop itself.
        setRegChar(QStringLiteral("PosMultiCardCompBigo01"), QStringLiteral("과자나라"));
        setRegChar(QStringLiteral("PosMultiCardCompBigo03"), QStringLiteral("음료세상"));
        gtPanChit.PctHab = Currency(20000);
        gtPanChit.PctCard = Currency(5000);
        // The cash part is 20,000 less 5,000 card less this 500, giving 14,500.
        gtPanList.PclGum05 = Currency(500);
        gtMultiGum[0] = MultiGumEntry{Currency(9000), Currency(), Currency(9000)};
        // The third value is shown as it stands and not worked out again: 11,000 - 5,000 would be
        // 6,000, yet the row shows 5,500. With the shop's 9,000 it adds up to the 14,500 in the
        // amount box.
        gtMultiGum[1] = MultiGumEntry{Currency(11000), Currency(5000), Currency(5500)};
        frmMultiMon f;
        f.show();
        QCOMPARE(f.txtiGum->text(), QStringLiteral("14,500"));
        QCOMPARE(gtDispMoney.txtiGum, Currency(14500));
        const QStringList captions{"매장", "과자나라", "", "음료세상", ""};
        // A share of zero shows as an empty label, not as "0".
        const QStringList shares{"9,000", "5,500", "", "", ""};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(f.lblPosMultiCardCompBigo[k]->text(), captions[k]);
            QCOMPARE(f.lblMultiGum[k]->text(), shares[k]);
            QVERIFY(f.lblCmitNo[k]->text().isEmpty() && f.lblGabu[k]->text().isEmpty());
        }
        QCOMPARE(f.focusWidget(), f.txtiCard);
        // F2 ticks and leaves ticked.
        for (int i = 0; i < 2; ++i) QTest::keyClick(f.txtiCard, Qt::Key_F2);
        QVERIFY(f.chkSaup->isChecked());
        QCOMPARE(gtDispMoney.chkSaup, qint16(1));
        QTest::keyClick(f.txtiCard, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void boxesKeepWhatTheyTake_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        // The box drops the track's start and end marks but keeps the part after "=". The mirrored
        // text is masked: first six and last four digits, nothing from the "=" on.
        QTest::newRow("swiped track") << ";9410123412341234=26121010000?" << "9410123412341234=26121010000" << "941012******1234";
        // An empty last column means that the mirrored text is not compared.
        QTest::newRow("hyphens kept") << "010-1234-5678" << "010-1234-5678" << "";
        // Everything from the full stop on is lost, unlike other unwanted characters, which are
        // skipped one by one. This shorter number is masked with three digits in front and four
        // behind.
        QTest::newRow("stops at full stop") << "01012345678.99" << "01012345678" << "010****5678";
        // At seven characters the mask leaves the first three and hides the last four.
        QTest::newRow("plus and letters") << "+82 10a12" << "+821012" << "+82****";
    }
    void boxesKeepWhatTheyTake()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        frmMultiMon f;
        f.show();
        // A swipe or a paste arrives whole.
        f.txtiCard->setText(typed);
        QCOMPARE(f.txtiCard->text(), kept);
        if (!shown.isEmpty()) QCOMPARE(gtDispMoney.txtiCard, shown);
    }

    // The amount keeps digits and the minus sign with separators; it cannot be typed over while settlement
    // holds a sale.
    void amountBox()
    {
        frmMultiMon f;
        f.show();
        f.txtiGum->setText(QStringLiteral("12a,3x45"));
        QCOMPARE(f.txtiGum->text(), QStringLiteral("12,345"));
        QCOMPARE(gtDispMoney.txtiGum, Currency(12345));
        f.txtiGum->setText(QStringLiteral("-5000"));
        QCOMPARE(f.txtiGum->text(), QStringLiteral("-5,000"));
        // A negative amount goes on to the approval boxes.
        f.txtiGum->setFocus();
        QTest::keyClick(f.txtiGum, Qt::Key_Return);
        QCOMPARE(f.focusWidget(), f.txtiNo);
        // Eleven digits typed, ten kept; the date box below likewise cuts ten down to eight.
        typeInto(f.txtiNo, QStringLiteral("12345678901"));
        QCOMPARE(f.txtiNo->text(), QStringLiteral("1234567890"));
        QCOMPARE(gtDispMoney.txtiNo, QStringLiteral("1234567890"));
        QTest::keyClick(f.txtiNo, Qt::Key_Down);
        typeInto(f.txtiDate, QStringLiteral("2024070199"));
        QCOMPARE(gtDispMoney.txtiDate, QStringLiteral("20240701"));
        // Up walks back through the boxes, from date to approval number to amount.
        QTest::keyClick(f.txtiDate, Qt::Key_Up);
        QTest::keyClick(f.txtiNo, Qt::Key_Up);
        QCOMPARE(f.focusWidget(), f.txtiGum);

        gtPanChit.PctHab = Currency(3000);
        giDispPay = 1;
        // A second window, built after the globals are set, because giDispPay = 1 stands for
        // settlement holding a sale. The typed 9 and the Backspace must both leave 3,000 as it
        // was.
        frmMultiMon g;
        g.show();
        g.txtiGum->setFocus();
        QTest::keyClicks(g.txtiGum, QStringLiteral("9"));
        QTest::keyClick(g.txtiGum, Qt::Key_Backspace);
        QCOMPARE(g.txtiGum->text(), QStringLiteral("3,000"));
        giDispPay = 0;
    }

    // F1 refuses before any exchange: no number, an amount under 10 either way, a network without receipts.
    void refusedBeforeAnyExchange_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString small = QStringLiteral("승인금액이 적습니다.");
        const QString none = QStringLiteral("카드 승인망이 연결되어 있지 않습니다.");
        // Blanks alone count as no number.
        QTest::newRow("blank number") << 1 << "   " << "5000" << "고객정보가 입력되지않았습니다." << "고객정보입력오류";
        QTest::newRow("9 on KICC") << 1 << "01012345678" << "9" << small << "승인금액오류";
        // The limit of 10 applies to the size of the amount, so a cancellation of -9 is refused
        // like a sale of 9.
        QTest::newRow("-9 on NICE") << 9 << "01012345678" << "-9" << small << "승인금액오류";
        QTest::newRow("0 on KIS") << 10 << "01012345678" << "0" << small << "승인금액오류";
        // An empty title means that the title is not compared.
        QTest::newRow("network 0") << 0 << "01012345678" << "5000" << none << "";
        QTest::newRow("network 3") << 3 << "01012345678" << "-5000" << none << "";
        // Exactly 10 passes the amount check, so the refusal here comes from the network.
        QTest::newRow("network 6") << 6 << "01012345678" << "10" << none << "";
    }
    void refusedBeforeAnyExchange()
    {
        QFETCH(int, van);
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QFETCH(QString, title);
        giSetVan = qint16(van);
        vktest::MsgBoxCapture boxes;
        frmMultiMon f;
        f.show();
        f.txtiCard->setText(number);
        f.txtiGum->setText(amount);
        QTest::keyClick(f.txtiCard, Qt::Key_F1);
        // One box exactly: the first failing check ends the attempt and no second message follows.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, text);
        if (!title.isEmpty()) QCOMPARE(boxes.boxes[0].title, title);
        QVERIFY(f.isVisible());
        // The refusal leaves no trace: the window stays open, PctSss5 keeps its 0 and the host saw
        // no call.
        QCOMPARE(gtPanChit.PctSss5, qint16(0));
        QVERIFY(host.callNames().isEmpty());
    }

    // F3 asks the network's pad; the customer's number lands in the number box.
    void numberFromThePad_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("call");
        // KICC and KIS name no call, so for them the test checks just the number that arrives.
        QTest::newRow("KICC") << 1 << "";
        QTest::newRow("KFTC") << 2 << "KFTC_POS_TRANS";
        QTest::newRow("Smartro") << 5 << "SMT_Keypad_Input";
        QTest::newRow("KOCES") << 8 << "keypad_callA";
        QTest::newRow("NICE") << 9 << "SignPos.5";
        QTest::newRow("KIS") << 10 << "";
    }
    void numberFromThePad()
    {
        QFETCH(int, van);
        QFETCH(QString, call);
        giSetVan = qint16(van);
        giSetSignPad = 1;
        frmMultiMon f;
        f.show();
        QVERIFY(f.cmdSignInput->isVisible());
        QTest::keyClick(f.txtiCard, Qt::Key_F3);
        // The number may come in only after the event loop has run, so the check is retried.
        // Trimming allows for blanks around the pad's answer.
        QTRY_COMPARE(f.txtiCard->text().trimmed(), host.padNumber);
        if (!call.isEmpty()) QVERIFY(host.callNames().contains(call));
        // Once the number is in, the timer must have stopped.
        QVERIFY(!f.Timer1->isActive());
    }

    // Without a pad only KFTC shows the pad key, and F3 then asks nothing.
    void noPad()
    {
        // init() does not run between the rounds of this loop, so the check after it covers all
        // eight networks together.
        for (int van : {0, 1, 2, 5, 7, 8, 9, 10}) {
            giSetVan = qint16(van);
            frmMultiMon f;
            f.show();
            QCOMPARE(f.cmdSignInput->isVisible(), van == 2);
            QTest::keyClick(f.txtiCard, Qt::Key_F3);
            QVERIFY(f.txtiCard->text().isEmpty());
        }
        QVERIFY(host.callNames().isEmpty());
    }

    // An approved slot: the slot's row of card rows from the boxes, the shares and the slot's terminal id.
    void approvedSlotFillsItsCardRow_data()
    {
        QTest::addColumn<int>("posNo");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("key");
        // The key ends in two digits of terminal and two of slot: POS 7, slot 0 gives 0700; POS
        // 12, slot 3 gives 1203.
        QTest::newRow("shop on POS 7") << 7 << 0 << "PosMultiCardDanNo0700";
        QTest::newRow("slot 3 on POS 12") << 12 << 3 << "PosMultiCardDanNo1203";
    }
    void approvedSlotFillsItsCardRow()
    {
        QFETCH(int, posNo);
        QFETCH(int, slot);
        QFETCH(QString, key);
        giSetPosNo = qint16(posNo);
        setRegChar(key, QStringLiteral("TID%1").arg(slot));
        gtMultiGum[slot] = MultiGumEntry{Currency(8000), Currency(5000), Currency(3000)};
        // A marker in a slot neither row uses; it must still be there after the fill.
        gtPanCard[4].PcdMoney = Currency(77);
        frmMultiMon f;
        f.txtiCard->setText(QStringLiteral(" 01012345678 "));
        f.txtiNo->setText(QStringLiteral("12345678"));
        f.txtiDate->setText(QStringLiteral("240701"));
        // Called directly, without showing the window or approving anything: the fill depends on
        // the boxes and globals alone.
        f.SetMultiMonSlot(qint16(slot));
        const PanCardSlot &s = gtPanCard[slot];
        QCOMPARE(s.PcdDanNo, QStringLiteral("TID%1").arg(slot));
        QCOMPARE(s.PcdSeqNo, qint16(slot));
        QCOMPARE(s.PcdGubun, QString::number(slot));
        QCOMPARE(s.PcdPosNo, qint16(posNo));
        QCOMPARE(s.PcdChtNo, 1);
        QCOMPARE(s.PcdHabGum, Currency(8000));
        // The slot's 5,000 card share is not carried over. The row takes the 8,000 total and the
        // 3,000 cash share, and its card amount stays zero.
        QCOMPARE(s.PcdCardGum, Currency());
        QCOMPARE(s.PcdMoney, Currency(3000));
        QCOMPARE(s.PcdCardNo, QStringLiteral("01012345678"));
        QCOMPARE(s.PcdCmitNo, QStringLiteral("12345678"));
        QCOMPARE(s.PcdCmitDate, QStringLiteral("240701"));
        // Built from the work date, zero-padded to yyyyMMdd. The writing date is a column of its
        // own, checked for its length alone.
        QCOMPARE(s.PcdDate, QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0')));
        QCOMPARE(s.PcdWrtDate.size(), 8);
        // Other slots untouched.
        QCOMPARE(gtPanCard[4].PcdMoney, Currency(77));
    }

    // The cash-receipt header keeps the amount and approval its caller set between two fills.
    void panMoneyHeader()
    {
        gcLogPsnKey = Currency(42);
        giSetPosNo = 3;
        frmMultiMon f;
        f.txtiCard->setText(QStringLiteral(" 01012345678"));
        f.SetPanMoney();
        // Set between the two fills, as a caller would: the second SetPanMoney() must refresh
        // number, cashier and terminal without wiping amount, approval number and date.
        gtPanMoney.PmoHab = Currency(3000);
        gtPanMoney.PmoCmitNo = QStringLiteral("111");
        gtPanMoney.PmoCmitDate = QStringLiteral("240701");
        f.SetPanMoney();
        QCOMPARE(gtPanMoney.PmoHab, Currency(3000));
        QCOMPARE(gtPanMoney.PmoCmitNo, QStringLiteral("111"));
        QCOMPARE(gtPanMoney.PmoCmitDate, QStringLiteral("240701"));
        QCOMPARE(gtPanMoney.PmoCardNo, QStringLiteral("01012345678"));
        QCOMPARE(gtPanMoney.PmoPsnKey, Currency(42));
        QCOMPARE(gtPanMoney.PmoPosNo, qint16(3));
        QCOMPARE(gtPanMoney.PmoChtNo, 0);
    }

    // The slip's action-log row: today's month table, a card number masked, a second row of the same key
    // numbered after the first.
    void actionLogRow()
    {
        const QDate today = gfPosClock().date();
        const QString table = QStringLiteral("PosLogs") + today.toString(QStringLiteral("yyMM"));
        // Rows already logged this month would break the count of two and the numbering from 1.
        shop->execute(SqlStatement(QStringLiteral("Delete From ") + table));
        frmMultiMon::WritePosLog(1, 108, QStringLiteral("9410123412341234,3000"), QString(), QString());
        frmMultiMon::WritePosLog(1, 108, QStringLiteral("9410123412341234,3000"), QString(), QString());
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PlgSel, PlgText1, PlgSeq, PlgTime From %1 Order By PlgSeq").arg(table))), 2);
        QCOMPARE(gcVal(rs->field(0)), Currency(108));
        // The stored text must not hold the last twelve digits of the card number in the clear.
        QVERIFY(!gsVal(rs->field(1)).contains(QStringLiteral("123412341234")));
        // Read before moveNext(), since the fields then belong to the second row, whose time is
        // compared with this one.
        const QString firstTime = gsVal(rs->field(3));
        QCOMPARE(gcVal(rs->field(2)), Currency(1));
        rs->moveNext();
        // Rows in different seconds are keys of their own.
        QCOMPARE(gcVal(rs->field(2)), Currency(gsVal(rs->field(3)) == firstTime ? 2 : 1));
        CloseRs(rs);
    }
};

QTEST_MAIN(TstFrmMultiMon)
#include "tst_frm_multi_mon_db.moc"
