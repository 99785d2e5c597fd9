// A customer's points sale and its return, played by the cashier's keys on the running program with points
// payment switched on as the shop sets it (its points settings in the shop database): 김하늘 buys 초코파이 and
// 새우깡 (6,200), pays 1,000 by points and the rest in cash or by card; the return gives back the 1,000 points
// and takes back the points and the purchase amount the sale earned, whichever way the sale comes back
// (Del 거래취소, a correction, F12 with 8888, 6000 by approval); a chit paid back takes back its grade bonus
// too. The customer's row and the list rows of sale and return are checked on the shop and the terminal.
#include <QtTest>

#include <QLineEdit>
#include <QRadioButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kCustomerCard = QStringLiteral("2910000000017"); // 김하늘
const char *const kChocoPie = "8801117750408";                  // 4,800
const char *const kShrimp = "8801019306402";                    // 1,400

// The customer's six running totals.
struct Totals {
    qint64 tcnt = 0, tkemra = 0, tjumsu = 0, cnt = 0, kemra = 0, jumsu = 0;
    bool operator==(const Totals &) const = default;
    QString text() const
    {
        return QStringLiteral("visits %1/%2 bought %3/%4 points %5/%6").arg(tcnt).arg(cnt).arg(tkemra).arg(kemra).arg(tjumsu).arg(jumsu);
    }
};

Totals customer()
{
    Totals t;
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu From CstCode "
                                                           "Where CcdKey=1")))
        > 0)
        t = {gcVal(rs->field(0)).wholeTrunc(), gcVal(rs->field(1)).wholeTrunc(), gcVal(rs->field(2)).wholeTrunc(),
             gcVal(rs->field(3)).wholeTrunc(), gcVal(rs->field(4)).wholeTrunc(), gcVal(rs->field(5)).wholeTrunc()};
    CloseRs(rs);
    return t;
}

// What a chit gave the customer, as its list row and header hold it: amount, points, points paid (won),
// amount and points after it, the grade's fixed bonus among the points, and the points its receipt may claim.
struct Given {
    qint64 gum01 = 0, gum02 = 0, gum05 = 0, gum03 = 0, gum04 = 0, gum10 = 0, chk = 0;
    bool found = false;
    QString text() const
    {
        return QStringLiteral("added %1 won %2 points (bonus %3), paid %4, after %5 won %6 points, claim %7")
            .arg(gum01).arg(gum02).arg(gum10).arg(gum05).arg(gum03).arg(gum04).arg(chk);
    }
};

Given given(const DbConn &c, const char *list, const char *chit, qint32 no)
{
    Given g;
    RsPtr rs;
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PclGum01, PclGum02, PclGum05, PclGum03, PclGum04, PclGum10 From %1 Where PclChtNo=?")
                                         .arg(mm::monTable(list)),
                                     {no}))
        > 0) {
        g = {gcVal(rs->field(0)).wholeTrunc(), gcVal(rs->field(1)).wholeTrunc(), gcVal(rs->field(2)).wholeTrunc(),
             gcVal(rs->field(3)).wholeTrunc(), gcVal(rs->field(4)).wholeTrunc(), gcVal(rs->field(5)).wholeTrunc()};
        g.found = true;
    }
    CloseRs(rs);
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctChk From %1 Where PctChtNo=?").arg(mm::monTable(chit)), {no})) > 0)
        g.chk = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return g;
}

qint64 chitCount()
{
    return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT")));
}

// The number of the chit stored after `after` whose total has the sign asked.
qint32 chitAfter(qint32 after, bool positive)
{
    return qint32(vktest::scalarOf(gAdoMain, QStringLiteral("Select PctChtNo From %1 Where PctChtNo>%2 And PctHab%3 Order By PctChtNo")
                                                 .arg(mm::monTable("PanChit"))
                                                 .arg(after)
                                                 .arg(positive ? QStringLiteral(">0") : QStringLiteral("<0"))));
}

enum class Pay { PointsCash, PointsCard, Cash };
enum class Back { Cancelled, Corrected, ByChitF12, ByApproval };

struct Case {
    QString name;
    Pay pay;
    Back back;
    bool withCustomer = true;
    // The grade's fixed bonus the shop gives 김하늘's grade while this sale and its return are made.
    int bonus = 0;
    // As the program leaves them.
    Totals before, afterSale, afterReturn;
    qint32 saleNo = 0, backNo = 0, newNo = 0;
};

QList<Case> cases()
{
    return {
        {QStringLiteral("points and cash, Del 거래취소"), Pay::PointsCash, Back::Cancelled},
        {QStringLiteral("points and card, Del 거래취소"), Pay::PointsCard, Back::Cancelled},
        {QStringLiteral("points and cash, corrected and paid again in cash"), Pay::PointsCash, Back::Corrected},
        {QStringLiteral("points and cash, F12 8888 with the points given back"), Pay::PointsCash, Back::ByChitF12},
        {QStringLiteral("points and card, 6000 with the points given back"), Pay::PointsCard, Back::ByApproval},
        {QStringLiteral("cash without a customer, Del 거래취소"), Pay::Cash, Back::Cancelled, false},
        // Last: a card sale's save keeps the grade rules its screen had before (they are read at a save request).
        {QStringLiteral("points and cash with the grade's bonus of 50, Del 거래취소"), Pay::PointsCash, Back::Cancelled, true, 50},
    };
}

