// A card payment typed by hand from a slip (the collection's F3, the settlement's PgUp) is paid back as such a slip
// is: recorded from the slip of the terminal that approved it, never cancelled at this counter's card host, even
// when its approval number is one the host gave another sale (on another day: on the same day the books refuse the
// slip at its store, as the books' door test shows). The slip holds only what a slip can say: an approval day of
// the calendar up to the work date and instalment months a card takes; its pay-back names the slip's approval by
// number and day; and one approval stands on one chit whatever is typed, a free return's included. Played by the
// cashier's keys on the running program and the sample shop's simulated card host; the host's ledger and its
// record of requests are read after each.
#include <QtTest>

#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/frm_card_ok.h"
#include "settlement/standing_receipts.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "kept_approval_script.h"
#include "return_script.h"
#include "shop_faults.h"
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

// The sample's 비닐봉투, 100 won, and a card the host approves: the keys the slip's faults were found by.
const QString kBag = QStringLiteral("2000000000268");
const QString kBagCard = QStringLiteral("9410123456789012");

// What the host and the books hold as the slip's part of a run begins.
struct Before {
    qsizetype ledger = 0, requests = 0;
    qint64 chits = 0;
};

// The walk-in's bag sold by card at the host (Enter, Enter, F3, the card, F1): `no` and `date` get its approval,
// `before` what the host and the books hold after it.
void addBagByCard(Cashier &c, QString &no, QString &date, Before &before)
{
    c.addGoodsToSettlement(QStringLiteral("the walk-in's bag"), {kBag});
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    ret::addCardApproval(c, kBagCard);
    c.add(QStringLiteral("the bag's card sale stored"), [&c, &no, &date, &before] {
        if (!Cashier::salesScreenReady() || vktest::hostLedger().isEmpty()) return false;
        no = vktest::hostLedger().last().approvalNo;
        date = value(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo='") + no + u'\'');
        c.check(!date.isEmpty(), QStringLiteral("the bag's sale not stored"));
        before = Before{vktest::hostLedger().size(), vktest::hostRequests().size(), number(QStringLiteral("Select Count(*) From %1"))};
        return true;
    });
}

