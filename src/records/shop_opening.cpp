/*
 * Writes a new shop's opening figures: a partner's carried-over debt as a new month ledger row,
 * and a customer's points and purchases into the existing CstCode row. Both functions hold a
 * BooksCopy on the connection while their statement runs, and both pass it through exec, which
 * turns a failed statement into a DbError.
 */
#include "records/shop_opening.h"

#include <QStringList>

#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "schema/table_creation.h"

namespace {
void exec(const DbConn &c, const SqlStatement &st)
{
    if (!c->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}
} // namespace

void WriteOpeningPartnerDebt(const DbConn &c, qint16 year, qint16 month, qint32 partnerKey, Currency owed)
{
    QStringList columns{QStringLiteral("TmsYear"), QStringLiteral("TmsMon"), QStringLiteral("TmsTrsKey"), QStringLiteral("TmsDay"),
                        QStringLiteral("TmsDate")};
    // Year 2024 and month 3 give the date text "20240300": zero-padded, with 00 matching TmsDay 0.
    QVariantList values{year, month, partnerKey, 0, QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("00")};
    for (const QString &stem : {QStringLiteral("Mech"), QStringLiteral("McSugum"), QStringLiteral("McMisu"), QStringLiteral("Meip"),
                                QStringLiteral("MiMiji")}) {
        columns << QStringLiteral("Tms") + stem;
        // Columns and values grow in step, since they are bound by position; only TmsMcMisu takes
        // the debt.
        values << (stem == u"McMisu" ? QVariant::fromValue(owed) : QVariant(0));
    }
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), giYyMm(year, month));
    // An empty table name is refused before any SQL is built from it.
    if (ledger.isEmpty()) throw DbError(-1, QStringLiteral("잘못된 년월: %1 %2").arg(year).arg(month));
    const BooksCopy opening(BooksCopyKind::ShopPreparation, {c});
    // One "?" plus size - 1 repeats: the ten columns get ten placeholders.
    exec(c, SqlStatement(QStringLiteral("Insert Into %1(%2) Values(?%3)")
                             .arg(ledger, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1)),
                         values));
}

void WriteOpeningCustomerTotals(const DbConn &c, qint32 customerKey, Currency points, Currency purchases)
{
    const BooksCopy opening(BooksCopyKind::ShopPreparation, {c});
    exec(c, SqlStatement(QStringLiteral("Update CstCode Set CcdTkemra=?, CcdKemra=?, CcdTjumsu=?, CcdJumsu=? Where CcdKey=?"),
                         {QVariant::fromValue(purchases), QVariant::fromValue(purchases), QVariant::fromValue(points),
                          QVariant::fromValue(points), customerKey}));
}
