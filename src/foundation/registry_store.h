#pragma once
// Per-terminal store of named text values, grouped by application and section.
// Each application is one INI file in the program folder (application name + ".ini", UTF-8, mode 0600).
// Section and key names are found whatever their letter case; a key keeps the spelling it was first saved with.
// A save rewrites the file through a temporary file and a rename, so a crash leaves the old or the new file; a save
// of the values the file holds already writes nothing.
// A file is read once and held: reads come from what was read or last saved, until RereadSettings.
// A file that cannot be read whole (not text, a line that is no section, comment or key, keys before any
// section, no line at all) gives what could be read, and no save writes over it until its bytes are copied
// aside (SetDamagedSettingsAside). A last line without its end is read as any other line while the file is
// otherwise whole; once a file is set aside as not whole, that line is taken for cut inside its value and left out.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using SettingPair = QPair<QString, QString>;

// The stored text of a key, or defaultValue when the key (or its section or file) is missing.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
// Stores one value and writes the file before returning. False when the file could not be written
// (or exists but could not be read, or not whole and not copied aside: it is then left alone rather than
// overwritten with this one key).
bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
// Stores several values of one section in a single write, in the given order.
bool SaveSettings(const QString &appName, const QString &section, const QList<SettingPair> &values);
// Every key of a section with its value, in stored order.
QList<SettingPair> GetAllSettings(const QString &appName, const QString &section);
// The application's settings file when the read of it could not take it whole; empty when it could (or is
// missing, a new store).
QString DamagedSettingsFile(const QString &appName);
// Copies the damaged file's bytes, untouched, to a dated file beside it ("VokKemra.ini.damaged-yyyyMMdd-HHmmss")
// and takes what could be read as the store, keys that stood before any section in section, a last line without
// its end left out; the next save writes that over the file. Also for a file whose lines all read but that the
// caller cannot take whole. Returns the copy; empty when it could not be made, and the file is left alone.
QString SetDamagedSettingsAside(const QString &appName, const QString &section);
// Every key named in the file as it stands now in a section (or before any section), in file order, also those
// of lines that could not be read where the name is whole. endLost: the file's last line was cut or has no end,
// so keys that stood after it are not known.
QStringList SettingKeysInFile(const QString &appName, const QString &section, bool *endLost = nullptr);
// The next read of the application's settings takes the file again (the whole-set load at start does).
void RereadSettings(const QString &appName);

// The file that holds an application's settings; empty for a name that cannot be a file name.
QString RegistryFilePath(const QString &appName);
