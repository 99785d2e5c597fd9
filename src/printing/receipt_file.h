#pragma once
// The text copy of every sale's receipt: VokBackup/Print/<yyyymmdd>/<online flag><chit>.txt under the
// program folder, CP949 lines ending CR LF.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The day folder of a sale date (yyyymmdd).
QString gsReceiptDayFolder(const QString &date);
// The file of a chit as named with the online flag onLine (1 online, 2 offline).
QString gsReceiptFilePath(const QString &date, qint32 chtNo, qint16 onLine);

// What the receipt of one stored sale must show, to tell it from another chit's file of the same name.
struct ReceiptFileCheck {
    QString idLine;    // "식별번호: " and the 14-character identification number
    QString timeLine;  // "Time:" and the writing time hh:mm:ss
};

// The stored receipt file of a chit, for sending or reprinting; empty when there is none.
// The file named with the current online flag comes first. A receipt written while the terminal was on the
// other side is taken too, but only when it shows this sale's identification and writing time: an offline
// chit number may belong to another sale once offline sales have been moved to the shop database.
QString gsFindReceiptFile(const QString &date, qint32 chtNo, qint16 onLine, const ReceiptFileCheck &check);

// Writes the receipt lines (CP949, CR LF after each) to path, making the folders it needs. The lines go to a
// temporary file that replaces the old one only once it is complete, so a half-written receipt never
// stands under the receipt's name. Empty text on success, else why it failed.
QString gsWriteReceiptFile(const QString &path, const QStringList &lines);
// The CP949 bytes of the lines as the file holds them.
QByteArray gbReceiptFileContent(const QStringList &lines);
