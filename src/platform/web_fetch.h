#pragma once
// Fetching web pages as text: the maker's pages (name look-up, time, prices) are read through this.
// HttpWebFetch does it over the network; FakeWebFetch answers from a script for tests.
#include <QHash>
#include <QString>
#include <QStringList>

class WebFetch {
public:
    virtual ~WebFetch() = default;
    // Fetches the address and waits for the whole reply (up to timeoutMs). False on any failure.
    virtual bool fetchText(const QString &url, QString *text, int timeoutMs = 10000) = 0;
    // The reply's raw bytes and HTTP status (0 when none came). False on any failure, a status other
    // than 200 included. By default through fetchText (UTF-8 bytes, status 200).
    virtual bool fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs = 10000);
};

class HttpWebFetch : public WebFetch {
public:
    bool fetchText(const QString &url, QString *text, int timeoutMs = 10000) override;
    bool fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs = 10000) override;
};

class FakeWebFetch : public WebFetch {
public:
    // The reply for an exact address; addresses without a reply fail.
    void setReply(const QString &url, const QString &text) { m_replies.insert(url, text); }
    // The reply as raw bytes (for pages read in another encoding than UTF-8).
    void setReplyBytes(const QString &url, const QByteArray &bytes) { m_bytes.insert(url, bytes); }
    void clear() { m_replies.clear(); m_bytes.clear(); requests.clear(); }
    bool fetchText(const QString &url, QString *text, int timeoutMs = 10000) override;
    bool fetchBytes(const QString &url, QByteArray *bytes, int *httpStatus, int timeoutMs = 10000) override;
    QStringList requests; // every address asked for, in order

private:
    QHash<QString, QString> m_replies;
    QHash<QString, QByteArray> m_bytes;
};

// A page read whatever its HTTP status: the body of any reply that came (an error page included) and its
// status. False only when no reply came (no connection, refused, cut off, time-out). Over HTTP or HTTPS.
bool gbFetchAnyReply(WebFetch &fetch, const QString &url, QByteArray *body, int *httpStatus, int timeoutMs);
