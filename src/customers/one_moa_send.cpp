/*
 * Reports a stored sale to the loyalty service, or takes an earlier one back, as one sale request
 * followed by one request per loyalty goods line. WriteOneMoaChit and DeleteOneMoaChit build each
 * address and pass it to sendAndLog, which sends it and appends a line to the day's log. Results
 * travel in shared variables: OneMoaFail and OneMoaMsg describe the last request, while
 * giOneMoaErr gathers failures over the whole run. A refused request doesn't stop the run, but an
 * exception from the database or the log does.
 */
#include "customers/one_moa_send.h"
#include "records/chit_marks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "customers/one_moa_client.h"
#include "customers/one_moa_state.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "sales/sales_state.h"
#include "settlement/settlement_state.h"

namespace {

// Derives from std::runtime_error so that the std::exception handlers of the two chit functions
// catch it along with database errors.
struct LogFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString money(Currency c) { return gsCyText(c, 0); }

QString cashierName() { return gsUrlEncode(gsNoSpace(gsLogPsnName)); }

// Appends one line: O or X, date, time, chit number, step, address and message, separated by
// commas. The folder is created when absent. A file that can't be opened or written throws
// LogFailed, which ends the running send.
void writeLog(bool ok, const QString &date, const QString &time, const QString &chtNo, const QString &step, const QString &url,
              const QString &msg)
{
    const QString path = gsOneMoaLogPath(date);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::Append))
        throw LogFailed(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    const QString line = (ok ? QStringLiteral("O,") : QStringLiteral("X,")) + date + u',' + time + u',' + chtNo + u',' + step + u','
                       + url + u',' + msg;
    // The file isn't opened in text mode, so the line end is written out in full.
    if (f.write(gbToCp949(line) + "\r\n") < 0) throw LogFailed(f.errorString().toStdString());
}

void sendAndLog(const QString &url, const QString &date, const QString &time, const QString &chtNo, const QString &step)
{
    // SendOneMoaChit only ever sets this flag, so without the reset one failure would mark the
    // following requests X as well.
    OneMoaFail = 0;
    SendOneMoaChit(url);
    writeLog(OneMoaFail != 1, date, time, chtNo, step, url, OneMoaMsg);
}

// The total carries its sign: a sale of 12000 is taken back with totalamount=-12000. The keys
// without a value are still sent, as part of the fixed order.
QString sellsUrl(const QString &member, Currency total, const QString &dateTime, const QString &usePoint)
{
    return gsOneMoaUrl(QStringLiteral("proc_pos_sells"),
                       QStringLiteral("&salecode=") + gsUrlEncode(gsOneMoaClientCode) + QStringLiteral("&personcode=") + gsUrlEncode(member)
                           + QStringLiteral("&totalamount=") + money(total) + QStringLiteral("&buypoint=0") + QStringLiteral("&buy_datetime=")
                           + dateTime + QStringLiteral("&usepoint=") + usePoint + QStringLiteral("&old_buydatetime=&gubun=G")
                           + QStringLiteral("&pos_username=") + cashierName() + QStringLiteral("&pos_pcip=") + gsUrlEncode(gsPosPcIp));
}

// Used for both directions: a cancellation negates the quantity and leaves the price positive.
QString linesUrl(const QString &member, const QString &code, const QString &name, Currency price, Currency qty, const QString &dateTime)
{
    return gsOneMoaUrl(QStringLiteral("proc_pos_sellslist"),
                       QStringLiteral("&salecode=") + gsUrlEncode(gsOneMoaClientCode) + QStringLiteral("&personcode=") + gsUrlEncode(member)
                           + QStringLiteral("&productcode=") + gsUrlEncode(code) + QStringLiteral("&productname=")
                           + gsUrlEncode(gsNoSpace(name)) + QStringLiteral("&price=") + money(price) + QStringLiteral("&qty=") + money(qty)
                           + QStringLiteral("&couphoncode=&buy_datetime=") + dateTime);
}

