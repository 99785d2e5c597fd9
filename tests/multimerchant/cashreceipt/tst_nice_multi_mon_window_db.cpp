// The multi-merchant cash-receipt window on NICE: F1 issues or cancels the slots' receipts through the
// simulated host; what the window hands to settlement and what it stores itself when it closes.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "../../records/sale_fixture.h"
#include "devices/display_mirror.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "nice_ledger.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/payment_handoff.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;
using Answer = CardLibSimulator::Answer;

namespace {

using mmfx::setRegChar;

const QString kCard = QStringLiteral("01012345678");

struct MoneyRow {
    qint32 chtNo;
    Currency hab, tax, gum, buga;
    QString no, date, card;
};

QList<MoneyRow> moneyRows()
{
    QList<MoneyRow> out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoChtNo, PmoHab, PmoTax, PmoGum, PmoBuga, PmoCmitNo, PmoCmitDate, PmoCardNo, PmoNo"
                                                       " From PanMoney%1 Order By PmoNo").arg(sfx())));
    for (; rs && !rs->eof(); rs->moveNext())
        out << MoneyRow{qint32(gcVal(rs->field(0)).wholeTrunc()), gcVal(rs->field(1)), gcVal(rs->field(2)), gcVal(rs->field(3)),
                        gcVal(rs->field(4)), gsVal(rs->field(5)), gsVal(rs->field(6)), gsVal(rs->field(7))};
    CloseRs(rs);
    return out;
}

// What the program recorded: the rows the window stored itself, and the slot rows it handed to settlement.
QList<nicefx::Record> records(bool handed)
{
    QList<nicefx::Record> out;
    for (const MoneyRow &r : moneyRows()) out << nicefx::Record{r.no, r.hab, QString()};
    if (handed)
        for (int k = 0; k < 5; ++k)
            if (!gtPanCard[k].PcdCmitNo.isEmpty()) out << nicefx::Record{gtPanCard[k].PcdCmitNo, gtPanCard[k].PcdMoney, gtPanCard[k].PcdDanNo};
    return out;
}

} // namespace

