/*
 * Lets the cashier pick one of the terminal's latest sales of the work date, mark goods and print
 * a delivery slip; a second window lists and deletes delivery records. The sales grid carries
 * date, chit number and customer key in hidden columns, from which the goods are loaded and the
 * slip is printed. Marked goods pass to the printout through gsBadalGdsList. giFormOk is 0 after
 * loading and becomes 1 once a slip has been printed. Grid rows and columns count from 1 in the
 * SpreadGrid helpers and from 0 in Qt's own calls, hence the many "+ 1" and "- 1".
 */
#include "held/frm_badal_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "held/delivery_slip.h"
#include "held/frm_wait.h"
#include "records/goods_customer_records.h"
#include "schema/table_creation.h"

namespace {

// The headers set the number of columns. A width of 0, or one missing from the list, leaves the
// column at its default width.
void setupGrid(SpreadGrid *g, const QStringList &headers, const QList<double> &widths, int rowHeight)
{
    g->setMaxCols(int(headers.size()));
    g->setMaxRows(0);
    g->setHorizontalHeaderLabels(headers);
    for (int c = 1; c <= headers.size(); ++c)
        if (widths.value(c - 1) > 0) g->setColWidth(c, widths[c - 1]);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
}

QString fmt(Currency v) { return v.isZero() ? QString() : gsGumText(v, 1); }

// Fills the "@" places from the right: "093015" in "@@:@@:@@" gives "09:30:15", and "93015" gives
// " 9:30:15". Characters left over at the front are dropped.
QString shaped(const QString &stored, const QString &pattern)
{
    QString out = pattern;
    int s = int(stored.size()) - 1;
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        // Separators stay as they are and use up no stored character.
        if (out[i] != u'@') continue;
        out[i] = s >= 0 ? stored[s--] : u' ';
    }
    return out;
}

} // namespace

