/*
 * Checks how a stored receipt file becomes printer bytes and reaches the port, and how such files
 * are written and found again. Single lines are converted first, then whole files, and compared
 * with byte patterns spelled out in the rows. The sending tests then write a receipt, point
 * gsSetPrnPort at an ordinary file or a pseudo terminal, and read back what arrived. Port, barcode
 * switch and printer model are program-wide settings, so a test sets the port before it sends and
 * switches the barcode off again after use.
 */
#include <QtTest>


#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "printing/receipt_file.h"
#include "printing/receipt_sender.h"
#include "test_support.h"

namespace {
// "1B 21 20|<text>|0D0A" -> bytes: hex pieces and CP949 text in angle brackets, joined by "|".
QByteArray bytes(const QString &pattern)
{
    // For the pattern 1B 69|<a>|0D0A the loop adds two bytes from hex, then the text a, then the
    // line end. Inside angle brackets a bar is plain text, but a closing bracket would end the
    // piece early.
    QByteArray out;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern[i] == u'<') {
            qsizetype end = pattern.indexOf(u'>', i);
            out += gbToCp949(pattern.mid(i + 1, end - i - 1));
            // This leaves i on the bar after the bracket; the next turn reads an empty hex piece
            // there, adds nothing and steps over it.
            i = end + 1;
            continue;
        }
        qsizetype end = pattern.indexOf(u'|', i);
        // The last piece has no bar after it and runs to the end.
        if (end < 0) end = pattern.size();
        out += QByteArray::fromHex(pattern.mid(i, end - i).toLatin1());
        i = end + 1;
    }
    return out;
}
QByteArray file(const QStringList &lines) { return gbReceiptFileContent(lines); }
// Exactly 14 digits follow the label, the length a barcode needs.
const QString Id14 = QStringLiteral("식별번호: 24010500012307");
}

