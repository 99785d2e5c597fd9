/*
 * Turns a sale total and the amounts typed against it into what is owed, given back, split by card
 * and earned in points, and judges whether those amounts may stand. gcJulsaRound comes first:
 * gtPayFigures builds received and change on its result, and the later checks compare against that
 * payable total. gtPayFigures is the one public function that writes into its caller's argument,
 * so on a return the box amounts have their negative sign only after it has run. On the records
 * side gtSplitLine takes the ratio gcCardRatio yields, and gcPointsOf and gcPointUpPercent take
 * the addend gcRoundAddend yields. Returns run through the same functions with negative amounts,
 * which is why so many of them branch on the sign.
 */
#include "settlement/settlement_rules.h"

#include <cmath>

#include "foundation/money_entry.h"
#include "foundation/values.h"

namespace {

const Currency Ten(10);

// Round a double to n decimals, a tie to the even digit (as the original's Round).
double roundEven(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;  // default rounding mode: to nearest, ties to even
}

} // namespace

Currency gcJulsaRound(Currency total, qint16 threshold)
{
    // Working on the magnitude makes a return round exactly as its sale did: with threshold 4,
    // 12,345 gives 12,350 and -12,345 gives -12,350, while 12,344.90 is cut to 12,340.
    const Currency mag = total.abs();
    const Currency whole = mag.truncWhole();
    const qint64 units = whole.wholeTrunc() % 10;
    const Currency tens = whole - Currency(units);
    // A total already on a ten leaves here, so that even a threshold below 0 cannot push it up to
    // the next ten.
    if (units == 0 && mag.isWhole()) return total;
    const Currency rounded = units > threshold ? tens + Ten : tens;
    return total < Currency() ? -rounded : rounded;
}

PayFigures gtPayFigures(Currency hab, qint16 threshold, PayAmounts &a, Currency discount)
{
    PayFigures f;
    f.payable = gcJulsaRound(hab, threshold);
    // Tested on the rounded total: a small return that rounds to 0 leaves the boxes as typed.
    if (f.payable < Currency()) {
        for (Currency *v : {&a.cash, &a.card, &a.cSobi, &a.oisang, &a.jaSangPum, &a.taSangPum, &a.custJum})
            *v = -v->abs();
    }
    // Summed after the signs were turned. For a payable of -5,000 with 3,000 typed, received is
    // -3,000 and the raw change 2,000, which the step below sets to 0.
    f.received = a.sum() + discount;
    f.change = f.received - f.payable;
    // A pay-back gives money to the customer: what is still to be paid back is no change.
    if (f.payable < Currency() && f.change > Currency()) f.change = Currency();
    return f;
}

std::optional<Currency> gcDiscountFromRate(Currency hab, Currency rate)
{
    if (rate < Currency() || rate > Currency(100)) return std::nullopt;
    // The floor comes before the rounding to tens: 10 percent of 12,345 is 1,234.5, cut to 1,234,
    // then 1,230. A half ten goes to the even one, so 125 gives 120.
    const double x = std::floor(hab.toDouble() * (rate.toDouble() / 100.0));
    return Currency::fromDouble(std::nearbyint(x / 10.0) * 10.0);
}

Currency gcUnderHundred(Currency hab)
{
    // Cut from the text rather than by a remainder, so the sign of a longer number falls away with
    // its front digits.
    return gcVal(gsCyText(hab, 0).right(2));
}

bool gbSmallAmount(Currency amount)
{
    const Currency v = amount.abs();
    // Zero is an unused box and passes; exactly 10 passes too.
    return v > Currency() && v < Ten;
}

qint16 giSmallAmount(const PayAmounts &a)
{
    for (Currency v : {a.cash, a.card, a.cSobi, a.oisang, a.jaSangPum, a.taSangPum})
        if (gbSmallAmount(v)) return 1;
    return 0;
}

