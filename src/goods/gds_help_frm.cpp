/*
 * Runs a modal goods look-up that answers through shared globals: giFormOk is 1 for one row taken
 * from the grid, 2 for the list of selected goods and 0 otherwise. The constructor builds the
 * widgets, restores stored options and partner, and reads a list at once if the caller left a find
 * text; otherwise the condition panel opens after the first show. Panel boxes pass into m_cond as
 * they are left, ReadGdsList combines m_cond, the options and the find text into a query, and
 * FillGdsGrid writes and colours the rows. Keys arrive in eventFilter, which hands them to
 * panelKey or gridKey. Whichever way the window closes, done decides whether the result stands.
 */
#include "goods/gds_help_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/check_digits.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/not_available.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "goods/goods_rules.h"
#include "goods/goods_state.h"
#include "goods/goods_widgets.h"

namespace {

// Number of rows that the PUp and PDn buttons move the current row.
constexpr int kPage = 24;

// Reads a field or a cell text as an amount. A value on which gcVal throws counts as zero, so
// callers can test with isZero and need no handler of their own.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

QVariant cv(Currency c) { return QVariant::fromValue(c); }

// Numbers of the grid: plain digits, blank when 0.
QString plainOrBlank(Currency c) { return c.isZero() ? QString() : gsCyText(c, 0); }

// Shows a failed read with the database error attached. It is also used for a failed write in
// TgoSelt, under that title.
void showDbError(const DbError &e, const QString &title)
{
    ShowFailure(title, QStringLiteral("목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, title));
}

// Opens a look-up of another subsystem under the opening guard.
void openGuarded(const std::function<void()> &fn, const QString &what)
{
    // giHelpOpening is the shared guard against opening a second look-up while one is being
    // opened. A refused call still clears giFormOk, so the caller that tests it next sees "nothing
    // chosen" and not the result of an earlier look-up.
    if (giHelpOpening == 1) {
        giFormOk = 0;
        return;
    }
    giHelpOpening = 1;
    // Cleared before the call, since callers read giFormOk right after it to learn whether
    // something was chosen.
    giFormOk = 0;
    if (fn) {
        fn();
    } else {
        // The guard is released before the notice is shown, so it is not held while the user reads
        // the message.
        giHelpOpening = 0;
        ShowNotAvailable(what);
    }
    giHelpOpening = 0;
}

// Gives the text of a number box of the panel: zero becomes an empty box, as zero stands for "no
// condition" there.
QString numberBoxText(qint64 n) { return n == 0 ? QString() : QString::number(n); }

} // namespace

GdsHelpFrm::GdsHelpFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GdsHelpFrm"));
    m_caption = QStringLiteral("상품 코드 조회");
    setWindowTitle(m_caption);
    auto *outer = new QVBoxLayout(this);

    // Top: seek text, buttons, modes and options.
    auto *top = new QHBoxLayout();
    outer->addLayout(top);
    // Builds a button that takes no focus, so a click leaves the focus in the grid or in the box
    // being edited and the keys go on working there. The object name is kept for look-ups by name.
    auto button = [this](QLayout *l, const char *name, const QString &caption, const QString &tip = QString()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        return b;
    };
    top->addWidget(new QLabel(QStringLiteral(" 찾아보기"), this));
    GdsStartTxt = new QLineEdit(this);
    GdsStartTxt->setObjectName(QStringLiteral("GdsStartTxt"));
    setFocusColours(GdsStartTxt);
    top->addWidget(GdsStartTxt);
    auto *seek = button(top, "GdsSeekCmd", QStringLiteral("찾기"), QStringLiteral("Enter,F4(PgDn),F2,F3"));
    auto *prev = button(top, "PrevSeekCmd", QStringLiteral("◀"), QStringLiteral("[-]"));
    auto *next = button(top, "NextSeekCmd", QStringLiteral("▶"), QStringLiteral("[+], Delete"));
    auto *name = button(top, "GdsNameCmd", QStringLiteral("조"), QStringLiteral("Space"));
    auto *selt = button(top, "GdsSeltCmd", QStringLiteral("건"), QStringLiteral("F3"));
    auto *alls = button(top, "GdsAllsCmd", QStringLiteral("전체"), QStringLiteral("F4"));
    auto *keysLabel = new QLabel(QStringLiteral("{ F3:조건, F4:전체, Spc:검색 }"), this);
    // The seek starts behind the current row, so pressing the button again finds the next match.
    connect(seek, &QPushButton::clicked, this, [this] {
        SeekStartText();
        vaSpread1->setFocus();
    });
    connect(prev, &QPushButton::clicked, this, [this] { JumpMarked(false); });
    connect(next, &QPushButton::clicked, this, [this] { JumpMarked(true); });
    connect(name, &QPushButton::clicked, this, &GdsHelpFrm::GdsNameCmd_Click);
    connect(selt, &QPushButton::clicked, this, &GdsHelpFrm::GdsSeltCmd_Click);
    connect(alls, &QPushButton::clicked, this, &GdsHelpFrm::GdsAllsCmd_Click);

    auto *modes = new QHBoxLayout();
    outer->addLayout(modes);
    auto radio = [this](QLayout *l, const char *n, const QString &caption, const QString &tip = QString()) {
        auto *r = new QRadioButton(caption, this);
        r->setObjectName(QLatin1String(n));
        r->setToolTip(tip);
        r->setFocusPolicy(Qt::NoFocus);
        l->addWidget(r);
        return r;
    };
    GdsHelp1Opt = radio(modes, "GdsHelp1Opt", QStringLiteral("번호"), QStringLiteral("F2"));
    GdsHelp2Opt = radio(modes, "GdsHelp2Opt", QStringLiteral("이름"), QStringLiteral("F2"));
    GdsHelp3Opt = radio(modes, "GdsHelp3Opt", QStringLiteral("바코드"), QStringLiteral("F7"));
    GdsHelp4Opt = radio(modes, "GdsHelp4Opt", QStringLiteral("최종거래"), QStringLiteral("F8"));
    const QRadioButton *modeOpts[4] = {GdsHelp1Opt, GdsHelp2Opt, GdsHelp3Opt, GdsHelp4Opt};
    // clicked is sent for a user's click but not for setChecked, so SetHelpMode can check the
    // matching button itself without being called again. The index m is the mode number: 0 number,
    // 1 name, 2 barcode, 3 last deal.
    for (int m = 0; m < 4; ++m)
        connect(modeOpts[m], &QRadioButton::clicked, this, [this, m] { SetHelpMode(qint16(m)); });
    auto check = [this](QLayout *l, const char *n, const QString &caption, const QString &tip = QString()) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(n));
        c->setToolTip(tip);
        c->setFocusPolicy(Qt::NoFocus);
        l->addWidget(c);
        return c;
    };
    auto *options = new QHBoxLayout();
    GdsStartChk = check(options, "GdsStartChk", QStringLiteral("상품시작명검색"));
    GdsMultiChk = check(options, "GdsMultiChk", QStringLiteral("다중검색"), QStringLiteral("구분자는Space키"));
    BarStartChk = check(options, "BarStartChk", QStringLiteral("바코드앞자리검색"));
    CdeDeltChk = check(options, "CdeDeltChk", QStringLiteral("정상상품만검색"));
    GdsJegoChk = check(options, "GdsJegoChk", QStringLiteral("상품재고조회"));
    GdsPriceChk = check(options, "GdsPriceChk", QStringLiteral("지정가+최종가"));
    options->addStretch();
    TrsMonFme = new QFrame(this);
    auto *tm = new QHBoxLayout(TrsMonFme);
    tm->setContentsMargins(0, 0, 0, 0);
    TrsMon0Opt = radio(tm, "TrsMon0Opt", QStringLiteral("*"));
    TrsMon3Opt = radio(tm, "TrsMon3Opt", QStringLiteral("3"));
    TrsMon6Opt = radio(tm, "TrsMon6Opt", QStringLiteral("6"));
    TrsMon12Opt = radio(tm, "TrsMon12Opt", QStringLiteral("12"));
    // Radio buttons with the same parent exclude each other. The month buttons therefore have to
    // belong to their own frame; as children of the dialog they would uncheck the search mode when
    // a span is chosen.
    for (QRadioButton *r : {TrsMon0Opt, TrsMon3Opt, TrsMon6Opt, TrsMon12Opt}) r->setParent(TrsMonFme);
    modes->addWidget(new QLabel(QStringLiteral("  최종거래 개월:"), this));
    modes->addWidget(TrsMonFme);
    modes->addStretch();
    outer->addLayout(options);

    buildPanel(this);
    outer->addWidget(GdsSetFme);

    TgsViewFme = new QFrame(this);
    TgsViewFme->setObjectName(QStringLiteral("TgsViewFme"));
    auto *tv = new QHBoxLayout(TgsViewFme);
    tv->addWidget(new QLabel(QStringLiteral("지정가 있는 상품만 조회됨"), TgsViewFme));
    TgsViewFme->hide();
    outer->addWidget(TgsViewFme);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(kCols);
    vaSpread1->setHorizontalHeaderLabels(
        {QStringLiteral("상품번호"), QStringLiteral("S"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("바코드"),
         QStringLiteral("매입"), QStringLiteral("입수"), QStringLiteral("등급"), QStringLiteral("단위"), QStringLiteral("재고"),
         QStringLiteral("구분"), QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("최종거래"), QStringLiteral("최종가"),
         QStringLiteral("지정가"), QStringLiteral("매입단가"), QStringLiteral("판매단가"), QStringLiteral("판매단가B"),
         QStringLiteral("판매단가C"), QStringLiteral("D"), QStringLiteral("GdsKey"), QStringLiteral("비고")});
    const double widths[kCols] = {10, 2, 24, 10, 13, 10, 5, 4, 4, 7, 4, 2, 2, 9, 8, 8, 8, 8, 8, 8, 2, 10, 8};
    for (int c = 1; c <= kCols; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(22);
    // The key column is hidden but needed: ReadHelpRow, ChtSelt, MoveSelt and TgoSelt take the
    // goods key from its text.
    vaSpread1->setColumnHidden(cKey - 1, true);
    // The buying price and the remark are never written: they keep their empty cells hidden and give their room
    // to the names and numbers.
    vaSpread1->setColumnHidden(cMeipDanga - 1, true);
    vaSpread1->setColumnHidden(cBigo - 1, true);
    outer->addWidget(vaSpread1, 1);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, &GdsHelpFrm::Choose);

    // Selected-goods list.
    GdsSeltFme = new QGroupBox(QStringLiteral("선택상품(F1)"), this);
    GdsSeltFme->setObjectName(QStringLiteral("GdsSeltFme"));
    auto *sl = new QHBoxLayout(GdsSeltFme);
    vaSpread2 = new SpreadGrid(GdsSeltFme);
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    vaSpread2->setMaxCols(6);
    vaSpread2->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("바코드"),
                                          QStringLiteral("비고"), QStringLiteral("GdsKey")});
    vaSpread2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 6, index 5 here, carries the goods key of a selected row and is filled by
    // SetSeltList. It is hidden from the user but stays with the row.
    vaSpread2->setColumnHidden(5, true);
    vaSpread2->setColWidth(2, 24);
    sl->addWidget(vaSpread2, 1);
    auto *sb = new QVBoxLayout();
    sl->addLayout(sb);
    connect(button(sb, "SelEnterCmd", QStringLiteral("확인"), QStringLiteral("F6")), &QPushButton::clicked, this, &GdsHelpFrm::SelEnter);
    connect(button(sb, "SelDeltCmd", QStringLiteral("삭제")), &QPushButton::clicked, this, [this] {
        vaSpread2->setMaxRows(0);
        GdsSeltFme->hide();
        vaSpread1->setFocus();
    });
    connect(button(sb, "SelDelt1Cmd", QStringLiteral("D")), &QPushButton::clicked, this, [this] {
        const int r = vaSpread2->currentRow();
        if (vaSpread2->MaxRows() > 0 && r >= 0) vaSpread2->removeRow(r);
    });
    connect(button(sb, "SelCloseCmd", QStringLiteral("닫기")), &QPushButton::clicked, this, [this] {
        GdsSeltFme->hide();
        vaSpread1->setFocus();
    });
    // Puts back the widths noted in mcDefCol2Width, which were taken before the user's stored
    // widths were loaded.
    connect(button(sb, "InitCol2Rtn", QStringLiteral("초기")), &QPushButton::clicked, this, [this] {
        if (MsgBox(QStringLiteral("칼럼 사이즈를 초기화할까요 ?"), vbQuestion + vbYesNo, windowTitle()) != vbYes) return;
        for (int c = 1; c <= vaSpread2->MaxCols(); ++c) vaSpread2->setColWidth(c, mcDefCol2Width.value(c - 1));
    });
    GdsSeltFme->hide();
    outer->addWidget(GdsSeltFme);

    // Bottom: marks on one row, navigation, choose and cancel on the next.
    auto *bottom = new QHBoxLayout();
    outer->addLayout(bottom);
    auto *bottom2 = new QHBoxLayout();
    outer->addLayout(bottom2);
    connect(button(bottom, "ChtSeltCmd", QStringLiteral("선택"), QStringLiteral("F1")), &QPushButton::clicked, this, &GdsHelpFrm::ChtSelt);
    connect(button(bottom, "ChtTotalCmd", QStringLiteral("A"), QStringLiteral("Ctrl+F1")), &QPushButton::clicked, this, [this] { MarkAll(true); });
    connect(button(bottom, "ChtCancelCmd", QStringLiteral("X"), QStringLiteral("Ctrl+F2")), &QPushButton::clicked, this, [this] { MarkAll(false); });
    connect(button(bottom, "ChtAllCmd", QStringLiteral("A"), QStringLiteral("Alt+F1")), &QPushButton::clicked, this, [this] { MarkClassRows(0); });
    connect(button(bottom, "MoveSeltCmd", QStringLiteral("S"), QStringLiteral("선택상품 다시 보여주기")), &QPushButton::clicked, this, &GdsHelpFrm::MoveSelt);
    TgoSeltCmd = button(bottom, "TgoSeltCmd", QStringLiteral("거래상품"), QStringLiteral("{ F9 : 거래상품 선택 On/Off }"));
    connect(TgoSeltCmd, &QPushButton::clicked, this, &GdsHelpFrm::TgoSelt);
    // Moves to a 1-based row and limits the target to the list. With 100 rows and row 10 current,
    // PUp asks for row -14 and lands on row 1; PDn from row 90 asks for 114 and lands on 100. An
    // empty list is left alone, as there is no row to go to.
    auto nav = [this](int target) {
        const int rows = vaSpread1->MaxRows();
        if (rows == 0) return;
        const int r = qBound(1, target, rows);
        vaSpread1->setCurrentCell(r - 1, 0);
        vaSpread1->setFocus();
    };
    // currentRow counts from 0 and gives -1 without a current row, so this yields a 1-based row,
    // or 0 for none.
    auto cur = [this] { return vaSpread1->currentRow() + 1; };
    connect(button(bottom2, "GdsHomeCmd", QStringLiteral("처음")), &QPushButton::clicked, this, [=] { nav(1); });
    connect(button(bottom2, "GdsPgupCmd", QStringLiteral("PUp")), &QPushButton::clicked, this, [=] { nav(cur() - kPage); });
    connect(button(bottom2, "GdsUpCmd", QStringLiteral("위로")), &QPushButton::clicked, this, [=] { nav(cur() - 1); });
    connect(button(bottom2, "GdsDnCmd", QStringLiteral("아래")), &QPushButton::clicked, this, [=] { nav(cur() + 1); });
    connect(button(bottom2, "GdsPgdnCmd", QStringLiteral("PDn")), &QPushButton::clicked, this, [=] { nav(cur() + kPage); });
    connect(button(bottom2, "GdsEndCmd", QStringLiteral("끝에")), &QPushButton::clicked, this, [=] { nav(vaSpread1->MaxRows()); });
    connect(button(bottom, "InitColsRtn", QStringLiteral("초기")), &QPushButton::clicked, this, [this] {
        if (MsgBox(QStringLiteral("칼럼 사이즈를 초기화할까요 ?"), vbQuestion + vbYesNo, windowTitle()) != vbYes) return;
        for (int c = 1; c <= vaSpread1->MaxCols(); ++c) vaSpread1->setColWidth(c, mcDefColWidth.value(c - 1));
    });
    connect(button(bottom, "CdeInsertCmd", QStringLiteral("신규등록"), QStringLiteral("Shift+F3, Insert")), &QPushButton::clicked, this, [this] {
        ShowPanel(false);
        vaSpread1->setFocus();
    });
    connect(button(bottom2, "GdsEnterCmd", QStringLiteral("선택"), QString()), &QPushButton::clicked, this, &GdsHelpFrm::Choose);
    bottom->addStretch();
    bottom->addWidget(keysLabel);
    connect(button(bottom2, "GdsCancelCmd", QStringLiteral("취소"), QString()), &QPushButton::clicked, this, &GdsHelpFrm::Cancel);

    // The dialog filters its own events too, so an Esc that no child has taken is still turned
    // into Cancel. The panel boxes get the same filter in buildPanel.
    installEventFilter(this);
    GdsStartTxt->installEventFilter(this);
    vaSpread1->installEventFilter(this);
    for (QPushButton *b : findChildren<QPushButton *>()) b->setMinimumWidth(0);
    resize(980, 660);

    // Load.
    giHelpOpening = 0;
    InitHelpForm();
    giFormOk = 0;
    miKeepResult = 0;
    // The design widths have to be noted before LoadColSize replaces them, as the two reset
    // buttons return to these values.
    for (int i = 1; i <= 100; ++i) mcDefColWidth << vaSpread1->ColWidth(i);
    for (int i = 1; i <= 100; ++i) mcDefCol2Width << vaSpread2->ColWidth(i);
    // The second grid is stored under the same window name with a "G" in front, so the two sets of
    // widths do not overwrite each other. done uses the same names when saving.
    try {
        LoadColSize(vaSpread1, objectName());
        LoadColSize(vaSpread2, QStringLiteral("G") + objectName());
    } catch (const DbError &) {
        // The design widths stay.
    }
    // Twenty-two columns in a window of the counter's screen: they share its width as their widths have it,
    // with no column behind a sideways scroll bar.
    vaSpread1->setFitToView(true);
    // Reads one stored option of the logged-in user. A value below 0 or above max is taken as 0,
    // so a damaged setting ends in the default choice: 7 for GdsHelpOrder, whose limit is 3, gives
    // 0.
    auto option = [](const char *key, int max) {
        const qint32 v = glEnvInt(gsLogID, QLatin1String(key));
        return qint16(v < 0 || v > max ? 0 : v);
    };
    const qint16 order = option("GdsHelpOrder", 3);
    mStName = option("GdsHelpStName", 1);
    mMulti = option("GdsHelpMulti", 1);
    mStBar = option("GdsHelpStBar", 1);
    mDelt = option("GdsHelpDelt", 1);
    mJego = option("GdsHelpJego", 1);
    mPrice = option("GdsHelpPrice", 1);
    // The stored order and the mode number have 0 and 1 exchanged: stored 0 is mode 1 (name),
    // stored 1 is mode 0 (number), 2 and 3 are the same in both. A setting of 0 thus opens the
    // window by name. SetHelpMode writes with the same exchange, so the two have to change
    // together.
    giHelpOrder = order == 0 ? 1 : order == 1 ? 0 : order;
    // Ties each check box to its member and its setting name. The pointers go to members of this
    // window, and the connections end with it, so they stay valid for as long as a click can
    // arrive.
    const struct { QCheckBox *box; qint16 *value; const char *key; } opts[] = {
        {GdsStartChk, &mStName, "GdsHelpStName"}, {GdsMultiChk, &mMulti, "GdsHelpMulti"}, {BarStartChk, &mStBar, "GdsHelpStBar"},
        {CdeDeltChk, &mDelt, "GdsHelpDelt"},      {GdsJegoChk, &mJego, "GdsHelpJego"},    {GdsPriceChk, &mPrice, "GdsHelpPrice"}};
    for (const auto &o : opts) {
        o.box->setChecked(*o.value == 1);
        QCheckBox *box = o.box;
        qint16 *value = o.value;
        const char *key = o.key;
        connect(box, &QCheckBox::clicked, this, [this, box, value, key] { optionChanged(box, key, *value); });
    }
    miTgsOnly = 0;
    mHelpIO = giHelpIO;
    // 12 is a request for side 2 with only the marked goods shown. It is turned into plain 2 in
    // the member and in the global, and the restriction lives on in miTgsOnly until the first list
    // has been filled.
    if (giHelpIO == 12) {
        mHelpIO = 2;
        giHelpIO = 2;
        miTgsOnly = 1;
    }
    miHelpStarted = 0;
    miAutoPick = 0;
    miHelpMode = giHelpOrder;
    msFindText = gsHelpText;
    if (!msFindText.isEmpty()) {
        miHelpStarted = 1;
        // A find text of digits between two tildes asks for an automatic choice: "~8801~" has the
        // inner text "8801", equal to its own digits, so miAutoPick becomes 1, while "~88a~" does
        // not qualify. The size test keeps "~~" out, whose empty inner text would otherwise pass
        // the comparison.
        const QString inner = msFindText.mid(1, msFindText.size() - 2);
        if (msFindText.size() > 2 && msFindText.startsWith(u'~') && msFindText.endsWith(u'~') && gsDigitsOnly(inner, 0) == inner)
            miAutoPick = 1;
    }
    (miHelpMode == 1 ? GdsHelp2Opt : miHelpMode == 2 ? GdsHelp3Opt : miHelpMode == 3 ? GdsHelp4Opt : GdsHelp1Opt)->setChecked(true);
    // Needs the panel and the month buttons to exist already, and must come before the first
    // ReadGdsList, which passes m_cond and the month span to the query.
    ClearSetCond();
    ShowSetCond();
    // Marking deal goods needs a side of 2 and a partner key, as both are part of the TrsGods row
    // that TgoSelt writes. F9 respects this too, since TgoSelt tests whether the button is
    // enabled.
    TgoSeltCmd->setEnabled(mHelpIO == 2 && !gcHelpTrsKey.isZero());
    mcTrsKey = gcHelpTrsKey;
    TrsMonFme->setEnabled(false);
    // The partner is used only if its number can be read. When the row is missing, the number is 0
    // or the read fails, mlTrsNo is 0 and the key is dropped, so the list is read without a
    // partner and the month buttons stay disabled.
    if (!mcTrsKey.isZero()) {
        try {
            RsPtr rs;
            if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdNo, TcdName from TrsCode Where TcdKey=?"), {cv(mcTrsKey)})) > 0) {
                rs->moveFirst();
                mlTrsNo = qint32(num(rs->field(0)).wholeTrunc());
                if (mlTrsNo != 0) {
                    setWindowTitle(m_caption + QStringLiteral(" ( %1 : %2 )").arg(mlTrsNo).arg(gsVal(rs->field(1))));
                    TrsMonFme->setEnabled(true);
                }
            }
            CloseRs(rs);
        } catch (const DbError &) {
            mlTrsNo = 0;
        }
        if (mlTrsNo == 0) mcTrsKey = Currency();
    }
    // Comes last of the loading steps, because the query takes its input from the options, the
    // conditions, the mode and the partner set above.
    if (miHelpStarted == 1) ReadGdsList();
    WidenForGrids(this, {vaSpread1});
}

