/*
 * Copies the sales a counter stored on its own database to the shop's and marks them sent there.
 * SendOffLineData walks the current month, the previous one and older months with unsent rows; for
 * each it sends chits first, then cash receipts without a chit, then action-log rows, and after
 * the last month the closing summaries. Each of these is a unit passed through sendUnit, which
 * commits the shop first and the terminal second, with SendLog remembering what the shop took.
 * Rows travel in global images (gtPanChit, gtPanList and the like): a reader fills them from the
 * terminal and a SaveSend writer stores them at the shop. The month suffix gsSendYyMm and the
 * giSend and glSend key globals must be set before a reader or writer runs.
 */
#include "records/offline_send.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/books_readback.h"
#include "records/rows/books_door.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "records/cst_queue.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_identity.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "records/rows/chit_returns_rows.h"
#include "records/rows/customer_rows.h"

namespace {

using rowimage::bind;

const QString kSendLog = QStringLiteral("SendLog");

qint32 intOf(const QVariant &v) { return qint32(gcVal(v).toLong()); }

// Reports a finished statement to the gfSendStep hook by name. Whatever the hook throws travels
// the same way as a database error raised at that point, so it ends the run through the same
// rollback.
void step(const QString &name)
{
    if (const auto hook = gfSendStep) hook(name);
}

// Throws the connection's last error. It has to be called before another statement runs on that
// connection, or the number and text may be those of the later statement.
void fail(const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); }

// The step is reported only after the statement succeeded, so a reported name means that its rows
// are written in the open transaction, though not yet committed.
void exec(const DbConn &c, const SqlStatement &st, const QString &name)
{
    if (!c->execute(st)) fail(c);
    step(name);
}

void begin(const DbConn &c)
{
    if (!c->beginTrans()) fail(c);
}

// The step comes after the commit. Something thrown from it can no longer undo this transaction,
// only keep the following ones from starting.
void commit(const DbConn &c, const QString &name)
{
    if (!c->commitTrans()) fail(c);
    step(name);
}

// Both settings naming one database: there is nothing to copy, the rows are only marked.
bool oneDatabase() { return gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity(); }

// Both helpers follow gsSendYyMm, which sendMonth sets. With 2405 the base PanChit gives
// PanChit2405, and sendYymm gives the number 2405.
QString monthTable(const char *base) { return QLatin1String(base) + gsSendYyMm; }
qint16 sendYymm() { return qint16(gsSendYyMm.toInt()); }

// ---- SendLog: one row per unit the shop has taken, keyed by what the terminal knows of it.

struct UnitKey {
    QString kind;  // C chit, M cash receipt without chit, L action-log row, T closing summary
    // Counters number their chits separately, so the counter is part of the key: chit 12 of
    // counter 1 and chit 12 of counter 2 on one day are two units.
    qint32 posNo = 0;
    QString date;  // yyyymmdd of the unit's day
    QString key;   // the terminal's own number(s)
};

// Looks up the number the shop gave this unit in an earlier run; nullopt when the shop has not
// taken it. sendUnit calls it inside the shop transaction, before deciding whether to write.
std::optional<qint32> sentBefore(const UnitKey &u)
{
    RsPtr rs;
    const SqlStatement q(QStringLiteral("Select SlgNewNo From SendLog Where SlgKind=? And SlgPosNo=? And SlgDate=? And SlgKey=?"),
                         {u.kind, u.posNo, u.date, u.key});
    std::optional<qint32> r;
    if (glOpenRs(gAdoMain, rs, q) > 0) r = qint32(intOf(rs->field(0)));
    CloseRs(rs);
    step(QStringLiteral("SendLog?"));
    return r;
}

// Must run in the same transaction as the unit's own rows. Then the log and the rows are committed
// together or not at all, and a logged unit is one the shop really holds.
void recordSent(const UnitKey &u, qint32 newNo)
{
    exec(gAdoMain,
         SqlStatement(QStringLiteral("Insert Into SendLog (SlgKind, SlgPosNo, SlgDate, SlgKey, SlgNewNo) Values (?,?,?,?,?)"),
                      {u.kind, u.posNo, u.date, u.key, newNo}),
         QStringLiteral("SendLog+"));
}

// Runs one unit: the shop part in its own transaction (skipped when SendLog holds the unit), then the
// terminal part, given the number the shop knows the unit by, in a transaction of its own. A unit that
// fails is rolled back wherever it is open.
template <typename ShopPart, typename TerminalPart>
void sendUnit(const UnitKey &u, qint32 ownNo, ShopPart shop, TerminalPart terminal)
{
    // On one database the shop part is skipped and the unit keeps its own number, so only the
    // terminal part runs.
    qint32 newNo = ownNo;
    if (!oneDatabase()) {
        begin(gAdoMain);
        // A run that broke off between the two commits is picked up here. If chit 12 was stored at
        // the shop as 15 and the terminal was never marked, the next run finds 15 in SendLog,
        // writes nothing more to the shop and repeats the terminal part with 15.
        if (const auto known = sentBefore(u)) {
            newNo = *known;
        } else {
            newNo = shop();
            recordSent(u, newNo);
        }
        // The shop is committed before the terminal is touched. In the other order a break between
        // the two would leave rows marked sent that the shop does not have, and no later run would
        // select them again.
        commit(gAdoMain, QStringLiteral("CommitMain"));
    }
    begin(gAdoPos);
    terminal(newNo);
    commit(gAdoPos, QStringLiteral("CommitPos"));
}

void rollbackOpen()
{
    // Loops until no transaction is left open on either connection. Where both names hold the same
    // connection, the second pass finds nothing to do.
    for (const DbConn &c : {gAdoMain, gAdoPos}) {
        if (!c) continue;
        while (c->inTransaction()) c->rollbackTrans();
    }
}

// ---- statements the row images have no builder for

SqlStatement dlvChitInsert(const DlvChitRow &d, const QString &table)
{
// Turns each entry of the field list into one bound value. Names and values are both expanded from
// the same list, so a field added to the list lands in both at the same position.
#define VK_DLV_BIND(T, N) bind(d.N),
    return rowimage::insertStatement(table, {VK_DLV_CHIT_FIELDS(VK_FIELD_NAME)}, {VK_DLV_CHIT_FIELDS(VK_DLV_BIND)});
#undef VK_DLV_BIND
}

SqlStatement temDataInsert(const TemDataRow &t)
{
#define VK_TEM_BIND(T, N) bind(t.N),
    return rowimage::insertStatement(QStringLiteral("TemData"), {VK_TEM_DATA_FIELDS(VK_FIELD_NAME)},
                                     {VK_TEM_DATA_FIELDS(VK_TEM_BIND)});
#undef VK_TEM_BIND
}

