// Function keys, number codes, recalls, the toolbar and the work date on the real sales window.
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "devices/coin_payout.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "platform/coin_dispenser.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "customers/one_moa_state.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"
#include "sales/frm_pan_card_seek.h"
#include "sales/sale_key_hooks.h"
#include "sales/sales_state.h"
#include "sales_fixture.h"
#include "settlement/settlement_state.h"

using salesfx::cur;

namespace {
void registry(const QString &key, qint32 value, const QString &text = QString())
{
    salesfx::exec(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey=?"), {key}));
    salesfx::insert("VokRegistry", {{"regKey", key}, {"regInt", value}, {"regChar", text}, {"regText", QString()}});
}

// A stored sale: header and lines (goods key, quantity, price, amount) into the tables named by suffix.
void storeChit(const DbConn &conn, const QString &suffix, const QString &date, qint32 chtNo, const QString &cmitNo,
               const QList<std::array<qint64, 4>> &lines)
{
    PanChitRow h;
    h.PctYear = qint16(date.left(4).toInt());
    h.PctMon = qint16(date.mid(4, 2).toInt());
    h.PctDay = qint16(date.mid(6, 2).toInt());
    h.PctDate = date;
    h.PctChtNo = chtNo;
    h.PctCmitNo = cmitNo;
    h.PctCmitDate = cmitNo.isEmpty() ? QString() : date;
    h.PctCdGubun = QStringLiteral("00");
    h.PctWrttime = QStringLiteral("101500");
    for (const auto &l : lines) h.PctHab += Currency(l[3]);
    if (!conn->execute(h.insertSql(QStringLiteral("PanChit") + suffix))) QFAIL(qPrintable(conn->lastErrorText()));
    int seq = 0;
    for (const auto &l : lines) {
        PanGodsLine g;
        g.PcgYear = h.PctYear;
        g.PcgMon = h.PctMon;
        g.PcgDay = h.PctDay;
        g.PcgDate = date;
        g.PcgSeqNo = ++seq;
        g.PcgGdsKey = Currency(l[0]);
        g.PcgSu = Currency(l[1]);
        g.PcgDanga = Currency(l[2]);
        g.PcgGum = Currency(l[3]);
        if (!conn->execute(g.insertSql(QStringLiteral("PanGods") + suffix, chtNo))) QFAIL(qPrintable(conn->lastErrorText()));
    }
}

qint32 backColor(QWidget *w) { return w->property("vbBackColor").toInt(); }
} // namespace

class TestSaleKeys : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeWebFetch m_web;
    SimulatedScanPort m_port;
    SimulatedCoinDispenser m_coins;
    frmMain *w = nullptr;
    QStringList m_messages;
    QString m_inputAnswer;
    QStringList m_inputs;

