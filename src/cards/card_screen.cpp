/*
 * Runs the modal card window: approval in mode 0, cancellation in mode 1, and the multi-merchant
 * run as a variant of approval. The opener leaves amount and approval in gtCardCmit; load copies
 * them into the boxes and hooks up the sign pad. A key or button reaches Commit, which checks the
 * input and starts the driver. While the driver waits in a nested event loop, pad events and
 * timers set a flag and wake it. What the boxes show is copied to a DispCard record along the way.
 * Leave, or at the latest the destructor, lets the devices go through unload.
 */
#include "cards/card_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/card_driver.h"
#include "cards/kicc_exchange.h"
#include "cards/kis_exchange.h"
#include "foundation/card_mask.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/money_entry.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "settlement/settlement_state.h"

namespace {

bool g_padCreated = false; // the KICC pad's creation step runs once a run

// Keeps the ASCII digits alone, so "12,500" gives "12500". A minus sign goes too: "-12,500" also
// gives "12500".
QString digitsOf(const QString &text)
{
    QString kept;
    for (QChar c : text)
        if (c.unicode() >= '0' && c.unicode() <= '9') kept += c;
    return kept;
}

} // namespace

CardScreen::CardScreen(qint16 m, QWidget *parent) : QDialog(parent), mode(m)
{
    build();
    load();
}

// Mode is fixed at 0, and `multi` is set before build and load run because both read it.
CardScreen::CardScreen(QWidget *parent, bool multiMerchant) : QDialog(parent), mode(0), multi(multiMerchant)
{
    build();
    load();
}

// Covers a window destroyed without passing through Leave; after Leave the call does nothing, as
// unload works once.
CardScreen::~CardScreen() { unload(); }

void CardScreen::runDriver() { RunCardDriver(*this); }

