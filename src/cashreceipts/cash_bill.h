#pragma once
// Cash-receipt requests, reply checks and the slip, with no window: the screen hands in what it holds.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "foundation/currency.h"

// What the request of one run is made of.
struct CashBillInput {
    QString cardNo;      // the identification number as entered, sent unchanged
    Currency gum;        // signed amount: below 0 cancels
    Currency buga;       // VAT of the amount
    QString cancelNo;    // approval number of the receipt being cancelled
    QString cancelDate;  // its approval date, yymmdd
    qint16 saup = 0;     // 1 business receipt
    QString reason;      // "1" 거래취소, "2" 오류발급, "3" 기타
    QString danId;       // terminal ID of the network
    Currency counter;    // card message counter
    QString kiccIdent;   // the program's 15-character identification text at the KICC pad
    QString kiccCancelIdent; // the 21 characters a KICC pad cancellation carries at 248; empty: the network's own
};

// Supply value and VAT: the amount / 1.1 cut to two decimals, plus 0.5 taken down; VAT the rest taken down.
// A cancellation's amount is split by its size, the sign put back after.
struct CashBillTax {
    Currency tax, buga;
};
CashBillTax gtCashBillTax(Currency gum);

// The KICC pad text ("B1" issue, "B2" cancellation), 324 characters. An issue writes gum and buga as given
// (sign included), a cancellation the amount without its sign and no VAT. The trimmed number's length gives
// "@"/"A"; the number goes in as given. A cancellation names its reason, approval number and date when given.
QString gsCashBillKiccPad(qint16 mode, const CashBillInput &in);
// The KICC pad cancellation's identification text at 248, from the terminal settings.
QString gsKiccCancelIdentText();
// The KICC library text (issue only): STX ... ETX CR, fields at FS.
QString gsCashBillKiccLib(const CashBillInput &in, const QTime &now);

// A reply the check cannot read (too few fields): the run fails with 999 after its message.
struct CashBillUnreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A judged reply.
struct CashBillJudged {
    qint16 result = 1;      // 0 approved
    QString failText;       // shown when result is not 0
    bool counterMoved = false;
    Currency counter;       // the counter to keep when counterMoved
};
// KICC pad reply: code at bytes 9-12. KICC library reply: code at the head of field 2, the echoed counter
// at bytes 16-19 of field 0 (a different echo moves the counter to it plus one, whatever the code says).
// A code that is not four digits is a failure (999), never an approval. Throws CashBillUnreadable.
CashBillJudged gtCashBillKiccPadCheck(const QString &reply);
CashBillJudged gtCashBillKiccLibCheck(const QString &reply, Currency counter);

// The approval as the slip prints and the record keeps it.
struct CashBillApproval {
    QString title;       // first line, double width
    QString dateTime;    // "거래일시" value
    QString cmitNo;      // "승인번호" value
    QString pmoCmitNo, pmoCmitDate;
    QStringList extras;  // lines after the approval block
    QString receiptNo;   // the number the customer receipt prints, when it is not pmoCmitNo
};
CashBillApproval gtCashBillKiccPadApproval(const QString &reply, qint16 saup);
CashBillApproval gtCashBillKiccLibApproval(const QString &reply);  // throws CashBillUnreadable

// The shop header of the slip (first ComCode row).
struct CashBillShop {
    QString prtName, tel, addr, saupNo, psn, uptae, jongmok;
};
// The slip's printer bytes. The identification number is shown masked: a card number keeps its first 6
// and last 4 digits, any other number the 4th to 7th characters hidden.
QByteArray gbCashBillSlip(const CashBillApproval &a, const CashBillShop &shop, const QString &wrtDate,
                          const QString &vanName, const QString &danId, const QString &cardNo, Currency gum);
// The identification number as it may be shown or logged.
QString gsCashBillShownNo(const QString &cardNo);
// The network's name on the slip.
QString gsCashBillVanName(qint16 van);
