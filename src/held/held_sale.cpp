/*
 * Parks the sale on the screen as a held chit or a delivery chit, and brings a parked one back. A
 * save turns the grid and the header fields into global chit records, stores them through park()
 * in a transaction on both connections, and resets the screen after both commits. If the grid
 * holds no goods, the same save key opens the list of parked chits instead. A recall copies the
 * picked records into a ParkedChit and replays it into the grid, by simulated typing or by putting
 * back stored cell texts. The chit number left in the global record tells the next save to replace
 * that stored chit.
 */
#include "held/held_sale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QVector>
#include <QWidget>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "held/frm_bdl_chit.h"
#include "held/frm_wait.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_reader.h"
#include "records/card_cmit.h"
#include "foundation/kv_settings.h"

namespace {

// Grid rows and the global line arrays are both counted from 1, so entry i of an array belongs to
// grid row i. The capture loops touch entries 1 to 150 and never entry 0.
constexpr int kGridRows = 150;
// Column numbers count from 1, while currentColumn() is compared after adding 1. gsHeldRowText
// stores the cells in column order and the fast recall puts them back by position, so moving a
// column also changes how texts already stored are read back.
constexpr int kCodeCol = 1, kNameCol = 2, kSuCol = 3, kDangaCol = 4, kGumCol = 5, kDcCol = 6, kKeyCol = 8,
              kTaxCol = 9, kBssCol = 10;
constexpr qint32 kLightOrange = 0x0080C0FF;
constexpr qint32 kWhite = 0x00FFFFFF;

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// supplies it on early returns and exceptions too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The screen was disabled while a list window closed, so it may have come back without the keyboard.
void takeKeyboard(HeldSaleScreen &s)
{
    s.heldWindow()->activateWindow();
    s.saleGrid()->setFocus();
}

// Reads a number from the cell's text. Callers take a zero in the key column to mean that the row
// holds no goods.
Currency cellVal(SpreadGrid *g, int row, int col) { return gcVal(gsSprText(g, row, col)); }

QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }

// The header values both kinds of chit take from the screen.
struct HeadCapture {
    // date is the work date of the session, while wrtDate and wrtTime come from the clock at the
    // moment of capture. The two dates can differ, and the look-up of a stored chit uses the clock
    // stamp.
    QString date, wrtDate, wrtTime;
    qint16 posNo = 0;
    Currency trsKey, psnKey, hab, tax, gum, buga, ntx, gaSel, halSel, cstKey;
};

// Reads the screen without changing the chit records, so both capture functions can call it before
// they clear their record. The total, tax, net and untaxed amounts are taken from the displayed
// texts; buga alone is worked out here.
HeadCapture captureHead(HeldSaleScreen &s)
{
    HeadCapture h;
    h.date = workDateText();
    h.posNo = qint16(gcVal(s.posNoText()).toLong());
    h.trsKey = gcTrsKey;
    h.psnKey = gcLogPsnKey;
    h.hab = gcTextToGum(s.habText());
    h.tax = gcTextToGum(s.bugaText());
    h.gum = gcTextToGum(s.kongText());
    // With 100 in the bugaText field and 1000 in the kongText field, buga becomes 1100. The ntx
    // amount is not part of this sum.
    h.buga = h.tax + h.gum;
    h.ntx = gcTextToGum(s.ntxText());
    h.gaSel = Currency(s.priceLevel());
    h.halSel = Currency(s.discountMode());
    h.cstKey = gtCstCode.CcdKey;
    // The clock is read once for both stamps. Two readings around midnight could join the old date
    // to the new time.
    const QDateTime now = gfPosClock();
    h.wrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    h.wrtTime = now.toString(QStringLiteral("HHmmss"));
    return h;
}

// A statement that may fail inside the park's transaction: run under a savepoint so that a failure leaves
// the transaction usable. False when it failed.
template <typename F>
bool underSavepoint(const DbConn &c, const QString &name, F &&fn)
{
    // Without a connection or a savepoint fn does not run at all, and the caller takes the same
    // path as for a failed statement.
    if (!c || !c->savepoint(name)) return false;
    bool ok = false;
    try {
        ok = fn();
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        c->releaseSavepoint(name);
    } else {
        // Rolling back to a savepoint undoes the work but leaves the savepoint itself in place, so
        // it still has to be released.
        c->rollbackToSavepoint(name);
        c->releaseSavepoint(name);
    }
    return ok;
}

// One line of the capture's and the recall's log text.
struct LogLine {
    qint32 row;
    Currency key, su, danga, gum;
};

QString logText(const QVector<LogLine> &lines)
{
    QVector<PosLogsLine> l;
    for (const LogLine &x : lines) l.append(PosLogsLine{x.row, x.key, x.su, x.danga, x.gum});
    return gsPosLogsLines(l);
}

