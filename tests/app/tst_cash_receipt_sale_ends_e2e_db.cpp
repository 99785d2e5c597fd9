// A cash receipt and the sale it is for, played by the cashier's keys on the running program and the simulated
// card host of the sample shop. Cash short of the total and M: no receipt is issued, whatever comes next. A
// receipt issued for a sale whose store then fails stays with the sale and is stored with it once, or is
// cancelled at the host when the cashier leaves settlement or rings up another sale. Code 7777's receipt whose
// row cannot be stored is cancelled at the host. After every case each receipt the host holds is carried by
// a stored row, to the won.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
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
#include "test_support.h"

namespace {

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

using vktest::openShop;

int count(const QString &sql)
{
    const DbConn shop = openShop();
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(sql));
    const int n = rs->eof() ? 0 : int(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    return n;
}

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

QString lastText(const vktest::MsgBoxCapture &boxes) { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }

QString allTexts(const vktest::MsgBoxCapture &boxes)
{
    QStringList t;
    for (const auto &b : boxes.boxes) t << b.title + u':' + b.text;
    return t.join(u'|');
}

} // namespace

class TstCashReceiptSaleEndsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    CardLibSimulator &sim() { return *gpCardLibSimulator(); }
    qint32 requests() { return gpCardLibSimulator() ? gpCardLibSimulator()->requestsSeen : 0; }

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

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
        const int salesBefore = count(QStringLiteral("Select Count(*) From ") + table("PanChit"));
        const int rowsBefore = count(QStringLiteral("Select Count(*) From ") + table("PanMoney"));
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

        QCOMPARE(count(QStringLiteral("Select Count(*) From ") + table("PanChit")), salesBefore + (stored ? 1 : 0));
        QCOMPARE(count(QStringLiteral("Select Count(*) From ") + table("PanMoney")), rowsBefore + (receipt ? 1 : 0));
        QCOMPARE(requests(), asked + (receipt ? 1 : 0));
        if (receipt) {
            QCOMPARE(count(QStringLiteral("Select PmoHab From %1 Where PmoCmitNo='%2'").arg(table("PanMoney"), sim().ledger.last().approvalNo)),
                     2350);
        }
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
        const int salesBefore = count(QStringLiteral("Select Count(*) From ") + table("PanChit"));
        const int rowsBefore = count(QStringLiteral("Select Count(*) From ") + table("PanMoney"));
        const qint32 asked = requests();
        vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("the shop refuses receipt rows; M"), [&] {
            if (!Cashier::cashBox()) return false;
            fault.make();
            Cashier::post(Qt::Key_M);
            return true;
        });
        addReceiptIssued(c);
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
            c.addSettlementKey(QStringLiteral("Esc"), Qt::Key_Escape);
            c.add(QStringLiteral("told it stays; settled again"), [&] {
                if (!salesScreenReady()) return false;
                c.check(lastText(boxes).contains(QStringLiteral("이 판매를 다시 계산하면 이 현금영수증과 함께 저장됩니다.")),
                        QStringLiteral("told ") + allTexts(boxes));
                Cashier::post(Qt::Key_Return);
                return true;
            });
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
        QCOMPARE(count(QStringLiteral("Select Count(*) From ") + table("PanChit")), salesBefore + (stored || anotherSale ? 1 : 0));
        QCOMPARE(count(QStringLiteral("Select Count(*) From ") + table("PanMoney")), rowsBefore + (stored ? 1 : 0));
        // Issued once; cancelled once when it is given back.
        QCOMPARE(requests(), asked + (cancelled ? 2 : 1));
        QCOMPARE(sim().ledger.last().cancelled, cancelled);
    }

    // Code 7777 with the sales screen empty: the receipt is issued, the shop refuses its row, and the host
    // takes it back; the cashier reads both.
    void codeReceiptWithoutItsRow()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        const int rowsBefore = count(QStringLiteral("Select Count(*) From ") + table("PanMoney"));
        const qint32 asked = requests();
        vktest::ReceiptRowsRefused fault{openShop(), thisMonth()};
        fault.make();

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("7777"), [] {
            if (!salesScreenReady()) return false;
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("number, amount, Enter"), [] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            auto *gum = Cashier::child<QLineEdit>("txtiGum");
            gum->selectAll();
            QTest::keyClicks(gum, QStringLiteral("5000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("told on the sales screen"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            const QString no = sim().ledger.last().approvalNo;
            const QString text = lastText(boxes);
            c.check(text.contains(QStringLiteral("현금영수증 승인내역을 저장하지 못했습니다.")), QStringLiteral("told ") + allTexts(boxes));
            c.check(text.contains(QStringLiteral("승인번호 %1)은 거래취소했으니 현금영수증을 다시 발행하세요.").arg(no)), QStringLiteral("told ") + text);
            c.check(vktest::inKoreanOnly(text), text);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        fault.lift();

        QCOMPARE(requests(), asked + 2);
        QCOMPARE(sim().ledger.last().amount, qint64(5000));
        QVERIFY(sim().ledger.last().cancelled);
        QCOMPARE(count(QStringLiteral("Select Count(*) From ") + table("PanMoney")), rowsBefore);
    }
};

VK_PROGRAM_TEST_MAIN(TstCashReceiptSaleEndsE2e)
#include "tst_cash_receipt_sale_ends_e2e_db.moc"
