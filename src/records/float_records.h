#pragma once
// The cashier's open cash float (InitGum), its history (InitGumLog) and saved closings (TemChit, TemDetail,
// TemInitGum), all in the terminal database. They are the books of the drawer: the closing screens fill these
// images and write them only through the operations below, each in its own transaction on gAdoPos under the
// books' door named for it; they read the rows back with queries of their own.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/currency.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

#define VK_INIT_GUM_FIELDS(X)                                                                           \
    X(qint16, IntPosNo) X(Currency, IntPsnKey) X(QString, IntDate) X(QString, IntTime)                  \
    X(Currency, IntInitGum) X(Currency, IntHab) X(Currency, IntNGum) X(Currency, IntBGum) X(Currency, IntMidGum)

#define VK_INIT_GUM_LOG_FIELDS(X)                                                                        \
    X(qint16, IntYear) X(qint16, IntMon) X(qint16, IntDay) X(QString, IntDate) X(qint16, IntSeqNo)       \
    X(qint16, IntPosNo) X(Currency, IntPsnKey) X(Currency, IntInitGum) X(Currency, IntHab)               \
    X(Currency, IntNGum) X(Currency, IntBGum) X(Currency, IntMidGum) X(Currency, IntMoney)               \
    X(Currency, IntCard) X(Currency, IntCSobi) X(Currency, IntOiSang) X(QString, IntWrtDate)             \
    X(QString, IntWrtTime) X(qint16, IntGuBun) X(qint16, IntGuBun1)

#define VK_TEM_CHIT_FIELDS(X)                                                                             \
    X(QString, TemDate) X(QString, TemTime) X(Currency, TemPsnKey) X(qint32, TemChtNo) X(QString, TemBigo) \
    X(qint16, TemSss1) X(qint16, TemSss2) X(qint16, TemSss3) X(qint16, TemSss4) X(qint16, TemSss5)

#define VK_TEM_DETAIL_FIELDS(X)                                                                         \
    X(QString, TmdDate) X(Currency, TmdPsnKey) X(qint32, TmdChtNo) X(qint32, TmdSeq) X(QString, TmdPctDate) \
    X(qint32, TmdPctChtNo) X(qint16, TmdSss1) X(qint16, TmdSss2) X(qint16, TmdSss3) X(qint16, TmdSss4)  \
    X(qint16, TmdSss5)

#define VK_TEM_INIT_GUM_FIELDS(X)                                                                       \
    X(QString, TmiDate) X(Currency, TmiPsnKey) X(qint32, TmiChtNo) X(QString, TmiIntDate)               \
    X(QString, TmiIntTime) X(Currency, TmiInitGum) X(Currency, TmiHab) X(Currency, TmiNGum)             \
    X(Currency, TmiBGum) X(Currency, TmiMidGum) X(Currency, TmiMoney) X(Currency, TmiCard)              \
    X(Currency, TmiCSobi) X(Currency, TmiOiSang) X(qint16, TmiSss1) X(qint16, TmiSss2) X(qint16, TmiSss3) \
    X(qint16, TmiSss4) X(qint16, TmiSss5)

struct InitGumRow {
    VK_INIT_GUM_FIELDS(VK_FIELD_DECL)
    void clear() { *this = InitGumRow(); }
    SqlStatement insertSql() const;
};

// IntGuBun / IntGuBun1 as the closing screens write them: float set 0/1, deposit 0/2, shift closed 1/0.
struct InitGumLogRow {
    VK_INIT_GUM_LOG_FIELDS(VK_FIELD_DECL)
    void clear() { *this = InitGumLogRow(); }
    SqlStatement insertSql() const;
};

struct TemChitRow {
    VK_TEM_CHIT_FIELDS(VK_FIELD_DECL)
    void clear() { *this = TemChitRow(); }
    SqlStatement insertSql() const;
};

struct TemDetailRow {
    VK_TEM_DETAIL_FIELDS(VK_FIELD_DECL)
    void clear() { *this = TemDetailRow(); }
    SqlStatement insertSql() const;
};

struct TemInitGumRow {
    VK_TEM_INIT_GUM_FIELDS(VK_FIELD_DECL)
    void clear() { *this = TemInitGumRow(); }
    SqlStatement insertSql() const;
};

inline InitGumRow gtInitGum;
inline InitGumLogRow gtInitGumLog;
inline TemChitRow gtTemChit;
inline TemDetailRow gtTemDetail;
inline TemInitGumRow gtTemInitGum;

// Removes the open float of this terminal and the logged-in cashier (giSetPosNo, gcLogPsnKey), whatever
// gtInitGum holds.
SqlStatement gsInitGumDelSql();
SqlStatement gsInitGumInsSql();
SqlStatement gsInitGumLogInsSql();
SqlStatement gsTemChitInsSql();
SqlStatement gsTemDetailInsSql();
SqlStatement gsTemInitGumInsSql();

void ClearInitGum();
void ClearInitGumLog();
void ClearTemChit();
void ClearTemDetail();
void ClearTemInitGum();

// The next float-log number (IntSeqNo) of a work date and terminal, 1 for the first.
qint16 giNextFloatLogSeq(const QString &intDate, qint16 posNo);

// The cashier's float set (SaveInitGum): gtInitGum replaces his open float and gtInitGumLog is logged under the
// next number. Throws DbError; nothing is written then.
void WriteInitGum();

// A mid-day deposit (WriteMidGum): a float log row of the work date with the figures a deposit has (the float,
// the sales, the balance left, the amount; IntGuBun 0, IntGuBun1 2) under the next number, written now. The other
// figures of a float entry stay empty. Throws DbError.
struct MidGumDeposit {
    qint16 year = 0, mon = 0, day = 0;
    QString workDate;
    qint16 posNo = 0;
    Currency psnKey, initGum, hab, nowGum, amount;
    QString wrtDate, wrtTime;
};
void WriteMidGumLog(const MidGumDeposit &d);
// A deposit cancelled (Delete_Init): its log row marked deleted (IntGuBun1 3). Throws DbError.
void CancelMidGum(const QString &intDate, qint16 posNo, Currency psnKey, qint32 seqNo);

// The terminal's part of the cashier's closing (WriteTerminate), in one transaction on gAdoPos: the summary
// first when one database is behind both connections (its number put in temNo), then his float removed
// (gsInitGumDelSql), his chits of the months given marked closed, the closing's float row (gtInitGumLog, filled
// by the caller) logged under the next number, and his deposits marked closed. after(n) runs after each of those
// five steps, n 1 to 5. Throws DbError; nothing of it is left then.
void WriteShiftClose(bool withSummary, qint32 &temNo, const QList<qint16> &months, const std::function<void(int)> &after);

// A closing saved to be loaded again (frmTemSave): its header, a row per open chit and its float row, in one
// transaction on gAdoPos that commits whole or is rolled back when the writer goes.
class SavedClosingWrite {
public:
    // Throws DbError when the transaction cannot begin.
    SavedClosingWrite();
    ~SavedClosingWrite();
    SavedClosingWrite(const SavedClosingWrite &) = delete;
    SavedClosingWrite &operator=(const SavedClosingWrite &) = delete;
    // Each throws DbError.
    void insert(const TemChitRow &row);
    void insert(const TemDetailRow &row);
    void insert(const TemInitGumRow &row);
    void commit();

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};
