/*
 * Runs a modal dialog that looks up a member at the membership service and can register the
 * current customer there. The constructor builds both halves and then fills them from gtCstCode,
 * and the event filter handles focus, key moves and the tidying of the text boxes. A lookup keeps
 * its code and name in members, and only the confirm button copies them, with the number and the
 * points, to the globals read after the dialog. Registration is independent of that path: it shows
 * its outcome on the form and marks the local customer row on success.
 */
#include "customers/cst_one_moa_frm.h"

#include <cmath>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "customers/one_moa_client.h"
#include "customers/one_moa_member.h"
#include "foundation/database.h"
#include "foundation/help_protocol.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"

namespace {

const QString kFocusStyle = QStringLiteral("background-color: #FFFF80;");
const QString kPlainStyle = QStringLiteral("background-color: #FFFFFF;");

// The whole number a typed text starts with; 0 when it reads as none or as more than a year, month or day
// box can mean ("9e99" in four characters).
qint64 typedWhole(const QString &text)
{
    // The fraction is cut toward zero, and a number too large to convert arrives as
    // CurrencyOverflow. The accepted range is that of qint16, to which PsnInputCmd_Click casts the
    // result: "1985.7" gives 1985, "40000" gives 0.
    try {
        const qint64 v = glWholeToInt64(std::trunc(gdReadNumber(text)));
        return v >= -32768 && v <= 32767 ? v : 0;
    } catch (const CurrencyOverflow &) {
        return 0;
    }
}

// Cuts before reading, so with width 4 the text "19856" counts as 1985.
QString wholeText(const QString &text, int width) { return gsCyText(Currency(typedWhole(gsSqlTextCut(text, qint16(width)))), 1); }

// Takes the codes made by vbKeyCode: 48 to 57 are the digits, 96 to 111 the keypad, and 43, 46 and
// 189 the plus, period and minus of the main keyboard. The 0 returned for other keys does not
// match, so they leave the text alone.
bool clearsOnFirstKey(int vbKey) { return vbKey == 43 || vbKey == 45 || vbKey == 46 || (vbKey >= 48 && vbKey <= 57) || (vbKey >= 96 && vbKey <= 111) || vbKey == 189; }

// The key code the original form saw for a Qt key event.
int vbKeyCode(const QKeyEvent *ke)
{
    const int k = ke->key();
    // Qt reports the same key() for keypad and main keys and tells them apart only by this
    // modifier, so the keypad is tested first. Keypad 5 gives 96 + 5 = 101, while the 5 of the
    // main row gives 53.
    if (ke->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
        if (k == Qt::Key_Asterisk) return 106;
        if (k == Qt::Key_Plus) return 107;
        if (k == Qt::Key_Minus) return 109;
        if (k == Qt::Key_Period) return 110;
        if (k == Qt::Key_Slash) return 111;
    }
    // Qt's digit keys have the values 48 to 57 already, so they go back unchanged.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k == Qt::Key_Minus) return 189;
    if (k == Qt::Key_Plus) return 43;
    if (k == Qt::Key_Period) return 46;
    return 0;
}

} // namespace