// First number at or above from that the probe does not find (the probe's one placeholder is the number) and
// taken, when given, does not claim.
qint32 firstFree(qint32 from, const QString &sql, QVariantList values, const std::function<bool(qint32)> &taken = {})
{
    // Walks upward until a number is free in both senses. With 12 and 13 stored and 14 claimed by
    // taken, a start at 12 ends at 15.
    qint32 no = from;
    for (;;) {
        RsPtr rs;
        QVariantList v = values;
        // The number goes last, so the probe's SQL must have its number condition after the key
        // values.
        v << no;
        const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(sql, v));
        step(QStringLiteral("probe %1").arg(no));
        if (n == 0) {
            CloseRs(rs);
            if (taken && taken(no)) {
                ++no;
                continue;
            }
            return no;
        }
        // The probe has to select the number column first, since the search goes on from the value
        // it returned plus one.
        no = qint32(intOf(rs->field(0))) + 1;
        CloseRs(rs);
    }
}

// Inserts under the first free number; a number another terminal takes between probe and insert moves on
// to the next one (the insert runs under a savepoint so the unit's transaction survives the refusal).
template <typename Build>
qint32 insertUnderFree(qint32 from, const QString &probe, const QVariantList &keyValues, Build build, const QString &name,
                       const std::function<bool(qint32)> &taken = {})
{
    // Expects an open transaction on gAdoMain, which sendUnit provides. The probe alone reserves
    // nothing; the insert decides who gets the number, and build is called again with each new
    // number tried.
    qint32 no = firstFree(from, probe, keyValues, taken);
    for (int tries = 0;; ++tries) {
        const QString sp = QStringLiteral("vk_send_no");
        if (!gAdoMain->savepoint(sp)) fail(gAdoMain);
        if (gAdoMain->execute(build(no))) {
            if (!gAdoMain->releaseSavepoint(sp)) fail(gAdoMain);
            step(name);
            return no;
        }
        // The error is saved before the rollback to the savepoint, because that is a further
        // command on the same connection and the original refusal is what has to be thrown.
        const int errNo = gAdoMain->lastErrorNumber();
        const QString errText = gAdoMain->lastErrorText();
        if (!gAdoMain->rollbackToSavepoint(sp)) fail(gAdoMain);
        // Probing again tells the two kinds of refusal apart. If the number is now taken, say 15,
        // the search moves on to 16. If it is still free, the insert failed for another reason, a
        // retry would fail alike, and the first error is thrown. The count of tries bounds the
        // loop.
        const qint32 next = firstFree(no, probe, keyValues, taken);
        if (next == no || tries > 1000) throw DbError(errNo, errText);
        no = next;
    }
}

// Gives the starting point for a day's receipt number, the highest one stored plus one: after 7
// comes 8. It reserves nothing, so the callers pass it to insertUnderFree, which settles a clash
// with another counter.
qint32 nextMoneyNo(qint16 y, qint16 m, qint16 d)
{
    RsPtr rs;
    const SqlStatement q(QStringLiteral("Select Max(PmoNo) From %1 Where PmoYear=? And PmoMon=? And PmoDay=?").arg(monthTable("PanMoney")),
                         {y, m, d});
    qint32 no = 1;
    if (glOpenRs(gAdoMain, rs, q) > 0) no = qint32(intOf(rs->field(0))) + 1;
    CloseRs(rs);
    return no;
}

// ---- progress

struct Progress {
    // Held by reference, so the SendProgress given to SendOffLineData must live as long as the
    // run. Both callbacks may be left empty.
    const SendProgress &p;
    void msg(const QString &m) const
    {
        if (p.message) p.message(m);
        // Lets pending window events run in the middle of the send, so other handlers can be
        // entered here. The calls sit between units, when sendUnit has no transaction of its own
        // open.
        QCoreApplication::processEvents();
    }
    void pct(int v) const
    {
        if (p.percent) p.percent(v);
    }
};

// Builds the progress line: k=1, n=3, PanChit, month 2405, i=2, m=10 give "* 1/3 PanChit2405
// (2/10) *". Without i the bracketed count is left out.
QString caption(int k, int n, const QString &what, int i = -1, int m = -1)
{
    QString s = QStringLiteral("* %1/%2 %3%4").arg(k).arg(n).arg(what, gsSendYyMm);
    if (i >= 0) s += QStringLiteral(" (%1/%2)").arg(i).arg(m);
    return s + QStringLiteral(" *");
}

// ---- the units

// A chit the books' rules refuse at the shop: its words.
struct KeptOut {
    // Thrown as a type of its own so that sendMonth can catch it and go on with the next chit,
    // while a DbError passes through and ends the run.
    QString text;
};

// What the chit being sent moved its customer by on the shop (SaveSendChit), as the books' rules judge it.
struct SentCustomerMove {
    Currency key;
    bool purchasesTaken = false, pointsTaken = false;
};
// Written by SaveSendChit and read by sentChitBreaks within the same unit. It stays empty when the
// chit has no customer, when nothing was moved, or when the shop already held the chit's list.
SentCustomerMove g_sentMove;

// What the books' rules find in the chit just written to the shop under `no`, judged as an online save of it is
// ("" when they keep it). Its tie to the chit it pays back is the shop's record of its return. A pay-back of a
// chit returned elsewhere meanwhile (paidTwice) is booked and told in a box of its own: what it paid back beyond
// the chit is that box's to tell.
QString sentChitBreaks(const QString &date8, qint32 no, bool paidTwice)
{
    // Has to run after SaveSendChit and SendChitReturns and before the commit: it needs the chit's
    // number at the shop and the tie that SendChitReturns writes, and a refusal must still be able
    // to undo both.
    BooksTouched t;
    t.chit = ReturnedChit{date8, no};
    {
        RsPtr rs;
        // The tie may stand in PanRetGods or in PanReturn, so both are asked. Only the first row
        // found is used, as the one chit paid back.
        if (glOpenRs(gAdoMain, rs,
                     SqlStatement(QStringLiteral("Select PrgOrgDate, PrgOrgChtNo From PanRetGods Where PrgDate=? And PrgChtNo=? "
                                                 "Union Select PrtOrgDate, PrtOrgChtNo From PanReturn Where PrtDate=? And PrtChtNo=?"),
                                  {date8, no, date8, no}))
            > 0)
            t.paidBack = ReturnedChit{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1))};
        CloseRs(rs);
    }
    t.customer = g_sentMove.key;
    t.purchasesTaken = g_sentMove.purchasesTaken;
    t.pointsTaken = g_sentMove.pointsTaken;
    BooksBreaks breaks = gtBooksBreaksOfImages(t);
    step(QStringLiteral("books"));
    if (paidTwice)
        breaks.removeIf([](const BooksBreak &b) {
            // Only the four rules on paying back too much are dropped for a chit paid back twice.
            // Any other broken rule still keeps the chit out.
            return b.rule == BooksRule::RefundOverGoods || b.rule == BooksRule::RefundOverMoney || b.rule == BooksRule::RefundOverPart
                || b.rule == BooksRule::RefundOverShare;
        });
    return gsBooksBreakTexts(breaks).join(QStringLiteral("\r\n"));
}

