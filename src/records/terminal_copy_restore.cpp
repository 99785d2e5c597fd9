/*
 * Finds sales of this terminal that the shop database holds and the terminal database lacks, and
 * writes them back to the terminal. Both entry points pass a date filter to restoreIn, which
 * matches the chits of one month table by signature and calls restore for each shop chit left
 * without a copy. Each sale is written in a transaction of its own on gAdoPos, while gAdoMain is
 * only read for chit rows. When the two connections do not lead to two different databases,
 * nothing is done.
 */
#include "records/terminal_copy_restore.h"


#include <QHash>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/chit_numbering.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"

namespace {

void fail(const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); }

// What a sale and its terminal copy share whatever number the copy was given.
QString signature(const PanChitRow &c)
{
    // The chit number is left out because restore may store the copy under another one; trimming
    // keeps padding blanks from making a copy look missing.
    return QStringList{c.PctDate, c.PctWrtdate.trimmed(), c.PctWrttime.trimmed(), c.PctHab.toString(), c.PctPsnKey.toString(),
                       QString::number(c.PctPosNo)}
        .join(u'|');
}

// This terminal's chits of table that where (with its values) selects.
QVector<PanChitRow> chits(const DbConn &conn, const QString &table, const QString &where, QVariantList values)
{
    QVector<PanChitRow> out;
    RsPtr rs;
    // The PctPosNo placeholder stands last in the statement, so the values for where must come
    // before it.
    values << giSetPosNo;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From %1 Where %2 And PctPosNo=? Order By PctDate, PctChtNo").arg(table, where), values));
    for (; !rs->eof(); rs->moveNext()) {
        PanChitRow r;
        r.fromRow(*rs);
        out << r;
    }
    CloseRs(rs);
    return out;
}

// Counts up from the shop's number until no chit of that date on the terminal has it: from 12,
// with 12 and 13 taken, it returns 14.
qint32 freeNumber(const QString &table, const QString &date, qint32 from)
{
    qint32 no = from;
    for (;;) {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctDate=? And PctChtNo=?").arg(table), {date, no}));
        CloseRs(rs);
        if (n == 0) return no;
        ++no;
    }
}

// Copies the header, goods, list and card rows of one shop sale. They are read by the shop's
// number and inserted under the number free on the terminal, so the two may differ.
void restore(const QString &sfx, const PanChitRow &shop)
{
    const QString tChit = QStringLiteral("PanChitT") + sfx;
    const qint32 no = freeNumber(tChit, shop.PctDate, shop.PctChtNo);
    const QVariantList key{shop.PctDate, shop.PctChtNo};
    if (!gAdoPos->beginTrans()) fail(gAdoPos);
    try {
        // Held until the try block ends, so it spans each insert and the commit; on an exception
        // it is gone before the rollback runs.
        const BooksCopy copy(BooksCopyKind::Restore, {gAdoPos});
        PanChitRow c = shop;
        c.PctChtNo = no;
        // The row came from the shop, so the copy is marked as already sent.
        c.PctJunsong = 1;
        if (!gAdoPos->execute(c.insertSql(tChit))) fail(gAdoPos);
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanGods%1 Where PcgDate=? And PcgChtNo=? Order By PcgSeqNo").arg(sfx), key));
        for (; !rs->eof(); rs->moveNext()) {
            PanGodsLine l;
            l.fromRow(*rs);
            l.PcgJunsong = 1;
            if (!gAdoPos->execute(l.insertSql(QStringLiteral("PanGodsT") + sfx, no))) fail(gAdoPos);
        }
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanList%1 Where PclDate=? And PclChtNo=?").arg(sfx), key));
        for (; !rs->eof(); rs->moveNext()) {
            PanListRow l;
            l.fromRow(*rs);
            l.PclChtNo = no;
            if (!gAdoPos->execute(l.insertSql(QStringLiteral("PanListT") + sfx))) fail(gAdoPos);
        }
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanCard%1 Where PcdDate=? And PcdChtNo=?").arg(sfx), key));
        for (; !rs->eof(); rs->moveNext()) {
            PanCardSlot s;
            s.fromRow(*rs);
            s.PcdChtNo = no;
            if (!gAdoPos->execute(s.insertSql(QStringLiteral("PanCardT") + sfx))) fail(gAdoPos);
        }
        CloseRs(rs);
        if (!gAdoPos->commitTrans()) fail(gAdoPos);
    } catch (...) {
        while (gAdoPos->inTransaction()) gAdoPos->rollbackTrans();
        // Ends the whole run, since no caller here catches it. Sales restored earlier have their
        // own commits and stay.
        throw;
    }
}

