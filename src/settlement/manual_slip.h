#pragma once
// The manual card slip's confirmation without its window: a card payment approved outside the system is
// put into the card-approval record as a network's approval would be. The card number is kept only masked.
#include <QString>

struct ManualSlipEntry {
    QString cardText;      // txtiCard: card number as typed, or card, "=", expiry and more from a track
    QString halbuText;     // txtiHalbu
    QString amountText;    // txtiGum ("12,000")
    QString approvalNo;    // txtiNo
    QString approvalDate;  // txtiDate
};

enum class SlipResult { Stopped, MissingCardNo, MissingApprovalNo, MissingApprovalDate, Confirmed };

// One confirmation with the card-company answer: fills gtCardCmit; giCmitOk becomes 1 only when confirmed.
// Stopped (answer empty or "0000") changes nothing beyond the code.
SlipResult ConfirmManualSlip(const ManualSlipEntry &entry, const QString &companyAnswer, qint16 van);
// The message of a refused confirmation; empty for Stopped and Confirmed.
QString gsSlipMessage(SlipResult r);
