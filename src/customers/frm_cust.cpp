/*
 * Runs a modal customer list whose outcome travels through globals rather than a return value. The
 * constructor builds the widgets, restores the remembered search option and calls OptionClick,
 * which stores the option and has ReadCstList fill the grid. From then on the buttons and the
 * event filter drive the same few methods: a new option or name group reads the database again,
 * while SearchRows, JumpCstName and GoCstRow move the current row among rows already loaded.
 * ChooseCst copies the chosen row into the globals and accepts the dialog. These methods count
 * rows and columns from 1, whereas Qt's own cell calls count from 0, hence the many +1 and -1
 * steps.
 */
#include "customers/frm_cust.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "goods/goods_state.h"
#include "records/customer_search.h"

namespace {

// A field that gcVal cannot convert becomes "0" here, so one odd value does not stop the reading
// of the whole list.
QString plainNumber(const QVariant &v)
{
    try {
        return gcVal(v).toString();
    } catch (...) {
        return QStringLiteral("0");
    }
}

// Null is tested before gsVal is called and gives an empty cell. Trimming makes a field of blanks
// empty too, which matters because SearchRows skips empty cells.
QString cellText(const QVariant &v) { return v.isNull() ? QString() : gsVal(v).trimmed(); }

// The settings key shared by the constructor, which reads the option, and OptionClick, which
// writes it. Both must use the same key or the choice is not found again.
const QString kPosCstFrm = QStringLiteral("PosCstFrm");

} // namespace

