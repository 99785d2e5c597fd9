#pragma once
// Cash receipts the host holds that no row of the books carries yet: the one kept with the sale on the screen
// while that sale is not stored, and those whose own row could not be written. They are kept in a file of the
// program folder as well as in memory, so a program that ends or dies before settling them settles them at its
// next login: each is cancelled at the host or written as a row of its own, never forgotten.
#include <QList>
#include <QString>

#include "records/cash_receipt.h"

struct StandingReceipt {
    enum Kind {
        WithSale,  // kept with the sale on the screen; read back at a login, that sale is gone
        SaleGone,  // its sale is gone and it stands at the host: its row of its own is still to be written
        OnItsOwn,  // issued with no sale (code 7777): its row is still to be written
    };
    Kind kind = WithSale;
    bool multi = false;  // a merchant's receipt of a multi-merchant window, which only that window takes back
    PanMoneyRow row;     // chit 0; the identification number masked as the books store it
};

// The receipts kept, in the order they were kept; none when the file is missing or unreadable.
QList<StandingReceipt> gtStandingReceipts();
// Writes the list (the file goes when it is empty); false when it cannot be written.
bool SaveStandingReceipts(const QList<StandingReceipt> &all);
// The receipts kept with the sale on the screen are these from now on.
bool KeepStandingWithSale(const QList<PanMoneyRow> &rows, bool multi);
// Receipts issued with no sale whose rows could not be written, kept until they can.
bool KeepStandingRows(const QList<PanMoneyRow> &rows, bool multi);
// The receipts settled are no longer kept; those still standing are kept as given (chit 0, masked).
bool UpdateStandingReceipts(const QList<PanMoneyRow> &settled, const QList<StandingReceipt> &still);
// The same receipt: approval number, approval date and amount.
bool gbSameReceipt(const PanMoneyRow &a, const PanMoneyRow &b);
