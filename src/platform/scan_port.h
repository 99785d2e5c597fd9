#pragma once
// The serial barcode scanner's port: opened with the original's settings text, read whole, and signalling
// received bytes when asked to. SimulatedScanPort lets tests play a scanner.
#include <QByteArray>
#include <QObject>
#include <QString>

class ScanPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // notify: emit received() when bytes arrive (the event-driven reading); otherwise the caller polls.
    // mapText: the terminal's port map ("COM3=/dev/ttyUSB0;..."), as the printer and the pole display use it.
    // On failure errorNumber is kInvalidPort when the port number names no device.
    static constexpr int kInvalidPort = 8002;
    virtual bool open(qint16 portNo, const QString &settings, const QString &mapText, bool xonXoff, bool notify, int *errorNumber,
                      QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    // Bytes that have reached the port while the program was too busy to be told: taken in now, and told by
    // received() when reading on arrival.
    virtual void takeArrived() {}

signals:
    void received();
};

// A real serial port (QSerialPort) on the device the port number maps to.
class SerialScanPort : public ScanPort {
    Q_OBJECT
public:
    explicit SerialScanPort(QObject *parent = nullptr);
    ~SerialScanPort() override;
    bool open(qint16 portNo, const QString &settings, const QString &mapText, bool xonXoff, bool notify, int *errorNumber,
              QString *error) override;
    void close() override;
    bool isOpen() const override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;
    void takeArrived() override;

private:
    class Impl;
    Impl *d;
};

class SimulatedScanPort : public ScanPort {
    Q_OBJECT
public:
    using ScanPort::ScanPort;
    bool open(qint16 portNo, const QString &, const QString &, bool, bool notify, int *errorNumber, QString *error) override
    {
        if (failOpen) {
            if (errorNumber) *errorNumber = failNumber;
            if (error) *error = QStringLiteral("포트를 열 수 없습니다.");
            return false;
        }
        m_open = true;
        m_notify = notify;
        openedPort = portNo;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 bytesAvailable() const override { return m_open ? m_buf.size() : 0; }
    QByteArray readAll() override
    {
        if (!m_open) return {};
        QByteArray b = m_buf;
        m_buf.clear();
        return b;
    }
    // The scanner sends bytes.
    void feed(const QByteArray &bytes)
    {
        m_buf += bytes;
        if (m_open && m_notify) emit received();
    }
    // The scanner sends bytes while the program is busy: they wait at the port, not yet told.
    void arrive(const QByteArray &bytes) { m_buf += bytes; }
    void takeArrived() override
    {
        if (m_open && m_notify && !m_buf.isEmpty()) emit received();
    }
    bool failOpen = false;
    int failNumber = kInvalidPort;
    qint16 openedPort = 0;

private:
    QByteArray m_buf;
    bool m_open = false;
    bool m_notify = false;
};
