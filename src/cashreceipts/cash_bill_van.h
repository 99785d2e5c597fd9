#pragma once
// Cash-receipt requests, reply checks and approvals of KFTC, Smartro and Star, with no window.
#include <QByteArray>
#include <QString>

#include "cashreceipts/cash_bill.h"

// KFTC: one text for issue and cancellation (the library's operation tells them apart). The bytes end with
// the byte 255; the logged text is the same without it.
QString gsCashBillKftcText(const CashBillInput &in);
QByteArray gbCashBillKftc(const CashBillInput &in);

// What the multi-merchant windows' Smartro cancellations leave out or change.
struct CashBillSmartroForm {
    bool cancelDateInHead = true;   // a cancellation's head carries the cancelled date, not today's
    bool cancelFillsTerminal = true; // a cancellation's terminal id filled to 10
    bool padCancelNamesIt = true;   // the sign-pad cancellation names the approval after the amounts
};
// Smartro: the body preceded by its length in four digits. pad: the sign-pad library's layout.
// typed: the identification number has fewer than 14 characters. today6: yymmdd, read by issues only
// (by cancellations too when the form says so).
QString gsCashBillSmartro(bool pad, qint16 mode, bool typed, const CashBillInput &in, const QString &today6,
                          const CashBillSmartroForm &form = {});

// Star: the text before it is padded into the library's 1024-character field.
QString gsCashBillStar(qint16 mode, const CashBillInput &in);

// Reply checks. KFTC and Smartro throw CashBillUnreadable below three fields.
CashBillJudged gtCashBillKftcCheck(const QString &reply);
CashBillJudged gtCashBillSmartroCheck(const QString &reply);
CashBillJudged gtCashBillStarCheck(const QString &reply);

// The approval as the slip prints it. KFTC and Smartro throw CashBillUnreadable on missing fields.
CashBillApproval gtCashBillKftcApproval(const QString &reply, qint16 saup);
CashBillApproval gtCashBillSmartroApproval(const QString &reply);
CashBillApproval gtCashBillStarApproval(const QString &reply, qint16 saup);

// KOCES: the transaction date and time (yyyymmddhhmmss) and the approval number of the result record.
CashBillApproval gtCashBillKocesApproval(const QString &dateTime14, const QString &approvalNo, qint16 saup);