// Builds the widgets first, then connects them, installs the key filter and loads the data, since
// each of these steps needs the widgets to exist.
frmBaDalPrint::frmBaDalPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBaDalPrint"));
    setWindowTitle(QStringLiteral("배달전표"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("배달전표"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    top->addWidget(title);
    top->addStretch(1);
    PrtCountLbl = new QLabel(this);
    PrtCountLbl->setObjectName(QStringLiteral("PrtCountLbl"));
    QFont big = PrtCountLbl->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    PrtCountLbl->setFont(big);
    PrtCountLbl->setStyleSheet(QStringLiteral("color: red;"));
    top->addWidget(new QLabel(QStringLiteral("인쇄매수"), this));
    top->addWidget(PrtCountLbl);
    BdlGdsChk = new QCheckBox(QStringLiteral("상품출력"), this);
    BdlGdsChk->setObjectName(QStringLiteral("BdlGdsChk"));
    // Without focus here and on the buttons, the keyboard stays with the two grids, and
    // eventFilter can tell from the focused grid what F4 and F8 mean.
    BdlGdsChk->setFocusPolicy(Qt::NoFocus);
    top->addWidget(BdlGdsChk);
    box->addLayout(top);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    // Only columns 1, 2 and 18 are shown and titled. Of the hidden ones, 3 holds the sale's date,
    // 4 its chit number and 16 the customer key.
    QStringList headers(18);
    headers[0] = QStringLiteral("고 객 명");
    headers[1] = QStringLiteral("합계");
    headers[17] = QStringLiteral("시  간");
    QList<double> widths(18, 0);
    widths[0] = 21.75;
    widths[1] = 20.87;
    widths[17] = 14.5;
    setupGrid(vaSpread1, headers, widths, 24);
    for (int c = 3; c <= 17; ++c) vaSpread1->setColumnHidden(c - 1, true);
    box->addWidget(vaSpread1, 1);
    Label1 = new QLabel(QStringLiteral("위아래:F4, 출력:F2,Enter, 선택:F8"), this);
    box->addWidget(Label1);
    vaSpread2 = new SpreadGrid(this);
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    setupGrid(vaSpread2, {QStringLiteral("No"), QStringLiteral("S"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("수량"),
                          QStringLiteral("단가"), QStringLiteral("금액"), QStringLiteral("바코드"), QStringLiteral("비고")},
              {5, 2.25, 19.75, 0, 5.62, 7.75, 10.62, 14, 8}, 24);
    box->addWidget(vaSpread2, 1);
    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so the call itself sets cmdSu, cmdOK and the others.
    auto button = [&](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(cmdSu, "cmdSu", QStringLiteral("인쇄매수(F1)"));
    button(cmdOK, "cmdOK", QStringLiteral("출력(F2)"));
    button(DlvListCmd, "DlvListCmd", QStringLiteral("배달전표조회"));
    button(cmdCancel, "cmdCancel", QStringLiteral("취소(Esc)"));
    box->addLayout(buttons);
    resize(760, 640);

    connect(cmdSu, &QPushButton::clicked, this, &frmBaDalPrint::AskCopies);
    connect(cmdOK, &QPushButton::clicked, this, &frmBaDalPrint::PrintPanBadal);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { PrintPanBadal(); });
    connect(vaSpread2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { PrintPanBadal(); });
    // Moving to another sale reloads the goods below, by mouse or by keyboard.
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ShowPanGods(); });
    // Uses clicked, which setChecked does not raise, so loading the setting in Form_Load does not
    // write it back.
    connect(BdlGdsChk, &QCheckBox::clicked, this, [this] { SavePosSetting(QStringLiteral("giBadalPrintGds"), BdlGdsChk->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); });
    connect(DlvListCmd, &QPushButton::clicked, this, [this] {
        DlvListCmd->setEnabled(false);
        // Lets the disabled button repaint while mouse and key events wait, so a second click
        // cannot act before the list opens.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        frmDlvList list(this);
        list.exec();
        // Leaving the list closes this window as well, without a printout.
        reject();
    });
    installEventFilter(this);
    // Key presses go to the focused child first, so the filter has to sit on the children too. A
    // widget created after this loop would not be covered.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    Form_Load();
}

// Runs once, from the constructor.
void frmBaDalPrint::Form_Load()
{
    // Drops marks left from an earlier use of the window, which would otherwise print on the next
    // slip.
    gsBadalGdsList.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_workDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    // The label shows the copies the printout will make.
    PrtCountLbl->setText(QString::number(giBadalCopies()));
    BdlGdsChk->setChecked(gcGetPosSetting(QStringLiteral("giBadalPrintGds")) == Currency(1));
    // Sales are kept by month: a work date of "20240315" leads to the table for 2403.
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), qint16(gcVal(m_workDate.mid(2, 4)).toLong()));
    try {
        RsPtr rs;
        // Reads the newest 20 sales of this date and terminal. The left join keeps a sale whose
        // customer is not on file; its name then stays blank.
        const qint32 n = table.isEmpty() ? 0
                                         : glOpenRs(gAdoMain, rs,
                                                    SqlStatement(QStringLiteral("Select A.PctWrtTime, B.CcdName, A.PctCstKey As CcdKey, A.PctHab, A.PctDate, A.PctChtNo"
                                                                                " From %1 A Left Join CstCode B On A.PctCstKey=B.CcdKey"
                                                                                " Where A.PctDate=? And A.PctPosNo=? Order By A.PctWrtTime Desc")
                                                                     .arg(table)
                                                                     + SqlDialect::limitClause(gAdoMain->backend(), 20),
                                                                 {m_workDate, int(giSetPosNo)}));
        vaSpread1->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            SetSprText(vaSpread1, r, 1, gsVal(rs->field(1)));
            // Stored as a plain number without separators, because PrintPanBadal reads the total
            // back from this cell.
            SetSprText(vaSpread1, r, 2, gcVal(rs->field(3)).toString());
            SetSprText(vaSpread1, r, 3, gsVal(rs->field(4)));
            SetSprText(vaSpread1, r, 4, gcVal(rs->field(5)).toString());
            SetSprText(vaSpread1, r, 16, gcVal(rs->field(2)).toString());
            SetSprText(vaSpread1, r, 18, shaped(gsVal(rs->field(0)), QStringLiteral("@@:@@:@@")));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        // The wait cursor is taken off for the message and put back after it, so that the restore
        // below still has its match.
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("배달 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmBaDalPrint")), vbOKOnly);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    // Stays 0 unless PrintPanBadal succeeds, so closing by Esc or the cancel button reports no
    // slip.
    giFormOk = 0;
    vaSpread1->setFocus();
    // Making the first row current also loads its goods, through currentCellChanged.
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
}

