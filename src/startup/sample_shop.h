#pragma once
// A small sample shop in the program folder, for trying the program: settings with SQLite shop and terminal
// databases under the folder, the tables made by the program's own creation, a cashier (ID "1001",
// password "1234"), the shop's own row for the receipts' head, about thirty goods with barcodes, prices and
// name rows, a scale-barcode code, a bundle promotion and a set. The printer port LPT1 leads to the file
// LPT1.prn in the folder.
#include <QString>

// Prepares the sample when the folder holds no settings yet. Empty text on success or when there was
// nothing to do, else why it failed. A shop connection string puts the shop database there (a shared
// server) instead of a file in the folder.
QString gsPrepareSampleShop(const QString &shopConn = QString());
