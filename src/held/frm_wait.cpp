/*
 * Shows up to 20 uncommitted waiting sales of this terminal and cashier for the work date, with
 * the goods of the current sale in a second grid below. Moving in the upper grid calls
 * ShowWatGods, which refills the lower one and notes the row that PrintWatBadal will use. Enter
 * depends on the focus: in the upper grid RecallRow loads the sale into the shared WatChitT
 * records, in the lower one PrintWatBadal prints a slip. ToggleMark collects the marked goods in
 * the shared gsBadalGdsList, which is emptied whenever the goods are read again. Date, chit number
 * and customer key travel between these methods in hidden columns.
 */
#include "held/frm_wait.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "held/delivery_slip.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

namespace {

// Red is in the lowest byte and blue in the third, the reverse of the usual web order: 0x00FF8080
// is red 128, green 128, blue 255. setGoodsFocusColour takes the bytes apart in this order.
constexpr qint32 kFocusHeader = 0x00FF8080;
constexpr qint32 kIdleHeader = 0x00808080;

void setupGrid(SpreadGrid *g, const QStringList &headers, const QList<double> &widths)
{
    g->setMaxCols(int(headers.size()));
    g->setMaxRows(0);
    g->setHorizontalHeaderLabels(headers);
    // Headers and widths are matched by position. A width of 0, or one absent from a shorter list,
    // leaves the column at its default width.
    for (int c = 1; c <= headers.size(); ++c)
        if (widths.value(c - 1) > 0) g->setColWidth(c, widths[c - 1]);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setFitToView(true);
}

// Serves unit prices and amounts as well as quantities. ToggleMark copies the shown quantity into
// the goods entry, so a change of format here also changes that entry.
QString qtyText(Currency v)
{
    // "###,###,###": zero shows empty.
    return v.isZero() ? QString() : gsGumText(v, 1);
}

QString timeText(const QString &hhmmss)
{
    // The time read as a number, so 093015 shows as 9:30:15.
    const qint64 n = gcVal(hhmmss).toLong();
    // Midnight, 000000, is also the number 0 and therefore shows empty.
    if (n == 0) return QString();
    const QString digits = QString::number(n);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        const int fromRight = int(digits.size()) - i;
        out += digits[i];
        // Counting from the right keeps the colons in place when leading zeros are gone: in 93015
        // they follow the 9 and the 0, giving 9:30:15. For 000507 just 507 is left, which shows as
        // 5:07 without an hour.
        if (fromRight == 5 || fromRight == 3) out += u':';
    }
    return out;
}

} // namespace

// Builds one fixed-width entry without separators: 20 for the name and 16 for kyg, both measured
// by gsMidB, then 4 characters of quantity. The parts can be told apart by position alone, so
// these widths must stay in step with whatever reads gsBadalGdsList.
QString gsBadalGdsEntry(const QString &name, const QString &kyg, const QString &qtyText)
{
    // The padding is longer than either field, so even an empty name or kyg fills its full width.
    // The quantity is aligned right: 3 becomes three spaces and a 3.
    const QString pad(40, u' ');
    const QString qty = (QStringLiteral("    ") + gsTrim(qtyText)).right(4);
    return gsMidB(gsTrim(name) + pad, 1, 20) + gsMidB(gsTrim(kyg) + pad, 1, 16) + qty;
}

