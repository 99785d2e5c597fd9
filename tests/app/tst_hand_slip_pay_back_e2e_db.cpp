// A card payment typed by hand from a slip (the collection's F3, the settlement's PgUp) is paid back as such a slip
// is: recorded from the slip of the terminal that approved it, never cancelled at this counter's card host, even
// when its approval number is one the host gave another sale (on another day: on the same day the books refuse the
// slip at its store, as the books' door test shows). Played by the cashier's keys on the running program
// and the sample shop's simulated card host; the host's ledger and its record of requests are read after each.
#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "kept_approval_script.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
// Numbers this counter's host never gave, one for each slip: an approval is held by one chit in the books, and a
// slip paid back still holds its own.
const QString kCollectionSlipNumber = QStringLiteral("77001234");
const QString kSaleSlipNumber = QStringLiteral("77001235");

QString chits() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }
// The shop read on a connection of the test's own, while the program runs and after it.
QString value(const QString &sql)
{
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    QString v;
    if (glOpenRs(shop, rs, SqlStatement(sql.arg(chits()))) > 0) v = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return v;
}
qint64 number(const QString &sql) { return gcVal(value(sql)).wholeTrunc(); }

// The walk-in's sale paid by card at the host: `no` and `date` get its approval.
void addWalkInCardSale(Cashier &c, QString &no, QString &date)
{
    c.addTwoGoodsToSettlement(QStringLiteral("walk-in's sale"));
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    ret::addCardApproval(c, kCard);
    c.add(QStringLiteral("walk-in's card sale stored"), [&c, &no, &date] {
        if (!Cashier::salesScreenReady() || vktest::hostLedger().isEmpty()) return false;
        no = vktest::hostLedger().last().approvalNo;
        date = value(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo='") + no + u'\'');
        c.check(!date.isEmpty(), QStringLiteral("walk-in sale not stored"));
        return true;
    });
}

