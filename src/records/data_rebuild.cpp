/*
 * Sends a day's sales again from the terminal's stored copies to the main connection, and holds
 * the small window that starts it. DataSend reads each chit with its goods lines and totals into
 * the shared images (gtPanChit, gtPanGods, gtPanList), since gsPanChitInsert takes the sale from
 * there and not from arguments. Each chit has its own pair of transactions, so a failure ends the
 * run but keeps the chits before it. AskDataRebuild asks for the password, ShowDataRebuild opens
 * the window, and its button calls DataSend with a progress callback.
 */
#include "records/data_rebuild.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "records/offline_send.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/service_codes.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/rows/books_door.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "schema/table_creation.h"
#include "records/rows/sale_rows.h"

namespace {

using rowimage::bind;

// Two connection objects can still lead to the same database, so the identities are compared when
// the pointers differ. Both connections must exist, as both are dereferenced.
bool oneDatabase() { return gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity(); }

// The shop holds the chit already: under its own number from this terminal, or by an earlier sending.
bool shopHolds(const QString &suffix, const PanChitRow &c)
{
    RsPtr rs;
    qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctChtNo From PanChit%1 Where PctDate=? And PctPosNo=? And PctChtNo=?").arg(suffix),
                                                   {c.PctDate, c.PctPosNo, c.PctChtNo}));
    // A sent chit may stand in the shop under another number. If chit 57 was stored there as 812,
    // the query above misses 57, but the SendLog row with SlgKey '57' finds it. With one database
    // no such rows are written here, so the first query decides alone.
    if (n == 0 && !oneDatabase()) {
        n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select SlgNewNo From SendLog Where SlgKind In ('C','R') And SlgPosNo=? And SlgDate=? And SlgKey=?"),
                                                {c.PctPosNo, c.PctDate, QString::number(c.PctChtNo)}));
    }
    CloseRs(rs);
    return n > 0;
}

void setWorkDate(const QDate &d)
{
    giWorkYear = qint16(d.year());
    giWorkMon = qint16(d.month());
    giWorkDay = qint16(d.day());
}

// The images are shared by the whole program; left filled, they would show the last chit sent as
// if it were the current sale. DataSend calls this on its normal end only, not when it returns an
// error.
void clearRecords()
{
    ClearPanChit();
    ClearPanGods();
    ClearPanChitT();
    ClearPanGodsT();
    ClearWatChitT();
    ClearWatGodsT();
    ClearPanList();
    ClearPanListT();
    ClearCstCode();
    ClearCardLog();
    ClearPosLogs();
    ClearPanMoney();
}

} // namespace

