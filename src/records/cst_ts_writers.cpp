/*
 * Writes the sale copies gtPanChitTs, gtPanListTs and gtCstCodeTs to the central database, or to
 * the terminal's queue tables when that fails. The copies must be filled before a WriteCst
 * function is called. Each of these sets giCstTsRewrite, which the row writers read, and runs its
 * steps in one transaction. A failure is logged and returned as false instead of thrown, so the
 * central write can fall back to the queue and a failed queue write can be reported to the
 * cashier.
 */
#include "records/cst_ts_writers.h"

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/cst_copies.h"
#include "schema/table_creation.h"

namespace {

// Throws for a null connection too, so inTransaction treats a missing central link like a failed
// statement.
const DbConn &need(const DbConn &c)
{
    if (!c || !c->isOpen()) throw DbError(-1, QStringLiteral("The database connection is not open."));
    return c;
}

void exec(const DbConn &c, const SqlStatement &st)
{
    if (!need(c)->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

// PanChitT / PanListT of the work date's month.
QString centralTable(const char *base)
{
    // The table name goes into the SQL as text, so an invalid work month, which gives an empty
    // name, stops here.
    const QString t = gsMonTableName(QString(), QLatin1String(base), giYyMm(giWorkYear, giWorkMon));
    if (t.isEmpty()) throw DbError(-1, QStringLiteral("잘못된 작업월"));
    return t;
}

// Serves the central month table and the queue tables alike, as they share one row layout. With
// giCstTsRewrite 1 the row under the same date, store and chit number is deleted first, so a chit
// written again replaces its earlier copy. With another value it is a plain insert.
void writeChit(const DbConn &c, const QString &table)
{
    const PanChitOnRow &t = gtPanChitTs;
    if (giCstTsRewrite == 1)
        exec(c, SqlStatement(QStringLiteral("Delete From %1 Where PctYear=? And PctMon=? And PctDay=? And PctComNo=? And PctChtNo=?").arg(table),
                             {t.PctYear, t.PctMon, t.PctDay, t.PctComNo, t.PctChtNo}));
    exec(c, t.insertSql(table));
}

// The delete has no PclSel condition, so on a rewrite all list rows of the chit in this table go
// before the one insert.
void writeList(const DbConn &c, const QString &table)
{
    const PanListOnRow &t = gtPanListTs;
    if (giCstTsRewrite == 1)
        exec(c, SqlStatement(QStringLiteral("Delete From %1 Where PclYear=? And PclMon=? And PclDay=? And PclComNo=? And PclChtNo=?").arg(table),
                             {t.PclYear, t.PclMon, t.PclDay, t.PclComNo, t.PclChtNo}));
    exec(c, t.insertSql(table));
}

// Runs the steps in one transaction on c; false (rolled back, reason in the daily text log) on a failure.
template <class Steps>
bool inTransaction(const DbConn &c, const QString &what, Steps steps)
{
    bool begun = false;
    try {
        if (!need(c)->beginTrans()) throw DbError(c->lastErrorNumber(), c->lastErrorText());
        begun = true;
        steps();
        // Cleared before the commit, so that after a failed commit the connection's own state
        // decides whether a rollback is due.
        begun = false;
        if (!c->commitTrans()) throw DbError(c->lastErrorNumber(), c->lastErrorText());
        return true;
    } catch (const DbError &e) {
        // The null check matters because need throws for a null connection inside this try block.
        if (begun || (c && c->inTransaction())) c->rollbackTrans();
        WriteTextLog(0, QStringLiteral("%1 %2 %3").arg(what).arg(e.number).arg(e.text.simplified()));
        return false;
    }
}

// Header and list row share a transaction, so a header is not queued without its list row. Kind 1
// selects the On tables, which SendCstOnData empties, and another value the Off tables, which it
// does not read.
bool queue(qint16 kind)
{
    return inTransaction(gAdoPos, kind == 1 ? QStringLiteral("PanChitOn") : QStringLiteral("PanChitOff"), [kind] {
        WritePanChitOnOff(kind);
        WritePanListOnOff(kind);
    });
}

// The copy is lost for the central database: the cashier is told and the chit is kept in the text log.
void tellLost()
{
    const PanChitOnRow &h = gtPanChitTs;
    const PanListOnRow &l = gtPanListTs;
    // Keeps date, chit number, till number, customer key, PctHab, and the list row's PclGum01 and
    // PclGum02, so the sale can be traced from the log.
    WriteTextLog(0, QStringLiteral("통합포인트 기록실패 %1,%2,%3,%4,%5,%6,%7")
                        .arg(h.PctDate)
                        .arg(h.PctChtNo)
                        .arg(h.PctPosNo)
                        .arg(h.PctCSTKey.toString(), h.PctHab.toString(), l.PclGum01.toString(), l.PclGum02.toString()));
    MsgBox(QStringLiteral("기록중 오류발생...... !"), vbOKOnly, QStringLiteral("확인"));
}

} // namespace

// These four open no transaction of their own and let DbError through; the callers below run them
// inside inTransaction.
void WritePanChitTs() { writeChit(gAdoTs, centralTable("PanChitT")); }
void WritePanListTs() { writeList(gAdoTs, centralTable("PanListT")); }
void WritePanChitOnOff(qint16 kind) { writeChit(gAdoPos, kind == 1 ? QStringLiteral("PanChitOn") : QStringLiteral("PanChitOff")); }
void WritePanListOnOff(qint16 kind) { writeList(gAdoPos, kind == 1 ? QStringLiteral("PanListOn") : QStringLiteral("PanListOff")); }

void UpdateTsCstCode()
{
    // The same increments as the shop's own customer update; counts are whole numbers.
    const CstCodeRow &c = gtCstCodeTs;
    // The increments are now minus stored, so a total that went from 3000 to 2500 adds -500.
    // CcdLpdate is the exception: it is overwritten with the new date.
    const auto money = [](Currency v) { return QVariant::fromValue(v); };
    exec(gAdoTs, SqlStatement(QStringLiteral("Update CstCode Set CcdLpdate=?, CcdTcnt=COALESCE(CcdTcnt,0)+?, CcdTkemra=COALESCE(CcdTkemra,0)+?,"
                                             " CcdTjumsu=COALESCE(CcdTjumsu,0)+?, CcdCnt=COALESCE(CcdCnt,0)+?,"
                                             " CcdKemra=COALESCE(CcdKemra,0)+?, CcdJumsu=COALESCE(CcdJumsu,0)+? Where CcdKey=?"),
                              {c.CcdLpdate, (c.CcdTcnt - c.stored.CcdTcnt).toLong(), money(c.CcdTkemra - c.stored.CcdTkemra),
                               money(c.CcdTjumsu - c.stored.CcdTjumsu), (c.CcdCnt - c.stored.CcdCnt).toLong(),
                               money(c.CcdKemra - c.stored.CcdKemra), money(c.CcdJumsu - c.stored.CcdJumsu), money(c.CcdKey)}));
}

void WriteCstTsChit(qint16 rewrite)
{
    // Set before either attempt, because the central write and the queue fallback both read it.
    giCstTsRewrite = rewrite;
    // The three steps commit together. After a failure the central totals are rolled back as well,
    // so the queued copy can add the sale later without counting it twice.
    if (inTransaction(gAdoTs, QStringLiteral("PanChitT"), [] {
            const BooksCopy copy(BooksCopyKind::CentralSend, {gAdoTs});
            WritePanChitTs();
            WritePanListTs();
            UpdateTsCstCode();
        }))
        return;
    // Sent later by the queue, which adds the sale to the central totals then.
    if (!queue(1)) tellLost();
}

// Queues the sale directly, without trying the central database first.
void WriteCstOnChit(qint16 rewrite)
{
    giCstTsRewrite = rewrite;
    if (!queue(1)) tellLost();
}

void WriteCstOffChit(qint16 rewrite)
{
    giCstTsRewrite = rewrite;
    // Kind 2 puts the copy into PanChitOff and PanListOff.
    if (!queue(2)) tellLost();
}