// Taken from the work date, not from the date in the sale's header.
qint16 workYyMm() { return giYyMm(giWorkYear, giWorkMon); }


// Keeps the wait cursor up for a whole run, pauses included. Qt stacks override cursors, so the
// pair inside gbOneMoaExchange goes on top of this one and comes off again without ending it.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The sale itself is stored before the loyalty service hears of it; only the service's record failed.
void tellSaveError(const std::exception &e)
{
    ShowFailure(QStringLiteral("저장오류"), QStringLiteral("적립 서비스 전송 상태를 저장하지 못했습니다."), QStringLiteral("판매는 저장되었습니다."),
                DbFailure::fromException(e, QStringLiteral("OneMoa")), vbOKOnly);
}

} // namespace

QString gsOneMoaDateTime(const QString &d, const QString &t)
{
    // Cut by position, so the date needs its 8 digits and the time its 6; "0905" would give
    // "09:05:" with nothing after it.
    return d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2) + u' ' + t.left(2) + u':' + t.mid(2, 2) + u':' + t.mid(4, 2);
}

QString gsOneMoaCancelTime(const QString &hhmmss)
{
    int hh = hhmmss.mid(0, 2).toInt(), mm = hhmmss.mid(2, 2).toInt(), ss = hhmmss.mid(4, 2).toInt();
    // Borrows as in written subtraction: "120000" takes seconds to 59, minutes to 59 and the hour
    // to 11, giving "115959".
    if (--ss < 0) {
        ss = 59;
        if (--mm < 0) {
            mm = 59;
            --hh;
        }
    }
    if (hh < 1) hh = 24;
    return QStringLiteral("%1%2%3").arg(hh, 2, 10, QChar(u'0')).arg(mm, 2, 10, QChar(u'0')).arg(ss, 2, 10, QChar(u'0'));
}

QString gsOneMoaLogPath(const QString &yyyymmdd)
{
    return ProgramFolder::file(QStringLiteral("VokBackup/OneMoaError") + yyyymmdd + QStringLiteral(".Txt"));
}

