/*
 * Lists one terminal's credit chits for one cashier on the work date and lets the user take one
 * over. The constructor runs the query once and fills the grid; its hidden columns later supply
 * the label under the grid and the partner number. A double click, Enter or the OK label ends in
 * pick, which re-reads the chit from the database into the global sale records and sets the reuse
 * globals before closing. A chit that is refused leaves those records as they were and the dialog
 * open, so callers learn the outcome from the globals.
 */
#include "partners/frm_oisang.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_statement.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/books.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_reader.h"
#include "schema/table_creation.h"

namespace {
// Turns a value that gcVal throws on into zero, so one unreadable field or cell text cannot break
// off the filling of the list or a pick.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}
// Text colour for rows with a non-zero PctCard. pick turns the same rows down, so the colour tells
// the user beforehand which chits cannot be taken.
constexpr qint32 kCardPartColor = 0x0080C0FF;
} // namespace

frmOisang::frmOisang(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOisang"));
    setWindowTitle(QStringLiteral("외상현황 조회"));
    auto *box = new QVBoxLayout(this);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(21);
    QStringList headers{QStringLiteral("번호"), QStringLiteral("거래처"), QStringLiteral("시 간"), QStringLiteral("금액"),
                        QStringLiteral("일자"), QStringLiteral("비고(상품)")};
    while (headers.size() < 21) headers << QString();
    vaSpread1->setHorizontalHeaderLabels(headers);
    const double widths[5] = {7, 30, 9, 10, 9};
    for (int c = 1; c <= 5; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    // Columns 6 to 21 are storage for the row, not display. SpreadGrid's own calls count columns
    // from 1 while Qt's setColumnHidden counts from 0, hence c - 1.
    for (int c = 6; c <= 21; ++c) vaSpread1->setColumnHidden(c - 1, true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(20);
    box->addWidget(vaSpread1, 1);
    DspNameLbl = new QLabel(this);
    DspNameLbl->setObjectName(QStringLiteral("DspNameLbl"));
    box->addWidget(DspNameLbl);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    cmdOK = new QLabel(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QLabel(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QLabel *l : {cmdOK, cmdExit}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        l->setMinimumSize(70, 30);
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l);
    }
    box->addLayout(row);
    resize(620, 480);

    // Fixed-width digits: 5 March 2024 becomes 20240305. pick reuses this text, so the list and
    // the later read look at the same day even if the work date globals change meanwhile.
    m_date = QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
    // Two-digit year times 100 plus month: March 2024 gives 24 * 100 + 3 = 2403. The largest
    // possible result, 9912, fits a qint16.
    m_yymm = qint16((giWorkYear % 100) * 100 + giWorkMon);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RsPtr rs;
    try {
        // The chits lie in a table per month. A table name cannot be a bound value, so it goes
        // into the text through arg, while date, terminal and cashier are bound.
        const QString chit = gsMonTableName(QString(), QStringLiteral("PanChit"), m_yymm);
        const qint32 n = glOpenRs(
            gAdoMain, rs,
            SqlStatement(QStringLiteral("Select A.PctWrtTime, A.PctHab, A.PctDate, A.PctChtNo, A.PctRGum, A.PctCGum, B.TcdNo, B.TcdName, "
                                        "C.CcdName, C.CcdEmail, A.PctCardNo, A.PctCDGubun, A.PctCmitNo, A.PctCmitDate, A.PctGaMyNo, "
                                        "A.PctMoney, A.PctCard From %1 A Left Join TrsCode B On A.PctTrsKey=B.TcdKey "
                                        "Left Join CstCode C On A.PctCstKey=C.CcdKey Where A.PctDate=? And A.PctPosNo=? "
                                        "And A.PctPsnKey=? And A.PctOisang<>0 And A.PctSss2=0 Order By A.PctWrtTime DESC")
                             .arg(chit),
                         {m_date, int(giSetPosNo), QVariant::fromValue(gcLogPsnKey)}));
        vaSpread1->setMaxRows(n);
        int r = 0;
        if (n > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++r;
                auto text = [&rs](const char *f) { return gsTrim(gsVal(rs->field(QString::fromLatin1(f)))); };
                auto money = [&rs](const char *f) { return num(rs->field(QString::fromLatin1(f))).toString(); };
                // The visible number is also the key pick reads back from column 1, so a change to
                // how it is displayed changes which chit is looked up.
                SetSprText(vaSpread1, r, 1, money("PctChtNo"));
                SetSprText(vaSpread1, r, 2,
                           gsPadByte(text("CcdName"), 8) + u'/' + gsPadByte(text("CcdEmail"), 8) + u'/' + gsPadByte(text("TcdName"), 12));
                const QString t = text("PctWrtTime");
                // 143005 is shown as 14:30:05; a text shorter than six characters is shown as
                // stored.
                SetSprText(vaSpread1, r, 3, t.size() >= 6 ? t.left(2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2) : t);
                SetSprText(vaSpread1, r, 4, money("PctHab"));
                SetSprText(vaSpread1, r, 5, text("PctDate"));
                SetSprText(vaSpread1, r, 6, money("PctChtNo"));
                SetSprText(vaSpread1, r, 7, money("PctRGum"));
                SetSprText(vaSpread1, r, 8, money("PctCGum"));
                SetSprText(vaSpread1, r, 10, text("PctCardNo"));
                SetSprText(vaSpread1, r, 11, money("PctMoney"));
                SetSprText(vaSpread1, r, 12, money("PctCard"));
                SetSprText(vaSpread1, r, 13, money("PctCDGubun"));
                SetSprText(vaSpread1, r, 14, text("PctCmitNo"));
                SetSprText(vaSpread1, r, 15, text("PctCmitDate"));
                SetSprText(vaSpread1, r, 16, text("PctGaMyNo"));
                // The left join gives null when the chit has no matching partner. The cell then
                // stays empty instead of showing a number.
                SetSprText(vaSpread1, r, 17, rs->field(QStringLiteral("TcdNo")).isNull() ? QString() : money("TcdNo"));
                SetSprText(vaSpread1, r, 19, text("CcdName"));
                SetSprText(vaSpread1, r, 20, text("CcdEmail"));
                SetSprText(vaSpread1, r, 21, text("TcdName"));
                // Columns 9 and 18 are not written above, so an item may be absent there and is
                // tested before it is coloured.
                if (!num(rs->field(QStringLiteral("PctCard"))).isZero())
                    for (int c = 0; c < 21; ++c)
                        if (QTableWidgetItem *it = vaSpread1->item(r - 1, c)) it->setForeground(gVbColor(kCardPartColor));
            }
            vaSpread1->setCurrentCell(0, 0);
        }
    } catch (const DbError &e) {
        // A missing month table or a lost connection: the list stays empty.
        vaSpread1->setMaxRows(0);
        ShowFailure(windowTitle(), QStringLiteral("외상 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmOisang")));
    }
    // Reached after a failed read as well, so the recordset is closed and the wait cursor taken
    // back on both paths.
    CloseRs(rs);
    QApplication::restoreOverrideCursor();

    // Connected after the list is filled, so filling does not trigger the label updates. Qt
    // reports rows from 0 and pick expects them from 1.
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { pick(r + 1); });
    connect(vaSpread1, &QTableWidget::cellClicked, this, [this] { ShowOiNames(); });
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this] { ShowOiNames(); });
    // The filter goes on every child because key events arrive first at whichever widget has the
    // focus; it also makes the two plain labels work as buttons.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    vaSpread1->setFocus();
}

