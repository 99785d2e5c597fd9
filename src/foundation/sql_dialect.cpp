#include "foundation/sql_dialect.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimeZone>
#include <optional>

#include "foundation/books_guard.h"
#include "foundation/currency.h"

#include "foundation/recordset.h"

namespace SqlDialect {

SqlStatement tableExistsStatement(DbBackend b, const QString &name)
{
    if (b == DbBackend::SQLite)
        return SqlStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                            {name});
    return SqlStatement(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)"),
                        {name});
}

bool tableExists(const DbConn &conn, const QString &name)
{
    if (!conn || !conn->isOpen()) return false;
    try {
        RsPtr rs;
        const bool found = glOpenRs(conn, rs, tableExistsStatement(conn->backend(), name)) > 0;
        CloseRs(rs);
        return found;
    } catch (const DbError &) {
        return false;
    }
}

QStringList tableNames(const DbConn &conn)
{
    QStringList names;
    if (!conn || !conn->isOpen()) return names;
    const SqlStatement st(conn->backend() == DbBackend::SQLite
                              ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                              : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
    try {
        RsPtr rs;
        glOpenRs(conn, rs, st);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) names << rs->field(0).toString();
        CloseRs(rs);
    } catch (const DbError &) {
    }
    return names;
}

namespace {

QStringList firstColumn(const DbConn &conn, const SqlStatement &st)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(conn, rs, st);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) out << rs->field(0).toString();
    CloseRs(rs);
    return out;
}

CatalogTable describeSqlite(const DbConn &conn, const QString &name)
{
    CatalogTable t;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"),
                                    {name}));
    QMap<int, QString> pk;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QString type = rs->field(1).toString().toLower();
        const int collate = type.indexOf(QStringLiteral(" collate"));
        if (collate >= 0) type.truncate(collate);
        type.remove(u' ');
        t.columns.append({rs->field(0).toString(), type, rs->field(2).toInt() == 0});
        if (rs->field(3).toInt() > 0) pk.insert(rs->field(3).toInt(), rs->field(0).toString());
    }
    CloseRs(rs);
    t.primaryKey = pk.values();
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'u' ORDER BY name"),
                                    {name}));
    QStringList indexes;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) indexes << rs->field(0).toString();
    CloseRs(rs);
    for (const QString &ix : indexes)
        t.uniqueKeys.append(firstColumn(conn, SqlStatement(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {ix})));
    return t;
}

CatalogTable describePg(const DbConn &conn, const QString &name)
{
    CatalogTable t;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral(
        "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, is_nullable "
        "FROM information_schema.columns WHERE table_schema = current_schema() AND lower(table_name) = lower(?) "
        "ORDER BY ordinal_position"), {name}));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString dt = rs->field(1).toString();
        QString type = dt;
        if (dt == QLatin1String("character"))
            type = QStringLiteral("char(%1)").arg(rs->field(2).toInt());
        else if (dt == QLatin1String("character varying"))
            type = QStringLiteral("varchar(%1)").arg(rs->field(2).toInt());
        else if (dt == QLatin1String("numeric") && !rs->field(3).isNull())
            type = QStringLiteral("numeric(%1,%2)").arg(rs->field(3).toInt()).arg(rs->field(4).toInt());
        t.columns.append({rs->field(0).toString(), type, rs->field(5).toString() == QLatin1String("YES")});
    }
    CloseRs(rs);
    glOpenRs(conn, rs, SqlStatement(QStringLiteral(
        "SELECT tc.constraint_type, tc.constraint_name, kcu.column_name "
        "FROM information_schema.table_constraints tc "
        "JOIN information_schema.key_column_usage kcu ON kcu.constraint_schema = tc.constraint_schema "
        " AND kcu.constraint_name = tc.constraint_name AND kcu.table_name = tc.table_name "
        "WHERE tc.table_schema = current_schema() AND lower(tc.table_name) = lower(?) "
        " AND tc.constraint_type IN ('PRIMARY KEY', 'UNIQUE') "
        "ORDER BY tc.constraint_type, tc.constraint_name, kcu.ordinal_position"), {name}));
    QString current;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString column = rs->field(2).toString();
        if (rs->field(0).toString() == QLatin1String("PRIMARY KEY")) {
            t.primaryKey << column;
            continue;
        }
        if (rs->field(1).toString() != current) {
            current = rs->field(1).toString();
            t.uniqueKeys.append(QStringList());
        }
        t.uniqueKeys.last() << column;
    }
    CloseRs(rs);
    return t;
}

} // namespace