// Runs when the current sale changes and also when the sales grid gains focus. Going back from the
// goods with F4 therefore reloads them and drops their marks.
void frmBaDalPrint::ShowPanGods()
{
    vaSpread2->setMaxRows(0);
    // The marks belong to the goods just removed; if kept, they would print on another sale's
    // slip.
    gsBadalGdsList.clear();
    // Counts from 1; with no current row it is 0, which PrintPanBadal takes as nothing chosen.
    m_chosenRow = vaSpread1->currentRow() + 1;
    if (m_chosenRow < 1) return;
    const QString date = gsSprText(vaSpread1, m_chosenRow, 3);
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, m_chosenRow, 4)).toLong());
    const qint16 y = qint16(gcVal(date.left(4)).toLong()), m = qint16(gcVal(date.mid(4, 2)).toLong());
    // The goods table follows the sale's own date rather than the work date.
    const QString table = gsMonTableName(QString(), QStringLiteral("PanGods"), giYyMm(y, m));
    if (table.isEmpty()) return;
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs,
                                  SqlStatement(QStringLiteral("Select B.GcdName, B.GcdKyg, A.PcgSeqNo, A.PcgSu, A.PcgDanga, A.PcgGum, B.GcdBarcode"
                                                              " From %1 A Left Join GdsCode B On A.PcgGdsKey=B.GcdKey"
                                                              " Where A.PcgYear=? And A.PcgMon=? And A.PcgDay=? And A.PcgChtNo=? Order by A.PcgSeqNo")
                                                   .arg(table),
                                               {int(y), int(m), int(gcVal(date.mid(6, 2)).toLong()), no}));
        vaSpread2->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            SetSprText(vaSpread2, r, 1, gsVal(rs->field(2)));
            SetSprText(vaSpread2, r, 3, gsVal(rs->field(0)));
            SetSprText(vaSpread2, r, 4, gsVal(rs->field(1)));
            // ToggleMark copies this formatted text into the slip entry, so the quantity prints as
            // it is shown here.
            SetSprText(vaSpread2, r, 5, fmt(gcVal(rs->field(3))));
            SetSprText(vaSpread2, r, 6, fmt(gcVal(rs->field(4))));
            SetSprText(vaSpread2, r, 7, fmt(gcVal(rs->field(5))));
            SetSprText(vaSpread2, r, 8, gsVal(rs->field(6)));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("판매 상품을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ShowPanGods")), vbOKOnly);
    }
}

// Flips the mark of the current row, then rebuilds the whole list from the grid. Entries thus
// follow the order of the rows, not the order of marking: marking row 3 and then row 1 gives row
// 1's entry first.
void frmBaDalPrint::ToggleMark()
{
    gsBadalGdsList.clear();
    const int r = vaSpread2->currentRow() + 1;
    if (r < 1) return;
    SetSprText(vaSpread2, r, 2, gsSprText(vaSpread2, r, 2).isEmpty() ? QStringLiteral("V") : QString());
    QStringList entries;
    for (int i = 1; i <= vaSpread2->rowCount(); ++i)
        if (!gsSprText(vaSpread2, i, 2).isEmpty())
            entries << gsBadalGdsEntry(gsSprText(vaSpread2, i, 3), gsSprText(vaSpread2, i, 4), gsSprText(vaSpread2, i, 5));
    // The separator must be the one that delivery_slip.cpp splits the list by.
    gsBadalGdsList = entries.join(u'\'');
    // Keeps the same row current, with the cell on the mark column.
    vaSpread2->setCurrentCell(r - 1, 1);
}

// Reached by button, double click, F2 and Enter. It prints first and records only a slip that came
// out.
void frmBaDalPrint::PrintPanBadal()
{
    // A terminal with giSetPrint 0 does nothing here, and the window stays open.
    if (giSetPrint == 0 || m_chosenRow < 1) return;
    const QString date = gsSprText(vaSpread1, m_chosenRow, 3);
    if (date.isEmpty()) return;
    // Print_Badal replaces gtCstCode with the sale's customer, so the caller's customer is set
    // aside here.
    const CstCodeRow keep = gtCstCode;
    const Currency cst = gcVal(gsSprText(vaSpread1, m_chosenRow, 16));
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, m_chosenRow, 4)).toLong());
    const Currency hab = gcVal(gsSprText(vaSpread1, m_chosenRow, 2));
    // Must be set before the printout: with 1 the goods lines would come from the held chits and
    // the slip would be marked as one.
    giBadalFromWat = 0;
    const bool printed = Print_Badal(cst, date, no, hab, BdlGdsChk->isChecked() ? 1 : 0);
    // Has to come before the restore below, because the record takes its customer from gtCstCode.
    // The 0 marks a stored sale.
    if (printed) WriteDlvChit(date, no, hab, 0);
    gtCstCode = keep;
    // After a failed printout the window stays open with the same sale chosen, so the cashier can
    // try again.
    if (!printed) return;
    giFormOk = 1;
    accept();
}

