#pragma once
// Scale barcodes: 13 digits of a 2-digit scale identification code, a goods part, an amount part and an
// EAN-13 check digit. One goods row, registered under the look-up code (amount and check digit zeros),
// serves every weighed package. Also the open-price code "8800000" + amount + check digit.
#include <QString>

#include "foundation/currency.h"

struct ScaleSettings {
    // Identification codes 1..6 and their layouts (true = 4+6, false = 5+5).
    QString ids[6];
    bool layout46[6] = {false, false, false, false, false, false};

    // From the shop settings PosJulBarcode (up to six 2-character codes; the sixth is the text's last two
    // characters) and PosJulGumSize1..6 (1 = the 4+6 layout).
    static ScaleSettings fromShop(const QString &posJulBarcode, const qint32 gumSize[6]);
};

struct ScaleMatch {
    bool found = false;    // miJulFound
    bool layout46 = false; // miJulNo
};

// Recognition by the first two characters: "00" never is a scale code; the first equal identification
// code decides the layout.
ScaleMatch recogniseScaleCode(const ScaleSettings &settings, const QString &code);

// The dash form typed by hand ("21-123-1500", "21-123") becomes the 13-digit barcode when the code's
// first two characters are a scale code. Returns true when the text was rewritten.
bool applyScaleDashForm(const ScaleSettings &settings, QString &code);

struct ScaleEntry {
    enum Kind { NotScale, CheckDigitError, Ok };
    Kind kind = NotScale;
    bool layout46 = false;
    QString lookupCode; // identification code, 5-digit goods number, six zeros
    Currency amount;    // the price on the label, in won
};

// The scale entry of a 13-character code: recognition (or the open-price code), check digit, look-up
// code and amount. A wrong check digit is accepted when the amount part and the check digit are zeros.
ScaleEntry scaleEntryFor(const ScaleSettings &settings, const QString &code13);

inline const QString kScaleErrorMsg = QStringLiteral("* 저울바코드 오류발생 *");
