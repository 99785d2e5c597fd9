/*
 * Runs two modal pick lists on top of CodeLookupFrm, one for trade partners and one for the other
 * codes. A caller leaves its request in shared globals such as giHelpIO, giHelpEcdIO, gcHelpPsnKey
 * and gsHelpText; the constructor copies it into members, adds the user's saved options and fills
 * the grid from a bound query. Changing the order sorts the rows already in the grid, while
 * changing the kind or level queries again. ReadChoice writes the chosen row back to globals for
 * the caller. Hidden key columns carry the record keys, so the grid is the only store of what was
 * read.
 */
#include "partners/partner_lookups.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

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
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// When gsHelpText holds exactly this text, the partner window treats it as a request to open with
// the jump box, not as a search text.
const QString kJumpRequest = QStringLiteral("*{바로가기}*");

// A value that gcVal throws on counts as zero, so one odd field or cell does not end a whole fill
// or search.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

// Reads a saved option of the logged-in user and falls back to 0 when the read throws or the value
// lies outside 0 to maxValue. With a maximum of 2, a stored 5 comes back as 0, so callers can use
// the result as a choice without checking it.
qint32 envOption(const QString &key, qint32 maxValue)
{
    qint32 v = 0;
    try {
        v = glEnvInt(gsLogID, key);
    } catch (...) {
    }
    return v >= 0 && v <= maxValue ? v : 0;
}

// A failed save is swallowed: the choice still holds in this window and is merely not remembered
// for the next one.
void storeOption(const QString &key, qint32 value)
{
    try {
        SetEnvInt(gsLogID, key, value);
    } catch (...) {
    }
}

// The 10-digit form of a number without its sign, split 3-3-4.
void setNumberParts(Currency no)
{
    // 1234567890 becomes 123, 456 and 7890. The parts are stored as numbers, so leading zeros are
    // lost, and four digits at most fit a qint16.
    const QString t = gsCodeNo10(no.abs(), 0);
    giHelpNo1 = qint16(t.mid(0, 3).toInt());
    giHelpNo2 = qint16(t.mid(3, 3).toInt());
    giHelpNo3 = qint16(t.mid(6, 4).toInt());
}

// Setting the row and then column -1 addresses the whole row for the colour calls that follow. An
// empty optional leaves that colour alone, so separate calls can set background and text on the
// same row.
void paintRow(SpreadGrid *g, int row, std::optional<qint32> back, std::optional<qint32> fore)
{
    g->setRow(row);
    g->setCol(-1);
    if (back) g->setBackColor(*back);
    if (fore) g->setForeColor(*fore);
}

void showDbError(const DbError &e, const QString &title)
{
    ShowFailure(title, QStringLiteral("목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, title));
}

// The button group matters: radio buttons with the same parent exclude one another by default, so
// without groups the order and kind buttons of the partner window would act as a single set.
QRadioButton *option(const QString &name, const QString &caption, QWidget *parent, QButtonGroup *group, QHBoxLayout *bar)
{
    auto *o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    group->addButton(o);
    bar->addWidget(o);
    return o;
}

QPushButton *smallButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Without this, Enter in the dialog could press one of these buttons instead of serving the
    // grid.
    b->setAutoDefault(false);
    return b;
}

} // namespace

QString gsTrsPriceLevelText(qint32 sel2)
{
    static const char *levels[7] = {"판매#A", "판매#B", "판매#C", "특판#A", "특판#B", "특판#C", "소매#A"};
    // Levels count from 1 and the array from 0, so 4 gives the fourth text, "특판#A". Values outside
    // 1 to 7 give an empty text.
    return sel2 >= 1 && sel2 <= 7 ? QString::fromUtf8(levels[sel2 - 1]) : QString();
}

// Fills the pattern from its right end, so a short number is padded with blanks on the left.
// "1234567890" becomes "123-45-67890", and "12345" becomes three blanks, a dash, two blanks, a
// dash and "12345".
QString gsSaupNoText(const QString &saupNo)
{
    const QString pattern = QStringLiteral("@@@-@@-@@@@@");
    QString out;
    int t = saupNo.size() - 1;
    for (int p = pattern.size() - 1; p >= 0; --p) {
        if (pattern[p] == u'@') out.prepend(t >= 0 ? saupNo[t--] : u' ');
        else out.prepend(pattern[p]);
    }
    // What does not fit goes in front, as the pattern formatting did.
    if (t >= 0) out.prepend(saupNo.left(t + 1));
    return out;
}

QString gsExtKindName(qint16 kind)
{
    // The table is built once, on the first call. A number not listed gives an empty text, which
    // leaves empty brackets in the title of the code window.
    static const QHash<int, const char *> names{
        {101, "상품:부문1"}, {102, "상품:부문2"}, {103, "상품:부문3"}, {104, "상품:위치"}, {105, "상품:관리"},
        {106, "상품:제조"}, {107, "상품:창고"}, {201, "사원:분류1"}, {202, "사원:분류2"}, {203, "사원:분류3"},
        {204, "사원:그룹"}, {208, "사원:고객분류"}, {209, "사원:주요전화"}, {301, "거래:분류1"}, {302, "거래:분류2"},
        {303, "거래:분류3"}, {304, "거래:그룹"}, {305, "거래:지역"}, {306, "거래:업종"}, {307, "거래:결제"},
        {401, "금융:카드"}, {402, "금융:은행"}, {403, "금융:어음"}, {501, "물류:차량"}, {502, "물류:운반자"},
        {503, "물류:출하자"}, {504, "물류:승인자"}, {601, "영화:구분"}, {602, "영화:국가"}, {603, "영화:쟝르"},
        {604, "영화:포멧"}, {605, "영화:오디오"}, {606, "영화:위치"}, {607, "영화:위치2"}};
    const char *n = names.value(kind, nullptr);
    return n ? QString::fromUtf8(n) : QString();
}