// Builds the widgets, connects the buttons and calls Form_Load last, since that writes into nearly
// all of them. The widgets belong to their Qt parents and need no delete.
CstOneMoaFrm::CstOneMoaFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CstOneMoaFrm"));
    setWindowTitle(QStringLiteral("고객 등록 조회 (OneMoa)"));
    auto *top = new QVBoxLayout(this);
    auto *halves = new QHBoxLayout;
    top->addLayout(halves);

    auto label = [this](QWidget *p, const char *name) {
        auto *l = new QLabel(p);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(150);
        return l;
    };
    // The filter installed here gives a box its colours, key moves and LostFocus tidying; a box
    // made without this helper would have none of them.
    auto edit = [this](QWidget *p, const char *name) {
        auto *e = new QLineEdit(p);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    auto button = [](QWidget *p, const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), p);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    auto *look = new QGroupBox(QStringLiteral("고객조회"), this);
    auto *lg = new QGridLayout(look);
    aaPerson_NumTxt = edit(look, "aaPerson_NumTxt");
    aaClientCodeLbl = label(look, "aaClientCodeLbl");
    aPersonCodeLbl = label(look, "aPersonCodeLbl");
    aClientCodeLbl = label(look, "aClientCodeLbl");
    aClientGbnLbl = label(look, "aClientGbnLbl");
    aPersonTelLbl = label(look, "aPersonTelLbl");
    aPersonNameLbl = label(look, "aPersonNameLbl");
    aHapPointLbl = label(look, "aHapPointLbl");
    aUsingPointLbl = label(look, "aUsingPointLbl");
    aResultCodeLbl = label(look, "aResultCodeLbl");
    aResultMsgLbl = label(look, "aResultMsgLbl");
    // Each pair is a caption and its widget, in the order shown. The eleven pairs take rows 0 to
    // 10, which leaves row 11 for the two buttons.
    const std::pair<const char *, QWidget *> lookRows[] = {
        {"고객번호", aaPerson_NumTxt}, {"제휴사코드", aaClientCodeLbl}, {"고객코드", aPersonCodeLbl}, {"판매사코드", aClientCodeLbl},
        {"판매사구분", aClientGbnLbl}, {"고객전화", aPersonTelLbl}, {"고객이름", aPersonNameLbl},  {"누적포인트", aHapPointLbl},
        {"가용포인트", aUsingPointLbl}, {"리턴코드", aResultCodeLbl}, {"리턴메세지", aResultMsgLbl}};
    int r = 0;
    for (const auto &[cap, w] : lookRows) {
        lg->addWidget(new QLabel(QString::fromUtf8(cap), look), r, 0);
        lg->addWidget(w, r++, 1, 1, 2);
    }
    PsnViewCmd = button(look, "PsnViewCmd", "조회");
    PsnCancel1Cmd = button(look, "PsnCancel1Cmd", "취소");
    lg->addWidget(PsnViewCmd, r, 1);
    lg->addWidget(PsnCancel1Cmd, r, 2);
    halves->addWidget(look);

    auto *reg = new QGroupBox(QStringLiteral("고객등록"), this);
    auto *rg = new QGridLayout(reg);
    CstKeyTitleLbl = new QLabel(QStringLiteral("고객Key"), reg);
    CstKeyTitleLbl->setObjectName(QStringLiteral("CstKeyTitleLbl"));
    CstKeyLbl = label(reg, "CstKeyLbl");
    bbSalesCodeLbl = label(reg, "bbSalesCodeLbl");
    bPersonCodeTxt = edit(reg, "bPersonCodeTxt");
    bPersonTelTxt = edit(reg, "bPersonTelTxt");
    bSalesPointTxt = edit(reg, "bSalesPointTxt");
    bSalesPointTxt->setAlignment(Qt::AlignRight);
    bPersonBirthYearTxt = edit(reg, "bPersonBirthYearTxt");
    bPersonBirthMonTxt = edit(reg, "bPersonBirthMonTxt");
    bPersonBirthDayTxt = edit(reg, "bPersonBirthDayTxt");
    bPersonJusoTxt = edit(reg, "bPersonJusoTxt");
    bPersonJuso2Txt = edit(reg, "bPersonJuso2Txt");
    bOrderTelTxt = edit(reg, "bOrderTelTxt");
    bPersonSex0Opt = new QRadioButton(QStringLiteral("남(M)"), reg);
    bPersonSex0Opt->setObjectName(QStringLiteral("bPersonSex0Opt"));
    bPersonSex1Opt = new QRadioButton(QStringLiteral("여(L)"), reg);
    bPersonSex1Opt->setObjectName(QStringLiteral("bPersonSex1Opt"));
    bResultCodeLbl = label(reg, "bResultCodeLbl");
    bResultMsgLbl = label(reg, "bResultMsgLbl");
    // The second grid counts its rows from 0 again. The row helper below holds r by reference and
    // advances it, so the order of the calls is the order on the screen.
    r = 0;
    rg->addWidget(CstKeyTitleLbl, r, 0);
    rg->addWidget(CstKeyLbl, r++, 1, 1, 6);
    auto row = [&](const char *cap, QWidget *w) {
        rg->addWidget(new QLabel(QString::fromUtf8(cap), reg), r, 0);
        rg->addWidget(w, r++, 1, 1, 6);
    };
    row("제휴사코드", bbSalesCodeLbl);
    row("고객명", bPersonCodeTxt);
    row("고객전화", bPersonTelTxt);
    row("누적포인트", bSalesPointTxt);
    // Three boxes and their unit labels share this row in columns 1 to 6, which is why the single
    // fields span six columns. Only the last widget of the row advances r.
    rg->addWidget(new QLabel(QStringLiteral("생년월일"), reg), r, 0);
    rg->addWidget(bPersonBirthYearTxt, r, 1);
    rg->addWidget(new QLabel(QStringLiteral("년"), reg), r, 2);
    rg->addWidget(bPersonBirthMonTxt, r, 3);
    rg->addWidget(new QLabel(QStringLiteral("월"), reg), r, 4);
    rg->addWidget(bPersonBirthDayTxt, r, 5);
    rg->addWidget(new QLabel(QStringLiteral("일"), reg), r++, 6);
    rg->addWidget(new QLabel(QStringLiteral("성별"), reg), r, 0);
    rg->addWidget(bPersonSex0Opt, r, 1, 1, 2);
    rg->addWidget(bPersonSex1Opt, r++, 3, 1, 2);
    rg->addWidget(new QLabel(QStringLiteral("주소"), reg), r, 0);
    rg->addWidget(bPersonJusoTxt, r++, 1, 1, 6);
    rg->addWidget(bPersonJuso2Txt, r++, 1, 1, 6);
    row("추천인전화", bOrderTelTxt);
    row("성공여부", bResultCodeLbl);
    row("리턴메세지", bResultMsgLbl);
    PsnInputCmd = button(reg, "PsnInputCmd", "등록");
    PsnCancel2Cmd = button(reg, "PsnCancel2Cmd", "취소");
    rg->addWidget(PsnInputCmd, r, 1, 1, 3);
    rg->addWidget(PsnCancel2Cmd, r, 4, 1, 3);
    halves->addWidget(reg);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ChtEnterCmd = button(this, "ChtEnterCmd", "확인");
    ChtExitCmd = button(this, "ChtExitCmd", "취소");
    buttons->addWidget(ChtEnterCmd);
    buttons->addWidget(ChtExitCmd);
    top->addLayout(buttons);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // one. Here Enter is meant to move between the boxes through eventFilter.
    for (QPushButton *b : {PsnViewCmd, PsnCancel1Cmd, PsnInputCmd, PsnCancel2Cmd, ChtEnterCmd, ChtExitCmd}) b->setAutoDefault(false);

    connect(PsnViewCmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnViewCmd_Click);
    connect(PsnCancel1Cmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnCancel1Cmd_Click);
    connect(ChtEnterCmd, &QPushButton::clicked, this, &CstOneMoaFrm::ChtEnterCmd_Click);
    // Goes straight to reject, so the globals written by ChtEnterCmd_Click stay as they were.
    connect(ChtExitCmd, &QPushButton::clicked, this, &QDialog::reject);
    connect(PsnInputCmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnInputCmd_Click);
    connect(PsnCancel2Cmd, &QPushButton::clicked, this, &CstOneMoaFrm::PsnCancel2Cmd_Click);

    Form_Load();
}

