/*
 * Lays out sale figures as the writes a customer display takes and sends them to its port. The
 * functions returning lists choose the layout by model number and touch no port; the Display
 * functions call them with giSetDisp and pass the entries on in list order. That order has to be
 * kept, because a list starts with a control sequence that goes out as a write of its own before
 * the text. A model without a layout gets an empty list, so nothing is sent.
 */
#include "devices/pole_display.h"

#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/pole_port.h"

namespace {

const QByteArray FF("\x0C", 1);
const QByteArray US("\x1F", 1);
const QByteArray CLR3("\x1B{2J");
const QByteArray HOME1("\x1B{1;1H");
const QByteArray HOME2("\x1B{2;1H");

// x right-aligned in n characters; a longer x loses its leading characters.
QString R(int n, const QString &x) { return (QString(n, u' ') + x).right(n); }
// Cuts but does not pad, unlike R: a name shorter than n leaves the text short.
QString L(int n, const QString &x) { return x.left(n); }
QString S(int n) { return QString(n, u' '); }
// Applied after the padding, so the byte count can exceed the width: the three characters of kHab1
// take five bytes, two for each Hangul syllable and one for the blank.
QByteArray B(const QString &text) { return gbToCp949(text); }

const QString kEa = QStringLiteral("개");
const QString kHab2 = QStringLiteral("합  계");
const QString kHab1 = QStringLiteral("합 계");
const QString kHabT = QStringLiteral("합계 ");
const QString kRecv = QStringLiteral("받은돈");
const QString kChange = QStringLiteral("거스름");

} // namespace

QList<QByteArray> gPoleGdsLineWrites(qint16 model, Currency qty, Currency price, Currency amount,
                                     const QString &name)
{
    const QString q = gsCyText(qty, 0);
    const QString p = gsGumText(price, 0);
    const QString a = gsGumText(amount, 0);
    switch (model) {
    // Two halves of 20 characters: 3 + 2 + 15, then 5 + 15.
    case 1: return {FF, B(R(3, q) + QStringLiteral("EA") + R(15, p) + QStringLiteral("T O T") + R(15, a))};
    case 2: return {FF, B(R(3, q) + kEa + R(11, p) + kHab2 + R(11, a) + L(15, name))};
    case 3: return {CLR3, HOME1, B(R(3, q) + kEa + R(27, p)), HOME2, B(kHab2 + R(11, a) + S(2) + name)};
    case 6: return {US, B(R(3, q) + kEa + R(12, a))};
    case 7: return {FF, B(R(3, q) + kEa + R(10, p) + kHab2 + R(11, a) + L(15, name))};
    default: return {};
    }
}

QList<QByteArray> gPoleHabGumWrites(qint16 model, const QString &t)
{
    switch (model) {
    // The trailing blanks fill the second half: 3 + 17 + 20 gives the same 40 characters as this
    // model's goods line.
    case 1: return {FF, B(QStringLiteral("TOT") + R(17, t) + S(20))};
    case 2:
    case 7: return {FF, B(S(15) + kHab1 + R(12, t) + S(15))};
    case 3: return {CLR3, HOME1, B(S(9) + kHab1 + R(15, t))};
    case 6: return {US, B(kHabT + R(13, t))};
    default: return {};
    }
}

QList<QByteArray> gPoleChangeWrites(qint16 model, const QString &v, const QString &c, const QString &t)
{
    // Empty change shows as 0 on models 3 and 6; models 1, 2 and 7 pad c itself and leave the
    // place blank.
    const QString c0 = c.isEmpty() ? QStringLiteral("0") : c;
    switch (model) {
    case 1: return {FF, B(QStringLiteral("TOT") + R(17, t) + QStringLiteral("-C-") + R(17, c))};
    case 2: return {FF, B(kHab1 + R(12, t) + kRecv + R(12, v) + kChange + R(12, c))};
    case 3: return {CLR3, HOME1, B(kRecv + R(13, v)), HOME2, B(kChange + R(13, c0))};
    case 6: return {US, B(kChange + R(13, c0))};
    case 7: return {FF, B(kHab1 + R(11, t) + S(16) + kRecv + R(10, v) + kChange + R(10, c))};
    default: return {};
    }
}

bool DisplayGdsLine(PolePort &port, SpreadGrid *grid, qint32 row)
{
    if (!grid) return true;
    QList<QByteArray> writes;
    // The list is built whole before the first write, so a figure that overflows Currency returns
    // false with nothing sent.
    try {
        writes = gPoleGdsLineWrites(giSetDisp, gcVal(gsSprText(grid, row, 3)), gcVal(gsSprText(grid, row, 4)),
                                    gcVal(gsSprText(grid, row, 5)), gsSprText(grid, row, 2));
    } catch (const CurrencyOverflow &) {
        return false;
    }
    // An empty list falls through to true: a model without a layout is no failure.
    for (const QByteArray &w : writes)
        if (!port.write(w)) return false;
    return true;
}

void DisplayHabGum(PolePort &port, const QString &total)
{
    for (const QByteArray &w : gPoleHabGumWrites(giSetDisp, total)) port.write(w);
}

void DisplayChange(PolePort &port, const QString &received, const QString &change, const QString &total)
{
    for (const QByteArray &w : gPoleChangeWrites(giSetDisp, received, change, total)) port.write(w);
}