CatalogTable describeTable(const DbConn &conn, const QString &name)
{
    if (!conn || !conn->isOpen()) throw DbError(-1, QStringLiteral("connection is not open"));
    return conn->backend() == DbBackend::SQLite ? describeSqlite(conn, name) : describePg(conn, name);
}

QString limitClause(DbBackend, int n)
{
    return QStringLiteral(" LIMIT %1").arg(qMax(0, n));
}

QString concat(DbBackend, const QStringList &parts)
{
    return u'(' + parts.join(QStringLiteral(" || ")) + u')';
}

QString textEquals(DbBackend, const QString &column)
{
    // Both backends: upper() folds ASCII letters, rtrim() drops the blanks a fixed-width column pads with.
    return QStringLiteral("upper(rtrim(%1)) = upper(rtrim(?))").arg(column);
}

QString likeCaseless(DbBackend b, const QString &column)
{
    // SQLite's LIKE already ignores the case of ASCII letters.
    return b == DbBackend::SQLite ? QStringLiteral("%1 LIKE ?").arg(column) : QStringLiteral("rtrim(%1) ILIKE ?").arg(column);
}

QString codePointOrder(DbBackend b, const QString &column)
{
    return b == DbBackend::SQLite ? column : QStringLiteral("%1 COLLATE \"C\"").arg(column);
}

QString nameOrder(DbBackend b, const QString &column)
{
    return codePointOrder(b, QStringLiteral("upper(%1)").arg(column));
}

QString currentDateTime(DbBackend b)
{
    return b == DbBackend::SQLite ? QStringLiteral("datetime('now', 'localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString columnType(DbBackend b, const ColumnDef &c)
{
    const bool lite = b == DbBackend::SQLite;
    switch (c.type) {
    // Trailing blanks never count in a fixed-width text (SQL Server and PostgreSQL compare char that way);
    // SQLite stores the text unpadded, so its comparisons ignore them through the RTRIM collation.
    case ColType::Char: return lite ? QStringLiteral("CHAR(%1) COLLATE RTRIM").arg(c.width) : QStringLiteral("char(%1)").arg(c.width);
    case ColType::VarChar: return QStringLiteral("varchar(%1)").arg(c.width);
    case ColType::Text: return QStringLiteral("text");
    case ColType::Int: return QStringLiteral("integer");
    case ColType::SmallInt:
    case ColType::TinyInt:
    case ColType::Bit: return QStringLiteral("smallint");
    case ColType::BigInt: return QStringLiteral("bigint");
    case ColType::Money: return lite ? QStringLiteral("NUMERIC") : QStringLiteral("numeric(19,4)");
    case ColType::Decimal: return QStringLiteral("numeric(%1,%2)").arg(c.width).arg(c.scale);
    case ColType::Float: return lite ? QStringLiteral("REAL") : QStringLiteral("double precision");
    case ColType::DateTime: return lite ? QStringLiteral("DATETIME") : QStringLiteral("timestamp");
    case ColType::Identity: return lite ? QStringLiteral("INTEGER") : QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
    case ColType::Image: return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    }
    return QStringLiteral("text");
}

// Index names are schema-wide in PostgreSQL, so each carries its table's name.
static QString indexName(const QString &tableName, int i) { return QStringLiteral("IX_%1_%2").arg(tableName).arg(i + 1); }

static QString createIndexStatement(const TableDef &def, const QString &tableName, int i)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(indexName(tableName, i), tableName, def.indexes[i].join(QStringLiteral(", ")));
}

QStringList missingIndexStatements(const DbConn &conn, const TableDef &def, const QString &tableName)
{
    QStringList out;
    if (def.indexes.isEmpty()) return out;
    const SqlStatement st = conn->backend() == DbBackend::SQLite
        ? SqlStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?)"), {tableName})
        : SqlStatement(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND lower(tablename) = lower(?)"),
                       {tableName});
    RsPtr rs;
    glOpenRs(conn, rs, st);
    QStringList present;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) present << rs->field(0).toString().toLower();
    CloseRs(rs);
    for (int i = 0; i < def.indexes.size(); ++i)
        if (!def.indexes[i].isEmpty() && !present.contains(indexName(tableName, i).toLower()))
            out << createIndexStatement(def, tableName, i);
    return out;
}

