/*
 * Shows trade partners in a grid, finds them by text or initial, and returns the chosen one
 * through global variables while writing a price level straight into the caller's variable. Radio
 * and consonant buttons lead to ListTrsHelp, which runs the query from gtTrsHelpSql and rebuilds
 * the grid together with two parallel lists of keys and numbers. Confirming goes through choose
 * and ReadTrsHelpRow, which read those lists by grid row, so grid and lists must change together.
 * One event filter on the window and its children handles the keys, the level labels and the
 * automatic level of the current row.
 */
#include "partners/frm_trs_help.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "devices/key_pad_all_frm.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/session.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/sql_statement.h"
#include "foundation/values.h"

namespace {

// Settings stored per login: whether the level follows the selected partner, and whether the
// dialog starts at level 7.
const QString kAutoKey = QStringLiteral("TrsHelpPriceAutoSelect_Pos");
const QString kPrisKey = QStringLiteral("TrsHelpPricePrisSelect_Pos");
constexpr qint32 kChosenColor = 14535134;
constexpr qint32 kPlainColor = 14016463;

// One name interval per consonant button. Most intervals include their low end and exclude the
// high one, so neighbours meet without overlap: a name starting with 나 is at or above 나 and below
// 다, and belongs to the second button.
struct Range {
    const char *caption;
    // Null leaves the lower end open, as the # button does.
    const char *low;
    bool lowEq;
    // Must be set in every row: the query tests only the low bound for null and binds this one
    // unconditionally.
    const char *high;
    bool highEq;
};
// The consonant buttons 1 to 16; a null bound is open.
const Range kRanges[16] = {
    {"가", "가", true, "나", false}, {"나", "나", true, "다", false}, {"다", "다", true, "라", false},
    {"라", "라", true, "마", false}, {"마", "마", true, "바", false}, {"바", "바", true, "사", false},
    {"사", "사", true, "아", false}, {"아", "아", true, "자", false}, {"자", "자", true, "차", false},
    {"차", "차", true, "카", false}, {"카", "카", true, "타", false}, {"타", "타", true, "파", false},
    {"파", "파", true, "하", false}, {"하", "하", true, "힣", true},   {"A", "A", true, "Z", true},
    {"#", nullptr, false, "가", true}};

// Level labels in the order of the left column, with their level.
struct LevelLabel {
    const char *name;
    const char *caption;
    // Doubles as the index into levelLabels. The values 0 to 7 must each occur once, because
    // fChkSet uses all eight slots without testing for null.
    qint32 level;
};
const LevelLabel kLevels[8] = {{"lblA", "판A가->[ F1 ]", 1},  {"lblB", "판B가->[ F2 ]", 2},  {"lblC", "판C가->[ F3 ]", 3},
                               {"lblSA", "특A가->[ F4 ]", 4}, {"lblSB", "특B가->[ F5 ]", 5}, {"lblSC", "특C가->[ F6 ]", 6},
                               {"lblJI", "지정A->[ F7 ]", 7}, {"lblD", "기본->[ F8 ]", 0}};

// Gives the text of the price column for a partner's stored level; 0 or anything outside 1 to 7
// gives an empty text. SetTrsAutoDanga compares the cell with these same texts to get the level
// back, so they must differ from one another.
QString levelText(qint32 sel2)
{
    static const char *t[7] = {"판#A", "판#B", "판#C", "특#A", "특#B", "특#C", "소#A"};
    return sel2 >= 1 && sel2 <= 7 ? QString::fromUtf8(t[sel2 - 1]) : QString();
}

// Zero stands in for a value that gcVal throws on, so a single bad field does not stop the
// listing.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

} // namespace

QString gsTrsNoText(Currency no)
{
    // Six digits with leading zeros; a longer number is shown whole, never cut to another partner's.
    const QString digits = no.toString();
    // 1234 becomes 0000001234 and its last six characters are 001234; 1234567 already has seven
    // digits and is returned unchanged.
    return digits.size() >= 6 ? digits : (QStringLiteral("000000") + digits).right(6);
}

