#pragma once
// The card log: every message sent to a card network and every reply, one row each in CardLog of the
// terminal database. Callers fill the record with SetCardLog and write it at once with WriteCardLog.
#include <QList>
#include <QString>

#include "foundation/card_mask.h"
#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

#define VK_CARD_LOG_FIELDS(X)                                                                            \
    X(QString, ClgDate) X(QString, ClgTime) X(qint16, ClgPosNo) X(Currency, ClgPsnKey) X(qint32, ClgChtNo) \
    X(QString, ClgData) X(qint16, ClgGbn) X(QString, ClgDanID) X(qint16, ClgVanGbn) X(qint16, ClgSss1)   \
    X(qint16, ClgSss2) X(qint16, ClgSss3) X(qint16, ClgSss4) X(qint16, ClgSss5)

// Step codes of ClgGbn.
enum : qint16 {
    kClgApprovalRequest = 0,
    kClgApprovalReply = 1,
    kClgCancelRequest = 2,
    kClgCancelReply = 3,
    kClgSetupRequest = 4,
    kClgSetupReply = 5,
    kClgDownloadRequest = 6,  // also a cheque-verification request
    kClgDownloadReply = 7,    // also its reply
    kClgCashReceiptRequest = 10,
    kClgCashReceiptReply = 11,
};

// Width in CP949 bytes of the message column.
constexpr int kClgDataBytes = 1024;

struct CardLogRow {
    VK_CARD_LOG_FIELDS(VK_FIELD_DECL)
    void clear() { *this = CardLogRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
};

inline CardLogRow gtCardLog;

void ClearCardLog();
// Fills gtCardLog: the message with the card or customer number masked in the fields its layout puts it
// (`numbers`, empty for a message that carries none) and track data masked wherever it stands, every other
// field as sent; without NUL characters and cut to the column; the PC's date and time; terminal, cashier,
// card terminal ID and network from the settings. Touches no database.
void SetCardLog(QString message, qint16 gbn, const NumberFields &numbers);
// Gives gtCardLog the next running number of its date in CardLog and inserts it through gAdoPos.
// A failing query or insert throws DbError.
void WriteCardLog();

// Where the card log stands: the PC's date and the last running number of that date (0 when it has none).
struct CardLogMark {
    QString date;
    qint32 no = 0;
};
// Read through gAdoPos; a failing query throws DbError.
CardLogMark gtCardLogMark();
// The rows written after the mark, in the order they were written. A failing query throws DbError.
QList<CardLogRow> gtCardLogRowsAfter(const CardLogMark &mark);