QString DataSend(const QDate &day, bool withCustomers, const std::function<void(int)> &percent)
{
    // Without both database settings nothing is sent, and the empty text returned is the same as
    // for success.
    if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return QString();
    const QString suffix = gsYyMm(qint16(day.year()), qint16(day.month()));
    const QString date = day.toString(QStringLiteral("yyyyMMdd"));
    QString error;
    // Declared outside the try, so that it still exists while the catch block rolls back.
    std::optional<BooksCopy> copy;
    try {
        // The counter's stored copies sent again: the sales themselves went through the door when they were made.
        copy.emplace(BooksCopyKind::DataResend, QList<DbConn>{gAdoMain, gAdoPos});
        // A month without a PanChitT table has no copies to send; that is no error.
        if (giTableExists(gAdoPos, QStringLiteral("PanChitT") + suffix)) {
            // The log is needed only when the databases differ, as shopHolds and the insert below
            // use it only then. It has to exist before the first shopHolds call.
            if (!oneDatabase()) EnsureSendLog();
            CreateMonTables(qint16(suffix.toInt()));
            RsPtr chits, rs;
            const qint32 n = glOpenRs(gAdoPos, chits, SqlStatement(QStringLiteral("Select * From PanChitT%1 Where PctDate=? Order By PctChtNo").arg(suffix), {date}));
            for (qint32 i = 1; i <= n; ++i, chits->moveNext()) {
                ClearPanChit();
                MovePanChit(*chits);
                // Keeps the chit as the terminal stored it. The image is changed from here on,
                // while the later queries, the SendLog row and the customer update need the
                // original date, number and key.
                const PanChitRow own = gtPanChit;
                if (!shopHolds(suffix, own)) {
                    if (!gAdoMain->beginTrans() || !gAdoPos->beginTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
                    gtPanChit.PctJunsong = 1;
                    ClearPanGods();
                    const qint32 lines = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From PanGodsT%1 Where PcgDate=? And PcgChtNo=? Order By PcgSeqNo").arg(suffix),
                                                                            {own.PctDate, own.PctChtNo}));
                    // gtPanGods is used from index 1 to MaxLine; the second condition keeps the
                    // loop inside it however many rows are read.
                    for (qint32 k = 1; k <= lines && k <= PanGodsRows::MaxLine; ++k, rs->moveNext()) MovePanGods(*rs, k);
                    for (int k = 1; k <= PanGodsRows::MaxLine; ++k)
                        if (gtPanGods[k].inUse()) gtPanGods[k].PcgJunsong = 1;
                    // Emptied first, so that a chit without a PanListT row does not take over the
                    // totals of the chit before it.
                    ClearPanList();
                    if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From PanListT%1 Where PclDate=? And PclChtNo=?").arg(suffix),
                                                           {own.PctDate, own.PctChtNo})) > 0)
                        MovePanList(*rs);
                    CloseRs(rs);
                    // Copied before the writer runs, so the customer counters below use the
                    // terminal's stored totals whatever happens to the image.
                    const PanListRow list = gtPanList;
                    // The writer must not touch customers itself: the counters follow below, when asked for.
                    ClearCstCode();
                    ClearPanCard();
                    // The work date globals hold the chit's own day while the writer runs. They
                    // are set to the clock's date before err is looked at, so that an error
                    // returned by the writer does not leave the old day in force.
                    setWorkDate(QDate::fromString(own.PctDate, QStringLiteral("yyyyMMdd")));
                    const QString err = gsPanChitInsert(1, 1);
                    setWorkDate(gfPosClock().date());
                    // Number 0 marks a text that comes from the writer; the catch block passes it
                    // on without its own prefix.
                    if (!err.isEmpty()) throw DbError(0, err);
                    if (!oneDatabase()) {
                        // Written in the same transaction as the chit, so both are stored or
                        // neither. This row is what lets shopHolds skip the chit in a second run;
                        // SlgKey is the terminal's number, SlgNewNo the shop's.
                        if (!gAdoMain->execute(SqlStatement(QStringLiteral("Insert Into SendLog (SlgKind, SlgPosNo, SlgDate, SlgKey, SlgNewNo) Values ('R',?,?,?,?)"),
                                                            {own.PctPosNo, own.PctDate, QString::number(own.PctChtNo), glPanChtNo})))
                            throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
                    }
                    // One sale raises both counts by 1. With PclGum01 12000 and PclGum02 120,
                    // CcdTkemra and CcdKemra each grow by 12000, CcdTjumsu and CcdJumsu each by
                    // 120; COALESCE lets an empty counter start at 0.
                    if (withCustomers && !own.PctCstKey.isZero()) {
                        // A failing customer update is not the sale's failure: it runs under a savepoint.
                        const QString sp = QStringLiteral("vk_rebuild_cst");
                        if (gAdoMain->savepoint(sp)) {
                            const bool ok = gAdoMain->execute(SqlStatement(
                                QStringLiteral("Update CstCode Set CcdTcnt=COALESCE(CcdTcnt,0)+1, CcdCnt=COALESCE(CcdCnt,0)+1,"
                                               " CcdTkemra=COALESCE(CcdTkemra,0)+?, CcdKemra=COALESCE(CcdKemra,0)+?,"
                                               " CcdTjumsu=COALESCE(CcdTjumsu,0)+?, CcdJumsu=COALESCE(CcdJumsu,0)+? Where CcdKey=?"),
                                {bind(list.PclGum01), bind(list.PclGum01), bind(list.PclGum02), bind(list.PclGum02), bind(own.PctCstKey)}));
                            if (ok) gAdoMain->releaseSavepoint(sp);
                            else gAdoMain->rollbackToSavepoint(sp);
                        }
                    }
                    // With three chits the values are 33, 67 and 100. n cannot be 0 inside the
                    // loop.
                    if (percent) percent(int(std::lround(double(i) * 100.0 / n)));
                    // The main connection commits first: if that fails, the terminal's transaction
                    // is still open and is rolled back below.
                    if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
                    if (!gAdoPos->commitTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
                } else if (percent) {
                    // Chits that are skipped count too, so the bar also moves through a day that
                    // was sent before.
                    percent(int(std::lround(double(i) * 100.0 / n)));
                }
            }
            CloseRs(chits);
        }
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const DbError *>(&e);
        error = db ? db->text : QString::fromUtf8(e.what());
        // Number 7 with the text "locked" becomes "[DataSendPanIns:7:locked]". A text that already
        // starts with a bracket is left as it is, so it does not get a second prefix.
        if (!error.startsWith(u'[') && db && db->number != 0)
            error = QStringLiteral("[DataSendPanIns:%1:%2]").arg(db->number).arg(db->text);
        // A loop and not a single test: gAdoMain and gAdoPos may be the same connection, on which
        // a transaction was then begun twice.
        for (const DbConn &c : {gAdoMain, gAdoPos})
            while (c && c->inTransaction()) c->rollbackTrans();
        return error;
    }
    clearRecords();
    return QString();
}

