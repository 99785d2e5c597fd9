// Marks on stored chits that move no money.
#include "records/chit_marks.h"

#include <utility>

#include "foundation/database.h"
#include "foundation/sql_statement.h"
#include "records/rows/books_door.h"
#include "schema/table_creation.h"

// Both sets of updates are prepared first and run once the transactions are open. The shop rows
// are found by h's date and number and the terminal rows by t's, because the two copies can be
// stored under different numbers.
void WriteOneMoaStatus(const PanChitRow &h, const PanChitRow &t, qint16 yymm, qint16 status, bool withMember, qint32 head, qint32 tail)
{
    // When both handles are the same connection a second beginTrans would hit the transaction
    // already open, so one transaction then covers both sets of tables.
    const bool shared = gAdoMain == gAdoPos;
    QList<std::pair<const DbConn *, SqlStatement>> steps;
    auto add = [&](const DbConn &c, const QString &suffix, const PanChitRow &k) {
        steps.append({&c, SqlStatement(QStringLiteral("Update %1 Set PctSss1=? Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?")
                                           .arg(gsMonTableName(QString(), QStringLiteral("PanChit") + suffix, yymm)),
                                       {status, k.PctYear, k.PctMon, k.PctDay, k.PctChtNo})});
        // Without a member the payment and goods rows stay untouched, so one connection gets one
        // statement instead of three.
        if (!withMember) return;
        steps.append({&c, SqlStatement(QStringLiteral("Update %1 Set PclSss3=?, PclSss4=? Where PclYear=? And PclMon=? And PclDay=? And PclChtNo=?")
                                           .arg(gsMonTableName(QString(), QStringLiteral("PanList") + suffix, yymm)),
                                       {head, tail, k.PctYear, k.PctMon, k.PctDay, k.PctChtNo})});
        steps.append({&c, SqlStatement(QStringLiteral("Update %1 Set PcgSss3=?, PcgSss4=? Where PcgYear=? And PcgMon=? And PcgDay=? And PcgChtNo=?")
                                           .arg(gsMonTableName(QString(), QStringLiteral("PanGods") + suffix, yymm)),
                                       {head, tail, k.PctYear, k.PctMon, k.PctDay, k.PctChtNo})});
    };
    add(gAdoMain, QString(), h);
    add(gAdoPos, QStringLiteral("T"), t);
    bool mainOpen = false, posOpen = false;
    try {
        if (!gAdoMain->beginTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        mainOpen = true;
        if (!shared) {
            if (!gAdoPos->beginTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
            posOpen = true;
        }
        const BooksCopy marks(BooksCopyKind::ChitMarks, {gAdoMain, gAdoPos});
        for (const auto &[conn, st] : steps) {
            int rows = 0;
            if (!(*conn)->execute(st, &rows)) throw DbError((*conn)->lastErrorNumber(), (*conn)->lastErrorText());
        }
        // The flag is cleared before the commit, so a failed commit is not followed by a rollback
        // of the same transaction, while a terminal transaction still open is rolled back below.
        mainOpen = false;
        if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (posOpen) {
            posOpen = false;
            if (!gAdoPos->commitTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
        }
    } catch (...) {
        if (mainOpen) gAdoMain->rollbackTrans();
        if (posOpen) gAdoPos->rollbackTrans();
        throw;
    }
}

// Opens no transaction of its own: a failing update throws and leaves the undoing to the caller.
// The rows are chosen by cashier and month table alone, whatever their day or present mark, so
// running it again sets the same values.
void MarkCashierChitsClosed(const QList<qint16> &months, Currency psnKey)
{
    auto run = [](const SqlStatement &st) {
        if (!gAdoPos->execute(st)) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
    };
    const BooksCopy closing(BooksCopyKind::Closing, {gAdoPos});
    for (qint16 m : months) {
        run(SqlStatement(QStringLiteral("Update %1 Set PctSss3=1 Where PctPsnKey=?").arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), m)),
                         {QVariant::fromValue(psnKey)}));
        run(SqlStatement(QStringLiteral("Update %1 Set PclSss1=1 Where PclPsnKey=?").arg(gsMonTableName(QString(), QStringLiteral("PanListT"), m)),
                         {QVariant::fromValue(psnKey)}));
    }
}
