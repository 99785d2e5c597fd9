#pragma once
// The NICE road of the second multi-merchant cash-receipt window (frmMultiMon2) over its boxes as plain
// values: the window copies its boxes in, runs, copies them back and keeps the NiceMonSlots while it is open.
#include <QString>
#include <array>
#include <functional>

#include "multimerchant/cashreceipt/nice_multi_mon.h"

struct NiceMon2Boxes {
    std::array<QString, 5> txtMultiGum;  // each merchant's typed amount, "," allowed
    std::array<QString, 5> txtCmitNo;    // each slot's approval number
    std::array<QString, 5> lblGabu;      // "OK" / "ERR"
    QString txtiDate;                    // approval date; written after each issued slot
    QString txtiCard;                    // the customer's number as typed
    bool chkSaup = false;                // business receipt
};

// The slot's amount read as one whole number ("," removed, a leading "-" allowed); false when it is not.
bool NiceMon2Amount(const QString &text, Currency &out);
// Which run F1 asks for by slot 0's amount: 10 or more issues, -10 or less cancels, anything between is
// refused before any exchange ("승인금액이 적습니다." / "승인금액오류").
enum class NiceMon2Choice { Issue, Cancel, Refused };
NiceMon2Choice gNiceMon2Choice(const QString &slot0Amount);

// setSlot records slot k in the window's result record (SetMultiMonSlot) after each approval; it reads the
// boxes as they stand then. Every exchange the network accepted, the undo's included, is in s.accepted for
// the window's PanMoney rows (WriteMultiMonExchanges). An amount box that does not read as one number stops
// the run before any exchange with "승인금액오류" and 9999.
qint32 fiCmitNiceMon2(NiceMon2Boxes &b, NiceMonSlots &s, const std::function<void(qint16 k)> &setSlot);
qint32 fiCancelNiceMon2(NiceMon2Boxes &b, NiceMonSlots &s, const std::function<void(qint16 k)> &setSlot);
// Every slot the window's runs left issued, cancelled at the network by its own approval (the window is left
// without the receipts it meant to issue); false when one of them still stands. The cancellations are in
// s.accepted.
bool NiceMon2TakeBack(NiceMon2Boxes &b, NiceMonSlots &s);
