// The one clearing sequence at the end of a sale.
#include "records/sale_clear.h"

#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

// Resets the global images of a finished sale in memory; the writers build their INSERTs from
// these globals, so the sale must be stored before this runs. The print images (PanChitP,
// PanGodsP) are not touched.
void ClearSaleRecords()
{
    ClearPanChit();
    ClearPanGods();
    ClearPanChitT();
    ClearPanGodsT();
    ClearWatChitT();
    ClearWatGodsT();
    ClearWatGodsTSpeed();
    ClearBdlChit();
    ClearBdlGods();
    ClearBdlGodsSpeed();
    ClearPanList();
    ClearPanListT();
    ClearPanCard();
    ClearCstCode();
    ClearGdsCode();
    ClearPanMoney();
    ClearCardCmit();
}
