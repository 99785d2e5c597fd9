#pragma once
// The customer windows the sales screen opens; set by the program's wiring.
#include <functional>

// The customer picker (frmCust): reads gsCstSerchSql, hands back giFormOk, gcHelpRetNo, gsCstSerchBarcode.
inline std::function<void()> gfnShowFrmCust;
// The manual points change window (frmCstEdit): giFormOk 1 when a change was saved.
inline std::function<void()> gfnShowCstEdit;
