#pragma once
// Money rules of settlement: the payable total, received and change, the whole-sale discount, the card
// split of the lines, customer points, grade bonuses, change kept as points and the amount checks.
// Pure functions: no widget, no database, no message.
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "foundation/currency.h"
#include "records/partner_credit.h"  // gbTrsMisuOver, gsTrsMisuOverMsg

// ---- Payable total, received and change ----

// The payable total after the terminal's units-digit rounding. The units digit of the magnitude (a
// fraction below it goes with it) is cut, or rounded up to the next ten when it is above the threshold;
// a return (negative total) rounds its magnitude the same way and keeps its sign.
Currency gcJulsaRound(Currency total, qint16 threshold);

// The amounts of the seven payment boxes.
struct PayAmounts {
    Currency cash;       // txtPayGum
    Currency card;       // txtCard
    Currency cSobi;      // txtCSobi
    Currency oisang;     // txtOisang
    Currency jaSangPum;  // txtJaSangPum
    Currency taSangPum;  // txtTaSangPum
    Currency custJum;    // txtCustJum
    Currency sum() const { return cash + card + cSobi + oisang + jaSangPum + taSangPum + custJum; }
    friend bool operator==(const PayAmounts &, const PayAmounts &) = default;
};

struct PayFigures {
    Currency payable;   // rounded total, lblHabGum
    Currency received;  // every kind plus the discount, lblRGum
    Currency change;    // received - payable, lblReGum; never above 0 on a pay-back
};

// Figures of the screen from the sale total and the boxes. For a return every amount becomes -|amount|
// (written back into amounts, so the boxes can show it); the discount keeps its sign.
PayFigures gtPayFigures(Currency hab, qint16 threshold, PayAmounts &amounts, Currency discount);

// Whole-sale discount from a rate in percent: floor(total * rate / 100) to the nearest ten, a half ten
// to the even one. A rate outside 0..100 is refused (nullopt); 0 gives no discount.
std::optional<Currency> gcDiscountFromRate(Currency hab, Currency rate);

// The amount under 100 of the total before rounding (12,345 gives 45), taken from points with F10.
Currency gcUnderHundred(Currency hab);

// 1 when one of the six money boxes (all but points) holds an amount of magnitude above 0 and below 10.
qint16 giSmallAmount(const PayAmounts &amounts);
// The same test for one amount.
bool gbSmallAmount(Currency amount);

// The card minimum before a card screen opens: true refuses ("카드최소금액 오류입니다.").
bool gbCardBelowMinimum(Currency hab, Currency card, Currency change, Currency cash, Currency cSobi,
                        Currency oisang, Currency jaSangPum, Currency taSangPum);

// Received-total check of the save: true when the received sum is short of the payable total (magnitudes).
bool gbReceivedShort(Currency receivedSum, Currency payable);
// The last word before a sale is written: its total inside the amounts a sale can hold, and what was received
// (every kind, the discount included) at least the payable total on the total's own side of zero, so a
// negative payment never passes for a positive sale. Returns false when the sale must not be stored.
bool gbSaleCoveredToStore(Currency total, Currency payable, Currency receivedSum);

// Only cash gives change: a part paid another way (card, credit) is refused when it is above the payable total,
// or when everything the sale takes in but cash (that part, the other non-cash parts and the discount) is.
// Magnitudes on the total's side of zero, so a return is held the same way.
bool gbNonCashOverTotal(Currency part, Currency nonCash, Currency payable);

// Whether the payment boxes can hold the amount at all (their longest text, sign and separators counted): a
// payable total beyond it cannot be paid in any of them and is refused ("입력된 숫자가 범위를 넘었습니다.").
bool gbPayBoxesTake(Currency amount);

// ---- Sale records ----

// Instalment months as two digits ("00", "03", "12").
QString gsCdGubun(qint16 halbu);

// Card share of the sale, two decimals (ties to even); 0 when the total or the card amount is 0.
Currency gcCardRatio(Currency hab, Currency card);

struct LineSplit {
    Currency moneySu, cardSu, moneyGum, cardGum;
};
// A line's cash and card parts at that card ratio: quantities to two decimals, amounts to four.
LineSplit gtSplitLine(Currency su, Currency gum, Currency cardRatio);

// ---- Customer points ----

// Rounding addend of the points rounding mode: 0 -> 0.9, 1 -> 0.5, anything else 0.
Currency gcRoundAddend(qint16 mode);