bool gbCardBelowMinimum(Currency hab, Currency card, Currency change, Currency cash, Currency cSobi,
                        Currency oisang, Currency jaSangPum, Currency taSangPum)
{
    const Currency hundred(100);
    if (hab.abs() < hundred) return true;
    // A typed card amount is judged by itself, and a negative change means the sale is still
    // short, or a return pays back too much.
    if (!card.isZero()) return card.abs() < hundred || change < Currency();
    // With no card amount typed, what the other kinds leave open is what the card would take:
    // 10,000 with 9,950 in cash leaves 50, which is refused.
    return (hab - cash - cSobi - oisang - jaSangPum - taSangPum).abs() < hundred;
}

bool gbReceivedShort(Currency receivedSum, Currency payable)
{
    return receivedSum.abs() < payable.abs();
}

bool gbPayBoxesTake(Currency amount)
{
    const MoneyEntryRule box = moneyentry::payBox();
    return amount >= box.min && amount <= box.max;
}

bool gbSaleCoveredToStore(Currency total, Currency payable, Currency receivedSum)
{
    // The sale grid's amount limit bounds every line, the sum and so the stored total.
    const Currency limit(qint64(9'999'999'999'999LL));
    if (total > limit || total < -limit || payable > limit || payable < -limit) return false;
    // Compared with signs, unlike gbReceivedShort: -5,000 received against 5,000 payable passes
    // there by magnitude but fails here. A payable of 0 accepts whatever was received.
    if (payable > Currency()) return receivedSum >= payable;
    if (payable < Currency()) return receivedSum <= payable;
    return true;
}

QString gsCdGubun(qint16 halbu)
{
    return (QStringLiteral("00") + QString::number(halbu)).right(2);
}

Currency gcCardRatio(Currency hab, Currency card)
{
    if (hab.isZero() || card.isZero()) return Currency();
    // 1,000 by card out of 3,000 gives 0.33, and every line is then split at that rounded ratio.
    return Currency::fromDouble(roundEven(card.toDouble() / hab.toDouble(), 2));
}

LineSplit gtSplitLine(Currency su, Currency gum, Currency cardRatio)
{
    const double r = cardRatio.toDouble();
    // The cash part is the complement of the card ratio: at 0.33 a line of 3 pieces for 10,000
    // becomes 2.01 and 6,700 in cash, 0.99 and 3,300 by card.
    const double c = 1.0 - r;
    LineSplit s;
    s.moneySu = Currency::fromDouble(roundEven(su.toDouble() * c, 2));
    s.cardSu = Currency::fromDouble(roundEven(su.toDouble() * r, 2));
    s.moneyGum = Currency::fromDouble(gum.toDouble() * c);
    s.cardGum = Currency::fromDouble(gum.toDouble() * r);
    return s;
}

Currency gcRoundAddend(qint16 mode)
{
    if (mode == 0) return Currency::fromRaw(9000);
    if (mode == 1) return Currency::fromRaw(5000);
    return Currency();
}

Currency gcPointsOf(Currency amount, qint16 divisor, Currency addend, qint16 jumsuPoint)
{
    if (divisor == 0 || amount.isZero()) return Currency();
    const Currency q = Currency::fromDouble(amount.toDouble() / double(divisor));
    // The addend follows the sign, so a return takes back what the sale earned: 12,345 at divisor
    // 1,000 with 0.9 is 13.245, cut to 13, and -12,345 gives -13.
    const Currency p = amount > Currency() ? (q + addend).truncWhole() : (q - addend).truncWhole();
    return p * Currency(jumsuPoint == 0 ? 1 : int(jumsuPoint));
}

Currency gcPointOutWith(Currency out, Currency add, Currency hab)
{
    out += add;
    if (hab < Currency()) return out < hab ? hab : out;
    return out > hab ? hab : out;
}

namespace {

// The bands of one rule: a later band whose threshold the total exceeds overrides.
void applyBands(qint16 &m, const std::array<Currency, 3> &gum, const std::array<qint16, 3> &mul, Currency hab)
{
    // Array order decides, not the size of the threshold. With 10,000 at 2 and 50,000 at 3, a
    // total of 60,000 gets 3, but exactly 50,000 still gets 2.
    for (int k = 0; k < 3; ++k)
        if (mul[k] > 0 && gum[k] > Currency() && hab > gum[k]) m = mul[k];
}

} // namespace

