#pragma once
// A small sample shop in the program folder, for trying the program: settings with SQLite shop and terminal
// databases under the folder, the tables made by the program's own creation, a cashier (ID "1001",
// password "1234"), the shop's own row for the receipts' head and its business number in the counter's
// settings, about thirty goods with barcodes, prices and name rows, a scale-barcode code with two scale goods,
// a bundle promotion, a set, three customers (one with points, one buying on credit through a trade partner
// with a credit limit) and hot keys with a pack. The multi-merchant kind
// adds three merchants besides the shop, each with its goods, terminal ID and business number, and turns the
// sign pad on. The printer port LPT1 leads to the file LPT1.prn in the folder.
#include <QString>

#include "foundation/database.h"

// What one preparation makes. The shop database may live on a server that several counters share: a counter
// prepared on a shop that is already set up adds only itself (its settings and terminal database, and in a
// multi-merchant shop its terminal IDs).
struct ShopPreparation {
    QString shopConn;          // stored connection string of the shop database; empty: a file in the folder
    qint16 terminal = 1;       // this counter's number, 1 to 99
    bool sampleRows = true;    // false: the tables and the settings a login needs, no cashier, goods or network
    bool multiMerchant = false;
};

// Prepares the folder when it holds no settings yet. Empty text on success or when there was nothing to do,
// else why it failed.
QString gsPrepareShop(const ShopPreparation &p);
// What the prepared counter's settings say of a serial scanner, for the preparer to read: none set (a keyboard
// scanner works as it is, a serial one is set in the counter's settings), or its port and the device it leads to.
QString gsPreparedScannerNote();
// A server's shop database made walled, by the server's superuser connected to it (shopConn): every table the
// program makes, then the database, its schema, tables and functions handed to a role no one logs in as, the
// database's owner (the shop's login) left to read and write rows. Empty text on success, else why not, in Korean.
QString gsWallShop(const QString &shopConn);
// The sample shop of counter 1; a shop connection string puts the shop database there (a shared server).
QString gsPrepareSampleShop(const QString &shopConn = QString());

// The sample shop's rows (login settings, cashier, goods and their names, the shop's row, walk-in partner,
// customers and the credit customer's partner, promotions, hot keys) put into a database
// whose tables are made and empty, as a shop's office program would fill a new shop database.
void FillSampleShopRows(const DbConn &c);
