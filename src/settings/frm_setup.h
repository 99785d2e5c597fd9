#pragma once
// The setup window "포스 설정 작업": every per-terminal setting on one window, the connection tests, the card
// networks' usual servers, the card-company list and the copies of the settings in the shop database.
// Saving writes the settings and ends the program.
#include <QButtonGroup>
#include <QDialog>
#include <QHash>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "settings/conn_text.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(QWidget *parent = nullptr);
    ~frmSetup() override;

    // True once the window ended the program (saved, or cancelled after a settings copy).
    bool endProgram() const { return m_endProgram; }

    // Group "메인 DB" / "POS DB" (the driver combo boxes choose the Qt driver of item 1).
    QComboBox *cboMainDriver = nullptr, *cboPosDriver = nullptr;
    QLineEdit *txtMainServer = nullptr, *txtMainDB = nullptr, *txtMainUID = nullptr, *txtMainPWD = nullptr;
    QLineEdit *txtPosServer = nullptr, *txtPosDB = nullptr, *txtPosUID = nullptr, *txtPosPWD = nullptr;
    QPushButton *VokMainCmd = nullptr, *VokPosCmd = nullptr;
    // "기본 설정"
    QLineEdit *txtVokID = nullptr, *txtVokPwd = nullptr, *txtPosNo = nullptr, *txtScan = nullptr, *txtScanPort = nullptr,
              *txtInterVal = nullptr;
    QCheckBox *chkKeyCheck = nullptr, *chkHandScaner = nullptr, *chkScanXonOff = nullptr;
    QRadioButton *chkScanSets0 = nullptr, *chkScanSets1 = nullptr;
    // "포스 설정"
    QButtonGroup SetPosOpt, SetKeyOpt, SetPrintOpt, SetDispOpt, SetCoinOpt, SetDrawOpt;
    QLineEdit *txtPrnPort = nullptr, *txtPrnWait = nullptr, *txtDisPortNo = nullptr, *txtCoinPortNo = nullptr;
    QCheckBox *SetDrawAutoChk = nullptr, *chkCcNot = nullptr;
    // "카드 설정"
    QButtonGroup SetVanOpt;
    QCheckBox *SetVanDanChk = nullptr, *chkSignPad = nullptr, *chkSign0 = nullptr;
    QLineEdit *txtCDCount = nullptr, *txtDanNo = nullptr, *txtServerIP = nullptr, *txtPortNo = nullptr,
              *txtSerialNo = nullptr, *txtSignPortNo = nullptr;
    QLabel *lblDeSet = nullptr, *lblGMDown = nullptr;
    QPushButton *IpPortCmd = nullptr, *CardSetsCmd = nullptr, *CardTableCmd = nullptr;
    // "기타 설정"
    QCheckBox *chkCstAll = nullptr, *chkCcBcp = nullptr;
    QLineEdit *txtSaupNo = nullptr;
    // The window's buttons.
    QPushButton *PcSaveCmd = nullptr, *PcLoadCmd = nullptr, *PcDeltCmd = nullptr, *cmdSave = nullptr, *cmdExit = nullptr;

    // 1 once a settings copy rewrote the registry: cancelling then ends the program.
    qint16 iRestart = 0;
    // The window's own connection to the shop database, open only during one button's work.
    DbConn AdoSetup;

    void ShowPosSet();
    void TakePosSet();
    // 1 when the group's typed settings open a connection (0 the shop group, other the terminal group).
    qint16 fiTestConnection(qint16 group);
    // Opens AdoSetup on the shop group as typed; a failure is reported and false returned.
    bool OpenSetupConnection();
    void CloseSetupConnection();

    // The text boxes, in the order of the window.
    QList<QLineEdit *> textBoxes() const { return m_boxes; }

public slots:
    void cmdSave_Click();
    void cmdExit_Click();
    void VokMainCmd_Click();
    void VokPosCmd_Click();
    void IpPortCmd_Click();
    void CardSetsCmd_Click();
    void CardTableCmd_Click();
    void PcSaveCmd_Click();
    void PcLoadCmd_Click();
    void PcDeltCmd_Click();

    // Cancelled (취소, Esc, the window closed): the running program's set as the window found it, unless a settings
    // copy rewrote the file, which then ends the program.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addBox(const char *name);
    void leaveBox(QLineEdit *box);
    void testGroup(qint16 group, QPushButton *button);
    ConnParts groupParts(qint16 group) const;
    qint32 copyPosNo() const;
    // The KFTC setup texts as stored; the labels show them with the library's user ID and passwords starred.
    void showKftcTexts(const QString &deSet, const QString &gmDown);
    QString m_deSet, m_gmDown;
    bool m_endProgram = false;
    const PosSetKept m_kept; // the set as the window found it
    QList<QLineEdit *> m_boxes;
    QHash<QLineEdit *, QString> m_entered; // the text a box had when it got the focus
};
