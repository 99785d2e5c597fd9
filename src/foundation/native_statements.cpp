#include "foundation/native_statements.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

#include "foundation/database.h"

namespace {

// Kept statements per connection, as many as the Qt-side cache keeps.
constexpr int kKeptLimit = 128;

// A null value as Qt's binding sees one: no value, or a null text or byte string.
bool isNullValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    default: return false;
    }
}

// ---- SQLite

class SqliteStatements final : public NativeStatements {
public:
    explicit SqliteStatements(sqlite3 *db) : m_db(db) {}
    ~SqliteStatements() override { clear(true); }

    Run execute(const QString &sql, const QVariantList &values, bool, const QList<Held> &held, Rows *rows) override
    {
        Run r;
        // The connection holds nothing back on a file.
        if (!held.isEmpty()) return r;
        Kept *kept = statementFor(sql);
        sqlite3_stmt *st = kept ? kept->stmt : nullptr;
        if (!st || sqlite3_bind_parameter_count(st) != values.size()) return r;
        r.sent = 1;
        // Texts go in as UTF-8, the file's own encoding: the same stored text, without SQLite converting it.
        std::vector<QByteArray> texts;
        texts.reserve(std::size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const int res = bind(st, i + 1, values[i], texts);
            if (res != SQLITE_OK) {
                r.error = error(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, res);
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                r.outcome = Outcome::Failed;
                return r;
            }
        }
        int res = sqlite3_step(st);
        if (rows && (res == SQLITE_ROW || res == SQLITE_DONE)) {
            // Read to the end: the driver names the columns and types them by the first row, as Qt's does.
            describe(*kept, res == SQLITE_ROW, *rows);
            const int columns = int(rows->columns.size());
            for (; res == SQLITE_ROW; res = sqlite3_step(st)) {
                QVariantList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) row << valueOf(st, c);
                rows->rows << std::move(row);
            }
        }
        if (res == SQLITE_ROW || res == SQLITE_DONE) {
            r.rowsAffected = sqlite3_changes(m_db);
            r.outcome = Outcome::Done;
        } else {
            // The generic codes tell the real cause only after the reset.
            if (res == SQLITE_CONSTRAINT || res == SQLITE_ERROR) res = sqlite3_reset(st);
            r.error = error(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, res);
            r.outcome = Outcome::Failed;
        }
        // Reset at once: a statement left stepping would hold the file's read lock.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return r;
    }

    int clear(bool) override
    {
        for (const Kept &k : std::as_const(m_kept)) sqlite3_finalize(k.stmt);
        m_kept.clear();
        return 0;
    }

