/*
 * Runs the cash-receipt dialog, in which a number and an amount are sent to the network chosen by
 * giSetVan, a negative amount meaning a cancellation. StartCashBill blocks a second run and calls
 * CashBillProc, which copies the boxes into msCardNo and mcGum, tests them and picks one network
 * method. Those methods meet again in judged(), which records an approval in gtPanMoney and
 * gtPanChit and then prints the slip. Result 0 closes the screen, any other leaves it open for
 * another try. Callers learn the outcome from globals such as giFormOk, which is why
 * CancelCashReceiptAtHost saves and restores them.
 */
#include "cashreceipts/frm_money_chk.h"

#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "cashreceipts/cash_bill_links.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/kftc_exchange.h"
#include "cards/kicc_exchange.h"
#include "customers/cst_bank.h"
#include "devices/display_mirror.h"
#include "foundation/failure_notice.h"
#include "foundation/money_entry.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "printing/receipt_sender.h"
#include "records/action_log.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/settlement_state.h"

namespace {

QString rgb(int r, int g, int b) { return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b); }
void paint(QWidget *w, const QString &bg) { w->setStyleSheet(QStringLiteral("background-color:%1;").arg(bg)); }

// A card-like stored number: a track or 16 characters and more.
bool cardLike(const QString &t) { return t.contains(u'=') || t.trimmed().size() >= 16; }

} // namespace

QString gsKiccIdentText()
{
    // Trimmed before the test, so a setting of spaces counts as unset and the built-in text is
    // used. The two functions below work the same way.
    const QString v = GetPosSetting(QStringLiteral("gsSetKiccIdent")).trimmed();
    return v.isEmpty() ? QStringLiteral("VU1011234567890") : v;
}

QString gsKocesProgramName()
{
    const QString v = GetPosSetting(QStringLiteral("gsSetKocesProgram")).trimmed();
    return v.isEmpty() ? QStringLiteral("VokSystem") : v;
}

QString gsKocesCompCode()
{
    const QString v = GetPosSetting(QStringLiteral("gsSetKocesCompCode")).trimmed();
    return v.isEmpty() ? QStringLiteral("TES") : v;
}