frmWait::frmWait(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("대기현황 조회"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("대기현황 조회"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    box->addWidget(title);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    // The columns without a heading, 3, 4 and 7, carry the date, chit number and customer key;
    // Form_Load hides them.
    setupGrid(vaSpread1, {QStringLiteral("시간"), QStringLiteral("합계"), QString(), QString(), QStringLiteral("고객명"),
                          QStringLiteral("비고(상품)"), QString(), QStringLiteral("비고")},
              {15, 18, 2.5, 2.5, 14, 31.5, 2.5, 0});
    box->addWidget(vaSpread1, 1);
    Label1 = new QLabel(QStringLiteral("아래:F4, 불러오기:Enter, 취소:Esc"), this);
    box->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("위로:F4, 출력:Enter, 취소:Esc, 선택:F8"), this);
    Label2->setAlignment(Qt::AlignRight);
    box->addWidget(Label2);
    vaSpread2 = new SpreadGrid(this);
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    setupGrid(vaSpread2, {QStringLiteral("No"), QStringLiteral("S"), QStringLiteral("상품명"), QStringLiteral("규격"),
                          QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("금액"), QStringLiteral("바코드"),
                          QStringLiteral("비고")},
              {5, 2.25, 19.75, 0, 5.62, 7.75, 10.62, 14, 8});
    box->addWidget(vaSpread2, 1);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("불러오기"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The keys act according to which grid has the focus, so a click on a button must not take it
    // away.
    cmdOK->setFocusPolicy(Qt::NoFocus);
    cmdCancel->setFocusPolicy(Qt::NoFocus);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    box->addLayout(buttons);
    resize(760, 600);

    connect(cmdOK, &QPushButton::clicked, this, [this] { RecallRow(vaSpread1->currentRow() + 1); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { RecallRow(r + 1); });
    // A click on the row that is already current does not emit currentCellChanged, so both signals
    // are needed. Either one reads the goods again and thereby drops the marks.
    connect(vaSpread1, &QTableWidget::cellClicked, this, [this](int, int) { ShowWatGods(); });
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ShowWatGods(); });
    connect(vaSpread2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { PrintWatBadal(); });

    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // Has to come after the connections: selecting the first row at the end of Form_Load emits
    // currentCellChanged, and that fills the goods grid.
    Form_Load();
    // Wider than designed where the screen allows, so the chits' and goods' values show whole.
    WidenForGrids(this, {vaSpread1, vaSpread2});
}

// Colours the heading of the goods grid to show whether F8 and Enter currently act on it. Palette
// and style sheet get the same colour and should be changed together.
void frmWait::setGoodsFocusColour(bool focused)
{
    QPalette p = vaSpread2->horizontalHeader()->palette();
    const qint32 c = focused ? kFocusHeader : kIdleHeader;
    p.setColor(QPalette::Button, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    vaSpread2->horizontalHeader()->setPalette(p);
    vaSpread2->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(%1,%2,%3); }").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
}

void frmWait::Form_Load()
{
    setGoodsFocusColour(false);
    // The list is shared beyond this window, so marks left from earlier use are dropped before a
    // slip can be printed.
    gsBadalGdsList.clear();
    // Records left from an earlier chit would otherwise come back when nothing is picked.
    ClearWatChitT();
    ClearWatGodsT();
    ClearWatGodsTSpeed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_workDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    // Hidden columns keep their text, so gsSprText can still read the key from them. The list
    // counts from 1, setColumnHidden from 0.
    for (int c : {3, 4, 7}) vaSpread1->setColumnHidden(c - 1, true);
    try {
        RsPtr rs;
        const DbBackend b = gAdoPos->backend();
        const qint32 n = glOpenRs(gAdoPos, rs,
                                  SqlStatement(QStringLiteral("Select A.WctWrtTime, A.WctHab, A.WctDate, A.WctChtNo, A.WctCstKey, B.CcdKey, B.CcdName"
                                                              " From WatChitT A Left Join CstCode B On A.WctCstKey=B.CcdKey"
                                                              " Where A.WctDate=? And A.WctPosNo=? And A.WctPsnKey=?"
                                                              " And A.WctSss2=0 And A.WctCommit=0 Order By A.WctWrtTime Desc")
                                                   + SqlDialect::limitClause(b, 20),
                                               {m_workDate, int(giSetPosNo), QVariant::fromValue(gcLogPsnKey)}));
        vaSpread1->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            const QString date = gsVal(rs->field(QStringLiteral("WctDate")));
            const qint32 no = qint32(gcVal(rs->field(QStringLiteral("WctChtNo"))).toLong());
            RsPtr top;
            const qint32 lines = glOpenRs(gAdoPos, top,
                                          SqlStatement(QStringLiteral("Select B.GnaGdsName, A.WcgGum From WatGodsT A"
                                                                      " Left Join GdsName B On A.WcgGdsKey=B.GnaGdsKey"
                                                                      " Where A.WcgDate=? And A.WcgChtNo=? Order By A.WcgGum Desc")
                                                           + SqlDialect::limitClause(b, 1),
                                                       {date, no}));
            // A sale without goods lines leaves its row blank. RecallRow and PrintWatBadal both
            // test for the empty date and do nothing with such a row's key.
            if (lines > 0) {
                top->moveFirst();
                const Currency cst = gcVal(rs->field(QStringLiteral("WctCstKey")));
                QString cstName;
                // Customer key 0 means no customer and gives an empty name. A key that is set but
                // found no partner in the join has no CcdKey, and the sale is shown as a new
                // customer.
                if (!cst.isZero())
                    cstName = gcVal(rs->field(QStringLiteral("CcdKey"))).isZero() ? QStringLiteral("*신규*")
                                                                                  : gsVal(rs->field(QStringLiteral("CcdName")));
                SetSprText(vaSpread1, r, 1, timeText(gsVal(rs->field(QStringLiteral("WctWrtTime")))));
                SetSprText(vaSpread1, r, 2, gcVal(rs->field(QStringLiteral("WctHab"))).toString());
                SetSprText(vaSpread1, r, 3, date);
                SetSprText(vaSpread1, r, 4, QString::number(no));
                SetSprText(vaSpread1, r, 5, cstName);
                SetSprText(vaSpread1, r, 6, gsVal(top->field(0)) + QStringLiteral(" 외"));
                SetSprText(vaSpread1, r, 7, cst.toString());
            }
            CloseRs(top);
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        // Takes the wait cursor off for the message and sets it again, so that the restore after
        // the block has one to remove on either path.
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("대기 판매 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmWait")), vbOKOnly);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
}