// The capture's log row runs inside the park's main transaction; a failed row is written to the text log
// and the park goes on.
void writeParkLog(qint16 kind, const QString &text)
{
    const bool ok = underSavepoint(gAdoMain, QStringLiteral("vk_park_log"), [&] {
        WritePosLogs(1, kind, text);
        return true;
    });
    if (!ok) WriteTextLog(kind, QStringLiteral("action log row not written: ") + text);
}

void writeRecallLog(qint16 kind, const QString &text)
{
    // No savepoint is needed here, because the recall opens no transaction of its own. A failed
    // row goes to the text log and the recall carries on.
    try {
        WritePosLogs(1, kind, text);
    } catch (const std::exception &) {
        WriteTextLog(kind, QStringLiteral("action log row not written: ") + text);
    }
}

struct LineCapture {
    Currency key, su, danga, gum, dc, tax;
};

LineCapture captureLine(SpreadGrid *g, int row)
{
    // The values are matched to the LineCapture fields by position, so this order has to follow
    // key, su, danga, gum, dc, tax, even though the key sits in column 8.
    return {cellVal(g, row, kKeyCol), cellVal(g, row, kSuCol),  cellVal(g, row, kDangaCol),
            cellVal(g, row, kGumCol), cellVal(g, row, kDcCol), cellVal(g, row, kTaxCol)};
}

bool gridHoldsGoods(SpreadGrid *g)
{
    // A goods key decides, not visible text: a row with only a code or a name typed in counts as
    // empty. The grid may have fewer than 150 rows, hence the second limit.
    for (int r = 1; r <= kGridRows && r <= g->MaxRows(); ++r)
        if (!cellVal(g, r, kKeyCol).isZero()) return true;
    return false;
}

} // namespace

QString gsHeldRowText(SpreadGrid *grid, int row)
{
    // A row without a goods key gives an empty text, which the fast recall skips.
    if (cellVal(grid, row, kKeyCol).isZero()) return QString();
    QStringList cells;
    const int cols = grid->MaxCols();
    for (int c = 1; c <= cols; ++c) {
        QString t = gsSprText(grid, row, c);
        // The semicolon ends a cell in the stored text. One inside a goods name would split into
        // an extra cell and shift the later columns on recall, so it becomes a comma.
        t.replace(u';', u',');
        cells << t;
    }
    // Every cell is followed by a semicolon, the last one too: cells A, B, C give "A;B;C;". The
    // lambda holds cells by reference, so a second call sees the shortened name.
    auto joined = [&cells] {
        QString out;
        for (const QString &c : cells) out += c + u';';
        return out;
    };
    QString text = joined();
    // The limit counts bytes, not characters. If the text is 5 bytes too long and the name takes
    // 20, the name is cut to 15; the key and the amounts stay whole. qMax keeps the length from
    // going below 0 when the name is shorter than the excess.
    const qint32 over = glByteLen(text) - kChitRowTextBytes;
    if (over > 0 && cells.size() >= kNameCol) {
        QString &name = cells[kNameCol - 1];
        name = gsCutByte(name, qint16(qMax(0, glByteLen(name) - over)));
        text = joined();
    }
    return text;
}

// ---- captures ----------------------------------------------------------------------------------------

void SetWatChitT(HeldSaleScreen &s)
{
    const HeadCapture h = captureHead(s);
    // Read before c.clear() below wipes it. A recalled chit brings its number along and keeps it;
    // 0 means a new sale.
    qint32 no = gtWatChitT.WctChtNo;
    if (no == 0) {
        // Only a marker that a parked chit is on the screen: the writer numbers the stored chit.
        if (!underSavepoint(gAdoMain, QStringLiteral("vk_park_no"), [&] {
                no = glWatChtNoNext(h.date, 0);
                return true;
            }))
            no = 1;
    }
    WatChitRow &c = gtWatChitT;
    c.clear();
    c.WctYear = giWorkYear;
    c.WctMon = giWorkMon;
    c.WctDay = giWorkDay;
    c.WctDate = h.date;
    c.WctChtNo = no;
    c.WctPosNo = h.posNo;
    c.WctTrsKey = h.trsKey;
    c.WctPsnKey = h.psnKey;
    c.WctHab = h.hab;
    c.WctTax = h.tax;
    c.WctGum = h.gum;
    c.WctBuga = h.buga;
    c.WctNtx = h.ntx;
    c.WctGaSel = h.gaSel;
    c.WctHalSel = h.halSel;
    c.WctCSTKey = h.cstKey;
    c.WctWrtdate = h.wrtDate;
    c.WctWrttime = h.wrtTime;
}

