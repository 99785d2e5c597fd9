/*
 * Joins the caller's text to a fixed Korean notice, which the second function shows in a message
 * box.
 */
#include "foundation/not_available.h"

#include "foundation/message_box.h"

QString gsNotAvailableText(const QString &what)
{
    return what + QStringLiteral(" 기능은 현재 사용할 수 없습니다.");
}

void ShowNotAvailable(const QString &what)
{
    MsgBox(gsNotAvailableText(what), vbInformation, QStringLiteral("사용불가"));
}
