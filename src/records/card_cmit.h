#pragma once
// The last card approval or cancellation, filled by the card drivers and the manual card slip and read by
// settlement; emptied before every card exchange so that a failed one leaves no data of an earlier one.
#include <QString>
#include <optional>

#include "foundation/currency.h"

struct CardCmitRec {
    QString gsCmitHead;      // travels with the record when it is copied whole; nothing fills it on its own
    QString gsCmitBalName;   // issuer name
    QString gsCmitMeipCode;  // acquirer code, 4 digits
    QString gsCmitCardName;  // card name
    QString gsCmitCardNo;    // card number
    QString gsCmitValid;     // expiry, yymm
    Currency gcCmitGum;      // amount; negative for a cancellation
    qint16 giCmitHalbu = 0;  // instalment months, 0 = lump sum
    QString gsCmitNo;        // approval number
    QString gsCmitDate;      // approval date
    QString gsCmitGaM;       // merchant number

    void clear() { *this = CardCmitRec(); }
};

inline CardCmitRec gtCardCmit;
// 1 when the last card exchange succeeded; every card screen sets it to 0 when it loads.
inline qint16 giCmitOk = 0;

// Empties gtCardCmit; giCmitOk stays as it is.
void ClearCardCmit();
// True when the record holds an approval number. The number is text: one beginning with a letter or made
// of zeros is an approval all the same, so it is never judged by its numeric value.
bool gbCardApproved(const CardCmitRec &c);
// A cancellation the host answered with success but without a number of its own took back the approval it
// named: it goes by that approval's number, and its date where the reply has none.
void NameCancellationByApproval(QString &no, QString &date, const QString &approvalNo, const QString &approvalDate);
// An approval a card host answered names the merchant it was given under; one typed from a slip (the manual card
// slip) names none. No host of this counter gave it, so none is asked to take it back: the number may well be
// another sale's.
bool gbApprovalTypedByHand(const CardCmitRec &c);
// The calendar day an approval date names, as the hosts and the slips write it: yyyymmdd, yymmdd (this century) or
// mmdd (KFTC; its year not written: 0). None when the text names no day of the calendar.
struct ApprovalDay {
    qint16 year = 0, month = 0, day = 0;
};
std::optional<ApprovalDay> gtApprovalDay(const QString &text);
// Two approval days are one: month and day alike, and the year too where both write it.
bool gbSameApprovalDay(const ApprovalDay &a, const ApprovalDay &b);
// The same approval day as two records write it (KFTC keeps month and day, others year, month and day, some the
// century too): each a day of the calendar, and one.
bool gbSameApprovalDate(const QString &a, const QString &b);
