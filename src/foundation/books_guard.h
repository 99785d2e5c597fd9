#pragma once
// The books' guard in the database itself: a money table takes a write only while the connection's door is
// open (DbConnection::openBooksDoor), whatever code builds the statement. SQLite asks an authorizer on each
// connection while a statement is prepared; PostgreSQL runs a statement trigger on each money table that reads a
// setting only the door sets. The door itself is records/books.h; this is the wall behind it. SQLite asks for a
// table's drop as for a delete of all its rows, so a file refuses that too; a server's triggers never see a drop.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace BooksGuard {

// A table of the books: the sales of a month and their terminal copies (PanChit, PanGods, PanList, PanCard,
// PanMoney), the returns' record, the customers' ledgers, the partners' month ledgers and the closing summary.
bool isBooksTable(QStringView table);
// A write of that column of that table changes the books: any column of a books table, and the customers'
// points and purchases (CstCode's CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra).
bool isBooksColumn(QStringView table, QStringView column);
// A table some of whose writes change the books (a books table or CstCode).
bool isGuarded(QStringView table);

// The error of a write refused by the guard: PostgreSQL's state, SQLite's result code.
inline constexpr char kPgState[] = "VKB01";
inline constexpr int kSqliteAuth = 23;

// PostgreSQL: the setting the door sets for its transaction (or session), and what it holds while open.
inline constexpr char kSetting[] = "vk.books";
inline constexpr char kOpen[] = "open";
// The name of the trigger on each guarded table and of the function it runs.
inline constexpr char kTrigger[] = "vk_books_guard";
// The statement that makes the function when it is missing (two counters may make it at once).
QString pgFunctionStatement();
// The trigger of a guarded table, made anew when it is there already; empty for a table that is not guarded.
QString pgTriggerStatement(const QString &table);

// SQLite: the authorizer of one connection's handle, there from the open to the close.
class SqliteGuard {
public:
    // Null when the driver gives no SQLite handle.
    static std::unique_ptr<SqliteGuard> attach(const QSqlDatabase &db);
    ~SqliteGuard();
    SqliteGuard(const SqliteGuard &) = delete;
    SqliteGuard &operator=(const SqliteGuard &) = delete;

    // A statement is judged as it is prepared: one prepared while the door was open and kept would write
    // again after it closed, so closing makes every statement of the handle be prepared (and judged) anew.
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // What the last refusal was ("INSERT PanChit2401"), then forgotten; empty when there was none.
    QString takeRefusal();

private:
    explicit SqliteGuard(void *handle) : m_handle(handle) {}
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *);
    void *m_handle;
    bool m_open = false;
    bool m_preparedInside = false;
    QString m_refusal;
};

} // namespace BooksGuard
