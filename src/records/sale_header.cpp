/*
 * Moves the sale header between database rows and its global images. One field macro expands into
 * the reads, the column list and the bound values, so the three keep the same order. The builders
 * at the end take the globals as they stand and add the work month's suffix to the table name;
 * they only return statements, which the caller runs.
 */
#include "records/sale_header.h"
#include "records/rows/sale_statements.h"

#include "foundation/card_mask.h"
#include "foundation/pos_settings.h"
#include "records/row_image.h"

using namespace rowimage;

void PanChitRow::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANCHIT_FIELDS(VK_FIELD_READ)
}

SqlStatement PanChitRow::insertSql(const QString &table) const
{
    static const QStringList columns = {VK_PANCHIT_FIELDS(VK_FIELD_NAME)};
    QVariantList values = {VK_PANCHIT_FIELDS(VK_FIELD_BIND)};
    // Found by column name, so reordering the fields cannot mask the wrong value; the image itself
    // keeps the number unmasked.
    values[columns.indexOf(QStringLiteral("PctCardNo"))] = gsMaskCardNo(PctCardNo);
    return insertStatement(table, columns, std::move(values));
}

SqlStatement PanChitRow::deleteSql(const QString &table) const
{
    return SqlStatement(QStringLiteral("Delete From %1 Where PctDate=? And PctChtNo=?").arg(table),
                        {PctDate, int(PctChtNo)});
}

void ClearPanChit() { gtPanChit.clear(); }
void ClearPanChitT() { gtPanChitT.clear(); }
void ClearPanChitP() { gtPanChitP.clear(); }

void MovePanChit(const Recordset &rs) { gtPanChit.fromRow(rs); }

void MovePanChitCancel(const Recordset &rs)
{
    gtPanChit.fromRow(rs);
    PanChitRow &c = gtPanChit;
    for (Currency *a : {&c.PctHab, &c.PctTax, &c.PctGum, &c.PctBuga, &c.PctNtx, &c.PctRGum, &c.PctCGum, &c.PctMoney,
                        &c.PctDc, &c.PctCard, &c.PctOiSang, &c.PctCSobi})
        *a = -*a;
    // The flag just read belongs to the chit being cancelled, so it is set anew.
    c.PctJunsong = giOnLine == 1 ? 1 : 0;
}

void MovePanChitT(const Recordset &rs) { gtPanChitT.fromRow(rs); }

SqlStatement gsPanChitInsSql() { return gtPanChit.insertSql(QStringLiteral("PanChit") + gsWorkMonSuffix()); }
SqlStatement gsPanChitTInsSql() { return gtPanChitT.insertSql(QStringLiteral("PanChitT") + gsWorkMonSuffix()); }
SqlStatement gsPanChitDelSql() { return gtPanChit.deleteSql(QStringLiteral("PanChit") + gsWorkMonSuffix()); }
SqlStatement gsPanChitTDelSql() { return gtPanChitT.deleteSql(QStringLiteral("PanChitT") + gsWorkMonSuffix()); }
