// The kept credit chit's reads and deletes, and the ledger row of its payment.
#include "records/rows/kept_chit_rows.h"
#include "records/rows/sale_statements.h"

#include <QScopeGuard>
#include <QSet>

#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/sale_lines.h"
#include "records/rows/sale_statements.h"
#include "schema/table_creation.h"

namespace {

// The month tables are named from the global work month, not from the date handed to the functions
// below, so giWorkYear and giWorkMon must already stand at the chit's month.
qint16 workYyMm() { return giYyMm(giWorkYear, giWorkMon); }
QString monTable(const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base), workYyMm()); }

void run(const DbConn &c, const SqlStatement &st)
{
    if (!c->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

} // namespace

// Fills the global chit, list and line images; the result only says what was read. With no
// matching chit, found stays false and the images stay as the clears left them.
KeptChitRead ReadKeptChit(const QString &date, qint32 chtNo, Currency psnKey, qint16 posNo)
{
    KeptChitRead r;
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    const QVariantList key{date, chtNo, QVariant::fromValue(psnKey), posNo};
    // The chit with its list row and its lines, in one read: a row a line.
    const bool lists = giKnownTableExists(gAdoMain, monTable("PanList")) != 0;
    // Null in ListChtNo means the left join found no list row; GodsChtNo tells the same of the
    // lines.
    const QString list = lists ? QStringLiteral(", L.*, L.PclChtNo As ListChtNo") : QString();
    QString from = QStringLiteral(" From %1 C").arg(monTable("PanChit"));
    if (lists)
        from += QStringLiteral(" Left Join %1 L On L.PclDate=C.PctDate And L.PclChtNo=C.PctChtNo And L.PclPsnKey=C.PctPsnKey And L.PclPosNo=C.PctPosNo")
                    .arg(monTable("PanList"));
    // Lines are joined on date and chit number alone. A chit with no lines still yields one row,
    // with GodsChtNo null.
    from += QStringLiteral(" Left Join %1 G On G.PcgDate=C.PctDate And G.PcgChtNo=C.PctChtNo").arg(monTable("PanGods"));
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select C.*%1, G.*, G.PcgChtNo As GodsChtNo%2 Where C.PctDate=? And C.PctChtNo=? And C.PctPsnKey=? "
                                             "And C.PctPosNo=? Order By G.PcgSeqNo")
                                  .arg(list, from),
                              key))
        == 0)
        return r;
    r.found = true;
    MovePanChit(*rs);
    // Tests gtPanChit, so it must follow MovePanChit. A chit with a zero customer key leaves
    // listRead false even where a list row exists.
    if (!gtPanChit.PctCstKey.isZero() && lists && !rs->field(QStringLiteral("ListChtNo")).isNull()) {
        MovePanList(*rs);
        r.listRead = true;
    }
    ClearPanGods();
    // Two list rows would bring each line twice: each line once.
    QSet<qint32> seqs;
    for (int i = 1; !rs->eof() && i <= PanGodsRows::MaxLine; rs->moveNext()) {
        if (rs->field(QStringLiteral("GodsChtNo")).isNull()) continue;
        const qint32 seq = qint32(gcVal(rs->field(QStringLiteral("PcgSeqNo"))).wholeTrunc());
        if (seqs.contains(seq)) continue;
        seqs.insert(seq);
        MovePanGods(*rs, i++);
    }
    return r;
}

// The arguments only pick the PanChitT row; the delete builders are given no key. False means
// PanChitT had no such chit, by which time the gAdoMain deletes have already run. No transaction
// is opened here, so undoing earlier deletes after a throw is up to the caller.
bool gbDeleteKeptChit(const QString &date, qint32 chtNo, Currency psnKey, qint16 posNo)
{
    // The first two travel with the third, which fails with their error should one fail.
    for (const SqlStatement &st : {gsPanChitDelSql(), gsPanGodsDelSql()})
        if (!gAdoMain->executeLater(st, 1)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    run(gAdoMain, gsPanListDelSql());
    RsPtr rs;
    const auto close = qScopeGuard([&] { CloseRs(rs); });
    if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PctDate=? And PctChtNo=? And PctPsnKey=? And PctPosNo=?")
                                               .arg(monTable("PanChitT")),
                                           {date, chtNo, QVariant::fromValue(psnKey), posNo})) == 0)
        return false;
    MovePanChitT(*rs);
    run(gAdoPos, gsPanChitTDelSql());
    run(gAdoPos, gsPanGodsTDelSql());
    run(gAdoPos, gsPanListTDelSql());
    return true;
}

