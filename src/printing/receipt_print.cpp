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

// What one composition came to: nothing when it was made, else why not and whether the database's link was
// lost on the way (the receipt is then read again elsewhere).
struct Made {
    QString why;
    bool linkLost = false;
};

Made failed(const std::exception &e)
{
    // The driver's words go to the log; the cashier reads in Korean what failed and that the sale is untouched.
    if (auto *db = dynamic_cast<const DbError *>(&e)) {
        const DbFailure f = DbFailure::fromError(*db, QStringLiteral("receipt"));
        const QString what = QStringLiteral("영수증을 만들지 못했습니다.");
        LogFailure(what, f);
        return {gsFailureNotice(what, QStringLiteral("판매 기록은 그대로 있습니다."), f), gbLinkLost(f)};
    }
    if (auto *ri = dynamic_cast<const RowImageError *>(&e)) return {ri->text};
    return {gsExceptionCause(e, QStringLiteral("영수증을 만들지 못했습니다."))};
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

Made makeFile(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx, ReceiptSource &src,
              bool multi)
{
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
        return failed(e);
    }
}

// The bytes for the port, composed whole before anything is sent.
Made makeDirect(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx, ReceiptSource &src,
                bool multi, QByteArray &bytes)
{
    ReceiptParty party;
    try {
        if (!prepare(date, chtNo, kind, reload, ctx, src, party)) return {};
        if (multi && reload != 0) src.reloadCards(date, chtNo);
        bytes = gbReceiptDirectBytes((multi ? gtComposeReceiptM : gtComposeReceipt)(date, chtNo, kind, party, ctx, src, true));
        return {};
    } catch (const std::exception &e) {
        bytes.clear();
        return failed(e);
    }
}

// The titles say in Korean which receipt work failed.
QString fileTitle() { return QStringLiteral("프린트실패(영수증 파일)"); }
QString printTitle() { return QStringLiteral("프린트실패(영수증 인쇄)"); }

// A composition whose database stopped answering is made once more from where `again` reads it.
template <typename Make>
Made withAgain(Make make, ReceiptSource &src, const ReceiptSourceAgain &again)
{
    Made m = make(src);
    if (!m.linkLost || !again) return m;
    const std::unique_ptr<ReceiptSource> other = again();
    return other ? make(*other) : m;
}

QString printFile(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                  ReceiptSource &src, bool multi, const ReceiptSourceAgain &again)
{
    const Made m = withAgain([&](ReceiptSource &s) { return makeFile(date, chtNo, kind, reload, ctx, s, multi); }, src, again);
    return m.why.isEmpty() ? QString() : tell(m.why, fileTitle());
}

QString printKemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                   ReceiptSource &src, bool multi, const ReceiptSourceAgain &again)
{
    QByteArray bytes;
    const Made m = withAgain([&](ReceiptSource &s) { return makeDirect(date, chtNo, kind, reload, ctx, s, multi, bytes); }, src, again);
    if (!m.why.isEmpty()) return tell(m.why, printTitle());
    if (bytes.isEmpty()) return {};
    const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), bytes);
    if (!why.isEmpty()) return tell(why, printTitle());
    return {};
}

} // namespace

QString Print_File(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                   ReceiptSource &src, const ReceiptSourceAgain &again)
{
    return printFile(date, chtNo, kind, reload, ctx, src, false, again);
}

QString Print_Kemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src, const ReceiptSourceAgain &again)
{
    return printKemra(date, chtNo, kind, reload, ctx, src, false, again);
}

QString Print_FileM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                    ReceiptSource &src, const ReceiptSourceAgain &again)
{
    return printFile(date, chtNo, kind, reload, ctx, src, true, again);
}

QString Print_KemraM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx,
                     ReceiptSource &src, const ReceiptSourceAgain &again)
{
    return printKemra(date, chtNo, kind, reload, ctx, src, true, again);
}

QString gsFindSaleReceiptFile(qint16 onLine, ReceiptSource &src)
{
    const PanChitRow &h = gtPanChit;
    return gsFindReceiptFile(h.PctDate, h.PctChtNo, onLine,
                             gtReceiptFileCheck(h, src.regInt(QStringLiteral("PosChitBar1M"))));
}
