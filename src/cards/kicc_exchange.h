#pragma once
// The KICC exchange: through the KICC sign-pad control when a pad is used, else through kicc.DLL.
#include <QtGlobal>

class CardScreen;
class KiccDscxControl;

qint16 KiccExchange(CardScreen &screen, qint16 mode);

// Opens the KICC sign-pad control on the sign pad's port.
void OpenKiccSignPad(KiccDscxControl &pad);
