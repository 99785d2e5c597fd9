// The one gate every sale and pay-back passes, played by the cashier's keys on the sample shop from main():
// a card sale recalled by its approval number is paid back as it was sold (its lines locked at the key); a
// settlement part other than cash never gives change, no part of a sale is negative, and change out of a
// number no customer hands over is asked first; a return moves its chit's own customer; return mode pays a
// points sale back in points, and never more than a line sold for. After each, the host's ledger, the stored
// rows and the customer agree.
#include <QtTest>

#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const char *const kRice = "2000000000251";   // 쌀 29,800
const char *const kRamen = "8801043014809";  // 신라면 950
const char *const kShrimp = "8801019306402"; // 새우깡 1,400
const char *const kChocoPie = "8801117750408"; // 초코파이 4,800
const QString kKimCard = QStringLiteral("2910000000017");  // 김하늘
const QString kParkCard = QStringLiteral("2910000000024"); // 박서준

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

qint64 hostHolds()
{
    qint64 sum = 0;
    for (const CardLibSimulator::LedgerEntry &e : sim().openApprovals()) sum += e.amount;
    return sum;
}

qint64 number(const DbConn &c, const QString &sql) { return vktest::scalarOf(c, sql); }
qint64 storedChits() { return number(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT"))); }

// A stored chit's figures on one database: total, cash (vouchers in), change, card, points paid.
struct Chit {
    qint64 hab = 0, money = 0, change = 0, card = 0, points = 0, cst = 0;
};
Chit chit(const DbConn &c, bool terminal, qint32 no)
{
    const QString t = terminal ? QStringLiteral("T") : QString();
    Chit out;
    RsPtr rs;
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctHab, PctMoney, PctCGum, PctCard, PctCstKey From %1 Where PctChtNo=?")
                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit") + t, thisMonth())),
                                     {no}))
        > 0)
        out = {gcVal(rs->field(0)).wholeTrunc(), gcVal(rs->field(1)).wholeTrunc(), gcVal(rs->field(2)).wholeTrunc(),
               gcVal(rs->field(3)).wholeTrunc(), 0, gcVal(rs->field(4)).wholeTrunc()};
    CloseRs(rs);
    out.points = number(c, QStringLiteral("Select PclGum05 From %1 Where PclChtNo=%2")
                               .arg(gsMonTableName(QString(), QStringLiteral("PanList") + t, thisMonth()))
                               .arg(no));
    return out;
}

// A customer's running totals: purchases and points.
struct Totals {
    qint64 kemra = 0, jumsu = 0, tkemra = 0, tjumsu = 0;
    bool operator==(const Totals &) const = default;
};
Totals customer(qint64 key)
{
    Totals t;
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdKemra, CcdJumsu, CcdTkemra, CcdTjumsu From CstCode Where CcdKey=?"), {key})) > 0)
        t = {gcVal(rs->field(0)).wholeTrunc(), gcVal(rs->field(1)).wholeTrunc(), gcVal(rs->field(2)).wholeTrunc(),
             gcVal(rs->field(3)).wholeTrunc()};
    CloseRs(rs);
    return t;
}

// Waits for the sales screen with `count` chits stored, then runs `then`.
void addStored(Cashier &c, const QString &name, const std::function<qint64()> &count, const std::function<void()> &then = {})
{
    c.add(name, [count, then] {
        if (!Cashier::salesScreenReady() || storedChits() != count()) return false;
        if (then) then();
        return true;
    });
}

// The boxes shown with this title.
QStringList titled(const vktest::MsgBoxCapture &boxes, const QString &title)
{
    QStringList out;
    for (const auto &b : boxes.boxes)
        if (b.title == title) out << b.text;
    return out;
}

// In the settlement window: the box of the F-key chosen, its text replaced by `typed`, then Enter (unless
// `enter` is false); the save button, when Enter left the keyboard there, pressed too.
void addTyped(Cashier &c, const QString &name, Qt::Key kind, const QString &typed, bool enter = true)
{
    c.add(name, [kind, typed, enter] {
        if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
        QTest::keyClick(Cashier::focus(), kind);
        if (!Cashier::focus()) return true;
        QTest::keyClick(Cashier::focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Cashier::focus(), Qt::Key_Backspace);
        Cashier::type(typed);
        if (!enter) return true;
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        if (Cashier::focus() == Cashier::child<QPushButton>("cmdSave")) Cashier::post(Qt::Key_Return);
        return true;
    });
}

} // namespace

