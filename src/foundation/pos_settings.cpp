#include "foundation/pos_settings.h"
#include "foundation/pos_settings_file.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QVariant>
#include <variant>

#include "foundation/message_box.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "foundation/values.h"

namespace {

struct Scrambled {
    QString *v;
};
using Target = std::variant<QString *, Scrambled, qint16 *, Currency *>;

struct Entry {
    const char *key;
    Target target;
};

// Loading order. giSetinterval is stored under the spelling the save uses; keys match in any case.
const Entry kLoad[] = {
    {"gsSetMainDB", Scrambled{&gsSetMainDB}},
    {"gsSetPosDB", Scrambled{&gsSetPosDB}},
    {"giSetPosNo", &giSetPosNo},
    {"gsSetID", &gsSetID},
    {"gsSetPWD", &gsSetPWD},
    {"giSetCcBcp", &giSetCcBcp},
    {"giSetCcNot", &giSetCcNot},
    {"giSetCstAll", &giSetCstAll},
    {"giSetKeyCheck", &giSetKeyCheck},
    {"giSetHandScaner", &giSetHandScaner},
    {"giSetinterval", &giSetinterval},
    {"gsSetScan", &gsSetScan},
    {"giSetScanPort", &giSetScanPort},
    {"giSetScanSets", &giSetScanSets},
    {"giSetScanXonOff", &giSetScanXonOff},
    {"gsSaupNo", &gsSaupNo},
    {"giSetPos", &giSetPos},
    {"giSetKey", &giSetKey},
    {"giSetPrint", &giSetPrint},
    {"gsSetPrnPort", &gsSetPrnPort},
    {"giSetPrnWait", &giSetPrnWait},
    {"giSetDisp", &giSetDisp},
    {"giSetDisPortNo", &giSetDisPortNo},
    {"giSetCoin", &giSetCoin},
    {"giSetCoinPortNo", &giSetCoinPortNo},
    {"giSetDraw", &giSetDraw},
    {"giSetVan", &giSetVan},
    {"giSetVanDan", &giSetVanDan},
    {"gcSetCdCount", &gcSetCdCount},
    {"gsSetDanId", &gsSetDanId},
    {"gsSetServerIp", &gsSetServerIp},
    {"gsSetServerPort", &gsSetServerPort},
    {"gsSetSerialNo", &gsSetSerialNo},
    {"gsDeSet", &gsDeSet},
    {"gsGMDown", &gsGMDown},
    {"giSetSignPad", &giSetSignPad},
    {"giSetSignPortNo", &giSetSignPortNo},
    {"giSetSign0", &giSetSign0},
    {"gsCodeDate", &gsCodeDate},
    {"gsCstTsDate", &gsCstTsDate},
    {"giSetAutoUpdate", &giSetAutoUpdate},
    {"giSetJunPrnNone", &giSetJunPrnNone},
    {"giSetNoDate", &giSetNoDate},
    {"giSetLog", &giSetLog},
    {"giSetSound", &giSetSound},
    {"giSetPrnCom", &giSetPrnCom},
    {"giSetOiPrnSu", &giSetOiPrnSu},
    {"giSetDangaStop", &giSetDangaStop},
    {"giSetMisuNotPrn", &giSetMisuNotPrn},
    {"giSetSignNotUse", &giSetSignNotUse},
    {"giSetJulsa", &giSetJulsa},
    {"giSetSale20", &giSetSale20},
    {"giSetDrawAuto", &giSetDrawAuto},
    {"giKemraAllDc", &giKemraAllDc},
};

// A stored number; a value too large for a currency reads as 0 like any other unreadable number.
Currency readNumber(const QString &text)
{
    try {
        return gcVal(QVariant(text));
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

// Rounded to the nearest whole number, halves to even. Only a store edited by hand can hold a number
// outside the 16-bit range; it reads as 0 rather than as some wrapped value.
qint16 readInteger(const QString &text)
{
    const qint64 whole = readNumber(text).toInt64();
    return (whole < -32768 || whole > 32767) ? qint16(0) : qint16(whole);
}

// Loaded with the set but written only by their own screens, so a store may well lack them.
bool ownScreenKey(const char *key)
{
    for (const char *k : {"giSetDangaStop", "giSetMisuNotPrn", "giSetSignNotUse", "giSetSale20", "giKemraAllDc"})
        if (qstrcmp(k, key) == 0) return true;
    return false;
}

// The first-start value of a number of the set.
qint16 firstStartNumber(const char *key)
{
    if (qstrcmp(key, "giSetPosNo") == 0 || qstrcmp(key, "giSetScanPort") == 0) return 1;
    if (qstrcmp(key, "giSetVan") == 0) return 3; // no card network
    return 0;
}

// A stored number that holds no number at all ("abc"; blanks and a sign may lead, as the reading allows), or
// one beyond its variable's range. An empty value reads as 0 like a missing one.
bool unreadableNumber(const Entry &e, const QString &text)
{
    const bool integer = std::holds_alternative<qint16 *>(e.target);
    if (!integer && !std::holds_alternative<Currency *>(e.target)) return false;
    QString t;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') t += c;
    if (t.isEmpty()) return false;
    if (t.front() == u'+' || t.front() == u'-') t.remove(0, 1);
    const auto digitAt = [&t](qsizetype i) { return i < t.size() && t[i].isDigit() && t[i].unicode() < 128; };
    const bool radix = t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive);
    if (!digitAt(0) && !(t.startsWith(u'.') && digitAt(1)) && !(radix && t.size() > 2)) return true;
    try {
        const qint64 whole = gcVal(QVariant(text)).toInt64();
        return integer && (whole < -32768 || whole > 32767);
    } catch (const CurrencyOverflow &) {
        return true;
    }
}

// The settings whose stored text could not be read, by key in lower case: the text as stored and the value the
// set took instead as a save writes it. A save that finds the value unchanged writes the stored text back, so
// the file keeps what was written there until the value is set anew.
struct Unread {
    QString stored;
    QString takenAs;
};
QHash<QString, Unread> g_unread;
QStringList g_unreadOrder;

QString numberText(qint16 v) { return QString::number(v); }
QString numberText(Currency v) { return v.toString(); }

// A number setting that cannot be read takes its first-start value, and is noted.
bool loadUnreadable(const Entry &e, const QString &text)
{
    if (!unreadableNumber(e, text)) return false;
    QString takenAs;
    if (auto i = std::get_if<qint16 *>(&e.target)) {
        **i = firstStartNumber(e.key);
        takenAs = numberText(**i);
    } else if (auto c = std::get_if<Currency *>(&e.target)) {
        **c = Currency();
        takenAs = numberText(**c);
    }
    const QString key = QLatin1String(e.key);
    g_unread.insert(key.toLower(), {text, takenAs});
    if (!g_unreadOrder.contains(key)) g_unreadOrder << key;
    return true;
}

void loadEntry(const Entry &e, const QString &text)
{
    if (loadUnreadable(e, text)) return;
    if (auto p = std::get_if<QString *>(&e.target))
        **p = gsVal(QVariant(text));
    else if (auto s = std::get_if<Scrambled>(&e.target))
        *s->v = gsDecodeText(gsVal(QVariant(text)));
    else if (auto i = std::get_if<qint16 *>(&e.target))
        **i = readInteger(text);
    else if (auto c = std::get_if<Currency *>(&e.target))
        **c = readNumber(text);
}

const SettingPair *storedPair(const QList<SettingPair> &stored, const QString &key)
{
    for (const SettingPair &p : stored)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

} // namespace

QString GetPosSetting(const QString &key) { return GetSetting(gsRegApp, gsRegSection, key); }

Currency gcGetPosSetting(const QString &key) { return readNumber(GetPosSetting(key)); }

bool SavePosSetting(const QString &key, const QString &value)
{
    return SaveSetting(gsRegApp, gsRegSection, key, value);
}

void LoadPosSet()
{
    // One read of the file for the whole set; keys are matched whatever their letter case. The file is
    // read anew, and single keys read later come from this read.
    RereadSettings(gsRegApp);
    const QList<SettingPair> stored = GetAllSettings(gsRegApp, gsRegSection);
    g_unread.clear();
    g_unreadOrder.clear();
    for (const Entry &e : kLoad) {
        const SettingPair *p = storedPair(stored, QLatin1String(e.key));
        loadEntry(e, p ? p->second : QString());
    }
}

void TellSettingsNotSaved()
{
    MsgBox(QStringLiteral("설정을 설정 파일에 저장하지 못했습니다: ") + RegistryFilePath(gsRegApp)
               + QStringLiteral("\r\n프로그램 폴더에 쓸 수 없거나, 손상된 설정 파일을 따로 보관하지 못했습니다. 관리자에게 알려 주십시오."),
           vbCritical, QStringLiteral("저장실패"));
}

bool SavePosSet()
{
    QList<SettingPair> values = {
        {"gsSetMainDB", gsEncodeText(gsSetMainDB)},
        {"gsSetPosDB", gsEncodeText(gsSetPosDB)},
        {"giSetPosNo", numberText(giSetPosNo)},
        {"gsSetID", gsSetID},
        {"gsSetPWD", gsSetPWD},
        {"giSetCcBcp", numberText(giSetCcBcp)},
        {"giSetCcNot", numberText(giSetCcNot)},
        {"giSetCstAll", numberText(giSetCstAll)},
        {"giSetKeyCheck", numberText(giSetKeyCheck)},
        {"giSetHandScaner", numberText(giSetHandScaner)},
        {"giSetInterVal", numberText(giSetinterval)},
        {"gsSetScan", gsSetScan},
        {"giSetScanPort", numberText(giSetScanPort)},
        {"giSetScanSets", numberText(giSetScanSets)},
        {"giSetScanXonOff", numberText(giSetScanXonOff)},
        {"gsSaupNo", gsSaupNo},
        {"giSetPos", numberText(giSetPos)},
        {"giSetKey", numberText(giSetKey)},
        {"giSetPrint", numberText(giSetPrint)},
        {"gsSetPrnPort", gsSetPrnPort},
        {"giSetPrnWait", numberText(giSetPrnWait)},
        {"giSetDisp", numberText(giSetDisp)},
        {"giSetDisPortNo", numberText(giSetDisPortNo)},
        {"giSetCoin", numberText(giSetCoin)},
        {"giSetCoinPortNo", numberText(giSetCoinPortNo)},
        {"giSetDraw", numberText(giSetDraw)},
        {"giSetVan", numberText(giSetVan)},
        {"giSetVanDan", numberText(giSetVanDan)},
        {"gcSetCdCount", numberText(gcSetCdCount)},
        {"gsSetDanId", gsSetDanId},
        {"gsSetServerIp", gsSetServerIp},
        {"gsSetServerPort", gsSetServerPort},
        {"gsSetSerialNo", gsSetSerialNo},
        {"gsDeSet", gsDeSet},
        {"gsGMDown", gsGMDown},
        {"giSetSignPad", numberText(giSetSignPad)},
        {"giSetSignPortNo", numberText(giSetSignPortNo)},
        {"giSetSign0", numberText(giSetSign0)},
        {"gsCodeDate", gsCodeDate},
        {"gsCstTsDate", gsCstTsDate},
        {"giSetAutoUpdate", numberText(giSetAutoUpdate)},
        {"giSetJunPrnNone", numberText(giSetJunPrnNone)},
        {"giSetNoDate", numberText(giSetNoDate)},
        {"giSetLog", numberText(giSetLog)},
        {"giSetSound", numberText(giSetSound)},
        {"giSetPrnCom", numberText(giSetPrnCom)},
        {"giSetOiPrnSu", numberText(giSetOiPrnSu)},
        {"Update", QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))},
        {"giSetJulsa", numberText(giSetJulsa)},
        {"giSetDrawAuto", numberText(giSetDrawAuto)},
        {"gsSetPosVersion", gsPosSetVersion},
    };
    // A setting that could not be read keeps its text while the set still holds what it took instead.
    for (SettingPair &v : values) {
        const auto it = g_unread.constFind(v.first.toLower());
        if (it == g_unread.cend()) continue;
        if (v.second == it->takenAs) {
            v.second = it->stored;
        } else {
            g_unreadOrder.removeIf([&v](const QString &k) { return k.compare(v.first, Qt::CaseInsensitive) == 0; });
            g_unread.erase(it);
        }
    }
    return SaveSettings(gsRegApp, gsRegSection, values);
}