qint16 giEventMultiplier(const JumEventRules &r, const QDate &workDate, int nowHhmm, Currency hab)
{
    if (r.sel != 1) return 0;
    const Currency date(qint64(workDate.year()) * 10000 + workDate.month() * 100 + workDate.day());
    const Currency start = gcVal(r.dateRange.left(8));
    const Currency end = gcVal(r.dateRange.right(8));
    if (!(start <= date && date <= end)) return 0;
    const int weekday = workDate.dayOfWeek() % 7 + 1;  // Sunday 1 .. Saturday 7
    // A non-zero digit shuts its weekday out of the event.
    if (!gcVal(r.weekdays.mid(weekday - 1, 1)).isZero()) return 0;
    qint16 m = r.mul;
    applyBands(m, r.bandGum, r.bandMul, hab);
    for (int t = 0; t < 3; ++t) {
        const QString &w = r.timeWindow[t];
        const qint64 from = gcVal(w.left(4)).wholeTrunc();
        const qint64 to = gcVal(w.right(4)).wholeTrunc();
        if (from <= nowHhmm && nowHhmm <= to) {
            // A matching window replaces the day's multiplier and its bands altogether, even with
            // 0; a later matching window replaces an earlier one.
            m = r.timeMul[t];
            applyBands(m, r.timeBandGum[t], r.timeBandMul[t], hab);
        }
    }
    return m;
}

PointRate gePointRate(const PointClassRules &r, Currency card, Currency jaSangPum, Currency taSangPum,
                      Currency oisang, qint16 cashReceipt)
{
    // The rules that deny points stand before those that choose a rate, so a credit sale with both
    // oisangNot and oisangCard set earns nothing.
    if (!card.isZero() && r.cstCard == 1) return PointRate::None;
    if (!jaSangPum.isZero() && r.sangpumJa == 1) return PointRate::None;
    if (!taSangPum.isZero() && r.sangpumTa == 1) return PointRate::None;
    if (!oisang.isZero() && r.oisangNot == 1) return PointRate::None;
    if (!oisang.isZero() && r.oisangCard == 1) return PointRate::Card;
    if (r.moneyCard == 1 && cashReceipt == 1) return PointRate::Card;
    if (!card.isZero()) return PointRate::Card;
    return PointRate::Cash;
}

Currency gcPointUpPercent(Currency points, qint16 pct, Currency addend)
{
    if (pct == 0 || points.isZero()) return Currency();
    const Currency q = Currency::fromDouble(double(pct) * points.toDouble() / 100.0);
    return points > Currency() ? (q + addend).truncWhole() : (q - addend).truncWhole();
}

PointUpCount gtPointUpCount(qint32 stored, qint16 month, qint16 day, qint16 limit)
{
    const QString s = QStringLiteral("%1").arg(qint64(stored) % 1000000, 6, 10, QLatin1Char('0'));
    const QString md = QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    PointUpCount r;
    qint32 count = 1;
    if (s.left(4) == md) {
        const qint32 c = s.right(2).toInt();
        r.refused = c >= limit ? 1 : 0;
        // Stored 50307 reads as 050307, the seventh on 3 May: with limit 7 it is refused, yet
        // newValue still becomes 50308, so the caller must look at refused. The cap at 99 keeps
        // the count from spilling into the day digits.
        count = qMin(c + 1, 99);
    }
    r.newValue = qint32(month) * 10000 + qint32(day) * 100 + count;
    return r;
}

