/*
 * Takes the card payment waiting in gtCardCmit, shows it in edit boxes and confirms it as a manual
 * slip. The constructor fills the boxes from that record; afterwards filter() tidies a box when
 * its text changes, and eventFilter() moves the keyboard from box to box. Confirm() checks the
 * entry, asks for the card company code and hands both to ConfirmManualSlip, whose Confirmed
 * result is what closes the dialog as accepted. giSetVan sets the form of the date, and
 * giCardFromOiReturn decides whether the amount may be typed.
 */
#include "settlement/frm_card_ok.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/card_mask.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "settlement/card_company_codes.h"
#include "settlement/manual_slip.h"
#include "settlement/settlement_state.h"

frmCardOK::frmCardOK(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCardOK"));
    setWindowTitle(QStringLiteral("카드단순저장"));
    setModal(true);
    auto *f = new QFormLayout(this);
    auto make = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    txtDanNo = make("txtDanNo");
    txtDanNo->setEnabled(false);
    txtiCard = make("txtiCard");
    txtiHalbu = make("txtiHalbu");
    txtiHalbu->setMaxLength(2);
    txtiHalbu->setAlignment(Qt::AlignRight);
    txtiGum = make("txtiGum");
    txtiGum->setAlignment(Qt::AlignRight);
    gAttachMoneyEntry(txtiGum, moneyentry::requestAmount(true), this);
    txtiNo = make("txtiNo");
    txtiDate = make("txtiDate");
    txtiDate->setMaxLength(8);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdiOK = new QPushButton(QStringLiteral("확인"), this);
    cmdiOK->setObjectName(QStringLiteral("cmdiOK"));
    cmdExit = new QPushButton(QStringLiteral("종료"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // An auto-default button would be pressed by an Enter that reaches the dialog; here Enter has
    // to move between the boxes.
    for (QPushButton *b : {cmdiOK, cmdExit}) b->setAutoDefault(false);
    f->addRow(QString(), txtDanNo);
    f->addRow(QStringLiteral("카드번호"), txtiCard);
    f->addRow(QStringLiteral("할부개월"), txtiHalbu);
    f->addRow(QStringLiteral("승인금액"), txtiGum);
    f->addRow(QStringLiteral("승인번호"), txtiNo);
    f->addRow(QStringLiteral("승인일자"), txtiDate);
    f->addRow(Label1);
    f->addRow(cmdiOK, cmdExit);
    installEventFilter(this);
    // Connected before the boxes are filled below, so the stored values pass through filter() just
    // as typed ones do.
    for (QLineEdit *e : {txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate})
        connect(e, &QLineEdit::textChanged, this, [this, e] { filter(e); });
    connect(cmdiOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });

    // Cleared on opening, so a slip left without a confirmation does not show the result of an
    // earlier one.
    giCmitOk = 0;
    txtDanNo->setText(gsSetDanId);
    txtiGum->setText(gsCyText(gtCardCmit.gcCmitGum, 0));
    // Padded to two digits: 3 gives "003" and is shown as 03, 12 gives "0012" and is shown as 12.
    txtiHalbu->setText((QStringLiteral("00") + QString::number(gtCardCmit.giCmitHalbu)).right(2));
    txtiNo->setText(gtCardCmit.gsCmitNo);
    // With giSetVan 2 the last four characters, month and day, are shown: 250314 becomes 0314.
    // Label1 names the matching form.
    txtiDate->setText(giSetVan == 2 ? gtCardCmit.gsCmitDate.right(4) : gtCardCmit.gsCmitDate);
    Label1->setText(giSetVan == 2 ? QStringLiteral("0101(월일)") : QStringLiteral("010101(년월일)"));
    txtiCard->setFocus();
}

// setText() below emits textChanged again, and m_filtering stops that second call. Each way out
// past this guard has to reset it, or the boxes would no longer be filtered.
void frmCardOK::filter(QLineEdit *box)
{
    if (m_filtering || box->text().isEmpty()) return;
    m_filtering = true;
    const QString before = box->text();
    QString kept;
    if (box == txtiCard) {
        for (QChar c : before)
            if (c.isDigit() || c == u'=') kept += c;
        box->setText(gsCardBoxCut(kept));
        // The length tested is that of the text before filtering. Sixteen characters enable the
        // button, otherwise a "=" disables it, and other input leaves it as it was. F1 obeys the
        // same state.
        if (before.size() == 16) cmdiOK->setEnabled(true);
        else if (kept.contains(u'=')) cmdiOK->setEnabled(false);
    } else if (box == txtiGum) {
        // A minus counts in first place only: "-500" keeps it, "1-2" becomes "12".
        for (int i = 0; i < before.size(); ++i)
            if (before[i].isDigit() || (i == 0 && before[i] == u'-')) kept += before[i];
        // An amount handed over beyond the box's digits is shown as given (the slip stores what it shows).
        Currency v;
        if (kept != QStringLiteral("-") && !kept.isEmpty() && !Currency::parse(kept, v)) {
            m_filtering = false;
            return;
        }
        // Zero is shown as an empty box, so a lone 0 disappears, while a lone minus stays to wait
        // for its digits.
        const QString shown = v.isZero() ? (kept == QStringLiteral("-") ? kept : QString()) : gsGumText(v, 1);
        box->setText(shown);
        box->setCursorPosition(int(shown.size()));
    } else if (box == txtiHalbu) {
        // Kept as typed: what no slip's months are is refused in words when the slip is confirmed.
        m_filtering = false;
        return;
    } else {
        for (QChar c : before)
            if (c.isDigit()) kept += c;
        box->setText(kept);
        box->setCursorPosition(int(kept.size()));
    }
    m_filtering = false;
}

void frmCardOK::Confirm()
{
    // A value no slip holds is told before the card company is asked, and taken out of its box for the slip's own.
    const SlipRefusal refused = gtSlipEntryRefusal(ManualSlipEntry{txtiCard->text(), txtiHalbu->text(), txtiGum->text(), txtiNo->text(), txtiDate->text()},
                                                   giSetVan, QDate(giWorkYear, giWorkMon, giWorkDay));
    if (refused.box != SlipRefusal::None) {
        // A refusal that does not concern the months is taken to the date box.
        QLineEdit *box = refused.box == SlipRefusal::Halbu ? txtiHalbu : txtiDate;
        MsgBox(refused.text, vbExclamation, windowTitle());
        box->clear();
        activateWindow();
        box->setFocus();
        return;
    }
    const QString answer = gsInputBox(gsCardCompHelp(giSetVan), QStringLiteral("카드사입력"), QStringLiteral("0000"));
    const ManualSlipEntry e{txtiCard->text(), txtiHalbu->text(), txtiGum->text(), txtiNo->text(), txtiDate->text()};
    const SlipResult r = ConfirmManualSlip(e, answer, giSetVan);
    // These two results end without a message here, and the dialog stays open with its boxes as
    // typed.
    if (r == SlipResult::Stopped || r == SlipResult::Refused) return;
    if (r != SlipResult::Confirmed) {
        MsgBox(gsSlipMessage(r), vbOKOnly, windowTitle());
        return;
    }
    // The typed number leaves the screen with it: only the masked number is kept.
    txtiCard->clear();
    accept();
}

// Returning true consumes a key, returning false passes it on to the watched widget.
bool frmCardOK::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        // The value is selected when a box gains focus, so after a move by key the first digit
        // typed replaces the prefilled one.
        if (event->type() == QEvent::FocusIn)
            if (auto *e = qobject_cast<QLineEdit *>(watched)) e->selectAll();
        return QDialog::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    // A key that a box ignores travels on to the dialog, which is watched too; leaving it alone
    // here keeps it from being handled twice.
    if (watched == this) return false;
    if (key == Qt::Key_Escape) { reject(); return true; }
    if (key == Qt::Key_F1) {
        // F1 confirms when the sale's total is above zero and the button is enabled; otherwise the
        // key is swallowed without effect.
        if (gtPanChit.PctHab > Currency() && cmdiOK->isEnabled()) Confirm();
        return true;
    }
    const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == txtiCard && down) { txtiHalbu->setFocus(); return true; }
    if (watched == txtiHalbu) {
        if (down) { txtiGum->setFocus(); return true; }
        if (key == Qt::Key_Up) { txtiCard->setFocus(); return true; }
    }
    if (watched == txtiGum) {
        // In a credit collection Enter stays on the amount, and Down is the key that goes on to
        // the approval number.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (giCardFromOiReturn != 1) txtiNo->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) { txtiNo->setFocus(); return true; }
        if (key == Qt::Key_Up) { txtiHalbu->setFocus(); return true; }
        // The minus goes in at the caret, and filter() drops it again unless that is the first
        // place.
        if (key == Qt::Key_F10 && giSetKey == 1 && giCardFromOiReturn == 1) { txtiGum->insert(QStringLiteral("-")); return true; }
        // the amount is typed only when the slip serves a credit collection
        if (giCardFromOiReturn != 1 && !static_cast<QKeyEvent *>(event)->text().isEmpty()) return true;
    }
    if (watched == txtiNo) {
        if (down) { txtiDate->setFocus(); return true; }
        if (key == Qt::Key_Up) { txtiGum->setFocus(); return true; }
        // "=" and "." serve as 00 and 000 keys: 12 becomes 1200 or 12000, added at the end
        // wherever the caret is.
        if (key == Qt::Key_Equal) { txtiNo->setText(txtiNo->text() + QStringLiteral("00")); return true; }
        if (key == Qt::Key_Period) { txtiNo->setText(txtiNo->text() + QStringLiteral("000")); return true; }
    }
    if (watched == txtiDate) {
        if (down) { Confirm(); return true; }
        if (key == Qt::Key_Up) { txtiNo->setFocus(); return true; }
    }
    return false;
}
