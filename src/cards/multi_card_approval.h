#pragma once
// The approve action of frmCardMulti and the per-merchant approvals. KICC approves slot by slot under each
// slot's terminal ID; KFTC, Smartro, Star and KOCES approve the whole card amount once with their
// single-card exchange. NICE and KIS approve slot by slot with one signature. A run that fails after slots were approved takes them back, slot 0 first; a slot
// the network would not take back is held with the sale and taken back on the next approve press.
#include <QtGlobal>

class FrmCardMulti;

// cmdiCommit_Click.
void RunMultiCardDriver(FrmCardMulti &screen);
// Slot by slot through the KICC sign pad; 0 when every slot with a card share was approved.
qint32 MultiCardKicc(FrmCardMulti &screen);
// Slot by slot through the NICE library with one signature; 0 when every slot with a card share was approved.
qint32 MultiCardNice(FrmCardMulti &screen);
// Slot by slot through the KIS library after one signature on the KIS pad; 0 when every slot with a card share was
// approved, -1 when nothing was sent (pad error, or the screen abandoned by Esc).
qint32 MultiCardKis(FrmCardMulti &s);
// Takes back the approval stored in slot k; true when the network answered "0000" (the slot is then
// emptied), false when it refused or the request did not go out (the slot is held).
bool MultiRollBack(FrmCardMulti &screen, int k);