// ---- Trade partners.

namespace trscol {
// Grid columns count from 1, and the header labels and widths in the constructor follow this same
// order. A new column needs its place in all three, and Count must stay equal to the last one.
enum { No = 1, Name, Psn, Upjong, PcdName, PcdKey, TcdKey, SaupNo, Level, Tele1, Tele2, MbTele, Bigo, Count = Bigo };
}

// Sets up in a fixed order: widgets, the base class's finishing step, saved options, the caller's
// request, the first list, and the signal connections last. Both giHelpOrder and giHelpIO may be
// overwritten on the way, so the members copied from them are what counts afterwards.
TrsHelpFrm::TrsHelpFrm(QWidget *parent)
    : CodeLookupFrm(QStringLiteral("TrsHelpFrm"), QStringLiteral("거래처 코드 조회"), QStringLiteral("Trs"), QStringLiteral("Trs"),
                    QSize(9030, 8190), parent)
{
    auto *orders = new QButtonGroup(this);
    TrsHelp1Opt = option(QStringLiteral("TrsHelp1Opt"), QStringLiteral("번호"), this, orders, optionBar);
    TrsHelp2Opt = option(QStringLiteral("TrsHelp2Opt"), QStringLiteral("거래처"), this, orders, optionBar);
    TrsHelp3Opt = option(QStringLiteral("TrsHelp3Opt"), QStringLiteral("성명"), this, orders, optionBar);
    for (QRadioButton *o : {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt}) o->setToolTip(QStringLiteral("F2"));
    optionBar->addSpacing(10);
    auto *kinds = new QButtonGroup(this);
    TrsHelp4Opt = option(QStringLiteral("TrsHelp4Opt"), QStringLiteral("전 체"), this, kinds, optionBar);
    TrsHelp5Opt = option(QStringLiteral("TrsHelp5Opt"), QStringLiteral("매 입"), this, kinds, optionBar);
    TrsHelp6Opt = option(QStringLiteral("TrsHelp6Opt"), QStringLiteral("매 출"), this, kinds, optionBar);
    optionBar->addSpacing(10);
    TrsIOChk = new QCheckBox(QStringLiteral("전체조회"), this);
    TrsIOChk->setObjectName(QStringLiteral("TrsIOChk"));
    CdeDeltChk = new QCheckBox(QStringLiteral("정상"), this);
    CdeDeltChk->setObjectName(QStringLiteral("CdeDeltChk"));
    optionBar->addWidget(TrsIOChk);
    optionBar->addWidget(CdeDeltChk);
    optionBar->addStretch(1);

    DspNameCmd = smallButton(QStringLiteral("DspNameCmd"), QStringLiteral("조건"), QStringLiteral("Space"), this);
    DspAllsCmd = smallButton(QStringLiteral("DspAllsCmd"), QStringLiteral("전체"), QStringLiteral("F4"), this);
    CdeInsertCmd = smallButton(QStringLiteral("CdeInsertCmd"), QStringLiteral("신규등록"), QStringLiteral("Shift+F3, Insert"), this);
    PrevSeekCmd = smallButton(QStringLiteral("PrevSeekCmd"), QStringLiteral("◀"), QStringLiteral("[-]"), this);
    NextSeekCmd = smallButton(QStringLiteral("NextSeekCmd"), QStringLiteral("▶"), QStringLiteral("[+], Delete"), this);
    for (QPushButton *b : {DspNameCmd, DspAllsCmd, CdeInsertCmd, PrevSeekCmd, NextSeekCmd}) buttonBar->addWidget(b);
    for (QPushButton *b : {DspNameCmd, DspAllsCmd, CdeInsertCmd}) b->setMinimumWidth(b->sizeHint().width());
    PrevSeekCmd->setMaximumWidth(28);
    NextSeekCmd->setMaximumWidth(28);
    buttonBar->addStretch(1);

    vaSpread1->setMaxCols(trscol::Count);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("거래처명;"), QStringLiteral("성명"), QStringLiteral("업종"),
                                          QStringLiteral("담당"), QStringLiteral("PcdKey"), QStringLiteral("TcdKey"), QStringLiteral("사업자번호"),
                                          QStringLiteral("가격"), QStringLiteral("전화번호"), QStringLiteral("전화번호2"), QStringLiteral("핸드폰"),
                                          QStringLiteral("비고")});
    const double widths[trscol::Count] = {8, 16.5, 9.62, 10.25, 8.5, 8, 8, 13, 7, 15, 15, 15, 8};
    for (int c = 1; c <= trscol::Count; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    // A window opened in jump mode shows these blank rows until its first fill. DspNameCmd_Click
    // recognises them by the zero number in row 1.
    vaSpread1->setMaxRows(500);
    FinishFrameLoad();

    // Load, the window's own steps.
    const qint32 savedOrder = envOption(QStringLiteral("TrsHelpOrder"), 2);
    const qint32 savedIO = envOption(QStringLiteral("TrsHelpIO"), 1);
    const qint32 savedDelt = envOption(QStringLiteral("TrsHelpDelt"), 1);
    // The saved codes swap the first two orders: 0 means by partner name, 1 by number, 2 by
    // person's name. An option never saved therefore opens in name order. SetOrder applies the
    // same swap when it writes.
    giHelpOrder = savedOrder == 0 ? 1 : savedOrder == 1 ? 0 : 2;
    // The saved "show all" option overrides the kind the caller asked for. As it runs before the
    // test for 12 below, it also lifts that request's restriction to one person.
    if (savedIO == 1) {
        TrsIOChk->setChecked(true);
        giHelpIO = 0;
    }
    // A request of 12 means kind 2 limited to the partners of the person in gcHelpPsnKey. The flag
    // is kept apart so that m_kind holds a plain kind.
    m_restricted = giHelpIO == 12;
    if (m_restricted) giHelpIO = 2;
    // setColumnHidden counts from zero, hence the minus one. The hidden cells are still read:
    // ReadChoice takes the partner key from them and SeekPerson the person key.
    vaSpread1->setColumnHidden(trscol::PcdKey - 1, true);
    vaSpread1->setColumnHidden(trscol::TcdKey - 1, true);
    m_order = giHelpOrder;
    m_kind = giHelpIO;
    m_psnKey = gcHelpPsnKey;
    m_jumpMode = gsHelpText == kJumpRequest;
    // The request text is cleared before it is copied to m_cond, or it would be searched for as a
    // partner name.
    if (m_jumpMode) gsHelpText.clear();
    m_cond = gsHelpText;
    // In this place the grid has no partners yet; the call sets m_order, which the first query
    // then uses for its Order by.
    SetOrder(m_order);
    (m_order == 0 ? TrsHelp1Opt : m_order == 1 ? TrsHelp2Opt : TrsHelp3Opt)->setChecked(true);
    // A kind outside 0 to 2 leaves all three buttons unchecked, and the query then has no kind
    // condition.
    if (m_kind >= 0 && m_kind <= 2) (m_kind == 0 ? TrsHelp4Opt : m_kind == 1 ? TrsHelp5Opt : TrsHelp6Opt)->setChecked(true);
    m_normalOnly = qint16(savedDelt);
    CdeDeltChk->setChecked(savedDelt == 1);
    CdeInsertCmd->setEnabled(false);
    if (!m_jumpMode) ShowTrsList();
    if (!m_psnKey.isZero()) {
        // The person in the title is only an extra, so a database error here leaves the plain
        // title and the list stays usable.
        try {
            const Currency psnNo = gcReadPsnCode(m_psnKey);
            if (!psnNo.isZero())
                setWindowTitle(windowTitle() + QStringLiteral(" ( ") + psnNo.toString() + QStringLiteral(" : ") + gsReadName + QStringLiteral(" )"));
        } catch (const DbError &) {
        }
    }
    // From here on SetKind reloads the list; before this it only notes the kind.
    m_loaded = true;

    qint16 o = 0;
    for (QRadioButton *b : {TrsHelp1Opt, TrsHelp2Opt, TrsHelp3Opt}) {
        // The index is captured by value, so each button keeps its own 0, 1 or 2. The clicked
        // signal comes from the user and not from setChecked, which is why code that checks a
        // button must also call SetOrder or SetKind itself.
        connect(b, &QRadioButton::clicked, this, [this, o] { SetOrder(o); });
        ++o;
    }
    qint16 k = 0;
    for (QRadioButton *b : {TrsHelp4Opt, TrsHelp5Opt, TrsHelp6Opt}) {
        connect(b, &QRadioButton::clicked, this, [this, k] { SetKind(k); });
        ++k;
    }
    // This box is only saved; the constructor applies it the next time the window opens, and the
    // current list stays as it is.
    connect(TrsIOChk, &QCheckBox::clicked, this, [](bool on) { storeOption(QStringLiteral("TrsHelpIO"), on ? 1 : 0); });
    // The new setting takes effect with the next query. Ticking the box does not reload the list.
    connect(CdeDeltChk, &QCheckBox::clicked, this, [this](bool on) {
        m_normalOnly = on ? 1 : 0;
        storeOption(QStringLiteral("TrsHelpDelt"), m_normalOnly);
    });
    connect(DspNameCmd, &QPushButton::clicked, this, &TrsHelpFrm::DspNameCmd_Click);
    connect(DspAllsCmd, &QPushButton::clicked, this, &TrsHelpFrm::DspAllsCmd_Click);
    connect(PrevSeekCmd, &QPushButton::clicked, this, [this] { SeekPerson(false); });
    connect(NextSeekCmd, &QPushButton::clicked, this, [this] { SeekPerson(true); });
    connect(CdeInsertCmd, &QPushButton::clicked, this, [this] { vaSpread1->setFocus(); });
    installEventFilter(this);
    vaSpread1->setFocus();
}