frmCust::frmCust(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCust"));
    setWindowTitle(QStringLiteral("고객정보조회"));
    setModal(true);
    auto *g = new QGridLayout(this);

    auto *frame1 = new QHBoxLayout;
    const char *optNames[5] = {"optBarcd", "optName", "optTel", "optMobile", "optJuso"};
    const char *optCaps[5] = {"바코드", "고객명", "전화번호", "핸드폰", "고객번호"};
    // Addresses of the member pointers, so the loop can store each new button in its named member.
    // The order of the three arrays fixes the option numbers: index 0 is option 1 and key F1,
    // index 4 is option 5 and key F5.
    QRadioButton **opts[5] = {&optBarcd, &optName, &optTel, &optMobile, &optJuso};
    for (int i = 0; i < 5; ++i) {
        auto *o = new QRadioButton(QStringLiteral("F%1 %2").arg(i + 1).arg(QString::fromUtf8(optCaps[i])), this);
        o->setObjectName(QLatin1String(optNames[i]));
        // Without this a click would take the focus away from the search box or the grid, and the
        // key handling in eventFilter depends on which of those two has it.
        o->setFocusPolicy(Qt::NoFocus);
        o->setAutoFillBackground(true);
        *opts[i] = o;
        frame1->addWidget(o);
        // Connected to clicked, which setChecked does not emit. OptionClick can therefore check
        // the button itself without being called a second time.
        connect(o, &QRadioButton::clicked, this, [this, i] { OptionClick(i + 1); });
    }
    g->addLayout(frame1, 0, 0, 1, 3);

    g->addWidget(new QLabel(QStringLiteral("찾아보기"), this), 1, 0);
    txtSerCh = new QLineEdit(this);
    txtSerCh->setObjectName(QStringLiteral("txtSerCh"));
    txtSerCh->setAutoFillBackground(true);
    g->addWidget(txtSerCh, 1, 1);
    KeyBoarCmd = new QPushButton(QStringLiteral("KBD"), this);
    KeyBoarCmd->setObjectName(QStringLiteral("KeyBoarCmd"));
    KeyBoarCmd->setFocusPolicy(Qt::NoFocus);
    g->addWidget(KeyBoarCmd, 1, 2);

    auto *groups = new QHBoxLayout;
    const char *grpNames[16] = {"cmdGa", "cmdNa", "cmdDa", "cmdLa", "cmdMa", "cmdBa", "cmdSa", "cmdAh",
                                "cmdJa", "cmdCh", "cmdKa", "cmdTa", "cmdPa", "cmdHa", "cmdAl", "cmdSp"};
    const char *grpCaps[16] = {"가", "나", "다", "라", "마", "바", "사", "아", "자", "차", "카", "타", "파", "하", "A", "#"};
    for (int i = 0; i < 16; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(grpCaps[i]), this);
        b->setObjectName(QLatin1String(grpNames[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(36);
        groupCmd[i] = b;
        groups->addWidget(b);
        // The buttons pass groups 1 to 16; group 0 is what OptionClick passes when no name group
        // is picked.
        connect(b, &QPushButton::clicked, this, [this, i] { ReadCstList(i + 1); });
    }
    g->addLayout(groups, 2, 0, 1, 3);

    CstInfoLbl = new QLabel(this);
    CstInfoLbl->setObjectName(QStringLiteral("CstInfoLbl"));
    g->addWidget(CstInfoLbl, 3, 0, 1, 3);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(9);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("S"), QStringLiteral("바코드"), QStringLiteral("고객명"),
                                          QStringLiteral("전화번호"), QStringLiteral("핸드폰"), QStringLiteral("주소"), QStringLiteral("회사명"),
                                          QString()});
    const double widths[9] = {7.5, 2, 15, 10, 15, 15, 12.12, 8, 0};
    for (int c = 1; c <= 8; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    // Qt counts from 0 here, so 8 is the ninth column, the one ReadCstList fills with CcdKey. The
    // width loop above counts from 1 and stops at 8, leaving that column out.
    vaSpread1->setColumnHidden(8, true);
    vaSpread1->setFitToView(true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    // 14 points high.
    vaSpread1->verticalHeader()->setDefaultSectionSize(int(14 * logicalDpiY() / 72.0 + 0.5));
    g->addWidget(vaSpread1, 4, 0, 1, 3);
    CstInfo2Lbl = new QLabel(this);
    CstInfo2Lbl->setObjectName(QStringLiteral("CstInfo2Lbl"));
    g->addWidget(CstInfo2Lbl, 5, 0, 1, 3);
    auto *hints = new QHBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("☞ 바로가기 ( 1 ~ 0 )"), this));
    hints->addStretch(1);
    hints->addWidget(new QLabel(QStringLiteral("F12"), this));
    hints->addWidget(new QLabel(QStringLiteral("Spc"), this));
    g->addLayout(hints, 6, 0, 1, 3);
    g->setColumnStretch(1, 1);
    resize(900, 600);

    // The flag and the text are cleared first, so a flag of 1 afterwards can only come from this
    // keypad run. When no keypad hook is set the flag stays 0 and the else branch empties the
    // search box and focuses it.
    connect(KeyBoarCmd, &QPushButton::clicked, this, [this] {
        giKeyPadOk = 0;
        gsKeyPadText.clear();
        if (gfnShowKeyPadAllFrm) gfnShowKeyPadAllFrm();
        else ShowNotAvailable(QStringLiteral("키패드"));
        if (giKeyPadOk == 1) {
            // The first row becomes current before the search, so a search without a match leaves
            // the list at its top.
            vaSpread1->setCurrentCell(0, 0);
            txtSerCh->setText(gsKeyPadText);
            SearchRows();
        } else {
            txtSerCh->clear();
            txtSerCh->setFocus();
        }
    });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { ChooseCst(r + 1); });
    // A click on the cell that is already current gives no currentCellChanged, so the click signal
    // is connected as well.
    connect(vaSpread1, &QTableWidget::cellClicked, this, [this] { ShowCstInfo(); });
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this] { ShowCstInfo(); });
    // The dialog filters its own events besides those of the two input widgets. Key presses a
    // child leaves unhandled travel up to the dialog, so Esc and F1 to F5 work there too.
    installEventFilter(this);
    txtSerCh->installEventFilter(this);
    vaSpread1->installEventFilter(this);

    // Load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Option 3 is the fallback twice over: when reading the setting throws, and when the stored
    // number lies outside 1 to 5.
    int opt = 3;
    try {
        opt = glEnvInt(gsLogID, kPosCstFrm);
    } catch (...) {
    }
    if (opt < 1 || opt > 5) opt = 3;
    optionButton(opt)->setChecked(true);
    // This does the first list read. The signals are connected and both info labels exist by now,
    // so making the first row current also fills the labels.
    OptionClick(opt);
    QApplication::restoreOverrideCursor();
    // The three results are reset before the dialog is shown. If the user leaves with Esc, the
    // caller finds giFormOk 0, number zero and an empty barcode, not the values of an earlier
    // choice.
    giFormOk = 0;
    gcHelpRetNo = Currency();
    gsCstSerchBarcode.clear();
    // Wider than designed where the screen allows, so names of several words show whole.
    WidenForGrids(this, {vaSpread1});
}

