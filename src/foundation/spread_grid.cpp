/*
 * Puts a 1-based, address-driven interface on QTableWidget: callers set a row and column, and
 * perhaps a block, then read or change what stands there. Getters look at the single current cell,
 * while the formatting setters go over the whole addressed block. Column widths are kept in
 * m_colWidths in character units and become pixels either directly or through a fit that shares
 * out the viewport. Numbers parsed from cells are cached until the model signals a change. The
 * free functions at the end clear a grid, widen its window, and store or reload its widths per
 * user.
 */
#include "foundation/spread_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <stdexcept>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
// In the grid's own width units, not pixels; setMaxCols gives it to the columns it adds.
constexpr double kDefaultColWidth = 8;
constexpr qint32 kWhite = 16777215;
constexpr int kColSizeWidth = 1000; // width of the stored ColSize text
}

SpreadGrid::SpreadGrid(QWidget *parent) : QTableWidget(parent)
{
    // m_settingWidth is up while setColWidth and fitColumns size the sections themselves. Without
    // that check a fit would write its pixel results back into the kept widths, and the next fit
    // would start from those.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int newSize) {
        // A width the user drags is kept in the grid's own units, so it is stored as the user left it.
        if (m_settingWidth || index < 0 || index >= m_colWidths.size()) return;
        // Kept to two decimals: at 9 pixels a unit, a drag to 100 pixels is stored as 11.11.
        m_colWidths[index] = qRound(newSize / pixelsPerUnit() * 100) / 100.0;
    });
    // Every change of a cell, however made (code, the cashier's editor, a sort), reaches the model's signals.
    const QAbstractItemModel *m = model();
    // A data change names its range, so just those cells are forgotten; the structural signals
    // below move cells to other slots, so they drop the whole cache.
    connect(m, &QAbstractItemModel::dataChanged, this, &SpreadGrid::forgetNumbers);
    const auto forgetAll = [this] { m_numbers.clear(); };
    connect(m, &QAbstractItemModel::rowsInserted, this, forgetAll);
    connect(m, &QAbstractItemModel::rowsRemoved, this, forgetAll);
    connect(m, &QAbstractItemModel::rowsMoved, this, forgetAll);
    connect(m, &QAbstractItemModel::columnsInserted, this, forgetAll);
    connect(m, &QAbstractItemModel::columnsRemoved, this, forgetAll);
    connect(m, &QAbstractItemModel::columnsMoved, this, forgetAll);
    connect(m, &QAbstractItemModel::layoutChanged, this, forgetAll);
    connect(m, &QAbstractItemModel::modelReset, this, forgetAll);
    // A list read anew brings rows whose cells the columns are fitted to, once they are written.
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_fitToView) scheduleFit();
    });
}

// The model outlives this part of the grid and still signals while the table widget takes it down.
SpreadGrid::~SpreadGrid() { disconnect(model(), nullptr, this, nullptr); }

// Parses a cell's text on the first request and answers from the cache after that. Slots run row
// by row: row 2, column 3 of a grid with 5 columns is slot 1 * 5 + 2 = 7. An address outside the
// grid and a cell without an item both give a default Currency.
Currency SpreadGrid::cellNumber(int row, int col) const
{
    const int rows = MaxRows(), cols = MaxCols();
    if (row < 1 || row > rows || col < 1 || col > cols) return Currency();
    // The cache is built here on the first read after a clear; the size has to match the grid
    // before a slot is indexed.
    if (m_numbers.size() != qsizetype(rows) * cols) m_numbers = QVector<KeptNumber>(qsizetype(rows) * cols);
    KeptNumber &n = m_numbers[qsizetype(row - 1) * cols + (col - 1)];
    if (!n.known) {
        const QTableWidgetItem *it = item(row - 1, col - 1);
        n.value = it ? gcValOrZero(it->text()) : Currency();
        n.known = true;
    }
    return n.value;
}

