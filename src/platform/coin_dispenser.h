#pragma once
// The coin dispenser. Its maker's library is not available here; the simulated device takes the calls,
// so the program runs the same whether one is attached or not. Tests read what it was asked.
#include <QList>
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
    qint16 out(qint16 amount) override
    {
        paid << amount;
        return outResults.isEmpty() ? outResult : outResults.takeFirst();
    }
    QList<qint16> openedPorts;
    qint32 result = 0;
    // Every amount asked for, in order; the scripted results are used first, then outResult.
    QList<qint16> paid;
    QList<qint16> outResults;
    qint16 outResult = 0;
};

CoinDispenser &coinDispenser();
// Null restores the program's own simulated device. The caller keeps the object alive while installed.
void setCoinDispenser(CoinDispenser *device);
