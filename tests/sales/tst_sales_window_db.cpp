// Ringing up a sale on the real sales window: keys typed into the sale grid, codes from a played scanner,
// the totals, the action log and the hand-off to settlement, on a fixture shop database.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QLabel>
#include <QtTest>
#include <QClipboard>

#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "records/card_cmit.h"
#include "foundation/form_result.h"
#include "goods/goods_state.h"
#include "sales/frm_main.h"
#include "sales/goods_edit.h"
#include "sales/sales_state.h"
#include "sales_fixture.h"
#include "settlement/payment_handoff.h"
#include "typed_entry.h"

using salesfx::cur;

namespace {
void registry(const QString &key, qint32 value, const QString &text = QString())
{
    salesfx::exec(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey=?"), {key}));
    salesfx::insert("VokRegistry", {{"regKey", key}, {"regInt", value}, {"regChar", text}, {"regText", QString()}});
}
} // namespace

class TestSalesWindow : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeWebFetch m_web;
    SimulatedScanPort m_port;
    frmMain *w = nullptr;
    QStringList m_messages;
    QStringList m_errDisp;
    QStringList m_newGoods;
    int m_settlements = 0;
    PanChitRow m_chit;
    PanGodsRows m_lines;
    PanListRow m_list;

    QString cell(int row, int col) const { return gsSprText(w->vaSpread1, row, col); }
    void type(const QString &text, Qt::Key end = Qt::Key_Return)
    {
        QTest::keyClicks(w->vaSpread1, text);
        QTest::keyClick(w->vaSpread1, end);
    }
    int activeRow() const { return w->vaSpread1->currentRow() + 1; }
    // The cashier picks a price level in the list.
    void Combo1Pick(int index)
    {
        w->Combo1->setCurrentIndex(index);
        emit w->Combo1->activated(index);
    }
    int activeCol() const { return w->vaSpread1->currentColumn() + 1; }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(12, 0, 0)); };
        salesfx::freshTables(m_conn);
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbOK;
        });
        gfnShowErrDisp = [this] { m_errDisp << gsErrDispMsg + u'|' + gsErrDispData; };
        gfnShowGdsNew = [this](const QString &code) { m_newGoods << code; };
        gfnSettlementScreen = [this](int) {
            ++m_settlements;
            m_chit = gtPanChit;
            m_lines = gtPanGods;
            m_list = gtPanList;
        };

        salesfx::goods(501, 1501, "8801234567893", "우유", 1200);
        salesfx::goods(502, 1502, "0012345678905", "식빵", 2000);
        salesfx::goods(503, 1503, "01234565", "사탕", 500);
        salesfx::insert("BarCode", {{"BarBarCode", "01234565"}, {"BarGubun", 0}, {"BarGdsKey", cur(503)}});
        // Scale goods under their look-up code; the identification code 21 in the 5+5 layout.
        salesfx::goods(510, 1510, "2100123000000", "돼지고기", 9900);
        registry("PosJulBarcode", 0, "21");
        registry("PosJulGumSize1", 0);
        // Bundle 7: any three of 520..522 for 10,000.
        salesfx::insert("BsnCode", {{"bsnNo", 7}, {"bsnSu", 3}, {"bsnMech", cur(10000)}, {"bsnSaleSel", 0}, {"bsnStDate", ""},
                                    {"bsnEdDate", ""}, {"bsnYoil", 0}, {"bsnSaleGbn1", 0}, {"bsnSaleGbn2", 0}});
        for (int k = 0; k < 3; ++k) {
            salesfx::goods(520 + k, 1520 + k, QStringLiteral("880111100052%1").arg(k), QStringLiteral("음료%1").arg(k), 4000);
            salesfx::insert("BssCode", {{"bssNo", 7}, {"bssNo2", cur(520 + k)}});
        }
        // Set goods 530: 500 off for every two units of 531.
        salesfx::goods(530, 1530, "8801111005300", "세트할인", 500,
                       {{"GcdSel1", 9}, {"GcdCmsSu", 2}, {"GcdStDate", "20240101"}, {"GcdEdDate", "20241231"}});
        salesfx::goods(531, 1531, "8801111005310", "과자", 3000);
        salesfx::insert("CmsCode", {{"CmsNo", cur(530)}, {"CmsNo2", cur(531)}});
        // Tax-free goods.
        salesfx::goods(540, 1540, "8801111005400", "채소", 3000, {{"GcdTax", 1}});

        // Goods learning their price from the first sale.
        salesfx::goods(550, 1550, "8805555555555", "신상품", 0);
        // Hot keys of keyboard 0's page: 5 one goods, 6 two goods.
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(5)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(502)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(6)}, {"KeyValue", cur(67)}, {"KeyGcdKey", cur(501)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(6)}, {"KeyValue", cur(68)}, {"KeyGcdKey", cur(503)}, {"GcdSss1", 0}, {"GcdSss2", 0}});

        gsScanSettings = QStringLiteral("9600,N,8,1");
        giScanPortNo = 2;
        giSetHandScaner = 0;
        giSetScanSets = 0;
        frmMain::setWebClient(&m_web);
        frmMain::setScanPort(&m_port);
    }
    void cleanupTestCase()
    {
        frmMain::setScanPort(nullptr);
        frmMain::setWebClient(nullptr);
        setMsgBoxHook(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        m_messages.clear();
        m_errDisp.clear();
        m_newGoods.clear();
        m_settlements = 0;
        glHalSel = 1;
        giSetScanSets = 0;
        giSetKey = 0;
        giPanEditMode = 0;
        m_port.failOpen = false;
        m_port.readAll();
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void scanAddsLineWithPriceAndTotals()
    {
        type("8801234567893");
        QCOMPARE(cell(1, 2), QStringLiteral("우유"));
        QCOMPARE(cell(1, 3), QStringLiteral("1"));
        QCOMPARE(cell(1, 4), QStringLiteral("1200"));
        QCOMPARE(cell(1, 5), QStringLiteral("1200"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("1,200"));
        QCOMPARE(w->lblSuHab->text(), QStringLiteral("1"));
        QCOMPARE(activeRow(), 2);
        QCOMPARE(activeCol(), 1);
        // The same code again is a second line.
        type("8801234567893");
        QCOMPARE(cell(2, 5), QStringLiteral("1200"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("2,400"));
        // Each entered line is in the action log.
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=1"))), 2);
    }

    void codeForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("12 digits get a leading 0") << "012345678905" << "0012345678905" << "식빵";
        QTest::newRow("12 digits and dash completed") << "880123456789-" << "8801234567893" << "우유";
        QTest::newRow("more than 13 cut") << "880123456789312" << "8801234567893" << "우유";
    }
    void codeForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, name);
        type(typed);
        QCOMPARE(cell(1, 1), code);
        QCOMPARE(cell(1, 2), name);
    }

    void unknownCodeOpensNewGoods()
    {
        type("8809999999991");
        QCOMPARE(m_newGoods, QStringList{"8809999999991"});
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cell(1, 8), QString());
    }

    void scaleBarcodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("error");
        QTest::newRow("label price") << "2100123015009" << "1500" << "";
        QTest::newRow("dash form") << "21-123-1500" << "1500" << "";
        QTest::newRow("dash form without amount: own price") << "21-123" << "9900" << "";
        QTest::newRow("bad check digit") << "2100123015008" << "" << "* 저울바코드 오류발생 *|2100123015008";
        QTest::newRow("dash inside a 13-character label") << "2100123-15002" << "" << "* 저울바코드 오류발생 *|2100123-15002";
    }
    void scaleBarcodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, price);
        QFETCH(QString, error);
        type(typed);
        QCOMPARE(cell(1, 4), price);
        QCOMPARE(cell(1, 5), price);
        QCOMPARE(m_errDisp.join(u';'), error);
        if (!error.isEmpty()) QCOMPARE(cell(1, 1), QString());
        else QCOMPARE(cell(1, 2), QStringLiteral("돼지고기"));
    }

    void quantityForLineAbove()
    {
        type("8801234567893");
        type("3");
        QCOMPARE(cell(1, 3), QStringLiteral("3"));
        QCOMPARE(cell(1, 5), QStringLiteral("3600"));
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("3,600"));
        const QVariant text = salesfx::scalar(
            SqlStatement(QStringLiteral("Select PlgText1 From PosLogs2405 Where PlgSel=2 And PlgNo=1 And PlgSetDate='20240515'")));
        QCOMPARE(text.toString(), QStringLiteral("501,3,1200,3600;1,1200,1200"));
        // On the first row a quantity has no line above: nothing changes.
        w->vaSpread1->setCurrentCell(0, 0);
        w->vaSpread1->setRow(1);
        QCOMPARE(cell(1, 3), QStringLiteral("3"));
    }

    void bundleSpreadsAndRespreads()
    {
        type("8801111000520");
        type("8801111000521");
        QCOMPARE(cell(1, 5) + u' ' + cell(2, 5), QStringLiteral("4000 4000"));
        type("8801111000522");
        QCOMPARE(cell(1, 5) + u' ' + cell(2, 5) + u' ' + cell(3, 5), QStringLiteral("3334 3333 3333"));
        QCOMPARE(cell(1, 7), QStringLiteral("M"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("10,000"));
        type("8801111000520");
        QCOMPARE(cell(1, 5) + u' ' + cell(2, 5) + u' ' + cell(3, 5) + u' ' + cell(4, 5), QStringLiteral("3500 3500 3500 3500"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("14,000"));
    }

    void bundleOffWithoutDiscountMode()
    {
        w->cmdHalin_Click();
        QCOMPARE(glHalSel, 0);
        for (const char *c : {"8801111000520", "8801111000521", "8801111000522"}) type(QLatin1String(c));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("12,000"));
    }

    void setLineTakesNegativeQuantity()
    {
        type("8801111005310");
        type("8801111005310");
        type("8801111005300");
        QCOMPARE(cell(3, 3), QStringLiteral("-1"));
        QCOMPARE(cell(3, 5), QStringLiteral("-500"));
        QCOMPARE(cell(1, 7), QStringLiteral("C"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("5,500"));
        QCOMPARE(w->lblSuSum->text(), QStringLiteral("2"));
        QCOMPARE(w->lblSuHab->text(), QStringLiteral("1"));
        QCOMPARE(w->lblDCSum->text(), QStringLiteral("500"));
    }

    void vatSplit()
    {
        type("8801111005400");
        type("8801234567893");
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("4,200"));
        QCOMPARE(w->lblNtxSum->text(), QStringLiteral("3,000"));
        QCOMPARE(w->lblKongSum->text(), QStringLiteral("1,091"));
        QCOMPARE(w->lblBugaSum->text(), QStringLiteral("109"));
        QCOMPARE(cell(1, 7), QStringLiteral("T"));
    }

    void enterOnEmptyCodeCellSettles()
    {
        gcLogPsnKey = 42;
        type("8801111005400");
        type("8801234567893");
        type("2");
        QCOMPARE(m_settlements, 0);
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(m_settlements, 1);
        QCOMPARE(m_chit.PctDate, QStringLiteral("20240515"));
        QCOMPARE(m_chit.PctHab, Currency(5400));
        QCOMPARE(m_chit.PctNtx, Currency(3000));
        QCOMPARE(m_chit.PctGum, Currency(2182));
        QCOMPARE(m_chit.PctBuga, Currency(218));
        QCOMPARE(m_chit.PctTax, Currency(2400));
        QCOMPARE(m_chit.PctPsnKey, Currency(42));
        QCOMPARE(m_chit.PctHalSel, qint16(1));
        QCOMPARE(m_chit.PctJunsong, qint16(1));
        QCOMPARE(m_lines[1].PcgGdsKey, Currency(540));
        QCOMPARE(m_lines[1].PcgTax, Currency(1));
        QCOMPARE(m_lines[2].PcgGdsKey, Currency(501));
        QCOMPARE(m_lines[2].PcgSu, Currency(2));
        QCOMPARE(m_lines[2].PcgGum, Currency(2400));
        QCOMPARE(m_lines[2].PcgSeqNo, 2);
        QCOMPARE(m_lines[2].PcgGmech, Currency(1200));
        QVERIFY(!m_lines[3].inUse());
        QCOMPARE(m_list.PclDate, QStringLiteral("20240515"));
        QCOMPARE(gcSuSum, Currency(3));
        // Settlement's quantity total is the sale's own.
        QCOMPARE(gcTotSu, Currency(3));
    }

    // Without the new-goods window the cashier still sees that the code is not registered.
    void unknownCodeShownWhenNoNewGoodsWindow()
    {
        const auto saved = gfnShowGdsNew;
        gfnShowGdsNew = nullptr;
        type("8809999999991");
        gfnShowGdsNew = saved;
        QCOMPARE(m_errDisp, QStringList{QStringLiteral("* 등록되지 않은 상품입니다 *|8809999999991")});
        QCOMPARE(cell(1, 1), QString());
    }

    // F9 deletes the active line, F10 the one above; each is logged and the totals follow.
    void deleteKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("activeRowBefore");
        QTest::addColumn<QString>("left");     // codes of the lines left, in order
        QTest::addColumn<QString>("logText");  // the deletion's action-log text
        QTest::addColumn<int>("activeRowAfter");
        QTest::newRow("F9 on a goods line") << int(Qt::Key_F9) << 1 << "0012345678905" << "501,1,1200,1200" << 1;
        QTest::newRow("F10 on the entry row") << int(Qt::Key_F10) << 3 << "8801234567893" << "502,1,2000,2000" << 2;
        QTest::newRow("F9 on the empty entry row") << int(Qt::Key_F9) << 3 << "8801234567893,0012345678905" << ",,," << 3;
        QTest::newRow("F10 on row 1") << int(Qt::Key_F10) << 1 << "8801234567893,0012345678905" << "" << 1;
    }
    void deleteKeys()
    {
        QFETCH(int, key);
        QFETCH(int, activeRowBefore);
        QFETCH(QString, left);
        QFETCH(QString, logText);
        QFETCH(int, activeRowAfter);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PosLogs2405")));
        type("8801234567893");
        type("0012345678905");
        w->vaSpread1->setCurrentCell(activeRowBefore - 1, 0);
        QTest::keyClick(w->vaSpread1, Qt::Key(key));
        QStringList codes;
        for (int r = 1; !cell(r, 1).isEmpty(); ++r) codes << cell(r, 1);
        QCOMPARE(codes.join(u','), left);
        QCOMPARE(activeRow(), activeRowAfter);
        QCOMPARE(activeCol(), 1);
        const QVariant text = salesfx::scalar(SqlStatement(QStringLiteral("Select PlgText1 From PosLogs2405 Where PlgSel=3")));
        QCOMPARE(text.isNull() ? QString() : text.toString(), logText);
        const int total = codes.contains(QStringLiteral("8801234567893")) * 1200 + codes.contains(QStringLiteral("0012345678905")) * 2000;
        QCOMPARE(gcTextToGum(w->lblHabGum->text()), Currency(total));
    }

    // The last line deleted ends the sale's marks: a loaded card approval is let go.
    void deletingTheLastLineEndsTheMarks()
    {
        type("8801234567893");
        gtCardCmit.gsCmitNo = QStringLiteral("12345678");
        gtCardCmit.gsCmitDate = QStringLiteral("20240515");
        w->vaSpread1->setCurrentCell(1, 0);
        QTest::keyClick(w->vaSpread1, Qt::Key_F10);
        QCOMPARE(cell(1, 1), QString());
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        QCOMPARE(w->lblCard->property("vbBackColor").toInt(), 0x00FFFFFF);
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("0"));
    }

    // Esc settles from the code column, even with a code typed; elsewhere or on an empty sale it does nothing.
    void escSettlesFromTheCodeColumn()
    {
        QTest::keyClick(w->vaSpread1, Qt::Key_Escape);
        QCOMPARE(m_settlements, 0);
        type("8801234567893");
        w->vaSpread1->setCurrentCell(0, 2);
        QTest::keyClick(w->vaSpread1, Qt::Key_Escape);
        QCOMPARE(m_settlements, 0);
        w->vaSpread1->setCurrentCell(1, 0);
        QTest::keyClicks(w->vaSpread1, "88012");
        QTest::keyClick(w->vaSpread1, Qt::Key_Escape);
        QCOMPARE(m_settlements, 1);
        QCOMPARE(m_chit.PctHab, Currency(1200));
    }

    // After a stored sale: empty grid, zero totals, "잔돈" and the change, the walk-in partner.
    void resetAfterStoredSale_data()
    {
        QTest::addColumn<qint64>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("change") << qint64(1650) << "1,650";
        QTest::newRow("no change") << qint64(0) << "";
    }
    void resetAfterStoredSale()
    {
        QFETCH(qint64, change);
        QFETCH(QString, shown);
        QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert Into TrsCode(TcdKey, TcdNo, TcdName) Values(?, ?, ?)"),
                                             {9, 88000, QStringLiteral("일반고객")})));
        const auto walkIn = qScopeGuard([this] {
            m_conn->execute(SqlStatement(QStringLiteral("Delete From TrsCode Where TcdKey = ?"), {9}));
        });
        type("8801234567893");
        type("0012345678905");
        w->txtTrsNo->setText(QStringLiteral("12345"));
        w->lblTrsName->setText(QStringLiteral("가나상회"));
        const QList<QLabel *> customer{w->lblCcdNo, w->lblCcdName, w->lblCcdComp, w->lblCcdStat, w->lblCcdDegree,
                                       w->lblCcdBarcode, w->lblCcdTele, w->lblCcdHp, w->lblCcdBank, w->lblCcdJuso,
                                       w->lblCcdKemra, w->lblCcdJumsu, w->lblCcdLpDate};
        for (QLabel *l : customer) l->setText(QStringLiteral("x"));
        for (QLabel *l : {w->lblWait, w->lblOiip, w->lblCard}) l->setProperty("vbBackColor", 0x0080C0FF);
        w->ResetAfterSale(Currency(change));
        // The walk-in partner is looked up again, and the last customer is gone from the screen.
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("일반고객"));
        QCOMPARE(gcTrsKey, Currency(9));
        for (QLabel *l : customer) QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
        for (QLabel *l : {w->lblWait, w->lblOiip, w->lblCard}) QCOMPARE(l->property("vbBackColor").toInt(), 0x00FFFFFF);
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cell(2, 8), QString());
        QCOMPARE(w->Label7->text(), QStringLiteral("잔돈"));
        QCOMPARE(w->lblHabGum->text(), shown);
        QVERIFY(gcTextToGum(w->lblSuSum->text()).isZero());
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        QCOMPARE(activeRow(), 1);
        // The next customer's first line starts a new total.
        type("0012345678905");
        QCOMPARE(w->Label7->text(), QStringLiteral("합계"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("2,000"));
    }

    // After a multi-merchant sale a shop keeping its prices per partner keeps the sale's partner; the customer's
    // state and grade stay shown, his amounts show 0.
    void resetAfterMultiMerchantSale_data()
    {
        QTest::addColumn<QString>("dangaStop");
        QTest::addColumn<QString>("partner");
        QTest::newRow("walk-in partner back") << "0" << "88000";
        QTest::newRow("partner kept") << "1" << "12345";
    }
    void resetAfterMultiMerchantSale()
    {
        QFETCH(QString, dangaStop);
        QFETCH(QString, partner);
        QVERIFY(SavePosSetting(QStringLiteral("giSetDangaStop"), dangaStop));
        const auto back = qScopeGuard([] { SavePosSetting(QStringLiteral("giSetDangaStop"), QStringLiteral("0")); });
        // The shop's walk-in partner, which the screen goes back to.
        QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert Into TrsCode(TcdKey, TcdNo, TcdName) Values(?, ?, ?)"),
                                             {9, 88000, QStringLiteral("일반고객")})));
        const auto walkIn = qScopeGuard([this] {
            m_conn->execute(SqlStatement(QStringLiteral("Delete From TrsCode Where TcdKey = ?"), {9}));
        });
        type("8801234567893");
        w->txtTrsNo->setText(QStringLiteral("12345"));
        const QList<QLabel *> cleared{w->lblCcdNo, w->lblCcdName, w->lblCcdComp, w->lblCcdBarcode, w->lblCcdTele,
                                      w->lblCcdHp, w->lblCcdBank, w->lblCcdJuso, w->lblCcdLpDate};
        const QList<QLabel *> kept{w->lblCcdStat, w->lblCcdDegree};
        for (QLabel *l : cleared + kept + QList<QLabel *>{w->lblCcdKemra, w->lblCcdJumsu}) l->setText(QStringLiteral("x"));
        w->lblCard->setProperty("vbBackColor", 0x0080C0FF);
        w->ResetAfterMultiSale(Currency(1650));
        QCOMPARE(w->txtTrsNo->text(), partner);
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(w->Label7->text(), QStringLiteral("잔돈"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("1,650"));
        QCOMPARE(w->lblCard->property("vbBackColor").toInt(), 0x00FFFFFF);
        for (QLabel *l : cleared) QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
        for (QLabel *l : kept) QCOMPARE(l->text(), QStringLiteral("x"));
        QCOMPARE(w->lblCcdKemra->text(), QStringLiteral("0"));
        QCOMPARE(w->lblCcdJumsu->text(), QStringLiteral("0"));
        QCOMPARE(w->lblTrsMisu->text(), QStringLiteral("0"));
        QVERIFY(!w->frmTrsMast->isVisible());
        QCOMPARE(activeRow(), 1);
    }

    // Shop settings and the sale period are read once per sale: a change made during a sale shows from the
    // next sale's first line on, not on the lines still to come in this one.
    void settingsChangedDuringASaleApplyFromTheNext()
    {
        type("8801234567893");
        QCOMPARE(w->lblSaleDate->text(), QString());
        registry("PosJulBarcode", 0, "29");
        salesfx::insert("SleDate", {{"SldNo", 1}, {"SldSaleSel", 1}, {"SldStDate", "20240501"}, {"SldEdDate", "20240531"}});
        type("2100123015009");
        QCOMPARE(cell(2, 2), QStringLiteral("돼지고기"));
        QCOMPARE(cell(2, 4), QStringLiteral("1500"));
        QCOMPARE(w->lblSaleDate->text(), QString());
        QVERIFY(m_newGoods.isEmpty());

        w->ResetAfterSale(Currency());
        type("8801234567893");
        const QString period = w->lblSaleDate->text();
        type("2100123015009");
        registry("PosJulBarcode", 0, "21");
        salesfx::exec(SqlStatement(QStringLiteral("Delete From SleDate")));
        // "21" is no longer the scale code: the code is an unknown goods code now.
        QCOMPARE(m_newGoods, QStringList{"2100123015009"});
        QCOMPARE(cell(2, 1), QString());
        QVERIFY2(period.startsWith(QStringLiteral("2024.05.01~2024.05.31")), qPrintable(period));
    }

    // The load's sizing: a large screen gets the design size as a normal window, a small one is maximised,
    // a screen exactly 1024 wide or 768 high is left as designed.
    void sizeAtLoad_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("designSize"); // else the design size kept inside this machine's screen
        QTest::newRow("1280x1024") << QSize(1280, 1024) << false << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << true;
        QTest::newRow("800x600") << QSize(800, 600) << true << false;
        QTest::newRow("1024x768") << QSize(1024, 768) << false << false;
        QTest::newRow("1024x600") << QSize(1024, 600) << false << false;
        QTest::newRow("800x768") << QSize(800, 768) << false << false;
    }
    void sizeAtLoad()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, maximised);
        QFETCH(bool, designSize);
        frmMain f;
        f.setWindowState(Qt::WindowNoState);
        f.FitToScreen(screen);
        QCOMPARE(bool(f.windowState() & Qt::WindowMaximized), maximised);
        const QSize design(1032, 747);
        if (designSize) QCOMPARE(f.size(), design);
        else if (!maximised) QCOMPARE(f.size(), design.boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    }

    // A bundle spread to odd won settles: the check sums the lines as the totals do.
    void bundleWithOddWonSettles()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Update BsnCode Set bsnMech=? Where bsnNo=7"), {cur(9995)}));
        for (const char *c : {"8801111000520", "8801111000521", "8801111000522"}) type(QLatin1String(c));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("9,990"));
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        salesfx::exec(SqlStatement(QStringLiteral("Update BsnCode Set bsnMech=? Where bsnNo=7"), {cur(10000)}));
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(m_settlements, 1);
    }

    // A corrected sale is paid first, then the earlier chit is paid back with its amounts negated.
    void correctionPaysTheEarlierChitBack()
    {
        PanChitRow h;
        h.PctYear = 2024;
        h.PctMon = 5;
        h.PctDay = 14;
        h.PctDate = QStringLiteral("20240514");
        h.PctChtNo = 77;
        h.PctPosNo = 1;
        h.PctPsnKey = 7;
        h.PctHab = 5000;
        h.PctMoney = 5000;
        h.PctJunsong = 1;
        salesfx::exec(h.insertSql(QStringLiteral("PanChit2405")));
        giOrgYear = 2024;
        giOrgMon = 5;
        giOrgDay = 14;
        glOrgChtNo = 77;
        giPanEditMode = 1;
        QList<Currency> habs;
        QList<int> modes;
        QStringList dates;
        const auto saved = gfnSettlementScreen;
        gfnSettlementScreen = [&](int) {
            habs << gtPanChit.PctHab;
            modes << giPanEditMode;
            dates << gtPanChit.PctDate;
            giPanPayOk = 1;
        };
        w->cmdHalin_Click(); // discount mode off before: the reset switches it on again
        type("8801234567893");
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        gfnSettlementScreen = saved;
        QCOMPARE(habs, (QList<Currency>{Currency(1200), Currency(-5000)}));
        QCOMPARE(modes, (QList<int>{1, 2}));
        QCOMPARE(dates, (QStringList{"20240515", "20240515"}));
        QCOMPARE(giPanEditMode, qint16(0));
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(glHalSel, 1);
        QCOMPARE(gtPanChit.PctHab, Currency());
    }

    void cancelSale()
    {
        type("8801234567893");
        Combo1Pick(3);
        QCOMPARE(glHalSel, 0);
        gtCstCode.CcdKey = 5;
        gcPointOutGum = 100;
        w->CancelSale();
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cell(1, 8), QString());
        QCOMPARE(activeRow(), 1);
        QCOMPARE(activeCol(), 1);
        QCOMPARE(glHalSel, 1);
        // No price level: the walk-in partner's look-up on line leaves the list without an entry.
        QCOMPARE(w->Combo1->currentIndex(), -1);
        QCOMPARE(glGaSel, 0);
        QCOMPARE(gtCstCode.CcdKey, Currency());
        QCOMPARE(gcPointOutGum, Currency());
    }

    void noGoodsNoSettlement()
    {
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(m_settlements, 0);
        QCOMPARE(m_messages, QStringList());
    }

    void hotKeys()
    {
        type("1005");
        QCOMPARE(cell(1, 2), QStringLiteral("식빵"));
        // A number that two keys share enters nothing, not the goods read before.
        type("1006");
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(2, 8), QString());
        QCOMPARE(activeRow(), 2);
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("2,000"));
    }

    void quantityCellConfirmed()
    {
        type("8801234567893");
        w->vaSpread1->setCurrentCell(0, 0);
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(activeCol(), 3);
        type("4");
        QCOMPARE(cell(1, 3), QStringLiteral("4"));
        QCOMPARE(cell(1, 5), QStringLiteral("4800"));
        QCOMPARE(activeRow(), 2);
        QCOMPARE(activeCol(), 1);
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("4,800"));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=2 And PlgNo=1 And PlgText1=?"),
                                             {QStringLiteral("501,4,1200,4800;1,1200,1200")})),
                 1);
    }

    // The quantity, unit-price and amount cells meet every input: digits and a minus only, "." and "=" the
    // quick zeros of price and amount; a key past the cell's limit (9,999 / 99,999,999 / 13 digits), or a
    // confirmation taking the line past them, puts the cell back as it was and tells the cashier. The grid
    // has no paste: pasted text changes nothing.
    void typedIntoNumberCells_data()
    {
        vktest::addTypedColumns();
        vktest::addTypedRows(QStringLiteral("quantity"), {"1", "1", "1", "-", "125", "15", "1"},
                             {"1200", "1200", "1200", "1200", "150000", "18000", "1200"},
                             {false, true, true, false, false, false, false});
        // The amount written back is cut to its tens (the shop's units rounding).
        vktest::addTypedRows(QStringLiteral("price"), {"1200", "1200", "1200", "-", "120005", "15", "1200"},
                             {"1200", "1200", "1200", "1200", "120000", "10", "1200"},
                             {false, true, true, false, false, false, false});
        vktest::addTypedRows(QStringLiteral("amount"), {"1200", "1200", "1200", "0", "120000", "10", "1200"},
                             {"1200", "1200", "1200", "0", "120000", "10", "1200"},
                             {false, true, true, false, false, false, false});
    }
    void typedIntoNumberCells()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        registry("PosHabMove", box == u"amount" ? 1 : 0);
        type("8801234567893");
        if (box == u"quantity") {
            w->vaSpread1->setCurrentCell(0, 0);
            QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        } else {
            QTest::keyClick(w->vaSpread1, Qt::Key_F6);
            // With the amount move on, the price confirmed as it stands leads into the amount cell.
            if (box == u"amount") QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        }
        const int col = box == u"quantity" ? 3 : box == u"price" ? 4 : 5;
        QCOMPARE(activeCol(), col);
        QTest::keyClicks(w->vaSpread1, keys);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            QTest::keySequence(w->vaSpread1, QKeySequence::Paste);
        }
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        registry("PosHabMove", 0);
        QTEST(cell(1, col), "shown");
        QTEST(cell(1, 5), "value");
        QTEST(vktest::toldOutOfRange(m_messages), "refused");
    }

    // The partner boxes (the partner box beside the grid and the partner-number box) take a partner's number
    // of ten digits at most: letters, a sign and a point are no characters of it, an eleventh digit is refused
    // with the range message. Leaving the box looks up what it shows: partner 125, else the walk-in 88000.
    void typedIntoPartnerBoxes_data()
    {
        vktest::addTypedColumns();
        for (const QString box : {QStringLiteral("txtTrsNo"), QStringLiteral("txtTcdNo")})
            vktest::addTypedRows(box, {"", "1234567890", "8801117750", "", "125", "15", "1234"},
                                 {"88000", "88000", "88000", "88000", "125", "88000", "88000"},
                                 {false, true, true, false, false, false, false});
    }
    void typedIntoPartnerBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        for (const auto &[key, no, name] : {std::tuple{91, 88000, "일반고객"}, std::tuple{92, 125, "동네슈퍼"}})
            QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert Into TrsCode(TcdKey, TcdNo, TcdName) Values(?, ?, ?)"),
                                                 {cur(key), cur(no), QString::fromUtf8(name)})));
        const auto gone = qScopeGuard([this] { m_conn->execute(SqlStatement(QStringLiteral("Delete From TrsCode Where TcdKey In (91, 92)"))); });
        w->setTrsNoText(QStringLiteral("88000"));
        w->txtTrsNo_LostFocus();
        QCOMPARE(gcTrsNo, Currency(88000));
        QLineEdit *e = w->findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        QTEST(e->text(), "shown");
        QTEST(vktest::toldOutOfRange(m_messages), "refused");
        QTest::keyClick(e, Qt::Key_Return);
        QTEST(gcTrsNo.toString(), "value");
    }

    // Goods with an "88" barcode and no price yet learn the price typed for them.
    void priceTypedAndLearnt()
    {
        type("8805555555555");
        QCOMPARE(activeRow(), 1);
        QCOMPARE(activeCol(), 4);
        QCOMPARE(cell(1, 5), QStringLiteral("0"));
        QTest::keyClicks(w->vaSpread1, "25");
        QTest::keyClick(w->vaSpread1, Qt::Key_Equal);
        QCOMPARE(cell(1, 4), QStringLiteral("2500"));
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(cell(1, 5), QStringLiteral("2500"));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select GcdMech From GdsCode Where GcdKey=550")))), Currency(2500));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("2,500"));
    }

    // A price typed at the partner's level is remembered for that partner and offered by that level next time.
    void partnerPriceRemembered_data()
    {
        QTest::addColumn<int>("online");
        QTest::addColumn<qint64>("partnerNo");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("partner level") << 1 << qint64(1234) << 7 << true;
        QTest::newRow("offline") << 2 << qint64(1234) << 7 << false;
        QTest::newRow("walk-in partner") << 1 << qint64(88000) << 7 << false;
        QTest::newRow("other level") << 1 << qint64(1234) << 1 << false;
    }
    void partnerPriceRemembered()
    {
        QFETCH(int, online);
        QFETCH(qint64, partnerNo);
        QFETCH(int, level);
        QFETCH(bool, remembered);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsPris")));
        const auto savedClock = gfPosClock;
        struct Restore {
            std::function<QDateTime()> clock;
            ~Restore()
            {
                giOnLine = 1;
                gcTrsKey = Currency();
                gcTrsNo = Currency();
                gfPosClock = clock;
            }
        } restore{savedClock};
        giOnLine = qint16(online);
        gcTrsKey = 900;
        gcTrsNo = partnerNo;
        Combo1Pick(level);
        // The partner's remembered rows for the goods, as "price date time" each.
        const auto remembered501 = [] {
            RsPtr rs;
            QStringList rows;
            const qint32 n = glOpenRs(gAdoMain, rs,
                                      SqlStatement(QStringLiteral("Select TpsMech1, TpsWrtdate, TpsWrttime From TrsPris"
                                                                  " Where TpsTrsKey=? And TpsGdsKey=?"),
                                                   {cur(900), cur(501)}));
            for (qint32 i = 0; i < n; ++i, rs->moveNext())
                rows << gcVal(rs->field(0)).toString() + u' ' + gsVal(rs->field(1)).trimmed() + u' ' + gsVal(rs->field(2)).trimmed();
            CloseRs(rs);
            return rows;
        };
        const auto typePrice = [this](int row, const QString &price) {
            w->vaSpread1->setCurrentCell(row - 1, 3);
            type(price);
        };

        type("8801234567893");
        QCOMPARE(cell(1, 4), QStringLiteral("1200"));
        typePrice(1, "1500");
        QCOMPARE(cell(1, 4), QStringLiteral("1500"));
        if (!remembered) {
            QCOMPARE(remembered501(), QStringList());
            return;
        }
        QCOMPARE(remembered501(), QStringList{"1500 20240515 120000"});
        // A second price for the same partner and goods replaces the first; the row keeps its first write time.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 16), QTime(9, 30, 0)); };
        typePrice(1, "1700");
        QCOMPARE(remembered501(), QStringList{"1700 20240515 120000"});
        // The same goods scanned again at the partner's level come with the remembered price.
        w->vaSpread1->setCurrentCell(1, 0);
        type("8801234567893");
        QCOMPARE(cell(2, 2), QStringLiteral("우유"));
        QCOMPARE(cell(2, 4), QStringLiteral("1700"));
        QCOMPARE(cell(2, 5), QStringLiteral("1700"));
        QCOMPARE(m_messages, QStringList());
    }

    // The goods edit behind the password box: the line is entered again from the saved goods, the change logged.
    void goodsEditBehindPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("right password, saved") << "4321" << int(Qt::Key_Return) << 1 << "501" << "1 1300 1300" << "4321";
        QTest::newRow("right password, not saved") << "4321" << int(Qt::Key_Return) << 0 << "501" << "3 1200 3600" << "4321";
        QTest::newRow("wrong password") << "432" << int(Qt::Key_Return) << 1 << "" << "3 1200 3600" << "432";
        QTest::newRow("escape") << "4321" << int(Qt::Key_Escape) << 1 << "" << "3 1200 3600" << "before";
    }
    void goodsEditBehindPassword()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, saved);
        QFETCH(QString, opened);
        QFETCH(QString, line);
        QFETCH(QString, remembered);
        registry("PosGdsPass", 0, "4321");
        gsGdsPassInput = QStringLiteral("before");
        QStringList keys;
        gfnGdsEditFrm = [&] {
            keys << gcHelpKey.toString();
            salesfx::exec(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech=? Where GcdKey=?"), {cur(1300), cur(501)}));
            giFormOk = qint16(saved);
        };
        struct Restore {
            ~Restore()
            {
                gfnGdsEditFrm = nullptr;
                gsGdsPassInput.clear();
                salesfx::exec(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech=? Where GcdKey=?"), {cur(1200), cur(501)}));
            }
        } restore;

        type("8801234567893");
        type("3");
        w->vaSpread1->setCurrentCell(0, 0);
        w->fraNumber->show();
        w->txtNumber->setFocus();
        QTest::keyClicks(w->txtNumber, typed);
        QCOMPARE(w->txtNumber->echoMode(), QLineEdit::Password);
        QVERIFY(!w->txtNumber->displayText().contains(typed));
        QTest::keyClick(w->txtNumber, Qt::Key(key));

        QCOMPARE(keys.join(u','), opened);
        QCOMPARE(cell(1, 3) + u' ' + cell(1, 4) + u' ' + cell(1, 5), line);
        QCOMPARE(cell(1, 2), QStringLiteral("우유"));
        QCOMPARE(gsGdsPassInput, remembered);
        QVERIFY(!w->fraNumber->isVisible());
        QVERIFY(w->txtNumber->text().isEmpty());
        // The change is in the action log with the line's earlier values; the password is nowhere in it.
        const int logged = salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=2 And PlgText1=?"),
                                                       {QStringLiteral("501,1,1300,1300;3,1200,3600")}));
        QCOMPARE(logged, line == QLatin1String("1 1300 1300") ? 1 : 0);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgText1 Like ?"), {u'%' + typed + u'%'})), 0);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PosLogs2405 Where PlgSel=2 And PlgText1=?"),
                                   {QStringLiteral("501,1,1300,1300;3,1200,3600")}));
    }

    // F5 on a goods line: PosGdsUpdate 0 opens the goods record at once, 2 asks the password, 3 asks it only
    // until the right one was confirmed in this run; off line or on an empty line nothing opens.
    void goodsEditKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<int>("online");
        QTest::addColumn<bool>("onGoods");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("asked");
        QTest::newRow("mode 0") << 0 << "" << 1 << true << true << false;
        QTest::newRow("mode 2, even after a right password") << 2 << "4321" << 1 << true << false << true;
        QTest::newRow("mode 3, right password before") << 3 << "4321" << 1 << true << true << false;
        QTest::newRow("mode 3, none before") << 3 << "" << 1 << true << false << true;
        QTest::newRow("mode 1 opens nothing") << 1 << "" << 1 << true << false << false;
        QTest::newRow("off line") << 0 << "" << 2 << true << false << false;
        QTest::newRow("empty line") << 0 << "" << 1 << false << false << false;
    }
    void goodsEditKey()
    {
        QFETCH(int, mode);
        QFETCH(QString, confirmed);
        QFETCH(int, online);
        QFETCH(bool, onGoods);
        QFETCH(bool, opened);
        QFETCH(bool, asked);
        registry("PosGdsPass", 0, "4321");
        registry("PosGdsUpdate", mode);
        gsGdsPassInput = confirmed;
        int shown = 0;
        gfnGdsEditFrm = [&] { ++shown; giFormOk = 0; };
        type("8801234567893");
        w->vaSpread1->setCurrentCell(onGoods ? 0 : 1, 0);
        giOnLine = qint16(online);
        QTest::keyClick(w->vaSpread1, Qt::Key_F5);
        giOnLine = 1;
        QCOMPARE(shown, opened ? 1 : 0);
        QCOMPARE(w->fraNumber->isVisibleTo(w), asked);
        w->fraNumber->hide();
        gfnGdsEditFrm = nullptr;
        gsGdsPassInput.clear();
        registry("PosGdsUpdate", 0);
    }

    // F1: what the goods picker hands back is entered; code 2900 opens the price check and clears the cell.
    void goodsPickerAndPriceCheck()
    {
        int picker = 0, check = 0;
        gfnShowGdsHelp = [&] {
            ++picker;
            if (picker == 1) {
                gsGdsHelpCode = QStringLiteral("8801234567893");
            } else if (picker == 2) {
                giGdsHelpKind = 2;
                gsHelpGdsCode = QStringLiteral("8801234567893");
                giFormOk = 1;
            } else {
                giGdsHelpKind = 3;
                gcHelpNo = Currency(123);
                giTrsPriceSelect = 2;
                giFormOk = 1;
            }
        };
        gfnShowGdsCode = [&] { ++check; };
        QTest::keyClick(w->vaSpread1, Qt::Key_F1);
        QCOMPARE(cell(1, 2), QStringLiteral("우유"));
        QVERIFY(gsGdsHelpCode.isEmpty());
        QTest::keyClick(w->vaSpread1, Qt::Key_F1);
        QCOMPARE(cell(2, 2), QStringLiteral("우유"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("2,400"));
        QTest::keyClick(w->vaSpread1, Qt::Key_F1);
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("123"));
        QCOMPARE(w->Combo1->currentIndex(), 2);
        type("2900");
        QCOMPARE(check, 1);
        QCOMPARE(cell(3, 1), QString());
        QCOMPARE(activeRow(), 3);
        gfnShowGdsHelp = nullptr;
        gfnShowGdsCode = nullptr;
        giGdsHelpKind = 0;
        giFormOk = 0;
    }

    // Closing the window, with or without a sale on it, leaves one closing row for line 1 with empty texts.
    void closingLogged()
    {
        const SqlStatement closings(QStringLiteral("Select PlgText1, PlgText2, PlgText3 From PosLogs2405 Where PlgSel=92 And PlgNo=1"));
        const int before = salesfx::count(closings);
        type("8801234567893");
        QVERIFY(w->close());
        QCOMPARE(salesfx::count(closings), before + 1);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=92 And PlgText1 <> ''"))), 0);
    }

    // With all 150 rows holding goods no action addresses row 0.
    void fullGrid()
    {
        for (int r = 1; r <= 150; ++r) {
            SetSprText(w->vaSpread1, r, 1, QStringLiteral("8801234567893"));
            SetSprText(w->vaSpread1, r, 3, QStringLiteral("1"));
            SetSprText(w->vaSpread1, r, 4, QStringLiteral("1200"));
            SetSprText(w->vaSpread1, r, 5, QStringLiteral("1200"));
            SetSprText(w->vaSpread1, r, 8, QStringLiteral("501"));
        }
        w->CalcHabGum(1);
        // The amount confirmed on row 5: the price follows, the cursor goes on without an empty row to go to.
        w->vaSpread1->setCurrentCell(4, 4);
        type("2400");
        QCOMPARE(cell(5, 4), QStringLiteral("2400"));
        QCOMPARE(cell(5, 5), QStringLiteral("2400"));
        QCOMPARE(cell(5, 3), QStringLiteral("1"));
        QCOMPARE(activeRow(), 6);
        QCOMPARE(activeCol(), 1);
        // A scan has no free row: the cashier is told, with the code, and the sale stays as it was.
        w->EnterScanCode(QStringLiteral("8801111005400"));
        QCOMPARE(m_errDisp, QStringList{kSaleFullMsg + QStringLiteral("|8801111005400")});
        QCOMPARE(cell(150, 2), QString());
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("181,200"));
        // Enter on row 150 settles.
        w->vaSpread1->setCurrentCell(149, 2);
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(m_settlements, 1);
        QCOMPARE(m_chit.PctHab, Currency(181200));
    }

    void eventDrivenScanner()
    {
        delete w;
        giSetScanSets = 1;
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->scanMode(), 1);
        m_port.feed("8801234567893\r8801111005400\r");
        QCOMPARE(cell(1, 2), QStringLiteral("우유"));
        QCOMPARE(cell(2, 2), QStringLiteral("채소"));
        m_port.feed("88012345");
        QCOMPARE(cell(3, 1), QString());
        m_port.feed("67893.");
        QCOMPARE(cell(3, 2), QStringLiteral("우유"));
        // Outside the code column a code read is not dropped: it is rung up on the next empty line.
        w->vaSpread1->setCurrentCell(0, 2);
        m_port.feed("8801234567893\r");
        QCOMPARE(cell(4, 1), QStringLiteral("8801234567893"));
        QCOMPARE(cell(4, 2), QStringLiteral("우유"));
    }

    void scannerPortMissing()
    {
        delete w;
        m_port.failOpen = true;
        w = new frmMain;
        QCOMPARE(m_messages, QStringList{QStringLiteral("현재 포트:Com2가 잘못되었습니다.\r\n스캐너가 제대로 작동될수 없습니다.")});
        m_port.failOpen = false;
    }

    void handScanner()
    {
        type("8801234567893");
        QTest::keyClick(w->vaSpread1, Qt::Key_Insert);
        QVERIFY(w->BarScanFme->isVisible());
        QTest::keyClicks(w->BarScanTxt, "8801-1110-05400");
        QTest::keyClick(w->BarScanTxt, Qt::Key_Return);
        QCOMPARE(cell(2, 2), QStringLiteral("채소"));
        QTest::keyClick(w->vaSpread1, Qt::Key_Insert);
        QTest::keyClicks(w->BarScanTxt, "12345");
        QTest::keyClick(w->BarScanTxt, Qt::Key_Return);
        QCOMPARE(cell(3, 1), QString());
        QVERIFY(!w->BarScanFme->isVisible());
    }

    void polledScannerCodes()
    {
        QCOMPARE(w->scanMode(), 2);
        // Two scans in one read are two lines; a 7-digit code is completed from BarCode.
        m_port.feed("8801234567893\r0123456\r");
        w->tmrScan_Timer();
        QCOMPARE(cell(1, 2), QStringLiteral("우유"));
        QCOMPARE(cell(2, 1), QStringLiteral("01234565"));
        QCOMPARE(cell(2, 2), QStringLiteral("사탕"));
        // A code in two reads waits for its CR, across a silent read.
        m_port.feed("880123");
        w->tmrScan_Timer();
        w->tmrScan_Timer();
        QCOMPARE(cell(3, 1), QString());
        m_port.feed("4567893\r");
        w->tmrScan_Timer();
        QCOMPARE(cell(3, 2), QStringLiteral("우유"));
        // A piece left alone for a second is dropped: the next scan is entered as itself.
        m_port.feed("12824");
        w->tmrScan_Timer();
        QTest::qWait(int(ScanAssembler::kStaleMs) + 100);
        w->tmrScan_Timer();
        m_port.feed("8801111005400\r");
        w->tmrScan_Timer();
        QCOMPARE(cell(4, 1), QStringLiteral("8801111005400"));
        QCOMPARE(cell(5, 1), QString());
    }
};

QTEST_MAIN(TestSalesWindow)
#include "tst_sales_window_db.moc"