void SpreadGrid::forgetNumbers(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Beyond saving work, this keeps the loop below from indexing a vector that has no slots yet.
    if (m_numbers.isEmpty()) return;
    // An invalid corner gives no range to walk, so everything is forgotten.
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        m_numbers.clear();
        return;
    }
    const int cols = MaxCols();
    for (int r = qMax(0, topLeft.row()); r <= bottomRight.row() && r < MaxRows(); ++r)
        for (int c = qMax(0, topLeft.column()); c <= bottomRight.column() && c < cols; ++c)
            m_numbers[qsizetype(r) * cols + c].known = false;
}

// Adds thousands commas to a plain decimal number and returns other text unchanged, also text that
// already has commas. "-1234567.50" splits into "-", "1234567" and ".50"; a comma goes in where
// the digits left are a multiple of three, at 6 and 3, giving "-1,234,567.50". Spaces around a
// number are dropped.
QString gsGroupedNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)([0-9]+)(\\.[0-9]*)?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return text;
    const QString whole = m.captured(2);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += u',';
        grouped += whole[i];
    }
    return m.captured(1) + grouped + m.captured(3);
}

// Only the painted text is grouped. The item keeps its own text, which is what Value and
// cellNumber read.
QString NumberCellDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() == QMetaType::QString) return gsGroupedNumberText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}

void NumberCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call goes first because it takes over an alignment stored in the cell, which would
    // otherwise replace the one set here.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void SpreadGrid::setNumberCol(int col)
{
    if (col < 1 || col > MaxCols()) return;
    // One delegate serves all number columns. The grid is its parent and deletes it, since
    // setItemDelegateForColumn takes no ownership.
    if (!m_numberDelegate) m_numberDelegate = new NumberCellDelegate(this);
    setItemDelegateForColumn(col - 1, m_numberDelegate);
}

void SpreadGrid::setMaxRows(int n) { setRowCount(qMax(0, n)); }

// m_colWidths holds one entry per column, and setColWidth refuses a column beyond its size, so the
// resize has to come before the loop. Growing from 3 to 5 columns gives the default to columns 4
// and 5 and leaves the first three as they were.
void SpreadGrid::setMaxCols(int n)
{
    n = qMax(0, n);
    const int old = int(m_colWidths.size());
    setColumnCount(n);
    m_colWidths.resize(n);
    for (int c = old; c < n; ++c) setColWidth(c + 1, kDefaultColWidth);
}

// One unit is the width of a "0" plus one pixel, at least 2, so dividing by it is always possible.
// It follows the font: the same kept width gives other pixels under another font.
double SpreadGrid::pixelsPerUnit() const { return qMax(1, fontMetrics().horizontalAdvance(u'0')) + 1.0; }

// Lists the addressed cells 0-based, with the column in x and the row in y. The second row and
// column count only in block mode, and -1 stands for the whole axis. A block from 5 to 2 is turned
// round to 2 to 5, then clipped to the grid. Row 0 alone becomes 1 to 0, an empty range, so the
// block setters never touch headers.
QVector<QPoint> SpreadGrid::addressed() const
{
    auto range = [](int a, int b, bool block, int max, int &lo, int &hi) {
        if (a == -1 || (block && b == -1)) {
            lo = 1;
            hi = max;
            return;
        }
        lo = a;
        hi = block ? b : a;
        if (lo > hi) std::swap(lo, hi);
        lo = qMax(lo, 1);
        hi = qMin(hi, max);
    };
    int r1, r2, c1, c2;
    range(m_row, m_row2, m_blockMode, MaxRows(), r1, r2);
    range(m_col, m_col2, m_blockMode, MaxCols(), c1, c2);
    QVector<QPoint> cells;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) cells << QPoint(c - 1, r - 1);
    return cells;
}

// QTableWidget has no item for a cell nobody has written, so one is made on demand and the table
// owns it from then on. The address must lie inside the grid; addressed() and the checks in
// setValue see to that.
QTableWidgetItem *SpreadGrid::itemAt(int row0, int col0)
{
    QTableWidgetItem *it = item(row0, col0);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row0, col0, it);
    }
    return it;
}

