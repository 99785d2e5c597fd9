/*
 * Lists one cashier's chits of one day on this terminal, with or without their goods lines, and
 * lets the user find or reprint one. The date, the cashier key and the view mode are kept in
 * members; changing one of them leads to ShowPanSerch, which rebuilds the grid from the month's
 * tables. The grid then serves as the data store for the rest: the totals, the search and the
 * reprint read its cells, including hidden columns. Keys are caught by one event filter on the
 * dialog and its children, and the buttons call the same methods.
 */
#include "inquiry/frm_pan_serch.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/money_entry.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "foundation/vat_split.h"
#include "inquiry/reprint.h"
#include "schema/table_creation.h"

namespace {

// VB colour values run blue, green, red from the high byte down: 0x00FF0000 is blue, not red, and
// 0x0080FF80 is a light green.
constexpr qint32 kChitBack = 0x0080FF80, kChitFore = 0x00FF0000;
// In the same byte order these are a light yellow and magenta, used for chits with a credit
// amount.
constexpr qint32 kCreditBack = 0x0080FFFF, kCreditFore = 0x00FF00FF;

// The time passes through a number, which drops leading zeros, and colons are then set counting
// from the right: "093015" becomes 93015 and reads "9:30:15". A time of 0 gives an empty text.
QString hhmmss(const QString &t)
{
    const qint64 n = gcVal(t).toLong();
    if (n == 0) return QString();
    const QString d = QString::number(n);
    QString out;
    for (int i = 0; i < d.size(); ++i) {
        out += d[i];
        const int fromRight = int(d.size()) - i - 1;
        if (fromRight == 4 || fromRight == 2) out += u':';
    }
    return out;
}

// Zero amounts show as an empty label.
QString money(Currency v) { return v.isZero() ? QString() : gsGumText(v, 1); }

QLabel *totalLabel(QWidget *p, const char *name)
{
    auto *l = new QLabel(p);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::Panel);
    return l;
}

} // namespace

