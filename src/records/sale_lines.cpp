/*
 * Moves the goods lines of a chit between database rows and the global line images, and builds
 * their INSERT and DELETE statements for the work month's tables. Inserts go line by line under
 * the number in glPanChtNo, while deletes take date and number from the header image and cover the
 * whole chit.
 */
#include "records/sale_lines.h"
#include "records/rows/sale_statements.h"

#include "foundation/pos_settings.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/chit_writer_state.h"

using namespace rowimage;

void PanGodsLine::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANGODS_FIELDS(VK_FIELD_READ)
}

SqlStatement PanGodsLine::insertSql(const QString &table, qint32 chtNo) const
{
    static const QStringList columns = {VK_PANGODS_FIELDS(VK_FIELD_NAME)};
    QVariantList values = {VK_PANGODS_FIELDS(VK_FIELD_BIND)};
    // Position 4, counted from 0, is PcgChtNo in VK_PANGODS_FIELDS; a field added before it would
    // make this overwrite another column.
    values[4] = int(chtNo);
    return insertStatement(table, columns, std::move(values));
}

static void checkLine(int i)
{
    // Checked here because operator[] of std::array does no range check of its own.
    if (i < 0 || i > PanGodsRows::MaxLine) throw RowImageError(RowImageError::Subscript, QStringLiteral("Subscript out of range: line %1").arg(i));
}

PanGodsLine &PanGodsRows::operator[](int i)
{
    checkLine(i);
    return lines[size_t(i)];
}

const PanGodsLine &PanGodsRows::operator[](int i) const
{
    checkLine(i);
    return lines[size_t(i)];
}

void PanGodsRows::clear()
{
    for (int i = 1; i <= MaxLine; ++i) lines[size_t(i)] = PanGodsLine{};
}

void ClearPanGods() { gtPanGods.clear(); }
void ClearPanGodsT() { gtPanGodsT.clear(); }
void ClearPanGodsP() { gtPanGodsP.clear(); }

void MovePanGods(const Recordset &rs, qint32 line) { gtPanGods[line].fromRow(rs); }

void MovePanGodsCancel(const Recordset &rs, qint32 line)
{
    PanGodsLine &l = gtPanGods[line];
    l.fromRow(rs);
    // The prices keep their sign: 3 pieces at 1000 making 3000 become -3 at 1000 making -3000.
    for (Currency *a : {&l.PcgSu, &l.PcgMoneysu, &l.PcgCardsu, &l.PcgGum, &l.PcgMoneygum, &l.PcgCardgum, &l.PcgDc, &l.PcgTax})
        *a = -*a;
    l.PcgJunsong = giOnLine == 1 ? 1 : 0;
}

SqlStatement gsPanGodsInsSql(qint32 line)
{
    return gtPanGods[line].insertSql(QStringLiteral("PanGods") + gsWorkMonSuffix(), glPanChtNo);
}

SqlStatement gsPanGodsTInsSql(qint32 line)
{
    return gtPanGodsT[line].insertSql(QStringLiteral("PanGodsT") + gsWorkMonSuffix(), glPanChtNo);
}

static SqlStatement deleteLines(const QString &table, const PanChitRow &h)
{
    // The header must already carry the stored chit number when this is built, since glPanChtNo is
    // not consulted.
    return SqlStatement(QStringLiteral("Delete From %1 Where PcgDate=? And PcgChtNo=?").arg(table), {h.PctDate, int(h.PctChtNo)});
}

SqlStatement gsPanGodsDelSql() { return deleteLines(QStringLiteral("PanGods") + gsWorkMonSuffix(), gtPanChit); }
SqlStatement gsPanGodsTDelSql() { return deleteLines(QStringLiteral("PanGodsT") + gsWorkMonSuffix(), gtPanChitT); }
