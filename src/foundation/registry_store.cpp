#include "foundation/registry_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

#include "foundation/durable_file.h"
#include "foundation/program_folder.h"

namespace {

QMutex g_lock;

struct Section {
    QString name;
    QList<SettingPair> entries;
};

struct IniFile {
    QList<Section> sections;
    QList<SettingPair> loose; // keys that stood before any section
    bool damaged = false;     // some of the file could not be read
    bool endLost = false;     // its last line was cut: what stood after it is unknown
    // The section and key of a last line read without its line end: whole when the file is otherwise whole
    // (an editor's save), cut when it is not.
    SettingPair openEnd;
    // Every key named in the file, in file order with the section it stood in (empty before any section),
    // the keys of lines that could not be read among them where their names are whole.
    QList<SettingPair> named;

    Section *find(const QString &name)
    {
        for (Section &s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }
    const Section *find(const QString &name) const { return const_cast<IniFile *>(this)->find(name); }
};

SettingPair *findKey(Section &s, const QString &key)
{
    for (SettingPair &e : s.entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}
const SettingPair *findKey(const Section &s, const QString &key) { return findKey(const_cast<Section &>(s), key); }

// One line per entry: backslashes and control characters are written as escapes (the card-network
// download text carries field separators); in names also the characters that would end or start a name.
QString escape(const QString &text, bool name)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        const bool special = u < 0x20 || u == 0x7f || u == u'\\'
            || (name && (u == u'=' || u == u'[' || u == u']' || u == u';' || u == u'#'));
        if (!special) {
            out += c;
        } else if (u == u'\\') {
            out += QStringLiteral("\\\\");
        } else {
            out += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0');
        }
    }
    return out;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            if (text[i + 1] == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
            if (text[i + 1] == u'x' && i + 3 < text.size()) {
                const int hi = hexDigit(text[i + 2]);
                const int lo = hexDigit(text[i + 3]);
                if (hi >= 0 && lo >= 0) {
                    out += QChar(char16_t(hi * 16 + lo));
                    i += 3;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

QString trimSpaces(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

// A line that holds what no save writes: a control character (saves write those as escapes; a tab typed by
// hand is let be).
bool unreadableLine(const QString &line)
{
    for (QChar c : line) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7f) return true;
    }
    return false;
}

// The name of the key a line that could not be read begins with, where that name is whole; empty when it has none.
QString keyOfUnreadable(const QByteArray &raw)
{
    const qsizetype eq = raw.indexOf('=');
    if (eq <= 0) return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(raw.left(eq));
    if (utf8.hasError() || unreadableLine(name)) return {};
    return unescape(trimSpaces(name));
}

// Takes every line it can read; a file it cannot read whole is marked damaged: bytes that are not UTF-8, a line
// that is neither a section, a comment nor a key with its value, keys before any section (kept apart), or no
// line at all (every save writes a section). A last line without its end (as editors often save a hand edit)
// is read as any other; one cut inside a character or before its "=" is damage like any such line, and
// what stood after it is unknown.
IniFile parse(QByteArray bytes)
{
    IniFile ini;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    const bool openEnd = !lines.last().isEmpty();
    if (!openEnd) lines.removeLast();
    Section *current = nullptr;
    bool anyLine = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray &raw = lines[n];
        const bool last = n == lines.size() - 1;
        const QString sectionName = current ? current->name : QString();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(raw);
        if (line.endsWith(u'\r')) line.chop(1);
        if (utf8.hasError() || unreadableLine(line)) {
            ini.damaged = true;
            if (last && openEnd) ini.endLost = true;
            if (const QString key = keyOfUnreadable(raw); !key.isEmpty()) ini.named.append({sectionName, key});
            continue;
        }
        const QString t = trimSpaces(line);
        if (t.isEmpty()) continue;
        anyLine = true;
        if (t.startsWith(u';') || t.startsWith(u'#')) continue;
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            const QString name = unescape(t.mid(1, t.size() - 2));
            current = ini.find(name);
            if (!current) {
                ini.sections.append({name, {}});
                current = &ini.sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? QString() : unescape(trimSpaces(line.left(eq)));
        if (key.isEmpty()) {
            ini.damaged = true;
            if (last && openEnd) ini.endLost = true;
            continue;
        }
        ini.named.append({sectionName, key});
        QList<SettingPair> &entries = current ? current->entries : ini.loose;
        if (!current) ini.damaged = true;
        bool known = false;
        for (const SettingPair &e : std::as_const(entries)) known = known || e.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!known) {
            entries.append({key, unescape(line.mid(eq + 1))}); // the first spelling wins
            if (last && openEnd) ini.openEnd = {sectionName, key};
        }
    }
    if (!anyLine) ini.damaged = true;
    return ini;
}

QByteArray render(const IniFile &ini)
{
    QString out;
    for (const Section &s : ini.sections) {
        if (!out.isEmpty()) out += u'\n';
        out += u'[' + escape(s.name, true) + QStringLiteral("]\n");
        for (const SettingPair &e : s.entries)
            out += escape(e.first, true) + u'=' + escape(e.second, false) + u'\n';
    }
    return out.toUtf8();
}

// Reads the file; a missing file is an empty store. False only when a file exists and cannot be read.
bool readIni(const QString &path, IniFile &ini)
{
    ini = {};
    QFile f(path);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    ini = parse(bytes);
    return true;
}

// Temporary file beside the target, synced, then renamed over it: readers see the old or the new file whole.
bool writeIni(const QString &path, const IniFile &ini) { return gbWriteFileDurably(path, render(ini)); }

} // namespace

QString RegistryFilePath(const QString &appName)
{
    if (appName.isEmpty() || appName.startsWith(u'.')) return {};
    for (QChar c : appName) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-' || u == '.';
        if (!ok) return {};
    }
    // Application names match in any case too: an existing file under another spelling is the same store.
    const QString name = appName + QStringLiteral(".ini");
    const QDir dir(ProgramFolder::path());
    for (const QString &f : dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return dir.filePath(name);
}

namespace {

// What was read of each application's file, so a setting read at every scan does not read and parse the
// file again. Only this process writes the file while it runs: every save puts the saved store here, and
// the whole-set load at start (RereadSettings) takes the file again.
QHash<QString, IniFile> g_cache;

// Damaged files whose bytes were copied aside, with the section their loose keys belong to: what could be
// read of them may now be saved over them.
QHash<QString, QString> g_setAside;

QString cacheKey(const QString &appName) { return ProgramFolder::path() + u'\n' + appName.toLower(); }

// Reads the file as the store takes it: a damaged file set aside is what could be read of it, its loose keys
// in their section.
bool readStore(const QString &path, IniFile &ini)
{
    if (!readIni(path, ini)) return false;
    const auto aside = g_setAside.constFind(path);
    if (aside == g_setAside.constEnd()) return true;
    // A file that could not be read whole may have been cut inside its last value: that line is not taken.
    if (!ini.openEnd.second.isEmpty()) {
        QList<SettingPair> &entries = ini.openEnd.first.isEmpty() ? ini.loose : ini.find(ini.openEnd.first)->entries;
        entries.removeIf([&](const SettingPair &e) { return e.first.compare(ini.openEnd.second, Qt::CaseInsensitive) == 0; });
    }
    Section *s = ini.find(*aside);
    if (!s) {
        ini.sections.append({*aside, {}});
        s = &ini.sections.last();
    }
    for (const SettingPair &e : std::as_const(ini.loose))
        if (!findKey(*s, e.first)) s->entries.append(e);
    ini.loose.clear();
    ini.damaged = false;
    return true;
}

// The application's store as last read or saved; read from the file when not held. Null when the name
// cannot be a file name or the file cannot be read. Called with g_lock held.
const IniFile *storeOf(const QString &appName)
{
    const QString key = cacheKey(appName);
    auto it = g_cache.constFind(key);
    if (it != g_cache.constEnd()) return &*it;
    const QString path = RegistryFilePath(appName);
    IniFile ini;
    if (path.isEmpty() || !readStore(path, ini)) return nullptr;
    return &*g_cache.insert(key, ini);
}

// A new file beside path holding bytes, synced; its name carries the time. Empty when it cannot be made whole.
QString writeDatedCopy(const QString &path, const QByteArray &bytes)
{
    const QString stem = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString copy = n == 1 ? stem : stem + u'-' + QString::number(n);
        bool existed = false;
        if (gbCreateFileDurably(copy, bytes, &existed)) return copy;
        if (!existed) return {};
    }
    return {};
}

} // namespace

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    QMutexLocker lock(&g_lock);
    const IniFile *ini = storeOf(appName);
    if (!ini) return defaultValue;
    const Section *s = ini->find(section);
    if (!s) return defaultValue;
    const SettingPair *e = findKey(*s, key);
    return e ? e->second : defaultValue;
}

