#pragma once
// A small sample shop in the program folder, for trying the program: settings with SQLite shop and terminal
// databases under the folder, the tables made by the program's own creation, a cashier (ID "1001",
// password "1234"), about thirty goods with barcodes and prices, a scale-barcode code, a bundle promotion
// and a set.
#include <QString>

// Prepares the sample when the folder holds no settings yet. Empty text on success or when there was
// nothing to do, else why it failed. A shop connection string puts the shop database there (a shared
// server) instead of a file in the folder.
QString gsPrepareSampleShop(const QString &shopConn = QString());

#include "foundation/database.h"
// The sample shop's rows (cashier, goods, walk-in partner, promotions, shop settings) put into a database
// whose tables are made and empty, as a shop's office program would fill a new shop database.
void FillSampleShopRows(const DbConn &c);
