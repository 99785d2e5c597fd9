#pragma once
// The two connection settings as the settings windows write and read them: five items in a fixed order,
// "server=" + server + ";driver={" + driver + "};uid=" + user + ";pwd=" + password + ";database=" + database.
// The driver is the Qt driver (QSQLITE or QPSQL) that the item names.
#include <QString>

#include "foundation/database.h"

struct ConnParts {
    QString server, driver, uid, pwd, database;
};

inline const QString gsDriverSQLite = QStringLiteral("QSQLITE");
inline const QString gsDriverPostgres = QStringLiteral("QPSQL");

QString gsMakeConnText(const ConnParts &p);
// Read back by position: items 0, 2, 3 and 4 give server, user, password and database, each the piece between
// the item's first "=" and the next "=" (or its end); item 1 gives the driver without its braces. An empty
// or unknown driver reads as QSQLITE.
ConnParts gtSplitConnText(const QString &text);
// True when a typed value keeps the five items apart (no ";").
inline bool gbConnValueFits(const QString &value) { return !value.contains(u';'); }

// A connection of the window's own on the parts as typed (trimmed), with a 30-second time-out.
// Null on failure (*errorNumber, *errorText tell why).
DbConn gOpenSetupConn(const ConnParts &p, int *errorNumber = nullptr, QString *errorText = nullptr);
