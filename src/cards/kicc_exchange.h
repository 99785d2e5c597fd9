#pragma once
// The KICC exchange: through the KICC sign-pad control when a pad is used, else through kicc.DLL.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CardScreen;
class KiccDscxControl;

qint16 KiccExchange(CardScreen &screen, qint16 mode);

// One call of kicc.DLL with the request, its reply written into `reply` (sized by the caller). A library that failed
// (any result but its time-out's) and wrote no reply is told under `title` as the module's failure, never as a reply
// it cannot read: false then, and nothing of the reply is to be read.
bool gbKiccLibCall(const QByteArray &request, QByteArray &reply, const QString &title);

// Opens the KICC sign-pad control on the sign pad's port.
void OpenKiccSignPad(KiccDscxControl &pad);
