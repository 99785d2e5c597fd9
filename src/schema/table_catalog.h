#pragma once
// Every table layout of the shop, terminal and central databases, grouped as their layouts are.
#include <QVector>

#include "schema/table_def.h"

QVector<TableDef> goodsTables();         // goods and sales-support tables
QVector<TableDef> staffCodeTables();     // staff, partner, code and settings tables
QVector<TableDef> saleTables();          // sale header, lines, payment list, cards, cash receipts (month forms)
QVector<TableDef> heldDeliveryTables();  // held and delivery tables
QVector<TableDef> stockLedgerTables();   // stock and ledger tables
QVector<TableDef> closingLogTables();    // cash float, closing and log tables
QVector<TableDef> customerTables();      // customer tables and central-database tables
// The month tables the central link creates in the central database. Kept out of the groups above:
// PanChitT and PanListT there have layouts of their own under the terminal tables' base names.
QVector<TableDef> centralMonthTables();

// The definition with that base name (letter case ignored), or null. Where a base name has several forms
// (fixed and month, terminal and central), the first of: month, fixed, central.
const TableDef *findTableDef(const QString &baseName);
// The definition of that base name and form, or null.
const TableDef *findTableDef(const QString &baseName, TableKind kind);
// The layout a full table name was made from: a month table's base name without its yymm suffix (and, for
// a terminal copy, without its "T"), or the fixed table's own name. Null for a table the catalogue lacks.
const TableDef *findLayoutOfTable(const QString &tableName);
// A table of this program's (one the catalogue has a layout for), as against another program's.
inline bool gbProgramTable(const QString &tableName) { return findLayoutOfTable(tableName) != nullptr; }
// The width in CP949 bytes of a char(n) or varchar(n) column of a table (full name, letter case ignored);
// 0 for any other column. The binding layer cuts bound texts to it.
int giTextColumnWidth(const QString &tableName, const QString &column);
