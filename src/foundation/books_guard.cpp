#include "foundation/books_guard.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace BooksGuard {

namespace {

const QString kCustomers = QStringLiteral("CstCode");

bool isCustomerTotal(QStringView column)
{
    for (const char *c : {"CcdJumsu", "CcdKemra", "CcdTjumsu", "CcdTkemra"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool isBooksTable(QStringView table)
{
    // Fixed, month (yymm) and terminal-copy ("T") forms alike; the screen print's copies (P) and the central
    // link's queues (On, Off) hold no books of their own.
    static const QRegularExpression books(QStringLiteral("^(Pan(Chit|Gods|List|Card|Money)T?(\\d{4})?|Pan(Return|RetGods)"
                                                         "|CstWnjg|CstWnjgT\\d{4}|TrsMast\\d{4}|TemData)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return books.match(table.toString()).hasMatch();
}

bool isBooksColumn(QStringView table, QStringView column)
{
    if (isBooksTable(table)) return true;
    return table.compare(kCustomers, Qt::CaseInsensitive) == 0 && isCustomerTotal(column);
}

bool isGuarded(QStringView table) { return isBooksTable(table) || table.compare(kCustomers, Qt::CaseInsensitive) == 0; }

QString pgFunctionStatement()
{
    // Statement-level: one call per statement however many rows it writes. After the door's transaction the
    // setting reads as an empty text, before any door as null.
    return QStringLiteral(
               "DO $do$ BEGIN"
               " CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$"
               " BEGIN"
               " IF coalesce(current_setting('%2', true), '') <> '%3' THEN"
               " RAISE EXCEPTION 'books guard: % of % outside the books'' door', TG_OP, TG_TABLE_NAME USING ERRCODE = '%4';"
               " END IF;"
               " RETURN NULL;"
               " END $f$;"
               " EXCEPTION WHEN duplicate_function OR unique_violation THEN NULL;"
               " END $do$")
        .arg(QLatin1String(kTrigger), QLatin1String(kSetting), QLatin1String(kOpen), QLatin1String(kPgState));
}

QString pgTriggerStatement(const QString &table)
{
    if (!isGuarded(table)) return {};
    const QString what = isBooksTable(table) ? QStringLiteral("INSERT OR UPDATE OR DELETE OR TRUNCATE")
                                             : QStringLiteral("UPDATE OF CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra");
    return QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE %2 ON %3 FOR EACH STATEMENT EXECUTE FUNCTION %1()")
        .arg(QLatin1String(kTrigger), what, table);
}

std::unique_ptr<SqliteGuard> SqliteGuard::attach(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h) return nullptr;
    std::unique_ptr<SqliteGuard> g(new SqliteGuard(h));
    sqlite3_set_authorizer(h, &SqliteGuard::authorize, g.get());
    return g;
}

SqliteGuard::~SqliteGuard() { sqlite3_set_authorizer(static_cast<sqlite3 *>(m_handle), nullptr, nullptr); }

void SqliteGuard::setOpen(bool open)
{
    if (open == m_open) return;
    m_open = open;
    if (open || !m_preparedInside) return;
    m_preparedInside = false;
    // Setting the authorizer again expires every prepared statement of the handle: each is prepared anew,
    // and so judged again, before it runs next.
    sqlite3_set_authorizer(static_cast<sqlite3 *>(m_handle), &SqliteGuard::authorize, this);
}

QString SqliteGuard::takeRefusal() { return std::exchange(m_refusal, QString()); }

int SqliteGuard::authorize(void *self, int action, const char *a, const char *b, const char *, const char *)
{
    auto *g = static_cast<SqliteGuard *>(self);
    const char *verb = nullptr;
    switch (action) {
    case SQLITE_INSERT: verb = "INSERT"; break;
    case SQLITE_UPDATE: verb = "UPDATE"; break;
    case SQLITE_DELETE: verb = "DELETE"; break;
    default: return SQLITE_OK;
    }
    const QString table = QString::fromUtf8(a);
    // An insert or delete of a customer leaves his totals as they are; an update of his name or phone too.
    const bool books = action == SQLITE_UPDATE ? isBooksColumn(table, QString::fromUtf8(b)) : isBooksTable(table);
    if (!books) return SQLITE_OK;
    if (g->m_open) {
        g->m_preparedInside = true;
        return SQLITE_OK;
    }
    g->m_refusal = QLatin1String(verb) + u' ' + table;
    return SQLITE_DENY;
}

} // namespace BooksGuard