// Builds the text piece by piece and adds each bound value right after its placeholder, because
// the values are matched by position: low bound first, then high. A range outside 1 to 16 adds no
// name filter. The main connection must exist, since its backend decides how names are compared.
SqlStatement gtTrsHelpSql(qint16 side, qint16 order, qint16 range)
{
    const DbBackend b = gAdoMain->backend();
    SqlStatement st(QStringLiteral("Select TcdKey, TcdIO, TcdNo, TcdName, TcdPsn, TcdUpjong, TcdSel2, PcdKey, PcdName "
                                   "From TrsCode Left Join PsnCode On TcdPsnKey=PcdKey "));
    st.sql += side == 1 ? QStringLiteral("Where TcdIO=0 ") : side == 2 ? QStringLiteral("Where TcdIO=1 ")
                                                                       : QStringLiteral("Where (TcdIO=0 Or TcdIO=1) ");
    if (range >= 1 && range <= 16) {
        // Names compare without case for Latin letters and by syllable for Hangul, on both backends.
        const QString name = SqlDialect::nameOrder(b, QStringLiteral("TcdName"));
        const Range &r = kRanges[range - 1];
        if (r.low) {
            st.sql += QStringLiteral("And %1 %2 ? ").arg(name, r.lowEq ? QStringLiteral(">=") : QStringLiteral(">"));
            st << QString::fromUtf8(r.low);
        }
        st.sql += QStringLiteral("And %1 %2 ? ").arg(name, r.highEq ? QStringLiteral("<=") : QStringLiteral("<"));
        st << QString::fromUtf8(r.high);
    }
    // TcdNo as second key gives partners with equal names or contacts a fixed order.
    if (order == 0) st.sql += QStringLiteral("Order By TcdNo");
    else if (order == 1) st.sql += QStringLiteral("Order By %1, TcdNo").arg(SqlDialect::nameOrder(b, QStringLiteral("TcdName")));
    else st.sql += QStringLiteral("Order By %1, TcdNo").arg(SqlDialect::nameOrder(b, QStringLiteral("TcdPsn")));
    return st;
}

