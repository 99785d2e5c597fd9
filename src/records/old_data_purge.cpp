/*
 * Clears old sales data out of the terminal database gAdoPos. DeleteOldData first collects the
 * month suffixes that still hold unsent rows, then goes table by table: deleteByMonth removes
 * dated rows up to the cut-off, and DropOldMonTables drops whole month tables except those of the
 * collected suffixes. The deletes and drops go through run, which throws DbError, so the first
 * failure ends the purge with the later tables untouched.
 */
#include "records/old_data_purge.h"

#include <QRegularExpression>
#include <QStringList>

#include "records/offline_send.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/row_image.h"
#include "schema/table_creation.h"

namespace {

void run(const SqlStatement &st)
{
    if (!gAdoPos->execute(st)) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
}

// Rows of months up to the cut-off; unsentFlag: a column whose 0 marks a row the shop has not got yet.
void deleteByMonth(const QString &table, const QString &yearCol, const QString &monCol, qint16 y, qint16 m,
                   const QString &unsentFlag = QString())
{
    if (!giTableExists(gAdoPos, table)) return;
    // The year decides first, and the month only within the cut-off year. With y=2023 and m=5,
    // rows of 2022-12 and 2023-05 go and 2023-06 stays. The year is bound twice, in the order of
    // the placeholders.
    QString sql = QStringLiteral(" Delete from %1 Where ((%2<?) Or (%2=? And %3<=?)) ").arg(table, yearCol, monCol);
    // Null needs its own test because Null<>0 is not true in SQL; a row with a Null flag is
    // deleted like a sent one, and only an explicit 0 keeps it.
    if (!unsentFlag.isEmpty()) sql += QStringLiteral(" And (%1 Is Null Or %1<>0) ").arg(unsentFlag);
    run(SqlStatement(sql, {y, y, m}));
}

// Month suffixes whose terminal tables still hold a row the sending has yet to send.
QStringList monthsWithUnsent()
{
    static const QRegularExpression re(QStringLiteral("^(panchit|pangods|panmoney|poslogs)(\\d{4})$"), QRegularExpression::CaseInsensitiveOption);
    QStringList months, keep;
    for (const QString &t : SqlDialect::tableNames(gAdoPos)) {
        const auto m = re.match(t);
        // Several tables share a month, so its suffix is taken once and the month is queried once.
        if (m.hasMatch() && !months.contains(m.captured(2))) months << m.captured(2);
    }
    for (const QString &suffix : std::as_const(months))
        if (gbMonthHoldsUnsent(suffix)) keep << suffix;
    return keep;
}

} // namespace

void DropOldMonTables(const QString &base, qint16 year, qint16 month, const QStringList &keepSuffixes)
{
    const QString b = base.trimmed();
    const QString cut = gsYyMm(year, month);
    // Only our own base name (or its terminal copy) followed by four digits is ever dropped.
    const QRegularExpression re(QStringLiteral("^%1T?(\\d{4})$").arg(QRegularExpression::escape(b)), QRegularExpression::CaseInsensitiveOption);
    // The names are read in full before the first drop, so the loop does not depend on a catalogue
    // that changes under it.
    QStringList names = SqlDialect::tableNames(gAdoPos);
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        // With base PanChit, both PanChit2305 and PanChitT2305 match; plain PanChit and
        // PanChitOff2305 do not.
        const auto m = re.match(name.trimmed());
        if (!m.hasMatch()) continue;
        const QString suffix = m.captured(1);
        // Both sides are yymm text of equal width, so text order is month order within a century:
        // with cut 2305, suffixes 2212 and 2305 go and 2306 stays.
        if (suffix > cut || keepSuffixes.contains(suffix)) continue;
        run(SqlDialect::dropMonthTableStatement(gAdoPos, name.trimmed()));
    }
}