PointPayment gtPointPayment(Currency u, qint32 panPrt, Currency bnsJumsu, Currency bnsGum, Currency bnsMoney,
                            qint16 cstJumsu, qint16 jumsuPoint)
{
    PointPayment p;
    // A unit of 0 would divide by zero below; nothing is taken instead.
    if (bnsMoney.isZero()) return p;
    const double unit = bnsMoney.toDouble();
    if (panPrt != 0) {
        // Points are found first and the purchase amount from them; the other branch goes the
        // opposite way. With u 5,000, unit 1,000, bnsJumsu 1,000, cstJumsu 100 and jumsuPoint 1,
        // this gives 5,000 points standing for 500,000.
        p.points = Currency::fromDouble(std::nearbyint(u.toDouble() * bnsJumsu.toDouble() / unit));
        p.amount = Currency::fromDouble(double(cstJumsu) * p.points.toDouble() / double(jumsuPoint == 0 ? 1 : jumsuPoint));
    } else {
        p.amount = Currency::fromDouble(std::nearbyint(u.toDouble() * bnsGum.toDouble() / unit));
        p.points = cstJumsu == 0 ? Currency() : Currency::fromDouble(p.amount.toDouble() / double(cstJumsu));
    }
    return p;
}

CoinPoint gtCoinPoint(Currency rate, Currency change, Currency payable, Currency cashTyped)
{
    CoinPoint r;
    if (rate.isZero()) return r;
    Currency c;
    if (payable > Currency()) c = gcVal(gsCyText(change, 0).right(2));
    else if (payable < Currency()) c = -gcVal(gsCyText(cashTyped, 0).right(2));
    if (c.isZero()) return r;
    r.amount = c;
    // A half point goes to the even number: 45 at rate 0.5 is 22.5 and gives 22.
    r.points = Currency::fromDouble(std::nearbyint(c.toDouble() * rate.toDouble()));
    return r;
}

CstEntryVerdict geCstEntryVerdict(Currency e, qint32 panPrt, Currency usableGum, Currency usableJum, Currency unit,
                                  Currency hab, Currency payable)
{
    if (e.isZero()) return CstEntryVerdict::Ok;
    // Both must be negative. A negative entry on a positive sale goes through the ordinary test,
    // where it falls below any unit of 0 or more and is refused as short.
    const bool returnSale = e < Currency() && hab < Currency();
    if (panPrt == 0) {
        const bool shortMoney = returnSale ? (e.abs() > usableGum.abs() || unit.abs() > e.abs())
                                           : (e > usableGum || unit > e);
        if (shortMoney) return CstEntryVerdict::ShortMoney;
    } else if (!returnSale && (e > usableJum || unit > e)) {
        return CstEntryVerdict::ShortPoints;
    }
    const qint64 ev = e.toInt64();
    // With a unit of 1,000, an entry of 2,000 passes and 1,500 is a BadEntry.
    const qint64 uv = unit.toInt64();
    // A unit of 0 has no multiples to test; the entry is then only held against the total.
    if (uv != 0 && ev % uv != 0) return CstEntryVerdict::BadEntry;
    if (e.abs() > payable.abs()) return CstEntryVerdict::BadEntry;
    return CstEntryVerdict::Ok;
}

bool gbNonCashOverTotal(Currency part, Currency nonCash, Currency payable)
{
    // Turns a return into its positive mirror; the payable is then above 0, so this calls itself
    // only once.
    if (payable < Currency()) return gbNonCashOverTotal(-part, -nonCash, -payable);
    // Equal is allowed. For a payable of 10,000, a card part of 6,000 fits, but is refused when
    // all non-cash parts come to 11,000.
    return part > payable || nonCash > payable;
}

QString gsCardCompCode(const QString &answer)
{
    QString code = answer;
    code.replace(QLatin1Char('='), QStringLiteral("00"));
    code.replace(QLatin1Char('.'), QStringLiteral("000"));
    return code;
}

QString gsSlipValid(const QString &typed)
{
    // Skips 17 characters, such as a 16-digit number and one separator; a text no longer than that
    // gives an empty result.
    return gsTrim(typed).mid(17, 4);
}

qint16 giSlipHalbu(const QString &typed)
{
    // The leading zeros make an empty text read as 0 months and "3" as 3.
    return qint16(gcVal((QStringLiteral("00") + typed).right(2)).wholeTrunc());
}
