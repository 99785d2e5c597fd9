/*
 * Splits a search into two steps: the dialog classifies the typed text, and the free functions at
 * the end open a look-up once the dialog is gone. gdsTxt_Enter asks helpKindOf first; kinds 1 to 4
 * are kept in m_pending and close the dialog, while other numbers go to ShowGdsList, which fills
 * the grid. Choosing a grid row leaves its code in gsGdsHelpCode. The parts talk through global
 * variables, so the search globals must be set before a look-up opens, and giFormOk and the
 * results are read after it closes.
 */
#include "goods/frm_gds_help.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "goods/gds_help_frm.h"
#include "goods/goods_rules.h"
#include "goods/goods_state.h"
#include "goods/goods_widgets.h"
#include "records/sale_reader.h"

namespace {

// A value that gcVal throws on counts as zero, so an unreadable column or typed text does not
// break off the search.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

// Apostrophes and double quotes become backquotes before a text reaches a look-up's search.
QString sqlSafe(QString t) { return t.replace(u'\'', u'`').replace(u'"', u'`'); }

// Runs one opening at a time. giHelpOpening is 1 while fn runs, and a call arriving in that time
// returns at once with giFormOk at 0, which ShowTrsHelpFrmFor reads as a cancel. An empty fn also
// ends with 0, after a notice that names the window by what.
void showGuarded(const std::function<void()> &fn, const QString &what)
{
    if (giHelpOpening == 1) {
        giFormOk = 0;
        return;
    }
    giHelpOpening = 1;
    if (fn) {
        fn();
    } else {
        giFormOk = 0;
        ShowNotAvailable(what);
    }
    giHelpOpening = 0;
}

} // namespace

frmGdsHelp::frmGdsHelp(QWidget *parent) : QDialog(parent, borderlessDialogFlags())
{
    setObjectName(QStringLiteral("frmGdsHelp"));
    setWindowTitle(QStringLiteral("상품찾기!!"));
    setStyleSheet(QStringLiteral("QDialog#frmGdsHelp { border: 2px solid #404040; }"));
    auto *g = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("상품찾기!!"), this);
    QFont big(QStringLiteral("굴림체"));
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    g->addWidget(title, 0, 0, 1, 4);
    auto *label1 = new QLabel(QStringLiteral("입력번호"), this);
    label1->setStyleSheet(QStringLiteral("color: white; background-color: palette(highlight); padding: 4px;"));
    g->addWidget(label1, 1, 0);
    gdsTxt = new QLineEdit(this);
    gdsTxt->setObjectName(QStringLiteral("gdsTxt"));
    QFont bf(QStringLiteral("굴림체"));
    bf.setPointSize(12);
    bf.setBold(true);
    gdsTxt->setFont(bf);
    setFocusColours(gdsTxt);
    g->addWidget(gdsTxt, 1, 1);
    KeyBoarCmd = new QPushButton(QStringLiteral("KBD"), this);
    KeyBoarCmd->setObjectName(QStringLiteral("KeyBoarCmd"));
    KeyBoarCmd->setFocusPolicy(Qt::NoFocus);
    g->addWidget(KeyBoarCmd, 1, 2);
    ChtTgdsChk = new QCheckBox(QStringLiteral("지정가상품조회 (F8)"), this);
    ChtTgdsChk->setObjectName(QStringLiteral("ChtTgdsChk"));
    ChtTgdsChk->setToolTip(QStringLiteral("F8"));
    ChtTgdsChk->setFocusPolicy(Qt::NoFocus);
    g->addWidget(ChtTgdsChk, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("상품:문자열, 거래:[+], 고객:[-]"), this), 2, 1, 1, 3);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(7);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("바코드"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("정상판매가"),
                                          QStringLiteral("할인판매가"), QStringLiteral("매입처"), QStringLiteral("비고")});
    const double widths[7] = {13, 20, 8, 8, 8, 10, 4};
    // Grid columns count from 1 and the array from 0, hence the c - 1.
    for (int c = 1; c <= 7; ++c) vaSpread1->setColWidth(c, widths[c - 1]);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->setDefaultSectionSize(22);
    g->addWidget(vaSpread1, 3, 0, 1, 4);
    lblSelect = new QLabel(this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    g->addWidget(lblSelect, 3, 4);
    g->setColumnStretch(1, 1);
    resize(960, 640);

    connect(KeyBoarCmd, &QPushButton::clicked, this, [this] {
        // Both keypad globals are cleared first, so a keypad that is refused by the guard or not
        // available falls into the else branch instead of reusing the last text.
        giKeyPadOk = 0;
        gsKeyPadText.clear();
        showGuarded(gfnShowKeyPadAllFrm, QStringLiteral("키패드"));
        if (giKeyPadOk == 1) {
            gdsTxt->setText(gsKeyPadText);
            gdsTxt_Enter();
        } else {
            gdsTxt->clear();
            gdsTxt->setFocus();
        }
    });
    connect(ChtTgdsChk, &QCheckBox::toggled, this, [this](bool on) {
        // The constructor's own setChecked also fires this signal; without the test, loading the
        // setting would write it straight back.
        if (m_loading == 1) return;
        setDesignated(on);
    });
    installEventFilter(this);
    gdsTxt->installEventFilter(this);
    vaSpread1->installEventFilter(this);

    // Load.
    m_loading = 1;
    // The results of an earlier search are wiped before the window can be used, so closing it
    // without a choice leaves an empty code and kind 0.
    giTrsPriceSelect = 0;
    giGdsHelpKind = 0;
    gsGdsHelpCode.clear();
    gsGdsHelpText.clear();
    QStringList lines{QStringLiteral("F1:선택창")};
    const char *groups[16] = {"ㄱ", "ㄴ", "ㄷ", "ㄹ", "ㅁ", "ㅂ", "ㅅ", "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ", "영문", "기타"};
    for (int i = 0; i < 16; ++i) lines << QStringLiteral("%1 : %2").arg(i + 1, 3).arg(QString::fromUtf8(groups[i]));
    lines << QString() << QStringLiteral("*.번호를 입력하세요.(바코드조회는 3자리 이상임)");
    lblSelect->setText(lines.join(QStringLiteral("\r\n")));
    // A setting that cannot be read leaves 0, and a stored value other than 1 also counts as off.
    qint32 designated = 0;
    try {
        designated = glEnvInt(gsLogID, QStringLiteral("MchChitTgsHelp"));
    } catch (...) {
    }
    m_designated = designated == 1 ? 1 : 0;
    ChtTgdsChk->setChecked(m_designated == 1);
    gdsTxt->clear();
    m_loading = 0;
    gdsTxt->setFocus();
}