void sendChit(const Recordset &row, qint32 multiCard)
{
    // The counts decide later which tables are written. Left over from the chit before, they would
    // store that chit's delivery or card rows under this one, for instance when card rows are not
    // read at all.
    glSendListCnt = glSendDlvCnt = glSendGodsCnt = glSendCardCnt = glSendMoneyCnt = glSendChitOffCnt = glSendListOffCnt = 0;
    ClearPanChit();
    MovePanChit(row);
    // Set in the image before it is stored, so the shop's copy arrives marked as sent. The
    // terminal's own row is marked only in the terminal part, after the shop has committed.
    gtPanChit.PctJunsong = 1;
    // These four globals are the key the ReadSend functions query with, so they are set before the
    // first of them is called.
    giSendYear = gtPanChit.PctYear;
    giSendMon = gtPanChit.PctMon;
    giSendDay = gtPanChit.PctDay;
    glSendChtNo = gtPanChit.PctChtNo;

    RsPtr rs;
    ClearPanList();
    ReadSendPanList(rs);
    ClearDlvChit();
    ReadSendDlvChit(rs);
    ClearPanGods();
    ReadSendPanGods(rs);
    for (int k = 1; k <= PanGodsRows::MaxLine; ++k)
        if (gtPanGods[k].inUse()) gtPanGods[k].PcgJunsong = 1;
    ClearPanCard();
    // With the multi-card setting at 0 the card rows are neither read here nor written by
    // SaveSendChit.
    if (multiCard != 0) ReadSendPanCard(rs);
    ClearPanMoney();
    ReadSendPanMoney(rs);
    ClearCstTsChit();
    ReadSendPanChitOff(rs);
    ClearCstTsList();
    ReadSendPanListOff(rs);

    // Keyed by the counter's own number, not the shop's, since that is the one thing known before
    // the shop has answered and the same again on a repeated run.
    const UnitKey u{QStringLiteral("C"), gtPanChit.PctPosNo, gsDate8(giSendYear, giSendMon, giSendDay),
                    QString::number(glSendChtNo)};
    const QVariantList key{giSendYear, giSendMon, giSendDay, glSendChtNo};
    // The form with the chit's date text serves the tables whose statements also compare a date
    // column; the DlvChit and PanMoney updates below use the shorter key.
    const QVariantList datedKey{giSendYear, giSendMon, giSendDay, gtPanChit.PctDate, glSendChtNo};
    sendUnit(
        u, glSendChtNo,
        [&] {
            // The number comes first because SendChitReturns ties the return to it. For chit 12
            // stored as 15, the call gets both numbers, the terminal's to find the return and the
            // shop's to record it.
            const qint32 no = SaveSendChit(rs, multiCard);
            // A return recorded offline reaches the shop with its refund.
            const qsizetype paidTwiceBefore = gsReturnsPaidTwice.size();
            SendChitReturns(gtPanChit.PctDate, glSendChtNo, no, gtPanChit.PctPosNo);
            const bool paidTwice = gsReturnsPaidTwice.size() > paidTwiceBefore;
            // Thrown inside the shop transaction, before the unit is logged and committed, so
            // keepOut can roll back everything written for the chit.
            if (const QString broken = sentChitBreaks(u.date, no, paidTwice); !broken.isEmpty()) throw KeptOut{broken};
            return no;
        },
        [&](qint32 newNo) {
            // The queue copy moves to the online queue under the number the shop knows the sale by.
            if (glSendChitOffCnt > 0) {
                // Clears the place first, so a row already queued under that number cannot make
                // the insert fail.
                exec(gAdoPos,
                     SqlStatement(QStringLiteral("Delete From PanChitOn Where PctYear=? And PctMon=? And PctDay=? And PctComNo=? And PctChtNo=?"),
                                  {gtPanChitOn.PctYear, gtPanChitOn.PctMon, gtPanChitOn.PctDay, gtPanChitOn.PctComNo, newNo}),
                     QStringLiteral("PanChitOn-"));
                PanChitOnRow on = gtPanChitOn;
                // The online queue carries the shop's number, while the terminal's own tables keep
                // theirs. Chit 12 stored as 15 is queued as 15, and the updates below still mark
                // chit 12.
                on.PctChtNo = newNo;
                exec(gAdoPos, on.insertSql(QStringLiteral("PanChitOn")), QStringLiteral("PanChitOn+"));
            }
            if (glSendListOffCnt > 0) {
                exec(gAdoPos,
                     SqlStatement(QStringLiteral("Delete From PanListOn Where PclYear=? And PclMon=? And PclDay=? And PclComNo=? And PclChtNo=?"),
                                  {gtPanListOn.PclYear, gtPanListOn.PclMon, gtPanListOn.PclDay, gtPanListOn.PclComNo, newNo}),
                     QStringLiteral("PanListOn-"));
                PanListOnRow on = gtPanListOn;
                on.PclChtNo = newNo;
                exec(gAdoPos, on.insertSql(QStringLiteral("PanListOn")), QStringLiteral("PanListOn+"));
            }
            // This mark takes the chit out of sendMonth's selection. It shares one transaction
            // with the queue move, so a failure leaves the chit unsent with its offline queue rows
            // still in place.
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set PctJunsong=1 Where PctYear=? And PctMon=? And PctDay=? And PctDate=? And PctChtNo=?").arg(monthTable("PanChit")), datedKey),
                 QStringLiteral("PctJunsong"));
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set PcgJunsong=1 Where PcgYear=? And PcgMon=? And PcgDay=? And PcgDate=? And PcgChtNo=?").arg(monthTable("PanGods")), datedKey),
                 QStringLiteral("PcgJunsong"));
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set DlvJunsong=1 Where DlvYear=? And DlvMon=? And DlvDay=? And DlvNo=?").arg(monthTable("DlvChit")), key),
                 QStringLiteral("DlvJunsong"));
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set PmoJunsong=1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoChtNo=?").arg(monthTable("PanMoney")), key),
                 QStringLiteral("PmoJunsong"));
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Delete From PanChitOff Where PctYear=? And PctMon=? And PctDay=? And PctDate=? And PctChtNo=?"), datedKey),
                 QStringLiteral("PanChitOff-"));
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Delete From PanListOff Where PclYear=? And PclMon=? And PclDay=? And PclDate=? And PclChtNo=? And PclSel=0"), datedKey),
                 QStringLiteral("PanListOff-"));
        });
}