// Loads the current customer into both halves. A zero CcdKey means that no customer is loaded; the
// form then opens with an empty birth date and a default sex.
void CstOneMoaFrm::Form_Load()
{
    giHelpOpening = 0;
    const CstCodeRow &c = gtCstCode;
    aaClientCodeLbl->setText(gsOneMoaClientCode);
    bbSalesCodeLbl->setText(gsOneMoaClientCode);
    bOrderTelTxt->setText(gsLogPsnTel);
    bPersonCodeTxt->setText(gsTrim(gsNoSpace(c.CcdName)));
    QString number = gsTrim(c.CcdHp);
    // CcdHp is preferred and CcdTel is the fallback, but only a number with the mobile prefix 010
    // is used. "0212345678" in CcdHp and "01012345678" in CcdTel gives the latter; if neither
    // fits, both number boxes stay empty.
    if (!number.startsWith(QStringLiteral("010"))) number = gsTrim(c.CcdTel);
    if (number.startsWith(QStringLiteral("010"))) {
        aaPerson_NumTxt->setText(number);
        bPersonTelTxt->setText(number);
    }
    bSalesPointTxt->setText(gsCyText(c.CcdJumsu, 1));
    if (!c.CcdKey.isZero()) {
        (c.CcdSex == 1 ? bPersonSex1Opt : bPersonSex0Opt)->setChecked(true);
        // The date is cut as yyyyMMdd: "19850314" gives 1985, 3 and 14. A missing or unreadable
        // part counts as 0, because toInt returns 0 on failure.
        const QString b = c.CcdBirth;
        bPersonBirthYearTxt->setText(gsCyText(Currency(qint64(b.mid(0, 4).toInt())), 1));
        bPersonBirthMonTxt->setText(gsCyText(Currency(qint64(b.mid(4, 2).toInt())), 1));
        bPersonBirthDayTxt->setText(gsCyText(Currency(qint64(b.mid(6, 2).toInt())), 1));
    } else {
        bPersonSex1Opt->setChecked(true);
        bPersonBirthYearTxt->clear();
        bPersonBirthMonTxt->clear();
        bPersonBirthDayTxt->clear();
    }
    bPersonJuso2Txt->setText(c.CcdJuso);
    // The key row appears only for a loaded customer while giOnLine is 1; otherwise its text is
    // emptied as well as hidden.
    const bool showKey = !c.CcdKey.isZero() && giOnLine == 1;
    CstKeyTitleLbl->setVisible(showKey);
    CstKeyLbl->setVisible(showKey);
    CstKeyLbl->setText(showKey ? c.CcdKey.toString() : QString());
    SetEmptyName();
    // A referrer number saved by LostFocus replaces the gsLogPsnTel set above. Without a saved one
    // that default stays.
    const QString tel = gsTrim(GetPosSetting(QStringLiteral("OneMoaOrderTel")));
    if (!tel.isEmpty()) {
        bOrderTelTxt->setText(tel);
        m_orderTel = tel;
    }
}

