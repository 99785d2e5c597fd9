#pragma once
// The jump box of the look-up windows: one line where the cashier types where the list should start
// (a number, a code or the beginning of a name). The entry comes back in several readings.
#include <QDialog>

#include "foundation/currency.h"
#include "foundation/help_protocol.h"  // giDirectGoOk, gsDirectGoText, gcDirectGoNo, gcDirectGoCode

class QLineEdit;
class QPushButton;


class DirectGoFrm : public QDialog {
    Q_OBJECT
public:
    explicit DirectGoFrm(QWidget *parent = nullptr);
    QLineEdit *InputTxt = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    void Command1_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int r) override;

private:
    qint16 iConfirmed = 0;
    QSize m_formSize;
};

// Shows the box modally over the active window; the results are giFormOk and the values above.
void ShowDirectGo();