void SendOffPanMoney(const Progress &pr, int k, int n)
{
    RsPtr rs;
    // Only receipts with chit number 0 are picked. Those that belong to a chit travel with it in
    // sendChit.
    const SqlStatement q(QStringLiteral("Select * From %1 Where PmoYear=? And PmoMon=? And PmoDay>0 And PmoNo>0 And PmoChtNo=0 And PmoJunsong=0"
                                        " Order By PmoYear, PmoMon, PmoDay, PmoNo, PmoChtNo").arg(monthTable("PanMoney")),
                         {giSendYear, giSendMon});
    const qint32 m = glOpenRs(gAdoPos, rs, q);
    RsPtr probe;
    for (qint32 i = 1; i <= m; ++i, rs->moveNext()) {
        // Receipts fill the range from 50 to 60 percent: row 3 of 4 gives 50 + 30/4 = 57. The
        // division is reached only with m of at least 1.
        pr.pct(50 + int(i * 10 / m));
        pr.msg(caption(k, n, QStringLiteral("PanMoney"), i, m));
        MovePanMoney(*rs);
        // The terminal part works on this copy, while SaveSendPanMoney reads the global image.
        // MovePanMoney must therefore have run for this row before sendUnit.
        const PanMoneyRow row = gtPanMoney;
        const UnitKey u{QStringLiteral("M"), row.PmoPosNo, gsDate8(row.PmoYear, row.PmoMon, row.PmoDay), QString::number(row.PmoNo)};
        sendUnit(u, row.PmoNo, [&] { return SaveSendPanMoney(probe); }, [&](qint32) {
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set PmoJunsong=1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoNo=? And PmoChtNo=?").arg(monthTable("PanMoney")),
                              {row.PmoYear, row.PmoMon, row.PmoDay, row.PmoNo, row.PmoChtNo}),
                 QStringLiteral("PmoJunsong"));
        });
    }
    CloseRs(rs);
    CloseRs(probe);
}

void SendOffPosLogs(const Progress &pr, int k, int n)
{
    RsPtr rs;
    const SqlStatement q(QStringLiteral("Select * From %1 Where PlgYear=? And PlgMon=? And PlgDay>0 And PlgChtNo>0 And PlgSss1=0"
                                        " Order By PlgYear, PlgMon, PlgDay, PlgChtNo, PlgTime, PlgNo, PlgSeq").arg(monthTable("PosLogs")),
                         {giSendYear, giSendMon});
    const qint32 m = glOpenRs(gAdoPos, rs, q);
    RsPtr probe;
    for (qint32 i = 1; i <= m; ++i, rs->moveNext()) {
        pr.pct(60 + int(i * 40 / m));
        pr.msg(caption(k, n, QStringLiteral("PosLogs"), i, m));
        MovePosLogs(*rs);
        const PosLogsRow row = gtPosLogs;
        // A chit has several log rows, so chit number, time, number and sequence together make the
        // key. The bars keep them apart: without them 1 and 23 would read the same as 12 and 3.
        const UnitKey u{QStringLiteral("L"), row.PlgPosNo, gsDate8(row.PlgYear, row.PlgMon, row.PlgDay),
                        QStringLiteral("%1|%2|%3|%4").arg(row.PlgChtNo).arg(row.PlgTime).arg(row.PlgNo).arg(row.PlgSeq)};
        sendUnit(u, row.PlgSeq, [&] { return SaveSendPosLogs(probe); }, [&](qint32) {
            exec(gAdoPos,
                 SqlStatement(QStringLiteral("Update %1 Set PlgSss1=1 Where PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? And PlgTime=? And PlgNo=? And PlgSeq=?").arg(monthTable("PosLogs")),
                              {row.PlgYear, row.PlgMon, row.PlgDay, row.PlgChtNo, row.PlgTime, row.PlgNo, row.PlgSeq}),
                 QStringLiteral("PlgSss1"));
        });
    }
    CloseRs(rs);
    CloseRs(probe);
}

void SendOffTemData()
{
    // TemData is one table for all months, so it is sent once after the months and does not depend
    // on gsSendYyMm.
    RsPtr rs;
    const SqlStatement q(QStringLiteral("Select * From TemData Where TemDay>0 And TemChtNo>0 And TemSss1=0 Order By TemYear, TemMon, TemDay, TemChtNo"));
    const qint32 m = glOpenRs(gAdoPos, rs, q);
    RsPtr probe;
    for (qint32 i = 1; i <= m; ++i, rs->moveNext()) {
        MoveTemData(*rs);
        const TemDataRow row = gtTemData;
        const UnitKey u{QStringLiteral("T"), row.TemPosNo, gsDate8(row.TemYear, row.TemMon, row.TemDay), QString::number(row.TemChtNo)};
        const QVariantList key{row.TemYear, row.TemMon, row.TemDay, row.TemChtNo};
        sendUnit(u, row.TemChtNo, [&] { return SaveTemData(probe); }, [&](qint32) {
            // On one database the summary is the shop's own row: it stays, marked.
            if (oneDatabase())
                exec(gAdoPos, SqlStatement(QStringLiteral("Update TemData Set TemSss1=1 Where TemYear=? And TemMon=? And TemDay=? And TemChtNo=?"), key),
                     QStringLiteral("TemSss1"));
            else
                exec(gAdoPos, SqlStatement(QStringLiteral("Delete From TemData Where TemYear=? And TemMon=? And TemDay=? And TemChtNo=?"), key),
                     QStringLiteral("TemData-"));
        });
    }
    CloseRs(rs);
    CloseRs(probe);
}

void ensureMonthTables(qint16 yymm)
{
    // 0 stands for the shop's database and 1 for the terminal's. Tables are made ready on both
    // before the month's first unit, because the writers and the marking updates name them without
    // checking that they exist.
    for (qint16 conn : {qint16(0), qint16(1)}) {
        CreateMonPanChit(QString(), yymm, conn);
        CreateMonPanList(QString(), yymm, conn);
        CreateMonPanGods(QString(), yymm, conn);
        CreateMonPanCard(QString(), yymm, conn);
        CreateMonPanMoney(QString(), yymm, conn);
        CreateMonDlvChit(QString(), yymm, conn);
        CreateMonPosLogs(QString(), yymm, conn);
    }
}

