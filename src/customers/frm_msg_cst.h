#pragma once
// The two transfer windows of the integrated customers: the central customer receive (frmMsgRecvCst) and
// the integrated-points send (frmMsgSendCst). Each does its whole work once it is shown, then closes; a
// failure goes to the daily text log, the cashier sees no message.
#include <QDialog>

class QLabel;
class QProgressBar;

class frmMsgCstTransfer : public QDialog {
public:
    QLabel *DspTitleLbl = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *MsgTextLbl = nullptr;
    QLabel *Label1 = nullptr;
    // The failure's text, empty after a complete transfer.
    QString error;

protected:
    frmMsgCstTransfer(const char *name, quint32 background, const QString &title, bool receive);
    void showEvent(QShowEvent *e) override;

private:
    void work();
    bool m_receive;
    bool m_started = false;
};

class frmMsgRecvCst : public frmMsgCstTransfer {
public:
    frmMsgRecvCst();
};

class frmMsgSendCst : public frmMsgCstTransfer {
public:
    frmMsgSendCst();
};

// Shown modally (the hooks of the central link).
void ShowMsgRecvCst();
void ShowMsgSendCst();
