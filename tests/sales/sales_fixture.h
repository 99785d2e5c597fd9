#pragma once
// A shop database for the sales screen tests: the program's own tables, then the few rows a case needs.
#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <QtTest>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace salesfx {

inline void setWorkDate(const QDate &d)
{
    giWorkYear = qint16(d.year());
    giWorkMon = qint16(d.month());
    giWorkDay = qint16(d.day());
}

// Empty database with every base table and the work month's tables; connections 1 and 2 on it.
inline void freshTables(const DbConn &conn)
{
    vktest::dropAllTables(conn);
    gAdoMain = gAdoPos = conn;
    CreateBaseTables();
    CreateMonTables(giYyMm(giWorkYear, giWorkMon));
}

inline void exec(const SqlStatement &st)
{
    if (!vktest::restoreRows(gAdoMain, st)) QFAIL(qPrintable(gAdoMain->lastErrorText() + u' ' + st.render()));
}

inline void insert(const QString &table, const QVariantMap &row)
{
    QStringList cols, marks;
    QVariantList vals;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        vals << it.value();
    }
    exec(SqlStatement(QStringLiteral("Insert Into %1 (%2) Values (%3)").arg(table, cols.join(u','), marks.join(u',')), vals));
}

inline QVariant cur(qint64 v) { return QVariant::fromValue(Currency(v)); }

// A goods row with its selling price; more columns through extra.
inline void goods(qint64 key, qint64 no, const QString &barcode, const QString &name, qint64 mech, QVariantMap extra = {})
{
    QVariantMap row{{"GcdKey", cur(key)}, {"GcdNo", cur(no)}, {"GcdBarcode", barcode}, {"GcdName", name},
                    {"GcdKyg", QString()}, {"GcdMech", cur(mech)}, {"GcdMech2", cur(0)}, {"GcdMech3", cur(0)},
                    {"GcdTax", 0}, {"GcdSel1", 0}, {"GcdSaleSel", 0}, {"GcdSss1", 0}, {"GcdSss5", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
    insert(QStringLiteral("GdsCode"), row);
}

inline int count(const SqlStatement &st)
{
    RsPtr rs;
    const int n = glOpenRs(gAdoMain, rs, st);
    CloseRs(rs);
    return n;
}

inline QVariant scalar(const SqlStatement &st)
{
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, st) == 0) return QVariant();
    return rs->field(0);
}

} // namespace salesfx
