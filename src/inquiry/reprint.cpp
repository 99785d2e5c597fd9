/*
 * Prints the receipt of a stored sale again. storedReceipt looks for the receipt file, and
 * ReprintChit sends that file or has the receipt composed from the database when there is none.
 * Printing works on shared global images of the customer and the held sale, so these are copied
 * beforehand and put back at the end, which keeps a sale in progress intact.
 */
#include "inquiry/reprint.h"

#include <QFile>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "schema/table_creation.h"

namespace {

// The stored file of the chit: the one named with the current online flag, else one written on the other
// side that shows this chit's identification and time.
QString storedReceipt(const QString &date, qint32 chtNo)
{
    const QString own = gsReceiptFilePath(date, chtNo, giOnLine);
    if (QFile::exists(own)) return own;
    // The month table goes by yymm, cut from the yyyymmdd date: "20240315" gives 2403.
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), qint16(gcVal(date.mid(2, 4)).toLong()));
    if (table.isEmpty() || !gAdoMain) return QString();
    try {
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From %1 Where PctDate=? And PctChtNo=?").arg(table), {date, chtNo})) == 0)
            return QString();
        rs->moveFirst();
        PanChitRow h;
        h.fromRow(*rs);
        CloseRs(rs);
        // The header was read only for this check: the search compares a candidate file with the
        // chit's own data, so a file that merely shares the number is not taken for it.
        return gsFindReceiptFile(date, chtNo, giOnLine, gtReceiptFileCheck(h, glRegInt(QStringLiteral("PosChitBar1M"))));
    } catch (const DbError &) {
        // A failed read counts as "no file", so ReprintChit goes on to compose the receipt instead
        // of stopping.
        return QString();
    }
}

} // namespace

void ReprintChit(const QString &date, qint32 chtNo, qint16 kind)
{
    if (chtNo == 0 || date.isEmpty()) return;
    // Full copies, not references: the print routines write into these globals, and a reference
    // would follow the change.
    const CstCodeRow keepCst = gtCstCode;
    const WatChitRow keepHead = gtWatChitT;
    const WatGodsLines keepLines = gtWatGodsT;
    const QString path = storedReceipt(date, chtNo);
    if (!path.isEmpty()) {
        Print_FileSend(path, 1);
    } else {
        Print_Kemra(date, chtNo, kind, 1, ReceiptContext::current());
    }
    gtCstCode = keepCst;
    gtWatChitT = keepHead;
    gtWatGodsT = keepLines;
}
