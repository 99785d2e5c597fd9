#pragma once
// Terse construction of table layouts: one call per column (or run of columns), in table order.
#include <QString>
#include <QStringList>

#include "schema/table_def.h"

namespace layoutdef {

enum Null { Nullable, NotNull };

class Layout {
public:
    explicit Layout(const QString &name) { m_def.name = name; }

    // A column of any type; width is the char width or the decimal precision.
    Layout &column(const QString &col, ColType t, int width, Null n = Nullable) { return add(col, t, width, 0, n); }
    Layout &chr(const QString &col, int width, Null n = Nullable) { return add(col, ColType::Char, width, 0, n); }
    Layout &text(const QString &col, Null n = Nullable) { return add(col, ColType::Text, 0, 0, n); }
    Layout &integer(const QString &col, Null n = Nullable) { return add(col, ColType::Int, 0, 0, n); }
    Layout &money(const QString &col, Null n = Nullable) { return add(col, ColType::Money, 0, 0, n); }
    Layout &bit(const QString &col, Null n = Nullable) { return add(col, ColType::Bit, 0, 0, n); }
    Layout &dec(const QString &col, int precision, Null n = Nullable) { return add(col, ColType::Decimal, precision, 0, n); }
    // decimal(10,0): the width of every key and number column
    Layout &key(const QString &col, Null n = Nullable) { return dec(col, 10, n); }

    // Several nullable columns of one type.
    Layout &chrs(const QStringList &cols, int width) { for (const auto &c : cols) chr(c, width); return *this; }
    Layout &integers(const QStringList &cols) { for (const auto &c : cols) integer(c); return *this; }
    Layout &moneys(const QStringList &cols) { for (const auto &c : cols) money(c); return *this; }
    Layout &bits(const QStringList &cols) { for (const auto &c : cols) bit(c); return *this; }
    Layout &keys(const QStringList &cols) { for (const auto &c : cols) key(c); return *this; }

    // Run of nullable int columns prefix + stem + from .. to (the spare "Sss" columns).
    Layout &intRun(const QString &prefix, int from, int to, const QString &stem = QStringLiteral("Sss"))
    {
        for (int i = from; i <= to; ++i)
            integer(prefix + stem + QString::number(i));
        return *this;
    }
    Layout &charRun(const QString &prefix, int from, int to, int width)
    {
        for (int i = from; i <= to; ++i)
            chr(prefix + QString::number(i), width);
        return *this;
    }

    Layout &primaryKey(const QStringList &cols) { m_def.primaryKey = cols; return *this; }
    Layout &unique(const QStringList &cols) { m_def.uniqueKeys.append(cols); return *this; }
    Layout &kind(TableKind k) { m_def.kind = k; return *this; }
    Layout &index(const QStringList &cols) { m_def.indexes.append(cols); return *this; }

    operator TableDef() const { return m_def; }
    TableDef def() const { return m_def; }

private:
    Layout &add(const QString &col, ColType t, int width, int scale, Null n)
    {
        ColumnDef c;
        c.name = col;
        c.type = t;
        c.width = width;
        c.scale = scale;
        c.nullable = (n == Nullable);
        m_def.columns.append(c);
        return *this;
    }

    TableDef m_def;
};

// The same layout under another table name.
inline TableDef renamed(TableDef def, const QString &name)
{
    def.name = name;
    return def;
}

} // namespace layoutdef
