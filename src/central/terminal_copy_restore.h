#pragma once
// A sale the shop database took while the program died before the terminal's copy was committed: at the
// next online start the copy is written back from the shop's rows of this terminal and day (marked sent),
// so the terminal's totals and its closing count the sale.
#include <QDate>

// Restores the missing terminal copies (PanChitT, PanGodsT, PanListT, PanCardT + yymm) of the day's shop
// sales of terminal giSetPosNo. Returns how many sales were restored. A database error throws DbError.
int RestoreTerminalCopies(const QDate &day);
