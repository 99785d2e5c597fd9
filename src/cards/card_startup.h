#pragma once
// The card network's start-up after the cashier was accepted at login: KFTC gets its base settings and
// merchant download again, the Smartro sign pad is registered with its server and opened, the KOCES library
// gets its server, company code and merchant download. Other networks have none.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

#include "foundation/currency.h"

// Smartro sign pad: 0 after the start-up, -1 when the pad did not open (no Smartro signature is taken then).
inline qint16 giSmtPadState = 0;
// Byte 43 and bytes 45..60 of the Smartro start-up reply; empty until a reply came.
inline QString gsSmtPadCode;
inline QString gsSmtPadText;

// The KOCES program registration number, issued to this program by that network.
inline const QString gsKocesRegNo = QStringLiteral("0000000000");

// Writes one card-log row (text, kind). The default is the card log of the terminal database.
using CardStartupLog = std::function<void(const QString &text, qint16 kind)>;
void setCardStartupLog(CardStartupLog log);

// Smartro sign-pad start-up request: four-digit length, "POS0240", yymmdd, the counter's last six digits,
// "90", "S260", FS, terminal ID, FS, 20 spaces, CR.
QString gsSmtStartRequest(const QDate &today, Currency counter, const QString &terminalId);
// The KFTC request bytes of a stored text: CP949, with the end mark U+00FF sent as the byte 255.
QByteArray gbKftcRequestBytes(const QString &text);

// Runs the start-up of giSetVan. False only when the KOCES sign pad could not be registered: the login
// must stop there.
bool RunCardStartup();
