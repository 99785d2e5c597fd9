#pragma once
// The books' guard in the database itself: a table of the books takes a write only while a door named for it is
// open on the connection (records/rows/books_door.h, the one place that opens it), whatever code builds the
// statement. Each named door lets through the tables it names and no others. SQLite asks an authorizer on each
// connection while a statement is prepared, and its customers' table carries triggers that ask the connection;
// PostgreSQL runs a trigger on each guarded table that reads what the door's transaction set.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace BooksGuard {

// The tables of the books, by what they hold. A door's rights are a set of these.
enum Tables : quint32 {
    Sales = 1u << 0,          // a month's sales at the shop: PanChit, PanGods, PanList, PanCard, PanMoney
    TerminalCopies = 1u << 1, // the counter's copies of them (PanChitT, ...)
    Returns = 1u << 2,        // the returns' record (PanReturn, PanRetGods)
    CustomerLedger = 1u << 3, // CstWnjg, and the central database's month ledgers (CstWnjgT)
    PartnerLedger = 1u << 4,  // the partners' month ledgers (TrsMast)
    ClosingSummary = 1u << 5, // the closings' summary (TemData)
    CustomerTotals = 1u << 6, // the customers' points and purchases (CstCode)
    Float = 1u << 7,          // the cashier's float and the mid-day deposits (InitGum, InitGumLog)
    SavedClosings = 1u << 8,  // the closings saved to be loaded again (TemChit, TemDetail, TemInitGum)
    // Not a table: a month table of the door's tables may be dropped.
    MonthDrops = 1u << 30,
};

// The doors, each named for what it writes.
enum class Door {
    Money,           // a change of money: a sale, a pay-back, a collection, a take-over, points given
    OfflineSend,     // the sales a counter made offline sent to the shop and marked sent on the counter
    Restore,         // rows written again as another database holds them: the counter's copies of the shop's
                     // (returns, partners' ledgers, customers, copies a failed store lost); a test's rows
    DataResend,      // a day's chits sent to the shop again from the counter's copies
    MonthPurge,      // months past keeping deleted, their month tables dropped
    Closing,         // the cashier's closing: its summary, its marks on his chits, his float ended
    ChitMarks,       // marks on stored chits that move no money (the integrated points' send status)
    CentralSend,     // a stored sale copied to the central customers' database, with the customer's totals there
    ShopPreparation, // a new shop's first rows
    Float,           // the cashier's float set, a mid-day deposit made or cancelled
    SavedClosing,    // a closing saved to be loaded again
};
quint32 rightsOf(Door door);

// What a table holds for the guard: one of Tables, 0 when it is no table of the books. Fixed, month (yymm) and
// terminal-copy ("T") forms alike; the screen print's copies (P) and the central link's queues hold no books.
quint32 tableOf(QStringView table);
// A table of the books all of whose writes are guarded (every one but CstCode).
bool isBooksTable(QStringView table);
// A write of that column of that table changes the books: any column of a books table, and the customers'
// points and purchases (CstCode's CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra).
bool isBooksColumn(QStringView table, QStringView column);
// A table some of whose writes change the books (a books table or CstCode).
bool isGuarded(QStringView table);
// A month table of the books (a name ending in four digits), which the month purge may drop.
bool isMonthTable(QStringView table);

// The error of a write refused by the guard: PostgreSQL's state, SQLite's result code.
inline constexpr char kPgState[] = "VKB01";
inline constexpr int kSqliteAuth = 23;

