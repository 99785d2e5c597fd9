#pragma once
// Marks on stored chits that move no money: the integrated-points send's status and member code, and the
// cashier's chits closed by the shift's closing.
#include <QList>

#include "foundation/currency.h"
#include "records/sale_header.h"

// The status (PctSss1) of the sale's rows on both connections, shop chit h and terminal copy t of month yymm, with
// the member code (head, tail) on its payment and goods rows when withMember; in one transaction each (one when
// they share a database). Throws DbError, nothing written.
void WriteOneMoaStatus(const PanChitRow &h, const PanChitRow &t, qint16 yymm, qint16 status, bool withMember, qint32 head, qint32 tail);
// Inside the closing's transaction on gAdoPos: the cashier's terminal chits and payment rows of those months are
// marked closed. Throws DbError.
void MarkCashierChitsClosed(const QList<qint16> &months, Currency psnKey);
