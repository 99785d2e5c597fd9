#pragma once
// Windows of other screens that the sales screen's function keys and number codes open.
#include <QList>
#include <QString>
#include <functional>

#include "records/cash_receipt.h"

// F5 on a free row: points for an earlier receipt (the window reads giCstPaddTs and gsChitIdText; giFormOk 1
// when points were given).
inline std::function<void()> gfnShowCstPaddFrm;
// Code 6000 with several merchants: their card cancellation over the sale images the screen keeps aside.
inline std::function<void()> gfnShowCardMultiCancel;
// Code 7777: a cash receipt without a sale; true (gtPanMoney filled) when one was issued or cancelled.
inline std::function<bool()> gfnShowMoneyChkOnItsOwn;
// Code 7777's receipt whose row could not be stored, taken back at the host; true when the host took it back.
inline std::function<bool(const PanMoneyRow &issued)> gfnCancelCashReceipt;
// With several merchants: true when the window completed. store gets one cash-receipt row per exchange a network
// accepted there, completed or not, as the window closes, and gives the database's failure text (empty when
// stored); after a failure the window takes back at the host what it left issued: takenBack holds those
// receipts, standing the exchanges that stay at the host without a row.
inline std::function<bool(const std::function<QString(const QList<PanMoneyRow> &rows)> &store, QList<PanMoneyRow> &takenBack,
                          QList<PanMoneyRow> &standing)>
    gfnShowMultiMon2;