// Builds the list query from the current kind, order, person and condition. Text and values are
// added in the same order, the person key before the search patterns, because the bindings are
// matched by position. It uses up m_cond, so each condition serves one query.
SqlStatement TrsHelpFrm::MakeTrsHelpSql()
{
    const DbBackend b = gAdoMain->backend();
    bool restricted = m_restricted && !m_psnKey.isZero();
    QString t = m_cond;
    // A trailing semicolon asks for the partners of the current person only: "kim;" searches for
    // "kim" among them, and ";" alone lists them all. With no person set it is just removed.
    if (!t.isEmpty() && t.endsWith(u';')) {
        t = gsTrim(t.chopped(1));
        if (!m_psnKey.isZero()) restricted = true;
    }
    SqlStatement st(QStringLiteral(" Select  TcdKey, TcdIO, TcdNo, TcdDegree, TcdSel2, TcdName, TcdPsn, TcdUpjong, TcdDepyo,"
                                   " TcdSaupNo, TcdTele1, TcdTele2, TcdMbTele, PcdKey, PcdName "));
    if (restricted) {
        st.sql += QStringLiteral(" From TrsCode Join PsnCode On TcdPsnKey=PcdKey Where TcdPsnKey=? ");
        st << QVariant::fromValue(m_psnKey);
    } else {
        // Partners without a person in charge are listed too.
        st.sql += QStringLiteral(" From TrsCode Left Join PsnCode On TcdPsnKey=PcdKey Where 1=1 ");
    }
    // The kinds are shifted against the column: kind 1 is TcdIO 0, buying, and kind 2 is TcdIO 1,
    // selling.
    if (m_kind == 0) st.sql += QStringLiteral(" And (TcdIO=0 Or TcdIO=1) ");
    else if (m_kind == 1) st.sql += QStringLiteral(" And TcdIO=0 ");
    else if (m_kind == 2) st.sql += QStringLiteral(" And TcdIO=1 ");
    if (!t.isEmpty()) {
        // "%" and "_" in the condition stay wildcards; the text itself is bound.
        const QString pattern = u'%' + gsSqlVal(t, 0) + u'%';
        QStringList terms;
        // Each column is tested twice, as stored and with its blanks removed, so "AB" also finds
        // "A B". That makes two bindings a column and fourteen in all.
        for (const char *c : {"TcdName", "TcdPsn", "TcdDepyo", "TcdSaupNo", "TcdTele1", "TcdTele2", "TcdMbTele"}) {
            const QString col = QString::fromLatin1(c);
            terms << u'(' + SqlDialect::likeCaseless(b, col) + u')'
                  << u'(' + SqlDialect::likeCaseless(b, QStringLiteral("Replace(%1,' ','')").arg(col)) + u')';
            st << pattern << pattern;
        }
        st.sql += QStringLiteral(" And (") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(") ");
    }
    // Cleared so that a later reload, for instance after a change of kind, lists without the old
    // condition.
    m_cond.clear();
    // Partners whose degree was never set count as normal too.
    if (m_normalOnly == 1) st.sql += QStringLiteral(" And ((TcdDegree=0) Or (TcdDegree is Null)) ");
    if (m_order == 0) st.sql += QStringLiteral(" Order by TcdNo ");
    else if (m_order == 1)
        st.sql += QStringLiteral(" Order by %1, %2, TcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("TcdName")), SqlDialect::nameOrder(b, QStringLiteral("TcdPsn")));
    else st.sql += QStringLiteral(" Order by %1, TcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("TcdPsn")));
    return st;
}

// Replaces the whole grid with the result of one query. BeginFill is matched by EndFill on the
// failure path as well, and a failed read leaves no rows, so half a list cannot be taken for a
// full one.
void TrsHelpFrm::ShowTrsList()
{
    RsPtr rs;
    BeginFill();
    int personRow = 0;
    try {
        const qint32 n = glOpenRs(gAdoMain, rs, MakeTrsHelpSql());
        vaSpread1->setMaxRows(0);
        vaSpread1->setMaxRows(n);
        int r = 0;
        if (n > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++r;
                const Currency no = num(rs->field(QStringLiteral("TcdNo")));
                const bool buying = num(rs->field(QStringLiteral("TcdIO"))).isZero();
                // A number of more than six digits is shown whole, so choosing hands back this partner.
                QString noText = no.toString();
                // 42 is shown as "000042", while 1234567 keeps its seven digits. Buying partners
                // then get a "~" after the number.
                if (noText.size() < 6) noText = (QStringLiteral("000000") + noText).right(6);
                if (buying) noText += u'~';
                const Currency psn = num(rs->field(QStringLiteral("PcdKey")));
                SetSprText(vaSpread1, r, trscol::No, noText);
                SetSprText(vaSpread1, r, trscol::Name, gsVal(rs->field(QStringLiteral("TcdName"))));
                SetSprText(vaSpread1, r, trscol::Psn, gsVal(rs->field(QStringLiteral("TcdPsn"))));
                SetSprText(vaSpread1, r, trscol::Upjong, gsVal(rs->field(QStringLiteral("TcdUpjong"))));
                SetSprText(vaSpread1, r, trscol::PcdName, gsVal(rs->field(QStringLiteral("PcdName"))));
                SetSprText(vaSpread1, r, trscol::PcdKey, psn.toString());
                SetSprText(vaSpread1, r, trscol::TcdKey, num(rs->field(QStringLiteral("TcdKey"))).toString());
                SetSprText(vaSpread1, r, trscol::SaupNo, gsSaupNoText(gsVal(rs->field(QStringLiteral("TcdSaupNo")))));
                SetSprText(vaSpread1, r, trscol::Level, gsTrsPriceLevelText(qint32(num(rs->field(QStringLiteral("TcdSel2"))).wholeTrunc())));
                SetSprText(vaSpread1, r, trscol::Tele1, gsVal(rs->field(QStringLiteral("TcdTele1"))));
                SetSprText(vaSpread1, r, trscol::Tele2, gsVal(rs->field(QStringLiteral("TcdTele2"))));
                SetSprText(vaSpread1, r, trscol::MbTele, gsVal(rs->field(QStringLiteral("TcdMbTele"))));
                SetSprText(vaSpread1, r, trscol::Bigo, QString());
                // The first row belonging to the current person is remembered, and the cursor goes
                // there once the fill is done.
                if (!m_psnKey.isZero() && psn == m_psnKey) {
                    paintRow(vaSpread1, r, std::nullopt, 0x00FF00FF);
                    if (personRow == 0) personRow = r;
                }
                if (buying) paintRow(vaSpread1, r, 0x00C0FFC0, std::nullopt);
                // The degree colours are applied last. They set the text colour, so on a partner
                // of the current person they replace the person's colour, while the buying
                // background stays.
                const qint32 degree = qint32(num(rs->field(QStringLiteral("TcdDegree"))).wholeTrunc());
                if (degree == 99) paintRow(vaSpread1, r, std::nullopt, 0x00C0C0FF);
                else if (degree == 91) paintRow(vaSpread1, r, std::nullopt, 0x00FFC0C0);
                else if (degree == 92) paintRow(vaSpread1, r, std::nullopt, 0x00C0C000);
            }
        }
    } catch (const DbError &e) {
        vaSpread1->setMaxRows(0);
        EndFill();
        CloseRs(rs);
        showDbError(e, windowTitle());
        return;
    }
    CloseRs(rs);
    EndFill();
    // Without a row of the current person the cursor starts at the top.
    SetCurrent(personRow > 0 ? personRow : 1, 1);
    vaSpread1->setFocus();
}

// Sorts the rows in place without a query. The order is also kept for the next query and for
// JumpQualifies, which must compare the column the grid is sorted by.
void TrsHelpFrm::SetOrder(qint16 order)
{
    m_order = order;
    // The inverse of the swap in the constructor: number order 0 is saved as 1 and read back as 0.
    storeOption(QStringLiteral("TrsHelpOrder"), order == 0 ? 1 : order == 1 ? 0 : 2);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (order == 0) vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{trscol::No, true}});
    else if (order == 1) vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{trscol::Name, true}, {trscol::Psn, true}});
    else vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{trscol::Psn, true}});
    QApplication::restoreOverrideCursor();
}

