#include "records/chit_numbering.h"

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/row_image.h"

qint32 glClockChtNo(const QTime &time, int posNo)
{
    const int hour = time.hour() == 0 ? 24 : time.hour();
    const int digit = (posNo % 10 + 10) % 10;
    return hour * 10000 + time.minute() * 100 + digit * 10;
}

// The next number after the highest stored one, or the start when none (or only Null/0) is stored.
static qint32 nextAfterMax(const DbConn &conn, const SqlStatement &st, qint32 start)
{
    RsPtr rs;
    const qint32 rows = glOpenRs(conn, rs, st);
    qint32 next = start;
    if (rows > 0) {
        const Currency max = gcVal(rs->field(0));
        if (!max.isZero()) next = qint32(max.toInt64() + 1);
    }
    CloseRs(rs);
    return next;
}

qint32 glPanChtNoNext(const QString &date, qint16 selector, qint16 yymm)
{
    const QString table = (selector == 0 ? QStringLiteral("PanChit") : QStringLiteral("PanChitT"))
        + gsMonthSuffixOf(2000 + yymm / 100, yymm % 100);
    const bool credit = gbCreditChit(gtPanChit);
    const qint32 low = credit ? kChtNoCreditLow : kChtNoBandLow;
    const qint32 high = credit ? kChtNoCreditHigh : kChtNoBandHigh;
    const SqlStatement st(
        QStringLiteral("Select Max(PctChtNo) As PctChtNo From %1 Where PctDate=? And PctChtNo>=? And PctChtNo<=?").arg(table),
        {date, int(low), int(high)});
    return nextAfterMax(selector == 0 ? gAdoMain : gAdoPos, st, low);
}

qint32 glWatChtNoNext(const QString &date, qint16 selector)
{
    const SqlStatement st(selector == 0 ? QStringLiteral("Select Max(WctChtNo) As WctChtNo From WatChit Where WctDate=?")
                                        : QStringLiteral("Select Max(WctChtNo) As WctChtNo From WatChitT Where WctDate=?"),
                          {date});
    return nextAfterMax(selector == 0 ? gAdoMain : gAdoPos, st, 1);
}

qint32 glBdlChtNoNext(const QString &date)
{
    return nextAfterMax(gAdoPos, SqlStatement(QStringLiteral("Select Max(BctChtNo) As BctChtNo From BdlChit Where BctDate=?"), {date}), 1);
}

// After the highest number comes 1 again, or the first number after a taken one that is itself free.
// p is the tables' column prefix ("Wct", "Bct"); the look-ups name the whole key, so they run on it.
static qint32 freeParkedNo(const QString &table, const QString &p, const QString &date, qint32 next)
{
    if (next <= kChtNoMax) return next;
    RsPtr rs;
    const qint32 oneTaken = glOpenRs(
        gAdoPos, rs,
        SqlStatement(QStringLiteral("Select %1ChtNo From %2 Where %1Date=? And %1ChtNo=1").arg(p, table), {date}));
    CloseRs(rs);
    if (oneTaken == 0) return 1;
    const SqlStatement gap(QStringLiteral("Select Min(A.%1ChtNo) + 1 From %2 A Where A.%1Date=? And A.%1ChtNo<? And Not Exists "
                                          "(Select 1 From %2 B Where B.%1Year=A.%1Year And B.%1Mon=A.%1Mon And B.%1Day=A.%1Day"
                                          " And B.%1Date=A.%1Date And B.%1ChtNo=A.%1ChtNo + 1)")
                               .arg(p, table),
                           {date, int(kChtNoMax)});
    qint32 found = 0;
    if (glOpenRs(gAdoPos, rs, gap) > 0) found = qint32(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return found;
}

qint32 glWatChtNoFree(const QString &date)
{
    return freeParkedNo(QStringLiteral("WatChitT"), QStringLiteral("Wct"), date, glWatChtNoNext(date, 1));
}

qint32 glBdlChtNoFree(const QString &date)
{
    return freeParkedNo(QStringLiteral("BdlChit"), QStringLiteral("Bct"), date, glBdlChtNoNext(date));
}

qint32 glNewChtNo(qint16 kind)
{
    const qint32 n = glClockChtNo(gfPosClock().time(), giSetPosNo);
    if (kind == 1) return glFreeChtNo(n);
    if (kind == 2) return glFreeChtNoT(n);
    return n;
}

// One read of the numbers at or above the candidate, in order: the candidate itself when no chit of the work
// date holds it, else the number after the first taken one whose successor is free. The month's index by
// date and number keeps it a short range read however many chits the day holds.
static qint32 freeIn(const DbConn &conn, const QString &base, qint32 candidate)
{
    const QString table = base + gsWorkMonSuffix();
    const SqlStatement st(
        QStringLiteral("Select Min(PctChtNo) As PctChtNo,"
                       " Min(Case When PctNext Is Null Or PctNext>PctChtNo+1 Then PctChtNo+1 End) As PctFree"
                       " From (Select PctChtNo, Lead(PctChtNo) Over (Order By PctChtNo) As PctNext From %1"
                       " Where PctYear=? And PctMon=? And PctDay=? And PctDate=? And PctChtNo>=?) A")
            .arg(table),
        {int(giWorkYear), int(giWorkMon), int(giWorkDay), gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0), int(candidate)});
    RsPtr rs;
    qint32 found = candidate;
    if (glOpenRs(conn, rs, st) > 0 && gcVal(rs->field(0)) == Currency(candidate))
        found = qint32(gcVal(rs->field(1)).toInt64());
    CloseRs(rs);
    return found;
}

qint32 glFreeChtNo(qint32 candidate) { return freeIn(gAdoMain, QStringLiteral("PanChit"), candidate); }
qint32 glFreeChtNoT(qint32 candidate) { return freeIn(gAdoPos, QStringLiteral("PanChitT"), candidate); }
