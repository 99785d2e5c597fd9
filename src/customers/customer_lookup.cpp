/*
 * Lets the user pick one customer from a grid and hands the choice back through shared values. The
 * constructor restores the user's options and splits gsHelpText into a condition, a number prefix
 * or a request to ask first. MakeCstHelpSql turns that state into one statement and ListCstHelp
 * fills the grid from it. The query uses up the condition and the prefix, so a condition must be
 * set again before the next fill, while the order and the normal-only filter stay. ReadChoice then
 * copies the chosen row out.
 */
#include "customers/customer_lookup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "records/customer_search.h"

namespace {

namespace col {
// Grid columns count from 1, while setColumnHidden takes a 0-based index, hence the "- 1" there.
// The header labels and the width table follow this same order, and Count must stay equal to the
// last column.
enum { No = 1, Sss1, Name, Tel, Email, Barcode, Hp, Degree, Key, Juso, Bigo, Count = Bigo };
}

// As gsHelpText this is a command and not a condition: the window opens with the jump box and
// loads no list first.
const QString kJumpRequest = QStringLiteral("*{바로가기}*");

// A value that gcVal throws on becomes zero, so one odd cell does not stop a fill. Callers read
// zero as "no number".
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

// A setting that cannot be read counts as 0, so the window still opens with its defaults.
qint32 envOption(const QString &key)
{
    try {
        return glEnvInt(gsLogID, key);
    } catch (...) {
        return 0;
    }
}

// A failed write is dropped on purpose: the option is not remembered, but the user's action goes
// on.
void storeOption(const QString &key, qint32 value)
{
    try {
        SetEnvInt(gsLogID, key, value);
    } catch (...) {
    }
}

// Order of the window (0 number, 1 name, 2 company, 3 barcode) and the value stored for it.
qint32 storedOf(qint16 order) { return order == 0 ? 1 : order == 1 ? 0 : order; }
// The company name lives in CcdEmail and is shown in the Email column, so order 2 sorts on
// col::Email.
int sortColumnOf(qint16 order) { return order == 0 ? col::No : order == 1 ? col::Name : order == 2 ? col::Email : col::Barcode; }

// LIKE with the pattern bound; "%" and "_" of the typed text match only themselves.
QString like(DbBackend b, const QString &expr) { return SqlDialect::likeCaseless(b, expr) + QStringLiteral(" ESCAPE '\\'"); }

} // namespace

