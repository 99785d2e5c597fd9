// A cash receipt and the sale it is for, played by the cashier's keys on the running program and the simulated
// card host of the sample shop. Cash short of the total and M: no receipt is issued, whatever comes next. A
// receipt issued for a sale whose store then fails stays with the sale and is stored with it once, or is
// cancelled at the host when the cashier leaves settlement or rings up another sale; on every other way its sale
// ends (the lines deleted, the sale cleared, the program closed, or killed and started again) it is cancelled at
// the host or written as a row of its own, at once or, while the shop refuses, at the next login, and the
// cashier is told. Code 7777's receipt whose row cannot be stored is cancelled at the host, or kept until its
// row can be written. After every case each receipt the host holds is carried by a stored row, to the won.
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <csignal>
#include <unistd.h>
#include <functional>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "killed_counter.h"
#include "test_support.h"

namespace {

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

using vktest::openShop;

int count(const QString &sql) { return int(vktest::scalarOf(openShop(), sql)); }
int sales() { return count(QStringLiteral("Select Count(*) From ") + table("PanChit")); }
int moneyRows() { return count(QStringLiteral("Select Count(*) From ") + table("PanMoney")); }

// The receipt window in front with the keyboard in its number box: the phone number typed and F1.
void addReceiptIssued(Cashier &c, const QString &name = QStringLiteral("receipt window: number, F1"))
{
    c.add(name, [] {
        if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
        Cashier::type(QStringLiteral("01012345678"));
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

// A sale of two goods paid with a receipt while the shop refuses receipt rows: the receipt is issued at the
// host, and the sale's store then fails on its row.
void addReceiptTheShopRefuses(Cashier &c, vktest::ReceiptRowsRefused &fault)
{
    c.deadlineMs = 60000;
    c.addLogin();
    c.addTwoGoodsToSettlement();
    c.add(QStringLiteral("the shop refuses receipt rows; M"), [&fault] {
        if (!Cashier::cashBox()) return false;
        fault.make();
        Cashier::post(Qt::Key_M);
        return true;
    });
    addReceiptIssued(c);
}

using vktest::kKilledHome;
using vktest::kRestartedHome;

QString keptFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

// Rows of the receipt on no chit: the books keep it as a receipt of no sale.
int rowsOfItsOwn(const QString &approvalNo)
{
    return count(QStringLiteral("Select Count(*) From %1 Where PmoCmitNo='%2' And PmoChtNo=0").arg(table("PanMoney"), approvalNo));
}

QString lastText(const vktest::MsgBoxCapture &boxes) { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }

QString allTexts(const vktest::MsgBoxCapture &boxes) { return boxes.shown().join(u'|'); }

// Esc on the settlement window of a sale whose receipt is kept with it: back on the sales screen, the cashier
// is told the receipt is stored with the sale once it is settled again; then `next`.
void addEscKeepsTheReceipt(Cashier &c, const vktest::MsgBoxCapture &boxes, const QString &name, const std::function<void()> &next)
{
    c.addSettlementKey(QStringLiteral("Esc"), Qt::Key_Escape);
    c.add(name, [&c, &boxes, next] {
        if (!salesScreenReady()) return false;
        c.check(lastText(boxes).contains(QStringLiteral("이 판매를 다시 계산하면 이 현금영수증과 함께 저장됩니다.")),
                QStringLiteral("told ") + allTexts(boxes));
        next();
        return true;
    });
}

} // namespace

class TstCashReceiptSaleEndsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    CardLibSimulator &sim() { return *gpCardLibSimulator(); }
    qint32 requests() { return gpCardLibSimulator() ? gpCardLibSimulator()->requestsSeen : 0; }

private slots:
    void initTestCase()
    {
        VK_PREPARE_KILLABLE_COUNTER(home, scanPort);
    }

    void init()
    {
        // A sale of the same goods in the same second is the same sale to a store tried again.
        QTest::qWait(1100);
    }

    void cleanup()
    {
        QStringList faults = vktest::receiptsWithoutTheirSale(openShop(), thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 1,000 typed on a total of 2,350 and M: refused as the record button refuses it, before the receipt
    // window opens; the host is asked nothing, whatever the cashier does next.
    void shortCashThenM_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("Esc") << "esc" << false << false;
        QTest::newRow("the rest paid, then M") << "rest, M" << true << true;
        QTest::newRow("the rest paid, then 기록") << "rest, save" << true << false;
        QTest::newRow("기록 as it stands, then Esc") << "save, esc" << false << false;
    }
    void shortCashThenM()
    {
        QFETCH(QString, next);
        QFETCH(bool, stored);
        QFETCH(bool, receipt);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
        const int salesBefore = sales();
        const int rowsBefore = moneyRows();
        const qint32 asked = requests();

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("1,000 in the cash box, M"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            QTest::keyClicks(cash, QStringLiteral("1000"));
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("refused; the cash box again"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash || boxes.boxes.isEmpty()) return false;
            c.check(lastText(boxes) == QStringLiteral("* 받은금액이 판매금액보다 작습니다 !"), QStringLiteral("told ") + allTexts(boxes));
            c.check(requests() == asked, QStringLiteral("the host was asked"));
            c.check(cash->text() == QStringLiteral("1,000"), QStringLiteral("cash ") + cash->text());
            if (next.startsWith(QLatin1String("rest"))) {
                cash->selectAll();
                QTest::keyClicks(cash, QStringLiteral("2350"));
            }
            if (next == QLatin1String("esc")) Cashier::post(Qt::Key_Escape);
            else if (next == QLatin1String("rest, M")) Cashier::post(Qt::Key_M);
            else QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        if (next == QLatin1String("rest, M")) addReceiptIssued(c);
        if (next.endsWith(QLatin1String("save"))) c.addSave(QStringLiteral("record button"));
        if (next == QLatin1String("save, esc")) {
            c.add(QStringLiteral("record button, refused again"), [&] {
                auto *save = Cashier::child<QPushButton>("cmdSave");
                if (!save || Cashier::focus() != save) return false;
                boxes.boxes.clear();
                QTest::keyClick(save, Qt::Key_Return);
                c.check(lastText(boxes) == QStringLiteral("* 받은금액이 판매금액보다 작습니다 !"), QStringLiteral("told ") + allTexts(boxes));
                Cashier::post(Qt::Key_Escape);
                return true;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("back on the sales screen"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(sales(), salesBefore + (stored ? 1 : 0));
        QCOMPARE(moneyRows(), rowsBefore + (receipt ? 1 : 0));
        QCOMPARE(requests(), asked + (receipt ? 1 : 0));
        if (receipt) {
            QCOMPARE(count(QStringLiteral("Select PmoHab From %1 Where PmoCmitNo='%2'").arg(table("PanMoney"), sim().ledger.last().approvalNo)),
                     2350);
        }
    }

    // A sale whose total is 0 (the ramen set discount rung up alone): M opens the receipt screen with no amount, digits typed
    // into the amount box do not make one, and F1 is refused; the host is asked nothing and nothing is stored.
    void noReceiptForASaleOfNothing()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
        const int salesBefore = sales();
        const int rowsBefore = moneyRows();
        const qint32 asked = requests();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the set discount alone, Enter"), [&] {
            if (!salesScreenReady()) return false;
            for (const char *k : {"2000000000305", "Enter"}) Cashier::play(QString::fromLatin1(k));
            const QString total = frmMain::instance()->lblHabGum->text();
            c.check(total.isEmpty() || total == QStringLiteral("0"), QStringLiteral("total ") + total);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("M"), [&] {
            if (!Cashier::cashBox()) return false;
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("number, Enter, 1500 typed, F1"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            auto *gum = Cashier::child<QLineEdit>("txtiGum");
            c.check(Cashier::focus() == gum, QStringLiteral("not in the amount box"));
            for (Qt::Key k : {Qt::Key_1, Qt::Key_5, Qt::Key_0, Qt::Key_0, Qt::Key_Backspace, Qt::Key_0}) QTest::keyClick(gum, k);
            c.check(gum->text().isEmpty() || gum->text() == QStringLiteral("0"), QStringLiteral("amount ") + gum->text());
            QTest::keyClick(gum, Qt::Key_F1);
            c.check(lastText(boxes) == QStringLiteral("* 승인금액이 적습니다 !"), QStringLiteral("told ") + allTexts(boxes));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale; F9"), [&] {
            if (!salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(requests(), asked);
        QCOMPARE(sales(), salesBefore);
        QCOMPARE(moneyRows(), rowsBefore);
    }

    // Part of the sale paid by another shop's voucher (F7), then M: the receipt is issued for the cash part, and
    // the stored receipt row records that amount, as the host holds it.
    void receiptOfTheCashPart()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("F7, a voucher of 1,000, M"), [&] {
            if (!Cashier::cashBox()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F7);
            auto *voucher = Cashier::child<QLineEdit>("txtTaSangPum");
            c.check(Cashier::focus() == voucher, QStringLiteral("not in the voucher box"));
            voucher->selectAll();
            QTest::keyClicks(voucher, QStringLiteral("1000"));
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("the receipt screen shows 1,350; number, F1"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            c.check(Cashier::box("txtiGum") == QStringLiteral("1,350"), QStringLiteral("amount ") + Cashier::box("txtiGum"));
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);
        const QString no = sim().ledger.last().approvalNo;
        QCOMPARE(sim().ledger.last().amount, qint64(1350));
        QCOMPARE(count(QStringLiteral("Select PmoHab From %1 Where PmoCmitNo='%2' And PmoChtNo<>0").arg(table("PanMoney"), no)), 1350);
    }

    // The receipt is issued, then the shop refuses its row and the sale is not stored. The cashier reads that the
    // receipt stays with the sale; what follows decides what becomes of it at the host.
    void storeFailsAfterTheReceipt_data()
    {
        QTest::addColumn<bool>("pad");      // the terminal's sign pad, through which KICC cancels a receipt
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("stored");   // the sale stored with its receipt
        QTest::addColumn<bool>("cancelled"); // the receipt cancelled at the host
        QTest::newRow("settled again, 기록") << true << "save" << true << false;
        QTest::newRow("settled again, M") << true << "m" << true << false;
        QTest::newRow("settled again, Esc") << true << "esc" << false << true;
        QTest::newRow("another sale rung up") << true << "another" << false << true;
        QTest::newRow("no pad: Esc keeps it, then 기록") << false << "esc, save" << true << false;
    }
    void storeFailsAfterTheReceipt()
    {
        QFETCH(bool, pad);
        QFETCH(QString, next);
        QFETCH(bool, stored);
        QFETCH(bool, cancelled);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), pad ? QStringLiteral("1") : QStringLiteral("0")));
        const int salesBefore = sales();
        const int rowsBefore = moneyRows();
        const qint32 asked = requests();
        vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};

        vktest::MsgBoxCapture boxes;
        Cashier c;
        addReceiptTheShopRefuses(c, fault);
        c.add(QStringLiteral("told; the sale on the sales screen"), [&] {
            if (!salesScreenReady()) return false;
            QString failure;
            for (const auto &b : boxes.boxes)
                if (b.title == QStringLiteral("저장오류")) failure = b.text;
            c.check(failure.contains(QStringLiteral("판매를 저장하지 못했습니다.")), QStringLiteral("told ") + allTexts(boxes));
            const QString no = sim().ledger.isEmpty() ? QString() : sim().ledger.last().approvalNo;
            c.check(failure.contains(QStringLiteral("현금영수증(승인번호 %1, 2,350원)은 취소되지 않고 이 판매에 그대로 있습니다.").arg(no)),
                    QStringLiteral("told ") + failure);
            c.check(vktest::inKoreanOnly(failure), failure);
            fault.lift();
            boxes.boxes.clear();
            frmMain *m = frmMain::instance();
            if (next == QLatin1String("another")) Cashier::ringUp({"8801043014809"});
            c.check(m->lblHabGum->text() == (next == QLatin1String("another") ? QStringLiteral("3,300") : QStringLiteral("2,350")),
                    QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (next == QLatin1String("esc, save")) {
            addEscKeepsTheReceipt(c, boxes, QStringLiteral("told it stays; settled again"), [] { Cashier::post(Qt::Key_Return); });
        }
        if (next == QLatin1String("esc")) c.addSettlementKey(QStringLiteral("Esc"), Qt::Key_Escape);
        if (next == QLatin1String("m")) c.addSettlementKey(QStringLiteral("M"), Qt::Key_M);
        if (next.endsWith(QLatin1String("save")) || next == QLatin1String("another")) {
            c.addCashEnter(QStringLiteral("settlement again"));
            c.addSave(QStringLiteral("stored"));
        }
        c.add(QStringLiteral("back on the sales screen"), [&] {
            if (!salesScreenReady()) return false;
            if (cancelled)
                c.check(allTexts(boxes).contains(QStringLiteral("현금영수증 취소:")) && allTexts(boxes).contains(QStringLiteral("을 거래취소했습니다.")),
                        QStringLiteral("told ") + allTexts(boxes));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        const bool anotherSale = next == QLatin1String("another");
        QCOMPARE(sales(), salesBefore + (stored || anotherSale ? 1 : 0));
        QCOMPARE(moneyRows(), rowsBefore + (stored ? 1 : 0));
        // Issued once; cancelled once when it is given back.
        QCOMPARE(requests(), asked + (cancelled ? 2 : 1));
        QCOMPARE(sim().ledger.last().cancelled, cancelled);
    }

    // The receipt is issued, the store fails and the cashier reads that it stays with the sale; then the sale
    // ends another way than being stored. Where the network takes a receipt back it is cancelled at the host;
    // otherwise it is written as a row of its own (chit 0), or, while the shop still refuses, kept on this
    // counter and written at the next login. Each time the cashier reads which.
    void keptReceiptTheSaleEnds_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("refusing");  // the shop still refuses receipt rows when the sale ends
        QTest::addColumn<QString>("outcome"); // cancelled, row, row at the next login
        QTest::newRow("F9 empties the sale") << true << "F9" << false << "cancelled";
        QTest::newRow("F9 empties the sale, no pad") << false << "F9" << false << "row";
        QTest::newRow("F9 empties the sale, no pad, the shop still refusing") << false << "F9" << true << "next login";
        QTest::newRow("F9 empties the sale, the shop still refusing") << true << "F9" << true << "cancelled";
        QTest::newRow("종료") << true << "exit" << false << "cancelled";
        QTest::newRow("종료, no pad") << false << "exit" << false << "row";
        QTest::newRow("종료, no pad, the shop still refusing: the next login") << false << "exit" << true << "next login";
        QTest::newRow("no pad: Esc keeps it, then 종료") << false << "esc, exit" << false << "row";
        QTest::newRow("no pad: the sale cleared in the correction box") << false << "clear" << false << "row";
    }
    void keptReceiptTheSaleEnds()
    {
        QFETCH(bool, pad);
        QFETCH(QString, way);
        QFETCH(bool, refusing);
        QFETCH(QString, outcome);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), pad ? QStringLiteral("1") : QStringLiteral("0")));
        const int salesBefore = sales();
        const qint32 asked = requests();
        vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};

        // Yes to the question of 종료; every other box has only its OK.
        vktest::MsgBoxCapture boxes(vbYes);
        QString no;
        QString toldAtTheEnd;
        Cashier c;
        addReceiptTheShopRefuses(c, fault);
        c.add(QStringLiteral("told it stays with the sale"), [&] {
            if (!salesScreenReady()) return false;
            no = sim().ledger.isEmpty() ? QString() : sim().ledger.last().approvalNo;
            c.check(allTexts(boxes).contains(QStringLiteral("현금영수증(승인번호 %1, 2,350원)은 취소되지 않고 이 판매에 그대로 있습니다.").arg(no)),
                    QStringLiteral("told ") + allTexts(boxes));
            c.check(QFile::exists(keptFile()), QStringLiteral("the receipt is not kept on disk"));
            if (!refusing) fault.lift();
            boxes.boxes.clear();
            frmMain *m = frmMain::instance();
            if (way == QLatin1String("F9")) {
                // Up to the last line, F9, and again: the grid is empty.
                for (int i = 0; i < 2; ++i) {
                    QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                    QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                }
                c.check(m->lblHabGum->text().isEmpty() || m->lblHabGum->text() == QStringLiteral("0"),
                        QStringLiteral("total ") + m->lblHabGum->text());
            } else if (way == QLatin1String("clear")) {
                QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                auto *cancel = m->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                c.check(cancel && cancel->isVisible(), QStringLiteral("no correction box"));
                if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
            } else if (way == QLatin1String("esc, exit")) {
                Cashier::post(Qt::Key_Return);
            }
            return true;
        });
        if (way == QLatin1String("esc, exit")) {
            addEscKeepsTheReceipt(c, boxes, QStringLiteral("told it stays with the sale"), [&boxes] { boxes.boxes.clear(); });
        }
        c.add(QStringLiteral("the sale ends"), [&] {
            if (!salesScreenReady()) return false;
            if (way.endsWith(QLatin1String("exit"))) {
                QTest::mouseClick(frmMain::instance()->cmdExit, Qt::LeftButton);
                toldAtTheEnd = allTexts(boxes);
                return true;
            }
            toldAtTheEnd = allTexts(boxes);
            boxes.boxes.clear();
            frmMain::instance()->close();
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told again on closing: ") + allTexts(boxes));
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        const QString named = QStringLiteral("현금영수증(승인번호 %1, 2,350원)").arg(no);
        QVERIFY2(vktest::inKoreanOnly(toldAtTheEnd.section(u':', 1)), qPrintable(toldAtTheEnd));
        if (outcome == QLatin1String("cancelled")) {
            QVERIFY2(toldAtTheEnd.contains(named + QStringLiteral("을 거래취소했습니다.")), qPrintable(toldAtTheEnd));
            QVERIFY(sim().ledger.last().cancelled);
            QCOMPARE(requests(), asked + 2);
        } else if (outcome == QLatin1String("row")) {
            QVERIFY2(toldAtTheEnd.contains(named + QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. 판매 없이 승인내역만 기록했으니 "
                                                                  "현금영수증 화면(7777)에서 취소하십시오.")),
                     qPrintable(toldAtTheEnd));
            QCOMPARE(rowsOfItsOwn(no), 1);
        } else {
            QVERIFY2(toldAtTheEnd.contains(named + QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. 승인내역은 이 단말기에 보관했다가 "
                                                                  "매장 DB에 연결되면 기록합니다.")),
                     qPrintable(toldAtTheEnd));
            QCOMPARE(rowsOfItsOwn(no), 0);
            // The shop takes rows again; the cashier logs in (and out).
            fault.lift();
            QVERIFY(QFile::exists(keptFile()));
            vktest::MsgBoxCapture again;
            Cashier next;
            next.addLogin();
            next.add(QStringLiteral("told at the login"), [&] {
                if (!salesScreenReady()) return false;
                const QString told = allTexts(again);
                next.check(told.contains(QStringLiteral("이 단말기에 보관해 둔 현금영수증이 있습니다.")) &&
                               told.contains(named + QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. 판매 없이 승인내역만 기록했으니")),
                           QStringLiteral("told ") + told);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(next);
            QCOMPARE(rowsOfItsOwn(no), 1);
        }
        QVERIFY(!sim().ledger.isEmpty() && sim().ledger.last().approvalNo == no);
        QVERIFY(!QFile::exists(keptFile()));
        // No sale was stored on the way.
        QCOMPARE(sales(), salesBefore);
    }

    // The program dies while the receipt stays with the unstored sale; started again, its login settles the
    // receipt (cancelled where the pad takes it back, else written as a row of its own) and tells the cashier.
    void killedWhileTheReceiptIsKept_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::newRow("pad, cancelled at the host") << true;
        QTest::newRow("no pad, a row of its own") << false;
    }
    void killedWhileTheReceiptIsKept()
    {
        QFETCH(bool, pad);
        if (qEnvironmentVariableIsSet(kKilledHome)) {
            // The first run: the receipt kept with the sale, then killed as a power cut would.
            QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), pad ? QStringLiteral("1") : QStringLiteral("0")));
            vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};
            vktest::MsgBoxCapture boxes;
            Cashier c;
            addReceiptTheShopRefuses(c, fault);
            c.add(QStringLiteral("told it stays with the sale; killed"), [&] {
                if (!salesScreenReady() || !allTexts(boxes).contains(QStringLiteral("이 판매에 그대로 있습니다."))) return false;
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            VK_PLAY_CASHIER(c);
            return;
        }
        if (qEnvironmentVariableIsSet(kRestartedHome)) {
            // The second run: the shop answers again; the login settles what the first run left.
            {
                vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};
                fault.on = true;
                fault.lift();
            }
            const QList<vktest::HostEntry> host = vktest::hostLedger();
            QVERIFY(!host.isEmpty() && !host.last().cancelled);
            const QString no = host.last().approvalNo;
            const QString named = QStringLiteral("현금영수증(승인번호 %1, 2,350원)").arg(no);
            QVERIFY(QFile::exists(keptFile()));
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.addLogin();
            c.add(QStringLiteral("told at the login"), [&] {
                if (!salesScreenReady()) return false;
                const QString told = allTexts(boxes);
                c.check(told.contains(QStringLiteral("이 단말기에 보관해 둔 현금영수증이 있습니다.")), QStringLiteral("told ") + told);
                c.check(told.contains(pad ? named + QStringLiteral("을 거래취소했습니다.")
                                          : named + QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. 판매 없이 승인내역만 기록했으니")),
                        QStringLiteral("told ") + told);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QCOMPARE(vktest::hostLedger().last().cancelled, pad);
            QCOMPARE(rowsOfItsOwn(no), pad ? 0 : 1);
            QVERIFY(!QFile::exists(keptFile()));
            return;
        }
        // This program plays both runs in processes of their own, on a copy of this counter's folder.
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        vktest::runOnCopy(kKilledHome, counter.path(), QStringLiteral("killedWhileTheReceiptIsKept"), true);
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(kRestartedHome, counter.path(), QStringLiteral("killedWhileTheReceiptIsKept"), false);
        if (QTest::currentTestFailed() || !vktest::isPg()) return;
        // One host and, on PostgreSQL, one shop for both folders: this counter's host knows what the other run
        // had it do.
        vktest::takeLedgerOf(counter.path());
    }

    // Code 7777 with the sales screen empty: the receipt is issued and the shop refuses its row. Where the
    // network takes it back the host cancels it; otherwise it is kept on this counter and its row written once
    // the shop takes rows again: after the next stored sale, or at the next login. The cashier reads which.
    void codeReceiptWithoutItsRow_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QString>("then");
        QTest::newRow("pad: cancelled at the host") << true << "";
        QTest::newRow("no pad: written after the next sale") << false << "sale";
        QTest::newRow("no pad: written at the next login") << false << "login";
    }
    void codeReceiptWithoutItsRow()
    {
        QFETCH(bool, pad);
        QFETCH(QString, then);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), pad ? QStringLiteral("1") : QStringLiteral("0")));
        const int rowsBefore = moneyRows();
        const qint32 asked = requests();
        vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};
        fault.make();

        vktest::MsgBoxCapture boxes;
        QString no;
        Cashier c;
        c.addLogin();
        c.addCodeReceipt(QStringLiteral("01012345678"), QStringLiteral("5000"));
        c.add(QStringLiteral("told on the sales screen"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            no = sim().ledger.last().approvalNo;
            const QString date = sim().ledger.last().date;
            const QString text = lastText(boxes);
            c.check(text.contains(QStringLiteral("현금영수증 승인내역을 저장하지 못했습니다.")), QStringLiteral("told ") + allTexts(boxes));
            if (pad)
                c.check(text.contains(QStringLiteral("승인번호 %1)은 거래취소했으니 현금영수증을 다시 발행하세요.").arg(no)), QStringLiteral("told ") + text);
            else
                c.check(text.contains(QStringLiteral("승인(승인일자 %1, 승인번호 %2)은 취소되지 않았습니다.\r\n"
                                                     "이 승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.")
                                          .arg(date, no)),
                        QStringLiteral("told ") + text);
            c.check(vktest::inKoreanOnly(text), text);
            c.check(QFile::exists(keptFile()) != pad, QStringLiteral("kept on disk: ") + (pad ? "yes" : "no"));
            boxes.boxes.clear();
            if (then == QLatin1String("sale")) fault.lift();
            if (then != QLatin1String("sale")) frmMain::instance()->close();
            return true;
        });
        if (then == QLatin1String("sale")) {
            c.addTwoGoodsToSettlement(QStringLiteral("a cash sale"));
            c.addCashEnter();
            c.addSave();
            c.add(QStringLiteral("told the receipt's row is written"), [&] {
                if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
                c.check(lastText(boxes) == QStringLiteral("보관해 둔 현금영수증 승인내역을 매장 DB에 기록했습니다.\r\n"
                                                          "현금영수증(승인번호 %1, 5,000원)의 승인내역을 기록했습니다.").arg(no),
                        QStringLiteral("told ") + allTexts(boxes));
                frmMain::instance()->close();
                return true;
            });
        }
        VK_PLAY_CASHIER(c);
        fault.lift();
        if (then == QLatin1String("login")) {
            // The shop answers again at the next login.
            gAdoMain.reset();
            gAdoPos.reset();
            vktest::MsgBoxCapture again;
            Cashier next;
            next.addLogin();
            next.add(QStringLiteral("told at the login"), [&] {
                if (!salesScreenReady()) return false;
                next.check(allTexts(again).contains(QStringLiteral("현금영수증(승인번호 %1, 5,000원)의 승인내역을 기록했습니다.").arg(no)),
                           QStringLiteral("told ") + allTexts(again));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(next);
        }

        QCOMPARE(requests(), asked + (pad ? 2 : 1));
        QCOMPARE(sim().ledger.last().amount, qint64(5000));
        QCOMPARE(sim().ledger.last().cancelled, pad);
        QCOMPARE(moneyRows(), rowsBefore + (pad ? 0 : 1));
        QCOMPARE(rowsOfItsOwn(no), pad ? 0 : 1);
        QVERIFY(!QFile::exists(keptFile()));
    }
};

VK_PROGRAM_TEST_MAIN(TstCashReceiptSaleEndsE2e)
#include "tst_cash_receipt_sale_ends_e2e_db.moc"
