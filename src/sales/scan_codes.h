#pragma once
// Codes from the serial scanner (assembled from their pieces by platform/scan_assembler.h): keeping digits
// only, and completing short barcodes against the stored barcodes.
#include <QString>

// Digits only, at most the first 13.
QString gsNormaliseScanCode(const QString &text);

// How a normalised code is completed against the stored barcodes.
struct ScanCompletion {
    enum Lookup { None, Prefix8, Exact13 };
    QString code;      // the code with its zeros put in front
    Lookup lookup = None;
};
ScanCompletion scanCompletionFor(const QString &digits);
