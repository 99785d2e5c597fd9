#pragma once
// Beneath the door (records/books.h): only records/ includes this. The books' door held open on connections
// while a change of money (or a named copy, records/books_copy.h) is written.
#include <QList>
#include <utility>

#include "foundation/database.h"

class BooksDoor {
public:
    // Opens on each connection given (null ones skipped, a shared one once). Throws DbError when one cannot
    // open; none is left open then.
    explicit BooksDoor(const QList<DbConn> &conns);
    explicit BooksDoor(DbConnection &conn) : BooksDoor(QList<DbConnection *>{&conn}) {}
    ~BooksDoor() { close(); }
    BooksDoor(const BooksDoor &) = delete;
    BooksDoor &operator=(const BooksDoor &) = delete;
    void close();

private:
    explicit BooksDoor(const QList<DbConnection *> &conns);
    QList<std::pair<DbConnection *, quint64>> m_open;
};
