#pragma once
// The customer look-up (CstHelpFrm), shown modally on the shared look-up values: customers searched by
// gsHelpText in their name or barcode. Taking one with a number and key sets gsHelpCstBarcode, gcHelpNo,
// gcHelpKey and giFormOk 1.
void ShowCstHelpFrm();
