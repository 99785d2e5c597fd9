#pragma once
// The error pop-up of the sales screen: a code that cannot be taken (ambiguous or unreadable) shown in large
// type until the cashier acknowledges it with Esc.
#include <QDialog>
#include <QString>

class QLabel;

// Set by the sales screen before it shows the pop-up. The code line is also spelled gsErrDispCode.
inline QString gsErrDispMsg;
inline QString gsErrDispData;

class frmErrDisp : public QDialog {
    Q_OBJECT
public:
    explicit frmErrDisp(QWidget *parent = nullptr);
    QLabel *ErrDispLbl = nullptr;
    QLabel *ErrDataLbl = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
};

// Shows the pop-up modally over the active window with the two texts as they are.
void ShowErrDisp();
