#pragma once
// Field conversions shared by the row images of records/: reading a field from a recordset row
// into the image's type, and binding an image field into a statement.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"

namespace imagefields {

// Narrowing of a read value to a 16- or 32-bit field: a value that does not fit is an error for the caller.
qint16 toInt16(Currency v);
qint32 toInt32(Currency v);

// The column's value of the current row; a column the row does not have is an error, as for an image
// read from the wrong table.
QVariant column(const Recordset &rs, const QString &name);

template <class T> T read(const Recordset &rs, const QString &name);
template <> qint16 read<qint16>(const Recordset &rs, const QString &name);
template <> qint32 read<qint32>(const Recordset &rs, const QString &name);
template <> Currency read<Currency>(const Recordset &rs, const QString &name);
template <> QString read<QString>(const Recordset &rs, const QString &name);

inline QVariant bind(qint16 v) { return QVariant(int(v)); }
inline QVariant bind(qint32 v) { return QVariant(int(v)); }
inline QVariant bind(const Currency &v) { return QVariant::fromValue(v); }
inline QVariant bind(const QString &v) { return QVariant(v); }

// "Insert into <table>(<c1>, <c2>, ...) Values(?, ?, ...)" with the values bound in order.
SqlStatement insert(const QString &table, const QStringList &columns, const QVariantList &values);

// Refuses a line or row index outside 0..150, as an array subscript would.
void checkLineIndex(int i);

} // namespace imagefields

// Helpers for field lists written as X-macros: X(type, name) for every column in order.
#define VK_FIELD_DECL(T, N) T N{};
#define VK_FIELD_ARRAY_DECL(T, N) std::array<T, 151> N{};
#define VK_FIELD_NAME(T, N) QStringLiteral(#N),
#define VK_FIELD_BIND(T, N) imagefields::bind(N),
#define VK_FIELD_BIND_AT(T, N) imagefields::bind(N[i]),
#define VK_FIELD_READ(T, N) N = imagefields::read<T>(rs, QStringLiteral(#N));
#define VK_FIELD_READ_AT(T, N) N[i] = imagefields::read<T>(rs, QStringLiteral(#N));
#define VK_FIELD_CLEAR_AT(T, N) N[i] = T{};
