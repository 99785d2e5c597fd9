#pragma once
#include <QVariant>

#include "schema/table_def.h"

// A value as read from one database, made fit to bind into a column of that type on either backend
// (copies between the central database and the terminal's).
QVariant valueForColumn(const ColumnDef &c, const QVariant &v);