// Months before the previous one whose terminal tables still hold unsent rows, oldest first.
QVector<QDate> olderMonthsWithUnsent(const QDate &previous)
{
    QVector<QDate> months;
    // Anchored at both ends, so that PanChit2405 matches but PanChitT2405, PanChitOn and
    // PanChitOff do not. A month is found by its PanChit table; its receipts and log rows are then
    // counted as well.
    static const QRegularExpression re(QStringLiteral("^panchit(\\d\\d)(\\d\\d)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &t : SqlDialect::tableNames(gAdoPos)) {
        const auto m = re.match(t);
        if (!m.hasMatch()) continue;
        const QDate d(2000 + m.captured(1).toInt(), m.captured(2).toInt(), 1);
        // A suffix such as 2413 gives no valid date and is passed over. The previous month and
        // later ones are skipped because the run already has them in its list, and sending a month
        // twice would only repeat the work.
        if (!d.isValid() || d >= previous || months.contains(d)) continue;
        if (gbMonthHoldsUnsent(gsYyMm(qint16(d.year()), qint16(d.month())))) months << d;
    }
    std::sort(months.begin(), months.end());
    return months;
}

// The chit being sent stays out of the shop: nothing of it reaches the shop, it stays unsent here to be told at
// every online login, and the chits after it go on.
void keepOut(const KeptOut &k, qsizetype paidTwiceBefore)
{
    while (gAdoMain->inTransaction()) gAdoMain->rollbackTrans();
    // Drops the paid-twice notes this chit added. Its return was rolled back with it, so the notes
    // would tell of a booking the shop does not have.
    gsReturnsPaidTwice.resize(paidTwiceBefore);
    const QString chit = QStringLiteral("이 계산대의 오프라인 ") + gsBooksChitName(gsDate8(giSendYear, giSendMon, giSendDay) + u'/' + QString::number(glSendChtNo));
    WriteTextLog(0, chit + QStringLiteral(" 매장 장부 규칙 위반으로 보내지 않음: ") + QString(k.text).simplified());
    gsSendKeptOut << chit + QStringLiteral("는 매장 장부에 넣지 않았습니다.\r\n") + k.text;
}

void sendMonth(const Progress &pr, const QDate &month, int k, int n, qint32 multiCard)
{
    // Comes first, since every table name and statement below is built from this suffix.
    gsSendYyMm = gsYyMm(qint16(month.year()), qint16(month.month()));
    pr.pct(0);
    pr.msg(caption(k, n, QStringLiteral("PanChit")));
    ensureMonthTables(sendYymm());

    RsPtr chits;
    const qint32 count = glOpenRs(gAdoPos, chits,
                                  SqlStatement(QStringLiteral("Select * From %1 Where PctYear=? And PctMon=? And PctDay>0 And PctChtNo>0 And PctJunsong=0"
                                                              " Order By PctYear, PctMon, PctDay, PctChtNo").arg(monthTable("PanChit")),
                                               {month.year(), month.month()}));
    for (qint32 j = 1; j <= count; ++j, chits->moveNext()) {
        pr.pct(int(j * 50 / count));
        pr.msg(caption(k, n, QStringLiteral("PanChit"), j, count));
        // Remembered before the chit is sent, so keepOut can cut the list back to this length
        // without losing the notes of earlier chits.
        const qsizetype paidTwiceBefore = gsReturnsPaidTwice.size();
        try {
            // A refused chit has not reached its terminal part, so its row here stays unmarked and
            // the next run selects it again.
            sendChit(*chits, multiCard);
        } catch (const KeptOut &kept) {
            keepOut(kept, paidTwiceBefore);
        }
    }
    CloseRs(chits);

    // sendChit overwrote these with each chit's own date, and in a month without chits they still
    // hold an earlier month's values. The receipt and log queries below select by them.
    giSendYear = qint16(month.year());
    giSendMon = qint16(month.month());
    pr.pct(50);
    pr.msg(caption(k, n, QStringLiteral("PanMoney")));
    ClearPanMoney();
    SendOffPanMoney(pr, k, n);
    pr.pct(60);
    pr.msg(caption(k, n, QStringLiteral("PosLogs")));
    ClearPosLogs();
    SendOffPosLogs(pr, k, n);
    pr.pct(100);
    pr.msg(QStringLiteral("* %1/%2 Last *").arg(k).arg(n));
}

// Empties the shared images after the run, whether it succeeded or failed, so that the last row
// sent is not taken for the current sale's data.
void clearImages()
{
    ClearPanChit();
    ClearPanChitT();
    ClearPanGods();
    ClearPanGodsT();
    ClearPanList();
    ClearPanListT();
    ClearPanCard();
    ClearPanCardT();
    ClearPanMoney();
    ClearPosLogs();
    ClearDlvChit();
    ClearCstTsChit();
    ClearCstTsList();
    gtSendMoneys.clear();
}

} // namespace

// Sets year and month only, from the till's clock: 20240305 gives 2024 and 3. SendOffLineData
// needs it before it works out which months to send.
void GetNowYmd()
{
    const QString s = gfPosClock().date().toString(QStringLiteral("yyyyMMdd"));
    giNowYear = qint16(s.mid(0, 4).toInt());
    giNowMon = qint16(s.mid(4, 2).toInt());
}

void GetNowHms()
{
    const QString s = gfPosClock().time().toString(QStringLiteral("HHmmss"));
    giNowHour = qint16(s.mid(0, 2).toInt());
    // Midnight counts as hour 24, so 00:15 is stored as 24 and 15.
    if (giNowHour == 0) giNowHour = 24;
    giNowMin = qint16(s.mid(2, 2).toInt());
}

bool gbMonthHoldsUnsent(const QString &suffix)
{
    const qint16 yymm = qint16(suffix.toInt());
    // The suffix 2405 gives 2024 and 5. Months before October keep their year too: 0905 becomes
    // 905, which gives 2009 and 5.
    const QVariantList ym{2000 + yymm / 100, yymm % 100};
    qint32 unsent = 0;
    RsPtr rs;
    // The three conditions match the selections in sendMonth, SendOffPanMoney and SendOffPosLogs.
    // A change to one side needs the same on the other, or a month would be missed, or visited on
    // every run with nothing to send. A table that does not exist counts as nothing unsent.
    if (giPanChitExists(QString(), yymm, 1))
        unsent += glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select 1 From PanChit%1 Where PctYear=? And PctMon=? And PctDay>0 And PctChtNo>0 And PctJunsong=0").arg(suffix), ym));
    if (giPanMoneyExists(QString(), yymm, 1))
        unsent += glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select 1 From PanMoney%1 Where PmoYear=? And PmoMon=? And PmoDay>0 And PmoNo>0 And PmoChtNo=0 And PmoJunsong=0").arg(suffix), ym));
    // An action-log row without chit (a login and the like) is never sent, so it leaves nothing unsent.
    if (giPosLogsExists(QString(), yymm, 1))
        unsent += glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select 1 From PosLogs%1 Where PlgYear=? And PlgMon=? And PlgDay>0 And PlgChtNo>0 And PlgSss1=0").arg(suffix), ym));
    CloseRs(rs);
    return unsent > 0;
}