GdsHelpFrm::~GdsHelpFrm() = default;

void GdsHelpFrm::buildPanel(QWidget *parent)
{
    GdsSetFme = new QGroupBox(QStringLiteral("조회조건"), parent);
    GdsSetFme->setObjectName(QStringLiteral("GdsSetFme"));
    auto *g = new QGridLayout(GdsSetFme);
    auto box = [this](const char *name, bool right = false) {
        auto *b = new QLineEdit(GdsSetFme);
        b->setObjectName(QLatin1String(name));
        if (right) b->setAlignment(Qt::AlignRight);
        b->installEventFilter(this);
        return b;
    };
    GdsSetGnameTxt = box("GdsSetGnameTxt");
    GdsSetGname1Txt = box("GdsSetGname1Txt");
    GdsSetGkygTxt = box("GdsSetGkygTxt");
    GdsSetGbarTxt = box("GdsSetGbarTxt");
    GdsSetGno1Txt = box("GdsSetGno1Txt", true);
    GdsSetGno2Txt = box("GdsSetGno2Txt", true);
    GdsSetTnoTxt = box("GdsSetTnoTxt", true);
    // The name boxes are disabled because they are filled from the database by FindSetTrs and
    // FindSetBmn and are not a condition of their own.
    GdsSetTnameTxt = new QLineEdit(GdsSetFme);
    GdsSetTnameTxt->setEnabled(false);
    // The nine boxes are three departments of three parts each: index k * 3 + j is part j of
    // department k, both from 0, so box 5 is the third part of the second department. The name
    // bytes live until the end of the statement, and the helper copies them into a string before
    // that.
    for (int i = 0; i < 9; ++i) GdsSetB1noTxt[i] = box(QStringLiteral("GdsSetB1noTxt%1").arg(i).toLatin1().constData(), true);
    for (int k = 0; k < 3; ++k) {
        GdsSetBnameTxt[k] = new QLineEdit(GdsSetFme);
        GdsSetBnameTxt[k]->setObjectName(QStringLiteral("GdsSetB%1nameTxt").arg(k + 1));
        GdsSetBnameTxt[k]->setEnabled(false);
    }
    BarSizeLbl = new QLabel(GdsSetFme);
    GdsSeltChk = new QCheckBox(QStringLiteral("분류"), GdsSetFme);
    GdsSeltChk->setFocusPolicy(Qt::NoFocus);
    auto pushed = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, GdsSetFme);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("상품명"), GdsSetFme), r, 0);
    g->addWidget(GdsSetGnameTxt, r, 1, 1, 2);
    g->addWidget(GdsSetGname1Txt, r++, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("규격"), GdsSetFme), r, 0);
    g->addWidget(GdsSetGkygTxt, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("바코드"), GdsSetFme), r, 0);
    g->addWidget(GdsSetGbarTxt, r, 1, 1, 2);
    g->addWidget(BarSizeLbl, r, 3);
    auto *range = new QHBoxLayout();
    range->addWidget(new QLabel(QStringLiteral("No"), GdsSetFme));
    range->addWidget(GdsSetGno1Txt);
    range->addWidget(new QLabel(QStringLiteral("~"), GdsSetFme));
    range->addWidget(GdsSetGno2Txt);
    range->addWidget(GdsSeltChk);
    g->addLayout(range, r++, 4);
    auto *trs = pushed(QStringLiteral("매입처"), "GdsSetThelpCmd");
    connect(trs, &QPushButton::clicked, this, &GdsHelpFrm::PartnerLookup);
    g->addWidget(trs, r, 0);
    g->addWidget(GdsSetTnoTxt, r, 1);
    g->addWidget(GdsSetTnameTxt, r++, 2, 1, 3);
    for (int k = 0; k < 3; ++k) {
        auto *b = pushed(QStringLiteral("부문%1").arg(k + 1), QStringLiteral("GdsSetB%1helpCmd").arg(k + 1).toLatin1().constData());
        connect(b, &QPushButton::clicked, this, [this, k] { DepartmentLookup(k + 1); });
        g->addWidget(b, r, 0);
        for (int j = 0; j < 3; ++j) g->addWidget(GdsSetB1noTxt[k * 3 + j], r, 1 + j);
        g->addWidget(GdsSetBnameTxt[k], r++, 4);
    }
    auto *flags = new QHBoxLayout();
    const char *frames[3] = {"중요상품", "선택상품", "단종상품"};
    QRadioButton **opts[3] = {GdsSelt1Opt, GdsSelt2Opt, GdsSelt3Opt};
    for (int f = 0; f < 3; ++f) {
        // Each flag gets its own group box, so that its three radio buttons exclude each other
        // without touching those of the other flags. The index 0 to 2 is what later goes into
        // selt1, selt2 and selt3.
        auto *fr = new QGroupBox(QString::fromUtf8(frames[f]), GdsSetFme);
        auto *fl = new QHBoxLayout(fr);
        const char *caps[3] = {"전체", "On", "Off"};
        for (int i = 0; i < 3; ++i) {
            opts[f][i] = new QRadioButton(QString::fromUtf8(caps[i]), fr);
            opts[f][i]->setFocusPolicy(Qt::NoFocus);
            fl->addWidget(opts[f][i]);
        }
        flags->addWidget(fr);
    }
    g->addLayout(flags, r++, 0, 1, 5);
    auto *foot = new QHBoxLayout();
    GdsSetEnterCmd = pushed(QStringLiteral("확인"), "GdsSetEnterCmd");
    GdsSetExitCmd = pushed(QStringLiteral("닫기"), "GdsSetExitCmd");
    foot->addWidget(GdsSetEnterCmd);
    foot->addWidget(new QLabel(QStringLiteral("{ PageDn --> 확인 }"), GdsSetFme));
    foot->addWidget(GdsSetExitCmd);
    g->addLayout(foot, r++, 0, 1, 5);
    connect(GdsSetEnterCmd, &QPushButton::clicked, this, &GdsHelpFrm::GdsSetEnterCmd_Click);
    connect(GdsSetExitCmd, &QPushButton::clicked, this, &GdsHelpFrm::GdsSetExitCmd_Click);
    // Shows the length of the barcode in bytes while it is typed; an empty box shows nothing.
    // ShowSetCond blocks this signal and sets the label itself.
    connect(GdsSetGbarTxt, &QLineEdit::textChanged, this, [this](const QString &t) {
        const qint32 n = glByteLen(gsTrim(t));
        BarSizeLbl->setText(n == 0 ? QString() : QString::number(n));
    });
    GdsSetFme->hide();
}

