#pragma once
// The Smartro exchange: in one call through SmartroSign.dll with the pad's signature when a pad is used,
// else step by step through SmartroVAN.Dll.
#include <QtGlobal>

class CardScreen;
class SmartroVanLib;

qint16 SmartroExchange(CardScreen &screen, qint16 mode);

// A connection to the VAN server through SmartroVAN.Dll, closed when it goes out of scope: after every
// outcome, also after a failed connect. A failed connect shows "Socket Error!!" or "SSL Error!!".
class SmartroConnection {
public:
    SmartroConnection();
    ~SmartroConnection();
    SmartroConnection(const SmartroConnection &) = delete;
    SmartroConnection &operator=(const SmartroConnection &) = delete;
    bool connected() const { return m_connected; }
    SmartroVanLib &lib() { return m_lib; }

private:
    SmartroVanLib &m_lib;
    bool m_connected = false;
};

