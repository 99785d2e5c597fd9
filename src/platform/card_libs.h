#pragma once
// The card networks' own libraries, one interface per library with its calls under the libraries' names.
// The libraries are not available on this platform: by default every call answers as a library that is not
// installed would (a failure code), and CardLibSimulator stands in for all of them in tests and trials.
// Texts go in and out as CP949 bytes. A modifiable text argument is a QByteArray& the call may rewrite.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// kftcpos.dll
class KftcPosLib {
public:
    virtual ~KftcPosLib() = default;
    // code 240 base settings, 241 merchant download. replyArea is the library's reply area, already sized
    // (2048 bytes); it writes into it without clearing it first. 0 = success.
    virtual qint32 KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea) = 0;
};

// SmartroSign.dll
class SmartroSignLib {
public:
    virtual ~SmartroSignLib() = default;
    // One exchange with the Smartro server. reply is the caller's buffer (1025 bytes).
    // Result: the number of reply bytes; below 1 = failure.
    virtual qint32 SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request,
                                    qint32 requestLength, QByteArray &reply) = 0;
    virtual qint32 SMT_Dongle_Initial(qint32 mode, QByteArray &buffer) = 0;
    // Opens the sign pad on a serial port number; negative = not opened.
    virtual qint32 SMT_Dongle_Start(qint32 portNo, qint32 speed) = 0;
};

// KocesSignPad.dll
class KocesSignPadLib {
public:
    virtual ~KocesSignPadLib() = default;
    // Registers the pad model; 0 = registered.
    virtual qint32 set_signpadA(const QByteArray &model) = 0;
};

// KocesAuthComm.dll
class KocesAuthCommLib {
public:
    virtual ~KocesAuthCommLib() = default;
    virtual qint32 SetServerA(QByteArray &serverIp, qint32 port) = 0;
    virtual qint32 SetCompCodeA(const QByteArray &code) = 0;
    // -1 request error, -2 time-out, anything else done. reply is the caller's reply record.
    virtual qint32 DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                                    const QByteArray &programName, const QByteArray &programCode,
                                    const QByteArray &registrationNo, QByteArray &businessNo) = 0;
};

// StarPos.dll
class StarPosLib {
public:
    virtual ~StarPosLib() = default;
    // One Star VAN transaction: the 1024-byte request, the caller's 1024-byte reply buffer, then 0, "NO" padded
    // to 4 and "REAL" padded to 5. Negative = failure.
    virtual qint16 StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                            const QByteArray &mode) = 0;
};

// Which implementation the program talks to. Null restores the not-installed default.
// The caller keeps an installed object alive while it is installed.
KftcPosLib &kftcPosLib();
SmartroSignLib &smartroSignLib();
KocesSignPadLib &kocesSignPadLib();
KocesAuthCommLib &kocesAuthCommLib();
StarPosLib &starPosLib();
void setKftcPosLib(KftcPosLib *lib);
void setSmartroSignLib(SmartroSignLib *lib);
void setKocesSignPadLib(KocesSignPadLib *lib);
void setKocesAuthCommLib(KocesAuthCommLib *lib);
void setStarPosLib(StarPosLib *lib);

// Answers every call of the five libraries from a script and records what it was given.
// Unscripted calls succeed with an empty reply. Install it with install(), remove it with uninstall().
class CardLibSimulator : public KftcPosLib, public SmartroSignLib, public KocesSignPadLib, public KocesAuthCommLib,
                         public StarPosLib {
public:
    struct Call {
        QString name;
        QList<QByteArray> texts; // byte arguments, in order
        QList<qint64> numbers;   // number arguments, in order
    };
    struct Scripted {
        qint32 result = 0;
        QByteArray reply; // written at the start of the caller's reply buffer
    };

    // The next answers of a call, taken in order; the last one repeats.
    void script(const QString &callName, qint32 result, const QByteArray &reply = QByteArray());
    // A rewrite of a modifiable text (SetServerA address, DownLoadRequestA terminal ID / business number).
    QMap<QString, QByteArray> rewrites;
    QList<Call> calls;
    QStringList callNames() const;
    void reset();

    void install();
    static void uninstall();

    qint32 KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea) override;
    qint32 SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request, qint32 requestLength,
                            QByteArray &reply) override;
    qint32 SMT_Dongle_Initial(qint32 mode, QByteArray &buffer) override;
    qint32 SMT_Dongle_Start(qint32 portNo, qint32 speed) override;
    qint32 set_signpadA(const QByteArray &model) override;
    qint32 SetServerA(QByteArray &serverIp, qint32 port) override;
    qint32 SetCompCodeA(const QByteArray &code) override;
    qint32 DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                            const QByteArray &programName, const QByteArray &programCode,
                            const QByteArray &registrationNo, QByteArray &businessNo) override;
    qint16 StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                    const QByteArray &mode) override;

private:
    Scripted next(const QString &name);
    static void writeInto(QByteArray &buffer, const QByteArray &reply);
    QMap<QString, QList<Scripted>> m_script;
};
