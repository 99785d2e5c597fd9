#pragma once
// Two more audits of the books after a random cashier's seed:
// - a walk-in's sale, rung up on a sales screen the cashier had left nobody's before it opened a window that loads
//   a stored chit or a customer (Delete, 6000, F12 + 8888, 3000, the held sales, 5000) and left it by Esc, holds no
//   customer and the walk-in partner (88000);
// - an approval number the host gave is held by one chit, whatever day each chit writes beside it (the books'
//   own rule matches the day too: here only the pairs it does not see, of different days, are told).
#include <QSet>
#include <QStringList>
#include <QThread>

#include "books_audit.h"

namespace vktest {

// `walkIns`: the chits as BooksWatch::keyOf names them ("S" the shop's, "T" the terminal's offline sale, then
// date/number).
inline QStringList walkInFaults(const DbConn &shop, const DbConn &terminal, const QSet<QString> &walkIns, qint16 yymm)
{
    QStringList out;
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    for (const QString &key : walkIns) {
        const bool offline = key.startsWith(u'T');
        const DbConn &c = offline ? terminal : shop;
        const QString date = key.mid(1).section(u'/', 0, 0), no = key.section(u'/', 1, 1);
        // Another counter may be writing the shop's file while this one reads it: a failed read is made again.
        QString failed;
        for (int attempt = 0; attempt < 5; ++attempt) {
            RsPtr rs;
            try {
                if (!c || glOpenRs(c, rs, SqlStatement(QStringLiteral("Select h.PctCstKey, t.TcdNo From %1 h Left Join TrsCode t On t.TcdKey=h.PctTrsKey "
                                                                      "Where h.PctDate=? And h.PctChtNo=?").arg(table),
                                                       {date, no.toInt()}))
                                    < 1) {
                    failed.clear();
                    break;
                }
                const Currency customer = gcVal(rs->field(0));
                const QString partner = gsVal(rs->field(1)).trimmed();
                CloseRs(rs);
                failed.clear();
                if (customer.isZero() && gcVal(QVariant(partner)) == Currency(88000)) break;
                out << QStringLiteral("walk-in sale held by a customer or partner: chit %1-%2%3 holds customer %4 and partner %5")
                           .arg(date, no, offline ? QStringLiteral(" (terminal)") : QString(), customer.toString(),
                                partner.isEmpty() ? QStringLiteral("(none)") : partner);
                break;
            } catch (const std::exception &e) {
                CloseRs(rs);
                failed = QString::fromUtf8(e.what());
                QThread::msleep(200);
            }
        }
        if (!failed.isEmpty()) qWarning().noquote() << QStringLiteral("walk-in chit %1-%2 not read: %3").arg(date, no, failed);
    }
    return out;
}

// Each approval number on the card rows of money taken (amount above zero), of the shop and of every counter's
// unsent offline sales, named by two chits on different days under one merchant (or one not known).
inline QStringList approvalOnTwoChitsFaults(const DbConn &shop, const QList<AuditedCounter> &counters, qint16 yymm)
{
    using namespace books;
    QList<std::pair<QString, BooksApproval>> all;  // where, approval
    const Book main = readBook(shop, yymm, false);
    for (const BooksApproval &a : main.approvals) all << std::pair{main.where, a};
    for (const AuditedCounter &c : counters) {
        const Book t = terminalBook(shop, c, yymm);
        for (const BooksApproval &a : t.approvals)
            if (t.unsent.contains(a.chit)) all << std::pair{t.where, a};
    }
    auto digits = [](const QString &s) {
        QString d;
        for (QChar ch : s)
            if (ch.isDigit()) d += ch;
        return d;
    };
    QStringList out;
    QSet<QString> told;
    for (const auto &[wa, a] : all) {
        if (a.amount <= BooksSum() || a.cmitNo.trimmed().isEmpty()) continue;
        for (const auto &[wb, b] : all) {
            if (b.amount <= BooksSum() || (wa == wb && a.chit == b.chit) || a.cmitNo.trimmed() != b.cmitNo.trimmed()) continue;
            const QString ma = a.merchant.trimmed(), mb = b.merchant.trimmed();
            if (!ma.isEmpty() && !mb.isEmpty() && ma != mb) continue;
            // The same day is the books' own rule's to tell.
            const QString da = digits(a.cmitDate), db = digits(b.cmitDate);
            const int n = da.size() >= 6 && db.size() >= 6 ? 6 : 4;
            if (!da.isEmpty() && !db.isEmpty() && da.right(n) == db.right(n)) continue;
            const QString ka = wa + u' ' + a.chit, kb = wb + u' ' + b.chit;
            const QString pair = ka < kb ? ka + u'|' + kb : kb + u'|' + ka;
            if (told.contains(pair)) continue;
            told << pair;
            out << QStringLiteral("one approval on two chits of different days: approval %1 on %2%3 (day %4, %5) and %6%7 (day %8, %9)")
                       .arg(a.cmitNo.trimmed(), chitName(a.chit), wa == QLatin1String("shop") ? QString() : QStringLiteral(" (terminal)"),
                            a.cmitDate.trimmed(), a.amount.text(), chitName(b.chit),
                            wb == QLatin1String("shop") ? QString() : QStringLiteral(" (terminal)"), b.cmitDate.trimmed(), b.amount.text());
        }
    }
    return out;
}

} // namespace vktest
