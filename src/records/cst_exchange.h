#pragma once
// The exchange with the central integrated-customer database over gAdoTs: the daily receive of the central
// customers and settings into the terminal's copies, and the send of the queued sale copies.
#include <QString>
#include <functional>

// What a transfer shows: the table being filled (or empty) and the progress 0..100.
using CstTransferStep = std::function<void(const QString &table, int percent)>;

// Replaces CstCodeTs (the central customers, every store's when giSetCstAll is 1, else those this store
// registered, their six totals 0) and VokRegistryTs (every central setting) in one terminal transaction.
// A failure throws DbError and leaves both copies as they were.
void ReceiveCstData(const CstTransferStep &step = {});

// Sends the queue PanChitOn / PanListOn oldest first: per header the central month tables (made sure of
// when the month changes), the central customer's totals gain the list row's amount and points, then the
// central transaction commits and only then the queued rows are deleted. A failure rolls both back, stops
// the send (the rest stays queued) and throws DbError.
void SendCstOnData(const CstTransferStep &step = {});
// The PanListOn rows (PclSel 0) of one queued header into gtPanListOn (the last one stays); their count.
qint32 ReadCstOnList(qint16 year, qint16 mon, qint16 day, qint32 chtNo);
// The central statements of the header in gtPanChitOn and, when listRows is not 0, of gtPanListOn.
void SendCstTsChit(const QString &suffix, qint32 listRows);