frmPanSerch::frmPanSerch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPanSerch"));
    setWindowTitle(QStringLiteral("판매조회"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("판매조회"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    box->addWidget(title);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("담당자"), this));
    txtSaNo = new QLineEdit(this);
    txtSaNo->setObjectName(QStringLiteral("txtSaNo"));
    txtSaNo->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
    txtSaNo->setMaximumWidth(100);
    // A staff number is ten digits at most (PcdNo).
    gAttachMoneyEntry(txtSaNo, moneyentry::codeNumber(10));
    top->addWidget(txtSaNo);
    lblSaName = new QLabel(this);
    lblSaName->setObjectName(QStringLiteral("lblSaName"));
    lblSaName->setMinimumWidth(120);
    top->addWidget(lblSaName);
    PanSelt0Opt = new QRadioButton(QStringLiteral("전체"), this);
    PanSelt0Opt->setObjectName(QStringLiteral("PanSelt0Opt"));
    PanSelt1Opt = new QRadioButton(QStringLiteral("외상"), this);
    PanSelt1Opt->setObjectName(QStringLiteral("PanSelt1Opt"));
    PanSelt0Opt->setChecked(true);
    top->addWidget(PanSelt0Opt);
    top->addWidget(PanSelt1Opt);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("일자"), this));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    top->addWidget(dtpDate);
    box->addLayout(top);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(11);
    vaSpread1->setMaxRows(0);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("일자(바코드)"), QStringLiteral("번호"), QStringLiteral("SQ"),
                                          QStringLiteral("상품명[규격]"), QStringLiteral("수량"), QStringLiteral("단가"),
                                          QStringLiteral("금액"), QStringLiteral("비고"), QString(), QString(), QString()});
    // The remark column holds the payment kinds: a chit paid every way ("현금카드사내외상") shows them whole.
    const double widths[] = {15.37, 7.12, 4.37, 25, 6.37, 9.87, 10.25, 12.5};
    for (int c = 1; c <= 8; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    // Hidden columns carry data for other methods: 9 the PcgTax value that CalcSerchGum tests, 10
    // the chit's time, 11 the chit's date for PrintChit. The loop counts from 1 like SetSprText,
    // while setColumnHidden counts from 0.
    for (int c = 9; c <= 11; ++c) vaSpread1->setColumnHidden(c - 1, true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(20);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);

    auto *totals = new QGridLayout;
    auto add = [&](int r, int c, const QString &cap, QLabel *l) {
        totals->addWidget(new QLabel(cap, this), r, c * 2);
        totals->addWidget(l, r, c * 2 + 1);
    };
    lblSu = totalLabel(this, "lblSu");
    lblDC = totalLabel(this, "lblDC");
    lblHab = totalLabel(this, "lblHab");
    lblKong = totalLabel(this, "lblKong");
    lblTax = totalLabel(this, "lblTax");
    lblNoTax = totalLabel(this, "lblNoTax");
    add(0, 0, QStringLiteral("수    량:"), lblSu);
    add(0, 1, QStringLiteral("할인금액:"), lblDC);
    add(0, 2, QStringLiteral("합계금액:"), lblHab);
    add(1, 0, QStringLiteral("공 급 가:"), lblKong);
    add(1, 1, QStringLiteral("세    액:"), lblTax);
    add(1, 2, QStringLiteral("면    세:"), lblNoTax);
    box->addLayout(totals);

    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // A click on a button leaves the focus where it was, so using one does not by itself fire
        // the FocusOut of txtSaNo that looks up the cashier.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(cmdSearch, "cmdSearch", QStringLiteral("보기전환(Enter)"));
    button(cmdDate, "cmdDate", QStringLiteral("일자(F3)"));
    button(cmdPrint, "cmdPrint", QStringLiteral("출력(F4)"));
    button(cmdFind, "cmdFind", QStringLiteral("찾기(F5)"));
    button(cmdExit, "cmdExit", QStringLiteral("종료(Esc)"));
    box->addLayout(buttons);
    resize(11940 / TwipsPerPixel, 10485 / TwipsPerPixel);

    connect(cmdSearch, &QPushButton::clicked, this, &frmPanSerch::ToggleView);
    connect(cmdDate, &QPushButton::clicked, this, [this] { dtpDate->setFocus(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmPanSerch::PrintChit);
    connect(cmdFind, &QPushButton::clicked, this, &frmPanSerch::FindChit);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    for (QRadioButton *o : {PanSelt0Opt, PanSelt1Opt})
        connect(o, &QRadioButton::clicked, this, [this] {
            dateChanged();
            vaSpread1->setFocus();
        });

    installEventFilter(this);
    // Comes after the last widget is created, because findChildren returns only those that exist.
    // The search is recursive, so the edit field inside dtpDate gets the filter too.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);

    // Opening: the work date and the logged-in cashier.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_date = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    // setDate can emit dateChanged, whose handler does nothing while m_loading is set. Clearing
    // the flag only after the date and the staff number are in place leaves the first read to
    // LookUpCashier, when the cashier key is known.
    dtpDate->setDate(QDate::fromString(m_date, QStringLiteral("yyyyMMdd")));
    txtSaNo->setText(gcLogPsnNo.toString());
    m_loading = false;
    LookUpCashier();
    QApplication::restoreOverrideCursor();
    WidenForGrids(this, {vaSpread1});
    vaSpread1->setFocus();
}

// A new date or a new choice of all or credit chits goes back to the view with goods lines. The
// radio buttons use this too; the credit choice itself is read from PanSelt1Opt in ShowPanSerch.
void frmPanSerch::dateChanged()
{
    if (m_loading) return;
    m_view = 0;
    m_date = dtpDate->date().toString(QStringLiteral("yyyyMMdd"));
    ShowPanSerch(0);
}

// Turns the typed staff number into m_psnKey, the key the chits are stored under, and writes
// number and name back from the found row. It ends by rebuilding the list, so callers need not do
// so.
void frmPanSerch::LookUpCashier()
{
    try {
        RsPtr rs;
        if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select PcdKey, PcdNo, PcdName From PsnCode Where PcdNo=?"),
                                               {QVariant::fromValue(gcMoneyEntryValue(txtSaNo))})) > 0) {
            rs->moveFirst();
            m_psnKey = gcVal(rs->field(0));
            txtSaNo->setText(gcVal(rs->field(1)).toString());
            lblSaName->setText(gsVal(rs->field(2)));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("사원 정보를 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("PsnCode")), vbOKOnly);
    }
    ShowPanSerch(0);
}

// Rebuilds the grid for m_date, m_psnKey and m_view and, when chtNo is not 0, puts the cursor on
// that chit. A chit row carries sequence number 0 and its goods lines their own numbers; that
// value decides how a row is filled here and whether CalcSerchGum counts it.
void frmPanSerch::ShowPanSerch(qint32 chtNo)
{
    // The month tables are named by year and month: "20240315" gives 2403. The early returns below
    // stand before the wait cursor is set, so they have nothing to restore.
    const qint16 yymm = qint16(gcVal(m_date.mid(2, 4)).toLong());
    if (!gbValidYyMm(yymm) || yymm == 0) return;
    try {
        if (giPanChitExists(QString(), yymm, 0) == 0) return;
    } catch (const DbError &) {
        return;
    }
    const QString chit = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    const QString goods = gsMonTableName(QString(), QStringLiteral("PanGods"), yymm);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool credit = PanSelt1Opt->isChecked();
    // The inner join yields one row per goods line, so a chit without lines does not appear. Both
    // Selects use this text, which keeps their filters the same.
    const QString common = QStringLiteral(" From %1 A Inner Join %2 B On A.PctDate = B.PcgDate And A.PctChtNo = B.PcgChtNo"
                                          " Left Join GdsCode C On B.PcgGdsKey = C.GcdKey"
                                          " Where A.PctDate=? And A.PctPosNo=? And A.PctPsnKey=?")
                               .arg(chit, goods)
        + (credit ? QStringLiteral(" And A.PctOisang<>0") : QString());
    // The time travels in the GcdName column so that the columns line up with the goods rows. The
    // payment sums run over joined rows: a chit of 3 lines with 5000 in PctMoney yields 15000.
    // They serve below only to tell zero from non-zero and must not be shown as amounts.
    const QString chitRows =
        QStringLiteral("Select A.PctDate, A.PctChtNo, 0 As PcgSeqNo, A.PctWrtTime As GcdName, '' As GcdBarCode, 0 As GcdNo, '' As GcdKyg,"
                       " Sum(B.PcgSu) As PcgSu, 0 As PcgDanga, Sum(B.PcgGum) As PcgGum, 0 As PcgTax, Sum(A.PctMoney) As PctMoney,"
                       " Sum(A.PctCard) As PctCard, Sum(A.PctOisang) As PctOiSang, Sum(A.PctCSobi) As PctCSobi, A.PctWrtTime")
        + common + QStringLiteral(" Group By A.PctDate, A.PctChtNo, A.PctWrtTime");
    const QVariantList key{m_date, int(giSetPosNo), QVariant::fromValue(m_psnKey)};
    SqlStatement st;
    // A non-zero m_view lists the chit rows alone; 0 adds the goods lines.
    if (m_view != 0) {
        st = SqlStatement(chitRows + QStringLiteral(" Order By 1,2,3"), key);
    } else {
        const QString lineRows =
            QStringLiteral("Select A.PctDate, A.PctChtNo, B.PcgSeqNo, C.GcdName, C.GcdBarCode, C.GcdNo, C.GcdKyg, B.PcgSu, B.PcgDanga,"
                           " B.PcgGum, B.PcgTax, 0 As PctMoney, 0 As PctCard, 0 As PctOiSang, 0 As PctCSobi, A.PctWrtTime")
            + common;
        // Sorting by date, chit number and sequence number puts the chit row, with its 0, right
        // above its own lines. Each half has three placeholders, so the key list is bound twice.
        // The fields are read by position below, so a column added to one Select must go into the
        // other at the same place.
        st = SqlStatement(chitRows + QStringLiteral(" UNION ALL ") + lineRows + QStringLiteral(" Order By 1,2,3"), key + key);
    }
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs, st);
        // Going through 0 rows discards the old cells. A goods line does not write column 8 or any
        // colour, so remains of a chit row would otherwise show through.
        vaSpread1->setMaxRows(0);
        vaSpread1->setMaxRows(n);
        int r = 0;
        for (; rs && !rs->eof(); rs->moveNext()) {
            ++r;
            const QString date = gsVal(rs->field(0));
            const QString no = gcVal(rs->field(1)).toString();
            const qint32 seq = qint32(gcVal(rs->field(2)).toLong());
            SetSprText(vaSpread1, r, 2, no);
            SetSprText(vaSpread1, r, 3, QString::number(seq));
            SetSprText(vaSpread1, r, 5, gcVal(rs->field(7)).toString());
            SetSprText(vaSpread1, r, 7, gcVal(rs->field(9)).toString());
            SetSprText(vaSpread1, r, 10, gsVal(rs->field(15)));
            if (seq != 0) {
                const QString barcode = gsVal(rs->field(4));
                const Currency gdsNo = gcVal(rs->field(5));
                // The barcode comes first, then the goods number; with neither the cell is empty.
                SetSprText(vaSpread1, r, 1, !barcode.isEmpty() ? barcode : gdsNo.isZero() ? QString() : gdsNo.toString());
                const QString kyg = gsVal(rs->field(6));
                // The part in brackets appears only when GcdKyg has text, so no empty "[]" follows
                // the name.
                SetSprText(vaSpread1, r, 4, gsVal(rs->field(3)) + (kyg.isEmpty() ? QString() : u'[' + kyg + u']'));
                SetSprText(vaSpread1, r, 6, gcVal(rs->field(8)).toString());
                SetSprText(vaSpread1, r, 9, gcVal(rs->field(10)).toString());
            } else {
                SetSprText(vaSpread1, r, 1, date);
                SetSprText(vaSpread1, r, 4, QStringLiteral("* 판매 시간 : ") + hhmmss(gsVal(rs->field(3))));
                const Currency cash = gcVal(rs->field(11)), card = gcVal(rs->field(12)), credit = gcVal(rs->field(13)),
                               inner = gcVal(rs->field(14));
                QString kinds;
                // The kinds are strung together in a fixed order: a chit with cash and card
                // amounts reads "현금카드".
                if (!cash.isZero()) kinds += QStringLiteral("현금");
                if (!card.isZero()) kinds += QStringLiteral("카드");
                if (!inner.isZero()) kinds += QStringLiteral("사내");
                if (!credit.isZero()) kinds += QStringLiteral("외상");
                SetSprText(vaSpread1, r, 8, kinds);
                const bool onCredit = !credit.isZero();
                for (int c = 1; c <= 11; ++c) {
                    vaSpread1->setRow(r);
                    vaSpread1->setCol(c);
                    vaSpread1->setBackColor(onCredit ? kCreditBack : kChitBack);
                    // item returns null for a cell that has no item, so the text colour is set
                    // only where there is one.
                    if (QTableWidgetItem *it = vaSpread1->item(r - 1, c - 1)) it->setForeground(gVbColor(onCredit ? kCreditFore : kChitFore));
                }
            }
            // Column 1 shows a barcode on goods lines, so the date is kept here for both kinds of
            // row.
            SetSprText(vaSpread1, r, 11, date);
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ShowFailure(windowTitle(), QStringLiteral("판매 내역을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ShowPanSerch")), vbOKOnly);
        return;
    }
    // The totals add goods lines, which only view 0 has. In the chit view they would come to zero,
    // so the labels are left as they are.
    if (m_view == 0) CalcSerchGum();
    if (chtNo != 0) goToChit(chtNo);
    QApplication::restoreOverrideCursor();
}

