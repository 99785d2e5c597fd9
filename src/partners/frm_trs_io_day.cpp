/*
 * Builds one month of a partner's ledger in a read-only grid and keeps a running balance down the
 * rows. The constructor lays out the window, sets the picker to the working date and runs the
 * first search itself, so the grid is filled before the dialog is shown. Each search goes through
 * cmdSerch_Click, which owns the wait cursor and the error notice, while ReadTrsIODay does the
 * query and the arithmetic. The four Currency members are the totals of the latest read and start
 * again from zero each time.
 */
#include "partners/frm_trs_io_day.h"

#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "schema/table_creation.h"

namespace {
QString amountText(Currency v) { return gsCyText(v, 1); }

// The month's day range on one table's year, month, day and date columns; every value bound.
QString monthRange(const QString &p, SqlStatement &st, int y, int m, const QString &first, const QString &last)
{
    // The values go in exactly the order of the question marks below: six for the lower bound, six
    // for the upper, then the two date texts. Day 0 as the lower bound lets the brought-forward
    // row in, and 31 serves every month because it is only a ceiling.
    st << y << y << m << y << m << 0 << y << y << m << y << m << 31 << first << last;
    return QStringLiteral(" Where ( (%1Year>?) Or (%1Year=? And %1Mon>?) Or (%1Year=? And %1Mon=? And %1Day>=?) ) "
                          " And ( (%1Year<?) Or (%1Year=? And %1Mon<?) Or (%1Year=? And %1Mon=? And %1Day<=?) ) "
                          " And %1Date >= ? And %1Date <= ? ")
        .arg(p);
}
} // namespace

