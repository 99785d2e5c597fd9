/*
 * Lets the user pick one row of a loaded list by moving, searching or jumping, and hands the
 * result back through globals, with giFormOk telling the caller whether a row was chosen. A
 * derived window sets up its columns, calls FinishFrameLoad and fills the list between BeginFill
 * and EndFill. Buttons and filtered keys lead to the same methods, which count rows from 1 and ask
 * the derived window's virtual methods what to search and read. Choosing and cancelling both end
 * in done(), which settles giFormOk and stores the column widths. The global giHelpOpening makes
 * activate() close this window while another is opening.
 */
#include "foundation/code_lookup_frm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
constexpr int kPage = 18;

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter could click one of them; here Enter
    // belongs to the event filter.
    b->setAutoDefault(false);
    return b;
}

// A value gcVal throws on becomes a default Currency, so one unreadable cell does not break off a
// jump.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}
} // namespace

CodeLookupFrm::CodeLookupFrm(const QString &name, const QString &caption, const QString &prefix, const QString &movePrefix,
                             QSize sizeTwips, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(sizeTwips.width() / TwipsPerPixel, sizeTwips.height() / TwipsPerPixel);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->setSpacing(4);

    auto *top = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral(" 찾아보기"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    StartTxt = new QLineEdit(this);
    StartTxt->setObjectName(prefix + QStringLiteral("StartTxt"));
    SeekCmd = button(prefix + QStringLiteral("SeekCmd"), QStringLiteral("찾기"), this);
    SeekCmd->setToolTip(QStringLiteral("Enter,F4(PgDn),F2,F3"));
    EnterCmd = button(prefix + QStringLiteral("EnterCmd"), QStringLiteral("선택"), this);
    top->addWidget(Label1);
    top->addWidget(StartTxt, 1);
    top->addWidget(SeekCmd);
    top->addWidget(EnterCmd);
    box->addLayout(top);

    optionBar = new QHBoxLayout();
    box->addLayout(optionBar);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(20);
    box->addWidget(vaSpread1, 1);

    auto *moves = new QHBoxLayout();
    HomeCmd = button(movePrefix + QStringLiteral("HomeCmd"), QStringLiteral("처음"), this);
    PgupCmd = button(movePrefix + QStringLiteral("PgupCmd"), QStringLiteral("PUp"), this);
    UpCmd = button(movePrefix + QStringLiteral("UpCmd"), QStringLiteral("위로"), this);
    DnCmd = button(movePrefix + QStringLiteral("DnCmd"), QStringLiteral("아래"), this);
    PgdnCmd = button(movePrefix + QStringLiteral("PgdnCmd"), QStringLiteral("PDn"), this);
    EndCmd = button(movePrefix + QStringLiteral("EndCmd"), QStringLiteral("끝에"), this);
    for (QPushButton *b : {HomeCmd, PgupCmd, UpCmd, DnCmd, PgdnCmd, EndCmd}) {
        b->setMaximumWidth(42);
        moves->addWidget(b);
    }
    InitColsRtn = button(QStringLiteral("InitColsRtn"), QStringLiteral("초기"), this);
    InitColsRtn->setMaximumWidth(46);
    moves->addWidget(InitColsRtn);
    moves->addStretch(1);
    InputCmd = button(prefix + QStringLiteral("InputCmd"), QStringLiteral("✔"), this);
    CancelCmd = button(prefix + QStringLiteral("CancelCmd"), QStringLiteral("✖"), this);
    InputCmd->setStyleSheet(QStringLiteral("color: #006000; font-weight: bold;"));
    CancelCmd->setStyleSheet(QStringLiteral("color: #A00000; font-weight: bold;"));
    for (QPushButton *b : {InputCmd, CancelCmd}) {
        b->setFixedSize(44, 30);
        moves->addWidget(b);
    }
    // The window's own buttons in a row of their own above the moves, so neither row is squeezed.
    buttonBar = new QHBoxLayout();
    box->addLayout(buttonBar);
    box->addLayout(moves);

    connect(HomeCmd, &QPushButton::clicked, this, &CodeLookupFrm::MoveFirst);
    connect(EndCmd, &QPushButton::clicked, this, &CodeLookupFrm::MoveLast);
    connect(UpCmd, &QPushButton::clicked, this, &CodeLookupFrm::MoveUp);
    connect(DnCmd, &QPushButton::clicked, this, &CodeLookupFrm::MoveDown);
    connect(PgupCmd, &QPushButton::clicked, this, &CodeLookupFrm::PageUp);
    connect(PgdnCmd, &QPushButton::clicked, this, &CodeLookupFrm::PageDown);
    // Unlike Enter in the start box, the button leaves the focus in the grid, where the grid's
    // keys act on the found row.
    connect(SeekCmd, &QPushButton::clicked, this, [this] {
        FindNext();
        vaSpread1->setFocus();
    });
    connect(EnterCmd, &QPushButton::clicked, this, &CodeLookupFrm::Choose);
    connect(InputCmd, &QPushButton::clicked, this, &CodeLookupFrm::Choose);
    connect(CancelCmd, &QPushButton::clicked, this, &CodeLookupFrm::Cancel);
    connect(InitColsRtn, &QPushButton::clicked, this, &CodeLookupFrm::InitCols);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // The signal counts rows from 0, SetCurrent from 1.
        SetCurrent(r + 1, 1);
        Choose();
    });
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    // Load, the frame's first steps.
    giHelpOpening = 0;
    InitHelpForm();
    // Until Choose succeeds, the caller must read "nothing chosen".
    giFormOk = 0;
    miChosen = 0;
}

