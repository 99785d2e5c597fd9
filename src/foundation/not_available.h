#pragma once
// What the cashier sees when a key reaches a window or service that this installation does not have yet.
#include <QString>

// "<what> 기능은 현재 사용할 수 없습니다." titled "사용불가".
QString gsNotAvailableText(const QString &what);
void ShowNotAvailable(const QString &what);