void DeleteOldData()
{
    if (giOnLine != 1) return;
    const qint16 y = qint16(glRegInt(QStringLiteral("PosKemraDelYear")));
    const qint16 m = qint16(glRegInt(QStringLiteral("PosKemraDelMon")));
    // A zero year or month means no cut-off is set, and nothing is purged.
    if (y == 0 || m == 0) return;
    // Runs before the first delete, so a failing query throws while the terminal data is still
    // whole.
    const QStringList keep = monthsWithUnsent();
    // Stays alive to the end of the function, so the deletes and drops below all run within its
    // lifetime.
    const BooksCopy purge(BooksCopyKind::MonthPurge, {gAdoPos});

    deleteByMonth(QStringLiteral("BdlChit"), QStringLiteral("BctYear"), QStringLiteral("BctMon"), y, m);
    deleteByMonth(QStringLiteral("BdlGods"), QStringLiteral("BcgYear"), QStringLiteral("BcgMon"), y, m);
    deleteByMonth(QStringLiteral("BdlGodsSpeed"), QStringLiteral("BcgSYear"), QStringLiteral("BcgSMon"), y, m);
    // ClgDate is text: compared as text with the last day the cut-off month can have.
    if (giTableExists(gAdoPos, QStringLiteral("CardLog")))
        run(SqlStatement(QStringLiteral(" Delete from CardLog Where ClgDate<=? "), {gsDate8(y, m, 31)}));
    DropOldMonTables(QStringLiteral(" PanCard "), y, m, keep);
    DropOldMonTables(QStringLiteral(" PanCardT "), y, m, keep);
    deleteByMonth(QStringLiteral("PanChit"), QStringLiteral("PctYear"), QStringLiteral("PctMon"), y, m, QStringLiteral("PctJunsong"));
    DropOldMonTables(QStringLiteral(" PanChit "), y, m, keep);
    // No flag column is passed here, so these rows go by date alone, unlike those of PanChit and
    // PanGods.
    deleteByMonth(QStringLiteral("PanChitT"), QStringLiteral("PctYear"), QStringLiteral("PctMon"), y, m);
    DropOldMonTables(QStringLiteral(" PanChitT "), y, m, keep);
    deleteByMonth(QStringLiteral("PanGods"), QStringLiteral("PcgYear"), QStringLiteral("PcgMon"), y, m, QStringLiteral("PcgJunsong"));
    DropOldMonTables(QStringLiteral(" PanGods "), y, m, keep);
    deleteByMonth(QStringLiteral("PanGodsT"), QStringLiteral("PcgYear"), QStringLiteral("PcgMon"), y, m);
    DropOldMonTables(QStringLiteral(" PanGodsT "), y, m, keep);
    deleteByMonth(QStringLiteral("PanList"), QStringLiteral("PclYear"), QStringLiteral("PclMon"), y, m);
    DropOldMonTables(QStringLiteral(" PanList "), y, m, keep);
    deleteByMonth(QStringLiteral("PanListT"), QStringLiteral("PclYear"), QStringLiteral("PclMon"), y, m);
    DropOldMonTables(QStringLiteral(" PanListT "), y, m, keep);
    DropOldMonTables(QStringLiteral(" PanMoney "), y, m, keep);
    DropOldMonTables(QStringLiteral(" DlvChit "), y, m, keep);
    DropOldMonTables(QStringLiteral(" PosLogs "), y, m, keep);
    deleteByMonth(QStringLiteral("TrsMast"), QStringLiteral("TmsYear"), QStringLiteral("TmsMon"), y, m);
    DropOldMonTables(QStringLiteral(" TrsMast "), y, m, keep);
    deleteByMonth(QStringLiteral("WatChit"), QStringLiteral("WctYear"), QStringLiteral("WctMon"), y, m);
    deleteByMonth(QStringLiteral("WatChitT"), QStringLiteral("WctYear"), QStringLiteral("WctMon"), y, m);
    deleteByMonth(QStringLiteral("WatGods"), QStringLiteral("WcgYear"), QStringLiteral("WcgMon"), y, m);
    deleteByMonth(QStringLiteral("WatGodsT"), QStringLiteral("WcgYear"), QStringLiteral("WcgMon"), y, m);
    deleteByMonth(QStringLiteral("WatGodsTSpeed"), QStringLiteral("WcgSYear"), QStringLiteral("WcgSMon"), y, m);
}