namespace {

// A table's column lines and its keys ("P:" primary, "U:" unique), as CREATE TABLE writes them.
struct TableLines {
    QStringList columns, keys;
};
TableLines tableLines(DbBackend b, const TableDef &def)
{
    TableLines out;
    for (const ColumnDef &c : def.columns) {
        QString line = c.name + u' ' + columnType(b, c);
        if (!c.nullable) line += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty()) line += QStringLiteral(" DEFAULT ") + c.defaultValue;
        out.columns << line;
    }
    if (!def.primaryKey.isEmpty()) out.keys << QStringLiteral("P:") + def.primaryKey.join(QStringLiteral(", "));
    for (const QStringList &u : def.uniqueKeys)
        if (!u.isEmpty()) out.keys << QStringLiteral("U:") + u.join(QStringLiteral(", "));
    return out;
}

} // namespace

QStringList createTableStatements(DbBackend b, const TableDef &def, const QString &tableName)
{
    const TableLines t = tableLines(b, def);
    QStringList lines = t.columns;
    for (const QString &k : t.keys)
        lines << (k.startsWith(u'P') ? QStringLiteral("PRIMARY KEY (%1)") : QStringLiteral("UNIQUE (%1)")).arg(k.mid(2));

    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(tableName, lines.join(QStringLiteral(", ")));
    for (int i = 0; i < def.indexes.size(); ++i)
        if (!def.indexes[i].isEmpty()) out << createIndexStatement(def, tableName, i);
    out << booksGuardStatements(b, tableName);
    return out;
}

QStringList booksGuardStatements(DbBackend b, const QString &tableName)
{
    if (b == DbBackend::SQLite) return BooksGuard::sqliteTriggerStatements(tableName);
    if (!BooksGuard::isGuarded(tableName)) return {};
    return BooksGuard::pgFunctionStatements(false) + BooksGuard::pgTriggerStatements(tableName);
}

QStringList missingBooksGuardStatements(const DbConn &conn)
{
    if (!conn) return {};
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    QStringList out;
    if (conn->backend() == DbBackend::SQLite) {
        // The customers' triggers, where the file has the table and not each of them.
        glOpenRs(conn, rs, SqlStatement(QStringLiteral("SELECT type, lower(name) FROM sqlite_master WHERE type IN ('table', 'trigger')")));
        QStringList tables, triggers;
        for (; !rs->eof(); rs->moveNext()) (rs->field(0).toString() == QLatin1String("table") ? tables : triggers) << rs->field(1).toString();
        for (const QString &t : std::as_const(tables)) {
            const QStringList names = BooksGuard::sqliteTriggerNames(t);
            if (std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return !triggers.contains(n.toLower()); }))
                out << BooksGuard::sqliteTriggerStatements(t);
        }
        return out;
    }
    // Functions an older program made, or none: made (anew), and every guarded table's triggers with them.
    glOpenRs(conn, rs,
             SqlStatement(QStringLiteral("Select p.proname, p.prosrc, coalesce(array_to_string(p.proconfig, ';'), '') Like ?"
                                         " From pg_proc p Join pg_namespace n On n.oid = p.pronamespace Where n.nspname = current_schema()"),
                          {QStringLiteral("search_path=pg_catalog,%")}));
    QHash<QString, QString> bodies;
    QSet<QString> pinned;
    for (; !rs->eof(); rs->moveNext()) {
        const QString name = rs->field(0).toString().toLower();
        bodies.insert(name, rs->field(1).toString());
        const QVariant p = rs->field(2);
        if (p.toString() == QLatin1String("t") || p.toBool()) pinned.insert(name);
    }
    bool current = true;
    for (const BooksGuard::PgFunction &f : BooksGuard::pgFunctions())
        current = current && bodies.value(f.name) == f.body && pinned.contains(f.name);
    glOpenRs(conn, rs,
             SqlStatement(QStringLiteral("Select c.relname, (Select string_agg(t.tgname, ',') From pg_trigger t Where t.tgrelid = c.oid)"
                                         " From pg_class c Join pg_namespace n On n.oid = c.relnamespace"
                                         " Where n.nspname = current_schema() And c.relkind In ('r', 'p')")));
    for (; !rs->eof(); rs->moveNext()) {
        const QString table = rs->field(0).toString();
        const QStringList names = BooksGuard::pgTriggerNames(table);
        if (names.isEmpty()) continue;
        const QStringList has = rs->field(1).toString().toLower().split(u',');
        if (!current || std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return !has.contains(n.toLower()); }))
            out << BooksGuard::pgTriggerStatements(table);
    }
    if (!current) out = BooksGuard::pgFunctionStatements(true) + out;
    return out;
}

