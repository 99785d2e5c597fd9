#include "foundation/kv_settings.h"

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"

#include <QHash>

namespace {

// The row of a key; the keys compare as the fixed-width, case-blind columns always did.
SqlStatement regLookup(const DbConn &conn, const QString &table, const QString &key)
{
    const DbBackend b = conn ? conn->backend() : DbBackend::SQLite;
    return SqlStatement(QStringLiteral("Select * from %1 Where %2").arg(table, SqlDialect::textEquals(b, QStringLiteral("regKey"))),
                        {key});
}

SqlStatement envLookup(const DbConn &conn, const QString &logID, const QString &key)
{
    const DbBackend b = conn ? conn->backend() : DbBackend::SQLite;
    return SqlStatement(QStringLiteral("Select * from VokEnvironment Where %1 And %2")
                            .arg(SqlDialect::textEquals(b, QStringLiteral("EnvID")), SqlDialect::textEquals(b, QStringLiteral("EnvKey"))),
                        {logID, key});
}

// The column of the first row, or a Null value on no row or any failure.
QVariant readField(const DbConn &conn, const SqlStatement &st, const QString &column)
{
    gsSqlStmt = st;
    QVariant v;
    RsPtr rs;
    try {
        if (glOpenRs(conn, rs, st) > 0) v = rs->field(column);
    } catch (const DbError &) {
    }
    CloseRs(rs);
    return v;
}

// A settings table of one database (VokRegistry, or the terminal's VokRegistryTs), read whole in one statement at
// its first read after ForgetKeptSettings() and held until the next.
struct HeldTable {
    std::weak_ptr<DbConnection> conn;
    QHash<QString, QVariantList> rows; // by key as the fixed-width, case-blind key column compares it
};
const QStringList kHeldColumns{QStringLiteral("regInt"), QStringLiteral("regChar"), QStringLiteral("regText")};

QHash<QString, HeldTable> &heldTables()
{
    static QHash<QString, HeldTable> h;
    return h;
}
quint64 g_heldAge = 1;

// The key as the column compares it: trailing blanks dropped, ASCII letters folded.
QString heldKey(const QString &key)
{
    qsizetype end = key.size();
    while (end > 0 && key[end - 1] == u' ') --end;
    QString k = key.left(end);
    for (QChar &c : k)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return k;
}

// The table of conn as held, or null when it is not held.
const HeldTable *held(const DbConn &conn, const QString &table)
{
    const auto it = heldTables().constFind(conn->identity() + u'|' + table);
    return it != heldTables().cend() && it->conn.lock() == conn ? &*it : nullptr;
}

// The held table of conn, read when not held yet. A failing read throws DbError and holds nothing.
const HeldTable &heldTable(const DbConn &conn, const QString &table)
{
    if (const HeldTable *h = held(conn, table)) return *h;
    const QString id = conn->identity() + u'|' + table;
    HeldTable t;
    t.conn = conn;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select regKey, regInt, regChar, regText From %1").arg(table)));
    for (; !rs->eof(); rs->moveNext()) {
        const QString k = heldKey(gsVal(rs->field(0)));
        if (!t.rows.contains(k)) t.rows.insert(k, {rs->field(1), rs->field(2), rs->field(3)});
    }
    CloseRs(rs);
    return *heldTables().insert(id, t);
}

// A column of a key's row in the held table; Null for a missing key. Throws DbError when the table cannot be read.
QVariant heldField(const DbConn &conn, const QString &table, const QString &key, const QString &column)
{
    gsSqlStmt = regLookup(conn, table, key);
    if (!conn) throw DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const QVariantList row = heldTable(conn, table).rows.value(heldKey(key));
    return row.value(int(kHeldColumns.indexOf(column)));
}

// The same for the readers that never fail: Null on any failure.
QVariant heldFieldOrNull(const DbConn &conn, const QString &table, const QString &key, const QString &column)
{
    try {
        return heldField(conn, table, key, column);
    } catch (const DbError &) {
        return QVariant();
    }
}

Currency toCurrency(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (const std::exception &) {
        return Currency();
    }
}

qint32 toLong(const QVariant &v)
{
    try {
        return gcVal(v).toLong();
    } catch (const std::exception &) {
        return 0;
    }
}

// Update-or-insert of one settings row, with the other columns carried over from the row found.
// prefix is "reg" or "Env"; keyCols/keyVals name the key (regKey, or EnvID and EnvKey).
bool setInt(const SqlStatement &lookup, const QString &table, const QString &prefix, const QStringList &keyCols,
            const QStringList &keyVals, qint32 value, DbFailure *failure)
{
    const auto failed = [&](const DbFailure &f) {
        if (failure) *failure = f;
        return false;
    };
    const DbConn conn = gAdoMain;
    if (!conn) return failed(DbFailure{table, 0, QStringLiteral("데이터베이스 연결이 없습니다."), QString()});
    if (!conn->beginTrans()) return failed(DbFailure::fromConnection(*conn, table));
    gsSqlStmt = lookup;
    RsPtr rs;
    int rows = 0;
    try {
        rows = glOpenRs(conn, rs, lookup);
    } catch (const DbError &e) {
        conn->rollbackTrans();
        CloseRs(rs);
        return failed(DbFailure::fromError(e, table));
    }
    const auto col = [&](const QString &suffix) { return prefix + suffix; };
    QVariantList spare;
    if (rows > 0) {
        QStringList sets{col(QStringLiteral("Int")) + QStringLiteral(" = ?"), col(QStringLiteral("Char")) + QStringLiteral(" = ?"),
                         col(QStringLiteral("Text")) + QStringLiteral(" = ?")};
        QVariantList vals{value, gsVal(rs->field(col(QStringLiteral("Char")))), gsVal(rs->field(col(QStringLiteral("Text"))))};
        // The spare integers are carried whole (32-bit), so no stored value is lost on the rewrite.
        for (int i = 1; i <= 5; ++i) {
            sets << col(QStringLiteral("Sss%1").arg(i)) + QStringLiteral(" = ?");
            vals << toLong(rs->field(col(QStringLiteral("Sss%1").arg(i))));
        }
        QStringList where;
        for (int i = 0; i < keyCols.size(); ++i) {
            where << SqlDialect::textEquals(conn->backend(), keyCols[i]);
            vals << gsTrim(keyVals[i]);
        }
        gsSqlStmt = SqlStatement(QStringLiteral("Update %1 Set %2 Where %3").arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" And "))),
                                 vals);
    } else {
        QStringList cols = keyCols;
        QVariantList vals;
        for (const QString &k : keyVals) vals << gsTrim(k);
        cols << col(QStringLiteral("Int")) << col(QStringLiteral("Char")) << col(QStringLiteral("Text"));
        vals << value << QString() << QString();
        for (int i = 1; i <= 5; ++i) {
            cols << col(QStringLiteral("Sss%1").arg(i));
            vals << 0;
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        gsSqlStmt = SqlStatement(QStringLiteral("Insert into %1(%2) Values(%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 vals);
    }
    CloseRs(rs);
    if (!conn->execute(gsSqlStmt)) {
        const DbFailure f = DbFailure::fromConnection(*conn, table, gsSqlStmt.render());
        conn->rollbackTrans();
        return failed(f);
    }
    if (!conn->commitTrans()) return failed(DbFailure::fromConnection(*conn, table));
    return true;
}

} // namespace

qint32 glRegInt(const QString &key) { return toLong(heldFieldOrNull(gAdoMain, QStringLiteral("VokRegistry"), key, QStringLiteral("regInt"))); }

Currency gcRegInt(const QString &key)
{
    return toCurrency(heldFieldOrNull(gAdoMain, QStringLiteral("VokRegistry"), key, QStringLiteral("regInt")));
}

QString gsRegChar(const QString &key)
{
    return gsVal(heldFieldOrNull(gAdoMain, QStringLiteral("VokRegistry"), key, QStringLiteral("regChar")));
}

QString gsRegText(const QString &key)
{
    return gsVal(heldFieldOrNull(gAdoMain, QStringLiteral("VokRegistry"), key, QStringLiteral("regText")));
}

qint32 glRegIntOn(const DbConn &conn, const QString &key) { return toLong(heldField(conn, QStringLiteral("VokRegistry"), key, QStringLiteral("regInt"))); }

Currency gcRegIntOn(const DbConn &conn, const QString &key)
{
    return toCurrency(heldField(conn, QStringLiteral("VokRegistry"), key, QStringLiteral("regInt")));
}

QString gsRegCharOn(const DbConn &conn, const QString &key) { return gsVal(heldField(conn, QStringLiteral("VokRegistry"), key, QStringLiteral("regChar"))); }

void ForgetKeptSettings()
{
    heldTables().clear();
    ++g_heldAge;
}

quint64 giKeptSettingsAge() { return g_heldAge; }

bool gbRegistryHeld() { return gAdoMain && held(gAdoMain, QStringLiteral("VokRegistry")); }

qint32 glTsRegInt(const QString &key) { return toLong(heldFieldOrNull(gAdoTs, QStringLiteral("VokRegistry"), key, QStringLiteral("regInt"))); }

qint32 glRegTsInt(const QString &key) { return toLong(heldFieldOrNull(gAdoPos, QStringLiteral("VokRegistryTs"), key, QStringLiteral("regInt"))); }

qint32 glEnvInt(const QString &logID, const QString &key)
{
    return toLong(readField(gAdoMain, envLookup(gAdoMain, logID, key), QStringLiteral("EnvInt")));
}

bool SetRegInt(const QString &key, qint32 value, DbFailure *failure)
{
    const bool stored = setInt(regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("VokRegistry"),
                               QStringLiteral("reg"), {QStringLiteral("regKey")}, {key}, value, failure);
    // Read anew with the program's own change in it.
    ForgetKeptSettings();
    return stored;
}

bool SetEnvInt(const QString &logID, const QString &key, qint32 value, DbFailure *failure)
{
    return setInt(envLookup(gAdoMain, logID, key), QStringLiteral("VokEnvironment"), QStringLiteral("Env"),
           {QStringLiteral("EnvID"), QStringLiteral("EnvKey")}, {logID, key}, value, failure);
}
