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
};

class SimulatedCoinDispenser : public CoinDispenser {
public:
    qint32 open(qint16 portNo) override
    {
        openedPorts << portNo;
        return result;
    }
    QList<qint16> openedPorts;
    qint32 result = 0;
};

CoinDispenser &coinDispenser();
// Null restores the program's own simulated device. The caller keeps the object alive while installed.
void setCoinDispenser(CoinDispenser *device);
