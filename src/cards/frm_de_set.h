#pragma once
// The KFTC terminal settings window "카드기본설정", in its least form: the terminal ID goes to the KFTC library as
// its base settings (240) and then as the merchant download (241). A success sets the card settings in memory;
// the caller saves them with its other settings.
#include <QDialog>

class QLineEdit;
class QPushButton;

class frmDeSet : public QDialog {
    Q_OBJECT
public:
    explicit frmDeSet(QWidget *parent = nullptr);

    QLineEdit *txtDanId = nullptr;
    QLineEdit *txtSaupNo = nullptr;
    QPushButton *cmdSet = nullptr;
    QPushButton *cmdExit = nullptr;

public slots:
    void cmdSet_Click();
};

// The KFTC server address (terminal setting gsSetKftcServer) and its port.
QString gsKftcServerAddr();
inline const QString gsKftcServerPort = QStringLiteral("8002");

// Shows the window modally.
void ShowDeSet();