void frmWait::ShowWatGods()
{
    // Grid and marks are emptied before anything can return or fail, so goods of the previous sale
    // are not left standing under another one.
    vaSpread2->setMaxRows(0);
    gsBadalGdsList.clear();
    // Counted from 1, with 0 for no row. The value stays while the focus is in the goods grid,
    // which is how PrintWatBadal knows the sale.
    m_chosenRow = vaSpread1->currentRow() + 1;
    if (m_chosenRow < 1) return;
    const QString date = gsSprText(vaSpread1, m_chosenRow, 3);
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, m_chosenRow, 4)).toLong());
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoPos, rs,
                                  SqlStatement(QStringLiteral("Select B.GcdName, B.GcdKyg, A.WcgSeqNo, A.WcgSu, A.WcgDanga, A.WcgGum, B.GcdBarcode"
                                                              " From WatGodsT A Left Join GdsCode B On A.WcgGdsKey=B.GcdKey"
                                                              " Where A.WcgYear=? And A.WcgMon=? And A.WcgDay=? And A.WcgChtNo=?"
                                                              " Order by A.WcgSeqNo"),
                                               {int(gcVal(date.left(4)).toLong()), int(gcVal(date.mid(4, 2)).toLong()),
                                                int(gcVal(date.mid(6, 2)).toLong()), no}));
        vaSpread2->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            SetSprText(vaSpread2, r, 1, gsVal(rs->field(QStringLiteral("WcgSeqNo"))));
            // An empty second column means unmarked; ToggleMark writes a V here.
            SetSprText(vaSpread2, r, 2, QString());
            SetSprText(vaSpread2, r, 3, gsVal(rs->field(QStringLiteral("GcdName"))));
            SetSprText(vaSpread2, r, 4, gsVal(rs->field(QStringLiteral("GcdKyg"))));
            SetSprText(vaSpread2, r, 5, qtyText(gcVal(rs->field(QStringLiteral("WcgSu")))));
            SetSprText(vaSpread2, r, 6, qtyText(gcVal(rs->field(QStringLiteral("WcgDanga")))));
            SetSprText(vaSpread2, r, 7, qtyText(gcVal(rs->field(QStringLiteral("WcgGum")))));
            SetSprText(vaSpread2, r, 8, gsVal(rs->field(QStringLiteral("GcdBarcode"))));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("대기 판매 상품을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ShowWatGods")), vbOKOnly);
    }
}