// ---- Options and modes.

void GdsHelpFrm::optionChanged(QCheckBox *box, const char *key, qint16 &value)
{
    // value refers to the member behind the check box, so the next ReadGdsList sees the change;
    // the list on screen is not read again here.
    value = box->isChecked() ? 1 : 0;
    // The setting is a convenience: if it cannot be stored, the option still holds for this
    // window.
    try {
        SetEnvInt(gsLogID, QLatin1String(key), value);
    } catch (...) {
    }
    // Returns to where the user was working: the panel's name or barcode box, whichever the option
    // concerns, or the grid when the panel is closed.
    if (GdsSetFme->isVisible()) {
        (box == GdsStartChk || box == GdsMultiChk || box == GdsPriceChk ? GdsSetGnameTxt : GdsSetGbarTxt)->setFocus();
    } else {
        vaSpread1->setFocus();
    }
}

void GdsHelpFrm::SetHelpMode(qint16 mode)
{
    ShowPanel(false);
    miHelpMode = mode;
    (mode == 1 ? GdsHelp2Opt : mode == 2 ? GdsHelp3Opt : mode == 3 ? GdsHelp4Opt : GdsHelp1Opt)->setChecked(true);
    try {
        // Same exchange of 0 and 1 as on loading: mode 0 is stored as 1 and mode 1 as 0.
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), mode == 0 ? 1 : mode == 1 ? 0 : mode);
    } catch (...) {
    }
    QList<SpreadGrid::SortKey> keys;
    // Changes the order of the rows already loaded, with no new query. The goods number closes
    // each key list, so rows with equal names, barcodes or dates keep a fixed order. The date mode
    // runs its first key the other way round from the rest.
    switch (mode) {
    case 0: keys = {{cNo, true}}; break;
    case 1: keys = {{cName, true}, {cKyg, true}, {cNo, true}}; break;
    case 2: keys = {{cBar, true}, {cNo, true}}; break;
    default: keys = {{cLmcDate, false}, {cNo, true}}; break;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vaSpread1->sortBlock(1, vaSpread1->MaxRows(), keys);
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
}

