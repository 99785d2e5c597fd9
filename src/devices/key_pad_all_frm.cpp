/*
 * Shows a modal keypad made of labels and keeps the raw key sequence in sKeyIn beside the text
 * shown in KeyGumTxt. Characters are appended to both, while a jamo or a backspace rebuilds the
 * text from sKeyIn through fsComposeAll. Confirming writes the entry to the shared result values
 * before the dialog closes; the opener reads them once ShowKeyPad returns. The keys are laid out
 * from kRows, and their click handlers are connected as they are made.
 */
#include "devices/key_pad_all_frm.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>

#include "devices/help_state.h"
#include "foundation/form_helpers.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
constexpr int kJamoColor = 0x00008000;
constexpr int kDigitColor = 0x00808000;
constexpr int kSignColor = 0x00800080;
constexpr int kEditColor = 0x00FF0000;
// Negative means no colour of its own: addKey then leaves the colour out of the style sheet.
constexpr int kPlainColor = -1;

// A jamo's position here is its index in KeyHanLbl and the number in its control name, so ㄱ is
// KeyHanLbl(8). The 33 characters match the array's size, and each "J:" cell of kRows has to occur
// here, since the found position is used as the array index.
const QString kJamo = QStringLiteral("ㅃㅉㄸㄲㅆㅂㅈㄷㄱㅅㅁㄴㅇㄹㅎㅋㅌㅊㅍㅒㅖㅛㅕㅑㅐㅔㅗㅓㅏㅣㅠㅜㅡ");

int px(int twips) { return twips / TwipsPerPixel; }

// The grid's cells: "A" a capital, "a" a small letter, "7" a digit, "J:ㄱ" a jamo, "S:name:char" a sign.
const char *const kRows[8][16] = {
    {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "S:KeySpcLbl: ", "BS", nullptr, nullptr},
    {"M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "S:KeyWonLbl:\\", "DEL", nullptr, nullptr},
    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "S:KeyColLbl::", "S:KeyScolLbl:;", "S:KeyULLbl:_",
     "S:KeyVirLbl:|"},
    {"m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "S:KeyLpLbl:(", "S:KeyRpLbl:)", "S:KeyLessLbl:<",
     "S:KeyGreatLbl:>"},
    {"Y", "Z", "y", "z", "S:KeyGraveLbl:`", "S:KeyTildeLbl:~", "S:KeyExcLbl:!", "S:KeyAndLbl:@", "S:KeySharpLbl:#",
     "S:KeyDolLbl:$", "S:KeyCircumLbl:^", "S:KeyAmpLbl:&", "7", "8", "9", "S:KeyPlusLbl:+"},
    {"J:ㅃ", "J:ㅉ", "J:ㄸ", "J:ㄲ", "J:ㅆ", "J:ㅛ", "J:ㅕ", "J:ㅑ", "J:ㅐ", "J:ㅔ", "J:ㅒ", "J:ㅖ", "4", "5", "6",
     "S:KeyMinusLbl:-"},
    {"J:ㅂ", "J:ㅈ", "J:ㄷ", "J:ㄱ", "J:ㅅ", "J:ㅗ", "J:ㅓ", "J:ㅏ", "J:ㅣ", "J:ㅠ", "J:ㅜ", "J:ㅡ", "1", "2", "3",
     "S:KeyAstLbl:*"},
    {"J:ㅁ", "J:ㄴ", "J:ㅇ", "J:ㄹ", "J:ㅎ", "J:ㅋ", "J:ㅌ", "J:ㅊ", "J:ㅍ", "S:KeyCommaLbl:,", "S:KeyDotLbl:.",
     "S:KeyQuestLbl:?", "0", "S:KeyPerLbl:%", "S:KeyEqlLbl:=", "S:KeySlashLbl:/"},
};

void setBack(QLineEdit *e, qint32 vb)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, gVbColor(vb));
    e->setPalette(p);
}
} // namespace

void KeyPadLabel::mousePressEvent(QMouseEvent *event)
{
    // A press with another button also disarms the label, so a click needs a left press and a left
    // release with nothing in between.
    m_down = event->button() == Qt::LeftButton;
    event->accept();
}

// The second press of a double press comes as a double click: it counts as a press of its own.
void KeyPadLabel::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void KeyPadLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the label cancels the press.
    const bool click = m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_down = false;
    event->accept();
    // Emitted last, when the label's own state is already reset, because the slot may close the
    // dialog.
    if (click) emit clicked();
}

