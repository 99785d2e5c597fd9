#pragma once
// The end of a sale: every image of the sale, its held and delivery chits, card rows, customer, goods item,
// cash receipt and card approval emptied for the next one.

void ClearSaleRecords();
