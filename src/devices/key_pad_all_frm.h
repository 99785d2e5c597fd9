#pragma once
// The on-screen keypad for search texts: digits, letters, signs and the 33 jamo keys, composed into Hangul
// by the table of Data/HanGeul.txt. Modal, without parameters: the results are left in the three values.
#include <QDialog>
#include <QLabel>
#include <QMap>

#include "devices/hangul_compose.h"
#include "foundation/currency.h"
#include "foundation/help_protocol.h"  // giKeyPadOk, gcKeyPadGum, gsKeyPadText

class QLineEdit;


// A key's caption: answers a click when the press is released over it (a quick double press is two).
class KeyPadLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_down = false;
};

class KeyPadAllFrm : public QDialog {
    Q_OBJECT
public:
    explicit KeyPadAllFrm(QWidget *parent = nullptr);
    QLineEdit *KeyGumTxt = nullptr;
    KeyPadLabel *KeyEnterLbl = nullptr;
    KeyPadLabel *KeyExitLbl = nullptr;
    KeyPadLabel *KeyBsLbl = nullptr;
    KeyPadLabel *KeyDelLbl = nullptr;
    KeyPadLabel *KeyHanLbl[33] = {};
    // Every key's caption label by its control name ("Key7Lbl", "KeyAhLbl", "KeyHanLbl(8)" ...).
    QMap<QString, KeyPadLabel *> keys;
    QString sKeyIn;
    HanGeulTable table;

    void KeyCharClick(const QString &ch);
    void KeyHanClick(int index);
    void KeyBsClick();
    void KeyDelClick();
    void KeyEnterClick();
    void KeyExitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void MoveCaretEnd();
    KeyPadLabel *addKey(int row, int col, const QString &name, const QString &caption, qint32 color);
};

// Shows the keypad modally over the active window.
void ShowKeyPad();