// Turns the month buttons into the index the query input takes: 0, 1 and 2 for 3, 6 and 12 months,
// and -1 when "*" is checked, meaning no limit.
qint16 GdsHelpFrm::trsMonSpan() const
{
    if (TrsMon3Opt->isChecked()) return 0;
    if (TrsMon6Opt->isChecked()) return 1;
    if (TrsMon12Opt->isChecked()) return 2;
    return -1;
}

// ---- Query and grid.

void GdsHelpFrm::ReadGdsList()
{
    // The wait cursor and the stopped repaints have to be undone on both ways out of this method,
    // after success and in the handler.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vaSpread1->setUpdatesEnabled(false);
    GdsQueryInput in;
    in.trsKey = mcTrsKey;
    in.findText = msFindText;
    in.helpMode = miHelpMode;
    in.stName = mStName == 1;
    in.multi = mMulti == 1;
    in.stBar = mStBar == 1;
    in.delt = mDelt == 1;
    in.jego = mJego == 1;
    in.trsMonSpan = trsMonSpan();
    in.workYear = giWorkYear;
    in.workMon = giWorkMon;
    in.workDay = giWorkDay;
    in.cond = m_cond;
    // The find text serves one query. It was copied into the input above and is cleared now, so a
    // later read from the panel is not narrowed by an old text.
    msFindText.clear();
    try {
        RsPtr rs;
        glOpenRs(gAdoMain, rs, MakeGdsSql(in, gAdoMain->backend()));
        FillGdsGrid(*rs);
        CloseRs(rs);
    } catch (const DbError &e) {
        // After a failure the grid is emptied, so that old rows are not taken for the answer to
        // the new question. The cursor is restored before the message, which waits for the user.
        vaSpread1->setMaxRows(0);
        vaSpread1->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        showDbError(e, QStringLiteral("상품 코드 조회"));
        return;
    }
    vaSpread1->setUpdatesEnabled(true);
    // A list read after the window opened may want more of the screen's width than the one it opened with.
    if (isVisible()) WidenForGrids(this, {vaSpread1});
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
}