void frmBaDalPrint::AskCopies()
{
    int v = int(gcGetPosSetting(QStringLiteral("giBadalPrintSu")).toInt64());
    if (v < 1 || v > 3) v = 2;
    const QString typed = InputBox(QStringLiteral("* 인쇄매수[1,2,3]를 입력하세요 !"), QStringLiteral("인쇄매수"));
    Currency n;
    try {
        // Conversion throws on a number too large for Currency. The handler puts 0 for a negative
        // one and 3 for a positive one, so the limits below turn them into 2 and 3.
        n = gcVal(typed);
    } catch (const CurrencyOverflow &) {
        // Beyond any number: as far out as its sign says.
        n = typed.trimmed().startsWith(u'-') ? Currency() : Currency(3);
    }
    // 0 or a negative number gives 2, and 7 gives 3. The stored value is thus one that
    // giBadalCopies accepts, and the label matches what gets printed.
    v = n < Currency(1) ? 2 : n > Currency(3) ? 3 : int(n.toInt64());
    SavePosSetting(QStringLiteral("giBadalPrintSu"), QString::number(v));
    PrtCountLbl->setText(QString::number(v));
}

// Handles the window's keys before the focused widget sees them; keys not listed here, such as the
// arrows, go on to the grid.
bool frmBaDalPrint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == vaSpread1) ShowPanGods();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    // Printing and asking for copies can open message boxes, which run their own event loop. Keys
    // that reach this window meanwhile are swallowed, so a second Enter cannot start another
    // printout.
    if (m_busy) return true;
    // Read once before the switch, because F4 moves the focus.
    const bool inGoods = vaSpread2->hasFocus();
    bool handled = true;
    m_busy = true;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape: reject(); break;
    case Qt::Key_F1: AskCopies(); break;
    case Qt::Key_F2:
    // Return is the main key, Enter the one on the number pad.
    case Qt::Key_Return:
    case Qt::Key_Enter: PrintPanBadal(); break;
    case Qt::Key_F4:
        if (inGoods) {
            vaSpread1->setFocus();
        } else {
            vaSpread2->setFocus();
            // On the first visit the first row becomes current, so that F8 has a row to mark;
            // later visits keep the row last used.
            if (vaSpread2->currentRow() < 0 && vaSpread2->rowCount() > 0) vaSpread2->setCurrentCell(0, 2);
        }
        break;
    case Qt::Key_F8:
        // Outside the goods grid F8 does nothing, yet it still counts as handled and is not passed
        // on.
        if (inGoods) ToggleMark();
        break;
    default: handled = false; break;
    }
    m_busy = false;
    return handled ? true : QDialog::eventFilter(watched, event);
}

// Blocks until the window closes. The caller learns from giFormOk whether a slip was printed.
void ShowBaDalPrintFrm(QWidget *parent)
{
    frmBaDalPrint f(parent);
    f.exec();
}

// ---- the day's delivery slips ------------------------------------------------------------------------