// Moves to the first row whose number contains the digits, so 12 also matches 112. The rows are
// ordered by chit number, so chit 12 itself is met first when it is listed, and its chit row
// before its lines.
void frmPanSerch::goToChit(qint32 chtNo)
{
    const QString want = QString::number(chtNo);
    for (int r = 1; r <= vaSpread1->rowCount(); ++r) {
        if (gsSprText(vaSpread1, r, 2).contains(want, Qt::CaseInsensitive)) {
            // setCurrentCell counts from 0: this is row r and column 2, the chit number.
            vaSpread1->setCurrentCell(r - 1, 1);
            return;
        }
    }
}

// Adds up the grid cells, not the database, so it depends on the columns as ShowPanSerch fills
// them.
void frmPanSerch::CalcSerchGum()
{
    Currency su, hab, ntx, list;
    for (int r = 1; r <= vaSpread1->rowCount(); ++r) {
        // Chit rows repeat the sums of their lines; counting them would double the quantity and
        // the amount.
        if (gcVal(gsSprText(vaSpread1, r, 3)).isZero()) continue;
        const Currency q = gcVal(gsSprText(vaSpread1, r, 5));
        const Currency g = gcVal(gsSprText(vaSpread1, r, 7));
        su += q;
        hab += g;
        if (gcVal(gsSprText(vaSpread1, r, 9)) == Currency(1)) ntx += g;
        // Quantity times unit price is the amount before discount: 2 at 1500 make 3000, and with a
        // line amount of 2700 the discount label shows 300.
        list += q * gcVal(gsSprText(vaSpread1, r, 6));
    }
    const VatSplit split = gtVatSplit(hab, ntx);
    lblSu->setText(money(su));
    lblHab->setText(money(hab));
    lblKong->setText(money(split.supply));
    lblTax->setText(money(split.vat));
    lblNoTax->setText(money(ntx));
    // Reads the total back from lblHab, so that label must be set first.
    lblDC->setText(money(list - gcTextToGum(lblHab->text())));
}

