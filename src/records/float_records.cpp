/*
 * Writes the cashier's float, its log and the saved closings to the terminal database. The row
 * types build their own INSERT statements, and run executes a statement on gAdoPos and turns a
 * failure into a DbError. Every writing operation first creates a DrawerTransaction, runs its
 * statements and calls commit last; an exception in between leaves the function and the destructor
 * rolls back. WriteInitGum and WriteShiftClose take their rows from the shared images, which the
 * caller fills beforehand, while the deposit functions and SavedClosingWrite use only what they
 * are given.
 */
#include "records/float_records.h"

#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/chit_marks.h"
#include "records/rows/books_door.h"
#include "records/tem_data.h"

#include <optional>

using rowimage::bind;

// The field list is expanded twice, once for the names and once for the values, so both keep the
// same order. A field added to the list in the header reaches the struct and the INSERT together,
// and the table then needs that column too.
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

// These builders read the shared images at the moment of the call, so a field set afterwards is
// not in the statement.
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

namespace {

// The exception is what undoes the earlier statements: it ends the caller's DrawerTransaction
// before commit.
void run(const SqlStatement &st)
{
    if (!gAdoPos->execute(st)) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
}

// One transaction on gAdoPos under the door named: committed by commit(), else rolled back when it goes.
class DrawerTransaction {
public:
    explicit DrawerTransaction(BooksCopyKind kind)
    {
        if (!gAdoPos) throw DbError(-1, QStringLiteral("The database connection is not open."));
        if (!gAdoPos->beginTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
        m_open = true;
        try {
            m_door.emplace(QList<DbConn>{gAdoPos}, kind);
        } catch (...) {
            // A constructor that throws gets no destructor call, so the transaction just begun has
            // to be rolled back here.
            gAdoPos->rollbackTrans();
            m_open = false;
            throw;
        }
    }
    ~DrawerTransaction()
    {
        // The door closes before the rollback, the reverse of the constructor's order. Left to the
        // member's own destruction, it would close after it.
        m_door.reset();
        if (m_open) gAdoPos->rollbackTrans();
    }
    DrawerTransaction(const DrawerTransaction &) = delete;
    DrawerTransaction &operator=(const DrawerTransaction &) = delete;
    void commit()
    {
        // From here on the destructor does not roll back. The door stays open during the commit
        // and closes when the object goes.
        m_open = false;
        if (!gAdoPos->commitTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
    }

private:
    // True while a rollback is still owed.
    bool m_open = false;
    std::optional<BooksDoor> m_door;
};

} // namespace

qint16 giNextFloatLogSeq(const QString &intDate, qint16 posNo)
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select Max(IntSeqNo) As IntSeqNo From InitGumLog Where IntDate=? And IntPosNo=?"),
                                       {intDate, int(posNo)}));
    // Max over no rows still gives one row, with a null in it, so the row count alone does not
    // tell the first entry. A highest number of 4 gives 5.
    const qint16 next = qint16(rs->rowCount() > 0 ? gcVal(rs->field(0)).toLong() + 1 : 1);
    CloseRs(rs);
    return next;
}

// The delete comes first so that the cashier has one open float afterwards; if there was none, it
// removes nothing and the insert goes on.
void WriteInitGum()
{
    DrawerTransaction t(BooksCopyKind::Float);
    run(gsInitGumDelSql());
    run(gsInitGumInsSql());
    // The number is read inside the transaction and put into the image before the INSERT is built
    // from it.
    gtInitGumLog.IntSeqNo = giNextFloatLogSeq(gtInitGumLog.IntDate, gtInitGumLog.IntPosNo);
    run(gsInitGumLogInsSql());
    t.commit();
}

