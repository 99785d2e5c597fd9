#include "schema/table_creation.h"

#include <QScopeGuard>
#include <functional>
#include <memory>

#include <QRegularExpression>

#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "schema/table_catalog.h"

namespace {

DbConn connFor(qint16 connFlag) { return connFlag == 0 ? gAdoMain : gAdoPos; }

const DbConn &requireConn(const DbConn &conn)
{
    if (!conn)
        throw DbError(-1, QStringLiteral("연결되지 않은 데이터베이스"));
    return conn;
}

// The layout of one form of a table; its absence is a programming fault that must not pass silently.
const TableDef &layoutOf(const QString &baseName, std::initializer_list<TableKind> kinds)
{
    for (TableKind k : kinds)
        if (const TableDef *d = findTableDef(baseName, k))
            return *d;
    throw DbError(-1, QStringLiteral("테이블 정의 없음: ") + baseName);
}

// A fixed table whose layout has no fixed form of its own takes its month form's.
const TableDef &fixedLayout(const QString &baseName)
{
    return layoutOf(baseName, {TableKind::Fixed, TableKind::Month, TableKind::MonthWithTerminalCopy});
}

const TableDef &monthLayout(const QString &baseName)
{
    return layoutOf(baseName, {TableKind::Month, TableKind::MonthWithTerminalCopy});
}

// Creates a fixed table when missing; true when it was created now.
bool ensureFixed(const DbConn &conn, const QString &baseName)
{
    const TableDef &def = fixedLayout(baseName);
    if (giTableExists(requireConn(conn), def.name))
        return false;
    EnsureTable(conn, def, def.name);
    return true;
}

QString checkedMonthName(const QString &prefix, const QString &baseName, qint16 yymm)
{
    const QString name = gsMonTableName(prefix, baseName, yymm);
    if (name.isEmpty())
        throw DbError(-1, QStringLiteral("잘못된 테이블 이름: ") + prefix.trimmed() + baseName + u' '
                              + QString::number(yymm));
    return name;
}

// 1 when the month table exists; an unusable month or prefix names no table, so the answer is 0.
qint16 monthExists(const DbConn &conn, const QString &prefix, const QString &baseName, qint16 yymm)
{
    const QString name = gsMonTableName(prefix, baseName, yymm);
    if (name.isEmpty())
        return 0;
    return giKnownTableExists(requireConn(conn), name);
}

void exec(const DbConn &conn, const SqlStatement &st)
{
    if (!conn->execute(st)) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

// Several counters make the same tables at once (each one's first login of a month): on a server they make them
// one at a time, under a lock of the database's, and on a file under its write lock, so the one that waited
// finds them made. Inside a caller's transaction the lock holds to its end.
void makeOneAtATime(const DbConn &conn, const std::function<void()> &make)
{
    const bool own = !conn->inTransaction();
    if (own && !conn->beginTrans()) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    auto undo = qScopeGuard([&] {
        if (own) conn->rollbackTrans();
    });
    if (conn->backend() == DbBackend::PostgreSQL)
        exec(conn, SqlStatement(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("vokkemra tables")}));
    make();
    undo.dismiss();
    if (own && !conn->commitTrans()) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

// Whether the wall makes the connection's tables, asked once per connection (and again once it is made there).
QList<std::pair<std::weak_ptr<DbConnection>, bool>> knownWalls;

bool walled(const DbConn &conn)
{
    knownWalls.removeIf([](const auto &k) { return k.first.expired(); });
    for (const auto &[c, w] : std::as_const(knownWalls))
        if (c.lock() == conn) return w;
    const bool w = SqlDialect::wallMakesTables(conn);
    knownWalls.append({conn, w});
    return w;
}

void ensureMonth(const DbConn &conn, const QString &prefix, const QString &baseName, qint16 yymm)
{
    const QString name = checkedMonthName(prefix, baseName, yymm);
    // The wall's function makes it, or finds it made by the wall (refusing a table anyone else made there).
    if (walled(requireConn(conn))) {
        exec(conn, SqlDialect::wallMakeStatement(conn->backend(), monthLayout(baseName), name));
        return;
    }
    if (!giTableExists(conn, name)) {
        EnsureTable(conn, monthLayout(baseName), name);
        return;
    }
    // A month table made before an index was added to its layout gets it now.
    if (SqlDialect::missingIndexStatements(conn, monthLayout(baseName), name).isEmpty()) return;
    makeOneAtATime(conn, [&] {
        for (const QString &sql : SqlDialect::missingIndexStatements(conn, monthLayout(baseName), name)) exec(conn, SqlStatement(sql));
    });
}

const QString kPanChit = QStringLiteral("PanChit");
const QString kPanList = QStringLiteral("PanList");
const QString kPanGods = QStringLiteral("PanGods");
const QString kPanCard = QStringLiteral("PanCard");
const QString kPanMoney = QStringLiteral("PanMoney");
const QString kDlvChit = QStringLiteral("DlvChit");
const QString kPosLogs = QStringLiteral("PosLogs");
const QString kTrsMast = QStringLiteral("TrsMast");
const QString kTemData = QStringLiteral("TemData");

// The fixed tables of the terminal database, in creation order.
const QStringList &baseTableNames()
{
    static const QStringList names = {
        "GdsCode", "BarCode", "GdsName", "GdsAbcd", "PsnCode", "TrsCode", "ExtCode", "TrsPris", "TrsGods",
        "GdsLmip", "GdsLmch",
        "MipChit", "ExtChit", "MipGods", "ExtGods", "GdsMast", "TrsMast", "PsnMast", "BnkMast", "CarMast",
        "ExtMast",
        "LogOn", "Manage", "ComCode", "BoxCode", "KjeCode", "BfnCode", "BfsCode", "CmsCode", "BsnCode", "BssCode",
        "SetupCode",
        "CstWnjg", "CstCode", "CstCodeTs", "HanMeip", "VokRegistry", "VokRegistryTs", "VokEnvironment", "OmaGods",
        "SleDate",
        "PanChit", "PanList", "PanGods", "PanChitT", "PanListT", "PanGodsT", "PanChitP", "PanGodsP",
        "WatChit", "WatGods", "WatChitT", "WatGodsT", "BdlChit", "BdlGods", "BdlGodsSpeed", "InitGum",
        "InitGumLog",
        "KeyCode", "KeyCode2", "XtsPris", "XtsName", "CardLog", "TemChit", "TemDetail", "TemInitGum", "ColSize",
    };
    return names;
}

} // namespace

bool gbValidYyMm(qint16 yymm)
{
    if (yymm == 0)
        return true;
    const int month = yymm % 100;
    return yymm > 0 && yymm <= 9912 && month >= 1 && month <= 12;
}

QString gsMonTableSuffix(qint16 yymm)
{
    if (yymm == 0 || !gbValidYyMm(yymm))
        return {};
    return (QStringLiteral("0000") + QString::number(yymm)).right(4);
}

QString gsMonTableName(const QString &prefix, const QString &baseName, qint16 yymm)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    if (!gbValidYyMm(yymm))
        return {};
    const QString p = prefix.trimmed();
    if (!p.isEmpty() && !plainName.match(p).hasMatch())
        return {};
    if (!plainName.match(baseName).hasMatch())
        return {};
    return p + baseName + gsMonTableSuffix(yymm);
}

