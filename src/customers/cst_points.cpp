/*
 * Converts between money and customer points at the shop's rate, and tidies what is typed into an
 * amount box. Both conversions work on the magnitude and put the sign back last, so a deduction
 * mirrors an addition. They need the rate from gtCstEditRate, which carries the rounding addend
 * too.
 */
#include "customers/cst_points.h"

#include <QDateTime>
#include <cmath>

#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"

using rowimage::bind;

Currency gcCstIrtAddend(qint16 irt)
{
    switch (irt) {
    case 0: return Currency::fromRaw(9000);
    case 1: return Currency::fromRaw(5000);
    default: return Currency();
    }
}

CstEditRate gtCstEditRate(qint16 irt)
{
    CstEditRate r;
    r.won = qint16(glRegInt(QStringLiteral("PosCstJumsu")));
    r.points = qint16(glRegInt(QStringLiteral("PosCstJumsuPoint")));
    // Points are the divisor in gcCstEditAmountOfPoints, so an unset 0 becomes 1.
    if (r.points == 0) r.points = 1;
    r.addend = gcCstIrtAddend(irt);
    return r;
}

Currency gcCstEditAmountOfPoints(Currency points, const CstEditRate &r)
{
    const Currency v = gcGumDiv(gcGumMul(points, Currency(r.won), 0).abs(), Currency(r.points), 2);
    return points > Currency() ? v : -v;
}

Currency gcCstEditPointsOfAmount(Currency amount, const CstEditRate &r)
{
    // A rate of 0 won per unit earns nothing rather than dividing by zero.
    if (r.won == 0) return Currency();
    const double m = std::fabs(amount.toDouble() / double(r.won) * double(r.points));
    Currency p;
    try {
        // The addend goes in before rounding down. At 1000 won for 10 points and no addend, -2550
        // gives 25.5, then 25, and returns -25.
        p = (Currency::fromDouble(m) + r.addend).floorWhole();
    } catch (...) {
        return Currency();
    }
    return amount > Currency() ? p : -p;
}

QString gsCstEditEntryText(const QString &typed)
{
    QString kept;
    for (const QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u'-') kept += c;
    Currency v;
    if (!Currency::parse(kept, v)) return kept;  // "-" alone waits for its digits
    return gsGumText(v, 1);
}
