#pragma once
// Beneath the door (records/books.h): only records/ includes this, and only it reaches the connection's door
// (DbConnection lets BooksDoor alone open it). The books' door held open on connections while a change of money,
// or a named copy of money rows, is written: each door lets through the tables it is named for
// (foundation/books_guard.h) and no others.
#include <QList>
#include <utility>

#include "foundation/books_guard.h"
#include "foundation/database.h"

class BooksDoor {
public:
    // Opens on each connection given (null ones skipped, a shared one once): inside each connection's transaction
    // for that transaction, else for the session until it closes. Throws DbError when one cannot open; none is
    // left open then.
    explicit BooksDoor(const QList<DbConn> &conns, BooksGuard::Door door = BooksGuard::Door::Money);
    explicit BooksDoor(DbConnection &conn, BooksGuard::Door door = BooksGuard::Door::Money)
        : BooksDoor(QList<DbConnection *>{&conn}, door)
    {
    }
    ~BooksDoor() { close(); }
    BooksDoor(const BooksDoor &) = delete;
    BooksDoor &operator=(const BooksDoor &) = delete;
    void close();

private:
    BooksDoor(const QList<DbConnection *> &conns, BooksGuard::Door door);
    QList<std::pair<DbConnection *, quint64>> m_open;
};

// Copies of money rows that are no money change of their own, under a name saying what they are. A change of
// money itself goes through gtBooksWrite (records/books.h).
using BooksCopyKind = BooksGuard::Door;

class BooksCopy {
public:
    BooksCopy(BooksCopyKind kind, const QList<DbConn> &conns) : m_kind(kind), m_door(conns, kind) {}
    BooksCopy(const BooksCopy &) = delete;
    BooksCopy &operator=(const BooksCopy &) = delete;

    BooksCopyKind kind() const { return m_kind; }

private:
    BooksCopyKind m_kind;
    BooksDoor m_door;
};
