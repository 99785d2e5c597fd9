#pragma once
// Cheque inquiries: the request texts and what the answer shows, with no window.
#include <QString>
#include <QTime>

#include "foundation/currency.h"

struct SupyoInput {
    QString suNo, bnkCode, jiCode, gNo, balDate;
    bool personal = false;   // 가계수표
    QString kindCode;        // 13..16 by face value
    QString faceAmount;      // 100000 ..
    QString typedAmount;     // personal cheque, plain digits
    QString danId;
    Currency counter;
    QString kiccIdent;
};

// KICC pad text, 324 characters ("C1").
QString gsSupyoKiccPad(const SupyoInput &in);
// KICC library text: STX ... ETX CR, fields at FS.
QString gsSupyoKiccLib(const SupyoInput &in, const QTime &now);

struct SupyoAnswer {
    bool writesMsg1 = false;
    bool writesMsg2 = true;
    QString msg1, msg2;
};
// The pad's answer: bytes 136-199 without spaces into lblMsg2.
SupyoAnswer gtSupyoKiccPadAnswer(const QString &reply);
// The library's answer: field 13 and field 15. Throws CashBillUnreadable when they are missing.
SupyoAnswer gtSupyoKiccLibAnswer(const QString &reply);

// The amount sent: the typed amount of a personal cheque, else the face value.
QString gsSupyoTypedOrFace(const SupyoInput &in);

// KFTC text (operation 248), without the byte 255 that ends it on the way to the library.
QString gsSupyoKftcText(const SupyoInput &in);
// KFTC answer: field 1 (its code "074" spelled out) and field 5; the counter follows the echo in field 6.
// Throws CashBillUnreadable below seven fields.
struct SupyoKftcAnswer {
    SupyoAnswer answer;
    bool counterMoved = false;
    Currency counter;
};
SupyoKftcAnswer gtSupyoKftcAnswer(const QString &reply, Currency counter);

// Smartro message with its length prefix. pad: the sign-pad library's layout.
QString gsSupyoSmartro(bool pad, const SupyoInput &in, const QString &today6);
// Field 2 and field 5. Throws CashBillUnreadable below six fields.
SupyoAnswer gtSupyoSmartroAnswer(const QString &reply);

// Star text before it is padded into the library's 1024-character field.
QString gsSupyoStar(const SupyoInput &in);
// Bytes 46-126 and 127-226.
SupyoAnswer gtSupyoStarAnswer(const QString &reply);

// KOCES block: the code at offset 110, "0000" shows "정상수표"; any other code the message at offset 114.
SupyoAnswer gtSupyoKocesAnswer(const QByteArray &block);
