#pragma once
// A stored sale's state between its writers and the settlement: the sale held as shop-stored, a failed store
// looked for again, and the hooks of the writers. The writers themselves are in records/rows/sale_rows.h,
// reached through the door (records/books.h).
#include <QString>
#include <functional>
#include <optional>

#include "records/chit_writer_state.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_snapshot.h"

// A sale whose shop rows are committed and which is not finished yet: its images as the writers left them
// and whether its terminal copy is stored. A repeated save of the same sale takes these back and writes
// only the terminal copy, never the shop rows a second time. Finishing the sale forgets it (reset()).
struct ShopStoredSale : SaleSnapshot {
    bool terminalStored = false;
};
inline std::optional<ShopStoredSale> gtShopStoredSale;

// A sale whose store failed, its images as they stood when that store began. Storing the same sale again
// keeps its time of writing, so it stays recognisable should the failed store have reached the shop after all
// (the answer to its commit lost with the link). A stored sale or a different one forgets it.
inline std::optional<SaleSnapshot> gtFailedStoreSale;
// The shop chit number the failed store wrote under (0: it failed before numbering): the shop can only hold
// that sale under this number, so another sale of the same goods in the same second is never taken for it.
// Stored again offline, the sale keeps this number when the terminal leaves it free.
inline qint32 glFailedStoreChitNo = 0;
// The failed store sent its commit to the shop and no answer came back: the shop may hold the sale or not.
inline bool gbFailedStoreUnknown = false;
enum class FailedStoreOutcome {
    NotStored,  // the shop answered and does not hold it (or no store failed)
    Stored,     // found: the images carry its stored rows and it is held as shop-stored
    Unknown,    // the shop does not answer and the terminal has no copy of it
};
// Finds out whether the failed store's sale is stored, whatever the images hold now (they take that sale):
// online asked of the shop through gAdoMain, opened anew when its link was lost (so it answers again), else of
// the terminal, whose copy is written only once the shop has the sale. Known outcomes end gbFailedStoreUnknown.
FailedStoreOutcome geFailedStoreOutcome();
// Before a store of the current sale: when it is the failed store's sale again, its time of writing is taken
// back and, online, the shop's month table is searched for it. True when the shop holds it: the images then
// carry its stored header, list and card rows and it is held as shop-stored, only its terminal copy missing.
// A failing search throws DbError.
bool gbFailedStoreInShop();

// Keeps the current images as the shop-stored sale.
void HoldShopStoredSale(bool terminalStored);
// True when the sale images are the held sale again: same date, terminal, total and goods lines.
bool gbShopStoredSaleAgain();
// Puts the held sale's images back and, when its terminal copy is missing, writes it in a transaction of
// its own on gAdoPos (the number is chosen as at the first try). Returns "" or the terminal writer's error.
QString gsShopStoredSaleTInsert();

// Copies of the stored sale for the central integrated-customer database, prepared by the customer side
// when it is linked in; unset hooks are skipped. A hook that throws fails its step.
inline std::function<void()> gfMovePanChitTs;
inline std::function<void()> gfMovePanListTs;
inline std::function<void()> gfMoveCstCodeTs;

// Called after the shop writer has chosen a number and before it stores the header (tests use it to let
// another terminal take the same number first).
inline std::function<void(qint32)> gfAfterChitNumbered;