// Keeps a reference to the caller's level, so that variable must outlive the dialog. The first
// list is filled before the signals are connected, and the event filter is installed last, once
// all children exist.
frmTrsHelp::frmTrsHelp(qint32 &level, QWidget *parent) : QDialog(parent), m_level(level)
{
    setObjectName(QStringLiteral("frmTrsHelp"));
    setWindowTitle(QStringLiteral("거래처코드조회"));
    setFixedSize(9720 / TwipsPerPixel, 8910 / TwipsPerPixel);
    auto *grid = new QGridLayout(this);

    auto *left = new QVBoxLayout();
    for (const LevelLabel &l : kLevels) {
        auto *lbl = new QLabel(QString::fromUtf8(l.caption), this);
        lbl->setObjectName(QString::fromLatin1(l.name));
        lbl->setAutoFillBackground(true);
        // A bold face of the window's own family: a display face missing on the machine fell back to symbols.
        QFont f = lbl->font();
        f.setPointSize(12);
        f.setBold(true);
        lbl->setFont(f);
        lbl->setMinimumHeight(28);
        lbl->installEventFilter(this);
        levelLabels[l.level] = lbl;
        left->addWidget(lbl);
    }
    left->addStretch(1);
    TrsAutoChk = new QCheckBox(QStringLiteral("거래처가격자동"), this);
    TrsAutoChk->setObjectName(QStringLiteral("TrsAutoChk"));
    TrsPrisChk = new QCheckBox(QStringLiteral("거래처지정#A가"), this);
    TrsPrisChk->setObjectName(QStringLiteral("TrsPrisChk"));
    left->addWidget(TrsAutoChk);
    left->addWidget(TrsPrisChk);
    grid->addLayout(left, 0, 0, 4, 1);

    auto *top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral(" 찾아보기"), this));
    KeyBoarCmd = new QPushButton(QStringLiteral("KBD"), this);
    KeyBoarCmd->setObjectName(QStringLiteral("KeyBoarCmd"));
    TrsStartTxt = new QLineEdit(this);
    TrsStartTxt->setObjectName(QStringLiteral("TrsStartTxt"));
    TrsSeekCmd = new QPushButton(QStringLiteral("찾기"), this);
    TrsSeekCmd->setObjectName(QStringLiteral("TrsSeekCmd"));
    top->addWidget(KeyBoarCmd);
    top->addWidget(TrsStartTxt, 1);
    top->addWidget(TrsSeekCmd);
    // Radio buttons under one parent exclude each other by default. Separate groups for order and
    // side let one of each stay checked.
    auto *orders = new QButtonGroup(this);
    TrsHelp1Opt = new QRadioButton(QStringLiteral("번호"), this);
    TrsHelp2Opt = new QRadioButton(QStringLiteral("거래처"), this);
    TrsHelp3Opt = new QRadioButton(QStringLiteral("성명"), this);
    int i = 1;
    for (QRadioButton *o : {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt}) {
        o->setObjectName(QStringLiteral("TrsHelp%1Opt").arg(i++));
        orders->addButton(o);
        top->addWidget(o);
    }
    grid->addLayout(top, 0, 1);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(9);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("거래처명"), QStringLiteral("성명"), QStringLiteral("업종"),
                                          QStringLiteral("담당"), QStringLiteral("TcdKey"), QStringLiteral("PcdKey"), QStringLiteral("가격"),
                                          QStringLiteral("비고")});
    // The number column holds ten digits and the buying mark; every shown column stays inside the grid.
    const double widths[9] = {12.5, 16, 7, 6, 7, 0, 0, 0, 5.5};
    for (int c = 1; c <= 9; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    for (int c = 6; c <= 8; ++c) vaSpread1->setColumnHidden(c - 1, true);
    vaSpread1->setFitToView(true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(20);
    grid->addWidget(vaSpread1, 1, 1);

    auto *cons = new QHBoxLayout();
    static const char *names[16] = {"cmdGa", "cmdNa", "cmdDa", "cmdLa", "cmdMa", "cmdBa", "cmdSa", "cmdAh",
                                    "cmdJa", "cmdCh", "cmdKa", "cmdTa", "cmdPa", "cmdHa", "cmdAl", "cmdSp"};
    for (int r = 0; r < 16; ++r) {
        auto *b = new QPushButton(QString::fromUtf8(kRanges[r].caption), this);
        b->setObjectName(QString::fromLatin1(names[r]));
        b->setFixedSize(30, 30);
        // Without focus of its own, a clicked button leaves the keyboard with the grid or the
        // search field.
        b->setFocusPolicy(Qt::NoFocus);
        // The initial is passed on but not remembered, so a later click on an order or side button
        // lists all initials again.
        connect(b, &QPushButton::clicked, this, [this, r] {
            ListTrsHelp(TrsHelp1Opt->isChecked() ? 0 : TrsHelp2Opt->isChecked() ? 1 : 2, qint16(r + 1));
        });
        consonants << b;
        cons->addWidget(b);
    }
    cons->addStretch(1);
    grid->addLayout(cons, 2, 1);

    auto *bottom = new QHBoxLayout();
    auto *sides = new QButtonGroup(this);
    TrsHelp4Opt = new QRadioButton(QStringLiteral("전체"), this);
    TrsHelp5Opt = new QRadioButton(QStringLiteral("매입"), this);
    TrsHelp6Opt = new QRadioButton(QStringLiteral("매출"), this);
    i = 4;
    for (QRadioButton *o : {TrsHelp4Opt, TrsHelp5Opt, TrsHelp6Opt}) {
        o->setObjectName(QStringLiteral("TrsHelp%1Opt").arg(i++));
        sides->addButton(o);
        bottom->addWidget(o);
    }
    bottom->addStretch(1);
    TrsInputCmd = new QPushButton(QStringLiteral("확  인+"), this);
    TrsInputCmd->setObjectName(QStringLiteral("TrsInputCmd"));
    TrsCancelCmd = new QPushButton(QStringLiteral("취  소-"), this);
    TrsCancelCmd->setObjectName(QStringLiteral("TrsCancelCmd"));
    for (QPushButton *b : {TrsInputCmd, TrsCancelCmd}) {
        // Keeps Enter from pressing one of these two as the dialog's automatic default button.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    grid->addLayout(bottom, 3, 1);

    // Loading: options and start level, then the request's order and side.
    fChkSet(0);
    TrsAutoChk->setChecked(glEnvInt(gsLogID, kAutoKey) == 1);
    TrsPrisChk->setChecked(glEnvInt(gsLogID, kPrisKey) == 1);
    if (TrsPrisChk->isChecked()) chooseLevel(7);
    // Cleared at the start so that closing with Escape, which does not touch it, counts as no
    // choice.
    giFormOk = 0;
    giHelpOpening = 0;
    // A requested order of 0 opens sorted by name, not by number; the number order is reached
    // through its radio button. A side other than 1 or 2 lists both.
    m_order = giHelpOrder == 0 ? 1 : giHelpOrder;
    m_side = giHelpIO == 1 || giHelpIO == 2 ? giHelpIO : 0;
    (m_side == 1 ? TrsHelp5Opt : m_side == 2 ? TrsHelp6Opt : TrsHelp4Opt)->setChecked(true);
    (m_order == 1 ? TrsHelp2Opt : m_order == 2 ? TrsHelp3Opt : TrsHelp1Opt)->setChecked(true);
    ListTrsHelp(m_order, 0);

    connect(TrsAutoChk, &QCheckBox::clicked, this, [](bool on) { SetEnvInt(gsLogID, kAutoKey, on ? 1 : 0); });
    connect(TrsPrisChk, &QCheckBox::clicked, this, [](bool on) { SetEnvInt(gsLogID, kPrisKey, on ? 1 : 0); });
    // The counter is captured by value, so the three buttons pass 0, 1 and 2, the order codes of
    // gtTrsHelpSql. The side buttons below do the same with the side codes.
    qint16 o = 0;
    for (QRadioButton *b : {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt}) {
        connect(b, &QRadioButton::clicked, this, [this, o] {
            m_order = o;
            ListTrsHelp(o, 0);
        });
        ++o;
    }
    qint16 s = 0;
    for (QRadioButton *b : {TrsHelp4Opt, TrsHelp5Opt, TrsHelp6Opt}) {
        connect(b, &QRadioButton::clicked, this, [this, s] {
            m_side = s;
            ListTrsHelp(m_order, 0);
        });
        ++s;
    }
    // Moving the focus to the grid also runs SetTrsAutoDanga through the event filter, so the
    // level follows the row just found.
    connect(TrsSeekCmd, &QPushButton::clicked, this, [this] {
        FindNextTrs();
        vaSpread1->setFocus();
    });
    connect(TrsInputCmd, &QPushButton::clicked, this, &frmTrsHelp::choose);
    connect(TrsCancelCmd, &QPushButton::clicked, this, [this] {
        giFormOk = 0;
        reject();
    });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // choose reads the current row, so the clicked row is made current first.
        vaSpread1->setCurrentCell(r, 0);
        choose();
    });
    connect(vaSpread1, &QTableWidget::cellClicked, this, [this] { SetTrsAutoDanga(); });
    // Emptying the field returns to the blank first row, and the next search starts from the top.
    // A text of blanks only is cleared, which calls this handler again with an empty text.
    connect(TrsStartTxt, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!gsTrim(t).isEmpty()) return;
        if (!t.isEmpty()) TrsStartTxt->clear();
        if (vaSpread1->MaxRows() > 0) vaSpread1->setCurrentCell(0, 0);
    });
    connect(KeyBoarCmd, &QPushButton::clicked, this, [this] {
        // Reset first, so that a 1 left from an earlier use is not taken for a confirmed entry.
        giKeyPadOk = 0;
        ShowKeyPad();
        if (giKeyPadOk == 1) {
            // FindNextTrs searches below the current row, so going back to the first row makes it
            // cover the whole list.
            if (vaSpread1->MaxRows() > 0) vaSpread1->setCurrentCell(0, 0);
            TrsStartTxt->setText(gsKeyPadText);
            TrsSeekCmd->click();
        } else {
            TrsStartTxt->clear();
            TrsStartTxt->setFocus();
        }
    });
    // Key preview: every key of the window and its children is seen here first.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    installEventFilter(this);
    vaSpread1->setFocus();
}

