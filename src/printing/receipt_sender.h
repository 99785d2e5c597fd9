#pragma once
// Turning a receipt file into printer bytes and sending it to the receipt printer's port.
// A receipt file holds CP949 lines ending CR LF of three kinds:
//  - control line: ends "||||" and holds "****": the hex values between the "****" are sent as bytes;
//  - continued line: ends "||||" without "****": its text is sent with no line end;
//  - plain line: sent as it stands, then CR LF; an identification line may be followed by its barcode.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "platform/printer_port.h"

// The control lines the composers write.
inline const QString gsPrnDoubleOn = QStringLiteral("****1B****21****20||||");  // ESC ! 32
inline const QString gsPrnDoubleOff = QStringLiteral("****1B****21****0||||");  // ESC ! 0
inline const QString gsPrnFeed = QStringLiteral("****1B****64****3||||");       // ESC d 3
inline const QString gsPrnCut = QStringLiteral("****1B****69||||");             // ESC i
inline const QString gsPrnContinue = QStringLiteral("||||");

inline const QString gsReprintTitle = QStringLiteral("[재 발 행 영 수 증]");

// 1 = print a receipt's identification number as a barcode. Kept in the terminal's settings store under
// "giSetPrintBarcode" but read by the sales screen when it loads, not with the other settings.
inline qint16 giSetPrintBarcode = 0;

// The printer bytes of one file line (without its CR LF).
QByteArray gbReceiptLineBytes(const QByteArray &line, qint16 printBarcode, qint16 printModel);
// The printer bytes of a whole receipt file; a non-zero reprint flag puts the reprint title on top.
QByteArray gbReceiptFileBytes(const QByteArray &file, qint16 reprintFlag, qint16 printBarcode, qint16 printModel);
// The barcode commands that follow an identification line: height, width, no text, then the 14 characters.
QByteArray gbReceiptBarcode(const QByteArray &number14, qint16 printModel);

// The drawer kick: ESC p 0, 64, 80.
QByteArray gbDrawerKick();

// Where the terminal's port names lead: per-terminal settings "gsSetPortMap" ("COM1=/dev/ttyUSB0;LPT1=...")
// and "gsSetPrnQueue" (a CUPS raw queue), read at the point of use.
PortMap gtPrinterPortMap();

// Sends the receipt file at path to the port of gsSetPrnPort. The file is read whole before the port
// is opened, so the printer never receives half a receipt because the file could not be read.
// Empty text on success; otherwise the cashier is told ("프린트실패(영수증 인쇄)") and the reason returned.
QString Print_FileSend(const QString &filePath, qint16 reprintFlag);
// The same for a multi-merchant receipt file: its identification line is sent as text only.
QString Print_FileSendM(const QString &filePath, qint16 reprintFlag);

// Opens the cash drawer through the receipt printer's port. Only that port is opened and closed.
// Empty text on success, otherwise why it failed.
QString OpenDrawer();