void SpreadGrid::setAction(int action)
{
    // Clearing visits existing items only, as a cell without one already reads as empty.
    if (action == ActionClearText) {
        for (const QPoint &p : addressed())
            if (QTableWidgetItem *it = item(p.y(), p.x())) it->setText(QString());
    } else if (action == ActionActiveCell) {
        if (m_row >= 1 && m_row <= MaxRows() && m_col >= 1 && m_col <= MaxCols()) setCurrentCell(m_row - 1, m_col - 1);
    }
}

bool SpreadGrid::Lock() const
{
    const QTableWidgetItem *it = item(m_row - 1, m_col - 1);
    // A cell without an item reads as unlocked, and so does an address outside the cells.
    return it && !(it->flags() & Qt::ItemIsEditable);
}

void SpreadGrid::setLock(bool locked)
{
    for (const QPoint &p : addressed()) {
        // The flag needs an item to hold it, so locking or unlocking a block fills its empty cells
        // with items.
        QTableWidgetItem *it = itemAt(p.y(), p.x());
        it->setFlags(locked ? it->flags() & ~Qt::ItemIsEditable : it->flags() | Qt::ItemIsEditable);
    }
}

qint32 SpreadGrid::BackColor() const
{
    const QTableWidgetItem *it = item(m_row - 1, m_col - 1);
    // A background never set has the NoBrush style, and its colour would read as black; it is
    // answered as white instead.
    if (!it || it->background().style() == Qt::NoBrush) return kWhite;
    return glVbColor(it->background().color());
}

void SpreadGrid::setBackColor(qint32 vbColor)
{
    const QColor c = gVbColor(vbColor);
    for (const QPoint &p : addressed()) itemAt(p.y(), p.x())->setBackground(c);
}

qint32 SpreadGrid::ForeColor() const
{
    const QTableWidgetItem *it = item(m_row - 1, m_col - 1);
    if (!it || it->foreground().style() == Qt::NoBrush) return 0;
    return glVbColor(it->foreground().color());
}

void SpreadGrid::setForeColor(qint32 vbColor)
{
    const QColor c = gVbColor(vbColor);
    for (const QPoint &p : addressed()) itemAt(p.y(), p.x())->setForeground(c);
}

// Row 0 reads the column headings and column 0 the row headings. The corner, 0 and 0, finds no
// item and gives an empty text.
QString SpreadGrid::Value() const
{
    const QTableWidgetItem *it = nullptr;
    if (m_row == 0 && m_col >= 1) it = horizontalHeaderItem(m_col - 1);
    else if (m_col == 0 && m_row >= 1) it = verticalHeaderItem(m_row - 1);
    else it = item(m_row - 1, m_col - 1);
    return it ? it->text() : QString();
}

// Writes the one current address even in block mode. Addresses outside the grid, and the corner,
// are passed over.
void SpreadGrid::setValue(const QString &text)
{
    if (m_row == 0 && m_col >= 1 && m_col <= MaxCols()) {
        QTableWidgetItem *h = horizontalHeaderItem(m_col - 1);
        if (!h) setHorizontalHeaderItem(m_col - 1, h = new QTableWidgetItem);
        h->setText(text);
    } else if (m_col == 0 && m_row >= 1 && m_row <= MaxRows()) {
        QTableWidgetItem *h = verticalHeaderItem(m_row - 1);
        if (!h) setVerticalHeaderItem(m_row - 1, h = new QTableWidgetItem);
        h->setText(text);
    } else if (m_row >= 1 && m_row <= MaxRows() && m_col >= 1 && m_col <= MaxCols()) {
        itemAt(m_row - 1, m_col - 1)->setText(text);
    }
}

bool SpreadGrid::FontBold() const
{
    const QTableWidgetItem *it = item(m_row - 1, m_col - 1);
    return it && it->font().bold();
}