// Keeps the choice under the login gsLogID for the next opening. A failed write is passed over:
// the box and m_designated still hold the choice for this window.
void frmGdsHelp::setDesignated(bool on)
{
    m_designated = on ? 1 : 0;
    try {
        SetEnvInt(gsLogID, QStringLiteral("MchChitTgsHelp"), m_designated);
    } catch (...) {
    }
    gdsTxt->setFocus();
}

// Routes the text. A kind from 1 to 4 ends the dialog with the remaining text in gsGdsHelpText;
// otherwise the box is read as a number and listed. Zero or unreadable text does nothing, so the
// rows already shown stay.
void frmGdsHelp::gdsTxt_Enter()
{
    const QString text = gsTrim(gdsTxt->text());
    if (!text.isEmpty()) {
        const HelpKind k = helpKindOf(text);
        giGdsHelpKind = k.kind;
        gsGdsHelpText = k.text;
        if (k.kind >= 1 && k.kind <= 4) {
            gdsTxt->clear();
            // Must be set before accept, because ShowGdsHelp reads it through pendingKind as soon
            // as exec returns. Left at 0, no further look-up opens.
            m_pending = k.kind;
            accept();
            return;
        }
    }
    const Currency n = num(gdsTxt->text());
    if (n.isZero()) return;
    ShowGdsList(gsCyText(n, 0));
}