namespace {

struct WallState {
    bool superuser = false;    // the login making tables now
    QString owner;             // the database's owner: the shop's own login
    bool ownerSuper = false;
    QString schema;
    bool making = false;       // the wall is there: its function makes the tables
    bool dropping = false;
    QString login;             // who makes them
};

WallState wallState(const DbConn &conn)
{
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    glOpenRs(conn, rs,
             SqlStatement(QStringLiteral("Select r.rolsuper, pg_get_userbyid(d.datdba), o.rolsuper, current_schema(),"
                                         " Exists (Select 1 From pg_proc p Join pg_namespace n On n.oid = p.pronamespace"
                                         " Where p.proname = ? And n.nspname = current_schema()),"
                                         " Exists (Select 1 From pg_proc p Join pg_namespace n On n.oid = p.pronamespace"
                                         " Where p.proname = ? And n.nspname = current_schema()), current_user,"
                                         " (Select min(pg_get_userbyid(a.grantee)) From pg_proc p Join pg_namespace n On n.oid = p.pronamespace,"
                                         " aclexplode(p.proacl) a Where p.proname = ? And n.nspname = current_schema() And a.grantee <> p.proowner)"
                                         " From pg_roles r, pg_database d Join pg_roles o On o.oid = d.datdba"
                                         " Where r.rolname = current_user And d.datname = current_database()"),
                          {QString::fromLatin1(BooksGuard::kMakeFunction), QString::fromLatin1(BooksGuard::kDropFunction),
                           QString::fromLatin1(BooksGuard::kMakeFunction)}));
    WallState w;
    if (rs->eof()) return w;
    const auto flag = [&](int i) { const QVariant v = rs->field(i); return v.toString() == QLatin1String("t") || v.toBool(); };
    w.superuser = flag(0);
    w.owner = rs->field(1).toString();
    w.ownerSuper = flag(2);
    w.schema = rs->field(3).toString();
    w.making = flag(4);
    w.dropping = flag(5);
    w.login = rs->field(6).toString();
    // Where the wall has the database, the shop's login is the one it lets make tables.
    if (w.owner == QLatin1String(BooksGuard::kWallRole) && !rs->field(7).toString().isEmpty()) w.owner = rs->field(7).toString();
    return w;
}

// A superuser making tables for a shop whose own login is another, ordinary role.
bool makesForTheLogin(const WallState &w)
{
    return w.superuser && !w.ownerSuper && !w.owner.isEmpty() && w.owner != w.login;
}

} // namespace

QStringList booksWallStatements(const DbConn &conn)
{
    if (!conn || conn->backend() == DbBackend::SQLite) return {};
    const WallState w = wallState(conn);
    if (!makesForTheLogin(w)) return {};
    return BooksGuard::pgWallStatements(w.schema, w.owner);
}

