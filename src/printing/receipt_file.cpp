/*
 * Names, finds and writes the text copies of receipts. Writing encodes the lines as CP949 with CR
 * LF, and the search decodes and splits them the same way, so both sides must change together.
 */
#include "printing/receipt_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"

QString gsReceiptDayFolder(const QString &date)
{
    return ProgramFolder::file(QStringLiteral("VokBackup/Print/") + date);
}

QString gsReceiptFilePath(const QString &date, qint32 chtNo, qint16 onLine)
{
    // Flag 1 and chit 57 give 157.txt.
    return gsReceiptDayFolder(date) + u'/' + QString::number(onLine) + QString::number(chtNo)
           + QStringLiteral(".txt");
}

namespace {

bool fileShowsSale(const QString &path, const ReceiptFileCheck &check)
{
    // A file ending in CR LF splits into a last empty line, so an empty check line would match any
    // receipt.
    if (check.idLine.isEmpty() || check.timeLine.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = gsFromCp949(f.readAll()).split(QStringLiteral("\r\n"));
    return lines.contains(check.idLine) && lines.contains(check.timeLine);
}

} // namespace

QString gsFindReceiptFile(const QString &date, qint32 chtNo, qint16 onLine, const ReceiptFileCheck &check)
{
    const QString own = gsReceiptFilePath(date, chtNo, onLine);
    if (QFileInfo::exists(own)) return own;
    // Any flag other than 1 looks for the online file here.
    const QString other = gsReceiptFilePath(date, chtNo, onLine == 1 ? 2 : 1);
    if (QFileInfo::exists(other) && fileShowsSale(other, check)) return other;
    return {};
}

QByteArray gbReceiptFileContent(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += gbToCp949(line);
        out += "\r\n";
    }
    return out;
}

QString gsWriteReceiptFile(const QString &path, const QStringList &lines)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("영수증 폴더를 만들 수 없습니다 (") + folder + u')';
    const QString unwritten = QStringLiteral("영수증 파일을 저장할 수 없습니다 (") + path + u')';
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return unwritten;
    const QByteArray bytes = gbReceiptFileContent(lines);
    // A short write is dropped before commit, which leaves an earlier file under this name as it
    // was.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return unwritten;
    }
    if (!f.commit()) return unwritten;
    return {};
}