void GdsHelpFrm::FillGdsGrid(Recordset &rs)
{
    const int n = rs.rowCount();
    // Going through 0 throws away the old items, so that no mark or colour of the earlier list
    // stays on a reused row.
    vaSpread1->setMaxRows(0);
    vaSpread1->setMaxRows(n);
    auto f = [&rs](const char *name) { return rs.field(QLatin1String(name)); };
    auto markP = [&] { return !num(f("TpsMech1")).isZero() || !num(f("TpsMech2")).isZero(); };
    auto markG = [&] { return num(f("TgoMcSelt")) == Currency(1); };
    // A first pass counts the rows that would stay visible under the restriction: partner goods,
    // goods with a set price, and with the price option on, goods with a last price. If there are
    // none, the restriction is dropped, as the user would otherwise face a list with all rows
    // hidden.
    if (n > 0 && miTgsOnly == 1) {
        int qualifying = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (markG() || !num(f("TpsMech2")).isZero() || !num(f("TpsMech1")).isZero() || (mPrice == 1 && !num(f("LmcDanga")).isZero()))
                ++qualifying;
        if (qualifying == 0) miTgsOnly = 0;
    }
    int firstMarked = 0;
    // Writes one cell by 1-based row and column, while the table itself counts from 0. Fresh items
    // are used because the rows were just created.
    auto set = [this](int r, int c, const QString &t) {
        QTableWidgetItem *it = new QTableWidgetItem(t);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        vaSpread1->setItem(r - 1, c - 1, it);
    };
    // The grid's format calls act on a row and column set beforehand, so the target is set here
    // and the grid is returned for the call that follows. Column -1, used by wholeRow, stands for
    // the whole row.
    auto cell = [this](int r, int c) {
        vaSpread1->setRow(r);
        vaSpread1->setCol(c);
        vaSpread1->setBlockMode(false);
        return vaSpread1;
    };
    auto wholeRow = [this](int r) {
        vaSpread1->setRow(r);
        vaSpread1->setCol(-1);
        return vaSpread1;
    };
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int r = ++i;
        const Currency no = num(f("GcdNo"));
        const QString noText = gsCodeNo10(no, 0);
        const QString bar = gsVal(f("GcdBarcode"));
        const qint16 tax = qint16(num(f("GcdTax")).wholeTrunc());
        const qint16 ztax = qint16(num(f("GcdZtax")).wholeTrunc());
        const qint16 psel = qint16(num(f("GcdPsel1")).wholeTrunc());
        const bool p = markP(), g = markG();
        const Currency lmcDanga = num(f("LmcDanga"));
        const QString lmcDate = gsVal2(f("LmcDate"));
        set(r, cNo, noText);
        set(r, cMark, QString());
        // A new list starts unmarked, while vaSpread2 is not touched. Goods picked from several
        // searches can therefore be gathered in one list.
        vaSpread1->item(r - 1, cMark - 1)->setCheckState(Qt::Unchecked);
        set(r, cName, gsVal(f("GcdName")));
        set(r, cKyg, gsVal(f("GcdKyg")));
        set(r, cBar, bar);
        set(r, cMeip, gsVal(f("TcdName")));
        set(r, cBoxSu, gsGumTextDec(num(f("GcdBoxSu")), 1));
        set(r, cDegree, gsVal(f("GabDegree")));
        set(r, cDanwi, gsVal(f("GcdDanwi")));
        set(r, cJego, gsGumTextDec(num(f("GdsJego")), 1));
        set(r, cTax, tax == 1 ? (ztax == 0 ? QStringLiteral("면세") : QStringLiteral("영세")) : QString());
        set(r, cP, p ? QStringLiteral("*") : QString());
        set(r, cG, g ? QStringLiteral("*") : QString());
        set(r, cLmcDate, gsTrim(lmcDate).isEmpty() || num(lmcDate).isZero() ? QString(8, u' ') : gsTrim(lmcDate));
        set(r, cLmcDanga, plainOrBlank(lmcDanga));
        set(r, cTpsMech, plainOrBlank(num(f("TpsMech1"))));
        set(r, cMeipDanga, QString());
        set(r, cMech, plainOrBlank(num(f("GcdMech"))));
        set(r, cMech2, plainOrBlank(num(f("GcdMech2"))));
        set(r, cMech3, plainOrBlank(num(f("GcdMech3"))));
        set(r, cPsel, gsCyText(Currency(psel), 1));
        set(r, cKey, gsCyText(num(f("GcdKey")), 0));
        set(r, cBigo, QString());
        // Class rows are known by their trailing zeros in the ten-digit number of 3, 3 and 4
        // digits: 1230000000 is a top class, 1234560000 a class below it and 1234560007 goods. The
        // test for seven zeros has to come first, because such a number also ends in four.
        if (noText.endsWith(QLatin1String("0000000"))) {
            wholeRow(r)->setForeColor(0x00C000C0);
            wholeRow(r)->setBackColor(0x00B0B0B0);
        } else if (noText.endsWith(QLatin1String("0000"))) {
            wholeRow(r)->setForeColor(0x00C00000);
            wholeRow(r)->setBackColor(0x00E0E0E0);
        }
        // From here on the order of the steps matters, since a later colour replaces an earlier
        // one. The number of tax 1 goods, for instance, loses its colour again if the whole row is
        // coloured by the psel test below.
        if (tax == 1) cell(r, cNo)->setForeColor(0x00808000);
        cell(r, cName)->setFontBold(num(f("GcdSss4")) == Currency(1));
        // A barcode whose check result does not end in O gets a warning colour. The next step
        // replaces it for 13-character codes ending in six zeros, which have a colour of their own
        // whatever the check says.
        if (!gsBarCheck(bar).endsWith(u'O')) cell(r, cBar)->setForeColor(0x000000FF);
        if (bar.size() == 13 && bar.endsWith(QLatin1String("000000"))) cell(r, cBar)->setForeColor(0x00808000);
        // Three cases: both marks, the partner mark alone, the price mark alone. setNameColour
        // repeats this choice after a mark has changed and has to stay equal to it.
        if (p || g) {
            cell(r, cName)->setForeColor(p && g ? 0x00C000C0 : g ? 0x000040C0 : 0x00FF00FF);
            if (firstMarked == 0) firstMarked = r;
        }
        if (!lmcDanga.isZero()) cell(r, cNo)->setFontBold(true);
        if (psel == 1) wholeRow(r)->setForeColor(0x00C0C0FF);
        if (!num(f("BoxNo2")).isZero()) cell(r, cNo)->setBackColor(0x00C0C0C0);
        // The exact opposite of the counting test above, so the rows hidden here are those that
        // were not counted. They stay in the grid and still count in MaxRows.
        if (miTgsOnly == 1 && !p && !g && (mPrice != 1 || lmcDanga.isZero())) vaSpread1->setRowHiddenAt(r, true);
    }
    // Starts on the first goods with a price or partner mark, the most likely choice, and
    // otherwise on the first row.
    if (firstMarked > 0) vaSpread1->setCurrentCell(firstMarked - 1, 0);
    else if (n > 0) vaSpread1->setCurrentCell(0, 0);
    TgsViewFme->setVisible(miTgsOnly == 1);
    // The restriction applies to one filled list; later searches in this window show all their
    // rows.
    miTgsOnly = 0;
}

// Copies the current row into the shared result variables. Without a row the key and the numbers
// are set to zero and false is returned, so Choose stays open.
bool GdsHelpFrm::ReadHelpRow()
{
    miRowOk = 0;
    const int r = vaSpread1->currentRow() + 1;
    if (vaSpread1->MaxRows() == 0 || r < 1) {
        gcHelpKey = Currency();
        gcHelpNo = Currency();
        giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
        return false;
    }
    gcHelpKey = num(gsSprText(vaSpread1, r, cKey));
    gcHelpNo = num(gsSprText(vaSpread1, r, cNo));
    // Splits the ten digits into 3, 3 and 4: 0120340005 gives 12, 34 and 5. The largest part,
    // 9999, fits the 16-bit variables.
    const QString no = gsCodeNo10(gcHelpNo, 0);
    giHelpNo1 = qint16(no.mid(0, 3).toInt());
    giHelpNo2 = qint16(no.mid(3, 3).toInt());
    giHelpNo3 = qint16(no.mid(6, 4).toInt());
    const QString bar = gsSprText(vaSpread1, r, cBar);
    // The code handed back is the barcode, or the ten-digit number for goods that have none.
    gsHelpGdsCode = bar.isEmpty() ? no : bar;
    miRowOk = 1;
    return true;
}

// Takes the current row as the answer. miKeepResult has to be set before accept, because accept
// runs done, which clears giFormOk without it.
void GdsHelpFrm::Choose()
{
    if (!ReadHelpRow()) return;
    giFormOk = 1;
    miKeepResult = 1;
    accept();
}

void GdsHelpFrm::Cancel()
{
    giFormOk = 0;
    reject();
}

// accept and reject both pass through here. Unless Choose or SelEnter has set miKeepResult,
// giFormOk becomes 0, so a window closed by any other way counts as cancelled.
void GdsHelpFrm::done(int r)
{
    if (miKeepResult == 0) giFormOk = 0;
    // The result is held aside while the column widths are stored and put back afterwards, so that
    // the storing cannot change the answer the caller reads.
    const qint16 keep = giFormOk;
    SaveColSize(vaSpread1, objectName());
    SaveColSize(vaSpread2, QStringLiteral("G") + objectName());
    giFormOk = keep;
    QDialog::done(r);
}

void GdsHelpFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs once control is back in the event loop. activateOnce may close the window or open the
    // panel, which should not happen in the middle of the show event.
    QTimer::singleShot(0, this, &GdsHelpFrm::activateOnce);
}

void GdsHelpFrm::activateOnce()
{
    if (!isVisible()) return;
    // If the guard is set again by now, another look-up is being opened, so this window gives way
    // and reports nothing chosen.
    if (giHelpOpening == 1) {
        giHelpOpening = 0;
        giFormOk = 0;
        reject();
        return;
    }
    // The automatic choice needs all three: a list read from the caller's text, exactly one row in
    // it, and the tilde form of the text. With two rows the window stays open for the user to
    // decide.
    if (miHelpStarted == 1 && vaSpread1->MaxRows() == 1 && miAutoPick == 1) {
        vaSpread1->setCurrentCell(0, 0);
        Choose();
        return;
    }
    // Without a find text no list has been read yet, so the condition panel is opened first.
    // Setting miHelpStarted afterwards keeps a second show from doing so again.
    if (miHelpStarted == 0) GdsSeltCmd_Click();
    else vaSpread1->setFocus();
    miHelpStarted = 1;
}

void GdsHelpFrm::SeekStartText()
{
    const QString text = gsTrim(GdsStartTxt->text());
    // currentRow counts from 0, so adding 2 gives the 1-based row after the current one: index 4
    // is row 5 and the search starts at 6. It runs to the end and does not wrap; without a match
    // the current row stays.
    for (int r = vaSpread1->currentRow() + 2; r <= vaSpread1->MaxRows(); ++r) {
        // The four fields are joined with blanks, so one text can be matched against number, name,
        // size and barcode. The comparison is case-sensitive, and an empty text matches the next
        // row.
        const QString row = gsSprText(vaSpread1, r, cNo) + u' ' + gsSprText(vaSpread1, r, cName) + u' ' + gsSprText(vaSpread1, r, cKyg) + u' '
            + gsSprText(vaSpread1, r, cBar) + u' ';
        if (row.contains(text)) {
            vaSpread1->setCurrentCell(r - 1, cBar - 1);
            return;
        }
    }
}

// Walks from the row next to the current one towards the end or the start and stops at the first
// row with a star in the P or G column. It does not wrap, and nothing moves if no marked row lies
// in that direction.
void GdsHelpFrm::JumpMarked(bool forward)
{
    const int r0 = vaSpread1->currentRow() + 1;
    if (r0 < 1) return;
    for (int r = forward ? r0 + 1 : r0 - 1; r >= 1 && r <= vaSpread1->MaxRows(); r += forward ? 1 : -1) {
        if (gsSprText(vaSpread1, r, cP) == QLatin1String("*") || gsSprText(vaSpread1, r, cG) == QLatin1String("*")) {
            vaSpread1->setCurrentCell(r - 1, 0);
            return;
        }
    }
}

// ---- Marks and the selected-goods list.

bool GdsHelpFrm::goodsRow(int row) const
{
    const QString no = gsTrim(vaSpread1->item(row - 1, cNo - 1) ? vaSpread1->item(row - 1, cNo - 1)->text() : QString()).left(10);
    return !num(no.right(4)).isZero();
}