bool wallMakesTables(const DbConn &conn)
{
    return conn && conn->backend() == DbBackend::PostgreSQL && wallState(conn).making;
}

SqlStatement wallMakeStatement(DbBackend b, const TableDef &def, const QString &tableName)
{
    TableLines t = tableLines(b, def);
    for (int i = 0; i < def.indexes.size(); ++i)
        if (!def.indexes[i].isEmpty()) t.keys << QStringLiteral("I%1:").arg(i + 1) + def.indexes[i].join(QStringLiteral(", "));
    return SqlStatement(BooksGuard::pgMakeStatement(), {tableName, t.columns.join(u'\n'), t.keys.join(u'\n')});
}

QList<SqlStatement> madeTableStatements(const DbConn &conn, const QString &tableName)
{
    if (!conn || conn->backend() == DbBackend::SQLite) return {};
    const WallState w = wallState(conn);
    if (!makesForTheLogin(w)) return {};
    return {SqlStatement(QStringLiteral("ALTER TABLE %1 OWNER TO \"%2\"").arg(tableName, QString(w.owner).replace(u'"', QStringLiteral("\"\""))))};
}

QStringList booksWallLacks(const DbConn &conn)
{
    if (!conn || conn->backend() != DbBackend::PostgreSQL) return {};
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select rolsuper From pg_roles Where rolname = current_user")));
    if (rs->eof() || rs->field(0).toString() == QLatin1String("t") || rs->field(0).toBool()) return {};
    glOpenRs(conn, rs, SqlStatement(BooksGuard::pgWallQuery()));
    QList<bool> flags;
    for (int i = 0; !rs->eof() && i < 5; ++i) flags << (rs->field(i).toString() == QLatin1String("t") || rs->field(i).toBool());
    return BooksGuard::pgWallLacks(flags);
}

QString connectOptions(DbBackend b, int connectTimeoutSeconds)
{
    if (b == DbBackend::SQLite) return QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    // Probed after 10 s of silence, every 5 s, given up after 3 unanswered probes; a send unacknowledged for as
    // long is given up too. The server's side is set in the session's start-up options, so every connection has
    // them from its first statement on, whatever the session sets later.
    constexpr int idleS = 10, intervalS = 5, probes = 3;
    constexpr int userTimeoutMs = (idleS + intervalS * probes) * 1000;
    // The schema is named here too: a search path the login or the database sets (a schema of its own first)
    // would otherwise choose where the tables are made and what the statements read and write.
    const QString server = QStringLiteral("-c idle_in_transaction_session_timeout=%1 -c tcp_keepalives_idle=%2 -c tcp_keepalives_interval=%3"
                                          " -c tcp_keepalives_count=%4 -c tcp_user_timeout=%5 -c search_path=public,pg_temp")
                               .arg(gtDbWaits.idleTransactionMs)
                               .arg(idleS)
                               .arg(intervalS)
                               .arg(probes)
                               .arg(userTimeoutMs);
    // The driver hands these to libpq with the semicolons as blanks.
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;keepalives_count=%4;"
                          "tcp_user_timeout=%5;options='%6'")
        .arg(connectTimeoutSeconds)
        .arg(idleS)
        .arg(intervalS)
        .arg(probes)
        .arg(userTimeoutMs)
        .arg(server);
}

SqlStatement dropMonthTableStatement(const DbConn &conn, const QString &tableName)
{
    if (conn && conn->backend() == DbBackend::PostgreSQL && BooksGuard::isMonthTable(tableName) && wallState(conn).dropping)
        return SqlStatement(QStringLiteral("SELECT %1(?)").arg(QLatin1String(BooksGuard::kDropFunction)), {tableName});
    const QString name = isPlainIdentifier(tableName) ? tableName : u'"' + tableName + u'"';
    return SqlStatement(QStringLiteral("DROP TABLE ") + name);
}

