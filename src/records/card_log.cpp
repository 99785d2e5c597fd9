/*
 * Records card messages in CardLog through the shared record gtCardLog and reads them back.
 * SetCardLog must run before WriteCardLog, which numbers the row within the date set there. A mark
 * taken with gtCardLogMark lets gtCardLogRowsAfter return what was added later.
 */
#include "records/card_log.h"

#include "foundation/database.h"
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"

using rowimage::bind;

void CardLogRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CARD_LOG_FIELDS(VK_FIELD_READ)
}

SqlStatement CardLogRow::insertSql() const
{
    // Names and binds expand from the same field list, so each value meets its own column. A field
    // added to the list joins the insert and fromRow together.
    return rowimage::insertStatement(QStringLiteral("CardLog"),
                                     {VK_CARD_LOG_FIELDS(VK_FIELD_NAME)},
                                     {VK_CARD_LOG_FIELDS(VK_FIELD_BIND)});
}

void ClearCardLog() { gtCardLog.clear(); }

void SetCardLog(QString message, qint16 gbn, const NumberFields &numbers)
{
    // Masked where the layout puts the number, before the NULs go and shift the positions; amounts, counters,
    // dates and approval numbers stay readable. Masked before the cut, so a number that straddles the end
    // of the column is never left readable.
    message = gsMaskNumberFields(message, numbers);
    message = gsCutByte(gsMaskTrackData(gsStripChar(message, QString(QChar(u'\0')))), kClgDataBytes);

    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const QDateTime now = gfPosClock();
    gtCardLog.ClgDate = now.toString(QStringLiteral("yyyyMMdd"));
    gtCardLog.ClgTime = now.toString(QStringLiteral("HHmmss"));
    gtCardLog.ClgPosNo = giSetPosNo;
    gtCardLog.ClgPsnKey = gcLogPsnKey;
    // Holds 0 only until WriteCardLog gives the running number.
    gtCardLog.ClgChtNo = 0;
    gtCardLog.ClgData = message;
    gtCardLog.ClgGbn = gbn;
    gtCardLog.ClgDanID = gsSetDanId;
    gtCardLog.ClgVanGbn = giSetVan;
    gtCardLog.ClgSss1 = gtCardLog.ClgSss2 = gtCardLog.ClgSss3 = gtCardLog.ClgSss4 = gtCardLog.ClgSss5 = 0;
}

void WriteCardLog()
{
    if (!gAdoPos) throw DbError(-1, QStringLiteral("The terminal database is not open."));
    RsPtr rs;
    // Numbered by the record's date, not by the clock now: a message filled before midnight and
    // written after it stays in the earlier day's sequence.
    const SqlStatement q(QStringLiteral("Select Max(ClgChtNo) As ClgChtNo From CardLog Where ClgDate=?"),
                         {gtCardLog.ClgDate});
    // Max without grouping yields a row even when the date has none, its value then Null, so a
    // day's first message comes this way too. A highest number of 41 gives 42.
    if (glOpenRs(gAdoPos, rs, q) > 0)
        gtCardLog.ClgChtNo = (gcVal(rs->field(QStringLiteral("ClgChtNo"))) + Currency(1)).toLong();
    else
        gtCardLog.ClgChtNo = 1;
    CloseRs(rs);
    if (!gAdoPos->execute(gtCardLog.insertSql())) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
}

CardLogMark gtCardLogMark()
{
    if (!gAdoPos) throw DbError(-1, QStringLiteral("The terminal database is not open."));
    CardLogMark m;
    m.date = gfPosClock().toString(QStringLiteral("yyyyMMdd"));
    RsPtr rs;
    if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Max(ClgChtNo) As ClgChtNo From CardLog Where ClgDate=?"), {m.date})) > 0)
        m.no = gcVal(rs->field(QStringLiteral("ClgChtNo"))).toLong();
    CloseRs(rs);
    return m;
}

QList<CardLogRow> gtCardLogRowsAfter(const CardLogMark &mark)
{
    if (!gAdoPos) throw DbError(-1, QStringLiteral("The terminal database is not open."));
    QList<CardLogRow> out;
    RsPtr rs;
    // Numbers restart with each date, so the number counts only on the mark's own day. After a
    // mark of 20260314 and 12, rows from 13 on follow, then all rows of later dates; yyyyMMdd text
    // sorts in calendar order.
    glOpenRs(gAdoPos, rs,
             SqlStatement(QStringLiteral("Select * From CardLog Where (ClgDate=? And ClgChtNo>?) Or ClgDate>? Order By ClgDate, ClgChtNo"),
                          {mark.date, mark.no, mark.date}));
    for (; rs && !rs->eof(); rs->moveNext()) {
        CardLogRow r;
        r.fromRow(*rs);
        out << r;
    }
    CloseRs(rs);
    return out;
}
