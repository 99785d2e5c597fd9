// Sales and the returns that take them back, played by the cashier's keys on the running program: cash and
// card, taxed and tax-free goods, a return by chit number (F12, 8888), a card cancellation by approval
// number (6000) and a correction (Del, 거래취소). Each return stores the exact negation of its sale's supply
// value and VAT (header, lines, cash receipt, the printed receipt), the day's closing shows 0 for them all, the hosts hold nothing,
// and the action-log rows of the new month name no sale of the month before.
#include <QtTest>

#include <QDate>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "devices/display_mirror.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "printing/receipt_file.h"
#include "records/action_log.h"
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
const QString kPhone = QStringLiteral("01012345678");

// Goods at the prices of the table: barcode, price, tax-free.
struct Goods {
    int key;
    const char *barcode;
    int price;
    int taxFree;
};
const Goods kGoods[] = {{61, "8809990000061", 1000, 0}, {62, "8809990000062", 3333, 0}, {63, "8809990000063", 4800, 0},
                        {64, "8809990000064", 9990, 1}, {65, "8809990000065", 12345, 0}};
// Finds the goods by price and tax flag, so the cases can be written in prices. The pointer is to
// a string literal and stays valid; a price missing from the table gives an empty barcode.
const char *barcode(int price, int taxFree = 0)
{
    for (const Goods &g : kGoods)
        if (g.price == price && g.taxFree == taxFree) return g.barcode;
    return "";
}

// The way decides the route to the refund. By chit number or approval number the sale comes back
// onto the sales screen with its total turned and needs Enter to reach settlement; a correction
// leads straight to the pay-back.
enum class Back { ByChit, ByApproval, Corrected };

// The expected amounts are fixed when the list is built. saleNo and backNo are written by the
// script as it plays, through pointers into the list, so the list must not be resized or replaced
// once the steps exist.
struct Case {
    QString name;
    QList<std::pair<const char *, int>> lines; // barcode, quantity
    bool card = false;
    bool receipt = false;
    Back back = Back::ByChit;
    // The total is supply, VAT and tax-free amount together, as in 34,680 = 22,446 + 2,244 +
    // 9,990. The amounts are written as sold; the return is expected as their negation.
    qint64 total, taxFree, supply, vat; // the sale's
    qint32 saleNo = 0, backNo = 0;      // its chit and the chit that takes it back, as stored
};

QList<Case> cases()
{
    // Totals drop to a multiple of ten: 3,333 x 3 = 9,999 is settled as 9,990. VAT is an eleventh
    // of the taxed part with the fraction cut: 24,690 / 11 = 2,244.5 gives 2,244 and leaves 22,446
    // as supply. In the last case 23,313 becomes 23,310, and the 3 won come off the taxed goods:
    // 3,330 splits into 3,028 and 302.
    return {
        {QStringLiteral("4,800 in cash, returned by chit number"), {{barcode(4800), 1}}, false, false, Back::ByChit, 4800, 0, 4364, 436},
        {QStringLiteral("3,333 x 3 in cash with a cash receipt, returned with it"), {{barcode(3333), 3}}, false, true, Back::ByChit,
         9990, 0, 9082, 908},
        {QStringLiteral("12,345 x 2 and tax-free 9,990 by card, cancelled by approval number"),
         {{barcode(12345), 2}, {barcode(9990, 1), 1}}, true, false, Back::ByApproval, 34680, 9990, 22446, 2244},
        {QStringLiteral("1,000 x 3 and 4,800 x 2 by card, corrected away"), {{barcode(1000), 3}, {barcode(4800), 2}}, true, false,
         Back::Corrected, 12600, 0, 11455, 1145},
        {QStringLiteral("tax-free 9,990 x 2 and 3,333 in cash, corrected away"), {{barcode(9990, 1), 2}, {barcode(3333), 1}}, false,
         false, Back::Corrected, 23310, 19980, 3028, 302},
    };
}

