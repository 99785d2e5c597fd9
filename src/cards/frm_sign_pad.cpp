/*
 * Asks the NICE pad for a signature and polls it from a timer until it reports an outcome or the
 * cashier cancels. The constructor opens the exchange, sends the prompt and starts the timer; Tick
 * then ends the dialog, while Confirm only tells the pad to finish. The outcome is left in the
 * globals giSignPadResult and gsSignData, which the caller reads after the dialog has closed.
 */
#include "cards/frm_sign_pad.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"
#include "settlement/settlement_state.h"

namespace {
const QString kPrompt = QString(29, u' ') + QStringLiteral("서명해주세요!!!");
}

frmSignPad::frmSignPad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSignPad"));
    setWindowTitle(QStringLiteral("서명하세요!! (나이스)"));
    setModal(true);
    // Sizes and positions are in twips and are divided down to pixels.
    setFixedSize(5370 / TwipsPerPixel, 3825 / TwipsPerPixel);
    auto *sign = new QFrame(this);
    sign->setObjectName(QStringLiteral("Sign"));
    sign->setFrameShape(QFrame::Box);
    sign->setGeometry(2, 2, 5325 / TwipsPerPixel, 3075 / TwipsPerPixel);
    QFont f(QStringLiteral("굴림체"), 14);
    f.setBold(true);
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(f);
    cmdOK->setGeometry(3210 / TwipsPerPixel, 3180 / TwipsPerPixel, 975 / TwipsPerPixel, 525 / TwipsPerPixel);
    CmdCancel = new QPushButton(QStringLiteral("취소"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setFont(f);
    CmdCancel->setGeometry(4290 / TwipsPerPixel, 3180 / TwipsPerPixel, 975 / TwipsPerPixel, 525 / TwipsPerPixel);
    for (QPushButton *b : {cmdOK, CmdCancel}) b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    installEventFilter(this);
    // Key events go to the focused child, so the filter sits on each child as well as on the
    // window. Otherwise Esc would reach QDialog's own handling, which closes the window without
    // sending the pad its cancel calls.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, [this] { Tick(); });

    // The result is a global and may still hold the last signature's value.
    giSignPadResult = 0;
    SignPosControl &pad = signPos();
    pad.call(3, {qint16(giSetSignPortNo), 115200});
    // Polling starts only if the pad accepts the prompt with a value of at least 1; otherwise call
    // 4 is made at once.
    if (pad.call(5, {qint16(66), kPrompt}).toInt() >= 1) {
        Timer1.start();
    } else {
        MsgBox(QStringLiteral("사인패드 연결에 실패했습니다."), vbOKOnly, windowTitle());
        pad.call(4);
    }
}

void frmSignPad::Tick()
{
    SignPosControl &pad = signPos();
    status = qint16(pad.call(1).toInt());
    // Cleared on each poll, so gsSignData holds something only after status 1.
    gsSignData.clear();
    // After a cancel, a late tick must not turn the result into 1 or accept the dialog.
    if (giSignPadResult == 2) return;
    if (status == 1) {
        Timer1.stop();
        pad.call(4);
        // Fetched after call 4 and before done(), so the data is in place when the caller resumes.
        gsSignData = pad.call(10, {qint32(1)}).toString();
        giSignPadResult = 1;
        done(QDialog::Accepted);
    } else if (status <= 0) {
        // The timer stops before the message box, whose own event loop would otherwise keep firing
        // Tick. A status of 2 or more matches neither branch, so polling goes on.
        Timer1.stop();
        MsgBox(QStringLiteral("서명처리가 되지 않았습니다."), vbCritical, windowTitle());
        pad.call(4);
        // Failure also gives 1, with gsSignData empty; the empty data is what sets it apart from a
        // signature.
        giSignPadResult = 1;
        done(QDialog::Accepted);
    }
}

// Does not close the window. The timer keeps running, and a later Tick collects the signature once
// the pad reports status 1.
void frmSignPad::Confirm()
{
    giSignPadResult = 1;
    signPos().call(6);
}

// Stops polling first, then marks the result as 2 before calling the pad, so no tick can report a
// finished signature in between.
void frmSignPad::Cancel()
{
    Timer1.stop();
    giSignPadResult = 2;
    signPos().call(7);
    signPos().call(4);
    done(QDialog::Rejected);
}

bool frmSignPad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSignPad::closeEvent(QCloseEvent *event)
{
    // A close from the title bar: as Cancel, so the pad's request is not left open.
    if (isVisible() && giSignPadResult != 2 && result() == 0) {
        // The event is ignored because Cancel closes the window through done(). Cancel also sets
        // the result to 2, so a further close event goes to the base class and the pad is not
        // cancelled twice.
        event->ignore();
        Cancel();
        return;
    }
    QDialog::closeEvent(event);
}
