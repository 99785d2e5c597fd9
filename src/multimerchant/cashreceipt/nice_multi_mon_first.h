#pragma once
// The NICE road of frmMultiMon: its slots and boxes handed to the shared NICE runs, its records kept.
#include "multimerchant/cashreceipt/nice_multi_mon.h"
#include "records/sale_payments.h"

class frmMultiMon;

// What the window's NICE runs leave, kept while the window is open.
struct NiceMultiMonKept {
    NiceMonSlots run;
    bool taken = false;  // the sale's slot rows as they were before the window's first run
    PanCardRows before;
    bool succeeded = false;  // a run ended with 0: settlement stores the slots
    bool closed = false;
};

// The NICE dispatch: 10 or more issues, -10 or less cancels. On 0 the sale's cash receipt is marked issued
// and the slots' rows are settlement's to store; otherwise the mark is taken off and the window stays open.
qint32 NiceMoneyCmit(frmMultiMon &w, Currency gum);
qint32 fiCmitNiceMon(frmMultiMon &w);
qint32 fiCancelNiceMon(frmMultiMon &w);
// When the window closes: every accepted exchange that settlement does not store gets a PanMoney row of its
// own; without a successful run the sale's slot rows and cash receipt are given back as they were.
void NiceMultiMonClose(frmMultiMon &w);