void CodeLookupFrm::FinishFrameLoad()
{
    // The design widths must be read before LoadColSize applies the user's, or InitCols would put
    // back the user's widths instead. Column c is kept at index c - 1, and columns past the 100th
    // are not remembered.
    m_designWidths = QVector<double>(100, 0.0);
    for (int c = 1; c <= qMin(100, vaSpread1->MaxCols()); ++c) m_designWidths[c - 1] = vaSpread1->ColWidth(c);
    try {
        LoadColSize(vaSpread1, objectName());
    } catch (const DbError &) {
        // Missing widths leave the design widths.
    }
    m_designSize = size();
    // Key preview: the window sees the keys of its start box and grid first.
    StartTxt->installEventFilter(this);
    vaSpread1->installEventFilter(this);
}

// Override cursors stack in Qt, so each BeginFill needs exactly one EndFill, also when filling the
// list fails; otherwise the wait cursor stays and the grid does not repaint.
void CodeLookupFrm::BeginFill()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vaSpread1->setUpdatesEnabled(false);
}

void CodeLookupFrm::EndFill()
{
    vaSpread1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

int CodeLookupFrm::CurrentRow() const
{
    if (vaSpread1->MaxRows() <= 0) return 0;
    const int r = vaSpread1->currentRow();
    // Qt gives -1 when no cell is current; the 0 made of it lets FindNext start at row 1.
    return r < 0 ? 0 : r + 1;
}

void CodeLookupFrm::SetCurrent(int row, int col)
{
    if (row < 1 || row > vaSpread1->MaxRows()) return;
    vaSpread1->setCurrentCell(row - 1, qMax(0, col - 1));
}

void CodeLookupFrm::step(int delta, int times)
{
    const int rows = vaSpread1->MaxRows();
    if (rows <= 0) return;
    // With no current row the move counts from row 1, so MoveDown then lands on row 2 if there is
    // one.
    int r = qMax(1, CurrentRow());
    // Steps beyond either end do nothing, so a page move stops at the border: PageDown from row 50
    // of 60 ends on row 60.
    for (int i = 0; i < times; ++i) {
        if (delta < 0 && r >= 2) --r;
        else if (delta > 0 && r < rows) ++r;
    }
    SetCurrent(r, 1);
    vaSpread1->setFocus();
}

void CodeLookupFrm::MoveFirst()
{
    if (vaSpread1->MaxRows() <= 0) return;
    SetCurrent(1, 1);
    vaSpread1->setFocus();
}

void CodeLookupFrm::MoveLast()
{
    if (vaSpread1->MaxRows() <= 0) return;
    SetCurrent(vaSpread1->MaxRows(), 1);
    vaSpread1->setFocus();
}

void CodeLookupFrm::MoveUp() { step(-1, 1); }
void CodeLookupFrm::MoveDown() { step(1, 1); }
void CodeLookupFrm::PageUp() { step(-1, kPage); }
void CodeLookupFrm::PageDown() { step(1, kPage); }

void CodeLookupFrm::FindNext()
{
    const QString text = gsTrim(StartTxt->text());
    const QList<int> cols = SearchColumns();
    for (int r = CurrentRow() + 1; r <= vaSpread1->MaxRows(); ++r) {
        QString row;
        // The search columns are joined with spaces, so cells "12" and "Kim" are found by "12",
        // "Kim" or "12 Kim". Upper and lower case must match. An empty start box matches any row
        // and so just moves one row down. When nothing matches, the current row stays.
        for (int c : cols) row += gsSprText(vaSpread1, r, c) + u' ';
        if (row.contains(text)) {
            SetCurrent(r, FoundColumn());
            return;
        }
    }
}

// Zeroes the hand-back values when Choose has no row to read, so an earlier choice is not taken
// for a new one. Cancel does not call this; there giFormOk 0 is the signal.
void CodeLookupFrm::ClearChoice()
{
    gcHelpKey = Currency();
    gcHelpNo = Currency();
    giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
}

void CodeLookupFrm::Choose()
{
    const int r = CurrentRow();
    // ReadChoice fills the hand-back values itself and can refuse a row by returning false, which
    // keeps the window open.
    if (r < 1 || !ReadChoice(r)) {
        ClearChoice();
        return;
    }
    // Must be set before accept(), since that runs done(), which puts giFormOk back to 0 while
    // miChosen is 0.
    miChosen = 1;
    giFormOk = 1;
    accept();
}

void CodeLookupFrm::Cancel()
{
    giFormOk = 0;
    reject();
}

void CodeLookupFrm::InitCols()
{
    if (MsgBox(QStringLiteral("칼럼 사이즈를 초기화할까요 ?"), vbYesNo + vbQuestion, windowTitle()) != vbYes) return;
    // Changes just the grid; the restored widths are stored when the window closes and done()
    // saves them.
    for (int c = 1; c <= qMin(100, vaSpread1->MaxCols()); ++c) vaSpread1->setColWidth(c, m_designWidths.value(c - 1));
}

// Returns false only when another window is already being opened. The flag raised here is lowered
// here only if no jump box is installed; in that case giFormOk 0 keeps Jump from moving, although
// the result is still true.
bool CodeLookupFrm::ShowJumpBox()
{
    if (giHelpOpening != 0) return false;
    giHelpOpening = 1;
    if (gfnShowDirectGoFrm) {
        gfnShowDirectGoFrm();
    } else {
        giHelpOpening = 0;
        giFormOk = 0;
        giDirectGoOk = 0;
        ShowNotAvailable(QStringLiteral("바로가기"));
    }
    return true;
}

void CodeLookupFrm::Jump()
{
    if (!ShowJumpBox()) return;
    if (giFormOk == 1 && vaSpread1->MaxRows() > 0) {
        // Takes the first qualifying row from the top, which is the right one only while the list
        // is sorted by the order JumpQualifies tests. If none qualifies, the current row stays.
        for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
            if (JumpQualifies(r)) {
                SetCurrent(r, 1);
                break;
            }
        }
    }
    // The jump box answers through the same giFormOk that reports a choice, so its answer is
    // cleared before it can be taken for one.
    giFormOk = 0;
    vaSpread1->setFocus();
}