frmDlvList::frmDlvList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDlvList"));
    setWindowTitle(QStringLiteral("배달 전표 조회"));
    setModal(true);
    auto *box = new QVBoxLayout(this);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    setupGrid(vaSpread1,
              {QStringLiteral("일자"), QStringLiteral("전표"), QStringLiteral("계산대"), QStringLiteral("계산원"), QStringLiteral("고객No"),
               QStringLiteral("고객명"), QStringLiteral("판매금액"), QStringLiteral("우편No"), QStringLiteral("주소"), QStringLiteral("등급"),
               QStringLiteral("바코드"), QStringLiteral("상태"), QStringLiteral("No"), QStringLiteral("배달원"), QStringLiteral("기록일자"),
               QStringLiteral("기록시간"), QStringLiteral("CstKey"), QStringLiteral("비고")},
              {11, 7, 7, 10, 10, 18, 12, 8, 35.6, 6, 14, 6, 7, 14, 9, 9, 8, 8}, 20);
    // Columns that are never filled (state, number, deliverer, remark) and the customer's inner key give
    // their room to those the cashier reads; the rest share the grid's width.
    for (int c : {12, 13, 14, 17, 18}) vaSpread1->setColumnHidden(c - 1, true);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);
    auto *buttons = new QHBoxLayout;
    DlvDeltCmd = new QPushButton(QStringLiteral("삭제"), this);
    DlvDeltCmd->setObjectName(QStringLiteral("DlvDeltCmd"));
    DlvExitCmd = new QPushButton(QStringLiteral("나가기"), this);
    DlvExitCmd->setObjectName(QStringLiteral("DlvExitCmd"));
    QFont bold = DlvExitCmd->font();
    bold.setBold(true);
    DlvExitCmd->setFont(bold);
    buttons->addWidget(DlvDeltCmd);
    buttons->addWidget(DlvExitCmd, 1);
    box->addLayout(buttons);
    resize(10035 / TwipsPerPixel, 7545 / TwipsPerPixel);
    connect(DlvDeltCmd, &QPushButton::clicked, this, &frmDlvList::DeleteRow);
    connect(DlvExitCmd, &QPushButton::clicked, this, &QDialog::reject);
    // Put on the window and its children, so that Esc closes the list whichever widget has the
    // focus.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);

    // Only the month of the work date is opened; ReadList then narrows it to the day.
    const QString table = gsMonTableName(QString(), QStringLiteral("DlvChit"), giYyMm(giWorkYear, giWorkMon));
    // Without a table name or a connection the list stays empty and the window still opens.
    if (!table.isEmpty() && gAdoMain) ReadList(table);
    vaSpread1->setFocus();
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
    // Wider than designed where the screen allows, so the slips' values show whole.
    WidenForGrids(this, {vaSpread1});
}

// Lists the slips of the work date that this terminal and the logged-in cashier recorded, highest
// chit number first. DeleteRow later rebuilds the record's key from the cells written here, so
// their formats must stay in step with it.
void frmDlvList::ReadList(const QString &table)
{
    // The position in the list is the grade code: 1 gives 일반 and 5 gives VIP. Code 0, or one
    // outside the list, shows blank.
    static const QStringList grades = {QString(), QStringLiteral("일반"), QStringLiteral("우대"), QStringLiteral("특별"), QStringLiteral("우수"),
                                       QStringLiteral("VIP")};
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs,
                                  SqlStatement(QStringLiteral("Select A.DlvYear, A.DlvMon, A.DlvDay, A.DlvDate, A.DlvNo, A.DlvPosNo, A.DlvPsnKey,"
                                                              " B.PcdName, A.DlvBdlKey, A.DlvCstKey, A.DlvHab, A.DlvName, A.DlvTele, A.DlvPost,"
                                                              " A.DlvJuso, A.DlvSss5, A.DlvWrtDate, A.DlvWrtTime, A.DlvSss1"
                                                              " From %1 A Left Join PsnCode B On A.DlvPsnKey=B.PcdKey"
                                                              " Where A.DlvYear=? And A.DlvMon=? And A.DlvDay=? And A.DlvPosNo=? And A.DlvPsnKey=?"
                                                              " Order by A.DlvYear Desc, A.DlvMon Desc, A.DlvDay Desc, A.DlvNo Desc")
                                                   .arg(table),
                                               {int(giWorkYear), int(giWorkMon), int(giWorkDay), int(giSetPosNo), QVariant::fromValue(gcLogPsnKey)}));
        if (n > 0) {
            vaSpread1->setMaxRows(n);
            int r = 0;
            for (; rs && !rs->eof(); rs->moveNext()) {
                ++r;
                // Reads by column name, so the order of the select list does not matter here.
                auto f = [&](const char *name) { return rs->field(QLatin1String(name)); };
                const qint32 no = qint32(gcVal(f("DlvNo")).toLong());
                const qint32 pos = qint32(gcVal(f("DlvPosNo")).toLong());
                // "20240315" becomes "2024.03.15"; DeleteRow cuts the parts out at positions 0, 5
                // and 8.
                SetSprText(vaSpread1, r, 1, shaped(gsVal(f("DlvDate")), QStringLiteral("@@@@.@@.@@")));
                // Chit 123 shows as 000123. A zero shows blank, and DeleteRow refuses such a row.
                SetSprText(vaSpread1, r, 2, no == 0 ? QString() : QStringLiteral("%1").arg(no, 6, 10, QLatin1Char('0')));
                SetSprText(vaSpread1, r, 3, pos == 0 ? QString() : QString::number(pos));
                SetSprText(vaSpread1, r, 4, gsVal(f("PcdName")));
                const Currency bdl = gcVal(f("DlvBdlKey"));
                SetSprText(vaSpread1, r, 5, bdl.isZero() ? QString() : bdl.toString());
                SetSprText(vaSpread1, r, 6, gsVal(f("DlvName")));
                const Currency hab = gcVal(f("DlvHab"));
                SetSprText(vaSpread1, r, 7, hab.isZero() ? QString() : gsGumText(hab, 1));
                const QString post = gsVal(f("DlvPost"));
                // Six spaces of padding keep the two halves at three characters: "123456" gives
                // "123-456", and an empty code gives only the dash between spaces.
                SetSprText(vaSpread1, r, 8, (post + QStringLiteral("      ")).left(3) + u'-' + (post + QStringLiteral("      ")).mid(3, 3));
                SetSprText(vaSpread1, r, 9, gsVal(f("DlvJuso")));
                SetSprText(vaSpread1, r, 10, grades.value(int(gcVal(f("DlvSss5")).toLong())));
                SetSprText(vaSpread1, r, 11, gsVal(f("DlvTele")));
                // DeleteRow also needs this cell: a row without a written date is not deleted.
                SetSprText(vaSpread1, r, 15, gsVal(f("DlvWrtDate")));
                SetSprText(vaSpread1, r, 16, gsVal(f("DlvWrtTime")));
                SetSprText(vaSpread1, r, 17, gcVal(f("DlvCstKey")).toString());
                // The chit kind tells a held chit's slip from a sale's of the same number.
                if (QTableWidgetItem *it = vaSpread1->item(r - 1, 0)) it->setData(Qt::UserRole, int(gcVal(f("DlvSss1")).toLong()));
            }
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("배달 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmDlvList")), vbOKOnly);
    }
}

