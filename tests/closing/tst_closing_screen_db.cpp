// The closing screen and its windows driven by keys over a cashier's shift, on the terminal database.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "closing/amount_box.h"
#include "closing/closing_windows.h"
#include "closing/frm_terminate.h"
#include "closing/shift_close.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "test_support.h"
#include "typed_entry.h"
#include "closing_fixture.h"

using namespace closingfx;

namespace {

// Runs fn on the modal window of that name once it is up (the caller then opens it with exec()).
void whenModal(const char *name, std::function<void(QWidget *)> fn)
{
    // The timer lives on the heap because this function returns before the window exists; it ticks
    // inside the event loop that exec() starts. A modal window of another name leaves it running.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String(name)) return;
        // Stopping comes before fn, since fn sends keys and may process events, and a second tick
        // would run it again on the same window.
        timer->stop();
        timer->deleteLater();
        fn(m);
        // A failed check must not leave the window waiting for keys.
        if (QApplication::activeModalWidget() == m)
            if (auto *d = qobject_cast<QDialog *>(m)) d->reject();
    });
    timer->start();
}

// The name must belong to a QLineEdit somewhere below w, because the found pointer is used
// directly. Labels and the grid are read through the window's members instead.
QString boxText(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name))->text(); }

// Row counts and sums of everything the shift close touches, to tell "nothing changed".
QStringList tableState()
{
    // Each entry holds the query next to its result, so a failed comparison names the table that
    // changed. Counts catch added and removed rows, the sums catch flags that flip from 0 to 1.
    // The closing log is not among them; closingLogRows() covers it.
    QStringList s;
    for (const char *q : {"Select Count(*) From TemData", "Select Sum(PctSss3) From PanChitT2401",
                          "Select Sum(PctSss3) From PanChitT2312", "Select Sum(PclSss1) From PanListT2401",
                          "Select Count(*) From InitGum", "Select Count(*) From InitGumLog",
                          "Select Sum(IntGuBun1) From InitGumLog", "Select Count(*) From WatChitT",
                          "Select Count(*) From WatGodsT", "Select Count(*) From WatGodsTSpeed"})
        s << QLatin1String(q) + u'=' + scalar(QLatin1String(q)).toString();
    return s;
}

// Gives each row as kind/chit number/sequence/text, sorted by kind and chit number, so the result
// does not depend on the order in which the rows were written.
QStringList closingLogRows()
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select PlgSel, PlgChtNo, PlgSeq, PlgText1 From PosLogs2401 Order By PlgSel, PlgChtNo")));
    QStringList out;
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1/%2/%3/%4").arg(gsVal(rs->field(0)), gsVal(rs->field(1)), gsVal(rs->field(2)), gsVal(rs->field(3)));
    return out;
}

// Another counter closing its shift at the same moment on the same shop: its summary row holds number 1 of
// the day, not yet committed when this counter reads the free number, committed while this counter's insert
// waits for it.
class OtherCounterClosing : public QThread {
public:
    explicit OtherCounterClosing(const QString &connStr) : m_connStr(connStr) {}
    // Written by the thread and polled by the test, hence atomic. On failure the error text is
    // filled in before stage becomes -1, so a reader that sees -1 can read the text.
    std::atomic<int> stage{0}; // 1 row inserted, 2 committed, -1 failed
    QString error;

protected:
    void run() override
    {
        int no = 0;
        // The connection is opened inside run(), so it belongs to this thread and has a
        // transaction of its own. On the test's connection the row would be visible at once and no
        // insert would have to wait.
        DbConn c = DbConnection::openPrivate(m_connStr, 10, &no, &error);
        if (!c || !c->beginTrans()
            || !vktest::restoreRows(c, SqlStatement(QStringLiteral("Insert Into TemData (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemPosNo) "
                                                       "Values (?, ?, ?, ?, ?, ?)"),
                                        {2024, 1, 15, QStringLiteral("20240115"), 1, 2}))) {
            // The connection is null when opening it failed; the error text then comes from
            // openPrivate() and must not be overwritten.
            if (c) error = c->lastErrorText();
            stage = -1;
            return;
        }
        stage = 1;
        // The row stays uncommitted for 700 ms after stage 1. In this time the test has to show
        // its screen, press F6, read the free number and reach its own insert. With a much shorter
        // pause the commit could come before that read, and the two counters would never meet on
        // number 1.
        QThread::msleep(700);
        if (!c->commitTrans()) {
            error = c->lastErrorText();
            stage = -1;
            return;
        }
        stage = 2;
    }

private:
    QString m_connStr;
};

} // namespace