// The number is clamped before it becomes an index, so 0 gives the first button and 9 the fifth
// instead of reading past the array.
QRadioButton *frmCust::optionButton(int option) const
{
    QRadioButton *opts[5] = {optBarcd, optName, optTel, optMobile, optJuso};
    return opts[qBound(1, option, 5) - 1];
}

// Makes an option current: m_option is set before the list is read because ReadCstList takes the
// sort order from it. The background colours show thanks to autoFillBackground, which the
// constructor switches on for the buttons.
void frmCust::OptionClick(int option)
{
    m_option = option;
    for (int i = 1; i <= 5; ++i) {
        QRadioButton *o = optionButton(i);
        QPalette p = o->palette();
        p.setColor(QPalette::Window, gVbColor(i == option ? 0x00DDC9DE : 0x00D5DFCF));
        o->setPalette(p);
    }
    optionButton(option)->setChecked(true);
    try {
        SetEnvInt(gsLogID, kPosCstFrm, option);
    } catch (...) {
        // The choice is only remembered for the next opening.
    }
    // Group 0 drops any name group chosen before, so switching the option starts again from the
    // ungrouped list.
    ReadCstList(0);
}

// Replaces the grid's rows with a fresh query. giTsState picks both the connection and the table;
// a filled gsCstSerchSql takes precedence over the group, which is then not used.
void frmCust::ReadCstList(int group)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows go first, so a missing connection leaves an empty list and not the rows of the
    // previous query.
    vaSpread1->setMaxRows(0);
    const DbConn conn = gCstConn(giTsState);
    if (conn) {
        const DbBackend b = conn->backend();
        const QString table = gsCstTable(giTsState);
        SqlStatement st = gsCstSerchSql.isEmpty() ? gsCstGroupStatement(b, table, group) : gsCstSerchStatement(b, table, gsCstSerchSql);
        // The order clause has to come before the row limit: the 100 rows are then the first ones
        // in the chosen order.
        st.sql += gsCstOrderBy(b, m_option);
        // The central database shows only its first 100 rows.
        if (giTsState == 2) st.sql += SqlDialect::limitClause(b, 100);
        try {
            RsPtr rs;
            glOpenRs(conn, rs, st);
            QFont bold = vaSpread1->font();
            bold.setBold(true);
            int r = 0;
            while (rs && !rs->eof()) {
                vaSpread1->setMaxRows(++r);
                auto f = [&](const char *name) { return rs->field(QLatin1String(name)); };
                // Store number 0 is shown as a blank cell; the number itself is kept for the bold
                // test further down.
                const qint16 store = qint16(glTextToLng(plainNumber(f("CcdSss1"))));
                const QString texts[9] = {plainNumber(f("CcdNo")), store == 0 ? QString() : QString::number(store),
                                          cellText(f("CcdBarcode")), cellText(f("CcdName")), cellText(f("CcdTel")),
                                          cellText(f("CcdHP")), cellText(f("CcdJuso")), cellText(f("CcdEMail")),
                                          plainNumber(f("CcdKey"))};
                const QVariant stateV = f("CcdSss5");
                const qint32 state = stateV.isNull() ? 0 : glTextToLng(plainNumber(stateV));
                // The value -1 stands for no colour of its own. States other than 1, 2 and 3, and
                // a null state read as 0, keep the grid's normal text colour.
                const qint32 colour = state == 1 ? 0x00C0C0FF : state == 2 ? 0x00FFC0C0 : state == 3 ? 0x00FFFFC0 : -1;
                for (int c = 1; c <= 9; ++c) {
                    SetSprText(vaSpread1, r, c, texts[c - 1]);
                    QTableWidgetItem *it = vaSpread1->item(r - 1, c - 1);
                    if (!it) continue;
                    if (colour >= 0) it->setForeground(gVbColor(colour));
                    // Rows whose store equals giSupTrsNo get a bold store number and name. A
                    // giSupTrsNo of 0 turns this off, otherwise rows without a store would match
                    // it.
                    if (giSupTrsNo != 0 && store == giSupTrsNo && (c == 2 || c == 4)) it->setFont(bold);
                }
                rs->moveNext();
            }
            CloseRs(rs);
        } catch (const DbError &) {
            // A dropped connection leaves the list empty; the window stays for Esc.
        }
    }
    if (vaSpread1->rowCount() > 0) vaSpread1->setCurrentCell(0, 0);
    // A list read after the window opened may want more of the screen's width than the one it opened with.
    if (isVisible()) WidenForGrids(this, {vaSpread1});
    QApplication::restoreOverrideCursor();
}

