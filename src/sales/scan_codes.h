#pragma once
// Codes from the serial scanner: cutting the received text into whole codes, keeping digits only, and
// completing short barcodes against the stored barcodes.
#include <QString>
#include <QStringList>

// Polled reading: each tick hands what the port held. A code ends with CR, or with a tick that reads
// nothing while part of a code waits. Every CR ends a code of its own, so two scans read in one tick
// stay two codes.
class PolledScanBuffer {
public:
    // Whole codes completed by this read (raw texts, not yet normalised).
    QStringList tick(const QString &read);
    bool waiting() const { return !m_buf.isEmpty(); }
    void clear() { m_buf.clear(); }

private:
    QString m_buf;
};

// Event reading: CR and "." end a code; only digits and "." are kept.
class EventScanBuffer {
public:
    QStringList received(const QString &read);
    void clear() { m_buf.clear(); }

private:
    QString m_buf;
};

// Digits only, at most the first 13.
QString gsNormaliseScanCode(const QString &text);

// How a normalised code is completed against the stored barcodes.
struct ScanCompletion {
    enum Lookup { None, Prefix8, Exact13 };
    QString code;      // the code with its zeros put in front
    Lookup lookup = None;
};
ScanCompletion scanCompletionFor(const QString &digits);