QString gsSendKeptOutText(const QStringList &chits)
{
    // The refused chits are set apart by a blank line, and the advice to the cashier follows once
    // for all of them.
    return chits.join(QStringLiteral("\r\n\r\n"))
         + QStringLiteral("\r\n\r\n이 전표는 매장 DB로 보내지 않아 매장의 매출과 장부에 없으며, 이 계산대의 단말기 DB에 남아 온라인으로 "
                          "로그인할 때마다 다시 확인하고 알립니다.\r\n"
                          "관리자에게 알려 전표와 위 내용을 확인하십시오. 장부에 들어가야 할 판매라면 온라인에서 맞는 내용(카드 매출전표의 "
                          "승인번호와 승인일자 그대로)으로 다시 계산하고, 장부에 이미 있는 판매를 한 번 더 입력한 것이라면 다시 계산하지 마십시오.");
}

void EnsureSendLog()
{
    TableDef def;
    def.name = kSendLog;
    def.columns = {
        ColumnDef{QStringLiteral("SlgKind"), ColType::Char, 1, 0, false, {}},
        ColumnDef{QStringLiteral("SlgPosNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("SlgDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("SlgKey"), ColType::VarChar, 60, 0, false, {}},
        ColumnDef{QStringLiteral("SlgNewNo"), ColType::Int, 0, 0, false, {}},
    };
    // The key holds everything but the shop's number, so one unit cannot be logged under two
    // numbers: a second insert is refused and its transaction rolled back.
    def.primaryKey = {QStringLiteral("SlgKind"), QStringLiteral("SlgPosNo"), QStringLiteral("SlgDate"), QStringLiteral("SlgKey")};
    if (!giTableExists(gAdoMain, kSendLog)) EnsureTable(gAdoMain, def, kSendLog);
}

// ---- readers

namespace {
// The values follow the order year, month, day, number, and the queries using them must place
// their conditions in that order.
QVariantList sendKey() { return {giSendYear, giSendMon, giSendDay, glSendChtNo}; }
// The key with the chit's own date text, so the look-up runs on the tables' primary keys: the chit's rows
// carry the date of their chit.
QVariantList datedKey() { return {giSendYear, giSendMon, giSendDay, gtPanChit.PctDate, glSendChtNo}; }
}

void ReadSendPanList(RsPtr &rs)
{
    glSendListCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PclYear=? And PclMon=? And PclDay=? And PclDate=? And PclChtNo=? And PclSel=0"
                                                                      " Order By PclYear, PclMon, PclDay, PclChtNo").arg(monthTable("PanList")), datedKey()));
    // The rows pass through the single image gtPanList, and SaveSendChit stores one list row per
    // chit from it.
    for (qint32 k = 1; k <= glSendListCnt; ++k, rs->moveNext()) MovePanList(*rs);
    CloseRs(rs);
}

void ReadSendDlvChit(RsPtr &rs)
{
    glSendDlvCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where DlvYear=? And DlvMon=? And DlvDay=? And DlvNo=?"
                                                                     " Order By DlvYear, DlvMon, DlvDay, DlvChtNo").arg(monthTable("DlvChit")), sendKey()));
    for (qint32 k = 1; k <= glSendDlvCnt; ++k, rs->moveNext()) MoveDlvChit(*rs);
    CloseRs(rs);
}

void ReadSendPanGods(RsPtr &rs)
{
    glSendGodsCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PcgYear=? And PcgMon=? And PcgDay=? And PcgDate=? And PcgChtNo=?"
                                                                      " Order By PcgYear, PcgMon, PcgDay, PcgChtNo, PcgSeqNo").arg(monthTable("PanGods")), datedKey()));
    // Goods go to image lines by their place in the sorted result, from 1 upward, which is the
    // range sendChit and SaveSendChit walk.
    for (qint32 k = 1; k <= glSendGodsCnt; ++k, rs->moveNext()) MovePanGods(*rs, k);
    CloseRs(rs);
}

void ReadSendPanCard(RsPtr &rs)
{
    glSendCardCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PcdYear=? And PcdMon=? And PcdDay=? And PcdDate=? And PcdChtNo=?"
                                                                      " Order By PcdYear, PcdMon, PcdDay, PcdChtNo, PcdSeqNo").arg(monthTable("PanCard")), datedKey()));
    for (qint32 k = 1; k <= glSendCardCnt; ++k, rs->moveNext()) {
        // A card row goes back to the slot named by its own sequence number, not to its place in
        // the result, so a chit with slots 1 and 3 keeps 2 empty. Numbers outside the image are
        // passed over.
        const qint32 slot = qint32(intOf(rs->field(QStringLiteral("PcdSeqNo"))));
        if (slot >= 0 && slot <= PanCardRows::LastDataSlot) MovePanCard(*rs, slot);
    }
    CloseRs(rs);
}

void ReadSendPanMoney(RsPtr &rs)
{
    // A chit can have several receipts but gtPanMoney holds one, so they are collected here. The
    // list is emptied first, or the receipts of the chit before would be stored again under this
    // one.
    gtSendMoneys.clear();
    glSendMoneyCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoChtNo=?"
                                                                       " Order By PmoYear, PmoMon, PmoDay, PmoChtNo, PmoNo").arg(monthTable("PanMoney")), sendKey()));
    for (qint32 k = 1; k <= glSendMoneyCnt; ++k, rs->moveNext()) {
        MovePanMoney(*rs);
        gtSendMoneys << gtPanMoney;
    }
    CloseRs(rs);
}

void ReadSendPanChitOff(RsPtr &rs)
{
    glSendChitOffCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From PanChitOff Where PctYear=? And PctMon=? And PctDay=? And PctDate=? And PctChtNo=?"
                                                                         " Order By PctYear, PctMon, PctDay, PctChtNo"), datedKey()));
    // The offline queue row is read into the online queue's image, because the terminal part of
    // sendChit writes it to PanChitOn from there.
    for (qint32 k = 1; k <= glSendChitOffCnt; ++k, rs->moveNext()) MovePanChitOn(*rs);
    CloseRs(rs);
}