// The balances before the payment are worked back from those after it: PclGum03 of 700 with
// PclGum01 of -300 stores 1000 in CwjYkemra.
void WriteCstWnjgPayIn(const PanChitRow &h, const PanListRow &l)
{
    const QString note = gsCutByte(QStringLiteral("POS[") + QString::number(giSetPosNo) + QStringLiteral("]"), 30);
    const QString psn = gsCutByte(gsTrim(gsCutByte(gsLogID, 10)) + QStringLiteral("(") + gsTrim(gsCutByte(gsLogPsnName, 10))
                                      + QStringLiteral(")"), 30);
    const QString sp = QStringLiteral("cstwnjg");
    const bool sp_ok = gAdoMain->savepoint(sp);
    try {
        // The day's first free entry number of the customer, from 1, found by the insert itself.
        const QVariant key = QVariant::fromValue(h.PctCstKey);
        // Entries 1, 2 and 4 give 3; entries 1 to 3 give 4. A free number 1 needs its own case,
        // since the Min looks only for a gap after an existing entry: it would give null on an
        // empty day and 4 for entries 2 and 3. Key and date are bound again for each subquery, in
        // the order of the question marks.
        const SqlStatement ins(QStringLiteral("Insert into CstWnjg (CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,CwjChtno,CwjGdsKey,CwjGods,CwjPsn,"
                                              "CwjYkemra,CwjYJumsu,CwjRKemra,CwjKemra,CwjJumsu,CwjNkemra,CwjNJumsu,CwjWrtdate,CwjWrtTime,CwjBigo,"
                                              "CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5) Values (?,?,?,?,?,"
                                              "(Select Case When Not Exists (Select 1 From CstWnjg Where CwjKey=? And CwjDate=? And CwjChtno=1) Then 1"
                                              " Else (Select Min(a.CwjChtno)+1 From CstWnjg a Where a.CwjKey=? And a.CwjDate=? And a.CwjChtno>=1"
                                              " And Not Exists (Select 1 From CstWnjg b Where b.CwjKey=a.CwjKey And b.CwjDate=a.CwjDate"
                                              " And b.CwjChtno=a.CwjChtno+1)) End),"
                                              "0,?,?,?,?,0,?,?,?,?,?,?,?,0,0,0,0,0)"),
                               {key, h.PctWrtdate.left(4).toInt(), h.PctWrtdate.mid(4, 2).toInt(), h.PctWrtdate.mid(6, 2).toInt(), h.PctWrtdate,
                                key, h.PctWrtdate, key, h.PctWrtdate, gsCutByte(QStringLiteral("외상입금처리"), 30), psn,
                                QVariant::fromValue(l.PclGum03 - l.PclGum01), QVariant::fromValue(l.PclGum04 - l.PclGum02),
                                QVariant::fromValue(l.PclGum01), QVariant::fromValue(l.PclGum02), QVariant::fromValue(l.PclGum03),
                                QVariant::fromValue(l.PclGum04), h.PctWrtdate, h.PctWrttime, note});
        run(gAdoMain, ins);
        // One payment a transaction: its savepoint is let go with the transaction, at no round trip.
        if (sp_ok) gAdoMain->releaseSavepointLater(sp);
    } catch (const DbError &) {
        // Undoes just this insert, keeping the transaction's earlier work, and the caller still
        // gets the error.
        if (sp_ok) gAdoMain->rollbackToSavepoint(sp);
        throw;
    }
}
