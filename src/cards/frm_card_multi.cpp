/*
 * Runs the card approval screen for a sale split over five slots, adding a grid with the caption,
 * card share, approval number and state of each. The constructor fills the grid from gtMultiGum
 * and empties the gtPanCard slots, except those marked in gtMultiCardKept. runDriver hands the run
 * to RunMultiCardDriver. readReply puts a reply into the result boxes and gtCardCmit, and
 * storeSlot copies those boxes into gtPanCard, so a slot's reply has to be read before the slot is
 * stored. Pad events and Esc end a wait through wakeWaiter.
 */
#include "cards/frm_card_multi.h"

#include "cards/card_driver.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "cards/multi_card_approval.h"
#include "cards/multi_card_rules.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_payments.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"

FrmCardMulti::FrmCardMulti(QWidget *parent) : CardScreen(parent, true)
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    // The cast is unchecked: the layout set up by CardScreen has to be a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *slotGrid = new QGridLayout;
    const char *heads[] = {"가맹점", "카드금액", "승인번호", "상태"};
    for (int c = 0; c < 4; ++c) slotGrid->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c);
    auto cell = [this](const QString &name, bool framed) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        if (framed) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
        }
        return l;
    };
    for (int k = 0; k < 5; ++k) {
        // Two digits with a leading zero: k = 3 gives "03", so the label is lblMultiGum03, while
        // lblCmitNo3 and lblGabu3 take the plain number.
        const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar(u'0'));
        lblPosMultiCardCompBigo[k] = cell(QStringLiteral("lblPosMultiCardCompBigo") + two, false);
        lblMultiGum[k] = cell(QStringLiteral("lblMultiGum") + two, true);
        lblMultiGum[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblCmitNo[k] = cell(QStringLiteral("lblCmitNo%1").arg(k), true);
        lblGabuSlot[k] = cell(QStringLiteral("lblGabu%1").arg(k), true);
        slotGrid->addWidget(lblPosMultiCardCompBigo[k], k + 1, 0);
        slotGrid->addWidget(lblMultiGum[k], k + 1, 1);
        slotGrid->addWidget(lblCmitNo[k], k + 1, 2);
        slotGrid->addWidget(lblGabuSlot[k], k + 1, 3);
    }
    slotGrid->setColumnStretch(0, 2);
    slotGrid->setColumnStretch(1, 2);
    slotGrid->setColumnStretch(2, 2);
    slotGrid->setColumnStretch(3, 1);
    // rowCount() is the first row past the base screen's own, so the slots go below its boxes.
    grid->addLayout(slotGrid, grid->rowCount(), 0, 1, 3);
    Seed = new QLineEdit(QStringLiteral("000000  0000000000000000"), this);
    Seed->setObjectName(QStringLiteral("Seed"));
    Seed->hide();
    SignSave = new QLineEdit(this);
    SignSave->setObjectName(QStringLiteral("SignSave"));
    SignSave->hide();

    // Load, the steps of this screen.
    lblPosMultiCardCompBigo[0]->setText(QStringLiteral("매장"));
    // Slot 0 is the shop and has a fixed caption; slots 1 to 4 read theirs from the settings
    // PosMultiCardCompBigo01 to 04.
    for (int k = 1; k < 5; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0'))));
    for (int k = 0; k < 5; ++k) {
        // A zero share shows as a blank label, not "0". shareOf later reads the amount back from
        // this text, so the label is data as well as display.
        const Currency share = gtMultiGum[k].CardGum;
        lblMultiGum[k]->setText(share.isZero() ? QString() : gsGumText(share, 0));
    }
    // Approvals held for a roll-back stay with the sale; every other slot starts empty.
    MultiCardKept &kept = gtMultiCardKept;
    for (int k = 0; k <= PanCardRows::MaxSlot; ++k) {
        // k < 5 is tested first because the loop runs to MaxSlot, while the label arrays have only
        // five entries.
        if (k < 5 && kept.held[size_t(k)]) {
            lblCmitNo[k]->setText(gtPanCard[k].PcdCmitNo);
            lblGabuSlot[k]->setText(QStringLiteral("Err"));
            continue;
        }
        gtPanCard[k] = PanCardSlot();
    }
    if (giSetVan == 1 && giSetSignPad == 1) {
        // The handler captures this and is stored in the shared KICC control, so the destructor
        // has to take it out again.
        kiccDscx().onEvent14 = [this](const QString &first, const QString &second) {
            if (first == QStringLiteral("A6") || first == QStringLiteral("A7")) {
                if (first == QStringLiteral("A7")) miKiccSigned = 1;
                fraSign->hide();
            }
            // Three characters of code 6 open the signature frame, but only if the card box holds
            // more than 16 characters, that is, more than a bare 16-digit number.
            if (second == QString(3, QChar(6)) && txtiCard->text().size() > 16) fraSign->show();
            // Each event wakes the waiting step, including one that matched neither test above.
            wakeWaiter();
        };
    }
    resize(width(), sizeHint().height());
}

