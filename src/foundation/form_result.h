#pragma once
// The result flag every modal picker or dialog leaves behind: 1 = done (saved, chosen), 0 otherwise.
#include <QtGlobal>

inline qint16 giFormOk = 0;
