/*
 * Two modal windows that take one line of text and leave the result in program-wide variables
 * instead of returning it. The constructors reset the result flags, so the caller reads them after
 * exec has returned. An event filter on the edit field catches Enter and Escape before the field
 * sees them. DirectGoFrm stores its values in done(), which accepting and rejecting both pass
 * through, while KeyPadAllFrm stores them before it accepts.
 */
#include "devices/small_input_frms.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/values.h"

namespace {
// Trimmed, apostrophes and double quotes as backquotes.
QString sqlSafe(const QString &t)
{
    QString s = gsTrim(t);
    return s.replace(u'\'', u'`').replace(u'"', u'`');
}
// The type is tested first, as the cast holds only for key events. Asking for Return also matches
// the Enter key of the number pad.
bool isKey(QEvent *e, int key)
{
    return e->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(e)->key() == key
            || (key == Qt::Key_Return && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Enter));
}
} // namespace

DirectGoFrm::DirectGoFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DirectGoFrm"));
    setWindowTitle(QStringLiteral("바로가기"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("시작위치"), this), 0, 0);
    InputTxt = new QLineEdit(this);
    InputTxt->setObjectName(QStringLiteral("InputTxt"));
    g->addWidget(InputTxt, 0, 1, 1, 2);
    Command1 = new QPushButton(QStringLiteral("확인"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("취소"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    g->addWidget(Command1, 1, 1);
    g->addWidget(Command2, 1, 2);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Set before accept(), which runs done() and leaves the flag alone. Blank text closes the
        // window as accepted but with the flag at 0.
        giFormOk = gsTrim(InputTxt->text()).isEmpty() ? 0 : 1;
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        giFormOk = 0;
        reject();
    });
    InputTxt->installEventFilter(this);
    setFixedSize(sizeHint());
    giHelpOpening = 0;
    giFormOk = 0;
    InputTxt->setFocus();
}

bool DirectGoFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (isKey(event, Qt::Key_Return)) {
        // Going through the button gives key and mouse the same handler; returning true keeps the
        // key from the edit field.
        Command1->click();
        return true;
    }
    if (isKey(event, Qt::Key_Escape)) {
        Command2->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The text and numbers are stored on cancel too, so only giFormOk tells whether they count.
void DirectGoFrm::done(int r)
{
    if (r != QDialog::Accepted) giFormOk = 0;
    gsDirectText = sqlSafe(InputTxt->text());
    // The numbers come from the first ten characters, while gsDirectText keeps them all:
    // 123456789012 is parsed as 1234567890.
    const QString first = gsDirectText.left(10);
    // Text that is no amount leaves a default Currency, and no exception passes into Qt's event
    // handling.
    try {
        gcDirectVal = gcVal(first);
    } catch (...) {
        gcDirectVal = Currency();
    }
    gcDirectNo = gcParseCodeNo(first, 0);
    QDialog::done(r);
}

KeyPadAllFrm::KeyPadAllFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KeyPadAllFrm"));
    setWindowTitle(QStringLiteral("키패드"));
    auto *g = new QGridLayout(this);
    KeyTxt = new QLineEdit(this);
    KeyTxt->setObjectName(QStringLiteral("KeyTxt"));
    g->addWidget(KeyTxt, 0, 0, 1, 4);
    const QString keys = QStringLiteral("789456123-0+");
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QPushButton(keys.mid(i, 1), this);
        // Without focus on the buttons the cursor stays in KeyTxt, where insert() puts the
        // character.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c = keys.at(i)] { KeyTxt->insert(QString(c)); });
        // Three keys to a row below the field: the 5 has i = 4 and lands in row 2, column 1.
        g->addWidget(b, 1 + i / 3, i % 3);
    }
    auto *enter = new QPushButton(QStringLiteral("Enter"), this);
    auto *exit = new QPushButton(QStringLiteral("닫기"), this);
    for (QPushButton *b : {enter, exit}) b->setFocusPolicy(Qt::NoFocus);
    g->addWidget(enter, 1, 3, 2, 1);
    g->addWidget(exit, 3, 3, 2, 1);
    connect(enter, &QPushButton::clicked, this, [this] {
        giKeyPadOk = 1;
        gsKeyPadText = sqlSafe(KeyTxt->text());
        accept();
    });
    // Needs no handler of its own: the flag and text are still as the constructor cleared them.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    KeyTxt->installEventFilter(this);
    giHelpOpening = 0;
    giKeyPadOk = 0;
    gsKeyPadText.clear();
    KeyTxt->setFocus();
}

bool KeyPadAllFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (isKey(event, Qt::Key_Return)) {
        // Unlike DirectGoFrm, empty text counts as entered here.
        giKeyPadOk = 1;
        gsKeyPadText = sqlSafe(KeyTxt->text());
        accept();
        return true;
    }
    if (isKey(event, Qt::Key_Escape)) {
        giKeyPadOk = 0;
        gsKeyPadText.clear();
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowDirectGoFrm()
{
    // The window lives on the stack and is gone on return, so its results must already be in the
    // shared values.
    DirectGoFrm f(QApplication::activeWindow());
    f.exec();
}

void ShowKeyPadAllFrm()
{
    KeyPadAllFrm f(QApplication::activeWindow());
    f.exec();
}
