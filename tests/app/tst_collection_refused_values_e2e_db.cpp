// The credit collection (code 5000, window 외매회수) of 보크식당 on a fresh sample shop, by the cashier's keys on the
// running program: a cash amount the window refused is not kept for the card keys (F2 approval, F3 hand slip)
// to store beside the card, and a barcode read into the card amount is asked about before the host; after the
// window the next walk-in sale is nobody's. The host's ledger and the shop's rows are read after each.
#include <QtTest>

#include <QDate>
#include <QInputDialog>
#include <QLabel>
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

qint64 number(const QString &sql)
{
    RsPtr rs;
    qint64 v = 0;
    const DbConn shop = vktest::openShop();
    if (glOpenRs(shop, rs, SqlStatement(sql.arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))) > 0)
        v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}
QString text(const QString &sql)
{
    RsPtr rs;
    QString v;
    const DbConn shop = vktest::openShop();
    if (glOpenRs(shop, rs, SqlStatement(sql.arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))) > 0)
        v = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return v;
}
// The partner's collection chits: how many, and their cash and card sums.
QString collections()
{
    return QStringLiteral("%1/%2/%3")
        .arg(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")))
        .arg(number(QStringLiteral("Select Sum(PctMoney) From %1 Where PctSss2=9")))
        .arg(number(QStringLiteral("Select Sum(PctCard) From %1 Where PctSss2=9")));
}
// The books' audit. The hand slip's approval was given by another host, not by the one the audit reads.
QStringList auditFaults()
{
    QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
    faults.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("card money under approval '77770001' the host never gave:")); });
    return faults;
}
vktest::HostEntry lastAtHost() { return vktest::hostLedger().isEmpty() ? vktest::HostEntry{} : vktest::hostLedger().last(); }

// `typed` and Enter in the collection's cash box: refused with `words`, the box left empty.
void addCashRefused(Cashier &c, vktest::MsgBoxCapture &boxes, const QString &typed, const QString &words)
{
    c.add(QStringLiteral("cash ") + typed + QStringLiteral(": refused"), [&c, &boxes, typed, words] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        const QString before = collections();
        QLineEdit *box = mm::box("txtOiIpgum");
        box->selectAll();
        Cashier::type(typed);
        QTest::keyClick(box, Qt::Key_Return);
        c.check(kept::allTexts(boxes).contains(words), QStringLiteral("told ") + kept::allTexts(boxes));
        c.check(box->text().isEmpty(), QStringLiteral("the refused amount stays: ") + box->text());
        c.check(collections() == before, QStringLiteral("stored ") + collections());
        boxes.boxes.clear();
        return true;
    });
}