// Refills the grid for the current side. Grid row 1 is left blank and the lists get a zero entry
// for it, so currentRow indexes them directly: with three partners there are four rows, and index
// 1 is the first partner.
void frmTrsHelp::ListTrsHelp(qint16 order, qint16 range)
{
    RsPtr rs;
    m_keys.clear();
    m_nos.clear();
    vaSpread1->setMaxRows(0);
    qint32 n = 0;
    try {
        n = glOpenRs(gAdoMain, rs, gtTrsHelpSql(m_side, order, range));
    } catch (const DbError &) {
        // A failed query looks like an empty result: only the blank row remains, and no message is
        // shown.
        n = 0;
    }
    vaSpread1->setMaxRows(n + 1);
    m_keys << Currency();
    m_nos << Currency();
    int r = 1;
    if (n > 0) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++r;
            const Currency no = num(rs->field(QStringLiteral("TcdNo")));
            // A TcdIO of zero marks a buying partner, shown by a trailing ~ and a green
            // background. The mark is display only; the number itself goes into m_nos.
            const bool buying = num(rs->field(QStringLiteral("TcdIO"))).isZero();
            QString noText = gsTrsNoText(no);
            if (buying) noText += u'~';
            SetSprText(vaSpread1, r, 1, noText);
            SetSprText(vaSpread1, r, 2, gsTrim(gsVal(rs->field(QStringLiteral("TcdName")))));
            SetSprText(vaSpread1, r, 3, gsTrim(gsVal(rs->field(QStringLiteral("TcdPsn")))));
            SetSprText(vaSpread1, r, 4, gsTrim(gsVal(rs->field(QStringLiteral("TcdUpjong")))));
            SetSprText(vaSpread1, r, 5, gsTrim(gsVal(rs->field(QStringLiteral("PcdName")))));
            SetSprText(vaSpread1, r, 6, num(rs->field(QStringLiteral("TcdKey"))).toString());
            SetSprText(vaSpread1, r, 7, num(rs->field(QStringLiteral("PcdKey"))).toString());
            SetSprText(vaSpread1, r, 9, levelText(qint32(num(rs->field(QStringLiteral("TcdSel2"))).wholeTrunc())));
            m_keys << num(rs->field(QStringLiteral("TcdKey")));
            m_nos << no;
            const Currency psn = num(rs->field(QStringLiteral("PcdKey")));
            for (int c = 0; c < 9; ++c) {
                QTableWidgetItem *it = vaSpread1->item(r - 1, c);
                // A cell without an item cannot hold a colour. Column 8 is not written above, so
                // its item may have to be created here.
                if (!it) {
                    it = new QTableWidgetItem();
                    vaSpread1->setItem(r - 1, c, it);
                }
                // Highlights the partners of the requested person. The test for zero keeps a
                // request without a person from matching partners whose PcdKey reads as zero.
                if (!gcHelpPsnKey.isZero() && psn == gcHelpPsnKey) it->setForeground(gVbColor(0x00FF00FF));
                if (buying) it->setBackground(QColor(192, 255, 192));
            }
        }
    }
    CloseRs(rs);
    vaSpread1->setCurrentCell(0, 0);
}