// Runs after loading and after clearing, so the name box starts with a "?" rather than empty;
// PsnInputCmd_Click sends nothing for an empty name.
void CstOneMoaFrm::SetEmptyName()
{
    if (gsTrim(bPersonCodeTxt->text()).isEmpty()) bPersonCodeTxt->setText(QStringLiteral("?"));
}

// Asks the service for the typed number and shows the answer. The result stays inside the dialog
// until ChtEnterCmd_Click hands it over.
void CstOneMoaFrm::PsnViewCmd_Click()
{
    const QString number = gsTrim(aaPerson_NumTxt->text());
    if (number.isEmpty()) return;
    // The focus is moved before the button is disabled, as Qt would otherwise pass it to a widget
    // of its own choosing. The disabled button cannot be clicked again during the exchange.
    PsnCancel1Cmd->setFocus();
    PsnViewCmd->setEnabled(false);
    // Stands for an answer still to come, and remains on the form when the exchange fails.
    aResultCodeLbl->setText(QStringLiteral("?"));
    const QString url = gsOneMoaUrl(QStringLiteral("proc_pos_personfind"), QStringLiteral("&person_num=") + gsUrlEncode(number)
                                                                                 + QStringLiteral("&clienttel=&clientcode=")
                                                                                 + gsUrlEncode(gsOneMoaClientCode));
    JsonValue records;
    if (gbOneMoaExchange(url, &records)) {
        // Items are numbered from 1. Each record overwrites the labels and both members, so of
        // three records the third is the one that stays.
        for (int i = 1; i <= records.Count(); ++i) {
            const JsonValue &rec = records.Item(i);
            const std::pair<QLabel *, const char *> fields[] = {
                {aPersonCodeLbl, "personcode"}, {aClientCodeLbl, "clientcode"}, {aClientGbnLbl, "clientgbn"},
                {aPersonTelLbl, "persontel"},   {aPersonNameLbl, "personname"}, {aHapPointLbl, "happoint"},
                {aUsingPointLbl, "usingpoint"}, {aResultCodeLbl, "resultcode"}, {aResultMsgLbl, "resultmsg"}};
            for (const auto &[l, name] : fields) l->setText(gsOneMoaField(rec, QLatin1String(name)));
            // The full code is kept here because the label is masked a few lines below. Code that
            // needs the real value must read m_code, not the label.
            m_code = gsOneMoaField(rec, QStringLiteral("personcode"));
            m_name = gsOneMoaField(rec, QStringLiteral("personname"));
        }
        // Only an answer with a member code is masked and moves the focus on to the confirm
        // button; otherwise the focus stays on the cancel button.
        if (!gsTrim(aPersonCodeLbl->text()).isEmpty()) {
            aPersonCodeLbl->setText(gsOneMoaMasked(aPersonCodeLbl->text()));
            ChtEnterCmd->setFocus();
        }
    }
    // Reached whether or not the exchange worked. An early return added above would leave the
    // button disabled.
    PsnViewCmd->setEnabled(true);
}

