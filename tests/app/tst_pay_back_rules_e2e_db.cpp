// The rules of paying back, played by the cashier's keys on the sample shop from main(): a receipt's points go
// only to a sale never returned; a sale recalled to be paid back keeps its own customer; a pay-back pays exactly
// what is owed and every box that gives change asks about a large change; a free return takes a customer to
// zero at most; a card sale holding a returned line is paid back; an exchange on a chit paid by in-house use is
// stored as the settlement proposes it; a return of a discounted sale pays each goods its share. After each, the
// host's ledger and the audit of the books hold.
#include <QtTest>

#include <QCheckBox>
#include <QDate>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const char *const kRice = "2000000000251";     // 쌀 29,800
const char *const kRamen = "8801043014809";    // 신라면 950
const char *const kChocoPie = "8801117750408"; // 초코파이 4,800
const QString kKimCard = QStringLiteral("2910000000017"); // 김하늘
const QString kLeeCard = QStringLiteral("2910000000031"); // 이수민, no points and no purchases

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

qint64 hostHolds()
{
    qint64 sum = 0;
    for (const CardLibSimulator::LedgerEntry &e : sim().openApprovals()) sum += e.amount;
    return sum;
}

qint64 storedChits() { return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT"))); }

// A stored chit of the shop: total, cash (vouchers in), change, card, internal use, customer.
struct Chit {
    qint64 hab = 0, money = 0, change = 0, card = 0, internal = 0, cst = 0;
};
Chit chit(qint32 no)
{
    Chit out;
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctHab, PctMoney, PctCGum, PctCard, PctCSobi, PctCstKey From %1 Where PctChtNo=?")
                                                .arg(mm::monTable("PanChit")),
                                            {no}))
        > 0)
        out = {gcVal(rs->field(0)).wholeTrunc(), gcVal(rs->field(1)).wholeTrunc(), gcVal(rs->field(2)).wholeTrunc(),
               gcVal(rs->field(3)).wholeTrunc(), gcVal(rs->field(4)).wholeTrunc(), gcVal(rs->field(5)).wholeTrunc()};
    CloseRs(rs);
    return out;
}

