#include "records/tem_data.h"

#include <QSet>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/rows/books_door.h"
#include "records/row_image.h"

using rowimage::bind;

namespace {

constexpr int kTemNoAttempts = 100;

void failWith(DbConnection &db) { throw DbError(db.lastErrorNumber(), db.lastErrorText()); }

// The first number from the row's own upward that no summary of its day uses.
qint32 firstFreeTemNo(const TemDataRow &row)
{
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TemChtNo From TemData Where TemYear=? And TemMon=? And TemDay=?"),
                                        {bind(row.TemYear), bind(row.TemMon), bind(row.TemDay)}));
    QSet<qint32> used;
    for (; !rs->eof(); rs->moveNext()) used.insert(gcVal(rs->field(0)).toLong());
    CloseRs(rs);
    qint32 no = row.TemChtNo;
    while (used.contains(no)) ++no;
    return no;
}

bool temNoTaken(const TemDataRow &row)
{
    RsPtr rs;
    const qint32 n = glOpenRs(gAdoMain, rs,
                              SqlStatement(QStringLiteral("Select TemChtNo From TemData Where TemYear=? And TemMon=? And TemDay=? And TemChtNo=?"),
                                           {bind(row.TemYear), bind(row.TemMon), bind(row.TemDay), bind(row.TemChtNo)}));
    CloseRs(rs);
    return n > 0;
}

} // namespace

qint32 SaveTemData()
{
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    DbConnection &db = *gAdoMain;
    TemDataRow row = gtTemData;
    const BooksCopy closing(BooksCopyKind::Closing, {gAdoMain});
    // Nothing reserves the number: another counter closing at the same moment may store it between the read
    // and the insert. Its key then refuses this row, which takes the next free number. Inside a transaction
    // each try runs under a savepoint, so the refusal leaves the transaction usable.
    const bool guarded = db.inTransaction();
    const QString sp = QStringLiteral("vk_tem_no");
    for (int attempt = 1;; ++attempt) {
        row.TemChtNo = firstFreeTemNo(row);
        if (guarded && !db.savepoint(sp)) failWith(db);
        if (db.execute(row.insertSql())) {
            if (guarded) db.releaseSavepointLater(sp);
            return row.TemChtNo;
        }
        const DbError refusal(db.lastErrorNumber(), db.lastErrorText());
        if (guarded && (!db.rollbackToSavepoint(sp) || !db.releaseSavepoint(sp))) throw refusal;
        if (attempt >= kTemNoAttempts || !temNoTaken(row)) throw refusal;
    }
}

void DeleteTemData(qint32 chtNo)
{
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    const TemDataRow &d = gtTemData;
    const SqlStatement del(QStringLiteral("Delete From TemData Where TemYear=? And TemMon=? And TemDay=? And TemDate=? And TemChtNo=?"),
                           {bind(d.TemYear), bind(d.TemMon), bind(d.TemDay), bind(d.TemDate), bind(chtNo)});
    const BooksCopy closing(BooksCopyKind::Closing, {gAdoMain});
    if (!gAdoMain->execute(del)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}