// Builds the widgets, connects them and then loads the values, in that order: prefill() relies on
// the textChanged connection to bring the number to the customer display, and on CstSave2Chk being
// set from its stored setting. The amount is left to showEvent, so a dialog that is never shown
// keeps what CancelIssued writes.
frmMoneyChk::frmMoneyChk(bool fromSettlement, QWidget *parent) : QDialog(parent), m_fromSettlement(fromSettlement)
{
    setObjectName(QStringLiteral("frmMoneyChk"));
    setWindowTitle(QStringLiteral("현금영수증 발행!!"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(395, 497);
    setStyleSheet(QStringLiteral("QDialog{background-color:%1;}").arg(rgb(64, 64, 128)));
    auto *g = new QGridLayout(this);
    auto small = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color:white;"));
        return l;
    };
    auto value = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        paint(l, rgb(192, 192, 255));
        return l;
    };
    CstNoLbl = value("CstNoLbl");
    CstBarcodeLbl = value("CstBarcodeLbl");
    CstNameLbl = value("CstNameLbl");
    CstTeleLbl = value("CstTeleLbl");
    CstHpLbl = value("CstHpLbl");
    CstMoneyLbl = value("CstMoneyLbl");
    auto *cst = new QGridLayout;
    cst->addWidget(small(QStringLiteral("No")), 0, 0); cst->addWidget(CstNoLbl, 0, 1);
    cst->addWidget(small(QStringLiteral("Bar")), 0, 2); cst->addWidget(CstBarcodeLbl, 0, 3);
    cst->addWidget(small(QStringLiteral("성명")), 0, 4); cst->addWidget(CstNameLbl, 0, 5);
    cst->addWidget(small(QStringLiteral("Tel")), 1, 0); cst->addWidget(CstTeleLbl, 1, 1);
    cst->addWidget(small(QStringLiteral("Hp")), 1, 2); cst->addWidget(CstHpLbl, 1, 3);
    cst->addWidget(small(QStringLiteral("영수")), 1, 4); cst->addWidget(CstMoneyLbl, 1, 5);
    int r = 0;
    auto *title = new QLabel(QStringLiteral("현금영수증 발행!!"), this);
    title->setStyleSheet(QStringLiteral("color:white;font:bold 16pt;"));
    g->addWidget(title, r++, 0, 1, 3);
    g->addLayout(cst, r++, 0, 1, 3);
    auto box = [this](const char *name, double pt, int maxLen) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("굴림체"));
        f.setPointSizeF(pt);
        f.setBold(true);
        e->setFont(f);
        if (maxLen > 0) e->setMaxLength(maxLen);
        paint(e, rgb(255, 255, 255));
        return e;
    };
    txtiCard = box("txtiCard", 14.25, 0);
    txtiGum = box("txtiGum", 27.75, 0);
    txtiGum->setAlignment(Qt::AlignRight);
    txtiNo = box("txtiNo", 18, 10);
    txtiDate = box("txtiDate", 18, 8);
    g->addWidget(small(QStringLiteral("입력번호:")), r, 0); g->addWidget(txtiCard, r++, 1, 1, 2);
    g->addWidget(small(QStringLiteral("( F4->삭제 )")), r++, 1);
    g->addWidget(small(QStringLiteral("승인금액:")), r, 0); g->addWidget(txtiGum, r++, 1, 1, 2);
    g->addWidget(small(QStringLiteral("승인번호:")), r, 0); g->addWidget(txtiNo, r, 1); g->addWidget(small(QStringLiteral("9")), r++, 2);
    g->addWidget(small(QStringLiteral("승인일자:")), r, 0); g->addWidget(txtiDate, r, 1); g->addWidget(small(QStringLiteral("6")), r++, 2);
    MnyCancel0Opt = new QRadioButton(QStringLiteral("거래취소"), this);
    MnyCancel1Opt = new QRadioButton(QStringLiteral("오류발급"), this);
    MnyCancel2Opt = new QRadioButton(QStringLiteral("기타"), this);
    auto *grp = new QButtonGroup(this);
    auto *opts = new QHBoxLayout;
    for (QRadioButton *o : {MnyCancel0Opt, MnyCancel1Opt, MnyCancel2Opt}) {
        grp->addButton(o);
        o->setFont(QFont(QStringLiteral("굴림"), 9, QFont::Bold));
        opts->addWidget(o);
        // A change of choice toggles two buttons, and each toggle repaints all three, so the
        // colours agree whichever signal comes last.
        connect(o, &QRadioButton::toggled, this, [this] {
            for (QRadioButton *x : {MnyCancel0Opt, MnyCancel1Opt, MnyCancel2Opt})
                x->setStyleSheet(x->isChecked() ? QStringLiteral("color:rgb(0,0,255);background:white;") : QStringLiteral("color:black;background:white;"));
        });
    }
    // Set after the connections, so this first toggle also gives the buttons their starting
    // colours.
    MnyCancel0Opt->setChecked(true);
    opts->addWidget(small(QStringLiteral("[F8]")));
    g->addWidget(small(QStringLiteral("취소사유:")), r, 0); g->addLayout(opts, r++, 1, 1, 2);
    chkSaup = new QCheckBox(QStringLiteral("사업자 체크 (F2),  X (F7)"), this);
    chkSaup->setObjectName(QStringLiteral("chkSaup"));
    chkSaup->setFont(QFont(QStringLiteral("굴림체"), 9, QFont::Bold));
    g->addWidget(chkSaup, r++, 0, 1, 3);
    cmdSignInput = new QPushButton(QStringLiteral("사인패드입력( F3 )"), this);
    // A missing Impact is matched by fontconfig to a symbol font that turns "F3 )" into dingbats.
    QFont padFont = font();
    if (QFontDatabase::hasFamily(QStringLiteral("Impact"))) padFont.setFamily(QStringLiteral("Impact"));
    padFont.setPointSize(14);
    padFont.setBold(true);
    cmdSignInput->setFont(padFont);
    // Hidden until the loading part shows it for a network with pad entry. F3 tests this
    // visibility too.
    cmdSignInput->hide();
    g->addWidget(cmdSignInput, r++, 0, 1, 3);
    Lab_Msg = new QLabel(this);
    Lab_Msg->hide();
    CstSave1Chk = new QCheckBox(QStringLiteral("고객 전화번호 자동표시 사용"), this);
    CstSave2Chk = new QCheckBox(QStringLiteral("고객 카드번호 자동표시 사용"), this);
    CstSave1Chk->setChecked(true);
    for (QCheckBox *c : {CstSave1Chk, CstSave2Chk}) c->setStyleSheet(QStringLiteral("color:white;"));
    g->addWidget(CstSave1Chk, r++, 0, 1, 3);
    g->addWidget(CstSave2Chk, r++, 0, 1, 3);
    cmdCommit = new QPushButton(QStringLiteral("발  행"), this);
    cmdSaup = new QPushButton(QStringLiteral("사업자"), this);
    cmdExit = new QPushButton(QStringLiteral("닫  기"), this);
    cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdCommit, cmdSaup, cmdExit, cmdSignInput}) {
        // Without this, Enter in a text box could press a button of the dialog; here Enter belongs
        // to eventFilter, which moves between the boxes.
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setStyleSheet(b->styleSheet() + QStringLiteral("color:white;"));
    }
    g->addWidget(cmdCommit, r, 0); g->addWidget(cmdSaup, r, 1); g->addWidget(cmdExit, r++, 2);

    connect(txtiCard, &QLineEdit::textChanged, this, [this] { cardChanged(); });
    connect(txtiGum, &QLineEdit::textChanged, this, [this] { gumChanged(); });
    connect(txtiNo, &QLineEdit::textChanged, this, [this] { gtDispMoney.txtiNo = txtiNo->text(); });
    connect(txtiDate, &QLineEdit::textChanged, this, [this] { gtDispMoney.txtiDate = txtiDate->text(); });
    connect(chkSaup, &QCheckBox::toggled, this, [this](bool on) {
        gtDispMoney.chkSaup = on ? 1 : 0;
        chkSaup->setStyleSheet(QStringLiteral("color:white;background-color:%1;").arg(on ? rgb(192, 64, 0) : rgb(128, 128, 255)));
    });
    // The number is stored on the customer before the request starts, so it is kept even when the
    // host refuses the receipt.
    connect(cmdCommit, &QPushButton::clicked, this, [this] { leaveCard(); StartCashBill(); });
    // Only ticks the box, even when it is ticked already; F7 or the box itself takes the tick
    // away.
    connect(cmdSaup, &QPushButton::clicked, this, [this] { chkSaup->setChecked(true); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(true); });
    connect(cmdSignInput, &QPushButton::clicked, this, [this] { padEntry(); });
    // Created stopped. CashReceiptPadEntry starts it, and only for network 9.
    Timer1 = CashReceiptNicePoll(this, txtiCard, &miNiceState);

    // Loading.
    gsMoneyIdNo.clear();  // also spelled gsMoneyCardNo
    // Both numbers of an earlier receipt go before this one begins, so a screen closed without an
    // approval leaves none behind for the caller.
    gsMoneyCmitNo.clear();
    if (giSetDisp == 5) giMoneyChkFromPay = 1;
    const bool padAllowed = CashReceiptPadAllowed();
    if (CashReceiptSignInputShown()) cmdSignInput->show();
    // The hooks write into txtiCard and Lab_Msg, so they can be set only once these exist, and the
    // destructor has to take them off again.
    if (giSetVan == 1 && padAllowed) {
        CashReceiptOpenKiccPad();
        m_padHooks.hookKicc(txtiCard, Lab_Msg);
    }
    if (giSetVan == 10) m_padHooks.hookKis(txtiCard);
    CstSave2Chk->setChecked(gcVal(GetPosSetting(QStringLiteral("giCstMoneySave2"))) == Currency(1));
    // The registry value is asked for only with a connection in gAdoMain; without one the box
    // stays enabled.
    if (gAdoMain && glRegInt(QStringLiteral("MoneyTelAutoNot")) == 1) CstSave1Chk->setEnabled(false);
    prefill();
    ClearPanMoney();
    // A new check box is already unticked, so this emits no toggled signal. The display flag and
    // the colour are therefore set by hand in the next two lines.
    chkSaup->setChecked(false);
    gtDispMoney.chkSaup = 0;
    chkSaup->setStyleSheet(QStringLiteral("color:white;background-color:%1;").arg(rgb(128, 128, 255)));
    // Stays 0 unless judged() records an approval, so closing the screen in any other way reads as
    // no receipt.
    giFormOk = 0;

    // The filter sits on the dialog and on each child made so far, so the function keys work
    // whichever widget has the focus. A widget created after this point would need its own
    // installEventFilter.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    gAttachMoneyEntry(txtiGum, moneyentry::requestAmount(true), this);
}

// The pad handlers hold pointers to this dialog's boxes. Putting the earlier handlers back here
// keeps a late pad event from writing into a deleted box.
frmMoneyChk::~frmMoneyChk()
{
    Timer1->stop();
    m_padHooks.restore();
}

// Returns a stopped timer that belongs to owner and asks the pad for its state at each tick. The
// card box and the state variable are used by pointer, so both must live as long as the timer can
// run; state may be null.
QTimer *CashReceiptNicePoll(QObject *owner, QLineEdit *txtiCard, qint16 *state)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, txtiCard, state] {
        SignPosControl &pad = signPos();
        const qint16 now = qint16(pad.call(1).toInt());
        if (state) *state = now;
        // Any state other than 1 just waits for the next tick. On the first 1 the timer stops
        // before the number is fetched, so one start fills the box once.
        if (now != 1) return;
        timer->stop();
        pad.call(4);
        txtiCard->setText(pad.call(10, {2}).toString());
    });
    return timer;
}

bool CashReceiptPadAllowed()
{
    return giSetSignPad == 1 && gcVal(GetPosSetting(QStringLiteral("giSetSignNotUse"))).isZero();
}

bool CashReceiptSignInputShown()
{
    // Network 2 shows the button whatever the pad settings say; 1, 5, 8, 9 and 10 need
    // CashReceiptPadAllowed, and 7 has no pad entry.
    return giSetVan == 2 || (CashReceiptPadAllowed() && (giSetVan == 1 || giSetVan == 5 || giSetVan == 8 || giSetVan == 9 || giSetVan == 10));
}