// Deletes the record of the current row after a question. The key comes from the shown cells,
// except the chit kind, which is kept as data on the first cell.
void frmDlvList::DeleteRow()
{
    const int r = vaSpread1->currentRow() + 1;
    if (r < 1) return;
    const QString date = gsSprText(vaSpread1, r, 1);
    // "2024.03.15" gives 2024, 3 and 15; the dots are skipped by position.
    const qint16 y = qint16(gcVal(date.mid(0, 4)).toLong()), m = qint16(gcVal(date.mid(5, 2)).toLong()), d = qint16(gcVal(date.mid(8, 2)).toLong());
    const qint32 no = qint32(gcVal(gsSprText(vaSpread1, r, 2)).toLong());
    const qint32 pos = qint32(gcVal(gsSprText(vaSpread1, r, 3)).toLong());
    QTableWidgetItem *it = vaSpread1->item(r - 1, 0);
    // Without a first cell the kind counts as 0, a stored sale.
    const int kind = it ? it->data(Qt::UserRole).toInt() : 0;
    // An incomplete key ends here, before the question is asked.
    if (gsSprText(vaSpread1, r, 15).isEmpty() || y == 0 || m == 0 || d == 0 || no == 0) return;
    if (MsgBox(QStringLiteral("* 배달전표(") + date + u'-' + QString::number(no) + QStringLiteral(")를 삭제할까요 ?"), vbYesNo | vbInformation,
               QStringLiteral("삭제정보"))
        != vbYes)
        return;
    // The table follows the date of the row itself, not the work date.
    const QString table = gsMonTableName(QString(), QStringLiteral("DlvChit"), giYyMm(y, m));
    if (table.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DlvDeltCmd->setEnabled(false);
    // Uses the same six fields by which WriteDlvChit tells slips apart. Without the kind, a held
    // chit's record could go together with that of a sale of the same number.
    if (!gAdoMain->execute(SqlStatement(QStringLiteral("Delete From %1 Where DlvYear=? And DlvMon=? And DlvDay=? And DlvNo=? And DlvPosNo=? And DlvSss1=?").arg(table),
                                        {int(y), int(m), int(d), no, pos, kind}))) {
        // The normal cursor comes back for the message; the wait cursor is then set again so that
        // the restore below has its match.
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("배달 기록을 삭제하지 못했습니다."), QStringLiteral("배달 기록은 그대로 있습니다."), DbFailure::fromConnection(*gAdoMain, QStringLiteral("frmDlvList")), vbOKOnly);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    DlvDeltCmd->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // The window closes after a failed delete too, so the list is not read again here. If it was
    // opened from the print window, that one closes as well.
    accept();
}

// Takes only Esc, for which returning true keeps the key from going further; the rest gets the
// normal handling.
bool frmDlvList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