// Builds one statement from optional conditions; "Where 1=1" lets each of them start with And.
// Every "?" is matched by position, so a value must be added to vals in the same order as its
// condition. "3" gives the third consonant group, while "880" matches no group but has three
// characters and searches the barcodes for %880%.
void frmGdsHelp::ShowGdsList(const QString &t)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DbBackend b = gAdoMain->backend();
    // The range tests compare names by code point, because the group limits are code point limits;
    // the sorting at the end uses nameOrder instead.
    const QString name = SqlDialect::codePointOrder(b, QStringLiteral("A.GcdName"));
    QString sql = QStringLiteral(" Select A.GcdKey, A.GcdNo, A.GcdBarCode, A.GcdName, A.GcdKyg, A.GcdMech, A.GcdMech2, B.TcdName"
                                 " From GdsCode A Left Join TrsCode B On A.GcdMeipKey = B.TcdKey Where 1=1 ");
    QVariantList vals;
    const qint64 n = num(t).wholeTrunc();
    // Initial-consonant groups: each from its first syllable up to the next group's.
    static const char *firsts[15] = {"가", "나", "다", "라", "마", "바", "사", "아", "자", "차", "카", "타", "파", "하", "힣"};
    // Half-open range: for n = 3 it runs from firsts[2] "다" up to but not including firsts[3] "라",
    // so a name falls in one group and not in its neighbour too.
    if (n >= 1 && n <= 13) {
        sql += QStringLiteral(" And %1 >= ? And %1 < ? ").arg(name);
        vals << QString::fromUtf8(firsts[n - 1]) << QString::fromUtf8(firsts[n]);
    } else if (n == 14) {
        // The last group has no following one to stop at, so its upper limit is included: "힣" is
        // the last Hangul syllable in Unicode.
        sql += QStringLiteral(" And %1 >= ? And %1 <= ? ").arg(name);
        vals << QString::fromUtf8(firsts[13]) << QString::fromUtf8(firsts[14]);
    } else if (n == 15) {
        // The name is raised to upper case before the comparison, so "cola" is found under the
        // same letters as "COLA".
        sql += QStringLiteral(" And %1 >= 'A' And %1 <= 'Z' ").arg(SqlDialect::codePointOrder(b, QStringLiteral("upper(A.GcdName)")));
    } else if (n == 16) {
        sql += QStringLiteral(" And %1 <= ? ").arg(name);
        vals << QStringLiteral("가");
    }
    if (t.size() > 2) {
        sql += QStringLiteral(" And ") + SqlDialect::likeCaseless(b, QStringLiteral("A.GcdBarCode")) + u' ';
        vals << u'%' + t + u'%';
    }
    sql += QStringLiteral(" Order By ") + SqlDialect::nameOrder(b, QStringLiteral("A.GcdName"));
    // Emptied before the query, so a failed search shows no rows instead of those of the search
    // before.
    vaSpread1->setMaxRows(0);
    try {
        RsPtr rs;
        const qint32 rows = glOpenRs(gAdoMain, rs, SqlStatement(sql, vals));
        // Repainting stays off while the rows are filled. Both ways out must turn it on again and
        // restore the cursor once, since Qt stacks override cursors.
        vaSpread1->setUpdatesEnabled(false);
        vaSpread1->setMaxRows(rows);
        int r = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++r;
            QString bar = gsVal(rs->field(QStringLiteral("GcdBarCode")));
            // Goods without a barcode show their number in column 1. That column is what
            // eventFilter hands back as the chosen code, so it should not be blank.
            if (bar.isEmpty()) bar = gsCyText(num(rs->field(QStringLiteral("GcdNo"))), 0);
            SetSprText(vaSpread1, r, 1, bar);
            SetSprText(vaSpread1, r, 2, gsVal(rs->field(QStringLiteral("GcdName"))));
            SetSprText(vaSpread1, r, 3, gsVal(rs->field(QStringLiteral("GcdKyg"))));
            SetSprText(vaSpread1, r, 4, gsCyText(num(rs->field(QStringLiteral("GcdMech"))), 0));
            SetSprText(vaSpread1, r, 5, gsCyText(num(rs->field(QStringLiteral("GcdMech2"))), 0));
            SetSprText(vaSpread1, r, 6, gsVal(rs->field(QStringLiteral("TcdName"))));
        }
        CloseRs(rs);
        // setCurrentCell counts from 0, SetSprText from 1: this is the row written above as r = 1.
        if (rows > 0) vaSpread1->setCurrentCell(0, 0);
    } catch (const DbError &e) {
        // Restored ahead of the message, so the box does not open under the wait cursor.
        QApplication::restoreOverrideCursor();
        vaSpread1->setUpdatesEnabled(true);
        MsgBox(QStringLiteral("오류번호:%1\r\n오류내용:%2").arg(e.number).arg(e.text), vbCritical, QStringLiteral("상품찾기"));
        return;
    }
    vaSpread1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Handles the keys for the dialog, the text box and the grid in one place. Codes 112, 113, 114 and
