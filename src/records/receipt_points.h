#pragma once
// Points and purchases given a customer outside a sale, written in the books: those a stored receipt brings
// afterwards (the receipt points window) and a manual change of them (the customer edit window).
#include <QList>
#include <QString>

#include "foundation/currency.h"
#include "foundation/database.h"

// The window's values: the identified chit and the chosen customer.
struct PaddValues {
    qint16 TsMode = 0; // 1: customers on the central database
    qint16 PanYear = 0, PanMon = 0, PanDay = 0;
    qint32 PanChtNo = 0;
    Currency PanHab, PanPoint, PanCstKey;
    qint32 PanCstNo = 0;
    QString PanCstName;
    Currency CstKey;
    qint32 CstNo = 0;
    QString CstBarcode, CstName, CstTele, CstHp, CstJuso, CstEMail;
    Currency CstYgum, CstYpoint, CstGum, CstPoint, CstNgum, CstNpoint;
};

// The lowest entry number not taken by the numbers given in ascending order.
qint32 glFirstFreeEntry(const QList<qint32> &taken);

// The chit marked with the customer, the customer's totals and a ledger entry, in one transaction per connection.
// Empty on success, else the cashier's message (everything rolled back).
QString gsPaddWrite(const PaddValues &v);

// The ledger of the customers: CstWnjgT on the central database while integrated customers are in use.
QString gsCstEditLedger(qint16 tsState);

// Saves a manual change of gtCstCode's points and amount on conn: ledger entry, customer totals and the
// kind-102 action-log row in one transaction. false (rolled back, nothing written) when the customer row is
// gone or a statement fails; the caller tells the cashier.
bool SaveCstEdit(const DbConn &conn, Currency addPoints, Currency addAmount);
