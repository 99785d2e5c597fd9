#pragma once
// What the cashier reads when a database step fails: the kind of failure and, in Korean, what failed, why, and
// what is kept (the sale on the screen, an approval, the unsent rows). The statement, the step's name and the
// driver's own words never reach the screen: they go to the day's text log, card numbers masked.
#include <QString>
#include <exception>

#include "foundation/failure_notice.h"
#include "foundation/message_box.h"

class DbConnection;
class DbError;

// One failure as the program met it. Number and text reach the screen only as a kind and a
// sentence of its own kind.
struct DbFailure {
    QString step;      // the writer's step or the procedure that failed
    int number = 0;    // the driver's error number
    QString text;      // the driver's words
    QString statement; // the statement that failed, when known

    // A writer's error text "[step:number:description]" taken apart; a text of another form is all description.
    static DbFailure fromErrorText(const QString &errorText);
    static DbFailure fromError(const DbError &e, const QString &step = QString());
    // Any exception: a DbError's number and words, else its message.
    static DbFailure fromException(const std::exception &e, const QString &step = QString());
    // The connection's last error.
    static DbFailure fromConnection(const DbConnection &c, const QString &step = QString(),
                                    const QString &statement = QString());
};

// The message: "오류번호:" + the failure's kind in Korean + CR LF + "오류내용:" + what failed, why, and what is kept.
// what and kept are whole Korean sentences; kept may be empty.
QString gsFailureNotice(const QString &what, const QString &kept, const DbFailure &f);
// Its two parts, for a box of another layout: the kind in Korean (gsFailureKindName; the driver's number stays in
// the log), and what failed, why and what is kept.
QString gsFailureCode(const DbFailure &f);
QString gsFailureContent(const QString &what, const QString &kept, const DbFailure &f);
// The cause in Korean: the database busy, the row refused, the connection lost, a table missing, the user
// name or password refused, no such database, no rights, the disk full, a read-only file (these two with what
// to do), or a plain failure; a text the program wrote itself
// in Korean is its own cause.
QString gsFailureCause(const DbFailure &f);
// The kind in a few Korean words ("디스크 공간 부족", "읽기 전용", "사용 중", "연결 안 됨" ...).
QString gsFailureKindName(const DbFailure &f);
// True when the database could not be reached any more (a lost link, a closed connection, a missing file).
bool gbLinkLost(const DbFailure &f);
// Writes the failure to the day's text log under what: step, number, the driver's words and the statement.
void LogFailure(const QString &what, const DbFailure &f);
// Logs the failure and shows the notice with the title, buttons and icon given; returns the button pressed.
int ShowFailure(const QString &title, const QString &what, const QString &kept, const DbFailure &f,
                int buttons = vbCritical);
// The same for a box whose words carry no error number (a sale's store): what failed, why and what is kept;
// the driver's number stays in the log.
int ShowFailureCause(const QString &title, const QString &what, const QString &kept, const DbFailure &f,
                     int buttons = vbCritical);

// A step of an exchange with a card or check host over the network that failed.
enum class LinkStep {
    Connect, // no connection could be made
    Secure,  // the secure connection was refused
    Send,    // the request could not be sent
    Receive, // no reply came
    Module,  // the host's module refused the whole exchange
};
// What the cashier reads: what failed, why and what to do, in Korean; `host` names the far side
// ("카드 승인 서버"). The module's or socket's code is not in it.
QString gsLinkFailureText(LinkStep step, qint64 code, const QString &host = QString());
// Logs the step and code, then shows gsLinkFailureText under the title; returns the button pressed.
int ShowLinkFailure(const QString &title, LinkStep step, qint64 code, const QString &host = QString(), int buttons = vbCritical);

// What an exception tells the cashier: the program's own Korean sentence as it is, else the cause of the
// database failure it carries (gsFailureCause); the exception's words are logged when they are not shown.
QString gsExceptionCause(const std::exception &e, const QString &what = QString());

// The title of the window the cashier is in (the open modal window, else the active one), for a step shared by
// several windows; the fallback when there is none or it is the sales screen, whose title is the program's.
QString gsCurrentWindowTitle(const QString &fallback);
