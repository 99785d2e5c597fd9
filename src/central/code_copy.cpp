/*
 * Replaces the terminal database's code tables, customers and this month's ledger with the shop
 * database's rows, over a pair of connections opened for one run. CopyCcCode first makes missing
 * terminal tables and takes customers only under a condition; ReceiveCodeData does neither and
 * reports progress to a callback instead. The receive dialog runs ReceiveCodeData from its own
 * event loop and keeps a DbError as text. ShowCodeReceiveWindow reads that text once the dialog
 * has closed and shows the failure.
 */
#include "central/code_copy.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "central/central_link.h"
#include "foundation/kv_settings.h"
#include "foundation/failure_notice.h"
#include "foundation/currency.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/code_table_copy.h"
#include "records/chit_numbering.h"
#include "schema/column_value.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

namespace {

// Hourglass while the copy runs; harmless without a GUI application.
struct WaitPointer {
    // Qt keeps override cursors on a stack, so the destructor may pop only when this object
    // pushed.
    bool on = false;
    WaitPointer()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    ~WaitPointer()
    {
        if (on) QApplication::restoreOverrideCursor();
    }
};

// Both handles live as long as this struct, so a copy holds one of it for its whole run.
struct OwnConnections {
    DbConn shop, terminal;
};

// The copy's own connections: the shop setting as stored, the terminal setting.
OwnConnections openOwn()
{
    // The shop is opened first; when either open fails, its number and text leave as a DbError and
    // no half-open pair is returned.
    OwnConnections c;
    int no = 0;
    QString text;
    c.shop = DbConnection::open(gsSetMainDB, &no, &text);
    if (!c.shop) throw DbError(no, text);
    c.terminal = DbConnection::open(gsSetPosDB, &no, &text);
    if (!c.terminal) throw DbError(no, text);
    return c;
}

QString ledgerOfToday()
{
    // The date comes from gfPosClock, as for CreateMonTables in CopyCcCode, so both go by the same
    // clock when they choose the month.
    const QDate d = gfPosClock().date();
    return gsMonTableName(QString(), QStringLiteral("TrsMast"), giYyMm(qint16(d.year()), qint16(d.month())));
}

} // namespace

// ReceiveCodeData's progress depends on the length of this list: 21 names here plus CstCode and
// TrsMast make its 23 steps. A name added here needs that 23 raised as well, or the value runs
// past 100.
QStringList gsCodeTables()
{
    return {"ComCode", "VokRegistry", "VokEnvironment", "LogOn", "Manage", "GdsCode", "BarCode", "GdsName", "PsnCode", "TrsCode",
            "ExtCode", "TrsPris", "SleDate", "KeyCode", "KeyCode2", "CmsCode", "BsnCode", "BssCode", "BfnCode", "BfsCode", "OmaGods"};
}