FrmCardMulti::~FrmCardMulti()
{
    // Without this a later pad event would call into a destroyed screen. It is done for every
    // sign-pad setting, since clearing an empty handler does no harm.
    if (giSetVan == 1) kiccDscx().onEvent14 = nullptr;
}

void FrmCardMulti::runDriver() { RunMultiCardDriver(*this); }

void FrmCardMulti::escapeDuringRun()
{
    // Esc acts only while the run waits on the KIS pad; at other moments of a run it is ignored
    // here.
    if (!kisPadWait || giSetVan != 10) return;
    // The state is set before the wake-up, so the waiting step finds it when it resumes.
    miKisSign = 3;
    wakeWaiter();
}

// Works from the label text: "12,000" loses its comma and is read as 12000. The index is not
// checked, so k has to be 0 to 4.
Currency FrmCardMulti::shareOf(int k) const { return gcVal(gsStripChar(lblMultiGum[size_t(k)]->text(), QStringLiteral(","))); }

// Lets fiReadVanRecvData fill a copy of the boxes, cleans that copy, then writes it to the screen.
// A return of 0 is the success case, and only then is gtCardCmit updated here.
qint16 FrmCardMulti::readReply(const QByteArray &reply)
{
    VanResultBoxes boxes = resultBoxes();
    const qint16 r = fiReadVanRecvData(0, reply, screenValues(), boxes);
    if (giSetVan == 1 && giSetSignPad == 1) {
        for (QString *f : {&boxes.txtiDate, &boxes.txtiNo, &boxes.lblCardName, &boxes.lblBalName, &boxes.lblMeipCode,
                           &boxes.lblMeipName, &boxes.lblGaM})
            *f = f->trimmed();
        if (r == 0) gtCardCmit.gsCmitCardName = gtCardCmit.gsCmitCardName.trimmed();
    }
    // The number and date boxes of this screen hold digits only.
    boxes.txtiNo = gsDigitsOnly(boxes.txtiNo, 0);
    // The cleaning comes before setResultBoxes because storeSlot reads the number and date back
    // from the screen.
    boxes.txtiDate = gsDigitsOnly(boxes.txtiDate, 0);
    setResultBoxes(boxes);
    // Overwrites the number and date with their digits-only form, so gtCardCmit agrees with the
    // screen. The acquirer code is padded on the left to four characters: "12" becomes "000012",
    // and its right four are "0012".
    if (r == 0) {
        gtCardCmit.gsCmitNo = boxes.txtiNo;
        gtCardCmit.gsCmitDate = boxes.txtiDate;
        // The acquirer code as shown, letters and all.
        gtCardCmit.gsCmitMeipCode = (QStringLiteral("0000") + boxes.lblMeipCode.trimmed()).right(4);
    }
    return r;
}

void FrmCardMulti::storeSlot(int k)
{
    // Takes the approval from the screen's boxes, so they must still show the reply that belongs
    // to slot k.
    MultiSlotApproval a{txtiCard->text(), txtiNo->text(), txtiDate->text(), lblMeipCode->text(), lblMeipName->text(),
                        lblGaM->text()};
    MultiSlotContext ctx;
    ctx.workYear = giWorkYear;
    ctx.workMon = giWorkMon;
    ctx.workDay = giWorkDay;
    ctx.posNo = giSetPosNo;
    // gtMultiGum is read for slots 0 to 4 only; a higher slot keeps the context's initial shares.
    if (k < 5) {
        ctx.cardShare = gtMultiGum[k].CardGum;
        ctx.cashShare = gtMultiGum[k].MoneyGum;
    }
    ctx.danNo = gsRegChar(MultiSlotDanKey(giSetPosNo, k));
    ctx.now = QDateTime::currentDateTime();
    // The slot is filled before gfnSlotApproved is called, as the callback receives the finished
    // entry. The callback is optional and is skipped when unset.
    SetMultiCardSlot(gtPanCard, k, a, ctx);
    // The merchant's approval outlives a crash before the run ends.
    if (gfnSlotApproved) gfnSlotApproved(gtPanCard[k]);
}

void FrmCardMulti::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the edge lies on top of it.
    CardScreen::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Shadow), 2));
    // The pen is 2 wide and centred on the line; moving the rectangle in by 1 keeps its full width
    // inside the window.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ShowCardMulti(QWidget *parent)
{
    // With no parent given, the active modal window is used, so the screen stacks above the dialog
    // it was opened from.
    FrmCardMulti s(parent ? parent : QApplication::activeModalWidget());
    s.exec();
}