// Searches the column of the checked order button, downwards from the row after the current one,
// without wrapping; with no match the selection stays. currentRow counts from 0 and r from 1, so
// from index 4, which is row 5, the search starts at 6. Numbers are compared as displayed, so 0012
// finds 001234.
void frmTrsHelp::FindNextTrs()
{
    const int col = TrsHelp1Opt->isChecked() ? 1 : TrsHelp2Opt->isChecked() ? 2 : TrsHelp3Opt->isChecked() ? 3 : 0;
    if (col == 0) return;
    const QString text = gsTrim(TrsStartTxt->text());
    for (int r = vaSpread1->currentRow() + 2; r <= vaSpread1->MaxRows(); ++r) {
        const QString cell = gsSprText(vaSpread1, r, col);
        // An empty text stops at the next row that has anything in the column.
        if (text.isEmpty() ? !cell.isEmpty() : cell.contains(text, Qt::CaseInsensitive)) {
            vaSpread1->setCurrentCell(r - 1, col - 1);
            return;
        }
    }
}

// Copies the current row's key and number into the globals. Without a valid row it zeroes them and
// returns false, so no earlier choice lingers. The blank first row is valid and hands back zero
// for both.
bool frmTrsHelp::ReadTrsHelpRow()
{
    const int r = vaSpread1->currentRow();
    if (r < 0 || r >= m_nos.size()) {
        gcHelpNo = gcHelpKey = Currency();
        giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
        return false;
    }
    // The whole number is handed back: the six-digit display would hand back another partner.
    gcHelpKey = m_keys[r];
    gcHelpNo = m_nos[r];
    // The number is cut into groups of 3, 3 and 4 digits: 0001234567 gives 0, 123 and 4567. abs
    // removes a minus sign, which would shift the groups.
    const QString t = gsCodeNo10(gcHelpNo.abs(), 0);
    giHelpNo1 = qint16(t.mid(0, 3).toInt());
    giHelpNo2 = qint16(t.mid(3, 3).toInt());
    giHelpNo3 = qint16(t.mid(6, 4).toInt());
    return true;
}

