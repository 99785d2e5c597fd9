#include "records/approval_givers.h"

#include <QDate>
#include <QStringList>

#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/known_tables.h"
#include "records/row_image.h"
#include "schema/table_creation.h"

namespace {

// The months an approval of that date is booked in: its own, the one before (a work date kept past the month's
// end) and the work date's; the work date's and the one before when the date names no month.
QStringList monthsOf(const QString &cmitDate)
{
    QString digits;
    for (QChar ch : cmitDate)
        if (ch.isDigit()) digits += ch;
    QStringList out;
    const auto add = [&out](int year, int month) {
        if (year < 1 || month < 1 || month > 12) return;
        const QString s = gsMonthSuffixOf(year, month);
        if (!out.contains(s)) out << s;
    };
    QDate d;
    if (digits.size() == 8) d = QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), 1);
    else if (digits.size() == 6) d = QDate(2000 + digits.left(2).toInt(), digits.mid(2, 2).toInt(), 1);
    const QDate work(giWorkYear, giWorkMon, 1);
    for (const QDate &m : {d, d.isValid() ? d.addMonths(-1) : QDate(), work, d.isValid() ? QDate() : work.addMonths(-1)})
        if (m.isValid()) add(m.year(), m.month());
    return out;
}

bool sameDay(const QString &stored, const QString &asked) { return asked.trimmed().isEmpty() || gbSameApprovalDate(stored, asked); }

void addGiver(QList<ApprovalGiver> &out, qint16 posNo, const QString &terminal)
{
    const ApprovalGiver g{posNo, terminal.trimmed()};
    for (const ApprovalGiver &o : out)
        if (o.posNo == g.posNo && o.terminal == g.terminal) return;
    out << g;
}

// One part of the look-up: rows of `base` + month naming the approval, `select` reading its date, counter, terminal
// and the merchant the host named, which a card row typed from a slip lacks: no host of a counter gave that one.
struct GiverRows {
    QString base, select, where;
};

// Every part in every month in one statement: the look-up stands before a pay-back the cashier waits on.
void readGivers(const DbConn &conn, const QList<GiverRows> &parts, const QString &cmitNo, const QString &cmitDate, QList<ApprovalGiver> &out)
{
    QStringList selects, tables;
    QVariantList values;
    const QStringList months = monthsOf(cmitDate);
    for (const QString &month : months)
        for (const GiverRows &p : parts) tables << p.base + month;
    const QSet<QString> known = gtKnownTables(conn, tables);
    for (const QString &month : months)
        for (const GiverRows &p : parts) {
            const QString table = p.base + month;
            if (!known.contains(table.toLower())) continue;
            selects << QStringLiteral("Select %1 From %2 Where %3").arg(p.select, table, p.where);
            values << cmitNo.trimmed();
        }
    if (selects.isEmpty()) return;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(selects.join(QStringLiteral(" Union All ")), values));
    for (; rs && !rs->eof(); rs->moveNext())
        if (sameDay(gsVal(rs->field(0)), cmitDate) && !gsVal(rs->field(3)).trimmed().isEmpty())
            addGiver(out, qint16(gcVal(rs->field(1)).wholeTrunc()), gsVal(rs->field(2)));
    CloseRs(rs);
}

} // namespace

QList<ApprovalGiver> gtCardApprovalGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate)
{
    QList<ApprovalGiver> out;
    if (cmitNo.trimmed().isEmpty()) return out;
    readGivers(conn,
               {{QStringLiteral("PanChit"), QStringLiteral("PctCmitDate, PctPosNo, '', PctGamyNo"), QStringLiteral("PctCmitNo=? And PctCard>0")},
                {QStringLiteral("PanCard"), QStringLiteral("PcdCmitDate, PcdPosNo, PcdDanNo, PcdGaMyNo"), QStringLiteral("PcdCmitNo=? And PcdCardGum>0")}},
               cmitNo, cmitDate, out);
    return out;
}

QList<ApprovalGiver> gtReceiptGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate)
{
    QList<ApprovalGiver> out;
    if (cmitNo.trimmed().isEmpty()) return out;
    readGivers(conn,
               {{QStringLiteral("PanMoney"), QStringLiteral("PmoCmitDate, PmoPosNo, '', PmoCmitNo"), QStringLiteral("PmoCmitNo=? And PmoHab>0")},
                {QStringLiteral("PanCard"), QStringLiteral("PcdCmitDate, PcdPosNo, PcdDanNo, PcdCmitNo"), QStringLiteral("PcdCmitNo=? And PcdCardGum=0 And PcdMoney>0")}},
               cmitNo, cmitDate, out);
    return out;
}

QString gsCancelElsewhereText(bool receipt, const QList<CancelAsked> &asked, qint16 here, bool payBack)
{
    QStringList lines;
    QList<qint16> counters;
    for (const CancelAsked &a : asked) {
        bool ours = a.givers.isEmpty();
        for (const ApprovalGiver &g : a.givers) ours = ours || g.posNo == here;
        if (ours) continue;
        QStringList where, terminals;
        for (const ApprovalGiver &g : a.givers) {
            if (!counters.contains(g.posNo)) counters << g.posNo;
            const QString at = QStringLiteral("%1번 계산대").arg(g.posNo);
            if (!where.contains(at)) where << at;
            if (!g.terminal.isEmpty() && !terminals.contains(g.terminal)) terminals << g.terminal;
        }
        lines << QStringLiteral("%1: %2%3")
                     .arg(a.named.trimmed(), where.join(QStringLiteral(", ")),
                          terminals.isEmpty() ? QString() : QStringLiteral("(단말기번호 %1)").arg(terminals.join(QStringLiteral(", "))));
    }
    if (lines.isEmpty()) return QString();
    QStringList at;
    for (qint16 n : counters) at << QString::number(n);
    const QString counter = at.join(QStringLiteral(", ")) + QStringLiteral("번 계산대");
    const QString head = receipt ? QStringLiteral("아래 현금영수증은 다른 계산대의 단말기로 발행되었습니다.")
                                 : QStringLiteral("아래 카드 승인은 다른 계산대의 단말기로 승인되었습니다.");
    const QString rule = receipt ? QStringLiteral("현금영수증 취소는 발행한 단말기로만 할 수 있으니 %1에서 %2.")
                                 : QStringLiteral("카드 승인취소는 승인한 단말기로만 할 수 있으니 %1에서 %2.");
    return head + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
           + rule.arg(counter, payBack ? QStringLiteral("반품하십시오") : QStringLiteral("취소하십시오"))
           + QStringLiteral("\r\n카드사에는 아무것도 요청하지 않았습니다.");
}
