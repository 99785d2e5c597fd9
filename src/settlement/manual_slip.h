#pragma once
// The manual card slip's confirmation without its window: a card payment approved outside the system is
// put into the card-approval record as a network's approval would be. The card number is kept only masked.
#include <QDate>
#include <QString>

struct ManualSlipEntry {
    QString cardText;      // txtiCard: card number as typed, or card, "=", expiry and more from a track
    QString halbuText;     // txtiHalbu
    QString amountText;    // txtiGum ("12,000")
    QString approvalNo;    // txtiNo
    QString approvalDate;  // txtiDate
};

enum class SlipResult { Stopped, MissingCardNo, MissingApprovalNo, MissingApprovalDate, Confirmed, Refused };

// A value typed that no slip can hold: the box it is in and the words for the cashier.
struct SlipRefusal {
    enum Box { None, Halbu, Date } box = None;
    QString text;
};
// The instalment months, in digits only, are a lump sum (empty, 0, 00) or 1 to 59; the approval date, when typed, is a day of the
// calendar not after the work date: year, month and day (yymmdd, or yyyymmdd), or on KFTC (van 2) month and day
// too, taken as the last such day up to the work date.
SlipRefusal gtSlipEntryRefusal(const ManualSlipEntry &entry, qint16 van, const QDate &workDate);

// One confirmation with the card-company answer: fills gtCardCmit and sets giCmitOk to 1 only when confirmed;
// every other result (Stopped: answer empty or "0000"; Refused: a value gtSlipEntryRefusal refuses against the
// session's work date; a value missing) changes nothing.
SlipResult ConfirmManualSlip(const ManualSlipEntry &entry, const QString &companyAnswer, qint16 van);
// The message of a refused confirmation; empty for Stopped and Confirmed.
QString gsSlipMessage(SlipResult r);
