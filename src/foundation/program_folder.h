#pragma once
// The program folder: settings INI, VokBackup, receipts and logs live under it.
// Chosen by --home DIR, else $VOKKEMRA_HOME, else $XDG_DATA_HOME/VokKemra (~/.local/share/VokKemra).
#include <QString>
#include <QStringList>

namespace ProgramFolder {
// Picks the folder from the command line and environment and creates it. Returns the folder.
// From then on the process creates every folder 0700 and every file 0600.
QString init(const QStringList &args);
// Sets the folder directly (tests).
void set(const QString &dir);
// The outermost folder the last init or set had to make for the program folder; empty when it was there.
QString made();
// The folder, without trailing slash.
QString path();
// A path under the folder; the original's "\" separators become "/".
QString file(const QString &relative);
// Why the program cannot keep its files in the folder, in Korean, naming the folder or the file (two lines:
// what cannot be written, and why); empty when it can: the folder is a file or cannot be made, a new file in it cannot be written (read-only, no rights, the
// disk full), or one of files that is there is locked against change.
QString writeProblem(const QStringList &files = {});
// Why a file that is there cannot be written, in Korean: what (naming the file) and why on the next line; empty
// when it can be written or is not there.
QString fileWriteProblem(const QString &what, const QString &file);
}
