#pragma once
// Program-wide values of the goods windows: the goods picker's hand-backs to the sales screen, the values
// the new-goods window exchanges with the web price search, and the windows of other subsystems that the
// goods windows open (hooks, set by the program's wiring; unset they show the not-available notice).
#include <QString>
#include <functional>

#include "foundation/currency.h"
#include "foundation/help_protocol.h"

// Goods picker (frmGdsHelp) hand-backs.
inline QString gsGdsHelpCode;     // code of the row taken in the picker's own list
inline qint16 giGdsHelpKind = 0;  // 0 none, 1 name look-up, 2 barcode look-up, 3 partner, 4 customer
inline QString gsGdsHelpText;     // the text handed on
inline qint16 giTrsPriceSelect = 0; // price level after a partner was taken (index of the sales screen's list)

// New goods <-> web price search.
inline qint16 giXgsGubun = 0;
inline QString gsXgsBarCode;
inline Currency gcXgsMeip;
inline Currency gcXgsDanga;
inline QString gsXgsName;
inline QString gsXgsKyg;

// Terminal setting: base address of the web price service ("http://host/"); empty = no web search.
inline const QString kPriceWebSetting = QStringLiteral("gsSetPriceWeb");

// Look-up windows of other subsystems, shown modally; each clears giHelpOpening at its load and leaves
// giFormOk with its results in the shared look-up values.
inline std::function<void()> gfnShowTrsHelpFrm; // trade partners: gcHelpNo, gcHelpKey, gsHelpTrsSel
inline std::function<void()> gfnShowCstHelpFrm; // customers: gsHelpCstBarcode, gcHelpNo, gcHelpKey
inline std::function<void()> gfnShowExtHelpFrm; // other codes of kind giHelpEcdIO: gcHelpNo, gcHelpKey
inline std::function<void()> gfnShowKeyPadAllFrm; // on-screen keypad: giKeyPadOk, gcKeyPadGum, gsKeyPadText