void SetBdlChit(HeldSaleScreen &s)
{
    const HeadCapture h = captureHead(s);
    qint32 no = gtBdlChit.BctChtNo;
    if (no == 0) {
        try {
            no = glBdlChtNoNext(h.date);
        } catch (const std::exception &) {
            no = 1;
        }
    }
    // From here the old record is lost, including the write stamp and total by which the stored
    // chit is found. SaveBdlChit therefore runs replaceStoredChit before this function.
    BdlChitRow &c = gtBdlChit;
    c.clear();
    c.BctYear = giWorkYear;
    c.BctMon = giWorkMon;
    c.BctDay = giWorkDay;
    c.BctDate = h.date;
    c.BctChtNo = no;
    c.BctPosNo = h.posNo;
    c.BctTrsKey = h.trsKey;
    c.BctPsnKey = h.psnKey;
    c.BctHab = h.hab;
    c.BctTax = h.tax;
    c.BctGum = h.gum;
    c.BctBuga = h.buga;
    c.BctNtx = h.ntx;
    c.BctGaSel = h.gaSel;
    c.BctHalSel = h.halSel;
    c.BctCSTKey = h.cstKey;
    c.BctWrtdate = h.wrtDate;
    c.BctWrttime = h.wrtTime;
}

void SetWatGodsT(HeldSaleScreen &s)
{
    SpreadGrid *g = s.saleGrid();
    QVector<LogLine> log;
    // Needs the header record to be filled first, since each line copies its date and chit number
    // from there. Rows without goods get an entry with a zero key too, so WcgSeqNo equals the grid
    // row and gaps in the grid survive.
    for (int i = 1; i <= kGridRows; ++i) {
        const LineCapture l = captureLine(g, i);
        WatGodsLine &w = gtWatGodsT[i];
        // Starting from a fresh line drops what an earlier chit left in this entry, so fields not
        // set below cannot carry over.
        w = WatGodsLine();
        w.WcgYear = gtWatChitT.WctYear;
        w.WcgMon = gtWatChitT.WctMon;
        w.WcgDay = gtWatChitT.WctDay;
        w.WcgDate = gtWatChitT.WctDate;
        w.WcgChtNo = gtWatChitT.WctChtNo;
        w.WcgSeqNo = qint16(i);
        w.WcgGdsKey = l.key;
        w.WcgSu = l.su;
        w.WcgDanga = l.danga;
        w.WcgGum = l.gum;
        w.WcgDC = l.dc;
        w.WcgTax = l.tax;
        // Only rows with goods reach the log, each with its grid row number: goods in rows 1 and 3
        // give two log lines, numbered 1 and 3.
        if (!l.key.isZero()) log.append({i, l.key, l.su, l.danga, l.gum});
    }
    writeParkLog(kPlgSaleHeld, logText(log));
}

void SetBdlGods(HeldSaleScreen &s)
{
    SpreadGrid *g = s.saleGrid();
    QVector<LogLine> log;
    // Works as SetWatGodsT does, but takes the chit's date and number from gtBdlChit, so
    // SetBdlChit has to run before it.
    for (int i = 1; i <= kGridRows; ++i) {
        const LineCapture l = captureLine(g, i);
        BdlGodsLine &w = gtBdlGods[i];
        w = BdlGodsLine();
        w.BcgYear = gtBdlChit.BctYear;
        w.BcgMon = gtBdlChit.BctMon;
        w.BcgDay = gtBdlChit.BctDay;
        w.BcgDate = gtBdlChit.BctDate;
        w.BcgChtNo = gtBdlChit.BctChtNo;
        w.BcgSeqNo = qint16(i);
        w.BcgGdsKey = l.key;
        w.BcgSu = l.su;
        w.BcgDanga = l.danga;
        w.BcgGum = l.gum;
        w.BcgDC = l.dc;
        w.BcgTax = l.tax;
        if (!l.key.isZero()) log.append({i, l.key, l.su, l.danga, l.gum});
    }
    writeParkLog(kPlgDeliveryStored, logText(log));
}

void SetWatGodsTSpeed(HeldSaleScreen &s)
{
    SpreadGrid *g = s.saleGrid();
    // Keeps the whole row as text beside the numeric line, so that the fast recall can refill the
    // grid without looking the goods up again. Entries of empty rows are reset as well and end
    // with an empty text.
    for (int i = 1; i <= kGridRows; ++i) {
        WatGodsSpeedRow &w = gtWatGodsTSpeed[i];
        w = WatGodsSpeedRow();
        w.WcgSYear = gtWatChitT.WctYear;
        w.WcgSMon = gtWatChitT.WctMon;
        w.WcgSDay = gtWatChitT.WctDay;
        w.WcgSDate = gtWatChitT.WctDate;
        w.WcgSChtNo = gtWatChitT.WctChtNo;
        w.WcgSSeqNo = qint16(i);
        w.WcgSText = gsHeldRowText(g, i);
    }
}

