/*
 * Reads the central customer database's settings, turns them into connection text and opens the
 * connection. ReadTsServer comes first, because gsTsConnParts and OpenTsConnection work from the
 * variables it fills. giTsState follows the progress: ReadTsServer sets 0 or 1, a successful open
 * sets 2.
 */
#include "customers/ts_link.h"

#include <QStringList>

#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/scramble.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "records/customer_search.h"

void ReadTsServer()
{
    // A store number beyond the 16-bit range is no valid number: the store does not take part.
    const qint32 sup = glRegInt(QStringLiteral("SupTrsNo"));
    giSupTrsNo = (sup < -32768 || sup > 32767) ? qint16(0) : qint16(sup);
    gsTsServerName = gsDecodeText(gsRegText(QStringLiteral("PosServerName"))).trimmed();
    gsTsServerDB = gsDecodeText(gsRegText(QStringLiteral("PosServerDB"))).trimmed();
    gsTsServerID = gsDecodeText(gsRegText(QStringLiteral("PosServerID"))).trimmed();
    gsTsServerPass = gsDecodeText(gsRegText(QStringLiteral("PosServerPass"))).trimmed();
    gsTsServerPort = gsDecodeText(gsRegText(QStringLiteral("PosServerPort"))).trimmed();
    gsSetTsDriver = GetPosSetting(QStringLiteral("gsSetTsDriver")).trimmed().toUpper();
    // Any other text, an empty one included, falls back to the server driver; "qsqlite" passes
    // because of the upper-casing above.
    if (gsSetTsDriver != QLatin1String("QSQLITE")) gsSetTsDriver = QStringLiteral("QPSQL");

    // Worked out afresh, so reading the settings again takes a state of 2 back to 1 or 0. The port
    // isn't required.
    giTsState = 0;
    if (!gsTsServerName.isEmpty() && giSupTrsNo > 0 && !gsTsServerDB.isEmpty() && !gsTsServerID.isEmpty()
        && !gsTsServerPass.isEmpty())
        giTsState = 1;
}

QHash<QString, QString> gsTsConnParts()
{
    QString server = gsResolveServer(gsTsServerName, 1);
    if (!gsTsServerPort.isEmpty()) {
        // A separate port setting wins over one already in the server text: "host,5000" with port
        // 6000 becomes "host,6000".
        const int comma = int(server.indexOf(u','));
        if (comma >= 0) server = server.left(comma).trimmed();
        server += u',' + gsTsServerPort;
    }
    return {{QStringLiteral("server"), server},
            {QStringLiteral("driver"), gsSetTsDriver.isEmpty() ? QStringLiteral("QPSQL") : gsSetTsDriver},
            {QStringLiteral("uid"), gsTsServerID},
            {QStringLiteral("pwd"), gsTsServerPass},
            {QStringLiteral("database"), gsTsServerDB}};
}

void OpenTsConnection(DbConn &conn)
{
    // The old connection is let go first, so each failing return leaves conn empty.
    conn.reset();
    int no = 0;
    QString text;
    QStringList parts;
    const QHash<QString, QString> kv = gsTsConnParts();
    // A fixed list, since a QHash gives its keys in no dependable order.
    for (const char *key : {"server", "driver", "uid", "pwd", "database"}) {
        const QString v = kv.value(QLatin1String(key));
        // The parts are joined with ';', so a value holding one would be read as a further part.
        if (v.contains(u';')) {
            WriteTextLog(0, QStringLiteral("통합고객 연결실패 설정에 ';' (%1)").arg(QLatin1String(key)));
            return;
        }
        parts << QString::fromLatin1(key) + u'=' + v;
    }
    DbConn c = DbConnection::openPrivate(parts.join(u';'), 30, &no, &text);
    if (!c) {
        // The reason goes to the log; the password is blotted out should the driver quote it.
        if (!gsTsServerPass.isEmpty()) text.replace(gsTsServerPass, QStringLiteral("****"));
        WriteTextLog(0, QStringLiteral("통합고객 연결실패 %1 %2").arg(no).arg(text.simplified()));
        return;
    }
    conn = c;
    giTsState = 2;
}

// giTsState is left as it is; a caller that needs it changed does so itself.
void CloseConnection(DbConn &conn) { conn.reset(); }
