#pragma once
// The sales screen: the program's main window after the login, for the rest of the run.
// For now it carries the window, the status line and the clock; the sale grid and its keys grow into it.
#include <QMainWindow>

class QLabel;
class QLineEdit;
class QTimer;
class WebFetch;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The card network's name on the status line; "?" for a number without one.
    static QString gsVanCaption(qint16 van, qint16 signPad);

    QLabel *lblDate = nullptr;
    QLabel *lblLine = nullptr;
    QLabel *lblVan = nullptr;
    QLabel *lblSaName = nullptr;
    QLineEdit *txtPosNo = nullptr;
    QLabel *lblNow = nullptr;
    QLabel *lblTime = nullptr;
    QTimer *Timer1 = nullptr;

    // The window's own web client (time page, site-code look-ups after the login). Null restores the real one.
    static void setWebClient(WebFetch *fetch);

public slots:
    void Timer1_Timer();

private:
    void Form_Load();
};
