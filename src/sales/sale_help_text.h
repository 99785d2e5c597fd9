#pragma once
// The key and code help of the sales screen.
#include <QString>

// The help lines, each ended by CR LF; the scale prefixes (PosJulBarcode) shown in six groups of two.
QString gsSaleHelpText(const QString &julBarcode);
