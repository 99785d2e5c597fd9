/*
 * Builds and splits the five-item connection text and opens a private connection from the same
 * parts. gtSplitConnText relies on the item order that gsMakeConnText writes, so the two must
 * change together.
 */
#include "settings/conn_text.h"

#include <QStringList>

namespace {

// A missing item, or one without an equals sign, gives an empty text: items.value does not fail
// past the end.
QString itemValue(const QStringList &items, int i)
{
    const QString item = items.value(i);
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) return QString();
    const qsizetype next = item.indexOf(u'=', eq + 1);
    return next < 0 ? item.mid(eq + 1) : item.mid(eq + 1, next - eq - 1);
}

} // namespace

QString gsMakeConnText(const ConnParts &p)
{
    const QString driver = p.driver.isEmpty() ? gsDriverSQLite : p.driver;
    return QStringLiteral("server=") + p.server + QStringLiteral(";driver={") + driver + QStringLiteral("};uid=") + p.uid
        + QStringLiteral(";pwd=") + p.pwd + QStringLiteral(";database=") + p.database;
}

ConnParts gtSplitConnText(const QString &text)
{
    ConnParts p;
    if (text.isEmpty()) return p;
    const QStringList items = text.split(u';');
    p.server = itemValue(items, 0);
    QString driver = itemValue(items, 1).trimmed().toUpper();
    // The text is already trimmed and upper-cased, so {qpsql} loses its braces here and then
    // matches gsDriverPostgres.
    if (driver.startsWith(u'{') && driver.endsWith(u'}')) driver = driver.mid(1, driver.size() - 2).trimmed();
    p.driver = driver == gsDriverPostgres ? gsDriverPostgres : gsDriverSQLite;
    p.uid = itemValue(items, 2);
    p.pwd = itemValue(items, 3);
    p.database = itemValue(items, 4);
    return p;
}

DbConn gOpenSetupConn(const ConnParts &p, int *errorNumber, QString *errorText)
{
    const ConnParts t{p.server.trimmed(), p.driver, p.uid.trimmed(), p.pwd.trimmed(), p.database.trimmed()};
    return DbConnection::openPrivate(gsMakeConnText(t), 30, errorNumber, errorText);
}
