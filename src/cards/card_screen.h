#pragma once
// The single-card screens: frmCardChk approves one card payment, frmDisCard cancels an earlier approval.
// Both carry the same controls and rules; the driver (card_driver.h) runs the exchange with the network.
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "cards/van_messages.h"
#include "devices/display_mirror.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Esc guard shared by both card screens: 0 at their load, 1 once Esc was handled.
inline qint16 giCardEscDone = 0;

// Where the focus goes when a card screen is left with Esc: the opener's card box when a card result is
// present, else its cash box. Settlement and the credit collection each have their own.
inline std::function<void(bool cardResult)> gfnSettleCardEscFocus;
inline std::function<void(bool cardResult)> gfnOiReturnCardEscFocus;

class CardScreen : public QDialog {
    Q_OBJECT
public:
    // mode 0 approval (frmCardChk), 1 cancellation (frmDisCard).
    CardScreen(qint16 mode, QWidget *parent = nullptr);
    ~CardScreen() override;

    const qint16 mode;
    // The multi-merchant screen frmCardMulti: an approval screen whose approve action is its own.
    const bool multi = false;
    QLineEdit *txtDanNo, *txtiCard, *txtiHalbu, *txtiGum, *txtiNo, *txtiDate;
    QCheckBox *chkSignNotUse;
    QLabel *Label1, *lblGabu, *lblBalCode, *lblBalName, *lblMeipCode, *lblMeipName, *lblGaM, *lblCardName, *lblMsg2,
        *lblResult, *fraSignLbl;
    QFrame *fraSign;
    QPushButton *cmdiCommit; // approval; cmdiCancel on the cancellation screen
    QPushButton *cmdiCancel;
    QPushButton *cmdiExit;
    QTimer Timer1;           // signature time-out
    QTimer awaitLimit;       // a pad left awaiting a signature

    // Form-level values the driver reads and sets.
    qint16 miCmitBusy = 0, miSignNot = 0, miSign0 = 0, miSignBig = 0, miKiccSigned = 0, miSignTimeOut = 0,
           miKisSign = 0, miSmtNoSign = 1, miAwaitTimedOut = 0;
    bool keyPreview = true;
    QByteArray msSmtSignData, msSmtSign32, msSmtSign50;
    // The KOCES pad's buffer and last result: kept for later tries on the same screen.
    QByteArray msKocesPad = QByteArray(16, '\0');
    qint16 miKocesPadResult = 0;

    // Test seams: the time-out clocks in ms (0 = the real ones).
    static inline int timer1Ms = 0;
    static inline int awaitLimitMs = 0;

    // The approve (or cancel) action: the driver once, never twice at a time.
    void Commit();
    // Whether F1 approves here (the approval screen of a sale whose total is above 0); the approve button
    // is enabled exactly then, so its look and the key agree.
    bool approveKeyWorks() const;
    // Runs the driver of this screen.
    virtual void runDriver();
    // Esc.
    void Leave();
    // The screen's values for the request builder and the reply reader.
    VanScreenValues screenValues() const;
    VanResultBoxes resultBoxes() const;
    void setResultBoxes(const VanResultBoxes &b);
    // What this screen's request asks of the host: the amount box, below zero when it cancels.
    Currency asked() const;
    // The result label, mirrored to the customer display with the others.
    void setGabu(const QString &text);
    // After a refusal or a question the keys go to the card box again: the next card goes in without a click.
    void focusCardBox();
    // After the host refused the card in the card box: the keys go to the card box, and Enter leaves them there
    // until another card is typed, so the next card's digits never land in the instalment months.
    void cardRefused();
    // The driver's wait for a device event: returns after the next event handler ran.
    void waitForEvent();
    void wakeWaiter();
    // The signature decision on an amount (at load and F12).
    void signDecision(Currency amount);

protected:
    CardScreen(QWidget *parent, bool multiMerchant);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc while the driver runs: ignored unless the run waits for something Esc may end.
    virtual void escapeDuringRun() {}
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void load();
    void unload();
    void filter(QLineEdit *box);
    void mirror();
    void toggleSignNotUse();
    void halbuEnter();
    void dateEnter();
    // A cancellation's approval given at this counter's terminal (or named by no stored row); else told why not.
    bool cancelGivenHere();
    bool m_filtering = false;
    bool m_unloaded = false;
    bool m_cardRefused = false; // the card in the card box was refused and nothing typed there since
    QEventLoop *m_wait = nullptr;
};

// Asked before a single-card screen sends its request (after the screen's own checks of the amount): false
// stops it there, the asker having told the cashier why. The credit collection sets it while its card
// screens are open.
inline std::function<bool(const CardScreen &screen)> gfnCardBeforeAsk;

// Opens the approval screen modally for gtCardCmit.gcCmitGum (the settlement and credit collection call it).
void ShowCardChk(QWidget *parent = nullptr);
// Opens the cancellation screen modally for gtCardCmit's approval number, date and amount.
void ShowDisCard(QWidget *parent = nullptr);