// The chit number is read from the current row before the grid is rebuilt, so the cursor returns
// to the same chit in the other view. With no current row, currentRow is -1, r is 0 and no chit is
// looked for.
void frmPanSerch::ToggleView()
{
    m_view = m_view == 0 ? 1 : 0;
    const int r = vaSpread1->currentRow() + 1;
    ShowPanSerch(r >= 1 ? qint32(gcVal(gsSprText(vaSpread1, r, 2)).toLong()) : 0);
}

void frmPanSerch::FindChit()
{
    qint32 no = 0;
    try {
        no = gcVal(InputBox(QStringLiteral("찾을 전표번호를 입력하세요"), QStringLiteral("전표찾기!!"))).toLong();
    } catch (const CurrencyOverflow &) {
        // No chit has a number that long.
        return;
    }
    // An answer that comes to 0 leaves the cursor where it is.
    if (no != 0) goToChit(no);
}

// Works from a chit row as well as from a goods line, since both carry the chit number in column 2
// and the date in column 11.
void frmPanSerch::PrintChit()
{
    if (giOnLine != 1) {
        MsgBox(QStringLiteral("온라인 상태에서만 출력이 가능합니다.\r\n오프라인으로 로그인하면 매장 DB의 판매를 읽을 수 없어 영수증을 다시 출력하지 못합니다. "
                              "온라인으로 로그인한 뒤 다시 출력하십시오."),
               vbOKOnly, windowTitle());
        return;
    }
    const int r = vaSpread1->currentRow() + 1;
    if (r < 1) return;
    ReprintChit(gsSprText(vaSpread1, r, 11), qint32(gcVal(gsSprText(vaSpread1, r, 2)).toLong()), 6);
}

bool frmPanSerch::eventFilter(QObject *watched, QEvent *event)
{
    // The staff number takes effect when its box loses the focus. The event is not consumed: it
    // goes on to the base class with the other events that are not key presses.
    if (event->type() == QEvent::FocusOut && watched == txtSaNo) LookUpCashier();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ToggleView();
        // Leaving the box fires its FocusOut, so the typed number is looked up and the list is
        // read again in the view just switched to.
        if (watched == txtSaNo) vaSpread1->setFocus();
        return true;
    case Qt::Key_F3: dtpDate->setFocus(); return true;
    case Qt::Key_F4: PrintChit(); return true;
    case Qt::Key_F5: FindChit(); return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog lives on the stack, and exec holds the caller until it is closed.
void ShowPanSerchFrm(QWidget *parent)
{
    frmPanSerch f(parent);
    f.exec();
}