// Reloads with the new kind. The previous search text is already used up, so the new list is not
// narrowed by it.
void TrsHelpFrm::SetKind(qint16 kind)
{
    m_kind = kind;
    if (m_loaded) ShowTrsList();
}

void TrsHelpFrm::SwitchOrder()
{
    // Toggles between number and partner name; from the order by person it goes to partner name.
    // Checking the button in code sends no click, so SetOrder is called directly.
    QRadioButton *to = TrsHelp2Opt->isChecked() ? TrsHelp1Opt : TrsHelp2Opt;
    to->setChecked(true);
    SetOrder(to == TrsHelp1Opt ? 0 : 1);
    vaSpread1->setFocus();
}

// Opens the jump box and, when it answers with giFormOk 1, lists the partners matching its text.
// The button is disabled while the box is open so that it cannot be started twice.
void TrsHelpFrm::DspNameCmd_Click()
{
    DspNameCmd->setEnabled(false);
    if (ShowJumpBox()) {
        if (giFormOk == 1) {
            m_cond = gsDirectGoText;
            ShowTrsList();
        } else if (vaSpread1->MaxRows() > 0 && num(gsSprText(vaSpread1, 1, trscol::No)).isZero()) {
            // A list never filled: every partner of the kind.
            m_cond.clear();
            ShowTrsList();
        }
    }
    // giFormOk is shared between windows, so it is reset and the next reader does not take this
    // answer for its own.
    giFormOk = 0;
    DspNameCmd->setEnabled(true);
    vaSpread1->setFocus();
}

