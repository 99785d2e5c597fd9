/*
 * Shows a small modal box for typing a position to jump to and leaves the answer in shared
 * variables. ShowDirectGo runs it; the buttons and the Enter and Escape keys lead to
 * Command1_Click or Command2_Click, which set the flags and close. Every close passes through
 * done, which reads the text and derives the two numbers from it. Callers look at the flags before
 * using the text, because a cancelled box writes it too.
 */
#include "devices/direct_go_frm.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "devices/help_state.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
// Whole-number division: a fraction of a pixel is dropped.
int px(int twips) { return twips / TwipsPerPixel; }

QFont boldGulim()
{
    QFont f(QStringLiteral("굴림"));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

// The number a text begins with, blanks skipped.
Currency leadingNumber(const QString &text)
{
    // Blanks go everywhere, not just in front, so "1 2 3" reads as 123.
    QString s = text;
    s.remove(u' ').remove(u'\t');
    try {
        return gcVal(s);
    } catch (const CurrencyOverflow &) {
        // Too large a number counts as 0; an exception here would break out of done and leave the
        // box open.
        return Currency();
    }
}
} // namespace

DirectGoFrm::DirectGoFrm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("DirectGoFrm"));
    setWindowTitle(QStringLiteral("바로가기"));
    setFixedSize(px(5760), px(720));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("CdeHelpFme"));
    frame->setGeometry(rect());
    frame->setStyleSheet(QStringLiteral("QFrame#CdeHelpFme { background-color: %1; }").arg(gVbColor(0x00FFC0C0).name()));
    auto *label = new QLabel(QStringLiteral("시작위치"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(px(120), px(120), px(1155), px(465));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(boldGulim());
    label->setStyleSheet(QStringLiteral("border: 1px solid black; background-color: %1;").arg(gVbColor(0x00FF80FF).name()));
    InputTxt = new QLineEdit(frame);
    InputTxt->setObjectName(QStringLiteral("InputTxt"));
    InputTxt->setGeometry(px(1320), px(120), px(2925), px(465));
    InputTxt->setFont(boldGulim());
    Command1 = new QPushButton(QStringLiteral("확인"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(4380), px(120), px(585), px(495));
    Command1->setStyleSheet(QStringLiteral("background-color: %1;").arg(gVbColor(0x008080FF).name()));
    Command2 = new QPushButton(QStringLiteral("취소"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(px(5040), px(120), px(585), px(495));
    Command2->setStyleSheet(QStringLiteral("background-color: %1;").arg(gVbColor(0x00808080).name()));
    // Otherwise a QDialog makes its buttons react to Enter by themselves, beside the key handling
    // in eventFilter.
    for (QPushButton *b : {Command1, Command2}) b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &DirectGoFrm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DirectGoFrm::Command2_Click);
    InputTxt->installEventFilter(this);
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    // Loading.
    giHelpOpening = 0;
    // Cleared at construction, so an answer from an earlier box can't pass for this one's.
    giFormOk = 0;
    giDirectGoOk = 0;
    iConfirmed = 0;
    // Set last: until then m_formSize is invalid and resizeEvent lets the sizes of the set-up
    // pass.
    m_formSize = size();
}

void DirectGoFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    InputTxt->setFocus();
}

void DirectGoFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The nested resize raises this event again, but then the sizes match and it stops.
    if (m_formSize.isValid() && size() != m_formSize) resize(m_formSize);
}

void DirectGoFrm::Command1_Click()
{
    giFormOk = 1;
    // Must be set before accept, which runs done at once; done would otherwise take the close for
    // a cancel.
    iConfirmed = 1;
    giDirectGoOk = 1;
    accept();
}

void DirectGoFrm::Command2_Click()
{
    giFormOk = 0;
    giDirectGoOk = 0;
    reject();
}

// Returning true keeps the key from the edit box and the dialog. Return and the keypad's Enter are
// separate keys in Qt, so both are tested.
bool DirectGoFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InputTxt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            Command2_Click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing ends here, the close box included.
void DirectGoFrm::done(int r)
{
    // The close box reaches here without either click handler, leaving iConfirmed at 0.
    if (iConfirmed == 0) giFormOk = 0;
    gsDirectGoText = gsSqlVal(InputTxt->text(), 0);
    // Both numbers are read from the first 10 characters only, while gsDirectGoText keeps the
    // whole text.
    gcDirectGoNo = leadingNumber(gsDirectGoText.left(10));
    gcDirectGoCode = gcParseCodeNo(gsDirectGoText.left(10), 0);
    // Confirming an empty box counts as not answered.
    if (gsDirectGoText.isEmpty()) giFormOk = 0;
    QDialog::done(r);
}

void ShowDirectGo()
{
    // Lives only for this call; exec returns after done, and the answer outlasts the box in the
    // shared variables.
    DirectGoFrm f(QApplication::activeWindow());
    f.exec();
}
