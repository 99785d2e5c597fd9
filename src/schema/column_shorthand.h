#pragma once
// Short builders for the column lists of the layout files, so a layout reads like its CREATE text.
#include <QString>
#include <QStringList>
#include <QVector>

#include "schema/table_def.h"

namespace colsh {

enum Null { NotNull = 0, Nullable = 1 };

inline ColumnDef intCol(const QString &name, Null n = Nullable) { return {name, ColType::Int, 0, 0, n == Nullable, {}}; }
inline ColumnDef bitCol(const QString &name, Null n = Nullable) { return {name, ColType::Bit, 0, 0, n == Nullable, {}}; }
inline ColumnDef moneyCol(const QString &name, Null n = Nullable) { return {name, ColType::Money, 0, 0, n == Nullable, {}}; }
inline ColumnDef textCol(const QString &name, Null n = Nullable) { return {name, ColType::Text, 0, 0, n == Nullable, {}}; }
inline ColumnDef charCol(const QString &name, int width, Null n = Nullable)
{
    return {name, ColType::Char, width, 0, n == Nullable, {}};
}
// decimal(10,0): the internal keys of the master tables
inline ColumnDef keyCol(const QString &name, Null n = Nullable) { return {name, ColType::Decimal, 10, 0, n == Nullable, {}}; }

// Appends one column per name, all of the same kind.
inline void addAll(QVector<ColumnDef> &cols, ColumnDef (*make)(const QString &, Null), const QStringList &names,
                   Null n = Nullable)
{
    for (const QString &name : names)
        cols << make(name, n);
}

// prefix + stem + first .. prefix + stem + last as int columns (the spare runs "Sss1" .. "Sss5").
inline void addIntRun(QVector<ColumnDef> &cols, const QString &prefix, int first, int last,
                      const QString &stem = QStringLiteral("Sss"))
{
    for (int i = first; i <= last; ++i)
        cols << intCol(prefix + stem + QString::number(i));
}

} // namespace colsh