// Adds goods to the selected list or removes them. The number is the identity: adding one that is
// already there changes nothing, and removing an unknown one does nothing, so callers need not
// look first.
void GdsHelpFrm::SetSeltList(bool remove, const QString &no, const QString &name, const QString &kyg, const QString &bar, const QString &key)
{
    int found = 0;
    for (int r = 1; r <= vaSpread2->MaxRows(); ++r)
        if (gsSprText(vaSpread2, r, 1) == no) {
            found = r;
            break;
        }
    if (remove) {
        if (found > 0) vaSpread2->removeRow(found - 1);
        return;
    }
    if (found > 0) return;
    const int r = vaSpread2->MaxRows() + 1;
    vaSpread2->setMaxRows(r);
    const QString vals[6] = {no, name, kyg, bar, QString(), key};
    for (int c = 1; c <= 6; ++c) SetSprText(vaSpread2, r, c, vals[c - 1]);
    vaSpread2->setCurrentCell(r - 1, 0);
}

void GdsHelpFrm::ChtSelt()
{
    const int r = vaSpread1->currentRow() + 1;
    if (vaSpread1->MaxRows() == 0 || r < 1 || !goodsRow(r)) return;
    QTableWidgetItem *mark = vaSpread1->item(r - 1, cMark - 1);
    const bool was = mark->checkState() == Qt::Checked;
    // The mark is turned over and its old state decides about the list: a row that was marked is
    // removed from it, an unmarked one is added.
    mark->setCheckState(was ? Qt::Unchecked : Qt::Checked);
    SetSeltList(was, gsSprText(vaSpread1, r, cNo).left(10), gsSprText(vaSpread1, r, cName), gsSprText(vaSpread1, r, cKyg),
                gsSprText(vaSpread1, r, cBar), gsSprText(vaSpread1, r, cKey));
    // The list box is visible only while it holds something, so it goes away with the last entry.
    GdsSeltFme->setVisible(vaSpread2->MaxRows() > 0);
    vaSpread1->setCurrentCell(r - 1, 0);
    vaSpread1->setFocus();
}

// Marking skips class rows, while clearing goes over all rows. The selected list is not changed
// here; MoveSelt carries the marks over.
void GdsHelpFrm::MarkAll(bool on)
{
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r)
        if (!on || goodsRow(r)) vaSpread1->item(r - 1, cMark - 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Marks (flag 0) or unmarks (any other value) the goods that share the first six digits with the
// current row. From 1234560007 it reaches 1234560001 but not 1234570001. On a class row it does
// nothing.
void GdsHelpFrm::MarkClassRows(qint16 flag)
{
    const int r0 = vaSpread1->currentRow() + 1;
    if (r0 < 1 || !goodsRow(r0)) return;
    const QString cls = gsSprText(vaSpread1, r0, cNo).left(6);
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r)
        if (goodsRow(r) && gsSprText(vaSpread1, r, cNo).startsWith(cls))
            vaSpread1->item(r - 1, cMark - 1)->setCheckState(flag == 0 ? Qt::Checked : Qt::Unchecked);
}

// Builds the selected list anew from the marks in the grid. Entries from earlier searches are
// dropped, because the list is emptied first.
void GdsHelpFrm::MoveSelt()
{
    if (vaSpread1->MaxRows() == 0) return;
    vaSpread2->setMaxRows(0);
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r)
        if (goodsRow(r) && vaSpread1->item(r - 1, cMark - 1)->checkState() == Qt::Checked)
            SetSeltList(false, gsSprText(vaSpread1, r, cNo).left(10), gsSprText(vaSpread1, r, cName), gsSprText(vaSpread1, r, cKyg),
                        gsSprText(vaSpread1, r, cBar), gsSprText(vaSpread1, r, cKey));
    GdsSeltFme->setVisible(vaSpread2->MaxRows() > 0);
}

// Hands over the whole selected list. giFormOk 2 sets this answer apart from the single row of
// Choose, and the shared key and number variables are not filled. With an empty list the window
// stays open.
void GdsHelpFrm::SelEnter()
{
    if (vaSpread2->MaxRows() == 0) return;
    giFormOk = 2;
    miKeepResult = 1;
    accept();
}

// Recolours the name after the G mark has changed, in the same order of cases as FillGdsGrid; 0
// puts back the plain colour when neither mark is set.
void GdsHelpFrm::setNameColour(int row)
{
    const bool p = gsSprText(vaSpread1, row, cP) == QLatin1String("*");
    const bool g = gsSprText(vaSpread1, row, cG) == QLatin1String("*");
    vaSpread1->setRow(row);
    vaSpread1->setCol(cName);
    vaSpread1->setForeColor(p && g ? 0x00C000C0 : g ? 0x000040C0 : p ? 0x00FF00FF : 0);
}

void GdsHelpFrm::TgoSelt()
{
    const int r = vaSpread1->currentRow() + 1;
    if (!TgoSeltCmd->isEnabled() || vaSpread1->MaxRows() == 0 || r < 1) return;
    const Currency key = num(gsSprText(vaSpread1, r, cKey));
    if (key.isZero()) return;
    // on is the state to reach, the opposite of what the grid shows now.
    const bool on = gsSprText(vaSpread1, r, cG) != QLatin1String("*");
    // The window's own partner and side: the delete and the insert go together.
    const QVariant io = int(mHelpIO), trs = cv(gcHelpTrsKey.isZero() ? mcTrsKey : gcHelpTrsKey), gds = cv(key);
    bool began = false;
    try {
        // A failed step is turned into a DbError, so every failure here ends in the one handler,
        // which rolls back only if the transaction had begun.
        began = gAdoMain->beginTrans();
        if (!began) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        // The old row is deleted in both directions. When the goods are being marked, the insert
        // below then leaves one row for this side, partner and goods.
        if (!gAdoMain->execute(SqlStatement(QStringLiteral(" Delete From TrsGods Where TgoIO=? And TgoTrsKey=? And TgoGdsKey=? "), {io, trs, gds})))
            throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (on
            && !gAdoMain->execute(SqlStatement(QStringLiteral(" Insert into TrsGods (TgoIO, TgoTrsKey, TgoGdsKey, TgoSelt, TgoSss1, TgoSss2, TgoSss3, TgoSss4, TgoSss5)"
                                                              " Values (?,?,?,1,0,0,0,0,0) "),
                                               {io, trs, gds})))
            throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    } catch (const DbError &e) {
        if (began) gAdoMain->rollbackTrans();
        showDbError(e, QStringLiteral("거래상품"));
        vaSpread1->setFocus();
        return;
    }
    // The grid follows only after the commit, so the star matches what is stored; after a failure
    // the old mark is left standing.
    SetSprText(vaSpread1, r, cG, on ? QStringLiteral("*") : QString());
    setNameColour(r);
    vaSpread1->setCurrentCell(r - 1, 0);
    vaSpread1->setFocus();
}

// ---- Start position.

void GdsHelpFrm::GoTypedRow()
{
    if (giFormOk != 1 || vaSpread1->MaxRows() == 0) return;
    const int col = miHelpMode == 0 ? cNo : miHelpMode == 1 ? cName : cBar;
    QStringList texts;
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r) texts << gsSprText(vaSpread1, r, col);
    const int r = goTypedRowOf(miHelpMode, texts, gsDirectGoText, gcDirectGoNo);
    if (r > 0) vaSpread1->setCurrentCell(r - 1, 0);
}

// ---- Condition panel.

void GdsHelpFrm::ClearSetCond()
{
    m_cond = GdsSearchConditions();
    mcSetTno = Currency();
    for (Currency &b : mcSetBno) b = Currency();
    TrsMon0Opt->setChecked(true);
    GdsSeltChk->setChecked(false);
    GdsSelt1Opt[0]->setChecked(true);
    GdsSelt2Opt[0]->setChecked(true);
    GdsSelt3Opt[0]->setChecked(true);
}

void GdsHelpFrm::ShowSetCond()
{
    // Setting the barcode text would fire textChanged. The signal is held back and the length
    // label is set directly below.
    const QSignalBlocker b1(GdsSetGbarTxt);
    GdsSetGnameTxt->setText(gsTrim(m_cond.gname));
    GdsSetGname1Txt->setText(gsTrim(m_cond.gname1));
    GdsSetGkygTxt->setText(gsTrim(m_cond.gkyg));
    GdsSetGbarTxt->setText(gsTrim(m_cond.gbar));
    const qint32 n = glByteLen(gsTrim(m_cond.gbar));
    BarSizeLbl->setText(n == 0 ? QString() : QString::number(n));
    GdsSetGno1Txt->setText(numberBoxText(m_cond.gno1.wholeTrunc()));
    GdsSetGno2Txt->setText(numberBoxText(m_cond.gno2.wholeTrunc()));
    GdsSetTnoTxt->setText(numberBoxText(mcSetTno.wholeTrunc()));
    if (mcSetTno.isZero()) GdsSetTnameTxt->clear();
    for (int k = 0; k < 3; ++k) {
        // The department number is spread over three boxes as 3, 3 and 4 digits: 0120340005 shows
        // 12, 34 and 5. A part of zero shows as an empty box, and if all three are zero the name
        // is cleared as well.
        const QString t = gsCodeNo10(mcSetBno[k], 0);
        const qint64 parts[3] = {t.mid(0, 3).toLongLong(), t.mid(3, 3).toLongLong(), t.mid(6, 4).toLongLong()};
        for (int j = 0; j < 3; ++j) GdsSetB1noTxt[k * 3 + j]->setText(numberBoxText(parts[j]));
        if (parts[0] == 0 && parts[1] == 0 && parts[2] == 0) GdsSetBnameTxt[k]->clear();
    }
}