// Drops only the search text. The kind, the normal-only setting and a restriction to one person
// still apply.
void TrsHelpFrm::DspAllsCmd_Click()
{
    DspAllsCmd->setEnabled(false);
    m_cond.clear();
    ShowTrsList();
    DspAllsCmd->setEnabled(true);
    vaSpread1->setFocus();
}

void TrsHelpFrm::SeekPerson(bool down)
{
    const int cur = CurrentRow();
    if (cur >= 1 && !m_psnKey.isZero()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The search starts next to the current row and stops at the end of the grid without
        // wrapping. From row 5 downwards it tries 6, 7 and so on; if nothing matches, the cursor
        // stays where it was.
        for (int r = down ? cur + 1 : cur - 1; r >= 1 && r <= vaSpread1->MaxRows(); r += down ? 1 : -1) {
            if (num(gsSprText(vaSpread1, r, trscol::PcdKey)) == m_psnKey) {
                SetCurrent(r, 1);
                break;
            }
        }
        QApplication::restoreOverrideCursor();
    }
    vaSpread1->setFocus();
}

// Hands the row to the caller through globals: the record key, the price level text, and the
// number both whole and in three parts. "000042~" gives number 42 and parts 0, 0 and 42.
bool TrsHelpFrm::ReadChoice(int row)
{
    gcHelpKey = num(gsSprText(vaSpread1, row, trscol::TcdKey));
    gsHelpTrsSel = gsSprText(vaSpread1, row, trscol::Level);
    gcHelpNo = num(gsSprText(vaSpread1, row, trscol::No)); // a trailing "~" is not part of it
    setNumberParts(gcHelpNo);
    return true;
}

// Tells whether a row has reached the jump target, by number or by text depending on the order.
// The answer is only useful while the grid is sorted by the same column.
bool TrsHelpFrm::JumpQualifies(int row) const
{
    if (m_order == 0) return numberAtLeast(gsSprText(vaSpread1, row, trscol::No), QVariant::fromValue(gcDirectGoNo));
    return textNotBefore(gsSprText(vaSpread1, row, m_order == 1 ? trscol::Name : trscol::Psn), gsDirectGoText);
}

