/*
 * Expands the field lists of cst_queue.h into the row readers and insert statements. insertSql
 * runs the same list once for names and once for values, so the two cannot get out of order. The
 * Clear and Move functions apply this to the shared rows gtPanChitOn and gtPanListOn.
 */
#include "records/cst_queue.h"

using rowimage::RowReader;

void PanChitOnRow::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANCHIT_ON_FIELDS(VK_FIELD_READ)
}

SqlStatement PanChitOnRow::insertSql(const QString &table) const
{
    return rowimage::insertStatement(table, {VK_PANCHIT_ON_FIELDS(VK_FIELD_NAME)}, {VK_PANCHIT_ON_FIELDS(VK_FIELD_BIND)});
}

void PanListOnRow::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANLIST_ON_FIELDS(VK_FIELD_READ)
}

SqlStatement PanListOnRow::insertSql(const QString &table) const
{
    return rowimage::insertStatement(table, {VK_PANLIST_ON_FIELDS(VK_FIELD_NAME)}, {VK_PANLIST_ON_FIELDS(VK_FIELD_BIND)});
}

void ClearCstTsChit() { gtPanChitOn.clear(); }
void ClearCstTsList() { gtPanListOn.clear(); }
void MovePanChitOn(const Recordset &rs) { gtPanChitOn.fromRow(rs); }
void MovePanListOn(const Recordset &rs) { gtPanListOn.fromRow(rs); }
