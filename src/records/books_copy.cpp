// The books' door held open on connections.
#include <algorithm>

#include "foundation/recordset.h"

#include "records/rows/books_door.h"

namespace {
// Plain pointers share no ownership, so the connections must stay alive until close() has run on
// them.
QList<DbConnection *> pointersOf(const QList<DbConn> &conns)
{
    QList<DbConnection *> out;
    for (const DbConn &c : conns) out << c.get();
    return out;
}
} // namespace

BooksDoor::BooksDoor(const QList<DbConn> &conns, BooksCopyKind kind) { openEach(pointersOf(conns), kind.door()); }

BooksDoor::BooksDoor(DbConnection &conn, BooksCopyKind kind) { openEach({&conn}, kind.door()); }

void BooksDoor::openEach(const QList<DbConnection *> &conns, BooksGuard::Door door)
{
    for (DbConnection *c : conns) {
        // Skips null entries and repeats: given A, null, A, only one door opens and one is closed.
        if (!c || std::any_of(m_open.cbegin(), m_open.cend(), [&](const auto &o) { return o.first == c; })) continue;
        const quint64 opened = c->openBooksDoor(door);
        if (opened == 0) {
            const DbError e(c->lastErrorNumber(), c->lastErrorText());
            // A constructor that throws never gets its destructor run, so doors opened earlier in
            // the list must be closed here.
            close();
            throw e;
        }
        m_open << std::pair{c, opened};
    }
}

BooksCopy::BooksCopy(BooksCopyKind kind, const QList<DbConn> &conns) : m_kind(kind.door()), m_door(conns, kind) {}

void BooksDoor::close()
{
    // The last opened first, as they nest.
    while (!m_open.isEmpty()) {
        // Each entry leaves the list before its door closes, so a second close() finds nothing
        // left to do.
        const auto [c, door] = m_open.takeLast();
        c->closeBooksDoor(door);
    }
}
