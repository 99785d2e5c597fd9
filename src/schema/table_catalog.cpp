#include "schema/table_catalog.h"

#include <QHash>

namespace {

// Every layout by lower-case base name, built once.
const QHash<QString, TableDef> &catalogue()
{
    static const QHash<QString, TableDef> all = [] {
        QHash<QString, TableDef> h;
        for (const auto &group : {goodsTables(), staffCodeTables(), saleTables(), heldDeliveryTables(),
                                  stockLedgerTables(), closingLogTables(), customerTables()}) {
            for (const TableDef &t : group)
                h.insert(t.name.toLower(), t);
        }
        return h;
    }();
    return all;
}

} // namespace

const TableDef *findTableDef(const QString &baseName)
{
    const auto &all = catalogue();
    const auto it = all.constFind(baseName.toLower());
    return it == all.constEnd() ? nullptr : &it.value();
}