void CopyCcCode()
{
    if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return;
    WaitPointer wait;
    // Opened before any table is made, so a database that cannot be reached throws while the
    // terminal is still unchanged.
    const OwnConnections own = openOwn();
    // Missing terminal tables are made by the program's own creation, as at login.
    CreateBaseTables();
    const QDate today = gfPosClock().date();
    CreateMonTables(giYyMm(qint16(today.year()), qint16(today.month())));
    // Nothing is caught around the code tables or the ledger: a DbError there leaves the function,
    // and the customers are not reached.
    for (const QString &t : gsCodeTables()) CopyCodeTable(own.shop, own.terminal, t);
    CopyCodeTable(own.shop, own.terminal, ledgerOfToday());

    // Customers only while the terminal's own hold no points and no sales.
    try {
        RsPtr rs;
        // The result is used as the number of rows found. A single customer with points or sales
        // is enough to leave the whole CstCode table alone.
        const qint32 own_ = glOpenRs(own.terminal, rs, SqlStatement(QStringLiteral("Select CcdKey From CstCode Where CcdJumsu<>0 Or CcdKemra<>0")));
        // Closed before CopyCstCode works on the same table over the same connection.
        CloseRs(rs);
        if (own_ == 0) CopyCstCode(own.shop, own.terminal);
    } catch (const DbError &e) {
        // A DbError from the customers ends here as a message, so the caller sees a normal return
        // with the code tables and ledger already copied.
        ShowFailure(QStringLiteral("전송오류!!"), QStringLiteral("고객 자료를 받지 못했습니다."),
                    QStringLiteral("단말기 DB의 고객 자료는 받기 전 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("CopyCstCode")));
    }
}

void ReceiveCodeData(const ReceiveStep &step)
{
    // Returns without calling step and without an error when either setting is empty.
    if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return;
    const OwnConnections own = openOwn();
    const QStringList tables = gsCodeTables();
    int k = 0;
    // Runs before each copy, so the value counts tables begun, not finished: the first gives 100 /
    // 23 = 4, CstCode as the 22nd gives 95, and TrsMast shows 100 while its copy is still to come.
    const auto show = [&](const QString &name) {
        ++k;
        if (step) step(name, k * 100 / 23);
    };
    for (const QString &t : tables) {
        show(t);
        CopyCodeTable(own.shop, own.terminal, t);
    }
    show(QStringLiteral("CstCode"));
    CopyCstCode(own.shop, own.terminal);
    show(QStringLiteral("TrsMast"));
    try {
        CopyCodeTable(own.shop, own.terminal, ledgerOfToday());
    } catch (const DbError &) {
        // This month's ledger may not exist on either side yet.
    }
}

namespace {

// The dialog starts its work by itself: exec() enters the event loop, the zero timer fires there,
// and accept() ends the dialog after success and DbError alike. The dialog's result therefore says
// nothing about success; error does.
class frmMsgReceive : public QDialog {
public:
    QLabel *DspTitleLbl = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *MsgTextLbl = nullptr;
    QLabel *Label1 = nullptr;
    // Stays empty when no DbError stopped the pull, otherwise holds
    // "[ReceiveCodeData:number:text]" for DbFailure::fromErrorText.
    QString error;

    frmMsgReceive()
    {
        setObjectName(QStringLiteral("frmMsgReceive"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, gVbColor(0x00C0FFFF));
        setPalette(p);
        // Comes to 312 by 175 pixels.
        setFixedSize(4680 / 15, 2625 / 15);
        auto *lay = new QVBoxLayout(this);
        DspTitleLbl = label("DspTitleLbl", 0x00FFC0FF, 14, true);
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setRange(0, 100);
        MsgTextLbl = label("MsgTextLbl", 0x00E0E0E0, 10, false);
        Label1 = label("Label1", 0x00FFFFFF, 12, true);
        Label1->setText(QStringLiteral("= 잠시 대기 ="));
        for (QWidget *w : std::initializer_list<QWidget *>{DspTitleLbl, ProgressBar1, MsgTextLbl, Label1}) lay->addWidget(w);
        DspTitleLbl->setText(QStringLiteral("* 코드 데이타 불러 오는 중 *"));
        // The pull runs once the window is up, then the window closes itself.
        QTimer::singleShot(0, this, [this] {
            {
                // The inner block ends this object, and with it the hourglass, before accept()
                // closes the window.
                WaitPointer wait;
                try {
                    ReceiveCodeData([this](const QString &t, int pct) {
                        MsgTextLbl->setText(t);
                        ProgressBar1->setValue(pct);
                        // The copy runs on the GUI thread and holds the event loop, so label and
                        // bar would not repaint between tables without this.
                        QCoreApplication::processEvents();
                    });
                } catch (const DbError &e) {
                    // Caught inside the timer's callback because an exception must not travel
                    // through Qt's event loop.
                    error = QStringLiteral("[ReceiveCodeData:%1:%2]").arg(e.number).arg(e.text);
                }
            }
            accept();
        });
    }

private:
    QLabel *label(const char *name, quint32 colour, int points, bool bold)
    {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        // A child widget paints its palette's Window colour only with this switched on.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, gVbColor(colour));
        l->setPalette(p);
        QFont f(QStringLiteral("굴림"));
        f.setPointSizeF(points);
        f.setBold(bold);
        l->setFont(f);
        return l;
    }
};

} // namespace

void ShowCodeReceiveWindow()
{
    frmMsgReceive w;
    // Blocks until the pull has ended; error is final only after this.
    w.exec();
    // The pull stopped at a table: the cashier is told which error; the tables before it are copied.
    if (!w.error.isEmpty())
        ShowFailure(QStringLiteral("전송오류!!"), QStringLiteral("코드를 받지 못했습니다."),
                    QStringLiteral("받지 못한 자료는 단말기 DB에 받기 전 그대로 있습니다."), DbFailure::fromErrorText(w.error));
}

void ShowCodeReceive() { ShowCodeReceiveWindow(); }
