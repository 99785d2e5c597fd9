#include "central/central_link.h"

#include <QApplication>
#include <QDate>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace {

qint16 monthOf(const QDate &d) { return giYyMm(qint16(d.year()), qint16(d.month())); }

void ensureMonth(qint16 yymm)
{
    for (qint16 conn : {qint16(0), qint16(1)}) {
        if (!giPanChitExists(QString(), yymm, conn)) CreateMonPanChit(QString(), yymm, conn);
        if (!giPanListExists(QString(), yymm, conn)) CreateMonPanList(QString(), yymm, conn);
        if (!giPanGodsExists(QString(), yymm, conn)) CreateMonPanGods(QString(), yymm, conn);
        if (!giPanCardExists(QString(), yymm, conn)) CreateMonPanCard(QString(), yymm, conn);
        if (!giPanMoneyExists(QString(), yymm, conn)) CreateMonPanMoney(QString(), yymm, conn);
        if (!giDlvChitExists(QString(), yymm, conn)) CreateMonDlvChit(QString(), yymm, conn);
        if (!giPosLogsExists(QString(), yymm, conn)) CreateMonPosLogs(QString(), yymm, conn);
    }
}

} // namespace

void SendOffLineData(const SendProgress &progress)
{
    if (gsSetMainDB.isEmpty() || gsSetPosDB.isEmpty()) return;
    if (progress.message) progress.message(QStringLiteral("* Send Start *"));
    if (progress.percent) progress.percent(0);
    const QDate today = QDate::currentDate();
    ensureMonth(monthOf(today));
    ensureMonth(monthOf(today.addMonths(-1)));
    // The copying of the unsent chits belongs to the central link's own work; until it is there the rows stay
    // marked unsent in the terminal database and go with a later login.
    if (progress.percent) progress.percent(100);
    if (progress.message) progress.message(QStringLiteral("* Send End *"));
}

void CopyCcCode()
{
    try {
        CreateBaseTables();
        CreateMonTables(monthOf(QDate::currentDate()));
    } catch (const DbError &e) {
        MsgBox(e.text, vbCritical, QStringLiteral("전송오류!!"));
    }
}

void ShowCodeReceive() {}

bool SetOffLine()
{
    if (giOpenConnection(gAdoMain, 1) != 0) return false;
    giOnLine = 2;
    CreateMonTables(giYyMm(giWorkYear, giWorkMon));
    return true;
}

namespace {

bool answers(const DbConn &c)
{
    if (!c) return false;
    try {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select ComPrtName From ComCode")));
        CloseRs(rs);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

void ProbeOffLine()
{
    if (giOnLine != 1 || answers(gAdoMain)) return;
    QApplication::beep();
    MsgBox(QStringLiteral("오프라인으로 전환합니다 !"), vbOKOnly, QStringLiteral("통신오류"));
    if (!SetOffLine()) QCoreApplication::exit(1);
}

void ProbeCstOffLine()
{
    if (giTsState != 2 || answers(gAdoTs)) return;
    QApplication::beep();
    MsgBox(QStringLiteral("통합고객 오프라인으로 전환합니다 !"));
    giTsState = 1;
}
