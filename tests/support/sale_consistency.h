#pragma once
// What every stored sale of the month must hold, whatever keys led to it: its header total is its lines'
// total, what was paid covers the total (cash less change, card, credit, internal use, vouchers, points,
// the discount), and the shop database holds the same sale as the terminal's own copy.
#include <QHash>
#include <QSet>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace vktest {

struct StoredSale {
    Currency hab, money, card, oisang, csobi, rgum, cgum, dc, vouchers, points, lines;
    int lineCount = 0;
    qint16 pos = 0;  // the counter that made it
    QString written;  // when it was written, which a sale sent from offline keeps
    QString key() const { return QStringList{hab.toString(), money.toString(), card.toString(), oisang.toString(),
                                             csobi.toString(), cgum.toString(), lines.toString()}.join(u'/'); }
};

// The month's stored sales of one database, by date and chit number; `terminal` reads the terminal-local tables.
inline QHash<QString, StoredSale> storedSales(const DbConn &c, qint16 yymm, bool terminal)
{
    QHash<QString, StoredSale> out;
    auto chit = [](const RsPtr &rs) { return gsVal(rs->field(0)) + u'/' + QString::number(gcVal(rs->field(1)).wholeTrunc()); };
    const QString t = terminal ? QStringLiteral("T") : QString();
    auto table = [&](const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base) + t, yymm); };
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctHab, PctMoney, PctCard, PctOisang, PctCSobi, PctRGum, "
                                                "PctCGum, PctSss4, PctPosNo, PctWrtDate, PctWrtTime From %1").arg(table("PanChit"))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        StoredSale s;
        s.hab = gcVal(rs->field(2));
        s.money = gcVal(rs->field(3));
        s.card = gcVal(rs->field(4));
        s.oisang = gcVal(rs->field(5));
        s.csobi = gcVal(rs->field(6));
        s.rgum = gcVal(rs->field(7));
        s.cgum = gcVal(rs->field(8));
        s.dc = gcVal(rs->field(9));
        s.pos = qint16(gcVal(rs->field(10)).wholeTrunc());
        s.written = gsVal(rs->field(11)).trimmed() + gsVal(rs->field(12)).trimmed();
        out.insert(chit(rs), s);
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgDate, PcgChtNo, PcgGum From %1").arg(table("PanGods"))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        StoredSale &s = out[chit(rs)];
        s.lines += gcVal(rs->field(2));
        ++s.lineCount;
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PclDate, PclChtNo, PclJaSangPum, PclTaSangPum, PclGum05 From %1").arg(table("PanList"))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        StoredSale &s = out[chit(rs)];
        s.vouchers += gcVal(rs->field(2)) + gcVal(rs->field(3));
        s.points += gcVal(rs->field(4));
    }
    CloseRs(rs);
    return out;
}

// The terminal's sales made offline and not sent to the shop yet: the shop holds none of them so far.
inline QSet<QString> unsentSales(const DbConn &terminal, qint16 yymm)
{
    QSet<QString> out;
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    if (giTableExists(terminal, table) == 0) return out;
    RsPtr rs;
    glOpenRs(terminal, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo From %1 Where PctJunsong=0").arg(table)));
    for (; rs && !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)) + u'/' + QString::number(gcVal(rs->field(1)).wholeTrunc());
    CloseRs(rs);
    return out;
}

// Every fault found among the month's sales; empty when all hold. `counter`: the terminal's counter, when the
// shop has others whose sales this terminal does not copy (0: the shop's sales are all this terminal's).
inline QStringList saleConsistencyFaults(const DbConn &shop, const DbConn &terminal, qint16 yymm, qint16 counter = 0)
{
    QStringList faults;
    const QHash<QString, StoredSale> main = storedSales(shop, yymm, false), pos = storedSales(terminal, yymm, true);
    const QSet<QString> unsent = unsentSales(terminal, yymm);
    // A sale made offline is sent to the shop under the first number free there, which another counter's sale
    // may have taken meanwhile: the shop holds it under another number than the terminal's copy. The chits that
    // differ by number are paired again by what they hold and when they were written.
    auto ours = [counter](const StoredSale &s) { return counter == 0 || s.pos == counter; };
    auto same = [&](const QString &no) { return main.contains(no) && ours(main.value(no)) && pos.contains(no) && pos.value(no).key() == main.value(no).key(); };
    QHash<QString, int> renumbered;
    for (auto it = pos.cbegin(); it != pos.cend(); ++it)
        if (!same(it.key()) && !unsent.contains(it.key())) ++renumbered[it.value().key() + u'@' + it.value().written];
    QStringList shopOnly;
    for (auto it = main.cbegin(); it != main.cend(); ++it) {
        const StoredSale &s = it.value();
        if (!ours(s)) continue;
        const QString chit = QStringLiteral("chit ") + it.key();
        // The units-digit rounding may take up to 9 won off each line and the total.
        const Currency slack(qint64(9) * (s.lineCount + 1));
        if ((s.hab - s.lines).abs() > slack)
            faults << chit + QStringLiteral(": total %1, lines %2").arg(s.hab.toString(), s.lines.toString());
        const Currency paid = s.money - s.cgum + s.card + s.oisang + s.csobi + s.vouchers + s.points + s.dc;
        const Currency nine(9);
        const bool covered = s.hab > Currency() ? paid >= s.hab - nine && s.cgum >= Currency()
                           : s.hab < Currency() ? paid <= s.hab + nine && s.cgum <= Currency()
                                                : true;
        if (!covered)
            faults << chit + QStringLiteral(": total %1 paid %2 (cash %3, change %4, card %5)")
                                 .arg(s.hab.toString(), paid.toString(), s.money.toString(), s.cgum.toString(), s.card.toString());
        if (same(it.key())) continue;
        if (int &n = renumbered[s.key() + u'@' + s.written]; n > 0) {
            --n;
            continue;
        }
        if (!pos.contains(it.key())) faults << chit + QStringLiteral(": not in the terminal's copy");
        else faults << chit + QStringLiteral(": shop %1, terminal %2").arg(s.key(), pos.value(it.key()).key());
    }
    // Copies left over: neither sent under their number nor under another.
    for (auto it = pos.cbegin(); it != pos.cend(); ++it) {
        if (same(it.key()) || unsent.contains(it.key())) continue;
        int &n = renumbered[it.value().key() + u'@' + it.value().written];
        if (n <= 0) continue;
        --n;
        if (!main.contains(it.key()) || !ours(main.value(it.key()))) faults << QStringLiteral("chit ") + it.key() + QStringLiteral(": only in the terminal's copy");
    }
    return faults;
}

} // namespace vktest
