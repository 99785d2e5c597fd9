/*
 * Turns stored receipt text into printer bytes and sends them to the configured port. A file is
 * split into lines, each line becomes text, a continued line or control bytes, and the whole
 * result is built before anything is sent. The drawer command takes the same port without a file.
 */
#include "printing/receipt_sender.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"

namespace {

const QByteArray Crlf("\r\n");
const QByteArray ContinueMark("||||");
const QByteArray ByteMark("****");

// One byte for a control value: empty reads as 0; anything but one or two hex digits sends nothing,
// so a damaged control line never puts a wrong command on the printer.
bool controlByte(const QByteArray &piece, char *out)
{
    // An empty piece gives byte 0, "1b" gives 0x1b, and "100" is refused for its length.
    if (piece.isEmpty()) { *out = 0; return true; }
    if (piece.size() > 2) return false;
    bool ok = false;
    uint v = piece.toUInt(&ok, 16);
    if (!ok) return false;
    *out = char(v);
    return true;
}

QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

QString unreadable(const QString &path)
{
    return (QFileInfo::exists(path) ? QStringLiteral("영수증 파일을 읽을 수 없습니다 (") : QStringLiteral("영수증 파일이 없습니다 ("))
        + path + u')';
}

// The file's lines without their line ends; a final line end opens no further line.
QList<QByteArray> fileLines(const QByteArray &file)
{
    // CR LF counts as one line end, and a lone CR or LF ends a line as well. Empty lines in
    // between are kept, as they feed the paper.
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = file.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (file[i] != '\r' && file[i] != '\n') continue;
        lines << file.mid(start, i - start);
        if (file[i] == '\r' && i + 1 < n && file[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << file.mid(start);
    return lines;
}

} // namespace

QByteArray gbReceiptBarcode(const QByteArray &number14, qint16 printModel)
{
    // The length is given because the last byte is zero and would be lost from a plain C string.
    QByteArray out("\x1d\x68\x3c" "\x1d\x77\x02" "\x1d\x48\x00", 9);
    out += "\x1d\x6b";
    out += char(printModel == 5 ? 0x49 : 0x48);
    // 0x0e is 14, the length of the number that follows, so number14 must be exactly that long.
    out += char(0x0e);
    out += number14;
    out += Crlf;
    return out;
}

// A line ending in |||| gets no line end of its own: it is either text that the next line
// continues or, with **** marks, control bytes. Other lines are sent with CR LF.
QByteArray gbReceiptLineBytes(const QByteArray &line, qint16 printBarcode, qint16 printModel)
{
    // "|" and "*" never occur inside a CP949 double-byte character, so the marks are found on the bytes.
    if (line.endsWith(ContinueMark)) {
        QByteArray rest = line;
        rest.replace(ContinueMark, QByteArray());
        if (rest.isEmpty()) return {};
        QList<QByteArray> parts;
        qsizetype from = 0;
        for (;;) {
            qsizetype at = rest.indexOf(ByteMark, from);
            if (at < 0) { parts << rest.mid(from); break; }
            parts << rest.mid(from, at - from);
            from = at + ByteMark.size();
        }
        if (parts.size() == 1) return parts.front();  // continued line
        QByteArray out;
        // Text before the first mark is not sent, so the loop starts at 1. ****1B****40|||| splits
        // into an empty piece, 1B and 40, and sends the two bytes 0x1b 0x40.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            char b;
            if (controlByte(parts[i], &b)) out += b;
        }
        return out;
    }
    QByteArray out = line + Crlf;
    if (printBarcode == 1) {
        static const QString label = QStringLiteral("식별번호:");
        const QString text = gsFromCp949(line);
        if (text.startsWith(label)) {
            const QString number = trimBlanks(text.mid(label.size()));
            // The barcode follows its printed text line; a number of another length is printed as
            // text only.
            if (number.size() == 14) out += gbReceiptBarcode(gbToCp949(number), printModel);
        }
    }
    return out;
}

QByteArray gbReceiptFileBytes(const QByteArray &file, qint16 reprintFlag, qint16 printBarcode, qint16 printModel)
{
    QByteArray out;
    if (reprintFlag != 0) out += gbToCp949(gsReprintTitle) + Crlf;
    for (const QByteArray &line : fileLines(file)) out += gbReceiptLineBytes(line, printBarcode, printModel);
    return out;
}

// The explicit length keeps the bytes after the zero in the middle.
QByteArray gbDrawerKick() { return QByteArray("\x1b\x70\x00\x40\x50", 5); }

// Built from the settings at each call, so a changed port or queue setting applies to the next
// send.
PortMap gtPrinterPortMap()
{
    PortMap map;
    map.paths = PortMap::parsePaths(GetPosSetting(QStringLiteral("gsSetPortMap")));
    map.cupsQueue = GetPosSetting(QStringLiteral("gsSetPrnQueue")).trimmed();
    return map;
}

namespace {

QString sendFile(const QString &filePath, qint16 reprintFlag, qint16 printBarcode, const QString &title)
{
    QString why;
    QFile f(filePath);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray file = f.readAll();
        // readAll gives no sign of a failure part way, so the error state is checked before a
        // partial receipt could be printed.
        if (f.error() == QFileDevice::NoError) {
            f.close();
            const QByteArray bytes = gbReceiptFileBytes(file, reprintFlag, printBarcode, giSetPrint);
            why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), bytes);
        } else {
            why = unreadable(filePath);
        }
    } else {
        why = unreadable(filePath);
    }
    if (!why.isEmpty()) MsgBox(why, vbOKOnly, title);
    return why;
}

} // namespace

QString Print_FileSend(const QString &filePath, qint16 reprintFlag)
{
    return sendFile(filePath, reprintFlag, giSetPrintBarcode, QStringLiteral("프린트실패(영수증 인쇄)"));
}

QString Print_FileSendM(const QString &filePath, qint16 reprintFlag)
{
    // A multi-merchant receipt is never followed by a barcode.
    return sendFile(filePath, reprintFlag, 0, QStringLiteral("프린트실패(영수증 인쇄)"));
}

// Shows no message itself, unlike the file senders; the reason goes back to the caller.
QString OpenDrawer() { return gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbDrawerKick()); }