void ReadSendPanListOff(RsPtr &rs)
{
    glSendListOffCnt = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From PanListOff Where PclYear=? And PclMon=? And PclDay=? And PclDate=? And PclChtNo=? And PclSel=0"
                                                                         " Order By PclYear, PclMon, PclDay, PclChtNo"), datedKey()));
    for (qint32 k = 1; k <= glSendListOffCnt; ++k, rs->moveNext()) MovePanListOn(*rs);
    CloseRs(rs);
}

// ---- shop writers

namespace {

// The shop's chit no of this counter is another of its chits, not the one being sent, however alike the two
// are (the same goods, total and second): an earlier chit was sent under that number, or a sale stored online
// has its terminal copy under it, whether or not the shop still holds that chit. A lost store stored again offline
// is found in neither.
bool anotherChitOfThisCounter(qint32 no)
{
    RsPtr rs;
    // SendLog is asked for the shop's number with a different terminal key. If chit 12 was sent as
    // 15, then 15 is another chit's while chit 14 is being sent, but not when 12 itself is asked
    // about.
    bool other = glOpenRs(gAdoMain, rs,
                          SqlStatement(QStringLiteral("Select SlgKey From SendLog Where SlgKind='C' And SlgPosNo=? And SlgDate=? And SlgNewNo=?"
                                                      " And SlgKey<>?"),
                                       {gtPanChit.PctPosNo, gsDate8(giSendYear, giSendMon, giSendDay), no, QString::number(glSendChtNo)}))
                 > 0;
    CloseRs(rs);
    const QString copies = monthTable("PanChitT");
    // The copy under the chit's own number is its own.
    if (!other && no != glSendChtNo && giTableExists(gAdoPos, copies)) {
        other = glOpenRs(gAdoPos, rs,
                         SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctYear=? And PctMon=? And PctDay=? And PctDate=?"
                                                     " And PctChtNo=? And PctJunsong<>0").arg(copies),
                                      {giSendYear, giSendMon, giSendDay, gtPanChit.PctDate, no}))
                > 0;
        CloseRs(rs);
    }
    return other;
}

} // namespace

qint32 SaveSendChit(RsPtr &, qint32 multiCard)
{
    // Cleared for each chit, so the books' check cannot judge this chit by the customer of the one
    // before.
    g_sentMove = {};
    const QVariantList day{gtPanChit.PctYear, gtPanChit.PctMon, gtPanChit.PctDay};
    const QString chitTable = monthTable("PanChit");
    // A sale the shop took already (a store whose answer was lost, then stored again offline) is not stored
    // twice: only what the shop lacks of it is copied under the number it has there.
    const qint32 held = glStoredChitNo(gAdoMain, gsSendYyMm, gtPanChit, gtPanGods, 0, anotherChitOfThisCounter);
    step(QStringLiteral("held?"));
    // Tells whether the shop still needs a table's rows for this chit. A chit just inserted needs
    // them all. For one already held, a single row found means the table is left as it is. The SQL
    // must take year, month, day and number in that order.
    const auto lacks = [&](const QString &sql) {
        if (held == 0) return true;
        RsPtr rs;
        const bool none = glOpenRs(gAdoMain, rs, SqlStatement(sql, {gtPanChit.PctYear, gtPanChit.PctMon, gtPanChit.PctDay, held})) == 0;
        CloseRs(rs);
        return none;
    };
    // Tries the counter's own number first, so it is kept where it is free. When the shop has 12
    // and 13 already, the chit becomes 14, and every row below is written under 14.
    const qint32 no = held != 0 ? held
                                : insertUnderFree(
                                      gtPanChit.PctChtNo,
                                      QStringLiteral("Select PctChtNo From %1 Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?").arg(chitTable),
                                      day,
                                      [&](qint32 n) {
                                          // The number is changed in a copy. The image keeps the
                                          // terminal's number, which the SendLog key and the check
                                          // for other chits still rely on.
                                          PanChitRow c = gtPanChit;
                                          c.PctChtNo = n;
                                          return c.insertSql(chitTable);
                                      },
                                      QStringLiteral("PanChit+"),
                                      // A number another chit of this counter holds stays its own, even where the
                                      // shop lacks that chit: taking it would lose the chit under a sale it is not.
                                      anotherChitOfThisCounter);

    // Moving the customer sits inside this condition on purpose: where the shop has the list
    // already, his points and purchases were moved with it, and a second pass would count the sale
    // twice.
    if (glSendListCnt > 0
        && lacks(QStringLiteral("Select 1 From %1 Where PclYear=? And PclMon=? And PclDay=? And PclChtNo=?").arg(monthTable("PanList")))) {
        PanListRow l = gtPanList;
        l.PclChtNo = no;
        // Moved on the shop as far as the customer holds it there: the counter's copy of him may be older than a
        // pay-back the shop took since. The list sent records what it moved.
        if (!gtPanChit.PctCstKey.isZero()) {
            const CustomerMove moved = gtMoveCustomerHeld(gAdoMain, gtPanChit.PctCstKey, {l.PclGum01, l.PclGum02}, true);
            // Only a real move is noted, and the sign says which way: below zero means that
            // something was taken from him, which is what the books' check asks about.
            if (!moved.purchases.isZero() || !moved.points.isZero())
                g_sentMove = {gtPanChit.PctCstKey, moved.purchases < Currency(), moved.points < Currency()};
            // The list records what was actually moved. If the sale would take 500 points and only
            // 300 could be taken, the row says 300 taken, so that list and customer agree.
            l.PclGum01 = moved.purchases;
            l.PclGum02 = moved.points;
            step(QStringLiteral("CstCode"));
        }
        exec(gAdoMain, l.insertSql(monthTable("PanList")), QStringLiteral("PanList+"));
    }
    if (glSendDlvCnt > 0 && lacks(QStringLiteral("Select 1 From %1 Where DlvYear=? And DlvMon=? And DlvDay=? And DlvNo=?").arg(monthTable("DlvChit")))) {
        DlvChitRow d = gtDlvChit;
        d.DlvNo = no;
        exec(gAdoMain, dlvChitInsert(d, monthTable("DlvChit")), QStringLiteral("DlvChit+"));
    }
    if (glSendGodsCnt > 0 && lacks(QStringLiteral("Select 1 From %1 Where PcgYear=? And PcgMon=? And PcgDay=? And PcgChtNo=?").arg(monthTable("PanGods")))) {
        for (int k = 1; k <= PanGodsRows::MaxLine; ++k)
            if (gtPanGods[k].inUse()) exec(gAdoMain, gtPanGods[k].insertSql(monthTable("PanGods"), no), QStringLiteral("PanGods+"));
    }
    if (multiCard != 0 && glSendCardCnt > 0
        && lacks(QStringLiteral("Select 1 From %1 Where PcdYear=? And PcdMon=? And PcdDay=? And PcdChtNo=?").arg(monthTable("PanCard")))) {
        for (int k = 0; k <= PanCardRows::LastDataSlot; ++k) {
            // Slots without an amount hold no card payment and get no row. Slot 0 is included in
            // the walk.
            if (!gtPanCard[k].hasAmount()) continue;
            PanCardSlot s = gtPanCard[k];
            s.PcdChtNo = no;
            exec(gAdoMain, s.insertSql(monthTable("PanCard")), QStringLiteral("PanCard+"));
        }
    }
    // Every cash receipt of the chit goes, each under the next free number of its day.
    const bool moneys = lacks(QStringLiteral("Select 1 From %1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoChtNo=?").arg(monthTable("PanMoney")));
    for (const PanMoneyRow &m : moneys ? gtSendMoneys : QVector<PanMoneyRow>{}) {
        const QString table = monthTable("PanMoney");
        // The starting number is worked out anew for each receipt, after the one before was
        // inserted in the same transaction. Two receipts on a day whose highest number is 7 become
        // 8 and 9.
        insertUnderFree(
            nextMoneyNo(m.PmoYear, m.PmoMon, m.PmoDay),
            QStringLiteral("Select PmoNo From %1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoNo=?").arg(table),
            {m.PmoYear, m.PmoMon, m.PmoDay},
            [&](qint32 n) {
                PanMoneyRow r = m;
                r.PmoNo = n;
                r.PmoChtNo = no;
                return r.insertSql(sendYymm());
            },
            QStringLiteral("PanMoney+"));
    }
    // This number goes into SendLog, to the chit's returns and to the online queue, so it must be
    // the one the rows were really stored under.
    return no;
}