QList<SettingPair> GetAllSettings(const QString &appName, const QString &section)
{
    QMutexLocker lock(&g_lock);
    const IniFile *ini = storeOf(appName);
    if (!ini) return {};
    const Section *s = ini->find(section);
    return s ? s->entries : QList<SettingPair>{};
}

QString DamagedSettingsFile(const QString &appName)
{
    QMutexLocker lock(&g_lock);
    const IniFile *ini = storeOf(appName);
    return ini && ini->damaged ? RegistryFilePath(appName) : QString();
}

QString SetDamagedSettingsAside(const QString &appName, const QString &section)
{
    const QString path = RegistryFilePath(appName);
    if (path.isEmpty() || section.isEmpty()) return {};
    QMutexLocker lock(&g_lock);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return {};
    const QString copy = writeDatedCopy(path, bytes);
    if (copy.isEmpty()) return {};
    g_setAside.insert(path, section);
    g_cache.remove(cacheKey(appName));
    return copy;
}

QStringList SettingKeysInFile(const QString &appName, const QString &section, bool *endLost)
{
    if (endLost) *endLost = false;
    const QString path = RegistryFilePath(appName);
    if (path.isEmpty()) return {};
    QMutexLocker lock(&g_lock);
    IniFile ini;
    if (!readIni(path, ini)) return {};
    if (endLost) *endLost = ini.endLost || !ini.openEnd.second.isEmpty();
    QStringList keys;
    for (const SettingPair &n : std::as_const(ini.named)) {
        // Keys before any section are the section's once the file is set aside.
        if (!n.first.isEmpty() && n.first.compare(section, Qt::CaseInsensitive) != 0) continue;
        if (!keys.contains(n.second, Qt::CaseInsensitive)) keys << n.second;
    }
    return keys;
}