// The two members are emptied along with the labels; otherwise confirming after a cancel would
// hand over the member found before. The typed number and the partner code set by Form_Load stay.
void CstOneMoaFrm::PsnCancel1Cmd_Click()
{
    for (QLabel *l : {aPersonCodeLbl, aClientCodeLbl, aClientGbnLbl, aPersonTelLbl, aPersonNameLbl, aHapPointLbl, aUsingPointLbl,
                      aResultCodeLbl, aResultMsgLbl})
        l->clear();
    m_code.clear();
    m_name.clear();
}

// Hands the result to the globals and closes. A lookup is not required: without one the code and
// name are empty, but the typed number is still passed on.
void CstOneMoaFrm::ChtEnterCmd_Click()
{
    gsOneMoaNum = gsTrim(aaPerson_NumTxt->text());
    gsOneMoaCode = m_code;
    gsOneMoaName = m_name;
    // Counts digits only, so hyphens do not matter: the 11 digits of 010-1234-5678 give 0, a
    // 16-digit number gives 1.
    giOneMoaLong = gsDigitsOnly(gsOneMoaNum, 0).size() > 12 ? 1 : 0;
    gcOneMoaPoint = gcTextToGum(aUsingPointLbl->text());
    accept();
}

// Sends the right half to the service as a new registration. Name, phone and referrer must be
// filled; a missing phone or referrer gets the focus and nothing is sent.
void CstOneMoaFrm::PsnInputCmd_Click()
{
    const QString name = gsTrim(bPersonCodeTxt->text());
    if (name.isEmpty()) return;
    const QString tel = gsTrim(bPersonTelTxt->text());
    if (tel.isEmpty()) {
        bPersonTelTxt->setFocus();
        return;
    }
    // The text is read as an amount and formatted again, so the URL carries a number rather than
    // the text as typed.
    const QString points = gsCyText(gcTextToGum(bSalesPointTxt->text()), 0);
    // The cast loses nothing, as typedWhole has already turned values outside the qint16 range
    // into 0.
    const auto whole = [](QLineEdit *e) { return qint16(typedWhole(e->text())); };
    const qint16 y = whole(bPersonBirthYearTxt), m = whole(bPersonBirthMonTxt), d = whole(bPersonBirthDayTxt);
    const QString sex = bPersonSex0Opt->isChecked() ? QStringLiteral("M") : QStringLiteral("L");
    const QString referrer = gsTrim(bOrderTelTxt->text());
    if (referrer.isEmpty()) {
        bOrderTelTxt->setFocus();
        return;
    }
    const QString birth = gsDateText(y, m, d, 2, 0);
    // The outer trim removes the joining space when one of the two lines is empty. The cut comes
    // after joining, so the limit of 100 holds for both lines together.
    const QString juso = gsSqlTextCut(gsTrim(gsTrim(bPersonJusoTxt->text()) + u' ' + gsTrim(bPersonJuso2Txt->text())), 100);
    PsnCancel2Cmd->setFocus();
    PsnInputCmd->setEnabled(false);
    bResultCodeLbl->setText(QStringLiteral("?"));
    // The typed texts are URL-encoded, so a "&" in a name or an address cannot start a new
    // parameter. The partner code goes out as salescode here, and clientcode stays empty.
    const QString url = gsOneMoaUrl(QStringLiteral("proc_person_reg_order"),
                                    QStringLiteral("&salescode=") + gsUrlEncode(gsOneMoaClientCode) + QStringLiteral("&personname=")
                                        + gsUrlEncode(gsNoSpace(name)) + QStringLiteral("&persontel=") + gsUrlEncode(tel)
                                        + QStringLiteral("&salespoint=") + points + QStringLiteral("&clientcode=&personbirth=") + birth
                                        + QStringLiteral("&personsex=") + sex + QStringLiteral("&personjuso=") + gsUrlEncode(juso)
                                        + QStringLiteral("&ordertel=") + gsUrlEncode(referrer));
    JsonValue records;
    if (gbOneMoaExchange(url, &records)) {
        for (int i = 1; i <= records.Count(); ++i) {
            bResultCodeLbl->setText(gsOneMoaField(records.Item(i), QStringLiteral("resultcode")));
            bResultMsgLbl->setText(gsOneMoaField(records.Item(i), QStringLiteral("returnmsg")));
        }
        // Only a result code of "0" counts as success. With no record at all the label still holds
        // "?", which gives the failure text; with several, the last one decides.
        bResultCodeLbl->setText(gsTrim(bResultCodeLbl->text()) == QStringLiteral("0") ? QStringLiteral("성공") : QStringLiteral("실패"));
        // Reads back the label set just above, so this comparison and that text must change
        // together. Without a loaded customer there is no row to mark.
        if (!gtCstCode.CcdKey.isZero() && bResultCodeLbl->text() == QStringLiteral("성공")) {
            // The local customer is marked as registered with the service.
            gAdoMain->execute(SqlStatement(QStringLiteral("Update CstCode Set CcdSss2=1 Where CcdKey=?"),
                                           {QVariant::fromValue(gtCstCode.CcdKey)}));
        }
    }
    PsnInputCmd->setEnabled(true);
}