QString CashReceiptKiccExchange(const QString &request, Currency asked)
{
    // Logged, and so journaled, before the pad asks the host: a counter that dies while the host holds the
    // answer finds the request at its next login. Not logged, nothing is asked: an empty reply is no approval.
    try {
        LogCardRequest(request, kClgCashReceiptRequest, asked, KiccPadNumber());
    } catch (const std::exception &e) {
        MsgBox(gsCardRunFailureText(e), vbExclamation, QStringLiteral("현금영수증"));
        return {};
    }
    KiccDscxControl &pad = kiccDscx();
    // The control works through numbered slots: the request goes into property 43, call 49 runs
    // the exchange and property 44 gives the reply. The reply is read and logged before call 51.
    pad.setProperty(43, gbToCp949(request));
    pad.call(49);
    const QString reply = gsFromCp949(pad.property(44).toByteArray());
    LogCardReply(reply, kClgCashReceiptReply);
    pad.call(51);
    return reply;
}

void CashReceiptOpenKiccPad() { OpenKiccSignPad(kiccDscx()); }

// Keeps the handlers found on the shared control so that restore() can put them back. A second
// hook without a restore between would store this function's own handlers and lose the original
// ones.
void CashReceiptPadHooks::hookKicc(QLineEdit *txtiCard, QLabel *Lab_Msg)
{
    KiccDscxControl &pad = kiccDscx();
    m_kiccEvent14 = pad.onEvent14;
    m_kiccEvent15 = pad.onEvent15;
    m_kiccEvents = true;
    pad.onEvent14 = [txtiCard](const QString &kind, const QString &data) {
        // Only data of kind "C5" goes to the number box; other kinds of event 14 are ignored.
        if (kind == QStringLiteral("C5")) txtiCard->setText(data);
    };
    pad.onEvent15 = [Lab_Msg](const QString &text) { Lab_Msg->setText(text); };
}

void CashReceiptPadHooks::hookKis(QLineEdit *txtiCard)
{
    KisvanMs3Control &kis = kisvanMs3();
    m_kisEvent10 = kis.onEvent10;
    m_kisEvents = true;
    kis.onEvent10 = [txtiCard] { txtiCard->setText(kisvanMs3().call(1).toString()); };
}

// The two flags make this put back only what was hooked, and make a second call do nothing.
void CashReceiptPadHooks::restore()
{
    if (m_kisEvents) kisvanMs3().onEvent10 = m_kisEvent10;
    if (m_kiccEvents) {
        kiccDscx().onEvent14 = m_kiccEvent14;
        kiccDscx().onEvent15 = m_kiccEvent15;
    }
    m_kisEvents = m_kiccEvents = false;
}

// Starts number entry on the pad of the current network. Networks 2, 5 and 8 wait inside the
// library call and fill the box before returning; 1, 9 and 10 return at once, and the number comes
// later through a hook or, for 9, through Timer1. A caller must therefore not read the box
// straight after this call.
void CashReceiptPadEntry(QLineEdit *txtiCard, QLineEdit *txtiGum, QTimer *Timer1)
{
    if (giSetSignPad != 1 || giSetVan == 0) return;
    const QChar FS(28);
    switch (giSetVan) {
    case 1:
        // The number arrives later through the pad's event 14.
        kiccDscx().call(26);
        break;
    case 2: {
        const QString ask = QStringLiteral("8000") + FS + QStringLiteral("번호를 입력하세요") + FS + QStringLiteral("번호입력");
        const QByteArray request = (gbToCp949(ask) + char(0xFF)).leftJustified(1552, '\0');
        // The library writes from the reply area's second byte.
        QByteArray area(2048, '\0');
        kftcPosLib().KFTC_POS_TRANS(233, request, area);
        const qsizetype end = area.indexOf('\0');
        if (end >= 0) area.truncate(end);
        txtiCard->setText(gsFromCp949(area));
        break;
    }
    case 5: {
        SmartroSignLib &lib = smartroSignLib();
        QByteArray init(51, '\0');
        lib.SMT_Dongle_Initial(2, init);
        QByteArray area(34, '\0');
        const qint32 n = lib.SMT_Keypad_Input(area, 1);
        // Fewer than one byte means there is no number: the box keeps its text and the focus stays
        // where it was.
        if (n < 1) return;
        // Only the first n bytes are taken, and of these only the ones before a zero byte. Spaces
        // and the characters 3 and 11 are removed after that, leaving the keyed number.
        QByteArray keyed = area.left(n);
        const qsizetype end = keyed.indexOf('\0');
        if (end >= 0) keyed.truncate(end);
        QString t = gsFromCp949(keyed);
        t.remove(u' ').remove(QChar(3)).remove(QChar(11));
        txtiCard->setText(t);
        txtiGum->setFocus();
        break;
    }
    case 8: {
        QByteArray area(40, ' ');
        const qint32 r = kocesSignPadLib().keypad_callA(giSetSignPortNo, 38400, area);
        static const char *const failures[] = {"포트 오픈 실패", "초기화 실패", "고객 번호 요청 실패",
                                               "고객 번호 얻기 실패", "고객정보 입력 취소", "사인패드 등록 필요"};
        // The range test keeps the index inside the six texts: -1 gives index 0, -3 gives index 2
        // and -6 gives index 5. The box is left alone on these failures.
        if (r <= -1 && r >= -6) {
            MsgBox(QString::fromUtf8(failures[-r - 1]), vbOKOnly, gsCurrentWindowTitle(QStringLiteral("현금영수증 발행!!")));
            return;
        }
        txtiCard->setText(gsFromCp949(area.left(40)));
        txtiGum->setFocus();
        break;
    }
    case 9: {
        SignPosControl &pad = signPos();
        pad.call(3, {qint32(giSetSignPortNo), 115200});
        // A result of 1 or more only means that entry has begun. The poll timer then waits for the
        // number, so it must not start on a failure.
        if (pad.call(5, {69, QString()}).toInt() >= 1) {
            Timer1->start();
        } else {
            MsgBox(QStringLiteral("사인패드 연결 오류발생!!"), vbOKOnly, gsCurrentWindowTitle(QStringLiteral("현금영수증 발행!!")));
            pad.call(4);
        }
        break;
    }
    case 10: {
        // The number arrives later through the control's event 10.
        KisvanMs3Control &pad = kisvanMs3();
        pad.call(4, {qint32(giSetSignPortNo)});
        pad.call(5, {57600});
        pad.call(11);
        break;
    }
    default: break;
    }
}

void frmMoneyChk::padEntry() { CashReceiptPadEntry(txtiCard, txtiGum, Timer1); }

void frmMoneyChk::prefill()
{
    const CstCodeRow &c = gtCstCode;
    // Key 0 means that no customer is chosen, and all labels and the number box stay empty.
    if (c.CcdKey.isZero()) return;
    CstNoLbl->setText(c.CcdNo.isZero() ? QString() : gsCyText(c.CcdNo, 0));
    CstBarcodeLbl->setText(c.CcdBarcode.trimmed());
    CstNameLbl->setText(c.CcdName.trimmed());
    CstHpLbl->setText(c.CcdHp.trimmed());
    CstTeleLbl->setText(c.CcdTel.trimmed());
    CstMoneyLbl->setText(c.CcdBank.trimmed());
    // Written first on purpose: a usable number in CcdBank replaces it below, while an empty or
    // masked one leaves these digits standing.
    if (!c.CcdJumin.trimmed().isEmpty()) txtiCard->setText(gsDigitsOnly(c.CcdJumin, 0));
    const QString bank = c.CcdBank.trimmed();
    if (bank.isEmpty() || bank.contains(u'*')) return;  // a masked card number prefills nothing
    const bool telAutoNot = gAdoMain && glRegInt(QStringLiteral("MoneyTelAutoNot")) == 1;
    // Two different switches govern the stored number. "01012345678" has 11 characters and no "=",
    // so it follows MoneyTelAutoNot; a number of 16 characters follows the CstSave2Chk box.
    if (!cardLike(bank)) {
        if (!telAutoNot) txtiCard->setText(bank);
    } else if (CstSave2Chk->isChecked()) {
        txtiCard->setText(bank);
    }
}