void RereadSettings(const QString &appName)
{
    QMutexLocker lock(&g_lock);
    g_cache.remove(cacheKey(appName));
}

bool SaveSettings(const QString &appName, const QString &section, const QList<SettingPair> &values)
{
    const QString path = RegistryFilePath(appName);
    if (path.isEmpty() || section.isEmpty()) return false;
    for (const SettingPair &v : values)
        if (trimSpaces(v.first).isEmpty() || trimSpaces(v.first) != v.first) return false;
    QMutexLocker lock(&g_lock);
    // The file as it stands is what the save changes; what is held is replaced by the result.
    const QString key = cacheKey(appName);
    g_cache.remove(key);
    IniFile ini;
    // A file that could not be read whole is not written over before its bytes are copied aside.
    if (!readStore(path, ini) || ini.damaged) return false;
    Section *s = ini.find(section);
    if (!s) {
        ini.sections.append({section, {}});
        s = &ini.sections.last();
    }
    bool changed = false;
    for (const SettingPair &v : values) {
        if (SettingPair *e = findKey(*s, v.first)) {
            changed = changed || e->second != v.second;
            e->second = v.second;
        } else {
            s->entries.append(v);
            changed = true;
        }
    }
    // The file already holds these values: it is not written again (one set aside is, whole).
    if (changed || g_setAside.contains(path)) {
        if (!writeIni(path, ini)) return false;
        g_setAside.remove(path);
    }
    g_cache.insert(key, ini);
    return true;
}

bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    return SaveSettings(appName, section, {{key, value}});
}
