#include "records/float_records.h"

#include "foundation/session.h"
#include "foundation/pos_settings.h"

using rowimage::bind;

SqlStatement InitGumRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("InitGum"),
                                     {VK_INIT_GUM_FIELDS(VK_FIELD_NAME)},
                                     {VK_INIT_GUM_FIELDS(VK_FIELD_BIND)});
}

SqlStatement InitGumLogRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("InitGumLog"),
                                     {VK_INIT_GUM_LOG_FIELDS(VK_FIELD_NAME)},
                                     {VK_INIT_GUM_LOG_FIELDS(VK_FIELD_BIND)});
}

SqlStatement TemChitRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("TemChit"),
                                     {VK_TEM_CHIT_FIELDS(VK_FIELD_NAME)},
                                     {VK_TEM_CHIT_FIELDS(VK_FIELD_BIND)});
}

SqlStatement TemDetailRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("TemDetail"),
                                     {VK_TEM_DETAIL_FIELDS(VK_FIELD_NAME)},
                                     {VK_TEM_DETAIL_FIELDS(VK_FIELD_BIND)});
}

SqlStatement TemInitGumRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("TemInitGum"),
                                     {VK_TEM_INIT_GUM_FIELDS(VK_FIELD_NAME)},
                                     {VK_TEM_INIT_GUM_FIELDS(VK_FIELD_BIND)});
}

SqlStatement gsInitGumDelSql()
{
    return SqlStatement(QStringLiteral("Delete From InitGum Where IntPosNo=? And IntPsnKey=?"),
                        {bind(giSetPosNo), bind(gcLogPsnKey)});
}

SqlStatement gsInitGumInsSql() { return gtInitGum.insertSql(); }
SqlStatement gsInitGumLogInsSql() { return gtInitGumLog.insertSql(); }
SqlStatement gsTemChitInsSql() { return gtTemChit.insertSql(); }
SqlStatement gsTemDetailInsSql() { return gtTemDetail.insertSql(); }
SqlStatement gsTemInitGumInsSql() { return gtTemInitGum.insertSql(); }

void ClearInitGum() { gtInitGum.clear(); }
void ClearInitGumLog() { gtInitGumLog.clear(); }
void ClearTemChit() { gtTemChit.clear(); }
void ClearTemDetail() { gtTemDetail.clear(); }
void ClearTemInitGum() { gtTemInitGum.clear(); }
