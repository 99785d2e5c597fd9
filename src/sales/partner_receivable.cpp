/*
 * Puts a terminal number's text before a fixed suffix to make a settings key.
 */
#include "sales/partner_receivable.h"

#include "foundation/values.h"

QString gsPosVersionKey(qint16 posNo) { return gsCyText(Currency(posNo), 1) + QStringLiteral("gsSetPosVersion"); }