// What remains of PctHab once the other six parts are taken off: 30,000 with 10,000 in PctCard and
// nothing else leaves 20,000. showEvent offers this amount, and gbCashReceiptAmountMeant measures
// the typed one against it. It can be negative, which then starts a cancellation.
Currency gcCashReceiptCashPart()
{
    return gtPanChit.PctHab - gtPanChit.PctCard - gtPanChit.PctOiSang - gtPanChit.PctCSobi - gtPanList.PclTaSangPum
           - gtPanList.PclJaSangPum - gtPanList.PclGum05;
}

// True when the amount may be sent. The cashier is asked only if gbAmountBeyondMeant finds it out
// of line with the sale's cash part; on a refusal the box gets the focus with its text selected,
// ready to be typed over. A non-empty whose is put in front of the question.
bool gbCashReceiptAmountMeant(QLineEdit *box, const QString &whose)
{
    const Currency amount = gcMoneyEntryValue(box);
    if (!gbAmountBeyondMeant(amount, gcCashReceiptCashPart())) return true;
    // The amount is shown without its sign, so the verb has to tell the cashier whether it is
    // cancelled or issued.
    const QString what = (whose.trimmed().isEmpty() ? QString() : whose.trimmed() + u' ')
                         + QStringLiteral("현금영수증 %1원을 %2합니다.")
                               .arg(gsGumText(amount.abs(), 0), amount < Currency() ? QStringLiteral("취소") : QStringLiteral("발행"));
    if (gbAmountConfirmed(what, QStringLiteral("금액을 고치십시오"), QStringLiteral("승인금액확인"))) return true;
    box->setFocus();
    box->selectAll();
    return false;
}

// Keeps digits and the signs "+", "-" and "=", and drops all from the first full stop on:
// "010-1234.5" gives "010-1234". The "=" has to survive because cardLike() knows a card track by
// it. The length is cut last, after the dropped characters are gone.
QString gsCashReceiptNoKept(const QString &typed)
{
    QString kept;
    for (QChar ch : typed) {
        if (ch == u'.') break;
        if ((ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == u'=') kept += ch;
    }
    return gsCardBoxCut(kept);
}

// Runs on text that it may have formatted itself, so separators are dropped before parsing:
// "1,250" is read as 1250.
QString gsCashReceiptGumShown(const QString &typed)
{
    QString kept;
    for (QChar ch : typed)
        if ((ch >= u'0' && ch <= u'9') || ch == u'-') kept += ch;
    // Read as money, never as a machine integer: a number beyond the money range stays as typed.
    Currency v;
    return Currency::parse(kept, v) ? gsGumText(v.truncWhole(), 1) : kept;
}

void frmMoneyChk::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    if (QScreen *s = screen()) move(s->geometry().center() - rect().center());
    // Written at each show and not in the constructor, so the amount follows the sale as it stands
    // now. The textChanged handler then formats it and passes it to the customer display.
    txtiGum->setText(QString::number(gcCashReceiptCashPart().wholeTrunc()));
    txtiCard->setFocus();
}

void CashReceiptCardChanged(QLineEdit *txtiCard, bool &changing)
{
    // setText emits textChanged and would lead straight back here; changing is true while the box
    // is being written and ends that second call at once.
    if (changing || txtiCard->text().isEmpty()) return;
    const QString kept = gsCashReceiptNoKept(txtiCard->text());
    changing = true;
    // A text that is already clean is not written again, which leaves the cursor where the cashier
    // is typing.
    if (kept != txtiCard->text()) txtiCard->setText(kept);
    changing = false;
    // The customer display never shows a card number whole.
    gtDispMoney.txtiCard = gsCashBillShownNo(kept);
}

void CashReceiptGumChanged(QLineEdit *txtiGum, bool &changing)
{
    if (changing || txtiGum->text().isEmpty()) return;
    const QString shown = gsCashReceiptGumShown(txtiGum->text());
    changing = true;
    txtiGum->setText(shown);
    // Formatting can change the text's length, so the cursor goes to the end, where the next digit
    // is expected.
    txtiGum->setCursorPosition(shown.size());
    changing = false;
    gtDispMoney.txtiGum = gcTextToGum(shown);
}

void frmMoneyChk::cardChanged() { CashReceiptCardChanged(txtiCard, m_changing); }

void frmMoneyChk::gumChanged() { CashReceiptGumChanged(txtiGum, m_changing); }

// Runs on leaving the number box, before a start by key or button and on closing, so it may store
// the same number several times. A database failure is shown and ends here, because a number that
// could not be stored must not stop the receipt.
void frmMoneyChk::leaveCard()
{
    paint(txtiCard, rgb(255, 255, 255));
    try {
        SaveCstMoneyNo();
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("저장실패"), QStringLiteral("고객의 현금영수증 번호를 저장하지 못했습니다."), QString(),
                    DbFailure::fromError(e, QStringLiteral("SaveCstMoneyNo")));
    }
}

void frmMoneyChk::SaveCstMoneyNo()
{
    QString t = gsSqlTextCut(txtiCard->text(), 20);
    if (t.isEmpty() || gtCstCode.CcdKey.isZero()) return;
    // A card or resident number is never kept whole on the customer; a phone number is.
    t = gsMaskIdNo(t);
    // giTsState picks the place: 0 while online writes through UpdateCstBank, 2 through
    // UpdateCstBankTs. Any other state returns, and the customer in memory stays as it was.
    if (giTsState == 0 && giOnLine == 1) UpdateCstBank(gtCstCode.CcdKey, t);
    else if (giTsState == 2) UpdateCstBankTs(gtCstCode.CcdKey, t);
    else return;
    // Reached only when the update did not throw, so the copy in memory does not run ahead of the
    // stored one. The text is the masked one, which prefill() recognises by its "*".
    gtCstCode.CcdBank = t;
    if (gfnShowCcdBank) gfnShowCcdBank(t);
}

// Completes the row for an approval. judged() sets PmoHab, PmoCmitNo and PmoCmitDate itself before
// calling this, and they are not touched here.
void frmMoneyChk::SetPanMoney()
{
    PanMoneyRow &m = gtPanMoney;
    m.PmoYear = giWorkYear;
    m.PmoMon = giWorkMon;
    m.PmoDay = giWorkDay;
    // The working date, filled to eight digits: 2024, 3 and 5 give "20240305". PmoWrtDate below
    // comes from the clock, so the two can differ when a working day runs past midnight.
    m.PmoDate = QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
    m.PmoNo = 0;
    m.PmoChtNo = 0;
    m.PmoPosNo = giSetPosNo;
    m.PmoPsnKey = gcLogPsnKey;
    m.PmoCardNo = txtiCard->text().trimmed();
    const QDateTime now = QDateTime::currentDateTime();
    m.PmoWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    m.PmoWrtTime = now.toString(QStringLiteral("HHmmss"));
    m.PmoJunsong = m.PmoSss1 = m.PmoSss2 = m.PmoSss3 = m.PmoSss4 = m.PmoSss5 = 0;
}

