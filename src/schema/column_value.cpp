/*
 * Converts by the target column's type, not the value's own: integer-like columns get a 64-bit
 * integer, and money and decimal stay Currency, avoiding a double. An invalid or null value
 * becomes an empty variant.
 */
#include "schema/column_value.h"

#include "foundation/values.h"

QVariant valueForColumn(const ColumnDef &c, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (c.type) {
    case ColType::Char:
    case ColType::VarChar:
    case ColType::Text: return v.toString();
    case ColType::Int:
    case ColType::SmallInt:
    case ColType::TinyInt:
    case ColType::BigInt:
    case ColType::Bit:
    case ColType::Identity: return QVariant(qlonglong(gcVal(v).toInt64()));
    case ColType::Money:
    case ColType::Decimal: return QVariant::fromValue(gcVal(v));
    case ColType::Float: return v.toDouble();
    default: return v;
    }
}
