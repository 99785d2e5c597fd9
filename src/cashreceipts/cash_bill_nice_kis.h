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
