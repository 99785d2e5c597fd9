#pragma once
// The login window: the program's first window. Its load prepares the terminal; confirming it opens the
// databases, checks the cashier and opens the sales window.
#include <QDialog>
#include <QPointer>

#include "sales/frm_main.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class WebFetch;

class frmLog : public QDialog {
    Q_OBJECT
public:
    explicit frmLog(QWidget *parent = nullptr);
    ~frmLog() override;

    // The window's load. False when the program must end (a second instance).
    bool Form_Load();
    // True once the login window has ended the program (cancel, failed connection, refused access code,
    // second instance, service login). The caller then ends the process.
    bool endProgram() const { return m_endProgram; }
    // The sales window a good login opened (null before).
    frmMain *salesWindow() const { return m_main; }

    // The window's web client (time page). Null restores the real one.
    static void setWebClient(WebFetch *fetch);

    QLabel *lblDate = nullptr;
    QLineEdit *txtID = nullptr;
    QLineEdit *txtPwd = nullptr;
    QRadioButton *optOnline = nullptr;
    QRadioButton *optOffline = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *SetupCmd = nullptr;
    QPushButton *cmdSet = nullptr;
    QPushButton *cmdSetPrn = nullptr;
    QPushButton *PcAnyCmd = nullptr;
    QCheckBox *chkCcBcp = nullptr;
    QLabel *SendMsgLbl = nullptr;
    QProgressBar *Prs = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void SetupCmd_Click();
    void cmdSet_Click();
    void cmdSetPrn_Click();
    void PcAnyCmd_Click();
    void chkCcBcp_Click();
    void optOnline_Click();
    void optOffline_Click();

protected:
    // Shows a window opened from the login window modally; tests replace it to see which window opened.
    virtual int runModal(QDialog *dialog);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Activate();
    void ShowCcBcpSet();
    void wakePrinter();
    void setOptionColours();
    void endTheProgram();
    void loginSequence();
    // Opens the shop database for an online login; when it cannot, what the cashier reads: why, and that the
    // offline login goes on selling (the failure logged).
    QString openShopOrWhy();
    // The login window in front again with the keyboard in it, after a login that could not go on.
    void backToLogin();
    // What the login was doing, in the cashier's words, and what a failure there leaves as it was.
    void doing(const QString &what, const QString &kept = QString());
    QString m_doing, m_kept;
    bool m_endProgram = false;
    QPointer<frmMain> m_main;
};

// The login's action-log row (row number, kind, three texts); a failure is shown and the login goes on.
void WriteLoginLog(qint32 rowNo, qint16 kind, const QString &text1, const QString &text2, const QString &text3);
