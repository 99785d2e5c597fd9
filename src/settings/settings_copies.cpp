/*
 * Carries a terminal's settings between its registry and its rows in VokKorea, in both directions.
 * Saving runs ReadPosSetTexts and then WritePosSetCopy; restoring runs ReadPosSetCopy and then
 * WritePosSetTexts. In between, the values travel as readable text in a list whose positions match
 * gsCopySettingNames, and the first CopyScrambledCount entries are scrambled or unscrambled only
 * at the registry or the table. Row reads go through readColumn and row writes through
 * writeColumn, both finding the row with lookup.
 */
#include "settings/settings_copies.h"

#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

SqlStatement lookup(const DbConn &conn, const QString &key)
{
    // The keys are compared without letter case: the rows are read back under other spellings.
    return SqlStatement(QStringLiteral("Select * from VokKorea Where %1").arg(SqlDialect::textEquals(conn->backend(), QStringLiteral("regKey"))),
                        {key});
}

// A DbError is swallowed, so the caller sees a failed look-up as a missing row: empty text and
// found false. When several rows match, the first one counts.
QString readColumn(const DbConn &conn, const QString &key, const QString &column, bool *found)
{
    if (found) *found = false;
    RsPtr rs;
    QString out;
    try {
        if (glOpenRs(conn, rs, lookup(conn, key)) > 0) {
            out = gsVal(rs->field(column));
            // Set only after the field was read, so a DbError from the read leaves it false.
            if (found) *found = true;
        }
    } catch (const DbError &) {
    }
    CloseRs(rs);
    return out;
}

// A value whose conversion throws counts as 0, so it does not stop writeColumn from rewriting the
// row.
qint64 wholeOf(const QVariant &v)
{
    try {
        return gcVal(v).toInt64();
    } catch (const std::exception &) {
        return 0;
    }
}

// Changes one text column inside its own transaction. The column must be regChar or regText, since
// whatever is not regChar is handled as regText.
bool writeColumn(const DbConn &conn, const QString &key, const QString &column, const QString &value)
{
    if (!conn->beginTrans()) return false;
    RsPtr rs;
    int rows = 0;
    try {
        rows = glOpenRs(conn, rs, lookup(conn, key));
    } catch (const DbError &) {
        CloseRs(rs);
        conn->rollbackTrans();
        return false;
    }
    const bool isChar = column == QLatin1String("regChar");
    SqlStatement st;
    // A new row gets the value in its one column and 0 in the numbers: "3" for giSetPos at POS 2
    // gives regKey giSetPos2, regInt 0, regChar "3".
    if (rows == 0) {
        st = SqlStatement(QStringLiteral("Insert into VokKorea(regKey, regInt, regChar, regText, regSss1, regSss2, regSss3, regSss4, regSss5) "
                                         "Values(?, 0, ?, ?, 0, 0, 0, 0, 0)"),
                          {key.trimmed(), isChar ? value : QString(), isChar ? QString() : value});
    } else {
        // The Update sets every column, so the others are filled with what the row holds now. The
        // values must follow the order of the placeholders, with the key last.
        QVariantList vals{wholeOf(rs->field(QStringLiteral("regInt")))};
        vals << (isChar ? value : gsVal(rs->field(QStringLiteral("regChar"))));
        vals << (isChar ? gsVal(rs->field(QStringLiteral("regText"))) : value);
        for (int i = 1; i <= 5; ++i) vals << wholeOf(rs->field(QStringLiteral("regSss%1").arg(i)));
        vals << key.trimmed();
        st = SqlStatement(QStringLiteral("Update VokKorea Set regInt=?, regChar=?, regText=?, regSss1=?, regSss2=?, regSss3=?, "
                                         "regSss4=?, regSss5=? Where %1")
                              .arg(SqlDialect::textEquals(conn->backend(), QStringLiteral("regKey"))),
                          vals);
    }
    // The old values are already copied into the statement, so the recordset can be closed before
    // the write.
    CloseRs(rs);
    if (!conn->execute(st)) {
        conn->rollbackTrans();
        return false;
    }
    return conn->commitTrans();
}

// No separator or padding: gsSetID at POS 12 becomes gsSetID12.
QString keyOf(const QString &name, qint32 posNo) { return name + QString::number(posNo); }

} // namespace

