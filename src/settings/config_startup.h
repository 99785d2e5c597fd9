#pragma once
// The card-network start-up that saving the older settings window runs: the Smartro working-key request,
// the Star VAN opening and the KOCES download. The results are only shown.
#include <QByteArray>
#include <QString>

// The Star opening request: "020090" + terminal ID + business number + "N002", spaces to 1024 characters.
QString gsStarOpenRequest(const QString &terminalId, const QString &saupNo);
// The program code of the KOCES download: the terminal ID's first two characters followed by "201".
QString gsKocesProgramCode(const QString &terminalId);
// The KOCES download reply record (595 bytes) as the lines of the result message.
QString gsKocesReplyText(const QByteArray &record);

// Runs the exchange of giSetVan (5 Smartro, 7 Star, 8 KOCES; the others have none) and shows its result.
void RunConfigStartup();
