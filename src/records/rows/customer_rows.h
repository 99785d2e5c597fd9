#pragma once
// Beneath the door (records/books.h): only records/ includes this. The customer's row written whole, its points
// and purchases with it.
#include "foundation/database.h"
#include "foundation/sql_statement.h"

SqlStatement gsCstCodeUptSql();
// Runs gsCstCodeUptSql on the connection and takes the totals as stored; throws DbError on failure.
void RunCstCodeUpt(const DbConn &conn);
