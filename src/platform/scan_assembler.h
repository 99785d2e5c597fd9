#pragma once
// A serial scanner's bytes reach the program in as many reads as the port and the read interval make of them:
// a barcode may come in two or three pieces. Every screen that reads the scanner puts its reads through one
// ScanAssembler, which hands on a code only once its terminator has come. A piece left without the rest for
// long (the scanner unplugged mid-code, noise on the line) is dropped, never taken for a code.
#include <QString>
#include <QStringList>

class ScanAssembler {
public:
    enum class Reading {
        Polled,    // the port is read on a timer: an empty read shows the line silent
        OnArrival, // the port is read when bytes come: the time between arrivals shows the silence
    };
    static constexpr qint64 kStaleMs = 1000;

    // terminators: each of these characters ends a code. staleMs: how long a piece may wait for the rest.
    explicit ScanAssembler(Reading reading = Reading::Polled, const QString &terminators = QStringLiteral("\r"),
                           qint64 staleMs = kStaleMs);

    // What one read brought (empty when nothing came) at `nowMs` on a steady clock; returns the codes it
    // completed, in order and without their terminators. A terminator alone makes no code.
    QStringList take(const QString &read, qint64 nowMs);
    // The same at the present moment of the program's steady clock.
    QStringList take(const QString &read);

    // A piece waits for the rest of its code.
    bool waiting() const { return !m_buf.isEmpty(); }
    void clear() { m_buf.clear(); }

    static qint64 steadyNowMs();

private:
    Reading m_reading;
    QString m_terminators;
    qint64 m_staleMs;
    QString m_buf;
    qint64 m_lastPieceMs = 0;
    qint64 m_lastReadMs = 0;
};
