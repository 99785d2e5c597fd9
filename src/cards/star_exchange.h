#pragma once
// The Star exchange: one StarTran call of StarPos.dll sends the request and brings the reply.
#include <QtGlobal>

class CardScreen;

qint16 StarExchange(CardScreen &screen, qint16 mode);
