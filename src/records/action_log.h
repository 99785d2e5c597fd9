#pragma once
// The action log: one row per notable cashier action in PosLogs + the PC's yymm, and the closing-summary
// image of TemData (filled by the closing, inserted and sent by the central link).
#include <QString>
#include <QVector>
#include <optional>

#include "foundation/currency.h"
#include "foundation/outermost_scope.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

#define VK_POS_LOGS_FIELDS(X)                                                                            \
    X(qint16, PlgYear) X(qint16, PlgMon) X(qint16, PlgDay) X(QString, PlgDate) X(qint32, PlgChtNo)       \
    X(QString, PlgTime) X(qint32, PlgNo) X(qint32, PlgSeq) X(qint16, PlgPosNo) X(Currency, PlgPsnKey)    \
    X(qint16, PlgSel) X(QString, PlgText1) X(QString, PlgText2) X(QString, PlgText3) X(QString, PlgSetDate) \
    X(qint16, PlgSss1) X(qint16, PlgSss2) X(qint16, PlgSss3) X(qint16, PlgSss4) X(qint16, PlgSss5)

// Action kinds of PlgSel.
enum : qint16 {
    kPlgLineEntered = 1,
    kPlgLineChanged = 2,
    kPlgLineDeleted = 3,
    kPlgSaleHeld = 4,
    kPlgHeldRecalled = 5,
    kPlgDrawerOpened = 6,
    kPlgHeldDeletedAtClosing = 7,
    kPlgClosingConfirmed = 8,
    kPlgSaleStored = 9,
    kPlgLogin = 91,
    kPlgSalesScreenClosed = 92,
    kPlgCustomerChosen = 101,
    kPlgCustomerEdited = 102,
    kPlgPartnerChosen = 103,
    kPlgSaleRecalled = 104,
    kPlgCardSaleRecalled = 105,
    kPlgCreditChitReused = 106,
    kPlgCreditCollected = 107,
    kPlgCashReceiptIssued = 108,
    kPlgScreenPrinted = 201,
    kPlgDeliveryStored = 301,
    kPlgDeliveryRecalled = 302,
};

