#pragma once
// The NICE signature window: asks the NICE pad for the customer's signature and polls it until the
// signature is complete, failed or cancelled. The result is giSignPadResult and gsSignData (settlement_state.h).
#include <QDialog>
#include <QTimer>

class QPushButton;

// 0 at load; 1 finished (signed, confirmed or the pad failed); 2 cancelled by the cashier.
inline qint16 giSignPadResult = 0;

class frmSignPad : public QDialog {
    Q_OBJECT
public:
    explicit frmSignPad(QWidget *parent = nullptr);
    QPushButton *cmdOK, *CmdCancel;
    QTimer Timer1;
    qint16 status = 0; // the last status the pad reported

    void Tick();
    void Confirm();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
