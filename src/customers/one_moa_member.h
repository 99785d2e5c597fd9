#pragma once
// Looking up the loyalty member of the sale at the service, and forgetting it.
#include <QString>

#include "customers/one_moa_state.h"

struct CstCodeRow;

// Keeps the number and, from the reply's records (the last one wins), the member's code, name and usable
// points; a reply without records or no reply keeps the member held before. Shows nothing.
void ReadCstOneMoa(const QString &number);
// No member: number, code and name empty, long flag and points 0.
void ClearOneMoaState();
// The member of a chosen local customer: none for a customer without barcode; else looked up by the mobile
// number, failing that the telephone, when it begins "010"; with neither the member stays. Nothing while the
// service is off.
void OneMoaCustomerLookup(const CstCodeRow &customer);