// Takes every figure from d and leaves gtInitGumLog alone, so a row being prepared there is not
// disturbed.
void WriteMidGumLog(const MidGumDeposit &d)
{
    DrawerTransaction t(BooksCopyKind::Float);
    const qint16 seq = giNextFloatLogSeq(d.workDate, d.posNo);
    const auto money = [](Currency c) { return QVariant::fromValue(c); };
    run(SqlStatement(QStringLiteral("Insert Into InitGumLog (IntYear, IntMon, IntDay, IntDate, IntSeqNo,"
                                    " IntPosNo, IntPsnKey, IntInitGum, IntHab, IntNGum, IntMidGum,"
                                    " IntWrtDate, IntWrtTime, IntGuBun, IntGuBun1)"
                                    " Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 2)"),
                     {int(d.year), int(d.mon), int(d.day), d.workDate, int(seq), int(d.posNo), money(d.psnKey), money(d.initGum),
                      money(d.hab), money(d.nowGum), money(d.amount), d.wrtDate, d.wrtTime}));
    t.commit();
}

// The row stays in the log, so its number is not given again: after 1, 2 and a cancelled 3 the
// next is 4. Mark 3 also keeps it out of the update in WriteShiftClose, which takes only null and
// 2.
void CancelMidGum(const QString &intDate, qint16 posNo, Currency psnKey, qint32 seqNo)
{
    DrawerTransaction t(BooksCopyKind::Float);
    run(SqlStatement(QStringLiteral("Update InitGumLog Set IntGuBun1=3 Where IntDate=? And IntPosNo=? And IntPsnKey=? And IntSeqNo=?"),
                     {intDate, int(posNo), QVariant::fromValue(psnKey), seqNo}));
    t.commit();
}

// The callback runs inside the open transaction, so even step 5 comes before the commit and does
// not mean that the closing is stored. If it throws, everything is rolled back.
void WriteShiftClose(bool withSummary, qint32 &temNo, const QList<qint16> &months, const std::function<void(int)> &after)
{
    const auto step = [&](int n) {
        if (after) after(n);
    };
    DrawerTransaction t(BooksCopyKind::Closing);
    // temNo is set before the commit; after an exception it may hold the number of a summary that
    // was rolled back. Without a summary it keeps the caller's value, and step 1 is reported all
    // the same.
    if (withSummary) temNo = SaveTemData();
    step(1);
    run(gsInitGumDelSql());
    step(2);
    MarkCashierChitsClosed(months, gcLogPsnKey);
    step(3);
    gtInitGumLog.IntSeqNo = giNextFloatLogSeq(gtInitGumLog.IntDate, gtInitGumLog.IntPosNo);
    run(gsInitGumLogInsSql());
    step(4);
    // Neither date nor terminal limits this, so the cashier's open deposits of earlier days are
    // closed as well. A closing row logged above with mark 0 is not touched.
    run(SqlStatement(QStringLiteral("Update InitGumLog Set IntGuBun1=1 Where IntPsnKey=? And (IntGuBun1 Is Null Or IntGuBun1=2)"),
                     {QVariant::fromValue(gcLogPsnKey)}));
    step(5);
    t.commit();
}

// Holds the transaction out of the header's sight, since DrawerTransaction is known only in this
// source file.
struct SavedClosingWrite::Open {
    DrawerTransaction t{BooksCopyKind::SavedClosing};
};

SavedClosingWrite::SavedClosingWrite() : m_open(std::make_unique<Open>()) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Open to delete it.
// Without a commit this is where the rollback happens.
SavedClosingWrite::~SavedClosingWrite() = default;

// The inserts do not name m_open; they belong to its transaction because run uses the same
// connection, gAdoPos. One that fails throws but ends nothing itself, so the rollback comes when
// the writer is destroyed.
void SavedClosingWrite::insert(const TemChitRow &row) { run(row.insertSql()); }
void SavedClosingWrite::insert(const TemDetailRow &row) { run(row.insertSql()); }
void SavedClosingWrite::insert(const TemInitGumRow &row) { run(row.insertSql()); }
void SavedClosingWrite::commit() { m_open->t.commit(); }
