#pragma once
// What the sales screen and the settlement screens share: the per-merchant amounts of the sale, the cash
// amount for the cash receipt, the points rounding kind, and the opening of a settlement screen.
// The sale itself travels in the row images gtPanChit, gtPanGods and gtPanList.
#include <functional>

#include "foundation/currency.h"

struct MultiGumEntry {
    Currency PanGum;    // the merchant's share of the sale
    Currency CardGum;   // the part of it approved by card under the merchant's terminal ID
    Currency MoneyGum;  // the part of it paid in cash
};
// Merchant slots 0 to 4.
inline MultiGumEntry gtMultiGum[5];
inline Currency gcMoneyChkGum;
inline qint16 giCstIrt = 0;
// 1 when the single-merchant settlement stored the sale.
inline qint16 giPanPayOk = 0;
// The last single-merchant settlement closed because its store failed (not refused, not left by the cashier).
inline bool gbSettlementStoreFailed = false;
// The last store of the single-merchant settlement was refused by the books (it is not tried again).
inline bool gbSettlementStoreRefused = false;
// Set by the sales screen for settlement.
inline qint16 giPanEditMode = 0;    // 0 normal, 1 correction, 2 re-payment of the corrected sale
inline Currency gcPointOutGum;      // part of the total that earns no points
inline Currency gcPointGdsJumsu;    // points the goods rules gave the lines

// The settlement screens, shown modally: 0 the single-merchant frmCash, 1 the multi-merchant frmMultiCash.
// Until they are installed nothing is paid and the sale stays on the screen.
inline std::function<void(int multi)> gfnSettlementScreen;
// The multi-merchant settlement screen frmMultiCash, shown modally for the sale in the images.
inline std::function<void()> gfnMultiCashScreen;

// Opens the settlement screen of that kind for the sale in the images.
void ShowSettlement(int multi);
