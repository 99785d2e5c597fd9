#pragma once
// Beneath the door (records/books.h): only records/ includes this. The writers of the returns' record.
#include "records/chit_returns.h"

// Inside the caller's transaction on gAdoMain: the chit org is returned as a whole by the chit refund of
// terminal posNo, paying back money and the goods lines. Empty when recorded; else, writing nothing, the
// cashier's words why not (returned already, in whole or in part). A database error throws DbError. read: the
// chit's returns as read inside this transaction with the chit locked (null: read now). The rows travel with
// the transaction's next statement.
QString gsRecordChitReturn(const ReturnedChit &org, const ReturnedChit &refund, qint16 posNo, Currency money,
                           const QList<ReturnedGoods> &lines, const ChitReturns *read = nullptr);
// The same for goods of the chit org returned in return mode: refused when they are more than is left of what
// it sold, goods by goods or in money; the chit is returned as a whole once nothing is left of it.
QString gsRecordGoodsReturn(const ReturnedChit &org, const ReturnedChit &refund, qint16 posNo, Currency money,
                            const QList<ReturnedGoods> &lines, const ChitReturns *read = nullptr);

// Sending offline sales, inside the shop transaction of the terminal's chit (date8, ownNo), stored in the
// shop (gAdoMain) as shopNo: the returns the terminal (gAdoPos) recorded with that chit, as refund or as
// the chit returned, go to the shop under the shop's numbers, once both chits are there (the other one
// found in the shop's log of sent chits of terminal posNo). A return as a whole of a chit the shop holds
// a return of already is recorded goods by goods beside it and told (gsReturnsPaidTwice). Throws DbError.
void SendChitReturns(const QString &date8, qint32 ownNo, qint32 shopNo, qint16 posNo);