void addGoods(const DbConn &c)
{
    for (const Goods &g : kGoods) {
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdBarcode, GcdMeip, GcdDanga, GcdMech, GcdTax)"
                                                       " Values(?, ?, ?, ?, ?, ?, ?, ?)"),
                                        {g.key, g.key, QStringLiteral("반품시험 %1").arg(g.price), QString::fromLatin1(g.barcode),
                                         g.price / 2, g.price / 2, g.price, g.taxFree})));
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into BarCode(BarBarCode, BarGubun, BarGdsKey) Values(?, ?, ?)"),
                                        {QString::fromLatin1(g.barcode), 0, g.key})));
    }
}

// The members stand in the order of the queries' columns: total, taxed part with its VAT, supply,
// VAT, tax-free. The mixed card sale reads 34680/24690/22446/2244/9990.
struct Header {
    Currency hab, tax, gum, buga, ntx;
    bool operator==(const Header &) const = default;
    // Turns the sign of all five amounts, so a return that works out its VAT anew and lands one
    // won off does not equal it.
    Header operator-() const { return {-hab, -tax, -gum, -buga, -ntx}; }
    QString text() const
    {
        return QStringList{hab.toString(), tax.toString(), gum.toString(), buga.toString(), ntx.toString()}.join(u'/');
    }
};

// The query must select its five columns in Header's order and take the chit number as its one
// parameter. A chit that is not found gives a Header of zeros, which equals none of the sales or
// returns, as their totals are not 0.
Header header(const DbConn &c, const QString &sql, qint32 no)
{
    RsPtr rs;
    Header h;
    if (glOpenRs(c, rs, SqlStatement(sql, {no})) > 0)
        h = {gcVal(rs->field(0)), gcVal(rs->field(1)), gcVal(rs->field(2)), gcVal(rs->field(3)), gcVal(rs->field(4))};
    CloseRs(rs);
    return h;
}
Header chitHeader(const DbConn &c, const char *base, qint32 no)
{
    return header(c, QStringLiteral("Select PctHab, PctTax, PctGum, PctBuga, PctNtx From %1 Where PctChtNo=?").arg(mm::monTable(base)), no);
}
Header receiptRow(qint32 no)
{
    return header(gAdoMain, QStringLiteral("Select PmoHab, PmoTax, PmoGum, PmoBuga, PmoNtx From %1 Where PmoChtNo=?").arg(mm::monTable("PanMoney")),
                  no);
}

// A chit's lines by goods key: quantity, amount and discount, signs turned when `negated`.
QMap<qint64, QString> lines(const DbConn &c, const char *base, qint32 no, bool negated = false)
{
    QMap<qint64, QString> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgGdsKey, PcgSu, PcgGum, PcgDc From %1 Where PcgChtNo=?").arg(mm::monTable(base)), {no}));
    for (; rs && !rs->eof(); rs->moveNext()) {
        QStringList v;
        for (int f = 1; f <= 3; ++f) v << (negated ? -gcVal(rs->field(f)) : gcVal(rs->field(f))).toString();
        // Keyed by goods, so the order in which a database hands out the lines does not matter. A
        // second line of the same goods would replace the first; the cases ring up each article
        // once.
        out.insert(gcVal(rs->field(0)).wholeTrunc(), v.join(u'/'));
    }
    CloseRs(rs);
    return out;
}

// The supply, VAT and tax-free line of a stored chit's receipt file, blanks and separators left out.
QString receiptTaxLine(qint32 no)
{
    QFile file(gsReceiptFilePath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), no, 1));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no file %1)").arg(file.fileName());
    // The file is read as CP949 with CRLF line ends. Taking out blanks and commas turns a printed
    // 4,364 into 4364, the form taxLine builds, so the spacing of the print does not count.
    for (QString line : gsFromCp949(file.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("[공급가"))) return line.remove(u' ').remove(u',');
    return QStringLiteral("(no tax line)");
}
QString taxLine(const Header &h)
{
    // For the 4,800 sale this gives [공급가4364세액436면세0].
    return QStringLiteral("[공급가%1세액%2면세%3]").arg(h.gum.toString(), h.buga.toString(), h.ntx.toString());
}

