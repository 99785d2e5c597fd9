#pragma once
// The counter's link to a PostgreSQL shop led through a relay the test breaks, with what the tests read beside
// the program: counts on connections of their own (never through the relay), the receipts the printer was sent,
// and the message boxes the cashier was shown.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/scramble.h"
#include "foundation/text_bytes.h"
#include "cut_relay.h"
#include "test_support.h"

namespace relayed {

// A number read on a connection of the test's own; -1 when it cannot be opened.
inline qint64 scalar(const QString &cs, const QString &sql)
{
    const DbConn c = DbConnection::openPrivate(cs, 10, nullptr, nullptr);
    return c ? vktest::scalarOf(c, sql) : -1;
}
inline int count(const QString &cs, const QString &sql) { return int(scalar(cs, sql)); }

// What the receipt printer was sent so far.
inline QString printed()
{
    QFile f(ProgramFolder::file(QStringLiteral("LPT1.prn")));
    return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
}
inline int receiptsIn(const QString &text) { return int(text.count(QStringLiteral("받은금액:"))); }

// One printed receipt: its received amount and the chit number of its identification number.
struct PrintedReceipt {
    qint64 received = 0;
    qint32 chtNo = 0;
    QString id;
};
// The receipts in text, in the order printed; each ends with its identification number.
inline QList<PrintedReceipt> receiptsOf(const QString &text)
{
    static const QRegularExpression received(QStringLiteral("받은금액:\\s*([\\d,]+)"));
    static const QRegularExpression id(QStringLiteral("식별번호:\\s*(\\d{14})"));
    QList<PrintedReceipt> out;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch r = received.match(text, from);
        if (!r.hasMatch()) break;
        const QRegularExpressionMatch i = id.match(text, r.capturedEnd());
        if (!i.hasMatch()) break;
        out << PrintedReceipt{r.captured(1).remove(u',').toLongLong(), i.captured(1).mid(6, 6).toInt(), i.captured(1)};
        from = i.capturedEnd();
    }
    return out;
}

// The program's shop connection led through a relay in front of the server; put back when it goes.
struct ShopThroughRelay {
    QString shopCs, error;
    std::unique_ptr<CutRelay> relay;
    explicit ShopThroughRelay(const QString &cs) : shopCs(cs)
    {
        relay = std::make_unique<CutRelay>(relayTargetPort(cs));
        if (!relay->ok()) { error = QStringLiteral("relay"); return; }
        if (!SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(throughRelay(cs, relay->port())))) error = QStringLiteral("setting");
    }
    ~ShopThroughRelay() { SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopCs)); }
};

// The boxes shown, each as its title, a colon and its text.
inline QStringList texts(const vktest::MsgBoxCapture &boxes)
{
    QStringList out;
    for (const vktest::MsgBoxRecord &b : boxes.boxes) out << b.title + u':' + b.text;
    return out;
}

} // namespace relayed