// A customer's running totals: purchases and points, lifetime purchases and points.
struct Totals {
    qint64 kemra = 0, jumsu = 0, tkemra = 0, tjumsu = 0;
    bool operator==(const Totals &) const = default;
    QString text() const { return QStringLiteral("%1/%2 (%3/%4)").arg(kemra).arg(jumsu).arg(tkemra).arg(tjumsu); }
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

// A refusal in the settlement window: the last box shown has that title and says that.
void addRefusedInSettlement(Cashier &c, vktest::MsgBoxCapture &boxes, const QString &name, const QString &title, const QString &says)
{
    c.add(name, [&c, &boxes, title, says] {
        if (!Cashier::activeModalIs("frmCash") || boxes.boxes.isEmpty()) return false;
        const vktest::MsgBoxRecord last = boxes.boxes.last();
        c.check(last.title == title && last.text.contains(says), last.title + u':' + last.text);
        boxes.boxes.clear();
        return true;
    });
}

// A customer's card read on the sales screen; waits for his name.
void addCustomer(Cashier &c, const QString &card, const QString &name, const std::function<void()> &before = {})
{
    c.add(QStringLiteral("card of ") + name, [card, before] {
        if (!Cashier::salesScreenReady()) return false;
        if (before) before();
        Cashier::type(card);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        return true;
    });
    c.add(name + QStringLiteral(" on the screen"), [name] {
        return Cashier::salesScreenReady() && frmMain::instance()->lblCcdName->text() == name;
    });
}

void addReturnModeOff(Cashier &c)
{
    c.add(QStringLiteral("out of return mode"), [] {
        if (!Cashier::salesScreenReady()) return false;
        if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        return true;
    });
}

// The sales screen's total once it reads `total`, then Enter to the settlement.
void addTotalToSettlement(Cashier &c, const QString &name, const QString &total)
{
    c.add(name, [total] {
        if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != total) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

} // namespace

class TstPayBackRulesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    vktest::BooksStart books;

    // The audit of the books since the case started, on both databases.
    void auditHolds()
    {
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), books);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
    // The first step of every case: logged in, the books' start taken.
    void addStart(Cashier &c, const std::function<void()> &then = {})
    {
        c.addLogin();
        c.add(QStringLiteral("the books as they start"), [this, then] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator()) return false;
            books = vktest::booksStart(gAdoMain, thisMonth());
            if (then) then();
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        // 1,000 won earn a point, also to a receipt without a customer.
        vktest::setPointsPayment(shop);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A cash sale without a customer, returned in return mode; then F5 on the empty row and the receipt's
    // number of the sale returned, or of its refund, with 김하늘's number: refused, nobody moved.
    void receiptPointsOnlyForASaleNeverReturned_data()
    {
        QTest::addColumn<bool>("ofTheRefund");
        QTest::newRow("the sale returned") << false;
        QTest::newRow("the refund chit") << true;
    }
    void receiptPointsOnlyForASaleNeverReturned()
    {
        QFETCH(bool, ofTheRefund);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0;
        Totals kim;
        addStart(c, [&] {
            chits = storedChits();
            kim = customer(1);
        });
        c.addTwoGoodsToSettlement(QStringLiteral("a sale without a customer"));
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        addTotalToSettlement(c, QStringLiteral("recalled; to settlement"), QStringLiteral("-2,350"));
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("the return stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            backNo = goSetBFChtNo;
        });
        addReturnModeOff(c);
        c.add(QStringLiteral("F5 on the empty entry row"), [] {
            if (!Cashier::salesScreenReady() || !gsSprText(frmMain::instance()->vaSpread1, 1, 1).isEmpty()) return false;
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("the receipt's number and 김하늘's number"), [&] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            auto *id = Cashier::child<QLineEdit>("PanStringTxt");
            if (Cashier::focus() != id) return false;
            const qint32 no = ofTheRefund ? backNo : saleNo;
            const Currency hab(chit(no).hab);
            const QString check = QString::number(giChitBarCheck(hab, glRegInt(QStringLiteral("PosChitBar1M")))).rightJustified(2, u'0');
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QString::number(no).rightJustified(6, u'0') + check);
            QTest::keyClick(id, Qt::Key_Return);
            auto *hab2 = Cashier::modal()->findChild<QLabel *>(QStringLiteral("PanHabLbl"));
            c.check(hab2 && gcTextToGum(hab2->text()) == hab, QStringLiteral("chit amount ") + (hab2 ? hab2->text() : QString()));
            auto *cst = Cashier::child<QLineEdit>("CstNoTxt");
            cst->setFocus();
            Cashier::type(QString::number(mm::firstNumber(QStringLiteral("Select CcdNo From CstCode Where CcdKey=1"))));
            QTest::keyClick(cst, Qt::Key_Return);
            auto *slip = Cashier::modal()->findChild<QCheckBox *>(QStringLiteral("CstPrintChk"));
            if (slip && slip->isChecked()) QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("Enter on 저장"), [&] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            if (Cashier::focus() == Cashier::child<QLineEdit>("CstBarcodeTxt")) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            if (Cashier::focus() != Cashier::child<QPushButton>("cmdAction0")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused; the window closed"), [&] {
            if (!Cashier::activeModalIs("CstPaddFrm") || titled(boxes, QStringLiteral("저장오류")).isEmpty()) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sales screen"), [] {
            if (Cashier::modal()) {
                if (Cashier::activeModalIs("CstPaddFrm")) Cashier::post(Qt::Key_Escape);
                return false;
            }
            return Cashier::salesScreenReady();
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const QStringList refused = titled(boxes, QStringLiteral("저장오류"));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(QStringLiteral("반품")), qPrintable(refused.first()));
        QCOMPARE(chit(saleNo).cst, qint64(0));
        QCOMPARE(chit(backNo).cst, qint64(0));
        QVERIFY2(customer(1) == kim, qPrintable(customer(1).text()));
        auditHolds();
    }

    // 김하늘's cash sale recalled by F12 + 8888: she comes back with it, F2 cannot release her, and the refund
    // moves her back to where she was.
    void aTiedRefundMovesItsOwnCustomer()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0, held = 0;
        Totals kim;
        addStart(c, [&] {
            chits = storedChits();
            kim = customer(1);
            held = hostHolds();
        });
        addCustomer(c, kKimCard, QStringLiteral("김하늘"));
        c.add(QStringLiteral("rung up"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({kRamen, kChocoPie});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        c.add(QStringLiteral("recalled with her; F2"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-5,750")) return false;
            c.check(m->lblCcdName->text() == QStringLiteral("김하늘"), QStringLiteral("customer ") + m->lblCcdName->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("refused, she stays; to settlement"), [&] {
            if (!Cashier::salesScreenReady() || titled(boxes, QStringLiteral("반품불가")).isEmpty()) return false;
            c.check(frmMain::instance()->lblCcdName->text() == QStringLiteral("김하늘"), QStringLiteral("customer released"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("the return stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(titled(boxes, QStringLiteral("반품불가")).size(), 1);
        QCOMPARE(chit(backNo).cst, qint64(1));
        QCOMPARE(chit(backNo).hab, qint64(-5750));
        QVERIFY2(customer(1).kemra == kim.kemra && customer(1).jumsu == kim.jumsu, qPrintable(customer(1).text() + u' ' + kim.text()));
        QCOMPARE(hostHolds(), held);
        auditHolds();
    }

    // A pay-back with more typed into its cash box than is owed, a free return (F12) and a return of a chit
    // (F12 + 8888): refused in words, then the exact amount stored with no change.
    void aPayBackPaysExactlyWhatIsOwed_data()
    {
        QTest::addColumn<bool>("ofAChit");
        QTest::newRow("F12 free return") << false;
        QTest::newRow("F12 8888") << true;
    }
    void aPayBackPaysExactlyWhatIsOwed()
    {
        QFETCH(bool, ofAChit);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0, held = 0;
        addStart(c, [&] {
            chits = storedChits();
            held = hostHolds();
        });
        if (ofAChit) {
            c.addGoodsToSettlement(QStringLiteral("신라면 sold"), {QString::fromLatin1(kRamen)});
            c.addCashEnter();
            c.addSave();
            addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
                ++chits;
                saleNo = goSetBFChtNo;
            });
            ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        } else {
            c.add(QStringLiteral("F12, 신라면"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                Cashier::ringUp({kRamen});
                return true;
            });
        }
        addTotalToSettlement(c, QStringLiteral("-950 to settlement"), QStringLiteral("-950"));
        addTyped(c, QStringLiteral("cash -941,041,195"), Qt::Key_F2, QStringLiteral("-941041195"));
        addRefusedInSettlement(c, boxes, QStringLiteral("refused"), QStringLiteral("결제금액오류"), QStringLiteral("반품에는 거스름돈이 없습니다"));
        addTyped(c, QStringLiteral("cash -950"), Qt::Key_F2, QStringLiteral("-950"));
        addStored(c, QStringLiteral("the return stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        const Chit back = chit(backNo);
        QCOMPARE(back.hab, qint64(-950));
        QCOMPARE(back.money, qint64(-950));
        QCOMPARE(back.change, qint64(0));
        QCOMPARE(hostHolds(), held);
        auditHolds();
    }

    // A barcode read into a voucher box of a sale, or into the cash box of a sale of nothing to pay (라면 세트
    // 할인 alone): the large change asked as the cash box asks it, answered no, nothing stored; then the sale
    // paid exactly.
    void aVoucherBoxAsksAboutALargeChange_data()
    {
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("says");
        const QString ramen = QStringLiteral("받은 현금 8,801,042,064원에서 거스름돈 8,801,041,114원을 내줍니다.");
        QTest::newRow("신라면, F6 and F7") << QString::fromLatin1(kRamen) << QStringLiteral("950") << ramen;
        QTest::newRow("라면 세트 할인, cash box") << QStringLiteral("2000000000305") << QStringLiteral("0")
                                                << QStringLiteral("받은 현금 8,801,042,064원에서 거스름돈 8,801,042,064원을 내줍니다.");
    }
    void aVoucherBoxAsksAboutALargeChange()
    {
        QFETCH(QString, goods);
        QFETCH(QString, cash);
        QFETCH(QString, says);
        vktest::MsgBoxCapture boxes(vbNo);
        Cashier c;
        c.deadlineMs = 60000;
        qint64 chits = 0;
        addStart(c, [&] { chits = storedChits(); });
        c.addGoodsToSettlement(QStringLiteral("to settlement"), {goods});
        const bool nothingToPay = cash == QStringLiteral("0");
        const QList<std::pair<Qt::Key, const char *>> boxKeys = nothingToPay ? QList<std::pair<Qt::Key, const char *>>{{Qt::Key_F2, "F2"}}
                                                                              : QList<std::pair<Qt::Key, const char *>>{{Qt::Key_F6, "F6"}, {Qt::Key_F7, "F7"}};
        for (const auto &[key, name] : boxKeys) {
            addTyped(c, QString::fromLatin1(name) + QStringLiteral(": a barcode"), key, QStringLiteral("8801042064"));
            addRefusedInSettlement(c, boxes, QString::fromLatin1(name) + QStringLiteral(": asked"), QStringLiteral("거스름돈확인"), says);
            addTyped(c, QString::fromLatin1(name) + QStringLiteral(" cleared"), key, QString(), false);
        }
        addTyped(c, QStringLiteral("the exact cash"), Qt::Key_F2, cash);
        addStored(c, QStringLiteral("stored once"), [&] { return chits + 1; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits + 1);
        const Chit sale = chit(goSetBFChtNo);
        QCOMPARE(sale.money, cash.toLongLong());
        QCOMPARE(sale.change, qint64(0));
        auditHolds();
    }

    // 이수민 holds no points and no purchases: a free return with her on the screen pays back the cash and leaves
    // her at zero. So does her own sale paid back (F12 + 8888) after a free return took part of what it gave.
    void aFreeReturnLeavesTheCustomerAtZeroAtMost_data()
    {
        QTest::addColumn<bool>("saleFirst");
        QTest::newRow("free return of 신라면") << false;
        QTest::newRow("her sale, a free return of 초코파이, the sale paid back") << true;
    }
    void aFreeReturnLeavesTheCustomerAtZeroAtMost()
    {
        QFETCH(bool, saleFirst);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint64 chits = 0;
        qint32 saleNo = 0, backNo = 0, paidBackNo = 0;
        addStart(c, [&] { chits = storedChits(); });
        addCustomer(c, kLeeCard, QStringLiteral("이수민"), [&] {
            const Totals lee = customer(3);
            c.check(lee.kemra == 0 && lee.jumsu == 0, QStringLiteral("이수민 starts at ") + lee.text());
        });
        if (saleFirst) {
            c.addGoodsToSettlement(QStringLiteral("신라면 and 초코파이 sold to her"), {QString::fromLatin1(kRamen), QString::fromLatin1(kChocoPie)});
            c.addCashEnter();
            c.addSave();
            addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
                ++chits;
                saleNo = goSetBFChtNo;
            });
            addCustomer(c, kLeeCard, QStringLiteral("이수민"));
        }
        const char *back = saleFirst ? kChocoPie : kRamen;
        c.add(QStringLiteral("F12, one goods"), [back] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({back});
            return true;
        });
        addTotalToSettlement(c, QStringLiteral("free return to settlement"), saleFirst ? QStringLiteral("-4,800") : QStringLiteral("-950"));
        c.addCashEnter();
        c.addSave();
        addStored(c, QStringLiteral("the free return stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            backNo = goSetBFChtNo;
        });
        addReturnModeOff(c);
        if (saleFirst) {
            ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
            addTotalToSettlement(c, QStringLiteral("her sale to settlement"), QStringLiteral("-5,750"));
            c.addCashEnter();
            c.addSave();
            addStored(c, QStringLiteral("her sale paid back"), [&] { return chits + 1; }, [&] { paidBackNo = goSetBFChtNo; });
            addReturnModeOff(c);
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(chit(backNo).hab, saleFirst ? qint64(-4800) : qint64(-950));
        QCOMPARE(chit(backNo).cst, qint64(3));
        if (saleFirst) {
            QCOMPARE(chit(paidBackNo).hab, qint64(-5750));
            QCOMPARE(chit(paidBackNo).cst, qint64(3));
        }
        const Totals lee = customer(3);
        QVERIFY2(lee.kemra == 0 && lee.jumsu == 0, qPrintable(lee.text()));
        auditHolds();
    }

    // 쌀 sold by card with 신라면 taken back on the same sale (F12 on its line): 28,850; or with 신라면 sold too,
    // 29,800. Paid back by its approval number (6000) and by Del: its own returned line is not goods added (nor,
    // with the same goods sold, more of them paid back), the card is cancelled for the sale and nothing else moves.
    void aCardSaleHoldingAReturnedLineIsPaidBack_data()
    {
        QTest::addColumn<bool>("byApproval");
        QTest::addColumn<bool>("ramenSoldToo");
        QTest::newRow("6000") << true << false;
        QTest::newRow("Del") << false << false;
        QTest::newRow("6000, 신라면 sold too") << true << true;
        QTest::newRow("Del, 신라면 sold too") << false << true;
    }
    void aCardSaleHoldingAReturnedLineIsPaidBack()
    {
        QFETCH(bool, byApproval);
        QFETCH(bool, ramenSoldToo);
        const QString total = ramenSoldToo ? QStringLiteral("29,800") : QStringLiteral("28,850");
        const qint64 amount = ramenSoldToo ? 29800 : 28850;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0, held = 0;
        QString approvalNo;
        addStart(c, [&] {
            chits = storedChits();
            held = hostHolds();
        });
        c.add(QStringLiteral("쌀, F12, 신라면, F12"), [ramenSoldToo] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({kRice});
            if (ramenSoldToo) Cashier::ringUp({kRamen});
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({kRamen});
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            return true;
        });
        addTotalToSettlement(c, total + QStringLiteral(" to settlement"), total);
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        addStored(c, QStringLiteral("card sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            approvalNo = sim().ledger.last().approvalNo;
        });
        if (byApproval) {
            ret::addApprovalRecall(c, [&] { return approvalNo; });
            addTotalToSettlement(c, QStringLiteral("recalled; to settlement"), u'-' + total);
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        } else {
            ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
            ret::addConfirmCancellation(c);
        }
        ret::addPayBackByCard(c, kCard, total);
        addStored(c, QStringLiteral("the pay-back stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QVERIFY2(titled(boxes, QStringLiteral("반품불가")).isEmpty(), qPrintable(mm::texts(boxes).join(u'|')));
        const Chit back = chit(backNo);
        QCOMPARE(back.hab, -amount);
        QCOMPARE(back.card, -amount);
        QCOMPARE(back.money - back.change, qint64(0));
        // The host holds nothing of the sale any more.
        QCOMPARE(hostHolds(), held);
        bool cancelled = false;
        for (const auto &e : sim().ledger) cancelled = cancelled || (e.approvalNo == approvalNo && e.cancelled);
        QVERIFY(cancelled);
        auditHolds();
    }

    // 신라면 and 초코파이 (5,750) paid all by in-house use; recalled in return mode, 신라면 taken off the return
    // and goods sold beside 초코파이: the customer pays the difference in cash, or the difference goes back as
    // in-house use as the settlement proposes it. Stored; the in-house use never comes back as cash.
    void anExchangeOnInHouseUseIsStored_data()
    {
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("total");
        QTest::addColumn<qint64>("internal");
        QTest::addColumn<qint64>("cash");
        QTest::newRow("쌀: the customer pays 25,000") << QString::fromLatin1(kRice) << QStringLiteral("25,000") << qint64(0) << qint64(25000);
        QTest::newRow("신라면: 3,850 back as in-house use") << QString::fromLatin1(kRamen) << QStringLiteral("-3,850") << qint64(-3850) << qint64(0);
    }
    void anExchangeOnInHouseUseIsStored()
    {
        QFETCH(QString, sold);
        QFETCH(QString, total);
        QFETCH(qint64, internal);
        QFETCH(qint64, cash);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 saleNo = 0, backNo = 0;
        qint64 chits = 0, held = 0;
        addStart(c, [&] {
            chits = storedChits();
            held = hostHolds();
        });
        c.addGoodsToSettlement(QStringLiteral("신라면, 초코파이"), {QString::fromLatin1(kRamen), QString::fromLatin1(kChocoPie)});
        addTyped(c, QStringLiteral("F4 5,750"), Qt::Key_F4, QStringLiteral("5750"));
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
        c.add(QStringLiteral("신라면 off the return; return mode off; sold beside by the scanner"), [this, &c, sold] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-5,750")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            c.check(m->lblHabGum->text() == QStringLiteral("-4,800"), QStringLiteral("total ") + m->lblHabGum->text());
            if (m->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            QTimer::singleShot(0, this, [this, sold] { scanPort.feed(sold.toLatin1() + '\r'); });
            return true;
        });
        addTotalToSettlement(c, QStringLiteral("the exchange to settlement"), total);
        c.addCashEnter(QStringLiteral("Enter on the empty cash box"));
        c.addSave();
        addStored(c, QStringLiteral("the exchange stored"), [&] { return chits + 1; }, [&] { backNo = goSetBFChtNo; });
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QVERIFY2(titled(boxes, QStringLiteral("반품불가")).isEmpty(), qPrintable(mm::texts(boxes).join(u'|')));
        const Chit back = chit(backNo);
        QCOMPARE(back.internal, internal);
        QCOMPARE(back.money - back.change, cash);
        QCOMPARE(hostHolds(), held);
        auditHolds();
    }
    // 신라면 and 새우깡 (2,350) sold with 10% off, the rest in cash. Return mode pays back 새우깡, then 신라면: F1
    // gives no second discount, and Enter on the empty cash box proposes each goods' share of what was paid,
    // which is stored; the discount goes back as discount, the cash as it was taken.
    void aReturnPaysEachGoodsItsShare()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        qint32 saleNo = 0;
        QList<qint32> backs;
        qint64 chits = 0;
        addStart(c, [&] { chits = storedChits(); });
        c.addTwoGoodsToSettlement(QStringLiteral("신라면, 새우깡"));
        c.addSettlementKey(QStringLiteral("F1"), Qt::Key_F1);
        c.add(QStringLiteral("10%"), [] {
            auto *rate = qobject_cast<QInputDialog *>(Cashier::modal());
            if (!rate || !rate->isActiveWindow() || !Cashier::focus()) return false;
            Cashier::type(QStringLiteral("10"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("the rest in cash"));
        c.addSave();
        addStored(c, QStringLiteral("sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
        });
        for (const bool first : {true, false}) {
            addReturnModeOff(c);
            ret::addReturnModeRecall(c, [&] { return QString::number(saleNo); });
            c.add(first ? QStringLiteral("신라면 off; to settlement") : QStringLiteral("신라면 left; to settlement"), [&c, first] {
                frmMain *m = frmMain::instance();
                if (!Cashier::salesScreenReady()) return false;
                if (first) {
                    if (m->lblHabGum->text() != QStringLiteral("-2,350")) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                    QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                    // Down to the empty row, where Enter settles.
                    QTest::keyClick(Cashier::focus(), Qt::Key_Down);
                }
                const QString want = first ? QStringLiteral("-1,400") : QStringLiteral("-950");
                c.check(m->lblHabGum->text() == want, QStringLiteral("total ") + m->lblHabGum->text());
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.add(QStringLiteral("F1"), [&boxes] {
                if (!Cashier::cashBox()) return false;
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                return true;
            });
            c.add(QStringLiteral("refused; Enter on the empty cash box"), [&c, &boxes] {
                if (!Cashier::cashBox() || titled(boxes, QStringLiteral("전체할인")).isEmpty()) return false;
                c.check(titled(boxes, QStringLiteral("전체할인")).first().contains(QStringLiteral("반품에는 할인을 넣을 수 없습니다")),
                        titled(boxes, QStringLiteral("전체할인")).first());
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                return true;
            });
            c.addSave();
            addStored(c, QStringLiteral("paid back"), [&] { return chits + 1; }, [&] {
                ++chits;
                backs << goSetBFChtNo;
            });
        }
        addReturnModeOff(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(backs.size(), 2);
        const QString t = mm::monTable("PanChit");
        const auto of = [&t](const char *col, qint32 no) {
            return vktest::scalarOf(gAdoMain, QStringLiteral("Select %1 From %2 Where PctChtNo=%3").arg(QLatin1String(col), t).arg(no));
        };
        const qint64 discount = of("PctSss4", saleNo), paid = of("PctHab", saleNo) - discount;
        QVERIFY(discount > 0);
        // 새우깡's 1,400 of 2,350: no more than its share of what was paid, the rest of it as discount.
        const qint64 shrimpCash = -(of("PctMoney", backs[0]) - of("PctCGum", backs[0]));
        QVERIFY2(shrimpCash <= (1400 * paid + 2349) / 2350, qPrintable(QString::number(shrimpCash)));
        QCOMPARE(shrimpCash - of("PctSss4", backs[0]), qint64(1400));
        // Both together: the cash taken and the discount given, to the won.
        qint64 cashBack = 0, discountBack = 0;
        for (qint32 b : backs) {
            cashBack += of("PctMoney", b) - of("PctCGum", b);
            discountBack += of("PctSss4", b);
        }
        QCOMPARE(-cashBack, of("PctMoney", saleNo) - of("PctCGum", saleNo));
        QCOMPARE(-discountBack, discount);
        auditHolds();
    }
};

VK_PROGRAM_TEST_MAIN(TstPayBackRulesE2e)
#include "tst_pay_back_rules_e2e_db.moc"
