// The books' door held open on connections.
#include "records/books_copy.h"

#include <algorithm>

#include "foundation/recordset.h"

namespace {
QList<DbConnection *> pointersOf(const QList<DbConn> &conns)
{
    QList<DbConnection *> out;
    for (const DbConn &c : conns) out << c.get();
    return out;
}
} // namespace

BooksDoor::BooksDoor(const QList<DbConn> &conns) : BooksDoor(pointersOf(conns)) {}

BooksDoor::BooksDoor(const QList<DbConnection *> &conns)
{
    for (DbConnection *c : conns) {
        if (!c || std::any_of(m_open.cbegin(), m_open.cend(), [&](const auto &o) { return o.first == c; })) continue;
        const quint64 door = c->openBooksDoor();
        if (door == 0) {
            const DbError e(c->lastErrorNumber(), c->lastErrorText());
            close();
            throw e;
        }
        m_open << std::pair{c, door};
    }
}

void BooksDoor::close()
{
    // The last opened first, as they nest.
    while (!m_open.isEmpty()) {
        const auto [c, door] = m_open.takeLast();
        c->closeBooksDoor(door);
    }
}
