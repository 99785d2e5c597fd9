#pragma once
// The cashier's open cash float (InitGum), its history (InitGumLog) and saved closings (TemChit, TemDetail,
// TemInitGum), all in the terminal database. The closing screens fill these images and run the statements
// on gAdoPos inside their own transactions; they read the rows back with queries of their own.
#include <QString>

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