// True when there are not two separate databases to compare: a connection is missing, or both are
// one object or report one identity. The null tests must stay first, as the later ones dereference
// both.
bool apart() { return !gAdoMain || !gAdoPos || gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity(); }

// Restores the copies missing in the month of yymm among the chits where selects.
int restoreIn(qint16 yymm, const QString &where, const QVariantList &values)
{
    const QString sfx = gsMonTableSuffix(yymm);
    if (!giTableExists(gAdoMain, QStringLiteral("PanChit") + sfx)) return 0;
    // Must come before the terminal's chits are read, because that query names the month's table.
    CreateMonTables(yymm);

    // Copies present, by what they share with their sale.
    QHash<QString, int> copies;
    for (const PanChitRow &t : chits(gAdoPos, QStringLiteral("PanChitT") + sfx, where, values)) ++copies[signature(t)];
    int restored = 0;
    for (const PanChitRow &s : chits(gAdoMain, QStringLiteral("PanChit") + sfx, where, values)) {
        // Copies are counted, not just noted: with two shop sales of one signature and a single
        // copy, the first uses up the copy and the second is restored. An unknown signature starts
        // at 0.
        int &left = copies[signature(s)];
        if (left > 0) {
            --left;
            continue;
        }
        restore(sfx, s);
        ++restored;
    }
    return restored;
}

const QString kRestoredUpTo = QStringLiteral("gsCopyRestoreDate");

} // namespace

int RestoreTerminalCopies(const QDate &day)
{
    if (apart()) return 0;
    return restoreIn(giYyMm(qint16(day.year()), qint16(day.month())), QStringLiteral("PctDate=?"),
                     {day.toString(QStringLiteral("yyyyMMdd"))});
}

int RestoreMissingTerminalCopies()
{
    if (apart()) return 0;
    const QDate today = gfPosClock().date();
    QDate from(today.year(), today.month(), 1);
    from = from.addMonths(-1);
    const QDate last = QDate::fromString(GetPosSetting(kRestoredUpTo), QStringLiteral("yyyyMMdd"));
    // On 2026-03-14 the run starts at 2026-02-01; a last run on 2025-12-20 moves the start back to
    // 2025-12-01. Keeping to the first of a month lets the loop reach the current month on any
    // day.
    if (last.isValid() && last < from) from = QDate(last.year(), last.month(), 1);
    // Months the purge has emptied on the terminal keep their sales in the shop only.
    const qint16 cutYear = qint16(glRegInt(QStringLiteral("PosKemraDelYear")));
    const qint16 cutMon = qint16(glRegInt(QStringLiteral("PosKemraDelMon")));
    const QDate cut = cutYear != 0 && cutMon >= 1 && cutMon <= 12 ? QDate(cutYear, cutMon, 1) : QDate();
    int restored = 0;
    for (QDate m = from; m <= today; m = m.addMonths(1)) {
        // The cut-off month itself is skipped too: a cut of January 2026 lets the run begin with
        // February. Without a valid cut no month is skipped.
        if (cut.isValid() && m <= cut) continue;
        restored += restoreIn(giYyMm(qint16(m.year()), qint16(m.month())), QStringLiteral("PctYear=? And PctMon=?"), {m.year(), m.month()});
    }
    // Reached only when no month threw, so after a failure the old date stands and the next run
    // covers the same months again.
    SavePosSetting(kRestoredUpTo, today.toString(QStringLiteral("yyyyMMdd")));
    return restored;
}
