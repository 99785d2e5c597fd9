/*
 * Turns a failed database step or card link into Korean words for the cashier and a line for the
 * text log. The DbFailure factories bring an error text, an exception or a connection's last error
 * into one form; ownKoreanSentence then decides whether its text may be shown as it is, and
 * otherwise SqlDialect::failureKind picks a fixed sentence and a short name. Link failures go by
 * LinkStep instead and need no DbFailure. The Show functions write the log before the box opens,
 * so the line is already there while the box waits for the cashier.
 */
#include "foundation/failure_notice.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_log.h"

namespace {

// A sentence the program wrote itself for the cashier: Korean with no Latin word of a driver or statement in
// it, or Korean from the start under a number the program gives its own errors (a file or name may follow).
bool ownKoreanSentence(const DbFailure &f)
{
    // The range covers whole Hangul syllables; text made only of single letters such as "ㄱ" does
    // not count as Korean.
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QString text = f.text.trimmed();
    if (!text.contains(hangul)) return false;
    if (!text.contains(latin)) return true;
    const bool ownNumber = f.number == 0 || f.number == -1 || f.number == DbConnection::GeneralErrorNumber;
    // Korean text with Latin letters passes only if all three tests hold: one of the program's own
    // numbers, a Hangul first character, and a failureCode that is just the number again. With
    // number 0, "near 테이블" fails on its first character, while "파일 a.db 없음" goes on to the
    // failureCode test.
    return ownNumber && hangul.match(text.left(1)).hasMatch() && SqlDialect::failureCode(f.number, text) == QString::number(f.number);
}

// Blank sentences drop out before the join, so an empty kept leaves no trailing space: "A.", "B."
// and "" give "A. B.".
QString joined(std::initializer_list<QString> sentences)
{
    QStringList parts;
    for (const QString &s : sentences)
        if (!s.trimmed().isEmpty()) parts << s.trimmed();
    return parts.join(u' ');
}

} // namespace

DbFailure DbFailure::fromErrorText(const QString &errorText)
{
    // "[step:number:description]": the description may hold ":" and "]" of its own.
    static const QRegularExpression form(QStringLiteral("^\\[([^:\\]]*):(-?\\d+):(.*)\\]$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // The description is matched greedily up to the last "]": "[save:-1:a:b]]" gives step "save",
    // number -1 and description "a:b]". The step itself can hold neither ":" nor "]".
    const QRegularExpressionMatch m = form.match(errorText.trimmed());
    // Number 0 counts as one of the program's own in ownKoreanSentence, so a plain Korean text
    // passed in here can still reach the cashier unchanged.
    if (!m.hasMatch()) return DbFailure{QString(), 0, errorText, QString()};
    return DbFailure{m.captured(1), m.captured(2).toInt(), m.captured(3), QString()};
}

DbFailure DbFailure::fromError(const DbError &e, const QString &step) { return DbFailure{step, e.number, e.text, QString()}; }

DbFailure DbFailure::fromException(const std::exception &e, const QString &step)
{
    // The cast has to come before the general case: what() carries only words, and the driver's
    // number would be lost as 0.
    if (const auto *db = dynamic_cast<const DbError *>(&e)) return fromError(*db, step);
    return DbFailure{step, 0, QString::fromUtf8(e.what()), QString()};
}

DbFailure DbFailure::fromConnection(const DbConnection &c, const QString &step, const QString &statement)
{
    return DbFailure{step, c.lastErrorNumber(), c.lastErrorText(), statement};
}

