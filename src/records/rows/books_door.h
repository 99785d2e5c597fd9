#pragma once
// Beneath the door (records/books.h): only records/ opens a door. Every door is opened by a BooksCopyKind, a type
// the build completes only where it compiles records/ (and the tests that stand in for another tool): elsewhere
// it is declared and never defined, so code that includes this header can name a door but can neither make a
// kind nor open one. The books' door held open on connections while a change of money, or a named copy of money
// rows, is written: each door lets through the tables it is named for (foundation/books_guard.h) and no others.
#include <QList>
#include <utility>

#include "foundation/books_guard.h"
#include "foundation/database.h"

class BooksCopyKind;

#ifdef VK_BOOKS_DOOR_KEY
// What a door is named for. A change of money itself goes through gtBooksWrite (records/books.h); the other kinds
// are copies of money rows that are no money change of their own.
class BooksCopyKind {
public:
    explicit constexpr BooksCopyKind(BooksGuard::Door door) : m_door(door) {}
    constexpr BooksGuard::Door door() const { return m_door; }
    constexpr operator BooksGuard::Door() const { return m_door; }
    static const BooksCopyKind Money, OfflineSend, Restore, DataResend, MonthPurge, Closing, ChitMarks, CentralSend,
        ShopPreparation, Float, SavedClosing;

private:
    BooksGuard::Door m_door;
};
inline constexpr BooksCopyKind BooksCopyKind::Money{BooksGuard::Door::Money};
inline constexpr BooksCopyKind BooksCopyKind::OfflineSend{BooksGuard::Door::OfflineSend};
inline constexpr BooksCopyKind BooksCopyKind::Restore{BooksGuard::Door::Restore};
inline constexpr BooksCopyKind BooksCopyKind::DataResend{BooksGuard::Door::DataResend};
inline constexpr BooksCopyKind BooksCopyKind::MonthPurge{BooksGuard::Door::MonthPurge};
inline constexpr BooksCopyKind BooksCopyKind::Closing{BooksGuard::Door::Closing};
inline constexpr BooksCopyKind BooksCopyKind::ChitMarks{BooksGuard::Door::ChitMarks};
inline constexpr BooksCopyKind BooksCopyKind::CentralSend{BooksGuard::Door::CentralSend};
inline constexpr BooksCopyKind BooksCopyKind::ShopPreparation{BooksGuard::Door::ShopPreparation};
inline constexpr BooksCopyKind BooksCopyKind::Float{BooksGuard::Door::Float};
inline constexpr BooksCopyKind BooksCopyKind::SavedClosing{BooksGuard::Door::SavedClosing};
#endif

class BooksDoor {
public:
    // Opens on each connection given (null ones skipped, a shared one once): inside each connection's transaction
    // for that transaction, else for the session until it closes. Throws DbError when one cannot open; none is
    // left open then.
    BooksDoor(const QList<DbConn> &conns, BooksCopyKind kind);
    BooksDoor(DbConnection &conn, BooksCopyKind kind);
    ~BooksDoor() { close(); }
    BooksDoor(const BooksDoor &) = delete;
    BooksDoor &operator=(const BooksDoor &) = delete;
    void close();

private:
    void openEach(const QList<DbConnection *> &conns, BooksGuard::Door door);
    QList<std::pair<DbConnection *, quint64>> m_open;
};

// A copy of money rows under a name saying what it is.
class BooksCopy {
public:
    BooksCopy(BooksCopyKind kind, const QList<DbConn> &conns);
    BooksCopy(const BooksCopy &) = delete;
    BooksCopy &operator=(const BooksCopy &) = delete;

    BooksGuard::Door kind() const { return m_kind; }

private:
    BooksGuard::Door m_kind;
    BooksDoor m_door;
};