bool CodeLookupFrm::numberAtLeast(const QString &cell, const QVariant &value)
{
    return num(cell) >= num(value);
}

bool CodeLookupFrm::textNotBefore(const QString &cell, const QString &typed)
{
    const qint32 len = glByteLen(typed);
    // Cutting the cell makes a matching beginning count as equal: for typed "BC", "BBZ" is cut to
    // "BB" and fails, while "BCA" is cut to "BC" and passes. The 32767 limit keeps the length from
    // overflowing the 16-bit argument.
    return giAnsiStrComp(gsCutByte(gsTrim(cell), qint16(qMin<qint32>(len, 32767))), typed) >= 0;
}

// Returning true swallows a key, returning false lets the watched widget handle it as usual. Focus
// changes only recolour the start box and are passed on, as the box needs them itself.
bool CodeLookupFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StartTxt && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = StartTxt->palette();
        p.setColor(QPalette::Base, gVbColor(event->type() == QEvent::FocusIn ? 0x0080FFFF : 0x00FFFFFF));
        StartTxt->setPalette(p);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == StartTxt) {
        if (key == Qt::Key_Escape) {
            Cancel();
        } else if (enter) {
            // The focus stays in the box, so Enter again finds the next.
            FindNext();
        } else if (key == Qt::Key_F2 || key == Qt::Key_F3) {
            key == Qt::Key_F2 ? MoveUp() : MoveDown();
            // The move methods put the focus in the grid; taking it back lets the user go on
            // typing.
            StartTxt->setFocus();
        } else if (key == Qt::Key_F4 || key == Qt::Key_PageDown) {
            Choose();
        } else {
            return false;
        }
        return true;
    }
    if (watched != vaSpread1) return false;
    // The window's own keys come first, so a derived window can replace any of the grid keys
    // below.
    if (GridKey(ke)) return true;
    switch (key) {
    case Qt::Key_Escape: Cancel(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Choose(); return true;
    case Qt::Key_Home: MoveFirst(); return true;
    case Qt::Key_End: MoveLast(); return true;
    case Qt::Key_F2: SwitchOrder(); return true;
    // The slash and grave-accent keys, shifted or not.
    case Qt::Key_Slash:
    case Qt::Key_Question:
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: Jump(); return true;
    default: return false;
    }
}

void CodeLookupFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing a window usually activates it too; the pending flag joins both events into one
    // activate() call. The zero timer delays that call until control is back in the event loop.
    if (!m_activatePending) {
        m_activatePending = true;
        QTimer::singleShot(0, this, &CodeLookupFrm::activate);
    }
}

void CodeLookupFrm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends this event on losing activation as well, hence the isActiveWindow() test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !m_activatePending) {
        m_activatePending = true;
        QTimer::singleShot(0, this, &CodeLookupFrm::activate);
    }
}

void CodeLookupFrm::activate()
{
    m_activatePending = false;
    // The call was queued, so the window may have closed meanwhile. A rejected dialog also has
    // result 0, which is why visibility is tested too.
    if (!isVisible() || result() != 0 || miChosen) return;
    // Another window is being opened, so this one gives way: it lowers the flag and closes as not
    // chosen.
    if (giHelpOpening == 1) {
        giHelpOpening = 0;
        giFormOk = 0;
        reject();
        return;
    }
    Activated();
}

// Every way of closing ends here, the close box included.
void CodeLookupFrm::done(int r)
{
    // Covers closings that bypass Cancel, such as the close box, where giFormOk may hold a value
    // from elsewhere.
    if (miChosen == 0) giFormOk = 0;
    Unloading();
    // Read after Unloading(), so a derived window can still change the result, and put back after
    // SaveColSize, so that storing the widths cannot alter what the caller sees.
    const qint16 keep = giFormOk;
    SaveColSize(vaSpread1, objectName());
    giFormOk = keep;
    QDialog::done(r);
}
