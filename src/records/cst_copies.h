#pragma once
// The integrated copies of the sale being stored, in the shape of the central tables: header and
// payment-list row with the store's number, the header with staff and partner numbers and names, and the
// customer's totals. The sale writer fills them in its transaction; the settlement writes them afterwards.
#include "records/cst_queue.h"
#include "records/goods_customer_records.h"

inline PanChitOnRow gtPanChitTs;
inline PanListOnRow gtPanListTs;
// Only the key, the last-purchase date and the six totals are filled (with the totals as read at the
// choice in `stored`, so a central update can add this sale's change).
inline CstCodeRow gtCstCodeTs;

// From gtPanChit under its final number; reads PsnCode and TrsCode on gAdoMain (DbError on failure). The
// card number is kept masked.
void gtMovePanChitTs();
// From gtPanList.
void gtMovePanListTs();
// From gtCstCode.
void gtMoveCstCodeTs();