QString gsFailureCause(const DbFailure &f)
{
    // The program's own sentence wins over the kind its number might map to. gsFailureKindName and
    // gbLinkLost start with the same test, so the three agree on one failure; keep them in step.
    if (ownKoreanSentence(f)) return f.text.trimmed();
    switch (SqlDialect::failureKind(f.number, f.text)) {
    case SqlDialect::FailureKind::Locked:
        return QStringLiteral("다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다.");
    case SqlDialect::FailureKind::Refused:
        return QStringLiteral("데이터베이스가 자료를 받아들이지 않았습니다.");
    case SqlDialect::FailureKind::ConnectionLost:
        return QStringLiteral("데이터베이스 서버나 파일에 연결할 수 없습니다.");
    case SqlDialect::FailureKind::TableMissing:
        return QStringLiteral("데이터베이스에 필요한 테이블이 없습니다.");
    case SqlDialect::FailureKind::LoginRefused:
        return QStringLiteral("데이터베이스 서버가 사용자 이름이나 비밀번호를 받아들이지 않았습니다.");
    case SqlDialect::FailureKind::DatabaseMissing:
        return QStringLiteral("데이터베이스 서버에 그 이름의 데이터베이스가 없습니다.");
    case SqlDialect::FailureKind::NoRights:
        return QStringLiteral("데이터베이스 사용자에게 그 일을 할 권한이 없습니다.");
    case SqlDialect::FailureKind::DiskFull:
        return QStringLiteral("디스크에 빈 공간이 없어 데이터베이스에 쓰지 못했습니다. 필요 없는 파일을 지워 공간을 만든 뒤 다시 하십시오.");
    case SqlDialect::FailureKind::ReadOnly:
        return QStringLiteral("데이터베이스 파일이 읽기 전용이어서 쓸 수 없습니다. 관리자에게 알려 파일과 폴더의 쓰기 권한을 확인하십시오.");
    case SqlDialect::FailureKind::OutsideBooks:
        return QStringLiteral("판매·반품·고객 점수·거래처·마감 자료는 정해진 기록 절차로만 바뀌어 데이터베이스가 이 기록을 받지 않았습니다. 관리자에게 알리십시오.");
    case SqlDialect::FailureKind::Other:
        break;
    }
    // Other ends here, and so would a kind added to FailureKind without a case of its own above.
    return QStringLiteral("데이터베이스 처리 중 오류가 났습니다. 다시 해도 안 되면 관리자에게 알리십시오.");
}

QString gsFailureKindName(const DbFailure &f)
{
    if (ownKoreanSentence(f)) return QStringLiteral("처리 불가");
    switch (SqlDialect::failureKind(f.number, f.text)) {
    case SqlDialect::FailureKind::Locked: return QStringLiteral("사용 중");
    case SqlDialect::FailureKind::Refused: return QStringLiteral("자료 거부");
    case SqlDialect::FailureKind::ConnectionLost: return QStringLiteral("연결 안 됨");
    case SqlDialect::FailureKind::TableMissing: return QStringLiteral("테이블 없음");
    case SqlDialect::FailureKind::LoginRefused: return QStringLiteral("로그인 거부");
    case SqlDialect::FailureKind::DatabaseMissing: return QStringLiteral("데이터베이스 없음");
    case SqlDialect::FailureKind::NoRights: return QStringLiteral("권한 없음");
    case SqlDialect::FailureKind::DiskFull: return QStringLiteral("디스크 공간 부족");
    case SqlDialect::FailureKind::ReadOnly: return QStringLiteral("읽기 전용");
    case SqlDialect::FailureKind::OutsideBooks: return QStringLiteral("장부 보호");
    case SqlDialect::FailureKind::Other: break;
    }
    return QStringLiteral("처리 실패");
}

bool gbLinkLost(const DbFailure &f)
{
    // A sentence of the program's own is never taken for a lost link, whatever kind failureKind
    // would give it.
    return !ownKoreanSentence(f) && SqlDialect::failureKind(f.number, f.text) == SqlDialect::FailureKind::ConnectionLost;
}

// The driver's number means nothing to the cashier: the box names the kind, the log keeps the number.
QString gsFailureCode(const DbFailure &f) { return gsFailureKindName(f); }

QString gsFailureContent(const QString &what, const QString &kept, const DbFailure &f) { return joined({what, gsFailureCause(f), kept}); }

QString gsFailureNotice(const QString &what, const QString &kept, const DbFailure &f)
{
    return QStringLiteral("오류번호:") + gsFailureCode(f) + QStringLiteral("\r\n") + QStringLiteral("오류내용:") + gsFailureContent(what, kept, f);
}

