/*
 * Lists the latest chits of the work date on this terminal and reprints the receipt of the one
 * chosen. The constructor builds the window and calls fill() once, so the list is a snapshot taken
 * at opening. The button, a double click and Enter all lead to PrintRow, which takes the chit
 * number, date and kind back out of the grid cells rather than from the database. The column
 * numbers used in fill() and PrintRow therefore have to agree. PrintRow closes the window once it
 * has handed a chit to ReprintChit.
 */
#include "inquiry/frm_speed_print.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "inquiry/reprint.h"
#include "schema/table_creation.h"

// The order of the later steps matters: the key filter goes on after the child widgets exist,
// fill() runs before the window is widened for the grid, and the printing notice is placed last
// because its position is worked out from the final window size.
frmSpeedPrint::frmSpeedPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpeedPrint"));
    setWindowTitle(QStringLiteral("영수증 재발행 (속도용)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gVbColor(0x00FFC0C0));
    setPalette(pal);
    auto *box = new QVBoxLayout(this);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(17);
    vaSpread1->setMaxRows(0);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("시간"), QStringLiteral("전표"), QStringLiteral("합계금액"),
                                          QStringLiteral("[현금입금]"), QStringLiteral("(카드금액)"), QStringLiteral("(외상금액)"),
                                          QStringLiteral("(사내소비)"), QStringLiteral("일자"), QStringLiteral("S1"), QStringLiteral("S2"),
                                          QStringLiteral("거래처No"), QStringLiteral("거래처명"), QStringLiteral("성명"),
                                          QStringLiteral("고객No"), QStringLiteral("고객명"), QStringLiteral("상호"), QStringLiteral("비고")});
    // Sixteen widths serve columns 1 to 16, so the loop stops at 16, one short of the grid's
    // seventeen columns. Raising its limit without adding a width would read past the array.
    const double widths[] = {12, 9, 14, 14, 14, 14, 14, 12, 5, 5, 12, 18, 12, 14, 14, 18};
    for (int c = 1; c <= 16; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(24);
    // Every listed chit is of the work date, and the remark is never filled: those two columns keep their
    // values hidden and give their room to the amounts and names.
    vaSpread1->setColumnHidden(7, true);
    // setColumnHidden counts columns from 0 while SetSprText counts from 1: index 7 is column 8,
    // the date, and index 16 is column 17. The hidden date is still needed, since PrintRow reads
    // it to find the chit.
    vaSpread1->setColumnHidden(16, true);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);
    auto *buttons = new QHBoxLayout;
    OkCmd = new QPushButton(QStringLiteral("출력 (F1)"), this);
    OkCmd->setObjectName(QStringLiteral("OkCmd"));
    CancelCmd = new QPushButton(QStringLiteral("종료 (ESC)"), this);
    CancelCmd->setObjectName(QStringLiteral("CancelCmd"));
    for (QPushButton *b : {OkCmd, CancelCmd}) {
        // The buttons take no focus, so a click on one leaves the keyboard and the selected row
        // with the grid.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    box->addLayout(buttons);
    // The notice belongs to no layout: it lies over the grid at a place set by hand and stays
    // hidden until PrintRow shows it.
    PrtOnFme = new QFrame(this);
    PrtOnFme->setObjectName(QStringLiteral("PrtOnFme"));
    PrtOnFme->setAutoFillBackground(true);
    auto *frameBox = new QVBoxLayout(PrtOnFme);
    Label1 = new QLabel(QStringLiteral("프린터 출력중 !"), PrtOnFme);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    Label1->setFont(f);
    frameBox->addWidget(Label1);
    PrtOnFme->hide();
    setFixedSize(10245 / TwipsPerPixel, 8070 / TwipsPerPixel);

    // currentRow() counts from 0 and is -1 with nothing selected, while PrintRow counts from 1.
    // Adding 1 turns "no row" into 0, which PrintRow refuses.
    connect(OkCmd, &QPushButton::clicked, this, [this] { PrintRow(vaSpread1->currentRow() + 1); });
    connect(CancelCmd, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { PrintRow(r + 1); });
    // The filter sits on the dialog and on the children existing at this moment, found at any
    // depth. A widget created after this loop would not have its keys caught here.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    fill();
    // Wider than designed where the screen allows, so the seventeen columns show whole.
    WidenForGrids(this, {vaSpread1});
    // Has to follow WidenForGrids: a quarter of the width and a third of the height are taken from
    // the size the window ends up with.
    PrtOnFme->setGeometry(width() / 4, height() / 3, width() / 2, height() / 4);
    vaSpread1->setFocus();
    // The list runs newest first, so Enter pressed straight after opening reprints the latest
    // chit.
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
}