void SpreadGrid::setFontBold(bool bold)
{
    for (const QPoint &p : addressed()) {
        QTableWidgetItem *it = itemAt(p.y(), p.x());
        // A copy of the cell's font is changed and put back, so its family and size stay.
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

void SpreadGrid::setCheckBoxCells()
{
    for (const QPoint &p : addressed()) {
        QTableWidgetItem *it = itemAt(p.y(), p.x());
        it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // Qt draws the box only once the cell holds a check state. Calling this again on checked
        // cells clears them.
        it->setCheckState(Qt::Unchecked);
    }
}

bool SpreadGrid::Checked() const
{
    const QTableWidgetItem *it = item(m_row - 1, m_col - 1);
    return it && it->checkState() == Qt::Checked;
}

void SpreadGrid::setChecked(bool on)
{
    for (const QPoint &p : addressed()) itemAt(p.y(), p.x())->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Reorders whole rows from row1 to row2, both included and clipped to the grid. The items
// themselves move, so colours, fonts, locks and check marks travel with their text. Keys compare
// as text, so "10" comes before "9" when ascending, and rows equal in every key keep their order.
void SpreadGrid::sortBlock(int row1, int row2, const QList<SortKey> &keys)
{
    row1 = qMax(1, row1);
    row2 = qMin(MaxRows(), row2);
    if (row2 <= row1) return;
    struct Line {
        QList<QTableWidgetItem *> items;
        bool hidden;
    };
    QList<Line> lines;
    for (int r = row1; r <= row2; ++r) {
        Line l{{}, isRowHidden(r - 1)};
        // takeItem hands the item over without deleting it, so each one must go back through
        // setItem below. A cell without an item travels as null and ends as an empty cell.
        for (int c = 0; c < MaxCols(); ++c) l.items << takeItem(r - 1, c);
        lines << l;
    }
    auto text = [](const Line &l, int col) {
        // A key column outside the grid reads as empty in every row and so decides nothing.
        const QTableWidgetItem *it = col >= 1 && col <= l.items.size() ? l.items[col - 1] : nullptr;
        return it ? it->text() : QString();
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const Line &a, const Line &b) {
        // A later key is asked only when the earlier ones tie. A full tie must return false, since
        // the sort needs a strict order.
        for (const SortKey &k : keys) {
            const int c = QString::compare(text(a, k.col), text(b, k.col));
            if (c != 0) return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    for (int i = 0; i < lines.size(); ++i) {
        for (int c = 0; c < lines[i].items.size(); ++c) setItem(row1 - 1 + i, c, lines[i].items[c]);
        setRowHidden(row1 - 1 + i, lines[i].hidden);
    }
}

double SpreadGrid::ColWidth(int col) const
{
    // The kept units, not the pixels on screen, so a fit does not change the answer.
    return col >= 1 && col <= m_colWidths.size() ? m_colWidths[col - 1] : 0;
}

void SpreadGrid::setColWidth(int col, double width)
{
    // -1 stands for every column, as it does for rows and columns in addressed().
    if (col == -1) {
        for (int c = 1; c <= MaxCols(); ++c) setColWidth(c, width);
        return;
    }
    if (col < 1 || col > m_colWidths.size()) return;
    width = qMax(0.0, width);
    m_colWidths[col - 1] = width;
    m_settingWidth = true;
    setColumnWidth(col - 1, qRound(width * pixelsPerUnit()));
    m_settingWidth = false;
    // While fitting is on, the pixels just set are provisional and the new width counts as this
    // column's share in the coming fit.
    if (m_fitToView) scheduleFit();
}

void SpreadGrid::setFitToView(bool on)
{
    m_fitToView = on;
    // One line a row: a text cut short shows as much of itself as fits, not its first word.
    setWordWrap(!on);
    if (on) fitColumns();
}

bool SpreadGrid::viewportEvent(QEvent *event)
{
    // The width settles after scroll bars and row numbers have taken their room: fitted once it has.
    if (event->type() == QEvent::Resize && m_fitToView) scheduleFit();
    return QTableWidget::viewportEvent(event);
}

void SpreadGrid::scheduleFit()
{
    // A loop of setColWidth calls or row inserts queues one fit, which runs when control returns
    // to the event loop. The timer is bound to the grid and lapses if the grid is deleted first.
    if (m_fitPending) return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] { fitColumns(); });
}

int SpreadGrid::headerWidthNeeded(int col0) const
{
    const QHeaderView *h = horizontalHeader();
    const QTableWidgetItem *item = horizontalHeaderItem(col0);
    const QString text = item ? item->text() : QString();
    QFont bold = h->font();
    bold.setBold(true);
    const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
    // The larger of Qt's own hint and the caption measured in bold, with a margin on each side and
    // 4 pixels to spare.
    return qMax(h->sectionSizeHint(col0), QFontMetrics(bold).horizontalAdvance(text) + margins);
}

int SpreadGrid::columnWidthNeeded(int col0) const
{
    // The heading sets the floor, also for a column with no cells. Qt works its hint out from the
    // rows in view and a limited number beyond them.
    return qMax(headerWidthNeeded(col0), sizeHintForColumn(col0));
}

int SpreadGrid::widthNeeded() const
{
    // The scroll bar's room is counted even while the bar is not showing, so rows added later do
    // not squeeze the columns.
    int w = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (!verticalHeader()->isHidden()) w += verticalHeader()->sizeHint().width();
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c) && m_colWidths.value(c) > 0) w += columnWidthNeeded(c);
    return w;
}

// True when every filled cell in the shown rows consists of digits and the listed signs: "12:30"
// and "-1,200" pass, while one "A12" makes it a text column. A column with no filled cell gives
// false and may therefore be narrowed.
bool SpreadGrid::holdsFigures(int col0) const
{
    static const QRegularExpression figures(QStringLiteral("^[0-9 ,.:/+*~()%-]*$"));
    bool any = false;
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r)) continue;
        const QString text = model()->index(r, col0).data(Qt::DisplayRole).toString().trimmed();
        if (text.isEmpty()) continue;
        if (!figures.match(text).hasMatch()) return false;
        any = true;
    }
    return any;
}