CstHelpFrm::CstHelpFrm(QWidget *parent)
    : CodeLookupFrm(QStringLiteral("CstHelpFrm"), QStringLiteral("고객 코드 조회"), QStringLiteral("Cst"), QStringLiteral("Cht"),
                    QSize(9600, 8190), parent)
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *orders = new QHBoxLayout(Frame1);
    orders->setContentsMargins(4, 0, 4, 0);
    auto *group = new QButtonGroup(this);
    auto add = [&](const char *name, const char *caption) {
        auto *o = new QRadioButton(QString::fromUtf8(caption), Frame1);
        o->setObjectName(QString::fromLatin1(name));
        group->addButton(o);
        orders->addWidget(o);
        return o;
    };
    // The buttons stand in the sequence of the order values 0 to 3, so CstHelp4Opt (order 2) comes
    // before CstHelp3Opt (order 3).
    CstHelp1Opt = add("CstHelp1Opt", "번호");
    CstHelp2Opt = add("CstHelp2Opt", "이름");
    CstHelp4Opt = add("CstHelp4Opt", "상호");
    CstHelp3Opt = add("CstHelp3Opt", "바코드");
    optionBar->addWidget(Frame1);
    CdeDeltChk = new QCheckBox(QStringLiteral("정상"), this);
    CdeDeltChk->setObjectName(QStringLiteral("CdeDeltChk"));
    StartChk = new QCheckBox(QStringLiteral("시작시 전체 조회"), this);
    StartChk->setObjectName(QStringLiteral("StartChk"));
    optionBar->addWidget(CdeDeltChk);
    optionBar->addWidget(StartChk);
    optionBar->addStretch(1);
    auto button = [this](const char *name, const char *caption, const char *tip) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        buttonBar->addWidget(b);
        return b;
    };
    DspNameCmd = button("DspNameCmd", "조건", "Space,F3");
    DspAllsCmd = button("DspAllsCmd", "전체", "F4");
    CstOnCmd = button("CstOnCmd", "On", "");
    CstOffCmd = button("CstOffCmd", "Off", "");
    buttonBar->addStretch(1);

    vaSpread1->setMaxCols(col::Count);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("S"), QStringLiteral("고객명"), QStringLiteral("전화번호"),
                                          QStringLiteral("상호"), QStringLiteral("바코드"), QStringLiteral("핸드폰"), QStringLiteral("등급"),
                                          QStringLiteral("CcdKey"), QStringLiteral("주소"), QStringLiteral("비고")});
    const double widths[col::Count] = {7, 3, 12, 14, 15, 14, 14, 5, 8, 50, 8};
    for (int c = 1; c <= col::Count; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    vaSpread1->setMaxRows(500);
    vaSpread1->setFitToView(true);
    FinishFrameLoad();

    // Load.
    StartChk->setChecked(envOption(QStringLiteral("CstHelpStartList")) == 1);
    // The stored value swaps 0 and 1 against m_order: stored 0 is name (m_order 1) and stored 1 is
    // number (m_order 0), while 2 and 3 are the same in both. A value out of range, such as 7,
    // becomes 0 and so gives name order.
    qint32 stored = envOption(QStringLiteral("CstHelpOrder"));
    if (stored < 0 || stored > 3) stored = 0;
    m_order = qint16(stored == 1 ? 0 : stored == 0 ? 1 : stored);
    giHelpOrder = m_order;
    qint32 delt = envOption(QStringLiteral("CstHelpDelt"));
    if (delt != 1) delt = 0;
    const QString start = gsHelpText;
    // "*{-5678" gives m_prefix "5678" and mode 2; "*{+5678" gives mode 1. The marked text also
    // lands in m_cond, but MakeCstHelpSql tests the prefix first and then clears both.
    if (start.startsWith(QStringLiteral("*{+")) || start.startsWith(QStringLiteral("*{-"))) {
        m_prefix = gsTrim(start.mid(3));
        if (!m_prefix.isEmpty()) m_prefixMode = start[2] == u'+' ? 1 : 2;
    }
    QString cond = start;
    if (start == kJumpRequest) {
        m_askAtActivation = true;
        cond.clear();
    } else {
        // With no start text and no start list there is nothing to load, so the user is asked. The
        // question waits for Activated because the window is not on screen yet.
        m_askAtActivation = start.isEmpty() && !StartChk->isChecked();
    }
    m_cond = cond;
    vaSpread1->setColumnHidden(col::Key - 1, true);
    // The remark is never written: its empty cells stay hidden and its room goes to the names and the address.
    vaSpread1->setColumnHidden(col::Bigo - 1, true);
    (m_order == 0 ? CstHelp1Opt : m_order == 1 ? CstHelp2Opt : m_order == 2 ? CstHelp4Opt : CstHelp3Opt)->setChecked(true);
    // This also writes the checked order back to the settings, replacing a stored value that was
    // out of range.
    SetOrder(m_order);
    // Must be set before the first ListCstHelp below, because the query reads it.
    m_normalOnly = qint16(delt);
    CdeDeltChk->setChecked(delt == 1);
    storeOption(QStringLiteral("CstHelpDelt"), delt);
    if (!m_askAtActivation && (!start.isEmpty() || StartChk->isChecked())) ListCstHelp();

    const QList<QPair<QRadioButton *, qint16>> opts{{CstHelp1Opt, 0}, {CstHelp2Opt, 1}, {CstHelp4Opt, 2}, {CstHelp3Opt, 3}};
    // The handlers hang on clicked, which setChecked does not emit, so restoring the options from
    // code does not run them.
    for (const auto &[b, o] : opts) connect(b, &QRadioButton::clicked, this, [this, o = o] { SetOrder(o); });
    connect(CdeDeltChk, &QCheckBox::clicked, this, [this](bool on) {
        m_normalOnly = on ? 1 : 0;
        storeOption(QStringLiteral("CstHelpDelt"), m_normalOnly);
        vaSpread1->setFocus();
    });
    connect(DspNameCmd, &QPushButton::clicked, this, &CstHelpFrm::DspNameCmd_Click);
    connect(DspAllsCmd, &QPushButton::clicked, this, &CstHelpFrm::DspAllsCmd_Click);
    // A list loaded above was filled while the window was still invisible, when ListCstHelp skips
    // the widening, so it is done here.
    WidenForGrids(this, {vaSpread1});
    vaSpread1->setFocus();
}