// Gathers what the request builders need. The number and amounts come from the members filled by
// CashBillProc, not from the boxes, so it has to run first. gcSetCdCount is copied as it stands,
// and the methods that call CardCounterStep do so before they call this.
CashBillInput frmMoneyChk::input() const
{
    CashBillInput in;
    in.cardNo = msCardNo;
    in.gum = mcGum;
    in.buga = mcBuga;
    in.cancelNo = txtiNo->text();
    in.cancelDate = txtiDate->text();
    in.saup = chkSaup->isChecked() ? 1 : 0;
    in.reason = MnyCancel0Opt->isChecked() ? QStringLiteral("1") : MnyCancel1Opt->isChecked() ? QStringLiteral("2") : QStringLiteral("3");
    in.danId = gsSetDanId;
    in.counter = gcSetCdCount;
    in.kiccIdent = gsKiccIdentText();
    return in;
}

// A message box inside the run keeps handling events, so F1 or a click could come in again; miBusy
// turns that second start away. The amount question comes before the flag is set, so declining it
// leaves nothing to undo.
void frmMoneyChk::StartCashBill()
{
    if (miBusy == 1 || !gbCashReceiptAmountMeant(txtiGum)) return;
    miBusy = 1;
    const qint16 r = CashBillProc();
    miBusy = 0;
    if (r == 0) closeScreen(false);
}