// Shares the viewport among the visible columns in proportion to their kept units. First the
// needed widths are cut down if their sum is too large, then columns whose share falls below their
// need are fixed at that need, and the others divide what remains.
void SpreadGrid::fitColumns()
{
    // Lowered before the early return; if it stayed up after fitting was switched off, scheduleFit
    // would refuse every later request.
    m_fitPending = false;
    if (!m_fitToView) return;
    QList<int> cols;
    double units = 0;
    for (int c = 0; c < columnCount(); ++c) {
        // A width of 0 counts as hidden: such a column takes no share and is not resized.
        if (isColumnHidden(c) || m_colWidths.value(c) <= 0) continue;
        cols << c;
        units += m_colWidths[c];
    }
    if (cols.isEmpty()) return;
    int avail = viewport()->width();
    // Rows still to come may bring the vertical scroll bar: its room is kept free from the start.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !verticalScrollBar()->isVisible())
        avail -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    QVector<int> need(cols.size()), header(cols.size());
    int needed = 0, widest = 0;
    for (int i = 0; i < cols.size(); ++i) {
        need[i] = columnWidthNeeded(cols[i]);
        header[i] = headerWidthNeeded(cols[i]);
        needed += need[i];
        widest = qMax(widest, need[i]);
    }
    if (needed > avail) {
        // Not every column's cells fit: the widest give way first, down to one common width, none narrower
        // than its header. Narrow columns (times, numbers, amounts) keep their cells whole, and so do the
        // columns of figures (codes, numbers, amounts, times) while the texts alone can give way enough: a
        // figure cut short reads as another.
        QVector<bool> yields(cols.size(), true);
        for (int i = 0; i < cols.size(); ++i) yields[i] = !holdsFigures(cols[i]);
        // The summed width if yielding columns were cut to cap, each no narrower than its heading.
        // A cap of 0 gives the least they can take together.
        auto total = [&](int cap) {
            int sum = 0;
            for (int i = 0; i < cols.size(); ++i) sum += yields[i] ? qMax(header[i], qMin(need[i], cap)) : need[i];
            return sum;
        };
        // Even with the text columns at heading width the figures do not fit, so all columns have
        // to yield.
        if (total(0) > avail) yields.fill(true);
        // Searches for the largest cap whose total still fits. With needs of 300, 100 and 50,
        // small headings and 330 pixels, it ends at 180, since 180 + 100 + 50 = 330. If not even a
        // cap of 0 fits, lo stays 0 and the columns get their heading widths.
        int lo = 0, hi = widest;
        while (lo < hi) {
            // Rounded up, because with hi one above lo a mid rounded down would equal lo and the
            // loop would never end.
            const int mid = (lo + hi + 1) / 2;
            if (total(mid) <= avail) lo = mid;
            else hi = mid - 1;
        }
        for (int i = 0; i < cols.size(); ++i)
            if (yields[i]) need[i] = qMax(header[i], qMin(need[i], lo));
    }
    QVector<int> px(cols.size(), 0);
    QVector<bool> atLeast(cols.size(), false);
    int rest = avail;
    double restUnits = units;
    // Columns whose share would cut their header or their cells keep what those need; the others share the rest.
    for (bool changed = true; changed;) {
        // Fixing one column leaves less for the rest, so the passes repeat until none changes.
        // Take 300 pixels, equal units and needs of 80, 40 and 150: each share is 100, so the
        // third is fixed at 150. The next pass offers 75, so the first is fixed at 80, and the
        // second gets the remaining 70.
        changed = false;
        for (int i = 0; i < cols.size(); ++i) {
            if (atLeast[i] || restUnits <= 0) continue;
            if (rest * m_colWidths[cols[i]] / restUnits < need[i]) {
                atLeast[i] = true;
                px[i] = need[i];
                rest -= need[i];
                restUnits -= m_colWidths[cols[i]];
                changed = true;
            }
        }
    }
    int used = 0, last = -1;
    for (int i = 0; i < cols.size(); ++i) {
        if (atLeast[i]) continue;
        // Shares are cut to whole pixels, so they may add up to less than the rest.
        px[i] = restUnits > 0 ? int(rest * m_colWidths[cols[i]] / restUnits) : 0;
        used += px[i];
        last = i;
    }
    // The last sharing column takes the pixels lost to rounding: 100 over three equal columns
    // gives 33, 33 and 34.
    if (last >= 0) px[last] += qMax(0, rest - used);
    m_settingWidth = true;
    for (int i = 0; i < cols.size(); ++i) setColumnWidth(cols[i], px[i]);
    m_settingWidth = false;
}