void SetBdlGodsSpeed(HeldSaleScreen &s)
{
    SpreadGrid *g = s.saleGrid();
    // The delivery counterpart of SetWatGodsTSpeed; it also relies on the header record having
    // been filled before.
    for (int i = 1; i <= kGridRows; ++i) {
        BdlGodsSpeedRow &w = gtBdlGodsSpeed[i];
        w = BdlGodsSpeedRow();
        w.BcgSYear = gtBdlChit.BctYear;
        w.BcgSMon = gtBdlChit.BctMon;
        w.BcgSDay = gtBdlChit.BctDay;
        w.BcgSDate = gtBdlChit.BctDate;
        w.BcgSChtNo = gtBdlChit.BctChtNo;
        w.BcgSSeqNo = qint16(i);
        w.BcgSText = gsHeldRowText(g, i);
    }
}

// ---- parking -----------------------------------------------------------------------------------------

namespace {

QString dbFailure(const QString &step, const DbConn &c)
{
    // Builds "[step:number:text]", the form park() hands to DbFailure::fromErrorText. Without a
    // connection a step named CommitTrans gives "[CommitTrans:-1:no connection]".
    return u'[' + step + u':' + QString::number(c ? c->lastErrorNumber() : -1) + u':'
        + (c ? c->lastErrorText() : QStringLiteral("no connection")) + u']';
}

// Deletes the stored copy of the recalled chit found by the look-up; "" when done or when none was found.
QString replaceStoredChit(const SqlStatement &find, const QString &dateCol, const QString &noCol,
                          const QStringList &deletes, const QString &step)
{
    RsPtr rs;
    QString date;
    qint32 no = 0;
    try {
        // Finding nothing is not an error: there is nothing to delete, and the park goes on to
        // store the chit.
        if (glOpenRs(gAdoPos, rs, find) == 0) {
            CloseRs(rs);
            return QString();
        }
        // The date and number used for deleting come from the stored row, not from the record in
        // memory. Only the first match is used.
        rs->moveFirst();
        date = gsVal(rs->field(dateCol));
        no = qint32(gcVal(rs->field(noCol)).toLong());
        CloseRs(rs);
    } catch (const DbError &e) {
        return u'[' + step + u':' + QString::number(e.number) + u':' + e.text + u']';
    }
    // Every delete statement must take its two parameters in the order date, number. They run on
    // gAdoPos inside the park's transaction, so a later failure before its commit brings the old
    // chit back with the rollback.
    for (const QString &sql : deletes)
        if (!gAdoPos->execute(SqlStatement(sql, {date, no}))) return dbFailure(step, gAdoPos);
    return QString();
}

// The park of either kind: one transaction per connection, main first; both commits run before the
// screen is reset, so a failure of either leaves the sale on the screen with its error. what: the cashier's
// words for what was not stored.
void park(HeldSaleScreen &s, const QString &what, const std::function<QString()> &store, const std::function<void()> &afterStored)
{
    // A sale paying back a stored chit is tied to that chit only while it is on the screen: parked, it would come
    // back as a refund of nothing, and the chit could be paid back once more.
    if (gtApprovalRecalledChit || gtReturnRecalledChit) {
        MsgBox(QStringLiteral("저장된 판매를 반품하는 중에는 대기하거나 배달로 보낼 수 없습니다.\r\n반품을 계산하거나 지운 뒤 다시 하십시오."),
               vbInformation, ksChitReturnTitle);
        takeKeyboard(s);
        return;
    }
    // So is a credit chit taken over: a parked chit keeps no chit number to take over, so it would come back as a
    // new sale of the same goods while the credit chit stays owed.
    if (giReuseChtNo != 0 && glReuseChtNo != 0) {
        MsgBox(QStringLiteral("외상전표 %1를 회수하는 중에는 대기하거나 배달로 보낼 수 없습니다.\r\n"
                              "외상회수를 계산하거나, 상품을 모두 지워 회수를 그만둔 뒤 다시 하십시오.")
                   .arg(glReuseChtNo),
               vbInformation, QStringLiteral("외상회수"));
        takeKeyboard(s);
        return;
    }
    QWidget *w = s.heldWindow();
    {
        // The cursor lives only inside this block, so it is back to normal before afterStored()
        // resets the screen.
        WaitCursor wait;
        DisableFormControls(w);
        QString err;
        // Each flag says whether a transaction is still open and has to be rolled back. It is set
        // by a successful begin and cleared only by a successful commit, so a connection whose
        // commit failed is still rolled back below.
        bool mainOpen = false, posOpen = false;
        if (!gAdoMain || !gAdoPos) {
            err = QStringLiteral("[park:-1:데이터베이스 연결이 없습니다.]");
        } else if (!(mainOpen = gAdoMain->beginTrans())) {
            err = dbFailure(QStringLiteral("BeginTrans"), gAdoMain);
        } else if (!(posOpen = gAdoPos->beginTrans())) {
            err = dbFailure(QStringLiteral("BeginTrans"), gAdoPos);
        }
        if (err.isEmpty()) {
            try {
                err = store();
            } catch (const std::exception &e) {
                // An exception from store() is turned into the same bracketed error text, so it
                // goes through the one rollback path instead of leaving the transactions open and
                // the controls disabled.
                err = QStringLiteral("[park:-1:%1]").arg(QString::fromUtf8(e.what()));
            }
        }
        if (err.isEmpty()) {
            if (!gAdoMain->commitTrans()) err = dbFailure(QStringLiteral("CommitTrans"), gAdoMain);
            else mainOpen = false;
        }
        if (err.isEmpty()) {
            if (!gAdoPos->commitTrans()) err = dbFailure(QStringLiteral("CommitTrans"), gAdoPos);
            else posOpen = false;
        }
        if (!err.isEmpty()) {
            if (mainOpen) gAdoMain->rollbackTrans();
            if (posOpen) gAdoPos->rollbackTrans();
            // Takes the wait cursor off while the message is shown. It is set again afterwards
            // because the WaitCursor destructor will restore once more.
            QApplication::restoreOverrideCursor();
            ShowFailureCause(QStringLiteral("저장오류"), what, QStringLiteral("판매는 화면에 그대로 있으니 다시 저장하세요."),
                        DbFailure::fromErrorText(err));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            EnableFormControls(w);
            takeKeyboard(s);
            return;
        }
    }
    // Reached only when both commits succeeded. The controls stay disabled until the reset is
    // done, so no input falls on a half-cleared sale.
    afterStored();
    EnableFormControls(w);
    takeKeyboard(s);
}

} // namespace

