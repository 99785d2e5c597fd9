#pragma once
// Cash-receipt and cheque messages of NICE and KIS, their reply checks and approvals, with no window.
#include <QString>
#include <QTime>

#include "cashreceipts/cash_bill.h"
#include "cashreceipts/supyo_check.h"

// NICE cash receipt, 279 characters: "0200" "21" issue, "0420" "21" cancellation, "0420" "25" network cancel
// (which repeats the issue with its counter). The trailer's counter has four digits, leading zeros added.
// signData: its first four characters are the length of the signature that follows the trailer.
QString gsCashBillNice(const QString &kind, const QString &code, const CashBillInput &in, const QString &signData);
// The NICE cash-receipt text from its parts, for the single and the multi-merchant receipts alike.
struct NiceCashText {
    QString kind, code;      // "0200" / "0420"; "21" / "25"
    QString danId, cardNo;   // terminal ID; the number as entered, untrimmed
    qint16 saup = 0;         // 1 business receipt
    QString amount;          // the amount field as written (gsNiceCashAmount for a signed one)
    QString cancelNo, cancelDate;
    QString reference;       // the 12 characters at 139: spaces, or the single receipt's cancellation reason
    QString ident;           // the 13 characters at 161, "1234567" when empty
    QString counter;         // the counter's last four characters, unfilled
    QString closing;         // the 39-character closing block (gsNiceCashClosing); a request without a counter
                             // step of its own repeats the one before it
};
QString gsNiceCashText(const NiceCashText &t);
// "N", the length (34 plus any signature), "1", terminal ID, the counter as four digits, the number's first
// 16 characters, three spaces.
QString gsNiceCashClosing(const QString &danId, const QString &counter, const QString &cardNo, const QString &signData);
// Nine digits at least with leading zeros; a negative amount has its sign in front of them.
QString gsNiceCashAmount(Currency amount);

// KIS cash receipt: "H1" issue, "H2" cancellation. posNo: the terminal number.
QString gsCashBillKis(qint16 mode, const CashBillInput &in, qint16 posNo, const QDateTime &now);

// Reply checks: NICE bytes 56-59, KIS bytes 27-30 reading "0000".
CashBillJudged gtCashBillNiceCheck(const QString &reply);
CashBillJudged gtCashBillKisCheck(const QString &reply);
// The NICE network cancel's answer: bytes 56-59, trimmed.
QString gsCashBillNiceCode(const QString &reply);

CashBillApproval gtCashBillNiceApproval(const QString &reply, qint16 saup);
// KIS: the customer receipt prints "09" before the approval number.
CashBillApproval gtCashBillKisApproval(const QString &reply, qint16 saup);

// Cheque inquiries. NICE: 279 characters, the trailer's counter four digits. KIS: STX "C1" ... CR ETX.
QString gsSupyoNice(const SupyoInput &in, const QString &signData);
QString gsSupyoKis(const SupyoInput &in, qint16 posNo, const QDateTime &now);
// NICE: bytes 56-59 ("0000" shows "정상수표") and bytes 68-107. KIS: bytes 119-158 into lblMsg2.
SupyoAnswer gtSupyoNiceAnswer(const QString &reply);
SupyoAnswer gtSupyoKisAnswer(const QString &reply);