// Creates the widgets and connects their signals. One of cmdiCommit and cmdiCancel exists, by
// mode, and the other stays null, so code shared by both modes tests the pointer first. The
// connections are in place before load fills the boxes, which means the values handed over pass
// through filter as typed ones do.
void CardScreen::build()
{
    // `multi` is tested first, since that screen has mode 0 as well and would otherwise take the
    // approval screen's name.
    setObjectName(multi ? QStringLiteral("frmCardMulti") : mode == 0 ? QStringLiteral("frmCardChk") : QStringLiteral("frmDisCard"));
    setWindowTitle(QStringLiteral("카드승인/취소"));
    setModal(true);
    resize(mode == 0 ? 8670 / TwipsPerPixel : 8715 / TwipsPerPixel, mode == 0 ? 10395 / TwipsPerPixel : 10485 / TwipsPerPixel);

    auto *grid = new QGridLayout(this);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The window sees the box's keys and focus changes before the box does; eventFilter relies
        // on this.
        e->installEventFilter(this);
        return e;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    txtDanNo = edit("txtDanNo");
    txtDanNo->setEnabled(false);
    SetControlTag(txtDanNo, 1);
    txtiCard = edit("txtiCard");
    txtiHalbu = edit("txtiHalbu");
    txtiHalbu->setMaxLength(2);
    txtiHalbu->setAlignment(Qt::AlignRight);
    txtiHalbu->setPlaceholderText(QStringLiteral("공백은 일시불"));
    txtiGum = edit("txtiGum");
    txtiGum->setAlignment(Qt::AlignRight);
    txtiGum->setEnabled(false);
    gAttachMoneyEntry(txtiGum, moneyentry::requestAmount(false), this);
    chkSignNotUse = new QCheckBox(mode == 0 ? QStringLiteral("싸인패드사용안함(F12)") : QStringLiteral("싸인패드사용않함(F12)"), this);
    chkSignNotUse->setObjectName(QStringLiteral("chkSignNotUse"));
    chkSignNotUse->setEnabled(false);
    txtiNo = edit("txtiNo");
    txtiNo->setEnabled(false);
    txtiDate = edit("txtiDate");
    txtiDate->setEnabled(false);
    txtiDate->setMaxLength(8);
    Label1 = new QLabel(QStringLiteral("010101(년월일)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblGabu = label("lblGabu");
    lblBalCode = label("lblBalCode");
    lblBalName = label("lblBalName");
    lblMeipCode = label("lblMeipCode");
    lblMeipName = label("lblMeipName");
    lblGaM = label("lblGaM");
    lblCardName = label("lblCardName");
    lblMsg2 = label("lblMsg2");
    lblMsg2->setWordWrap(true);
    lblMsg2->setMinimumHeight(4 * fontMetrics().height());
    lblMsg2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblResult = label("lblResult");
    lblResult->hide();
    for (QLabel *code : {lblBalCode, lblMeipCode}) code->setFixedWidth(6 * fontMetrics().horizontalAdvance(u'0'));

    fraSign = new QFrame(this);
    fraSign->setObjectName(QStringLiteral("fraSign"));
    fraSign->setFrameShape(QFrame::Box);
    fraSignLbl = new QLabel(QStringLiteral("서명해주세요~~"), fraSign);
    fraSignLbl->setObjectName(QStringLiteral("fraSignLbl"));
    QFont big = fraSignLbl->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    fraSignLbl->setFont(big);
    fraSignLbl->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(fraSign))->addWidget(fraSignLbl);
    fraSign->hide();

    auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog an auto-default button would answer Enter pressed in a text box. With that
        // off and no focus on click, the boxes keep the keyboard and eventFilter alone decides
        // what Enter does.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        SetControlTag(b, 1); // an image on the original screen: never switched with the text boxes
        return b;
    };
    cmdiCommit = mode == 0 ? button(QStringLiteral("승인(F1)"), "cmdiCommit") : nullptr;
    cmdiCancel = mode == 1 ? button(QStringLiteral("취소(F2)"), "cmdiCancel") : nullptr;
    cmdiExit = button(QStringLiteral("종료(Esc)"), "cmdiExit");

    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *w, QWidget *w2 = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        if (w2) {
            grid->addWidget(w, row, 1);
            grid->addWidget(w2, row, 2);
        } else {
            grid->addWidget(w, row, 1, 1, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("단말기번호"), txtDanNo);
    addRow(QStringLiteral("카드번호"), txtiCard);
    addRow(QStringLiteral("할부개월"), txtiHalbu);
    addRow(QStringLiteral("승인금액"), txtiGum);
    grid->addWidget(chkSignNotUse, row++, 1, 1, 2);
    addRow(QStringLiteral("승인번호"), txtiNo);
    addRow(QStringLiteral("승인일자"), txtiDate, Label1);
    addRow(QStringLiteral("승인여부"), lblGabu);
    auto addPair = [&](const QString &caption, QLabel *code, QLabel *name) {
        // The code is a few digits; the name takes the rest of the row.
        auto *pair = new QHBoxLayout;
        pair->addWidget(code);
        pair->addWidget(name, 1);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addLayout(pair, row++, 1, 1, 2);
    };
    addPair(QStringLiteral("발 급 사"), lblBalCode, lblBalName);
    addPair(QStringLiteral("매 입 사"), lblMeipCode, lblMeipName);
    addRow(QStringLiteral("가 맹 점"), lblGaM);
    addRow(QStringLiteral("카 드 명"), lblCardName);
    grid->addWidget(lblMsg2, row++, 0, 1, 3);
    grid->addWidget(fraSign, row++, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mode == 0 ? cmdiCommit : cmdiCancel);
    buttons->addWidget(cmdiExit);
    grid->addLayout(buttons, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    installEventFilter(this);
    // textChanged fires for setText as well as for typing, so a box filled by code is filtered
    // too.
    for (QLineEdit *e : {txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate})
        connect(e, &QLineEdit::textChanged, this, [this, e] { filter(e); });
    // textEdited fires for the user's input but not for setText, so a refusal stands until the
    // card box is really typed into.
    connect(txtiCard, &QLineEdit::textEdited, this, [this] { m_cardRefused = false; });
    connect(mode == 0 ? cmdiCommit : cmdiCancel, &QPushButton::clicked, this, [this] { Commit(); });
    Timer1.setSingleShot(true);
    // The flag is set before the waiter is woken: waitForEvent returns no reason, and the flag is
    // how its caller tells a timeout from a pad event.
    connect(&Timer1, &QTimer::timeout, this, [this] {
        miSignTimeOut = 1;
        Timer1.stop();
        wakeWaiter();
    });
    awaitLimit.setSingleShot(true);
    // The customer gets the whole of the owner's seconds to sign: a coarse timer may end them early.
    awaitLimit.setTimerType(Qt::PreciseTimer);
    connect(&awaitLimit, &QTimer::timeout, this, [this] {
        miAwaitTimedOut = 1;
        wakeWaiter();
    });
}

// Brings the screen to its starting state from settings and gtCardCmit. The order matters: the
// sign setting is read before signDecision uses it, and the sign decision is made before the KICC
// pad is opened according to it.
void CardScreen::load()
{
    if (!multi) giCmitOk = 0; // the multi-merchant screen leaves the single-card flag alone
    giCardEscDone = 0;
    miCmitBusy = 0;
    SetDispCardPanel(mode == 1, true);
    giSetSignNotUse = qint16(gcVal(GetPosSetting(QStringLiteral("giSetSignNotUse"))).wholeTrunc());
    chkSignNotUse->setChecked(giSetSignNotUse != 0);
    txtDanNo->setText(gsSetDanId);
    const CardCmitRec &c = gtCardCmit;
    if (mode == 0) {
        txtiGum->setText(gsCyText(c.gcCmitGum, 0));
        signDecision(c.gcCmitGum);
        // The multi-merchant run replaces what signDecision just set: an amount up to the limit
        // goes unsigned whatever giSetSign0 says. With a limit of 50,000, an amount of 30,000 and
        // giSetSign0 at 1, signDecision leaves miSign0 at 1; here it becomes 0 and miSignNot
        // becomes 1.
        if (multi) miSign0 = 0, miSignNot = (giSetSignNotUse != 0 || c.gcCmitGum.abs() <= Currency(qint64(glRegInt(QStringLiteral("PosCardSignNotGum"))))) ? 1 : 0;
        // Strictly above: 50,000 gives 0 and 50,001 gives 1.
        miSignBig = c.gcCmitGum.abs() > Currency(50000) ? 1 : 0;
        // Two digits in the box: 0 shows as "00", 3 as "03" and 12 as "12".
        txtiHalbu->setText((QStringLiteral("00") + QString::number(c.giCmitHalbu)).right(2));
    } else {
        txtiGum->setText(gsCyText(c.gcCmitGum, 0));
        txtiHalbu->setText((QStringLiteral("00") + QString::number(c.giCmitHalbu)).right(2));
        // Handed over by the opener, the number keeps its letters: only typing is held to digits.
        txtiNo->setText(c.gsCmitNo.trimmed());
        signDecision(c.gcCmitGum);
        miSignBig = c.gcCmitGum.abs() > Currency(50000) ? 1 : 0;
        // The date is cut to the length the network's box shows: from yyyyMMdd, network 10 keeps
        // yyMMdd and network 2 keeps MMdd. The others get it whole.
        txtiDate->setText(giSetVan == 10 ? c.gsCmitDate.right(6) : giSetVan == 2 ? c.gsCmitDate.right(4) : c.gsCmitDate);
    }
    // Opened from the return screen, the cashier types the amount, and for a cancellation the
    // approval number and date too. Otherwise these boxes stay disabled as build left them and
    // show what the opener handed over.
    if (giCardFromOiReturn == 1 && !multi) {
        txtiGum->setEnabled(true);
        if (mode == 1) {
            txtiNo->setEnabled(true);
            txtiDate->setEnabled(true);
        }
    }
    if (giSetVan == 1 && giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        if (!g_padCreated) {
            g_padCreated = true;
            pad.setProperty(3, pad.property(4).toInt());
            pad.setProperty(37, 2);
        }
        if (miSignNot == 0) OpenKiccSignPad(pad);
        // The two arguments are judged separately. "A7" as the first marks the signature as given,
        // hides the prompt and stops the limit. Three characters of code 6 as the second, with
        // more than 16 characters in the card box, show the prompt and start the limit. The waiter
        // is woken in either case, and also for an event that matches neither, so it must look at
        // the flags.
        pad.onEvent14 = [this](const QString &first, const QString &second) {
            if (first == QStringLiteral("A7")) {
                miKiccSigned = 1;
                fraSign->hide();
                awaitLimit.stop();
            }
            if (second == QString(3, QChar(6)) && txtiCard->text().size() > 16) {
                fraSign->show();
                miAwaitTimedOut = 0;
                const qint32 secs = glRegInt(QStringLiteral("PosCardSignWaitSec"));
                // awaitLimitMs wins when it is set; otherwise the setting counts in seconds. A
                // setting of 30 gives 30,000 ms, while 0 or a negative value falls back to 120
                // seconds.
                awaitLimit.start(awaitLimitMs > 0 ? awaitLimitMs : 1000 * (secs > 0 ? secs : 120));
            }
            wakeWaiter();
        };
    } else if (giSetVan == 5 && giSetSignPad == 1) {
        QByteArray buffer(51, '\0');
        smartroSignLib().SMT_Dongle_Initial(2, buffer);
    }
    if (giSetVan == 10) {
        KisvanMs3Control &kis = kisvanMs3();
        // The cancellation screen does not listen to the pad's errors.
        if (mode == 0) kis.onEvent9 = [this] {
            MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다."), vbCritical, QStringLiteral("싸인패드오류"));
            miKisSign = 2;
            wakeWaiter();
        };
        // Builds the fixed-width texts the control wants for the signature. Card text is padded
        // with zeros or cut to 20 characters and the terminal ID to 16. The deal text has 30:
        // counter 3, count 6, "000", date 6, amount 12. Counter 2, count 15 and 12,500 won give
        // "002", "000015", "000", the date and "000000012500". The numbers are padded but not cut,
        // so a larger one would lengthen the text.
        kis.onEvent14 = [this] {
            const QString card = (txtiCard->text() + QString(20, u'0')).left(20) + (gsSetDanId + QString(16, u'0')).left(16);
            const QString deal = QStringLiteral("%1").arg(giSetPosNo, 3, 10, QChar(u'0'))
                               + QStringLiteral("%1").arg(gcSetCdCount.wholeTrunc(), 6, 10, QChar(u'0')) + QStringLiteral("000")
                               + QDate::currentDate().toString(QStringLiteral("yyMMdd"))
                               + QStringLiteral("%1").arg(gcVal(gsStripChar(txtiGum->text(), QStringLiteral(","))).wholeTrunc(), 12, 10, QChar(u'0'));
            kisvanMs3().call(9, {card, deal, KisSignImage()});
            // Set after the call has been made and before the wake, so the waiter finds the
            // signature step finished.
            miKisSign = 1;
            wakeWaiter();
        };
    }
    giDispSignPlease = 0;
    if (cmdiCommit) cmdiCommit->setEnabled(approveKeyWorks());
    if (giSetVanDan != 0) fraSignLbl->setText(QStringLiteral("카드삽입하세요!"));
    // Sets the length alone, 10 seconds unless timer1Ms says otherwise; the timer is not started
    // here.
    Timer1.setInterval(timer1Ms > 0 ? timer1Ms : 10000);
    // From here the window's own keys work. reject and closeEvent also read this flag: while it is
    // false they treat the screen as being in a run and do not close it.
    keyPreview = true;

    // Activation.
    if (giSetVan == 2) Label1->setText(QStringLiteral("0101(월일)"));
    else if (giSetVan == 6 || (mode == 1 && giSetVan == 10)) Label1->setText(QStringLiteral("010101(년월일)"));
    txtDanNo->setText(gsSetDanId);
    // With a card terminal the card is not entered here: the box gets sixteen zeros so that it is
    // not empty, and the focus starts at the instalment box.
    if (giSetVanDan != 0) {
        txtiCard->setText(QString(16, u'0'));
        txtiHalbu->setFocus();
    } else {
        txtiCard->setFocus();
    }
}

// Undoes load once, whichever of Leave and the destructor comes first. The pad controls are shared
// and outlive the window, and their handlers capture it, so they must be cleared before the window
// goes. giSetVan and giSetSignPad are expected to read as they did in load, because they pick
// which handlers are cleared.
void CardScreen::unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    miCmitBusy = 0;
    Timer1.stop();
    awaitLimit.stop();
    if (giSetVan == 1 && giSetSignPad == 1) {
        if (miSignNot == 0) kiccDscx().setProperty(15, false);
        kiccDscx().onEvent14 = nullptr;
    }
    if (giSetVan == 10) {
        kisvanMs3().onEvent9 = nullptr;
        kisvanMs3().onEvent14 = nullptr;
    }
    SetDispCardPanel(mode == 1, false);
    giDispSignPlease = 0;
    // The card box is the only place track text lived.
    m_filtering = true;
    txtiCard->clear();
    m_filtering = false;
}

// Sets miSignNot and miSign0 from the amount's size, whatever its sign. Above the limit the
// setting alone decides. At or below it, giSetSign0 at 0 drops the signature, while any other
// value leaves miSignNot to the setting and marks miSign0. With a limit of 50,000, an amount of
// 30,000 gives miSignNot 1 in the first case and miSign0 1 in the second; 60,000 leaves miSign0 at
// 0.
void CardScreen::signDecision(Currency amount)
{
    miSignNot = giSetSignNotUse;
    miSign0 = 0;
    const Currency limit(qint64(glRegInt(QStringLiteral("PosCardSignNotGum"))));
    if (amount.abs() <= limit) {
        if (giSetSign0 == 0) miSignNot = 1;
        else miSign0 = 1;
    }
}

// Flips the saved value, not the one in memory, then saves it back and decides again for the
// amount now in the box. Any saved value other than 0 turns into 0.
void CardScreen::toggleSignNotUse()
{
    const qint16 stored = qint16(gcVal(GetPosSetting(QStringLiteral("giSetSignNotUse"))).wholeTrunc());
    giSetSignNotUse = stored == 0 ? 1 : 0;
    chkSignNotUse->setChecked(giSetSignNotUse == 1);
    SavePosSetting(QStringLiteral("giSetSignNotUse"), giSetSignNotUse == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    signDecision(gcTextToGum(txtiGum->text()));
}

// Each mode has its own record, so a cancellation does not overwrite what the approval screen
// showed. The multi-merchant screen shares the approval's.
static DispCard &mirrorOf(qint16 mode) { return mode == 0 ? gtDispCard : gtDispCardCancel; }

// Cleans a box's text and copies the result to the mirror. m_filtering stops the setText calls
// inside from entering again, so every way out after it is set must clear it. An emptied box
// returns at once, and the mirror keeps the last value it had.
void CardScreen::filter(QLineEdit *box)
{
    if (m_filtering || box->text().isEmpty()) return;
    DispCard &m = mirrorOf(mode);
    const QString before = box->text();
    m_filtering = true;
    if (box == txtiCard) {
        // "=" stays besides the digits because it separates the card number from the rest in track
        // text.
        QString kept;
        for (QChar c : before)
            if ((c.unicode() >= '0' && c.unicode() <= '9') || c == u'=') kept += c;
        kept = gsCardBoxCut(kept);
        if (kept != before) {
            box->setText(kept);
            box->setCursorPosition(int(kept.size()));
        }
        // The mirror gets the masked form; the full text stays in the box.
        if (!kept.isEmpty()) m.txtiCard = gsMaskCardEntry(kept);
    } else if (box == txtiGum) {
        // An amount handed over beyond the box's nine digits stays as given; the approve action refuses it.
        Currency v;
        if (!Currency::parse(digitsOf(before), v)) {
            m_filtering = false;
            return;
        }
        // Zero shows as an empty box, so typing a lone "0" leaves nothing, and the mirror keeps
        // the amount it had.
        const QString shown = v.isZero() ? QString() : gsGumText(v, 1);
        if (shown != before) {
            box->setText(shown);
            box->setCursorPosition(int(shown.size()));
        }
        if (!shown.isEmpty()) m.txtiGum = gcTextToGum(shown);
    } else if (box == txtiNo) {
        m.txtiNo = before;
    } else {
        const QString kept = digitsOf(before);
        if (kept != before) {
            box->setText(kept);
            box->setCursorPosition(int(kept.size()));
        }
        // The instalment and date boxes share this branch and differ in the mirror field they
        // fill.
        if (!kept.isEmpty()) (box == txtiHalbu ? m.txtiHalbu : m.txtiDate) = kept;
    }
    m_filtering = false;
}

// The amount with the sign a request carries: "12,500" gives 12,500 for an approval and -12,500
// for a cancellation. The mode alone supplies the sign, because filter has already dropped any
// minus from the box.
Currency CardScreen::asked() const
{
    const Currency amount = gcVal(gsStripChar(txtiGum->text(), QStringLiteral(",")));
    return mode == 1 ? -amount : amount;
}

// A copy taken at the moment of the call; later changes to the screen do not reach it. Unlike the
// mirror, it holds the card text unmasked.
VanScreenValues CardScreen::screenValues() const
{
    VanScreenValues v;
    v.txtiCard = txtiCard->text();
    v.txtiHalbu = txtiHalbu->text();
    v.txtiGum = txtiGum->text();
    v.txtiNo = txtiNo->text();
    v.txtiDate = txtiDate->text();
    v.miSignNot = miSignNot;
    v.msSmtSignData = msSmtSignData;
    v.msSmtSign32 = msSmtSign32;
    v.msSmtSign50 = msSmtSign50;
    v.miSmtNoSign = miSmtNoSign;
    v.cancellation = mode == 1;
    return v;
}

VanResultBoxes CardScreen::resultBoxes() const
{
    // The values follow the field order of VanResultBoxes; a change there has to be made here too.
    return {txtiDate->text(), txtiNo->text(), lblCardName->text(), lblMsg2->text(), lblBalName->text(),
            lblMeipCode->text(), lblMeipName->text(), lblGaM->text()};
}

// Writes back the same eight values resultBoxes reads. The filter is held off while number and
// date are set, so they appear exactly as given, without the date being reduced to digits. mirror
// then copies everything in one go.
void CardScreen::setResultBoxes(const VanResultBoxes &b)
{
    m_filtering = true;
    txtiDate->setText(b.txtiDate);
    txtiNo->setText(b.txtiNo);
    m_filtering = false;
    lblCardName->setText(b.lblCardName);
    lblMsg2->setText(b.lblMsg2);
    lblBalName->setText(b.lblBalName);
    lblMeipCode->setText(b.lblMeipCode);
    lblMeipName->setText(b.lblMeipName);
    lblGaM->setText(b.lblGaM);
    mirror();
}

void CardScreen::setGabu(const QString &text)
{
    lblGabu->setText(text);
    mirror();
}

void CardScreen::focusCardBox()
{
    if (txtiCard->isEnabled()) txtiCard->setFocus();
}

// Marks the card as refused, which makes Enter in the card box stay there until another card is
// typed.
void CardScreen::cardRefused()
{
    m_cardRefused = true;
    focusCardBox();
}

// Number and date are copied when there is something in them, so an empty box does not wipe what
// the mirror holds. The labels are copied even when blank, which clears old results.
void CardScreen::mirror()
{
    // The result labels follow their captions at once (lblBalName too).
    DispCard &m = mirrorOf(mode);
    if (!txtiNo->text().trimmed().isEmpty()) m.txtiNo = txtiNo->text();
    if (!txtiDate->text().isEmpty()) m.txtiDate = txtiDate->text();
    m.lblCardName = lblCardName->text();
    m.lblGabu = lblGabu->text();
    m.lblMsg2 = lblMsg2->text();
    m.lblBalCode = lblBalCode->text();
    m.lblBalName = lblBalName->text();
    m.lblMeipCode = lblMeipCode->text();
    m.lblMeipName = lblMeipName->text();
    m.lblGaM = lblGaM->text();
    m.lblResult = lblResult->text();
}

// Blocks its caller but keeps the window handling events until wakeWaiter ends the loop. It gives
// no reason for waking; the caller reads miSignTimeOut, miAwaitTimedOut, miKiccSigned or
// miKisSign. Since keys and clicks still arrive meanwhile, Commit, reject and closeEvent have to
// check miCmitBusy.
void CardScreen::waitForEvent()
{
    QEventLoop loop;
    m_wait = &loop;
    loop.exec();
    m_wait = nullptr;
}

// With nobody waiting this does nothing and the wake is not remembered. What happened is then
// known from the flag alone.
void CardScreen::wakeWaiter()
{
    if (m_wait) m_wait->quit();
}

// Passes the request through its checks and then runs the driver. Each check returns before
// miCmitBusy is set, so a refused attempt leaves the screen ready for the next.
void CardScreen::Commit()
{
    // A key pressed during the driver's nested event loop can lead here again; the run in progress
    // goes on alone.
    if (miCmitBusy == 1) return;
    // An amount no network's request can carry never leaves the screen.
    const QString digits = digitsOf(txtiGum->text());
    Currency amount;
    // An empty box passes this check. Digits that do not parse, or an amount above the limit, are
    // refused with a message.
    if (!digits.isEmpty() && (!Currency::parse(digits, amount) || amount > gcCardAmountLimit())) {
        MsgBox(QStringLiteral("승인금액이 잘못되었습니다."), vbOKOnly, windowTitle());
        return;
    }
    if (mode == 1 && !multi && !cancelGivenHere()) return;
    // The hook is optional and asked for single cards; when it answers false the run ends here
    // without a message of its own.
    if (!multi && gfnCardBeforeAsk && !gfnCardBeforeAsk(*this)) return;
    miCmitBusy = 1;
    // Neither the key nor the button starts a second run while this one goes on.
    if (cmdiCommit) cmdiCommit->setEnabled(false);
    runDriver();
    miCmitBusy = 0;
    // Worked out anew, not simply switched on, because the sale's amount may no longer be above
    // zero after the run.
    if (cmdiCommit) cmdiCommit->setEnabled(approveKeyWorks());
}

bool CardScreen::cancelGivenHere()
{
    // The approval goes back only through the terminal that gave it: another counter's is refused before any
    // journal entry or request.
    const QString no = txtiNo->text().trimmed();
    // The last argument picks what the cashier is told to do at the other counter: the pay-back
    // normally, the cancellation when this screen was opened from the return screen.
    return gbCancelGivenHere(false, {CancelNamed{QStringLiteral("승인번호 %1").arg(no), no, txtiDate->text()}}, QStringLiteral("취소불가"),
                             giCardFromOiReturn != 1);
}

// False on the cancellation screen and for a sale amount of zero or below. F1 and the approve
// button both follow it.
bool CardScreen::approveKeyWorks() const { return mode == 0 && gtPanChit.PctHab > Currency(); }

// Closes the screen and hands the focus back to the opener. giCardEscDone, reset in load, makes a
// second call harmless. The dialog result is Rejected even after an approval, so the opener must
// judge by the shared card record.
void CardScreen::Leave()
{
    if (giCardEscDone == 1) return;
    giCardEscDone = 1;
    if (multi && giSetVan == 10) miKisSign = 3;
    if (mode == 0 && giSetSignPad == 1) {
        if (kiccDscx().property(15).toBool()) kiccDscx().setProperty(15, false);
        QApplication::restoreOverrideCursor();
    }
    unload();
    QDialog::done(QDialog::Rejected);
    // Tells the opener's hook whether a card result is at hand: approval number and card number
    // must both be filled.
    const bool cardResult = !gtCardCmit.gsCmitNo.isEmpty() && !gtCardCmit.gsCmitCardNo.isEmpty();
    const auto &back = giCardFromOiReturn == 1 ? gfnOiReturnCardEscFocus : gfnSettleCardEscFocus;
    if (back) back(cardResult);
}

void CardScreen::reject()
{
    // Esc reaching the window while the driver runs, or a close from the window system: as Esc.
    if (miCmitBusy == 1 || !keyPreview) {
        escapeDuringRun();
        return;
    }
    Leave();
}

void CardScreen::closeEvent(QCloseEvent *event)
{
    if (miCmitBusy == 1 || !keyPreview) {
        event->ignore();
        return;
    }
    // A close while idle becomes Leave, so the devices are released and the focus hook runs. The
    // event itself is ignored because Leave has already ended the dialog; once unloaded, a close
    // goes through.
    if (!m_unloaded) {
        event->ignore();
        Leave();
        return;
    }
    QDialog::closeEvent(event);
}

// Enter or Down in the instalment box. From the return screen it moves on to the amount; otherwise
// it starts the run when the sale fits the mode. An approval needs a total above zero. A
// cancellation needs an approval number, an amount other than zero and a total below zero.
void CardScreen::halbuEnter()
{
    if (giCardFromOiReturn == 1) {
        if (txtiGum->isEnabled()) txtiGum->setFocus();
        return;
    }
    const PanChitRow &h = gtPanChit;
    if (mode == 0) {
        if (h.PctHab > Currency()) Commit();
        else MsgBox(QStringLiteral("승인금액이 잘못되었습니다."), vbOKOnly, windowTitle());
        return;
    }
    const CardCmitRec &c = gtCardCmit;
    if (!c.gsCmitNo.isEmpty() && !c.gcCmitGum.isZero() && h.PctHab < Currency()) {
        Commit();
    } else if (h.PctGum > Currency()) {
        // A positive sale on the cancellation screen is passed over without a message.
        return;
    } else {
        MsgBox(QStringLiteral("승인번호 또는 승인금액이 잘못되었습니다.\n승인번호 : ") + c.gsCmitNo + QStringLiteral("\n승인금액 : ")
               + gsCyText(c.gcCmitGum, 0) + QStringLiteral(" , ") + gsCyText(h.PctHab, 0), vbOKOnly, windowTitle());
    }
}

// From the return screen all four boxes, card, number, amount and date, must be filled; with one
// empty, Enter does nothing and gives no message.
void CardScreen::dateEnter()
{
    if (giCardFromOiReturn == 1) {
        if (!txtiCard->text().isEmpty() && !txtiNo->text().isEmpty() && !txtiGum->text().isEmpty()
            && !txtiDate->text().isEmpty())
            Commit();
        return;
    }
    const CardCmitRec &c = gtCardCmit;
    if (!c.gsCmitNo.isEmpty() && !c.gcCmitGum.isZero() && gtPanChit.PctGum < Currency()) Commit();
}

// Handles keys in layers: the window's keys first, then those of the box that has the focus. True
// swallows the key, false lets the box treat it as usual. Keys seen on the window itself are
// passed on, so just those aimed at a box are handled here.
bool CardScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Put off until the focus change is over, because a mouse click sets the cursor afterwards
        // and would undo the selection. The box is the timer's context, so nothing runs if it has
        // been destroyed.
        if (auto *e = qobject_cast<QLineEdit *>(watched)) QTimer::singleShot(0, e, [e] { e->selectAll(); });
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched == txtiGum) {
        miSignNot = giSetSignNotUse;
        if (gcTextToGum(txtiGum->text()).abs() <= Currency(qint64(glRegInt(QStringLiteral("PosCardSignNotGum")))))
            miSignNot = 1;
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    // Key preview: the window's keys first, and none at all while the driver runs.
    if (watched != this) {
        if (!keyPreview) {
            if (key == Qt::Key_Escape) escapeDuringRun();
            // Other keys go on to the box during a run, skipping the box rules further down.
            return key == Qt::Key_Escape || key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F12;
        }
        if (key == Qt::Key_Escape) {
            Leave();
            return true;
        }
        if (key == Qt::Key_F1) {
            // On the cancellation screen F1 is swallowed without effect, since approveKeyWorks is
            // false there.
            if (approveKeyWorks()) Commit();
            return true;
        }
        if (key == Qt::Key_F2) {
            // An approval kept from a store that failed is cancelled while its sale is still positive: the
            // amount handed over is then the cancellation's own, below 0, and the key does what the button does.
            const bool cancellation = gtPanChit.PctHab < Currency() || gtCardCmit.gcCmitGum < Currency();
            // With a sale total of 10,000 and a handed-over amount of -10,000, the second half of
            // the test alone lets the cancellation through.
            if (mode == 1 && !gtCardCmit.gsCmitNo.isEmpty() && cancellation) Commit();
            return true;
        }
        if (key == Qt::Key_F12) {
            toggleSignNotUse();
            return true;
        }
    } else {
        return false;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool down = key == Qt::Key_Down;
    if (watched == txtiCard && (enter || down)) {
        // Enter after a refusal acknowledges it: the keys stay for the next card.
        if (giSetVanDan == 0 && m_cardRefused) {
            // Selecting the text lets the next card replace the refused one; that input also
            // clears m_cardRefused, after which Enter moves on again.
            txtiCard->selectAll();
            return true;
        }
        txtiHalbu->setFocus();
        return true;
    }
    if (watched == txtiHalbu) {
        if (enter || down) {
            halbuEnter();
            return true;
        }
        if (key == Qt::Key_Up) {
            txtiCard->setFocus();
            return true;
        }
    }
    if (watched == txtiGum) {
        if (enter || down) {
            if (giCardFromOiReturn == 1) {
                if (mode == 0) Commit();
                else txtiNo->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Up) {
            txtiHalbu->setFocus();
            return true;
        }
        // Outside the return screen the amount is not for typing: keys that produce text are
        // swallowed, while those without text still reach the box.
        if (giCardFromOiReturn != 1 && !ke->text().isEmpty()) return true;
    }
    if (watched == txtiNo) {
        if ((enter || down) && txtiDate->isEnabled()) {
            txtiDate->setFocus();
            return true;
        }
        if (key == Qt::Key_Up && txtiGum->isEnabled()) {
            txtiGum->setFocus();
            return true;
        }
        // "=" appends two zeros and "." three, so "12" becomes "1200" or "12000". Both are handled
        // ahead of the digit test below, which would swallow them.
        if (key == Qt::Key_Equal) {
            txtiNo->setText(txtiNo->text() + QStringLiteral("00"));
            return true;
        }
        if (key == Qt::Key_Period) {
            txtiNo->setText(txtiNo->text() + QStringLiteral("000"));
            return true;
        }
        // Typing keeps to digits.
        const QString t = ke->text();
        // A printable character other than 0 to 9 is swallowed. Backspace and other control
        // characters are not printable and still reach the box.
        if (!t.isEmpty() && t[0].isPrint() && !(t[0].unicode() >= '0' && t[0].unicode() <= '9')) return true;
    }
    if (watched == txtiDate) {
        if (key == Qt::Key_Up && txtiNo->isEnabled()) {
            txtiNo->setFocus();
            return true;
        }
        if (mode == 1 && (enter || down)) {
            dateEnter();
            return true;
        }
    }
    return false;
}

// Blocks until the screen is left. gtCardCmit must be filled before the call, because the
// constructor loads from it. Without a parent the window belongs to the active modal window, if
// there is one.
void ShowCardChk(QWidget *parent)
{
    CardScreen s(0, parent ? parent : QApplication::activeModalWidget());
    s.exec();
}

// The cancellation counterpart: gtCardCmit must already name the approval to take back, with its
// number, date and amount, unless the cashier types them from the return screen.
void ShowDisCard(QWidget *parent)
{
    CardScreen s(1, parent ? parent : QApplication::activeModalWidget());
    s.exec();
}