// Returns true for each key it has handled, and false leaves the key to the caller.
bool TrsHelpFrm::GridKey(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space: DspNameCmd_Click(); return true;
    case Qt::Key_F4: DspAllsCmd_Click(); return true;
    case Qt::Key_Insert: CdeInsertCmd->setEnabled(true); vaSpread1->setFocus(); return true;
    case Qt::Key_Delete:
    case Qt::Key_Plus: SeekPerson(true); return true;
    case Qt::Key_Minus: SeekPerson(false); return true;
    case Qt::Key_F5: StartTxt->setFocus(); return true;
    case Qt::Key_F3:
        // With Shift the key means new registration, which eventFilter deals with, so it must not
        // change the kind here.
        if (e->modifiers() & Qt::ShiftModifier) return false;
        {
            // F3 steps through all, buying and selling and then back to all: 0, 1, 2, 0.
            const qint16 next = m_kind == 0 ? 1 : m_kind == 1 ? 2 : 0;
            (next == 0 ? TrsHelp4Opt : next == 1 ? TrsHelp5Opt : TrsHelp6Opt)->setChecked(true);
            SetKind(next);
        }
        return true;
    default: return false;
    }
}

bool TrsHelpFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Shift+F3 anywhere in the window: new registration, which registers nothing here.
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Caught before the base class sees the key, so Shift+F3 works whichever watched widget
        // has the focus.
        if (ke->key() == Qt::Key_F3 && (ke->modifiers() & Qt::ShiftModifier)) {
            CdeInsertCmd->setEnabled(true);
            vaSpread1->setFocus();
            return true;
        }
    }
    return CodeLookupFrm::eventFilter(watched, event);
}

void TrsHelpFrm::Activated()
{
    if (!m_jumpMode) return;
    // The flag is dropped before the box opens. Closing the box activates this window again, and
    // with the flag still set the box would come straight back.
    m_jumpMode = false;
    DspNameCmd_Click();
}

// ---- Other codes.

namespace extcol {
// The labels and widths in the constructor follow this order, and Count must remain the last
// column. Key is hidden but holds what ReadChoice returns.
enum { No = 1, Name, Jata, Grub, Bigo, Key, Count = Key };
}

namespace {
// These kinds have ten-digit numbers arranged in three levels. The test decides the level buttons,
// the zero padding and which jump number is compared.
bool isLevelKind(qint16 kind) { return kind >= 101 && kind <= 105; }
} // namespace

// Sets the level and order while the grid is still empty, then loads the list once. A search text
// from the caller narrows only that first list, because MakeExtHelpSql uses it up.
ExtHelpFrm::ExtHelpFrm(QWidget *parent)
    : CodeLookupFrm(QStringLiteral("ExtHelpFrm"), QStringLiteral("기타 코드 조회"), QStringLiteral("Ext"), QStringLiteral("Ext"),
                    QSize(7455, 6795), parent)
{
    auto *orders = new QButtonGroup(this);
    ExtHelp1Opt = option(QStringLiteral("ExtHelp1Opt"), QStringLiteral("번호"), this, orders, optionBar);
    ExtHelp2Opt = option(QStringLiteral("ExtHelp2Opt"), QStringLiteral("이름"), this, orders, optionBar);
    ExtHelp3Opt = option(QStringLiteral("ExtHelp3Opt"), QStringLiteral("비고"), this, orders, optionBar);
    ExtHelp1Opt->setChecked(true);
    optionBar->addSpacing(10);
    BmnViewFme = new QGroupBox(this);
    BmnViewFme->setObjectName(QStringLiteral("BmnViewFme"));
    auto *levels = new QHBoxLayout(BmnViewFme);
    levels->setContentsMargins(4, 0, 4, 0);
    auto *levelGroup = new QButtonGroup(this);
    BmnView0Opt = option(QStringLiteral("BmnView0Opt"), QStringLiteral("소"), BmnViewFme, levelGroup, levels);
    BmnView1Opt = option(QStringLiteral("BmnView1Opt"), QStringLiteral("중"), BmnViewFme, levelGroup, levels);
    BmnView2Opt = option(QStringLiteral("BmnView2Opt"), QStringLiteral("대"), BmnViewFme, levelGroup, levels);
    ExtOnCmd = smallButton(QStringLiteral("ExtOnCmd"), QStringLiteral("<-"), QStringLiteral("F3"), BmnViewFme);
    ExtOffCmd = smallButton(QStringLiteral("ExtOffCmd"), QStringLiteral("->"), QStringLiteral("F4"), BmnViewFme);
    ExtOnCmd->setMaximumWidth(30);
    ExtOffCmd->setMaximumWidth(30);
    levels->addWidget(ExtOnCmd);
    levels->addWidget(ExtOffCmd);
    optionBar->addWidget(BmnViewFme);
    optionBar->addStretch(1);

    vaSpread1->setMaxCols(extcol::Count);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("코드명"), QStringLiteral("구분"), QStringLiteral("그룹"),
                                          QStringLiteral("비고"), QString()});
    const double widths[extcol::Count] = {11.13, 18.25, 6.12, 6.25, 11.25, 8};
    for (int c = 1; c <= extcol::Count; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    FinishFrameLoad();

    // Load, the window's own steps.
    m_kind = giHelpEcdIO;
    BmnViewFme->hide();
    m_levelChoice = isLevelKind(m_kind);
    if (m_levelChoice) BmnViewFme->show();
    setWindowTitle(windowTitle() + QStringLiteral(" (") + gsExtKindName(m_kind) + u')');
    // Unlike in the partner window, the saved value here is the order itself, without a swap.
    m_order = qint16(envOption(QStringLiteral("ExtHelpOrder"), 2));
    giHelpOrder = m_order;
    vaSpread1->setColumnHidden(extcol::Key - 1, true);
    m_start = gsHelpText;
    // While this is set, SetLevel records the level but does not load, which spares a query before
    // the order is known.
    m_levelLoad = true;
    const qint16 level = qint16(envOption(QStringLiteral("ExtHelpBmnView"), 2));
    (level == 0 ? BmnView0Opt : level == 1 ? BmnView1Opt : BmnView2Opt)->setChecked(true);
    SetLevel(level);
    m_levelLoad = false;
    (m_order == 0 ? ExtHelp1Opt : m_order == 1 ? ExtHelp2Opt : ExtHelp3Opt)->setChecked(true);
    SetOrder(m_order);
    ShowExtList();
    // A starting number makes sense only in number order. The cursor goes to the first row at or
    // past it: with rows 10, 20 and 30 and a start of 15 it lands on 20.
    if ((giHelpNo1 != 0 || giHelpNo2 != 0 || giHelpNo3 != 0) && m_order == 0) {
        const QString start = gsJoinCodeNo(giHelpNo1, giHelpNo2, giHelpNo3, 0);
        for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
            if (numberAtLeast(gsSprText(vaSpread1, r, extcol::No), start)) {
                SetCurrent(r, 1);
                break;
            }
        }
    }
    // The start number is used up here, so closing without a choice leaves zeros; ReadChoice fills
    // the parts again.
    giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;

    qint16 o = 0;
    for (QRadioButton *b : {ExtHelp1Opt, ExtHelp2Opt, ExtHelp3Opt}) {
        connect(b, &QRadioButton::clicked, this, [this, o] { SetOrder(o); });
        ++o;
    }
    qint16 l = 0;
    for (QRadioButton *b : {BmnView0Opt, BmnView1Opt, BmnView2Opt}) {
        connect(b, &QRadioButton::clicked, this, [this, l] { SetLevel(l); });
        ++l;
    }
    connect(ExtOnCmd, &QPushButton::clicked, this, &ExtHelpFrm::ExtOnCmd_Click);
    connect(ExtOffCmd, &QPushButton::clicked, this, &ExtHelpFrm::ExtOffCmd_Click);
    // A scrolling view receives its mouse events on the viewport, so a filter on the grid itself
    // would not see the clicks.
    vaSpread1->viewport()->installEventFilter(this);
    vaSpread1->setFocus();
}

