#pragma once
// A sale is stored on the shop and the terminal database or on neither: one transaction on each (one when
// both name one database), the shop committed first, and whatever is still open rolled back when the guard
// goes out of scope. Until the shop has committed, the sale images taken at the start are put back then too.
// The books' door is open on both for the transactions: the money tables take this store's rows.
#include <optional>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "records/sale_snapshot.h"
#include "records/rows/books_door.h"

// Only the terminal's commit failed: the shop holds the sale, the terminal copy is missing.
class TerminalCommitFailed : public DbError {
public:
    using DbError::DbError;
};

class StoreTransaction {
public:
    // Begins on the shop, then on the terminal, and opens the door named on both. A begin that fails throws
    // DbError with nothing left open. With restoreImages the sale images are taken now and put back when the shop
    // never commits.
    StoreTransaction(BooksCopyKind door, const DbConn &shop, const DbConn &terminal, bool restoreImages = true);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;

    // Both commits in their order: commitShop(), then commitTerminal().
    void commit();
    // Throws DbError when the shop refuses; the terminal is rolled back and the images put back.
    void commitShop();
    // Throws TerminalCommitFailed when the terminal refuses (the shop keeps the sale). Nothing to do when
    // both name one database.
    void commitTerminal();
    // Rolls back whatever is still open (and puts the images back unless the shop committed).
    void rollback();

    bool shared() const { return m_shop == m_terminal; }
    bool shopOpen() const { return m_shopOpen; }
    bool terminalOpen() const { return m_terminalOpen; }
    bool shopCommitted() const { return m_shopCommitted; }

private:
    DbConn m_shop, m_terminal;
    bool m_shopOpen = false, m_terminalOpen = false, m_shopCommitted = false;
    std::optional<SaleSnapshot> m_images;
    std::optional<BooksDoor> m_door;
};