void SaveWatChit(HeldSaleScreen &s)
{
    s.SetOffLine();
    SpreadGrid *g = s.saleGrid();
    // The key acts only while the cursor is in the code column; elsewhere nothing is parked or
    // recalled.
    if (g->currentColumn() + 1 != kCodeCol) return;
    // One key serves both ways: with goods in the grid it parks, with none it opens the list.
    if (!gridHoldsGoods(g)) {
        RecallWatChit(s);
        return;
    }
    park(
        s, QStringLiteral("대기 판매를 저장하지 못했습니다."),
        [&s]() -> QString {
            // A nonzero number means this sale was recalled from a stored chit, which must go
            // before the new copy is stored or the sale would exist twice. The look-up has to come
            // before SetWatChitT, which overwrites the stamp and total used to find it.
            if (gtWatChitT.WctChtNo != 0) {
                const QString err = replaceStoredChit(
                    SqlStatement(QStringLiteral("Select * From WatChitT Where WctWrtDate=? And WctWrtTime=? And WctHab=?"),
                                 {gtWatChitT.WctWrtdate, gtWatChitT.WctWrttime, QVariant::fromValue(gtWatChitT.WctHab)}),
                    QStringLiteral("WctDate"), QStringLiteral("WctChtNo"),
                    {QStringLiteral("Delete From WatChitT Where WctDate=? And WctChtNo=?"),
                     QStringLiteral("Delete From WatGodsT Where WcgDate=? And WcgChtNo=?"),
                     QStringLiteral("Delete From WatGodsTSpeed Where WcgSDate=? And WcgSChtNo=?")},
                    QStringLiteral("SaveWatChit"));
                if (!err.isEmpty()) return err;
            }
            // The order matters: the lines and the row texts copy their key fields from the
            // header, and the insert comes after all three records are filled.
            SetWatChitT(s);
            SetWatGodsT(s);
            SetWatGodsTSpeed(s);
            return gsWatChitTInsert(1);
        },
        [&s] {
            s.SetEditMode(0);
            s.ClearSaleScreen();
        });
}

