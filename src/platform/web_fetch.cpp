/*
 * Fetches pages over HTTP with calls that wait for the answer, and gives scripted answers to
 * tests. The network calls check the address, let httpGet() make the request in a local event
 * loop, and differ in what they accept: fetchText() wants no error, fetchBytes() status 200 as
 * well, and gbFetchAnyReply() takes error pages too.
 */
#include "platform/web_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

struct HttpAnswer {
    bool finished = false;
    bool noError = false;
    int status = 0;
    QByteArray body;
};

// One GET of a usable address; the cashier's keys and clicks wait until the answer is in or the time is up.
HttpAnswer httpGet(const QUrl &u, int timeoutMs)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The transfer timeout above ends a transfer in which no bytes move for timeoutMs; this timer,
    // a second longer, bounds the whole wait. With 10000 ms, a page that trickles in is given up
    // after about 11000 ms.
    guard.start(timeoutMs + 1000);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    HttpAnswer a;
    a.finished = reply->isFinished();
    a.noError = reply->error() == QNetworkReply::NoError;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (a.finished) a.body = reply->readAll();
    else reply->abort();
    delete reply;
    return a;
}

// A relative address also counts as valid to QUrl, hence the scheme test.
bool usableUrl(const QUrl &u) { return u.isValid() && !u.scheme().isEmpty(); }

} // namespace

bool HttpWebFetch::fetchText(const QString &url, QString *text, int timeoutMs)
{
    const QUrl u(url);
    if (!usableUrl(u)) return false;
    const HttpAnswer a = httpGet(u, timeoutMs);
    const bool ok = a.finished && a.noError;
    if (ok && text) *text = QString::fromUtf8(a.body);
    return ok;
}

bool FakeWebFetch::fetchText(const QString &url, QString *text, int)
{
    requests << url;
    auto it = m_replies.constFind(url);
    if (it == m_replies.constEnd()) return false;
    if (text) *text = *it;
    return true;
}

bool WebFetch::fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs)
{
    QString text;
    const bool ok = fetchText(url, &text, timeoutMs);
    // The text route yields no status, so success is told as 200 and failure as 0.
    if (httpStatus) *httpStatus = ok ? 200 : 0;
    if (ok && bytes) *bytes = text.toUtf8();
    return ok;
}

bool HttpWebFetch::fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs)
{
    if (httpStatus) *httpStatus = 0;
    const QUrl u(url);
    if (!usableUrl(u)) return false;
    const HttpAnswer a = httpGet(u, timeoutMs);
    if (httpStatus) *httpStatus = a.status;
    const bool ok = a.finished && a.noError && a.status == 200;
    if (ok && bytes) *bytes = a.body;
    return ok;
}

bool FakeWebFetch::fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs)
{
    auto it = m_bytes.constFind(url);
    // Not recorded here: the base class calls fetchText(), which adds the address to requests
    // itself, so it is listed once.
    if (it == m_bytes.constEnd()) return WebFetch::fetchBytes(url, bytes, httpStatus, timeoutMs);
    requests << url;
    if (httpStatus) *httpStatus = 200;
    if (bytes) *bytes = *it;
    return true;
}

bool gbFetchAnyReply(WebFetch &fetch, const QString &url, QByteArray *body, int *httpStatus, int timeoutMs)
{
    if (httpStatus) *httpStatus = 0;
    if (!dynamic_cast<HttpWebFetch *>(&fetch)) {
        // A scripted client answers only what it holds.
        QByteArray b;
        int st = 0;
        const bool ok = fetch.fetchBytes(url, &b, &st, timeoutMs);
        // Body and status are handed over even when ok is false; the network path below leaves the
        // body untouched then.
        if (body) *body = b;
        if (httpStatus) *httpStatus = st;
        return ok;
    }
    const QUrl u(url);
    if (!usableUrl(u)) return false;
    const HttpAnswer a = httpGet(u, timeoutMs);
    if (httpStatus) *httpStatus = a.status;
    // An error page's status and body count as an answer too.
    const bool ok = a.finished && (a.noError || a.status > 0);
    if (ok && body) *body = a.body;
    return ok;
}
