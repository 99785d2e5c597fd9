/*
 * Colours edit boxes on focus through one shared event filter, and turns Qt key events into number
 * codes the windows compare.
 */
#include "goods/goods_widgets.h"

#include "foundation/key_codes.h"

#include "foundation/form_helpers.h"

namespace {

class FocusColours : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            QPalette p = box->palette();
            // Colour numbers hold blue, green, red from high to low byte, so 0x0080FFFF is light
            // yellow.
            p.setColor(QPalette::Base, gVbColor(event->type() == QEvent::FocusIn ? 0x0080FFFF : 0x00FFFFFF));
            box->setPalette(p);
        }
        // The event is passed on, since the box still needs it for its cursor.
        return false;
    }
};

} // namespace

void setFocusColours(QLineEdit *box)
{
    // Keeps no state per box, so one object serves all.
    static FocusColours *filter = new FocusColours();
    box->installEventFilter(filter);
}

int goodsKeyCode(const QKeyEvent *e) { return gVbKeyCode(e); }

int goodsShift(const QKeyEvent *e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

Qt::WindowFlags borderlessDialogFlags() { return Qt::Dialog | Qt::FramelessWindowHint; }
