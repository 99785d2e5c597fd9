#pragma once
// Short writes to a serial device (the receipt printer's wake-up at login): open, send, close.
// Tests install a recorder.
#include <QByteArray>
#include <QList>
#include <QString>

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Opens the device with the "9600,N,8,1" settings (XON/XOFF when asked), writes every byte and closes.
    // False, with *error set, when any step failed.
    virtual bool sendOnce(const QString &devicePath, const QString &settings, bool xonXoff, const QByteArray &bytes,
                          QString *error) = 0;
};

class RecordingSerialLink : public SerialLink {
public:
    struct Sent {
        QString devicePath, settings;
        bool xonXoff = false;
        QByteArray bytes;
    };
    bool sendOnce(const QString &devicePath, const QString &settings, bool xonXoff, const QByteArray &bytes,
                  QString *error) override
    {
        sent.append({devicePath, settings, xonXoff, bytes});
        if (!result && error) *error = QStringLiteral("simulated failure");
        return result;
    }
    QList<Sent> sent;
    bool result = true;
};

SerialLink &serialLink();
// Null restores the QSerialPort link. The caller keeps the object alive while it is installed.
void setSerialLink(SerialLink *link);
