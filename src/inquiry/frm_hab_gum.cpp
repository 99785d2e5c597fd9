/*
 * Adds up the chits by cashier, and by cashier and hour, and shows them in a modal window with
 * summary boxes under the grid. The work date gives three month suffixes; the month tables that
 * exist are joined into one query, and its rows fill the grid in the order they arrive. The boxes
 * are added up from the cashier rows during that same pass, and the cash total then goes into the
 * balance box together with the amounts read from InitGum. The window is a snapshot: the
 * constructor builds the widgets and loads once, and Escape closes it.
 */
#include "inquiry/frm_hab_gum.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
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
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace {

// VB colour values run blue, green, red from the high byte down, so 0x0000FFFF is full green and
// full red, which makes yellow.
constexpr qint32 kYellow = 0x0000FFFF;

// A zero amount leaves its box empty. The average box does not come through here and shows "0"
// instead.
QString boxText(Currency v) { return v.isZero() ? QString() : gsGumText(v, 1); }

} // namespace

// The test on chits also keeps a zero divisor out of the division. Sales of 10000 over 3 chits
// give 3333; 5 over 2 is 2.5 and goes to the even neighbour 2.
Currency gcHabGumAverage(Currency sales, Currency chits)
{
    if (sales.isZero() || chits.isZero()) return Currency();
    return (sales / chits).roundHalfEven();
}

QStringList gsHabGumMonths(qint16 year, qint16 month, qint16 day)
{
    // addMonths falls back to the last day of a shorter month: 31 March 2024 gives 29 February and
    // 30 April, so the list is 2402, 2403, 2404 and no month is skipped or doubled.
    const QDate d(year, month, day);
    QStringList out;
    for (const QDate &m : {d.addMonths(-1), d, d.addMonths(1)}) out << m.toString(QStringLiteral("yyMM"));
    return out;
}

