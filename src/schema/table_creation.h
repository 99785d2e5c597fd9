#pragma once
// Creation of missing tables. The schema is created, never migrated: a table the catalogue already lists is
// left exactly as it is. Every step that fails throws DbError and ends the sequence there; the tables made so
// far stay and the next run goes on from the first missing one.
#include <QString>

#include "foundation/database.h"
#include "schema/table_def.h"

// Month numbers are yymm = (year % 100) * 100 + month. Valid: 0 (no suffix) or a month 1..12 of year 0..99.
bool gbValidYyMm(qint16 yymm);
// "2405" for 2405, "0501" for 501, "" for 0; "" for an invalid month too (see gsMonTableName).
QString gsMonTableSuffix(qint16 yymm);
// Trimmed prefix + base name + suffix; empty when the month is invalid or the prefix is not a plain name,
// so that nothing but checked numbers and program constants ever reaches a statement.
QString gsMonTableName(const QString &prefix, const QString &baseName, qint16 yymm);

// 1 when a user table of that full name exists on the connection, letter case ignored; else 0.
qint16 giTableExists(const DbConn &conn, const QString &fullName);
// The same, the catalogue asked only until the connection has seen the table once (the program drops no table
// another part of it reads, and a drop through the connection forgets what it saw). A table made inside a
// transaction is seen only once that transaction is over, as a rollback takes it away again.
qint16 giKnownTableExists(const DbConn &conn, const QString &fullName);

// Creates the table of that layout under fullName (the layout's name plus any month suffix) with its keys.
// Throws DbError when the database refuses a statement.
void EnsureTable(const DbConn &conn, const TableDef &def, const QString &fullName);

// The fixed tables of the terminal database on gAdoPos; TemData, WatChit and WatGods on gAdoMain as well. The
// money tables of both that lack the books' guard get it (EnsureBooksGuard).
void CreateBaseTables();
// Gives the money tables of the connection's database that lack it the books' guard (on a server: tables made
// before it, by an older program). Throws DbError when the database refuses.
void EnsureBooksGuard(const DbConn &conn);
// The sale tables of one month on both connections and the terminal-local copies on gAdoPos. 0: nothing.
void CreateMonTables(qint16 yymm);
// Every table a terminal database gets, with the month tables of yymm, made on conn alone: a new shop database
// gets the same tables. gAdoMain and gAdoPos are as they were afterwards, also when a statement fails (DbError).
void CreateDatabaseTables(const DbConn &conn, qint16 yymm);
// True when the database lacks a table the login reads (the settings or the users): a shop database nobody
// has made the tables of yet. A failing catalogue query throws DbError.
bool gbLoginTablesMissing(const DbConn &conn);
// The central database's month tables on gAdoTs. 0: nothing.
void CreateTsMonTables(qint16 yymm);

// Existence tests of month tables. Connection flag 0 = gAdoMain, any other value = gAdoPos.
qint16 gbPanChitTExists(const QString &prefix, qint16 yymm);
qint16 gbPanListTExists(const QString &prefix, qint16 yymm);
qint16 gbPanGodsTExists(const QString &prefix, qint16 yymm);
qint16 gbPanCardTExists(const QString &prefix, qint16 yymm);
qint16 gbTrsMastMainExists(const QString &prefix, qint16 yymm);
qint16 gbTrsMastPosExists(const QString &prefix, qint16 yymm);
qint16 giPanChitExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giPanListExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giPanGodsExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giPanCardExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giPanMoneyExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giDlvChitExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giPosLogsExists(const QString &prefix, qint16 yymm, qint16 connFlag);
qint16 giTemDataExists(qint16 connFlag);

// Month creation steps (the offline sending calls them per month it sends). Same arguments as the tests.
void CreateMonPanChit(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonPanList(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonPanGods(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonPanCard(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonPanMoney(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonDlvChit(const QString &prefix, qint16 yymm, qint16 connFlag);
void CreateMonPosLogs(const QString &prefix, qint16 yymm, qint16 connFlag);
