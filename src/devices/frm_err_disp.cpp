/*
 * Shows two global texts in large type in a modal dialog that ignores every key but Esc. The
 * caller fills gsErrDispMsg and gsErrDispData and then calls ShowErrDisp, which blocks until the
 * dialog closes. The constructor lays out the labels, installs the dialog as its own event filter
 * and copies the texts in.
 */
#include "devices/frm_err_disp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/form_helpers.h"

namespace {
// Style sheets take colours as text; name() gives the #rrggbb form.
QString colourCss(qint32 vb) { return gVbColor(vb).name(); }
} // namespace

frmErrDisp::frmErrDisp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrDisp"));
    setWindowTitle(QStringLiteral("오류발생"));
    setStyleSheet(QStringLiteral("QDialog#frmErrDisp { background-color: %1; }").arg(colourCss(0x00FFC0C0)));
    auto *box = new QVBoxLayout(this);
    ErrDispLbl = new QLabel(this);
    ErrDispLbl->setObjectName(QStringLiteral("ErrDispLbl"));
    ErrDataLbl = new QLabel(this);
    ErrDataLbl->setObjectName(QStringLiteral("ErrDataLbl"));
    const struct { QLabel *l; qint32 back; int points; } big[] = {{ErrDispLbl, 0x00FFC0FF, 20}, {ErrDataLbl, 0x00C0FFFF, 24}};
    for (const auto &b : big) {
        b.l->setAlignment(Qt::AlignCenter);
        b.l->setStyleSheet(QStringLiteral("background-color: %1; padding: 8px;").arg(colourCss(b.back)));
        QFont f = b.l->font();
        f.setBold(true);
        f.setPointSize(b.points);
        b.l->setFont(f);
        b.l->setMinimumHeight(60);
        box->addWidget(b.l);
    }
    // Wide enough for a 13-digit code in the large type.
    ErrDataLbl->setMinimumWidth(ErrDataLbl->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 40);
    auto *close = new QLabel(QStringLiteral("닫기 [ESC]"), this);
    close->setAlignment(Qt::AlignCenter);
    box->addWidget(close);
    installEventFilter(this);
    Form_Load();
}

void frmErrDisp::Form_Load()
{
    // Copied once during construction, so both globals must be set before the dialog is made;
    // later changes do not appear.
    ErrDispLbl->setText(gsErrDispMsg);
    ErrDataLbl->setText(gsErrDispData);
}

// The pop-up sees every key first: only Esc closes it, so a scanner's Enter cannot dismiss it unseen.
bool frmErrDisp::eventFilter(QObject *watched, QEvent *event)
{
    // ShortcutOverride is taken as well because Qt sends it before matching shortcuts; accepting
    // it keeps the key from triggering one.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress && ke->key() == Qt::Key_Escape) reject();
    event->accept();
    return true;
}

void frmErrDisp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) reject();
    event->accept();
}

void ShowErrDisp()
{
    // With no active window the parent is null and the dialog stands alone as a top-level window.
    frmErrDisp f(QApplication::activeWindow());
    f.exec();
}