// Takes all boxes of the panel, not only the one just left, and does not touch the keys found from
// the numbers. Those are set by FindSetTrs and FindSetBmn.
void GdsHelpFrm::ReadSetCond()
{
    m_cond.gname = gsTrim(GdsSetGnameTxt->text());
    m_cond.gname1 = gsTrim(GdsSetGname1Txt->text());
    m_cond.gkyg = gsTrim(GdsSetGkygTxt->text());
    m_cond.gbar = gsTrim(GdsSetGbarTxt->text());
    m_cond.gno1 = num(gsTrim(GdsSetGno1Txt->text()));
    m_cond.gno2 = num(gsTrim(GdsSetGno2Txt->text()));
    mcSetTno = num(gsTrim(GdsSetTnoTxt->text()));
    for (int k = 0; k < 3; ++k) {
        auto part = [&](int j, int width) {
            // Pads a part with zeros on the left and keeps its last digits, so the three parts
            // join into a ten-digit number: 12, empty and 7 become 012, 000 and 0007, which is
            // 0120000007.
            const QString t = QString(width, u'0') + gsTrim(GdsSetB1noTxt[k * 3 + j]->text());
            return t.right(width);
        };
        mcSetBno[k] = num(part(0, 3) + part(1, 3) + part(2, 4));
    }
}

// Takes over what was typed in a box: the entry is cleaned up, read into the conditions and shown
// again in its normal form. Number boxes with a code behind them then look up the key and the
// name.
void GdsHelpFrm::LeaveBox(QLineEdit *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, gVbColor(0x00FFFFFF));
    box->setPalette(p);
    // A number beyond the box's digits, a negative one or one past every amount, becomes 0.
    auto bounded = [&](int digits) {
        const MoneyEntryRead r = gReadLeadingEntry(moneyentry::codeNumber(digits), gsTrim(box->text()));
        return r.taken ? r.value.wholeTrunc() : 0;
    };
    if (box == GdsSetGnameTxt || box == GdsSetGname1Txt || box == GdsSetGkygTxt || box == GdsSetGbarTxt) {
        QString t = gsTrim(box->text());
        // Both kinds of quotation mark are replaced by a backquote, so neither of them gets into
        // the condition texts.
        t.replace(u'\'', u'`').replace(u'"', u'`');
        box->setText(t);
        ReadSetCond();
        ShowSetCond();
    } else if (box == GdsSetGno1Txt || box == GdsSetGno2Txt) {
        // The bounded value is written into the box first, since ReadSetCond reads the boxes. A 0
        // written here is turned into an empty box by ShowSetCond.
        box->setText(QString::number(bounded(3)));
        ReadSetCond();
        ShowSetCond();
    } else if (box == GdsSetTnoTxt) {
        box->setText(QString::number(bounded(6)));
        ReadSetCond();
        ShowSetCond();
        FindSetTrs();
    } else {
        for (int i = 0; i < 9; ++i) {
            if (box != GdsSetB1noTxt[i]) continue;
            // The third part of a department has four digits, the others three. Box 5, for
            // example, has 5 % 3 == 2 and so four digits, and 5 / 3 + 1 makes it part of
            // department 2.
            box->setText(QString::number(bounded(i % 3 == 2 ? 4 : 3)));
            ReadSetCond();
            ShowSetCond();
            FindSetBmn(i / 3 + 1);
        }
    }
}

void GdsHelpFrm::FindSetTrs()
{
    // The key is cleared before the search, so an unknown number or a failed read leaves no key of
    // an earlier partner in the conditions.
    m_cond.tkey = Currency();
    GdsSetTnameTxt->clear();
    try {
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdKey, TcdName From TrsCode Where TcdNo = ?"), {cv(mcSetTno)})) > 0) {
            rs->moveFirst();
            m_cond.tkey = num(rs->field(0));
            GdsSetTnameTxt->setText(gsVal(rs->field(1)));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        showDbError(e, QStringLiteral("매입처"));
    }
}

void GdsHelpFrm::FindSetBmn(int k)
{
    // k runs from 1 to 3 and picks the key to fill. The code kind in the table follows from it as
    // 100 + k, so department 2 is searched under 102.
    Currency &key = k == 1 ? m_cond.b1key : k == 2 ? m_cond.b2key : m_cond.b3key;
    key = Currency();
    GdsSetBnameTxt[k - 1]->clear();
    try {
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs,
                     SqlStatement(QStringLiteral("Select EcdKey, EcdName From ExtCode Where EcdIO=? And EcdNo = ?"), {100 + k, cv(mcSetBno[k - 1])}))
            > 0) {
            rs->moveFirst();
            key = num(rs->field(0));
            GdsSetBnameTxt[k - 1]->setText(gsVal(rs->field(1)));
        }
        CloseRs(rs);
    } catch (const DbError &e) {
        showDbError(e, QStringLiteral("부문"));
    }
}

void GdsHelpFrm::PartnerLookup()
{
    // The look-ups share their input and output variables with this window. What the caller had
    // put there is saved, replaced for the partner look-up and put back at the end. gcHelpNo is
    // not restored, as it brings the answer.
    const qint16 order = giHelpOrder, io = giHelpIO;
    const QString text = gsHelpText;
    const Currency psn = gcHelpPsnKey;
    giHelpOrder = 1;
    gsHelpText.clear();
    giHelpIO = 1;
    gcHelpPsnKey = Currency();
    openGuarded(gfnShowTrsHelpFrm, QStringLiteral("거래처 코드 조회"));
    if (giFormOk == 1) {
        mcSetTno = gcHelpNo;
        GdsSetB1noTxt[0]->setFocus();
    } else {
        GdsSetTnoTxt->setFocus();
    }
    ShowSetCond();
    FindSetTrs();
    giHelpOrder = order;
    giHelpIO = io;
    gsHelpText = text;
    gcHelpPsnKey = psn;
}

void GdsHelpFrm::DepartmentLookup(int k)
{
    // Saves the shared look-up variables as PartnerLookup does, here including the code kind and
    // the three number parts, because they are replaced by 100 + k and zeros for the department
    // look-up.
    const qint16 order = giHelpOrder, ecd = giHelpEcdIO, n1 = giHelpNo1, n2 = giHelpNo2, n3 = giHelpNo3;
    const QString text = gsHelpText;
    giHelpOrder = 1;
    gsHelpText.clear();
    giHelpEcdIO = qint16(100 + k);
    giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
    openGuarded(gfnShowExtHelpFrm, QStringLiteral("기타 코드 조회"));
    if (giFormOk == 1) {
        mcSetBno[k - 1] = gcHelpNo;
        if (k < 3) GdsSetB1noTxt[k * 3]->setFocus();
        else setFocus();
    } else {
        GdsSetB1noTxt[(k - 1) * 3]->setFocus();
    }
    ShowSetCond();
    FindSetBmn(k);
    giHelpOrder = order;
    gsHelpText = text;
    giHelpEcdIO = ecd;
    giHelpNo1 = n1;
    giHelpNo2 = n2;
    giHelpNo3 = n3;
}

void GdsHelpFrm::ShowPanel(bool on)
{
    GdsSetFme->setVisible(on);
}

void GdsHelpFrm::GdsSetEnterCmd_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Text and number conditions are not read here; LeaveBox puts them into m_cond. What remains
    // are the class box and the three flag groups, which have no such step.
    m_cond.classOnly = GdsSeltChk->isChecked();
    for (int i = 0; i < 3; ++i) {
        if (GdsSelt1Opt[i]->isChecked()) m_cond.selt1 = qint16(i);
        if (GdsSelt2Opt[i]->isChecked()) m_cond.selt2 = qint16(i);
        if (GdsSelt3Opt[i]->isChecked()) m_cond.selt3 = qint16(i);
    }
    QApplication::restoreOverrideCursor();
    // Has to come before the query: hiding the panel moves the focus out of the box being edited,
    // so LeaveBox still takes over what was typed there.
    ShowPanel(false);
    ReadGdsList();
    vaSpread1->setFocus();
}

void GdsHelpFrm::GdsSetExitCmd_Click()
{
    ShowPanel(false);
    vaSpread1->setFocus();
}

void GdsHelpFrm::GdsSeltCmd_Click()
{
    if (GdsSetFme->isVisible()) {
        ShowPanel(false);
        return;
    }
    // Opening the panel starts with empty conditions, so nothing from the last search narrows the
    // next one unnoticed.
    ClearSetCond();
    ShowSetCond();
    ShowPanel(true);
    GdsSetGnameTxt->setFocus();
}

void GdsHelpFrm::GdsAllsCmd_Click()
{
    // The panel is closed before the conditions are cleared, since leaving a box writes its text
    // into m_cond. The shared confirm step then reads the list with all limits removed.
    ShowPanel(false);
    ClearSetCond();
    ShowSetCond();
    GdsSetEnterCmd_Click();
}

void GdsHelpFrm::GdsNameCmd_Click()
{
    if (giHelpOpening == 0) {
        openGuarded(gfnShowDirectGoFrm, QStringLiteral("바로가기"));
        if (giDirectGoOk == 1) {
            msFindText = gsDirectGoText;
            // A confirmed entry becomes the find text of a new query. Otherwise the list is read
            // again without a text only if its first row has the number zero.
            ReadGdsList();
        } else if (vaSpread1->MaxRows() >= 1 && num(gsSprText(vaSpread1, 1, cNo)).isZero()) {
            msFindText.clear();
            ReadGdsList();
        }
    }
    ShowPanel(false);
    vaSpread1->setFocus();
}