// Builds the label from hidden columns 19 to 21, which hold the names singly and unpadded, unlike
// the joined text in column 2. Without a current row, currentRow is -1, r becomes 0 and the label
// stays empty.
void frmOisang::ShowOiNames()
{
    DspNameLbl->clear();
    const int r = vaSpread1->currentRow() + 1;
    if (r <= 0) return;
    DspNameLbl->setText(gsSprText(vaSpread1, r, 19) + QStringLiteral(", ") + gsSprText(vaSpread1, r, 20) + QStringLiteral(", ") +
                        gsSprText(vaSpread1, r, 21));
}

// Works in three stages: read the chit into the globals, refuse it or restore the saved copies,
// and only then set the reuse globals. Each return of false after the read must put both copies
// back.
bool frmOisang::pick(int row)
{
    if (row < 1 || row > vaSpread1->MaxRows()) return false;
    const Currency chtNo = num(gsSprText(vaSpread1, row, 1));
    // Read into copies first: a chit that cannot be taken over leaves the sale records as they were.
    const PanChitRow keepChit = gtPanChit;
    const PanGodsRows keepGods = gtPanGods;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearPanChit();
    ClearPanGods();
    try {
        // The chit and its lines in one read.
        const QList<StoredChit> read = gbValidYyMm(m_yymm)
            ? ReadStoredChits(gAdoMain, gsMonTableSuffix(m_yymm), QStringLiteral("C.PctDate=? And C.PctChtNo=?"), {m_date, QVariant::fromValue(chtNo)}, false)
            : QList<StoredChit>{};
        if (!read.isEmpty()) {
            gtPanChit = read.front().header;
            gtPanGods = read.front().lines;
        }
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("외상 전표를 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmOisang")));
        // Zero is the mark for no chit, so a failed read runs into the restoring branch below.
        gtPanChit.PctChtNo = 0;
    }
    QApplication::restoreOverrideCursor();
    if (!gtPanChit.PctCard.isZero() || gtPanChit.PctChtNo == 0) {
        gtPanChit = keepChit;
        gtPanGods = keepGods;
        return false;
    }
    // A refund chit, or a chit with returns, is no credit left to collect: its take-over would pay it out again.
    bool refused = true;
    // refused starts out true, so a check that fails with a database error counts as a refusal;
    // only an empty refusal text lets the chit through.
    try {
        const QString refusal = gsBooksTakeOverRefusal(gtPanChit.PctDate, gtPanChit.PctChtNo);
        if (!refusal.isEmpty()) MsgBox(refusal, vbInformation, QStringLiteral("외상회수불가"));
        refused = !refusal.isEmpty();
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("외상 전표를 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmOisang")));
    }
    if (refused) {
        gtPanChit = keepChit;
        gtPanGods = keepGods;
        return false;
    }
    // Set only after every check has passed, so a refused pick leaves no reuse request behind for
    // the payment.
    glReuseChtNo = qint32(chtNo.wholeTrunc());
    giReuseChtNo = 1;
    gcOisangTrsNo = num(gsSprText(vaSpread1, row, 17));
    accept();
    return true;
}

// Returning true keeps the event from the widget. The result of pick is not needed here: on
// success it has closed the dialog, otherwise the list stays open for another choice.
bool frmOisang::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdOK && event->type() == QEvent::MouseButtonRelease) {
        pick(vaSpread1->currentRow() + 1);
        return true;
    }
    if (watched == cmdExit && event->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    // Fills the label when the grid gains focus, which covers the first row selected before the
    // signals were connected. The event still goes on to the grid.
    if (watched == vaSpread1 && event->type() == QEvent::FocusIn) ShowOiNames();
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pick(vaSpread1->currentRow() + 1);
        return true;
    }
    return false;
}

// Blocks until the dialog closes. Nothing is returned; the choice is found in the globals set by
// pick.
void ShowOisang()
{
    frmOisang f(QApplication::activeWindow());
    f.exec();
}
