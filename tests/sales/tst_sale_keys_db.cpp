// Function keys, number codes, recalls, the toolbar and the work date on the real sales window.
#include <QCheckBox>
#include <QComboBox>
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
#include "devices/frm_err_disp.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "platform/coin_dispenser.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "customers/one_moa_state.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"
#include "sales/frm_pan_card_seek.h"
#include "sales/partner_receivable.h"
#include "sales/sale_key_hooks.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "sales_fixture.h"
#include "typed_entry.h"
#include "settlement/settlement_state.h"

using salesfx::cur;

namespace {
// Tests that need a setting on call this just before the key under test. An omitted text is stored
// as a null regChar beside an empty regText, so only regInt carries the setting.
void registry(const QString &key, qint32 value, const QString &text = QString())
{
    // The old row goes first so that a key set several times, as the data rows of coinCodes and
    // creditCollectionCode do, still has a single row in VokRegistry and the value read back is
    // the last one written.
    salesfx::exec(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey=?"), {key}));
    salesfx::insert("VokRegistry", {{"regKey", key}, {"regInt", value}, {"regChar", text}, {"regText", QString()}});
}

// A stored sale: header and lines (goods key, quantity, price, amount) into the tables named by suffix.
void storeChit(const DbConn &conn, const QString &suffix, const QString &date, qint32 chtNo, const QString &cmitNo,
               const QList<std::array<qint64, 4>> &lines)
{
    // The date must be eight digits, yyyymmdd, because it is cut by position: "20240515" gives
    // year 2024, month 5 and day 15. The suffix has to name tables that exist on the given
    // connection: "2405" for the May 2024 tables, "P" for the screen-print tables on gAdoPos.
    PanChitRow h;
    h.PctYear = qint16(date.left(4).toInt());
    h.PctMon = qint16(date.mid(4, 2).toInt());
    h.PctDay = qint16(date.mid(6, 2).toInt());
    h.PctDate = date;
    h.PctChtNo = chtNo;
    h.PctCmitNo = cmitNo;
    // Approval number and approval date go together. A chit without an approval number gets an
    // empty date too, and one with a number is taken as approved on the day of the sale, which
    // approvalRecall later reads back from gtCardCmit.
    h.PctCmitDate = cmitNo.isEmpty() ? QString() : date;
    h.PctCdGubun = QStringLiteral("00");
    h.PctWrttime = QStringLiteral("101500");
    // The header total is summed from the line amounts, not from quantity times price. The lines
    // {560, 2, 12340, 24680} and {561, 1, 12345, 12345} give 24680 + 12345 = 37025. Callers must
    // therefore pass amounts that already agree with quantity and price, with the minus sign on
    // returns.
    for (const auto &l : lines) h.PctHab += Currency(l[3]);
    // QFAIL returns from this helper, not from the test that called it. A failed insert is
    // recorded with the database's message, and the caller then runs on without the chit, so look
    // at the first failure reported and not at the ones that follow it.
    if (!vktest::restoreRows(conn, h.insertSql(QStringLiteral("PanChit") + suffix))) QFAIL(qPrintable(conn->lastErrorText()));
    int seq = 0;
    for (const auto &l : lines) {
        PanGodsLine g;
        g.PcgYear = h.PctYear;
        g.PcgMon = h.PctMon;
        g.PcgDay = h.PctDay;
        g.PcgDate = date;
        // Lines are numbered from 1 in the order given, and recalls are expected to bring them
        // back in that order: chitBoxRecalls looks for the first line in row 1 and the second in
        // row 2.
        g.PcgSeqNo = ++seq;
        g.PcgGdsKey = Currency(l[0]);
        g.PcgSu = Currency(l[1]);
        g.PcgDanga = Currency(l[2]);
        g.PcgGum = Currency(l[3]);
        if (!vktest::restoreRows(conn, g.insertSql(QStringLiteral("PanGods") + suffix, chtNo))) QFAIL(qPrintable(conn->lastErrorText()));
    }
}

// A widget that has no "vbBackColor" property yields 0 here, not an error. Checks of the form "not
// 0x0080C0FF" therefore also pass for a label that was never coloured, while an equality check
// proves that the window did set the colour.
qint32 backColor(QWidget *w) { return w->property("vbBackColor").toInt(); }
} // namespace

// Drives a real frmMain by key presses and reads the result from its grid, labels, the log table
// and global state. Qt Test calls initTestCase once, then init and cleanup around every data row,
// so each row gets its own window. The database, the goods and the log rows last for the whole
// run, which is why most log checks compare with a count taken before. Other windows and printouts
// are replaced by function hooks that count calls or fill in the globals such a window would hand
// back.
class TestSaleKeys : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeWebFetch m_web;
    SimulatedScanPort m_port;
    SimulatedCoinDispenser m_coins;
    // Owned by this class: init creates it, cleanup deletes it and sets it to null, and newWindow
    // swaps it in the middle of a test. Pointers to its child widgets must not be kept across
    // newWindow.
    frmMain *w = nullptr;
    // Prompts of the message boxes, in the order they were asked. The standing hook answers every
    // one with vbNo, so a test reads here what the cashier was told and nothing waits for a click.
    QStringList m_messages;
    // What the replaced input box returns for the next questions. init clears it, so a test that
    // expects a password question must set it before the key or call that triggers the question.
    QString m_inputAnswer;
    // Prompts of the input boxes, with "|masked" added when the entry was to be hidden. This lets
    // workDateCheck compare the wording and the masking in a single string.
    QStringList m_inputs;

