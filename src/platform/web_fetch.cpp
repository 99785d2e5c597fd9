#include "platform/web_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

bool HttpWebFetch::fetchText(const QString &url, QString *text, int timeoutMs)
{
    const QUrl u(url);
    if (!u.isValid() || u.scheme().isEmpty()) return false;
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(timeoutMs + 1000);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (ok && text) *text = QString::fromUtf8(reply->readAll());
    if (!reply->isFinished()) reply->abort();
    delete reply;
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
    if (httpStatus) *httpStatus = ok ? 200 : 0;
    if (ok && bytes) *bytes = text.toUtf8();
    return ok;
}

bool HttpWebFetch::fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs)
{
    if (httpStatus) *httpStatus = 0;
    const QUrl u(url);
    if (!u.isValid() || u.scheme().isEmpty()) return false;
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(timeoutMs + 1000);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus) *httpStatus = status;
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && status == 200;
    if (ok && bytes) *bytes = reply->readAll();
    if (!reply->isFinished()) reply->abort();
    delete reply;
    return ok;
}

bool FakeWebFetch::fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs)
{
    auto it = m_bytes.constFind(url);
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
        if (body) *body = b;
        if (httpStatus) *httpStatus = st;
        return ok;
    }
    const QUrl u(url);
    if (!u.isValid() || u.scheme().isEmpty()) return false;
    QNetworkAccessManager nam;
    QNetworkRequest req(u);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(timeoutMs + 1000);
    // The cashier's keys and clicks wait until the answer is in.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus) *httpStatus = status;
    const bool ok = reply->isFinished() && (reply->error() == QNetworkReply::NoError || status > 0);
    if (ok && body) *body = reply->readAll();
    if (!reply->isFinished()) reply->abort();
    delete reply;
    return ok;
}