qint16 giTableExists(const DbConn &conn, const QString &fullName)
{
    // A failing catalogue query is an error for the caller, not a missing table.
    RsPtr rs;
    const bool found = glOpenRs(requireConn(conn), rs, SqlDialect::tableExistsStatement(conn->backend(), fullName)) > 0;
    CloseRs(rs);
    return found ? 1 : 0;
}

qint16 giKnownTableExists(const DbConn &conn, const QString &fullName)
{
    if (requireConn(conn)->tableSeen(fullName)) return 1;
    const qint16 found = giTableExists(conn, fullName);
    if (found != 0 && !conn->inTransaction()) conn->noteTableSeen(fullName);
    return found;
}

void EnsureTable(const DbConn &conn, const TableDef &def, const QString &fullName)
{
    requireConn(conn);
    if (!SqlDialect::isPlainIdentifier(fullName))
        throw DbError(-1, QStringLiteral("잘못된 테이블 이름: ") + fullName);
    if (walled(conn)) {
        exec(conn, SqlDialect::wallMakeStatement(conn->backend(), def, fullName));
        return;
    }
    makeOneAtATime(conn, [&] {
        // Made meanwhile by another counter: taken as it is.
        if (giTableExists(conn, fullName)) return;
        for (const QString &sql : SqlDialect::createTableStatements(conn->backend(), def, fullName)) exec(conn, SqlStatement(sql));
        for (const SqlStatement &st : SqlDialect::madeTableStatements(conn, fullName)) exec(conn, st);
    });
}

void CreateBaseTables()
{
    for (const QString &name : baseTableNames()) {
        const bool created = ensureFixed(gAdoPos, name);
        // A new switch table starts with its one row of defaults.
        if (created && name == QLatin1String("SetupCode")) {
            SqlStatement ins(QStringLiteral("Insert Into SetupCode(cms,bundle,s1,s2,s3,s4,s5) Values(?,?,?,?,?,?,?)"),
                             {2, 1, 1, 1, 1, 1, 1});
            if (!gAdoPos->execute(ins))
                throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
        }
    }
    // The closing summary is kept in both databases.
    ensureFixed(gAdoMain, kTemData);
    ensureFixed(gAdoPos, kTemData);
    // The sale writer removes a recalled held chit through connection 1, so the held-chit tables must be
    // there too (WatGodsSpeed follows with the month tables).
    ensureFixed(gAdoMain, QStringLiteral("WatChit"));
    ensureFixed(gAdoMain, QStringLiteral("WatGods"));
    // Money tables an older program made get the books' guard now.
    EnsureBooksGuard(gAdoMain);
    if (gAdoPos != gAdoMain) EnsureBooksGuard(gAdoPos);
}