void WaitOneMoa()
{
    // Each pass handles events for at most 50 ms, which keeps the pause close to 500 ms. Clicks
    // and keys are handled too, so other handlers may run before this returns.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Never clears OneMoaFail or giOneMoaErr; the callers reset them. No reply leaves OneMoaMsg empty,
// while a refusal fills it with the service's text.
void SendOneMoaChit(const QString &url)
{
    OneMoaMsg.clear();
    JsonValue records;
    if (!gbOneMoaExchange(url, &records)) {
        giOneMoaErr = 1;
        OneMoaFail = 1;
        return;
    }
    // An array without records leaves the "?" standing, so it counts as a failure rather than as a
    // silent "0".
    QString code = QStringLiteral("?"), msg;
    for (int i = 1; i <= records.Count(); ++i) {
        code = gsOneMoaField(records.Item(i), QStringLiteral("resultcode"));
        msg = gsOneMoaField(records.Item(i), QStringLiteral("returnmsg"));
    }
    if (code != QStringLiteral("0")) {
        OneMoaMsg = msg;
        giOneMoaErr = 1;
        OneMoaFail = 1;
    }
}

void WriteOneMoaChit()
{
    // Reset ahead of the early return, so a sale without a member doesn't show the error of the
    // sale before.
    giOneMoaErr = 0;
    if (gsOneMoaCode.isEmpty() || gsOneMoaClientCode.isEmpty()) return;
    Hourglass wait;
    const PanChitRow &h = gtPanChit;
    const QString dateTime = gsOneMoaDateTime(h.PctDate, h.PctWrttime);
    const QString chtNo = QString::number(h.PctChtNo);
    try {
        // Status 2 is written before the first request, and 1 is written at the end only if
        // giOneMoaErr is still 0: one refused line among five gives 2. A 13-character member code
        // splits here into its first 7 and last 6 characters.
        WriteOneMoaStatus(gtPanChit, gtPanChitT, workYyMm(), 2, false, gsOneMoaCode.left(7).toLong(), gsOneMoaCode.right(6).toLong());
        sendAndLog(sellsUrl(gsOneMoaCode, h.PctHab, dateTime, QString::number(gtPanList.PclSss1)), h.PctDate, h.PctWrttime, chtNo,
                   QStringLiteral("WriteChit"));
        // The service gets half a second between the sale and its first line; the lines themselves
        // follow each other without a pause.
        WaitOneMoa();
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
            const PanGodsLine &g = gtPanGods[i];
            // Rows without a goods key are empty; of the rest only those with PcgSss1 at 1 are
            // reported. Row i is the same line in gtPanGods, gsPanGdsCode and gsPanGdsName, so the
            // three must stay aligned.
            if (g.PcgGdsKey.isZero() || g.PcgSss1 != 1) continue;
            sendAndLog(linesUrl(gsOneMoaCode, gsPanGdsCode[size_t(i)], gsPanGdsName[size_t(i)], g.PcgDanga, g.PcgSu, dateTime), h.PctDate,
                       h.PctWrttime, chtNo, QStringLiteral("WriteGods-%1:").arg(i) + gsNoSpace(gsPanGdsName[size_t(i)]));
        }
        WaitOneMoa();
        WriteOneMoaStatus(gtPanChit, gtPanChitT, workYyMm(), giOneMoaErr == 0 ? 1 : 2, true, gsOneMoaCode.left(7).toLong(), gsOneMoaCode.right(6).toLong());
    } catch (const std::exception &e) {
        tellSaveError(e);
    }
}

// Member, amounts, lines and chit number come from the kept copies of the earlier sale, but date
// and time from the new sale's header, so the log lines land in the new sale's day file. No status
// is written to the sale's rows here; the outcome shows in giOneMoaErr and the log.
// WriteOneMoaChit resets that flag, so it has to be read before the next send.
void DeleteOneMoaChit(Currency)
{
    giOneMoaErr = 0;
    const QString member = gsKeptPersonCode;
    if (member.isEmpty() || gsOneMoaClientCode.isEmpty()) return;
    const PanChitRow &h = gtPanChit;
    const PanChitRow &old = gtPanChitKept;
    const QString time = gsOneMoaCancelTime(h.PctWrttime);
    const QString dateTime = gsOneMoaDateTime(h.PctDate, time);
    const QString chtNo = QString::number(old.PctChtNo);
    Hourglass wait;
    try {
        sendAndLog(sellsUrl(member, -old.PctHab, dateTime, QStringLiteral("0")), h.PctDate, time, chtNo, QStringLiteral("DeleteChit"));
        WaitOneMoa();
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
            const PanGodsLine &g = gtPanGodsKept[i];
            if (g.PcgGdsKey.isZero() || g.PcgSss1 != 1) continue;
            // Each earlier line is named by its own goods, whatever the new sale's rows hold.
            QString code, name;
            RsPtr rs;
            // When the goods are no longer in GdsCode, code and name stay empty and the line is
            // still sent.
            if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdBarcode, GcdName From GdsCode Where GcdKey=?"),
                                                    {QVariant::fromValue(g.PcgGdsKey)}))
                > 0) {
                code = gsVal(rs->field(0));
                name = gsVal(rs->field(1));
            }
            CloseRs(rs);
            sendAndLog(linesUrl(member, code, name, g.PcgDanga, -g.PcgSu, dateTime), h.PctDate, time, chtNo,
                       QStringLiteral("DeleteGods-%1:").arg(i) + gsNoSpace(name));
        }
        WaitOneMoa();
    } catch (const std::exception &e) {
        tellSaveError(e);
    }
}
