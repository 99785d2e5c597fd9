#pragma once
// The cash receipt of a sale: one row of PanMoney + yymm, filled by the cash-receipt screens and settlement.
#include <QList>
#include <QString>
#include <array>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/approval_givers.h"
#include "records/image_fields.h"

#define VK_PAN_MONEY_FIELDS(X)                                                                          \
    X(qint16, PmoYear) X(qint16, PmoMon) X(qint16, PmoDay) X(QString, PmoDate) X(qint32, PmoNo)         \
    X(qint32, PmoChtNo) X(qint16, PmoPosNo) X(Currency, PmoPsnKey) X(Currency, PmoHab) X(Currency, PmoTax) \
    X(Currency, PmoGum) X(Currency, PmoBuga) X(Currency, PmoNtx) X(QString, PmoCardNo) X(QString, PmoCmitNo) \
    X(QString, PmoCmitDate) X(QString, PmoWrtDate) X(QString, PmoWrtTime) X(qint16, PmoJunsong)         \
    X(qint16, PmoSss1) X(qint16, PmoSss2) X(qint16, PmoSss3) X(qint16, PmoSss4) X(qint16, PmoSss5)

struct PanMoneyRow {
    VK_PAN_MONEY_FIELDS(VK_FIELD_DECL)
    void clear() { *this = PanMoneyRow(); }
    void fromRow(const Recordset &rs);
    // The identification number goes in with any card number in it masked.
    SqlStatement insertSql(qint16 yymm) const;
};

inline PanMoneyRow gtPanMoney;

void ClearPanMoney();
void MovePanMoney(const Recordset &rs);

// A cash receipt without a sale: supply value Int(total / 1.1 + 0.5) and VAT the rest; a cancellation's
// amount split by its size, the sign put back after.
struct CashReceiptSplit {
    Currency gum, buga;
};
CashReceiptSplit cashReceiptSplit(Currency hab);

// Stores the rows in PanMoney + yymm, each with its amount as tax base split into supply value and VAT, all or
// none in one transaction on gAdoMain (inside the caller's when joinOpen and one is open). gtPanMoney is only
// borrowed for the numbering. Empty when stored, else the error text "[gsPanMoneyInsSql:number:description]".
QString gsInsertPanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm, bool joinOpen);

// A merchant slot's cash receipt stored with a chit: its slot row of a cash part with an approval.
struct ChitSlotReceipt {
    Currency money;            // the receipt's amount
    QString cmitNo, cmitDate;  // empty: the slot has no receipt
    QString cardNo;            // the customer's number as the chit's receipt row keeps it (a card number masked)
    Currency back;             // what a pay-back takes back of it: money when whole, less when in part
    ApprovalGiver giver;       // the counter and terminal ID that issued it
};
// The merchants' cash receipts of the chit of that date (yyyymmdd) and number, by slot 0 to 4; none when the chit
// was not marked issued. Throws DbError when it cannot read.
std::array<ChitSlotReceipt, 5> gtChitSlotReceipts(const DbConn &conn, const QString &date8, qint32 chtNo);
// Those of the chit the sale on the screen pays back (recalled in return mode) that the pay-back takes back,
// whole or in part: slot k's share of the pay-back, `shares`[k], is below zero and at most the receipt's amount;
// minus the share is then its back. Throws DbError.
std::array<ChitSlotReceipt, 5> gtPaidBackSlotReceipts(const std::array<Currency, 5> &shares);
// A receipt a pay-back takes back, as the cashier reads it: "<merchant> 승인번호 <no>, 950원", or
// "..., 3,100원 중 1,400원" when only part of it comes back.
QString gsPaidBackReceiptNamed(const QString &merchant, const ChitSlotReceipt &r);
// Why this counter may not take back those receipts, each named with its merchant (`merchants`, by slot): only the
// terminal that issued a receipt has its host cancel it. Empty when each was issued here.
QString gsPaidBackReceiptsElsewhere(const std::array<ChitSlotReceipt, 5> &back, const std::array<QString, 5> &merchants);
