/*
 * Builds the loyalty service's request addresses, runs one request at a time and reads fields out
 * of the JSON answer. Callers encode their values, join them into a query for gsOneMoaUrl, and
 * hand the address to gbOneMoaExchange. LoadOneMoaSettings has to run first: while the address is
 * empty, no exchange goes out.
 */
#include "customers/one_moa_client.h"

#include <QApplication>
#include <QCursor>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/web_fetch.h"

namespace {

// Not owned: whoever installs it keeps it alive until it is replaced or set back to null.
WebFetch *gOverride = nullptr;

WebFetch &client()
{
    static HttpWebFetch real;
    return gOverride ? *gOverride : real;
}

} // namespace

void LoadOneMoaSettings()
{
    gsSetOneMoaUrl = gsTrim(GetPosSetting(QStringLiteral("gsSetOneMoaUrl")));
    const qint64 wait = gcGetPosSetting(QStringLiteral("giSetOneMoaWait")).toLong();
    // Only 1 to 599 seconds are taken; 600 or a negative number becomes 10.
    giSetOneMoaWait = wait > 0 && wait < 600 ? qint16(wait) : qint16(10);
}

void setOneMoaWebClient(WebFetch *fetch) { gOverride = fetch; }

QString gsUrlEncode(const QString &text)
{
    QString out;
    for (const char ch : text.toUtf8()) {
        // Unsigned, or bytes from 0x80 up could turn negative and spoil the hex text. A blank
        // gives "%20", "가" gives "%EA%B0%80".
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.'
            || b == '~')
            out += QChar(b);
        else
            out += u'%' + QStringLiteral("%1").arg(b, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

QString gsOneMoaUrl(const QString &mode, const QString &query)
{
    // A setting ending in "/" would otherwise put a double slash before "ONE".
    QString base = gsSetOneMoaUrl;
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/ONE/C100.mart?mode=") + mode + query;
}

bool gbOneMoaExchange(const QString &url, JsonValue *records)
{
    if (gsSetOneMoaUrl.isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray body;
    int status = 0;
    const bool answered = gbFetchAnyReply(client(), url, &body, &status, int(giSetOneMoaWait) * 1000);
    // Restored before the reply is judged, so the failing returns below leave no hourglass behind.
    QApplication::restoreOverrideCursor();
    if (!answered) return false;
    auto tree = JsonParse(QString::fromUtf8(body));
    if (!tree || !tree->isArray()) return false;
    if (records) *records = std::move(*tree);
    return true;
}

QString gsOneMoaField(const JsonValue &record, const QString &name)
{
    return gsSqlVal(record.Item(name).toText(), 0);
}

QString gsOmaGodsSerch(const QString &code)
{
    const QString date = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    RsPtr rs;
    QString found;
    // Both ends count: an item takes part on its start date and on its end date.
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select OmaCode from OmaGods Where OmaCode=? And OmaStDate<=? And OmaEdDate>=?"),
                                            {code, date, date}))
        > 0)
        found = gsVal2(rs->field(0));
    CloseRs(rs);
    return found;
}