PosSetKept::PosSetKept()
{
    for (const Entry &e : kLoad) {
        if (auto p = std::get_if<QString *>(&e.target)) m_values << **p;
        else if (auto s = std::get_if<Scrambled>(&e.target)) m_values << *s->v;
        else if (auto i = std::get_if<qint16 *>(&e.target)) m_values << **i;
        else if (auto c = std::get_if<Currency *>(&e.target)) m_values << **c;
    }
}

void PosSetKept::restore() const
{
    for (qsizetype n = 0; n < m_values.size(); ++n) {
        const Entry &e = kLoad[n];
        if (auto c = std::get_if<Currency *>(&e.target); c && *c == &gcSetCdCount) continue;
        if (auto p = std::get_if<QString *>(&e.target)) **p = std::get<QString>(m_values[n]);
        else if (auto s = std::get_if<Scrambled>(&e.target)) *s->v = std::get<QString>(m_values[n]);
        else if (auto i = std::get_if<qint16 *>(&e.target)) **i = std::get<qint16>(m_values[n]);
        else if (auto c = std::get_if<Currency *>(&e.target)) **c = std::get<Currency>(m_values[n]);
    }
}

void SetPosSetDefaults()
{
    for (const Entry &e : kLoad) {
        if (auto p = std::get_if<QString *>(&e.target))
            (*p)->clear();
        else if (auto s = std::get_if<Scrambled>(&e.target))
            s->v->clear();
        else if (auto i = std::get_if<qint16 *>(&e.target))
            **i = firstStartNumber(e.key);
        else if (auto c = std::get_if<Currency *>(&e.target))
            **c = Currency();
    }
    gsSetScan = QStringLiteral("9600,N,8,1");
    gsSetPrnPort = QStringLiteral("LPT1");
}