namespace {

class frmDataRebuild : public QDialog {
public:
    // The four widgets are children of the dialog, which deletes them; the pointers only give
    // access.
    QDateEdit *dtpFromDate = nullptr;
    QCheckBox *chkCstCode = nullptr;
    QPushButton *cmdOK = nullptr;
    QProgressBar *Prs = nullptr;

    frmDataRebuild()
    {
        setObjectName(QStringLiteral("frmDataRebuild"));
        setWindowTitle(QStringLiteral("데이타재전송~~"));
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        auto *lay = new QVBoxLayout(this);
        dtpFromDate = new QDateEdit(gfPosClock().date(), this);
        dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
        dtpFromDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dtpFromDate->setCalendarPopup(true);
        chkCstCode = new QCheckBox(QStringLiteral("고객포인트 포함"), this);
        chkCstCode->setObjectName(QStringLiteral("chkCstCode"));
        cmdOK = new QPushButton(QStringLiteral("재전송작업"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        Prs = new QProgressBar(this);
        Prs->setObjectName(QStringLiteral("Prs"));
        // The same scale as the percent callback of DataSend, whose values go into the bar
        // unchanged.
        Prs->setRange(0, 100);
        Prs->setValue(0);
        auto *row = new QHBoxLayout;
        row->addWidget(dtpFromDate);
        row->addWidget(chkCstCode);
        row->addWidget(cmdOK);
        lay->addLayout(row);
        lay->addWidget(Prs);
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
        dtpFromDate->setFocus();
    }

    // Runs DataSend in the window's own thread. The progress callback calls processEvents so that
    // the bar is redrawn, which also lets clicks through; the inputs are therefore disabled first,
    // or a second click could start DataSend inside the running one.
    void cmdOK_Click()
    {
        if (MsgBox(QStringLiteral("데이타 재전송 작업을 하시겠습니까 ?"), vbYesNo, QStringLiteral("데이타재전송")) != vbYes) return;
        // The override cursor needs a GUI application, so it is set only under a QApplication. The
        // restore below has the same test, because each set needs its own restore.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QWidget *w : std::initializer_list<QWidget *>{dtpFromDate, chkCstCode, cmdOK}) w->setEnabled(false);
        const QString err = DataSend(dtpFromDate->date(), chkCstCode->isChecked(), [this](int p) {
            Prs->setValue(p);
            QCoreApplication::processEvents();
        });
        for (QWidget *w : std::initializer_list<QWidget *>{dtpFromDate, chkCstCode, cmdOK}) w->setEnabled(true);
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
        if (!err.isEmpty())
            ShowFailure(QStringLiteral("데이타전송 실패"), QStringLiteral("그날의 판매를 다시 보내지 못했습니다."),
                        QStringLiteral("보내지 못한 판매는 단말기 DB에 그대로 있으니 다시 재전송하세요."), DbFailure::fromErrorText(err));
        else Prs->setValue(100);
    }
};

} // namespace

void ShowDataRebuild()
{
    frmDataRebuild w;
    w.exec();
}

void AskDataRebuild()
{
    const QString answer = InputBox(QStringLiteral("비밀번호2를 입력하세요"), QStringLiteral("데이타재전송작업"), true);
    // Any other answer ends here without a message.
    if (answer != gsSummaryPrintCode()) return;
    ShowDataRebuild();
}