// Places one key on a pitch of 690 by 660 twips below the text field: row 2, column 1 starts at x
// = 90 + 690 = 780 and y = 630 + 1320 = 1950. The label is entered in keys under its name, so
// names must be unique or a later key would replace an earlier one there. Connecting the click is
// left to the caller.
KeyPadLabel *KeyPadAllFrm::addKey(int row, int col, const QString &name, const QString &caption, qint32 color)
{
    // The key cap: a picture box that does not answer clicks, with the caption label inside it.
    auto *cap = new QFrame(this);
    cap->setGeometry(px(90 + col * 690), px(630 + row * 660), px(675), px(645));
    cap->setStyleSheet(QStringLiteral("QFrame { background-color: #e8e8e8; border: 1px solid #808080; border-radius: 5px; }"));
    auto *l = new KeyPadLabel(caption, cap);
    l->setObjectName(name);
    l->setGeometry(px(90), px(60), px(525), px(525));
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("굴림"));
    f.setBold(true);
    f.setPixelSize(22);
    l->setFont(f);
    QString css = QStringLiteral("QLabel { background: transparent; border: none;");
    if (color >= 0) css += QStringLiteral(" color: %1;").arg(gVbColor(color).name());
    l->setStyleSheet(css + u'}');
    keys.insert(name, l);
    return l;
}

KeyPadAllFrm::KeyPadAllFrm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("KeyPadAllFrm"));
    setWindowTitle(QStringLiteral("숫자 문자 입력"));
    setFixedSize(px(11190), px(5985));
    KeyGumTxt = new QLineEdit(this);
    KeyGumTxt->setObjectName(QStringLiteral("KeyGumTxt"));
    KeyGumTxt->setGeometry(px(90), px(90), px(11010), px(480));
    QFont tf(QStringLiteral("굴림"));
    tf.setBold(true);
    tf.setPointSize(18);
    KeyGumTxt->setFont(tf);
    setBack(KeyGumTxt, 0x00FFFFFF);
    // The field needs the filter for its focus colour and its confirm keys; the dialog gets the
    // same filter further down, so that Esc also works when the key event goes to the dialog
    // itself.
    KeyGumTxt->installEventFilter(this);

    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 16; ++c) {
            const char *spec = kRows[r][c];
            if (!spec) continue;
            const QString s = QString::fromUtf8(spec);
            // The whole words and the "J:" prefix are tested before the single characters: "BS",
            // "DEL" and "J:" begin with a capital and would otherwise end up in the capital letter
            // branch.
            if (s == QLatin1String("BS")) {
                KeyBsLbl = addKey(r, c, QStringLiteral("KeyBsLbl"), QStringLiteral("←"), kEditColor);
                connect(KeyBsLbl, &KeyPadLabel::clicked, this, &KeyPadAllFrm::KeyBsClick);
            } else if (s == QLatin1String("DEL")) {
                KeyDelLbl = addKey(r, c, QStringLiteral("KeyDelLbl"), QStringLiteral("ⓒ"), kEditColor);
                connect(KeyDelLbl, &KeyPadLabel::clicked, this, &KeyPadAllFrm::KeyDelClick);
            } else if (s.startsWith(QLatin1String("J:"))) {
                const QString jamo = s.mid(2);
                const int index = int(kJamo.indexOf(jamo));
                KeyHanLbl[index] = addKey(r, c, QStringLiteral("KeyHanLbl(%1)").arg(index), jamo, kJamoColor);
                connect(KeyHanLbl[index], &KeyPadLabel::clicked, this, [this, index] { KeyHanClick(index); });
            } else {
                QString name, ch;
                qint32 color = kPlainColor;
                if (s.startsWith(QLatin1String("S:"))) {
                    name = s.section(u':', 1, 1);
                    // Taken by position, not as another section, because the sign may be the
                    // separator itself: in "S:KeyColLbl::" the name has 9 characters and mid(12)
                    // gives ":".
                    ch = s.mid(3 + name.size());
                    color = name == QLatin1String("KeySpcLbl") ? kPlainColor : kSignColor;
                } else if (s[0].isDigit()) {
                    name = QStringLiteral("Key%1Lbl").arg(s);
                    ch = s;
                    color = kDigitColor;
                } else if (s[0].isUpper()) {
                    // The "h" keeps the two cases apart in keys: "A" becomes KeyAhLbl, "a" becomes
                    // KeyALbl.
                    name = QStringLiteral("Key%1hLbl").arg(s);
                    ch = s;
                } else {
                    name = QStringLiteral("Key%1Lbl").arg(s.toUpper());
                    ch = s;
                }
                // The space key shows no caption, but its click still sends the blank held in ch.
                KeyPadLabel *l = addKey(r, c, name, ch == QLatin1String(" ") ? QString() : ch, color);
                connect(l, &KeyPadLabel::clicked, this, [this, ch] { KeyCharClick(ch); });
            }
        }
    }
    // Enter and Exit: picture buttons over columns 15 and 16 of the first two rows.
    const struct { KeyPadLabel **lbl; const char *name; const char *text; int row; const char *css; } pics[] = {
        {&KeyEnterLbl, "KeyEnterLbl", "✔ 확인", 0, "color: #006000;"},
        {&KeyExitLbl, "KeyExitLbl", "✘ 취소", 1, "color: #c00000;"},
    };
    for (const auto &p : pics) {
        auto *l = new KeyPadLabel(QString::fromUtf8(p.text), this);
        l->setObjectName(QString::fromLatin1(p.name));
        l->setGeometry(px(9780), px(630 + p.row * 660), px(1335), px(645));
        l->setAlignment(Qt::AlignCenter);
        QFont f(QStringLiteral("굴림"));
        f.setBold(true);
        f.setPixelSize(20);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("QLabel { background-color: #f0f0f0; border: 2px outset #a0a0a0; border-radius: 6px; %1 }")
                             .arg(QString::fromLatin1(p.css)));
        *p.lbl = l;
    }
    // Only possible after the loop above, which fills these two pointers.
    connect(KeyEnterLbl, &KeyPadLabel::clicked, this, &KeyPadAllFrm::KeyEnterClick);
    connect(KeyExitLbl, &KeyPadLabel::clicked, this, &KeyPadAllFrm::KeyExitClick);
    installEventFilter(this);
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // Last, because it sets the focus to KeyGumTxt and so needs the finished controls.
    Form_Load();
}

