#pragma once
// The customer windows the sales screen opens; set by the program's wiring.
#include <functional>

// The customer picker (frmCust): reads gsCstSerchSql, hands back giFormOk, gcHelpRetNo, gsCstSerchBarcode.
inline std::function<void()> gfnShowFrmCust;
// The manual points change window (frmCstEdit): giFormOk 1 when a change was saved.
inline std::function<void()> gfnShowCstEdit;

// The integrated-customer link: the settings read into giTsState 0 or 1, the central connection opened
// (giTsState 2) and closed, the queued copies sent and the central customers received.
inline std::function<void()> gfnReadTsServer;
inline std::function<void()> gfnOpenTsConnection;
inline std::function<void()> gfnCloseTsConnection;
inline std::function<void()> gfnShowCstSend;
inline std::function<void()> gfnShowCstReceive;
// The loyalty member window (CstOneMoaFrm): writes the member state when the cashier confirms one.
inline std::function<void()> gfnShowCstOneMoa;
// The loyalty member of the local customer just chosen (gtCstCode), then shown on the sales screen.
inline std::function<void()> gfnOneMoaCustomerLookup;
