#pragma once
// frmCardMulti: one card payment of a sale split over the shop (slot 0) and up to four further merchant
// registrations. The card, instalment and amount boxes are those of the approval screen; it adds each
// slot's caption, card share, approval number and state, and its own approve action.
#include <array>

#include "cards/card_screen.h"

class QLabel;
class QLineEdit;

class FrmCardMulti : public CardScreen {
    Q_OBJECT
public:
    explicit FrmCardMulti(QWidget *parent = nullptr);
    ~FrmCardMulti() override;

    std::array<QLabel *, 5> lblPosMultiCardCompBigo{};
    std::array<QLabel *, 5> lblMultiGum{};
    std::array<QLabel *, 5> lblCmitNo{};
    std::array<QLabel *, 5> lblGabuSlot{}; // lblGabu0 .. lblGabu4
    QLineEdit *Seed = nullptr;     // the KICC pad's seed of the run's signature, kept between slots
    QLineEdit *SignSave = nullptr; // its signature data

    // Set by a run that must close the screen once it has ended (the KICC signature time-out, Esc on the KIS pad).
    bool closeAfterRun = false;
    // The run waits for the customer's signature on the KIS pad: Esc abandons it.
    bool kisPadWait = false;

    void runDriver() override;

    // The card share of slot k as its label shows it.
    Currency shareOf(int k) const;
    // Reads a reply as the multi-merchant screen does: digits only in the number and date boxes, the KICC
    // pad fields trimmed, the acquirer code kept as shown.
    qint16 readReply(const QByteArray &reply);
    // Stores slot k from the screen.
    void storeSlot(int k);

protected:
    void escapeDuringRun() override;
    // Frameless over the sales screen of the same colour: an edge shows where it ends.
    void paintEvent(QPaintEvent *event) override;
};

// Opens frmCardMulti modally for gtCardCmit.gcCmitGum and the card parts of gtMultiGum.
void ShowCardMulti(QWidget *parent = nullptr);
