/*
 * Works on approval texts in trimmed form. Dates are compared by turning each text into an
 * ApprovalDay first, so different layouts of one day can match.
 */
#include "records/card_cmit.h"

#include <QDate>

void ClearCardCmit() { gtCardCmit.clear(); }

bool gbCardApproved(const CardCmitRec &c) { return !c.gsCmitNo.trimmed().isEmpty(); }

void NameCancellationByApproval(QString &no, QString &date, const QString &approvalNo, const QString &approvalDate)
{
    // A number already present keeps its own date too, even an empty one.
    if (!no.trimmed().isEmpty()) return;
    no = approvalNo;
    if (date.trimmed().isEmpty()) date = approvalDate;
}

bool gbApprovalTypedByHand(const CardCmitRec &c) { return gbCardApproved(c) && c.gsCmitGaM.trimmed().isEmpty(); }

std::optional<ApprovalDay> gtApprovalDay(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 4 && t.size() != 6 && t.size() != 8) return std::nullopt;
    for (const QChar ch : t)
        if (!ch.isDigit()) return std::nullopt;
    ApprovalDay d;
    // Month and day are the last four digits in each layout: 20260314, 260314 and 0314 all give 3
    // and 14.
    d.month = qint16(t.right(4).left(2).toInt());
    d.day = qint16(t.right(2).toInt());
    if (t.size() == 8) d.year = qint16(t.left(4).toInt());
    else if (t.size() == 6) d.year = qint16(2000 + t.left(2).toInt());
    // A day without its year stands when some year holds it (29 February in a leap year).
    const bool written = t.size() != 4;
    // Year 0 means "not written", so a written 0000 is refused. Without a year, 2000 stands in as
    // a leap year: 0229 passes, 20250229 does not.
    if ((written && d.year == 0) || !QDate(written ? d.year : 2000, d.month, d.day).isValid()) return std::nullopt;
    return d;
}

bool gbSameApprovalDay(const ApprovalDay &a, const ApprovalDay &b)
{
    // Not transitive: 0314 matches both 20250314 and 20260314, which do not match each other.
    return a.month == b.month && a.day == b.day && (a.year == 0 || b.year == 0 || a.year == b.year);
}

bool gbSameApprovalDate(const QString &a, const QString &b)
{
    const std::optional<ApprovalDay> x = gtApprovalDay(a), y = gtApprovalDay(b);
    return x && y && gbSameApprovalDay(*x, *y);
}
