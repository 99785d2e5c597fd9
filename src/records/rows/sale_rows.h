#pragma once
// Beneath the door (records/books.h): only records/ includes this. Storing a finished sale: the shop writer
// (monthly tables through gAdoMain) and the terminal writer ("T" tables through gAdoPos), and the sequence that
// runs both in one transaction per database.
#include <QString>

// Stores the current sale into PanChit, PanList, PanCard and PanGods of the work month on gAdoMain,
// writes the customer's totals and removes the held sale it was recalled from.
// callerHoldsTrans non-zero: the caller has begun the transaction on gAdoMain and ends it.
// kind 0: a sale from the screens (vouchers added to the cash part, held sale removed); 1: a record
// written without those two adjustments. Returns "" or the error text (also in gsPanChtErr); on failure
// gtPanChit and gtPanGods are back as they were at the call.
QString gsPanChitInsert(qint16 callerHoldsTrans, qint16 kind);
// Stores the terminal copy of the sale (as gsPanChitInsert left it) into the "T" tables on gAdoPos and
// removes the stored held sale and delivery order it came from. Must run after gsPanChitInsert. The copy keeps
// the sale's number (the shop writer takes one the copies leave free) unless a copy holds it by then.
QString gsPanChitTInsert(qint16 callerHoldsTrans);

// The whole save of a finished sale as its callers run it: a transaction on gAdoMain and one on gAdoPos
// (one when they are the same connection), the shop writer, the terminal writer, then commit shop first
// and terminal second; after a failure both are rolled back and every image of the sale (header, lines,
// list, card rows, customer) is put back as it was. Returns "" or the error text.
// When the terminal commit fails after the shop commit, the terminal copy is written once more on its
// own; failing that, the sale is held as shop-stored (the images keep it) and the error returned: saving
// the same sale again writes only its terminal copy.
QString gsPanChitStore(qint16 kind);