// The manual card slip in front: the card typed, Enter through its boxes (`amount` typed in the amount box when
// given), the approval number and date typed over what it shows, Enter in the date box; then the card company's
// code 0031 typed in its question and Enter.
void addHandSlip(Cashier &c, const QString &amount, const std::function<QString()> &no, const std::function<QString()> &date)
{
    c.add(QStringLiteral("카드단순저장: ") + amount, [&c, amount, no, date] {
        if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
        Cashier::type(kCard);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiGum"), QStringLiteral("not in the amount"));
        if (!amount.isEmpty()) {
            mm::box("txtiGum")->selectAll();
            Cashier::type(amount);
        }
        QTest::keyClick(Cashier::focus(), Qt::Key_Down);
        c.check(Cashier::focus() == mm::box("txtiNo"), QStringLiteral("not in the approval number"));
        mm::box("txtiNo")->selectAll();
        Cashier::type(no());
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        mm::box("txtiDate")->selectAll();
        Cashier::type(date());
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("카드사입력: 0031"), [] {
        auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
        if (!box || !box->isActiveWindow() || !Cashier::focus()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_A, Qt::ControlModifier);
        Cashier::type(QStringLiteral("0031"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// A key in the collection window.
void addCollectionKey(Cashier &c, const QString &name, Qt::Key key)
{
    c.add(name, [key] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        Cashier::post(key);
        return true;
    });
}

// Which approval number the slip carries: the walk-in's, which the host gave today, on a slip of the day before
// (another terminal's numbering); or one the host never gave, of today.
void slipNumbers()
{
    QTest::addColumn<bool>("walkInsNumber");
    QTest::newRow("the walk-in's number, the day before") << true;
    QTest::newRow("an approval of its own") << false;
}

// The day before the approval day `date`, written as it is written.
QString dayBefore(const QString &date)
{
    const QString form = date.size() == 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyMMdd");
    QDate d = QDate::fromString(date, form);
    if (form.size() == 6) d = d.addYears(100 * (QDate::currentDate().year() / 100) - 1900);
    return d.addDays(-1).toString(form);
}

// The requests the host received from `from` on that name `no`: none may.
QStringList requestsNaming(qsizetype from, const QString &no)
{
    QStringList out;
    const QList<vktest::HostRequest> all = vktest::hostRequests();
    for (qsizetype i = from; i < all.size(); ++i)
        if (all[i].request.contains(no)) out << all[i].call + u' ' + all[i].request;
    return out;
}

// The walk-in's approval stands at the host, the last it gave, and its sale holds it by card; the month's books
// agree with the host.
void walkInStands(const QString &walkIn)
{
    const QList<vktest::HostEntry> host = vktest::hostLedger();
    QVERIFY(!host.isEmpty() && host.last().approvalNo == walkIn && !host.last().cancelled && host.last().amount == 2350);
    QCOMPARE(number(QStringLiteral("Select Sum(PctCard) From %1 Where PctGamyNo<>'' And PctCmitNo='") + walkIn + u'\''), qint64(2350));
    const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    gAdoMain.reset();
    gAdoPos.reset();
}

} // namespace

class TstHandSlipPayBackE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void init()
    {
        // A sale of the same goods in the same second is the same sale to a store tried again.
        QTest::qWait(1100);
    }

    void collectionSlipIsRecordedBack_data() { slipNumbers(); }
    // 박서준's card collection typed by hand (F3); F4 with its approval is refused before the host is asked, and
    // F3 with the minus amount records it taken back. The walk-in's sale and its approval stand.
    void collectionSlipIsRecordedBack()
    {
        QFETCH(bool, walkInsNumber);
        vktest::MsgBoxCapture boxes;
        QString walkIn, date;
        qsizetype requests = 0;
        const auto slipNo = [&] { return walkInsNumber ? walkIn : kCollectionSlipNumber; };
        const auto slipDate = [&] { return walkInsNumber ? dayBefore(date) : date; };
        const qint64 collectionsBefore = number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9"));
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        addWalkInCardSale(c, walkIn, date);
        c.add(QStringLiteral("the host's record so far"), [&] {
            requests = vktest::hostRequests().size();
            return true;
        });
        credit::addCollectionWindow(c);
        addCollectionKey(c, QStringLiteral("F3 카드수기"), Qt::Key_F3);
        addHandSlip(c, QStringLiteral("2350"), slipNo, slipDate);
        c.add(QStringLiteral("the slip stored as his card collection"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCard=2350 And PctCmitNo='") + slipNo() + u'\'') == 1,
                    QStringLiteral("collection not stored"));
            return true;
        });
        credit::addCollectionWindow(c);
        addCollectionKey(c, QStringLiteral("F4 카드취소"), Qt::Key_F4);
        c.add(QStringLiteral("the cancellation screen: the slip's approval"), [&] {
            if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("2350"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiNo")->selectAll();
            Cashier::type(slipNo());
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(slipDate());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("F4 refused before the host"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::modalIs("frmDisCard")) return false;
            c.check(kept::allTexts(boxes).contains(QStringLiteral("카드수기(F3)로 입력된 승인이라 카드사에 취소를 요청하지 않습니다")),
                    QStringLiteral("told ") + kept::allTexts(boxes));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("the collection window after the card screen"), [] {
            if (!Cashier::activeModalIs("frmOiReturn") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_F3);
            return true;
        });
        addHandSlip(c, QStringLiteral("-2350"), slipNo, slipDate);
        c.add(QStringLiteral("taken back by the slip"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCard=-2350 And PctCmitNo='") + slipNo() + u'\'') == 1,
                    QStringLiteral("collection not taken back"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")), collectionsBefore + 2);
        // The host was asked nothing of the slip's number, and the walk-in's approval stands with its sale.
        QCOMPARE(requestsNaming(requests, slipNo()), QStringList());
        walkInStands(walkIn);
    }

    void saleSlipIsPaidBackBySlip_data() { slipNumbers(); }
    // A sale paid by a slip typed with PgUp, then Del, 거래취소 of its chit: the cashier reads that the host is not
    // asked, and the slip opens for the minus amount instead of the card cancellation. The pay-back is stored
    // under the slip's approval; the walk-in's sale and its approval stand.
    void saleSlipIsPaidBackBySlip()
    {
        QFETCH(bool, walkInsNumber);
        vktest::MsgBoxCapture boxes;
        QString walkIn, date, told;
        qint32 slipChit = 0;
        qsizetype requests = 0;
        const auto slipNo = [&] { return walkInsNumber ? walkIn : kSaleSlipNumber; };
        const auto slipDate = [&] { return walkInsNumber ? dayBefore(date) : date; };
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        addWalkInCardSale(c, walkIn, date);
        c.add(QStringLiteral("the host's record so far"), [&] {
            requests = vktest::hostRequests().size();
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("the slip's sale"));
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addHandSlip(c, QString(), slipNo, slipDate);
        c.add(QStringLiteral("the slip's sale stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            slipChit = qint32(number(QStringLiteral("Select Max(PctChtNo) From %1 Where PctSss2<>9 And PctCard=2350 And PctCmitNo='") + slipNo() + u'\''));
            c.check(slipChit != 0, QStringLiteral("the slip's sale not stored"));
            boxes.boxes.clear();
            return true;
        });
        ret::addCorrectionFrame(c, [&] { return slipChit; }, [] {});
        ret::addConfirmCancellation(c);
        c.add(QStringLiteral("told, the slip opens for the pay-back"), [&] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            told = kept::allTexts(boxes);
            c.check(mm::box("txtiGum")->text() == QStringLiteral("-2,350") && mm::box("txtiNo")->text() == slipNo(),
                    QStringLiteral("slip ") + mm::box("txtiGum")->text() + u' ' + mm::box("txtiNo")->text());
            return true;
        });
        addHandSlip(c, QString(), slipNo, slipDate);
        c.add(QStringLiteral("paid back"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QVERIFY2(told.contains(QStringLiteral("카드단순저장:이 판매의 카드(승인번호 %1, 2,350원)는 카드단순저장으로 입력된 승인입니다.").arg(slipNo()))
                     && told.contains(QStringLiteral("이 계산대의 카드사에는 취소를 요청하지 않습니다.")),
                 qPrintable(told));
        // The pay-back is the slip's chit's, stored with the slip's approval and nothing of the host's.
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctSss2<>9 And PctCard=-2350 And PctCmitNo='") + slipNo() + u'\''), qint64(1));
        QCOMPARE(value(QStringLiteral("Select PctGamyNo From %1 Where PctSss2<>9 And PctCard=-2350 And PctCmitNo='") + slipNo() + u'\''), QString());
        QCOMPARE(vktest::scalarOf(vktest::openShop(), QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate='%1' And PrtOrgChtNo=%2")
                                                          .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                                                          .arg(slipChit)),
                 qint64(1));
        QCOMPARE(requestsNaming(requests, slipNo()), QStringList());
        walkInStands(walkIn);
    }
};

VK_PROGRAM_TEST_MAIN(TstHandSlipPayBackE2e)
#include "tst_hand_slip_pay_back_e2e_db.moc"