    // Rows and columns count from 1. The checks below show the layout of a sale line: column 1
    // takes the typed code, 2 holds the name, 3 the quantity, 4 the price and 5 the amount.
    // Amounts in the grid are plain digits such as "11100", while lblHabGum shows "11,100".
    QString cell(int row, int col) const { return gsSprText(w->vaSpread1, row, col); }
    // The text goes to whichever cell is active, so it relies on the sale being ready for input,
    // normally in column 1 of the first free row. The closing key, Return unless told otherwise,
    // is what makes the window act on the code.
    void type(const QString &text, Qt::Key end = Qt::Key_Return)
    {
        QTest::keyClicks(w->vaSpread1, text);
        QTest::keyClick(w->vaSpread1, end);
    }
    void key(Qt::Key k) { QTest::keyClick(w->vaSpread1, k); }
    // Qt counts rows from 0 and the spread functions from 1, so 1 is added to match the row
    // numbers that cell takes. With no current cell Qt reports -1 and this gives 0, which is no
    // valid row.
    int activeRow() const { return w->vaSpread1->currentRow() + 1; }
    int activeCol() const { return w->vaSpread1->currentColumn() + 1; }
    // A null text counts every row with the code, while any other text, an empty one included,
    // must match PlgText1 exactly. The table is the one for May 2024, so the work date must still
    // lie in that month when the expected row is written.
    int logRows(int code, const QString &text = QString())
    {
        return text.isNull() ? salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=?"), {code}))
                             : salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=? And PlgText1=?"), {code, text}));
    }
    // The text is put in as a whole, so handling of single key presses in the box is skipped;
    // typedIntoNumberBoxes covers that part. Return then starts the recall, and a picker opened by
    // it runs before this call comes back.
    void recallBy(QLineEdit *box, const QString &text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The walk-in partner and partner 12.
    void partners()
    {
        // The walk-in partner has key 1 but number 88000, so a mix-up of key and number shows up
        // at once: the box is compared with 88000 and gcTrsKey with 1. The table is emptied first
        // because init has already inserted the walk-in row.
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
        salesfx::insert("TrsCode", {{"TcdKey", cur(1)}, {"TcdNo", cur(88000)}, {"TcdName", QStringLiteral("일반고객")}, {"TcdPsn", QString()}});
        salesfx::insert("TrsCode", {{"TcdKey", cur(12)}, {"TcdNo", cur(12)}, {"TcdName", QStringLiteral("동네상회")}, {"TcdPsn", QStringLiteral("김담당")}});
    }
    // Setting the text does not move the focus, so the handler that runs when the box is left is
    // called directly. The partner is then current without the focus having left the grid;
    // partnerBox tests the way through real focus changes.
    void choosePartner(const QString &no)
    {
        w->txtTrsNo->setText(no);
        w->txtTrsNo_LostFocus();
    }
    void newWindow()
    {
        // The old window goes before the new one is built, so that two sale windows never share
        // the scanner port and the global state. Globals set by a test before this call are what
        // the new window finds when it loads.
        delete w;
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        // As in storeChit, a failure here leaves just the helper. The wait matters because focus
        // and activation handlers run when the window becomes active, and firstActivation depends
        // on exactly that.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // The clock stands still at noon on the same day as the work date. The work-date tests
        // pick another day, such as 14 May, to make the two differ, and the limits in
        // workDateChange_data are counted from this day.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(12, 0, 0)); };
        salesfx::freshTables(m_conn);
        // Without this hook a message box would open modally and stop the run. Since the answer is
        // vbNo, clicking exit leaves the window open; exitAnsweredYes swaps the hook for its one
        // click and then puts this same behaviour back.
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbNo;
        });
        setInputBoxHook([this](const QString &prompt, const QString &, bool masked) {
            m_inputs << prompt + (masked ? QStringLiteral("|masked") : QString());
            return m_inputAnswer;
        });
        // Harmless defaults for windows that a key may open as a side effect. Tests that replace
        // gfnShowErrDisp or gfnSettlementScreen put an empty function back and not a null one, so
        // that later tests find the same state as here.
        gfnShowErrDisp = [] {};
        gfnShowGdsNew = [](const QString &) {};
        gfnSettlementScreen = [](int) {};
        // Goods key, a second number, barcode, name and price. Goods 561 is the one whose price
        // does not end in 0; the tests that enter it look at names, rows and quantities but not at
        // the total, because the recompute cuts the units digit.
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
        // workDateCheck types this password to keep a work date that differs from the clock, and
        // other answers send the date back to today.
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
        // Prompts, answers and paid coins are emptied for every data row, which lets the tests
        // compare whole lists and exact sizes, for example one message in chitBoxFindsNothing.
        m_messages.clear();
        m_inputs.clear();
        m_inputAnswer.clear();
        m_coins.paid.clear();
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // These are globals and outlive the window, so deleting frmMain does not reset them.
        // Without this a return, a keyboard choice, a correction mode or a discount rate of one
        // test would carry over into the next.
        glHalSel = 1;
        giSetKey = 0;
        giPanEditMode = 0;
        giKemraAllDc = Currency();
        giWorkDateChk = 0;
        // The window looks the walk-in partner up as it opens.
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
        salesfx::insert("TrsCode", {{"TcdKey", cur(1)}, {"TcdNo", cur(88000)}, {"TcdName", QStringLiteral("일반고객")}, {"TcdPsn", QString()}});
        // Built after the resets above and after the walk-in row is stored, since its constructor
        // and first display already read them. Tests that need other starting values set them and
        // then call newWindow.
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        // Many checks compare QApplication::focusWidget(), which is meaningful only in an active
        // window. When this fails inside init, Qt Test skips the test body but still calls
        // cleanup.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Runs after a failed check as well, unlike the last lines of a test body, because QCOMPARE
    // and QVERIFY leave the body at once. The two hooks reset here are the ones whose tests do not
    // reset them themselves: the cash receipt window and the coin pay-out.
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
        // 12,340 less 10 % is 11,106, and the units digit is cut, which leaves 11,100. The other
        // two rows show that a rate above 100 and an empty cell leave the amount alone.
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
        // The rate is typed into the code cell of row 2 without Return, because Return would enter
        // it as a code. F7 then takes it from there, applies it to the line above and empties the
        // cell, whether or not the rate was accepted.
        QTest::keyClicks(w->vaSpread1, typed);
        key(Qt::Key_F7);
        QCOMPARE(cell(1, 5), amount);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(w->lblHabGum->text(), total);
    }

    // F12 switches a mode that affects lines entered afterwards. The first barcode enters with
    // quantity -1, the second F12 ends the mode and the same barcode enters with 1 in row 2. The
    // label colour is the cashier's sign of which mode is on.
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
        // Both the discount and the cut keep the sign: 990 x 0.7 = 693 becomes 690, and on a
        // return -693 becomes -690, not -700. The row before it works the same way: 12,350 x 0.93
        // = 11,485.5, cut to 11,480. Home has to give back the full amount in each case.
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
        // Set after init has opened the window, so End must read the rate at the moment it is
        // pressed. F12 comes before the barcode because the return mode applies when a line is
        // entered.
        giKemraAllDc = Currency(rate);
        if (returned) key(Qt::Key_F12);
        type(code);
        key(Qt::Key_End);
        QCOMPARE(cell(1, 5), afterEnd);
        key(Qt::Key_Home);
        QCOMPARE(cell(1, 5), afterHome);
    }
    // 10,000 less 10 % is 9,000. Were the line not marked as discounted, the second End would take
    // 10 % off again and give 8,100. The total label is checked as well, so that grid and label
    // agree.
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

    // Two entries leave the cursor on the free row 3. Left and Right are pressed as a pair and
    // checked together: column 1 must be active again afterwards. F6 goes to the price, column 4,
    // where Up must not leave the cell, because the price is being edited there.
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
        // An empty name stands for "the chord does nothing", and chords uses that to skip its
        // second part. The two working keyboards expect different goods, so reading the wrong key
        // table gives a wrong name and not a lucky match.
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
        // 65 is the code of the letter A. Both rows hold the same chord and differ in KeySel:
        // keyboard 3 is expected to find the row with KeySel 2, goods 561, and keyboard 4 the row
        // with KeySel 4, goods 562.
        salesfx::insert("KeyCode", {{"KeySel", 2}, {"KeyNo", cur(1)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(561)}, {"GcdSss1", 2}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 4}, {"KeyNo", cur(1)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(562)}, {"GcdSss1", 2}, {"GcdSss2", 0}});
        giSetKey = qint16(keyboard);
        QTest::keyClick(w->vaSpread1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(cell(1, 2), name);
        // Ctrl alone and a chord on a goods row change nothing.
        QTest::keyClick(w->vaSpread1, Qt::Key_Control, Qt::ControlModifier);
        if (!name.isEmpty()) {
            // Puts the cursor back on the line just entered. A chord there must neither replace
            // the goods of that line nor add a new one, so row 2 stays empty and row 1 keeps its
            // name.
            w->setActiveSaleCell(1, 1);
            QTest::keyClick(w->vaSpread1, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(cell(2, 2), QString());
            QCOMPARE(cell(1, 2), name);
        }
    }

    // The drawer key leaves a log row with code 6 as its visible trace. The count is taken before
    // and after because log rows of earlier tests stay in the table for the whole run.
    void drawerKeyLogs()
    {
        const int before = logRows(6);
        key(Qt::Key_F8);
        QCOMPARE(logRows(6), before + 1);
    }

    // With an empty screen 2701 neither prints nor logs. With two lines it prints once and writes
    // a single row holding both, each as row, goods key, quantity, price and amount, joined by a
    // semicolon. The code itself must not stay behind in row 3.
    void screenPrintLogsTheLines()
    {
        int printed = 0;
        gfnPrintScreenGds = [&printed] { ++printed; };
        type("2701");
        QCOMPARE(printed, 0);
        // An absolute count and not a difference, so it relies on no earlier test having logged
        // code 201. A test that screen-prints goods has to stand after this one, as
        // codesEndWithTheTail does.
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
    // F11 opens the approval box over the sale and blocks the grid, so scans cannot add goods
    // meanwhile. Esc must undo both, and the line entered before has to be unharmed.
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
        // Four empty fields joined by three commas: F9 on a row without goods is still logged,
        // with nothing to say about the goods.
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
        // The expected text is what the print hook below notes: date, chit number, kind and reload
        // flag. An empty text means that the hook must not be called, which is the case without a
        // printer or without the date of a last sale.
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
        // Plays a reprint that reloads the sale and in doing so overwrites the current customer
        // with key 77. The test chose customer 9 before, so finding 9 afterwards proves that the
        // window saved and restored the customer around the call.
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
        // Put back before the first comparison, because a failing QCOMPARE returns at once. The
        // print hook holds a reference to the local variable called, which must not be used after
        // this function has ended.
        giSetPrint = printWas;
        gtSettleSvc.Print_Kemra = nullptr;
        QCOMPARE(called, printed);
        QCOMPARE(gtCstCode.CcdKey, Currency(9));
        ClearCstCode();
        QCOMPARE(cell(1, 1), QString());
    }
    // 8000 opens the card log once and leaves the sale ready for the next entry: the code is gone
    // from the cell and the grid is still enabled.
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

    // A four-digit entry that is neither a known code nor goods must not stay in the cell, where
    // the next scan would be appended to it.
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
        // The payout is in whole tens: 0123 pays 120, 0015 pays 10 and 0005 pays nothing, so the
        // list stays empty. With a customer chosen, 0580 pays only the 500 in coins.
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
        // Sends the window's payout call on to the real PayOutCoin, which ends at the simulated
        // dispenser. m_coins.paid therefore shows the amount after rounding, not the text that was
        // typed.
        gtSettleSvc.PayOutCoin = [](const QString &c) { PayOutCoin(c); };
        registry("PosBnsMoneyPoint", 1);
        giCoinOn = 1;
        giSetPos = 1;
        giSetCoin = 2;
        ClearCstCode();
        if (customer) gtCstCode.CcdKey = Currency(9);
        type(code);
        // The customer is released before the checks, so a failing row does not leave customer 9
        // chosen for the next test. init does not reset the customer.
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
        // The total contains the tax, one eleventh of it: 11,000 splits into 10,000 and 1,000. For
        // a cancellation -1,000 / 11 = -90.9 is rounded to -91, and the supply amount is the rest,
        // -909, so that the two parts always add up to the total.
        QTest::newRow("issue 11,000") << qint64(11000) << qint64(10000) << qint64(1000);
        QTest::newRow("cancel -1,000") << qint64(-1000) << qint64(-909) << qint64(-91);
    }
    void cashReceiptWithoutSale()
    {
        QFETCH(qint64, hab);
        QFETCH(qint64, gum);
        QFETCH(qint64, buga);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanMoney2405")));
        // Plays the receipt window: it fills in total, approval number and date, and returns true
        // for "issued". Splitting the total into supply and tax is left to the code behind 7777,
        // which is what the test checks.
        gfnShowMoneyChkOnItsOwn = [hab] {
            gtPanMoney.PmoHab = Currency(hab);
            gtPanMoney.PmoCmitNo = QStringLiteral("55501");
            gtPanMoney.PmoCmitDate = QStringLiteral("20240515");
            return true;
        };
        type("7777");
        // The table was emptied above, so the first query looks the row up by its approval number
        // and the next two can read the table without a condition. PmoTax is expected to hold the
        // full total, not the tax part.
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoGum From PanMoney2405 Where PmoCmitNo='55501'")))), Currency(gum));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoBuga From PanMoney2405")))), Currency(buga));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PmoTax From PanMoney2405")))), Currency(hab));
        // The global record must be empty again after storing; otherwise the approval number of
        // this receipt could end up on the next sale.
        QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
        // Nothing is left in the cell for the next scan to run into.
        QCOMPARE(cell(1, 1), QString());
    }
    void cashReceiptNotWithASale()
    {
        int shown = 0;
        // Counts a call and reports "not issued". With goods on the screen the hook should not be
        // reached at all, since a receipt that belongs to a sale is not to be issued through 7777.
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
        // Fourteen digits: 240515 is the date, 000005 the chit number and 99 the check digits. All
        // four rows point to the same chit 5, so they differ just in how it is named and, in the
        // last one, in the sign of the quantity.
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
        // Return mode is switched on before the recall, and the stored quantity 2 then comes back
        // as -2. The stored chit itself is the same for every row.
        if (returnMode) key(Qt::Key_F12);
        const int logged = logRows(104);
        type("8888");
        QVERIFY(w->fraChtNo->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        // The box has to open empty, because whatever stood in it would be joined with the number
        // typed now.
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
        // The header of the recalled chit must not stay in gtPanChit. The lines on the screen are
        // a new sale, and a leftover number 5 would tie it to the old chit.
        QCOMPARE(gtPanChit.PctChtNo, 0);
    }
    void chitBoxFindsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        // Each row has its own wording: an unknown number is named with its date, 0 is rejected as
        // a number, and a month that has no tables is reported like a missing chit and not as a
        // database error.
        QTest::newRow("unknown number") << "77" << "판매 전표(2024.05.15, 77)가 없습니다.";
        QTest::newRow("number 0") << "0" << "전표번호를 확인하십시오.";
        QTest::newRow("month without tables") << "230101-5" << "판매 전표(2023.01.01, 5)가 없습니다.";
    }
    // Nothing recalled: the cashier reads why, and the box waits for another number until Esc.
    void chitBoxFindsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        type("8888");
        recallBy(w->txtChtNo, typed);
        // Column 8 reads as zero when row 1 holds no recalled goods, so this shows that nothing
        // came onto the screen. The single message is checked next, then that the box is still
        // open and empty for another try.
        QVERIFY(gcVal(cell(1, 8)).isZero());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(told), qPrintable(m_messages[0]));
        QVERIFY(w->fraChtNo->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        QCOMPARE(w->txtChtNo->text(), QString());
        QTest::keyClick(w->txtChtNo, Qt::Key_Escape);
        QVERIFY(!w->fraChtNo->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(activeRow(), 1);
    }
    void screenPrintChit()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChitP")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGodsP")));
        // Stored on the gAdoPos connection in the tables with suffix P, and dated the day before
        // the work date. If the id were looked up among the normal sales of the month, nothing
        // would be found.
        storeChit(gAdoPos, QStringLiteral("P"), QStringLiteral("20240514"), 12, QString(), {{562, 3, 10000, 30000}});
        type("8888");
        // Thirteen digits instead of fourteen: 240514, then 000012, then one last digit. This
        // shorter form leads to the screen-print tables, so chit 12 comes back with its quantity
        // 3.
        recallBy(w->txtChtNo, QStringLiteral("2405140000121"));
        QCOMPARE(cell(1, 2), QStringLiteral("주스"));
        QCOMPARE(cell(1, 3), QStringLiteral("3"));
    }

    // Recalling by approval number prepares the cancellation of a card sale. Without F12 the
    // quantity comes back as -1 and the amount as -10,000, the card label is highlighted, and
    // gtCardCmit keeps the approval number and date that the cancellation has to quote.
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
        // Counts from zero, so no test standing before this one may recall by approval number
        // successfully. The tests with several chits and with an unknown number follow it.
        QCOMPARE(logRows(105), 1);
    }
    void approvalRecallPicksAmongSeveral()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        // Three chits share one approval number and hold different goods: 8 has goods 562, 9 has
        // goods 560, and 10 is a cancellation. The goods on the screen then tell which chit was
        // taken.
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 8, QStringLiteral("30001234"), {{562, 1, 10000, 10000}});
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 9, QStringLiteral("30001234"), {{560, 1, 12340, 12340}});
        // A cancellation with the same number is never offered.
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 10, QStringLiteral("30001234"), {{560, -1, 12340, -12340}});
        int listed = -1;
        // The picker is modal, so recallBy does not return until it is closed. The timer is set up
        // beforehand and fires inside the picker's own event loop, where this code can look at it
        // and press Return. If no picker comes up, listed keeps its -1 and the comparison with 2
        // fails.
        QTimer::singleShot(0, this, [&] {
            auto *seek = qobject_cast<frmPanCardSeek *>(QApplication::activeModalWidget());
            QVERIFY(seek);
            listed = seek->vaSpread1->MaxRows();
            // The latest chit is preselected.
            QCOMPARE(seek->vaSpread1->currentRow(), 1);
            // Row 2 here is currentRow 1 in Qt's counting. The chits are listed in ascending
            // order, so the latest one, number 9, stands second and is shown with six digits.
            QCOMPARE(gsSprText(seek->vaSpread1, 2, 2), QStringLiteral("000009"));
            // Moves off the preselected row on purpose. The first row is chit 8, and finding its
            // goods on the screen afterwards proves that the chosen row counts and not the
            // preselection.
            seek->vaSpread1->setCurrentCell(0, 0);
            QTest::keyClick(seek->vaSpread1, Qt::Key_Return);
        });
        type("6000");
        recallBy(w->txtCommitNo, QStringLiteral("30001234"));
        QCOMPARE(listed, 2);
        QCOMPARE(cell(1, 2), QStringLiteral("주스"));
        QCOMPARE(cell(2, 1), QString());
    }
    // An unknown approval number gives one message naming the work date and the number. The box
    // stays open for a second try, and the card label must not be highlighted, since no card sale
    // was found to cancel. Esc then frees the grid.
    void approvalNotFound()
    {
        type("6000");
        recallBy(w->txtCommitNo, QStringLiteral("99999999"));
        QVERIFY(gcVal(cell(1, 8)).isZero());
        QVERIFY(backColor(w->lblCard) != 0x0080C0FF);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("작업일(2024.05.15)의 판매 중 승인번호 99999999인 카드 판매가 없습니다.")), qPrintable(m_messages[0]));
        QVERIFY(w->fraCard->isVisible());
        QTest::keyClick(w->txtCommitNo, Qt::Key_Escape);
        QVERIFY(!w->fraCard->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
    }

    // Delete opens the correction frame with cancelling preselected, shown by the coloured option;
    // F1 switches to correcting. The save button stays disabled until a chit has been recalled, so
    // neither action can start without one.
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
        QTest::newRow("취소 clears the screen") << "cancel";
    }
    void correctionRecallAndChoice()
    {
        QFETCH(QString, choice);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}});
        key(Qt::Key_Delete);
        // The recall fills the frame's own labels and grid, and at the same time the sale grid
        // behind it. That is why the choice made afterwards decides whether those lines stay.
        recallBy(w->txtChtNoX, QStringLiteral("5"));
        QCOMPARE(w->CwtChtDateLbl->text(), QStringLiteral("2024.05.15"));
        QCOMPARE(w->CwtChtNoLbl->text(), QStringLiteral("5"));
        QCOMPARE(w->CwtChtHabLbl->text(), QStringLiteral("24,680"));
        QCOMPARE(w->CwtChtMoneyLbl->text(), QStringLiteral("24,680"));
        QCOMPARE(gsSprText(w->vaSpread2, 1, 2), QStringLiteral("라면"));
        QVERIFY(w->cmdSave->isEnabled());
        // F1 on the save button selects correcting before the click; without it the click would
        // start the preselected cancelling. The window then goes into mode 1 and keeps the number
        // and date of the old chit, which are needed later to pay it back.
        if (choice == QLatin1String("F1")) {
            QTest::keyClick(w->cmdSave, Qt::Key_F1);
            w->cmdSave->click();
            QCOMPARE(giPanEditMode, qint16(1));
            QCOMPARE(w->CwtStatLbl->text(), QStringLiteral("수정작업"));
            QCOMPARE(glOrgChtNo, 5);
            QCOMPARE(QDate(giOrgYear, giOrgMon, giOrgDay), QDate(2024, 5, 15));
        } else {
            (choice == QLatin1String("X") ? w->cmdExt : w->cmdCancel)->click();
            QCOMPARE(giPanEditMode, qint16(0));
            QCOMPARE(w->CwtStatLbl->text(), QString());
        }
        QVERIFY(!w->fraChtNoX->isVisible());
        // X and the cancel button both end in mode 0, but X leaves the recalled goods on the
        // screen as a new sale, while cancel clears them.
        QCOMPARE(cell(1, 2), choice == QLatin1String("cancel") ? QString() : QStringLiteral("라면"));
        QVERIFY(w->vaSpread1->isEnabled());
    }
    // Cancelling at once pays the chit back; a pay-back that is not stored is told, never silent.
    void cancellationNotPaidBackIsTold()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}});
        int shown = 0;
        // This settlement screen opens and closes without reporting a payment, because giPanPayOk
        // is not set. The pay-back therefore counts as not stored and the cashier has to be told.
        gfnSettlementScreen = [&shown](int) { ++shown; };
        key(Qt::Key_Delete);
        recallBy(w->txtChtNoX, QStringLiteral("5"));
        QVERIFY(w->ChtWrite1Opt->isChecked());
        w->cmdSave->click();
        gfnSettlementScreen = [](int) {};
        QCOMPARE(shown, 1);
        QVERIFY(m_messages.contains(QStringLiteral("이전 전표(2024.05.15, 5)가 취소되지 않았습니다.")));
        // After the failed pay-back the window is back in normal state, with an empty screen and
        // no mode label, so the next sale is not booked as part of a cancellation.
        QCOMPARE(giPanEditMode, qint16(0));
        QCOMPARE(w->CwtStatLbl->text(), QString());
        QCOMPARE(cell(1, 1), QString());
    }
    // The corrected sale paid, the earlier one is paid back under "삭제작업"; then the mode ends.
    void correctionPayBackShowsItsMode()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 5, QString(), {{560, 2, 12340, 24680}});
        QStringList shownUnder;
        // Notes the mode label while the settlement is open, since it is blank again once the work
        // is done. Setting giPanPayOk to 1 reports the payment as made, which is what lets the
        // second settlement follow the first.
        gfnSettlementScreen = [&](int) {
            shownUnder << w->CwtStatLbl->text();
            giPanPayOk = 1;
        };
        key(Qt::Key_Delete);
        recallBy(w->txtChtNoX, QStringLiteral("5"));
        QTest::keyClick(w->cmdSave, Qt::Key_F1);
        w->cmdSave->click();
        // Goes to column 1 of row 2, the free row below the recalled line. Return on that empty
        // cell opens the settlement.
        w->vaSpread1->setCurrentCell(1, 0);
        key(Qt::Key_Return);
        gfnSettlementScreen = [](int) {};
        // Two settlements from one Return, in this order: first the corrected sale, then the
        // pay-back of the old chit. Paying back first, or skipping either, changes the list.
        QCOMPARE(shownUnder, (QStringList{QStringLiteral("수정작업"), QStringLiteral("삭제작업")}));
        QCOMPARE(giPanEditMode, qint16(0));
        QCOMPARE(w->CwtStatLbl->text(), QString());
    }
    // A screen print was never a paid sale, so there is nothing to correct or pay back. Its lines
    // still come onto the screen, but the save button stays disabled and the box is emptied.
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
        // The number of copies runs from 0 to 5 and then starts again, so six clicks from 2 pass
        // 3, 4, 5, 0, 1 and end on 2. The stored setting is compared after the full round and must
        // follow the last click.
        giSetOiPrnSu = 2;
        QStringList shown;
        for (int i = 0; i < 6; ++i) {
            w->cmdOIPrnSu->click();
            shown << w->lblOIPrnSu->text();
        }
        QCOMPARE(shown, (QStringList{"3", "4", "5", "0", "1", "2"}));
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetOiPrnSu")), Currency(2));
        w->chkDanga->click();
        // The expected value is taken from the checkbox itself, so the check holds whichever state
        // the window opened with.
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetDangaStop")), Currency(w->chkDanga->isChecked() ? 1 : 0));
        giPrintOn = 1;
        // The handler is called directly, once in each direction. Flag and button colour must
        // change together, because the colour is what shows the cashier whether printing is on.
        w->cmdPrint_Click();
        QCOMPARE(giPrintOn, qint16(0));
        QCOMPARE(w->cmdPrint->palette().color(QPalette::Button), gVbColor(ButtonColorOff));
        w->cmdPrint_Click();
        QCOMPARE(giPrintOn, qint16(1));
        QCOMPARE(w->cmdPrint->palette().color(QPalette::Button), gVbColor(ButtonColorOn));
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
        // Typed key by key, because the rule that the first digit replaces the old rate works on
        // key presses; setText would pass it by. A rate of 0 is shown as an empty box.
        QTest::keyClicks(w->PanDcTxt, QStringLiteral("45"));
        QTest::keyClick(w->PanDcTxt, Qt::Key_Return);
        QCOMPARE(giKemraAllDc, Currency());
        QCOMPARE(w->PanDcTxt->text(), QString());
        w->PanDcTxt->setFocus();
        QTest::keyClicks(w->PanDcTxt, QStringLiteral("12.7"));
        QTest::keyClick(w->PanDcTxt, Qt::Key_Return);
        // 12.7 is read up to the point and stored as 12, both in the global that End uses and in
        // the saved settings.
        QCOMPARE(giKemraAllDc, Currency(12));
        QCOMPARE(gcGetPosSetting(QStringLiteral("giKemraAllDc")), Currency(12));
        w->fraExitCmd->click();
        QVERIFY(!w->fraHelp->isVisible());
    }
    // The chit boxes (8888 and the correction frame) read the number a text begins with: a chit of 1 to 999999
    // of the work date, nothing for any other text (a number past every amount included), and then the cashier
    // reads once why nothing came.
    // The rate box of the help panel reads the digits up to the point; outside 1 to 30 it stores 0, silently.
    void typedIntoNumberBoxes_data()
    {
        vktest::addTypedColumns();
        for (const QString box : {QStringLiteral("txtChtNo"), QStringLiteral("txtChtNoX")}) {
            // The lists match by position. For the chit boxes 12.5 and 12ab34 are read as chit 12,
            // goods 560, and 1e5 is read as 100000, goods 561. The other texts name no stored
            // chit, so row 1 stays empty. The last list says that no range message is expected.
            vktest::addTypedRows(box, {"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"},
                                 {"", "", "", "", "라면", "커피", "라면"}, {false, false, false, false, false, false, false});
            // Date forms with a chit number far too large for any counter. The text must be shown
            // as typed, recall nothing and not overflow into some valid chit number.
            for (const char *keys : {"240515-1234567890123456789012345", "1e99", "2405159e999999"})
                QTest::newRow(qPrintable(box + u' ' + QLatin1String(keys)))
                    << box << QString::fromLatin1(keys) << QString() << QString::fromLatin1(keys) << QString() << false;
        }
        // The rate box drops letters where the chit boxes stop at them: 1e5 becomes 15, and 12ab34
        // becomes 1234, which is beyond 30 and gives 0. 12.5 gives 12 as before.
        vktest::addTypedRows(QStringLiteral("PanDcTxt"), {"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"},
                             {"0", "0", "0", "0", "12", "15", "0"}, {false, false, false, false, false, false, false});
    }
    void typedIntoNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(bool, refused);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChit2405")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGods2405")));
        // Chits 12 and 100000 are the ones that 12.5, 12ab34 and 1e5 lead to. Their goods differ,
        // so the name in row 1 tells which number was read.
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 12, QString(), {{560, 2, 12340, 24680}});
        storeChit(m_conn, QStringLiteral("2405"), QStringLiteral("20240515"), 100000, QString(), {{561, 1, 12345, 12345}});
        // Starts from 7, a rate that no data row expects, so a box that does nothing on Return is
        // noticed.
        giKemraAllDc = Currency(7);
        // The data row gives the object name of the box, so one test body serves all three. Each
        // box is then opened by the key, code or button the cashier would use, because it is
        // hidden before that.
        QLineEdit *e = w->findChild<QLineEdit *>(box);
        if (box == u"txtChtNo") type("8888");
        else if (box == u"txtChtNoX") key(Qt::Key_Delete);
        else w->cmdHelp->click();
        QVERIFY(e->isVisible());
        vktest::enterInto(e, keys, pasted);
        // Compared before Return, since a chit box that finds nothing is emptied afterwards. QTEST
        // takes the expected text from the column named here.
        QTEST(e->text(), "shown");
        QTest::keyClick(e, Qt::Key_Return);
        QTEST(box == u"PanDcTxt" ? giKemraAllDc.toString() : cell(1, 2), "value");
        QCOMPARE(vktest::toldOutOfRange(m_messages), refused);
        // A chit box that recalled nothing must give exactly one message, either about the number
        // or about a missing chit. In every other case, the silent rate box included, no message
        // is allowed.
        if (box != u"PanDcTxt" && cell(1, 2).isEmpty())
            QVERIFY2(m_messages.size() == 1
                         && (m_messages[0].startsWith(QStringLiteral("전표번호를 확인하십시오.")) || m_messages[0].contains(QStringLiteral("가 없습니다."))),
                     qPrintable(m_messages.join(u'|')));
        else
            QVERIFY2(refused || m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    }

    // Follows the focus through the buttons: Right from Command1 to cmdExit, Left back again, Left
    // once more to Command4, and Esc from there to the grid. The casts give both sides of the
    // comparison the same pointer type.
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
    // The hook answers No, so the window stays open and the leaving row, log code 92, is not
    // written. exitAnsweredYes is the counterpart.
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
        // The earliest day allowed is one month before the clock's day: 15 April passes and 14
        // April is refused with one message, leaving 15 May in force. A month ahead is accepted.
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
        // After a refusal the date field must go back too, or it would show a day the sales are
        // not booked under.
        QCOMPARE(w->dtpWrkDate->date(), workDate);
        QCOMPARE(m_messages.size(), refused ? 1 : 0);
        // Armed in every row, the refused one included. The flag makes the next WorkDateCheck
        // compare the date and ask for the password.
        QCOMPARE(giWorkDateChk, qint16(1));
        // Sales tables are kept by month, so moving into another month must make sure they exist.
        // For April the key is 24 x 100 + 4 = 2404, for June 2406.
        if (!refused && workDate.month() != 5)
            QVERIFY(giPanChitExists(QString(), qint16((workDate.year() % 100) * 100 + workDate.month()), 0) != 0);
    }
    // The totals recompute runs the check: a wrong password drops the line just entered and the labels follow.
    void workDateCheckedByTheTotals()
    {
        w->cmdDateSet->click();
        w->dtpWrkDate->setDate(QDate(2024, 5, 14));
        // A wrong password. Entering goods starts the totals recompute, which asks exactly once;
        // the work date then returns to 15 May, the line is removed and the cursor is back on row
        // 1.
        m_inputAnswer = QStringLiteral("0000");
        type("8801111005600");
        QCOMPARE(m_inputs.size(), 1);
        QCOMPARE(QDate(giWorkYear, giWorkMon, giWorkDay), QDate(2024, 5, 15));
        QCOMPARE(cell(1, 2), QString());
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("0"));
        QCOMPARE(activeRow(), 1);
    }
    // With a line on the screen the button must not open the date field, since a sale already
    // begun would otherwise change its date halfway.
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
        // True means that the question was asked, whatever the answer: it is true in both rows,
        // though only the right password keeps 14 May. The check disarms itself, so the second
        // call returns false without asking.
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
        QTest::newRow("2702 slip") << "2702" << 1 << "" << 1;
        QTest::newRow("2702 without a printer") << "2702" << 0 << "" << 0;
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
        // All four hooks add to one counter, so a code that calls the wrong one in addition to its
        // own gives 2 and fails.
        gfnPrintScreenGds = [&called] { ++called; };
        QString slipDate;
        gfnPrintBlankBadal = [&called, &slipDate](const QString &date) { ++called, slipDate = date; };
        gfnShowTrsPicker = [&called](qint32 &) { ++called; };
        gfnSaveBdlChit = [&called](HeldSaleScreen &) { ++called; };
        const qint16 printWas = giSetPrint;
        giSetPrint = qint16(printer);
        type("8801111005600");
        // A false total planted before the code. Nothing but a recompute turns it back into
        // 12,340, so the label shows whether the key press ran through to its end.
        w->lblHabGum->setText(QStringLiteral("999"));
        type(code);
        giSetPrint = printWas;
        gfnPrintScreenGds = nullptr;
        gfnPrintBlankBadal = nullptr;
        gfnShowTrsPicker = nullptr;
        gfnSaveBdlChit = nullptr;
        QCOMPARE(called, calls);
        // The slip is dated with the work date.
        if (code == QLatin1String("2702") && calls == 1) QCOMPARE(slipDate, QStringLiteral("20240515"));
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
        // The look-up is opened from the event loop some time after F3, not within the key press,
        // so the test has to wait for it.
        QTRY_COMPARE(picked, 1);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        w->txtTrsNo->setText(QStringLiteral("12"));
        w->txtTrsNo_LostFocus();
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("동네상회"));
        QCOMPARE(w->lblTrsPsn->text(), QStringLiteral("김담당"));
        QCOMPARE(gcTrsKey, Currency(12));
        key(Qt::Key_F3);
        // Gives a look-up that might have been queued the chance to open. Without this the
        // unchanged count of 1 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(picked, 1);
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        QCOMPARE(gcTrsKey, Currency(1));
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("일반고객"));
        QVERIFY(!w->frmTrsMast->isVisible());
        gfnShowTrsPicker = nullptr;
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }

    // Leaving the partner box looks its number up; the row of the choice shows the box and the name label.
    void partnerBox_data()
    {
        QTest::addColumn<int>("onLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("logged");
        // Partner 12 with level 7 is current before each case.
        QTest::newRow("real partner on line") << 1 << "12" << "12" << qint64(12) << "동네상회" << true << 7 << "12,동네상회";
        // Level -1 means that nothing is selected in Combo1, and glGaSel is then 0. On line, going
        // back to the walk-in partner clears the price level; the last row shows that off line it
        // stays at 7.
        QTest::newRow("walk-in on line clears the level") << 1 << "88000" << "88000" << qint64(1) << "일반고객" << false << -1 << "88000,일반고객";
        QTest::newRow("letters: the walk-in partner") << 1 << "abc" << "88000" << qint64(1) << "일반고객" << false << -1 << "88000,일반고객";
        QTest::newRow("empty: the walk-in partner") << 1 << "" << "88000" << qint64(1) << "일반고객" << false << -1 << "88000,일반고객";
        // An unknown number empties the box but leaves partner 12 current, so the log shows an
        // empty number beside the old name.
        QTest::newRow("unknown number keeps the partner") << 1 << "999" << "" << qint64(12) << "동네상회" << false << -1 << ",동네상회";
        QTest::newRow("off line: no ledger frame") << 2 << "12" << "12" << qint64(12) << "동네상회" << false << 7 << "12,동네상회";
        QTest::newRow("walk-in off line keeps the level") << 2 << "88000" << "88000" << qint64(1) << "일반고객" << false << 7 << "88000,일반고객";
    }
    void partnerBox()
    {
        QFETCH(int, onLine);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(bool, ledger);
        QFETCH(int, level);
        QFETCH(QString, logged);
        partners();
        const qint16 onLineWas = giOnLine;
        // Partner 12 and level 7 are set up on line for every row, and the row's own state is
        // switched on after that. The starting point is thus the same for the off-line rows.
        giOnLine = 1;
        choosePartner(QStringLiteral("12"));
        w->choosePriceLevel(7);
        giOnLine = qint16(onLine);
        type("8801111005600");
        const int before = logRows(103, logged);
        // Typed into the box and left with Enter, as the cashier does.
        w->txtTrsNo->setFocus();
        QCOMPARE(backColor(w->txtTrsNo), 0x00C0FFFF);
        w->txtTrsNo->setText(typed);
        // Return moves the focus to the grid, and leaving the box is what starts the look-up. The
        // background colours before and after show that both the entering and the leaving handler
        // ran.
        QTest::keyClick(w->txtTrsNo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->vaSpread1));
        giOnLine = onLineWas;
        QCOMPARE(backColor(w->txtTrsNo), 0x00FFFFFF);
        QCOMPARE(w->txtTrsNo->text(), box);
        QCOMPARE(gcTrsKey, Currency(key));
        QCOMPARE(w->lblTrsName->text(), name);
        QCOMPARE(w->frmTrsMast->isVisible(), ledger);
        QCOMPARE(w->Combo1->currentIndex(), level);
        QCOMPARE(glGaSel, qint32(level < 0 ? 0 : level));
        QCOMPARE(logRows(103, logged), before + 1);
        QVERIFY(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=103 And PlgNo=2 And PlgText1=?"), {logged})) >= 1);
        if (box.isEmpty()) {
            // Leaving the emptied box again makes the walk-in partner current.
            w->txtTrsNo_LostFocus();
            QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
            QCOMPARE(gcTrsKey, Currency(1));
        }
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }
    // The window opens with the walk-in partner looked up.
    void loadLooksUpTheWalkInPartner()
    {
        partners();
        // A partner left over from earlier. The new window must replace key 12 with the walk-in
        // partner's key 1 and not take it over.
        gcTrsKey = Currency(12);
        newWindow();
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        QCOMPARE(w->lblTrsName->text(), QStringLiteral("일반고객"));
        QCOMPARE(gcTrsKey, Currency(1));
        QCOMPARE(gsTrsName, QStringLiteral("일반고객"));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }
    // A partner picked with "?" is logged by the box and by the button; a cancelled picker by the button only.
    void partnerPickerLogs_data()
    {
        QTest::addColumn<bool>("picks");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("box");
        QTest::newRow("partner picked") << true << 2 << "12";
        QTest::newRow("picker cancelled") << false << 1 << "88000";
    }
    void partnerPickerLogs()
    {
        QFETCH(bool, picks);
        QFETCH(int, rows);
        QFETCH(QString, box);
        partners();
        choosePartner(QStringLiteral("88000"));
        // Emptied after the starting partner was chosen, because that choice writes a log row of
        // its own. From here absolute counts can be used: two rows for a pick, one for a cancelled
        // picker.
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PosLogs2405 Where PlgSel=103")));
        // A picker reports its choice through two globals: giFormOk set to 1 and the partner's
        // number in gcHelpNo. Returning without touching them counts as cancelled.
        gfnShowTrsPicker = [picks](qint32 &) {
            if (!picks) return;
            giFormOk = 1;
            gcHelpNo = Currency(12);
        };
        w->TrsHelpCmd->click();
        gfnShowTrsPicker = nullptr;
        QCOMPARE(w->txtTrsNo->text(), box);
        QCOMPARE(logRows(103), rows);
        QCOMPARE(logRows(103, box + u',' + (picks ? QStringLiteral("동네상회") : QStringLiteral("일반고객"))), rows);
        QVERIFY(w->TrsHelpCmd->isEnabled());
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }
    // The partner-number box: F1 to F7 choose levels 1 to 7, F8 the base level; Enter takes the partner over.
    void partnerNumberBox()
    {
        partners();
        w->fraTrs->show();
        w->txtTcdNo->setFocus();
        QTest::keyClick(w->txtTcdNo, Qt::Key_F8);
        QCOMPARE(glGaSel, 0);
        QCOMPARE(backColor(w->lblD), 0x0080C0FF);
        QTest::keyClick(w->txtTcdNo, Qt::Key_F7);
        QCOMPARE(glGaSel, 7);
        QCOMPARE(backColor(w->lblJI), 0x0080C0FF);
        QVERIFY(backColor(w->lblD) != 0x0080C0FF);
        // Return on the empty box must not take anything over, so the frame stays open. The level
        // chosen with F7 before is still in force when partner 12 is taken over, and Combo1 then
        // shows index 7.
        QTest::keyClick(w->txtTcdNo, Qt::Key_Return);
        QVERIFY(w->fraTrs->isVisible());
        w->txtTcdNo->setText(QStringLiteral("12"));
        QTest::keyClick(w->txtTcdNo, Qt::Key_Return);
        QVERIFY(!w->fraTrs->isVisible());
        QCOMPARE(gcTrsKey, Currency(12));
        QCOMPARE(w->Combo1->currentIndex(), 7);
        w->fraTrs->show();
        QTest::keyClick(w->txtTcdNo, Qt::Key_Escape);
        QVERIFY(!w->fraTrs->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }

    // 3000: the credit inquiry may hand a partner back, and with a chit kept for re-use the chit comes onto
    // the screen marked "외입"; off line nothing opens.
    void creditInquiryCode_data()
    {
        QTest::addColumn<int>("onLine");
        QTest::addColumn<bool>("reuse");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("total");
        QTest::newRow("chit taken over") << 1 << true << 1 << "12" << "주스" << "30,000";
        QTest::newRow("partner only") << 1 << false << 1 << "12" << "라면" << "12,340";
        QTest::newRow("off line") << 2 << true << 0 << "88000" << "라면" << "12,340";
    }
    void creditInquiryCode()
    {
        QFETCH(int, onLine);
        QFETCH(bool, reuse);
        QFETCH(int, shown);
        QFETCH(QString, box);
        QFETCH(QString, firstName);
        QFETCH(QString, total);
        partners();
        choosePartner(QStringLiteral("88000"));
        int opened = 0;
        // Plays the credit inquiry. It hands back a partner number and, for re-use, the flag, the
        // old chit number 5 and a chit in gtPanChit and gtPanGods, whose lines count from 1. The
        // window has to fetch the chit from these globals.
        gfnShowOisang = [&opened, reuse] {
            ++opened;
            gcOisangTrsNo = Currency(12);
            if (!reuse) return;
            giReuseChtNo = 1;
            glReuseChtNo = 5;
            ClearPanChit();
            gtPanChit.PctHab = Currency(30000);
            gtPanGods.clear();
            gtPanGods[1].PcgGdsKey = Currency(562);
            gtPanGods[1].PcgSu = Currency(3);
            gtPanGods[1].PcgDanga = Currency(10000);
            gtPanGods[1].PcgGum = Currency(30000);
        };
        const qint16 onLineWas = giOnLine;
        giOnLine = qint16(onLine);
        const int logged = logRows(106, QStringLiteral("5,30000"));
        type("8801111005600");
        type("3000");
        giOnLine = onLineWas;
        gfnShowOisang = nullptr;
        QCOMPARE(opened, shown);
        QCOMPARE(w->txtTrsNo->text(), box);
        QCOMPARE(cell(1, 2), firstName);
        QCOMPARE(w->lblHabGum->text(), total);
        // A chit is taken over only if the inquiry opened and kept one. Then 3 x 10,000 = 30,000
        // replaces the 12,340 on the screen, the label is highlighted and one log row "5,30000" is
        // added.
        const bool tookOver = reuse && shown == 1;
        QCOMPARE(backColor(w->lblOiip) == 0x0080C0FF, tookOver);
        QCOMPARE(logRows(106, QStringLiteral("5,30000")), logged + (tookOver ? 1 : 0));
        // The partner number handed back must be used up; a value left here would choose partner
        // 12 again after the next inquiry.
        QCOMPARE(gcOisangTrsNo, Currency());
        QCOMPARE(cell(tookOver ? 2 : 2, 1), QString());
        giReuseChtNo = 0;
        glReuseChtNo = 0;
        ClearPanChit();
        ClearPanGods();
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }

    // 5000: the collection works on a chosen partner (picked first from the walk-in one) and ends on 88000.
    void creditCollectionCode_data()
    {
        QTest::addColumn<int>("onLine");
        QTest::addColumn<int>("switchOff");
        QTest::addColumn<QString>("partnerBefore");
        QTest::addColumn<bool>("picks");
        QTest::addColumn<int>("pickers");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("cellAfter");
        QTest::newRow("walk-in, partner picked") << 1 << 0 << "88000" << true << 1 << 1 << "";
        QTest::newRow("walk-in, none picked") << 1 << 0 << "88000" << false << 1 << 0 << "";
        QTest::newRow("partner chosen") << 1 << 0 << "12" << false << 0 << 1 << "";
        // The row with the switch at 1 in VokRegistry: no picker and no collection open although a
        // partner is chosen, and that partner stays. Unlike the off-line row, the key press still
        // runs through to the recompute.
        QTest::newRow("switched off") << 1 << 1 << "12" << false << 0 << 0 << "";
        QTest::newRow("off line") << 2 << 0 << "12" << false << 0 << 0 << "";
    }
    void creditCollectionCode()
    {
        QFETCH(int, onLine);
        QFETCH(int, switchOff);
        QFETCH(QString, partnerBefore);
        QFETCH(bool, picks);
        QFETCH(int, pickers);
        QFETCH(int, shown);
        QFETCH(QString, cellAfter);
        partners();
        registry("Ulgamo9", switchOff);
        choosePartner(partnerBefore);
        int opened = 0, collected = 0;
        Currency collectedFor;
        gfnShowTrsPicker = [&opened, picks](qint32 &) {
            ++opened;
            if (!picks) return;
            giFormOk = 1;
            gcHelpNo = Currency(12);
        };
        // Notes the partner while the collection is open, because the window goes back to 88000
        // right after it. Looking at gcTrsKey later would show the walk-in partner.
        gfnShowOiReturn = [&collected, &collectedFor] { ++collected, collectedFor = gcTrsKey; };
        const qint16 onLineWas = giOnLine;
        giOnLine = qint16(onLine);
        type("8801111005600");
        w->lblHabGum->setText(QStringLiteral("999"));
        type("5000");
        giOnLine = onLineWas;
        gfnShowTrsPicker = nullptr;
        gfnShowOiReturn = nullptr;
        registry("Ulgamo9", 0);
        QCOMPARE(opened, pickers);
        QCOMPARE(collected, shown);
        if (shown) QCOMPARE(collectedFor, Currency(12));
        QCOMPARE(cell(2, 1), cellAfter);
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        if (onLine == 1 && !switchOff) QCOMPARE(w->txtTrsNo->text(), QStringLiteral("88000"));
        // Off line the key press ends at once; otherwise the totals are recomputed.
        QCOMPARE(w->lblHabGum->text(), onLine == 1 ? QStringLiteral("12,340") : QStringLiteral("999"));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From TrsCode")));
    }

    // 6000 and 8888 open their boxes empty over a disabled grid; the scanner's port stays open (polling only
    // pauses) and the code cell is cleared.
    void recallBoxCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("6000 approval number") << "6000";
        QTest::newRow("8888 chit number") << "8888";
    }
    void recallBoxCodes()
    {
        QFETCH(QString, code);
        QFrame *frame = code == QLatin1String("6000") ? w->fraCard : w->fraChtNo;
        QLineEdit *edit = code == QLatin1String("6000") ? w->txtCommitNo : w->txtChtNo;
        // Old text planted in the hidden box, so that finding it empty after the code proves that
        // opening clears it.
        edit->setText(QStringLiteral("old"));
        type("8801111005600");
        // Compared with the state before the code and not with a fixed value, so the test holds
        // whether or not the simulated port was opened by the window.
        const bool portOpen = m_port.isOpen();
        type(code);
        QVERIFY(frame->isVisible());
        QVERIFY(!w->vaSpread1->isEnabled());
        QCOMPARE(edit->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(m_port.isOpen(), portOpen);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!frame->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
    }

    // The first activation of a run: the old-data purge on line and off line, the version row after it on line.
    void firstActivation_data()
    {
        QTest::addColumn<int>("onLine");
        QTest::addColumn<int>("versionRows");
        QTest::newRow("on line") << 1 << 1;
        QTest::newRow("off line") << 2 << 0;
    }
    void firstActivation()
    {
        QFETCH(int, onLine);
        QFETCH(int, versionRows);
        const QString key = gsPosVersionKey(giSetPosNo);
        // The shop database brings this table with it; the program never makes it.
        if (!giTableExists(gAdoMain, QStringLiteral("VokKorea")))
            salesfx::exec(SqlStatement(QStringLiteral("Create Table VokKorea (regKey text, regInt integer, regChar text, regText text,"
                                                      " regSss1 integer, regSss2 integer, regSss3 integer, regSss4 integer, regSss5 integer)")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From VokKorea Where regKey=?"), {key}));
        int purges = 0, rowsDuringPurge = -1;
        bool frameShown = false;
        // Runs in the middle of the purge and looks around: the version row must not exist yet and
        // the waiting frame must be visible with its text. Afterwards the frame is hidden, and on
        // line the row is there.
        gfnDeleteOldData = [&] {
            ++purges;
            rowsDuringPurge = salesfx::count(SqlStatement(QStringLiteral("Select * From VokKorea Where regKey=?"), {key}));
            frameShown = w->PanDeltFme->isVisible() && w->PosWaitMsgLbl->text() == QStringLiteral("* 과거 데이타 삭제중 *");
        };
        const qint16 onLineWas = giOnLine;
        giOnLine = qint16(onLine);
        // The window from init has been activated already. Setting the flag back to 0 makes the
        // activation of the next window count as the first of the run, and QTRY_COMPARE waits
        // until that has happened.
        giMainActOnce = 0;
        newWindow();
        w->activateWindow();
        QTRY_COMPARE(giMainActOnce, qint16(1));
        giOnLine = onLineWas;
        gfnDeleteOldData = nullptr;
        QCOMPARE(purges, 1);
        QCOMPARE(rowsDuringPurge, 0);
        QVERIFY(frameShown);
        QVERIFY(!w->PanDeltFme->isVisible());
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From VokKorea Where regKey=?"), {key})), versionRows);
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
        // An empty client code stands for the loyalty service being off; the look-up must then not
        // be called at all.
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
        // The thirteen digits are shown in groups of 3, 4, 5 and 1 for easier reading.
        QCOMPARE(w->lblCcdBarcode->text(), QStringLiteral("290 0000 00090 1"));
        QCOMPARE(w->txtTrsNo->text(), QStringLiteral("12"));
        QCOMPARE(gcTrsKey, Currency(12));
        QCOMPARE(looked, lookups);
        QCOMPARE(logRows(101), before + 1);
        QCOMPARE(cell(1, 1), QString());
        // With a customer chosen, F2 releases him; with none it opens the search box, which
        // customerSearchBox uses. Customer, partner and loyalty member must all be gone, the
        // partner being replaced by the walk-in one.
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

    // F2's search box: each way of typing hands a search with customers to the picker, and the picked
    // customer is entered and logged; a search without customers opens nothing.
    void customerSearchBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pickers");
        QTest::newRow("customer number") << "1234" << 1;
        QTest::newRow("/ contains") << "/1234" << 1;
        QTest::newRow("+ contains, active only") << "+1234" << 1;
        QTest::newRow("- ends with") << "-1234" << 1;
        QTest::newRow("- ends with, only a stopped one") << "-4444" << 0;
    }
    void customerSearchBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, pickers);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        // This customer matches 1234 in several ways: by number, inside the barcode and at the end
        // of both phone numbers. The other one matches 4444 at the end of his phone but is stopped
        // by CcdSss5 = 2, so "-4444" finds nobody to offer.
        salesfx::insert("CstCode", {{"CcdKey", cur(901)}, {"CcdNo", cur(1234)}, {"CcdName", QStringLiteral("김철수")}, {"CcdBarcode", QStringLiteral("2900000012345")},
                                    {"CcdTel", QStringLiteral("02-555-1234")}, {"CcdHp", QStringLiteral("010-1111-2222")}, {"CcdSss5", 0}});
        salesfx::insert("CstCode", {{"CcdKey", cur(902)}, {"CcdNo", cur(3001)}, {"CcdName", QStringLiteral("박민수")}, {"CcdBarcode", QStringLiteral("2900000030019")},
                                    {"CcdTel", QString()}, {"CcdHp", QStringLiteral("010-3333-4444")}, {"CcdSss5", 2}});
        int opened = 0;
        // The picker hands its choice back as a barcode together with giFormOk. The window then
        // enters the customer by that barcode, and the log row is expected just when the picker
        // opened.
        gfnShowFrmCust = [&opened] {
            ++opened;
            giFormOk = 1;
            gsCstSerchBarcode = QStringLiteral("2900000012345");
        };
        const int before = logRows(101, QStringLiteral("2,1234,김철수"));
        type("8801111005600");
        key(Qt::Key_F2);
        QVERIFY(w->fraCST->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtCstNo));
        QTest::keyClicks(w->txtCstNo, typed);
        QTest::keyClick(w->txtCstNo, Qt::Key_Return);
        gfnShowFrmCust = nullptr;
        QCOMPARE(opened, pickers);
        QVERIFY(!w->fraCST->isVisible());
        QVERIFY(w->vaSpread1->isEnabled());
        QCOMPARE(w->lblCcdName->text(), pickers ? QStringLiteral("김철수") : QString());
        QCOMPARE(logRows(101, QStringLiteral("2,1234,김철수")), before + pickers);
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        QCOMPARE(cell(2, 1), QString());
        ClearCstCode();
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
    }
    // A customer's barcode re-prices the lines already on the screen at the customer price his grade earns.
    void customerBarcodeReprices_data()
    {
        QTest::addColumn<int>("degree");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        QTest::newRow("grade 1 earns the price") << 1 << "9000" << "18,000";
        QTest::newRow("grade 0 does not") << 0 << "10000" << "20,000";
    }
    void customerBarcodeReprices()
    {
        QFETCH(int, degree);
        QFETCH(QString, price);
        QFETCH(QString, total);
        // A special price of 9,000 against the normal 10,000, valid through 2024 and so on the
        // work date. The goods are made here and deleted at the end, as the other tests do not
        // expect them.
        salesfx::goods(565, 1565, "8801111005650", "두부", 10000,
                       {{"GcdSaleSel", 1}, {"GcdStdtsale", QStringLiteral("20240101")}, {"GcdEddtsale", QStringLiteral("20241231")},
                        {"GcdSaleGbn1", 1}, {"GcdSaleGbn2", 1}, {"GcdSalega", cur(9000)}});
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        salesfx::insert("CstCode", {{"CcdKey", cur(921)}, {"CcdNo", cur(71)}, {"CcdName", QStringLiteral("우대손님")}, {"CcdBarcode", QStringLiteral("2900000000925")},
                                    {"CcdTel", QString()}, {"CcdHp", QString()}, {"CcdDegree", degree}});
        ClearCstCode();
        type("8801111005650");
        // A bare 2 on the free row sets the quantity of the line above, so the amount is 2 x
        // 10,000 = 20,000 before the customer comes. With grade 1 the barcode turns it into 2 x
        // 9,000 = 18,000.
        type("2");
        QCOMPARE(cell(1, 5), QStringLiteral("20000"));
        type("2900000000925");
        QCOMPARE(w->lblCcdName->text(), QStringLiteral("우대손님"));
        QCOMPARE(cell(1, 4), price);
        QCOMPARE(w->lblHabGum->text(), total);
        ClearCstCode();
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From GdsCode Where GcdKey=565")));
    }

    // 2700: the picker over every customer; the picked one is entered like his scanned barcode, and the
    // key ends like every other; with integrated customers nothing opens.
    void customerPickerCode_data()
    {
        QTest::addColumn<int>("tsState");
        QTest::addColumn<bool>("picks");
        QTest::addColumn<int>("pickers");
        QTest::addColumn<QString>("name");
        QTest::newRow("customer picked") << 0 << true << 1 << "김철수";
        QTest::newRow("nothing picked") << 0 << false << 1 << "";
        QTest::newRow("integrated customers") << 1 << true << 0 << "";
    }
    void customerPickerCode()
    {
        QFETCH(int, tsState);
        QFETCH(bool, picks);
        QFETCH(int, pickers);
        QFETCH(QString, name);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        salesfx::insert("CstCode", {{"CcdKey", cur(901)}, {"CcdNo", cur(1234)}, {"CcdName", QStringLiteral("김철수")}, {"CcdBarcode", QStringLiteral("2900000012345")},
                                    {"CcdTel", QString()}, {"CcdHp", QString()}, {"CcdSss5", 0}});
        int opened = 0;
        // Picking here sets only the barcode and not giFormOk, so 2700 must go by the barcode.
        // When nothing is picked, the barcode stays untouched and no customer may be entered.
        gfnShowFrmCust = [&opened, picks] {
            ++opened;
            if (picks) gsCstSerchBarcode = QStringLiteral("2900000012345");
        };
        ClearCstCode();
        type("8801111005600");
        w->lblHabGum->setText(QStringLiteral("999"));
        const qint16 tsWas = giTsState;
        giTsState = qint16(tsState);
        type("2700");
        giTsState = tsWas;
        gfnShowFrmCust = nullptr;
        QCOMPARE(opened, pickers);
        QCOMPARE(w->lblCcdName->text(), name);
        QCOMPARE(gtCstCode.CcdKey.isZero(), name.isEmpty());
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(1, 2), QStringLiteral("라면"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("12,340"));
        ClearCstCode();
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
    }

    // Two customers with one barcode: the pop-up names the count and no customer is chosen.
    void customerBarcodeTwice()
    {
        salesfx::exec(SqlStatement(QStringLiteral("Delete From CstCode")));
        // The two customers differ in key and number and share the barcode, so neither can be
        // preferred. The message must give the count, 2, and the choice stays empty.
        for (int i = 0; i < 2; ++i)
            salesfx::insert("CstCode", {{"CcdKey", cur(911 + i)}, {"CcdNo", cur(61 + i)}, {"CcdName", QStringLiteral("고객%1").arg(i)},
                                        {"CcdBarcode", QStringLiteral("2900000000918")}, {"CcdTel", QString()}, {"CcdHp", QString()}});
        int popups = 0;
        gfnShowErrDisp = [&popups] { ++popups; };
        gsErrDispMsg.clear();
        ClearCstCode();
        type("2900000000918");
        gfnShowErrDisp = [] {};
        QCOMPARE(popups, 1);
        QCOMPARE(gsErrDispMsg, QStringLiteral("* 고객바코드 중복 [2]건 *"));
        QVERIFY(gtCstCode.CcdKey.isZero());
        QCOMPARE(w->lblCcdName->text(), QString());
        QCOMPARE(cell(1, 1), QString());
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
        // The state is read at once and the connections are put back before any check. logRows
        // needs them, and a failed QVERIFY would otherwise leave later code without a database.
        const bool released = !gAdoMain && !gAdoPos;
        gAdoMain = gAdoPos = m_conn;
        QVERIFY(released);
        QVERIFY(!w->isVisible());
        QCOMPARE(logRows(92), before + 1);
    }
};

// Builds the QApplication that the widgets need and runs the private slots in the order they are
// declared, which the two absolute log counts above rely on.
QTEST_MAIN(TestSaleKeys)
#include "tst_sale_keys_db.moc"
