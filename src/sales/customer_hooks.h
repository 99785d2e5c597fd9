#pragma once
// The customer windows the sales screen opens; set by the program's wiring.
#include <functional>

// The customer picker (frmCust): reads gsCstSerchSql, hands back giFormOk, gcHelpRetNo, gsCstSerchBarcode.
inline std::function<void()> gfnShowFrmCust;
// The manual points change window (frmCstEdit): giFormOk 1 when a change was saved.
inline std::function<void()> gfnShowCstEdit;
// The loyalty member window (CstOneMoaFrm): writes the member state when the cashier confirms one.
inline std::function<void()> gfnShowCstOneMoa;
// The receipt points window (CstPaddFrm) with the sales screen's opening steps; true when points were saved.
inline std::function<bool()> gfnShowCstPadd;
// The loyalty member of the local customer just chosen (gtCstCode), then shown on the sales screen.
inline std::function<void()> gfnOneMoaCustomerLookup;