// The first binding is the kind and the second, if present, the search text, in the order of their
// question marks.
SqlStatement ExtHelpFrm::MakeExtHelpSql()
{
    const DbBackend b = gAdoMain->backend();
    SqlStatement st(QStringLiteral(" Select  EcdKey, EcdNo, EcdName, EcdJata, EcdGrub, EcdBigo From ExtCode Where EcdIO=? "), {int(m_kind)});
    if (!m_start.isEmpty()) {
        st.sql += QStringLiteral(" And ") + SqlDialect::likeCaseless(b, QStringLiteral("EcdName")) + u' ';
        st << u'%' + m_start + u'%';
        m_start.clear();
    }
    // The levels by arithmetic: a medium code ends in four zeros, a large one in seven.
    if (m_levelChoice && m_level == 1) st.sql += QStringLiteral(" And (EcdNo % 10000) = 0 ");
    else if (m_levelChoice && m_level == 2) st.sql += QStringLiteral(" And (EcdNo % 10000000) = 0 ");
    if (m_order == 0) st.sql += QStringLiteral(" Order by EcdNo ");
    else if (m_order == 1) st.sql += QStringLiteral(" Order by %1, EcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("EcdName")));
    else st.sql += QStringLiteral(" Order by %1, EcdNo ").arg(SqlDialect::nameOrder(b, QStringLiteral("EcdBigo")));
    return st;
}

// Works like the partner list: empty the grid, fill it row by row, and on a database error leave
// it empty after closing the record set and ending the fill.
void ExtHelpFrm::ShowExtList()
{
    RsPtr rs;
    BeginFill();
    try {
        const qint32 n = glOpenRs(gAdoMain, rs, MakeExtHelpSql());
        vaSpread1->setMaxRows(0);
        vaSpread1->setMaxRows(n);
        int r = 0;
        if (n > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++r;
                const QString no = num(rs->field(QStringLiteral("EcdNo"))).toString();
                // Seven zeros are tested first, because such a number also ends in four and would
                // otherwise get the medium colour.
                if (no.endsWith(QStringLiteral("0000000"))) paintRow(vaSpread1, r, 0x00C0C0FF, std::nullopt);
                else if (no.endsWith(QStringLiteral("0000"))) paintRow(vaSpread1, r, 0x00FFFFC0, std::nullopt);
                // Level kinds are padded with zeros to ten digits, so 10020000 becomes
                // "0010020000" and the prefixes SetLevel compares line up. Other kinds are
                // right-aligned with blanks in six places.
                SetSprText(vaSpread1, r, extcol::No,
                           isLevelKind(m_kind) ? (QStringLiteral("0000000000") + no).right(10) : (QStringLiteral("      ") + no).right(6));
                SetSprText(vaSpread1, r, extcol::Name, gsVal(rs->field(QStringLiteral("EcdName"))));
                SetSprText(vaSpread1, r, extcol::Jata, num(rs->field(QStringLiteral("EcdJata"))).isZero() ? QString() : QStringLiteral("타사"));
                SetSprText(vaSpread1, r, extcol::Grub, num(rs->field(QStringLiteral("EcdGrub"))).toString());
                SetSprText(vaSpread1, r, extcol::Bigo, gsVal(rs->field(QStringLiteral("EcdBigo"))));
                SetSprText(vaSpread1, r, extcol::Key, num(rs->field(QStringLiteral("EcdKey"))).toString());
            }
        }
    } catch (const DbError &e) {
        vaSpread1->setMaxRows(0);
        EndFill();
        CloseRs(rs);
        showDbError(e, windowTitle());
        return;
    }
    CloseRs(rs);
    EndFill();
    SetCurrent(1, 1);
    vaSpread1->setFocus();
}