// ---- Keys.

void GdsHelpFrm::panelKey(QLineEdit *box, int k)
{
    QLineEdit **B = GdsSetB1noTxt;
    auto go = [](QWidget *w) { w->setFocus(); };
    auto monthKey = [this](int key) {
        if (key == 112) TrsMon0Opt->setChecked(true);
        else if (key == 113) TrsMon3Opt->setChecked(true);
        else if (key == 114) TrsMon6Opt->setChecked(true);
        else if (key == 115) TrsMon12Opt->setChecked(true);
    };
    if (box == GdsSetGnameTxt) {
        if (k == 13) go(GdsSetGname1Txt);
        else if (k == 40) go(GdsSetGkygTxt);
        else monthKey(k);
    } else if (box == GdsSetGname1Txt) {
        if (k == 13 || k == 40) go(GdsSetGkygTxt);
        else if (k == 38) go(GdsSetGnameTxt);
        else monthKey(k);
    } else if (box == GdsSetGkygTxt) {
        if (k == 13 || k == 40) go(GdsSetGbarTxt);
        else if (k == 38) go(GdsSetGnameTxt);
        else monthKey(k);
    } else if (box == GdsSetGbarTxt) {
        if (k == 13) go(GdsSetGno1Txt);
        else if (k == 40) go(GdsSetTnoTxt);
        else if (k == 38) go(GdsSetGkygTxt);
        else monthKey(k);
    } else if (box == GdsSetGno1Txt) {
        if (k == 13) go(GdsSetGno2Txt);
        else if (k == 40) go(GdsSetTnoTxt);
        else if (k == 38) go(GdsSetGbarTxt);
    } else if (box == GdsSetGno2Txt) {
        if (k == 13 || k == 40) go(GdsSetTnoTxt);
        else if (k == 38) go(GdsSetGno1Txt);
    } else if (box == GdsSetTnoTxt) {
        if (k == 13 || k == 40) go(B[0]);
        else if (k == 38) go(GdsSetGbarTxt);
        else if (k == 112) PartnerLookup();
    } else {
        for (int i = 0; i < 9; ++i) {
            if (box != B[i]) continue;
            if (k == 13) {
                if (i < 8) go(B[i + 1]);
                else GdsSetEnterCmd_Click();
            } else if (k == 40) {
                // Down goes to the first box of the next department: from box 1 to (1 / 3 + 1) * 3
                // = 3, from box 4 to 6. From the last department, boxes 6 to 8, it confirms the
                // panel.
                if (i < 6) go(B[(i / 3 + 1) * 3]);
                else GdsSetEnterCmd_Click();
            } else if (k == 38) {
                // Up goes from a first box to the first box of the department above, 3 to 0, and
                // from other boxes one to the left. From box 0 it returns to the partner number.
                if (i == 0) go(GdsSetTnoTxt);
                else if (i % 3 == 0) go(B[i - 3]);
                else go(B[i - 1]);
            } else if (k == 112) {
                DepartmentLookup(i / 3 + 1);
            }
        }
    }
}

// Carries out the keys of the grid. The keys of the first switch work whatever shift keys are
// held; the function keys after it depend on shift, where 2 is Ctrl and 4 is Alt, as the button
// tips say.
void GdsHelpFrm::gridKey(int k, int shift)
{
    switch (k) {
    case 27: Cancel(); return;
    case 117: SelEnter(); return;
    case 32: GdsNameCmd_Click(); return;
    case 45: ShowPanel(false); return;
    case 190:
        // click is used instead of setChecked because it sends clicked, through which
        // optionChanged stores the option.
        GdsStartChk->click();
        return;
    case 188:
        BarStartChk->click();
        return;
    case 13: Choose(); return;
    case 36:
        if (vaSpread1->MaxRows() > 0) vaSpread1->setCurrentCell(0, 0);
        return;
    case 35:
        if (vaSpread1->MaxRows() > 0) vaSpread1->setCurrentCell(vaSpread1->MaxRows() - 1, 0);
        return;
    case 46: JumpMarked(true); return;
    case 191:
    case 192:
        // The last-deal mode is left out, as GoTypedRow has columns only for number, name and
        // barcode.
        if (miHelpMode == 3 || giHelpOpening != 0) return;
        openGuarded(gfnShowDirectGoFrm, QStringLiteral("바로가기"));
        GoTypedRow();
        vaSpread1->setFocus();
        return;
    default: break;
    }
    if (shift == 0) {
        switch (k) {
        case 112: ChtSelt(); break;
        case 113: SetHelpMode(miHelpMode == 1 ? 0 : 1); break;
        case 114: GdsSeltCmd_Click(); break;
        case 115: GdsAllsCmd_Click(); break;
        case 116: GdsStartTxt->setFocus(); break;
        case 118: SetHelpMode(2); break;
        case 119: SetHelpMode(3); break;
        case 120: TgoSelt(); break;
        default: break;
        }
    } else if (shift == 2) {
        if (k == 112) MarkAll(true);
        else if (k == 113) MarkAll(false);
    } else if (shift == 4) {
        if (k == 112) MarkClassRows(0);
        else if (k == 113) MarkClassRows(1);
    }
}

bool GdsHelpFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const bool panelBox = box && box->parent() == GdsSetFme && box->isEnabled();
    // Right alignment is what tells a number box from a text box; buildPanel sets it for the
    // number boxes only.
    const bool numberBox = box && box->alignment() & Qt::AlignRight;
    if (panelBox && event->type() == QEvent::FocusIn) {
        // Starts a new entry: the first digit typed after this replaces the old content. False is
        // returned so that the box still handles the focus event itself.
        miKeyIn = 0;
        QPalette p = box->palette();
        p.setColor(QPalette::Base, gVbColor(0x0080FFFF));
        box->setPalette(p);
        return false;
    }
    if (panelBox && event->type() == QEvent::FocusOut) {
        LeaveBox(box);
        return false;
    }
    if (watched == GdsStartTxt && event->type() == QEvent::FocusIn) {
        ShowPanel(false);
        TgsViewFme->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int k = goodsKeyCode(ke);
    const int shift = goodsShift(ke);
    // Shift+F3 closes the panel from any filtered widget. It is tested before the widgets are told
    // apart, because they use plain F3 for other things.
    if (k == 114 && shift == 1) {
        ShowPanel(false);
        vaSpread1->setFocus();
        return true;
    }
    if (panelBox) {
        // The first digit or sign typed after entering a number box clears it, so a new number
        // need not be preceded by deleting the old one. Later keys find miKeyIn at 1 and are added
        // to the text.
        if (numberBox && miKeyIn == 0 && ((k >= 48 && k <= 57) || (k >= 96 && k <= 111) || k == 189 || k == 43 || k == 45 || k == 46))
            box->clear();
        miKeyIn = 1;
        if (k == 27) {
            if (box == GdsSetGno2Txt) LeaveBox(box);
            GdsSetExitCmd_Click();
            return true;
        }
        if (k == 34) {
            // The focus is still in the box when PageDown arrives, so the entry is taken over
            // before the list is read.
            LeaveBox(box);
            GdsSetEnterCmd_Click();
            return true;
        }
        // These keys are reported as handled. An Enter passed on would reach the dialog, which
        // could press one of its default buttons.
        if (k == 13 || k == 38 || k == 40 || (k >= 112 && k <= 115)) {
            panelKey(box, k);
            return true;
        }
        return false;
    }
    if (watched == GdsStartTxt) {
        // In the seek box F2 and F3 move the current row up and down without leaving the box, and
        // F4 or PageDown chooses the row. Other keys go on to the box as normal typing.
        if (k == 27) Cancel();
        else if (k == 13) SeekStartText();
        else if (k == 113 && vaSpread1->currentRow() > 0) vaSpread1->setCurrentCell(vaSpread1->currentRow() - 1, 0);
        else if (k == 114 && vaSpread1->currentRow() + 1 < vaSpread1->MaxRows()) vaSpread1->setCurrentCell(vaSpread1->currentRow() + 1, 0);
        else if (k == 115 || k == 34) Choose();
        else return false;
        return true;
    }
    if (watched == vaSpread1) {
        const QString t = ke->text();
        // Plus and minus are recognised by their text and not by key code, so the main keyboard
        // and the number pad both work.
        if (t == QLatin1String("+")) {
            JumpMarked(true);
            return true;
        }
        if (t == QLatin1String("-")) {
            JumpMarked(false);
            return true;
        }
        // This list has to match the cases of gridKey: a key missing here never reaches it. Keys
        // not listed, such as the arrows and PageUp, go on to the grid, which moves by itself.
        const bool handled = k == 27 || k == 117 || k == 32 || k == 45 || k == 190 || k == 188 || k == 13 || k == 36 || k == 35
            || k == 46 || k == 191 || k == 192 || (k >= 112 && k <= 120);
        if (!handled) return false;
        gridKey(k, shift);
        return true;
    }
    if (k == 27) {
        Cancel();
        return true;
    }
    return false;
}

// Runs the window modally over the active one. The object is gone when this returns, so the caller
// takes the answer from giFormOk and the shared result variables.
void ShowGdsHelpFrm()
{
    GdsHelpFrm f(QApplication::activeWindow());
    f.exec();
}
