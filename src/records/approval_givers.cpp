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
// end) and the work date's; the work date's and the one before when the date names no month, or when rows of
// other days are looked for too (`workMonths`).
QStringList monthsOf(const QString &cmitDate, bool workMonths)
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
    for (const QDate &m : {d, d.isValid() ? d.addMonths(-1) : QDate(), work, d.isValid() && !workMonths ? QDate() : work.addMonths(-1)})
        if (m.isValid()) add(m.year(), m.month());
    return out;
}

// A row's date that names a day near the work date: a network's own layout (a KIS reply's day and hour) names none.
bool readsAsADay(const QString &stored)
{
    const std::optional<ApprovalDay> d = gtApprovalDay(stored);
    return d && (d->year == 0 || qAbs(d->year - giWorkYear) <= 1);
}

bool sameDay(const QString &stored, const QString &asked) { return asked.trimmed().isEmpty() || gbSameApprovalDate(stored, asked); }

void addGiver(QList<ApprovalGiver> &out, qint16 posNo, const QString &terminal, const QString &cmitDate = QString())
{
    const ApprovalGiver g{posNo, terminal.trimmed(), cmitDate.trimmed()};
    for (const ApprovalGiver &o : out)
        if (o.posNo == g.posNo && o.terminal == g.terminal && o.cmitDate == g.cmitDate) return;
    out << g;
}

// One part of the look-up: rows of `base` + month naming the approval, `select` reading its date, counter, terminal
// and the merchant the host named, which a card row typed from a slip lacks: no host of a counter gave that one.
struct GiverRows {
    QString base, select, where;
};

// Every part in every month in one statement: the look-up stands before a pay-back the cashier waits on.
void readGivers(const DbConn &conn, const QList<GiverRows> &parts, const QString &cmitNo, const QString &cmitDate, QList<ApprovalGiver> &out,
                QList<ApprovalGiver> *otherDays)
{
    QStringList selects, tables;
    QVariantList values;
    const QStringList months = monthsOf(cmitDate, otherDays != nullptr);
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
    // A slip's row (no merchant) on the day typed gives no counter, but the approval is held on that day all the
    // same: its other days are then no sign of a day typed wrong.
    bool heldOnTheDay = false;  // by a slip
    QList<ApprovalGiver> elsewhere;
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QString day = gsVal(rs->field(0));
        const bool onTheDay = sameDay(day, cmitDate);
        if (gsVal(rs->field(3)).trimmed().isEmpty()) {
            heldOnTheDay = heldOnTheDay || onTheDay;
            continue;
        }
        if (onTheDay) addGiver(out, qint16(gcVal(rs->field(1)).wholeTrunc()), gsVal(rs->field(2)));
        else if (otherDays && readsAsADay(day)) addGiver(elsewhere, qint16(gcVal(rs->field(1)).wholeTrunc()), gsVal(rs->field(2)), day);
    }
    CloseRs(rs);
    if (otherDays && !heldOnTheDay)
        for (const ApprovalGiver &g : elsewhere) addGiver(*otherDays, g.posNo, g.terminal, g.cmitDate);
}

} // namespace

QList<ApprovalGiver> gtCardApprovalGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate, QList<ApprovalGiver> *otherDays)
{
    QList<ApprovalGiver> out;
    if (cmitNo.trimmed().isEmpty()) return out;
    readGivers(conn,
               {{QStringLiteral("PanChit"), QStringLiteral("PctCmitDate, PctPosNo, '', PctGamyNo"), QStringLiteral("PctCmitNo=? And PctCard>0")},
                {QStringLiteral("PanCard"), QStringLiteral("PcdCmitDate, PcdPosNo, PcdDanNo, PcdGaMyNo"), QStringLiteral("PcdCmitNo=? And PcdCardGum>0")}},
               cmitNo, cmitDate, out, otherDays);
    return out;
}

QList<ApprovalGiver> gtReceiptGivers(const DbConn &conn, const QString &cmitNo, const QString &cmitDate, QList<ApprovalGiver> *otherDays)
{
    QList<ApprovalGiver> out;
    if (cmitNo.trimmed().isEmpty()) return out;
    readGivers(conn,
               {{QStringLiteral("PanMoney"), QStringLiteral("PmoCmitDate, PmoPosNo, '', PmoCmitNo"), QStringLiteral("PmoCmitNo=? And PmoHab>0")},
                {QStringLiteral("PanCard"), QStringLiteral("PcdCmitDate, PcdPosNo, PcdDanNo, PcdCmitNo"), QStringLiteral("PcdCmitNo=? And PcdCardGum=0 And PcdMoney>0")}},
               cmitNo, cmitDate, out, otherDays);
    return out;
}

QString gsCancelElsewhereText(bool receipt, const QList<CancelAsked> &asked, qint16 here, bool payBack)
{
    QStringList lines, misdated;
    QList<qint16> counters;
    for (const CancelAsked &a : asked) {
        // Held by no row on the day typed, but on another: the host would answer it as none of its own.
        if (a.givers.isEmpty() && !a.otherDays.isEmpty()) {
            QStringList held;
            for (const ApprovalGiver &g : a.otherDays) {
                const std::optional<ApprovalDay> d = gtApprovalDay(g.cmitDate);
                const QString day = !d            ? g.cmitDate
                                  : d->year == 0 ? QStringLiteral("%1.%2").arg(d->month, 2, 10, QChar(u'0')).arg(d->day, 2, 10, QChar(u'0'))
                                                 : QStringLiteral("%1.%2.%3").arg(d->year).arg(d->month, 2, 10, QChar(u'0')).arg(d->day, 2, 10, QChar(u'0'));
                const QString at = QStringLiteral("승인일자 %1(%2번 계산대)").arg(day).arg(g.posNo);
                if (!held.contains(at)) held << at;
            }
            misdated << QStringLiteral("%1: %2").arg(a.named.trimmed(), held.join(QStringLiteral(", ")));
            continue;
        }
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
    if (lines.isEmpty() && misdated.isEmpty()) return QString();
    QStringList out;
    if (!lines.isEmpty()) {
        QStringList at;
        for (qint16 n : counters) at << QString::number(n);
        const QString counter = at.join(QStringLiteral(", ")) + QStringLiteral("번 계산대");
        const QString head = receipt ? QStringLiteral("아래 현금영수증은 다른 계산대의 단말기로 발행되었습니다.")
                                     : QStringLiteral("아래 카드 승인은 다른 계산대의 단말기로 승인되었습니다.");
        const QString rule = receipt ? QStringLiteral("현금영수증 취소는 발행한 단말기로만 할 수 있으니 %1에서 %2.")
                                     : QStringLiteral("카드 승인취소는 승인한 단말기로만 할 수 있으니 %1에서 %2.");
        out << head << lines << rule.arg(counter, payBack ? QStringLiteral("반품하십시오") : QStringLiteral("취소하십시오"));
    }
    if (!misdated.isEmpty()) {
        out << (receipt ? QStringLiteral("아래 현금영수증은 입력한 승인일자에 이 매장에서 발행된 것이 없습니다.")
                        : QStringLiteral("아래 카드 승인은 입력한 승인일자에 이 매장에서 승인된 것이 없습니다."))
            << misdated << QStringLiteral("승인일자를 확인하고 다시 입력하십시오.");
    }
    out << QStringLiteral("카드사에는 아무것도 요청하지 않았습니다.");
    return out.join(QStringLiteral("\r\n"));
}