void LogFailure(const QString &what, const DbFailure &f)
{
    // One line per failure: the log is read line by line.
    QStringList fields{what, f.step, QString::number(f.number), f.text.simplified()};
    // The line has four fields, or five when the statement is known. simplified() turns line
    // breaks in the statement into single spaces, which keeps the failure on one line.
    if (!f.statement.isEmpty()) fields << f.statement.simplified();
    // Masking runs on the joined line, so it covers the driver's words and the statement alike.
    WriteTextLog(0, gsMaskCardText(fields.join(u',')));
}

int ShowFailure(const QString &title, const QString &what, const QString &kept, const DbFailure &f, int buttons)
{
    LogFailure(what, f);
    return MsgBox(gsFailureNotice(what, kept, f), buttons, title);
}

int ShowFailureCause(const QString &title, const QString &what, const QString &kept, const DbFailure &f, int buttons)
{
    LogFailure(what, f);
    return MsgBox(gsFailureContent(what, kept, f), buttons, title);
}

QString gsLinkFailureText(LinkStep step, qint64 code, const QString &host)
{
    const QString far = host.isEmpty() ? QStringLiteral("카드 승인 서버") : host;
    const QString check = QStringLiteral("네트워크(인터넷) 연결을 확인하고 다시 하십시오.");
    switch (step) {
    case LinkStep::Connect:
        return far + QStringLiteral("에 연결하지 못했습니다. 네트워크가 끊겼거나 서버 주소와 포트 설정이 맞지 않습니다. ")
             + QStringLiteral("연결과 설정을 확인하고 다시 하십시오.");
    case LinkStep::Secure:
        return far + QStringLiteral("와 보안 연결을 맺지 못했습니다. 서버가 보안 연결을 받아들이지 않았습니다. ") + check;
    // Both steps share their sentences and differ only in the words for request or reply. Code 0
    // means that the far side closed the link; another code gives the general communication error.
    case LinkStep::Send:
    case LinkStep::Receive:
        // The till's own words for a link the far side closed lead the sentence.
        if (code == 0)
            return QStringLiteral("접속종료!! ") + far + QStringLiteral("가 연결을 끊어 ")
                 + (step == LinkStep::Send ? QStringLiteral("요청을 보내지") : QStringLiteral("응답을 받지")) + QStringLiteral(" 못했습니다. ") + check;
        return QStringLiteral("통신오류!! ") + far + QStringLiteral("와 주고받는 중 연결에 문제가 생겨 ")
             + (step == LinkStep::Send ? QStringLiteral("요청을 보내지") : QStringLiteral("응답을 받지")) + QStringLiteral(" 못했습니다. ") + check;
    // Module leaves the switch for the closing sentence, which speaks of the approval module
    // rather than the network step.
    case LinkStep::Module:
        break;
    }
    return far + QStringLiteral("와 거래하지 못했습니다. 승인 모듈이 서버와 통신하지 못했습니다. ") + check;
}

int ShowLinkFailure(const QString &title, LinkStep step, qint64 code, const QString &host, int buttons)
{
    // Indexed by the value of LinkStep, so the names must stay in the order of the enum: Receive
    // is 3 and gives "receive". A new step needs its name here too.
    static const char *const steps[] = {"connect", "secure", "send", "receive", "module"};
    // The first arg fills %1 to %3 in one pass and leaves %4 for the code: title "T", host "H",
    // Send and 104 are logged as "T,H,send,104".
    WriteTextLog(0, QStringLiteral("%1,%2,%3,%4").arg(title, host, QLatin1String(steps[int(step)])).arg(code));
    return MsgBox(gsLinkFailureText(step, code, host), buttons, title);
}

QString gsExceptionCause(const std::exception &e, const QString &what)
{
    const DbFailure f = DbFailure::fromException(e);
    if (!ownKoreanSentence(f)) LogFailure(what, f);
    return gsFailureCause(f);
}

QString gsCurrentWindowTitle(const QString &fallback)
{
    // Without a QApplication there are no windows to ask, as in a run with only a core
    // application; a null instance ends here too.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return fallback;
    QWidget *w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    const QString title = w ? w->windowTitle() : QString();
    // A prefix is enough: under the application name "Pos", a window titled "Pos - 1" also gives
    // the fallback.
    if (title.isEmpty() || title.startsWith(QCoreApplication::applicationName())) return fallback;
    return title;
}