// A free return of the bag to settle: F12, the bag, F12, Enter.
void addFreeReturnOfTheBag(Cashier &c)
{
    c.add(QStringLiteral("F12, the bag, F12; Enter"), [] {
        if (!Cashier::salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::type(kBag);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// The slip in front, filled as the cashier fills it: the card, Enter; the instalment typed over when given, Enter;
// `amount` typed in the amount box (kept only by a collection's slip), Enter; the approval number typed over,
// Enter; the approval date typed over, Enter.
struct SlipKeys {
    QString halbu, amount;
    std::function<QString()> no, date;
    bool down = false;  // Down leaves the amount box (Enter stays in it where the amount is typed)
    QString card = kBagCard;
};
void addSlipKeys(Cashier &c, const QString &name, const SlipKeys &k)
{
    c.add(QStringLiteral("카드단순저장: ") + name, [&c, k] {
        if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
        if (!k.card.isEmpty()) Cashier::type(k.card);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        if (!k.halbu.isEmpty()) Cashier::type(k.halbu);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiGum"), QStringLiteral("not in the amount"));
        if (!k.amount.isEmpty()) Cashier::type(k.amount);
        QTest::keyClick(Cashier::focus(), k.down ? Qt::Key_Down : Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiNo"), QStringLiteral("not in the approval number"));
        Cashier::type(k.no());
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        Cashier::type(k.date());
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// The card company's question: Ctrl+A, its code 0026, Enter.
void addCardCompany(Cashier &c)
{
    c.add(QStringLiteral("카드사입력: 0026"), [] {
        auto *ask = qobject_cast<QInputDialog *>(Cashier::modal());
        if (!ask || !ask->isActiveWindow() || !Cashier::focus()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_A, Qt::ControlModifier);
        Cashier::type(QStringLiteral("0026"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// The slip refuses what its box `boxName` holds: told in words holding `told` before the card company is asked,
// the box emptied with the keyboard in it. The cashier types `typed` there and `no` over the approval number
// (clicking each box), and Enter in the date box confirms; the card company is named.
void addSlipRefusedThenMended(Cashier &c, vktest::MsgBoxCapture &boxes, const char *boxName, const QString &told, const std::function<QString()> &typed,
                              const std::function<QString()> &no)
{
    c.add(QStringLiteral("the slip refuses its ") + QLatin1String(boxName), [&c, &boxes, boxName, told, typed, no] {
        if (boxes.boxes.isEmpty()) return false;
        c.check(kept::allTexts(boxes).contains(told), QStringLiteral("told ") + kept::allTexts(boxes));
        c.check(Cashier::activeModalIs("frmCardOK"), QStringLiteral("the slip is gone, or the card company was asked"));
        c.check(Cashier::focus() == mm::box(boxName) && mm::box(boxName)->text().isEmpty(),
                QStringLiteral("the refused box: ") + (Cashier::focus() ? Cashier::focus()->objectName() : QString()) + u' ' + mm::box(boxName)->text());
        boxes.boxes.clear();
        Cashier::type(typed());
        mm::box("txtiNo")->setFocus();
        Cashier::type(no());
        mm::box("txtiDate")->setFocus();
        Cashier::post(Qt::Key_Return);
        return true;
    });
    addCardCompany(c);
}

// Esc (and 예 where a window asks whether to close without storing) until the sales screen is back; all the boxes
// shown go to `shown`.
void addEscToSales(Cashier &c, vktest::MsgBoxCapture &boxes, QString &shown, const QString &name)
{
    auto lastKey = std::make_shared<QElapsedTimer>();
    c.add(name, [&boxes, &shown, lastKey] {
        boxes.answer = 6;  // 예
        if (Cashier::salesScreenReady()) {
            shown = kept::allTexts(boxes);
            boxes.answer = 1;
            return true;
        }
        if (!Cashier::modal() || (lastKey->isValid() && lastKey->elapsed() < 500)) return false;
        lastKey->start();
        if (!Cashier::modal()->isActiveWindow()) Cashier::modal()->activateWindow();
        Cashier::post(Qt::Key_Escape);
        return false;
    });
}

// The sale on the sales screen settled again (Enter) and F3 asks for its card: what opens is answered as the
// cashier would, the card cancellation screen with the customer's card and F2, a slip with Esc (`afterF3` gets
// which opened, with the approval number it shows), then Esc back. The sales screen closes.
void addSettledAgainF3(Cashier &c, vktest::MsgBoxCapture &boxes, QString &shown, QString *afterF3)
{
    auto toldBefore = std::make_shared<qsizetype>(0);
    c.add(QStringLiteral("Enter: settled again"), [&boxes, toldBefore] {
        if (!Cashier::salesScreenReady()) return false;
        *toldBefore = boxes.boxes.size();
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
    c.add(QStringLiteral("F3 answered"), [&boxes, toldBefore, afterF3] {
        if (mm::typingIn("frmDisCard", "txtiCard")) {
            *afterF3 = QStringLiteral("frmDisCard ") + mm::box("txtiNo")->text();
            Cashier::type(kBagCard);
            Cashier::post(Qt::Key_F2);
            return true;
        }
        if (mm::typingIn("frmCardOK", "txtiCard")) {
            *afterF3 = QStringLiteral("frmCardOK ") + mm::box("txtiNo")->text();
            Cashier::post(Qt::Key_Escape);
            return true;
        }
        return boxes.boxes.size() > *toldBefore && (Cashier::salesScreenReady() || Cashier::activeModalIs("frmCash"));
    });
    addEscToSales(c, boxes, shown, QStringLiteral("Esc back to the sales screen again"));
    c.addCloseOnSalesScreen(QStringLiteral("closed"));
}

// The books refuse the store in words holding each of `told` (all the boxes shown go to `shown`); Esc back to the
// sales screen. With `afterF3` the sale refused is settled again and F3 answered (addSettledAgainF3). The sales
// screen closes.
void addRefusedAndLeft(Cashier &c, vktest::MsgBoxCapture &boxes, const QStringList &told, QString &shown, QString *afterF3 = nullptr)
{
    c.add(QStringLiteral("refused"), [&c, &boxes, told, &shown] {
        if (boxes.boxes.isEmpty()) return false;
        shown = kept::allTexts(boxes);
        for (const QString &t : told) c.check(shown.contains(t), QStringLiteral("not told ") + t + QStringLiteral(": ") + shown);
        return true;
    });
    addEscToSales(c, boxes, shown, QStringLiteral("Esc back to the sales screen"));
    if (afterF3) addSettledAgainF3(c, boxes, shown, afterF3);
    else c.addCloseOnSalesScreen(QStringLiteral("closed"));
}

// A number no host gave, another for each slip of the run.
QString slipNumber(const QString &head)
{
    static int slips = 0;
    return head + QString::number(++slips).rightJustified(4, u'0');
}

// The approval date `date` (yymmdd) moved by `days`.
QString dayFrom(const QString &date, int days)
{
    QDate d = QDate::fromString(date, QStringLiteral("yyMMdd"));
    d = d.addYears(100 * (QDate::currentDate().year() / 100) - 1900);
    return d.addDays(days).toString(QStringLiteral("yyMMdd"));
}

// The host was asked nothing since `before` and nothing of `numbers`; the month's books agree with it.
void hostAskedNothing(const Before &before, const QStringList &numbers)
{
    QCOMPARE(vktest::hostLedger().size(), before.ledger);
    QCOMPARE(vktest::hostRequests().size(), before.requests);
    for (const QString &n : numbers) QCOMPARE(requestsNaming(0, n), QStringList());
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

    void aKeptSlipIsCancelledByNoHost_data() { slipNumbers(); }
    // A sale paid by a slip typed with PgUp whose store the shop refuses: the slip stays with the sale. F3 in the
    // settlement then asks no card host to cancel it (no host of this counter gave it, and no chit pays it back):
    // the cashier reads so and no card screen opens.
    void aKeptSlipIsCancelledByNoHost()
    {
        QFETCH(bool, walkInsNumber);
        vktest::MsgBoxCapture boxes;
        QString walkIn, date, told;
        qsizetype requests = 0;
        bool cardScreen = false;
        const auto slipNo = [&] { return walkInsNumber ? walkIn : kSaleSlipNumber; };
        const auto slipDate = [&] { return walkInsNumber ? dayBefore(date) : date; };
        const DbConn shop = vktest::openShopOwn();
        QVERIFY(shop);
        vktest::ShopFault fault{QStringLiteral("refused"), thisMonth(), {}};
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        addWalkInCardSale(c, walkIn, date);
        c.add(QStringLiteral("the host's record so far; the shop refuses the next store"), [&] {
            requests = vktest::hostRequests().size();
            fault.make(shop);
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("the slip's sale"));
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addHandSlip(c, QString(), slipNo, slipDate);
        c.add(QStringLiteral("the store refused; the shop takes stores again"), [&] {
            if (boxes.boxes.isEmpty() || (!Cashier::cashBox() && !Cashier::salesScreenReady())) return false;
            fault.lift(shop);
            boxes.boxes.clear();
            if (!Cashier::cashBox()) Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        c.add(QStringLiteral("told; no card screen"), [&] {
            if (Cashier::activeModalIs("frmDisCard")) {
                // The cancellation a customer's card would send; then the screen is left.
                if (!std::exchange(cardScreen, true)) {
                    Cashier::type(kCard);
                    Cashier::post(Qt::Key_F2);
                } else {
                    Cashier::post(Qt::Key_Escape);
                }
                return false;
            }
            if (!Cashier::activeModalIs("frmCash") || boxes.boxes.isEmpty()) return false;
            told = kept::allTexts(boxes);
            return true;
        });
        c.add(QStringLiteral("settlement left"), [] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("closed"), [] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QVERIFY2(!cardScreen, "the card cancellation screen opened");
        QCOMPARE(requestsNaming(requests, slipNo()), QStringList());
        QVERIFY2(told.contains(QStringLiteral("승인번호 %1, 2,350원").arg(slipNo())) && told.contains(QStringLiteral("카드사에는 아무것도 요청하지 않았습니다.")),
                 qPrintable(told));
        walkInStands(walkIn);
    }

    // The walk-in's bag sold by card holds approval A. Then the bag again, Enter, PgUp: the card, Enter, Enter,
    // 100, Enter, A, Enter, a date, Enter (the keys the fault was found by). A day no calendar holds, a day after
    // the work date and instalment months no card takes are refused in words before the card company is asked,
    // and taken out of their box; typed over with A's day, "00" and a number of the slip's own, the slip is stored
    // with them. A stays on one chit, and the host is asked nothing.
    void aSlipHoldsOnlyADayAndMonthsACardTakes_data()
    {
        QTest::addColumn<QString>("halbu");
        QTest::addColumn<int>("days");  // the date typed: A's day moved by so many days, unless `date` is given
        QTest::addColumn<QString>("date");
        QTest::addColumn<QByteArray>("refusedBox");
        QTest::addColumn<QString>("told");
        QTest::newRow("the date 29800") << QString() << 0 << QStringLiteral("29800") << QByteArray("txtiDate")
                                        << QStringLiteral("승인일자가 잘못되었습니다: 29800\r\n없는 날짜입니다.");
        QTest::newRow("the date 55512345") << QString() << 0 << QStringLiteral("55512345") << QByteArray("txtiDate")
                                           << QStringLiteral("승인일자가 잘못되었습니다: 55512345\r\n없는 날짜입니다.");
        QTest::newRow("the day after the work date") << QString() << 1 << QString() << QByteArray("txtiDate") << QStringLiteral("보다 뒤의 날짜입니다.");
        QTest::newRow("94 months") << QStringLiteral("94") << 0 << QString() << QByteArray("txtiHalbu")
                                   << QStringLiteral("할부개월이 잘못되었습니다: 94\r\n일시불은 00, 할부는 01부터 59개월까지");
        QTest::newRow("a minus month") << QStringLiteral("-1") << 0 << QString() << QByteArray("txtiHalbu")
                                       << QStringLiteral("할부개월이 잘못되었습니다: -1\r\n일시불은 00, 할부는 01부터 59개월까지");
    }
    void aSlipHoldsOnlyADayAndMonthsACardTakes()
    {
        QFETCH(QString, halbu);
        QFETCH(int, days);
        QFETCH(QString, date);
        QFETCH(QByteArray, refusedBox);
        QFETCH(QString, told);
        vktest::MsgBoxCapture boxes;
        QString a, aDate;
        Before before;
        const QString own = slipNumber(QStringLiteral("7702"));
        const auto stored = [&own] {
            return value(QStringLiteral("Select PctCmitDate || '/' || PctCdGubun || '/' || PctCard From %1 Where PctCmitNo='") + own + u'\'');
        };
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        addBagByCard(c, a, aDate, before);
        c.addGoodsToSettlement(QStringLiteral("the bag again"), {kBag});
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addSlipKeys(c, QStringLiteral("A and a date"), {halbu, QStringLiteral("100"), [&] { return a; }, [&] { return date.isEmpty() ? dayFrom(aDate, days) : date; }});
        addSlipRefusedThenMended(
            c, boxes, refusedBox.constData(), told, [&] { return refusedBox == "txtiHalbu" ? QStringLiteral("00") : aDate; }, [&] { return own; });
        c.add(QStringLiteral("stored with the slip's own values"), [&] {
            if (!Cashier::salesScreenReady() || number(QStringLiteral("Select Count(*) From %1")) != before.chits + 1) return false;
            c.check(stored().startsWith(aDate + QStringLiteral("/00/100")), QStringLiteral("stored ") + stored());
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='") + a + u'\''), qint64(1));
        hostAskedNothing(before, {own});
    }

    // A free return of the bag (F12, the bag, F12, Enter) paid back by a slip under number N, which no host gave
    // and no chit holds, and a sale of the bag by a slip under N on the same day: whichever comes second is refused
    // in the books' words naming the first, nothing is stored, and N stays on one chit. Settled again, its F3 opens
    // no card cancellation screen for N and asks the host nothing.
    void oneNumberNeverOnASlipsSaleAndAFreeReturn_data()
    {
        QTest::addColumn<bool>("freeReturnFirst");
        QTest::newRow("the free return first") << true;
        QTest::newRow("the sale first") << false;
    }
    void oneNumberNeverOnASlipsSaleAndAFreeReturn()
    {
        QFETCH(bool, freeReturnFirst);
        vktest::MsgBoxCapture boxes;
        const QString n = freeReturnFirst ? QStringLiteral("77003001") : QStringLiteral("77003002");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        qint64 chits = 0;
        qint32 first = 0;
        qsizetype requests = 0;
        QString shown;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = number(QStringLiteral("Select Count(*) From %1"));
            requests = vktest::hostRequests().size();
            return true;
        });
        const std::function<void()> addFreeReturn = [&c] { addFreeReturnOfTheBag(c); };
        const std::function<void()> addSale = [&c] { c.addGoodsToSettlement(QStringLiteral("the bag"), {kBag}); };
        (freeReturnFirst ? addFreeReturn : addSale)();
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addSlipKeys(c, QStringLiteral("N"), {QString(), QString(), [&] { return n; }, [&] { return today; }});
        addCardCompany(c);
        c.add(QStringLiteral("the first stored"), [&] {
            if (!Cashier::salesScreenReady() || number(QStringLiteral("Select Count(*) From %1")) != chits + 1) return false;
            first = qint32(number(QStringLiteral("Select PctChtNo From %1 Where PctCmitNo='") + n + u'\''));
            c.check(number(QStringLiteral("Select PctCard From %1 Where PctCmitNo='") + n + u'\'') == (freeReturnFirst ? -100 : 100),
                    QStringLiteral("the first's card"));
            return true;
        });
        (freeReturnFirst ? addSale : addFreeReturn)();
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addSlipKeys(c, QStringLiteral("N again"), {QString(), QString(), [&] { return n; }, [&] { return today; }});
        addCardCompany(c);
        QString afterF3;
        addRefusedAndLeft(c, boxes, {QStringLiteral("승인번호 %1(승인일자 %2").arg(n, today), QStringLiteral("그 전표의 반품으로만 취소합니다")}, shown,
                          &afterF3);
        VK_PLAY_CASHIER(c);

        QVERIFY2(shown.contains(QStringLiteral("이미 전표(%1, %2)에 기록된 승인입니다")
                                    .arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")))
                                    .arg(first)),
                 qPrintable(shown));
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1")), chits + 1);
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='") + n + u'\''), qint64(1));
        QCOMPARE(requestsNaming(0, n), QStringList());
        QCOMPARE(vktest::hostRequests().size(), requests);
        QVERIFY2(!afterF3.startsWith(QStringLiteral("frmDisCard")), qPrintable(afterF3));
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A free return of the bag (F12, the bag, F12, Enter), PgUp: a slip under number N, which no host gave, short of
    // a value the card company's code does not fill; told so, the cashier leaves the slip. Settled again, F3 opens no
    // card cancellation screen for N: the host is asked nothing.
    void aSlipLeftUnconfirmedLeavesNoApprovalToCancel_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("byEsc");  // else the 종료 button
        QTest::newRow("no date, Esc") << kBagCard << false << QStringLiteral("승인일자가 입력되지 않았습니다.") << true;
        QTest::newRow("no card number, 종료") << QString() << true << QStringLiteral("카드번호가 입력되지 않았습니다.") << false;
    }
    void aSlipLeftUnconfirmedLeavesNoApprovalToCancel()
    {
        QFETCH(QString, card);
        QFETCH(bool, dated);
        QFETCH(QString, told);
        QFETCH(bool, byEsc);
        vktest::MsgBoxCapture boxes;
        const QString n = slipNumber(QStringLiteral("7705"));
        Before before;
        QString shown, afterF3;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            before = Before{vktest::hostLedger().size(), vktest::hostRequests().size(), number(QStringLiteral("Select Count(*) From %1"))};
            return true;
        });
        addFreeReturnOfTheBag(c);
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addSlipKeys(c, QStringLiteral("N"),
                    {QString(), QString(), [&] { return n; }, [&] { return dated ? QDate::currentDate().toString(QStringLiteral("yyMMdd")) : QString(); },
                     false, card});
        addCardCompany(c);
        c.add(QStringLiteral("told; the slip left"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmCardOK")) return false;
            c.check(kept::allTexts(boxes).contains(told), QStringLiteral("told ") + kept::allTexts(boxes));
            boxes.boxes.clear();
            if (byEsc) {
                Cashier::post(Qt::Key_Escape);
            } else {
                auto *slip = qobject_cast<frmCardOK *>(Cashier::modal());
                QTimer::singleShot(0, slip->cmdExit, [slip] { QTest::mouseClick(slip->cmdExit, Qt::LeftButton); });
            }
            return true;
        });
        addEscToSales(c, boxes, shown, QStringLiteral("back on the sales screen"));
        addSettledAgainF3(c, boxes, shown, &afterF3);
        VK_PLAY_CASHIER(c);

        QCOMPARE(requestsNaming(0, n), QStringList());
        QVERIFY2(!afterF3.startsWith(QStringLiteral("frmDisCard")), qPrintable(afterF3));
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1")), before.chits);
        hostAskedNothing(before, {n});
    }

    // A sale paid by a slip under a number of its own and the work date; Del, 거래취소: the slip opens for its
    // pay-back with that number and day. A day no calendar holds and months no card takes are refused by the slip
    // and typed over; the pay-back is then stored under the slip's approval. Another number or another day is
    // another approval: the books refuse the pay-back, and the cashier reads that nothing was asked of the card
    // company and nothing kept for it; the sale stands and the host is asked nothing.
    // 박서준's collection (5000), F3: the slip with 2,350 typed and a number of its own. A day no calendar holds is
    // refused by the slip before the card company is asked; a missing day after it. Esc leaves the slip, and the
    // collection window stores nothing of a slip refused: Esc leaves it too. No collection under the number.
    void aCollectionsSlipRefusedStoresNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("told");
        QTest::newRow("the date 29800") << QStringLiteral("29800") << QStringLiteral("승인일자가 잘못되었습니다: 29800");
        QTest::newRow("no date") << QString() << QStringLiteral("승인일자가 입력되지 않았습니다.");
    }
    void aCollectionsSlipRefusedStoresNothing()
    {
        QFETCH(QString, date);
        QFETCH(QString, told);
        vktest::MsgBoxCapture boxes;
        const QString n = slipNumber(QStringLiteral("7703"));
        const qint64 collections = number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9"));
        qsizetype requests = 0;
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        c.add(QStringLiteral("the host's record so far"), [&] {
            requests = vktest::hostRequests().size();
            return true;
        });
        credit::addCollectionWindow(c);
        addCollectionKey(c, QStringLiteral("F3 카드수기"), Qt::Key_F3);
        addSlipKeys(c, QStringLiteral("2,350 and its own number"), {QString(), QStringLiteral("2350"), [&] { return n; }, [&] { return date; }, true});
        if (date.isEmpty()) addCardCompany(c);
        c.add(QStringLiteral("refused; Esc"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmCardOK")) return false;
            c.check(kept::allTexts(boxes).contains(told), QStringLiteral("told ") + kept::allTexts(boxes));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("the collection window: Esc"), [&] {
            if (!Cashier::activeModalIs("frmOiReturn")) return false;
            c.check(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")) == collections, QStringLiteral("a collection stored"));
            boxes.answer = 6;  // 예, should it ask
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")), collections);
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='") + n + u'\''), qint64(0));
        QCOMPARE(vktest::hostRequests().size(), requests);
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void aSlipsPayBackNamesItsApproval_data()
    {
        QTest::addColumn<QString>("halbu");
        QTest::addColumn<QString>("no");      // the number typed; empty: the slip's
        QTest::addColumn<int>("days");        // the date typed: the slip's day moved by so many days, unless `date` is given
        QTest::addColumn<QString>("date");
        QTest::addColumn<QByteArray>("refusedBox");  // empty: the books refuse
        QTest::addColumn<QString>("told");
        QTest::newRow("the date 55512345") << QString() << QString() << 0 << QStringLiteral("55512345") << QByteArray("txtiDate")
                                           << QStringLiteral("승인일자가 잘못되었습니다: 55512345");
        QTest::newRow("94 months") << QStringLiteral("94") << QString() << 0 << QString() << QByteArray("txtiHalbu")
                                   << QStringLiteral("할부개월이 잘못되었습니다: 94");
        QTest::newRow("another number") << QString() << QStringLiteral("77004099") << 0 << QString() << QByteArray()
                                        << QStringLiteral("승인번호 77004099을 취소해");
        QTest::newRow("the day before") << QString() << QString() << -1 << QString() << QByteArray() << QStringLiteral("의 승인일자는 '");
    }
    void aSlipsPayBackNamesItsApproval()
    {
        QFETCH(QString, halbu);
        QFETCH(QString, no);
        QFETCH(int, days);
        QFETCH(QString, date);
        QFETCH(QByteArray, refusedBox);
        QFETCH(QString, told);
        vktest::MsgBoxCapture boxes;
        const QString n = slipNumber(QStringLiteral("7704"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        qint32 slipChit = 0;
        qsizetype requests = 0;
        QString shown;
        Cashier c;
        c.deadlineMs = 150000;
        c.addLogin();
        c.add(QStringLiteral("the host's record so far"), [&] {
            requests = vktest::hostRequests().size();
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("the slip's sale"));
        c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        addSlipKeys(c, QStringLiteral("its own number"), {QString(), QString(), [&] { return n; }, [&] { return today; }});
        addCardCompany(c);
        c.add(QStringLiteral("the slip's sale stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            slipChit = qint32(number(QStringLiteral("Select Max(PctChtNo) From %1 Where PctCard=2350 And PctCmitNo='") + n + u'\''));
            c.check(slipChit != 0, QStringLiteral("the slip's sale not stored"));
            return true;
        });
        ret::addCorrectionFrame(c, [&] { return slipChit; }, [] {});
        ret::addConfirmCancellation(c);
        c.add(QStringLiteral("the slip opens for the pay-back"), [&] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            c.check(mm::box("txtiGum")->text() == QStringLiteral("-2,350") && mm::box("txtiNo")->text() == n && mm::box("txtiDate")->text() == today,
                    QStringLiteral("slip ") + mm::box("txtiGum")->text() + u' ' + mm::box("txtiNo")->text() + u' ' + mm::box("txtiDate")->text());
            boxes.boxes.clear();
            return true;
        });
        addSlipKeys(c, QStringLiteral("the pay-back"),
                    {halbu, QString(), [&] { return no.isEmpty() ? n : no; }, [&] { return date.isEmpty() ? dayFrom(today, days) : date; }});
        if (!refusedBox.isEmpty()) {
            addSlipRefusedThenMended(
                c, boxes, refusedBox.constData(), told, [&] { return refusedBox == "txtiHalbu" ? QStringLiteral("00") : today; }, [&] { return n; });
            c.add(QStringLiteral("paid back"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                const QString stored = value(QStringLiteral("Select PctCmitDate || '/' || PctCdGubun From %1 Where PctCard=-2350 And PctCmitNo='") + n + u'\'');
                c.check(stored == today + QStringLiteral("/00"), QStringLiteral("the pay-back stored as ") + stored);
                frmMain::instance()->close();
                return true;
            });
        } else {
            addCardCompany(c);
            addRefusedAndLeft(c, boxes, {QStringLiteral("반품을 저장하지 못했습니다."), told, QStringLiteral("카드사에 요청하지 않았으므로")}, shown);
        }
        VK_PLAY_CASHIER(c);

        const qint64 paidBack = refusedBox.isEmpty() ? 0 : 1;
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctCard<0 And PctCmitNo In ('") + n + QStringLiteral("', '77004099')")), paidBack);
        QCOMPARE(vktest::scalarOf(vktest::openShop(), QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate='%1' And PrtOrgChtNo=%2")
                                                          .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                                                          .arg(slipChit)),
                 paidBack);
        if (refusedBox.isEmpty()) {
            // What the cashier read is what happened: nothing cancelled at the card company, nothing kept for it.
            QVERIFY2(!shown.contains(QStringLiteral("카드사에 이미 처리되었습니다")) && !shown.contains(gsStandingNotKeptText()), qPrintable(shown));
            QVERIFY(gtStandingResults().isEmpty());
        }
        QCOMPARE(vktest::hostRequests().size(), requests);
        QCOMPARE(requestsNaming(0, n), QStringList());
        const QStringList faults = vktest::booksAuditFaults(vktest::openShop(), nullptr, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstHandSlipPayBackE2e)
#include "tst_hand_slip_pay_back_e2e_db.moc"
