#include "records/card_cmit.h"

void ClearCardCmit() { gtCardCmit.clear(); }

bool gbCardApproved(const CardCmitRec &c) { return !c.gsCmitNo.trimmed().isEmpty(); }