class TestReceiptSender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vktest::freshHome(); }

    void lineBytes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double on") << gsPrnDoubleOn << "1B 21 20";
        // The zero byte is part of the command; code that took the bytes for a zero-ended string
        // would lose it.
        QTest::newRow("double off keeps zero byte") << gsPrnDoubleOff << "1B 21 00";
        QTest::newRow("feed") << gsPrnFeed << "1B 64 03";
        QTest::newRow("cut") << gsPrnCut << "1B 69";
        // A line of commands ends in four bars, and each piece after four asterisks is one byte in
        // hex. What stands before the first asterisks is dropped.
        QTest::newRow("text before first mark not sent") << "abc****1B||||" << "1B";
        // Two marks in a row enclose an empty piece, which counts as 00, unlike the junk pieces in
        // the next row, which add no byte.
        QTest::newRow("empty piece reads 0") << "********41||||" << "00 41";
        QTest::newRow("junk piece sends nothing") << "****1B****ZZ****123||||" << "1B";
        // Ending bars without asterisks mean text that goes on: it is sent without a line end, so
        // the next piece lands on the same printed line.
        QTest::newRow("continued line") << "총액:||||" << "|<총액:>";
        QTest::newRow("only marks") << "||||" << "";
        QTest::newRow("marks removed anywhere") << "12||||,000||||" << "|<12,000>";
        // Only bars at the very end make a line special; here they are printed as they stand and
        // the line end is added.
        QTest::newRow("mark not at end is plain") << "a||||b" << "|<a||||b>|0D0A";
        // A row of asterisks is also an ordinary separator on receipts, so without the ending bars
        // it must not be read as commands.
        QTest::newRow("asterisks in plain line") << QString(40, u'*') << "|<" + QString(40, u'*') + ">|0D0A";
        QTest::newRow("hangul plain") << "받은금액:" << "|<받은금액:>|0D0A";
        QTest::newRow("empty plain") << "" << "0D0A";
    }
    void lineBytes()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(gbReceiptLineBytes(gbToCp949(line), 0, 0), bytes(expected));
    }

    void barcode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("onOff");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("withBarcode");
        QTest::addColumn<int>("symbology");
        QTest::newRow("code93") << Id14 << 1 << 0 << true << 0x48;
        QTest::newRow("model 4 code93") << Id14 << 1 << 4 << true << 0x48;
        // The model decides the barcode type: 5 takes the byte 49, while 0 and 4 take 48.
        QTest::newRow("model 5 code128") << Id14 << 1 << 5 << true << 0x49;
        QTest::newRow("switched off") << Id14 << 0 << 5 << false << 0;
        // With 13 or 15 characters only the text line is printed; the length has to be 14 exactly.
        QTest::newRow("13 characters") << "식별번호: 2401050001230" << 1 << 0 << false << 0;
        QTest::newRow("15 characters") << "식별번호: 240105000123077" << 1 << 0 << false << 0;
        // The colon must follow the label directly, whereas blanks around the number itself are
        // trimmed, as the next row shows.
        QTest::newRow("blank before colon") << "식별번호 : 24010500012307" << 1 << 0 << false << 0;
        QTest::newRow("blanks around trimmed") << "식별번호:  24010500012307  " << 1 << 0 << true << 0x48;
    }
    void barcode()
    {
        QFETCH(QString, line);
        QFETCH(int, onOff);
        QFETCH(int, model);
        QFETCH(bool, withBarcode);
        QFETCH(int, symbology);
        QByteArray expected = gbToCp949(line) + "\r\n";
        // The barcode comes on top of the readable line and does not replace it. The byte 0e is
        // the count of the 14 digits that follow.
        if (withBarcode)
            expected += bytes("1D 68 3C 1D 77 02 1D 48 00 1D 6B") + char(symbology) + char(0x0e)
                        + QByteArray("24010500012307\r\n");
        QCOMPARE(gbReceiptLineBytes(gbToCp949(line), qint16(onOff), qint16(model)), expected);
    }

    void wholeFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("reprint");
        QTest::addColumn<QString>("expected");
        // The reprint title doesn't depend on a first line; even an empty file gets it.
        QTest::newRow("empty file reprinted") << QStringList{} << 1 << "|<[재 발 행 영 수 증]>|0D0A";
        // Seven file lines make one printed line: only the one with 12,000 lacks the ending bars,
        // so the single line end follows it, before the command that turns double size off.
        QTest::newRow("totals line is one printed line")
            << QStringList{gsPrnDoubleOn, "총액:||||", gsPrnDoubleOff, "       3||||", gsPrnDoubleOn, "     12,000",
                           gsPrnDoubleOff}
            << 0 << "1B 21 20|<총액:>|1B 21 00|<       3>|1B 21 20|<     12,000>|0D0A|1B 21 00";
        QTest::newRow("title above first line")
            << QStringList{"[고객점수 사용내역]", gsPrnFeed, gsPrnCut} << 1
            << "|<[재 발 행 영 수 증]>|0D0A|<[고객점수 사용내역]>|0D0A|1B 64 03|1B 69";
        QTest::newRow("continued line at the end") << QStringList{"a", "b||||"} << 0 << "|<a>|0D0A|<b>";
    }
    void wholeFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, reprint);
        QFETCH(QString, expected);
        QCOMPARE(gbReceiptFileBytes(file(lines), qint16(reprint), 0, 0), bytes(expected));
    }

    void lineEndsOfOtherFiles()
    {
        // a file edited elsewhere may end lines with LF alone or lack the last line end
        QCOMPARE(gbReceiptFileBytes("a\nb\r\nc", 0, 0, 0), QByteArray("a\r\nb\r\nc\r\n"));
    }

    void sendFileToPort()
    {
        const QString home = vktest::freshHome();
        const QString out = home + "/printer.bin";
        gsSetPrnPort = out;
        giSetPrintBarcode = 1;
        // Sent on as the printer model, so the barcode is expected in the type of model 5.
        giSetPrint = 5;
        const QStringList lines{gsPrnDoubleOn, "가게", gsPrnDoubleOff, Id14, gsPrnCut};
        const QString path = gsReceiptFilePath("20240105", 123, 1);
        QCOMPARE(gsWriteReceiptFile(path, lines), QString());
        QCOMPARE(Print_FileSend(path, 1), QString());
        giSetPrintBarcode = 0;
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The conversion itself is covered by the tests above; this compares what arrived with it
        // and so checks the path through the port and the settings passed on.
        QCOMPARE(f.readAll(), gbReceiptFileBytes(file(lines), 1, 1, 5));
    }

    void sendFailuresAreReported()
    {
        const QString home = vktest::freshHome();
        vktest::MsgBoxCapture boxes;
        gsSetPrnPort = home + "/printer.bin";
        // The error is returned and also shown in a box, so the two failed sends here leave two
        // boxes.
        QCOMPARE(Print_FileSend(home + "/missing.txt", 0), "영수증 파일이 없습니다 (" + home + "/missing.txt)");
        QVERIFY(!QFileInfo::exists(gsSetPrnPort));  // nothing reached the printer
        const QString path = gsReceiptFilePath("20240105", 1, 1);
        QCOMPARE(gsWriteReceiptFile(path, {"x"}), QString());
        gsSetPrnPort = "PRN";
        QCOMPARE(Print_FileSend(path, 0), QStringLiteral("알 수 없는 포트입니다 (PRN)"));
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[1].text, QStringLiteral("알 수 없는 포트입니다 (PRN)"));
        QCOMPARE(boxes.boxes[1].title, QStringLiteral("프린트실패(영수증 인쇄)"));
        // the next print opens the port again
        gsSetPrnPort = home + "/printer.bin";
        QCOMPARE(Print_FileSend(path, 0), QString());
    }

    // A receipt file that cannot be written is told in the cashier's words, with its place.
    void unwritableReceiptFile()
    {
        // Not even the superuser can create folders or files in /proc, so both failures come about
        // under any account.
        QCOMPARE(gsWriteReceiptFile("/proc/vk-no-folder/1.txt", {"x"}), QStringLiteral("영수증 폴더를 만들 수 없습니다 (/proc/vk-no-folder)"));
        QCOMPARE(gsWriteReceiptFile("/proc/1.txt", {"x"}), QStringLiteral("영수증 파일을 저장할 수 없습니다 (/proc/1.txt)"));
    }

    void findStoredFile_data()
    {
        // A file may have been stored on either side, and the search tries both. The chit number
        // alone is not enough: the identification line and the time line must both match, or
        // another sale's receipt would be reprinted.
        QTest::addColumn<int>("writtenOnLine");
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<QString>("fileTime");
        QTest::addColumn<int>("readOnLine");
        QTest::addColumn<bool>("found");
        const QString id = "식별번호: 24010500015207", time = "Time:10:11:12";
        QTest::newRow("same side") << 1 << id << time << 1 << true;
        QTest::newRow("offline file found online") << 2 << id << time << 1 << true;
        QTest::newRow("online file found offline") << 1 << id << time << 2 << true;
        QTest::newRow("other sale under the number") << 2 << "식별번호: 24010500015291" << time << 1 << false;
        QTest::newRow("other time under the number") << 2 << id << "Time:09:00:00" << 1 << false;
    }
    void findStoredFile()
    {
        QFETCH(int, writtenOnLine);
        QFETCH(QString, fileId);
        QFETCH(QString, fileTime);
        QFETCH(int, readOnLine);
        QFETCH(bool, found);
        vktest::freshHome();
        const QString path = gsReceiptFilePath("20240105", 152, qint16(writtenOnLine));
        // The file name is the side followed by the chit number: side 1 and chit 152 give
        // 1152.txt.
        QVERIFY(path.endsWith("/VokBackup/Print/20240105/" + QString::number(writtenOnLine) + "152.txt"));
        QCOMPARE(gsWriteReceiptFile(path, {"가게", fileTime, fileId, gsPrnCut}), QString());
        const ReceiptFileCheck check{"식별번호: 24010500015207", "Time:10:11:12"};
        QCOMPARE(gsFindReceiptFile("20240105", 152, qint16(readOnLine), check), found ? path : QString());
        // No file was stored for chit 153, and the answer is an empty path.
        QCOMPARE(gsFindReceiptFile("20240105", 153, qint16(readOnLine), check), QString());
    }

    void rewriteReplacesWholeFile()
    {
        vktest::freshHome();
        const QString path = gsReceiptFilePath("20240105", 7, 1);
        // The old receipt is much longer than the new one, so writing over it without cutting it
        // off would leave old lines at the end.
        QCOMPARE(gsWriteReceiptFile(path, QStringList(30, "long old receipt line")), QString());
        QCOMPARE(gsWriteReceiptFile(path, {"새 영수증"}), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), gbToCp949("새 영수증") + "\r\n");
        // Only the receipt itself, side 1 and chit 7, may be in the folder; a working file left
        // behind would show up here.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"17.txt"});
    }

    void drawerKickThroughSerialPort()
    {
        vktest::freshHome();
        QTemporaryDir dir;
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));

        // COM2 is mapped to one end of the pseudo terminal; the test reads the other end.
        QVERIFY(SavePosSetting("gsSetPortMap", "COM2=" + pty.a));
        gsSetPrnPort = "COM2";
        // a file the caller holds open stays open and usable
        QFile own(dir.filePath("own.txt"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // Opening the drawer may close only the port it opened itself; the file held by the caller
        // has to take its 10 bytes afterwards.
        QCOMPARE(OpenDrawer(), QString());
        QVERIFY(own.isOpen());
        QCOMPARE(own.write("still open"), 10);

        QCOMPARE(pty.read(5), bytes("1B 70 00 40 50"));
    }
};

QTEST_GUILESS_MAIN(TestReceiptSender)
#include "tst_receipt_sender.moc"