// The one place that sets giFormOk to 1, and only after the globals are filled. Without a valid
// row the dialog stays open.
void frmTrsHelp::choose()
{
    if (!ReadTrsHelpRow()) return;
    giFormOk = 1;
    accept();
}

// Changes the look of the labels only. It repaints all eight, so the earlier choice loses its
// frame without being remembered anywhere; an index outside 0 to 7 changes nothing.
void frmTrsHelp::fChkSet(qint32 index)
{
    if (index < 0 || index > 7) return;
    for (int k = 0; k < 8; ++k) {
        QLabel *l = levelLabels[k];
        const bool on = k == index;
        l->setFrameStyle(on ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, gVbColor(on ? kChosenColor : kPlainColor));
        p.setColor(QPalette::WindowText, Qt::darkGray);
        l->setPalette(p);
    }
}

// Writes through to the caller's variable at once, so the level stays changed even if the dialog
// is then cancelled.
void frmTrsHelp::chooseLevel(qint32 k)
{
    fChkSet(k);
    m_level = k;
}

// With the automatic option on, takes the level from the current row's price text. It runs again
// on each click, key release or focus in the grid, so it replaces a level picked by hand. A text
// that matches none of levels 1 to 6, such as an empty one, gives 0.
void frmTrsHelp::SetTrsAutoDanga()
{
    if (!TrsAutoChk->isChecked()) return;
    const int r = vaSpread1->currentRow();
    const QString t = r >= 0 ? gsSprText(vaSpread1, r + 1, 9) : QString();
    qint32 k = 0;
    for (qint32 i = 1; i <= 6; ++i)
        if (t == levelText(i)) k = i;
    chooseLevel(k);
}

bool frmTrsHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int k = 0; k < 8; ++k)
            if (watched == levelLabels[k]) chooseLevel(k);
        // The press is passed on, so buttons and grid still react to the mouse normally.
        return false;
    }
    if (watched == TrsStartTxt && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = TrsStartTxt->palette();
        p.setColor(QPalette::Base, gVbColor(event->type() == QEvent::FocusIn ? 0x0080FFFF : 0x00FFFFFF));
        TrsStartTxt->setPalette(p);
        return false;
    }
    if (watched == vaSpread1 && event->type() == QEvent::FocusIn) {
        QFont f = vaSpread1->horizontalHeader()->font();
        f.setBold(true);
        vaSpread1->horizontalHeader()->setFont(f);
        SetTrsAutoDanga();
        return false;
    }
    if (watched == vaSpread1 && event->type() == QEvent::FocusOut) {
        QFont f = vaSpread1->horizontalHeader()->font();
        f.setBold(false);
        vaSpread1->horizontalHeader()->setFont(f);
        return false;
    }
    // Done on release, because at key press the grid has not yet moved to the new row.
    if (watched == vaSpread1 && event->type() == QEvent::KeyRelease) {
        SetTrsAutoDanga();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    // Plus and minus act as confirm and cancel only from the numeric pad, so the same signs on the
    // main keyboard can still be typed into the search field.
    const bool keypad = ke->modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F8) {
        // F1 to F7 give 1 to 7 by their distance from F1; F8 would give 8 and is mapped to 0
        // instead.
        chooseLevel(key == Qt::Key_F8 ? 0 : key - Qt::Key_F1 + 1);
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (keypad && key == Qt::Key_Plus) {
        choose();
        return true;
    }
    if (keypad && key == Qt::Key_Minus) {
        giFormOk = 0;
        reject();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == TrsStartTxt) {
        if (enter) {
            // The focus stays in the field, so repeated Enter steps through the matches. As the
            // grid gets no focus event here, the automatic level has to be applied explicitly.
            FindNextTrs();
            SetTrsAutoDanga();
            return true;
        }
        if (key == Qt::Key_F12) {
            vaSpread1->setFocus();
            return true;
        }
        return false;
    }
    if (watched == vaSpread1) {
        if (enter) {
            choose();
            return true;
        }
        // Space and F12 go from the grid to the search field; in the field only F12 leads back,
        // since a space belongs to the text.
        if (key == Qt::Key_Space || key == Qt::Key_F12) {
            TrsStartTxt->setFocus();
            return true;
        }
    }
    return false;
}

// Returns once the dialog is closed. giFormOk tells the caller whether a partner was chosen; level
// may have changed either way.
void ShowFrmTrsHelp(qint32 &level)
{
    frmTrsHelp f(level, QApplication::activeWindow());
    f.exec();
}