// Both labels are cleared first, so they stay blank when there is no current row: currentRow is
// then -1, r becomes 0 and the range test returns.
void frmCust::ShowCstInfo()
{
    CstInfoLbl->clear();
    CstInfo2Lbl->clear();
    const int r = vaSpread1->currentRow() + 1;
    if (r < 1 || r > vaSpread1->rowCount()) return;
    auto t = [&](int c) { return gsSprText(vaSpread1, r, c); };
    CstInfoLbl->setText(QStringList{t(4), t(1), t(3), t(5), t(6)}.join(QStringLiteral(", ")));
    CstInfo2Lbl->setText(QStringList{t(4), t(8), t(7)}.join(QStringLiteral(", ")));
}

// Numbers outside the loaded rows are ignored: with 6 rows, key 8 leaves the current row where it
// is.
void frmCust::GoCstRow(int n)
{
    if (n < 1 || n > vaSpread1->rowCount()) return;
    vaSpread1->setCurrentCell(n - 1, 0);
}

// Compares the start of each name, cut to the syllable's width in CP949 bytes (2 for one Hangul
// syllable), and stops at the first that does not sort before it. With 김, 박 and 최 loaded, 나 lands
// on 박, the next name after the gap. This relies on the rows being in name order, so it is offered
// for option 2 alone.
void frmCust::JumpCstName(const QString &syllable)
{
    const qint16 width = qint16(gbToCp949(syllable).size());
    for (int r = 1; r <= vaSpread1->rowCount(); ++r) {
        const QString name = gsCutByte(gsSprText(vaSpread1, r, 4), width);
        if (giAnsiStrComp(name, syllable) >= 0) {
            vaSpread1->setCurrentCell(r - 1, 0);
            return;
        }
    }
}

// Hands the row back and closes the dialog. A row out of range is ignored, so Enter on an empty
// list does nothing. If the number cannot be converted it goes back as zero, while the barcode is
// still set and giFormOk is still 1.
void frmCust::ChooseCst(int row)
{
    if (row < 1 || row > vaSpread1->rowCount()) return;
    try {
        gcHelpRetNo = gcVal(gsSprText(vaSpread1, row, 1));
    } catch (...) {
        gcHelpRetNo = Currency();
    }
    gsCstSerchBarcode = gsSprText(vaSpread1, row, 3);
    giFormOk = 1;
    accept();
}

// Options 1 to 5 look in columns 3 to 7. The scan starts at row 1 on each call, so repeating the
// same text finds the same row; without a match neither the current row nor the focus changes.
void frmCust::SearchRows()
{
    const int col = m_option == 1 ? 3 : m_option == 2 ? 4 : m_option == 3 ? 5 : m_option == 4 ? 6 : 7;
    const bool phone = m_option == 3 || m_option == 4;
    QString text = txtSerCh->text();
    // Hyphens are removed from the typed text and from the cell alike, so 0101234 finds
    // 010-1234-5678.
    if (phone) text.remove(u'-');
    for (int r = 1; r <= vaSpread1->rowCount(); ++r) {
        QString cell = gsSprText(vaSpread1, r, col);
        if (phone) cell.remove(u'-');
        if (cell.isEmpty()) continue; // an empty cell contains nothing
        if (cell.contains(text, Qt::CaseInsensitive)) {
            vaSpread1->setCurrentCell(r - 1, 0);
            // With the focus on the grid, the next Enter chooses the row that was found.
            vaSpread1->setFocus();
            return;
        }
    }
}

