#include "settlement/payment_handoff.h"

void ShowSettlement(int multi)
{
    if (gfnSettlementScreen) gfnSettlementScreen(multi);
}
