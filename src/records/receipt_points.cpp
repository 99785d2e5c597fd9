// The receipt points' writer.
#include "records/receipt_points.h"

#include <QDateTime>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h" // gfPosClock
#include "records/customer_search.h"
#include "records/money_gate.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"
#include "records/rows/books_door.h"
#include "records/rows/customer_rows.h"
#include "schema/table_creation.h"

// Walks the list beside a counter and stops at the first mismatch: 1, 2, 4 gives 3, an empty list
// gives 1, and 1, 2, 3 gives 4. The numbers must be in ascending order, or a number in use could
// be returned.
qint32 glFirstFreeEntry(const QList<qint32> &taken)
{
    qint32 i = 1;
    for (qint32 n : taken) {
        if (n != i) return i;
        ++i;
    }
    return i;
}

// The chit is locked and checked first, then marked with the customer; after that the customer's
// totals are raised and a ledger entry records the balances before and after. The chit is always
// on gAdoMain, while the customer and ledger are on gAdoTs when TsMode is 1.
QString gsPaddWrite(const PaddValues &v)
{
    const QDateTime now = gfPosClock();
    const QString today = now.date().toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.time().toString(QStringLiteral("HHmmss"));
    const QString gods = gsCutByte(QStringLiteral("고객점수추가(영수증)"), 30);
    // Login and name are cut to 10 bytes each, so with the brackets the text takes at most 22 of
    // its 30 bytes.
    const QString psn = gsCutByte(gsTrim(gsCutByte(gsLogID, 10)) + u'(' + gsTrim(gsCutByte(gsLogPsnName, 10)) + u')', 30);
    const QString bigo = gsCutByte(QStringLiteral("Pos[") + QString::number(giLogPosNo) + u']', 30);
    const bool central = v.TsMode == 1;
    const DbConn &cst = central ? gAdoTs : gAdoMain;
    // Both handles can be the same connection even in central mode; then the one transaction on
    // gAdoMain covers everything and no second one is begun.
    const bool two = central && gAdoTs != gAdoMain;
    const qint16 yymm = giYyMm(v.PanYear, v.PanMon);
    // Only the central ledger is split by month, and its table is chosen by the chit's month;
    // CstWnjg is a single table.
    const QString ledger = central ? gsMonTableName(QString(), QStringLiteral("CstWnjgT"), yymm) : QStringLiteral("CstWnjg");
    // These tell the handler at the end which transactions are still open and need rolling back.
    bool mainOpen = false, tsOpen = false;
    auto fail = [](const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); };
    try {
        if (!gAdoMain->beginTrans()) fail(gAdoMain);
        mainOpen = true;
        if (two) {
            if (!gAdoTs->beginTrans()) fail(gAdoTs);
            tsOpen = true;
        }
        // Opened after the transactions have begun, because a door opened inside a transaction
        // lasts for that transaction. A connection given twice is opened once.
        const BooksDoor door({gAdoMain, cst}, BooksCopyKind::Money);
        const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
        const QVariantList chitKey{v.PanYear, v.PanMon, v.PanDay, v.PanChtNo};
        // Asked again with the chit written to itself, so that a return or another counter's points stored
        // meanwhile are seen.
        if (!gAdoMain->execute(SqlStatement(QStringLiteral("Update %1 Set PctCstKey=PctCstKey Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?")
                                                .arg(chits),
                                            chitKey)))
            fail(gAdoMain);
        QString refusal = gtPointsAttachRefusal(gAdoMain, ReturnedChit{gsDate8(v.PanYear, v.PanMon, v.PanDay), v.PanChtNo}).text;
        if (refusal.isEmpty()) {
            RsPtr rs;
            // A customer key other than zero means the chit already has its customer, so the same
            // receipt cannot bring points twice.
            if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctCstKey From %1 Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?").arg(chits),
                                                    chitKey))
                    > 0
                && !gcVal(rs->field(0)).isZero())
                refusal = QStringLiteral("* 이미 등록한 전표입니다 ..... !");
            CloseRs(rs);
        }
        // A refusal is an ordinary answer: both transactions are undone and the text goes back to
        // the cashier without a failure being logged.
        if (!refusal.isEmpty()) {
            gAdoMain->rollbackTrans();
            if (tsOpen) gAdoTs->rollbackTrans();
            return refusal;
        }
        if (!gAdoMain->execute(SqlStatement(QStringLiteral("Update %1 Set PctCstKey=? Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?").arg(chits),
                                            QVariantList{QVariant::fromValue(v.CstKey)} + chitKey)))
            fail(gAdoMain);
        RsPtr rs;
        // The chit is already marked at this point, so a customer who is gone needs the rollback
        // to take that mark off again.
        if (glOpenRs(cst, rs, SqlStatement(QStringLiteral("Select CcdTkemra, CcdTjumsu, CcdKemra, CcdJumsu From CstCode Where CcdKey=?"),
                                           {QVariant::fromValue(v.CstKey)}))
            == 0) {
            CloseRs(rs);
            if (mainOpen) gAdoMain->rollbackTrans();
            if (tsOpen) gAdoTs->rollbackTrans();
            return QStringLiteral("* 기록 중 오류발생...... !");
        }
        const Currency tk = gcVal(rs->field(0)), tj = gcVal(rs->field(1)), k = gcVal(rs->field(2)), j = gcVal(rs->field(3));
        CloseRs(rs);
        // Cumulative totals take only what adds; a returned sale lowers the balance alone.
        const Currency ntk = v.CstGum > Currency() ? tk + v.CstGum : tk;
        // With a cumulative 500 points and a balance of 200, a change of -50 leaves the cumulative
        // figure at 500 and the balance at 150.
        const Currency ntj = v.CstPoint > Currency() ? tj + v.CstPoint : tj;
        const Currency nk = k + v.CstGum, nj = j + v.CstPoint;
        if (!cst->execute(SqlStatement(QStringLiteral("Update CstCode Set CcdTkemra=?, CcdTjumsu=?, CcdKemra=?, CcdJumsu=? Where CcdKey=?"),
                                       {QVariant::fromValue(ntk), QVariant::fromValue(ntj), QVariant::fromValue(nk), QVariant::fromValue(nj),
                                        QVariant::fromValue(v.CstKey)})))
            fail(cst);
        // The numbers are taken from the same text that goes into CwjDate, so the two forms of the
        // date cannot differ: 20210305 gives 2021, 3 and 5.
        const qint16 y = qint16(today.left(4).toInt()), m = qint16(today.mid(4, 2).toInt()), d = qint16(today.mid(6, 2).toInt());
        // The other sort columns are fixed by the condition, so the rows come in order of
        // CwjChtNo, as glFirstFreeEntry needs.
        glOpenRs(cst, rs, SqlStatement(QStringLiteral("Select CwjChtNo From %1 Where CwjKey=? And CwjYear=? And CwjMon=? And CwjDay=? Order By CwjKey, CwjYear, CwjMon, CwjDay, CwjChtNo")
                                           .arg(ledger),
                                       {QVariant::fromValue(v.CstKey), y, m, d}));
        QList<qint32> taken;
        for (; !rs->eof(); rs->moveNext()) taken << qint32(gcVal(rs->field(0)).toLong());
        CloseRs(rs);
        const qint32 entry = glFirstFreeEntry(taken);
        // Columns and values are built side by side and matched by position alone; a column added
        // to one list needs its value at the same place in the other.
        QString cols = QStringLiteral("CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,");
        QVariantList vals{QVariant::fromValue(v.CstKey), y, m, d, today};
        // The central ledger entry also carries this store's number, right after the date in both
        // lists.
        if (central) {
            cols += QStringLiteral("CwjComNo,");
            vals << giSupTrsNo;
        }
        cols += QStringLiteral("CwjChtNo,CwjGdsKey,CwjGods,CwjPsn,CwjYkemra,CwjYJumsu,CwjRKemra,CwjKemra,CwjJumsu,CwjNkemra,CwjNJumsu,"
                               "CwjWrtdate,CwjWrtTime,CwjBigo,CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5");
        // k and j are the balances before the change, nk and nj those after it. CwjSss1 is 1 for
        // points from a receipt; SaveCstEdit writes 3 for a manual change.
        vals << entry << 0 << gods << psn << QVariant::fromValue(k) << QVariant::fromValue(j) << 0 << QVariant::fromValue(v.CstGum)
             << QVariant::fromValue(v.CstPoint) << QVariant::fromValue(nk) << QVariant::fromValue(nj) << today << time << bigo << 1 << 0 << 0 << 0 << 0;
        QStringList marks;
        for (int i = 0; i < vals.size(); ++i) marks << QStringLiteral("?");
        if (!cst->execute(SqlStatement(QStringLiteral("Insert into %1 (%2) Values(%3)").arg(ledger, cols, marks.join(u',')), vals))) fail(cst);
        // Each flag is lowered before its commit, so the handler rolls back only what has not yet
        // tried to commit. If the commit on gAdoMain fails, the central transaction is still open
        // and is undone there.
        mainOpen = false;
        if (!gAdoMain->commitTrans()) fail(gAdoMain);
        if (tsOpen) {
            tsOpen = false;
            if (!gAdoTs->commitTrans()) fail(gAdoTs);
        }
    } catch (const DbError &e) {
        if (mainOpen) gAdoMain->rollbackTrans();
        if (tsOpen) gAdoTs->rollbackTrans();
        LogFailure(QStringLiteral("고객점수 추가 실패"), DbFailure::fromError(e, QStringLiteral("gsPaddWrite")));
        return QStringLiteral("* 기록 중 오류발생...... !\n") + gsFailureCause(DbFailure::fromError(e));
    }
    return {};
}

