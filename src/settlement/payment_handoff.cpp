#include "settlement/payment_handoff.h"

#include <QApplication>

#include "settlement/frm_cash.h"

void ShowSettlement(int multi)
{
    if (gfnSettlementScreen) {
        gfnSettlementScreen(multi);
        return;
    }
    // The multi-merchant screen is not built yet: its sale stays unpaid on the sales screen.
    if (multi == 0) ShowCashSettlement(QApplication::activeWindow());
}
