#pragma once
// Printing the receipt of a stored single-merchant sale: into its receipt file (Print_File), or straight to
// the printer port when there is no file to send (Print_Kemra). Either tells the cashier when it fails
// ("프린트실패(...)" with the reason) and returns the reason; the stored sale is never touched by a print.
#include <QString>
#include <functional>
#include <memory>

#include "printing/receipt_compose.h"

// Where a receipt is read again when its database stopped answering during the reads (the road of the source
// given first); null when there is nowhere else to ask. The receipt is told failed only after that.
using ReceiptSourceAgain = std::function<std::unique_ptr<ReceiptSource>()>;

// Composes the receipt and writes the sale's receipt file whole. reload != 0 reads the chit back first
// (a chit that is not found writes nothing and says nothing). A composition that fails leaves no receipt
// file of this name behind, so the caller's look-up takes the direct road instead of sending a stale file.
QString Print_File(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                   ReceiptSource &src, const ReceiptSourceAgain &again = {});
QString Print_File(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx);

// Composes the same receipt for the port and sends it once it is complete.
QString Print_Kemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src, const ReceiptSourceAgain &again = {});
QString Print_Kemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx);

// The same for a sale whose card part was approved per merchant; a reload also reads its card rows back.
QString Print_FileM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src, const ReceiptSourceAgain &again = {});
QString Print_FileM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx);
QString Print_KemraM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                     ReceiptSource &src, const ReceiptSourceAgain &again = {});
QString Print_KemraM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx);

// The stored receipt file of the sale now in gtPanChit (see gsFindReceiptFile), empty when there is none.
QString gsFindSaleReceiptFile(qint16 onLine, ReceiptSource &src);
