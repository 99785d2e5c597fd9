#pragma once
// Parking the sale on the sales screen as a held chit (PgDn) or a delivery chit (code 4444), and putting a
// parked chit back on the screen. The sequences work on the screen through HeldSaleScreen.
#include <QString>
#include <QStringList>
#include <functional>

#include "held/held_screen.h"

class SpreadGrid;

// Captures of the screen into the parked-sale records, header first (the lines take its number).
void SetWatChitT(HeldSaleScreen &s);
void SetWatGodsT(HeldSaleScreen &s);
void SetWatGodsTSpeed(HeldSaleScreen &s);
void SetBdlChit(HeldSaleScreen &s);
void SetBdlGods(HeldSaleScreen &s);
void SetBdlGodsSpeed(HeldSaleScreen &s);

// Row text of a grid row: every cell trimmed and followed by ";", or "" for a row without goods.
// A ";" inside a cell is stored as ","; a row too long for its column loses the end of its name, never
// a number, so the fast recall always gets every cell back in its own column.
QString gsHeldRowText(SpreadGrid *grid, int row);

// The park sequences of PgDn and of the code 4444 (each recalls instead on a grid without goods).
void SaveWatChit(HeldSaleScreen &s);
void SaveBdlChit(HeldSaleScreen &s);
// The recall sequences: the list window, then the picked chit back on the screen.
void RecallWatChit(HeldSaleScreen &s);
void RecallBdlChit(HeldSaleScreen &s);
// Put the chit in the parked-sale records on the screen: slow (through the grid's key handling) or fast
// (row texts written back into the cells).
void ShowWatChit(HeldSaleScreen &s);
void ShowWatChitSpeed(HeldSaleScreen &s);
void ShowBdlChit(HeldSaleScreen &s);
void ShowBdlChitSpeed(HeldSaleScreen &s);