private:
    struct Kept {
        sqlite3_stmt *stmt = nullptr;
        quint64 lastUse = 0;
        // The result's column names and declared types, read once: a goods row has over a hundred columns.
        bool described = false;
        QStringList columns;
        QList<QMetaType> declared; // invalid where the column has no declared type
    };

    Kept *statementFor(const QString &sql)
    {
        auto it = m_kept.find(sql);
        if (it != m_kept.end()) {
            it->lastUse = ++m_clock;
            return &*it;
        }
        sqlite3_stmt *st = nullptr;
        const void *tail = nullptr;
        const int bytes = int(sql.size() * qsizetype(sizeof(QChar)));
        if (sqlite3_prepare16_v2(m_db, sql.utf16(), bytes, &st, &tail) != SQLITE_OK || !st) {
            // Qt prepares it again and reports the failure in its own words.
            sqlite3_finalize(st);
            return nullptr;
        }
        const auto *rest = static_cast<const QChar *>(tail);
        const auto *end = reinterpret_cast<const QChar *>(sql.utf16()) + sql.size();
        if (rest && rest < end && !QStringView(rest, end).trimmed().isEmpty()) {
            sqlite3_finalize(st);
            return nullptr;
        }
        if (m_kept.size() >= kKeptLimit) {
            auto oldest = m_kept.begin();
            for (auto i = m_kept.begin(); i != m_kept.end(); ++i)
                if (i->lastUse < oldest->lastUse) oldest = i;
            sqlite3_finalize(oldest->stmt);
            m_kept.erase(oldest);
        }
        return &*m_kept.insert(sql, Kept{st, ++m_clock});
    }

    // The columns' names and types as the Qt driver gives them: the declared type where the column has one,
    // else the type of the first row's value (none without a row).
    static void describe(Kept &k, bool firstRow, Rows &out)
    {
        sqlite3_stmt *st = k.stmt;
        // A table changed under a kept statement (SQLite prepares it again by itself) is described anew.
        const int n = sqlite3_column_count(st);
        if (!k.described || n != k.columns.size()) {
            k.columns.clear();
            k.declared.clear();
            for (int c = 0; c < n; ++c) {
                k.columns << QString(static_cast<const QChar *>(sqlite3_column_name16(st, c))).remove(u'"');
                const QString declared(static_cast<const QChar *>(sqlite3_column_decltype16(st, c)));
                k.declared << (declared.isEmpty() ? QMetaType() : declaredType(declared));
            }
            k.described = true;
        }
        out.columns = k.columns;
        out.types.reserve(k.declared.size());
        for (int c = 0; c < k.declared.size(); ++c) {
            if (k.declared[c].isValid()) {
                out.types << k.declared[c];
                continue;
            }
            switch (firstRow ? sqlite3_column_type(st, c) : -1) {
            case SQLITE_INTEGER: out.types << QMetaType::fromType<int>(); break;
            case SQLITE_FLOAT: out.types << QMetaType::fromType<double>(); break;
            case SQLITE_BLOB: out.types << QMetaType::fromType<QByteArray>(); break;
            case SQLITE_TEXT: out.types << QMetaType::fromType<QString>(); break;
            default: out.types << QMetaType(); break;
            }
        }
    }

    static QMetaType declaredType(const QString &declared)
    {
        const QString t = declared.toLower();
        if (t == QLatin1String("integer") || t == QLatin1String("int")) return QMetaType::fromType<int>();
        if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") || t.startsWith(QLatin1String("numeric")))
            return QMetaType::fromType<double>();
        if (t == QLatin1String("blob")) return QMetaType::fromType<QByteArray>();
        if (t == QLatin1String("boolean") || t == QLatin1String("bool")) return QMetaType::fromType<bool>();
        return QMetaType::fromType<QString>();
    }

    // A value as the Qt driver reads it (asked for full precision): whole numbers as 64-bit, a Null as a
    // null text whatever the column.
    static QVariant valueOf(sqlite3_stmt *st, int c)
    {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_BLOB: return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, c)));
        case SQLITE_FLOAT: return sqlite3_column_double(st, c);
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        default:
            return QString(static_cast<const QChar *>(sqlite3_column_text16(st, c)),
                           sqlite3_column_bytes16(st, c) / qsizetype(sizeof(QChar)));
        }
    }

    // As the Qt driver binds each kind of value.
    // texts keeps the UTF-8 of bound texts until the statement has run.
    static int bind(sqlite3_stmt *st, int n, const QVariant &v, std::vector<QByteArray> &texts)
    {
        if (isNullValue(v)) return sqlite3_bind_null(st, n);
        switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const auto *b = static_cast<const QByteArray *>(v.constData());
            return sqlite3_bind_blob(st, n, b->constData(), int(b->size()), SQLITE_STATIC);
        }
        case QMetaType::Int:
        case QMetaType::Bool: return sqlite3_bind_int(st, n, v.toInt());
        case QMetaType::Double: return sqlite3_bind_double(st, n, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong: return sqlite3_bind_int64(st, n, v.toLongLong());
        case QMetaType::QString: texts.push_back(static_cast<const QString *>(v.constData())->toUtf8()); break;
        default: texts.push_back(v.toString().toUtf8()); break;
        }
        return sqlite3_bind_text(st, n, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
    }

    QSqlError error(const QString &what, QSqlError::ErrorType type, int code) const
    {
        const QString message = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(m_db)));
        return QSqlError(QCoreApplication::translate("QSQLiteResult", qPrintable(what)), message, type, QString::number(code));
    }

    sqlite3 *m_db;
    QHash<QString, Kept> m_kept;
    quint64 m_clock = 0;
};

