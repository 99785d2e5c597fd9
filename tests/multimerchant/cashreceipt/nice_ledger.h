#pragma once
// The simulated host's NICE cash receipts against what the program recorded of them.
#include <QList>
#include <QSet>
#include <QString>

#include "foundation/currency.h"
#include "platform/card_libs.h"

namespace nicefx {

// One record of an exchange: its approval number, amount (cancellations negative) and, when the record
// knows it, the terminal.
struct Record {
    QString no;
    Currency amount;
    QString terminal;
};

// Every exchange the host accepted has exactly one record (a cancellation without a number of its own under the
// receipt it took back) and no record stands for nothing; an issue the network reversal took back has none. No
// terminal holds two standing receipts (unless the host holds receipts of several sales). Empty when all agree.
inline QString ledgerAgrees(const CardLibSimulator &host, QList<Record> left, bool oneSale = true)
{
    auto take = [&left](const QString &no, qint64 amount, const QString &terminal) {
        for (qsizetype i = 0; i < left.size(); ++i)
            if (left[i].no == no && left[i].amount == Currency(amount) && (left[i].terminal.isEmpty() || left[i].terminal == terminal)) {
                left.removeAt(i);
                return true;
            }
        return false;
    };
    QSet<QString> named, standing;
    for (const auto &c : host.niceCashCancels) {
        // Answered without a number of its own, a cancellation is recorded under the receipt it took back.
        const QString no = c.approvalNo.isEmpty() ? c.cancels : c.approvalNo;
        if (!take(no, -c.amount, c.terminalId)) return QStringLiteral("cancellation %1 unrecorded").arg(no);
        named << c.cancels;
    }
    for (const auto &e : host.ledger) {
        if (e.cancelled && !named.contains(e.approvalNo)) continue;
        if (!take(e.approvalNo, e.amount, e.terminalId)) return QStringLiteral("receipt %1 unrecorded").arg(e.approvalNo);
        if (!e.cancelled) {
            if (oneSale && standing.contains(e.terminalId)) return QStringLiteral("two receipts stand at ") + e.terminalId;
            standing << e.terminalId;
        }
    }
    if (!left.isEmpty()) return QStringLiteral("recorded but not at the host: ") + left.first().no;
    return {};
}

inline QStringList standingAt(const CardLibSimulator &host)
{
    QStringList out;
    for (const auto &e : host.openApprovals()) out << e.terminalId;
    out.sort();
    return out;
}

// The requests sent, from the n-th on: I issue, C cancellation, R reversal, then the terminal's last character.
inline QString sent(const CardLibSimulator &host, qsizetype from = 0)
{
    QStringList out;
    qsizetype n = 0;
    for (const auto &c : host.calls) {
        if (c.name != QStringLiteral("Pos_Send") || n++ < from) continue;
        const QByteArray r = c.texts.value(1);
        const QByteArray kind = r.mid(27, 6);
        const QString letter = kind == "020021" ? QStringLiteral("I") : kind == "042021" ? QStringLiteral("C")
                             : kind == "042025" ? QStringLiteral("R") : QStringLiteral("?");
        out << letter + QString::fromLatin1(r.mid(7, 10)).trimmed().right(1);
    }
    return out.join(u' ');
}

inline QList<QByteArray> requests(const CardLibSimulator &host)
{
    QList<QByteArray> out;
    for (const auto &c : host.calls)
        if (c.name == QStringLiteral("Pos_Send")) out << c.texts.value(1);
    return out;
}

} // namespace nicefx