QStringList sessionSetup(DbBackend b)
{
    if (b == DbBackend::SQLite)
        return {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = FULL"),
                QStringLiteral("PRAGMA busy_timeout = 10000")};
    // A lock held too long by another session ends the statement with an error the caller reports, instead of
    // holding the counter.
    return {QStringLiteral("SET client_min_messages = warning"), QStringLiteral("SET lock_timeout = %1").arg(gtDbWaits.lockMs)};
}

QString transactionLockWait(DbBackend b, int ms)
{
    if (b == DbBackend::SQLite) return QString();
    return QStringLiteral("SET LOCAL lock_timeout = %1").arg(ms);
}

SqlStatement sessionTimeZone(DbBackend b)
{
    // The server's clock expressions must give the terminal's local time, as the original's did.
    if (b == DbBackend::SQLite) return SqlStatement();
    return SqlStatement(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                        {QString::fromLatin1(QTimeZone::systemTimeZoneId())});
}

QStringList booksDoorSetup(DbBackend b)
{
    // A file's guard is its connection's own; a server's session keeps the door's state in sequences of its own.
    if (b == DbBackend::SQLite) return {};
    return {BooksGuard::pgSessionStatement()};
}

QString beginStatement(DbBackend b) { return b == DbBackend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QString(); }

bool statementsTravel(DbBackend b) { return b == DbBackend::PostgreSQL; }

bool locksOutliveLinks(DbBackend b) { return b == DbBackend::PostgreSQL; }

bool failedStatementEndsTransaction(DbBackend b) { return b == DbBackend::PostgreSQL; }

QVariant bindValue(DbBackend b, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    // An empty text is stored as an empty text, never as Null, even when the QString is a null one.
    case QMetaType::QString: {
        // A NUL inside a text would end the statement's text on PostgreSQL: it is dropped on both backends.
        QString s = v.toString();
        if (s.isNull()) return QVariant(QStringLiteral(""));
        if (!s.contains(QChar(u'\0'))) return v;
        return s.remove(QChar(u'\0'));
    }
    // Local date and time as plain text: the same stored form on both backends, no zone conversion.
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    return v;
}

QVariant readValue(DbBackend b, const QVariant &v, QMetaType columnType)
{
    Currency c;
    // PostgreSQL numeric arrives as its full decimal text ("12.5000").
    if (b == DbBackend::PostgreSQL && columnType.id() == QMetaType::Double && v.metaType().id() == QMetaType::QString) {
        if (!Currency::parse(v.toString(), c)) return v;
    } else if (b == DbBackend::SQLite && v.metaType().id() == QMetaType::Double) {
        // SQLite keeps a decimal as the nearest double; one that a four-decimal value gives back exactly
        // was such a value (a float with more digits stays as it is).
        const double d = v.toDouble();
        if (!(qAbs(d) < 9.0e14)) return v;
        c = Currency::fromDouble(d);
        if (c.toDouble() != d) return v;
    } else {
        return v;
    }
    if (c.isWhole()) return QVariant(qlonglong(c.wholeTrunc()));
    return c.toString();
}

namespace {

// PostgreSQL's words end in its state between brackets, before the driver's own: "... does not exist
// (42P01) QPSQL: Unable to create query".
QString pgState(const QString &text)
{
    static const QRegularExpression state(QStringLiteral("\\(([0-9A-Z]{5})\\)(?=\\s*(QPSQL:|$))"));
    QString last;
    for (auto it = state.globalMatch(text); it.hasNext();) last = it.next().captured(1);
    return last;
}

// Words of a connection that is gone, where no state came with them (libpq, Qt's drivers).
bool saysConnectionGone(const QString &text)
{
    static const char *const words[] = {"server closed the connection", "no connection to the server",
                                        "terminating connection", "could not send data to server",
                                        "could not receive data from server", "connection to server",
                                        "SSL SYSCALL error", "Driver not loaded", "database not open",
                                        // the program's own, where a connection was never opened or is gone
                                        "no connection", "is not open", "object is closed"};
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
    return false;
}

// The server's words when it turns a new connection away; libpq gives no state with them, and they follow
// its "connection to server ... failed:".
std::optional<FailureKind> refusedAtLogin(const QString &text)
{
    static const QRegularExpression login(QStringLiteral("password authentication failed|no password supplied|"
                                                         "role \"[^\"]*\" does not exist"));
    static const QRegularExpression database(QStringLiteral("database \"[^\"]*\" does not exist"));
    static const QRegularExpression rights(QStringLiteral("permission denied|no pg_hba\\.conf entry|pg_hba\\.conf rejects"));
    if (login.match(text).hasMatch()) return FailureKind::LoginRefused;
    if (database.match(text).hasMatch()) return FailureKind::DatabaseMissing;
    if (rights.match(text).hasMatch()) return FailureKind::NoRights;
    return std::nullopt;
}

} // namespace

