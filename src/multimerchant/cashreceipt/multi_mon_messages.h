#pragma once
// Requests and reply checks of the multi-merchant cash-receipt windows, with no window: each window hands in
// what its boxes and settings hold. The layouts are the single cash receipt's builders with these windows'
// differences.
#include <QDateTime>
#include <QString>

#include "cashreceipts/cash_bill.h"
#include "foundation/currency.h"

// One request for the whole amount (KICC library, KFTC, Smartro, Star; the KICC pad on the first slot).
struct MultiMonMsgInput {
    qint16 van = 0, signPad = 0;
    QString cardText;    // the number box as it stands; trimmed where a layout trims it
    QString gumText;     // the amount box, thousands commas and all
    qint16 saup = 0;     // 1 business receipt
    QString cancelNo;    // approval number of the receipt being cancelled (Smartro server)
    QString cancelDate;  // its date; the first six characters go
    QString danId;       // terminal id
    Currency counter;    // card message counter as the dispatcher left it
    QString sendYmd;     // yymmdd the dispatcher set for the Smartro sign pad
    QDateTime now;       // KICC library time, Smartro server date
    QString kiccIdent;        // KICC pad identification text (15)
    QString kiccCancelIdent;  // KICC pad cancellation text at 248
};
// mode 0 issue, 1 cancellation; numberKind 1 when the untrimmed number has at most 13 characters, else 2
// (read by Smartro only). Empty when the network has no layout for the mode.
QString gsMultiMonMsg(qint16 mode, qint16 numberKind, const MultiMonMsgInput &in);
// The amount box read as an amount: commas out, the leading number.
Currency gcMultiMonGum(const QString &gumText);

// One KICC pad request of a merchant slot: "B1" issues the amount (sign as given) with its tenth, rounded
// down, as VAT; "B2" cancels the amount without its sign, no VAT, naming no approval.
QString gsMultiMonKiccPad(bool cancel, const QString &danId, const QString &cardText, Currency amount, qint16 saup,
                          const QString &kiccIdent, const QString &kiccCancelIdent);
// The tenth of an amount, rounded down (-55 gives -6).
Currency gcMultiMonKiccVat(Currency amount);

// One KIS request of a merchant slot: "H1" for a positive share, "H2" for a negative one, naming the
// receipt cancelled by the number and date given. cardNo trimmed by the caller.
QString gsMultiMonKis(Currency share, const QString &cardNo, qint16 saup, const QString &danId, qint16 posNo,
                      Currency counter, const QString &cancelNo, const QString &cancelDate, const QDateTime &now);

// The reply check of a network. KICC pad: bytes 9-12 four digits reading 0; KICC library: field 3 and the
// echoed counter; KFTC, Smartro, Star, NICE, KIS as the single cash receipt. A network without a check
// refuses. Throws CashBillUnreadable on a reply with too few fields.
CashBillJudged gtMultiMonReplyCheck(qint16 van, qint16 signPad, const QString &reply, Currency counter);