    QString cell(int row, int col) const { return gsSprText(w->vaSpread1, row, col); }
    void type(const QString &text, Qt::Key end = Qt::Key_Return)
    {
        QTest::keyClicks(w->vaSpread1, text);
        QTest::keyClick(w->vaSpread1, end);
    }
    void key(Qt::Key k) { QTest::keyClick(w->vaSpread1, k); }
    int activeRow() const { return w->vaSpread1->currentRow() + 1; }
    int activeCol() const { return w->vaSpread1->currentColumn() + 1; }
    int logRows(int code, const QString &text = QString())
    {
        return text.isNull() ? salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=?"), {code}))
                             : salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=? And PlgText1=?"), {code, text}));
    }
    void recallBy(QLineEdit *box, const QString &text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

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
            return vbNo;
        });
        setInputBoxHook([this](const QString &prompt, const QString &, bool masked) {
            m_inputs << prompt + (masked ? QStringLiteral("|masked") : QString());
            return m_inputAnswer;
        });
        gfnShowErrDisp = [] {};
        gfnShowGdsNew = [](const QString &) {};
        gfnSettlementScreen = [](int) {};
        salesfx::goods(560, 1560, "8801111005600", "라면", 12340);
        salesfx::goods(561, 1561, "8801111005610", "커피", 12345);
        salesfx::goods(562, 1562, "8801111005620", "주스", 10000);
        salesfx::goods(563, 1563, "8801111005630", "과자", 990);
        salesfx::goods(564, 1564, "8801111005640", "우유", 12350);
        gsScanSettings = QStringLiteral("9600,N,8,1");
        giScanPortNo = 2;
        frmMain::setWebClient(&m_web);
        frmMain::setScanPort(&m_port);
        setCoinDispenser(&m_coins);
        gsLogPwd = QStringLiteral("7788");
    }
    void cleanupTestCase()
    {
        setCoinDispenser(nullptr);
        frmMain::setScanPort(nullptr);
        frmMain::setWebClient(nullptr);
        setMsgBoxHook(nullptr);
        setInputBoxHook(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        m_messages.clear();
        m_inputs.clear();
        m_inputAnswer.clear();
        m_coins.paid.clear();
        salesfx::setWorkDate(QDate(2024, 5, 15));
        glHalSel = 1;
        giSetKey = 0;
        giPanEditMode = 0;
        giKemraAllDc = Currency();
        giWorkDateChk = 0;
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
        gfnShowMoneyChkOnItsOwn = nullptr;
        gtSettleSvc.PayOutCoin = nullptr;
    }

    // F7 with a rate typed under a line.
    void lineDiscountKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::newRow("10 on 12,340") << "10" << "11100" << "11,100";
        QTest::newRow("150 refused") << "150" << "12340" << "12,340";
        QTest::newRow("nothing typed") << "" << "12340" << "12,340";
    }
    void lineDiscountKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, total);
        type("8801111005600");
        QTest::keyClicks(w->vaSpread1, typed);
        key(Qt::Key_F7);
        QCOMPARE(cell(1, 5), amount);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(w->lblHabGum->text(), total);
    }

    void returnModeKey()
    {
        key(Qt::Key_F12);
        QCOMPARE(backColor(w->lblBanKey), 0x0080C0FF);
        type("8801111005600");
        QCOMPARE(cell(1, 3), QStringLiteral("-1"));
        key(Qt::Key_F12);
        QCOMPARE(backColor(w->lblBanKey), 0x00FFFFFF);
        type("8801111005600");
        QCOMPARE(cell(2, 3), QStringLiteral("1"));
    }

    // End applies and Home removes the whole-sale rate; the recompute marks the line's discount, so End
    // twice does not discount twice.
    void wholeSaleDiscount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<QString>("afterEnd");
        QTest::addColumn<QString>("afterHome");
        // The totals recompute cuts the units digit of every line, so the lines here end in 0.
        QTest::newRow("7 % on 12,350") << "8801111005640" << 7 << false << "11480" << "12350";
        QTest::newRow("30 % on a return of 990") << "8801111005630" << 30 << true << "-690" << "-990";
        QTest::newRow("rate 0") << "8801111005640" << 0 << false << "12350" << "12350";
    }
    void wholeSaleDiscount()
    {
        QFETCH(QString, code);
        QFETCH(int, rate);
        QFETCH(bool, returned);
        QFETCH(QString, afterEnd);
        QFETCH(QString, afterHome);
        giKemraAllDc = Currency(rate);
        if (returned) key(Qt::Key_F12);
        type(code);
        key(Qt::Key_End);
        QCOMPARE(cell(1, 5), afterEnd);
        key(Qt::Key_Home);
        QCOMPARE(cell(1, 5), afterHome);
    }
    void wholeSaleDiscountTwice()
    {
        giKemraAllDc = Currency(10);
        type("8801111005620");
        key(Qt::Key_End);
        QCOMPARE(cell(1, 5), QStringLiteral("9000"));
        key(Qt::Key_End);
        QCOMPARE(cell(1, 5), QStringLiteral("9000"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("9,000"));
    }

    void arrowKeys()
    {
        type("8801111005600");
        type("8801111005610");
        QCOMPARE(activeRow(), 3);
        key(Qt::Key_Up);
        QCOMPARE(activeRow(), 2);
        key(Qt::Key_Left);
        key(Qt::Key_Right);
        QCOMPARE(activeCol(), 1);
        key(Qt::Key_F6);
        QCOMPARE(activeCol(), 4);
        // In the price cell the arrows stay.
        key(Qt::Key_Up);
        QCOMPARE(activeRow(), 2);
        QCOMPARE(activeCol(), 4);
    }

    // Ctrl+A enters the goods assigned to the chord on keyboards 1, 3 and 4 only.
    void chords_data()
    {
        QTest::addColumn<int>("keyboard");
        QTest::addColumn<QString>("name");
        QTest::newRow("keyboard 3") << 3 << "커피";
        QTest::newRow("keyboard 4") << 4 << "주스";
        QTest::newRow("keyboard 0: nothing") << 0 << "";
        QTest::newRow("keyboard 2: nothing") << 2 << "";
    }
    void chords()
    {
        QFETCH(int, keyboard);
        QFETCH(QString, name);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From KeyCode")));
        salesfx::insert("KeyCode", {{"KeySel", 2}, {"KeyNo", cur(1)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(561)}, {"GcdSss1", 2}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 4}, {"KeyNo", cur(1)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(562)}, {"GcdSss1", 2}, {"GcdSss2", 0}});
        giSetKey = qint16(keyboard);
        QTest::keyClick(w->vaSpread1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(cell(1, 2), name);
        // Ctrl alone and a chord on a goods row change nothing.
        QTest::keyClick(w->vaSpread1, Qt::Key_Control, Qt::ControlModifier);
        if (!name.isEmpty()) {
            w->setActiveSaleCell(1, 1);
            QTest::keyClick(w->vaSpread1, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(cell(2, 2), QString());
            QCOMPARE(cell(1, 2), name);
        }
    }

    void drawerKeyLogs()
    {
        const int before = logRows(6);
        key(Qt::Key_F8);
        QCOMPARE(logRows(6), before + 1);
    }

    void screenPrintLogsTheLines()
    {
        int printed = 0;
        gfnPrintScreenGds = [&printed] { ++printed; };
        type("2701");
        QCOMPARE(printed, 0);
        QCOMPARE(logRows(201), 0);
        type("8801111005600");
        type("8801111005640");
        type("2701");
        QCOMPARE(printed, 1);
        QCOMPARE(logRows(201, QStringLiteral("1,560,1,12340,12340;2,564,1,12350,12350")), 1);
        QCOMPARE(cell(3, 1), QString());
        QCOMPARE(activeRow(), 3);
        gfnPrintScreenGds = nullptr;
    }
    void cardCancelKeyOpensTheApprovalBox()
    {
        type("8801111005600");
        key(Qt::Key_F11);
        QVERIFY(w->fraCard->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        QCOMPARE(cell(2, 1), QString());
        QTest::keyClick(w->txtCommitNo, Qt::Key_Escape);
        QVERIFY(!w->fraCard->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
    }
    void deleteKeyOnEmptyRowLogsCommas()
    {
        const int before = logRows(3, QStringLiteral(",,,"));
        key(Qt::Key_F9);
        QCOMPARE(logRows(3, QStringLiteral(",,,")), before + 1);
    }

    // 7000 reprints the last stored sale; the customer chosen on the screen survives the reload.
    void lastReceiptCode_data()
    {
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("lastDate");
        QTest::addColumn<QString>("printed");
        QTest::newRow("printer and a last sale") << 1 << "20240515" << "20240515,3,6,1";
        QTest::newRow("no printer") << 0 << "20240515" << "";
        QTest::newRow("no last sale") << 1 << "" << "";
    }
    void lastReceiptCode()
    {
        QFETCH(int, printer);
        QFETCH(QString, lastDate);
        QFETCH(QString, printed);
        QString called;
        gtSettleSvc.Print_Kemra = [&called](const QString &date, qint32 no, qint16 kind, qint16 reload) {
            called = QStringLiteral("%1,%2,%3,%4").arg(date).arg(no).arg(kind).arg(reload);
            gtCstCode.CcdKey = Currency(77);
        };
        const qint16 printWas = giSetPrint;
        giSetPrint = qint16(printer);
        gsSetBFDate = lastDate;
        goSetBFChtNo = 3;
        ClearCstCode();
        gtCstCode.CcdKey = Currency(9);
        type("7000");
        giSetPrint = printWas;
        gtSettleSvc.Print_Kemra = nullptr;
        QCOMPARE(called, printed);
        QCOMPARE(gtCstCode.CcdKey, Currency(9));
        ClearCstCode();
        QCOMPARE(cell(1, 1), QString());
    }
    void cardLogCode()
    {
        int shown = 0;
        gfnShowCardLog = [&shown] { ++shown; };
        type("8000");
        gfnShowCardLog = nullptr;
        QCOMPARE(shown, 1);
        QCOMPARE(cell(1, 1), QString());
        QVERIFY(w->vaSpread1->isEnabled());
    }

    void unrecognisedCodeCleared()
    {
        type("1000");
        QCOMPARE(cell(1, 1), QString());
        QVERIFY(w->vaSpread1->isEnabled());
    }

    void coinCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QList<qint16>>("paid");
        QTest::newRow("0500") << "0500" << false << QList<qint16>{500};
        QTest::newRow("0123") << "0123" << false << QList<qint16>{120};
        QTest::newRow("0005") << "0005" << false << QList<qint16>{};
        QTest::newRow("0015") << "0015" << false << QList<qint16>{10};
        QTest::newRow("0580 with a customer") << "0580" << true << QList<qint16>{500};
    }
    void coinCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, customer);
        QFETCH(QList<qint16>, paid);
        gtSettleSvc.PayOutCoin = [](const QString &c) { PayOutCoin(c); };
        registry("PosBnsMoneyPoint", 1);
        giCoinOn = 1;
        giSetPos = 1;
        giSetCoin = 2;
        ClearCstCode();
        if (customer) gtCstCode.CcdKey = Currency(9);
        type(code);
        ClearCstCode();
        QCOMPARE(m_coins.paid, paid);
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(activeRow(), 1);
    }

    void cashReceiptWithoutSale_data()
    {
        QTest::addColumn<qint64>("hab");
        QTest::addColumn<qint64>("gum");
        QTest::addColumn<qint64>("buga");
        QTest::newRow("issue 11,000") << qint64(11000) << qint64(10000) << qint64(1000);
        QTest::newRow("cancel -1,000") << qint64(-1000) << qint64(-909) << qint64(-91);
    }
    void cashReceiptWithoutSale()
    {
        QFETCH(qint64, hab);
        QFETCH(qint64, gum);
        QFETCH(qint64, buga);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanMoney2405")));
        gfnShowMoneyChkOnItsOwn = [hab] {
            gtPanMoney.PmoHab = Currency(hab);
            gtPanMoney.PmoCmitNo = QStringLiteral("55501");
            gtPanMoney.PmoCmitDate = QStringLiteral("20240515");
            return true;
        };
        type("7777");
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoGum From PanMoney2405 Where PmoCmitNo='55501'")))), Currency(gum));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoBuga From PanMoney2405")))), Currency(buga));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoTax From PanMoney2405")))), Currency(hab));
        QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
        // The code stays in the cell.
        QCOMPARE(cell(1, 1), QStringLiteral("7777"));
    }
    void cashReceiptNotWithASale()
    {
        int shown = 0;
        gfnShowMoneyChkOnItsOwn = [&shown] { return ++shown, false; };
        type("8801111005600");
        type("7777");
        QCOMPARE(shown, 0);
    }

    void chitBoxRecalls_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<QString>("su");
        QTest::newRow("number of the work date") << "5" << false << "2";
        QTest::newRow("dated") << "240515-5" << false << "2";
        QTest::newRow("receipt id, check digits not tested") << "24051500000599" << false << "2";
        QTest::newRow("return mode") << "5" << true << "-2";
    }
    void chitBoxRecalls()
    {
        QFETCH(QString, typed);
        QFETCH(bool, returnMode);
        QFETCH(QString, su);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}, {561, 1, 12345, 12345}});
        if (returnMode) key(Qt::Key_F12);
        const int logged = logRows(104);
        type("8888");
        QVERIFY(w->fraChtNo->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        QCOMPARE(w->txtChtNo->text(), QString());
        recallBy(w->txtChtNo, typed);
        QVERIFY(!w->fraChtNo->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        QCOMPARE(cell(1, 3), su);
        QCOMPARE(cell(2, 2), QStringLiteral("커피"));
        QCOMPARE(activeRow(), 3);
        QCOMPARE(logRows(104), logged + 1);
        // The return mode is as it was.
        QCOMPARE(w->returnMode(), qint16(returnMode ? 1 : 0));
        QCOMPARE(gtPanChit.PctChtNo, 0);
    }
    void chitBoxFindsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("unknown number") << "77";
        QTest::newRow("number 0") << "0";
        QTest::newRow("month without tables") << "230101-5";
    }
    void chitBoxFindsNothing()
    {
        QFETCH(QString, typed);
        type("8888");
        recallBy(w->txtChtNo, typed);
        QVERIFY(gcVal(cell(1, 8)).isZero());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(activeRow(), 1);
    }
    void screenPrintChit()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChitP")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGodsP")));
        storeChit(gAdoPos, QStringLiteral("P"), QStringLiteral("20240514"), 12, QString(), {{562, 3, 10000, 30000}});
        type("8888");
        recallBy(w->txtChtNo, QStringLiteral("2405140000121"));
        QCOMPARE(cell(1, 2), QStringLiteral("주스"));
        QCOMPARE(cell(1, 3), QStringLiteral("3"));
    }

    void approvalRecall()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 8, QStringLiteral("30001234"), {{562, 1, 10000, 10000}});
        type("6000");
        QVERIFY(w->fraCard->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        recallBy(w->txtCommitNo, QStringLiteral("30001234"));
        QCOMPARE(cell(1, 3), QStringLiteral("-1"));
        QCOMPARE(cell(1, 5), QStringLiteral("-10000"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("-10,000"));
        QCOMPARE(backColor(w->lblCard), 0x0080C0FF);
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("30001234"));
        QCOMPARE(gtCardCmit.gsCmitDate, QStringLiteral("20240515"));
        QCOMPARE(logRows(105), 1);
    }
    void approvalRecallPicksAmongSeveral()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 8, QStringLiteral("30001234"), {{562, 1, 10000, 10000}});
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 9, QStringLiteral("30001234"), {{560, 1, 12340, 12340}});
        // A cancellation with the same number is never offered.
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 10, QStringLiteral("30001234"), {{560, -1, 12340, -12340}});
        int listed = -1;
        QTimer::singleShot(0, this, [&] {
            auto *seek = qobject_cast<frmPanCardSeek *>(QApplication::activeModalWidget());
            QVERIFY(seek);
            listed = seek->vaSpread1->MaxRows();
            // The latest chit is preselected.
            QCOMPARE(seek->vaSpread1->currentRow(), 1);
            QCOMPARE(gsSprText(seek->vaSpread1, 2, 2), QStringLiteral("000009"));
            seek->vaSpread1->setCurrentCell(0, 0);
            QTest::keyClick(seek->vaSpread1, Qt::Key_Return);
        });
        type("6000");
        recallBy(w->txtCommitNo, QStringLiteral("30001234"));
        QCOMPARE(listed, 2);
        QCOMPARE(cell(1, 2), QStringLiteral("주스"));
        QCOMPARE(cell(2, 1), QString());
    }
    void approvalNotFound()
    {
        type("6000");
        recallBy(w->txtCommitNo, QStringLiteral("99999999"));
        QVERIFY(gcVal(cell(1, 8)).isZero());
        QVERIFY(backColor(w->lblCard) != 0x0080C0FF);
        QVERIFY(w->vaSpread1->isEnabled());
    }

    void correctionFrameOpens()
    {
        key(Qt::Key_Delete);
        QVERIFY(w->fraChtNoX->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        QVERIFY(w->ChtWrite1Opt->isChecked());
        QCOMPARE(w->ChtWrite1Opt->property("vbForeColor").toInt(), 0x00FF0000);
        QCOMPARE(w->ChtWrite0Opt->property("vbForeColor").toInt(), 0);
        QVERIFY(!w->cmdSave->isEnabled());
        QCOMPARE(w->CwtChtNoLbl->text(), QString());
        QTest::keyClick(w->txtChtNoX, Qt::Key_F1);
        QVERIFY(w->ChtWrite0Opt->isChecked());
        QTest::keyClick(w->txtChtNoX, Qt::Key_Escape);
        QVERIFY(!w->fraChtNoX->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
    }
    void correctionRecallAndChoice_data()
    {
        QTest::addColumn<QString>("choice"); // F1 correct, X keep as a new sale
        QTest::newRow("correction record") << "F1";
        QTest::newRow("X keeps the lines") << "X";
    }
    void correctionRecallAndChoice()
    {
        QFETCH(QString, choice);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}});
        key(Qt::Key_Delete);
        recallBy(w->txtChtNoX, QStringLiteral("5"));
        QCOMPARE(w->CwtChtDateLbl->text(), QStringLiteral("2024.05.15"));
        QCOMPARE(w->CwtChtNoLbl->text(), QStringLiteral("5"));
        QCOMPARE(w->CwtChtHabLbl->text(), QStringLiteral("24,680"));
        QCOMPARE(w->CwtChtMoneyLbl->text(), QStringLiteral("24,680"));
        QCOMPARE(gsSprText(w->vaSpread2, 1, 2), QStringLiteral("라면"));
        QVERIFY(w->cmdSave->isEnabled());
        if (choice == QLatin1String("F1")) {
            QTest::keyClick(w->cmdSave, Qt::Key_F1);
            w->cmdSave->click();
            QCOMPARE(giPanEditMode, qint16(1));
            QCOMPARE(w->CwtStatLbl->text(), QStringLiteral("수정작업"));
            QCOMPARE(glOrgChtNo, 5);
            QCOMPARE(QDate(giOrgYear, giOrgMon, giOrgDay), QDate(2024, 5, 15));
        } else {
            w->cmdExt->click();
            QCOMPARE(giPanEditMode, qint16(0));
            QCOMPARE(w->CwtStatLbl->text(), QString());
        }
        QVERIFY(!w->fraChtNoX->isVisible());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        QVERIFY(w->vaSpread1->isEnabled());
    }
    // Cancelling at once pays the chit back; a pay-back that is not stored is told, never silent.
    void cancellationNotPaidBackIsTold()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}});
        int shown = 0;
        gfnSettlementScreen = [&shown](int) { ++shown; };
        key(Qt::Key_Delete);
        recallBy(w->txtChtNoX, QStringLiteral("5"));
        QVERIFY(w->ChtWrite1Opt->isChecked());
        w->cmdSave->click();
        gfnSettlementScreen = [](int) {};
        QCOMPARE(shown, 1);
        QVERIFY(m_messages.contains(QStringLiteral("이전 전표(2024.05.15, 5)가 취소되지 않았습니다.")));
        QCOMPARE(giPanEditMode, qint16(0));
        QCOMPARE(w->CwtStatLbl->text(), QString());
        QCOMPARE(cell(1, 1), QString());
    }
    void correctionOfScreenPrintRefused()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChitP")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGodsP")));
        storeChit(gAdoPos, QStringLiteral("P"), QStringLiteral("20240514"), 12, QString(), {{562, 3, 10000, 30000}});
        key(Qt::Key_Delete);
        recallBy(w->txtChtNoX, QStringLiteral("2405140000121"));
        QCOMPARE(cell(1, 2), QStringLiteral("주스"));
        QVERIFY(!w->cmdSave->isEnabled());
        QCOMPARE(w->txtChtNoX->text(), QString());
    }

    void toolbarSwitches()
    {
        giSetOiPrnSu = 2;
        QStringList shown;
        for (int i = 0; i < 6; ++i) {
            w->cmdOIPrnSu->click();
            shown << w->lblOIPrnSu->text();
        }
        QCOMPARE(shown, (QStringList{"3", "4", "5", "0", "1", "2"}));
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetOiPrnSu")), Currency(2));
        w->chkDanga->click();
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetDangaStop")), Currency(w->chkDanga->isChecked() ? 1 : 0));
        giPrintOn = 1;
        w->cmdPrint_Click();
        QCOMPARE(giPrintOn, qint16(0));
        w->cmdPrint_Click();
        QCOMPARE(giPrintOn, qint16(1));
    }
    void helpPanelAndRate()
    {
        giKemraAllDc = Currency(7);
        w->cmdHelp->click();
        QVERIFY(w->fraHelp->isVisible());
        QCOMPARE(w->PanDcTxt->text(), QStringLiteral("7"));
        QVERIFY(w->txtHelp->toPlainText().startsWith(QStringLiteral("[ 단축 번호 설명서 ]")));
        // The first digit typed replaces the rate; 45 is out of range and stored as 0.
        w->PanDcTxt->setFocus();
        QTest::keyClicks(w->PanDcTxt, QStringLiteral("45"));
        QTest::keyClick(w->PanDcTxt, Qt::Key_Return);
        QCOMPARE(giKemraAllDc, Currency());
        QCOMPARE(w->PanDcTxt->text(), QString());
        w->PanDcTxt->setFocus();
        QTest::keyClicks(w->PanDcTxt, QStringLiteral("12.7"));
        QTest::keyClick(w->PanDcTxt, Qt::Key_Return);
        QCOMPARE(giKemraAllDc, Currency(12));
        QCOMPARE(gcGetPosSetting(QStringLiteral("giKemraAllDc")), Currency(12));
        w->fraExitCmd->click();
        QVERIFY(!w->fraHelp->isVisible());
    }
    void buttonKeysReturnToTheGrid()
    {
        w->Command1->setFocus();
        QTest::keyClick(w->Command1, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmdExit));
        QTest::keyClick(w->cmdExit, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Command1));
        QTest::keyClick(w->Command1, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Command4));
        QTest::keyClick(w->Command4, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->vaSpread1));
    }
    void exitAnsweredNo()
    {
        const int before = logRows(92);
        w->cmdExit->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("정말 종료하시겠습니까 ?")});
        QCOMPARE(logRows(92), before);
        QVERIFY(w->isVisible());
    }

    void workDateChange_data()
    {
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("workDate");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a month back") << QDate(2024, 4, 15) << QDate(2024, 4, 15) << false;
        QTest::newRow("a day more back") << QDate(2024, 4, 14) << QDate(2024, 5, 15) << true;
        QTest::newRow("a month ahead") << QDate(2024, 6, 15) << QDate(2024, 6, 15) << false;
    }
    void workDateChange()
    {
        QFETCH(QDate, picked);
        QFETCH(QDate, workDate);
        QFETCH(bool, refused);
        w->cmdDateSet->click();
        QVERIFY(w->dtpWrkDate->isEnabled());
        w->dtpWrkDate->setDate(picked);
        QCOMPARE(QDate(giWorkYear, giWorkMon, giWorkDay), workDate);
        QCOMPARE(w->dtpWrkDate->date(), workDate);
        QCOMPARE(m_messages.size(), refused ? 1 : 0);
        QCOMPARE(giWorkDateChk, qint16(1));
        if (!refused && workDate.month() != 5)
            QVERIFY(giPanChitExists(QString(), qint16((workDate.year() % 100) * 100 + workDate.month()), 0) != 0);
    }
    // The totals recompute runs the check: a wrong password drops the line just entered and the labels follow.
    void workDateCheckedByTheTotals()
    {
        w->cmdDateSet->click();
        w->dtpWrkDate->setDate(QDate(2024, 5, 14));
        m_inputAnswer = QStringLiteral("0000");
        type("8801111005600");
        QCOMPARE(m_inputs.size(), 1);
        QCOMPARE(QDate(giWorkYear, giWorkMon, giWorkDay), QDate(2024, 5, 15));
        QCOMPARE(cell(1, 2), QString());
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("0"));
        QCOMPARE(activeRow(), 1);
    }
    void workDateNotWithGoods()
    {
        type("8801111005600");
        w->cmdDateSet->click();
        QVERIFY(!w->dtpWrkDate->isEnabled());
    }
    void workDateCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QDate>("kept");
        QTest::newRow("login password keeps the date") << "7788" << QDate(2024, 5, 14);
        QTest::newRow("wrong password: today") << "1234" << QDate(2024, 5, 15);
    }
    void workDateCheck()
    {
        QFETCH(QString, answer);
        QFETCH(QDate, kept);
        w->cmdDateSet->click();
        w->dtpWrkDate->setDate(QDate(2024, 5, 14));
        m_inputAnswer = answer;
        QVERIFY(w->WorkDateCheck());
        QCOMPARE(m_inputs, QStringList{QStringLiteral("날짜가 틀립니다..계속진행하려면 비밀번호를 입력하세요.|masked")});
        QCOMPARE(QDate(giWorkYear, giWorkMon, giWorkDay), kept);
        QCOMPARE(giWorkDateChk, qint16(0));
        // Disarmed: no second question.
        QVERIFY(!w->WorkDateCheck());
    }
    // Codes that open a window or print still end like every key: the totals are recomputed afterwards.
    void codesEndWithTheTail_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("cellAfter");
        QTest::addColumn<int>("calls");
        QTest::newRow("2701 screen print") << "2701" << 0 << "" << 1;
        QTest::newRow("2702 slip, code kept for another") << "2702" << 1 << "2702" << 1;
        QTest::newRow("2702 without a printer") << "2702" << 0 << "2702" << 0;
        QTest::newRow("2800 partner look-up") << "2800" << 0 << "" << 1;
        QTest::newRow("4444 delivery chit") << "4444" << 0 << "" << 1;
    }
    void codesEndWithTheTail()
    {
        QFETCH(QString, code);
        QFETCH(int, printer);
        QFETCH(QString, cellAfter);
        QFETCH(int, calls);
        int called = 0;
        gfnPrintScreenGds = [&called] { ++called; };
        gfnPrintBlankBadal = [&called] { ++called; };
        gfnShowTrsPicker = [&called](qint32 &) { ++called; };
        gfnSaveBdlChit = [&called](HeldSaleScreen &) { ++called; };
        const qint16 printWas = giSetPrint;
        giSetPrint = qint16(printer);
        type("8801111005600");
        w->lblHabGum->setText(QStringLiteral("999"));
        type(code);
        giSetPrint = printWas;
        gfnPrintScreenGds = nullptr;
        gfnPrintBlankBadal = nullptr;
        gfnShowTrsPicker = nullptr;
        gfnSaveBdlChit = nullptr;
        QCOMPARE(called, calls);
        QCOMPARE(cell(2, 1), cellAfter);
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("12,340"));
    }

    // F3: the walk-in partner opens the look-up through code 2800; any other partner goes back to 88000.
    void partnerKey()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
        salesfx::insert("TrsCode", {{"TcdKey", cur(1)}, {"TcdNo", cur(88000)}, {"TcdName", QStringLiteral("일반고객")}, {"TcdPsn", QString()}});
        salesfx::insert("TrsCode", {{"TcdKey", cur(12)}, {"TcdNo", cur(12)}, {"TcdName", QStringLiteral("동네상회")}, {"TcdPsn", QStringLiteral("김담당")}});
        int picked = 0;
        gfnShowTrsPicker = [&picked](qint32 &) { ++picked; };
        type("8801111005600");
        key(Qt::Key_F3);
        QTRY_COMPARE(picked, 1);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        w->txtTrsNo->setText(QStringLiteral("12"));
        w->txtTrsNo_LostFocus();
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("동네상회"));
        QCOMPARE(w->lblTrsPsn->text(), QStringLiteral("김담당"));
        QCOMPARE(gcTrsKey, Currency(12));
        key(Qt::Key_F3);
        QCoreApplication::processEvents();
        QCOMPARE(picked, 1);
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        QCOMPARE(gcTrsKey, Currency(1));
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("일반고객"));
        QVERIFY(!w->frmTrsMast->isVisible());
        gfnShowTrsPicker = nullptr;
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }

    // A customer's barcode chooses the customer with his partner and, with the loyalty service on, looks his
    // member up; F2 releases all three.
    void customerBarcodeAndRelease_data()
    {
        QTest::addColumn<QString>("clientCode");
        QTest::addColumn<int>("lookups");
        QTest::newRow("loyalty service on") << "C100" << 1;
        QTest::newRow("loyalty service off") << "" << 0;
    }
    void customerBarcodeAndRelease()
    {
        QFETCH(QString, clientCode);
        QFETCH(int, lookups);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        salesfx::insert("TrsCode", {{"TcdKey", cur(1)}, {"TcdNo", cur(88000)}, {"TcdName", QStringLiteral("일반고객")}, {"TcdPsn", QString()}});
        salesfx::insert("TrsCode", {{"TcdKey", cur(12)}, {"TcdNo", cur(12)}, {"TcdName", QStringLiteral("동네상회")}, {"TcdPsn", QStringLiteral("김담당")}});
        salesfx::insert("CstCode", {{"CcdKey", cur(901)}, {"CcdNo", cur(51)}, {"CcdName", QStringLiteral("홍길동")}, {"CcdBarcode", QStringLiteral("2900000000901")},
                                    {"CcdHp", QStringLiteral("010-2222-3333")}, {"CcdTel", QString()}, {"CcdTrsKey", cur(12)}, {"CcdJumsu", cur(1500)}});
        const qint16 onLineWas = giOnLine;
        giOnLine = 1;
        const QString clientWas = gsOneMoaClientCode;
        gsOneMoaClientCode = clientCode;
        int looked = 0;
        gfnOneMoaCustomerLookup = [&looked] {
            ++looked;
            gsOneMoaCode = QStringLiteral("M000000001234");
            gsOneMoaName = QStringLiteral("홍길동");
        };
        const int before = logRows(101);
        type("2900000000901");
        QCOMPARE(w->lblCcdName->text(), QStringLiteral("홍길동"));
        QCOMPARE(w->lblCcdBarcode->text(), QStringLiteral("290 0000 00090 1"));
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("12"));
        QCOMPARE(gcTrsKey, Currency(12));
        QCOMPARE(looked, lookups);
        QCOMPARE(logRows(101), before + 1);
        QCOMPARE(cell(1, 1), QString());
        key(Qt::Key_F2);
        gfnOneMoaCustomerLookup = nullptr;
        gsOneMoaClientCode = clientWas;
        giOnLine = onLineWas;
        QVERIFY(gtCstCode.CcdKey.isZero());
        QCOMPARE(w->lblCcdName->text(), QString());
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        QCOMPARE(gcTrsKey, Currency(1));
        QCOMPARE(gsOneMoaCode, QString());
        QCOMPARE(gsOneMoaName, QString());
        QCOMPARE(w->OneMoaNameLbl->text(), QString());
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
    }

    // Yes to the exit question: the leaving row is written and both databases are let go.
    void exitAnsweredYes()
    {
        const int before = logRows(92);
        setMsgBoxHook([](const QString &, int, const QString &) { return vbYes; });
        w->cmdExit->click();
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbNo;
        });
        const bool released = !gAdoMain && !gAdoPos;
        gAdoMain = gAdoPos = m_conn;
        QVERIFY(released);
        QVERIFY(!w->isVisible());
        QCOMPARE(logRows(92), before + 1);
    }
};

QTEST_MAIN(TestSaleKeys)
#include "tst_sale_keys_db.moc"
