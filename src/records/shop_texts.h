#pragma once
// The shop's text settings (VokKorea), such as the program version each terminal runs.
#include <QString>

// Inserts or updates the VokKorea row of the key with the text (cut to 50 display bytes); only the text
// changes in an existing row. Never reports: a failure leaves the row as it was.
void SetKoreaChar(const QString &key, const QString &text);