void SaveBdlChit(HeldSaleScreen &s)
{
    SpreadGrid *g = s.saleGrid();
    if (g->currentColumn() + 1 != kCodeCol) return;
    if (!gridHoldsGoods(g)) {
        RecallBdlChit(s);
        return;
    }
    park(
        s, QStringLiteral("배달 전표를 저장하지 못했습니다."),
        [&s]() -> QString {
            // As for held chits, the stored copy is removed before SetBdlChit replaces the stamp
            // and total. Here the chit number is part of the look-up as well.
            if (gtBdlChit.BctChtNo != 0) {
                const QString err = replaceStoredChit(
                    SqlStatement(QStringLiteral("Select * From BdlChit Where BctWrtDate=? And BctChtno=? And BctWrtTime=? And BctHab=?"),
                                 {gtBdlChit.BctWrtdate, gtBdlChit.BctChtNo, gtBdlChit.BctWrttime, QVariant::fromValue(gtBdlChit.BctHab)}),
                    QStringLiteral("BctDate"), QStringLiteral("BctChtNo"),
                    {QStringLiteral("Delete From BdlChit Where BctDate=? And BctChtNo=?"),
                     QStringLiteral("Delete From BdlGods Where BcgDate=? And BcgChtNo=?"),
                     QStringLiteral("Delete From BdlGodsSpeed Where BcgSDate=? And BcgSChtNo=?")},
                    QStringLiteral("SaveBdlChit"));
                if (!err.isEmpty()) return err;
            }
            SetBdlChit(s);
            SetBdlGods(s);
            SetBdlGodsSpeed(s);
            return gsBdlChitInsert(1);
        },
        [&s] {
            // Runs while the goods are still in the grid, and only after both commits, so nothing
            // is printed for a chit that could not be stored.
            s.PrintScreenGds();
            // A held chit or card approval recalled into this sale went with it into the delivery chit.
            s.ForgetRecalledChits();
            ClearGdsCode();
            ClearSpr(s.saleGrid());
            s.setActiveSaleCell(1, kCodeCol);
            s.setDiscountMode(0);
            s.cmdHalin_Click();
            s.ClearCustomer(0);
            s.CalcHabGum(0);
        });
}

// ---- recall ------------------------------------------------------------------------------------------

namespace {

// The picked chit in neutral form.
struct ParkedChit {
    // Chooses the steps in which the two kinds differ during recall: the log kind, the customer
    // look-up, the status label, and how price and amount are typed.
    bool delivery = false;
    Currency trsKey, gaSel, cstKey;
    struct Line {
        Currency key, su, danga, gum;
    };
    QVector<Line> lines;      // entries 1..150 as index 0..149
    QStringList rowTexts;     // the same
};

ParkedChit heldChit()
{
    // The recall works from this copy and does not go back to the global records while it drives
    // the screen. Entry i of the records becomes index i - 1 here.
    ParkedChit c;
    c.trsKey = gtWatChitT.WctTrsKey;
    c.gaSel = gtWatChitT.WctGaSel;
    c.cstKey = gtWatChitT.WctCSTKey;
    for (int i = 1; i <= kGridRows; ++i) {
        const WatGodsLine &l = gtWatGodsT[i];
        c.lines.append({l.WcgGdsKey, l.WcgSu, l.WcgDanga, l.WcgGum});
        c.rowTexts << gtWatGodsTSpeed[i].WcgSText;
    }
    return c;
}

ParkedChit deliveryChit()
{
    ParkedChit c;
    c.delivery = true;
    c.trsKey = gtBdlChit.BctTrsKey;
    c.gaSel = gtBdlChit.BctGaSel;
    c.cstKey = gtBdlChit.BctCSTKey;
    for (int i = 1; i <= kGridRows; ++i) {
        const BdlGodsLine &l = gtBdlGods[i];
        c.lines.append({l.BcgGdsKey, l.BcgSu, l.BcgDanga, l.BcgGum});
        c.rowTexts << gtBdlGodsSpeed[i].BcgSText;
    }
    return c;
}

void typeCell(HeldSaleScreen &s, int row, int col, const QString &text, bool write = true)
{
    // Acts like a cashier: go to the cell, fill it, press Enter (key 13), so the grid's own entry
    // handling runs. With write false the Enter is sent on whatever the cell already holds.
    s.setActiveSaleCell(row, col);
    if (write) SetSprText(s.saleGrid(), row, col, text);
    s.setActiveSaleCell(row, col);
    s.runGridKey(13);
}

// The code the slow recall types for a goods item: a scale item whose prefix rebuilds its code is typed as
// prefix + the barcode's characters 4 to 7 + seven zeros.
QString recallCode(const QString &prefixes, const qint32 sizes[6])
{
    // Reads gtGdsCode, so the goods record must have been loaded just before. An item without a
    // barcode is typed by its goods number.
    const QString barcode = gsTrim(gtGdsCode.GcdBarcode);
    if (barcode.isEmpty()) return gtGdsCode.GcdNo.toString();
    const QString h = barcode.left(2);
    if (h == QStringLiteral("00")) return barcode;
    // The setting holds up to six prefixes of two characters each; the sixth is taken from the end
    // of the string. Slots that do not yield two characters are skipped.
    for (int p = 0; p < 6; ++p) {
        const QString prefix = p == 5 ? prefixes.right(2) : prefixes.mid(p * 2, 2);
        // With prefix 20 and size setting 1, barcode 2012345678901 is typed as 2023450000000: the
        // third character is left out and the tail becomes zeros. With another size setting the
        // barcode is typed unchanged.
        if (prefix.size() == 2 && prefix == h) return sizes[p] == 1 ? h + barcode.mid(3, 4) + QStringLiteral("0000000") : barcode;
    }
    return barcode;
}

void recallHeader(HeldSaleScreen &s, const ParkedChit &c)
{
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From TrsCode Where TcdKey=?"), {QVariant::fromValue(c.trsKey)})) > 0) {
        rs->moveFirst();
        // Filling the field is not enough; the lost-focus handler is called below as if the
        // cashier had left it. The record set is closed before that.
        s.setTrsNoText(gcVal(rs->field(QStringLiteral("TcdNo"))).toString());
        CloseRs(rs);
        s.txtTrsNo_LostFocus();
    }
    CloseRs(rs);
    s.choosePriceLevel(qint32(c.gaSel.toLong()));
    const QString trs = gsTrim(s.trsNoText());
    // Mode 1 needs all three conditions: a number that is not empty, not 88000, and price level 7.
    // Number 88000 at level 7 therefore gives 0. Both values are read back from the screen, so
    // they must be set first.
    s.setDiscountMode(trs != QStringLiteral("88000") && !trs.isEmpty() && s.priceLevel() == 7 ? 1 : 0);
    s.cmdHalin_Click();

