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
    QString msg1, msg2;
};
// The pad's answer: bytes 136-199 without spaces into lblMsg2.
SupyoAnswer gtSupyoKiccPadAnswer(const QString &reply);
// The library's answer: field 13 and field 15. Throws CashBillUnreadable when they are missing.
SupyoAnswer gtSupyoKiccLibAnswer(const QString &reply);
