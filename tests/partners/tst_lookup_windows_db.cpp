// The look-up frame through the partner and code look-ups, and the partner's month ledger, on a real database.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../sales/sales_fixture.h"
#include "devices/direct_go_frm.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "partners/frm_trs_io_day.h"
#include "partners/partner_lookups.h"
#include "records/goods_customer_records.h"

using namespace salesfx;

namespace {
// Answers the jump box once it is shown: the text, then Enter (or Esc when cancel).
void answerJumpBox(const QString &text, bool cancel = false)
{
    // Arm this before the call that opens the box: Jump() does not return until the box closes, so
    // the timer has to fire inside the box's own event loop. The text and the flag are captured by
    // value because this function has long returned by then. If no DirectGoFrm is the active modal
    // widget after 30 ms, nothing is typed.
    QTimer::singleShot(30, [text, cancel] {
        auto *box = qobject_cast<DirectGoFrm *>(QApplication::activeModalWidget());
        if (!box) return;
        box->InputTxt->setText(text);
        QTest::keyClick(box->InputTxt, cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
}

// Inserts one TrsCode row. The standing and level default to 0.
void partner(qint64 key, qint64 no, const QString &name, int io, QVariantMap extra = {})
{
    QVariantMap row{{"TcdKey", cur(key)}, {"TcdNo", cur(no)}, {"TcdName", name}, {"TcdIO", io}, {"TcdSel2", 0}, {"TcdDegree", 0}};
    // Extras are written over the defaults by key, so a test can replace TcdSel2 or TcdDegree as
    // well as add columns such as TcdPsnKey.
    for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
    insert(QStringLiteral("TrsCode"), row);
}

// Inserts one ExtCode row. The kind goes into EcdIO, and a window lists the codes of the kind held
// in giHelpEcdIO.
void code(qint64 key, int kind, qint64 no, const QString &name, const QString &bigo = QString())
{
    insert(QStringLiteral("ExtCode"), {{"EcdKey", cur(key)}, {"EcdIO", kind}, {"EcdNo", cur(no)}, {"EcdName", name}, {"EcdBigo", bigo}});
}

// The look-up window takes its arguments from globals, so this must run before each TrsHelpFrm is
// built. The start text and the person are used up or left over from earlier windows, hence both
// are set even when empty.
void openTrs(qint16 kind, const QString &start = QString(), Currency psn = Currency())
{
    giHelpIO = kind;
    gsHelpText = start;
    gcHelpPsnKey = psn;
    // The opening guard. The window is expected to have put it back to 0 once it is built; found
    // still set on activation, it makes the window close as cancelled.
    giHelpOpening = 1;
}

// Reads one grid column top to bottom. Grid rows count from 1 and the list from 0, so callers add
// 1 to indexOf(); a text that is not there gives -1 + 1 = row 0.
QStringList column(SpreadGrid *g, int col)
{
    QStringList l;
    for (int r = 1; r <= g->MaxRows(); ++r) l << gsSprText(g, r, col);
    return l;
}
} // namespace

// The tests share one set of partner and code rows and talk to the windows through globals:
// giHelpIO, gsHelpText and the like go in, giFormOk, gcHelpNo and giHelpNo1 to 3 come out. Several
// tests put a wrong value into a result global first, so that the window's own write can be told
// from a leftover.
class TstLookupWindows : public QObject {
    Q_OBJECT
    DbConn conn;

private slots:
    // Row counts and row numbers expected further down are worked out from the rows inserted here,
    // so adding or renaming a partner or code means recounting them.
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        // The ledger window opens on this month, which is why its test fills TrsMast2403 and
        // PanChit2403.
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        gsLogID = QStringLiteral("kim");
        gfnShowDirectGoFrm = [] { ShowDirectGo(); };
        insert(QStringLiteral("PsnCode"), {{"PcdKey", cur(31)}, {"PcdNo", cur(7)}, {"PcdName", QStringLiteral("박담당")}});
        // The one partner with TcdIO 0, the purchase side; the other 33 are on the sales side. Its
        // level 3 comes back as "판매#C" when it is chosen.
        partner(1, 123, QStringLiteral("가나상회"), 0, {{"TcdSel2", 3}});
        // Has both the person 31 and the standing 99, so the test can see which of the two decides
        // the text colour.
        partner(2, 200, QStringLiteral("다라상회"), 1, {{"TcdSel2", 2}, {"TcdPsnKey", cur(31)}, {"TcdDegree", 99}, {"TcdSaupNo", QStringLiteral("1234567890")}});
        partner(3, 123456, QStringLiteral("마바상사"), 1, {{"TcdPsnKey", cur(31)}, {"TcdPsn", QStringLiteral("홍대리")}, {"TcdTele1", QStringLiteral("02 555 1234")}});
        partner(4, 1234567, QStringLiteral("사아상점"), 1, {{"TcdDegree", 91}});
        // Thirty fillers, 하상회00 to 하상회29 with numbers 500 to 529. The two-digit padding keeps name
        // order and number order the same among them. With the four above they make 34 partners.
        for (int i = 0; i < 30; ++i) partner(100 + i, 500 + i, QStringLiteral("하상회%1").arg(i, 2, 10, QChar(u'0')), 1);
        // Codes of kind 101 split into 3, 3 and 4 digits. 1000000000 is 100 000 0000, a large
        // code; 1001000000 is 100 100 0000, the middle one below it; 1001000001 is 100 100 0001, a
        // small one.
        code(1, 101, 1000000000, QStringLiteral("식품"));
        code(2, 101, 1001000000, QStringLiteral("과자"));
        code(3, 101, 1001000001, QStringLiteral("스낵"));
        code(4, 101, 2000000000, QStringLiteral("잡화"), QStringLiteral("가"));
        code(5, 301, 12, QStringLiteral("도매"));
        code(6, 301, 10010, QStringLiteral("소매"));
        code(7, 205, 1, QStringLiteral("그룹"));
        // Every message box is answered Yes without being shown; otherwise InitCols() would wait
        // for a user.
        setMsgBoxHook([](const QString &, int, const QString &) { return vbYes; });
    }

    // QtTest runs this before each test function. Saved orders, sides, levels and column widths
    // would otherwise carry over from one test to the next, and partnerRowsColoursAndChoice counts
    // on no order being saved. The partner and code rows stay.
    void init()
    {
        exec(SqlStatement(QStringLiteral("Delete From VokEnvironment")));
        exec(SqlStatement(QStringLiteral("Delete From ColSize")));
    }

    // The frame's moves, find-next, jump, guard and closing, on the partner window's list.
    void frameMovesFindAndJump()
    {
        struct Case {
            const char *name;
            int startRow;
            std::function<void(TrsHelpFrm &)> act;
            int row; // expected current row after
        };
        // In number order the rows are 123 on row 1, 200 on row 2, 500 to 529 on rows 3 to 32,
        // 123456 on row 33 and 1234567 on row 34. So 하상회05, number 505, is row 3 + 5 = 8, and a
        // jump to 510 lands on row 13. Page down from row 2 gives 2 + 18 = 20, while page up from
        // row 5 stops at row 1.
        const QList<Case> cases{
            {"row up on row 1", 1, [](TrsHelpFrm &f) { f.MoveUp(); }, 1},
            {"page up from row 5", 5, [](TrsHelpFrm &f) { f.PageUp(); }, 1},
            {"page down 18 rows", 2, [](TrsHelpFrm &f) { f.PageDown(); }, 20},
            {"row down on the last row", 34, [](TrsHelpFrm &f) { f.MoveDown(); }, 34},
            {"find-next only below", 1, [](TrsHelpFrm &f) { f.StartTxt->setText(QStringLiteral("000123")); f.FindNext(); }, 1},
            {"find-next below the current row", 1, [](TrsHelpFrm &f) { f.StartTxt->setText(QStringLiteral("하상회05")); f.FindNext(); }, 8},
            {"find-next never wraps", 20, [](TrsHelpFrm &f) { f.StartTxt->setText(QStringLiteral("하상회05")); f.FindNext(); }, 20},
            {"empty start text: next row", 3, [](TrsHelpFrm &f) { f.StartTxt->clear(); f.FindNext(); }, 4},
            {"empty start text on the last row", 34, [](TrsHelpFrm &f) { f.StartTxt->clear(); f.FindNext(); }, 34},
            {"jump by number", 1, [](TrsHelpFrm &f) { answerJumpBox(QStringLiteral("510")); f.Jump(); }, 13},
            {"jump cancelled", 3, [](TrsHelpFrm &f) { answerJumpBox(QStringLiteral("510"), true); f.Jump(); }, 3},
            {"jump with an empty text", 3, [](TrsHelpFrm &f) { answerJumpBox(QString()); f.Jump(); }, 3},
            {"jump past every row", 3, [](TrsHelpFrm &f) { answerJumpBox(QStringLiteral("9999999")); f.Jump(); }, 3},
        };
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpOrder"), 1); // by number
        for (const Case &c : cases) {
            // A new window for each case, so neither the row nor the start text of one case
            // reaches the next.
            openTrs(0);
            TrsHelpFrm f;
            QCOMPARE(f.vaSpread1->MaxRows(), 34);
            f.SetCurrent(c.startRow, 1);
            c.act(f);
            QVERIFY2(f.CurrentRow() == c.row, qPrintable(QStringLiteral("%1: row %2").arg(QLatin1String(c.name)).arg(f.CurrentRow())));
            QCOMPARE(giHelpOpening, qint16(0));
        }
    }

    void frameOnAnEmptyListAndItsGuardAndClosing()
    {
        // No partner matches this text, so the list is empty and the current row stays 0 through
        // the moves, the find and the jump.
        openTrs(0, QStringLiteral("없는거래처"));
        {
            TrsHelpFrm f;
            QCOMPARE(f.vaSpread1->MaxRows(), 0);
            f.MoveDown();
            f.MoveLast();
            f.FindNext();
            answerJumpBox(QStringLiteral("1"));
            f.Jump();
            QCOMPARE(f.CurrentRow(), 0);
            // A leftover number, so that the emptying by Choose() can be seen.
            gcHelpNo = Currency(5);
            f.Choose(); // nothing to choose: results emptied, the window stays
            QCOMPARE(gcHelpNo, Currency());
            QVERIFY(f.result() == 0);
        }
        // Widths: stored at every close (the close box too), and a list for another column count ignored.
        openTrs(0);
        {
            TrsHelpFrm f;
            f.show();
            // The width is changed by hand before closing, and giFormOk is set to 1 so that the 0
            // after close() must come from the window.
            f.vaSpread1->setColWidth(2, 30);
            giFormOk = 1;
            f.close();
            QCOMPARE(giFormOk, qint16(0));
        }
        // The widths are stored as one text with blanks between them, so value(1) is the width of
        // column 2.
        QCOMPARE(gsTrim(scalar(SqlStatement(QStringLiteral("Select ColSize From ColSize Where ColName='TrsHelpFrm'"))).toString()).split(u' ').value(1),
                 QStringLiteral("30"));
        {
            openTrs(0);
            TrsHelpFrm f;
            QCOMPARE(f.vaSpread1->ColWidth(2), 30.0);
            // Puts the built-in widths back, 16.5 for column 2, in place of the stored 30.
            f.InitCols(); // answered Yes
            QCOMPARE(f.vaSpread1->ColWidth(2), 16.5);
        }
        // Three widths for a grid that has more columns than that. If the list were taken, column
        // 2 would be 9 wide; the built-in 16.5 shows it was passed over. The update needs the row
        // that the close above stored.
        exec(SqlStatement(QStringLiteral("Update ColSize Set ColSize='9 9 9' Where ColName='TrsHelpFrm'")));
        {
            openTrs(0);
            TrsHelpFrm f;
            QCOMPARE(f.vaSpread1->ColWidth(2), 16.5);
        }
        // A window activated while the guard is set closes as cancelled.
        openTrs(0);
        TrsHelpFrm f;
        f.show();
        // Set after the constructor has cleared it and before the event loop has run, so the
        // activation that follows show() meets a set guard. QTRY_VERIFY keeps events running until
        // the window has gone.
        giHelpOpening = 1;
        giFormOk = 1;
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(giFormOk, qint16(0));
        QCOMPARE(giHelpOpening, qint16(0));
    }

    void partnerRowsColoursAndChoice()
    {
        // "상" occurs in the name of all 34 partners, so the list is complete. Without a closing
        // ";" the person does not narrow it; he appears in the title, in the colours and in the
        // row the window starts on.
        openTrs(0, QStringLiteral("상"), Currency(31));
        TrsHelpFrm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("거래처 코드 조회 ( 7 : 박담당 )"));
        // Saved order missing: by name.
        QCOMPARE(f.order(), qint16(1));
        QVERIFY(f.TrsHelp2Opt->isChecked());
        SpreadGrid *g = f.vaSpread1;
        // Rows are looked up by their number text, which is padded to six digits and carries "~"
        // for the purchase-side partner.
        const int buying = int(column(g, 1).indexOf(QStringLiteral("000123~"))) + 1;
        QVERIFY(buying > 0);
        // setRow() and setCol() pick the cell whose colour is read. They do not move the current
        // row, which is why CurrentRow() can still be checked against the start row further down.
        g->setRow(buying);
        g->setCol(5);
        QCOMPARE(g->BackColor(), 0x00C0FFC0);
        const int red = int(column(g, 1).indexOf(QStringLiteral("000200"))) + 1;
        g->setRow(red);
        g->setCol(2);
        QCOMPARE(g->ForeColor(), 0x00C0C0FF); // standing 99 wins over the person's colour
        // The ten digits 1234567890 are shown grouped 3-2-5.
        QCOMPARE(gsSprText(g, red, 8), QStringLiteral("123-45-67890"));
        const int psnRow = int(column(g, 1).indexOf(QStringLiteral("123456"))) + 1;
        g->setRow(psnRow);
        g->setCol(1);
        QCOMPARE(g->ForeColor(), 0x00FF00FF);
        QCOMPARE(gsSprText(g, int(column(g, 1).indexOf(QStringLiteral("1234567"))) + 1, 2), QStringLiteral("사아상점"));
        // By name 다라상회 comes before 마바상사, the other partner of person 31.
        QCOMPARE(f.CurrentRow(), red); // the person's first row
        // "◀" and "▶" go to the person's rows only.
        f.SetCurrent(1, 1);
        // Searches downward from row 1, whose partner does not belong to the person, so the nearer
        // of his two rows is reached.
        f.SeekPerson(true);
        QCOMPARE(f.CurrentRow(), qMin(red, psnRow));
        struct Pick {
            QString no;
            Currency number;
            qint16 p1, p2, p3;
            QString level;
        };
        // The chosen number comes back whole and in parts: the last four digits in giHelpNo3 and
        // the digits before them in giHelpNo2. 1234567 gives 0, 123, 4567 and 123456 gives 0, 12,
        // 3456, while 123 fits in the last part alone.
        for (const Pick &p : {Pick{QStringLiteral("000123~"), Currency(123), 0, 0, 123, QStringLiteral("판매#C")},
                              Pick{QStringLiteral("123456"), Currency(123456), 0, 12, 3456, QString()},
                              Pick{QStringLiteral("1234567"), Currency(1234567), 0, 123, 4567, QString()}}) {
            openTrs(0, QStringLiteral("상"));
            TrsHelpFrm w;
            w.SetCurrent(int(column(w.vaSpread1, 1).indexOf(p.no)) + 1, 1);
            // A leftover level. Partners with level 0 must turn it into an empty text, not leave
            // it.
            gsHelpTrsSel = QStringLiteral("x");
            w.Choose();
            QCOMPARE(giFormOk, qint16(1));
            QCOMPARE(gcHelpNo, p.number);
            QCOMPARE(gcHelpRetNo, p.number);
            QCOMPARE(giHelpNo1, p.p1);
            QCOMPARE(giHelpNo2, p.p2);
            QCOMPARE(giHelpNo3, p.p3);
            QCOMPARE(gsHelpTrsSel, p.level);
        }
    }

    void partnerOptionsConditionAndKinds()
    {
        struct Order {
            int saved;
            qint16 order;
        };
        // The saved value and the order in the window are numbered differently: saved 0 is the
        // name order 1, and saved 1 is the number order 0. Saved 2 stays 2, and an unknown value
        // such as 5 falls back to the name order.
        for (const Order &o : {Order{0, 1}, Order{1, 0}, Order{2, 2}, Order{5, 1}}) {
            SetEnvInt(gsLogID, QStringLiteral("TrsHelpOrder"), o.saved);
            openTrs(2);
            TrsHelpFrm f;
            QCOMPARE(f.order(), o.order);
            QCOMPARE(giHelpOrder, o.order);
        }
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpOrder"), 1);
        // "전체조회" saved: both sides even when the purchase side is asked.
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpIO"), 1);
        openTrs(1);
        {
            TrsHelpFrm f;
            QCOMPARE(f.kind(), qint16(0));
            QCOMPARE(f.vaSpread1->MaxRows(), 34);
        }
        // Back to 0, so that the windows below take their side from giHelpIO again.
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpIO"), 0);
        // A condition searches name, contact, owner, business number and telephones, blanks of the stored
        // values removed; ending in ";" with a person only that person's partners; used up by one list.
        struct Cond {
            QString text;
            Currency psn;
            int rows;
        };
        // The telephone "02 555 1234" is found by 5551234 once its blanks are gone. "상회;" with
        // person 31 leaves 다라상회, since his other partner is a 상사. In "상%회" the percent sign works
        // as a wildcard and finds 가나상회, 다라상회 and the 30 fillers, 32 in all.
        for (const Cond &c : {Cond{QStringLiteral("5551234"), Currency(), 1}, Cond{QStringLiteral("홍대"), Currency(), 1},
                              Cond{QStringLiteral("상회;"), Currency(31), 1}, Cond{QStringLiteral("상%회"), Currency(), 32},
                              Cond{QStringLiteral("4567890"), Currency(), 1}}) {
            openTrs(0, c.text, c.psn);
            TrsHelpFrm f;
            QVERIFY2(f.vaSpread1->MaxRows() == c.rows, qPrintable(c.text + QString::number(f.vaSpread1->MaxRows())));
            QVERIFY(f.condition().isEmpty());
        }
        openTrs(0, QStringLiteral("다라"));
        TrsHelpFrm f;
        QCOMPARE(f.vaSpread1->MaxRows(), 1);
        QTest::keyClick(f.vaSpread1, Qt::Key_F3); // next kind: purchase side, the condition used up
        QCOMPARE(f.kind(), qint16(1));
        QCOMPARE(column(f.vaSpread1, 1), QStringList{QStringLiteral("000123~")});
        // "정상" waits for the next list.
        f.CdeDeltChk->click();
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("TrsHelpDelt")), 1);
        // Asks for both sides again, and this new list is the first to apply the box ticked above:
        // 34 - 2 = 32.
        f.TrsHelp4Opt->click();
        QCOMPARE(f.vaSpread1->MaxRows(), 32); // standings 99 and 91 left out
        // F2: name order, then number order, sorting the loaded rows.
        QTest::keyClick(f.vaSpread1, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(1));
        // The name order, 1 in the window, is saved as 0, the reverse of the mapping read at
        // opening.
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("TrsHelpOrder")), 0);
        QCOMPARE(gsSprText(f.vaSpread1, 1, 2), QStringLiteral("가나상회"));
        QTest::keyClick(f.vaSpread1, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(0));
        QCOMPARE(gsSprText(f.vaSpread1, 1, 1), QStringLiteral("000123~"));
    }

    void partnerJumpMode()
    {
        // Saved 1 means number order.
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpOrder"), 1);
        struct Run {
            QString typed;
            bool cancel;
            int rows;
            qint16 formOk;
        };
        // The first run types a condition and chooses the one partner found. The second presses
        // Esc in the box, which still fills the list, with the 33 sales-side partners, and then
        // Esc in the window, which gives giFormOk 0.
        for (const Run &run : {Run{QStringLiteral("마바"), false, 1, 1}, Run{QString(), true, 33, 0}}) {
            // -1 means not seen yet. The timer handles the list window only after rowsBefore is
            // set, that is, after the condition box has been met.
            int rowsBefore = -1, rows = -1;
            // The condition box opens first, over a list never filled.
            QTimer poll;
            poll.setInterval(20);
            // ShowTrsHelpFrm() does not return until the window closes, so both the box and the
            // window are answered from this repeating timer, which goes on firing inside their
            // event loops.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget *m = QApplication::activeModalWidget();
                if (auto *box = qobject_cast<DirectGoFrm *>(m)) {
                    // While the box is open it is the active modal widget, so the window behind it
                    // has to be found among the top-level widgets.
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *f = qobject_cast<TrsHelpFrm *>(w)) rowsBefore = f->vaSpread1->MaxRows();
                    box->InputTxt->setText(run.typed);
                    QTest::keyClick(box->InputTxt, run.cancel ? Qt::Key_Escape : Qt::Key_Return);
                } else if (auto *f = qobject_cast<TrsHelpFrm *>(m); f && rowsBefore >= 0) {
                    rows = f->vaSpread1->MaxRows();
                    // Stopped before the key is sent, so that no later tick sends a second one to
                    // the window.
                    poll.stop();
                    QTest::keyClick(f->vaSpread1, run.cancel ? Qt::Key_Escape : Qt::Key_Return);
                }
            });
            poll.start();
            // This start text is a command, not a condition: it makes the window ask for the
            // condition first.
            openTrs(2, QStringLiteral("*{바로가기}*"));
            ShowTrsHelpFrm();
            poll.stop();
            // 500 is the row count of a grid that has not been filled; an empty result would have
            // set it to 0.
            QCOMPARE(rowsBefore, 500);
            QCOMPARE(rows, run.rows);
            QCOMPARE(giFormOk, run.formOk);
            if (run.formOk == 1) QCOMPARE(gcHelpNo, Currency(123456));
        }
    }

    void codeCaptionsLevelsAndChoice()
    {
        struct Caption {
            qint16 kind;
            QString caption;
            bool levels;
        };
        for (const Caption &c : {Caption{101, QStringLiteral("기타 코드 조회 (상품:부문1)"), true},
                                 Caption{205, QStringLiteral("기타 코드 조회 ()"), false},
                                 Caption{301, QStringLiteral("기타 코드 조회 (거래:분류1)"), false}}) {
            giHelpEcdIO = c.kind;
            gsHelpText.clear();
            ExtHelpFrm f;
            QCOMPARE(f.windowTitle(), c.caption);
            // The window is not shown here, so isVisible() would be false in any case.
            // isVisibleTo() tells whether the level frame would appear along with it.
            QCOMPARE(f.BmnViewFme->isVisibleTo(&f), c.levels);
        }
        // Stored level "대": only the large codes; then finer and coarser around the same code.
        SetEnvInt(gsLogID, QStringLiteral("ExtHelpBmnView"), 2);
        SetEnvInt(gsLogID, QStringLiteral("ExtHelpOrder"), 5); // out of range: number order
        giHelpEcdIO = 101;
        ExtHelpFrm f;
        SpreadGrid *g = f.vaSpread1;
        QCOMPARE(f.order(), qint16(0));
        QCOMPARE(column(g, 1), (QStringList{QStringLiteral("1000000000"), QStringLiteral("2000000000")}));
        g->setRow(1);
        g->setCol(2);
        QCOMPARE(g->BackColor(), 0x00C0C0FF);
        // F3 goes one level finer, from 2 to 1, as ExtOnCmd_Click() does below from 1 to 0.
        QTest::keyClick(g, Qt::Key_F3);
        QCOMPARE(f.level(), qint16(1));
        QCOMPARE(column(g, 1), (QStringList{QStringLiteral("1000000000"), QStringLiteral("1001000000"), QStringLiteral("2000000000")}));
        g->setRow(2);
        QCOMPARE(g->BackColor(), 0x00FFFFC0);
        // The list was loaded again, but the current row is still on 1000000000.
        QCOMPARE(f.CurrentRow(), 1);
        f.ExtOnCmd_Click();
        QCOMPARE(g->MaxRows(), 4);
        QCOMPARE(f.CurrentRow(), 1);
        f.ExtOnCmd_Click(); // at "소": nothing
        QCOMPARE(f.level(), qint16(0));
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("ExtHelpBmnView")), 0);
        // Row 3 is 1001000001, which the large level does not list. The current row then falls
        // back to 1000000000, the large code it belongs to.
        f.SetCurrent(3, 1); // the small code 001 001 0001
        f.BmnView2Opt->click();
        QCOMPARE(g->MaxRows(), 2);
        QCOMPARE(f.CurrentRow(), 1);
        // F2 from the remark order: the name order, then the number order.
        f.ExtHelp3Opt->click();
        QCOMPARE(gsSprText(g, 1, 2), QStringLiteral("식품"));
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(1));
        QCOMPARE(gsSprText(g, 1, 2), QStringLiteral("식품"));
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(0));
        // Jump for kind 101 reads the typed digits as groups: "1" is 001 000 0000.
        f.BmnView0Opt->click();
        answerJumpBox(QStringLiteral("1"));
        f.Jump();
        QCOMPARE(gsSprText(g, f.CurrentRow(), 1), QStringLiteral("1000000000"));
        // The groups 100 and 100 are filled up with zeros to 100 100 0000, which is code
        // 1001000000.
        answerJumpBox(QStringLiteral("100 100"));
        f.Jump();
        QCOMPARE(gsSprText(g, f.CurrentRow(), 1), QStringLiteral("1001000000"));
        // The window opened at a number below looks for a small code, which a coarser saved level
        // would leave out.
        SetEnvInt(gsLogID, QStringLiteral("ExtHelpBmnView"), 0);

        // Kind 301: no levels, plain numbers; the start text filters the first list only; 10010 as 0, 1, 10.
        giHelpEcdIO = 301;
        gsHelpText = QStringLiteral("소");
        ExtHelpFrm k;
        QCOMPARE(k.vaSpread1->MaxRows(), 1);
        QTest::keyClick(k.vaSpread1, Qt::Key_F3);
        QCOMPARE(k.vaSpread1->MaxRows(), 1);
        // Loads the list again. The start text "소" is used up, so 도매 joins 소매 and there are two
        // rows.
        k.SetLevel(0);
        QCOMPARE(k.vaSpread1->MaxRows(), 2);
        answerJumpBox(QStringLiteral("12"));
        k.Jump();
        QCOMPARE(k.CurrentRow(), 1);
        k.SetCurrent(2, 1);
        QTest::keyClick(k.vaSpread1, Qt::Key_Return);
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gcHelpNo, Currency(10010));
        QCOMPARE(gcHelpKey, Currency(6));
        QCOMPARE(giHelpNo1, qint16(0));
        QCOMPARE(giHelpNo2, qint16(1));
        QCOMPARE(giHelpNo3, qint16(10));
        // Opened at a number: the first code at or above it.
        giHelpEcdIO = 101;
        gsHelpText.clear();
        // The same three globals that return a choice also say where to open: 100, 100 and 1 make
        // 1001000001. They still hold the parts of the choice above, so all three are set here,
        // and the window sets them back to 0 once it has read them.
        giHelpNo1 = 100;
        giHelpNo2 = 100;
        giHelpNo3 = 1;
        ExtHelpFrm at;
        QCOMPARE(gsSprText(at.vaSpread1, at.CurrentRow(), 1), QStringLiteral("1001000001"));
        QCOMPARE(giHelpNo1 + giHelpNo2 + giHelpNo3, 0);
    }

    void ledgerOfTheCustomersPartner()
    {
        const QString mast = QStringLiteral("TrsMast2403"), chits = QStringLiteral("PanChit2403");
        // Writes one ledger row for partner 2. Day 0 holds the balance brought forward, shown as
        // the first line of the ledger.
        auto ledgerRow = [&](int day, qint64 mech, qint64 misu) {
            insert(mast, {{"TmsYear", 2024}, {"TmsMon", 3}, {"TmsTrsKey", cur(2)}, {"TmsDay", day},
                          {"TmsDate", QStringLiteral("202403%1").arg(day, 2, 10, QChar(u'0'))}, {"TmsMech", cur(mech)}, {"TmsMcDc", cur(0)},
                          {"TmsMcSugum", cur(0)}, {"TmsMcMisu", cur(misu)}});
        };
        // Writes one sales chit dated 5 March. The arguments that matter are the total, the part
        // left unpaid, the sent flag and the partner; the tests below vary the last two to see
        // which chits count.
        auto chit = [&](int no, qint64 hab, qint64 oisang, int junsong, qint64 trsKey) {
            insert(chits, {{"PctYear", 2024}, {"PctMon", 3}, {"PctDay", 5}, {"PctDate", QStringLiteral("20240305")}, {"PctChtNo", no},
                           {"PctPosNo", 1}, {"PctPsnKey", cur(1)}, {"PctTrsKey", cur(trsKey)}, {"PctCstKey", cur(0)}, {"PctHab", cur(hab)},
                           {"PctDc", cur(0)}, {"PctOiSang", cur(oisang)}, {"PctJunsong", junsong}});
        };
        // The ledger has no argument for its partner. It takes it from the current customer
        // record, so this must be set before the window is built.
        gtCstCode.CcdTrsKey = Currency(2);
        {
            frmTrsIODay f;
            QCOMPARE(f.windowTitle(), QStringLiteral("매출처 원장!!"));
            QCOMPARE(f.dtpWrkDate->date().month(), 3);
            QCOMPARE(f.vaSpread1->MaxRows(), 0); // the table is there, no rows: no total row
        }
        ledgerRow(0, 0, 150000);
        chit(1, 30000, 10000, 1, 2);
        chit(2, 5000, 5000, 0, 2);  // not sent
        chit(3, 7000, 7000, 1, 9);  // another partner
        frmTrsIODay f;
        SpreadGrid *g = f.vaSpread1;
        QCOMPARE(g->MaxRows(), 3);
        // Only the first chit counts. Of its 30000, 10000 stayed unpaid, so 20000 was paid and the
        // balance goes from 150000 to 160000. Zero amounts, such as the discount, are shown as
        // empty text.
        const QStringList want[3] = {{QStringLiteral("이      전"), QString(), QString(), QString(), QStringLiteral("150000")},
                                     {QStringLiteral("2024.03.05"), QStringLiteral("30000"), QString(), QStringLiteral("20000"), QStringLiteral("160000")},
                                     {QStringLiteral("합      계"), QStringLiteral("30000"), QString(), QStringLiteral("20000"), QStringLiteral("160000")}};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c) QCOMPARE(gsSprText(g, r, c), want[r - 1][c - 1]);
        // The window starts on the last dated line, the one above the total.
        QCOMPARE(g->currentRow(), 2);
        // A month without its ledger table: empty grid.
        f.dtpWrkDate->setDate(QDate(2023, 1, 1));
        f.cmdSerch->click();
        QCOMPARE(g->MaxRows(), 0);
        // Esc closes.
        f.show();
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        // Clears the shared customer record, so that partner 2 does not stay selected after this
        // test.
        gtCstCode = CstCodeRow();
    }
};

QTEST_MAIN(TstLookupWindows)
#include "tst_lookup_windows_db.moc"