void EnsureBooksGuard(const DbConn &conn)
{
    const QStringList wall = SqlDialect::booksWallStatements(requireConn(conn));
    for (const QString &sql : SqlDialect::missingBooksGuardStatements(conn) + wall) exec(conn, SqlStatement(sql));
    if (!wall.isEmpty()) knownWalls.removeIf([&](const auto &k) { return k.first.lock() == conn; });
}

void CreateDatabaseTables(const DbConn &conn, qint16 yymm)
{
    requireConn(conn);
    const DbConn main = gAdoMain, pos = gAdoPos;
    const auto putBack = qScopeGuard([&] {
        gAdoMain = main;
        gAdoPos = pos;
    });
    gAdoMain = conn;
    gAdoPos = conn;
    CreateBaseTables();
    CreateMonTables(yymm);
}

bool gbLoginTablesMissing(const DbConn &conn)
{
    return giTableExists(conn, QStringLiteral("VokRegistry")) == 0 || giTableExists(conn, QStringLiteral("LogOn")) == 0;
}

void CreateMonTables(qint16 yymm)
{
    if (yymm == 0)
        return;
    if (!gbValidYyMm(yymm))
        throw DbError(-1, QStringLiteral("잘못된 년월: ") + QString::number(yymm));

    ensureFixed(gAdoMain, QStringLiteral("WatGodsSpeed"));
    ensureFixed(gAdoPos, QStringLiteral("WatGodsTSpeed"));

    for (const char *q : {"PanChitOn", "PanListOn", "PanChitOff", "PanListOff"})
        ensureFixed(gAdoPos, QLatin1String(q));

    // Shop side first, then the terminal; offline both name one database and the second pass finds all.
    for (qint16 flag : {qint16(0), qint16(1)}) {
        CreateMonPanChit({}, yymm, flag);
        CreateMonPanList({}, yymm, flag);
        CreateMonPanGods({}, yymm, flag);
        CreateMonPanCard({}, yymm, flag);
        CreateMonPanMoney({}, yymm, flag);
        CreateMonDlvChit({}, yymm, flag);
        CreateMonPosLogs({}, yymm, flag);
    }

    // The terminal's own copies live only in the terminal database.
    for (const char *t : {"PanChitT", "PanListT", "PanGodsT", "PanCardT"})
        ensureMonth(gAdoPos, {}, QLatin1String(t), yymm);

    ensureMonth(gAdoMain, {}, kTrsMast, yymm);
    ensureMonth(gAdoPos, {}, kTrsMast, yymm);
}

void CreateTsMonTables(qint16 yymm)
{
    if (yymm == 0)
        return;
    const DbConn &ts = requireConn(gAdoTs);
    for (const char *t : {"PanChitT", "PanListT", "CstWnjgT", "PosLogs"}) {
        const QString base = QLatin1String(t);
        const QString name = checkedMonthName({}, base, yymm);
        if (!giTableExists(ts, name))
            EnsureTable(ts, layoutOf(base, {TableKind::CentralMonth}), name);
    }
}

qint16 gbPanChitTExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoPos, prefix, "PanChitT", yymm); }
qint16 gbPanListTExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoPos, prefix, "PanListT", yymm); }
qint16 gbPanGodsTExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoPos, prefix, "PanGodsT", yymm); }
qint16 gbPanCardTExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoPos, prefix, "PanCardT", yymm); }
qint16 gbTrsMastMainExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoMain, prefix, kTrsMast, yymm); }
qint16 gbTrsMastPosExists(const QString &prefix, qint16 yymm) { return monthExists(gAdoPos, prefix, kTrsMast, yymm); }

qint16 giPanChitExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPanChit, yymm);
}
qint16 giPanListExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPanList, yymm);
}
qint16 giPanGodsExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPanGods, yymm);
}
qint16 giPanCardExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPanCard, yymm);
}
qint16 giPanMoneyExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPanMoney, yymm);
}
qint16 giDlvChitExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kDlvChit, yymm);
}
qint16 giPosLogsExists(const QString &prefix, qint16 yymm, qint16 connFlag)
{
    return monthExists(connFor(connFlag), prefix, kPosLogs, yymm);
}
qint16 giTemDataExists(qint16 connFlag) { return giTableExists(connFor(connFlag), kTemData); }

void CreateMonPanChit(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPanChit, yymm); }
void CreateMonPanList(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPanList, yymm); }
void CreateMonPanGods(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPanGods, yymm); }
void CreateMonPanCard(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPanCard, yymm); }
void CreateMonPanMoney(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPanMoney, yymm); }
void CreateMonDlvChit(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kDlvChit, yymm); }
void CreateMonPosLogs(const QString &prefix, qint16 yymm, qint16 connFlag) { ensureMonth(connFor(connFlag), prefix, kPosLogs, yymm); }