// Sets the starting focus on the first showing. A single row is chosen through a zero timer,
// because accepting inside the show event would come before exec has started its event loop.
void frmCust::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated) return;
    m_activated = true;
    // One customer found: chosen at once.
    if (vaSpread1->rowCount() == 1) QTimer::singleShot(0, this, [this] { ChooseCst(1); });
    else if (vaSpread1->rowCount() > 0) vaSpread1->setFocus();
    else txtSerCh->setFocus();
}

// Focus changes are only observed here and passed on, whereas a key press that is handled returns
// true and goes no further. Esc and F1 to F5 are tested first, so they act the same whichever
// filtered object gets the key.
bool frmCust::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtSerCh) {
        QPalette p = txtSerCh->palette();
        p.setColor(QPalette::Base, gVbColor(0x0080FFFF));
        txtSerCh->setPalette(p);
        // The filter runs before the line edit handles its own focus event, so the selection is
        // postponed until that is finished.
        QTimer::singleShot(0, txtSerCh, [this] { txtSerCh->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && watched == txtSerCh) {
        QPalette p = txtSerCh->palette();
        p.setColor(QPalette::Base, gVbColor(0x00FFFFFF));
        txtSerCh->setPalette(p);
        if (txtSerCh->text() == QStringLiteral("/") || txtSerCh->text() == QStringLiteral("`")) txtSerCh->clear();
    } else if (event->type() == QEvent::FocusIn && watched == vaSpread1) {
        ShowCstInfo();
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int k = ke->key();
    if (k == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F5) {
        OptionClick(k - Qt::Key_F1 + 1);
        return true;
    }
    if (watched == txtSerCh) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            SearchRows();
            return true;
        }
        if (k == Qt::Key_F12 || k == Qt::Key_Down) {
            vaSpread1->setFocus();
            return true;
        }
        if (k == Qt::Key_F10 && !(ke->modifiers() & Qt::ShiftModifier) && giSetKey == 1) {
            txtSerCh->insert(QStringLiteral("-"));
            return true;
        }
        // Returning false lets the line edit process the key itself, which is what ordinary typing
        // needs.
        return false;
    }
    if (watched == vaSpread1) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Without a current row this passes 0, which ChooseCst ignores.
            ChooseCst(vaSpread1->currentRow() + 1);
            return true;
        }
        if (k == Qt::Key_Space) {
            txtSerCh->setFocus();
            return true;
        }
        // The keypad modifier is masked out, so digits from either block work, while Ctrl, Alt or
        // Shift with a digit does not jump. Key 0 means row 10.
        if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(ke->modifiers() & ~Qt::KeypadModifier)) {
            GoCstRow(k == Qt::Key_0 ? 10 : k - Qt::Key_0);
            return true;
        }
        // The letters follow the Korean two-set keyboard: Q carries ㅂ and jumps to 바, R carries ㄱ
        // and jumps to 가. Letters outside the table fall through to the base class.
        if (m_option == 2) {
            static const struct { int key; const char *syllable; } jumps[] = {
                {Qt::Key_Q, "바"}, {Qt::Key_W, "자"}, {Qt::Key_E, "다"}, {Qt::Key_R, "가"}, {Qt::Key_T, "사"},
                {Qt::Key_A, "마"}, {Qt::Key_S, "나"}, {Qt::Key_D, "아"}, {Qt::Key_F, "라"}, {Qt::Key_G, "하"},
                {Qt::Key_Z, "카"}, {Qt::Key_X, "타"}, {Qt::Key_C, "차"}, {Qt::Key_V, "파"}};
            for (const auto &j : jumps) {
                if (j.key == k) {
                    JumpCstName(QString::fromUtf8(j.syllable));
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes. The object is gone on return, so callers read the result from
// the globals.
void ShowFrmCust()
{
    frmCust f(QApplication::activeWindow());
    f.exec();
}
