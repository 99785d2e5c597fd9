// Windows that put a stored chit or a customer on the sales screen, left without storing, by the cashier's keys on
// the sample shop: the next walk-in sale is booked to nobody unless the cashier had brought a customer before the
// window; Esc leaves the correction frame at every step, Tab never takes the keyboard out of it, and a keyboard
// scanner's code never pays a chit back from it; a correction whose lines are deleted is over; a credit chit being
// taken over is not held. The shop's rows are read after each.
#include <QtTest>

#include <QElapsedTimer>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

using namespace credit;

const QString kCard = QStringLiteral("9410123412341234");
const QString kHaneul = QStringLiteral("2910000000017"); // 김하늘, customer 1, no partner
const QString kSeojunCard = QStringLiteral("2910000000024"); // 박서준, customer 2, partner 보크식당
const int kSeojun = 2;
// A keyboard scanner types a code far faster than the burst gap.
const int kScannerMsPerKey = 4;

// A figure of the month's chits, the chit table named by %1.
qint64 number(const QString &sql) { return mm::firstNumber(QString(sql).replace(QStringLiteral("%1"), mm::monTable("PanChit"))); }

// A customer's purchases and points as the shop holds them.
QString customerFigures(int cstKey)
{
    return QStringLiteral("%1/%2")
        .arg(mm::firstNumber(QStringLiteral("Select CcdKemra From CstCode Where CcdKey=%1").arg(cstKey)))
        .arg(mm::firstNumber(QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=%1").arg(cstKey)));
}

// A stored chit's customer and partner: "customer key/partner number".
QString chitParties(qint32 chtNo)
{
    return QStringLiteral("%1/%2")
        .arg(number(QStringLiteral("Select PctCstKey From %1 Where PctChtNo=") + QString::number(chtNo)))
        .arg(mm::firstNumber(QStringLiteral("Select TcdNo From TrsCode Where TcdKey=")
                             + QString::number(number(QStringLiteral("Select PctTrsKey From %1 Where PctChtNo=") + QString::number(chtNo)))));
}

qint64 chitsStored() { return number(QStringLiteral("Select Count(*) From %1")); }

// The sales parked on this counter: held and sent for delivery.
qint64 parked()
{
    qint64 n = 0;
    for (const char *table : {"WatChitT", "BdlChit"}) {
        RsPtr rs;
        if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Count(*) From ") + QLatin1String(table))) > 0) n += gcVal(rs->field(0)).wholeTrunc();
        CloseRs(rs);
    }
    return n;
}

// Keys at whatever has the keyboard, each once the window in front has it: the correction frame while it is open,
// else the sales grid (or the closing button an Esc there gave it to) once a recall has given it back, else the window
// in front.
void addKeys(Cashier &c, const QString &name, const QList<Qt::Key> &keys)
{
    for (Qt::Key k : keys)
        c.add(name, [k] {
            frmMain *m = frmMain::instance();
            QWidget *f = Cashier::focus();
            if (!f || !f->isEnabled() || (Cashier::modal() && !Cashier::modal()->isActiveWindow())) return false;
            const bool onScreen = f == m->cmdTerMinate || (f == m->vaSpread1 && f->isEnabled()) || m->fraChtNoX->isAncestorOf(f);
            if (!Cashier::modal() && !onScreen) return false;
            Cashier::post(k);
            return true;
        });
}

// On the sales screen: `code` typed in the code cell and Enter.
void addCode(Cashier &c, const QString &code)
{
    c.add(code, [code] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::type(code);
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// 신라면 paid in cash, the whole amount: its chit number into `chit`.
void addCashSale(Cashier &c, qint32 &chit)
{
    c.addGoodsToSettlement(QStringLiteral("신라면"), {kRamen});
    c.addCashEnter();
    c.addSave();
    c.add(QStringLiteral("cash sale stored"), [&chit] {
        if (!Cashier::salesScreenReady()) return false;
        chit = goSetBFChtNo;
        return true;
    });
}

// 박서준 and 신라면 stored as `kind` ("credit", "cash", "card", or "collection": a credit sale and 950 of it
// collected); the chit to recall into `chit`, the card's approval into `approval`. "held": the sale held, nothing
// stored.
void addHisSale(Cashier &c, const QString &kind, qint32 &chit, QString &approval)
{
    addPartnerBuyer(c);
    if (kind == QLatin1String("held") || kind == QLatin1String("delivery")) {
        const bool held = kind == QLatin1String("held");
        c.add(held ? QStringLiteral("신라면, PgDn") : QStringLiteral("신라면, 4444"), [held] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809"});
            if (!held) Cashier::type(QStringLiteral("4444"));
            Cashier::post(held ? Qt::Key_PageDown : Qt::Key_Return);
            return true;
        });
        if (!held)
            c.add(QStringLiteral("one copy of its slip"), [] {
                auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
                if (!box || !box->isActiveWindow()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
        return;
    }
    c.addGoodsToSettlement(QStringLiteral("신라면"), {kRamen});
    if (kind == QLatin1String("cash")) {
        c.addCashEnter();
        c.addSave();
    } else if (kind == QLatin1String("card")) {
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
    } else {
        addAllOnCredit(c, "frmCash");
    }
    c.add(QStringLiteral("his sale stored"), [&chit, &approval] {
        if (!Cashier::salesScreenReady()) return false;
        chit = goSetBFChtNo;
        approval = vktest::hostLedger().isEmpty() ? QString() : vktest::hostLedger().last().approvalNo;
        return true;
    });
    if (kind != QLatin1String("collection")) return;
    addCollectionWindow(c);
    c.add(QStringLiteral("950 collected"), [] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        QLineEdit *box = mm::box("txtOiIpgum");
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("950"));
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("collection stored"), [&chit] {
        if (!Cashier::salesScreenReady()) return false;
        chit = qint32(number(QStringLiteral("Select Max(PctChtNo) From %1 Where PctSss2=9")));
        return true;
    });
}

// Del on the sales screen: the correction frame.
void addDel(Cashier &c)
{
    c.add(QStringLiteral("Del"), [] {
        if (!Cashier::salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
        return true;
    });
}

// The window `window` opened by its keys, on the chit `chit` (or its card's `approval`).
void addWindow(Cashier &c, const QString &window, const qint32 &chit, const QString &approval)
{
    if (window.startsWith(QLatin1String("Del yymmdd"))) {
        // The chit as its receipt names it, 확인 by Enter.
        addDel(c);
        c.add(QStringLiteral("yymmdd-N, Enter"), [&chit] {
            if (Cashier::focus() != frmMain::instance()->txtChtNoX) return false;
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd-")) + QString::number(chit));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("확인: Enter"), [] {
            if (Cashier::focus() != frmMain::instance()->cmdSave) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the pay-back's settlement"), [] { return Cashier::activeModalIs("frmCash"); });
    } else if (window == QStringLiteral("Del 수정기록")) {
        // The chit, 수정기록 (F1), Enter; 확인: the recalled sale is on the screen to be corrected.
        addDel(c);
        c.add(QStringLiteral("chit, F1, Enter"), [&chit] {
            if (Cashier::focus() != frmMain::instance()->txtChtNoX) return false;
            Cashier::type(QString::number(chit));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("확인"), [&c] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->cmdSave) return false;
            c.check(m->ChtWrite0Opt->isChecked(), QStringLiteral("수정기록 not chosen"));
            Cashier::post(Qt::Key_Space);
            return true;
        });
        c.add(QStringLiteral("the correction on the screen"), [&c] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->fraChtNoX->isVisible()) return false;
            c.check(m->CwtStatLbl->text() == QStringLiteral("수정작업"), QStringLiteral("status ") + m->CwtStatLbl->text());
            return true;
        });
    } else if (window.startsWith(QLatin1String("Del"))) {
        ret::addCorrectionFrame(c, [&chit] { return chit; }, [] {});
        // 확인: the pay-back's settlement opens.
        if (window == QStringLiteral("Del 확인")) {
            ret::addConfirmCancellation(c);
            c.add(QStringLiteral("the pay-back's settlement"), [] { return Cashier::activeModalIs("frmCash"); });
        }
    } else if (window == QLatin1String("F12 8888")) {
        ret::addReturnModeRecall(c, [&chit] { return QString::number(chit); });
    } else if (window == QLatin1String("6000")) {
        ret::addApprovalRecall(c, [&approval] { return approval; });
    } else if (window == QLatin1String("3000")) {
        addTakeOverPick(c, [&chit] { return chit; });
    } else if (window == QLatin1String("PgDn")) {
        c.add(QStringLiteral("PgDn: the held sales"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_PageDown);
            return true;
        });
        c.add(QStringLiteral("the held sale picked"), [] {
            if (!Cashier::activeModalIs("frmWait") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
    } else if (window == QLatin1String("4444")) {
        c.add(QStringLiteral("4444: the delivery chits"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::type(QStringLiteral("4444"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the delivery chit picked"), [] {
            if (!Cashier::activeModalIs("frmBdlChit") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
    } else if (window.startsWith(QLatin1String("5000"))) {
        addCollectionWindow(c);
        // "5000 collected": 5000 in its cash box and Enter; the collection stored closes the window.
        if (window != QLatin1String("5000"))
            c.add(QStringLiteral("5000 collected"), [] {
                if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
                QLineEdit *box = mm::box("txtOiIpgum");
                box->selectAll();
                QTest::keyClicks(box, QStringLiteral("5000"));
                QTest::keyClick(box, Qt::Key_Return);
                return true;
            });
    }
}

} // namespace

class TstWindowLeftE2e : public QObject {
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
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 박서준's chit (or his partner) put on the screen by a window, which is left without storing; then 신라면 is
    // sold for cash. The walk-in sale is booked to nobody and the walk-in partner, or to the customer the cashier
    // had brought before the window; 박서준's purchases and points stay as they were.
    void walkInSaleAfterWindowLeft_data()
    {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("brought");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<Qt::Key>>("leave");
        QTest::addColumn<QString>("walkIn");
        const QList<Qt::Key> esc3{Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape};
        const QList<Qt::Key> lineDeleted{Qt::Key_Up, Qt::Key_F9};
        QTest::newRow("Del: his credit chit, Esc") << "credit" << "" << "Del" << esc3 << "0/88000";
        QTest::newRow("Del: his collection chit, Esc") << "collection" << "" << "Del" << esc3 << "0/88000";
        QTest::newRow("Del: his credit chit, 확인, Esc from the pay-back") << "credit" << "" << "Del 확인" << QList<Qt::Key>{Qt::Key_Escape}
                                                                           << "0/88000";
        QTest::newRow("Del over 김하늘: his credit chit, Esc") << "credit" << kHaneul << "Del" << esc3 << "1/88000";
        QTest::newRow("Del over 김하늘: his credit chit, 확인, Esc from the pay-back")
            << "credit" << kHaneul << "Del 확인" << QList<Qt::Key>{Qt::Key_Escape} << "1/88000";
        QTest::newRow("F12 8888: his cash chit, its line deleted")
            << "cash" << "" << "F12 8888" << (lineDeleted + QList<Qt::Key>{Qt::Key_F12}) << "0/88000";
        QTest::newRow("6000: his card chit, its line deleted") << "card" << "" << "6000" << lineDeleted << "0/88000";
        QTest::newRow("3000: his credit chit taken over, its line deleted") << "credit" << "" << "3000" << lineDeleted << "0/88000";
        QTest::newRow("3000 over 김하늘: his credit chit taken over, its line deleted")
            << "credit" << kHaneul << "3000" << lineDeleted << "1/88000";
        QTest::newRow("PgDn: his held sale, its line deleted") << "held" << "" << "PgDn" << lineDeleted << "0/88000";
        QTest::newRow("4444 over 김하늘: his delivery chit, its line deleted") << "delivery" << kHaneul << "4444" << lineDeleted << "1/88000";
        QTest::newRow("5000: his partner's collection, Esc") << "" << "" << "5000" << QList<Qt::Key>{Qt::Key_Escape} << "0/88000";
        QTest::newRow("5000: 5000 collected for his partner") << "" << "" << "5000 collected" << QList<Qt::Key>{} << "0/88000";
        QTest::newRow("Del 수정기록: his credit chit, its line deleted") << "credit" << "" << "Del 수정기록" << lineDeleted << "0/88000";
        QTest::newRow("Del 수정기록: his card chit, its line deleted") << "card" << "" << "Del 수정기록" << lineDeleted << "0/88000";
        QTest::newRow("Del 수정기록 over 김하늘: his credit chit, its line deleted")
            << "credit" << kHaneul << "Del 수정기록" << lineDeleted << "1/88000";
        QTest::newRow("Del yymmdd-N: his credit chit, 확인 by Enter, Esc from the pay-back")
            << "credit" << "" << "Del yymmdd 확인" << QList<Qt::Key>{Qt::Key_Escape} << "0/88000";
        QTest::newRow("Del yymmdd-N over 김하늘: his credit chit, 확인 by Enter, Esc from the pay-back")
            << "credit" << kHaneul << "Del yymmdd 확인" << QList<Qt::Key>{Qt::Key_Escape} << "1/88000";
    }
    void walkInSaleAfterWindowLeft()
    {
        QFETCH(QString, sale);
        QFETCH(QString, brought);
        QFETCH(QString, window);
        QFETCH(QList<Qt::Key>, leave);
        QFETCH(QString, walkIn);
        qint32 chit = 0, walkInChit = 0;
        qint64 chits = 0;
        QString approval, before, after, parties, shown;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        if (!sale.isEmpty()) addHisSale(c, sale, chit, approval);
        if (!brought.isEmpty()) addCode(c, brought);
        addWindow(c, window, chit, approval);
        addKeys(c, QStringLiteral("left"), leave);
        c.add(QStringLiteral("back on the sales screen"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->fraChtNoX->isVisible() || !m->vaSpread1->isEnabled()) return false;
            before = customerFigures(kSeojun);
            chits = chitsStored();
            shown = QStringLiteral("%1/%2/%3").arg(m->lblCcdName->text().trimmed(), m->txtTrsNo->text().trimmed(), m->CwtStatLbl->text());
            return true;
        });
        addCashSale(c, walkInChit);
        c.add(QStringLiteral("the walk-in sale's rows"), [&] {
            after = customerFigures(kSeojun);
            parties = chitParties(walkInChit);
            chits = chitsStored() - chits;
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);

        QVERIFY(walkInChit != chit);
        // What the screen showed (customer, partner, correction), the walk-in chit's customer and partner, the
        // chits it stored, and 박서준's purchases and points after it.
        const QString haneul = walkIn.startsWith(u'1') ? QStringLiteral("김하늘") : QString();
        QCOMPARE(shown + u' ' + parties + u' ' + QString::number(chits) + u' ' + after,
                 haneul + QStringLiteral("/88000/ ") + walkIn + QStringLiteral(" 1 ") + before);
    }

    // 김하늘's sale recalled to be paid back (Del: her cash chit, focus on "확인"; 6000: her card chit; F12 8888:
    // her cash chit), then Esc, or a keyboard scanner reading 비닐봉투 and its Enter. Nothing is paid back: no
    // settlement opens, no chit is stored; and once left, the screen is empty and booked to nobody.
    void payBackNeverByEscOrScanner_data()
    {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<Qt::Key>>("leave");
        const QList<Qt::Key> none;
        QTest::newRow("Del: Esc at 확인") << "cash" << "Del" << QStringList{"Esc"} << none;
        QTest::newRow("Del: F1, Esc") << "cash" << "Del" << QStringList{"F1", "Esc"} << none;
        QTest::newRow("Del: a scanner's code at 확인, Esc") << "cash" << "Del" << QStringList{"scan", "Esc"} << none;
        QTest::newRow("6000: a scanner's code on the pay-back") << "card" << "6000" << QStringList{"scan", "Enter"}
                                                                << QList<Qt::Key>{Qt::Key_Up, Qt::Key_F9};
        QTest::newRow("F12 8888: a scanner's code on the pay-back")
            << "cash" << "F12 8888" << QStringList{"scan"} << QList<Qt::Key>{Qt::Key_Up, Qt::Key_F9, Qt::Key_Up, Qt::Key_F9, Qt::Key_F12};
    }
    void payBackNeverByEscOrScanner()
    {
        QFETCH(QString, sale);
        QFETCH(QString, window);
        QFETCH(QStringList, keys);
        QFETCH(QList<Qt::Key>, leave);
        qint32 chit = 0;
        qint64 chits = 0;
        QString approval, figures, parties;
        QStringList seen;
        vktest::ShownBoxes boxes;
        Cashier c;
        c.addLogin();
        addCode(c, kHaneul);
        if (sale == QLatin1String("card")) {
            c.addGoodsToSettlement(QStringLiteral("신라면"), {kRamen});
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addCardApproval(c, kCard);
            c.add(QStringLiteral("card sale stored"), [&] {
                if (!Cashier::salesScreenReady() || vktest::hostLedger().isEmpty()) return false;
                chit = goSetBFChtNo;
                approval = vktest::hostLedger().last().approvalNo;
                return true;
            });
        } else {
            addCashSale(c, chit);
        }
        c.add(QStringLiteral("her figures"), [&] {
            chits = chitsStored();
            figures = customerFigures(1);
            return true;
        });
        addWindow(c, window, chit, approval);
        for (const QString &k : keys) {
            if (k == QLatin1String("scan")) {
                c.add(QStringLiteral("a keyboard scanner reads 비닐봉투"), [&c, window] {
                    frmMain *m = frmMain::instance();
                    const bool ready = window == QLatin1String("Del") ? Cashier::focus() == m->cmdSave : Cashier::salesScreenReady();
                    if (!ready || (!m->vaSpread1->isEnabled() && window != QLatin1String("Del"))) return false;
                    Cashier::scanByKeyboard(QStringLiteral("2000000000268"), kScannerMsPerKey);
                    return true;
                });
                auto *since = new QElapsedTimer;
                c.add(QStringLiteral("nothing paid back"), [&, since] {
                    if (!since->isValid()) since->start();
                    // Every key of the code has come by then.
                    if (since->elapsed() < 500) {
                        if (Cashier::modal()) seen << Cashier::modal()->objectName();
                        return false;
                    }
                    delete since;
                    c.check(!seen.contains(QStringLiteral("frmCash")), QStringLiteral("a settlement opened"));
                    c.check(chitsStored() == chits, QStringLiteral("stored"));
                    return true;
                });
            } else {
                static const QHash<QString, Qt::Key> named{{"Esc", Qt::Key_Escape}, {"F1", Qt::Key_F1}, {"Enter", Qt::Key_Return}};
                addKeys(c, k, {named.value(k)});
            }
        }
        addKeys(c, QStringLiteral("left"), leave);
        c.add(QStringLiteral("back on the sales screen"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->fraChtNoX->isVisible() || !m->vaSpread1->isEnabled()) return false;
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("a line stays: ") + gsSprText(m->vaSpread1, 1, 1));
            c.check(gtCstCode.CcdKey.isZero() && m->txtTrsNo->text() == QStringLiteral("88000"),
                    QStringLiteral("booked to ") + gtCstCode.CcdKey.toString() + u'/' + m->txtTrsNo->text());
            c.check(chitsStored() == chits, QStringLiteral("stored"));
            c.check(customerFigures(1) == figures, QStringLiteral("her figures ") + customerFigures(1));
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
    }

    // The correction frame open (on its chit box, or on 확인 with 김하늘's chit recalled): Tab and Shift+Tab, round
    // and round, never take the keyboard out of it, nor does a click on the screen's partner box; Esc then leaves
    // it, and a keyboard scanner's code is the next walk-in's goods, booked to nobody.
    void correctionFrameKeepsKeyboard_data()
    {
        QTest::addColumn<bool>("recalled");
        QTest::addColumn<QList<Qt::Key>>("keys");
        const QList<Qt::Key> tabs(8, Qt::Key_Tab), backTabs(8, Qt::Key_Backtab);
        QTest::newRow("Tab from 확인") << true << tabs;
        QTest::newRow("Shift+Tab from 확인") << true << backTabs;
        QTest::newRow("Tab from the chit box") << false << tabs;
        QTest::newRow("a click on the partner box") << true << QList<Qt::Key>{Qt::Key_unknown};
    }
    void correctionFrameKeepsKeyboard()
    {
        QFETCH(bool, recalled);
        QFETCH(QList<Qt::Key>, keys);
        qint32 chit = 0;
        QStringList left;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        addCode(c, kHaneul);
        addCashSale(c, chit);
        if (recalled) {
            ret::addCorrectionFrame(c, [&chit] { return chit; }, [] {});
        } else {
            addDel(c);
        }
        c.add(QStringLiteral("the keys"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != (recalled ? static_cast<QWidget *>(m->cmdSave) : m->txtChtNoX)) return false;
            for (Qt::Key k : keys) {
                if (k == Qt::Key_unknown) QTest::mouseClick(m->txtTrsNo, Qt::LeftButton);
                else QTest::keyClick(Cashier::focus(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QCoreApplication::processEvents();
                if (!m->fraChtNoX->isAncestorOf(Cashier::focus()))
                    left << (Cashier::focus() ? Cashier::focus()->objectName() : QStringLiteral("nothing"));
            }
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("a keyboard scanner reads 신라면"), [] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->fraChtNoX->isVisible()) return false;
            Cashier::scanByKeyboard(kRamen, kScannerMsPerKey);
            return true;
        });
        c.add(QStringLiteral("on the sale"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || gsSprText(m->vaSpread1, 1, 1) != kRamen) return false;
            c.check(gsSprText(m->vaSpread1, 2, 1).isEmpty() && gtCstCode.CcdKey.isZero() && m->txtTrsNo->text() == QStringLiteral("88000"),
                    QStringLiteral("the walk-in's sale: ") + gsSprText(m->vaSpread1, 2, 1) + u'/' + m->txtTrsNo->text());
            return true;
        });
        c.add(QStringLiteral("its line deleted"), [] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        // Where the keyboard went out of the frame.
        QCOMPARE(left.join(u','), QString());
    }

    // 박서준's credit chit taken over (3000) and then held (PgDn) or sent for delivery (4444): refused in Korean, the
    // take-over stays on the screen, nothing is parked, and paid in cash it is the credit chit paid, not its goods
    // sold once more.
    void takeOverNeverParked_data()
    {
        QTest::addColumn<QString>("park");
        QTest::newRow("PgDn") << "PgDn";
        QTest::newRow("4444") << "4444";
    }
    void takeOverNeverParked()
    {
        QFETCH(QString, park);
        qint32 chit = 0;
        qint64 chits = 0, lines = 0, parkedBefore = 0;
        QString approval, paid;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        addHisSale(c, QStringLiteral("credit"), chit, approval);
        addTakeOverPick(c, [&chit] { return chit; });
        c.add(QStringLiteral("taken over: ") + park, [&] {
            if (!Cashier::salesScreenReady() || !frmMain::instance()->vaSpread1->isEnabled() || glReuseChtNo != chit) return false;
            chits = chitsStored();
            lines = mm::firstNumber(QStringLiteral("Select Count(*) From ") + mm::monTable("PanGods"));
            parkedBefore = parked();
            if (park == QLatin1String("PgDn")) {
                QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
            } else {
                Cashier::type(park);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            }
            return true;
        });
        c.add(QStringLiteral("refused"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(boxes.shown().size() == 1 && boxes.shown().value(0).startsWith(QStringLiteral("외상회수:외상전표 %1를").arg(chit)),
                    QStringLiteral("told ") + boxes.shown().join(u'|'));
            c.check(giReuseChtNo == 1 && glReuseChtNo == chit && gsSprText(m->vaSpread1, 1, 1) == kRamen,
                    QStringLiteral("the take-over left the screen"));
            c.check(parked() == parkedBefore, QStringLiteral("parked"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("paid"), [&] {
            if (!Cashier::salesScreenReady() || giReuseChtNo != 0) return false;
            paid = QStringLiteral("%1/%2/%3/%4")
                       .arg(chitsStored() - chits)
                       .arg(mm::firstNumber(QStringLiteral("Select Count(*) From ") + mm::monTable("PanGods")) - lines)
                       .arg(number(QStringLiteral("Select PctOiSang From %1 Where PctChtNo=") + QString::number(chit)))
                       .arg(number(QStringLiteral("Select PctMoney From %1 Where PctChtNo=") + QString::number(chit)));
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        // No chit and no line more; the credit chit paid in cash.
        QCOMPARE(paid, QStringLiteral("0/0/0/950"));
    }
};

VK_PROGRAM_TEST_MAIN(TstWindowLeftE2e)
#include "tst_window_left_e2e_db.moc"
