#pragma once
// Two small input windows the look-up windows open: the start-position box (DirectGoFrm) and the
// on-screen keypad (KeyPadAllFrm). Their results go to the shared look-up values (foundation/help_protocol.h).
#include <QDialog>

class QLineEdit;
class QPushButton;

class DirectGoFrm : public QDialog {
    Q_OBJECT
public:
    explicit DirectGoFrm(QWidget *parent = nullptr);
    QLineEdit *InputTxt = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;
};

class KeyPadAllFrm : public QDialog {
    Q_OBJECT
public:
    explicit KeyPadAllFrm(QWidget *parent = nullptr);
    QLineEdit *KeyTxt = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void ShowDirectGoFrm();
void ShowKeyPadAllFrm();