// ---- PostgreSQL

// "?" placeholders to "$1", "$2"… outside quoted texts and names; *count the number of placeholders.
QByteArray numberedPlaceholders(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            out += u'$';
            out += QString::number(++n);
        } else {
            out += c;
        }
    }
    *count = n;
    return out.toUtf8();
}

class PgStatements final : public NativeStatements {
public:
    explicit PgStatements(PGconn *conn) : m_conn(conn) {}
    ~PgStatements() override { clear(true); }

    Run execute(const QString &sql, const QVariantList &values, bool inTransaction, const QList<Held> &held, Rows *rows) override
    {
        Run r;
        // Qt may still be reading a result on this connection: it finishes that itself.
        if (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) == PQTRANS_ACTIVE || PQisBusy(m_conn)) return r;
        std::vector<Step> steps;
        steps.reserve(std::size_t(held.size()) + 1);
        for (const Held &h : held)
            if (!addStep(steps, h.sql, h.values)) return r;
        if (!addStep(steps, sql, values)) return r;
        const bool wasKept = !steps.back().prepare && !steps.back().name.isEmpty();
        r = run(steps, rows);
        // A kept plan whose result columns changed is refused once; outside a transaction it is prepared anew.
        if (wasKept && r.outcome == Outcome::Failed && r.failedAt < 0 && !inTransaction
            && r.error.nativeErrorCode() == QLatin1String("0A000")) {
            const int trips = r.trips;
            auto it = m_kept.find(sql);
            if (it != m_kept.end()) drop(it);
            steps.clear();
            if (!addStep(steps, sql, values)) return r;
            r = run(steps, rows);
            r.trips += trips + 1;  // and the DEALLOCATE
        }
        return r;
    }

    int clear(bool sessionEnds) override
    {
        int trips = 0;
        // The session's end frees them; a transaction that failed cannot, and they stay until the session ends.
        const bool free = !sessionEnds && PQstatus(m_conn) == CONNECTION_OK && !PQisBusy(m_conn)
                          && (PQtransactionStatus(m_conn) == PQTRANS_IDLE || PQtransactionStatus(m_conn) == PQTRANS_INTRANS);
        if (free) {
            for (const QByteArray &name : std::as_const(m_kept)) {
                PQclear(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
                ++trips;
            }
        }
        m_kept.clear();
        return trips;
    }

    int socket() const override { return PQsocket(m_conn); }

private:
    // One statement of a round trip, with its values in the server's text form.
    struct Step {
        QString sql;                        // the key a prepared statement is kept under
        QByteArray text;                    // what is sent: the statement (no values), the text to prepare, or to run unnamed
        QByteArray name;                    // the kept statement it executes; empty: text runs unnamed
        bool prepare = false;               // text is prepared under name first
        bool plain = false;                 // no values: text runs as it is
        std::vector<QByteArray> texts;      // the values' texts, alive until sent
        std::vector<const char *> params;   // null for a null value
    };

    // False when the statement's placeholders do not match its values: Qt runs it then.
    bool addStep(std::vector<Step> &steps, const QString &sql, const QVariantList &values)
    {
        Step s;
        s.sql = sql;
        if (values.isEmpty()) {
            s.plain = true;
            s.text = sql.toUtf8();
            steps.push_back(std::move(s));
            return true;
        }
        if (auto it = m_kept.constFind(sql); it != m_kept.cend()) {
            s.name = *it;
        } else {
            // Prepared earlier in the same round trip: its name serves.
            for (const Step &e : steps)
                if (e.prepare && e.sql == sql) s.name = e.name;
            if (s.name.isEmpty()) {
                int count = 0;
                s.text = numberedPlaceholders(sql, &count);
                if (count != values.size()) return false;
                int preparing = 0;
                for (const Step &e : steps) preparing += e.prepare ? 1 : 0;
                // Past the limit a text runs unnamed: parsed, bound and run, nothing kept.
                if (m_kept.size() + preparing < kKeptLimit) {
                    s.prepare = true;
                    s.name = "vk_n" + QByteArray::number(++m_serial);
                }
            }
        }
        s.texts.resize(std::size_t(values.size()));
        s.params.assign(std::size_t(values.size()), nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (isNullValue(v)) continue;
            s.texts[std::size_t(i)] = textOf(v);
            s.params[std::size_t(i)] = s.texts[std::size_t(i)].constData();
        }
        steps.push_back(std::move(s));
        return true;
    }

    // Sends every step (a preparation first where one is new), together in one round trip, and reads their
    // results in order. The last step is the statement run; the ones before it were held back.
    Run run(const std::vector<Step> &steps, Rows *rows)
    {
        Run r;
        if (PQenterPipelineMode(m_conn) != 1) return r;
        bool sent = true;
        for (const Step &s : steps) {
            const int n = int(s.params.size());
            if (s.plain)
                sent = sent && PQsendQueryParams(m_conn, s.text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            else if (s.name.isEmpty())
                sent = sent && PQsendQueryParams(m_conn, s.text.constData(), n, nullptr, s.params.data(), nullptr, nullptr, 0) == 1;
            else {
                if (s.prepare) sent = sent && PQsendPrepare(m_conn, s.name.constData(), s.text.constData(), 0, nullptr) == 1;
                sent = sent && PQsendQueryPrepared(m_conn, s.name.constData(), n, s.params.data(), nullptr, nullptr, 0) == 1;
            }
        }
        sent = sent && PQpipelineSync(m_conn) == 1;
        r.trips = 1;
        r.sent = int(steps.size());

        // One result per statement sent (each followed by a null), then the end of the pipeline. After a
        // failure the rest come back unrun.
        bool failed = false;
        const int last = int(steps.size()) - 1;
        for (int k = 0; sent && k <= last; ++k) {
            const Step &s = steps[std::size_t(k)];
            for (int part = s.prepare ? 0 : 1; part <= 1; ++part) {
                PGresult *res = PQgetResult(m_conn);
                const ExecStatusType status = PQresultStatus(res);
                if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                    failed = true;
                    r.failedAt = k < last ? k : -1;
                    r.error = error(part == 0 ? QStringLiteral("Unable to prepare statement") : QStringLiteral("Unable to create query"), res);
                } else if (!failed && part == 0) {
                    m_kept.insert(s.sql, s.name);
                } else if (!failed && k == last) {
                    r.rowsAffected = std::atoi(PQcmdTuples(res));
                    if (rows) collect(res, *rows);
                }
                PQclear(res);
                while (PGresult *rest = PQgetResult(m_conn)) PQclear(rest);
            }
        }
        // Up to the end of the pipeline, then back to one statement at a time for Qt.
        for (PGresult *res; (res = PQgetResult(m_conn)) != nullptr;) {
            const bool end = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
            PQclear(res);
            if (end) break;
        }
        PQexitPipelineMode(m_conn);
        if (!sent && !failed) {
            r.error = error(QStringLiteral("Unable to create query"), nullptr);
            failed = true;
        }
        r.outcome = failed ? Outcome::Failed : Outcome::Done;
        return r;
    }

    // The types and values the Qt driver gives for the server's text form of each type.
    static QMetaType typeOf(Oid oid)
    {
        switch (oid) {
        case 16: return QMetaType::fromType<bool>();
        case 20: return QMetaType::fromType<qlonglong>();
        case 21: case 23: case 24: case 26: case 28: case 29: return QMetaType::fromType<int>();
        case 700: case 701: case 1700: return QMetaType::fromType<double>();
        case 1082: return QMetaType::fromType<QDate>();
        case 1083: case 1266: return QMetaType::fromType<QTime>();
        case 1114: case 1184: return QMetaType::fromType<QDateTime>();
        case 17: return QMetaType::fromType<QByteArray>();
        default: return QMetaType::fromType<QString>();
        }
    }

    static QVariant valueOf(const char *val, Oid oid, QMetaType type)
    {
        const QByteArray raw = QByteArray::fromRawData(val, qsizetype(qstrlen(val)));
        switch (type.id()) {
        case QMetaType::Bool: return QVariant(val[0] == 't');
        case QMetaType::LongLong: return val[0] == '-' ? QVariant(raw.toLongLong()) : QVariant(raw.toULongLong());
        case QMetaType::Int: return QVariant(std::atoi(val));
        case QMetaType::Double: {
            // Decimals as their exact text, as the connection asks of the driver.
            if (oid == 1700) return QString::fromLatin1(raw);
            bool ok = false;
            const double d = raw.toDouble(&ok);
            if (ok) return d;
            if (qstricmp(val, "NaN") == 0) return qQNaN();
            if (qstricmp(val, "Infinity") == 0) return qInf();
            if (qstricmp(val, "-Infinity") == 0) return -qInf();
            return QVariant();
        }
        case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(raw), Qt::ISODate);
        case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(raw), Qt::ISODate);
        case QMetaType::QDateTime: {
            QString text = QString::fromLatin1(raw);
            if (text.size() < 10) return QDateTime();
            const QChar sign = text.at(text.size() - 3);
            if (sign == u'-' || sign == u'+') text += QStringLiteral(":00");
            return QDateTime::fromString(text, Qt::ISODate).toLocalTime();
        }
        case QMetaType::QByteArray: {
            size_t len = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(val), &len);
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(len));
            PQfreemem(bytes);
            return out;
        }
        default: return QString::fromUtf8(raw);
        }
    }

    static void collect(const PGresult *res, Rows &out)
    {
        const int columns = PQnfields(res);
        QList<Oid> oids;
        for (int c = 0; c < columns; ++c) {
            out.columns << QString::fromUtf8(PQfname(res, c));
            oids << PQftype(res, c);
            out.types << typeOf(oids.last());
        }
        const int n = PQntuples(res);
        out.rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << (PQgetisnull(res, i, c) ? QVariant(out.types[c], nullptr) : valueOf(PQgetvalue(res, i, c), oids[c], out.types[c]));
            out.rows << row;
        }
    }

    void drop(QHash<QString, QByteArray>::iterator it)
    {
        PQclear(PQexec(m_conn, ("DEALLOCATE " + *it).constData()));
        m_kept.erase(it);
    }

    static QByteArray sqlState(const PGresult *res)
    {
        const char *s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        return s ? QByteArray(s) : QByteArray();
    }

    // The text form of a value, as the Qt driver would have written it into its statement.
    static QByteArray textOf(const QVariant &v)
    {
        switch (v.metaType().id()) {
        case QMetaType::QString: return static_cast<const QString *>(v.constData())->toUtf8();
        case QMetaType::QByteArray: return "\\x" + static_cast<const QByteArray *>(v.constData())->toHex();
        case QMetaType::Bool: return v.toBool() ? "true" : "false";
        default: return v.toString().toUtf8();
        }
    }

    // The error as the Qt driver words it: the server's message with its state, and what failed.
    QSqlError error(const QString &what, const PGresult *res) const
    {
        const QString state = QString::fromLatin1(sqlState(res));
        const char *own = res ? PQresultErrorMessage(res) : "";
        QString message = QString::fromUtf8(own && *own ? own : PQerrorMessage(m_conn));
        if (res) message += QStringLiteral("(%1)").arg(state);
        return QSqlError(QStringLiteral("QPSQL: ") + QCoreApplication::translate("QPSQLResult", qPrintable(what)), message,
                         QSqlError::StatementError, state);
    }

    PGconn *m_conn;
    QHash<QString, QByteArray> m_kept;
    quint64 m_serial = 0;
};

} // namespace

std::unique_ptr<NativeStatements> NativeStatements::attach(DbBackend backend, const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid()) return nullptr;
    if (backend == DbBackend::SQLite && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
        return h ? std::make_unique<SqliteStatements>(h) : nullptr;
    }
    if (backend == DbBackend::PostgreSQL && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)) {
        PGconn *h = *static_cast<PGconn *const *>(handle.data());
        return h ? std::make_unique<PgStatements>(h) : nullptr;
    }
    return nullptr;
}