QString gsCstEditLedger(qint16 tsState)
{
    return tsState != 0 ? QStringLiteral("CstWnjgT") : QStringLiteral("CstWnjg");
}

namespace {

using rowimage::bind;

// Turns a false result into a DbError, so a failed statement reaches the same rollback as any
// other exception.
void must(const DbConn &conn, bool ok)
{
    if (!ok) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

} // namespace

// Works on the customer held in gtCstCode, which the caller must have filled beforehand. Once the
// transaction has begun, no exception leaves this function; each failure becomes false.
bool SaveCstEdit(const DbConn &conn, Currency addPoints, Currency addAmount)
{
    if (!conn) return false;
    const bool central = giTsState != 0;
    const QString ledger = gsCstEditLedger(giTsState);
    const QDateTime now = gfPosClock();
    const QString d = now.toString(QStringLiteral("yyyyMMdd"));
    const QString h = now.toString(QStringLiteral("HHmmss"));
    if (!conn->beginTrans()) return false;
    try {
        const BooksDoor door({conn}, BooksCopyKind::Money);
        RsPtr rs;
        // The balances for the ledger entry are read from the stored row inside the transaction,
        // not taken from gtCstCode.
        if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdKemra, CcdJumsu From CstCode Where CcdKey=?"),
                                            {bind(gtCstCode.CcdKey)}))
            <= 0) {
            CloseRs(rs);
            conn->rollbackTrans();
            return false;
        }
        const Currency yK = gcVal(rs->field(0));
        const Currency yJ = gcVal(rs->field(1));
        CloseRs(rs);

        // The lowest free entry number of the customer and day (centrally among this store's entries).
        SqlStatement seek(QStringLiteral("Select CwjChtNo From ") + ledger + QStringLiteral(" Where CwjKey=? And CwjDate=?"),
                          {bind(gtCstCode.CcdKey), d});
        // Other stores write to the same central ledger, so only entries with this store's number
        // count when a free one is sought.
        if (central) {
            seek.sql += QStringLiteral(" And CwjComNo=?");
            seek.values << bind(giSupTrsNo);
        }
        seek.sql += QStringLiteral(" Order by CwjChtNo");
        glOpenRs(conn, rs, seek);
        // Stops at the first gap: 1, 2, 4 gives 3, and a day without entries gives 1. This relies
        // on the order by CwjChtNo.
        qint32 n = 1;
        for (; !rs->eof(); rs->moveNext()) {
            if (gcVal(rs->field(0)).toLong() != n) break;
            ++n;
        }
        CloseRs(rs);

        const QString psn = gsCutByte(gsTrim(gsCutByte(gsLogID, 10)) + u'(' + gsTrim(gsCutByte(gsLogPsnName, 10)) + u')', 30);
        QString cols = QStringLiteral("CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,");
        // All date and time values come from one reading of the clock, so an entry made around
        // midnight does not mix two days.
        QVariantList vals{bind(gtCstCode.CcdKey), now.date().year(), now.date().month(), now.date().day(), d};
        if (central) {
            cols += QStringLiteral("CwjComNo,");
            vals << bind(giSupTrsNo);
        }
        cols += QStringLiteral("CwjChtNo,CwjGdsKey,CwjGods,CwjPsn,CwjYkemra,CwjYJumsu,CwjRKemra,CwjKemra,CwjJumsu,"
                               "CwjNkemra,CwjNJumsu,CwjWrtdate,CwjWrtTime,CwjBigo,CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5");
        // The after balances are the stored ones plus the change: 10,000 with an amount of -2,000
        // is entered as 8,000.
        vals << n << 0 << gsCutByte(QStringLiteral("점수금액추가"), 30) << psn << bind(yK) << bind(yJ) << 0
             << bind(addAmount) << bind(addPoints) << bind(yK + addAmount) << bind(yJ + addPoints) << d << h
             << gsCutByte(QStringLiteral("POS[") + QString::number(giSetPosNo) + u']', 30) << 3 << 0 << 0 << 0 << 0;
        QString marks;
        for (qsizetype i = 0; i < vals.size(); ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        must(conn, conn->execute(SqlStatement(QStringLiteral("Insert into ") + ledger + QStringLiteral(" (") + cols
                                                  + QStringLiteral(") Values (") + marks + u')',
                                              vals)));

        CstCodeRow &c = gtCstCode;
        // Here the change goes into the cumulative totals whatever its sign, while gsPaddWrite
        // adds only positive values to them.
        c.CcdTkemra += addAmount;
        c.CcdTjumsu += addPoints;
        c.CcdKemra += addAmount;
        c.CcdJumsu += addPoints;
        c.CcdLpdate = d;
        // The fields above have to be set before this call, which is given only the connection.
        RunCstCodeUpt(conn);

        // Runs after the additions, so the balances logged are the new ones: 100 points added to
        // 500 are logged as 100 and then 600.
        WritePosLogs(1, kPlgCustomerEdited,
                     c.CcdNo.toString() + u',' + c.CcdName + u',' + gsCyText(addPoints, 0) + u',' + gsCyText(c.CcdJumsu, 0) + u','
                         + gsCyText(addAmount, 0) + u',' + gsCyText(c.CcdKemra, 0) + u',' + QString::number(giSupTrsNo));
        must(conn, conn->commitTrans());
        return true;
    } catch (const std::exception &) {
        // The failure may have come from the commit itself, so the connection is asked whether a
        // transaction is still open.
        if (conn->inTransaction()) conn->rollbackTrans();
        return false;
    } catch (...) {
        if (conn->inTransaction()) conn->rollbackTrans();
        return false;
    }
}
