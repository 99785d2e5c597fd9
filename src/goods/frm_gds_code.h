#pragma once
// The price check (frmGdsCode): every code scanned or typed while it is open is looked up and its prices,
// sale period and sale state are shown. It changes nothing and hands nothing back.
#include <QDialog>

#include "platform/scan_assembler.h"

class QLabel;
class QLineEdit;
class QTimer;
class ScanPort;

class frmGdsCode : public QDialog {
    Q_OBJECT
public:
    explicit frmGdsCode(QWidget *parent = nullptr);
    ~frmGdsCode() override;
    // The scanner port the window opens; null means the serial port of the settings.
    static void setScanPort(ScanPort *port);

    QLineEdit *GdsBarcdTxt = nullptr, *GdsNameTxt = nullptr, *GdsKygTxt = nullptr;
    QLineEdit *GdsMechTxt = nullptr, *GdsMech2Txt = nullptr, *txtSalega = nullptr, *txtSaleDate = nullptr;
    QLabel *lblHalIN = nullptr;
    QTimer *tmrScan = nullptr;
    QTimer *Timer1 = nullptr;

    // One poll of the scanner (the 400 ms timer runs it).
    void tmrScan_Timer();
    bool blinking() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUp(const QString &text);
    ScanAssembler m_scanPieces;  // the scanner's pieces until their CR
    QString ScanPending;         // the code typed in GdsBarcdTxt with its CR, looked up at the next poll
    ScanPort *m_port = nullptr;
};

void ShowGdsCode();
