/*
 * Lists up to 100 uncommitted delivery chits of this terminal and copies the picked one into the
 * shared BdlChit, BdlGods and BdlGodsSpeed records. The constructor builds the grid, then calls
 * Form_Load, which stores the date and chit number in two hidden columns; ChooseRow reads them
 * back as the key for its queries. Both methods empty the shared records before reading, so a
 * cancelled window leaves no chit behind. The dialog result does not tell whether a chit was
 * loaded: ChooseRow accepts in either case and ShowBdlChitFrm drops the code.
 */
#include "held/frm_bdl_chit.h"

#include <QApplication>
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
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

namespace {

// The stored characters placed into the pattern from the right, a missing character showing as a space.
QString shaped(const QString &stored, const QString &pattern)
{
    QString out = pattern;
    int s = int(stored.size()) - 1;
    // Going from the right lets a short value leave its gap at the front: with the pattern
    // @@:@@:@@, 093015 becomes 09:30:15 and 93015 becomes a space followed by 9:30:15. Characters
    // beyond the number of @ signs are dropped from the left.
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        if (out[i] != u'@') continue;
        out[i] = s >= 0 ? stored[s--] : u' ';
    }
    return out;
}

} // namespace

frmBdlChit::frmBdlChit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBdlChit"));
    setWindowTitle(QStringLiteral("배달전표조회작업"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("배달전표조회작업"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    box->addWidget(title);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(6);
    vaSpread1->setMaxRows(0);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("날짜"), QStringLiteral("시간"), QStringLiteral("합계"), QString(), QString(),
                                          QStringLiteral("비고(상품)")});
    const double widths[] = {19.37, 16.62, 17.5, 0, 0, 40.1};
    for (int c : {1, 2, 3, 6}) vaSpread1->setColWidth(c, widths[c - 1]);
    // setColumnHidden counts from 0 while setColWidth and SetSprText count from 1, so these two
    // calls hide columns 4 and 5, the key that ChooseRow needs.
    vaSpread1->setColumnHidden(3, true);
    vaSpread1->setColumnHidden(4, true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(24);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("확인:F1"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("취소:ESC"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    box->addLayout(buttons);
    resize(11190 / TwipsPerPixel, 8955 / TwipsPerPixel);
    // With no current row currentRow gives -1, so ChooseRow gets 0, loads nothing and closes the
    // window.
    connect(cmdOK, &QPushButton::clicked, this, [this] { ChooseRow(vaSpread1->currentRow() + 1); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { ChooseRow(r + 1); });
    installEventFilter(this);
    // Key presses go to the focused child first, so the filter sits on the children too. The loop
    // has to follow the creation of the widgets, as later ones would be missed.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    Form_Load();
    WidenForGrids(this, {vaSpread1});
}

// Runs one query for the chits and another per chit for the goods line with the highest amount,
// whose name stands for the chit in the last column.
void frmBdlChit::Form_Load()
{
    // Records left from an earlier chit would otherwise come back when nothing is picked.
    ClearBdlChit();
    ClearBdlGods();
    ClearBdlGodsSpeed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RsPtr rs;
        const DbBackend b = gAdoPos->backend();
        const qint32 n = glOpenRs(gAdoPos, rs,
                                  SqlStatement(QStringLiteral("Select BctWrtTime, BctHab, BctDate, BctChtNo From BdlChit"
                                                              " Where BctPosNo=? And BctSss2=0 And BctCommit=0"
                                                              " Order By BctDate Desc, BctWrtTime Desc")
                                                   + SqlDialect::limitClause(b, 100),
                                               {int(giSetPosNo)}));
        vaSpread1->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            const QString date = gsVal(rs->field(2));
            const qint32 no = qint32(gcVal(rs->field(3)).toLong());
            RsPtr top;
            if (glOpenRs(gAdoPos, top,
                         SqlStatement(QStringLiteral("Select B.GnaGdsName, A.BcgGum From BdlGods A Left Join GdsName B On A.BcgGdsKey=B.GnaGdsKey"
                                                     " Where A.BcgDate=? And A.BcgChtNo=? Order By A.BcgGum Desc")
                                          + SqlDialect::limitClause(b, 1),
                                      {date, no}))
                > 0) {
                // A chit without goods lines does not get here, yet its row is already counted and
                // stays blank; ChooseRow finds no date in it and loads nothing.
                top->moveFirst();
                SetSprText(vaSpread1, r, 1, shaped(date, QStringLiteral("@@@@.@@.@@")));
                SetSprText(vaSpread1, r, 2, shaped(gsVal(rs->field(0)), QStringLiteral("@@:@@:@@")));
                SetSprText(vaSpread1, r, 3, gcVal(rs->field(1)).toString());
                // Column 1 shows 20240315 as 2024.03.15; column 4 keeps it undotted, because
                // ChooseRow compares it with the stored date.
                SetSprText(vaSpread1, r, 4, date);
                SetSprText(vaSpread1, r, 5, QString::number(no));
                SetSprText(vaSpread1, r, 6, gsVal(top->field(0)) + QStringLiteral(" 외"));
            }
            CloseRs(top);
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        // The wait cursor is taken off while the message is open and put back afterwards, so the
        // single restore below matches on both paths.
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("배달 전표 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmBdlChit")), vbOKOnly);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
}

void frmBdlChit::ChooseRow(int row)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearPanChit();
    ClearPanGods();
    // Only a picked chit comes back: the records are cleared before it is read.
    ClearBdlChit();
    ClearBdlGods();
    ClearBdlGodsSpeed();
    if (row >= 1 && row <= vaSpread1->rowCount()) {
        const QString date = gsSprText(vaSpread1, row, 4);
        const qint32 no = qint32(gcVal(gsSprText(vaSpread1, row, 5)).toLong());
        try {
            RsPtr rs;
            // The date is tested first, so a blank row sends no query.
            if (!date.isEmpty()
                && glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From BdlChit Where BctDate=? And BctChtNo=?"), {date, no})) > 0) {
                rs->moveFirst();
                MoveBdlChit(*rs);
                CloseRs(rs);
                glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From BdlGods Where BcgDate=? And BcgChtNo=? Order By BcgSeqNo"), {date, no}));
                // The goods go to positions counted from 1 in the order of their sequence number,
                // and reading stops after 150. The speed lines below follow the same rule with a
                // fresh count.
                int i = 0;
                for (; rs && !rs->eof() && i < 150; rs->moveNext()) MoveBdlGods(*rs, ++i);
                CloseRs(rs);
                glOpenRs(gAdoPos, rs,
                         SqlStatement(QStringLiteral("Select * From BdlGodsSpeed Where BcgSDate=? And BcgSChtNo=? Order By BcgSSeqNo"), {date, no}));
                i = 0;
                for (; rs && !rs->eof() && i < 150; rs->moveNext()) MoveBdlGodsSpeed(*rs, ++i);
            }
            CloseRs(rs);
        } catch (const DbError &e) {
            // An error can come after the header was moved but before the goods are complete.
            // Emptying the header withdraws the chit, although goods already moved stay in their
            // records.
            ClearBdlChit();
            QApplication::restoreOverrideCursor();
            ShowFailure(windowTitle(), QStringLiteral("배달 전표를 불러오지 못했습니다."), QStringLiteral("저장된 배달 전표는 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("frmBdlChit")), vbOKOnly);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    // Closes the window after a failed read or an invalid row as well; the caller has to look at
    // the records to see what came back.
    accept();
}

bool frmBdlChit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Return:
    // Returning true ends the key here, so Enter does not also reach the dialog's own handling of
    // default buttons.
    case Qt::Key_Enter: ChooseRow(vaSpread1->currentRow() + 1); return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowBdlChitFrm(QWidget *parent)
{
    frmBdlChit f(parent);
    f.exec();
}
