#pragma once
// Request texts of the networks that take a text request (KICC pad and library, Smartro with and without a
// pad, Star) and the reading of every network's reply into the card result. Both card screens use these
// one copy; what they read of the screen comes in as values, the clock as an argument.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "foundation/currency.h"

// What the builder and the reader take from a card screen.
struct VanScreenValues {
    QString txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate;
    qint16 miSignNot = 0;
    bool kiccPadOpen = false;       // state member 15 of the KICC pad, read when the request is built
    QByteArray msSmtSignData;       // Smartro signature bytes (at most 1601)
    QByteArray msSmtSign32;         // 32 bytes
    QByteArray msSmtSign50;         // 50 bytes
    qint16 miSmtNoSign = 1;
    bool cancellation = false;      // the screen cancels an approval: its failures are titled so
};

// The largest amount a card request may carry: nine digits, the narrowest amount field of the networks'
// messages (KICC's) and the approval screen's own box, and still inside the 32-bit amount the pads take.
inline Currency gcCardAmountLimit() { return Currency(qint64(999'999'999)); }

// The terminal settings they read.
struct VanSettings {
    qint16 van = 0;
    qint16 signPad = 0;
    QString danId;
    QString saupNo;
    Currency counter;
};
VanSettings gtVanSettingsNow();

// The request of mode 0 (approval) or 1 (cancellation); empty for another mode or a network that builds
// its own. ASCII throughout but for the Smartro signature bytes. Steps no counter.
QByteArray fsMakeVanSendData(qint16 mode, const VanScreenValues &screen, const VanSettings &set, const QDateTime &now);

// The screen's result boxes; the reader overwrites those its network's reply fills.
struct VanResultBoxes {
    QString txtiDate, txtiNo, lblCardName, lblMsg2, lblBalName, lblMeipCode, lblMeipName, lblGaM;
};

// What the cashier reads when a card request got no answer (the networks' own words for it).
QString gsCardNoAnswerText();
// The title of a box that tells why an approval ("승인실패") or a cancellation ("승인취소실패") failed.
QString gsCardFailureTitle(bool cancellation);

// A reply read, nothing applied.
struct VanReplyRead {
    qint16 result = 0;             // 0 success; KICC: its code; 1 refused; 999 unreadable
    QString failure;               // why it was unreadable
    VanResultBoxes boxes;
    std::optional<QString> cardName;   // gsCmitCardName cut from the reply
    std::optional<Currency> counter;   // the counter brought back in step (KICC library, KFTC)
};
VanReplyRead ReadVanReply(qint16 mode, const QByteArray &reply, const VanSettings &set, const VanResultBoxes &before);

// Reads the reply, saves a re-synchronised counter at once, and fills gtCardCmit from the screen's values
// (card number masked) when the result is 0 or empties it otherwise; an unreadable reply (999) shows why and
// leaves the record. boxes: the screen's result boxes, in and out.
qint16 fiReadVanRecvData(qint16 mode, const QByteArray &reply, const VanScreenValues &screen, VanResultBoxes &boxes);

// An approval reply as the card log keeps it (its text with the NUL characters gone), read as network `van`
// (sign pad `signPad`) replies: true with its approval number and date when it approved (a cancellation's reply
// with `cancel`: when it cancelled, the number empty when the reply carries none). Nothing is applied.
bool gbLoggedCardApproval(qint16 van, qint16 signPad, const QString &logged, QString &approvalNo, QString &approvalDate,
                          bool cancel = false);
