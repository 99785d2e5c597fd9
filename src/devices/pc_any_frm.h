#pragma once
// The remote-support window. No remote-support program is set up on this platform yet: the window says so.
#include <QDialog>

class QLabel;
class QPushButton;

class PcAnyFrm : public QDialog {
    Q_OBJECT
public:
    explicit PcAnyFrm(QWidget *parent = nullptr);
    QLabel *lblMsg = nullptr;
    QPushButton *cmdExit = nullptr;
};