// PostgreSQL: the door's state, in two parts. What the doors opened outside a transaction allow is a session's
// temporary sequence; what those opened inside one allow is a transaction-local setting ("serial:rights") that
// counts only while the session's second sequence holds its serial. Sequences ignore a rollback: a door closed
// stays closed whatever is rolled back after, and the setting ends with its transaction.
inline constexpr char kSetting[] = "vk.books";
inline constexpr char kSessionSequence[] = "vk_books_session";
inline constexpr char kLocalSequence[] = "vk_books_local";
// The name of the trigger on each guarded table and of the function it runs; CstCode's rows have a second one.
inline constexpr char kTrigger[] = "vk_books_guard";
inline constexpr char kRowTrigger[] = "vk_books_guard_row";
// The function that tells the rights open on the connection (on SQLite the connection's own).
inline constexpr char kDoorFunction[] = "vk_books_door";
// The statement that makes the session's sequences (run when a connection opens).
QString pgSessionStatement();
// The statements that set the door's state: the session's rights; the transaction's, under its serial.
QString pgSessionDoorStatement(quint32 rights);
QString pgLocalDoorStatement(quint64 serial, quint32 rights);
// The statements that make the functions the triggers run: when missing, or anew.
QStringList pgFunctionStatements(bool anew);
// Their names and texts, as PostgreSQL keeps them.
struct PgFunction {
    QString name;
    QString body;
};
QList<PgFunction> pgFunctions();
// The triggers of a guarded table, made anew when they are there already; empty for a table that is not guarded.
QStringList pgTriggerStatements(const QString &table);
// The names of the triggers a guarded table has.
QStringList pgTriggerNames(const QString &table);
// PostgreSQL: the wall. A table's owner may always alter, drop or disable what guards it, hang a rule on it or a
// function in its defaults, so the shop's login owns nothing: a superuser hands the database, its schema and every
// table and function in them to a role no one logs in as (kWallRole), and takes from the login the right to make
// anything there. The login keeps reading and writing rows, under the guard. What the program makes later (a new
// month's tables) is made by a function of that role (kMakeFunction), whole, its guard included, from the columns
// and keys the program gives, and a table that role did not make is refused; the month purge drops an old month
// through another (kDropFunction), only under its door.
inline constexpr char kWallRole[] = "vk_books";
inline constexpr char kMakeFunction[] = "vk_books_make";
inline constexpr char kDropFunction[] = "vk_books_drop";
// The statement that makes a table through the wall: its name, its column lines ("name type [NOT NULL]
// [DEFAULT literal]") and its keys ("P:a, b", "U:a, b", "I<n>:a, b"), each list one a line.
QString pgMakeStatement();
// The statements a superuser runs to make the wall in a schema of the database for login; idempotent. One refuses
// (kPgState) what the program never makes and would run inside its door: a rule, a trigger beside the guard, a
// default or check calling a function of anyone's, a function or operator in the schema.
QStringList pgWallStatements(const QString &schema, const QString &login);
// What the login lacks of the wall, one Korean line each; the query's one row gives the flags pgWallLacks reads.
QString pgWallQuery();
QStringList pgWallLacks(const QList<bool> &flags);

// SQLite: the triggers a guarded table carries in the file (CstCode's rows), and their names.
QStringList sqliteTriggerStatements(const QString &table);
QStringList sqliteTriggerNames(const QString &table);

// SQLite: the authorizer of one connection's handle, there from the open to the close, and the function
// the customers' triggers ask.
class SqliteGuard {
public:
    // Null when the driver gives no SQLite handle.
    static std::unique_ptr<SqliteGuard> attach(const QSqlDatabase &db);
    ~SqliteGuard();
    SqliteGuard(const SqliteGuard &) = delete;
    SqliteGuard &operator=(const SqliteGuard &) = delete;

    // A statement is judged as it is prepared: one prepared while a door was open and kept would write
    // again after it closed, so taking a right away makes every statement of the handle be prepared (and
    // judged) anew.
    void setRights(quint32 rights);
    quint32 rights() const { return m_rights; }
    // What the last refusal was ("INSERT PanChit2401"), then forgotten; empty when there was none.
    QString takeRefusal();

private:
    explicit SqliteGuard(void *handle) : m_handle(handle) {}
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *inner);
    int refuse(const char *verb, const QString &what);
    void *m_handle;
    quint32 m_rights = 0;
    bool m_preparedInside = false;
    QString m_refusal;
};

} // namespace BooksGuard
