#include "records/card_cmit.h"

void ClearCardCmit() { gtCardCmit.clear(); }

bool gbCardApproved(const CardCmitRec &c) { return !c.gsCmitNo.trimmed().isEmpty(); }

void NameCancellationByApproval(QString &no, QString &date, const QString &approvalNo, const QString &approvalDate)
{
    if (!no.trimmed().isEmpty()) return;
    no = approvalNo;
    if (date.trimmed().isEmpty()) date = approvalDate;
}

bool gbApprovalTypedByHand(const CardCmitRec &c) { return gbCardApproved(c) && c.gsCmitGaM.trimmed().isEmpty(); }

bool gbSameApprovalDate(const QString &a, const QString &b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    const QString &shorter = x.size() <= y.size() ? x : y;
    const QString &longer = x.size() <= y.size() ? y : x;
    if (shorter.size() < 4) return false;
    for (QChar ch : longer)
        if (!ch.isDigit()) return false;
    return longer.endsWith(shorter);
}
