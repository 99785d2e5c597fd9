#pragma once
// The link to the central integrated-customer database: its settings, the third connection gAdoTs and
// the link state giTsState (0 none, 1 configured but not connected, 2 connected).
#include <QHash>
#include <QString>

#include "foundation/database.h"

// The central server, database, user, password and port, unscrambled from the shop-wide settings.
inline QString gsTsServerName;
inline QString gsTsServerDB;
inline QString gsTsServerID;
inline QString gsTsServerPass;
inline QString gsTsServerPort;
// Terminal setting "gsSetTsDriver": QPSQL (default, a server) or QSQLITE (PosServerDB names a file).
inline QString gsSetTsDriver;

// Reads SupTrsNo and the five server texts into giSupTrsNo and gsTsServer*, and gsSetTsDriver from the
// terminal settings; giTsState 1 when store number, server, database, user and password are all there, else 0.
void ReadTsServer();
// The parts the central connection is opened with: the server resolved (a leading site code looked up),
// the port (when given) after a comma, the driver, user, password and database.
QHash<QString, QString> gsTsConnParts();
// Opens a new connection into conn (30 s to answer); giTsState 2 on success. A failure leaves conn empty,
// the state as it was, and its reason (never the password) in the daily text log. A setting holding a ';'
// cannot be passed to the driver and is refused the same way.
void OpenTsConnection(DbConn &conn);
// Closes and empties the connection variable.
void CloseConnection(DbConn &conn);
