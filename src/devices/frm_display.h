#pragma once
// The customer display on the second monitor: the sale's lines, total, received money and change, the
// chosen customer, the shop's messages, an advertising video in a loop, and while a payment, card or
// cash-receipt screen is open, a copy of it. Passive: it reads the sales screen and the display mirror
// every half second and takes no input.
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class SpreadGrid;
class MovieBackend;
class clsMovie;

// What it reads of the sales screen.
struct SalesScreenView {
    QLabel *lblNow = nullptr;
    QLabel *lblTime = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
};

class frmDisplay : public QWidget {
    Q_OBJECT
public:
    // Loads: shows itself, starts the program folder's VOK.avi and the refresh timer.
    explicit frmDisplay(const SalesScreenView &sales, QWidget *parent = nullptr);
    ~frmDisplay() override;
    // The video player used by the next window made; null restores the Qt Multimedia player.
    static void setMovieBackend(MovieBackend *backend);

    qint32 Monitor_Handle = 0;
    QTimer *Timer1 = nullptr;
    QWidget *Picture1 = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    QLabel *lblNow2 = nullptr, *lblTime2 = nullptr;
    QLabel *lblHabGum = nullptr, *lblRGum = nullptr, *lblCGum = nullptr;
    QLabel *lblCcdNo = nullptr, *lblCcdName = nullptr, *lblCcdDegree = nullptr, *lblCcdBarcode = nullptr,
           *lblCcdTele = nullptr, *lblCcdHp = nullptr, *lblCcdJuso = nullptr, *lblCcdJuso2 = nullptr,
           *lblCcdKemra = nullptr, *lblCcdJumsu = nullptr, *lblCcdLpDate = nullptr;
    QLabel *lblCcdKemraTit = nullptr, *lblCcdJumsuTit = nullptr;
    QLabel *lblMsg[6] = {}; // lblMsg1 .. lblMsg5
    QLabel *lblOneMoa = nullptr;
    // Payment panel: the 13 mirrored amounts in the order of DispPay.
    QFrame *fraCash = nullptr;
    QLabel *payLbl[13] = {};
    // Card and card-cancellation panels: the 14 fields in the order of DispCard.
    QFrame *fraCard = nullptr, *fraCard2 = nullptr;
    QLabel *cardLbl[14] = {}, *card2Lbl[14] = {};
    QFrame *fraMoney = nullptr;
    QLabel *txti_Card = nullptr, *txti_Gum = nullptr, *txti_No = nullptr, *txti_Date = nullptr;
    QCheckBox *chkSaup = nullptr;
    QFrame *SignPleaseFme = nullptr;
    clsMovie *movie() const { return m_movie; }

    // One refresh, as the timer runs it. A step that fails is skipped; the others still run.
    void Timer1_Timer();

    // "1234567890123" as "123 4567 89012 3", filled from the right.
    static QString gsBarcodeGroups(const QString &code);
    // The first five characters of a contact field followed by the mask.
    static QString gsMaskContact(const QString &text);

private:
    void Form_Load();
    void build();
    void LogMovieFailure();
    SalesScreenView m_sales;
    clsMovie *m_movie = nullptr;
    QString m_loggedFailure;
};
