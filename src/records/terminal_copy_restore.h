#pragma once
// A sale the shop database took while the program died before the terminal's copy was committed: at the
// next online login the copy is written back from the shop's rows of this terminal (marked sent), so the
// terminal's totals and its closing count the sale.
#include <QDate>

// Restores the missing terminal copies (PanChitT, PanGodsT, PanListT, PanCardT + yymm) of the day's shop
// sales of terminal giSetPosNo. Returns how many sales were restored. A database error throws DbError.
int RestoreTerminalCopies(const QDate &day);
// The same for every day that may hold such a sale: the current and the previous month of the PC clock and,
// when the last completed restore lies further back, every month since; months up to the shop's purge
// cut-off (VokRegistry PosKemraDelYear / PosKemraDelMon) are left alone, the purge having emptied them on the
// terminal. The day of a completed run is kept in the terminal setting gsCopyRestoreDate.
int RestoreMissingTerminalCopies();
