#pragma once
// The goods edit reached from a sale line, and the password box that guards it.
#include <functional>

#include <QString>

#include "foundation/currency.h"
#include "foundation/help_protocol.h" // gcHelpKey

// The text last confirmed in the goods-edit password box; never shown, printed or logged.
inline QString gsGdsPassInput;
// The goods edit window: shown modally for gcHelpKey, leaves giFormOk at 1 when the goods were saved.
inline std::function<void()> gfnGdsEditFrm;

// Shop setting holding the goods-edit password.
inline const QString kGdsPassSetting = QStringLiteral("PosGdsPass");