FailureKind failureKind(int number, const QString &text)
{
    const QString state = pgState(text);
    if (!state.isEmpty()) {
        if (state == QLatin1String("28P01") || state == QLatin1String("28000")) return FailureKind::LoginRefused;
        if (state == QLatin1String("3D000")) return FailureKind::DatabaseMissing;
        if (state == QLatin1String("42501")) return FailureKind::NoRights;
        if (state == QLatin1String("53100")) return FailureKind::DiskFull;
        if (state == QLatin1String("25006")) return FailureKind::ReadOnly;
        // 25P03: the server ended the session, whose transaction sat idle past its limit.
        if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) || state == QLatin1String("25P03"))
            return FailureKind::ConnectionLost;
        if (state == QLatin1String("40001") || state == QLatin1String("40P01") || state == QLatin1String("55P03")
            || state == QLatin1String("57014"))
            return FailureKind::Locked;
        if (state.startsWith(QLatin1String("23")) || state.startsWith(QLatin1String("22")) || state == QLatin1String("P0001"))
            return FailureKind::Refused;
        if (state == QLatin1String("42P01") || state == QLatin1String("3F000")) return FailureKind::TableMissing;
        if (state == QLatin1String(BooksGuard::kPgState)) return FailureKind::OutsideBooks;
        return FailureKind::Other;
    }
    if (const std::optional<FailureKind> refused = refusedAtLogin(text)) return *refused;
    if (saysConnectionGone(text)) return FailureKind::ConnectionLost;
    if (text.contains(QLatin1String("books guard"))) return FailureKind::OutsideBooks;
    if (text.contains(QLatin1String("no such table"), Qt::CaseInsensitive)) return FailureKind::TableMissing;
    // SQLite's words where Qt's driver dropped its code (a failed commit).
    if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return FailureKind::Locked;
    if (text.contains(QLatin1String("constraint failed"), Qt::CaseInsensitive)) return FailureKind::Refused;
    if (text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive)) return FailureKind::DiskFull;
    if (number != 1032 && text.contains(QLatin1String("readonly database"), Qt::CaseInsensitive)) return FailureKind::ReadOnly;
    if (text.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("unable to open database file"), Qt::CaseInsensitive))
        return FailureKind::ConnectionLost;
    // SQLite's result codes; an extended code carries the primary one in its low byte.
    if (number <= 0 || number > 0xffff) return FailureKind::Other;
    if (number == 1032 /* the database file was moved or deleted */) return FailureKind::ConnectionLost;
    switch (number & 0xff) {
    case 5:  // busy
    case 6:  // locked
        return FailureKind::Locked;
    case 18: // too big
    case 19: // constraint
    case 20: // type mismatch
        return FailureKind::Refused;
    case 13: // full
        return FailureKind::DiskFull;
    case BooksGuard::kSqliteAuth: // refused by the connection's authorizer: only the books' guard is one
        return FailureKind::OutsideBooks;
    case 8: // read-only
        return FailureKind::ReadOnly;
    case 10: // disk I/O
    case 14: // cannot open
    case 26: // not a database
        return FailureKind::ConnectionLost;
    default:
        return FailureKind::Other;
    }
}

QString failureCode(int number, const QString &text)
{
    const QString state = pgState(text);
    return state.isEmpty() ? QString::number(number) : state;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace SqlDialect
