#include "printing/receipt_print.h"

#include <QFile>
#include <exception>

#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "printing/receipt_sender.h"
#include "records/row_image.h"
#include "records/sale_header.h"

namespace {

QString describe(const std::exception &e)
{
    // The driver's words go to the log; the cashier reads in Korean what failed and that the sale is untouched.
    if (auto *db = dynamic_cast<const DbError *>(&e)) {
        const DbFailure f = DbFailure::fromError(*db, QStringLiteral("receipt"));
        const QString what = QStringLiteral("영수증을 만들지 못했습니다.");
        LogFailure(what, f);
        return gsFailureNotice(what, QStringLiteral("판매 기록은 그대로 있습니다."), f);
    }
    if (auto *ri = dynamic_cast<const RowImageError *>(&e)) return ri->text;
    return QString::fromLocal8Bit(e.what());
}

QString tell(const QString &why, const QString &title)
{
    MsgBox(why, vbOKOnly, title);
    return why;
}

// Reads the chit back when asked; the party is the context's for a sale in memory.
// False when a reload finds no chit.
bool prepare(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
             ReceiptSource &src, ReceiptParty &party)
{
    party = {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName};
    if (reload == 0) return true;
    return src.reload(date, chtNo, kind, ctx.tsState, party);
}

QString printFile(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                 ReceiptSource &src, bool multi)
{
    const QString title = multi ? QStringLiteral("프린트실패(Print_FileM)") : QStringLiteral("프린트실패(Print_File)");
    ReceiptParty party;
    QString path;
    try {
        if (!prepare(date, chtNo, kind, reload, ctx, src, party)) return {};
        if (multi && reload != 0) src.reloadCards(date, chtNo);
        path = gsReceiptFilePath(gtPanChit.PctDate, gtPanChit.PctChtNo, ctx.onLine);
        const QStringList lines = gsReceiptFileLines((multi ? gtComposeReceiptM : gtComposeReceipt)(date, chtNo, kind, party, ctx, src, false));
        const QString why = gsWriteReceiptFile(path, lines);
        if (!why.isEmpty()) throw std::runtime_error(why.toStdString());
        return {};
    } catch (const std::exception &e) {
        // an older file under this name belongs to another sale: it must not be sent for this one
        if (!path.isEmpty()) QFile::remove(path);
        return tell(describe(e), title);
    }
}

QString printKemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                  ReceiptSource &src, bool multi)
{
    const QString title = multi ? QStringLiteral("프린트실패(Print_KemraM)") : QStringLiteral("프린트실패(Print_Kemra)");
    ReceiptParty party;
    try {
        if (!prepare(date, chtNo, kind, reload, ctx, src, party)) return {};
        if (multi && reload != 0) src.reloadCards(date, chtNo);
        const QByteArray bytes = gbReceiptDirectBytes((multi ? gtComposeReceiptM : gtComposeReceipt)(date, chtNo, kind, party, ctx, src, true));
        const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), bytes);
        if (!why.isEmpty()) return tell(why, title);
        return {};
    } catch (const std::exception &e) {
        return tell(describe(e), title);
    }
}

} // namespace

QString Print_File(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                   ReceiptSource &src)
{
    return printFile(date, chtNo, kind, reload, ctx, src, false);
}

QString Print_Kemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src)
{
    return printKemra(date, chtNo, kind, reload, ctx, src, false);
}

QString Print_FileM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src)
{
    return printFile(date, chtNo, kind, reload, ctx, src, true);
}

QString Print_KemraM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                     ReceiptSource &src)
{
    return printKemra(date, chtNo, kind, reload, ctx, src, true);
}

QString gsFindSaleReceiptFile(qint16 onLine, ReceiptSource &src)
{
    const PanChitRow &h = gtPanChit;
    return gsFindReceiptFile(h.PctDate, h.PctChtNo, onLine,
                             gtReceiptFileCheck(h, src.regInt(QStringLiteral("PosChitBar1M"))));
}