// 27 work wherever the focus is, so they are tested before the keys of one widget. True stops the
// key there; false lets the widget have it.
bool frmGdsHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vaSpread1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QFont f = vaSpread1->horizontalHeader()->font();
        f.setBold(event->type() == QEvent::FocusIn);
        vaSpread1->horizontalHeader()->setFont(f);
        // False lets the grid do its own focus handling after the header turned bold or plain.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int k = goodsKeyCode(ke);
    switch (k) {
    case 112:
        gdsTxt->clear();
        gdsTxt->setFocus();
        return true;
    case 113:
        vaSpread1->setFocus();
        return true;
    case 114:
        gdsTxt_Enter();
        return true;
    case 27:
        reject();
        return true;
    default: break;
    }
    if (watched == gdsTxt) {
        if (k == 13) {
            gdsTxt_Enter();
            return true;
        }
        if (k == 119) {
            // Goes through the check box, whose toggled signal calls setDesignated and so stores
            // the change.
            ChtTgdsChk->setChecked(!ChtTgdsChk->isChecked());
            return true;
        }
    }
    if (watched == vaSpread1 && k == 13 && goodsShift(ke) == 0) {
        // currentRow is -1 without a current row, which makes r 0 and the code empty; the first
        // row gives r = 1.
        const int r = vaSpread1->currentRow() + 1;
        gsGdsHelpCode = r >= 1 && vaSpread1->MaxRows() > 0 ? gsSprText(vaSpread1, r, 1) : QString();
        accept();
        return true;
    }
    return false;
}

// Fills the look-up's input globals, then opens it under the guard. With wrap, "콜라" is passed as
// "~콜라~". The designated flag picks giHelpIO 12 over 2, and quotes are replaced after wrapping.
void ShowGdsHelpFrmFor(const QString &text, bool wrap, qint16 designated)
{
    giHelpOrder = 1;
    giHelpIO = designated == 1 ? 12 : 2;
    gcHelpTrsKey = gcTrsKey;
    gsHelpText = sqlSafe(wrap ? u'~' + text + u'~' : text);
    showGuarded(ShowGdsHelpFrm, QStringLiteral("상품 코드 조회"));
}

// After a confirmed partner choice, works out giTrsPriceSelect from two settings. It is reset
// first, so a cancel, a refused opening or failed settings leave it at 0.
void ShowTrsHelpFrmFor(const QString &text)
{
    giTrsPriceSelect = 0;
    giHelpOrder = 1;
    giHelpIO = 2;
    gcHelpPsnKey = Currency();
    gsHelpText = sqlSafe(text);
    showGuarded(gfnShowTrsHelpFrm, QStringLiteral("거래처 코드 조회"));
    if (giFormOk != 1) return;
    qint32 autoSel = 0, prisSel = 0;
    try {
        autoSel = glEnvInt(gsLogID, QStringLiteral("TrsHelpPriceAutoSelect_Pos"));
        prisSel = glEnvInt(gsLogID, QStringLiteral("TrsHelpPricePrisSelect_Pos"));
    } catch (...) {
    }
    if (autoSel == 1) {
        const QStringList levels{QStringLiteral("판매#A"), QStringLiteral("판매#B"), QStringLiteral("판매#C"),
                                 QStringLiteral("특판#A"), QStringLiteral("특판#B"), QStringLiteral("특판#C")};
        // The position in the list plus one: "판매#A" gives 1 and "특판#A" gives 4. An unknown text
        // has index -1 and so gives 0. The order of the list is therefore part of the result.
        giTrsPriceSelect = qint16(levels.indexOf(gsHelpTrsSel) + 1);
    } else if (prisSel == 1) {
        // 7 lies just past the six levels, so it cannot be confused with one of them. It is used
        // when the first setting is not 1.
        giTrsPriceSelect = 7;
    }
}

void ShowCstHelpFrmFor(const QString &text)
{
    giHelpOrder = 1;
    // The customer look-up binds its search text, and customer names are stored as typed: "O'Neil" stays.
    gsHelpText = text;
    showGuarded(gfnShowCstHelpFrm, QStringLiteral("고객 조회"));
}

void ShowGdsHelp()
{
    // Both values are copied out because the dialog is destroyed at the end of the inner block,
    // before the next look-up opens.
    qint16 kind = 0, designated = 0;
    {
        frmGdsHelp f(QApplication::activeWindow());
        f.exec();
        kind = f.pendingKind();
        designated = f.ChtTgdsChk->isChecked() ? 1 : 0;
    }
    switch (kind) {
    case 1: ShowGdsHelpFrmFor(gsGdsHelpText, false, designated); break;
    case 2: ShowGdsHelpFrmFor(gsGdsHelpText, true, designated); break;
    case 3: ShowTrsHelpFrmFor(gsGdsHelpText); break;
    case 4: ShowCstHelpFrmFor(gsGdsHelpText); break;
    default: break;
    }
}
