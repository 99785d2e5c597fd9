#pragma once
// Stored chits whose return is stored. Every pay-back of a stored chit (a correction's, or a card sale's
// recalled by its approval number) leaves one row per chit it returns in the database of connection 1,
// written in the pay-back's own transaction, so that a second return of the same chit is refused on every
// terminal that shares that database. Offline that database is the terminal's own: its rows go to the shop
// with the chits they name when the offline sales are sent, and a terminal keeps a copy of the shop's rows
// for the chits it sent, so that offline it refuses what was returned online.
#include <QString>
#include <optional>

#include "foundation/database.h"

struct ReturnedChit {
    QString date8;  // yyyymmdd
    qint32 chtNo = 0;
};

// The card sale on the sales screen, recalled by its approval number: the sale stored from it returns it.
inline std::optional<ReturnedChit> gtApprovalRecalledChit;

// True when a return of the chit of that date (yyyymmdd) and number is stored. Reads gAdoMain; a database
// without the table holds no return. Throws DbError when it cannot read.
bool gbChitReturned(const QString &date8, qint32 chtNo);
// What the cashier reads of a chit whose return is stored.
QString gsChitReturnedText(const QString &date8, qint32 chtNo);
// The cashier's words refusing a return of the chit: empty when no return of it is stored; when the
// database cannot tell, that it could not be checked (the driver's text goes to the log).
QString gsChitReturnRefusal(const QString &date8, qint32 chtNo);
inline const QString ksChitReturnTitle = QStringLiteral("반품불가");

// Creates the table on the connection when it is missing (outside a transaction).
void EnsureChitReturns(const DbConn &conn = gAdoMain);
// Inside the caller's transaction on gAdoMain: the chit (orgDate, orgChtNo) is returned by the chit
// (date8, chtNo) of terminal posNo. False, writing nothing, when a return of it is stored already; a
// database error throws DbError.
bool gbRecordChitReturn(const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo);

// Sending offline sales, inside the shop transaction of the terminal's chit (date8, ownNo), stored in the
// shop (gAdoMain) as shopNo: the returns the terminal (gAdoPos) recorded with that chit, as refund or as
// the chit returned, go to the shop under the shop's numbers, once both chits are there (the other one
// found in the shop's log of sent chits of terminal posNo). A return the shop holds of that chit already
// is left as it is. Throws DbError.
void SendChitReturns(const QString &date8, qint32 ownNo, qint32 shopNo, qint16 posNo);
// Online, outside a transaction: the shop's returns of the chits terminal posNo sent from offline are
// copied into the terminal's record under the terminal's own numbers (only the chit of orgDate8 and shop
// number orgShopNo when given). Nothing to do when both connections name one database. Throws DbError.
void CopyShopReturns(qint16 posNo, const QString &orgDate8 = QString(), qint32 orgShopNo = 0);
