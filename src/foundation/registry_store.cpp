#include "foundation/registry_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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

IniFile parse(const QString &text)
{
    IniFile ini;
    Section *current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QString t = trimSpaces(line);
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) continue;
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
        if (!current || eq < 0) continue;
        const QString key = unescape(trimSpaces(line.left(eq)));
        if (key.isEmpty() || findKey(*current, key)) continue; // the first spelling wins
        current->entries.append({key, unescape(line.mid(eq + 1))});
    }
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
    QString text = QString::fromUtf8(f.readAll());
    if (f.error() != QFileDevice::NoError) return false;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    ini = parse(text);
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

QString cacheKey(const QString &appName) { return ProgramFolder::path() + u'\n' + appName.toLower(); }

// The application's store as last read or saved; read from the file when not held. Null when the name
// cannot be a file name or the file cannot be read. Called with g_lock held.
const IniFile *storeOf(const QString &appName)
{
    const QString key = cacheKey(appName);
    auto it = g_cache.constFind(key);
    if (it != g_cache.constEnd()) return &*it;
    const QString path = RegistryFilePath(appName);
    IniFile ini;
    if (path.isEmpty() || !readIni(path, ini)) return nullptr;
    return &*g_cache.insert(key, ini);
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
    if (!readIni(path, ini)) return false;
    Section *s = ini.find(section);
    if (!s) {
        ini.sections.append({section, {}});
        s = &ini.sections.last();
    }
    for (const SettingPair &v : values) {
        if (SettingPair *e = findKey(*s, v.first))
            e->second = v.second;
        else
            s->entries.append(v);
    }
    if (!writeIni(path, ini)) return false;
    g_cache.insert(key, ini);
    return true;
}

bool SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    return SaveSettings(appName, section, {{key, value}});
}
