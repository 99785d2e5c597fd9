#pragma once
// One table of the shop's master and code data copied into the terminal database: the shop rows read by the
// columns of the program's table definition, then one terminal transaction deletes the old rows and inserts the
// new ones with bound values. A table whose read or write fails keeps its old rows. The customers and the
// partners' month ledger among them are copies of the shop's books, written under the restore's door.
#include <QString>
#include <QStringList>

#include "foundation/database.h"

// Copies one table (a program constant, or TrsMast plus a checked month suffix). zeroed: columns written as
// 0 whatever the shop holds. Throws DbError; the terminal table is then as it was.
void CopyCodeTable(const DbConn &shop, const DbConn &terminal, const QString &table, const QStringList &zeroed = {});
// The customers with their six counters 0.
void CopyCstCode(const DbConn &shop, const DbConn &terminal);