// F3, the hand slip (카드단순저장): card, months, `amount`, an approval number of its own and today's date; the
// card company 0031 in the box that asks for it.
void addHandSlip(Cashier &c, const QString &amount)
{
    c.add(QStringLiteral("collection window: F3"), [] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        Cashier::post(Qt::Key_F3);
        return true;
    });
    c.add(QStringLiteral("frmCardOK: ") + amount, [amount] {
        if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
        Cashier::type(kCard);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        mm::box("txtiGum")->selectAll();
        Cashier::type(amount);
        QTest::keyClick(Cashier::focus(), Qt::Key_Down);
        mm::box("txtiNo")->selectAll();
        Cashier::type(QStringLiteral("77770001"));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        mm::box("txtiDate")->selectAll();
        Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("card company 0031"), [] {
        if (!qobject_cast<QInputDialog *>(Cashier::modal()) || !qobject_cast<QLineEdit *>(Cashier::focus())) return false;
        static_cast<QLineEdit *>(Cashier::focus())->selectAll();
        Cashier::type(QStringLiteral("0031"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// Back on the sales screen with the collections `stored`, no customer left on the sale.
void addStored(Cashier &c, const QString &stored, const std::function<void()> &then = {})
{
    c.add(QStringLiteral("stored: ") + stored, [&c, stored, then] {
        if (!Cashier::salesScreenReady() || collections() != stored) return false;
        c.check(gtCstCode.CcdKey.isZero() && frmMain::instance()->lblTrsName->text() != QStringLiteral("보크식당"),
                QStringLiteral("the partner's customer stays on the sale"));
        if (then) then();
        return true;
    });
}

} // namespace

class TstCollectionRefusedValuesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // Nothing paid in this month: −30,000 in cash is refused and leaves the box, so the card approved after it
    // (F2) and the slip typed after it (F3) are stored as card alone; the approval is cancelled later for its
    // whole amount (F4). After −400,000 was refused, a barcode read as the card's amount is asked about and,
    // left, never reaches the host.
    void aRefusedCashAmountIsNotStoredByTheCardKeys()
    {
        vktest::MsgBoxCapture boxes;
        QString approval;
        Cashier c;
        c.deadlineMs = 150000;
        c.addLogin();
        addCollectionWindow(c);
        addCashRefused(c, boxes, QStringLiteral("-30000"), QStringLiteral("입금 취소 30,000원은 이 거래처가 이번 달에 입금한 0원보다 많습니다."));
        addCollectionCard(c, kCard, false, {}, {}, QStringLiteral("40000"));
        addStored(c, QStringLiteral("1/0/40000"), [&] {
            const vktest::HostEntry e = lastAtHost();
            c.check(vktest::hostLedger().size() == 1 && e.amount == 40000 && !e.cancelled, QStringLiteral("host"));
            approval = e.approvalNo;
        });
        // The slip, with 40,000 paid in: 50,000 taken back is refused.
        addCollectionWindow(c);
        addCashRefused(c, boxes, QStringLiteral("-50000"), QStringLiteral("입금 취소 50,000원은 이 거래처가 이번 달에 입금한 40,000원보다 많습니다."));
        addHandSlip(c, QStringLiteral("40000"));
        addStored(c, QStringLiteral("2/0/80000"), [&] {
            c.check(vktest::hostLedger().size() == 1, QStringLiteral("the host was asked for a hand slip"));
            c.check(number(QStringLiteral("Select PctMoney From %1 Where PctSss2=9 And PctCmitNo='77770001'")) == 0,
                    QStringLiteral("the slip stored with cash"));
        });
        // The approval taken back whole.
        addCollectionWindow(c);
        addCollectionCard(
            c, kCard, true, [&] { return approval; },
            [&] { return text(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo='") + approval + u'\''); }, QStringLiteral("40000"));
        addStored(c, QStringLiteral("3/0/40000"), [&] {
            const vktest::HostEntry e = vktest::hostLedger().value(0);
            c.check(vktest::hostLedger().size() == 1 && e.approvalNo == approval && e.cancelled, QStringLiteral("not cancelled at the host"));
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told ") + kept::allTexts(boxes));
        });
        // −400,000 refused; a barcode as the card's amount asked about, left (the default): nothing sent.
        addCollectionWindow(c);
        addCashRefused(c, boxes, QStringLiteral("-400000"), QStringLiteral("입금 취소 400,000원은 이 거래처가 이번 달에 입금한 40,000원보다 많습니다."));
        addCollectionCard(c, kCard, false, {}, {}, QStringLiteral("880104301"));
        c.add(QStringLiteral("asked about 880,104,301"), [&] {
            if (boxes.boxes.isEmpty()) return false;
            c.check(boxes.boxes.last().title == QStringLiteral("입금확인") && kept::allTexts(boxes).contains(QStringLiteral("입금 880,104,301원은")),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            c.check(vktest::hostLedger().size() == 1, QStringLiteral("the host was asked"));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addWindowKey(QStringLiteral("collection window: Esc"), "frmOiReturn", Qt::Key_Escape);
        addStored(c, QStringLiteral("3/0/40000"), [&] {
            c.check(vktest::hostLedger().size() == 1, QStringLiteral("the host was asked"));
            frmMain::instance()->close();
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = auditFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The hand slip left by Esc approves nothing: what is typed after it in the collection window and entered is
    // never card money.
    void aSlipLeftByEscStoresNoCardMoney()
    {
        vktest::MsgBoxCapture boxes;
        const qint64 card = number(QStringLiteral("Select Count(*) From %1 Where PctCard<>0"));
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        addCollectionWindow(c);
        c.add(QStringLiteral("collection window: F3"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("frmCardOK: Esc"), [] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("3452 and Enter"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum") && !mm::typingIn("frmOiReturn", "txtOiIpCard")) return false;
            Cashier::type(QStringLiteral("3452"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("no card money stored"), [&] {
            if (!Cashier::salesScreenReady() && boxes.boxes.isEmpty()) return false;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctCard<>0")) == card, QStringLiteral("card money stored without an approval"));
            if (!Cashier::salesScreenReady()) Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("window closed"), [&] {
            if (Cashier::salesScreenReady()) {
                frmMain::instance()->close();
                return true;
            }
            if (mm::typingIn("frmOiReturn", "txtOiIpgum") || mm::typingIn("frmOiReturn", "txtOiIpCard")) Cashier::post(Qt::Key_Escape);
            return false;
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = auditFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 박서준 came with 보크식당: once the collection window is closed, stored or not, the walk-in's cash sale of
    // 쌀 (29,800) after it is nobody's, and 박서준's purchases do not move.
    void theNextWalkInSaleIsNobodys_data()
    {
        QTest::addColumn<QString>("collected");  // typed in the cash box and entered; empty: Esc
        QTest::newRow("window closed") << QString();
        QTest::newRow("collection stored") << QStringLiteral("10000");
    }
    void theNextWalkInSaleIsNobodys()
    {
        QFETCH(QString, collected);
        vktest::MsgBoxCapture boxes;
        qint64 purchases = 0, sales = 0;
        const qsizetype host = vktest::hostLedger().size();
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("박서준's purchases"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            const DbConn shop = vktest::openShop();
            RsPtr rs;
            if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdKemra From CstCode Where CcdKey=2"))) > 0)
                purchases = gcVal(rs->field(0)).wholeTrunc();
            CloseRs(rs);
            sales = number(QStringLiteral("Select Count(*) From %1 Where PctHab=29800 And PctMoney=29800"));
            return true;
        });
        addCollectionWindow(c);
        c.add(QStringLiteral("collection window: ") + (collected.isEmpty() ? QStringLiteral("Esc") : collected), [collected] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            if (collected.isEmpty()) {
                Cashier::post(Qt::Key_Escape);
                return true;
            }
            Cashier::type(collected);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("back on the sales screen: nobody's"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(gtCstCode.CcdKey.isZero(), QStringLiteral("customer %1 stays").arg(gtCstCode.CcdKey.toString()));
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner ") + frmMain::instance()->txtTrsNo->text());
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("쌀"), {kRice});
        c.addCashEnter(QStringLiteral("cash"), QStringLiteral("29800"));
        c.addSave();
        c.add(QStringLiteral("the walk-in's sale"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            if (number(QStringLiteral("Select Count(*) From %1 Where PctHab=29800 And PctMoney=29800")) != sales + 1) return false;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctHab=29800 And PctCstKey<>0")) == 0, QStringLiteral("booked to a customer"));
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctHab=29800 And PctTrsKey In (Select TcdKey From TrsCode Where TcdNo=100)")) == 0,
                    QStringLiteral("booked to 보크식당"));
            const DbConn shop = vktest::openShop();
            RsPtr rs;
            qint64 now = -1;
            if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdKemra From CstCode Where CcdKey=2"))) > 0)
                now = gcVal(rs->field(0)).wholeTrunc();
            CloseRs(rs);
            const qint64 collectedNow = collected.isEmpty() ? 0 : collected.toLongLong();
            c.check(now == purchases || now == purchases + collectedNow, QStringLiteral("박서준's purchases %1 → %2").arg(purchases).arg(now));
            c.check(vktest::hostLedger().size() == host, QStringLiteral("the host was asked"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        const QStringList faults = auditFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstCollectionRefusedValuesE2e)
#include "tst_collection_refused_values_e2e_db.moc"
