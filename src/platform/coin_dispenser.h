#pragma once
// The coin dispenser. Its maker's library is not available here; the simulated device takes the calls,
// so the program runs the same whether one is attached or not. Tests read what it was asked.
#include <QList>
#include <QString>
#include <QtGlobal>

class CoinDispenser {
public:
    virtual ~CoinDispenser() = default;
    // Opens the dispenser on a serial port number; the library's own result.
    virtual qint32 open(qint16 portNo) = 0;
    // Pays an amount in won. 0 done, -1 not done (try again), -2 amount refused, a positive value short by
    // that much; other negative values are the device's own.
    virtual qint16 out(qint16 amount) = 0;
};

class SimulatedCoinDispenser : public CoinDispenser {
public:
    qint32 open(qint16 portNo) override
    {
        openedPorts << portNo;
        return result;
    }
    qint16 out(qint16 amount) override;
    QList<qint16> openedPorts;
    qint32 result = 0;
    // Every amount asked for, in order; the scripted results are used first, then outResult.
    QList<qint16> paid;
    QList<qint16> outResults;
    qint16 outResult = 0;
    // Each pay-out appended to this file (none when empty): the time, the amount asked, the coins paid by
    // value ("500x1 50x1") and, when the dispenser ran short, by how much.
    QString recordFile;
    // The coins of an amount, largest first: value and count of each value paid.
    static QList<std::pair<qint16, qint16>> coinsOf(qint16 amount);
};

CoinDispenser &coinDispenser();
// Null restores the program's own simulated device. The caller keeps the object alive while installed.
void setCoinDispenser(CoinDispenser *device);
// Where the program's own simulated device records its pay-outs.
void keepCoinRecordIn(const QString &path);
