// Stand-ins until the held/delivery, stock/ledger, closing/log and customer layouts land; delete on merge.
#include "schema/table_catalog.h"

__attribute__((weak)) QVector<TableDef> heldDeliveryTables() { return {}; }
__attribute__((weak)) QVector<TableDef> stockLedgerTables() { return {}; }
__attribute__((weak)) QVector<TableDef> closingLogTables() { return {}; }
__attribute__((weak)) QVector<TableDef> customerTables() { return {}; }