void KeyPadAllFrm::Form_Load()
{
    giHelpOpening = 0;
    QApplication::restoreOverrideCursor();
    sKeyIn.clear();
    table = LoadHanGeul(gsHanGeulPath());
    // The results start out as "cancelled". Esc and the window's close button do not pass through
    // KeyExitClick, so these values are what the opener finds then.
    giKeyPadOk = 0;
    gcKeyPadGum = Currency();
    gsKeyPadText.clear();
    KeyGumTxt->setFocus();
}

void KeyPadAllFrm::MoveCaretEnd() { KeyGumTxt->setCursorPosition(int(KeyGumTxt->text().size())); }

// The character is appended to the shown text without composing, since it completes no syllable.
// It must go into sKeyIn too, or the next jamo press, which rebuilds the text from there, would
// lose it.
void KeyPadAllFrm::KeyCharClick(const QString &ch)
{
    sKeyIn += ch;
    KeyGumTxt->setText(KeyGumTxt->text() + ch);
    MoveCaretEnd();
    KeyGumTxt->setFocus();
}

// The whole sequence is composed again because a new key can change the syllable before it: with
// the usual entries in the table, ㄱㅏㄴ shows 간, and a further ㅏ turns it into 가나.
void KeyPadAllFrm::KeyHanClick(int index)
{
    sKeyIn += kJamo.at(index);
    KeyGumTxt->setText(fsComposeAll(table, sKeyIn));
    MoveCaretEnd();
    KeyGumTxt->setFocus();
}

// Takes back the last key press, not the last shown character: 간 becomes 가 again.
void KeyPadAllFrm::KeyBsClick()
{
    if (!sKeyIn.isEmpty()) sKeyIn.chop(1);
    KeyGumTxt->setText(fsComposeAll(table, sKeyIn));
    MoveCaretEnd();
    KeyGumTxt->setFocus();
}

void KeyPadAllFrm::KeyDelClick()
{
    // Cleared together with the field; otherwise the next jamo would bring the old entry back.
    sKeyIn.clear();
    KeyGumTxt->clear();
    MoveCaretEnd();
    KeyGumTxt->setFocus();
}

// Leaves the entry both as an amount and as text, so the opener can take the form it needs. The
// values are set before accept(), which ends the modal loop.
void KeyPadAllFrm::KeyEnterClick()
{
    MoveCaretEnd();
    giKeyPadOk = 1;
    gcKeyPadGum = gcTextToGum(KeyGumTxt->text());
    gsKeyPadText = gsSqlVal(KeyGumTxt->text(), 0);
    accept();
}

void KeyPadAllFrm::KeyExitClick()
{
    giKeyPadOk = 0;
    gcKeyPadGum = Currency();
    gsKeyPadText.clear();
    reject();
}

bool KeyPadAllFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The two focus branches only change the look and the caret; the event still goes on to the
    // field through the base class call below.
    if (watched == KeyGumTxt && event->type() == QEvent::FocusIn) {
        setBack(KeyGumTxt, 0x0080FFFF);
        MoveCaretEnd();
    } else if (watched == KeyGumTxt && event->type() == QEvent::FocusOut) {
        MoveCaretEnd();
        setBack(KeyGumTxt, 0x00FFFFFF);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    // In the field, Down confirms just like Enter. Returning true keeps the key from the field and
    // from the dialog's own Enter handling.
    if (watched == KeyGumTxt && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
        KeyEnterClick();
        return true;
    }
    return false;
}

// The dialog lives only for this call, which is why its results are left in shared values. Each
// opening reads the table file anew, so a replaced table takes effect at the next one.
void ShowKeyPad()
{
    KeyPadAllFrm f(QApplication::activeWindow());
    f.exec();
}
