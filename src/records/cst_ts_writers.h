#pragma once
// Writers of a stored sale's integrated copy (gtPanChitTs, gtPanListTs, gtCstCodeTs): centrally, into the
// terminal's queue for the central database (PanChitOn / PanListOn) or into its offline tables
// (PanChitOff / PanListOff). They are called after the sale is committed, so whatever befalls the copy the
// sale stays stored: each writer rolls its own transaction back on a failure; a central copy that fails is
// queued instead; a copy that cannot be queued either is told ("기록중 오류발생...... !") and its chit goes
// to the daily text log. They never throw.
#include <QtGlobal>

// 1: each table writer first deletes the chit's earlier copy (a sale stored again under a kept number).
inline qint16 giCstTsRewrite = 0;

// Central month tables of the work date and the central customer's totals, on gAdoTs.
void WriteCstTsChit(qint16 rewrite);
// The queue PanChitOn / PanListOn on gAdoPos.
void WriteCstOnChit(qint16 rewrite);
// The offline tables PanChitOff / PanListOff on gAdoPos.
void WriteCstOffChit(qint16 rewrite);

// The table writers: the statements of one copy, inside the caller's transaction (DbError on failure).
// Table kind 1 the On table, any other the Off table.
void WritePanChitTs();
void WritePanListTs();
void WritePanChitOnOff(qint16 kind);
void WritePanListOnOff(qint16 kind);
// The central customer gains this sale's change of its totals (those of the copy less those read at the
// choice), so sales of other stores meanwhile are kept.
void UpdateTsCstCode();
