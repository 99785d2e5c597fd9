#include "foundation/sql_dialect.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>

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

QStringList createTableStatements(DbBackend b, const TableDef &def, const QString &tableName)
{
    QStringList lines;
    for (const ColumnDef &c : def.columns) {
        QString line = c.name + u' ' + columnType(b, c);
        if (!c.nullable) line += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty()) line += QStringLiteral(" DEFAULT ") + c.defaultValue;
        lines << line;
    }
    if (!def.primaryKey.isEmpty()) lines << QStringLiteral("PRIMARY KEY (%1)").arg(def.primaryKey.join(QStringLiteral(", ")));
    for (const QStringList &u : def.uniqueKeys)
        if (!u.isEmpty()) lines << QStringLiteral("UNIQUE (%1)").arg(u.join(QStringLiteral(", ")));

    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(tableName, lines.join(QStringLiteral(", ")));
    for (int i = 0; i < def.indexes.size(); ++i)
        if (!def.indexes[i].isEmpty()) out << createIndexStatement(def, tableName, i);
    return out;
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

DbFailure failureOf(const QString &errorText)
{
    // SQLite: the database or a table locked by another connection. PostgreSQL, by the state the drivers put
    // after the message: a lock not granted in time, a statement cancelled, a deadlock, or a session the server
    // ended; and libpq's own words for a connection gone.
    static const QStringList busy{QStringLiteral("database is locked"), QStringLiteral("database table is locked"),
                                  QStringLiteral("(55P03)"), QStringLiteral("(57014)"), QStringLiteral("(40P01)")};
    static const QStringList lost{QStringLiteral("(57P01)"), QStringLiteral("(57P02)"), QStringLiteral("(57P03)"),
                                  QStringLiteral("(08000)"), QStringLiteral("(08003)"), QStringLiteral("(08006)"),
                                  QStringLiteral("server closed the connection"), QStringLiteral("no connection to the server"),
                                  QStringLiteral("could not receive data from server"), QStringLiteral("could not send data to server"),
                                  QStringLiteral("connection to server was lost"), QStringLiteral("terminating connection"),
                                  QStringLiteral("Operation is not allowed when the object is closed.")};
    for (const QString &m : lost)
        if (errorText.contains(m, Qt::CaseInsensitive)) return DbFailure::Lost;
    for (const QString &m : busy)
        if (errorText.contains(m, Qt::CaseInsensitive)) return DbFailure::Busy;
    return DbFailure::Other;
}

SqlStatement sessionTimeZone(DbBackend b)
{
    // The server's clock expressions must give the terminal's local time, as the original's did.
    if (b == DbBackend::SQLite) return SqlStatement();
    return SqlStatement(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                        {QString::fromLatin1(QTimeZone::systemTimeZoneId())});
}

bool statementsTravel(DbBackend b) { return b == DbBackend::PostgreSQL; }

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

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace SqlDialect