class TstMoneyGateE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        vktest::setPointsPayment(shop);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 쌀 (29,800) sold by card and recalled by its approval number: F6 with a price, a digit and a scanned goods
    // are refused at the key in words; the return is paid back by the card's cancellation for what it was sold,
    // and no cash moves.
    void aReturnByApprovalIsPaidBackAsSold()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        QString approvalNo;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0, held = 0;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator()) return false;
            chits = storedChits();
            held = hostHolds();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("쌀 to settlement"), {QString::fromLatin1(kRice)});
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        addStored(c, QStringLiteral("card sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            approvalNo = sim().ledger.last().approvalNo;
        });
        ret::addApprovalRecall(c, [&] { return approvalNo; });
        c.add(QStringLiteral("F6 99999, a digit, a scan: refused"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            QTest::keyClick(Cashier::focus(), Qt::Key_F6);
            Cashier::type(QStringLiteral("99999"));
            c.check(m->lblHabGum->text() == QStringLiteral("-29,800"), QStringLiteral("total ") + m->lblHabGum->text());
            return true;
        });
        c.add(QStringLiteral("신라면 scanned"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            QTimer::singleShot(0, this, [this] { scanPort.feed(QByteArray(kRamen) + '\r'); });
            return true;
        });
        c.add(QStringLiteral("the scan refused; Enter"), [&] {
            if (!Cashier::salesScreenReady() || titled(boxes, QStringLiteral("반품불가")).size() < 7) return false;
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-29,800"), QStringLiteral("total after the scan"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addPayBackByCard(c, kCard, QStringLiteral("29,800"));
        addStored(c, QStringLiteral("the return stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        // F6 and each of the five digits and the scan, all in the same words.
        const QStringList locked = titled(boxes, QStringLiteral("반품불가"));
        QCOMPARE(locked.size(), 7);
        QVERIFY2(locked.first().contains(QStringLiteral("판매한 그대로 반품합니다")), qPrintable(locked.first()));
        QCOMPARE(hostHolds(), held);
        for (bool terminal : {false, true}) {
            const DbConn &conn = terminal ? gAdoPos : gAdoMain;
            const Chit back = chit(conn, terminal, backNo);
            QCOMPARE(back.hab, qint64(-29800));
            QCOMPARE(back.card, qint64(-29800));
            QCOMPARE(back.money - back.change, qint64(0));
            QCOMPARE(chit(conn, terminal, saleNo).card, qint64(29800));
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 신라면 (950) in settlement: internal use above the total, a huge internal use, a negative cash part beside
    // internal use, a barcode read into the cash box (beyond what the box holds, emptied): each refused in Korean
    // with nothing stored; then the exact cash is stored.
    void onlyCashGivesChange()
    {
        vktest::MsgBoxCapture boxes(vbNo);
        Cashier c;
        c.deadlineMs = 60000;
        qint64 chits = 0;
        c.addLogin();
        c.add(QStringLiteral("chits so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("신라면 to settlement"), {QString::fromLatin1(kRamen)});
        struct Step {
            const char *name;
            QList<std::pair<Qt::Key, QString>> typed;
            QString title, says;
            bool enter = true;
        };
        const QList<Step> steps{
            {"F4 5,000", {{Qt::Key_F4, QStringLiteral("5000")}}, QStringLiteral("결제금액오류"),
             QStringLiteral("사내소비금액(5,000)이 결제할 금액(950)보다 많습니다.\r\n사내소비에서는 거스름돈을 줄 수 없습니다.")},
            {"F4 1,234,567,890", {{Qt::Key_F4, QStringLiteral("1234567890")}}, QStringLiteral("결제금액오류"),
             QStringLiteral("사내소비금액(1,234,567,890)이 결제할 금액(950)보다 많습니다.")},
            {"F4 5,000 and cash -4,050", {{Qt::Key_F4, QStringLiteral("5000")}, {Qt::Key_F2, QStringLiteral("-4050")}},
             QStringLiteral("결제금액오류"), QStringLiteral("현금금액(-4,050)이 마이너스입니다.")},
            // The read beyond what the box holds is refused as it is typed, and the box is emptied: no change is asked.
            {"a barcode in the cash box", {{Qt::Key_F4, QString()}, {Qt::Key_F2, QString::fromLatin1(kRamen)}},
             QStringLiteral("입력오류"), QStringLiteral("입력된 숫자가 범위를 넘었습니다."), false},
        };
        for (const Step &s : steps) {
            // An empty text clears the box without Enter (which would fill it with what is left to pay).
            for (const auto &[key, text] : s.typed) addTyped(c, QString::fromLatin1(s.name), key, text, s.enter && !text.isEmpty());
            c.add(QString::fromLatin1(s.name) + QStringLiteral(": refused"), [&c, &boxes, s] {
                if (!Cashier::activeModalIs("frmCash") || boxes.boxes.isEmpty()) return false;
                const vktest::MsgBoxRecord last = boxes.boxes.last();
                c.check(last.title == s.title && last.text.contains(s.says), last.title + u':' + last.text);
                if (!s.enter) c.check(Cashier::child<QLineEdit>("txtPayGum")->text().isEmpty(), QStringLiteral("the refused read stays in the cash box"));
                boxes.boxes.clear();
                return true;
            });
        }
        addTyped(c, QStringLiteral("F4 cleared"), Qt::Key_F4, QString(), false);
        addTyped(c, QStringLiteral("the exact cash"), Qt::Key_F2, QStringLiteral("950"));
        addStored(c, QStringLiteral("stored once"), [&] { return chits + 1; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits + 1);
        const Chit sale = chit(gAdoMain, false, goSetBFChtNo);
        QCOMPARE(sale.hab, qint64(950));
        QCOMPARE(sale.money, qint64(950));
        QCOMPARE(sale.change, qint64(0));
        QCOMPARE(number(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctCSobi<>0").arg(mm::monTable("PanChit"))), qint64(0));
    }

    // A sale without a customer returned while 박서준 is on the screen, by return mode and by approval number:
    // the recall takes him off, and his points and purchases stay as they were.
    void aReturnMovesItsOwnCustomer_data()
    {
        QTest::addColumn<bool>("byApproval");
        QTest::newRow("F12 8888") << false;
        QTest::newRow("6000") << true;
    }
    void aReturnMovesItsOwnCustomer()
    {
        QFETCH(bool, byApproval);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0;
        QString approvalNo;
        Totals park;
        qint64 held = 0;
        c.addLogin();
        c.add(QStringLiteral("chits so far"), [&] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator()) return false;
            chits = storedChits();
            park = customer(2);
            held = hostHolds();
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("a sale without a customer"));
        if (byApproval) {
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addCardApproval(c, kCard);
        } else {
            c.addCashEnter();
            c.addSave();
        }
        addStored(c, QStringLiteral("stored; 박서준's card"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            if (byApproval) approvalNo = sim().ledger.last().approvalNo;
            Cashier::type(kParkCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        });
        c.add(QStringLiteral("박서준 on the screen"), [&] {
            return Cashier::salesScreenReady() && frmMain::instance()->lblCcdName->text() == QStringLiteral("박서준");
        });
        if (byApproval) ret::addApprovalRecall(c, [&] { return approvalNo; });
        else ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        c.add(QStringLiteral("recalled without him; to settlement"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            c.check(m->lblCcdName->text().isEmpty(), QStringLiteral("customer ") + m->lblCcdName->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (byApproval) {
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addPayBackByCard(c, kCard, QStringLiteral("2,350"));
        } else {
            c.addCashEnter();
            c.addSave();
        }
        addStored(c, QStringLiteral("the return stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        c.add(QStringLiteral("out of return mode"), [] {
            if (!Cashier::salesScreenReady()) return false;
            if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(mm::texts(boxes).join(u'|')));
        QVERIFY(customer(2) == park);
        QCOMPARE(chit(gAdoMain, false, backNo).cst, qint64(0));
        QCOMPARE(chit(gAdoMain, false, backNo).hab, qint64(-2350));
        QCOMPARE(hostHolds(), held);
    }

    // 김하늘 buys 초코파이 and 새우깡 (6,200), 1,000 by points and the rest in cash. Return mode takes 새우깡 back,
    // then 초코파이: Enter on the empty cash box splits each the way the sale was paid, so the points come back
    // as points and the cash paid back is the cash taken, to the won. A price raised by F6 on a return is refused.
    void returnModePaysBackTheWayItWasPaid()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0;
        QList<qint32> backs;
        qint64 chits = 0;
        Totals kim;
        c.addLogin();
        c.add(QStringLiteral("김하늘's card"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            kim = customer(1);
            Cashier::type(kKimCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("rung up"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblCcdName->text() != QStringLiteral("김하늘")) return false;
            Cashier::ringUp({kChocoPie, kShrimp});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        addTyped(c, QStringLiteral("1,000 by points"), Qt::Key_F8, QStringLiteral("1000"), false);
        c.add(QStringLiteral("the rest in cash"), [&c] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            c.check(mm::box("txtCustJum")->text() == QStringLiteral("1,000"), QStringLiteral("points ") + mm::box("txtCustJum")->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        // 새우깡 first: its line alone stays on the return (the cursor on 초코파이's line, F9 takes it off), its
        // price raised by F6 first, which the save refuses.
        ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        c.add(QStringLiteral("초코파이 off; 새우깡 at 99,999"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-6,200")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            QTest::keyClick(Cashier::focus(), Qt::Key_F6);
            Cashier::type(QStringLiteral("99999"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("to settlement"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady()) return false;
            c.check(m->lblHabGum->text() == QStringLiteral("-99,990"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("the price back, to settlement"), [&] {
            // Refused at the save, back on the sale: nothing on the payment screen mends it.
            if (!Cashier::salesScreenReady() || titled(boxes, QStringLiteral("반품불가")).isEmpty()) return false;
            c.check(storedChits() == chits, QStringLiteral("stored"));
            c.check(titled(boxes, QStringLiteral("반품불가")).first().contains(QStringLiteral("새우깡")), titled(boxes, QStringLiteral("반품불가")).first());
            frmMain *m = frmMain::instance();
            QTest::keyClick(Cashier::focus(), Qt::Key_F6);
            Cashier::type(QStringLiteral("1400"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(m->lblHabGum->text() == QStringLiteral("-1,400"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        for (const QString &what : {QStringLiteral("새우깡"), QStringLiteral("초코파이")}) {
            if (what == QStringLiteral("초코파이")) {
                c.add(QStringLiteral("return mode off, for the recall to put it on"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                    return true;
                });
                ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
                c.add(QStringLiteral("초코파이 left; to settlement"), [&c] {
                    frmMain *m = frmMain::instance();
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(m->lblHabGum->text() == QStringLiteral("-4,800"), QStringLiteral("total ") + m->lblHabGum->text());
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            }
            c.addCashEnter(what + QStringLiteral(": Enter on the empty cash box"));
            c.addSave();
            addStored(c, what + QStringLiteral(" paid back"), [&] { return chits + 1; }, [&] {
                ++chits;
                backs << goSetBFChtNo;
            });
        }
        c.add(QStringLiteral("out of return mode"), [] {
            if (!Cashier::salesScreenReady()) return false;
            if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(backs.size(), 2);
        for (bool terminal : {false, true}) {
            const DbConn &conn = terminal ? gAdoPos : gAdoMain;
            const Chit sale = chit(conn, terminal, saleNo), shrimp = chit(conn, terminal, backs[0]), pie = chit(conn, terminal, backs[1]);
            QCOMPARE(sale.points, qint64(1000));
            // 새우깡's 1,400 is 1,400/6,200 of the sale: 226 points (rounded up), 1,174 in cash.
            QCOMPARE(shrimp.hab, qint64(-1400));
            QCOMPARE(shrimp.points, qint64(-226));
            QCOMPARE(shrimp.money - shrimp.change, qint64(-1174));
            QCOMPARE(pie.points, qint64(-774));
            QCOMPARE(pie.money - pie.change, qint64(-4026));
            QCOMPARE(sale.money - sale.change + shrimp.money - shrimp.change + pie.money - pie.change, qint64(0));
        }
        // Her points and purchases are back where they were.
        QVERIFY(customer(1) == kim);
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstMoneyGateE2e)
#include "tst_money_gate_e2e_db.moc"
