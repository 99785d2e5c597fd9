#include "central/central_link.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include "foundation/alarm_sound.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/shop_header.h"
#include "schema/table_creation.h"

namespace {

// Hourglass for the probe and the re-open; harmless without a GUI application.
struct WaitCursor {
    bool on = false;
    WaitCursor() { set(); }
    ~WaitCursor() { unset(); }
    void set()
    {
        if (!on && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    void unset()
    {
        if (on) QApplication::restoreOverrideCursor();
        on = false;
    }
};

Currency readComCode(const DbConn &conn)
{
    if (!conn->isOpen()) return Currency(-1);
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(conn, rs, SqlStatement(QStringLiteral(" Select * from ComCode ")));
        // The whole row came: a receipt of the same save prints it without reading it again.
        KeepShopHeader(conn.get(), n > 0 ? std::optional(gtShopHeaderOf(*rs)) : std::nullopt);
        CloseRs(rs);
        return Currency(n);
    } catch (...) {
        return Currency(-1);
    }
}

Currency probe(const DbConn &conn)
{
    if (!conn) return Currency(-1);
    const Currency n = readComCode(conn);
    // A link that dropped once (a reset, a server restarted) and answers again at once is used again: the
    // connection is opened anew in place. Inside a transaction its work would be lost with the old session.
    // A link that stalled (no answer in the time allowed, in this read or any call before it) is not: the cashier
    // has waited the whole time once already, a new link the same way would be waited on as long again, and the
    // server may still hold the stalled session and its locks, which a new one would wait on.
    if (n != Currency(-1) || conn->linkStalled() || conn->inTransaction() || !conn->answersAgain()) return n;
    return readComCode(conn);
}

// The switch box comes while the cashier may be typing: the keyboard, and what the box held, go back to
// where they were, or the next keys land nowhere and the amount typed so far is lost.
void tellSwitch(const QString &text)
{
    const QPointer<QWidget> had = QApplication::focusWidget();
    const QPointer<QLineEdit> box = qobject_cast<QLineEdit *>(had.data());
    const QString typed = box ? box->text() : QString();
    MsgBox(text, vbInformation, QStringLiteral("통신오류"));
    if (!had || !had->isVisible() || !had->isEnabled()) return;
    if (box && box->text() != typed) box->setText(typed);
    had->window()->activateWindow();
    had->setFocus(Qt::OtherFocusReason);
}

} // namespace

Currency gcChkOnLine() { return probe(gAdoMain); }
Currency gcChkCstOnLine() { return probe(gAdoTs); }

namespace {
// The shop did not answer: the counter goes on on its terminal database.
void switchOffLine(WaitCursor &wait)
{
    wait.unset();
    PlayAlarm();
    tellSwitch(QStringLiteral("오프라인으로 전환합니다 !"));
    wait.set();
    // A failed re-open keeps the old connection and the online state: the program does not end in the
    // middle of a sale; the caller's action fails with its own error and the sale stays on screen.
    DbConn terminal;
    if (giOpenConnection(terminal, 1) != 0 || !terminal) return;
    gAdoMain = terminal;
    if (gfnShowOffLine) gfnShowOffLine();
    giOnLine = 2;
    try {
        CreateMonTables(giYyMm(giWorkYear, giWorkMon));
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("통신오류"), QStringLiteral("오프라인 판매 테이블을 만들지 못했습니다."),
                    QStringLiteral("오프라인으로 바뀌었습니다."), DbFailure::fromError(e, QStringLiteral("SetOffLine")));
    }
}
} // namespace

void SetOffLine()
{
    if (giOnLine != 1) return;
    WaitCursor wait;
    if (gcChkOnLine() != Currency(-1)) return;
    switchOffLine(wait);
}

void SetOffLineAfterFailedRead(qint64 waitedMs)
{
    if (giOnLine != 1) return;
    WaitCursor wait;
    // A read that waited the whole time allowed met a stalled link: a probe would wait as long again.
    const bool stalled = gtDbWaits.answerMs > 0 && waitedMs >= gtDbWaits.answerMs;
    if (!stalled && gcChkOnLine() != Currency(-1)) return;
    switchOffLine(wait);
}

void SetOffLineHeldUp()
{
    if (giOnLine != 1) return;
    WaitCursor wait;
    switchOffLine(wait);
}

void SetCstOffLine()
{
    if (giTsState != 2) return;
    WaitCursor wait;
    if (gcChkCstOnLine() != Currency(-1)) return;
    wait.unset();
    PlayAlarm();
    tellSwitch(QStringLiteral("통합고객 오프라인으로 전환합니다 !"));
    wait.set();
    if (gfnShowCstOffLine) gfnShowCstOffLine();
    giTsState = 1;
}


namespace {
void showTransfer(const std::function<void()> &show, const QString &what)
{
    if (!show) {
        ShowNotAvailable(what);
        return;
    }
    try {
        show();
    } catch (...) {
        // The window logs its own failures; the caller goes on either way.
    }
}
} // namespace

void ShowCstReceive() { showTransfer(gfnShowMsgRecvCst, QStringLiteral("통합고객 수신")); }
void ShowCstSend() { showTransfer(gfnShowMsgSendCst, QStringLiteral("통합포인트 전송")); }
