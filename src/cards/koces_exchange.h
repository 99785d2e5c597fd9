#pragma once
// The KOCES exchange: the customer's signature on the KOCES pad, then one authorisation request whose
// fixed reply record this exchange reads itself. No card log, no counter.
#include <QString>
#include <QtGlobal>

class CardScreen;

qint16 KocesExchange(CardScreen &screen, qint16 mode);

// The messages of the pad's failures (-1 to -6) and of the request's (-1, -2, -4, -5); empty for any other.
QString KocesPadMessage(qint32 code);
QString KocesRequestMessage(qint32 code);
