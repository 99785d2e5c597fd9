#pragma once
// Which counter's terminal gave a host's card approval or cash receipt, as the shop's stored rows name it. A
// host takes a cancellation back only from the terminal that approved it; another counter's host (on another
// network, or under another terminal ID) answers it as an approval it never gave. So a cancellation goes out only
// where its approval was given, and elsewhere the cashier is sent to that counter before anything is asked.
#include <QList>
#include <QString>

#include "foundation/database.h"

// A stored row's counter and the terminal ID it names (a merchant slot's; empty on a single merchant's row, whose
// terminal is its counter's own).
struct ApprovalGiver {
    qint16 posNo = 0;
    QString terminal;
    QString cmitDate;  // the approval date the row holds, where it is read for another day than the one asked
};

// The givers of the card approval of that number and approval date (yymmdd or yyyymmdd; empty: any day): the
// sales that took money under it, by their header and their merchant slots, in the approval's month, the month
// before it and the work date's. `otherDays`, when given, gets the givers whose rows hold the number under another
// day, with that day (the work date's month and the one before are read for them as well). Throws DbError.
QList<ApprovalGiver> gtCardApprovalGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate,
                                          QList<ApprovalGiver> *otherDays = nullptr);
// The same for a cash receipt: its receipt rows and the merchant slots it was issued for.
QList<ApprovalGiver> gtReceiptGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate,
                                     QList<ApprovalGiver> *otherDays = nullptr);

// One approval or receipt a cancellation would name, as the cashier reads it ("과자나라 승인번호 12345678"), and
// the givers its rows name.
struct CancelAsked {
    QString named;
    QList<ApprovalGiver> givers;
    QList<ApprovalGiver> otherDays;  // rows holding the number under another day than the one typed
};
// Empty when every one may be cancelled from counter `here`: its rows name this counter, or no row names it on any
// day (the host then answers for itself). Else what the cashier reads: which were given at which counter's
// terminal, and that the pay-back (`payBack`) or the cancellation is done there; which the shop holds only under
// another day than the one typed, with that day; nothing has been asked of the host.
QString gsCancelElsewhereText(bool receipt, const QList<CancelAsked> &asked, qint16 here, bool payBack);
