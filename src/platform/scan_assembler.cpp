#include "platform/scan_assembler.h"

#include <QElapsedTimer>

ScanAssembler::ScanAssembler(Reading reading, const QString &terminators, qint64 staleMs)
    : m_reading(reading), m_terminators(terminators), m_staleMs(staleMs)
{
}

qint64 ScanAssembler::steadyNowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

QStringList ScanAssembler::take(const QString &read) { return take(read, steadyNowMs()); }

QStringList ScanAssembler::take(const QString &read, qint64 nowMs)
{
    // A scanner sends a code's bytes back to back: after a long silence a waiting piece begins no code. Bytes
    // read on arrival show the silence between them; a poller shows it only while it kept reading (or reads
    // nothing now), since bytes that came while it paused (a window over its screen) wait in the port.
    const bool silenceSeen = m_reading == Reading::OnArrival || read.isEmpty() || nowMs - m_lastReadMs < m_staleMs;
    m_lastReadMs = nowMs;
    if (!m_buf.isEmpty() && silenceSeen && nowMs - m_lastPieceMs >= m_staleMs) m_buf.clear();
    QStringList codes;
    if (read.isEmpty()) return codes;
    m_lastPieceMs = nowMs;
    for (QChar c : read) {
        if (!m_terminators.contains(c)) {
            m_buf += c;
            continue;
        }
        if (!m_buf.trimmed().isEmpty()) codes << m_buf;
        m_buf.clear();
    }
    return codes;
}
