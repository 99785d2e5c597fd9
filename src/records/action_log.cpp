#include "records/action_log.h"


#include <QHash>

#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

using rowimage::bind;

void PosLogsRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_POS_LOGS_FIELDS(VK_FIELD_READ)
}

SqlStatement PosLogsRow::insertSql(qint16 yymm) const
{
    const QString table = gsMonTableName(QString(), QStringLiteral("PosLogs"), yymm);
    if (table.isEmpty()) throw DbError(-1, QStringLiteral("Invalid month: %1").arg(yymm));
    return rowimage::insertStatement(table,
                                     {VK_POS_LOGS_FIELDS(VK_FIELD_NAME)},
                                     {VK_POS_LOGS_FIELDS(VK_FIELD_BIND)});
}

void TemDataRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_TEM_DATA_FIELDS(VK_FIELD_READ)
}

void ClearPosLogs() { gtPosLogs.clear(); }
void MovePosLogs(const Recordset &rs) { gtPosLogs.fromRow(rs); }
SqlStatement gsPosLogsInsSql(qint16 yymm) { return gtPosLogs.insertSql(yymm); }
void ClearTemData() { gtTemData.clear(); }
void MoveTemData(const Recordset &rs) { gtTemData.fromRow(rs); }

namespace {

// The month's table on the log's connection: missing after midnight at a month's end until someone makes it. A
// log row (one per line rung up) asks the catalogue only until the connection has seen the table.
void ensureMonthTable(const DbConn &conn, qint16 yymm)
{
    const QString name = gsMonTableName(QString(), QStringLiteral("PosLogs"), yymm);
    if (giKnownTableExists(conn, name) != 0) return;
    try {
        EnsureTable(conn, *findTableDef(QStringLiteral("PosLogs"), TableKind::Month), name);
    } catch (...) {
        // Another terminal may have made it in between; only a table that is still missing is an error.
        if (giTableExists(conn, name) == 0) throw;
    }
}

// A cash receipt may be issued to a card or resident number: the first item of its text is stored masked, a
// phone or business number whole. The rest (amount, approval date and number run together) is kept as it is.
QString maskReceiptNumber(const QString &text)
{
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? gsMaskIdNo(text) : gsMaskIdNo(text.left(comma)) + text.mid(comma);
}

} // namespace

PosLogsRow gtPosLogsRowNow(qint32 plgNo, qint16 sel, const QString &text1, const QString &text2, const QString &text3,
                           std::optional<qint32> heldChtNo)
{
    const QDateTime now = gfPosClock();
    const QDate today = now.date();
    PosLogsRow r;
    r.PlgYear = qint16(today.year());
    r.PlgMon = qint16(today.month());
    r.PlgDay = qint16(today.day());
    r.PlgDate = today.toString(QStringLiteral("yyyyMMdd"));
    r.PlgSetDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    // Chit numbers start again each day: the last finished sale's number is the row's only while that sale
    // is of the row's work date. The first rows of a new day (a new month) carry 0, as no sale of it is done.
    const bool saleOfTheDay = GetPosSetting(QStringLiteral("gsSetBFDate")).trimmed() == r.PlgSetDate;
    r.PlgChtNo = heldChtNo ? *heldChtNo : saleOfTheDay ? gcGetPosSetting(QStringLiteral("goSetBFChtNo")).toLong() : 0;
    r.PlgTime = now.toString(QStringLiteral("HHmmss"));
    r.PlgNo = plgNo;
    r.PlgSeq = 0;
    r.PlgPosNo = giSetPosNo;
    r.PlgPsnKey = gcLogPsnKey;
    r.PlgSel = sel;
    r.PlgText1 = sel == kPlgCashReceiptIssued ? maskReceiptNumber(text1) : text1;
    r.PlgText2 = text2;
    r.PlgText3 = text3;
    r.PlgSss1 = r.PlgSss2 = r.PlgSss3 = r.PlgSss4 = r.PlgSss5 = 0;
    return r;
}

