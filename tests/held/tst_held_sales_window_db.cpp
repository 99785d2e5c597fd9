// Parking a sale with PgDn on the real sales window and bringing it back through the held-sales list,
// slow (re-entered through the grid) and fast (row texts), on a fixture shop database.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/program_wiring.h"
#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "devices/frm_err_disp.h"
#include "held/frm_wait.h"
#include "held/held_sale.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/card_cmit.h"
#include "records/chit_numbering.h"
#include "schema/table_catalog.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_reader.h"
#include "sales/frm_main.h"
#include "foundation/kv_settings.h"
#include "sales/sales_state.h"
#include "../sales/sales_fixture.h"

using salesfx::cur;

namespace {

// Replaces the settings row instead of adding one: the delete first means a second call for the
// same key, as init() makes for PosSpeedWait before every test, still leaves a single row.
void registry(const QString &key, qint32 value, const QString &text = QString())
{
    salesfx::exec(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey=?"), {key}));
    salesfx::insert("VokRegistry", {{"regKey", key}, {"regInt", value}, {"regChar", text}, {"regText", QString()}});
}

// Copies the whole result into memory and closes the recordset before the caller checks anything,
// so a failing check cannot leave it open. Values stand in the order of the Select list, so
// head[0][6] is the seventh column named there.
QList<QVariantList> rows(const SqlStatement &st)
{
    QList<QVariantList> out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, st);
    // A recordset left null gives an empty list, which the callers' size checks then report.
    for (; rs && !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->columns().size(); ++i) r << rs->field(i);
        out << r;
    }
    CloseRs(rs);
    return out;
}

// A label whose colour was never set counts as white, the same as one set back to white, so tests
// can compare both with 0x00FFFFFF.
qint32 labelColour(QLabel *l) { return l->property("vbBackColor").isValid() ? l->property("vbBackColor").toInt() : 0x00FFFFFF; }

} // namespace

