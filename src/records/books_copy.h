#pragma once
// Copies of money rows that are no money change of their own: the database takes them through the books' door
// under a name saying what they are. A change of money itself goes through gtBooksWrite (records/books.h).
#include <QList>

#include "foundation/database.h"
#include "records/rows/books_door.h"

enum class BooksCopyKind {
    OfflineSend,     // the sales a counter made offline sent to the shop and marked sent on the counter
    Restore,         // rows written again as another database holds them: the counter's copies of the shop's
                     // (returns, partners' ledgers, copies a failed store lost); a test's rows
    DataResend,      // a day's chits sent to the shop again from the counter's copies
    MonthPurge,      // months past keeping deleted
    Closing,         // the closing's summary and its marks on the cashier's chits
    ChitMarks,       // marks on stored chits that move no money (the integrated points' send status)
    CentralSend,     // a stored sale copied to the central customers' database, with the customer's totals there
    ShopPreparation, // a new shop's first rows
};

// Opens the books' door on the connections given while it lives: inside each connection's transaction for that
// transaction, else for the session until it ends. A connection given twice, or shared by two, opens once.
// Throws DbError when one cannot open (none is left open then).
class BooksCopy {
public:
    BooksCopy(BooksCopyKind kind, const QList<DbConn> &conns) : m_kind(kind), m_door(conns) {}
    BooksCopy(const BooksCopy &) = delete;
    BooksCopy &operator=(const BooksCopy &) = delete;

    BooksCopyKind kind() const { return m_kind; }

private:
    BooksCopyKind m_kind;
    BooksDoor m_door;
};
