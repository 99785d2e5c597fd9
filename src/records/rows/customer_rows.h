#pragma once
// Beneath the door (records/books.h): only records/ includes this. The customer's row written whole, its points
// and purchases with it.
#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/sql_statement.h"

SqlStatement gsCstCodeUptSql();
// Runs gsCstCodeUptSql on the connection and takes the totals as stored; throws DbError on failure.
void RunCstCodeUpt(const DbConn &conn);

// Moves to a customer's purchases and points (now and in all) written apart from his images.
struct CustomerMove {
    Currency purchases, points;
};
// A move of one figure as far as he holds it: a move down takes at most what he holds, nothing of a figure already
// below zero. Pure.
Currency gcMoveHeld(const Currency &move, const Currency &held);
// Moves the customer's row on the connection by `m`, each figure as far as he holds it, his row locked first so
// that a second counter's change to him waits; `visit` counts a visit too. Returns what it moved. Throws DbError.
CustomerMove gtMoveCustomerHeld(const DbConn &conn, const Currency &cst, const CustomerMove &m, bool visit);
