#pragma once
// What a failure leaves for people to read: the boxes' words and the day's text log.
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "foundation/text_bytes.h"
#include "foundation/text_log.h"

namespace vktest {

// The day's text log of the terminal as it stands ("" when there is none).
inline QString todaysTextLog()
{
    QFile f(gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
}

// True when a box's words hold no Latin letter: the "오류번호:" line of a failure and the program's own names
// "DB", "POS" and the keys aside (named as the keyboard prints them: "F2", "Esc", as every box names them).
inline bool inKoreanOnly(const QString &boxText)
{
    static const QRegularExpression ownNames(QStringLiteral("DB|POS|F\\d+|Esc|Enter|Del|Tab"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QString words = boxText.startsWith(QStringLiteral("오류번호")) ? boxText.section(QStringLiteral("\r\n"), 1) : boxText;
    return !words.remove(ownNames).contains(latin);
}

} // namespace vktest
