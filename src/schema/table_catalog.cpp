#include "schema/table_catalog.h"

#include <QHash>

namespace {

struct Entry {
    QString lowerName;
    TableKind kind;
    TableDef def;
};

// Every layout of every group, built once.
const QVector<Entry> &catalogue()
{
    static const QVector<Entry> all = [] {
        QVector<Entry> v;
        for (const auto &group : {goodsTables(), staffCodeTables(), saleTables(), heldDeliveryTables(),
                                  stockLedgerTables(), closingLogTables(), customerTables(), centralMonthTables()}) {
            for (const TableDef &t : group)
                v.append({t.name.toLower(), t.kind, t});
        }
        return v;
    }();
    return all;
}

int rank(TableKind k)
{
    switch (k) {
    case TableKind::Month:
    case TableKind::MonthWithTerminalCopy:
        return 0;
    case TableKind::Fixed:
        return 1;
    case TableKind::ShopProvided:
        return 2;
    case TableKind::CentralMonth:
    case TableKind::Central:
        return 3;
    }
    return 4;
}

} // namespace

const TableDef *findTableDef(const QString &baseName)
{
    const QString key = baseName.toLower();
    const TableDef *best = nullptr;
    int bestRank = 99;
    for (const Entry &e : catalogue()) {
        if (e.lowerName == key && rank(e.kind) < bestRank) {
            best = &e.def;
            bestRank = rank(e.kind);
        }
    }
    return best;
}

const TableDef *findTableDef(const QString &baseName, TableKind kind)
{
    const QString key = baseName.toLower();
    for (const Entry &e : catalogue())
        if (e.lowerName == key && e.kind == kind)
            return &e.def;
    return nullptr;
}