frmTrsIODay::frmTrsIODay(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTrsIODay"));
    setWindowTitle(QStringLiteral("매출처 원장!!"));
    setFixedSize(640, 600);
    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral("일 자 :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dtpWrkDate = new QDateEdit(this);
    dtpWrkDate->setObjectName(QStringLiteral("dtpWrkDate"));
    dtpWrkDate->setDisplayFormat(QStringLiteral("yyyy.MM"));
    dtpWrkDate->setCalendarPopup(true);
    cmdSerch = new QPushButton(QStringLiteral("조회"), this);
    cmdSerch->setObjectName(QStringLiteral("cmdSerch"));
    cmdExit = new QPushButton(QStringLiteral("종료"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdSerch, cmdExit}) b->setAutoDefault(false);
    top->addWidget(Label1);
    top->addWidget(dtpWrkDate);
    top->addWidget(cmdSerch);
    top->addStretch(1);
    top->addWidget(cmdExit);
    box->addLayout(top);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(5);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("날짜"), QStringLiteral("매출금액"), QStringLiteral("할인금액"), QStringLiteral("수금금액"),
                                          QStringLiteral("현재잔액")});
    const double widths[5] = {11.13, 13, 12, 13, 13};
    for (int c = 1; c <= 5; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    for (int c = 2; c <= 5; ++c) vaSpread1->setNumberCol(c);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->verticalHeader()->setDefaultSectionSize(22);
    box->addWidget(vaSpread1, 1);
    connect(cmdSerch, &QPushButton::clicked, this, &frmTrsIODay::cmdSerch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Keys are seen by the window first: Esc anywhere closes it.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    // The date must be set before the search, which reads its month from the picker. Changing the
    // date later loads nothing until the search button is pressed.
    dtpWrkDate->setDate(QDate(giWorkYear, giWorkMon, giWorkDay));
    cmdSerch_Click();
    vaSpread1->setFocus();
}

void frmTrsIODay::cmdSerch_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ReadTrsIODay();
    } catch (const DbError &e) {
        // The override cursor is a stack, so it is popped before the notice opens; otherwise the
        // message would sit under a wait cursor.
        QApplication::restoreOverrideCursor();
        vaSpread1->setMaxRows(0);
        ShowFailure(windowTitle(), QStringLiteral("거래 내역을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ReadTrsIODay")));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmTrsIODay::ReadTrsIODay()
{
    mcSumMech = mcSumDc = mcSumSugum = mcMisu = Currency();
    const QDate d = dtpWrkDate->date();
    const int y = d.year(), m = d.month();
    const qint16 yymm = giYyMm(qint16(y), qint16(m));
    const QString yyyymm = d.toString(QStringLiteral("yyyyMM"));
    const QString first = yyyymm + QStringLiteral("00"), last = yyyymm + QStringLiteral("31");
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    // Ledger tables are kept per month. A month whose table does not exist gives an empty grid,
    // not an error notice.
    if (ledger.isEmpty() || !SqlDialect::tableExists(gAdoMain, ledger)) {
        vaSpread1->setMaxRows(0);
        return;
    }
    const QVariant key = QVariant::fromValue(gtCstCode.CcdTrsKey);
    SqlStatement st;
    st.sql = QStringLiteral(" Select TmsDate, TmsYear, TmsMon, TmsDay, TmsMech, TmsMcdc, TmsMcSugum, TmsMcMisu From ") + ledger;
    st.sql += monthRange(QStringLiteral("Tms"), st, y, m, first, last) + QStringLiteral(" And TmsTrsKey = ? ");
    st << key;
    // UNION ALL keeps two sales that are alike in every column, where a plain UNION would merge
    // them and lower the totals. A chit's credit part feeds the balance and the rest counts as
    // collected: a chit of 100 with 30 on credit gives sales 100, collected 70 and balance +30.
    st.sql += QStringLiteral(" UNION ALL Select PctDate As TmsDate, PctYear As TmsYear, PctMon As TmsMon, PctDay As TmsDay,"
                             " PctHab As TmsMech, PctDc As TmsMcdc, (PctHab-PctOiSang) As TmsMcSugum, PctOiSang As TmsMcMisu From ")
        + chits;
    st.sql += monthRange(QStringLiteral("Pct"), st, y, m, first, last) + QStringLiteral(" And PctTrsKey = ? And PctJunSong=1 ");
    st << key;
    // The loop needs date order, because the balance is carried from row to row and the day 0 row
    // replaces it instead of adding to it.
    st.sql += QStringLiteral(" Order By TmsDate ");
    RsPtr rs;
    const qint32 n = glOpenRs(gAdoMain, rs, st);
    if (n == 0) {
        CloseRs(rs);
        vaSpread1->setMaxRows(0);
        return;
    }
    vaSpread1->setMaxRows(0);
    vaSpread1->setMaxRows(n);
    int r = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        ++r;
        const qint32 year = qint32(gcVal(rs->field(QStringLiteral("TmsYear"))).wholeTrunc());
        const qint32 mon = qint32(gcVal(rs->field(QStringLiteral("TmsMon"))).wholeTrunc());
        const qint32 day = qint32(gcVal(rs->field(QStringLiteral("TmsDay"))).wholeTrunc());
        Currency mech = gcVal(rs->field(QStringLiteral("TmsMech")));
        Currency dc = gcVal(rs->field(QStringLiteral("TmsMcdc")));
        Currency sugum = gcVal(rs->field(QStringLiteral("TmsMcSugum")));
        const Currency misu = gcVal(rs->field(QStringLiteral("TmsMcMisu")));
        // Day 0 sets the balance, later rows add to it: 500 brought forward, then 30 and -100,
        // shows 500, 530 and 430. The other three amounts of that row are zeroed so that the
        // totals cover this month's days only.
        if (day == 0) {
            // The balance brought forward.
            mcMisu = misu;
            mech = dc = sugum = Currency();
            SetSprText(vaSpread1, r, 1, QStringLiteral("이      전"));
        } else {
            mcMisu = mcMisu + misu;
            SetSprText(vaSpread1, r, 1,
                       QStringLiteral("%1.%2.%3").arg(year, 4, 10, QChar(u'0')).arg(mon, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0')));
        }
        SetSprText(vaSpread1, r, 2, amountText(mech));
        SetSprText(vaSpread1, r, 3, amountText(dc));
        SetSprText(vaSpread1, r, 4, amountText(sugum));
        SetSprText(vaSpread1, r, 5, amountText(mcMisu));
        mcSumMech = mcSumMech + mech;
        mcSumDc = mcSumDc + dc;
        mcSumSugum = mcSumSugum + sugum;
    }
    CloseRs(rs);
    // The total row is added after the loop, so the rows filled above match the records one to
    // one.
    vaSpread1->setMaxRows(n + 1);
    SetSprText(vaSpread1, n + 1, 1, QStringLiteral("합      계"));
    SetSprText(vaSpread1, n + 1, 2, amountText(mcSumMech));
    SetSprText(vaSpread1, n + 1, 3, amountText(mcSumDc));
    SetSprText(vaSpread1, n + 1, 4, amountText(mcSumSugum));
    // The last column repeats the closing balance; it is not a sum of the column.
    SetSprText(vaSpread1, n + 1, 5, amountText(mcMisu));
    // Rows count from zero here but from one in SetSprText, so n is the total row and the grid
    // ends up scrolled to it.
    vaSpread1->setCurrentCell(n, 0);
}

bool frmTrsIODay::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the focused child does not act on Esc as well.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowTrsIODay()
{
    // The dialog lives on the stack; exec blocks until it closes, and its widgets go with it on
    // return.
    frmTrsIODay f(QApplication::activeWindow());
    f.exec();
}