// Loads the sale of a row counted from 1 into the shared records and closes the window. A row out
// of range, a blank row or a failed read closes it too, with the WatChitT header left empty.
void frmWait::RecallRow(int row)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only a picked chit comes back: the records are cleared before it is read.
    ClearPanChit();
    ClearPanGods();
    ClearWatChitT();
    ClearWatGodsT();
    ClearWatGodsTSpeed();
    if (row >= 1 && row <= vaSpread1->rowCount()) {
        const QString date = gsSprText(vaSpread1, row, 3);
        const qint32 no = qint32(gcVal(gsSprText(vaSpread1, row, 4)).toLong());
        try {
            RsPtr rs;
            // The date test comes first, so a blank row does not reach the database.
            if (!date.isEmpty()
                && glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From WatChitT Where WctDate=? And WctChtNo=?"), {date, no})) > 0) {
                rs->moveFirst();
                MoveWatChitT(*rs);
                CloseRs(rs);
                glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From WatGodsT Where WcgDate=? And WcgChtNo=? Order By WcgSeqNo"), {date, no}));
                int i = 0;
                // Goods are numbered from 1 in sequence order and reading stops after 150; the
                // speed lines start their own count.
                for (; rs && !rs->eof() && i < 150; rs->moveNext()) MoveWatGodsT(*rs, ++i);
                CloseRs(rs);
                glOpenRs(gAdoPos, rs,
                         SqlStatement(QStringLiteral("Select * From WatGodsTSpeed Where WcgSDate=? And WcgSChtNo=? Order By WcgSSeqNo"), {date, no}));
                i = 0;
                for (; rs && !rs->eof() && i < 150; rs->moveNext()) MoveWatGodsTSpeed(*rs, ++i);
            }
            CloseRs(rs);
        } catch (const DbError &e) {
            // The header may already be filled when reading the goods fails. It is emptied again
            // so that a sale with part of its goods is not taken for a recalled one.
            ClearWatChitT();
            QApplication::restoreOverrideCursor();
            ShowFailure(windowTitle(), QStringLiteral("대기 판매를 불러오지 못했습니다."), QStringLiteral("저장된 대기 판매는 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("frmWait")), vbOKOnly);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    accept();
}

// Flips the mark of the current goods row and rebuilds the whole list from the grid. The entries
// thus follow the row order, not the order of marking, and an unmarked row drops out.
void frmWait::ToggleMark()
{
    gsBadalGdsList.clear();
    const int r = vaSpread2->currentRow() + 1;
    if (r < 1) return;
    const bool on = gsSprText(vaSpread2, r, 2).isEmpty();
    SetSprText(vaSpread2, r, 2, on ? QStringLiteral("V") : QString());
    QStringList entries;
    for (int i = 1; i <= vaSpread2->rowCount(); ++i)
        if (!gsSprText(vaSpread2, i, 2).isEmpty())
            entries << gsBadalGdsEntry(gsSprText(vaSpread2, i, 3), gsSprText(vaSpread2, i, 4), gsSprText(vaSpread2, i, 5));
    // The apostrophe stands between entries, not after the last: two marked rows give one
    // apostrophe, a single row none, and no marks an empty string.
    gsBadalGdsList = entries.join(u'\'');
    // Stays on the same row, so F8 pressed again undoes the mark. This grid's current cell is not
    // connected to ShowWatGods, so the marks survive.
    vaSpread2->setCurrentCell(r - 1, 1);
}

// Prints the slip of the sale noted by ShowWatGods and records it. With printing switched off, no
// row or a blank row, it returns and the window stays open.
void frmWait::PrintWatBadal()
{
    if (giSetPrint == 0 || m_chosenRow < 1) return;
    // The shared customer record is saved here and put back after printing, on success and on
    // failure, so the slip's customer does not replace the one in use.
    const CstCodeRow keep = gtCstCode;
    const Currency cst = gcVal(gsSprText(vaSpread1, m_chosenRow, 7));
    const QString date = gsSprText(vaSpread1, m_chosenRow, 3);
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, m_chosenRow, 4)).toLong());
    const Currency hab = gcVal(gsSprText(vaSpread1, m_chosenRow, 2));
    if (date.isEmpty()) return;
    // Set after the checks, so an early return leaves it alone, and before Print_Badal, so it
    // already holds during printing.
    giBadalFromWat = 1;
    const qint16 lines = gcGetPosSetting(QStringLiteral("giBadalPrintGds")) == Currency(1) ? 1 : 0;
    const bool printed = Print_Badal(cst, date, no, hab, lines);
    // The slip is recorded after a successful print, so a failed one leaves no record. This comes
    // before the customer is put back, so WriteDlvChit works with gtCstCode as printing left it.
    if (printed) WriteDlvChit(date, no, hab, 1);
    gtCstCode = keep;
    // After a failed print the window stays open with its marks, and giFormOk is not set.
    if (!printed) return;
    giFormOk = 1;
    accept();
}

bool frmWait::eventFilter(QObject *watched, QEvent *event)
{
    // The focus events are just observed and still passed on. When the focus returns to the upper
    // grid the goods are read again, so marks made below are lost on the way back.
    if (event->type() == QEvent::FocusIn && watched == vaSpread2) setGoodsFocusColour(true);
    if (event->type() == QEvent::FocusOut && watched == vaSpread2) setGoodsFocusColour(false);
    if (event->type() == QEvent::FocusIn && watched == vaSpread1) ShowWatGods();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // Taken before F4 moves the focus, so the switch below works with the grid in which the key
    // was pressed.
    const bool inGoods = vaSpread2->hasFocus();
    switch (k->key()) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F4:
        if (inGoods) vaSpread1->setFocus();
        else vaSpread2->setFocus();
        // A goods grid entered for the first time may have no current row; selecting the first
        // gives F8 something to mark.
        if (vaSpread2->hasFocus() && vaSpread2->currentRow() < 0 && vaSpread2->rowCount() > 0) vaSpread2->setCurrentCell(0, 2);
        return true;
    case Qt::Key_F8:
        if (inGoods) ToggleMark();
        // F8 is swallowed in the upper grid too, where it does nothing.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inGoods) PrintWatBadal();
        else RecallRow(vaSpread1->currentRow() + 1);
        return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the window until it closes and drops the dialog result. What happened shows in the shared
// state: the WatChitT records after a recall, giFormOk after a printed slip.
void ShowWaitFrm(QWidget *parent)
{
    frmWait f(parent);
    f.exec();
}