void WidenForGrids(QWidget *window, const QList<const SpreadGrid *> &grids)
{
    int need = 0;
    // The neediest grid decides, not the sum of them all.
    for (const SpreadGrid *g : grids) need = qMax(need, g->widthNeeded());
    if (const QLayout *box = window->layout()) need += box->contentsMargins().left() + box->contentsMargins().right();
    const QScreen *screen = window->screen();
    // The window is only ever widened, never narrowed.
    if (!screen || need <= window->width()) return;
    const QRect room = screen->availableGeometry();
    const int width = qMin(need, room.width());
    // With equal minimum and maximum widths a plain resize would be held at the old width, so the
    // fixed width itself is changed.
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(width);
    else
        window->resize(width, window->height());
    // A window already placed is centred again, as growing to the right could push it off the
    // screen; one not yet placed is left for its first showing.
    if (window->testAttribute(Qt::WA_Moved)) window->move(room.center() - window->rect().center());
}

// Moves the grid's current address to this cell and leaves it there, as SetSprText does, so a
// caller relying on its own row and column must set them again.
QString gsSprText(SpreadGrid *grid, qint32 row, qint32 col)
{
    grid->setRow(row);
    grid->setCol(col);
    return gsVal(grid->Value());
}

void SetSprText(SpreadGrid *grid, qint32 row, qint32 col, const QString &text)
{
    grid->setRow(row);
    grid->setCol(col);
    grid->setValue(text);
}

