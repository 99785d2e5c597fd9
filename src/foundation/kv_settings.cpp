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

// The column of the first row, or a Null value on no row or any failure (*ok false then).
QVariant readField(const DbConn &conn, const SqlStatement &st, const QString &column, bool *ok = nullptr)
{
    gsSqlStmt = st;
    QVariant v;
    RsPtr rs;
    if (ok) *ok = true;
    try {
        if (glOpenRs(conn, rs, st) > 0) v = rs->field(column);
    } catch (const DbError &) {
        if (ok) *ok = false;
    }
    CloseRs(rs);
    return v;
}

struct KeptSettings {
    const DbConnection *conn = nullptr;
    QString identity;
    QHash<QString, QVariant> values;
    quint64 age = 1;
};

KeptSettings &kept()
{
    static KeptSettings k;
    return k;
}

// A VokRegistry column of a key on gAdoMain, from the kept values when it was read since the last forget.
QVariant keptRegField(const QString &key, const QString &column)
{
    KeptSettings &k = kept();
    const SqlStatement st = regLookup(gAdoMain, QStringLiteral("VokRegistry"), key);
    if (!gAdoMain) {
        gsSqlStmt = st;
        return QVariant();
    }
    if (k.conn != gAdoMain.get() || k.identity != gAdoMain->identity()) {
        k.values.clear();
        k.conn = gAdoMain.get();
        k.identity = gAdoMain->identity();
    }
    const QString name = column + u'|' + key;
    const auto it = k.values.constFind(name);
    if (it != k.values.constEnd()) {
        gsSqlStmt = st;
        return *it;
    }
    bool ok = false;
    const QVariant v = readField(gAdoMain, st, column, &ok);
    if (ok) k.values.insert(name, v);
    return v;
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

qint32 glRegInt(const QString &key)
{
    return toLong(readField(gAdoMain, regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("regInt")));
}

Currency gcRegInt(const QString &key)
{
    return toCurrency(readField(gAdoMain, regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("regInt")));
}

QString gsRegChar(const QString &key)
{
    return gsVal(readField(gAdoMain, regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("regChar")));
}

QString gsRegText(const QString &key)
{
    return gsVal(readField(gAdoMain, regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("regText")));
}

namespace {
QVariant regFieldOn(const DbConn &conn, const QString &key, const QString &column)
{
    if (!conn) throw DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    QVariant v;
    RsPtr rs;
    if (glOpenRs(conn, rs, regLookup(conn, QStringLiteral("VokRegistry"), key)) > 0) v = rs->field(column);
    CloseRs(rs);
    return v;
}
} // namespace

qint32 glRegIntOn(const DbConn &conn, const QString &key) { return toLong(regFieldOn(conn, key, QStringLiteral("regInt"))); }

Currency gcRegIntOn(const DbConn &conn, const QString &key) { return toCurrency(regFieldOn(conn, key, QStringLiteral("regInt"))); }

QString gsRegCharOn(const DbConn &conn, const QString &key) { return gsVal(regFieldOn(conn, key, QStringLiteral("regChar"))); }

qint32 glKeptRegInt(const QString &key) { return toLong(keptRegField(key, QStringLiteral("regInt"))); }

QString gsKeptRegChar(const QString &key) { return gsVal(keptRegField(key, QStringLiteral("regChar"))); }

void ForgetKeptSettings()
{
    kept().values.clear();
    ++kept().age;
}

quint64 giKeptSettingsAge() { return kept().age; }

qint32 glTsRegInt(const QString &key)
{
    return toLong(readField(gAdoTs, regLookup(gAdoTs, QStringLiteral("VokRegistry"), key), QStringLiteral("regInt")));
}

qint32 glRegTsInt(const QString &key)
{
    return toLong(readField(gAdoPos, regLookup(gAdoPos, QStringLiteral("VokRegistryTs"), key), QStringLiteral("regInt")));
}

qint32 glEnvInt(const QString &logID, const QString &key)
{
    return toLong(readField(gAdoMain, envLookup(gAdoMain, logID, key), QStringLiteral("EnvInt")));
}

bool SetRegInt(const QString &key, qint32 value, DbFailure *failure)
{
    ForgetKeptSettings();
    return setInt(regLookup(gAdoMain, QStringLiteral("VokRegistry"), key), QStringLiteral("VokRegistry"), QStringLiteral("reg"),
           {QStringLiteral("regKey")}, {key}, value, failure);
}

bool SetEnvInt(const QString &logID, const QString &key, qint32 value, DbFailure *failure)
{
    return setInt(envLookup(gAdoMain, logID, key), QStringLiteral("VokEnvironment"), QStringLiteral("Env"),
           {QStringLiteral("EnvID"), QStringLiteral("EnvKey")}, {logID, key}, value, failure);
}
