#pragma once
// A small file of the program folder that must survive the program being killed or the power lost the moment
// after it was written: a temporary file beside it, synced, renamed over it, and the folder synced, so a reader
// finds the old text or the new one whole, never a part.
#include <QByteArray>
#include <QString>

// Writes `data` as the whole of `path` (mode 0600). False when it could not be written; the old file is then
// left as it was.
bool gbWriteFileDurably(const QString &path, const QByteArray &data);

// Creates `path` (mode 0600) holding `data`, synced with its folder; never replaces a file. False when it could
// not be made whole (nothing is left of it then); `existed` tells that a file of that name was there already.
bool gbCreateFileDurably(const QString &path, const QByteArray &data, bool *existed = nullptr);