// Runs on one database opened for the whole class, with a new sales window for each test and each
// data row. The keys go to the real grid; results are read from the grid, the global sale records
// and the tables. Because tables and globals outlive the window, init() resets them by hand.
class TestHeldSalesWindow : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeWebFetch m_web;
    SimulatedScanPort m_port;
    // Owned by the test: openScreen() creates it and cleanup() deletes it. A test that needs other
    // load-time settings deletes it and calls openScreen() again.
    frmMain *w = nullptr;
    // Collects message box prompts and the texts of the error display, so an empty list means that
    // neither told the cashier anything.
    QStringList m_messages;

    QString cell(int row, int col) const { return gsSprText(w->vaSpread1, row, col); }
    // Sends the text and Enter to the grid itself, so a barcode, a customer code and a command
    // such as 4444 all go through the window's own entry handling. It types wherever the cursor
    // stands.
    void type(const QString &text)
    {
        QTest::keyClicks(w->vaSpread1, text);
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
    }
    // The sales window as the program opens it, reading the terminal's settings at load.
    void openScreen()
    {
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // The grid widget counts from 0 while cell() and the SprText calls count from 1; these helpers
    // convert, so toCodeColumn(5) selects index 4 and activeRow() then gives 5.
    int activeRow() const { return w->vaSpread1->currentRow() + 1; }
    int activeCol() const { return w->vaSpread1->currentColumn() + 1; }
    void toCodeColumn(int row) { w->vaSpread1->setCurrentCell(row - 1, 0); }

    // The four-line sale whose third row is then emptied: 5,000 + 3,000 + 3,000 = 11,000 taxable.
    void ringUpWithGap()
    {
        type("8802222000019");
        type("8802222000026");
        type("8802222000033");
        type("8802222000040");
        // Blanks the cells but keeps the row, so the fourth goods stays on row 4 and a real gap is
        // left for the park to skip.
        for (int c = 1; c <= w->vaSpread1->MaxCols(); ++c) SetSprText(w->vaSpread1, 3, c, QString());
        // The cells were written directly and not typed, so the total is worked out by an explicit
        // call. The four goods make 12,000; without the 1,000 of row 3 the label must show 11,000.
        w->CalcHabGum(0);
        QVERIFY2(w->lblHabGum->text() == QStringLiteral("11,000"), qPrintable(w->lblHabGum->text() + u' ' + cell(1, 3) + u' ' + cell(1, 4) + u' ' + cell(1, 5) + u' ' + cell(2, 5) + u' ' + cell(1, 1) + u' ' + cell(1, 8) + u' ' + m_messages.join(u'|')));
        // Row 5 is the first free row under the four lines. PgDn parks from the code column, so
        // the cursor has to be there before the caller presses it.
        toCodeColumn(5);
    }
    // PgDn on an empty sale: the list opens; Enter on its first row recalls that chit.
    void recallFirstHeld()
    {
        bool listSeen = false;
        // The list is modal and holds up the key click that opens it, so the answer is queued
        // first and runs from the list's own event loop. Queued after the PgDn, it would never be
        // reached while the list waits. The captured flag stays alive because this function is
        // still waiting in that key click.
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<frmWait *>(QApplication::activeModalWidget());
            listSeen = list != nullptr;
            if (list) QTest::keyClick(list->vaSpread1, Qt::Key_Return);
        });
        toCodeColumn(1);
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        // A failed check here ends only this helper; the calling test goes on with its next
        // statement.
        QVERIFY(listSeen);
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // A fixed clock makes stored times predictable: 9:30:15 is expected as "093015" in the
        // held chit, and the delivery test finds its slip under chit number 93015.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15)); };
        salesfx::freshTables(m_conn);
        // Answers each box with OK at once, so no prompt can stop the run, and keeps the text for
        // the checks.
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbOK;
        });
        salesfx::goods(601, 1601, "8802222000019", "라면", 5000);
        // The semicolon is deliberate: it is also the separator of the held row text, so this name
        // tests that the columns stay apart.
        salesfx::goods(602, 1602, "8802222000026", "과자;봉지", 3000);
        // The goods on the row that ringUpWithGap() blanks; its 1,000 must not appear in any
        // total.
        salesfx::goods(603, 1603, "8802222000033", "빼는상품", 1000);
        salesfx::goods(604, 1604, "8802222000040", "음료", 3000);
        salesfx::insert("TrsCode", {{"TcdKey", cur(9)}, {"TcdIO", 1}, {"TcdNo", cur(1234)}, {"TcdName", "단골상회"}});
        // The partner number the window returns to after a park; 1234 above is the one a test
        // chooses.
        salesfx::insert("TrsCode", {{"TcdKey", cur(1)}, {"TcdIO", 1}, {"TcdNo", cur(88000)}, {"TcdName", "일반"}});
        salesfx::insert("CstCode", {{"CcdKey", cur(77)}, {"CcdNo", cur(7700)}, {"CcdName", "김고객"}, {"CcdBarcode", "77007"}});
        registry("PosJulBarcode", 0, "21");
        // Terminal 3 and cashier key 5 are looked for again in the head of the parked chit.
        giSetPosNo = 3;
        giLogPosNo = 3;
        gcLogPsnKey = Currency(5);
        frmMain::setWebClient(&m_web);
        frmMain::setScanPort(&m_port);
        WireProgram();
        // Error display texts go into the same list as the prompts, message and data joined by
        // "|", so one check covers both.
        gfnShowErrDisp = [this] { m_messages << gsErrDispMsg + u'|' + gsErrDispData; };
    }
    void cleanupTestCase()
    {
        // The window class holds plain pointers to members of this object, and the message hook
        // captures it, so they are taken back before the object goes.
        frmMain::setScanPort(nullptr);
        frmMain::setWebClient(nullptr);
        setMsgBoxHook(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        m_messages.clear();
        // A chit left by an earlier test would appear in the held list, where recallFirstHeld()
        // takes the first row, and would upset the row counts.
        for (const char *t : {"WatChitT", "WatGodsT", "WatGodsTSpeed", "BdlChit", "BdlGods", "BdlGodsSpeed"}) salesfx::exec(SqlStatement(QStringLiteral("Delete From %1").arg(QLatin1String(t))));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PosLogs2405")));
        // recallPutsTheChitBack() may leave this at 1; each test starts again from the slow
        // recall.
        registry("PosSpeedWait", 0);
        // These records are globals, so deleting the window does not empty them. A chit number
        // left over would tie the next test's sale to an old chit.
        ClearWatChitT();
        ClearWatGodsT();
        ClearWatGodsTSpeed();
        ClearBdlChit();
        ClearBdlGods();
        ClearBdlGodsSpeed();
        ClearCstCode();
        glHalSel = 1;
        giPanEditMode = 0;
        // Comes last because the window reads its settings while loading.
        openScreen();
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void pgDnParksRowsWithTheirSequence()
    {
        ringUpWithGap();
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));

        const auto head = rows(SqlStatement(QStringLiteral("Select WctHab, WctTax, WctGum, WctBuga, WctPosNo, WctPsnKey, WctWrttime, WctChtNo From WatChitT")));
        QCOMPARE(head.size(), 1);
        QCOMPARE(gcVal(head[0][0]), Currency(11000));
        // The price includes the tax: 11,000 / 11 = 1,000 tax, which leaves 10,000 net.
        QCOMPARE(gcVal(head[0][1]), Currency(1000));
        QCOMPARE(gcVal(head[0][2]), Currency(10000));
        QCOMPARE(gcVal(head[0][3]), Currency(11000));
        QCOMPARE(gcVal(head[0][4]), Currency(3));
        QCOMPARE(gcVal(head[0][5]), Currency(5));
        QCOMPARE(gsVal(head[0][6]), QStringLiteral("093015"));
        const auto lines = rows(SqlStatement(QStringLiteral("Select WcgSeqNo, WcgGdsKey From WatGodsT Order By WcgSeqNo")));
        // Three lines for four screen rows: the blanked row is not stored. The others keep their
        // row numbers as sequence, 1, 2 and 4, so the third stored line is goods 604 with sequence
        // 4.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(gcVal(lines[0][0]), Currency(1));
        QCOMPARE(gcVal(lines[1][0]), Currency(2));
        QCOMPARE(gcVal(lines[2][0]), Currency(4));
        QCOMPARE(gcVal(lines[2][1]), Currency(604));
        const auto texts = rows(SqlStatement(QStringLiteral("Select WcgSSeqNo, WcgSText From WatGodsTSpeed Order By WcgSSeqNo")));
        QCOMPARE(texts.size(), 3);
        // A ";" inside the goods name does not split the row: one cell per grid column.
        const QString second = gsVal(texts[1][1]);
        QVERIFY(second.endsWith(u';'));
        // Every cell is followed by a semicolon, the last one too, so the count equals the number
        // of columns. The one in the goods name was stored as a comma; otherwise there would be
        // one more.
        QCOMPARE(second.count(u';'), w->vaSpread1->MaxCols());
        QVERIFY(second.contains(QStringLiteral("과자,봉지")));

        const auto log = rows(SqlStatement(QStringLiteral("Select PlgText1 From PosLogs2405 Where PlgSel=4")));
        QCOMPARE(log.size(), 1);
        // Each line reads row, goods key, quantity, price, amount, and lines are joined by
        // semicolons. The gap shows here as well: 4 follows 2.
        QCOMPARE(gsVal(log[0][0]), QStringLiteral("1,601,1,5000,5000;2,602,1,3000,3000;4,604,1,3000,3000"));

        // The screen is ready for the next customer.
        QVERIFY(cell(1, 1).isEmpty() && cell(1, 8).isEmpty());
        // The number has to be forgotten, since a park with a number still set replaces that chit,
        // as recallChangeAndParkAgainKeepsOneChit() relies on.
        QCOMPARE(gtWatChitT.WctChtNo, 0);
        QCOMPARE(activeRow(), 1);
        QCOMPARE(activeCol(), 1);
        QVERIFY(w->vaSpread1->isEnabled());
    }

    void rowTextKeepsEveryCell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("separator in the name") << QStringLiteral("과자;봉지") << QStringLiteral("과자,봉지");
        // The cut follows from the 300-byte limit: the other cells take 13 + 1 + 4 + 5 + 3 = 26
        // bytes and the 22 separators 22 more, which leaves 252, or 126 Hangul letters of two
        // bytes.
        QTest::newRow("name too long: the name is cut, never a number") << QString(200, QChar(0xAC00)) << QString(126, QChar(0xAC00));
        QTest::newRow("empty row") << QString() << QString();
    }
    void rowTextKeepsEveryCell()
    {
        QFETCH(QString, name);
        QFETCH(QString, storedName);
        SpreadGrid g;
        g.setMaxRows(1);
        // The width fixes the number of separators, so the expected part count and the name limit
        // both depend on it.
        g.setMaxCols(22);
        if (!name.isEmpty()) {
            SetSprText(&g, 1, 1, QStringLiteral("8802222000019"));
            SetSprText(&g, 1, 2, name);
            SetSprText(&g, 1, 3, QStringLiteral("2"));
            SetSprText(&g, 1, 4, QStringLiteral("5000"));
            SetSprText(&g, 1, 5, QStringLiteral("10000"));
            SetSprText(&g, 1, 8, QStringLiteral("601"));
        }
        const QString text = gsHeldRowText(&g, 1);
        if (name.isEmpty()) {
            // A row without content gives no text at all, not a string of 22 separators.
            QVERIFY(text.isEmpty());
            return;
        }
        QVERIFY(glByteLen(text) <= 300);
        const QStringList cells = text.split(u';');
        // 22 columns, each closed by a semicolon, split into 23 parts; the last is empty. Column n
        // is therefore found at index n - 1.
        QCOMPARE(cells.size(), 23);
        QCOMPARE(cells[1], storedName);
        // Quantity, price, amount and goods key must come through whole and in their columns even
        // when the name beside them was cut.
        QCOMPARE(cells[2], QStringLiteral("2"));
        QCOMPARE(cells[3], QStringLiteral("5000"));
        QCOMPARE(cells[4], QStringLiteral("10000"));
        QCOMPARE(cells[7], QStringLiteral("601"));
    }

    // However the sale on the screen ends, nothing recalled into it stays behind for the next sale: a
    // delivery or held chit the next payment would delete, a credit chit's number it would take, a card
    // approval it would cancel.
    void everyEndOfASaleForgetsWhatWasRecalled_data()
    {
        // Names the way the sale ends; the test picks its key presses by this word.
        QTest::addColumn<QString>("end");
        QTest::newRow("held with PgDn") << "PgDn";
        QTest::newRow("stored as a delivery chit") << "4444";
        QTest::newRow("last line deleted with F9") << "F9";
        QTest::newRow("last line deleted with F10") << "F10";
        QTest::newRow("correction frame's 취소") << "cancel";
        QTest::newRow("a stored chit recalled over it") << "8888";
    }
    void everyEndOfASaleForgetsWhatWasRecalled()
    {
        QFETCH(QString, end);
        QTemporaryDir dir;
        // The slip goes to a file in a temporary folder, so the delivery case can print without a
        // device.
        gsSetPrnPort = dir.filePath(QStringLiteral("printer.out"));
        // Enter on the copies box as it comes up.
        gfInputBoxHook = [](const QString &, const QString &, const QString &preset) { return preset; };
        // Exactly one line, so that deleting it with F9 or F10 ends the sale.
        type("8802222000019");
        // The recalled state is planted by hand instead of through real recalls, so each kind is
        // present at once and each ending has all of them to forget.
        gtWatChitT.WctChtNo = 3;
        gtBdlChit.BctChtNo = 7;
        // A credit chit being taken over is refused a park: the parks forget the rest.
        if (end != QLatin1String("PgDn") && end != QLatin1String("4444")) {
            giReuseChtNo = 1;
            glReuseChtNo = 42;
        }
        gtCardCmit.gsCmitNo = QStringLiteral("30012345");
        gtCardCmit.gsCmitDate = QStringLiteral("240515");
        // The same colour that a recall gives its label. Without it the labels would be white from
        // the start and the last check would prove nothing.
        for (HeldLabel l : {HeldLabel::Wait, HeldLabel::Bdl, HeldLabel::Oiip, HeldLabel::Card}) w->setStatusLabel(l, 0x0080C0FF);
        if (end == QLatin1String("PgDn")) {
            QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        } else if (end == QLatin1String("4444")) {
            type("4444");
        } else if (end == QLatin1String("F9")) {
            toCodeColumn(1);
            QTest::keyClick(w->vaSpread1, Qt::Key_F9);
        } else if (end == QLatin1String("F10")) {
            QTest::keyClick(w->vaSpread1, Qt::Key_F10);
        } else if (end == QLatin1String("cancel")) {
            QTest::keyClick(w->vaSpread1, Qt::Key_Delete);
            w->cmdCancel->click();
        } else {
            type("8888");
            // No chit 99 is stored, so the look-up fails with a message; the sale on the screen
            // must be gone all the same.
            w->txtChtNo->setText(QStringLiteral("99"));
            QTest::keyClick(w->txtChtNo, Qt::Key_Return);
        }
        // Undone before the first check, because a failing check leaves the function at once and
        // the hook and printer path would reach later tests.
        gfInputBoxHook = nullptr;
        gsSetPrnPort.clear();
        // init() does not empty these two tables, so the slip stored by the delivery case is
        // removed here.
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChitP")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGodsP")));
        // Only the chit that is not there is told of.
        if (QStringList{"PgDn", "4444", "F9", "F10", "cancel"}.contains(end))
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        else
            QVERIFY2(m_messages.size() == 1 && m_messages[0].contains(QStringLiteral(", 99)가 없습니다.")), qPrintable(m_messages.join(u'\n')));
        // Column 8 holds the goods key, so an empty cell means that no goods line is left on row
        // 1.
        QVERIFY(cell(1, 8).isEmpty());
        QCOMPARE(gtWatChitT.WctChtNo, 0);
        QCOMPARE(gtBdlChit.BctChtNo, 0);
        QCOMPARE(giReuseChtNo, qint16(0));
        QCOMPARE(glReuseChtNo, 0);
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty() && gtCardCmit.gsCmitDate.isEmpty());
        for (QLabel *l : {w->lblWait, w->lblBdl, w->lblOiip, w->lblCard}) QCOMPARE(labelColour(l), 0x00FFFFFF);
    }

    // A park and a recall enable the screen's controls again; the receipt and coin switches of a device the
    // terminal does not have stay off, and a click cannot turn them on.
    void deviceSwitchesStayOffWithoutTheirDevice_data()
    {
        QTest::addColumn<int>("printer");
        QTest::addColumn<int>("coin");
        QTest::newRow("neither") << 0 << 0;
        QTest::newRow("printer only") << 2 << 0;
        QTest::newRow("coin dispenser only") << 0 << 1;
    }
    void deviceSwitchesStayOffWithoutTheirDevice()
    {
        QFETCH(int, printer);
        QFETCH(int, coin);
        // The device settings are globals that init() does not reset, so they are saved here and
        // put back below.
        const qint16 oldPrint = giSetPrint, oldCoin = giSetCoin, oldPrintOn = giPrintOn;
        giSetPrint = qint16(printer);
        giSetCoin = qint16(coin);
        // The window init() opened was loaded with the old device settings; only a new one reads
        // these.
        delete w;
        openScreen();
        type("8802222000019");
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        recallFirstHeld();
        // Restored before the first check, so a failure cannot carry them into other tests. The
        // buttons were set by the recall before this point.
        giSetPrint = oldPrint;
        giSetCoin = oldCoin;
        QCOMPARE(cell(1, 1), QStringLiteral("8802222000019"));
        QCOMPARE(w->cmdPrint->isEnabled(), printer != 0);
        QCOMPARE(w->cmdCoin->isEnabled(), coin != 0);
        QCOMPARE(giCoinOn, qint16(coin != 0 ? 1 : 0));
        // A click on a disabled button has no effect in Qt, so the switch must still read 0
        // afterwards.
        w->cmdCoin->click();
        w->cmdPrint->click();
        // Where the device exists the click may change the switch, so its value is checked only
        // without one.
        if (coin == 0) QCOMPARE(giCoinOn, qint16(0));
        // The value is copied first so that the global can be restored before the check can leave
        // the function.
        const qint16 printOn = giPrintOn;
        giPrintOn = oldPrintOn;
        if (printer == 0) QCOMPARE(printOn, qint16(0));
    }

    void pgDnOutsideTheCodeColumnDoesNothing()
    {
        type("8802222000019");
        // Row 1, column 3 in the grid's own numbering from 1: a line is there, but the cursor is
        // not in the code column.
        w->vaSpread1->setCurrentCell(0, 2);
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From WatChitT"))), 0);
        QCOMPARE(cell(1, 8), QStringLiteral("601"));
    }

    void recallPutsTheChitBack_data()
    {
        QTest::addColumn<int>("speed");
        QTest::newRow("slow") << 0;
        QTest::newRow("fast") << 1;
    }
    void recallPutsTheChitBack()
    {
        QFETCH(int, speed);
        // A partner sale at the designated price, with a customer.
        w->txtTrsNo->setText(QStringLiteral("1234"));
        // Setting the text from code does not move the focus, so the handler that looks up the
        // partner is called directly.
        w->txtTrsNo_LostFocus();
        w->choosePriceLevel(7);
        w->setDiscountMode(1);
        w->cmdHalin_Click();
        QCOMPARE(w->Combo1->currentIndex(), 7);
        type("77007");
        QCOMPARE(gtCstCode.CcdKey, Currency(77));
        ringUpWithGap();
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        // The park must clear the customer and the partner. Only then do the later checks show
        // that the recall brought them back from the stored chit and not from the screen.
        QCOMPARE(gtCstCode.CcdKey, Currency(0));
        QCOMPARE(gsTrim(w->txtTrsNo->text()), QStringLiteral("88000"));
        // Drops the rows written so far, so the order and count checked below belong to the recall
        // alone.
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PosLogs2405")));

        // Changed only after the park, so both ways of recalling start from a chit parked under
        // the same setting.
        registry("PosSpeedWait", speed);
        // Set as the settings window sets it: the held settings are read anew.
        ForgetKeptSettings();
        recallFirstHeld();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QCOMPARE(cell(1, 8), QStringLiteral("601"));
        QCOMPARE(cell(2, 8), QStringLiteral("602"));
        // The gap closes on recall: sequences 1, 2 and 4 come back on rows 1, 2 and 3, and the
        // cursor waits on row 4.
        QCOMPARE(cell(3, 8), QStringLiteral("604"));
        // Only the part before the separator is compared, because the stored row text has a comma
        // where the goods record has a semicolon.
        QCOMPARE(cell(2, 2).contains(QStringLiteral("과자")), true);
        QCOMPARE(cell(3, 5), QStringLiteral("3000"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("11,000"));
        QCOMPARE(activeRow(), 4);
        QCOMPARE(activeCol(), 1);
        QCOMPARE(gsTrim(w->txtTrsNo->text()), QStringLiteral("1234"));
        QCOMPARE(gcTrsKey, Currency(9));
        QCOMPARE(w->Combo1->currentIndex(), 7);
        QCOMPARE(glHalSel, 0);
        QCOMPARE(gtCstCode.CcdKey, Currency(77));
        QCOMPARE(giChitReplay, qint16(0));
        // The slow recall colours the label and the fast one leaves it white, so the expected
        // colour depends on the data row.
        QCOMPARE(labelColour(w->lblWait), speed == 0 ? 0x0080C0FF : 0x00FFFFFF);
        QVERIFY(gtWatChitT.WctChtNo != 0);
        // The partner's row first, then the recall's with the three lines; no per-line rows.
        const auto log = rows(SqlStatement(QStringLiteral("Select PlgSel, PlgText1 From PosLogs2405 Order By PlgSeq")));
        QList<int> kinds;
        for (const auto &r : log) kinds << int(gcVal(r[0]).toLong());
        QCOMPARE(kinds.first(), 103);
        QCOMPARE(kinds.last(), 5);
        QCOMPARE(kinds.count(1), 0);
        // The same three lines as in the park's log, but numbered by their new rows: the last is
        // 3,604 and no longer 4,604.
        QCOMPARE(gsVal(log.last()[1]), QStringLiteral("1,601,1,5000,5000;2,602,1,3000,3000;3,604,1,3000,3000"));
    }

    void recallChangeAndParkAgainKeepsOneChit()
    {
        ringUpWithGap();
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        recallFirstHeld();
        type("8802222000019");
        // The recalled 11,000 plus one more at 5,000.
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("16,000"));
        // A later clock shows that the second park writes its own time, "094500", and does not
        // keep the first one.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(9, 45, 0)); };
        // Three recalled lines and the new one fill rows 1 to 4, so row 5 is the free one.
        toCodeColumn(5);
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15)); };
        const auto head = rows(SqlStatement(QStringLiteral("Select WctHab, WctWrttime From WatChitT")));
        // The second park replaces the chit it was recalled from: one head and four lines. Had the
        // old rows stayed, there would be two heads or seven lines.
        QCOMPARE(head.size(), 1);
        QCOMPARE(gcVal(head[0][0]), Currency(16000));
        QCOMPARE(gsVal(head[0][1]), QStringLiteral("094500"));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From WatGodsT"))), 4);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From WatGodsTSpeed"))), 4);
    }

    void closingTheListWithoutPickLeavesTheScreen()
    {
        ringUpWithGap();
        // Parks the sale first, so the list opened by the next PgDn has a chit that could be
        // picked.
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        QTimer::singleShot(0, [] {
            // The key goes to the widget that has the focus inside the window, as a real key press
            // would, or to the window itself when none has it.
            if (QWidget *m = QApplication::activeModalWidget()) QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Escape);
        });
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        QVERIFY(cell(1, 1).isEmpty());
        QCOMPARE(gtWatChitT.WctChtNo, 0);
        QVERIFY(w->vaSpread1->isEnabled());
    }

    void code4444StoresPrintsAndRecallsADelivery()
    {
        QTemporaryDir dir;
        gsSetPrnPort = dir.filePath(QStringLiteral("printer.out"));
        // Enter on the copies box as it comes up.
        gfInputBoxHook = [](const QString &, const QString &, const QString &preset) { return preset; };
        salesfx::exec(SqlStatement(QStringLiteral("Delete From BdlChit")));
        ringUpWithGap();
        type("4444");
        gfInputBoxHook = nullptr;
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From BdlChit"))), 1);
        // As with a park, the blanked row is not stored.
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From BdlGods"))), 3);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=301"))), 1);
        // The screen slip was printed and stored before the screen was cleared.
        QVERIFY(QFile::exists(gsSetPrnPort));
        // Three lines under the number made from the fixed clock can only come from a screen that
        // was still filled when the slip was stored.
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PanGodsP Where PcgChtNo=93015"))), 3);
        QVERIFY(cell(1, 1).isEmpty());
        QCOMPARE(gtBdlChit.BctChtNo, 0);

        // 4444 on the empty screen: the delivery-chit window, Enter recalls the chit.
        bool listSeen = false;
        QTimer::singleShot(0, [&] {
            QWidget *m = QApplication::activeModalWidget();
            // The window is recognised by its object name. Enter is sent to whatever modal window
            // is up, so a wrong one is still answered and the check below reports it.
            listSeen = m && m->objectName() == QStringLiteral("frmBdlChit");
            if (m) QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Return);
        });
        toCodeColumn(1);
        type("4444");
        QVERIFY(listSeen);
        QCOMPARE(cell(3, 8), QStringLiteral("604"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("11,000"));
        QCOMPARE(labelColour(w->lblBdl), 0x0080C0FF);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=302"))), 1);
        // The number stays set while the recalled delivery is on the screen, which ties the sale
        // to its stored chit.
        QVERIFY(gtBdlChit.BctChtNo != 0);
        gsSetPrnPort.clear();
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanChitP")));
        salesfx::exec(SqlStatement(QStringLiteral("Delete From PanGodsP")));
    }

    void failedWriterLeavesTheSaleOnScreen()
    {
        ringUpWithGap();
        // Takes away one of the tables a park writes to, so the park fails inside the database.
        salesfx::exec(SqlStatement(QStringLiteral("Drop Table WatGodsTSpeed")));
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        // Created again before any check, since a failing check would leave the table missing and
        // init() empties it before each later test.
        EnsureTable(gAdoPos, *findTableDef(QStringLiteral("WatGodsTSpeed")), QStringLiteral("WatGodsTSpeed"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0], QStringLiteral("대기 판매를 저장하지 못했습니다. 데이터베이스에 필요한 테이블이 없습니다. "
                                               "판매는 화면에 그대로 있으니 다시 저장하세요."));
        QCOMPARE(cell(1, 8), QStringLiteral("601"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("11,000"));
        QVERIFY(w->vaSpread1->isEnabled());
        // Neither a chit head nor a log row may remain from the failed attempt, or the list would
        // offer a chit without its lines.
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From WatChitT"))), 0);
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PosLogs2405 Where PlgSel=4"))), 0);
        // A second PgDn parks the sale.
        toCodeColumn(5);
        QTest::keyClick(w->vaSpread1, Qt::Key_PageDown);
        // Still the one message from the failed attempt: the second PgDn added none.
        QVERIFY2(m_messages.size() == 1, qPrintable(m_messages.join(u'\n')));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From WatChitT"))), 1);
        QVERIFY(cell(1, 1).isEmpty());
    }
};

QTEST_MAIN(TestHeldSalesWindow)
#include "tst_held_sales_window_db.moc"