// Resets the registration half but leaves the referrer, which is kept from one customer to the
// next. SetEmptyName comes after the clearing, or its "?" would be wiped out.
void CstOneMoaFrm::PsnCancel2Cmd_Click()
{
    for (QLineEdit *e : {bPersonCodeTxt, bPersonTelTxt, bSalesPointTxt, bPersonBirthYearTxt, bPersonBirthMonTxt, bPersonBirthDayTxt,
                         bPersonJusoTxt, bPersonJuso2Txt})
        e->clear();
    bPersonSex1Opt->setChecked(true);
    bResultCodeLbl->clear();
    bResultMsgLbl->clear();
    SetEmptyName();
}

// Tidies a box when it loses the focus, called from eventFilter. Each kind of box has its own
// rule: text is cut to length, points are formatted as an amount, and date parts become whole
// numbers.
void CstOneMoaFrm::LostFocus(QLineEdit *e)
{
    const QString t = e->text();
    if (e == aaPerson_NumTxt || e == bPersonCodeTxt || e == bPersonTelTxt) e->setText(gsSqlTextCut(t, 20));
    else if (e == bSalesPointTxt) e->setText(gsGumText(gcTextToGum(t), 1));
    else if (e == bPersonBirthYearTxt) e->setText(wholeText(t, 4));
    else if (e == bPersonBirthMonTxt || e == bPersonBirthDayTxt) {
        // Cut to two characters, read, then checked against the box's own limit: "13" becomes 0 as
        // a month but stays 13 as a day.
        const qint64 v = typedWhole(gsSqlTextCut(t, 2));
        const qint64 top = e == bPersonBirthMonTxt ? 12 : 31;
        e->setText(gsCyText(Currency(v >= 1 && v <= top ? v : 0), 1));
    } else if (e == bPersonJusoTxt || e == bPersonJuso2Txt) e->setText(gsSqlTextCut(t, 100));
    else if (e == bOrderTelTxt) {
        e->setText(gsSqlTextCut(t, 20));
        // Stored as soon as the box is left, whether or not a registration follows, so the next
        // Form_Load finds it. An emptied box is stored too, and the default from gsLogPsnTel then
        // applies again.
        m_orderTel = gsTrim(e->text());
        SavePosSetting(QStringLiteral("OneMoaOrderTel"), m_orderTel);
    }
}