    QString barcode;
    if (!c.cstKey.isZero()) {
        if (!c.delivery) {
            barcode = gsCstBarcode(c.cstKey);
        } else if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdBarCode From CstCode Where CcdKey=?"),
                                                       {QVariant::fromValue(c.cstKey)})) > 0) {
            rs->moveFirst();
            barcode = gsTrim(gsVal(rs->field(0)));
        }
        CloseRs(rs);
    }
    // The customer's barcode is entered in the code cell of row 1, before any goods. The first
    // goods line is then typed into that same row.
    if (!barcode.isEmpty()) typeCell(s, 1, kCodeCol, barcode);
}

// Runs one recall with the screen switched for it; whatever fails, the screen ends usable.
void runRecall(HeldSaleScreen &s, const ParkedChit &c, bool fast)
{
    const qint16 kind = c.delivery ? kPlgDeliveryRecalled : kPlgHeldRecalled;
    // The fast delivery recall marks the recall too, so its customer entry writes no line log.
    s.setChitRecalling(1);
    // The goods are replayed with return mode 0. The cashier's mode is put back at both exits,
    // after the totals have been worked out.
    const qint16 returnMode = s.returnMode();
    s.setReturnMode(0);
    QWidget *w = s.heldWindow();
    DisableFormControls(w);
    QVector<LogLine> log;
    QStringList missing;
    // Counts the grid rows filled so far, so gaps close up: goods parked in rows 1 and 3 come back
    // in rows 1 and 2, while the log still names 1 and 3.
    int n = 0;
    try {
        qint32 sizes[6] = {0, 0, 0, 0, 0, 0};
        QString prefixes;
        if (!fast) {
            prefixes = gsRegChar(QStringLiteral("PosJulBarcode"));
            for (int p = 0; p < 6; ++p) sizes[p] = glRegInt(QStringLiteral("PosJulGumSize%1").arg(p + 1));
        }
        recallHeader(s, c);
        for (int i = 1; i <= kGridRows; ++i) {
            const ParkedChit::Line &l = c.lines[i - 1];
            if (fast) {
                const QString text = gsTrim(c.rowTexts[i - 1]);
                if (!text.isEmpty()) {
                    const QStringList parts = text.split(u';');
                    const int r = ++n;
                    // Splitting "A;B;" gives A, B and an empty last part. Stopping one short
                    // leaves that part out, so just columns 1 and 2 are written.
                    for (int j = 0; j + 1 < parts.size(); ++j) SetSprText(s.saleGrid(), r, j + 1, parts[j]);
                }
            } else if (!l.key.isZero()) {
                // Cleared first so that recallCode cannot work with the previous item's data.
                ClearGdsCode();
                RsPtr rs;
                const bool found = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From GdsCode Where GcdKey=?"),
                                                                      {QVariant::fromValue(l.key)})) > 0;
                if (found) {
                    rs->moveFirst();
                    MoveGdsCode(*rs);
                }
                CloseRs(rs);
                if (!found) {
                    // An unknown item uses up no grid row; its key is collected for the message at
                    // the end. It is still written to the recall log.
                    missing << l.key.toString();
                } else {
                    const int r = ++n;
                    typeCell(s, r, kCodeCol, recallCode(prefixes, sizes));
                    typeCell(s, r, kSuCol, l.su.toString());
                    // Read only after the code and the quantity have been entered in this row. A
                    // nonzero value means the stored unit price is not typed over the row; for a
                    // held chit the amount is left alone too.
                    const bool marked = !gcVal(gsSprText(s.saleGrid(), r, kBssCol)).isZero();
                    if (!c.delivery) {
                        if (!marked) {
                            typeCell(s, r, kDangaCol, l.danga.toString());
                            typeCell(s, r, kGumCol, l.gum.toString());
                            // Sends one more Enter on the quantity cell without changing its text,
                            // after price and amount have been typed.
                            typeCell(s, r, kSuCol, QString(), false);
                        }
                    } else {
                        if (!marked) typeCell(s, r, kDangaCol, l.danga.toString());
                        // Unlike a held chit, a delivery chit gets its stored amount typed back
                        // even when the row is marked.
                        typeCell(s, r, kGumCol, l.gum.toString());
                    }
                    for (HeldLabel lb : {HeldLabel::Oiip, HeldLabel::Card, c.delivery ? HeldLabel::Wait : HeldLabel::Bdl})
                        s.setStatusLabel(lb, kWhite);
                    s.setStatusLabel(c.delivery ? HeldLabel::Bdl : HeldLabel::Wait, kLightOrange);
                }
            }
            if (!l.key.isZero()) log.append({i, l.key, l.su, l.danga, l.gum});
            // Lets the window repaint during the long loop. Key presses and clicks are held back
            // by Qt until later, so they cannot mix with the simulated typing.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const std::exception &e) {
        // Does the same closing steps as the normal end, so the screen is usable before the error
        // is shown. Rows already recalled stay, and the cursor goes to the row after the last one
        // begun.
        s.setChitRecalling(0);
        writeRecallLog(kind, logText(log));
        s.CalcHabGum(0);
        EnableFormControls(w);
        takeKeyboard(s);
        s.setActiveSaleCell(n + 1, kCodeCol);
        s.setReturnMode(returnMode);
        ShowFailure(QStringLiteral("불러오기오류"), QStringLiteral("저장된 판매를 끝까지 불러오지 못했습니다."),
                    QStringLiteral("불러온 상품까지 화면에 있습니다."), DbFailure::fromException(e, QStringLiteral("recall")));
        return;
    }
    s.setChitRecalling(0);
    writeRecallLog(kind, logText(log));
    s.CalcHabGum(0);
    EnableFormControls(w);
    takeKeyboard(s);
    s.setActiveSaleCell(n + 1, kCodeCol);
    s.setReturnMode(returnMode);
    // Shown last, when controls, focus and return mode are already restored.
    if (!missing.isEmpty())
        MsgBox(QStringLiteral("등록되지 않은 상품이 있어 불러오지 못했습니다: ") + missing.join(QStringLiteral(", ")), vbOKOnly,
               QStringLiteral("불러오기오류"));
}

} // namespace