// Amounts from -9 to 9 are refused, 10 and -10 pass. It expects the wait cursor to be on: the
// cursor is lifted for the message and set again, so that the single restore at the end of
// CashBillProc still matches.
bool frmMoneyChk::amountOk()
{
    if (mcGum >= Currency(10) || mcGum <= Currency(-10)) return true;
    QApplication::restoreOverrideCursor();
    MsgBox(QStringLiteral("* 승인금액이 적습니다 !"), vbCritical, QStringLiteral("승인금액오류"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
}

// Returns 0 only when a receipt was approved and recorded; -1, 999, 9999 and a failed check's own
// result all mean that none was. Each test that can refuse without the host stands before the wait
// cursor, except the smallest amount, which the network methods test.
qint16 frmMoneyChk::CashBillProc()
{
    msCardNo = gsVal(txtiCard->text());
    mcGum = gcVal(gsStripChar(txtiGum->text(), QStringLiteral(",")));
    // KIS carries the amount in eight digits, the other networks in nine or more: a larger amount would reach
    // the host cut to another one.
    const Currency limit(qint64(giSetVan == 10 ? 99'999'999 : 999'999'999));
    // Both signs are tested: 100,000,000 is refused for KIS but passes elsewhere, where
    // 1,000,000,000 is the first amount refused.
    if (mcGum > limit || mcGum < -limit) {
        MsgBox(QStringLiteral("* 승인금액이 너무 큽니다 !"), vbCritical, QStringLiteral("승인금액오류"));
        return -1;
    }
    const CashBillTax t = gtCashBillTax(mcGum);
    mcTax = t.tax;
    mcBuga = t.buga;
    if (msCardNo.isEmpty()) {
        MsgBox(QStringLiteral("고객정보가 입력되지않았습니다."), vbCritical, QStringLiteral("고객정보입력오류"));
        return -1;
    }
    // A receipt is taken back only through the terminal that issued it.
    const QString cancels = txtiNo->text().trimmed();
    // Issues skip this question. For a cancellation it comes before any network method runs, so a
    // refusal moves no counter and logs no request.
    if (mcGum < Currency()
        && !gbCancelGivenHere(true, {CancelNamed{QStringLiteral("승인번호 %1").arg(cancels), cancels, txtiDate->text()}}, windowTitle(),
                              gtPanChit.PctHab < Currency()))
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint16 r = -1;
    try {
        // A network without a case here leaves r at -1, and the screen stays open without a
        // message.
        switch (giSetVan) {
        case 1: r = giSetSignPad == 1 ? kiccPad() : kiccLibrary(); break;
        case 2: r = kftc(); break;
        case 5: r = smartro(); break;
        case 7: r = star(); break;
        case 8: r = koces(); break;
        case 9: r = nice(); break;
        case 10: r = kis(); break;
        default: break;
        }
    } catch (const CardRunError &e) {
        // A request refused before it went (number 0) is told in its own words.
        const CardRunError *refused = &e;
        if (refused->number == 0)
            MsgBox(refused->text, vbExclamation, windowTitle());
        else
            MsgBox(gsCardRunFailureText(e), vbOKOnly, windowTitle());
        r = 999;
    }
    // Comes after the network method has ended, so judged() has already recorded an approval by
    // now. A caught CardRunError passes here as well.
    HostRequestAnswered();
    QApplication::restoreOverrideCursor();
    return r;
}

qint16 frmMoneyChk::kiccPad()
{
    KiccDscxControl &pad = kiccDscx();
    pad.setProperty(45, gsSetServerIp);
    pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    pad.setProperty(55, 0);
    if (!amountOk()) return -1;
    const qint16 mode = mcGum < Currency(0) ? 1 : 0;
    pad.setProperty(43, gbToCp949(gsCashBillKiccPad(mode, input())));
    // Read back from the control, so the log holds the text that the pad will send. An exception
    // from the logging leaves the method before call 49, and nothing is sent.
    LogCardRequest(gsFromCp949(pad.property(43).toByteArray()), kClgCashReceiptRequest, mcGum, KiccPadNumber());
    pad.call(49);
    const QString reply = gsFromCp949(pad.property(44).toByteArray());
    LogCardReply(reply, kClgCashReceiptReply);
    const CashBillJudged j = gtCashBillKiccPadCheck(reply);
    // The approval is read from the reply only when the check gave 0. judged() also records and
    // prints, so call 51 comes after both.
    const qint16 r = j.result == 0 ? judged(j, gtCashBillKiccPadApproval(reply, chkSaup->isChecked() ? 1 : 0)) : judged(j, {});
    pad.call(51);
    return r;
}

qint16 frmMoneyChk::kiccLibrary()
{
    if (!amountOk()) return -1;
    if (mcGum < Currency(0)) {
        // The library has no cancellation message: nothing is sent.
        QApplication::restoreOverrideCursor();
        MsgBox(QStringLiteral("사인패드 없이는 현금영수증을 취소할 수 없습니다."), vbCritical, QStringLiteral("취소불가"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return -1;
    }
    const std::optional<QString> sent =
        gsKiccLibSend(gsCashBillKiccLib(input(), QTime::currentTime()), 1042, kClgCashReceiptRequest, mcGum, kClgCashReceiptReply,
                      KiccLibNumber());
    if (!sent) return 999;
    const QString &text = *sent;
    qint16 r = 999;
    try {
        const CashBillJudged j = gtCashBillKiccLibCheck(text, gcSetCdCount);
        // The counter is brought in line before the result is looked at, so a refused receipt
        // corrects it too and the next request starts from the right number.
        if (j.counterMoved) CardCounterResync(j.counter);
        r = j.result == 0 ? judged(j, gtCashBillKiccLibApproval(text)) : judged(j, {});
    } catch (const CashBillUnreadable &e) {
        MsgBox(gsExceptionCause(e), vbOKOnly, windowTitle());
        r = 999;
    }
    // Confirmed once a reply has arrived, whether approved, refused or unreadable; without a reply
    // the method has already returned 999.
    kiccLib().Main_Confirm("KICC");
    return r;
}

// A reply check that throws on a reply it cannot read ends the run with 999 after its message.
qint16 frmMoneyChk::checked(const CashBillJudged &j, const std::function<CashBillApproval()> &approval)
{
    // The approval is passed as a function because a refusal may lack the fields it reads. A KFTC
    // refusal of three fields passes its check, but the approval reader asks for nine and would
    // throw, hiding the host's own refusal text.
    if (j.result != 0) return judged(j, {});
    return judged(j, approval());
}

qint16 frmMoneyChk::kftc()
{
    const CashBillInput in = input();
    // The request is logged, and sent only for an amount the host would take.
    const bool tooSmall = mcGum < Currency(10) && mcGum > Currency(-10);
    // An amount of 9 is logged as unsent and the method ends below; 10 takes the other branch and
    // goes to the host.
    if (tooSmall) LogUnsentRequest(gsCashBillKftcText(in), kClgCashReceiptRequest, KftcNumber());
    else LogCardRequest(gsCashBillKftcText(in), kClgCashReceiptRequest, mcGum, KftcNumber());
    // The library finds the end of the request at a zero byte.
    const QByteArray request = gbCashBillKftc(in) + char(0);
    if (tooSmall) {
        QApplication::restoreOverrideCursor();
        MsgBox(QStringLiteral("승인금액이 적습니다."), vbCritical, QStringLiteral("승인금액오류"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return -1;
    }
    // The request text carries the amount without its sign, so this flag alone tells an issue from
    // a cancellation.
    const std::optional<QString> replied = gsKftcCashTrans(mcGum < Currency(0), request);
    if (!replied) return -1;
    const QString &reply = *replied;
    try {
        const qint16 saup = chkSaup->isChecked() ? 1 : 0;
        // Both the check and the approval reader can throw CashBillUnreadable, the one below three
        // fields and the other below nine, so both run inside this try.
        return checked(gtCashBillKftcCheck(reply), [&] { return gtCashBillKftcApproval(reply, saup); });
    } catch (const CashBillUnreadable &e) {
        MsgBox(gsExceptionCause(e), vbOKOnly, windowTitle());
        return 999;
    }
}

qint16 frmMoneyChk::smartro()
{
    const bool pad = giSetSignPad == 1;
    // Today from the clock, not from the short-date text.
    const QString today6 = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    // The limit matches the six counter digits in Smartro's head. The step comes before input()
    // copies the counter into the request.
    CardCounterStep(999999);
    // A 13-digit number counts as typed and is sent with "02", a 16-digit card number with "00".
    const bool typed = msCardNo.size() < 14;
    const qint16 mode = mcGum < Currency(0) ? 1 : 0;
    // The reply is logged after it is judged, outside the try, so one with missing fields reaches
    // the log as well and gives 999.
    auto judge = [this](const QByteArray &area, qint32 count) -> qint16 {
        const QString reply = gsBytesToText(area, qint16(count));
        qint16 r = 999;
        try {
            r = checked(gtCashBillSmartroCheck(reply), [&] { return gtCashBillSmartroApproval(reply); });
        } catch (const CashBillUnreadable &e) {
            MsgBox(gsExceptionCause(e), vbOKOnly, windowTitle());
        }
        LogCardReply(reply, kClgCashReceiptReply);
        return r;
    };
    QByteArray area;
    const qint32 count = giSmartroSend(
        [&]() -> std::optional<QString> {
            // Tested inside the function that builds the request: an empty optional hands
            // giSmartroSend no text, so a too small amount is never built into one.
            if (!amountOk()) return std::nullopt;
            return gsCashBillSmartro(pad, mode, typed, input(), today6);
        },
        kClgCashReceiptRequest, mcGum, false, area, SmartroNumber());
    if (count > 0) return judge(area, count);
    // No bytes at all give 999, a negative count gives -1. Neither has a reply to judge.
    return count < 0 ? -1 : 999;
}

qint16 frmMoneyChk::star()
{
    // Star's text has four digits for the counter and zeros() does not shorten a longer one, so a
    // fifth digit would push all later fields out of place.
    CardCounterStep(9999);
    if (!amountOk()) return -1;
    const std::optional<QString> replied = gsStarTran(gsCashBillStar(mcGum < Currency(0) ? 1 : 0, input()), kClgCashReceiptRequest, mcGum,
                                                           StarNumber(gsSetDanId));
    if (!replied) return 999;
    const QString &reply = *replied;
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    const qint16 r = checked(gtCashBillStarCheck(reply), [&] { return gtCashBillStarApproval(reply, saup); });
    LogCardReply(reply, kClgCashReceiptReply);
    return r;
}

qint16 frmMoneyChk::koces()
{
    KocesCashRequest r;
    r.cancel = mcGum < Currency(0);
    r.terminalId = gsSetDanId;
    r.idNo = msCardNo;
    r.amount = mcGum;
    r.saup = chkSaup->isChecked() ? 1 : 0;
    // KOCES logs no request: the journal is asked here, once the amount may go.
    const std::optional<CashBillApproval> a = gtKocesCashApproval(r, [this] {
        // Returning false here keeps a too small amount out of the journal.
        if (!amountOk()) return false;
        JournalHostRequest(kClgCashReceiptRequest, mcGum);
        return true;
    });
    if (!a) return -1;
    // An empty optional has already returned -1, so what is left is an approval. The result is set
    // by hand to use the same recording and printing as the other networks.
    CashBillJudged j;
    j.result = 0;
    return judged(j, *a);
}

qint16 frmMoneyChk::nice()
{
    CardCounterStep(9999);
    // The request's trailer carries no signature.
    gsSignData.clear();
    if (!amountOk()) return -1;
    const bool cancel = mcGum < Currency(0);
    // Kept for the whole method: the network cancel further down must carry the same counter,
    // number and amount as the issue it takes back.
    const CashBillInput in = input();
    const QString request = gsCashBillNice(cancel ? QStringLiteral("0420") : QStringLiteral("0200"), QStringLiteral("21"), in, gsSignData);
    LogCardRequest(request, kClgCashReceiptRequest, mcGum, NiceNumber());
    // Shared by the request and the network cancel. The length passed is that of the CP949 bytes,
    // which can be larger than the number of characters.
    auto send = [](const QString &text, QByteArray &area) {
        const QByteArray bytes = gbToCp949(text);
        return nicePosLib().Pos_Send(gbToCp949(gsSetServerIp), qint32(gcVal(gsSetServerPort).wholeTrunc()), bytes, qint32(bytes.size()),
                                     QByteArray(), 0, area);
    };
    QByteArray area(501, '\0');
    const qint32 r = send(request, area);
    if (r >= 0) {
        const QString reply = gsFromCp949(area);
        const qint16 saup = chkSaup->isChecked() ? 1 : 0;
        const qint16 result = checked(gtCashBillNiceCheck(reply), [&] { return gtCashBillNiceApproval(reply, saup); });
        LogCardReply(reply, kClgCashReceiptReply);
        return result;
    }
    // A failed cancellation ends here, as does an issue that failed with -1, -6 or -7. Any other
    // negative result of an issue, such as -3, goes on to the network cancel.
    if (cancel || r == -1 || r == -6 || r == -7) {
        MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
        return 999;
    }
    // A broken issue may have been approved at the host: the network cancel takes it back, same counter.
    MsgBox(QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."), vbInformation, QStringLiteral("승인실패"));
    // A fresh area of zeros, so bytes left from the first attempt cannot be taken for the answer
    // to the cancel.
    QByteArray again(501, '\0');
    send(gsCashBillNice(QStringLiteral("0420"), QStringLiteral("25"), in, gsSignData), again);
    const QString code = gsCashBillNiceCode(gsFromCp949(again));
    // Three codes report the cancel as done and "6666" reports that there was nothing to cancel;
    // any other code brings only the last message. The result is 999 in each case, so nothing is
    // recorded and the cashier starts again.
    if (code == QStringLiteral("0000") || code == QStringLiteral("6000") || code == QStringLiteral("6003"))
        MsgBox(QStringLiteral("망상취소가 정상처리되었습니다."), vbOKOnly, QStringLiteral("망상취소"));
    else if (code == QStringLiteral("6666"))
        MsgBox(QStringLiteral("원거래가 없었습니다."), vbOKCancel, QStringLiteral("망상취소"));
    MsgBox(QStringLiteral("승인을 다시 하세요"), vbInformation, QStringLiteral("카드 재승인요청"));
    return 999;
}

qint16 frmMoneyChk::kis()
{
    CardCounterStep(9999);
    if (!amountOk()) return -1;
    const QString request = gsCashBillKis(mcGum < Currency(0) ? 1 : 0, input(), giSetPosNo, QDateTime::currentDateTime());
    LogCardRequest(request, kClgCashReceiptRequest, mcGum, KisNumber());
    const QByteArray bytes = gbToCp949(request);
    QByteArray area(253, ' ');
    const qint16 r = kisvan32Lib().VB_Nacf_approval(bytes, qint32(request.size()), area);
    const QString reply = gsFromCp949(area);
    // Logged before the library's result is looked at, so a failed call leaves its reply area in
    // the log too.
    LogCardReply(reply, kClgCashReceiptReply);
    if (r != 0) {
        MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
        return 9999;
    }
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    return checked(gtCashBillKisCheck(reply), [&] { return gtCashBillKisApproval(reply, saup); });
}

QString gsCashReceiptWithoutNumberText()
{
    return QStringLiteral("현금영수증 응답에 승인번호가 없어 발급된 것으로 저장하지 않았습니다.\r\n"
                          "카드사에 확인하여 발급되었으면 취소를 요청한 뒤 다시 발급하십시오.");
}

QString gsCashReceiptCancelWithoutNumberText()
{
    return QStringLiteral("현금영수증 취소 응답에 승인번호가 없어 취소된 것으로 저장하지 않았습니다.\r\n"
                          "카드사에 취소되었는지 확인하십시오.");
}

// An approval without a number could not be named in a later cancellation, so it does not count as
// issued. A number of spaces is treated as missing. The cancellation flag only chooses the
// message.
bool gbCashReceiptNumbered(const QString &cmitNo, const QString &title, bool cancellation)
{
    if (!cmitNo.trimmed().isEmpty()) return true;
    MsgBox(cancellation ? gsCashReceiptCancelWithoutNumberText() : gsCashReceiptWithoutNumberText(), vbOKOnly | vbExclamation, title);
    return false;
}

// The common end of all network methods. A failed check shows its text and gives back its own
// result, a missing approval number gives 9999, and in both cases the globals stay untouched. Only
// then is the receipt recorded, reported and printed.
qint16 frmMoneyChk::judged(const CashBillJudged &j, const CashBillApproval &a)
{
    if (j.result != 0) {
        MsgBox(j.failText, vbOKOnly, windowTitle());
        return j.result;
    }
    if (!gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) return 9999;
    // The approval is recorded before anything can fail at the printer, so a retry never issues it twice.
    gtPanChit.PctSss5 = 1;
    // The sign is kept, so a cancellation of 20,000 is recorded as -20,000.
    gtPanMoney.PmoHab = mcGum;
    gtPanMoney.PmoCmitNo = a.pmoCmitNo;
    gtPanMoney.PmoCmitDate = a.pmoCmitDate;
    gsMoneyIdNo = msCardNo;
    // A separate receipt number is preferred where the network gives one; otherwise the approval
    // number serves for both.
    gsMoneyCmitNo = a.receiptNo.isEmpty() ? a.pmoCmitNo : a.receiptNo;
    SetPanMoney();
    // The host issued it: kept before the slip prints, so a crash from here on never loses it.
    if (gfnReceiptsIssued) gfnReceiptsIssued(false);
    // A printer failure does not change the outcome: CashBillPrint reports it in a message of its
    // own, and the result stays 0.
    CashBillPrint(a);
    giFormOk = 1;
    return 0;
}

CashBillShop gtCashReceiptShop()
{
    CashBillShop shop;
    try {
        RsPtr rs;
        // Without a row the fields stay empty and the slip is still built.
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From ComCode"))) > 0) {
            shop.prtName = gsVal(rs->field(QStringLiteral("ComPrtName")));
            shop.tel = gsVal(rs->field(QStringLiteral("ComTel")));
            shop.addr = gsVal(rs->field(QStringLiteral("ComAddr")));
            shop.saupNo = gsVal(rs->field(QStringLiteral("ComSaupNo")));
            shop.psn = gsVal(rs->field(QStringLiteral("ComPsn")));
            shop.uptae = gsVal(rs->field(QStringLiteral("ComUptae")));
            shop.jongmok = gsVal(rs->field(QStringLiteral("ComJongmok")));
        }
        CloseRs(rs);
    } catch (const DbError &) {
        // The slip prints without the shop's header.
    }
    return shop;
}

void frmMoneyChk::CashBillPrint(const CashBillApproval &a)
{
    const CashBillShop shop = gtCashReceiptShop();
    const QByteArray slip = gbCashBillSlip(a, shop, gtPanChit.PctWrtdate, gsCashBillVanName(giSetVan), gsSetDanId, msCardNo, mcGum);
    // An empty text means that the slip was handed over. Anything else is the reason, shown
    // together with the news that the receipt itself was approved, so that the cashier does not
    // issue it again.
    const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), slip);
    if (!why.isEmpty())
        MsgBox(QStringLiteral("현금영수증은 승인되었으나 출력하지 못했습니다.\n") + why, vbInformation, QStringLiteral("출력실패"));
    try {
        // Date and approval number follow each other without a separator: 5000 won approved on
        // 240315 as 123456789 is logged as the number, then ",5000,240315123456789".
        WritePosLogs(1, 108, msCardNo + u',' + QString::number(mcGum.wholeTrunc()) + u',' + gtPanMoney.PmoCmitDate + gtPanMoney.PmoCmitNo);
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("현금영수증"), QStringLiteral("현금영수증 발행 기록을 남기지 못했습니다."),
                    QStringLiteral("현금영수증은 승인되었습니다."), DbFailure::fromError(e, QStringLiteral("WritePosLogs")), vbOKOnly);
    }
}

// The common way out. byCashier is true for the exit button and Escape, where the number has not
// been stored yet and leaveCard() must do it; a finished receipt passes false.
void frmMoneyChk::closeScreen(bool byCashier)
{
    if (byCashier) {
        // leaveCard() may show a message, during which Escape could arrive again; the flag lets
        // only the first close through.
        if (miMoneyChkExit == 1) return;
        miMoneyChkExit = 1;
        leaveCard();
    }
    miBusy = 0;
    SavePosSetting(QStringLiteral("giCstMoneySave1"), CstSave1Chk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SavePosSetting(QStringLiteral("giCstMoneySave2"), CstSave2Chk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (giSetVan == 1 && CashReceiptPadAllowed())
        kiccDscx().setProperty(15, false);
    if (giSetDisp == 5) giMoneyChkFromPay = 0;
    Timer1->stop();
    // Both ways out accept the dialog, so its result says nothing about the receipt; giFormOk
    // does.
    accept();
}

// Handles focus colours and all keys of the dialog. Function keys are taken first, for any widget;
// the keys of the single boxes follow. Returning true ends the key here, and what is not handled
// goes on to QDialog.
bool frmMoneyChk::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        for (QLineEdit *e : {txtiCard, txtiGum, txtiNo, txtiDate})
            if (obj == e) {
                paint(e, ev->type() == QEvent::FocusIn ? rgb(255, 255, 128) : rgb(255, 255, 255));
                // A mouse press is handled after the focus event and would undo the selection, so
                // selecting waits until the event loop is reached again.
                if (ev->type() == QEvent::FocusIn && e == txtiGum) QTimer::singleShot(0, txtiGum, &QLineEdit::selectAll);
                // A dialog being hidden also loses its focus; the visibility test keeps that from
                // storing the number once more.
                if (ev->type() == QEvent::FocusOut && e == txtiCard && isVisible()) leaveCard();
            }
        return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    switch (k->key()) {
    case Qt::Key_F1: leaveCard(); StartCashBill(); return true;
    case Qt::Key_F2: chkSaup->setChecked(true); return true;
    case Qt::Key_F3:
        leaveCard();
        if (cmdSignInput->isVisible()) cmdSignInput->click();
        return true;
    case Qt::Key_F7: chkSaup->setChecked(false); return true;
    case Qt::Key_F8:
        // Steps through the three reasons and back to the first. input() sends them as "1", "2"
        // and "3".
        if (MnyCancel0Opt->isChecked()) MnyCancel1Opt->setChecked(true);
        else if (MnyCancel1Opt->isChecked()) MnyCancel2Opt->setChecked(true);
        else MnyCancel0Opt->setChecked(true);
        return true;
    // Taken here because QDialog would answer Escape with reject(), passing by the stored settings
    // and the reset flags in closeScreen().
    case Qt::Key_Escape: closeScreen(true); return true;
    default: break;
    }
    const bool next = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Tab;
    const bool up = k->key() == Qt::Key_Up;
    if (obj == txtiCard) {
        if (next) { txtiGum->setFocus(); return true; }
        if (k->key() == Qt::Key_F4) { txtiCard->clear(); return true; }
        if (up) return true;
    } else if (obj == txtiGum) {
        if (next) {
            const Currency v = gcVal(gsStripChar(txtiGum->text(), QStringLiteral(",")));
            // A negative amount needs the approval number and date of the receipt it cancels, so
            // -5000 moves on to txtiNo. A positive amount starts at once, and 0 does nothing.
            if (v < Currency(0)) txtiNo->setFocus();
            else if (v > Currency(0)) StartCashBill();
            return true;
        }
        if (up) { txtiCard->setFocus(); return true; }
        // Opened over a sale the amount stays settlement's, also when it is 0: the stored sale records its cash
        // part as the receipt's amount, so a receipt of any other amount would stand at the host unrecorded.
        if (m_fromSettlement && (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete
                                  || k->key() == Qt::Key_F10))
            return true;
        // Reached only when the dialog was not opened from settlement. It gives keyboards with
        // giSetKey 1 a way to type the minus of a cancellation.
        if (k->key() == Qt::Key_F10 && giSetKey == 1) { txtiGum->insert(QStringLiteral("-")); return true; }
    } else if (obj == txtiNo) {
        if (next) { txtiDate->setFocus(); return true; }
        if (up) { txtiGum->setFocus(); return true; }
    } else if (obj == txtiDate) {
        if (next) { StartCashBill(); return true; }
        if (up) { txtiNo->setFocus(); return true; }
    }
    return QDialog::eventFilter(obj, ev);
}

// Blocks until the dialog closes. The dialog is destroyed on return, which also gives the pad its
// former handlers back.
void ShowMoneyChk(bool fromSettlement)
{
    frmMoneyChk f(fromSettlement, QApplication::activeWindow());
    f.exec();
}

// Cancels a recorded receipt through the same path as a typed one, without showing the dialog. The
// amount is negated, so 20,000 becomes "-20000" and each network method takes its cancellation
// branch. miBusy is set by hand because StartCashBill and its amount question are passed over.
qint16 frmMoneyChk::CancelIssued(const PanMoneyRow &issued)
{
    txtiCard->setText(issued.PmoCardNo.trimmed());
    txtiGum->setText(QString::number(-issued.PmoHab.wholeTrunc()));
    txtiNo->setText(issued.PmoCmitNo.trimmed());
    txtiDate->setText(issued.PmoCmitDate.trimmed());
    MnyCancel0Opt->setChecked(true);
    miBusy = 1;
    const qint16 r = CashBillProc();
    closeScreen(false);
    return r;
}

bool gbCashReceiptCancels()
{
    // The networks whose methods can send a cancellation. KICC counts only with a sign pad, since
    // kiccLibrary() refuses negative amounts.
    return giSetVan == 2 || giSetVan == 5 || giSetVan == 7 || giSetVan == 8 || giSetVan == 9 || giSetVan == 10
        || (giSetVan == 1 && giSetSignPad == 1);
}

bool CancelCashReceiptAtHost(const PanMoneyRow &issued)
{
    // Only a positive receipt with an approval number can be taken back: negating a cancellation
    // would issue a new receipt.
    if (issued.PmoHab <= Currency() || issued.PmoCmitNo.trimmed().isEmpty() || !gbCashReceiptCancels()) return false;
    // Copied before the dialog exists, because its constructor already clears the row, both
    // numbers and giFormOk, and an approved cancellation would then overwrite them with its own
    // values.
    const PanMoneyRow money = gtPanMoney;
    const qint16 sss5 = gtPanChit.PctSss5;
    const QString idNo = gsMoneyIdNo, cmitNo = gsMoneyCmitNo;
    const qint16 formOk = giFormOk, fromPay = giMoneyChkFromPay;
    const DispMoney shown = gtDispMoney;
    qint16 r = -1;
    try {
        frmMoneyChk f(false, QApplication::activeWindow());
        r = f.CancelIssued(issued);
    } catch (const std::exception &e) {
        // The screen's settings could not be read: nothing was sent.
        LogFailure(QStringLiteral("현금영수증 거래취소"), DbFailure::fromException(e, QStringLiteral("CancelCashReceiptAtHost")));
    }
    // Put back after success, refusal and exception alike, and after the dialog is destroyed, so
    // the sale in progress keeps its own receipt. The caller learns of the cancellation only from
    // the returned value.
    gtPanMoney = money;
    gtPanChit.PctSss5 = sss5;
    gsMoneyIdNo = idNo;
    gsMoneyCmitNo = cmitNo;
    giFormOk = formOk;
    giMoneyChkFromPay = fromPay;
    gtDispMoney = shown;
    return r == 0;
}

// Shows the dialog outside a sale, with giMoneyChkFromPay held at 1 while it is open. True means
// that an approval was recorded.
bool ShowMoneyChkOnItsOwn()
{
    giFormOk = 0;
    giMoneyChkFromPay = 1;
    ShowMoneyChk(false);
    giMoneyChkFromPay = 0;
    if (giFormOk != 1) return false;
    // A row lacking its number or date is emptied, but the return value stays true, so a caller
    // has to look at gtPanMoney before using it.
    if (gtPanMoney.PmoCmitNo.isEmpty() || gtPanMoney.PmoCmitDate.isEmpty()) ClearPanMoney();
    return true;
}