// Builds the statement in the order prefix or condition, normal-only filter, sort. The fixed
// "CcdKey>0" lets every later filter start with And. Values are bound in the order in which their
// question marks appear, so text and bindings must be changed together.
SqlStatement CstHelpFrm::MakeCstHelpSql()
{
    const DbBackend b = gAdoMain->backend();
    SqlStatement st(QStringLiteral(" Select  CcdKey, CcdNo, CcdName, CcdBarcode, CcdEmail, CcdTel, CcdHp, CcdJuso, CcdDegree, CcdSss1, CcdSss5 "
                                   " From    CstCode  Where   CcdKey>0 "));
    if (m_prefixMode != 0) {
        // "*{+": the number, or a telephone or mobile holding the digits; "*{-": ending in them. Dashes of
        // the stored numbers do not count.
        const QString v = gsLikeLiteral(m_prefix);
        // For "5678" mode 1 binds "%5678%" and mode 2 binds "%5678".
        const QString pattern = m_prefixMode == 1 ? u'%' + v + u'%' : u'%' + v;
        st.sql += QStringLiteral(" And ( CcdNo=? Or ") + like(b, QStringLiteral("Replace(CcdTel,'-','')")) + QStringLiteral(" Or ")
            + like(b, QStringLiteral("Replace(CcdHp,'-','')")) + QStringLiteral(" ) ");
        st << QVariant::fromValue(Currency(qAbs(glTextToLng(m_prefix)))) << pattern << pattern;
        // The prefix serves one query; after that the window works with m_cond.
        m_prefixMode = 0;
    } else {
        // Spaces are removed here and from the columns as well, so "02 123" becomes "%02123%" and
        // also finds "021 23". A condition of spaces alone adds no filter. Dashes do count here,
        // unlike in the prefix search.
        const QString c = QString(m_cond).remove(u' ');
        if (!c.isEmpty()) {
            const QString pattern = u'%' + gsLikeLiteral(c) + u'%';
            QStringList terms;
            // One pattern is bound in the same pass that adds each term, which keeps the question
            // marks and the values equal in number.
            for (const char *column : {"CcdName", "CcdEmail", "CcdBarcode", "CcdTel", "CcdHp", "CcdJuso", "CcdBigo"}) {
                terms << u'(' + like(b, QStringLiteral("Replace(%1,' ','')").arg(QString::fromLatin1(column))) + u')';
                st << pattern;
            }
            st.sql += QStringLiteral(" And ( ") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(" ) ");
        }
    }
    m_cond.clear();
    // A customer whose state was never set (Null) counts as normal.
    if (m_normalOnly == 1) st.sql += QStringLiteral(" And ((CcdSss5=0) Or (CcdSss5 is Null)) ");
    // CcdNo as second key gives customers with equal names, companies or barcodes a fixed
    // sequence.
    switch (m_order) {
    case 0: st.sql += QStringLiteral(" Order By CcdNo "); break;
    case 1: st.sql += QStringLiteral(" Order By %1, CcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("CcdName"))); break;
    case 2: st.sql += QStringLiteral(" Order By %1, CcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("CcdEmail"))); break;
    default: st.sql += QStringLiteral(" Order By %1, CcdNo ").arg(SqlDialect::codePointOrder(b, QStringLiteral("CcdBarcode"))); break;
    }
    return st;
}

// Runs the query and rebuilds the grid, which is hidden and disabled meanwhile. A DbError empties
// the list and is reported, and the catch then falls through, so the recordset is closed and the
// grid shown again after success and failure alike.
void CstHelpFrm::ListCstHelp()
{
    RsPtr rs;
    BeginFill();
    vaSpread1->setEnabled(false);
    vaSpread1->hide();
    try {
        const qint32 n = glOpenRs(gAdoMain, rs, MakeCstHelpSql());
        // Going through zero rows first drops the previous list before the new row count is set.
        vaSpread1->setMaxRows(0);
        vaSpread1->setMaxRows(n);
        int r = 0;
        if (n > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++r;
                const Currency sss1 = num(rs->field(QStringLiteral("CcdSss1")));
                const qint32 degree = qint32(num(rs->field(QStringLiteral("CcdDegree"))).wholeTrunc());
                SetSprText(vaSpread1, r, col::No, num(rs->field(QStringLiteral("CcdNo"))).toString());
                SetSprText(vaSpread1, r, col::Sss1, sss1.isZero() ? QString() : sss1.toString());
                SetSprText(vaSpread1, r, col::Name, gsVal(rs->field(QStringLiteral("CcdName"))));
                // Marks the customers whose CcdSss1 equals giSupTrsNo; while that is 0 nobody is
                // marked. The call names no cell and works on the current one, so it belongs right
                // after the name is written.
                vaSpread1->setFontBold(giSupTrsNo != 0 && sss1 == Currency(giSupTrsNo));
                SetSprText(vaSpread1, r, col::Tel, gsVal(rs->field(QStringLiteral("CcdTel"))));
                SetSprText(vaSpread1, r, col::Email, gsVal(rs->field(QStringLiteral("CcdEmail"))));
                SetSprText(vaSpread1, r, col::Barcode, gsVal(rs->field(QStringLiteral("CcdBarcode"))));
                SetSprText(vaSpread1, r, col::Hp, gsVal(rs->field(QStringLiteral("CcdHp"))));
                SetSprText(vaSpread1, r, col::Degree, degree == 1 ? QStringLiteral("우대") : degree == 2 ? QStringLiteral("특별") : QString());
                SetSprText(vaSpread1, r, col::Key, num(rs->field(QStringLiteral("CcdKey"))).toString());
                SetSprText(vaSpread1, r, col::Juso, gsVal(rs->field(QStringLiteral("CcdJuso"))));
                SetSprText(vaSpread1, r, col::Bigo, QString());
                const qint32 state = qint32(num(rs->field(QStringLiteral("CcdSss5"))).wholeTrunc());
                // States 1 to 3 pick colours[0] to colours[2], and column -1 addresses the whole
                // row. These are rows that the normal-only filter leaves out.
                if (state >= 1 && state <= 3) {
                    static const qint32 colours[3] = {0x00C0C0FF, 0x00FFC0C0, 0x00FFFFC0};
                    vaSpread1->setRow(r);
                    vaSpread1->setCol(-1);
                    vaSpread1->setForeColor(colours[state - 1]);
                }
            }
        }
    } catch (const DbError &e) {
        vaSpread1->setMaxRows(0);
        ShowFailure(windowTitle(), QStringLiteral("고객 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("CustomerLookup")));
    }
    CloseRs(rs);
    vaSpread1->show();
    vaSpread1->setEnabled(true);
    // A list read after the window opened may want more of the screen's width than the one it opened with.
    if (isVisible()) WidenForGrids(this, {vaSpread1});
    EndFill();
    SetCurrent(1, 1);
    vaSpread1->setFocus();
}

// Sorts the rows already in the grid without a new query. The next query picks up m_order for its
// Order By, so the grid and the database sort on the same column.
void CstHelpFrm::SetOrder(qint16 order)
{
    m_order = order;
    storeOption(QStringLiteral("CstHelpOrder"), storedOf(order));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{sortColumnOf(order), true}});
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
}

// Toggles between number and name; from company or barcode order it goes to name. setChecked does
// not emit clicked, so SetOrder has to be called here.
void CstHelpFrm::SwitchOrder()
{
    QRadioButton *to = m_order == 1 ? CstHelp1Opt : CstHelp2Opt;
    to->setChecked(true);
    SetOrder(to == CstHelp1Opt ? 0 : 1);
}

// Asks for a condition in the jump box. giFormOk 1 means gsDirectGoText is to be used as the
// condition for a new list. The button is disabled while the box is open, and giFormOk is reset so
// that the box's answer does not stay behind as the answer of this window.
void CstHelpFrm::DspNameCmd_Click()
{
    DspNameCmd->setEnabled(false);
    if (ShowJumpBox()) {
        if (giFormOk == 1) {
            m_cond = gsDirectGoText;
            ListCstHelp();
        } else if (giDirectGoOk == 1 && vaSpread1->MaxRows() > 0 && num(gsSprText(vaSpread1, 1, col::No)).isZero()) {
            // Confirmed empty on a list never loaded: every customer.
            m_cond.clear();
            ListCstHelp();
        }
    }
    giFormOk = 0;
    DspNameCmd->setEnabled(true);
    vaSpread1->setFocus();
}

// Drops the condition, but the normal-only filter still applies if it is ticked.
void CstHelpFrm::DspAllsCmd_Click()
{
    DspAllsCmd->setEnabled(false);
    m_cond.clear();
    ListCstHelp();
    DspAllsCmd->setEnabled(true);
    vaSpread1->setFocus();
}

bool CstHelpFrm::ReadChoice(int row)
{
    const Currency no = num(gsSprText(vaSpread1, row, col::No));
    const Currency key = num(gsSprText(vaSpread1, row, col::Key));
    // A row without number or key is not a customer to hand back.
    if (no.isZero() || key.isZero()) return false;
    // The shared values are written after the check, so a refused row leaves them as they were.
    // The key comes from the hidden Key column.
    gsHelpCstBarcode = gsSprText(vaSpread1, row, col::Barcode);
    gcHelpRetNo = no;
    gcHelpKey = key;
    return true;
}

// Tells whether a row lies at or past the typed target in the current order. Numbers are compared
// as numbers, so 9 comes before 10; the other orders compare the text of the column the grid is
// sorted on.
bool CstHelpFrm::JumpQualifies(int row) const
{
    if (m_order == 0) return numberAtLeast(gsSprText(vaSpread1, row, col::No), QVariant::fromValue(gcDirectGoNo));
    return textNotBefore(gsSprText(vaSpread1, row, sortColumnOf(m_order)), gsDirectGoText);
}

// True means the key was used here; other keys are left to the caller.
bool CstHelpFrm::GridKey(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_F3: DspNameCmd_Click(); return true;
    case Qt::Key_F4: DspAllsCmd_Click(); return true;
    case Qt::Key_F5: StartTxt->setFocus(); return true;
    default: return false;
    }
}

void CstHelpFrm::Activated()
{
    if (!m_askAtActivation) return;
    // Cleared before the box opens, because closing the box activates this window again and would
    // otherwise bring up the question a second time.
    m_askAtActivation = false;
    DspNameCmd_Click();
}

// The start-list option is saved on closing, unlike the order and the normal-only filter, which
// are saved when they change.
void CstHelpFrm::Unloading()
{
    storeOption(QStringLiteral("CstHelpStartList"), StartChk->isChecked() ? 1 : 0);
}

// Blocks until the window closes. The window is then destroyed, so the choice survives in the
// shared values alone.
void ShowCstHelpFrm()
{
    CstHelpFrm f(QApplication::activeWindow());
    f.exec();
}