// Sees the events of the text boxes before the boxes do. Returning true swallows a key; what
// reaches the last line goes on to the box as usual.
bool CstOneMoaFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e) return QDialog::eventFilter(watched, event);
    const bool numberBox = e == bSalesPointTxt || e == bPersonBirthYearTxt || e == bPersonBirthMonTxt || e == bPersonBirthDayTxt;
    if (event->type() == QEvent::FocusIn) {
        e->setStyleSheet(kFocusStyle);
        // Entering a box makes the next key its first key again; see the number boxes at the end
        // of this method.
        m_firstKeyDone.remove(e);
    } else if (event->type() == QEvent::FocusOut) {
        e->setStyleSheet(kPlainStyle);
        LostFocus(e);
    } else if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int key = ke->key();
        // Swallowed here because QDialog would close the form on Escape. The focus goes to the
        // cancel button of the half in which the box lies.
        if (key == Qt::Key_Escape) {
            (e == aaPerson_NumTxt ? PsnCancel1Cmd : PsnCancel2Cmd)->setFocus();
            return true;
        }
        // One row for each text box, with its targets for Enter, Down and Up; a null target means
        // no move. Enter and Down can differ: from the year, Enter goes to the month and Down
        // skips to the address. A new text box needs a row here to take part.
        struct Move { QLineEdit *box; QWidget *enter, *down, *up; };
        const Move moves[] = {{aaPerson_NumTxt, PsnViewCmd, PsnViewCmd, nullptr},
                              {bPersonCodeTxt, bPersonTelTxt, bPersonTelTxt, nullptr},
                              {bPersonTelTxt, PsnCancel2Cmd, PsnCancel2Cmd, nullptr},
                              {bSalesPointTxt, bPersonBirthYearTxt, bPersonBirthYearTxt, bPersonTelTxt},
                              {bPersonBirthYearTxt, bPersonBirthMonTxt, bPersonJusoTxt, bSalesPointTxt},
                              {bPersonBirthMonTxt, bPersonBirthDayTxt, bPersonJusoTxt, bPersonBirthYearTxt},
                              {bPersonBirthDayTxt, bPersonJusoTxt, bPersonJusoTxt, bPersonBirthMonTxt},
                              {bPersonJusoTxt, bPersonJuso2Txt, bPersonJuso2Txt, bPersonBirthYearTxt},
                              {bPersonJuso2Txt, bOrderTelTxt, bOrderTelTxt, bPersonJusoTxt},
                              {bOrderTelTxt, PsnInputCmd, PsnInputCmd, nullptr}};
        for (const Move &m : moves) {
            if (m.box != e) continue;
            QWidget *to = key == Qt::Key_Return || key == Qt::Key_Enter ? m.enter : key == Qt::Key_Down ? m.down : key == Qt::Key_Up ? m.up : nullptr;
            if (to) {
                to->setFocus();
                return true;
            }
            // A move key without a target is swallowed as well: Up in the name box does nothing.
            if (key == Qt::Key_Up || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) return true;
        }
        // The first key after entering a number box decides between replacing and editing. With
        // 1985 in the box, typing 2 clears it and leaves 2; pressing Left first uses up the first
        // key, and a 2 typed after that is inserted into 1985.
        if (numberBox && !m_firstKeyDone.contains(e)) {
            if (clearsOnFirstKey(vbKeyCode(ke))) e->clear();
            m_firstKeyDone.insert(e);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog is closed. The form lives on the stack and its exec result is not passed
// on, so a caller sees the outcome only through the globals set by ChtEnterCmd_Click.
void ShowCstOneMoa()
{
    CstOneMoaFrm f(QApplication::activeWindow());
    f.exec();
}
