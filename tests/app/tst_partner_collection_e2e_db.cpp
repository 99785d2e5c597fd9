// A partner's credit collection (code 5000, window 외매회수) played by the cashier's keys on the running program
// and the sample shop's simulated card host, for 보크식당 (45,000 owed when the month began, a limit of 300,000).
// The card cancellation (F4) takes back only the partner's own card collection, for its amount and once, and
// is refused before the host is asked otherwise; a collection taken back is bounded by what the partner paid in
// and by its credit limit; an amount no one hands over (a barcode read into a box) is asked about or refused.
// The host's ledger and the shop's rows are read after each.
#include <QtTest>

#include <QFile>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "kept_approval_script.h"
#include "test_support.h"

namespace {

using namespace credit;

const QString kCard = QStringLiteral("9410123412341234");
constexpr int kYes = 6;  // vbYes

QString chits() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

qint64 number(const QString &sql)
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(gAdoMain, rs, SqlStatement(sql.arg(chits()))) > 0) v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}
QString text(const QString &sql)
{
    RsPtr rs;
    QString v;
    if (glOpenRs(gAdoMain, rs, SqlStatement(sql.arg(chits()))) > 0) v = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return v;
}
// The partner's collection chits: how many and their sum, cash and card.
QString collections() { return QStringLiteral("%1/%2/%3").arg(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")))
        .arg(number(QStringLiteral("Select Sum(PctMoney) From %1 Where PctSss2=9")))
        .arg(number(QStringLiteral("Select Sum(PctCard) From %1 Where PctSss2=9"))); }

// F2 and /9064 put 박서준 and 보크식당 (owing `owed`) on the sale; 5000 opens the collection window.
void addCollectionWindow(Cashier &c, const QString &owed)
{
    // Whoever is still on the sale goes first: F2 lets the customer go.
    c.add(QStringLiteral("no customer on the sale"), [] {
        if (!Cashier::salesScreenReady()) return false;
        if (gtCstCode.CcdKey.isZero()) return true;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return false;
    });
    addCreditCustomer(c, owed);
    c.add(QStringLiteral("code 5000"), [] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::type(QStringLiteral("5000"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("collection window"), [&c] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        c.check(Cashier::child<QLabel>("lblTsName")->text() == QStringLiteral("보크식당"), QStringLiteral("partner"));
        return true;
    });
}

// `typed` in the collection's cash box and Enter.
void addCash(Cashier &c, const QString &typed)
{
    c.add(QStringLiteral("cash ") + typed, [typed] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        auto *box = mm::box("txtOiIpgum");
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
}

// A key in the collection window.
void addKey(Cashier &c, const QString &name, Qt::Key key)
{
    c.add(name, [key] {
        if (!Cashier::activeModalIs("frmOiReturn") || !Cashier::focus()) return false;
        Cashier::post(key);
        return true;
    });
}

// F2 in the collection window: the approval screen, the card, Enter through to the amount, `amount` and Enter.
void addCardApproval(Cashier &c, const QString &amount)
{
    addKey(c, QStringLiteral("F2"), Qt::Key_F2);
    c.add(QStringLiteral("frmCardChk: ") + amount, [amount] {
        if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
        Cashier::type(kCard);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        if (Cashier::focus() != mm::box("txtiGum")) return true;  // the check after finds it
        Cashier::type(amount);
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// F4 in the collection window: the cancellation screen, the card, the amount, approval number and date typed,
// Enter in the date box.
void addCardCancellation(Cashier &c, const QString &amount, const std::function<QString()> &approvalNo, const std::function<QString()> &date)
{
    addKey(c, QStringLiteral("F4"), Qt::Key_F4);
    c.add(QStringLiteral("frmDisCard: ") + amount, [&c, amount, approvalNo, date] {
        if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
        Cashier::type(kCard);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiGum"), QStringLiteral("not in the amount"));
        Cashier::type(amount);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiNo"), QStringLiteral("not in the approval number"));
        mm::box("txtiNo")->selectAll();
        Cashier::type(approvalNo());
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiDate"), QStringLiteral("not in the date"));
        mm::box("txtiDate")->selectAll();
        Cashier::type(date());
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// Refused in the card screen `window` with a message holding `words`, the host not asked; Esc there and in the
// collection window.
void addRefusedOnScreen(Cashier &c, vktest::MsgBoxCapture &boxes, const char *window, const QString &words, const qsizetype &ledger)
{
    c.add(QStringLiteral("refused before the host: ") + words, [&c, &boxes, window, words, &ledger] {
        if (boxes.boxes.isEmpty()) return false;
        c.check(kept::allTexts(boxes).contains(words), QStringLiteral("told ") + kept::allTexts(boxes));
        c.check(vktest::hostLedger().size() == ledger, QStringLiteral("the host was asked"));
        c.check(Cashier::modalIs(window), QStringLiteral("the card screen closed"));
        boxes.boxes.clear();
        Cashier::post(Qt::Key_Escape);
        return true;
    });
    c.add(QStringLiteral("collection window: Esc"), [] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        Cashier::post(Qt::Key_Escape);
        return true;
    });
}

// Refused in the collection window with a message holding `words`: nothing stored; Esc.
void addRefusedInWindow(Cashier &c, vktest::MsgBoxCapture &boxes, const QString &words, const QString &stored)
{
    c.add(QStringLiteral("refused: ") + words, [&c, &boxes, words, stored] {
        if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmOiReturn")) return false;
        c.check(kept::allTexts(boxes).contains(words), QStringLiteral("told ") + kept::allTexts(boxes));
        c.check(collections() == stored, QStringLiteral("collections ") + collections());
        boxes.boxes.clear();
        Cashier::post(Qt::Key_Escape);
        return true;
    });
}

// Back on the sales screen with the partner's collections `stored`.
void addStored(Cashier &c, const QString &stored, const std::function<void()> &then = {})
{
    c.add(QStringLiteral("stored: ") + stored, [&c, stored, then] {
        if (!Cashier::salesScreenReady() || collections() != stored) return false;
        if (then) then();
        return true;
    });
}

} // namespace

class TstPartnerCollectionE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        // The server ends no idle transaction here: the lock the test's other terminal holds is not waited out, and the
        // store fails at its first lock wait, the failure this test follows.
        gtDbWaits.idleTransactionMs = 0;
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
    }

    // A walk-in's card sale can not be cancelled as the partner's collection; the partner's own card collection
    // is cancelled for its amount, once.
    void cardCancellationOnlyOfThePartnersOwn()
    {
        vktest::MsgBoxCapture boxes;
        QString saleNo, collectionNo, collectionDate;
        qsizetype ledger = 0;
        const auto fromLedger = [&] { ledger = vktest::hostLedger().size(); };
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("walk-in's sale"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("walk-in's card sale stored"), [&] {
            if (!Cashier::salesScreenReady() || vktest::hostLedger().isEmpty()) return false;
            saleNo = vktest::hostLedger().last().approvalNo;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctCard=2350 And PctCmitNo='") + saleNo + u'\'') == 1,
                    QStringLiteral("walk-in sale not stored"));
            fromLedger();
            return true;
        });
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCardCancellation(c, QStringLiteral("2350"), [&] { return saleNo; },
                            [&] { return text(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo='") + saleNo + u'\''); });
        addRefusedOnScreen(c, boxes, "frmDisCard", QStringLiteral("이 거래처의 카드 외상 입금이 아닙니다"), ledger);
        addStored(c, QStringLiteral("0/0/0"));
        // The partner pays 20,000 by card.
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCardApproval(c, QStringLiteral("20000"));
        addStored(c, QStringLiteral("1/0/20000"), [&] {
            collectionNo = vktest::hostLedger().last().approvalNo;
            collectionDate = text(QStringLiteral("Select PctCmitDate From %1 Where PctSss2=9 And PctCard=20000"));
            c.check(text(QStringLiteral("Select PctCmitNo From %1 Where PctSss2=9 And PctCard=20000")) == collectionNo, QStringLiteral("approval number"));
            fromLedger();
        });
        // Part of it: refused.
        addCollectionWindow(c, QStringLiteral("25,000"));
        addCardCancellation(c, QStringLiteral("10000"), [&] { return collectionNo; }, [&] { return collectionDate; });
        addRefusedOnScreen(c, boxes, "frmDisCard", QStringLiteral("20,000원입니다. 그 금액 그대로만 취소할 수 있습니다."), ledger);
        // All of it: cancelled at the host and stored under its approval.
        addCollectionWindow(c, QStringLiteral("25,000"));
        addCardCancellation(c, QStringLiteral("20000"), [&] { return collectionNo; }, [&] { return collectionDate; });
        addStored(c, QStringLiteral("2/0/0"), [&] {
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCard=-20000 And PctRGum=-20000 And PctCmitNo='") + collectionNo
                           + u'\'')
                        == 1,
                    QStringLiteral("cancellation not under its approval"));
            fromLedger();
        });
        // Once only.
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCardCancellation(c, QStringLiteral("20000"), [&] { return collectionNo; }, [&] { return collectionDate; });
        addRefusedOnScreen(c, boxes, "frmDisCard", QStringLiteral("이미 취소되었습니다"), ledger);
        c.add(QStringLiteral("the host's ledger"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            c.check(host.size() == 2, QStringLiteral("approvals %1").arg(host.size()));
            for (const vktest::HostEntry &e : host) {
                if (e.approvalNo == saleNo) c.check(!e.cancelled && e.amount == 2350, QStringLiteral("the walk-in's sale cancelled"));
                if (e.approvalNo == collectionNo) c.check(e.cancelled && e.amount == 20000, QStringLiteral("the collection not cancelled"));
            }
            c.check(number(QStringLiteral("Select Sum(PctCard) From %1 Where PctCmitNo='") + saleNo + u'\'') == 2350, QStringLiteral("the sale's card"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Cash taken back, and amounts no one hands over: what the partner paid in bounds a collection taken back, the
    // credit limit holds, a barcode in the cash box is asked about and then refused, one in the card screen's
    // amount is asked about before the host.
    void collectionsTakenBackAndBarcodes()
    {
        vktest::MsgBoxCapture boxes;
        const qsizetype ledger = vktest::hostLedger().size();
        const QStringList fiveRice(5, kRice);
        Cashier c;
        c.deadlineMs = 150000;
        c.addLogin();
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCash(c, QStringLiteral("-400000"));
        addRefusedInWindow(c, boxes, QStringLiteral("입금 취소 400,000원은 이 거래처가 이번 달에 입금한 0원보다 많습니다."), QStringLiteral("2/0/0"));
        // A barcode read into the cash box: asked, and left (the default); then said to be right: refused.
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCash(c, QStringLiteral("8801043014"));
        c.add(QStringLiteral("asked about 8,801,043,014"), [&] {
            if (boxes.boxes.isEmpty()) return false;
            c.check(boxes.boxes.last().title == QStringLiteral("입금확인") && kept::allTexts(boxes).contains(QStringLiteral("입금 8,801,043,014원은")),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(collections() == QStringLiteral("2/0/0"), QStringLiteral("stored ") + collections());
            boxes.boxes.clear();
            boxes.answer = kYes;
            QTest::keyClick(mm::box("txtOiIpgum"), Qt::Key_Return);
            boxes.answer = 1;
            return true;
        });
        addRefusedInWindow(c, boxes, QStringLiteral("입금금액이 너무 큽니다(8,801,043,014원)"), QStringLiteral("2/0/0"));
        // A barcode typed as the card's amount: asked before the host, and left.
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCardApproval(c, QStringLiteral("880104301"));
        c.add(QStringLiteral("asked about 880,104,301"), [&] {
            if (boxes.boxes.isEmpty()) return false;
            c.check(boxes.boxes.last().title == QStringLiteral("입금확인") && kept::allTexts(boxes).contains(QStringLiteral("입금 880,104,301원은")),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(vktest::hostLedger().size() == ledger, QStringLiteral("the host was asked"));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        addKey(c, QStringLiteral("collection window: Esc"), Qt::Key_Escape);
        // 100,000 paid in (55,000 more than owed: nothing asked), then 298,000 on credit: 243,000 owed.
        addCollectionWindow(c, QStringLiteral("45,000"));
        addCash(c, QStringLiteral("100000"));
        addStored(c, QStringLiteral("3/100000/0"), [&] { c.check(boxes.boxes.isEmpty(), QStringLiteral("told ") + kept::allTexts(boxes)); });
        for (const QString &owed : {QStringLiteral("-55,000"), QStringLiteral("94,000")}) {
            addCreditCustomer(c, owed);
            addToPaymentWindow(c, "frmCash", fiveRice, owed);
            addAllOnCredit(c, "frmCash");
        }
        // 100,000 taken back would owe 343,000: refused; 50,000 is stored.
        addCollectionWindow(c, QStringLiteral("243,000"));
        addCash(c, QStringLiteral("-100000"));
        addRefusedInWindow(c, boxes, overLimit(QStringLiteral("343,000")), QStringLiteral("3/100000/0"));
        addCollectionWindow(c, QStringLiteral("243,000"));
        addCash(c, QStringLiteral("-50000"));
        addStored(c, QStringLiteral("4/50000/0"));
        addCreditCustomer(c, QStringLiteral("293,000"));
        c.add(QStringLiteral("nothing asked of the host"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(vktest::hostLedger().size() == ledger, QStringLiteral("the host was asked"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The card approved, the store fails (another program holds the shop's chits): the approval stays with the
    // window, told; Esc asks, and closing takes it back at the host through the cancellation screen.
    void approvalNotLostWhenTheStoreFails()
    {
        vktest::MsgBoxCapture boxes;
        DbConn holder = vktest::openShop();
        QString approval;
        Cashier c;
        c.deadlineMs = 150000;
        c.addLogin();
        addCollectionWindow(c, QStringLiteral("293,000"));
        addKey(c, QStringLiteral("F2"), Qt::Key_F2);
        c.add(QStringLiteral("frmCardChk: 20,000, the shop's chits held"), [&] {
            if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("20000"));
            c.check(holder->beginTrans()
                        && vktest::restoreRows(holder, SqlStatement(vktest::isPg() ? QStringLiteral("Lock Table %1 In Exclusive Mode").arg(chits())
                                                                       : QStringLiteral("Delete From %1 Where 1=0").arg(chits()))),
                    QStringLiteral("the chits not held"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the store failed, the approval kept"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::modalIs("frmOiReturn")) return false;
            holder->rollbackTrans();
            approval = vktest::hostLedger().last().approvalNo;
            c.check(boxes.boxes.last().title == QStringLiteral("저장오류")
                        && kept::allTexts(boxes).contains(QStringLiteral("카드 승인(승인번호 %1, 20,000원)은 취소되지 않고 그대로 유지됩니다.").arg(approval)),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(QFile::exists(ProgramFolder::file(QStringLiteral("StandingReceipts.json"))), QStringLiteral("the approval not kept on disk"));
            boxes.boxes.clear();
            boxes.answer = kYes;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        kept::addCancellationScreen(c, kCard, true);
        c.add(QStringLiteral("cancelled at the host"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(kept::allTexts(boxes).contains(QStringLiteral("입금으로 저장되지 않았습니다. 닫으면 카드사에 승인을 취소합니다."))
                        && kept::allTexts(boxes).contains(QStringLiteral("카드 승인(승인번호 %1, 20,000원)을 취소했습니다.").arg(approval)),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(vktest::hostLedger().last().approvalNo == approval && vktest::hostLedger().last().cancelled, QStringLiteral("not cancelled"));
            c.check(collections() == QStringLiteral("4/50000/0"), QStringLiteral("collections ") + collections());
            c.check(!QFile::exists(ProgramFolder::file(QStringLiteral("StandingReceipts.json"))), QStringLiteral("still kept"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstPartnerCollectionE2e)
#include "tst_partner_collection_e2e_db.moc"
