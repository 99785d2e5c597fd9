#pragma once
// Tables looked for together: those the connection has not seen yet are asked for in one statement, so a reader
// that needs several month tables (a chit's header, list and lines; an approval's months) looks once, not once
// a table. What is found outside a transaction is remembered as giKnownTableExists remembers it.
#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/database.h"

// The names of `names` that exist on conn, lower case. Throws DbError.
QSet<QString> gtKnownTables(const DbConn &conn, const QStringList &names);
