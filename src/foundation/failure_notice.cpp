#include "foundation/failure_notice.h"

#include <QRegularExpression>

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
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QString text = f.text.trimmed();
    if (!text.contains(hangul)) return false;
    if (!text.contains(latin)) return true;
    const bool ownNumber = f.number == 0 || f.number == -1 || f.number == DbConnection::GeneralErrorNumber;
    return ownNumber && hangul.match(text.left(1)).hasMatch() && SqlDialect::failureCode(f.number, text) == QString::number(f.number);
}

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
    const QRegularExpressionMatch m = form.match(errorText.trimmed());
    if (!m.hasMatch()) return DbFailure{QString(), 0, errorText, QString()};
    return DbFailure{m.captured(1), m.captured(2).toInt(), m.captured(3), QString()};
}

DbFailure DbFailure::fromError(const DbError &e, const QString &step) { return DbFailure{step, e.number, e.text, QString()}; }

DbFailure DbFailure::fromException(const std::exception &e, const QString &step)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e)) return fromError(*db, step);
    return DbFailure{step, 0, QString::fromUtf8(e.what()), QString()};
}

DbFailure DbFailure::fromConnection(const DbConnection &c, const QString &step, const QString &statement)
{
    return DbFailure{step, c.lastErrorNumber(), c.lastErrorText(), statement};
}

QString gsFailureCause(const DbFailure &f)
{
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
    case SqlDialect::FailureKind::Other:
        break;
    }
    return QStringLiteral("데이터베이스 처리 중 오류가 났습니다.");
}

bool gbLinkLost(const DbFailure &f)
{
    return !ownKoreanSentence(f) && SqlDialect::failureKind(f.number, f.text) == SqlDialect::FailureKind::ConnectionLost;
}

QString gsFailureCode(const DbFailure &f) { return SqlDialect::failureCode(f.number, f.text); }

QString gsFailureContent(const QString &what, const QString &kept, const DbFailure &f) { return joined({what, gsFailureCause(f), kept}); }

QString gsFailureNotice(const QString &what, const QString &kept, const DbFailure &f)
{
    return QStringLiteral("오류번호:") + gsFailureCode(f) + QStringLiteral("\r\n") + QStringLiteral("오류내용:") + gsFailureContent(what, kept, f);
}

void LogFailure(const QString &what, const DbFailure &f)
{
    // One line per failure: the log is read line by line.
    QStringList fields{what, f.step, QString::number(f.number), f.text.simplified()};
    if (!f.statement.isEmpty()) fields << f.statement.simplified();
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