qint32 SaveSendPanMoney(RsPtr &)
{
    // Works on the image filled by the caller just before. Only the receipt number may change on
    // the way; the chit number stays 0.
    const PanMoneyRow &m = gtPanMoney;
    return insertUnderFree(
        nextMoneyNo(m.PmoYear, m.PmoMon, m.PmoDay),
        QStringLiteral("Select PmoNo From %1 Where PmoYear=? And PmoMon=? And PmoDay=? And PmoNo=?").arg(monthTable("PanMoney")),
        {m.PmoYear, m.PmoMon, m.PmoDay},
        [&](qint32 n) {
            PanMoneyRow r = m;
            r.PmoNo = n;
            return r.insertSql(sendYymm());
        },
        QStringLiteral("PanMoney+"));
}

qint32 SaveSendPosLogs(RsPtr &)
{
    const PosLogsRow &l = gtPosLogs;
    // The sequence number is the only part that may move. A row whose whole key is taken at the
    // shop is stored under the next sequence, with chit, time and number unchanged.
    return insertUnderFree(
        l.PlgSeq,
        QStringLiteral("Select PlgSeq From %1 Where PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? And PlgTime=? And PlgNo=? And PlgSeq=?").arg(monthTable("PosLogs")),
        {l.PlgYear, l.PlgMon, l.PlgDay, l.PlgChtNo, l.PlgTime, l.PlgNo},
        [&](qint32 n) {
            PosLogsRow r = l;
            r.PlgSeq = n;
            return r.insertSql(sendYymm());
        },
        QStringLiteral("PosLogs+"));
}

qint32 SaveTemData(RsPtr &)
{
    const TemDataRow &t = gtTemData;
    // Starts from the summary's own number and moves up when that one is taken on the same day.
    // The terminal part still finds its row by the old number.
    return insertUnderFree(
        t.TemChtNo, QStringLiteral("Select TemChtNo From TemData Where TemYear=? And TemMon=? And TemDay=? And TemChtNo=?"),
        {t.TemYear, t.TemMon, t.TemDay},
        [&](qint32 n) {
            TemDataRow r = t;
            r.TemChtNo = n;
            return temDataInsert(r);
        },
        QStringLiteral("TemData+"));
}

// ---- the run

void SendOffLineData(const SendProgress &progress)
{
    // Without both databases named there is nothing to send between, and the function returns
    // before it touches the controls or the report lists.
    if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return;
    const Progress pr{progress};
    GetNowYmd();
    const qint32 multiCard = glRegInt(QStringLiteral("PosMultiCardDanSelt"));
    if (progress.enableControls) progress.enableControls(false);
    // Declared outside the try block so that it outlives the handler: on a failure the rollback
    // still runs while the copy is open, and it ends only when the function is left.
    std::optional<BooksCopy> copy;
    try {
        // The sales were stored through the door on the counter; here they are only copied and marked sent.
        copy.emplace(BooksCopyKind::OfflineSend, QList<DbConn>{gAdoMain, gAdoPos});
        pr.msg(QStringLiteral("* Send Start *"));
        // Both lists start empty and are left filled at the end, so after the run they tell of
        // this run alone.
        gsReturnsPaidTwice.clear();
        gsSendKeptOut.clear();
        // The log and the returns tables are needed only where rows are really copied; sendUnit
        // does not consult SendLog on one database.
        if (!oneDatabase()) {
            EnsureSendLog();
            EnsureChitReturns(gAdoMain);
        }
        // The first of the month makes the month arithmetic plain: in January 2024 the list starts
        // with 2401 and 2312, and older months follow, oldest first.
        const QDate current(giNowYear, giNowMon, 1);
        QVector<QDate> months{current, current.addMonths(-1)};
        months += olderMonthsWithUnsent(current.addMonths(-1));
        const int n = int(months.size());
        for (int k = 1; k <= n; ++k) sendMonth(pr, months[k - 1], k, n, multiCard);
        pr.msg(QStringLiteral("* TemData *"));
        ClearTemData();
        SendOffTemData();
        pr.msg(QStringLiteral("* Send End *"));
    } catch (...) {
        // Only the unit in progress is undone. Units committed before it stay sent, and the next
        // run goes on with what is still unmarked.
        rollbackOpen();
        clearImages();
        // The controls are given back before the error goes on to the caller, since the line after
        // the try block is not reached.
        if (progress.enableControls) progress.enableControls(true);
        throw;
    }
    if (progress.enableControls) progress.enableControls(true);
    clearImages();
}