// In the settlement window's cash box: 1,000 by points (F8), then the rest in cash (F2, Enter) or by card (F3).
void addPointsThen(Cashier &c, Pay pay)
{
    c.add(QStringLiteral("F8: 1,000 by points"), [&c, pay] {
        QLineEdit *cash = Cashier::cashBox();
        if (!cash) return false;
        QTest::keyClick(cash, Qt::Key_F8);
        c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtCustJum"), QStringLiteral("not in the points box"));
        Cashier::type(QStringLiteral("1000"));
        if (pay == Pay::PointsCard) {
            Cashier::post(Qt::Key_F3);
            return true;
        }
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        c.check(Cashier::focus() == cash, QStringLiteral("not back in the cash box"));
        QTest::keyClick(cash, Qt::Key_Return);
        return true;
    });
}

// The shop's point-up for 김하늘's grade (3), as its office sets it: a fixed bonus of `points` on every sale,
// or none. False when the shop database refused.
bool setGradeBonus(int points)
{
    bool ok = true;
    for (const char *key : {"PosCstPointUpSelt03", "PosCstPointUpAdd03"})
        ok = ok && gAdoMain->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where RegKey=?"), {QString::fromLatin1(key)}));
    if (points == 0) return ok;
    for (const auto &[key, value] : {std::pair{"PosCstPointUpSelt03", 1}, std::pair{"PosCstPointUpAdd03", points}})
        ok = ok && gAdoMain->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                                  {QString::fromLatin1(key), value, QString()}));
    return ok;
}

// Waits for the sales screen with `count` chits stored at the counter.
void addStored(Cashier &c, const QString &name, qint64 count, const std::function<void()> &then)
{
    c.add(name, [count, then] {
        if (!Cashier::salesScreenReady() || chitCount() != count) return false;
        then();
        return true;
    });
}

} // namespace

class TstPointsReturnE2e : public QObject {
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

