/*
 * Reads price labels in two stages: the first two characters pick a scale slot and its layout,
 * then the digits are cut into a goods look-up code and an amount. fromShop fills the slots,
 * recogniseScaleCode searches them, and both applyScaleDashForm and scaleEntryFor depend on its
 * answer. The dash form has to be converted first, since scaleEntryFor reports a recognised code
 * that still holds a dash as CheckDigitError.
 */
#include "sales/scale_barcode.h"

#include "foundation/check_digits.h"
#include "foundation/values.h"

ScaleSettings ScaleSettings::fromShop(const QString &posJulBarcode, const qint32 gumSize[6])
{
    ScaleSettings s;
    for (int i = 0; i < 5; ++i) s.ids[i] = posJulBarcode.mid(i * 2, 2);
    // A short text fills this slot a second time: "2122" gives 21, 22, three empty slots and 22
    // again. The search stops at the earlier 22, so that slot's layout counts.
    s.ids[5] = posJulBarcode.right(2);
    for (int i = 0; i < 6; ++i) s.layout46[i] = gumSize[i] == 1;
    return s;
}

ScaleMatch recogniseScaleCode(const ScaleSettings &settings, const QString &code)
{
    ScaleMatch m;
    const QString head = code.left(2);
    if (head == QLatin1String("00") || head.isEmpty()) return m;
    for (int i = 0; i < 6; ++i) {
        // An identification code left empty in the settings matches nothing.
        if (!settings.ids[i].isEmpty() && settings.ids[i] == head) {
            m.found = true;
            m.layout46 = settings.layout46[i];
            break;
        }
    }
    return m;
}

bool applyScaleDashForm(const ScaleSettings &settings, QString &code)
{
    const ScaleMatch m = recogniseScaleCode(settings, code);
    if (!m.found) return false;
    const QString before = code;
    ConvDashBarcode(code, m.layout46 ? 1 : 0);
    // A recognised code that the conversion left unchanged also gives false.
    return code != before;
}

ScaleEntry scaleEntryFor(const ScaleSettings &settings, const QString &code13)
{
    ScaleEntry e;
    ScaleMatch m = recogniseScaleCode(settings, code13);
    // Tried after the shop's own codes, so a slot holding "88" decides the layout instead.
    if (!m.found && code13.left(7) == QLatin1String("8800000")) {
        m.found = true;
        m.layout46 = false;
    }
    if (!m.found) return e;
    e.layout46 = m.layout46;
    // Only digits make a label: a dash or an exponent would read as a negative or huge amount.
    for (QChar c : code13)
        if (!c.isDigit() || c.unicode() > 127) {
            e.kind = ScaleEntry::CheckDigitError;
            return e;
        }
    const QString amountAndCheck = code13.right(m.layout46 ? 7 : 6);
    if (gsBarCheck(code13).endsWith(u'X') && !gcVal(amountAndCheck).isZero()) {
        e.kind = ScaleEntry::CheckDigitError;
        return e;
    }
    e.kind = ScaleEntry::Ok;
    if (m.layout46) {
        // Layout 4+6: "2112340015007" gives look-up code "2101234000000" and amount 001500, so
        // 1500 won. The inserted zero widens the goods number to five digits.
        e.lookupCode = code13.left(2) + u'0' + code13.mid(2, 4) + QStringLiteral("000000");
        e.amount = gcVal(code13.mid(6, 6));
    } else {
        // Layout 5+5: "2112345015002" gives look-up code "2112345000000" and amount 01500, again
        // 1500 won.
        e.lookupCode = code13.left(7) + QStringLiteral("000000");
        e.amount = gcVal(code13.mid(7, 5));
    }
    return e;
}
