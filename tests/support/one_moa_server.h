#pragma once
// A stand-in for the web loyalty service on 127.0.0.1, inside the test process: it records the raw
// request line of every request and answers by the request's mode from a script.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

class OneMoaServer : public QObject {
public:
    enum class How { Reply, Drop, Silence };
    struct Answer {
        How how = How::Reply;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    static Answer json(const QByteArray &body, int status = 200) { return {How::Reply, status, body, "application/json"}; }
    static Answer html(const QByteArray &body, int status = 500) { return {How::Reply, status, body, "text/html"}; }
    static Answer drop() { return {How::Drop, 0, {}, {}}; }
    static Answer silence() { return {How::Silence, 0, {}, {}}; }
    // A reply of records, each a list of key/value pairs written as JSON strings.
    static Answer records(const QList<QList<std::pair<QByteArray, QByteArray>>> &recs)
    {
        QByteArray b = "[";
        for (int i = 0; i < recs.size(); ++i) {
            if (i) b += ",";
            b += "{";
            for (int j = 0; j < recs[i].size(); ++j) {
                if (j) b += ",";
                b += "\"" + recs[i][j].first + "\":\"" + recs[i][j].second + "\"";
            }
            b += "}";
        }
        return json(b + "]");
    }
    static Answer ok() { return records({{{"resultcode", "0"}, {"returnmsg", "OK"}}}); }

    OneMoaServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_sockets << s;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }
    ~OneMoaServer() override
    {
        for (const QPointer<QTcpSocket> &s : m_sockets)
            if (s) s->abort();
    }

    // "http://127.0.0.1:<port>"
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The answer for a mode; a mode without one answers a record with resultcode "0".
    void setAnswer(const QString &mode, const Answer &a) { m_answers.insert(mode, a); }
    // The answer for requests whose target holds a text (checked before the mode's answer).
    void setAnswerFor(const QString &contains, const Answer &a) { m_special.append({contains, a}); }
    void clear()
    {
        m_answers.clear();
        m_special.clear();
        requestLines.clear();
    }
    // Every raw request line, "GET /ONE/C100.mart?mode=... HTTP/1.1", in order.
    QStringList requestLines;
    // The targets of the recorded requests of a mode.
    QStringList targets(const QString &mode) const
    {
        QStringList out;
        for (const QString &l : requestLines) {
            const QString t = l.section(u' ', 1, 1);
            if (t.contains(QStringLiteral("?mode=") + mode + u'&') || t.endsWith(QStringLiteral("?mode=") + mode)) out << t;
        }
        return out;
    }

private:
    void serve(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n")) return;
        const QString line = QString::fromLatin1(buf.left(buf.indexOf("\r\n")));
        buf.clear();
        requestLines << line;
        const QString target = line.section(u' ', 1, 1);
        const QString mode = QUrlQuery(target.section(u'?', 1)).queryItemValue(QStringLiteral("mode"));
        Answer a = m_answers.value(mode, ok());
        for (const auto &[text, ans] : m_special)
            if (target.contains(text)) { a = ans; break; }
        if (a.how == How::Silence) return;
        if (a.how == How::Drop) {
            s->abort();
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: " + a.contentType
                         + "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, Answer> m_answers;
    QList<std::pair<QString, Answer>> m_special;
};
