#pragma once
// What the cashier reads when a database step fails: the driver's code and, in Korean, what failed, why, and
// what is kept (the sale on the screen, an approval, the unsent rows). The statement, the step's name and the
// driver's own words never reach the screen: they go to the day's text log, card numbers masked.
#include <QString>
#include <exception>

#include "foundation/failure_notice.h"
#include "foundation/message_box.h"

class DbConnection;
class DbError;

// One failure as the program met it. Only number and text reach the screen, and those only as a code and a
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

// The message: "오류번호:" + the driver's code + CR LF + "오류내용:" + what failed, why, and what is kept.
// what and kept are whole Korean sentences; kept may be empty.
QString gsFailureNotice(const QString &what, const QString &kept, const DbFailure &f);
// Its two parts, for a box of another layout: the driver's code, and what failed, why and what is kept.
QString gsFailureCode(const DbFailure &f);
QString gsFailureContent(const QString &what, const QString &kept, const DbFailure &f);
// The cause in Korean: the database busy, the row refused, the connection lost, a table missing, the user
// name or password refused, no such database, no rights, or a plain failure; a text the program wrote itself
// in Korean is its own cause.
QString gsFailureCause(const DbFailure &f);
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
