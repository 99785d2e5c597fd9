#pragma once
// The card-company code lists of the card networks (ExtCode rows of kind 401 in the shop database), built into
// the program, and their rebuilding.
#include <QDateTime>
#include <QList>
#include <QString>

#include "foundation/database.h"
#include "foundation/failure_notice.h"

struct CardCompany {
    qint32 code;
    QString name;
};

// The list of a card network (giSetVan); empty for NC VAN, no network, KMPOS and unknown codes.
// olderNames: the older settings window spells seven Smartro names its own way.
QList<CardCompany> gtCardCompanies(qint16 van, bool olderNames = false);
// True for the networks whose list is rebuilt (1, 2, 5, 6, 7, 8, 9, 10).
bool gbHasCardCompanies(qint16 van);
// The rebuild's base key: the time read as the ten-digit number yymmddhhnn.
qint64 glCardBaseKey(const QDateTime &now);
// The first key from base on that no ExtCode row of any kind carries (the older window's search).
// -1 when the look-up fails.
qint64 glFreeCardKey(const DbConn &conn, qint64 base);

// Replaces every kind-401 row by the network's list, keys base, base + 1, ... in the list's order, in one
// transaction: a failure leaves the old list whole and returns false with *error set. Networks without a
// list change nothing and return true.
bool MakeCardCompanies(const DbConn &conn, qint16 van, qint64 baseKey, const QDateTime &now, bool olderNames,
                       DbFailure *error);