// Sorts what is in the grid and saves the choice; the next query uses the same order.
void ExtHelpFrm::SetOrder(qint16 order)
{
    m_order = order;
    storeOption(QStringLiteral("ExtHelpOrder"), order);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{order == 0 ? extcol::No : order == 1 ? extcol::Name : extcol::Bigo, true}});
    QApplication::restoreOverrideCursor();
    vaSpread1->setFocus();
}

// Changes the level and tries to keep the cursor on the same branch. The current number is read
// before the reload, since the reload replaces the rows and puts the cursor on row 1, where it
// stays if no row matches.
void ExtHelpFrm::SetLevel(qint16 level)
{
    m_prevLevel = m_level;
    m_level = level;
    storeOption(QStringLiteral("ExtHelpBmnView"), level);
    const int cur = CurrentRow();
    const QString remembered = cur >= 1 ? gsSprText(vaSpread1, cur, extcol::No) : QString();
    if (!m_levelLoad) ShowExtList();
    if (remembered.isEmpty()) return;
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
        const QString s = gsSprText(vaSpread1, r, extcol::No);
        bool hit = false;
        // Towards a finer level the old code is still in the list, so the whole number must match.
        // Towards a coarser one only the prefix is compared: "1230040005" finds "1230040000" by
        // its first six digits at medium level and "1230000000" by its first three at large level.
        if (level == 0 || (level == 1 && m_prevLevel == 2)) hit = s == remembered;
        else if (level == 1) hit = s.left(6) == remembered.left(6);
        else hit = s.left(3) == remembered.left(3);
        if (hit) {
            SetCurrent(r, 1);
            return;
        }
    }
}

// Goes one level finer, from large to medium to small, and does nothing at small. The checked
// button is set by hand, as setting it sends no click.
void ExtHelpFrm::ExtOnCmd_Click()
{
    // F3 and the right mouse button get here even when the level buttons are hidden, so kinds
    // without levels must be turned away.
    if (!m_levelChoice) return;
    ExtOnCmd->setEnabled(false);
    if (m_level == 2) {
        BmnView1Opt->setChecked(true);
        SetLevel(1);
    } else if (m_level == 1) {
        BmnView0Opt->setChecked(true);
        SetLevel(0);
    }
    ExtOnCmd->setEnabled(true);
}

// Goes one level coarser, from small to medium to large, and does nothing at large.
void ExtHelpFrm::ExtOffCmd_Click()
{
    if (!m_levelChoice) return;
    ExtOffCmd->setEnabled(false);
    if (m_level == 0) {
        BmnView1Opt->setChecked(true);
        SetLevel(1);
    } else if (m_level == 1) {
        BmnView2Opt->setChecked(true);
        SetLevel(2);
    }
    ExtOffCmd->setEnabled(true);
}

void ExtHelpFrm::SwitchOrder()
{
    // From the order by remark this goes to the name, and otherwise it swaps number and name.
    QRadioButton *to = ExtHelp2Opt->isChecked() ? ExtHelp1Opt : ExtHelp2Opt;
    to->setChecked(true);
    SetOrder(to == ExtHelp1Opt ? 0 : 1);
}

// Returns the hidden record key and the number, whole and in three parts. The padding does not
// matter, as the text is turned back into a number.
bool ExtHelpFrm::ReadChoice(int row)
{
    gcHelpKey = num(gsSprText(vaSpread1, row, extcol::Key));
    gcHelpNo = num(gsSprText(vaSpread1, row, extcol::No));
    setNumberParts(gcHelpNo);
    return true;
}

bool ExtHelpFrm::JumpQualifies(int row) const
{
    if (m_order == 0)
        return numberAtLeast(gsSprText(vaSpread1, row, extcol::No), QVariant::fromValue(isLevelKind(m_kind) ? gcDirectGoCode : gcDirectGoNo));
    return textNotBefore(gsSprText(vaSpread1, row, m_order == 1 ? extcol::Name : extcol::Bigo), gsDirectGoText);
}

bool ExtHelpFrm::GridKey(QKeyEvent *e)
{
    // These keys call the handlers directly, so they do not depend on the level buttons being
    // visible.
    if (e->key() == Qt::Key_F3) {
        ExtOnCmd_Click();
        return true;
    }
    if (e->key() == Qt::Key_F4) {
        ExtOffCmd_Click();
        return true;
    }
    return false;
}

bool ExtHelpFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The right button goes finer and the middle one coarser. Both presses are consumed, so the
    // grid does not select the row under the mouse before SetLevel has read the current one.
    if (watched == vaSpread1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::RightButton) {
            ExtOnCmd_Click();
            return true;
        }
        if (button == Qt::MiddleButton) {
            ExtOffCmd_Click();
            return true;
        }
    }
    return CodeLookupFrm::eventFilter(watched, event);
}

// The request globals must be set before the call, as the constructor reads them. A choice is
// found in gcHelpKey, gcHelpNo and the number parts after the call returns.
void ShowTrsHelpFrm()
{
    TrsHelpFrm f(QApplication::activeWindow());
    f.exec();
}

// The caller sets giHelpEcdIO first, because it decides which kind of code is listed and whether
// levels are offered.
void ShowExtHelpFrm()
{
    ExtHelpFrm f(QApplication::activeWindow());
    f.exec();
}
