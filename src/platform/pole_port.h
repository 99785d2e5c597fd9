#pragma once
// The customer pole display's serial port (the sales screen's MSComm1): opened once with the original's
// port number and settings text, then written text by text. Nothing is read back from the display.
// RecordingPolePort lets tests see every write and make one fail.
#include <QByteArray>
#include <QList>
#include <QString>

class PolePort {
public:
    virtual ~PolePort() = default;
    // On failure errorNumber is kInvalidPort when the port number names no device.
    static constexpr int kInvalidPort = 8002;
    // mapText: the terminal's port map ("COM1=/dev/ttyUSB0;..."); a number it does not hold is /dev/ttyS<n-1>.
    virtual bool open(qint16 portNo, const QString &settings, const QString &mapText, int *errorNumber,
                      QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One Output write: every byte handed on, or false.
    virtual bool write(const QByteArray &bytes) = 0;
};

// A real serial port (QSerialPort) on the device the port number maps to.
class SerialPolePort : public PolePort {
public:
    SerialPolePort();
    ~SerialPolePort() override;
    bool open(qint16 portNo, const QString &settings, const QString &mapText, int *errorNumber,
              QString *error) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;

private:
    class Impl;
    Impl *d;
};

class RecordingPolePort : public PolePort {
public:
    bool open(qint16 portNo, const QString &, const QString &, int *errorNumber, QString *error) override
    {
        openedPort = portNo;
        if (failOpen) {
            if (errorNumber) *errorNumber = failNumber;
            if (error) *error = QStringLiteral("포트를 열 수 없습니다.");
            return false;
        }
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray &bytes) override
    {
        ++attempts;
        if (!m_open || attempts == failAtAttempt) return false;
        writes << bytes;
        return true;
    }
    QList<QByteArray> writes;
    int attempts = 0;
    int failAtAttempt = 0; // the write (counted from 1) that fails; 0 none
    bool failOpen = false;
    int failNumber = kInvalidPort;
    qint16 openedPort = 0;

private:
    bool m_open = false;
};