QList<qint64> numbers(const DbConn &c, const QString &sql)
{
    QList<qint64> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql));
    for (; rs && !rs->eof(); rs->moveNext()) out << gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return out;
}

// Waits for the sales screen with the `count`th chit of the day stored and notes its number.
void addStored(Cashier &c, int count, qint32 *no)
{
    // The screen is also ready before the chit is stored, so the count tells when goSetBFChtNo can
    // be read as the new chit's number. The count takes in sales and returns alike, and the
    // pointer must stay valid until the script has played.
    c.add(QStringLiteral("stored"), [count, no] {
        if (!Cashier::salesScreenReady()
            || numbers(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT"))) != QList<qint64>{count})
            return false;
        *no = goSetBFChtNo;
        return true;
    });
}

} // namespace

class TstReturnsNetE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        for (qint16 which : {qint16(0), qint16(1)}) {
            DbConn c;
            QCOMPARE(giOpenConnection(c, which), qint16(0));
            addGoods(c);
        }
        // The counter has a sign pad: KICC cancels a cash receipt only through it.
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        // The counter's last sale was chit 57 on the last day of the month before.
        const QDate today = QDate::currentDate();
        // Taking off as many days as the day of the month lands on the last day of the month
        // before: the 15th less 15 days, the 1st less 1.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetBFDate"), today.addDays(-today.day()).toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("57")));
    }

    void eachReturnNetsItsSale()
    {
        vktest::MsgBoxCapture boxes;
        QList<Case> all = cases();
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        // Counted while the script is being built, two for each case, so each stored step carries
        // the count it waits for: 1 and 2 for the first case, 10 for the last return.
        int chits = 0;
        for (Case &k : all) {
            // The sale.
            c.add(k.name + QStringLiteral(": rung up"), [&k] {
                if (!Cashier::salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                // The return before may have left the screen in return mode; F12 is pressed to
                // leave it, or the next goods would be rung up as a return.
                if (m->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                for (const auto &[code, su] : k.lines) {
                    Cashier::ringUp({code});
                    if (su != 1) Cashier::ringUp({QByteArray::number(su).constData()});
                }
                Cashier::post(Qt::Key_Return);
                return true;
            });
            // Card and cash receipt get no save step of their own here, unlike plain cash; the
            // stored step below waits for the chit itself.
            if (k.card) {
                c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
                ret::addCardApproval(c, kCard);
            } else if (k.receipt) {
                c.addSettlementKey(QStringLiteral("M"), Qt::Key_M);
                c.add(QStringLiteral("receipt to the phone number, F1"), [] {
                    if (!mm::typingIn("frmMoneyChk", "txtiCard")) return false;
                    Cashier::type(kPhone);
                    Cashier::post(Qt::Key_F1);
                    return true;
                });
            } else {
                c.addCashEnter();
                c.addSave();
            }
            addStored(c, ++chits, &k.saleNo);
            // Its return.
            const QString backTotal = QStringLiteral("-") + gsGumText(Currency(k.total), 0);
            switch (k.back) {
            case Back::ByChit:
                // The number is asked for through a lambda because saleNo is still 0 while the
                // script is built; it is read when the step plays, after the sale has been stored.
                // The approval number below is read late for the same reason.
                ret::addReturnModeRecall(c, [&k] { return QString::number(k.saleNo); });
                break;
            case Back::ByApproval:
                ret::addApprovalRecall(c, [] { return gpCardLibSimulator()->openApprovals().last().approvalNo; });
                break;
            case Back::Corrected:
                ret::addCorrectionFrame(c, [&k] { return k.saleNo; }, [] {});
                ret::addConfirmCancellation(c);
                break;
            }
            // The recalled sale must stand on the sales screen with its total turned, "-34,680"
            // for the mixed card sale, before Enter takes it to settlement. A correction has no
            // such stop.
            if (k.back != Back::Corrected) {
                c.add(QStringLiteral("the return to settlement"), [&c, backTotal] {
                    frmMain *m = frmMain::instance();
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(m->lblHabGum->text() == backTotal, QStringLiteral("total ") + m->lblHabGum->text());
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            }
            if (k.card) {
                // After a recall by approval number the card payment has to be opened with F3; a
                // corrected card sale needs no key from here.
                if (k.back == Back::ByApproval) c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
                ret::addPayBackByCard(c, kCard, gsGumText(Currency(k.total), 0));
            } else if (k.receipt) {
                c.addSettlementKey(QStringLiteral("M"), Qt::Key_M);
                c.add(QStringLiteral("the receipt cancelled: number, its approval and date"), [&c, backTotal] {
                    if (!mm::typingIn("frmMoneyChk", "txtiCard")) return false;
                    c.check(mm::box("txtiGum")->text() == backTotal, QStringLiteral("receipt amount ") + mm::box("txtiGum")->text());
                    // The keys go to whichever box has the focus, so their order is the window's:
                    // phone number, Enter twice, the approval number of the sale's receipt, Enter,
                    // its date.
                    Cashier::type(kPhone);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                    Cashier::type(gpCardLibSimulator()->standingCash().last().approvalNo);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                    Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            } else if (k.back == Back::Corrected) {
                ret::addPayBackByCash(c);
            } else {
                c.addCashEnter();
                c.addSave();
            }
            addStored(c, ++chits, &k.backNo);
        }
        c.addOpenClosing();
        c.add(QStringLiteral("the day's closing: nothing sold, no supply value, no VAT"), [&c] {
            if (!Cashier::modalIs("frmTerminate") || !Cashier::focus()) return false;
            // Each sale and its return cancel out, so these boxes must read a bare 0 though ten
            // chits were stored.
            for (const char *box : {"txtPctHab", "txtPctGum", "txtPctBuga", "txtPctNtx"})
                c.check(Cashier::box(box) == QStringLiteral("0"), QString::fromLatin1(box) + u' ' + Cashier::box(box));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back at the sale"), [] {
            if (Cashier::modal()) return false;
            frmMain::instance()->close();
            return true;
        });

        const int caught = PosApplication::caughtCount();
        WireProgram();
        // The script is started ahead of Main because Main runs the program and comes back once
        // the last step has closed the main form.
        c.start();
        Main();
        // Failures are reported first, along with the messages shown, as they explain more than a
        // script that did not finish. The caught count must not have grown either, even if all
        // steps passed.
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n') + QStringLiteral("\nmessages: ") + mm::texts(boxes).join(u'|')));
        QVERIFY(c.finished());
        QCOMPARE(PosApplication::caughtCount(), caught);

        for (const Case &k : all) {
            QVERIFY2(k.saleNo != 0 && k.backNo != 0 && k.saleNo != k.backNo, qPrintable(k.name));
            const Header sale{Currency(k.total), Currency(k.supply + k.vat), Currency(k.supply), Currency(k.vat), Currency(k.taxFree)};
            for (const auto &[conn, base] : {std::pair{gAdoMain, "PanChit"}, std::pair{gAdoPos, "PanChitT"}}) {
                QVERIFY2(chitHeader(conn, base, k.saleNo) == sale, qPrintable(k.name + u' ' + chitHeader(conn, base, k.saleNo).text()));
                QVERIFY2(chitHeader(conn, base, k.backNo) == -sale, qPrintable(k.name + u' ' + chitHeader(conn, base, k.backNo).text()));
            }
            for (const auto &[conn, base] : {std::pair{gAdoMain, "PanGods"}, std::pair{gAdoPos, "PanGodsT"}}) {
                // Without this count two empty maps would pass the comparison on the next line.
                QCOMPARE(lines(conn, base, k.saleNo).size(), k.lines.size());
                QCOMPARE(lines(conn, base, k.backNo), lines(conn, base, k.saleNo, true));
            }
            // What the receipts print is what the chits hold.
            QCOMPARE(receiptTaxLine(k.saleNo), taxLine(sale));
            QCOMPARE(receiptTaxLine(k.backNo), taxLine(-sale));
            if (k.receipt) {
                QVERIFY2(receiptRow(k.saleNo) == sale, qPrintable(k.name + u' ' + receiptRow(k.saleNo).text()));
                QVERIFY2(receiptRow(k.backNo) == -sale, qPrintable(k.name + u' ' + receiptRow(k.backNo).text()));
            }
        }
        // The hosts hold nothing, and neither do the stored rows.
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim->openApprovals().isEmpty());
        // Entries are added up instead of expecting none, so a receipt and its cancellation may
        // both stand as long as their amounts come to 0.
        qint64 cash = 0;
        for (const CardLibSimulator::CashEntry &e : sim->standingCash()) cash += e.amount;
        QCOMPARE(cash, qint64(0));
        // One row holding 0 is expected from each database: the card amounts of sales and
        // cancellations cancel out over the month.
        for (const auto &[conn, base] : {std::pair{gAdoMain, "PanChit"}, std::pair{gAdoPos, "PanChitT"}})
            QCOMPARE(numbers(conn, QStringLiteral("Select Sum(PctCard) From %1").arg(mm::monTable(base))), QList<qint64>{0});
        QCOMPARE(numbers(gAdoMain, QStringLiteral("Select Sum(PmoHab) From %1").arg(mm::monTable("PanMoney"))), QList<qint64>{0});

        // The login opened the month with no sale of it behind it; each stored sale's row names the sale before it.
        const QString logs = mm::monTable("PosLogs");
        QCOMPARE(numbers(gAdoMain, QStringLiteral("Select PlgChtNo From %1 Where PlgSel=%2").arg(logs).arg(kPlgLogin)), QList<qint64>{0});
        // Each stored row names the chit before its own: the first names 0, and the last return is
        // named by no row, so it is taken off. With chits 1 to 10 both lists would be 0 to 9. They
        // are sorted because the query sets no order.
        QList<qint64> stored{0};
        for (const Case &k : all) stored << k.saleNo << k.backNo;
        stored.removeLast();
        QList<qint64> logged = numbers(gAdoMain, QStringLiteral("Select PlgChtNo From %1 Where PlgSel=%2").arg(logs).arg(kPlgSaleStored));
        std::sort(stored.begin(), stored.end());
        std::sort(logged.begin(), logged.end());
        QCOMPARE(logged, stored);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 쌀 (29,800) with 5 % off the whole sale (F1) paid in cash (28,310), then corrected away: the pay-back window
    // shows what is paid back (the cash and the discount turned) and no change, and so does the customer's display;
    // the refund stores the same.
    // A pay-back shows and stores no change: a discount is not money owed, and the change a sale gave is taken off
    // the cash it pays back.
    void payBackShowsNoChange_data()
    {
        QTest::addColumn<QString>("rate"); // whole-sale discount typed after F1; empty: none
        QTest::addColumn<QString>("cash"); // typed in the cash box; empty: Enter pays the total
        QTest::addColumn<QStringList>("shown"); // total, cash, discount, received, change
        QTest::addColumn<QStringList>("stored"); // PctHab, PctMoney, PctSss4, PctRGum, PctCGum
        // 5 % of 29,800 is 1,490, which leaves 28,310 in cash; received counts cash and discount
        // together, 28,310 + 1,490 = 29,800, all turned.
        QTest::newRow("5 % off, cash exact") << "5" << "" << QStringList{"-29,800", "-28,310", "-1,490", "-29,800", "0"}
                                            << QStringList{"-29800", "-28310", "-1490", "-29800", "0"};
        // The sale gave 50,000 - 29,800 = 20,200 back, so its pay-back is 29,800 and not 50,000,
        // with 0 as change.
        QTest::newRow("50,000 given, 20,200 change") << "" << "50000" << QStringList{"-29,800", "-29,800", "0", "-29,800", "0"}
                                                     << QStringList{"-29800", "-29800", "0", "-29800", "0"};
    }
    void payBackShowsNoChange()
    {
        QFETCH(QString, rate);
        QFETCH(QString, cash);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);
        vktest::MsgBoxCapture boxes;
        qint32 saleNo = 0, backNo = 0;
        // Each store is the chit after the last one.
        const auto addNext = [](Cashier &c, const qint32 *after, qint32 *no) {
            // Passes once goSetBFChtNo differs from the number behind `after`. For the sale both
            // pointers are saleNo, which holds the number from before the sale until this step
            // overwrites it.
            c.add(QStringLiteral("stored"), [after, no] {
                if (!Cashier::salesScreenReady() || goSetBFChtNo == *after) return false;
                *no = goSetBFChtNo;
                return true;
            });
        };
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("쌀 rung up"), [&saleNo] {
            if (!Cashier::salesScreenReady()) return false;
            saleNo = goSetBFChtNo;
            Cashier::ringUp({"2000000000251"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (!rate.isEmpty()) {
            c.addSettlementKey(QStringLiteral("F1"), Qt::Key_F1);
            c.add(QStringLiteral("the rate box"), [&c, rate] {
                auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
                if (!box || !box->isActiveWindow() || !Cashier::focus()) return false;
                c.check(box->labelText() == QStringLiteral("할인율을 입력하세요"), box->labelText());
                Cashier::type(rate);
                Cashier::post(Qt::Key_Return);
                return true;
            });
        }
        c.add(QStringLiteral("paid in cash"), [&c, rate, cash] {
            QLineEdit *box = Cashier::cashBox();
            // With a rate the step waits until the discount is shown, or Enter could pay the full
            // 29,800. The 1,490 is written out and fits the one rate in the table.
            if (!box || (!rate.isEmpty() && mm::label("lblDcGum") != QStringLiteral("1,490"))) return false;
            if (!cash.isEmpty()) QTest::keyClicks(box, cash);
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        });
        c.addSave();
        addNext(c, &saleNo, &saleNo);
        ret::addCorrectionFrame(c, [&saleNo] { return saleNo; }, [] {});
        ret::addConfirmCancellation(c);
        c.add(QStringLiteral("the pay-back window"), [&c, shown] {
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!Cashier::activeModalIs("frmCash") || Cashier::focus() != save) return false;
            // This step reads the window and presses nothing, so the pay-back step after it finds
            // the window as it stood.
            const QStringList seen{mm::label("lblHabGum"), Cashier::box("txtPayGum"), mm::label("lblDcGum"), mm::label("lblRGum"),
                                   mm::label("lblReGum")};
            c.check(seen == shown, QStringLiteral("shown ") + seen.join(u'/'));
            // The change for the customer's display is held in two values, and both must be 0.
            c.check(gtDispPay.lblReGum.isZero() && gcDispReGum.isZero(),
                    QStringLiteral("customer display change ") + gtDispPay.lblReGum.toString() + u'/' + gcDispReGum.toString());
            return true;
        });
        ret::addPayBackByCash(c);
        addNext(c, &saleNo, &backNo);
        c.addCloseOnSalesScreen(QStringLiteral("paid back"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
        for (const auto &[conn, base] : {std::pair{gAdoMain, "PanChit"}, std::pair{gAdoPos, "PanChitT"}}) {
            // arg(base) fills %1 here and leaves %2, which the next arg call fills with the
            // refund's chit number.
            const QString sql = QStringLiteral("Select PctHab, PctMoney, PctSss4, PctRGum, PctCGum From %1 Where PctChtNo=%2").arg(mm::monTable(base));
            RsPtr rs;
            QCOMPARE(glOpenRs(conn, rs, SqlStatement(sql.arg(backNo))), 1);
            QStringList row;
            for (int f = 0; f < 5; ++f) row << gcVal(rs->field(f)).toString();
            CloseRs(rs);
            QCOMPARE(row, stored);
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstReturnsNetE2e)
#include "tst_returns_net_e2e_db.moc"