frmHabGum::frmHabGum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHabGum"));
    setWindowTitle(QStringLiteral("합계금액조회"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("합계금액조회"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 4);
    title->setFont(tf);
    box->addWidget(title);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(12);
    vaSpread1->setMaxRows(0);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("성명 & 시간"), QStringLiteral("건수"),
                                          QStringLiteral("판매금액"), QStringLiteral("받은금액"), QStringLiteral("[봉투판매]"), QString(),
                                          QStringLiteral("객단가"), QStringLiteral("현금판매"), QStringLiteral("카드판매"),
                                          QStringLiteral("사내소비"), QStringLiteral("외상판매")});
    const double widths[] = {7, 20.87, 7.37, 13.12, 13.37, 15.5, 11, 14, 14.25, 14.12, 13.87, 13.5};
    for (int c = 1; c <= 12; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    // The table widget's own calls count columns from 0, while setColWidth and SetSprText count
    // from 1. This therefore hides column 7, where Form_Load puts the "1" mark of the cashier
    // rows.
    vaSpread1->setColumnHidden(6, true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->verticalHeader()->setDefaultSectionSize(24);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);

    auto *grid = new QGridLayout;
    QFont capFont(QStringLiteral("굴림체"), 12, QFont::Bold);
    QFont boxFont(QStringLiteral("굴림체"), 15, QFont::Bold);
    // One caption and its value share the logical column c, which takes the layout columns c*2 and
    // c*2+1: for c = 2 these are 4 and 5. The label pointer comes in by reference, so a lblSum
    // member is null until its own call has run.
    auto pair = [&](int r, int c, const char *capName, const QString &caption, QLabel *&l, const char *name) {
        auto *cap = new QLabel(caption, this);
        cap->setObjectName(QLatin1String(capName));
        cap->setFont(capFont);
        cap->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFont(boxFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(2115 / TwipsPerPixel);
        l->setStyleSheet(QStringLiteral("background-color: rgb(207,223,213);"));
        grid->addWidget(cap, r, c * 2);
        grid->addWidget(l, r, c * 2 + 1);
    };
    pair(0, 0, "Label2", QStringLiteral("건    수:"), lblSum1, "lblSum1");
    pair(0, 1, "Label11", QStringLiteral("판매금액:"), lblSum2, "lblSum2");
    pair(0, 2, "Label7", QStringLiteral("실 잔 액:"), lblSum3, "lblSum3");
    pair(1, 0, "Label8", QStringLiteral("봉투판매:"), lblSum4, "lblSum4");
    pair(1, 1, "Label3", QStringLiteral("객 단 가:"), lblSum5, "lblSum5");
    pair(1, 2, "Label5", QStringLiteral("현금판매:"), lblSum6, "lblSum6");
    pair(2, 0, "Label6", QStringLiteral("카드판매:"), lblSum7, "lblSum7");
    pair(2, 1, "Label10", QStringLiteral("사내소비:"), lblSum8, "lblSum8");
    pair(2, 2, "Label13", QStringLiteral("외상판매:"), lblSum9, "lblSum9");
    box->addLayout(grid);
    box->addWidget(new QLabel(QStringLiteral("종료:Esc"), this), 0, Qt::AlignRight);
    resize(12600 / TwipsPerPixel, 10455 / TwipsPerPixel);
    installEventFilter(this);
    // Key presses go to the widget with the focus, so the children need the filter as well as the
    // dialog. findChildren returns what exists at this point; a widget created further down would
    // miss it.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // Has to follow the building of the grid and the boxes, since it writes into both.
    Form_Load();
    WidenForGrids(this, {vaSpread1});
}

// Two lists of Select blocks grow side by side, one block per month table. The inner Selects group
// within a month and the outer ones group again over the months, so a cashier with 3 chits in one
// table and 4 in the next gets a single row of 7. One pass over the result then fills the grid and
// the totals.
void frmHabGum::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList cashierBlocks, hourBlocks;
    const QString sums = QStringLiteral(" Sum(A.PctHab) As PctHab, Sum(A.PctRGum) As PctRGum, Sum(A.PctMoney) As PctMoney,"
                                        " Sum(A.PctCard) As PctCard, Sum(A.PctOisang) As PctOisang, Sum(A.PctCSobi) As PctCSobi ");
    for (const QString &m : gsHabGumMonths(giWorkYear, giWorkMon, giWorkDay)) {
        const qint16 yymm = qint16(m.toInt());
        // A month whose table does not exist is left out, because naming it would fail the whole
        // union.
        if (gbPanChitTExists(QString(), yymm) == 0) continue;
        const QString table = gsMonTableName(QString(), QStringLiteral("PanChitT"), yymm);
        if (table.isEmpty()) continue;
        // The left join keeps chits whose cashier is not in PsnCode; they come out with a null
        // number and name. A row with a null PctSss3 is dropped as well, since a comparison with
        // null is not true in SQL. The table name goes into the text because a name cannot be
        // bound as a parameter.
        const QString from = QStringLiteral(" From %1 A Left Join PsnCode B On A.PctPsnKey = B.PcdKey Where A.PctSss3<>1 ").arg(table);
        cashierBlocks << QStringLiteral("Select 0 As Ord, 0 As PctWrtTime, B.PcdNo, B.PcdName, Count(A.PctChtNo) As PctChtNo,") + sums + from
                + QStringLiteral(" Group by B.PcdNo, B.PcdName");
        // The hour is the first two characters of the time as a number: "093015" gives 9.
        hourBlocks << QStringLiteral("Select 1 As Ord, Cast(substr(A.PctWrtTime,1,2) As Integer) As PctWrtTime, B.PcdNo, B.PcdName,"
                                     " Count(A.PctChtNo) As PctChtNo,")
                + sums + from + QStringLiteral(" Group by Cast(substr(A.PctWrtTime,1,2) As Integer), B.PcdNo, B.PcdName");
    }
    Currency tCount, tSales, tCash, tCard, tUse, tCredit;
    vaSpread1->setMaxRows(0);
    try {
        // Without a single month table the From clause would be empty, so the query is skipped:
        // the grid stays without rows and the totals stay zero, but the balance is still read
        // below.
        if (!cashierBlocks.isEmpty()) {
            const QString outerSums = QStringLiteral(" Sum(A.PctHab) As PctHab, Sum(A.PctRGum) As PctRGum, Sum(A.PctMoney) As PctMoney,"
                                                     " Sum(A.PctCard) As PctCard, Sum(A.PctOisang) As PctOisang, Sum(A.PctCSobi) As PctCSobi ");
            // UNION ALL matches columns by position, so both halves must list them in the same
            // order. Sorting by Ord first puts the cashier rows above the hour rows, which then
            // run by hour, cashier number and name.
            const QString sql = QStringLiteral("Select 0 As Ord, 0 As PctWrtTime, A.PcdNo, A.PcdName, Sum(A.PctChtNo) As PctChtNo,") + outerSums
                + QStringLiteral(" From (") + cashierBlocks.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") A Group by A.PcdNo, A.PcdName")
                + QStringLiteral(" UNION ALL Select 1 As Ord, A.PctWrtTime, A.PcdNo, A.PcdName, Sum(A.PctChtNo) As PctChtNo,") + outerSums
                + QStringLiteral(" From (") + hourBlocks.join(QStringLiteral(" UNION ALL "))
                + QStringLiteral(") A Group by A.PctWrtTime, A.PcdNo, A.PcdName Order by 1,2,3,4");
            RsPtr rs;
            const qint32 n = glOpenRs(gAdoPos, rs, SqlStatement(sql));
            vaSpread1->setMaxRows(n);
            int r = 0;
            for (; rs && !rs->eof(); rs->moveNext()) {
                ++r;
                auto f = [&](const char *name) { return gcVal(rs->field(QLatin1String(name))); };
                SetSprText(vaSpread1, r, 1, f("PcdNo").toString());
                const bool total = f("Ord").isZero();
                if (total) {
                    SetSprText(vaSpread1, r, 2, gsVal(rs->field(QStringLiteral("PcdName"))));
                    SetSprText(vaSpread1, r, 7, QStringLiteral("1"));
                } else {
                    const qint64 h = f("PctWrtTime").toInt64();
                    // Hour 9 reads "09:00 ~ 09:59"; a value outside 0 to 23 leaves the cell blank.
                    if (h >= 0 && h <= 23) {
                        const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
                        SetSprText(vaSpread1, r, 2, hh + QStringLiteral(":00 ~ ") + hh + QStringLiteral(":59"));
                    }
                }
                const Currency H = f("PctHab"), R = f("PctRGum"), M = f("PctMoney"), card = f("PctCard"), credit = f("PctOisang"),
                               use = f("PctCSobi"), count = f("PctChtNo");
                // What was received beyond the sales amount is taken off the money again: sales
                // 9500, received 10000 and money 10000 give 9500. With a sales sum of zero the
                // money counts as it stands. The figures are sums of the whole row, not of one
                // chit.
                const Currency cash = H.isZero() ? M : M + (H - R);
                SetSprText(vaSpread1, r, 3, count.toString());
                SetSprText(vaSpread1, r, 4, H.toString());
                SetSprText(vaSpread1, r, 5, R.toString());
                SetSprText(vaSpread1, r, 8, gcHabGumAverage(H, count).toString());
                SetSprText(vaSpread1, r, 9, cash.toString());
                SetSprText(vaSpread1, r, 10, card.toString());
                SetSprText(vaSpread1, r, 11, use.toString());
                SetSprText(vaSpread1, r, 12, credit.toString());
                if (total) {
                    for (int c = 1; c <= 12; ++c) {
                        // setBackColor paints the cell chosen by setRow and setCol, so a row is
                        // coloured cell by cell.
                        vaSpread1->setRow(r);
                        vaSpread1->setCol(c);
                        vaSpread1->setBackColor(kYellow);
                    }
                    // The hour rows hold the same chits again, split by hour; adding them too
                    // would double every box.
                    tCount += count;
                    tSales += H;
                    tCash += cash;
                    tCard += card;
                    tUse += use;
                    tCredit += credit;
                }
            }
            CloseRs(rs);
        }
        lblSum1->setText(boxText(tCount));
        lblSum2->setText(boxText(tSales));
        lblSum6->setText(boxText(tCash));
        lblSum7->setText(boxText(tCard));
        lblSum8->setText(boxText(tUse));
        lblSum9->setText(boxText(tCredit));
        // The average comes from the totals, not from the row averages: 10000 over 1 chit and 2000
        // over 4 chits give 12000 / 5 = 2400, where the mean of 10000 and 500 would be 5250.
        const Currency avg = gcHabGumAverage(tSales, tCount);
        lblSum5->setText(avg.isZero() ? QStringLiteral("0") : gsGumText(avg, 1));
        RsPtr rs;
        Currency balance = tCash;
        if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Sum(IntInitGum) As IntInitGum, Sum(IntMidGum) As IntMidGum From InitGum Where IntPosNo=?"),
                                               {int(giSetPosNo)})) > 0) {
            rs->moveFirst();
            // Cash of 50000 with 10000 in IntInitGum and 30000 in IntMidGum leaves 30000.
            balance = tCash + gcVal(rs->field(0)) - gcVal(rs->field(1));
        }
        CloseRs(rs);
        lblSum3->setText(boxText(balance));
    } catch (const DbError &e) {
        // The cursor goes back before the message, which would otherwise open under the wait
        // cursor. The return then skips the restore at the end, because one override takes exactly
        // one restore.
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("매출 합계를 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmHabGum")), vbOKOnly);
        return;
    }
    QApplication::restoreOverrideCursor();
}

bool frmHabGum::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        // Returning true ends the key here, so the focused widget does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// exec returns once the window is closed, so the form can live on the stack.
void ShowHabGumFrm(QWidget *parent)
{
    frmHabGum f(parent);
    f.exec();
}
