#pragma once
// The Smartro exchange: in one call through SmartroSign.dll with the pad's signature when a pad is used,
// else step by step through SmartroVAN.Dll.
#include <QtGlobal>

class CardScreen;

qint16 SmartroExchange(CardScreen &screen, qint16 mode);
