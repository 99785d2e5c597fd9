#include "records/card_cmit.h"

void ClearCardCmit() { gtCardCmit.clear(); }

bool gbCardApproved(const CardCmitRec &c) { return !c.gsCmitNo.trimmed().isEmpty(); }

void NameCancellationByApproval(QString &no, QString &date, const QString &approvalNo, const QString &approvalDate)
{
    if (!no.trimmed().isEmpty()) return;
    no = approvalNo;
    if (date.trimmed().isEmpty()) date = approvalDate;
}