struct PosLogsRow {
    VK_POS_LOGS_FIELDS(VK_FIELD_DECL)
    void clear() { *this = PosLogsRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql(qint16 yymm) const;
};

#define VK_TEM_DATA_FIELDS(X)                                                                                 \
    X(qint16, TemYear) X(qint16, TemMon) X(qint16, TemDay) X(QString, TemDate) X(qint32, TemChtNo)            \
    X(qint32, TemPosNo) X(Currency, TemPsnKey) X(qint32, TemCnt) X(Currency, TemDanga) X(Currency, TemHab)    \
    X(Currency, TemDc) X(qint32, TemMoneyCnt) X(Currency, TemMoney) X(qint32, TemMoneyBillCnt)                \
    X(Currency, TemMoneyBill) X(qint32, TemJaSangpumCnt) X(Currency, TemJaSangpum)                            \
    X(qint32, TemTaSangpumCnt) X(Currency, TemTaSangpum) X(Currency, TemCoin) X(Currency, TemPoint)           \
    X(qint32, TemCardCnt) X(Currency, TemCard) X(qint32, TemCard0Cnt) X(Currency, TemCard0)                   \
    X(qint32, TemCard1Cnt) X(Currency, TemCard1) X(qint32, TemCard2Cnt) X(Currency, TemCard2)                 \
    X(qint32, TemOisangCnt) X(Currency, TemOisang) X(qint32, TemCSobiCnt) X(Currency, TemCSobi)               \
    X(qint32, TemPlsCnt) X(Currency, TemPlsDanga) X(Currency, TemPlsHab) X(Currency, TemPlsDc)                \
    X(qint32, TemPlsMoneyCnt) X(Currency, TemPlsMoney) X(qint32, TemPlsMoneyBillCnt)                          \
    X(Currency, TemPlsMoneyBill) X(qint32, TemPlsJaSangpumCnt) X(Currency, TemPlsJaSangpum)                   \
    X(qint32, TemPlsTaSangpumCnt) X(Currency, TemPlsTaSangpum) X(Currency, TemPlsCoin)                        \
    X(Currency, TemPlsPoint) X(qint32, TemPlsCardCnt) X(Currency, TemPlsCard) X(qint32, TemPlsOisangCnt)      \
    X(Currency, TemPlsOisang) X(qint32, TemPlsCSobiCnt) X(Currency, TemPlsCSobi) X(qint32, TemMnsCnt)         \
    X(Currency, TemMnsDanga) X(Currency, TemMnsHab) X(Currency, TemMnsDc) X(qint32, TemMnsMoneyCnt)           \
    X(Currency, TemMnsMoney) X(qint32, TemMnsMoneyBillCnt) X(Currency, TemMnsMoneyBill)                       \
    X(qint32, TemMnsJaSangpumCnt) X(Currency, TemMnsJaSangpum) X(qint32, TemMnsTaSangpumCnt)                  \
    X(Currency, TemMnsTaSangpum) X(Currency, TemMnsCoin) X(Currency, TemMnsPoint) X(qint32, TemMnsCardCnt)    \
    X(Currency, TemMnsCard) X(qint32, TemMnsOisangCnt) X(Currency, TemMnsOisang) X(qint32, TemMnsCSobiCnt)    \
    X(Currency, TemMnsCSobi) X(Currency, TemMnyInitGum) X(Currency, TemMnyInGum) X(Currency, TemMnyPlsInGum)  \
    X(Currency, TemMnyMnsInGum) X(Currency, TemMnyDpsGum) X(Currency, TemMnyDps1Gum)                          \
    X(qint32, TemMnyDps1ChtNo) X(QString, TemMnyDps1WrtDate) X(QString, TemMnyDps1WrtTime)                    \
    X(Currency, TemMnyDps2Gum) X(qint32, TemMnyDps2ChtNo) X(QString, TemMnyDps2WrtDate)                       \
    X(QString, TemMnyDps2WrtTime) X(Currency, TemMnyDps3Gum) X(qint32, TemMnyDps3ChtNo)                       \
    X(QString, TemMnyDps3WrtDate) X(QString, TemMnyDps3WrtTime) X(Currency, TemMnyDps4Gum)                    \
    X(qint32, TemMnyDps4ChtNo) X(QString, TemMnyDps4WrtDate) X(QString, TemMnyDps4WrtTime)                    \
    X(Currency, TemMnyDps5Gum) X(qint32, TemMnyDps5ChtNo) X(QString, TemMnyDps5WrtDate)                       \
    X(QString, TemMnyDps5WrtTime) X(Currency, TemMnyDpsxGum) X(Currency, TemMnyNowGum) X(Currency, TemGum01)  \
    X(Currency, TemGum02) X(Currency, TemGum03) X(Currency, TemGum04) X(Currency, TemGum05)                   \
    X(Currency, TemGum06) X(Currency, TemGum07) X(Currency, TemGum08) X(Currency, TemGum09)                   \
    X(Currency, TemGum10) X(QString, TemText1) X(QString, TemText2) X(QString, TemText3)                      \
    X(QString, TemText4) X(QString, TemText5) X(QString, TemBigo) X(QString, TemStDate)                       \
    X(QString, TemStTime) X(QString, TemWrtDate) X(QString, TemWrtTime) X(qint32, TemSss1)                    \
    X(qint32, TemSss2) X(qint32, TemSss3) X(qint32, TemSss4) X(qint32, TemSss5) X(qint32, TemSss6)            \
    X(qint32, TemSss7) X(qint32, TemSss8) X(qint32, TemSss9) X(qint32, TemSss10)

struct TemDataRow {
    VK_TEM_DATA_FIELDS(VK_FIELD_DECL)
    void clear() { *this = TemDataRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
};

inline PosLogsRow gtPosLogs;
inline TemDataRow gtTemData;

void ClearPosLogs();
void MovePosLogs(const Recordset &rs);
// INSERT of gtPosLogs into PosLogs + the yymm suffix (no suffix for 0).
SqlStatement gsPosLogsInsSql(qint16 yymm);
void ClearTemData();
void MoveTemData(const Recordset &rs);

// Writes one action-log row for the PC's current date and time into that month's PosLogs table, creating
// the table first when it is missing. plgNo is the grid row the action concerns (1 for none). PlgChtNo is
// the last finished sale's number when that sale is of the work date (else 0: none of the day yet), unless
// heldChtNo is given (the closing's rows). Runs on gAdoMain, except
// a customer edit (kind 102) while a central customer database is in use, which goes to gAdoTs.
// A cash receipt's number is stored masked when it is a card number. firstSeq is the PlgSeq of the first row
// of its key (the closing's rows count from 1). A database failure throws DbError.
void WritePosLogs(qint32 plgNo, qint16 sel, const QString &text1, const QString &text2 = QString(),
                  const QString &text3 = QString(), std::optional<qint32> heldChtNo = std::nullopt,
                  qint32 firstSeq = 0);
// The row WritePosLogs writes, made now and not written: a stored sale put back on the sales screen makes its rows
// as it goes and writes them when it is done, in one statement (WritePosLogsRows).
PosLogsRow gtPosLogsRowNow(qint32 plgNo, qint16 sel, const QString &text1, const QString &text2 = QString(),
                           const QString &text3 = QString(), std::optional<qint32> heldChtNo = std::nullopt);
// Writes such rows on gAdoMain, one statement for each month's table, numbered as WritePosLogs numbers them (rows of
// one key among them in the order given). A database failure throws DbError: the rows of that statement are not in.
void WritePosLogsRows(const QList<PosLogsRow> &rows);

// While one lives, the rows WritePosLogs writes on the shop or terminal connection are kept and written when the
// outermost ends, one statement for each month's table of a connection: a stored sale's finishing writes its rows
// so. A row not written is only lost, as one written on its own.
struct GatheredLogRows {
    QList<std::pair<DbConn, PosLogsRow>> rows;
    GatheredLogRows() = default;
    GatheredLogRows(const GatheredLogRows &) = delete;
    GatheredLogRows &operator=(const GatheredLogRows &) = delete;
    ~GatheredLogRows();
};
using PosLogsGathered = OutermostScope<GatheredLogRows>;

// One sale line of a lines list.
struct PosLogsLine {
    qint32 lineNo = 0;
    Currency gdsKey, su, danga, gum;
};
// Lines list of an action: for each line with a goods key "line,key,quantity,price,amount", joined by ";".
QString gsPosLogsLines(const QVector<PosLogsLine> &lines);