// The last argument picks the way: false looks up every goods item again and types it, true writes
// the stored cell texts straight into the grid.
void ShowWatChit(HeldSaleScreen &s) { runRecall(s, heldChit(), false); }
void ShowWatChitSpeed(HeldSaleScreen &s) { runRecall(s, heldChit(), true); }
void ShowBdlChit(HeldSaleScreen &s) { runRecall(s, deliveryChit(), false); }
void ShowBdlChitSpeed(HeldSaleScreen &s) { runRecall(s, deliveryChit(), true); }

void RecallWatChit(HeldSaleScreen &s)
{
    // The scanner is shut off while the list is open and the recall is typing, so a scan cannot
    // enter goods in between. It is started again below whether or not a chit was picked.
    s.StopScanTimer();
    s.CloseScanPort();
    ShowWaitFrm(s.heldWindow());
    // With number 0 nothing was picked, and the sale screen is left as it was.
    if (gtWatChitT.WctChtNo != 0) {
        s.SetOffLine();
        s.SetCstOffLine();
        s.ForgetRecalledChits(HeldLabel::Wait);
        // The recall fills rows from 1 upwards and does not empty the ones below, so the grid has
        // to be cleared before it.
        ClearSpr(s.saleGrid());
        s.KeepFoundParties();
        s.setActiveSaleCell(1, kCodeCol);
        if (glRegInt(QStringLiteral("PosSpeedWait")) != 0) ShowWatChitSpeed(s);
        else ShowWatChit(s);
    }
    takeKeyboard(s);
    s.OpenScanPort();
    s.StartScanTimer();
}

void RecallBdlChit(HeldSaleScreen &s)
{
    s.StopScanTimer();
    s.CloseScanPort();
    ShowBdlChitFrm(s.heldWindow());
    // Follows the same path as RecallWatChit, with the delivery list and records. The setting
    // PosSpeedWait chooses fast or slow recall here as well.
    if (gtBdlChit.BctChtNo != 0) {
        s.ForgetRecalledChits(HeldLabel::Bdl);
        ClearSpr(s.saleGrid());
        s.KeepFoundParties();
        s.setActiveSaleCell(1, kCodeCol);
        if (glRegInt(QStringLiteral("PosSpeedWait")) != 0) ShowBdlChitSpeed(s);
        else ShowBdlChit(s);
    }
    takeKeyboard(s);
    s.OpenScanPort();
    s.StartScanTimer();
}