    void eachReturnGivesBackWhatItsSaleMoved()
    {
        vktest::MsgBoxCapture boxes;
        QList<Case> all = cases();
        Cashier c;
        c.deadlineMs = 180000;
        c.addLogin();
        qint64 chits = 0;
        for (Case &k : all) {
            c.add(k.name + QStringLiteral(": the customer's card"), [&c, &k] {
                if (!Cashier::salesScreenReady()) return false;
                if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                k.before = customer();
                if (k.bonus != 0) c.check(setGradeBonus(k.bonus), QStringLiteral("grade bonus not set"));
                if (k.withCustomer) {
                    Cashier::type(kCustomerCard);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                }
                return true;
            });
            c.add(k.name + QStringLiteral(": rung up"), [&k] {
                frmMain *m = frmMain::instance();
                if (!Cashier::salesScreenReady() || (k.withCustomer && m->lblCcdName->text() != QStringLiteral("김하늘"))) return false;
                Cashier::ringUp({kChocoPie, kShrimp});
                Cashier::post(Qt::Key_Return);
                return true;
            });
            if (k.pay == Pay::Cash) {
                c.addCashEnter();
                c.addSave();
            } else {
                addPointsThen(c, k.pay);
                if (k.pay == Pay::PointsCard) ret::addCardOnScreen(c, kCard, QStringLiteral("5,200"));
                else c.addSave();
            }
            addStored(c, k.name + QStringLiteral(": sale stored"), ++chits, [&k] {
                k.saleNo = goSetBFChtNo;
                k.afterSale = customer();
            });

            switch (k.back) {
            case Back::Cancelled:
                ret::addCorrectionFrame(c, [&k] { return k.saleNo; }, [] {});
                ret::addConfirmCancellation(c);
                if (k.pay == Pay::PointsCard) ret::addPayBackByCard(c, kCard, QStringLiteral("5,200"));
                else ret::addPayBackByCash(c);
                break;
            case Back::Corrected:
                c.add(QStringLiteral("Del"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                    return true;
                });
                c.add(QStringLiteral("the chit's number, 수정기록 (F1)"), [&k] {
                    frmMain *m = frmMain::instance();
                    if (Cashier::focus() != m->txtChtNoX) return false;
                    Cashier::type(QString::number(k.saleNo));
                    QTest::keyClick(m->txtChtNoX, Qt::Key_F1);
                    QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
                    return true;
                });
                c.add(QStringLiteral("확인: the lines stay to be paid again"), [&c] {
                    frmMain *m = frmMain::instance();
                    if (Cashier::focus() != m->cmdSave) return false;
                    c.check(m->ChtWrite0Opt->isChecked(), QStringLiteral("수정기록 not chosen"));
                    QTest::keyClick(m->cmdSave, Qt::Key_Space);
                    return true;
                });
                c.add(QStringLiteral("the corrected sale to settlement"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addCashEnter(QStringLiteral("the corrected sale in cash"));
                // The sale took no card: it is paid back with the corrected sale, in its store.
                c.addSave();
                ++chits;
                break;
            case Back::ByChitF12:
            case Back::ByApproval:
                if (k.back == Back::ByChitF12) ret::addReturnModeRecall(c, [&k] { return QString::number(k.saleNo); });
                else ret::addApprovalRecall(c, [] { return gpCardLibSimulator()->openApprovals().last().approvalNo; });
                c.add(QStringLiteral("the return with its customer to settlement"), [&c] {
                    frmMain *m = frmMain::instance();
                    if (!Cashier::salesScreenReady() || m->lblCcdName->text().isEmpty()) return false;
                    c.check(m->lblHabGum->text() == QStringLiteral("-6,200"), QStringLiteral("total ") + m->lblHabGum->text());
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                addPointsThen(c, k.pay);
                if (k.pay == Pay::PointsCard) ret::addCardOnScreen(c, kCard, QStringLiteral("5,200"), true);
                else c.addSave();
                break;
            }
            addStored(c, k.name + QStringLiteral(": return stored"), ++chits, [&c, &k] {
                k.afterReturn = customer();
                k.backNo = goSetBFChtNo;
                if (k.bonus != 0) c.check(setGradeBonus(0), QStringLiteral("grade bonus not taken off"));
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        const int caught = PosApplication::caughtCount();
        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n') + QStringLiteral("\nmessages: ") + mm::texts(boxes).join(u'|')));
        QVERIFY(c.finished());
        QCOMPARE(PosApplication::caughtCount(), caught);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(mm::texts(boxes).join(u'|')));

        for (Case &k : all) {
            const QString name = k.name;
            QVERIFY2(k.saleNo != 0 && k.backNo != 0, qPrintable(name));
            if (k.back == Back::Corrected) {
                k.newNo = chitAfter(k.saleNo, true);
                k.backNo = chitAfter(k.saleNo, false);
                QVERIFY2(k.newNo != 0 && k.backNo != 0, qPrintable(name));
            }
            for (const auto &[conn, list, chit] : {std::tuple{gAdoMain, "PanList", "PanChit"}, std::tuple{gAdoPos, "PanListT", "PanChitT"}}) {
                const Given sale = given(conn, list, chit, k.saleNo), back = given(conn, list, chit, k.backNo);
                QVERIFY2(sale.found && back.found, qPrintable(name));
                // The return's list row is its sale's turned: what it adds, what it pays by points, its bonus,
                // what a receipt may claim.
                QVERIFY2(back.gum01 == -sale.gum01 && back.gum02 == -sale.gum02 && back.gum05 == -sale.gum05 && back.chk == -sale.chk
                             && back.gum10 == -sale.gum10,
                         qPrintable(name + QStringLiteral("\nsale ") + sale.text() + QStringLiteral("\nback ") + back.text()));
                if (k.withCustomer) {
                    QVERIFY2(back.gum03 == k.afterReturn.kemra && back.gum04 == k.afterReturn.jumsu, qPrintable(name + u' ' + back.text()));
                    // 5,200 earns 6 points (and the grade's bonus); the 1,000 paid in points stand for
                    // 1,000,000 won of purchases.
                    if (k.pay != Pay::Cash)
                        QVERIFY2(sale.gum02 == 6 + k.bonus - 1000 && sale.gum10 == k.bonus && sale.gum05 == 1000 && sale.gum01 == 5200 - 1000000,
                                 qPrintable(name + u' ' + sale.text()));
                } else {
                    QVERIFY2(sale.chk == 7, qPrintable(name + u' ' + sale.text()));
                }
            }
            if (!k.withCustomer) {
                QCOMPARE(k.afterReturn, k.before);
                continue;
            }
            // The sale: 6 points earned with the bonus, 1,000 spent; the lifetime totals count only what it earned.
            const Totals sold{k.before.tcnt + 1, k.before.tkemra + 5200, k.before.tjumsu + 6 + k.bonus,
                              k.before.cnt + 1,  k.before.kemra + 5200 - 1000000, k.before.jumsu + 6 + k.bonus - 1000};
            QVERIFY2(k.afterSale == sold, qPrintable(name + u'\n' + k.afterSale.text() + u'\n' + sold.text()));
            // The return takes back exactly that; a visit counts. A correction leaves its new sale, paid in cash.
            Totals back = k.before;
            back.tcnt += 2;
            back.cnt += 2;
            if (k.back == Back::Corrected) {
                back.tcnt += 1;
                back.cnt += 1;
                back.tkemra += 6200;
                back.kemra += 6200;
                back.tjumsu += 7;
                back.jumsu += 7;
            }
            QVERIFY2(k.afterReturn == back, qPrintable(name + u'\n' + k.afterReturn.text() + u'\n' + back.text()));
        }
        // The card was paid back through its cancellations, nothing held at the host.
        QVERIFY(gpCardLibSimulator()->openApprovals().isEmpty());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstPointsReturnE2e)
#include "tst_points_return_e2e_db.moc"
