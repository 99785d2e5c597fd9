#pragma once
// The daily copy of the shop's master and code data into the terminal database. Both ways the settings
// offer (giSetCcBcp 0 and not 0) copy through two connections of the program's own, table by table: the
// shop rows are read by the columns of the program's table definition, then one terminal transaction
// deletes the old rows and inserts the new ones with bound values. A table whose read or write fails keeps
// its old rows.
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/database.h"
#include "records/code_table_copy.h"

// The code tables in copy order (the month ledger TrsMast + yymm follows them).
QStringList gsCodeTables();


// What the pull shows before each table: the table's name and the progress value.
using ReceiveStep = std::function<void(const QString &table, int percent)>;
// The pull of the receive window: the 21 code tables, the customers always, then this month's ledger
// (its failure ignored). Stops at the first failing table with the error (DbError); tables before it keep
// their new rows, the failing one and those after it their old ones.
void ReceiveCodeData(const ReceiveStep &step = {});

// The receive window and the way the program shows it; tests replace how the window is shown.
void ShowCodeReceiveWindow();