// Empties, unlocks and whitens every cell, then makes the first one current. Headings, fonts and
// text colours stay. With no rows, the block 1 to 0 clips to nothing, so an empty grid does no
// harm.
void ClearSpr(SpreadGrid *grid)
{
    grid->setRow(1);
    grid->setRow2(grid->MaxRows());
    grid->setCol(1);
    grid->setCol2(grid->MaxCols());
    grid->setBlockMode(true);
    grid->setAction(SpreadGrid::ActionClearText);
    grid->setLock(false);
    grid->setBackColor(kWhite);
    // Block mode has to go off again, or the caller's next setter would act on the whole block
    // instead of one cell.
    grid->setBlockMode(false);

    grid->setRow(1);
    grid->setRow2(grid->MaxRows());
    grid->setCol(1);
    grid->setCol2(2);
    grid->setBlockMode(true);
    grid->setLock(false);
    grid->setBlockMode(false);

    grid->setRow(1);
    grid->setCol(1);
    grid->setAction(SpreadGrid::ActionActiveCell);
}

namespace {
SqlStatement colSizeWhere(const QString &head, const QString &gridName)
{
    // Without a connection there is no backend to ask, so the SQLite form is built.
    const DbBackend b = gAdoMain ? gAdoMain->backend() : DbBackend::SQLite;
    return SqlStatement(head + QStringLiteral(" Where %1 And %2")
                                   .arg(SqlDialect::textEquals(b, QStringLiteral("ColUser")), SqlDialect::textEquals(b, QStringLiteral("ColName"))),
                        {gsLogID, gridName});
}
} // namespace

// Stored widths are applied all together or not at all: unless there is exactly one word per
// column, the grid keeps the widths it has. A text saved with 5 columns is thus ignored by a grid
// that now has 6.
void LoadColSize(SpreadGrid *grid, const QString &gridName)
{
    gsSqlStmt = colSizeWhere(QStringLiteral("Select * from ColSize"), gridName);
    RsPtr rs;
    QString text;
    // A grid whose widths cannot be read keeps its designed widths, as the other readers do.
    try {
        if (glOpenRs(gAdoMain, rs, gsSqlStmt) > 0) text = gsVal(rs->field(QStringLiteral("ColSize")));
    } catch (const DbError &) {
        text.clear();
    }
    // Outside the try block, so the recordset is closed after a failed read too.
    CloseRs(rs);
    if (text.isEmpty()) return;
    QStringList words;
    qint16 n = 0;
    try {
        n = giSplitWords(text, words);
    } catch (const std::out_of_range &) {
        return;
    }
    if (n == 0 || n != grid->MaxCols()) return;
    grid->setRow(-1);
    for (int c = 1; c <= n; ++c) grid->setColWidth(c, gdReadNumber(words[c - 1]));
}

void SaveColSize(SpreadGrid *grid, const QString &gridName)
{
    grid->setRow(-1);
    QString widths;
    // Widths go into one text in column order, parted by spaces, the form LoadColSize splits
    // again.
    for (int c = 1; c <= grid->MaxCols(); ++c) widths += gsDoubleText(grid->ColWidth(c)) + u' ';
    widths = gsTrim(widths);

    // A local copy, so that begin, both statements and the commit or rollback all go to the same
    // connection.
    const DbConn conn = gAdoMain;
    // Delete and insert form one transaction, so a failed insert brings the old row back.
    if (!conn || !conn->beginTrans()) return;
    gsSqlStmt = colSizeWhere(QStringLiteral("Delete from ColSize"), gridName);
    bool ok = conn->execute(gsSqlStmt);
    if (ok) {
        gsSqlStmt = SqlStatement(QStringLiteral("Insert into ColSize(ColUser, ColName, ColSize) Values(?, ?, ?)"), {gsLogID, gridName, widths});
        // Too long for the column: refused on every backend alike, and the old row stays.
        ok = widths.size() <= kColSizeWidth && conn->execute(gsSqlStmt);
    }
    if (ok) ok = conn->commitTrans();
    else conn->rollbackTrans();
}
