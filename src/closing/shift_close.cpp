// F6 of the closing screen: the summary row, the terminal transaction, the held sales and the log rows.
#include "closing/shift_close.h"

#include <QLabel>

#include "records/tem_data.h"
#include "closing/amount_box.h"
#include "closing/closing_forms.h"
#include "closing/frm_terminate.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/float_records.h"
#include "records/held_chits.h"
#include "schema/table_creation.h"

namespace {

// Turns the false return of execute into a DbError, so a failing statement leaves the surrounding
// try block and reaches its rollback instead of being passed over.
void run(const DbConn &conn, const SqlStatement &st)
{
    if (!conn->execute(st)) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

// WriteShiftClose gets this as its step callback. Calling an empty std::function throws
// bad_function_call, hence the test.
void probe(int step)
{
    if (gfTerminateProbe) gfTerminateProbe(step);
}

// The thousands commas go before the text is read: "12,500" is read as 12500.
Currency shown(const QLineEdit *box) { return gcVal(QString(box->text()).remove(u',')); }

// The text promises that nothing was closed and that the sales are still there, so call this only
// when the close did not go through. The step name ends up in the failure details.
void reportCloseFailure(const DbError &e, const QString &step)
{
    ShowFailure(QStringLiteral("저장실패"), QStringLiteral("마감을 저장하지 못했습니다."),
                QStringLiteral("마감되지 않았으며 판매 내역은 그대로 남아 있습니다."), DbFailure::fromError(e, step));
}

// Kept apart from reportCloseFailure because the close has already succeeded when this is shown.
// Callers report and carry on.
void reportLogFailure(const DbError &e)
{
    ShowFailure(QStringLiteral("마감로그 저장실패"), QStringLiteral("마감 기록을 남기지 못했습니다."), QString(),
                DbFailure::fromError(e, QStringLiteral("TerminateLog")));
}

} // namespace

// The chit number is taken from the global gtWatChitT at the moment of the call, so the caller
// must have loaded or cleared that row first. With held sale 12 loaded the row is logged under
// 8012.
void WriteTemPosLog(qint32 no, qint16 kind, const QString &text1, const QString &text2, const QString &text3)
{
    WritePosLogs(no, kind, text1, text2, text3, 8000 + gtWatChitT.WctChtNo, 1);
}

// Fills gtTemData from the text boxes on the screen, not from the database, so the boxes must show
// the closing that is to be saved. Later sums read fields set further up, so the order of the
// assignments matters.
void frmTerminate::SetTemData()
{
    TemDataRow &t = gtTemData;
    // Date and time come from one clock reading; two readings could fall on either side of
    // midnight.
    const QDateTime now = gfPosClock();
    t.TemDate = now.date().toString(QStringLiteral("yyyyMMdd"));
    // "20250314" gives 2025, 3 and 14.
    t.TemYear = qint16(t.TemDate.left(4).toInt());
    t.TemMon = qint16(t.TemDate.mid(4, 2).toInt());
    t.TemDay = qint16(t.TemDate.mid(6, 2).toInt());
    t.TemChtNo = 1;
    t.TemPosNo = giSetPosNo;
    t.TemPsnKey = gcLogPsnKey;
    auto box = [](const QLineEdit *b) { return gcTextToGumDec(b->text()); };
    t.TemHab = box(txtPctHab);
    t.TemJaSangpum = box(txtPclJa);
    t.TemTaSangpum = box(txtPclTa);
    t.TemCoin = box(txtPclGum06);
    t.TemPoint = box(txtPclGum05);
    t.TemCard = box(txtPctCard);
    t.TemOisang = box(txtPctOiSang);
    t.TemCSobi = box(txtPctCSobi);
    t.TemMnsHab = box(txtBanGum);
    // The whole-sale discounts are in the sales total, but nobody paid them.
    t.TemMoney = t.TemHab - t.TemCard - t.TemOisang - t.TemCSobi - box(txtDcGum);
    t.TemSss6 = qint32(box(txtOiMoney).toInt64());
    t.TemSss7 = qint32(box(txtOiCard).toInt64());
    t.TemMnyInitGum = box(txtInitGum);
    t.TemMnyDpsGum = box(txtMidGum);
    // With TemMoney 100000, TemSss6 5000, TemJaSangpum 20000, TemTaSangpum 10000, TemCoin 3000 and
    // TemPoint 1000 this is 77000. A TemMnyInitGum of 50000 and a TemMnyDpsGum of 60000 then make
    // TemMnyNowGum 67000.
    t.TemMnyInGum = t.TemMoney + Currency(qint64(t.TemSss6)) - t.TemJaSangpum - t.TemTaSangpum + t.TemCoin - t.TemPoint;
    t.TemMnyNowGum = t.TemMnyInitGum + t.TemMnyInGum - t.TemMnyDpsGum;
    t.TemSss8 = qint32((t.TemCard + Currency(qint64(t.TemSss7))).toInt64());
    t.TemStDate = msInitDate;
    t.TemStTime = msInitTime;
    t.TemWrtDate = t.TemDate;
    t.TemWrtTime = now.toString(QStringLiteral("HHmmss"));
}

// Returns true only when WriteShiftClose came back without a DbError; each failure has been shown
// to the user before false is returned. gtTemData has to be filled beforehand.
bool frmTerminate::WriteTerminate()
{
    WaitCursor wait;
    // One database behind both connections: the summary goes into the same transaction.
    const bool shared = gAdoMain == gAdoPos;
    qint32 temNo = 0;
    bool summaryStored = false;
    // With two separate connections one transaction cannot cover both, so the summary is stored
    // first and taken back by hand if the rest fails. When this first step fails, the terminal
    // transaction has not begun and there is nothing to undo.
    if (!shared) {
        try {
            temNo = SaveTemData();
            summaryStored = true;
        } catch (const DbError &e) {
            reportCloseFailure(e, QStringLiteral("SaveTemData"));
            return false;
        }
    }
    try {
        const QDateTime now = gfPosClock();
        // Cleared first so that fields not assigned below keep nothing from an earlier use of the
        // global row.
        ClearInitGumLog();
        InitGumLogRow &l = gtInitGumLog;
        l.IntYear = giWorkYear;
        l.IntMon = giWorkMon;
        l.IntDay = giWorkDay;
        l.IntDate = months.msWorkDate;
        l.IntPosNo = giSetPosNo;
        l.IntPsnKey = gcLogPsnKey;
        l.IntInitGum = gcTextToGum(txtInitGum->text());
        l.IntHab = gcTextToGum(txtPctHab->text());
        l.IntNGum = l.IntBGum = gcTextToGum(txtNowMoney->text());
        l.IntMidGum = gcTextToGum(txtMidGum->text());
        l.IntMoney = gcTextToGum(txtPctMoney->text());
        l.IntCard = gcTextToGum(txtPctCard->text());
        l.IntCSobi = gcTextToGum(txtPctCSobi->text());
        l.IntOiSang = gcTextToGum(txtPctOiSang->text());
        // The written date and time come from the clock, while IntDate and its parts come from the
        // working day; the two need not match.
        l.IntWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
        l.IntWrtTime = now.toString(QStringLiteral("HHmmss"));
        l.IntGuBun = 1;
        l.IntGuBun1 = 0;
        WriteShiftClose(shared, temNo, months.present(), probe);
        return true;
    } catch (const DbError &e) {
        if (summaryStored && !shared) {
            // The summary of a close that did not happen must not reach the central link.
            try {
                // An error from this delete is dropped, so the report below still names the
                // failure that stopped the close.
                DeleteTemData(temNo);
            } catch (const DbError &) {
            }
        }
        reportCloseFailure(e, QStringLiteral("WriteTerminate"));
        return false;
    }
}

// Logs and deletes the held sales of this register and this logged-in person. A sale that fails is
// reported and the loop goes on with the next. The global header and line images are overwritten
// on the way.
void frmTerminate::DeleteHeldSales()
{
    RsPtr rs;
    try {
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From WatChitT Where WctPosNo=? And WctPsnKey=?"
                                                          " Order By WctDate, WctChtNo"),
                                           {int(giSetPosNo), QVariant::fromValue(gcLogPsnKey)}));
    } catch (const DbError &e) {
        reportLogFailure(e);
        return;
    }
    for (; !rs->eof(); rs->moveNext()) {
        // The header is loaded into the global row because WriteTemPosLog takes its chit number
        // from there.
        ClearWatChitT();
        MoveWatChitT(*rs);
        const QString date = gtWatChitT.WctDate;
        const qint32 chtNo = gtWatChitT.WctChtNo;
        try {
            RsPtr lines;
            glOpenRs(gAdoPos, lines, SqlStatement(QStringLiteral("Select * From WatGodsT Where WcgDate=? And WcgChtNo=?"
                                                                 " Order By WcgSeqNo"),
                                                  {date, chtNo}));
            // A held sale without lines gets no log row but is still deleted below.
            if (lines->rowCount() > 0) {
                ClearWatGodsT();
                QStringList text;
                // The line image is indexed from 1 to MaxLine, so the log text stops there. The
                // deletes go by date and chit number and take all lines.
                for (int n = 1; !lines->eof() && n <= WatGodsLines::MaxLine; lines->moveNext(), ++n) {
                    MoveWatGodsT(*lines, n);
                    const WatGodsLine &g = gtWatGodsT[n];
                    text << QStringLiteral("%1,%2,%3,%4,%5")
                                .arg(n)
                                .arg(g.WcgGdsKey.toString(), g.WcgSu.toString(), g.WcgDanga.toString(),
                                     g.WcgGum.toString());
                }
                // Caught on its own, so a log row that cannot be written does not keep the held
                // sale from being deleted.
                try {
                    WriteTemPosLog(1, kPlgHeldDeletedAtClosing, text.join(u';'), QString(), QString());
                } catch (const DbError &e) {
                    reportLogFailure(e);
                }
            }
            // Each held sale goes whole or not at all.
            if (!gAdoPos->beginTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
            try {
                run(gAdoPos, SqlStatement(QStringLiteral("Delete From WatChitT Where WctDate=? And WctChtNo=?"), {date, chtNo}));
                run(gAdoPos, SqlStatement(QStringLiteral("Delete From WatGodsT Where WcgDate=? And WcgChtNo=?"), {date, chtNo}));
                run(gAdoPos, SqlStatement(QStringLiteral("Delete From WatGodsTSpeed Where WcgSDate=? And WcgSChtNo=?"),
                                          {date, chtNo}));
                // A refused commit is thrown into the catch below and handled like a failed
                // delete.
                if (!gAdoPos->commitTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
            } catch (const DbError &) {
                // Rolls back only while a transaction is still open, then passes the error to the
                // outer catch, which reports it.
                if (gAdoPos->inTransaction()) gAdoPos->rollbackTrans();
                throw;
            }
        } catch (const DbError &e) {
            reportLogFailure(e);
        }
    }
}

void frmTerminate::cmdDelete_Click()
{
    // A saved closing on the screen: the close is of the open closing, so its figures are read first.
    if (gcGetPosSetting(QStringLiteral("TemChitLoad")) != Currency()) {
        SavePosSetting(QStringLiteral("TemChitLoad"), QStringLiteral("0"));
        lblLoad->setText(QStringLiteral("O"));
        ReadOpenClosing();
    }
    // Tested after the possible re-read above, so it judges the figures that would be saved.
    if (totalsFailed()) {
        MsgBox(QStringLiteral("마감금액을 읽지 못하여 마감할 수 없습니다."), vbCritical, QStringLiteral("마감내역삭제!!"));
        return;
    }
    // Copied now because ReadOpenClosing refills the screen before the final log row is written,
    // and that row must carry the figures of the closing just made.
    const Currency init = shown(txtInitGum), hab = shown(txtPctHab), now = shown(txtNowMoney);
    if (MsgBox(QStringLiteral("삭제하시겠습니까??"), vbYesNo, QStringLiteral("마감내역삭제!!")) != vbYes) return;
    QString password;
    const bool entered = InputBoxOk(QStringLiteral("삭제 비밀번호를 입력하세요"), QStringLiteral("비밀번호입력"), true, password);
    // The log rows take their chit number from this image: cleared first, a close without held sales logs 8000.
    ClearWatChitT();
    ClearWatGodsT();
    if (entered && password == gsLogPwd) {
        // SetTemData assigns field by field, so the row is emptied first. Both run before
        // ReadOpenClosing changes the boxes.
        ClearTemData();
        SetTemData();
        const bool closed = WriteTerminate();
        // Runs after a failed close too, so the screen is read afresh either way.
        ReadOpenClosing();
        if (closed) {
            DeleteHeldSales();
            try {
                // Written after the held sales, so gtWatChitT still holds the last one's header:
                // if that was number 12, this row is logged under 8012.
                WriteTemPosLog(1, kPlgClosingConfirmed,
                               QStringList{init.toString(), hab.toString(), now.toString()}.join(u','), QString(),
                               QString());
            } catch (const DbError &e) {
                reportLogFailure(e);
            }
        }
    }
    ClearWatChitT();
    ClearWatGodsT();
}