// Fills the grid from the month table of the work date. With no table name or no main connection
// the list stays empty without a message; a database error is shown to the cashier and the window
// still opens.
void frmSpeedPrint::fill()
{
    // The wait cursor is a stacked override, so both ways out restore it once. The error path does
    // so before its message, which would otherwise appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_workDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon));
    try {
        RsPtr rs;
        // The left joins keep chits that have no matching trade account or customer. Descending
        // time with a limit of 20 leaves the last twenty. Only the table name is put into the
        // text; date and terminal number are bound as parameters.
        const qint32 n = table.isEmpty() || !gAdoMain
            ? 0
            : glOpenRs(gAdoMain, rs,
                       SqlStatement(QStringLiteral("Select A.PctWrtTime, A.PctHab, A.PctDate, A.PctChtNo, A.PctMoney, A.PctOisang, A.PctCSobi,"
                                                   " A.PctCard, A.PctSss2, B.TcdNo, B.TcdName, B.TcdPsn, C.CcdNo, C.CcdName, C.CcdEmail"
                                                   " From %1 A Left Join TrsCode B On A.PctTrsKey=B.TcdKey"
                                                   " Left Join CstCode C On A.PctCstKey=C.CcdKey"
                                                   " Where A.PctDate=? And A.PctPosNo=? Order By A.PctWrtTime Desc")
                                        .arg(table)
                                        + SqlDialect::limitClause(gAdoMain->backend(), 20),
                                    {m_workDate, int(giSetPosNo)}));
        // Going through 0 rows drops the cells of an earlier filling, so that no old text remains
        // where a new row leaves a cell blank.
        vaSpread1->setMaxRows(0);
        vaSpread1->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            auto f = [&](const char *name) { return rs->field(QLatin1String(name)); };
            const Currency hab = gcVal(f("PctHab")), card = gcVal(f("PctCard")), credit = gcVal(f("PctOisang")), inner = gcVal(f("PctCSobi"));
            const qint32 sss2 = qint32(gcVal(f("PctSss2")).toLong());
            const QString t = gsVal(f("PctWrtTime"));
            // The stored time hhmmss gets its colons by position: "093015" is shown as 09:30:15.
            SetSprText(vaSpread1, r, 1, t.left(2) + u':' + t.mid(2, 2) + u':' + t.mid(4));
            SetSprText(vaSpread1, r, 2, gcVal(f("PctChtNo")).toString());
            SetSprText(vaSpread1, r, 3, gsGumText(hab, 0));
            // Cash is not read but derived as what the other means leave over: a total of 10,000
            // with 6,000 by card and 1,000 on credit shows 3,000.
            SetSprText(vaSpread1, r, 4, gsGumText(hab - card - credit - inner, 0));
            SetSprText(vaSpread1, r, 5, gsGumText(card, 0));
            SetSprText(vaSpread1, r, 6, gsGumText(credit, 0));
            SetSprText(vaSpread1, r, 7, gsGumText(inner, 0));
            SetSprText(vaSpread1, r, 8, gsVal(f("PctDate")));
            SetSprText(vaSpread1, r, 9, QString::number(sss2));
            // The first test that holds decides the code: credit gives 1, in-house use 2, an S2 of
            // 9 gives 4, the rest 0. A chit with credit is therefore 1 even when its S2 is 9, and
            // only a 4 changes the kind of reprint in PrintRow.
            SetSprText(vaSpread1, r, 10, !credit.isZero() ? QStringLiteral("1") : !inner.isZero() ? QStringLiteral("2") : sss2 == 9 ? QStringLiteral("4") : QStringLiteral("0"));
            const Currency trsNo = gcVal(f("TcdNo"));
            // A chit without a matching joined record yields number 0, and its cells are left
            // blank instead of showing a zero.
            if (!trsNo.isZero()) {
                SetSprText(vaSpread1, r, 11, trsNo.toString());
                SetSprText(vaSpread1, r, 12, gsVal(f("TcdName")));
                SetSprText(vaSpread1, r, 13, gsVal(f("TcdPsn")));
            }
            const Currency cstNo = gcVal(f("CcdNo"));
            if (!cstNo.isZero()) {
                SetSprText(vaSpread1, r, 14, cstNo.toString());
                SetSprText(vaSpread1, r, 15, gsVal(f("CcdName")));
                SetSprText(vaSpread1, r, 16, gsVal(f("CcdEmail")));
            }
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmSpeedPrint")), vbOKOnly);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Takes a row counted from 1. With printing switched off, a row out of range or a chit number of 0
// it returns without closing, so the cashier can choose again.
void frmSpeedPrint::PrintRow(int row)
{
    if (giSetPrint == 0) return;
    if (row < 1 || row > vaSpread1->rowCount()) return;
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, row, 2)).toLong());
    if (no == 0) return;
    // Code 4 from column 10 asks for kind 8, all others for kind 6. The kind counts only when
    // ReprintChit has to compose the receipt anew; a stored receipt file is sent without it.
    const qint16 kind = gcVal(gsSprText(vaSpread1, row, 10)) == Currency(4) ? 8 : 6;
    const QString date = gsSprText(vaSpread1, row, 8);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrtOnFme->show();
    PrtOnFme->raise();
    // Printing holds up the event loop, so the notice has to be painted now or it would not be
    // seen. User input is kept out, which stops a second click from starting another reprint in
    // the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ReprintChit(date, no, kind);
    QApplication::restoreOverrideCursor();
    // The window closes whatever became of the print, for ReprintChit hands back no result.
    accept();
}

// Handles Enter and Esc for the whole window. Returning true ends the key here; passed on, an
// unhandled key would go from the child to its parent and meet this same filter a second time.
bool frmSpeedPrint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return QDialog::eventFilter(watched, event);
    // A key that arrives while an earlier one is handled (a reprint under way) is dropped.
    if (m_busy) return true;
    // Set around the whole action because PrintRow lets events run while it works, so another key
    // could come in through this filter before the first one is finished.
    m_busy = true;
    if (key == Qt::Key_Escape) reject();
    else PrintRow(vaSpread1->currentRow() + 1);
    m_busy = false;
    return true;
}

void ShowSpeedPrintFrm(QWidget *parent)
{
    // exec() returns only when the window is closed, so the dialog can live on the stack.
    frmSpeedPrint f(parent);
    f.exec();
}
