#pragma once
// KFTC terminal setup: frmDeSet gives kftcpos.dll its base settings (function 240) and keeps them as
// gsDeSet; frmGMDown then downloads the merchant (function 241) and keeps its request as gsGMDown.
// The library's user ID and password and the download password are terminal settings ("gsKftcUserId",
// "gsKftcUserPwd", "gsKftcDownPwd", defaults "demo77", "demo77", "7249"); the server's host name and
// dial-up number too ("gsKftcHost", "gsKftcDialNo").
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

QString gsKftcSetting(const QString &key);

// The base-settings text: the thirteen fields joined by byte 28, ended by U+00FF (sent as the byte 255).
QString gsDeSetText(const QStringList &fields);
// The merchant-download text: product number, business number, password.
QString gsGMDownText(const QString &productNo, const QString &saupNo, const QString &password);
// The three parts of a merchant-download reply buffer (byte 0 included): terminal ID (its first character
// dropped), working key, merchant ID; missing parts are empty.
QStringList gsGMDownReply(const QByteArray &buffer);
// A KFTC setup text for the card log: the base settings' user ID and password and the download's password
// shown as "****".
QString gsKftcLogText(const QString &text, qint16 kind);

class frmDeSet : public QDialog {
    Q_OBJECT
public:
    explicit frmDeSet(QWidget *parent = nullptr);
    QComboBox *cboMode, *cboPort, *cboSet, *cboAdr;
    QLineEdit *txtID, *txtPWD, *txtDanID, *txtTax, *txtSev, *txtReq, *txtENQ, *txtEOT, *txtETC;
    QLabel *Label14;
    QPushButton *cmdOK;
    QString buildText() const;
    // True when the library took the settings (then the window has closed and frmGMDown was shown).
    bool Confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class frmGMDown : public QDialog {
    Q_OBJECT
public:
    explicit frmGMDown(QWidget *parent = nullptr);
    QLineEdit *txtProNo, *txtSaupID, *txtPwd;
    QPushButton *cmdOK;
    bool Confirm();
};

// The settings screens open the KFTC setup with this.
void ShowDeSet(QWidget *parent = nullptr);