// Every test works on the same connection and on global hooks. The shift is rebuilt by prepare()
// before each function and each data row, so tests may close it, drop tables or add chits; hooks,
// probes and gAdoMain are outside that and have to be put back by the test that changes them.
class TstClosingScreen : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        ProgramFolder::set(m_home.path());
        // A fixed clock keeps the work month at 2401 and lets the checks name dates such as
        // 20240115 outright.
        gfPosClock = [] { return QDateTime(QDate(2024, 1, 15), QTime(14, 30, 5)); };
    }
    void init() { prepare(); }
    void cleanupTestCase()
    {
        // A test that stops at a failed check may not reach its own reset, so the hook is cleared
        // here once more before the connection goes.
        setInputBoxHook(nullptr);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void monthTextsAroundTheWorkDate_data()
    {
        // The texts are the work date and the previous, current and next month as yyMM. January
        // and December cross the year, giving 2312 and 2401. On 31 March the neighbours must be
        // 2402 and 2404 although neither month has a 31st, so stepping by month must not spill
        // over into the month after.
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("January") << 2024 << 1 << 15 << QStringList{"20240115", "2312", "2401", "2402"};
        QTest::newRow("end of March") << 2024 << 3 << 31 << QStringList{"20240331", "2402", "2403", "2404"};
        QTest::newRow("December") << 2023 << 12 << 1 << QStringList{"20231201", "2311", "2312", "2401"};
    }
    void monthTextsAroundTheWorkDate()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(QStringList, texts);
        const ClosingMonths c = ClosingMonths::fromWorkDate(qint16(y), qint16(m), qint16(d));
        QCOMPARE((QStringList{c.msWorkDate, c.msMonPrev, c.msMonCur, c.msMonNext}), texts);
    }

    // Activation fills every box, grid row and colour; the missing February table is left out.
    void activationShowsTheOpenClosing()
    {
        frmTerminate f;
        f.show();
        // The flags tell which month tables exist: December and January do, February does not.
        // Queries may only be built over the months whose flag is set.
        QCOMPARE((QList<bool>{f.months.mbMonPrev, f.months.mbMonCur, f.months.mbMonNext}), (QList<bool>{true, true, false}));
        QCOMPARE(f.lblLoad->text(), QStringLiteral("O"));
        QCOMPARE(f.lblSaNo->text(), QStringLiteral("7"));
        // The expected figures bear each other out. The sale of 15,275 is cash 1,500 + card 7,775
        // + credit 4,000 + internal use 2,000, and also net 13,885 + tax 1,390. The 20,000
        // collected is 15,000 in cash and 5,000 by card, and the real card total is 7,775 + 5,000
        // = 12,775. A changed fixture has to keep these sums in step.
        const QList<std::pair<const char *, const char *>> boxes = {
            {"txtInitGum", "100,000"}, {"txtMidGum", "50,000"},   {"txtPctHab", "15,275"},   {"txtPctMoney", "1,500"},
            {"txtPclJa", "1,000"},     {"txtPclTa", "0"},         {"txtPctCard", "7,775"},   {"txtPctOiSang", "4,000"},
            {"txtPctCSobi", "2,000"},  {"txtPclGum05", "300"},    {"txtPclGum06", "50"},     {"txtOiReturn", "20,000"},
            {"txtOiMoney", "15,000"},  {"txtOiCard", "5,000"},    {"txtNowMoney", "79,275"}, {"txtRealMoney", "65,550"},
            {"txtRealCard", "12,775"}, {"txtRealSang", "1,000"},  {"txtBanGum", "-1,500"},   {"txtPctGum", "13,885"},
            {"txtPctBuga", "1,390"},   {"txtPctNtx", "0"},        {"txtCmsGum", "-1,000"},   {"txtDcGum", "100"}};
        for (const auto &[name, text] : boxes) QCOMPARE(boxText(&f, name), QString::fromUtf8(text));
        QCOMPARE(f.txtBanSu->text(), QStringLiteral("1"));
        QCOMPARE(f.txtCmsSu->text(), QStringLiteral("1"));

        SpreadGrid *g = f.vaSpread1;
        QCOMPARE(g->MaxRows(), 4);
        // The sale of 3 and the return of 1 of the same goods stay separate rows instead of
        // becoming 2. The amounts add up to the sales box: 4,500 - 1,500 + 13,275 - 1,000 =
        // 15,275.
        const QStringList rows[] = {{"8801000000011", "라면[120g]", "3", "4500", "101", "0"},
                                    {"8801000000011", "라면[120g]", "-1", "-1500", "101", "0"},
                                    {"1020000002", "사과", "3.2551", "13275", "102", "0"},
                                    {"2000000000039", "할인쿠폰", "1", "-1000", "103", "9"}};
        // The row with a negative quantity and the coupon row, which has 9 in its last column,
        // each have a colour of their own; ordinary sales keep the plain one.
        const qint32 colours[] = {0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0x00FF00};
        for (int r = 1; r <= 4; ++r) {
            QStringList cells;
            for (int c = 1; c <= 6; ++c) cells << gsSprText(g, r, c);
            QCOMPARE(cells, rows[r - 1]);
            // The grid reports the colour of its current cell, so row and column must be set
            // before BackColor() is read. Its rows count from 1, the expected arrays from 0.
            g->setRow(r);
            g->setCol(2);
            QCOMPARE(g->BackColor(), colours[r - 1]);
        }
        QVERIFY(g->isColumnHidden(4) && g->isColumnHidden(5));
    }

    void floatEntryReplacesTheFloatAndLogsIt()
    {
        frmTerminate f;
        f.show();
        whenModal("frmInitGum", [](QWidget *w) {
            auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtInitGum"));
            // The typed digits must take the place of whatever the box opened with; appended to an
            // old amount they would not read 150,000.
            QTest::keyClicks(box, QStringLiteral("150000"));
            QCOMPARE(box->text(), QStringLiteral("150,000"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(scalar("Select IntInitGum From InitGum Where IntPosNo=3"), Currency(150000));
        // The new row has number 5, as the fixture ends at 4. It keeps the balance before and
        // after the change: 79,275 - 100,000 + 150,000 = 129,275, so only the difference of the
        // two floats moves the balance.
        QCOMPARE(scalar("Select IntBGum From InitGumLog Where IntSeqNo=5"), Currency(79275));
        QCOMPARE(scalar("Select IntNGum From InitGumLog Where IntSeqNo=5"), Currency(129275));
        QCOMPARE(scalar("Select IntGuBun1 From InitGumLog Where IntSeqNo=5"), Currency(1));
        QCOMPARE(boxText(&f, "txtInitGum"), QStringLiteral("150,000"));
        QCOMPARE(boxText(&f, "txtNowMoney"), QStringLiteral("129,275"));

        // Esc writes nothing, the figures are read again all the same.
        whenModal("frmInitGum", [](QWidget *w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); });
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(scalar("Select Count(*) From InitGumLog"), Currency(5));
    }

    void depositsAgainstTheBalance()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        frmTerminate f;
        f.show();
        whenModal("frmMidInput", [&boxes](QWidget *w) {
            auto *mid = static_cast<frmMidInput *>(w);
            QCOMPARE(mid->vaSpread1->MaxRows(), 2);
            // The window has its own limit for a deposit, 59,275, which is not the 79,275 shown on
            // the closing screen. The checks below go around this number.
            QCOMPARE(mid->txtNowGum->text(), QStringLiteral("59,275"));
            QCOMPARE(mid->txtMHabGum->text(), QStringLiteral("50,000"));
            mid->txtMidGum->setFocus();
            // One more than the balance is refused: a message appears and the list stays at two
            // rows.
            QTest::keyClicks(mid->txtMidGum, QStringLiteral("59276"));
            QTest::keyClick(mid->txtMidGum, Qt::Key_Return);
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("입금금액이 현재잔액보다 클수없습니다."));
            QCOMPARE(boxes.boxes[0].title, QStringLiteral("입력정보"));
            QCOMPARE(mid->vaSpread1->MaxRows(), 2);
            // The box is emptied before each new entry, so the quick zero keys start from the
            // digits typed here.
            mid->txtMidGum->setText(QString());
            QTest::keyClicks(mid->txtMidGum, QStringLiteral("59"));
            QTest::keyClick(mid->txtMidGum, Qt::Key_Period);  // appends 000
            QCOMPARE(mid->txtMidGum->text(), QStringLiteral("59,000"));
            QTest::keyClick(mid->txtMidGum, Qt::Key_Equal);  // appends 00
            QCOMPARE(mid->txtMidGum->text(), QStringLiteral("5,900,000"));
            mid->txtMidGum->setText(QString());
            // Exactly the balance is still allowed. After the confirmation the list has three rows
            // and the remaining balance is 0.
            QTest::keyClicks(mid->txtMidGum, QStringLiteral("59275"));
            QCOMPARE(mid->txtMidGum->text(), QStringLiteral("59,275"));
            QTest::keyClick(mid->txtMidGum, Qt::Key_Return);
            QCOMPARE(boxes.boxes.last().title, QStringLiteral("중간입금 변경"));
            QCOMPARE(mid->vaSpread1->MaxRows(), 3);
            QCOMPARE(mid->txtNowGum->text(), QString());  // zero shows empty
            // Deleting the first listed deposit marks exactly its row.
            mid->vaSpread1->setCurrentCell(0, 0);
            // The key goes to the grid, where F2 deletes the current row; on the closing screen
            // the same key opens this window. Esc is sent to the grid as well, since the focus is
            // there by now.
            QTest::keyClick(mid->vaSpread1, Qt::Key_F2);
            QCOMPARE(boxes.boxes.last().text, QStringLiteral("줄1을 삭제하시겠습니까??"));
            QCOMPARE(mid->vaSpread1->MaxRows(), 2);
            QTest::keyClick(mid->vaSpread1, Qt::Key_Escape);
        });
        QTest::keyClick(&f, Qt::Key_F2);
        // The deposit is logged as row 5 with nothing left in the drawer balance: 59,275 - 59,275
        // = 0.
        QCOMPARE(scalar("Select IntMidGum From InitGumLog Where IntSeqNo=5"), Currency(59275));
        QCOMPARE(scalar("Select IntNGum From InitGumLog Where IntSeqNo=5"), Currency(0));
        // Deleting does not remove the log row but changes its kind from 2 to 3. Row 3, the other
        // deposit of the fixture, must stay at 2, which shows that the update is limited to the
        // chosen row.
        QCOMPARE(scalar("Select IntGuBun1 From InitGumLog Where IntSeqNo=2"), Currency(3));
        QCOMPARE(scalar("Select IntGuBun1 From InitGumLog Where IntSeqNo=3"), Currency(2));
        // A deposit leaves the balance before it as Null, unlike a change of the float, which
        // fills that column. Code that reads the log has to cope with both.
        QCOMPARE(scalar("Select Count(*) From InitGumLog Where IntBGum Is Null And IntSeqNo=5"), Currency(1));
        // The closing screen reads the deposits again: 20,000 + 59,275.
        QCOMPARE(boxText(&f, "txtMidGum"), QStringLiteral("79,275"));
    }

    void floatLogListsTheMonth()
    {
        frmTerminate f;
        f.show();
        QStringList kinds;
        whenModal("frmInitLog", [&kinds](QWidget *w) {
            auto *log = static_cast<frmInitLog *>(w);
            // The cells are copied while the window is open, because it is gone once F3 returns.
            // Rows count from 1; the columns taken are the date, the kind of entry and one amount.
            for (int r = 1; r <= log->vaSpread1->MaxRows(); ++r)
                kinds << gsSprText(log->vaSpread1, r, 1) + u' ' + gsSprText(log->vaSpread1, r, 4) + u' '
                             + gsSprText(log->vaSpread1, r, 9);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(&f, Qt::Key_F3);
        QCOMPARE(kinds, (QStringList{"2024.01.15 수 정 0", "2024.01.15 수 정 30000", "2024.01.15 수 정 20000",
                                     "2024.01.15 수 정 5000"}));
    }

    void drawerCounterKeepsItsCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A count is rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4. An amount box under
        // the closing rule turns the same 2.5 into 3, so the two kinds of box cannot share one
        // rounding.
        QTest::newRow("digits") << "12" << "12";
        QTest::newRow("letter after") << "12a" << "12";
        QTest::newRow("letter alone") << "a" << "";
        QTest::newRow("half down to even") << "2.5" << "2";
        QTest::newRow("half up to even") << "3.5" << "4";
    }
    void drawerCounterKeepsItsCounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmCoinComp c;
        // A new window starts with the counts stored in the settings, so it is cleared before the
        // box is tested. Index 2 is the box for 50,000.
        c.Clear();
        c.txtCoin[2]->setText(typed);
        QCOMPARE(c.txtCoin[2]->text(), shown);
        // Typed key by key the same: the point waits for its decimal instead of being dropped.
        c.Clear();
        QTest::keyClicks(c.txtCoin[2], typed);
        QCOMPARE(c.txtCoin[2]->text(), shown);
    }

    // Every typing box of closing meets the same inputs: the float keeps what its point ends, a deposit takes
    // "." as its quick zeros, a count rounds its point; a number beyond a box's digits is told and leaves the
    // box empty, and the Enter that ends it stores nothing (the cashier's next Enter stores the empty box).
    void typedIntoTheBoxes_data()
    {
        vktest::addTypedColumns();
        // The lists go by position: the shown text, the stored value and the refusal at one place
        // belong to the same input. The second and third inputs are the ones out of range.
        const QList<bool> refused{false, true, true, false, false, false, false};
        // The fifth entry is shown as 12.5 but stored as 12: the point survives on screen and is
        // cut off only when the float is written.
        vktest::addTypedRows("float", {"0", "0", "0", "-", "12.5", "15", "1,234"}, {"0", "0", "0", "0", "12", "15", "1234"}, refused);
        // The fifth entry differs from the float's because the point is a quick key here: 12
        // becomes 12,000 at the point, and the 5 typed after it makes 120,005. A lone minus stays
        // visible in a deposit box but counts as 0.
        vktest::addTypedRows("deposit", {"", "", "", "-", "120,005", "15", "1,234"}, {"0", "0", "0", "0", "120005", "15", "1234"}, refused);
        // The count box takes four characters: a paste is cut to them before its letters are dropped.
        vktest::addTypedRows("count", {"", "", "", "-", "12", "15", "12"}, {"0", "0", "0", "0", "12", "15", "12"}, refused);
    }
    void typedIntoTheBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        vktest::MsgBoxCapture boxes(vbNo);
        frmTerminate f;
        f.show();
        QString seen;
        if (box == u"float") {
            whenModal("frmInitGum", [&](QWidget *w) {
                auto *b = w->findChild<QLineEdit *>(QStringLiteral("txtInitGum"));
                vktest::enterInto(b, keys, pasted);
                // The text is taken before Enter, because Enter may close the window and the box
                // with it.
                seen = b->text();
                QTest::keyClick(b, Qt::Key_Return);
                // After a refused number the first Enter only ends the refusal and the window
                // stays open, so a second one is needed to store the empty box. After an accepted
                // number the window has already closed and must not get another key.
                if (w->isVisible()) QTest::keyClick(b, Qt::Key_Return);
            });
            QTest::keyClick(&f, Qt::Key_F1);
            QCOMPARE(scalar("Select IntInitGum From InitGum Where IntPosNo=3"), Currency::fromText(value));
        } else if (box == u"deposit") {
            whenModal("frmMidInput", [&](QWidget *w) {
                auto *mid = static_cast<frmMidInput *>(w);
                vktest::enterInto(mid->txtMidGum, keys, pasted);
                seen = mid->txtMidGum->text();
                // The deposit is checked through the box's own value and the window is left with
                // Esc, so nothing is written to the log. The float above is checked through the
                // database instead.
                QCOMPARE(mid->txtMidGum->value(), Currency::fromText(value));
                QTest::keyClick(mid->txtMidGum, Qt::Key_Escape);
            });
            QTest::keyClick(&f, Qt::Key_F2);
        } else {
            frmCoinComp c;
            c.Clear();
            c.show();
            vktest::enterInto(c.txtCoin[2], keys, pasted);
            seen = c.txtCoin[2]->text();
            // The amount beside the box follows the count at once: 12 notes of 50,000 give
            // 600,000, and a lone minus counts as 0.
            QCOMPARE(c.lblCoin[2]->text(), gsGumText(Currency::fromText(value) * Currency(50000), 1));
        }
        QCOMPARE(seen, shown);
        QCOMPARE(vktest::toldOutOfRange(boxes), refused);
    }

    void drawerCounterTotals()
    {
        frmTerminate f;
        f.show();
        whenModal("frmCoinComp", [](QWidget *w) {
            auto *c = static_cast<frmCoinComp *>(w);
            QCOMPARE(c->lblTotal->text(), QStringLiteral("0"));  // nothing counted yet
            // The same counts are entered twice: the first time so that F4 has something to clear,
            // the second time for the sums. F4 leaves the total empty, while a window opened with
            // nothing counted shows "0".
            auto count = [c] {
                c->txtCoin[2]->setText(QStringLiteral("3"));
                c->txtCoin[3]->setText(QStringLiteral("12"));
                c->txtCoin[6]->setText(QStringLiteral("7"));
            };
            count();
            QTest::keyClick(c->txtCoin[2], Qt::Key_F4);
            QCOMPARE(c->lblTotal->text(), QString());
            QCOMPARE(c->txtCoin[3]->text(), QString());
            count();
            QCOMPARE(c->lblCoin[2]->text(), QStringLiteral("150,000"));
            QCOMPARE(c->lblCoin[3]->text(), QStringLiteral("120,000"));
            QCOMPARE(c->lblCoin[6]->text(), QStringLiteral("3,500"));
            // Notes and coins have separate totals: 3 x 50,000 + 12 x 10,000 = 270,000 and 7 x 500
            // = 3,500, together 273,500.
            QCOMPARE(c->lblTotal1->text(), QStringLiteral("270,000"));
            QCOMPARE(c->lblTotal2->text(), QStringLiteral("3,500"));
            QCOMPARE(c->lblTotal->text(), QStringLiteral("273,500"));
            QTest::keyClick(c->txtCoin[2], Qt::Key_Escape);
        });
        QTest::keyClick(&f, Qt::Key_M);
        // Leaving with Esc does not throw the counts away; they are in the settings afterwards. A
        // box without a count is stored as an empty text, not as "0".
        QCOMPARE(GetPosSetting(QStringLiteral("giSetCoin50000")), QStringLiteral("3"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetCoin10000")), QStringLiteral("12"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetCoin500")), QStringLiteral("7"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetCoin100")), QString());
        // The window is never shown here: building it is enough to read the stored counts and add
        // them up.
        frmCoinComp again;
        QCOMPARE(again.lblTotal->text(), QStringLiteral("273,500"));
    }

    // F5 stores the open closing; F4 brings it back ("L") with the same figures, also after its chits closed.
    void savedClosingRoundTrip()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        frmTerminate f;
        f.show();
        whenModal("frmTemSave", [](QWidget *w) {
            auto *s = static_cast<frmTemSave *>(w);
            QCOMPARE(s->txtChtNo->text(), QStringLiteral("1"));
            // The quotes in the note test that the text reaches the database as a value; it must
            // come back unchanged below.
            s->txtBigo->setText(QStringLiteral("점심 '교대'"));
            QTest::keyClick(s->txtBigo, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F5);
        QCOMPARE(scalar("Select Count(*) From TemChit Where TemDate='20240115' And TemChtNo=1"), Currency(1));
        QCOMPARE(scalar("Select Count(*) From TemDetail Where TmdChtNo=1"), Currency(6));
        // The float and the deposits are saved along with the chits, because the live tables can
        // change or be emptied before the closing is loaded again.
        QCOMPARE(scalar("Select TmiInitGum From TemInitGum"), Currency(100000));
        QCOMPARE(scalar("Select TmiMidGum From TemInitGum"), Currency(50000));
        RsPtr rs;
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select TemBigo From TemChit")));
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("점심 '교대'"));

        // Esc in the load window changes nothing.
        whenModal("frmTemLoad", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QTest::keyClick(&f, Qt::Key_F4);
        QCOMPARE(GetPosSetting(QStringLiteral("TemChitLoad")), QStringLiteral("0"));
        QCOMPARE(f.lblLoad->text(), QStringLiteral("O"));

        // The chits close and a new sale comes in: the saved closing still shows its own chits.
        vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Update PanChitT2401 Set PctSss3=1")));
        // This chit is now the only open one of the shift. If loading read the open chits instead
        // of the saved ones, the sales box would show 999 and not 15,275.
        chit("2401", "20240115", 20, kCashier, {{"PctHab", 999}, {"PctRGum", 999}});
        whenModal("frmTemLoad", [](QWidget *w) {
            auto *l = static_cast<frmTemLoad *>(w);
            QCOMPARE(l->vaSpread1->MaxRows(), 1);
            QCOMPARE(gsSprText(l->vaSpread1, 1, 1), QStringLiteral("2024.01.15"));
            QTest::keyClick(l->vaSpread1, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F4);
        QCOMPARE(f.lblLoad->text(), QStringLiteral("L"));
        // The chosen closing is kept as date and number in the settings, which is where the screen
        // finds it again.
        QCOMPARE(GetPosSetting(QStringLiteral("TemDate")), QStringLiteral("20240115"));
        for (const auto &[name, text] : QList<std::pair<const char *, const char *>>{
                 {"txtPctHab", "15,275"}, {"txtNowMoney", "79,275"}, {"txtOiReturn", "20,000"}, {"txtDcGum", "100"},
                 {"txtBanGum", "-1,500"}, {"txtMidGum", "50,000"}})
            QCOMPARE(boxText(&f, name), QString::fromUtf8(text));
        QCOMPARE(f.vaSpread1->MaxRows(), 4);
        // A window of the screen closing does not bring the open closing back.
        whenModal("frmCoinComp", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        // Closing a child window gives the focus back to the closing screen and activates it
        // again, and activation is what reads the figures. It must therefore heed the loaded
        // state, or "L" would turn to "O" and the sales box to 999.
        QTest::keyClick(&f, Qt::Key_M);
        QCOMPARE(f.lblLoad->text(), QStringLiteral("L"));
        QCOMPARE(boxText(&f, "txtPctHab"), QStringLiteral("15,275"));
    }

    void shiftCloseChangesNothingUnlessConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("password");  // a null text cancels the box
        // The row "No" carries the right password, so it is the answer alone that stops the close.
        // A null text stands for a cancelled box and an empty one for a box confirmed without
        // input; both must leave the shift open.
        QTest::newRow("No") << int(vbNo) << "1234";
        QTest::newRow("Cancel") << int(vbYes) << QString();
        QTest::newRow("wrong password") << int(vbYes) << "4321";
        QTest::newRow("empty password") << int(vbYes) << "";
    }
    void shiftCloseChangesNothingUnlessConfirmed()
    {
        QFETCH(int, answer);
        QFETCH(QString, password);
        vktest::MsgBoxCapture boxes(answer);
        QList<bool> masked;
        setInputBoxHook([&](const QString &, const QString &, bool m) {
            masked << m;
            return password;
        });
        // Taken before the screen is even built, so a write made by merely opening it would be
        // noticed too.
        const QStringList before = tableState();
        frmTerminate f;
        f.show();
        QTest::keyClick(&f, Qt::Key_F6);
        setInputBoxHook(nullptr);
        QCOMPARE(tableState(), before);
        // value(0) gives an empty record when no box was shown, so a missing question fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(boxes.boxes.value(0).text, QStringLiteral("삭제하시겠습니까??"));
        // The password is asked only after Yes, exactly once and with masked input. After No the
        // box must not appear at all, so the list stays empty.
        QCOMPARE(masked, answer == vbYes ? QList<bool>{true} : QList<bool>{});
    }

    void shiftCloseClosesTheShift()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        frmTerminate f;
        f.show();
        QTest::keyClick(&f, Qt::Key_F6);
        setInputBoxHook(nullptr);
        // The confirmation is the only message; a second one would mean that the close reported
        // something.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(scalar("Select Count(*) From TemData"), Currency(1));
        RsPtr rs;
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From TemData")));
        auto tem = [&](const char *c) { return gcVal(rs->field(QLatin1String(c))); };
        QCOMPARE(gsVal(rs->field(QStringLiteral("TemDate"))), QStringLiteral("20240115"));
        // The cash columns fit together: 100,000 float - 50,000 deposits + 15,150 taken in =
        // 65,150 in the drawer. TemSss6 and TemSss7 hold the cash and card parts of the 20,000
        // collected, and TemSss8 is 7,775 + 5,000 = 12,775.
        const QList<std::pair<const char *, int>> tems = {
            {"TemChtNo", 1},         {"TemPosNo", 3},          {"TemHab", 15275},        {"TemCard", 7775},
            {"TemOisang", 4000},     {"TemCSobi", 2000},       {"TemMoney", 1400},       {"TemSss6", 15000},
            {"TemSss7", 5000},       {"TemJaSangpum", 1000},   {"TemCoin", 50},          {"TemPoint", 300},
            {"TemMnyInGum", 15150},  {"TemMnyInitGum", 100000}, {"TemMnyDpsGum", 50000}, {"TemMnyNowGum", 65150},
            {"TemSss8", 12775},      {"TemMnsHab", -1500}};
        for (const auto &[c, v] : tems) QCOMPARE(tem(c), Currency(v));
        QCOMPARE(gsVal(rs->field(QStringLiteral("TemStTime"))), QStringLiteral("083000"));

        // The cashier's chits are closed in both month tables, since a shift can reach back into
        // the previous month. The open chit of person 1006 must stay open, so the update has to be
        // limited to the cashier.
        QCOMPARE(scalar("Select Count(*) From PanChitT2401 Where PctPsnKey=1005 And PctSss3=0"), Currency(0));
        QCOMPARE(scalar("Select Count(*) From PanChitT2312 Where PctSss3=0"), Currency(0));
        QCOMPARE(scalar("Select Count(*) From PanChitT2401 Where PctPsnKey=1006 And PctSss3=0"), Currency(1));
        QCOMPARE(scalar("Select Count(*) From PanListT2401 Where PclSss1=1"), Currency(1));
        // The close takes the float away and leaves no deposit of kind 2. What remains of the
        // drawer is a final log row with the balance 79,275.
        QCOMPARE(scalar("Select Count(*) From InitGum"), Currency(0));
        QCOMPARE(scalar("Select Count(*) From InitGumLog Where IntGuBun1=2"), Currency(0));
        QCOMPARE(scalar("Select IntSeqNo From InitGumLog Where IntGuBun=1"), Currency(5));
        QCOMPARE(scalar("Select IntNGum From InitGumLog Where IntGuBun=1"), Currency(79275));
        // One row has to survive in each of these tables; the close may clear what belongs to its
        // own shift but not empty the tables.
        QCOMPARE(scalar("Select Count(*) From WatChitT"), Currency(1));
        QCOMPARE(scalar("Select Count(*) From WatGodsT"), Currency(1));
        QCOMPARE(scalar("Select Count(*) From WatGodsTSpeed"), Currency(1));
        // Kind 7 lists the goods of a removed held chit, line by line with quantity, price and
        // amount: 2 x 1,500 = 3,000 and 1 x 500 = 500. Kind 8 holds the float, the sales and the
        // balance of the close.
        QCOMPARE(closingLogRows(), (QStringList{"7/8011/1/1,1001,2,1500,3000;2,1002,1,500,500", "8/8012/1/100000,15275,79275"}));
        // The screen now shows an empty closing without a float.
        QCOMPARE(boxText(&f, "txtPctHab"), QStringLiteral("0"));
        QCOMPARE(boxText(&f, "txtInitGum"), QStringLiteral("0"));
        QCOMPARE(f.vaSpread1->MaxRows(), 0);

        // Closed again right away: an empty summary under the next number, kind 8 with 8000.
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        // An empty shift may be closed as well. It takes number 2 of the day, and its log row
        // holds three zeros because the float went with the first close.
        QTest::keyClick(&f, Qt::Key_F6);
        setInputBoxHook(nullptr);
        QCOMPARE(scalar("Select Max(TemChtNo) From TemData"), Currency(2));
        QVERIFY(closingLogRows().contains(QStringLiteral("8/8000/1/0,0,0")));
    }

    // One chit of the shift as settlement stores it (the cash part with the change and the vouchers in it, the
    // received total with the discount and the points in it): the summary's drawer cash is the printed real
    // cash, and its cash sales the printed cash sales, the points paid kept in them as TemPoint takes them off.
    void summaryCashIsThePrintedCash_data()
    {
        QTest::addColumn<QVariantMap>("chitRow");
        QTest::addColumn<QVariantMap>("listRow");
        QTest::addColumn<int>("cashSales");  // 현금판매
        QTest::addColumn<int>("temMoney");
        // Builds a row from the columns that matter to the case; columns not named here are left
        // to the fixture's helper.
        const auto m = [](std::initializer_list<std::pair<const char *, int>> l) {
            QVariantMap out;
            for (const auto &[k, v] : l) out.insert(QLatin1String(k), v);
            return out;
        };
        // The change is taken off the cash received: 10,000 - 4,000 = 6,000.
        QTest::newRow("cash with change") << m({{"PctHab", 6000}, {"PctMoney", 10000}, {"PctRGum", 10000}, {"PctCGum", 4000}})
                                          << QVariantMap() << 6000 << 6000;
        // The discount has already been taken off the cash part, 6,000 - 600 = 5,400, so it must
        // not be deducted again. The refund in the next row is the same with every sign turned.
        QTest::newRow("10 % off the whole sale") << m({{"PctHab", 6000}, {"PctSss4", 600}, {"PctMoney", 5400}, {"PctRGum", 6000}})
                                                 << QVariantMap() << 5400 << 5400;
        QTest::newRow("the discounted sale paid back")
            << m({{"PctHab", -6000}, {"PctSss4", -600}, {"PctMoney", -5400}, {"PctRGum", -6000}}) << QVariantMap() << -5400 << -5400;
        QTest::newRow("own voucher") << m({{"PctHab", 6000}, {"PctMoney", 6000}, {"PctRGum", 6000}}) << m({{"PclJaSangPum", 5000}})
                                     << 6000 << 6000;
        // The one case where the two figures part: the printed cash sales are 6,200 - 1,000 =
        // 5,200, but TemMoney keeps the 1,000 paid in points and stays at 6,200.
        QTest::newRow("points paid") << m({{"PctHab", 6200}, {"PctMoney", 5200}, {"PctRGum", 6200}}) << m({{"PclGum05", 1000}})
                                     << 5200 << 6200;
        QTest::newRow("change saved as points")
            << m({{"PctHab", 5800}, {"PctMoney", 6000}, {"PctRGum", 6000}, {"PctCGum", 200}}) << m({{"PclGum06", 200}}) << 5800 << 5800;
        QTest::newRow("card, credit and internal use")
            << m({{"PctHab", 9000}, {"PctCard", 3000}, {"PctOisang", 2000}, {"PctCSobi", 1000}, {"PctMoney", 3000}, {"PctRGum", 9000}})
            << QVariantMap() << 3000 << 3000;
        // Money collected on an earlier credit is no sale. Cash sales and TemMoney stay at 0
        // although 15,000 comes in as cash; that amount counts only in the drawer cash compared at
        // the end of the test.
        QTest::newRow("collection") << m({{"PctSss2", 9}, {"PctRGum", 20000}, {"PctMoney", 15000}, {"PctCard", 5000}}) << QVariantMap()
                                    << 0 << 0;
    }
    void summaryCashIsThePrintedCash()
    {
        QFETCH(QVariantMap, chitRow);
        QFETCH(QVariantMap, listRow);
        QFETCH(int, cashSales);
        QFETCH(int, temMoney);
        // The fixture's shift closed; this chit alone is open, with the float and the deposits.
        vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Update PanChitT2401 Set PctSss3=1")));
        vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Update PanChitT2312 Set PctSss3=1")));
        chit("2401", "20240115", 30, kCashier, chitRow);
        if (!listRow.isEmpty()) list("2401", "20240115", 30, listRow);
        vktest::MsgBoxCapture boxes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        frmTerminate f;
        f.show();
        QCOMPARE(boxText(&f, "txtPctMoney"), gsGumText(Currency(cashSales), 0));
        // Read before F6, because afterwards the screen shows the next, empty closing. The
        // thousands separators are removed so that the text can be read as a number.
        const Currency real = gcVal(boxText(&f, "txtRealMoney").remove(u','));
        QTest::keyClick(&f, Qt::Key_F6);
        setInputBoxHook(nullptr);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(scalar("Select TemMoney From TemData"), Currency(temMoney));
        QCOMPARE(scalar("Select TemMnyNowGum From TemData"), real);
    }

    void failedCloseLeavesEveryTableAsItWas_data()
    {
        // One row for each step at which the close calls its probe. A step added to the close
        // needs a row here, or a failure at that point goes untested.
        QTest::addColumn<int>("step");
        for (int s = 1; s <= 5; ++s) QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void failedCloseLeavesEveryTableAsItWas()
    {
        QFETCH(int, step);
        vktest::MsgBoxCapture boxes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        // The probe throws a database error in the middle of the close, at the chosen step and no
        // other. Everything written before that step has to be rolled back for the table state to
        // match.
        gfTerminateProbe = [step](int at) {
            if (at == step) throw DbError(-7, QStringLiteral("injected"));
        };
        const QStringList before = tableState();
        frmTerminate f;
        f.show();
        QTest::keyClick(&f, Qt::Key_F6);
        // Hook and probe are removed before the checks, because a failing check returns at once
        // and the next row would run with the old probe.
        gfTerminateProbe = nullptr;
        setInputBoxHook(nullptr);
        QCOMPARE(tableState(), before);
        QCOMPARE(boxes.boxes.last().title, QStringLiteral("저장실패"));
        // The cashier is told in plain words that nothing was closed; neither the code -7 nor the
        // text of the thrown error may appear in the message.
        QCOMPARE(boxes.boxes.last().text,
                 QStringLiteral("오류번호:처리 실패\r\n오류내용:마감을 저장하지 못했습니다. 데이터베이스 처리 중 오류가 났습니다. "
                                "다시 해도 안 되면 관리자에게 알리십시오. 마감되지 않았으며 판매 내역은 그대로 남아 있습니다."));
        QVERIFY(closingLogRows().isEmpty());
    }

    // The shop database apart from the terminal's: a close that fails on the terminal takes its summary back.
    void failedCloseTakesBackTheShopSummary()
    {
        DbConn shop = vktest::openSecondTestDb();
        QVERIFY2(shop, qPrintable(vktest::testDbError()));
        // From here on the summary goes to a second database, outside the terminal's transaction.
        // A rollback on the terminal alone would leave the summary behind.
        gAdoMain = shop;
        CreateBaseTables();
        // The second database is not part of what prepare() rebuilds, so summaries of earlier runs
        // are deleted here.
        vktest::restoreRows(shop, SqlStatement(QStringLiteral("Delete From TemData")));
        vktest::MsgBoxCapture boxes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        gfTerminateProbe = [](int at) {
            if (at == 3) throw DbError(-7, QStringLiteral("injected"));
        };
        {
            // The inner block destroys the screen while both database handles are still the ones
            // it was opened with.
            frmTerminate f;
            f.show();
            QTest::keyClick(&f, Qt::Key_F6);
        }
        gfTerminateProbe = nullptr;
        setInputBoxHook(nullptr);
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select Count(*) From TemData")));
        const Currency left = gcVal(rs->field(0));
        // Put back before the checks, so that a failing one does not leave the second database in
        // use for the tests that follow. The result was read beforehand for the same reason.
        gAdoMain = gAdoPos;
        QCOMPARE(left, Currency());
        // The fixture itself contains one closed chit, so 1 means that no chit of this shift was
        // closed.
        QCOMPARE(scalar("Select Count(*) From PanChitT2401 Where PctSss3=1"), Currency(1));
    }

    // The number another counter's closing takes between this one's read and its insert: this summary moves on
    // to the next number, the close goes through and nothing is reported.
    void numberTakenAtTheSameMoment_data()
    {
        QTest::addColumn<bool>("shopApart");
        QTest::newRow("shop database apart") << true;
        // One database for both connections: the summary goes in the terminal transaction.
        if (vktest::isPg()) QTest::newRow("one database") << false;
    }
    void numberTakenAtTheSameMoment()
    {
        QFETCH(bool, shopApart);
        DbConn shop = shopApart ? vktest::openSecondTestDb() : gAdoPos;
        QVERIFY2(shop, qPrintable(vktest::testDbError()));
        gAdoMain = shop;
        CreateBaseTables();
        QVERIFY(vktest::restoreRows(shop, SqlStatement(QStringLiteral("Delete From TemData"))));
        vktest::MsgBoxCapture boxes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
        // The other counter must write to the database that gAdoMain points at, so its connection
        // string follows the same choice as the shop handle above.
        OtherCounterClosing other(shopApart ? vktest::secondTestDbConnStr() : vktest::testDbConnStr());
        other.start();
        while (other.stage == 0) QThread::msleep(5);
        // The screen may only start once the rival row has been inserted; before that there would
        // be no conflict to meet.
        QVERIFY2(other.stage == 1, qPrintable(other.error));
        {
            frmTerminate f;
            f.show();
            QTest::keyClick(&f, Qt::Key_F6);
        }
        setInputBoxHook(nullptr);
        // The thread has to end before its stage is checked and before its object goes out of
        // scope; a QThread must not be destroyed while it runs.
        other.wait();
        gAdoMain = gAdoPos;
        QCOMPARE(other.stage.load(), 2);
        QStringList shown;
        for (const vktest::MsgBoxRecord &b : boxes.boxes) shown << b.title;
        // The list of titles holds the question before the close and nothing else, so the clash
        // over the number was settled without telling the cashier.
        QCOMPARE(shown, QStringList{QStringLiteral("마감내역삭제!!")});
        RsPtr rs;
        // Both summaries exist: number 1 belongs to the other counter, number 2 to this one with
        // its full sales of 15,275.
        QCOMPARE(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select TemChtNo, TemPosNo, TemHab From TemData Order By TemChtNo"))), 2);
        QCOMPARE(gcVal(rs->field(1)), Currency(2));
        rs->moveNext();
        QCOMPARE(gcVal(rs->field(0)), Currency(2));
        QCOMPARE(gcVal(rs->field(1)), Currency(kPosNo));
        QCOMPARE(gcVal(rs->field(2)), Currency(15275));
        CloseRs(rs);
        QCOMPARE(scalar("Select Count(*) From PanChitT2401 Where PctSss3=0 And PctPsnKey=1005"), Currency(0));
    }

    // Without any month table nothing is run: the sales figures are 0 and no total failed.
    void noMonthTableGivesAnEmptyClosing()
    {
        // Only the chit tables are dropped and no month counts as present any more, so it is the
        // chit table that decides whether a month is there. prepare() has to build them again for
        // the next test.
        for (const char *t : {"PanChitT2312", "PanChitT2401"})
            QVERIFY(vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Drop Table ") + QLatin1String(t))));
        frmTerminate f;
        f.show();
        // A missing month is a normal state and must not be taken for a failed read, or a shop
        // without sales could never close.
        QVERIFY(!f.totalsFailed());
        QVERIFY(f.months.present().isEmpty());
        QCOMPARE(f.vaSpread1->MaxRows(), 0);
        QCOMPARE(boxText(&f, "txtPctHab"), QStringLiteral("0"));
        QCOMPARE(boxText(&f, "txtNowMoney"), QStringLiteral("50,000"));  // float less deposits
        QVERIFY(!gsFromCp949(f.ReportBytes(false, false)).contains(QStringLiteral("[ ")));
    }

    // Twelve open deposits: float and total read in full, the report lists the first ten.
    void moreThanTenDeposits()
    {
        // Adds ten deposits of 1,000 as rows 5 to 14 to the two of the fixture: 50,000 + 10 x
        // 1,000 = 60,000. The limit of ten lines applies to the printed list only and must not cut
        // the total or disturb the float.
        for (int i = 5; i <= 14; ++i) deposit(i, qPrintable(QStringLiteral("14%1").arg(i, 4, 10, QChar(u'0'))), "1000", 2);
        frmTerminate f;
        f.show();
        QVERIFY(!f.totalsFailed());
        QCOMPARE(boxText(&f, "txtMidGum"), QStringLiteral("60,000"));
        QCOMPARE(boxText(&f, "txtInitGum"), QStringLiteral("100,000"));
        const QString report = gsFromCp949(f.ReportBytes(false, false));
        QVERIFY(report.contains(QStringLiteral("출금10 - ")));
        QVERIFY(!report.contains(QStringLiteral("출금11 - ")));
    }

    // A total that cannot be read is shown as an error, and F6 refuses to close on it.
    void failingTotalsStopTheClose()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        // The chit table of December stays, so the month still counts as present and its totals
        // are queried; that query then fails on the missing list table. This is the opposite of a
        // month that is absent altogether.
        vktest::restoreRows(gAdoPos, SqlStatement(QStringLiteral("Drop Table PanListT2312")));
        frmTerminate f;
        f.show();
        QVERIFY(f.totalsFailed());
        QCOMPARE(boxes.boxes.value(0).title, QStringLiteral("영업마감 내역"));
        // The state can still be read, because it asks for the list table of January only.
        const QStringList before = tableState();
        // The message capture would answer Yes to the question, so only the refusal itself can
        // keep the tables unchanged here.
        QTest::keyClick(&f, Qt::Key_F6);
        QCOMPARE(boxes.boxes.last().title, QStringLiteral("마감내역삭제!!"));
        QCOMPARE(tableState(), before);
    }
};

QTEST_MAIN(TstClosingScreen)
#include "tst_closing_screen_db.moc"
