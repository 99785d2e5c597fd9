/*
 * Hands callers the installed coin device, at first a simulated one that lives as long as the
 * program. The simulated pay-out notes the amount, takes its result from the script and, when a
 * record file is set, appends one line telling which coins left it.
 */
#include "platform/coin_dispenser.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace {
SimulatedCoinDispenser g_simulated;
CoinDispenser *g_device = &g_simulated;
} // namespace

CoinDispenser &coinDispenser() { return *g_device; }
void setCoinDispenser(CoinDispenser *device) { g_device = device ? device : &g_simulated; }
void keepCoinRecordIn(const QString &path) { g_simulated.recordFile = path; }

QList<std::pair<qint16, qint16>> SimulatedCoinDispenser::coinsOf(qint16 amount)
{
    QList<std::pair<qint16, qint16>> coins;
    qint16 left = qMax<qint16>(amount, 0);
    // 860 gives 500x1, 100x3, 50x1, 10x1. A remainder below 10 is dropped, so 865 gives the same
    // list.
    for (qint16 value : {qint16(500), qint16(100), qint16(50), qint16(10)}) {
        if (left >= value) coins.append({value, qint16(left / value)});
        left %= value;
    }
    return coins;
}

qint16 SimulatedCoinDispenser::out(qint16 amount)
{
    paid << amount;
    const qint16 r = outResults.isEmpty() ? outResult : outResults.takeFirst();
    // Only what left the dispenser is recorded: all of it, or all but the shortage.
    if (recordFile.isEmpty() || r < 0) return r;
    QStringList coins;
    // Asked for 800 with a result of 300, the record shows 500x1 and then "short 300".
    for (const auto &[value, count] : coinsOf(qint16(amount - r))) coins << QStringLiteral("%1x%2").arg(value).arg(count);
    QStringList fields{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::number(amount),
                       coins.isEmpty() ? QStringLiteral("-") : coins.join(u' ')};
    if (r > 0) fields << QStringLiteral("short %1").arg(r);
    QFile f(recordFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(fields.join(u'\t').toUtf8() + '\n');
    return r;
}
