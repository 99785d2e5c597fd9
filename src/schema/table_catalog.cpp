/*
 * Collects the layouts of all groups into one list and answers look-ups by table name from it.
 * findLayoutOfTable takes a full name apart and asks findTableDef for the matching form.
 * giTextColumnWidth goes through it to reach the column widths, and is registered with the binding
 * layer during static initialisation. Both the list and the width table are built at first use and
 * stay unchanged afterwards.
 */
#include "schema/table_catalog.h"

#include <QHash>
#include <QRegularExpression>

#include "foundation/text_column_widths.h"

namespace {

struct Entry {
    QString lowerName;
    TableKind kind;
    TableDef def;
};

// Every layout of every group, built once.
const QVector<Entry> &catalogue()
{
    // Look-ups hand out addresses inside this vector and textWidthTable uses them as keys, so it
    // must not grow or be rebuilt once filled.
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

// Orders the forms sharing a base name; the lowest rank wins. On equal ranks findTableDef keeps
// the entry met first, so the group order in catalogue() decides.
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

// The widths of every layout's fixed-width text columns by lower-case column name, built once.
const QHash<const TableDef *, QHash<QString, int>> &textWidthTable()
{
    // Keyed by the layout's address because one base name can have several layouts with different
    // widths.
    static const QHash<const TableDef *, QHash<QString, int>> all = [] {
        QHash<const TableDef *, QHash<QString, int>> t;
        for (const Entry &e : catalogue()) {
            QHash<QString, int> &widths = t[&e.def];
            for (const ColumnDef &c : e.def.columns)
                if ((c.type == ColType::Char || c.type == ColType::VarChar) && c.width > 0) widths.insert(c.name.toLower(), c.width);
        }
        return t;
    }();
    return all;
}

// Every statement bound on any connection is cut to these widths from the program's first statement on.
const bool g_textWidthsInstalled = (TextColumnWidths::install(&giTextColumnWidth), true);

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

const TableDef *findLayoutOfTable(const QString &table)
{
    // The lazy first group leaves a "T" before the digits to the second: "PanChitT2101" splits
    // into "PanChit", "T" and 2101, "PanChit2101" into "PanChit", nothing and 2101.
    static const QRegularExpression month(QStringLiteral("^(.*?)(T?)([0-9]{4})$"));
    if (const QRegularExpressionMatch m = month.match(table); m.hasMatch()) {
        const QString base = m.captured(1);
        if (!m.captured(2).isEmpty()) {
            // The "T" may mark a terminal copy of the base layout or belong to a month layout's
            // own name, so both are tried before the "T" is disregarded.
            if (const TableDef *d = findTableDef(base, TableKind::MonthWithTerminalCopy)) return d;
            if (const TableDef *d = findTableDef(base + m.captured(2), TableKind::Month)) return d;
        }
        if (const TableDef *d = findTableDef(base, TableKind::Month)) return d;
        if (const TableDef *d = findTableDef(base, TableKind::MonthWithTerminalCopy)) return d;
        if (const TableDef *d = findTableDef(base, TableKind::CentralMonth)) return d;
    }
    // Also reached by names with four final digits that fit no month layout, so a fixed table
    // named that way is still found.
    return findTableDef(table);
}

int giTextColumnWidth(const QString &tableName, const QString &column)
{
    const TableDef *d = findLayoutOfTable(tableName);
    return d ? textWidthTable().value(d).value(column.toLower(), 0) : 0;
}