namespace {

// What the cashier reads of a settings file read only in part: which file, where its bytes are kept, what
// could not be read.
// The settings whose written values the file keeps though they could not be read.
QString keptAsWrittenLine()
{
    if (g_unreadOrder.isEmpty()) return {};
    return QStringLiteral("\r\n읽지 못한 값은 설정 파일에 적힌 대로 두고, 이번 실행은 기본값으로 합니다: ") + g_unreadOrder.join(QStringLiteral(", "));
}

QString damagedText(const QString &file, const QString &copy, const QStringList &missing, bool allMissing, bool endLost)
{
    QString text = QStringLiteral("설정 파일이 손상되어 전부 읽지 못했습니다: ") + file + QStringLiteral("\r\n");
    if (copy.isEmpty()) {
        text += QStringLiteral("원래 파일을 따로 보관하지 못해 설정 파일은 바꾸지 않았습니다. "
                               "이번 실행은 읽은 설정과 기본값으로 합니다.\r\n");
    } else {
        text += QStringLiteral("원래 파일은 바꾸지 않고 그대로 보관했습니다: ") + copy + QStringLiteral("\r\n")
              + QStringLiteral("읽은 설정은 그대로 두고, 읽지 못한 설정은 기본값으로 저장합니다.\r\n");
    }
    text += QStringLiteral("읽지 못한 설정: ")
          + (allMissing ? QStringLiteral("전부 (매장 DB와 단말기 DB 연결 포함)")
                        : missing.isEmpty() ? QStringLiteral("없음") : missing.join(QStringLiteral(", ")));
    if (endLost && !allMissing) text += QStringLiteral("\r\n파일이 중간에 잘려 그 뒤에 있던 설정은 알 수 없습니다.");
    text += keptAsWrittenLine() + QStringLiteral("\r\n관리자에게 알려 설정을 확인하십시오.");
    return text;
}

// A whole file with settings whose values could not be read: named, the file left as it is.
void tellUnreadSettings(const QString &file)
{
    if (g_unreadOrder.isEmpty()) return;
    MsgBox(QStringLiteral("설정 파일의 설정을 전부 읽지 못했습니다: ") + file + QStringLiteral("\r\n읽지 못한 설정: ")
               + g_unreadOrder.join(QStringLiteral(", ")) + keptAsWrittenLine() + QStringLiteral("\r\n관리자에게 알려 설정을 확인하십시오."),
           vbExclamation, QStringLiteral("설정 파일 손상"));
}

// A scrambled setting that does not unscramble (cut short, or typed by hand) could not be read.
bool unreadableValue(const Entry &e, const SettingPair *p)
{
    return p && std::holds_alternative<Scrambled>(e.target) && !p->second.isEmpty() && gsDecodeText(p->second).isEmpty();
}

bool anyUnreadableValue()
{
    const QList<SettingPair> stored = GetAllSettings(gsRegApp, gsRegSection);
    for (const Entry &e : kLoad)
        if (unreadableValue(e, storedPair(stored, QLatin1String(e.key)))) return true;
    return false;
}

// A settings file read only in part: its bytes kept aside, the set made of what was read and the defaults of
// the rest, saved whole, and the cashier told which settings of the set and which other keys of the file
// were not kept. True when any setting of the set was read.
bool loadDamagedPosSet(const QString &file)
{
    bool endLost = false;
    const QStringList original = SettingKeysInFile(gsRegApp, gsRegSection, &endLost);
    const QString copy = SetDamagedSettingsAside(gsRegApp, gsRegSection);
    const QList<SettingPair> stored = GetAllSettings(gsRegApp, gsRegSection);
    SetPosSetDefaults();
    QStringList missing;
    // Every save of the set writes it: a file without it was cut before it or edited by hand.
    if (!storedPair(stored, QStringLiteral("Update")) || readNumber(storedPair(stored, QStringLiteral("Update"))->second).isZero())
        missing << QStringLiteral("Update");
    int read = 0, asked = 0;
    g_unread.clear();
    g_unreadOrder.clear();
    for (const Entry &e : kLoad) {
        const SettingPair *p = storedPair(stored, QLatin1String(e.key));
        if (unreadableValue(e, p)) p = nullptr;
        if (p) loadEntry(e, p->second);
        if (p && g_unread.contains(QString::fromLatin1(e.key).toLower())) {
            missing << QLatin1String(e.key);
            continue;
        }
        if (ownScreenKey(e.key)) continue;
        ++asked;
        if (p) ++read;
        else missing << QLatin1String(e.key);
    }
    if (!copy.isEmpty()) SavePosSet();
    // Any other key of the file the settings as kept now lack.
    const QList<SettingPair> kept = GetAllSettings(gsRegApp, gsRegSection);
    for (const QString &key : original)
        if (!storedPair(kept, key) && !missing.contains(key, Qt::CaseInsensitive)) missing << key;
    MsgBox(damagedText(file, copy, missing, read == 0 && asked > 0, endLost), vbExclamation, QStringLiteral("설정 파일 손상"));
    if (gsSetPrnPort.isEmpty()) gsSetPrnPort = QStringLiteral("LPT1");
    if (giSetScanPort == 0) giSetScanPort = 1;
    return read > 0;
}

} // namespace

QString PosSetFileNotWhole()
{
    if (const QString file = DamagedSettingsFile(gsRegApp); !file.isEmpty()) return file;
    const QString file = RegistryFilePath(gsRegApp);
    if (file.isEmpty() || !QFileInfo::exists(file)) return {};
    if (anyUnreadableValue() || gcGetPosSetting(QStringLiteral("Update")).isZero()) return file;
    return {};
}

bool LoadOrCreatePosSet()
{
    RereadSettings(gsRegApp);
    // Only a missing file is a first start: a file there is never written over with the defaults.
    if (const QString file = PosSetFileNotWhole(); !file.isEmpty()) return loadDamagedPosSet(file);
    if (QFileInfo::exists(RegistryFilePath(gsRegApp))) {
        LoadPosSet();
        tellUnreadSettings(RegistryFilePath(gsRegApp));
        if (gsSetPrnPort.isEmpty()) gsSetPrnPort = QStringLiteral("LPT1");
        if (giSetScanPort == 0) giSetScanPort = 1;
        return true;
    }
    SetPosSetDefaults();
    SavePosSet();
    return false;
}
