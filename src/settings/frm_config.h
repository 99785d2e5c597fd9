#pragma once
// The older settings window "설정작업": devices, card network and its server in lists and boxes; saving
// asks for the maintenance access code, writes the settings and runs the card network's start-up.
#include <QDialog>

#include "foundation/pos_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmConfig : public QDialog {
    Q_OBJECT
public:
    explicit frmConfig(QWidget *parent = nullptr);
    ~frmConfig() override;

    QLineEdit *txtPosNo = nullptr, *txtPrnPort = nullptr, *txtPrnWait = nullptr, *txtDisPortNo = nullptr,
              *txtCoinPortNo = nullptr, *txtDanNo = nullptr, *txtServerIP = nullptr, *txtPortNo = nullptr,
              *txtScan = nullptr, *txtScanPort = nullptr, *txtSignPortNo = nullptr, *txtSaupNo = nullptr,
              *txtSerialNo = nullptr, *txtJulsa = nullptr, *txtPosJumsu = nullptr;
    QComboBox *cboPos = nullptr, *cboKeyboard = nullptr, *cboPrint = nullptr, *cboDisplay = nullptr, *cboCoin = nullptr,
              *cboDraw = nullptr, *ComVan = nullptr;
    QCheckBox *chkScanXonOff = nullptr, *chkSignPad = nullptr, *chkCard = nullptr, *chkBarCd = nullptr;
    QRadioButton *optG1 = nullptr, *optG2 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *cmdExit = nullptr, *cmdOK = nullptr;

    // Set by the first activation; the card-network change opens the KFTC setup only after it.
    bool activated() const { return m_activated; }

public slots:
    void ComVan_Click();
    void chkSignPad_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdExit_Click();
    void cmdOK_Click();

    // Not saved: the running program's set as the window found it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    bool m_activated = false;
    bool m_openedMain = false;
    const PosSetKept m_kept; // the set as the window found it
};