// The order is a contract: the position decides which settings are scrambled and pairs each name
// with its entry in the texts and found lists.
const QStringList &gsCopySettingNames()
{
    // giSetInterVal and GsCodeDate keep the spellings of the copies already stored in shops; keys match
    // without letter case (the program's variables are giSetinterval and gsCodeDate).
    static const QStringList names = {
        "gsSetMainDB", "gsSetPosDB", "GsnVokPass", "giSetPosNo", "gsSetID", "gsSetPWD", "giSetPos", "giSetKey",
        "giSetPrint", "gsSetPrnPort", "giSetPrnWait", "giSetPrnCom", "giSetDisp", "giSetDisPortNo", "giSetCoin",
        "giSetCoinPortNo", "giSetDraw", "gsSaupNo", "giSetVan", "giSetVanDan", "gsSetDanId", "gsSetSerialNo",
        "gsSetServerIp", "gsSetServerPort", "gcSetCdCount", "gsDeSet", "gsGMDown", "gsSetScan", "giSetScanPort",
        "giSetScanSets", "giSetScanXonOff", "giSetSignPad", "giSetSignPortNo", "giSetSign0", "giSetSignNotUse",
        "giSetHandScaner", "giSetInterVal", "giSetAutoUpdate", "giSetSound", "giSetKeyCheck", "giSetSale20", "giSetLog",
        "giSetJunPrnNone", "giSetNoDate", "giSetJulsa", "giSetDangaStop", "giSetMisuNotPrn", "giSetOiPrnSu",
        "giBadalPrintSu", "GsCodeDate", "giSetCcBcp", "giSetCstAll", "giSetCcNot", "giSetDrawAuto",
    };
    return names;
}

QStringList ReadPosSetTexts()
{
    QStringList out;
    const QStringList &names = gsCopySettingNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString v = GetPosSetting(names[i]).trimmed();
        out << (i < CopyScrambledCount ? gsDecodeText(v) : v);
    }
    return out;
}

// A failed row does not stop the rest, so the result runs from 0 to 55. If texts is too short, the
// missing entries are written as empty.
int WritePosSetCopy(const DbConn &conn, qint32 posNo, const QStringList &texts)
{
    int failures = 0;
    const QStringList &names = gsCopySettingNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString key = keyOf(names[i], posNo);
        const bool ok = i < CopyScrambledCount ? SetCopyRegText(conn, key, gsEncodeText(texts.value(i)))
                                               : SetCopyRegChar(conn, key, texts.value(i));
        if (!ok) ++failures;
    }
    if (!SetCopyRegChar(conn, keyOf(QStringLiteral("gsSetPosVersion"), posNo), gsPosSetVersion)) ++failures;
    return failures;
}

int ReadPosSetCopy(const DbConn &conn, qint32 posNo, QStringList &texts, QList<bool> &found)
{
    texts.clear();
    found.clear();
    int count = 0;
    const QStringList &names = gsCopySettingNames();
    for (int i = 0; i < names.size(); ++i) {
        bool f = false;
        const QString key = keyOf(names[i], posNo);
        texts << (i < CopyScrambledCount ? gsDecodeText(gsCopyRegText(conn, key, &f)) : gsCopyRegChar(conn, key, &f));
        found << f;
        if (f) ++count;
    }
    return count;
}

bool WritePosSetTexts(const QStringList &texts, const QList<bool> &found)
{
    QList<SettingPair> values;
    const QStringList &names = gsCopySettingNames();
    for (int i = 0; i < names.size(); ++i) {
        // Entries beyond the end of found count as not found, so a short list leaves those
        // settings alone.
        if (!found.value(i)) continue;
        values << SettingPair(names[i], i < CopyScrambledCount ? gsEncodeText(texts.value(i)) : texts.value(i));
    }
    return SaveSettings(gsRegApp, gsRegSection, values);
}

int DeletePosSetCopy(const DbConn &conn, qint32 posNo)
{
    int failures = 0;
    for (const QString &name : gsCopySettingNames()) {
        const SqlStatement st(QStringLiteral("Delete from VokKorea Where %1").arg(SqlDialect::textEquals(conn->backend(), QStringLiteral("regKey"))),
                              {keyOf(name, posNo)});
        if (!conn->execute(st)) ++failures;
    }
    return failures;
}

QString gsCopyRegChar(const DbConn &conn, const QString &key, bool *found)
{
    return readColumn(conn, key, QStringLiteral("regChar"), found);
}

QString gsCopyRegText(const DbConn &conn, const QString &key, bool *found)
{
    return readColumn(conn, key, QStringLiteral("regText"), found);
}

bool SetCopyRegChar(const DbConn &conn, const QString &key, const QString &value)
{
    // Trimmed before the cut, so leading blanks do not use up the 50 bytes.
    return writeColumn(conn, key, QStringLiteral("regChar"), gsCutByte(value.trimmed(), 50));
}

bool SetCopyRegText(const DbConn &conn, const QString &key, const QString &value)
{
    return writeColumn(conn, key, QStringLiteral("regText"), value.trimmed());
}