// Points of an amount at a divisor: the quotient to four decimals, plus (minus for a negative amount) the
// addend, cut to a whole number, times the points per unit (0 taken as 1). Divisor 0 gives 0.
Currency gcPointsOf(Currency amount, qint16 divisor, Currency addend, qint16 jumsuPoint);

// The part of a sale that earns no points with one more such amount (own vouchers, points paid) added: never
// more than the sale itself, and on a return (a total below 0) never more by size.
Currency gcPointOutWith(Currency out, Currency add, Currency hab);

// Event multiplier rules (the shop's PosCstJum* settings).
struct JumEventRules {
    qint32 sel = 0;                  // PosCstJumSel
    QString dateRange;               // PosCstJumDate
    QString weekdays;                // PosCstJumYoil, Sunday first
    qint16 mul = 0;                  // PosCstJumMul
    std::array<Currency, 3> bandGum{};   // PosCstJumGumD1..3
    std::array<qint16, 3> bandMul{};     // PosCstJumMulD1..3
    std::array<QString, 3> timeWindow{}; // PosCstJumTime1..3
    std::array<qint16, 3> timeMul{};     // PosCstJumMul1..3
    std::array<std::array<Currency, 3>, 3> timeBandGum{}; // PosCstJumGumT11..33
    std::array<std::array<qint16, 3>, 3> timeBandMul{};   // PosCstJumMulT11..33
};
// The multiplier of the last matching rule; 0 when none matches or the rules are off.
qint16 giEventMultiplier(const JumEventRules &rules, const QDate &workDate, int nowHhmm, Currency hab);

enum class PointRate { None, Card, Cash };
struct PointClassRules {
    qint16 cstCard = 0;       // PosCstCard
    qint16 sangpumJa = 0;     // PosBnsSangpumJa
    qint16 sangpumTa = 0;     // PosBnsSangpumTa
    qint16 oisangNot = 0;     // PosBnsOisangNot
    qint16 oisangCard = 0;    // PosBnsOisangCard
    qint16 moneyCard = 0;     // PosBnsMoneyCard
};
// Which rate a sale earns at, or none: the first matching rule decides.
PointRate gePointRate(const PointClassRules &rules, Currency card, Currency jaSangPum, Currency taSangPum,
                      Currency oisang, qint16 cashReceipt);

// ---- Point-up by customer grade ----

struct PointUpTables {
    std::array<qint16, 5> selt{}, multi{}, add{}, cnt{};
    void clear() { *this = PointUpTables{}; }
};

// Percentage bonus: pct percent of the points, plus (minus for negative points) the addend, cut.
Currency gcPointUpPercent(Currency points, qint16 pct, Currency addend);

struct PointUpCount {
    qint16 refused = 0;   // 1: the limit was already reached today
    qint32 newValue = 0;  // mmddnn to store
};
// The day counter: stored value mmddnn (read back zero-padded to six digits) against the work date.
PointUpCount gtPointUpCount(qint32 stored, qint16 month, qint16 day, qint16 limit);

// ---- Points paid and change kept as points ----

struct PointPayment {
    Currency amount;  // purchase amount it stands for
    Currency points;  // points taken
};
// What a points payment u takes from the customer. panPrt non-zero: u counts points.
PointPayment gtPointPayment(Currency u, qint32 panPrt, Currency bnsJumsu, Currency bnsGum, Currency bnsMoney,
                            qint16 cstJumsu, qint16 jumsuPoint);

struct CoinPoint {
    Currency amount;  // change kept (c)
    Currency points;  // points it gives (cp)
};
// Change under 100 kept as points. For a sale the part under 100 of the change; for a return minus the
// part under 100 of the cash typed. Rate or total 0 give nothing.
CoinPoint gtCoinPoint(Currency rate, Currency change, Currency payable, Currency cashTyped);

// ---- Customer entry and credit limit ----

enum class CstEntryVerdict { Ok, ShortMoney, ShortPoints, BadEntry };
// The check of points or money typed as payment. entry: txtCustJum; usableGum/usableJum: the balance
// labels; unit: PosBnsMoney; hab: the sale total; payable: the total shown.
CstEntryVerdict geCstEntryVerdict(Currency entry, qint32 panPrt, Currency usableGum, Currency usableJum,
                                  Currency unit, Currency hab, Currency payable);

// ---- Manual card slip ----

// The card-company answer with "=" as "00" and "." as "000".
QString gsCardCompCode(const QString &answer);
// The expiry: 4 characters from the 18th of the trimmed text.
QString gsSlipValid(const QString &typed);
// Instalment months from the typed text: the last two characters of "00" + text.
qint16 giSlipHalbu(const QString &typed);