namespace {

// Inserts rows of one month's table on the connection in one statement and gives each its PlgSeq: the first row
// of a date, chit, time and grid row gets firstSeq (the maximum over no rows is Null), every later one the
// maximum plus one; rows of one key among them count on from one another.
void insertRows(const DbConn &conn, qint16 yymm, QList<PosLogsRow> &rows, qint32 firstSeq)
{
    ensureMonthTable(conn, yymm);
    const QString table = gsMonTableName(QString(), QStringLiteral("PosLogs"), yymm);
    const QStringList names{VK_POS_LOGS_FIELDS(VK_FIELD_NAME)};
    const QString seqMark = QStringLiteral("(Select COALESCE(max(PlgSeq)+1, ?) From %1 Where PlgYear=? And PlgMon=? And PlgDay=?"
                                           " And PlgDate=? And PlgChtNo=? And PlgTime=? And PlgNo=?)+?")
                                .arg(table);
    SqlStatement ins;
    QStringList tuples;
    QHash<QString, qint32> before;  // rows of each key ahead in this statement
    for (const PosLogsRow &r : std::as_const(rows)) {
        const QVariantList keyValues{bind(r.PlgYear), bind(r.PlgMon), bind(r.PlgDay), bind(r.PlgDate),
                                     bind(r.PlgChtNo), bind(r.PlgTime), bind(r.PlgNo)};
        QString key;
        for (const QVariant &v : keyValues) key += v.toString() + u'|';
        const QVariantList values = r.insertSql(yymm).values;
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i] == QLatin1String("PlgSeq")) {
                marks << seqMark;
                ins.values << firstSeq << keyValues << before[key]++;
            } else {
                marks << QStringLiteral("?");
                ins.values << values[i];
            }
        }
        tuples << u'(' + marks.join(u',') + u')';
    }
    ins.sql = QStringLiteral("Insert into %1 (%2) Values %3 Returning PlgSeq")
                  .arg(table, names.join(QStringLiteral(", ")), tuples.join(u','));
    RsPtr rs;
    qint32 n = 0;
    try {
        n = glOpenRs(conn, rs, ins);
    } catch (const DbError &) {
        // The remembered table may have gone since (a database made anew): look again once, outside a
        // transaction. Any other failure (a row taken twice) is the caller's, as it always was.
        if (conn->inTransaction()) throw;
        conn->forgetTableSeen(table);
        if (giTableExists(conn, table) != 0) throw;
        ensureMonthTable(conn, yymm);
        n = glOpenRs(conn, rs, ins);
    }
    // Both backends return the rows in the order of their values.
    for (qsizetype i = 0; i < rows.size(); ++i, rs->moveNext()) rows[i].PlgSeq = i < n ? gcVal(rs->field(0)).toLong() : firstSeq;
    CloseRs(rs);
}

// One statement for each month's table, its rows in the order made (a month turns at most once in a while).
void writeRowsOn(const DbConn &conn, const QList<PosLogsRow> &rows)
{
    QList<PosLogsRow> month;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        month << rows[i];
        const qint16 yymm = giYyMm(rows[i].PlgYear, rows[i].PlgMon);
        if (i + 1 < rows.size() && giYyMm(rows[i + 1].PlgYear, rows[i + 1].PlgMon) == yymm) continue;
        insertRows(conn, yymm, month, 0);
        month.clear();
    }
}

} // namespace

void WritePosLogs(qint32 plgNo, qint16 sel, const QString &text1, const QString &text2, const QString &text3,
                  std::optional<qint32> heldChtNo, qint32 firstSeq)
{
    QList<PosLogsRow> rows{gtPosLogsRowNow(plgNo, sel, text1, text2, text3, heldChtNo)};
    gtPosLogs = rows.front();
    const bool central = sel == kPlgCustomerEdited && giTsState != 0;
    const DbConn conn = central ? gAdoTs : gAdoMain;
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    if (GatheredLogRows *gathered = PosLogsGathered::open(); gathered && !central && !heldChtNo && firstSeq == 0) {
        gathered->rows.append({conn, rows.front()});
        return;
    }
    insertRows(conn, giYyMm(gtPosLogs.PlgYear, gtPosLogs.PlgMon), rows, firstSeq);
    gtPosLogs.PlgSeq = rows.front().PlgSeq;
}

void WritePosLogsRows(const QList<PosLogsRow> &rows)
{
    if (rows.isEmpty()) return;
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    writeRowsOn(gAdoMain, rows);
}

GatheredLogRows::~GatheredLogRows()
{
    // The rows of one connection together (the counter may have gone offline in between).
    for (qsizetype from = 0; from < rows.size();) {
        QList<PosLogsRow> same;
        qsizetype to = from;
        for (; to < rows.size() && rows[to].first == rows[from].first; ++to) same << rows[to].second;
        try {
            writeRowsOn(rows[from].first, same);
        } catch (const std::exception &e) {
            qWarning("action log rows not written: %s", e.what());
        }
        from = to;
    }
}

QString gsPosLogsLines(const QVector<PosLogsLine> &lines)
{
    QStringList parts;
    for (const PosLogsLine &l : lines) {
        if (l.gdsKey.isZero()) continue;
        parts << QStringList{QString::number(l.lineNo), l.gdsKey.toString(), l.su.toString(), l.danga.toString(),
                             l.gum.toString()}
                     .join(u',');
    }
    return parts.join(u';');
}

SqlStatement TemDataRow::insertSql() const
{
    return rowimage::insertStatement(QStringLiteral("TemData"), {VK_TEM_DATA_FIELDS(VK_FIELD_NAME)},
                                     {VK_TEM_DATA_FIELDS(VK_FIELD_BIND)});
}
