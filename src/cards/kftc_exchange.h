#pragma once
// The KFTC exchange: an optional sign-pad step and one transaction call of kftcpos.dll.
#include <QString>
#include <QtGlobal>

class CardScreen;

qint16 KftcExchange(CardScreen &screen, qint16 mode);

// The one table of KFTC return codes: the message of codes 1 to 4 and 6 to 11, empty for any other.
QString KftcReturnMessage(qint32 code);
