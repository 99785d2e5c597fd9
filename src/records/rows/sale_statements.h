#pragma once
// Beneath the door (records/books.h): only records/ includes this. The statements that write a sale's rows and its
// cash receipt row, built from the sale images.
#include "foundation/sql_statement.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

SqlStatement gsPanChitInsSql();
SqlStatement gsPanChitTInsSql();
SqlStatement gsPanChitDelSql();
SqlStatement gsPanChitTDelSql();
// The line under the number in glPanChtNo.
SqlStatement gsPanGodsInsSql(qint32 line);
SqlStatement gsPanGodsTInsSql(qint32 line);
// Every line of the header's chit (gtPanChit, respectively gtPanChitT).
SqlStatement gsPanGodsDelSql();
SqlStatement gsPanGodsTDelSql();
SqlStatement gsPanListInsSql();
SqlStatement gsPanListTInsSql();
// Every payment-list row of the header's chit (gtPanChit, respectively gtPanChitT).
SqlStatement gsPanListDelSql();
SqlStatement gsPanListTDelSql();
SqlStatement gsPanCardInsSql(qint32 slot);
SqlStatement gsPanCardTInsSql(qint32 slot);
// Gives gtPanMoney the next free receipt number of the work date in PanMoney + suffix (read on gAdoMain)
// and returns its INSERT. yymm 0 means the table without a suffix. A failing query throws DbError.
SqlStatement gsPanMoneyInsSql(qint16 yymm);
// Numbers gtPanMoney and inserts it through gAdoMain; throws DbError when the row cannot be stored.
void WritePanMoney(qint16 yymm);