class TstNiceMultiMonWindow : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;
    QTemporaryDir dir;
    QString slipPath() const { return dir.filePath(QStringLiteral("slip.prn")); }

    void script(const QList<Answer> &answers)
    {
        for (Answer a : answers) host.scriptHost({a, {}, {}});
    }
    // The customer's receipts a return types, issued before at the host: 12345678 of 21-01-10 at each terminal
    // with its amount. Their records, as the sale that issued them keeps them.
    QList<nicefx::Record> typedReceiptsIssued(const QList<std::pair<QString, qint64>> &at)
    {
        QList<nicefx::Record> out;
        for (const auto &[terminal, amount] : at) {
            CardLibSimulator::LedgerEntry e;
            e.approvalNo = QStringLiteral("12345678");
            e.date = QStringLiteral("210110");
            e.amount = amount;
            e.terminalId = terminal;
            host.ledger.append(e);
            out << nicefx::Record{e.approvalNo, Currency(amount), terminal};
        }
        return out;
    }
    // The window over a sale whose cash part is split over the given slots.
    void shares(std::initializer_list<int> cash)
    {
        Currency total;
        int k = 0;
        for (int c : cash) {
            gtMultiGum[k] = MultiGumEntry{Currency(c), Currency(), Currency(c)};
            total += Currency(c);
            ++k;
        }
        gtPanChit.PctHab = total;
    }
    static void f1(frmMultiMon &f)
    {
        f.txtiCard->setText(kCard);
        QTest::keyClick(f.txtiCard, Qt::Key_F1);
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { mmfx::closeHostShopAndTerminal(); }
    void init()
    {
        mmfx::freshSaleAndHost(host);
        exec(gAdoMain, QStringLiteral("Delete From PanMoney") + sfx());
        QFile::remove(slipPath());
        gsSetPrnPort = slipPath();
        giSetVan = 9;
        giSetSignPad = 0;
        giDispPay = 0;
        gtPanChit = PanChitRow{};
        gtPanList = PanListRow{};
        gtCstCode.clear();
        gtPanCard.clear();
        gtPanMoney = PanMoneyRow{};
        for (MultiGumEntry &g : gtMultiGum) g = MultiGumEntry{};
        mmfx::setMerchantTerminals(3, QStringLiteral("TID"));
    }

    // F1 issues slots 0 and 2 and closes: the labels, each slot's row and the sale's receipt for settlement.
    void issuesTheSlotsForSettlement()
    {
        shares({5000, 0, 3000});
        vktest::MsgBoxCapture boxes;
        frmMultiMon f;
        f.show();
        QCOMPARE(f.txtiGum->text(), QStringLiteral("8,000"));
        f1(f);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(QFile::exists(slipPath())); // a success prints the customer's slip
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I2"));
        const auto receipts = host.openApprovals();
        QCOMPARE(receipts.size(), 2);
        QCOMPARE(QStringList({f.lblGabu[0]->text(), f.lblGabu[1]->text(), f.lblGabu[2]->text()}), QStringList({"OK", "", "OK"}));
        QCOMPARE(f.lblCmitNo[0]->text(), receipts[0].approvalNo);
        QCOMPARE(f.lblCmitNo[2]->text(), receipts[1].approvalNo);
        // Each approval goes on to the next request and stays in the boxes.
        QCOMPARE(f.txtiNo->text(), receipts[1].approvalNo);
        QCOMPARE(f.txtiDate->text(), receipts[1].date);
        // The next issue does not carry it as its original approval: an issue names none.
        QCOMPARE(nicefx::requests(host)[1].mid(124, 14), QByteArray(14, ' '));
        for (int k : {0, 2}) {
            const PanCardSlot &s = gtPanCard[k];
            QCOMPARE(s.PcdCmitNo, receipts[k / 2].approvalNo);
            QCOMPARE(s.PcdCmitDate, receipts[k / 2].date);
            QCOMPARE(s.PcdMoney, Currency(k == 0 ? 5000 : 3000));
            QCOMPARE(s.PcdDanNo, QStringLiteral("TID%1").arg(k));
            QCOMPARE(s.PcdCardNo, kCard);
        }
        QVERIFY(!gtPanCard[1].hasAmount());
        QCOMPARE(gtPanChit.PctSss5, qint16(1));
        QCOMPARE(gtPanMoney.PmoCmitNo, receipts[1].approvalNo);
        QCOMPARE(gtPanMoney.PmoHab, Currency(8000));
        // Settlement stores them: the window stores nothing of its own.
        QVERIFY(moneyRows().isEmpty());
        QCOMPARE(nicefx::ledgerAgrees(host, records(true)), QString());
    }

    // A return: each slot's receipt cancelled with the typed receipt; the slots' rows carry the cancellations.
    void cancelsTheSlotsOfAReturn()
    {
        shares({-5000, 0, -3000});
        const QList<nicefx::Record> issued = typedReceiptsIssued({{QStringLiteral("TID0"), 5000}, {QStringLiteral("TID2"), 3000}});
        frmMultiMon f;
        f.show();
        QCOMPARE(f.txtiGum->text(), QStringLiteral("-8,000"));
        f.txtiCard->setText(kCard);
        f.txtiGum->setFocus();
        QTest::keyClick(f.txtiGum, Qt::Key_Return);
        QCOMPARE(f.focusWidget(), f.txtiNo);
        QTest::keyClicks(f.txtiNo, QStringLiteral("12345678"));
        QTest::keyClick(f.txtiNo, Qt::Key_Return);
        QTest::keyClicks(f.txtiDate, QStringLiteral("210110"));
        QTest::keyClick(f.txtiDate, Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(nicefx::sent(host), QStringLiteral("C0 C2"));
        for (const QByteArray &r : nicefx::requests(host)) QCOMPARE(r.mid(115, 23), QByteArray(r.mid(7, 10).endsWith('0') ? "000005000" : "000003000") + "12345678210110");
        QCOMPARE(host.niceCashCancels.size(), 2);
        for (int k : {0, 2}) {
            const QString no = host.niceCashCancels[k / 2].approvalNo;
            QCOMPARE(f.lblCmitNo[k]->text(), no);
            QCOMPARE(f.lblGabu[k]->text(), QStringLiteral("OK"));
            QCOMPARE(gtPanCard[k].PcdCmitNo, no);
            QCOMPARE(gtPanCard[k].PcdMoney, Currency(k == 0 ? -5000 : -3000));
        }
        // The typed receipt stays for every slot.
        QCOMPARE(f.txtiNo->text(), QStringLiteral("12345678"));
        QCOMPARE(gtPanMoney.PmoHab, Currency(-8000));
        QCOMPARE(gtPanMoney.PmoCmitNo, host.niceCashCancels[1].approvalNo);
        QCOMPARE(gtPanChit.PctSss5, qint16(1));
        QCOMPARE(nicefx::ledgerAgrees(host, records(true) + issued), QString());
    }

    // A refusal whose undo the network refuses for slot 0 and takes for slot 1. Esc: slot 0, which still stands
    // for a sale that is not stored, is cancelled at the host once more; every receipt the network accepted or
    // took back is stored on its own, and the sale keeps none of them.
    void escTakesBackWhatStands_data()
    {
        QTest::addColumn<bool>("takenBack");
        QTest::newRow("the host takes it back") << true;
        QTest::newRow("the host refuses again") << false;
    }
    void escTakesBackWhatStands()
    {
        QFETCH(bool, takenBack);
        shares({5000, 2000, 3000});
        script({Answer::Approve, Answer::Approve, Answer::Decline, Answer::Decline, Answer::Approve,
                takenBack ? Answer::Approve : Answer::Decline});
        vktest::MsgBoxCapture boxes;
        {
            frmMultiMon f;
            f.show();
            f1(f);
            QVERIFY(f.isVisible());
            QCOMPARE(QStringList({f.lblGabu[0]->text(), f.lblGabu[1]->text(), f.lblGabu[2]->text()}), QStringList({"OK", "OK", "ERR"}));
            QCOMPARE(boxes.boxes.size(), 2);
            QCOMPARE(boxes.boxes[1].text, QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"));
            QCOMPARE(gtPanChit.PctSss5, qint16(0));
            // Slot 1 was taken back: its row leaves the sale; slot 0 still stands.
            QVERIFY(!gtPanCard[1].hasAmount());
            QCOMPARE(gtPanCard[0].PcdMoney, Currency(5000));
            QTest::keyClick(f.txtiCard, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I1 I2 C0 C1 C0"));
        QCOMPARE(boxes.boxes.size(), 3);
        QCOMPARE(boxes.boxes[2].text, takenBack ? QStringLiteral("판매를 저장하지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 거래취소했습니다.")
                                                : QStringLiteral("판매를 저장하지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 모두 취소하지 못했습니다.\r\n"
                                                                 "판매 없이 승인내역만 기록했으니 카드사에 문의하세요!!"));
        QCOMPARE(nicefx::standingAt(host), takenBack ? QStringList() : QStringList{"TID0"});
        const QList<MoneyRow> rows = moneyRows();
        QCOMPARE(rows.size(), takenBack ? 4 : 3);
        QCOMPARE(rows[0].hab, Currency(5000));
        QCOMPARE(rows[1].hab, Currency(2000));
        QCOMPARE(rows[2].hab, Currency(-2000));
        if (takenBack) QCOMPARE(rows[3].hab, Currency(-5000));
        for (const MoneyRow &r : rows) {
            QCOMPARE(r.chtNo, 0);
            QCOMPARE(r.card, kCard);
            QCOMPARE(r.tax, r.hab);
        }
        QCOMPARE(rows[0].gum, Currency(4545));
        QCOMPARE(rows[0].buga, Currency(455));
        QCOMPARE(rows[2].gum, Currency(-1818));
        QCOMPARE(rows[2].buga, Currency(-182));
        QCOMPARE(nicefx::ledgerAgrees(host, records(false)), QString());
        // The sale is given back as it was before the window.
        QVERIFY(!gtPanCard[0].hasAmount());
        QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
    }

    // A return refused at slot 2: slot 0's cancellation is issued again; Esc stores both on their own, the
    // cancellation negative.
    void escAfterARestoredReturn()
    {
        shares({-5000, 0, -3000});
        const QList<nicefx::Record> issued = typedReceiptsIssued({{QStringLiteral("TID0"), 5000}, {QStringLiteral("TID2"), 3000}});
        script({Answer::Approve, Answer::Decline, Answer::Approve});
        vktest::MsgBoxCapture boxes;
        {
            frmMultiMon f;
            f.show();
            f.txtiNo->setText(QStringLiteral("12345678"));
            f.txtiDate->setText(QStringLiteral("210110"));
            f1(f);
            QVERIFY(f.isVisible());
            QCOMPARE(QStringList({f.lblGabu[0]->text(), f.lblGabu[2]->text()}), QStringList({"OK", "ERR"}));
            QCOMPARE(gtPanChit.PctSss5, qint16(0));
            QVERIFY(!gtPanCard[0].hasAmount());
            QTest::keyClick(f.txtiCard, Qt::Key_Escape);
        }
        QCOMPARE(nicefx::sent(host), QStringLiteral("C0 C2 I0"));
        const QList<MoneyRow> rows = moneyRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].hab, Currency(-5000));
        QCOMPARE(rows[0].no, host.niceCashCancels[0].approvalNo);
        QCOMPARE(rows[1].hab, Currency(5000));
        QCOMPARE(rows[1].no, host.openApprovals().value(1).approvalNo);
        QCOMPARE(nicefx::ledgerAgrees(host, records(false) + issued), QString());
    }

    // F1 again after a refusal whose undo went through: the window succeeds; the first issue and its undo are
    // stored on their own, the standing receipts go to settlement.
    void f1AgainAfterARefusal()
    {
        shares({5000, 2000});
        script({Answer::Approve, Answer::Decline, Answer::Approve});
        vktest::MsgBoxCapture boxes;
        frmMultiMon f;
        f.show();
        f1(f);
        QVERIFY(f.isVisible());
        QTest::keyClick(f.txtiCard, Qt::Key_F1);
        QVERIFY(!f.isVisible());
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I1 C0 I0 I1"));
        QCOMPARE(gtPanChit.PctSss5, qint16(1));
        QCOMPARE(moneyRows().size(), 2);
        QCOMPARE(nicefx::ledgerAgrees(host, records(true)), QString());
        QCOMPARE(nicefx::standingAt(host), (QStringList{"TID0", "TID1"}));
    }

    // F1 again after a broken slot: only the broken slot goes out again.
    void f1AgainAfterABrokenSlot()
    {
        shares({5000, 2000});
        script({Answer::Approve, Answer::ReplyLost, Answer::Approve});
        vktest::MsgBoxCapture boxes;
        frmMultiMon f;
        f.show();
        f1(f);
        QVERIFY(f.isVisible());
        QCOMPARE(gtPanChit.PctSss5, qint16(0));
        QTest::keyClick(f.txtiCard, Qt::Key_F1);
        QVERIFY(!f.isVisible());
        QCOMPARE(nicefx::sent(host), QStringLiteral("I0 I1 R1 I1"));
        QVERIFY(moneyRows().isEmpty());
        QCOMPARE(nicefx::ledgerAgrees(host, records(true)), QString());
    }
};

QTEST_MAIN(TstNiceMultiMonWindow)
#include "tst_nice_multi_mon_window_db.moc"
