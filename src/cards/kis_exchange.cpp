/*
 * Runs one card approval or cancellation, through a terminal control or through a library, as
 * giSetVanDan says. The terminal route fills numbered properties, makes one call and copies the
 * answer into gtCardCmit and the screen itself. The library route builds a fixed-width request,
 * has the customer sign if wanted, sends text and image together and leaves the reply to the
 * shared reader. A failing return on either route ends in failed(). The counter is stepped before
 * the request is built, because request and pad text must carry the same value. The text builders
 * at the end also serve the multi-card run.
 */
#include "cards/kis_exchange.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/van_messages.h"
#include "devices/display_mirror.h"
#include "foundation/card_mask.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_payments.h"

namespace {

constexpr qsizetype kReplyBytes = 253;

// Fits bytes to a width from the right: 1234 in 8 becomes 00001234, and longer input keeps its
// last bytes.
QByteArray right(const QByteArray &b, int width, char pad)
{
    return b.size() >= width ? b.right(width) : QByteArray(width - b.size(), pad) + b;
}
// The counterpart for left-aligned fields: longer input keeps its first bytes. Both count bytes,
// so text is converted to CP949 before it comes here.
QByteArray left(const QByteArray &b, int width, char pad)
{
    return b.size() >= width ? b.left(width) : b + QByteArray(width - b.size(), pad);
}

QString amountOf(const CardScreen &s) { return gsStripChar(s.txtiGum->text(), QStringLiteral(",")); }

// Failure step: the driver then clears the approval or puts the kept one back.
qint16 failed(qint32 libraryReturn, qint16 mode)
{
    // A failed cancellation clears the record here; a failed approval leaves that to the driver.
    if (mode == 1) ClearCardCmit();
    // 98 means the library's own cancellation failed as well, so the customer may stay charged.
    // The terminal route passes -1 and gets the plain message.
    if (libraryReturn == 98)
        MsgBox(QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다."), vbCritical,
               QStringLiteral("카드사 전화요망!!"));
    else
        MsgBox(QStringLiteral("* 승인을 다시 하세요 !"), vbInformation, QStringLiteral("카드 재승인요청"));
    return kCardToldFailure;
}

QString member(KisPosOcxControl &c, int n) { return gsVal(c.property(n).toString()); }

qint16 terminalPath(CardScreen &s, qint16 mode)
{
    const bool cancel = mode == 1;
    s.fraSign->show();
    gtPanList.PclSss2 = 1;
    KisPosOcxControl &cat = kisPosOcx();
    cat.call(2);
    const QString portText = gsSetPrnPort.trimmed();
    // An amount shown as 12,000 goes out as 00012000.
    const QString amount8 = QString::fromLatin1(right(gbToCp949(amountOf(s)), 8, '0'));
    cat.setProperty(4, QStringLiteral("CATUPLOAD"));
    cat.setProperty(68, portText.right(1));
    cat.setProperty(69, qint16(9600));
    cat.setProperty(5, cancel ? QStringLiteral("D2") : QStringLiteral("D1"));
    cat.setProperty(11, amount8);
    cat.setProperty(10, QString::fromLatin1(right(gbToCp949(s.txtiHalbu->text()), 2, '0')));
    // A cancellation names the approval it takes back, by date and number, blank-filled to 6 and
    // 8.
    if (cancel) {
        cat.setProperty(14, QString::fromLatin1(left(gbToCp949(s.txtiDate->text()), 6, ' ')));
        cat.setProperty(15, QString::fromLatin1(left(gbToCp949(s.txtiNo->text()), 8, ' ')));
    }
    for (int n : {67, 86, 89}) cat.setProperty(n, QStringLiteral("N"));
    // The flag raised here is set to 2 after the call, whatever the outcome.
    if (s.miSignBig == 1) {
        giDispSignPlease = 1;
    } else {
        cat.setProperty(24, QStringLiteral("Y"));
        cat.setProperty(22, QStringLiteral("NC"));
        cat.setProperty(16, qint16(0));
    }
    LogCardRequest(QStringLiteral("KIS_Approval") + (cancel ? QStringLiteral(" : (-)") : QStringLiteral(" : ")) + amount8, 0, s.asked(), {});
    // Lets the frame be painted before call 3, whose result is read directly afterwards.
    QCoreApplication::processEvents();
    cat.call(3);
    LogCardReply(QStringLiteral("KIS_Approval_OutRet"), 1);
    s.fraSign->hide();
    giDispSignPlease = 2;
    const QVariant result = cat.property(36);
    // toInt gives 0 for text that is no number, the same as an approval's code, so isNumber has to
    // be tested as well.
    bool isNumber = false;
    const int code = result.toString().trimmed().toInt(&isNumber);
    // A control that answered nothing has not approved.
    if (!isNumber || code != 0) {
        LogCardReply(QStringLiteral("KIS_Approval_OutRet_Err"), 2);
        return failed(-1, mode);
    }
    LogCardReply(QStringLiteral("KIS_Approval_OutRet_Ok"), 2);
    CardCmitRec &c = gtCardCmit;
    s.lblCardName->clear();
    c.gsCmitBalName = member(cat, 45);
    // The zeros in front keep four characters: 31 becomes 0031, no digits give 0000.
    c.gsCmitMeipCode = (QStringLiteral("0000") + gsDigitsOnly(cat.property(41).toString(), 0)).right(4);
    s.lblMeipCode->setText(c.gsCmitMeipCode);
    c.gsCmitCardName = member(cat, 42);
    s.lblMeipName->setText(c.gsCmitCardName);
    // Only the masked number is kept, whatever the terminal hands back.
    c.gsCmitCardNo = gsMaskCardNoFit(member(cat, 75), 16);
    // Taken from the card box, not the terminal: with a 16-digit number and a separator in front,
    // these are the four characters after the separator. Shorter text gives an empty value.
    c.gsCmitValid = s.txtiCard->text().trimmed().mid(17, 4);
    c.gcCmitGum = gcVal(cat.property(72).toString());
    // 3 becomes 003, then 03, and is stored as 3; an empty answer is stored as 0.
    c.giCmitHalbu = qint16(gcVal((QStringLiteral("00") + cat.property(71).toString()).right(2)).wholeTrunc());
    c.gsCmitNo = member(cat, 43);
    s.txtiNo->setText(c.gsCmitNo);
    // Six characters, the width a later cancellation sends as its date.
    c.gsCmitDate = member(cat, 38).left(6);
    s.txtiDate->setText(c.gsCmitDate);
    c.gsCmitGaM = member(cat, 46);
    s.lblGaM->setText(c.gsCmitGaM);
    return kCardDone;
}

// The signature image lives only for one exchange.
struct ImageGone {
    // Runs on every way out of libraryPath, a throw included. Removing a file that is not there
    // does no harm.
    ~ImageGone() { QFile::remove(KisSignImage()); }
};

// Asks the customer to sign and waits for the pad's event (handled by the screen) or the time limit.
void padHandshake(CardScreen &s, qint16 mode, const KisRequestValues &v, const QDate &today)
{
    KisvanMs3Control &kis = kisvanMs3();
    kis.call(4, {qint16(giSetSignPortNo)});
    kis.call(5, {qint32(57600)});
    if (s.miSignBig == 1) giDispSignPlease = 1;
    s.fraSignLbl->setText(QStringLiteral("서명해주세요~~"));
    s.fraSign->show();
    // Built from the same values as the request, so the customer signs for the amount and counter
    // that are sent.
    kis.call(6, {KisPadCardText(v.card), KisPadDealText(v, today)});
    s.miAwaitTimedOut = 0;
    // miKisSign must be 0 on entry, which libraryPath sees to. Otherwise the loop would end before
    // the pad was heard.
    s.awaitLimit.start(KisPadWaitMs());
    while (s.miKisSign == 0 && s.miAwaitTimedOut == 0) s.waitForEvent();
    s.awaitLimit.stop();
    if (s.miKisSign == 0) {
        // A pad that never answers is a pad error.
        MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다."), vbCritical, QStringLiteral("싸인패드오류"));
        // Silence becomes the same state as an error the pad reports, so the caller has one case
        // to handle.
        s.miKisSign = 2;
    }
    s.fraSign->hide();
    giDispSignPlease = 2;
    // A message and no more: in both modes the request still goes out, without an image.
    if (mode == 0 && s.miKisSign == 2)
        MsgBox(QStringLiteral("카드사에 문의하세요.."), vbInformation, QStringLiteral("카드사 문의요망"));
}

qint16 libraryPath(CardScreen &s, qint16 mode)
{
    // Taken once, so the request and the pad's deal text agree on the day even when the signing
    // runs past midnight.
    const QDate today = QDate::currentDate();
    const QTime now = QTime::currentTime();
    CardCounterStep(999999);
    KisRequestValues v;
    v.card = s.txtiCard->text();
    v.months = s.txtiHalbu->text();
    v.amount = amountOf(s);
    v.approvalNo = s.txtiNo->text();
    v.approvalDate = s.txtiDate->text();
    v.terminalId = gsSetDanId;
    v.posNo = giSetPosNo;
    v.counter = gcSetCdCount.wholeTrunc();
    const QByteArray request = KisRequest(mode, v, today, now);

    ImageGone gone;
    // A file left by an earlier run must not pass for this customer's signature.
    QFile::remove(KisSignImage());
    qint16 sss2 = s.miSignNot == 0 ? 1 : 0;
    QString image;
    // With miSign0 at 1 the ready-made sign0.bmp is sent and the pad is not asked. If neither case
    // applies the path stays empty, which selects the unsigned call below.
    if (s.miSignNot == 0 && s.miSign0 == 0) image = KisSignImage();
    else if (s.miSign0 == 1) image = ProgramFolder::file(QStringLiteral("sign0.bmp"));
    if (s.miSignNot == 0) s.miKisSign = 0;
    if (s.miSignNot == 0 && s.miSign0 == 0) {
        if (!QDir().mkpath(QFileInfo(KisSignImage()).absolutePath()))
            throw CardRunError(75, QStringLiteral("서명 폴더를 만들 수 없습니다."));
        QFile::setPermissions(QFileInfo(KisSignImage()).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        padHandshake(s, mode, v, today);
        if (s.miKisSign == 2) {
            // No signature was stored: nothing of an earlier customer's goes with this request.
            image.clear();
            sss2 = 0;
        }
    }
    gtPanList.PclSss2 = sss2;
    LogCardRequest(QString::fromLatin1(request), 0, s.asked(), KisNumber());
    QByteArray reply(kReplyBytes, ' ');
    qint16 r;
    if (image.isEmpty()) {
        r = kisvan32Lib().VB_Nacf_approval(request, qint32(request.size()), reply);
    } else {
        // Rights are narrowed on the pad's own image; sign0.bmp is left as it is.
        if (image == KisSignImage() && QFile::exists(image))
            QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray path = gbToCp949(image);
        r = kisvan32Lib().VB_Nacf_Sign_Approval(request, qint16(request.size()), QByteArrayLiteral("B"), path,
                                                qint16(giByteLen(image)), reply);
    }
    reply = KisReplyText(reply);
    LogCardReply(gsFromCp949(reply), 1);
    // Tested after the log, so a failed call's reply is on record, and before the reader, which
    // then never sees it.
    if (r != 0) return failed(r, mode);
    VanResultBoxes boxes = s.resultBoxes();
    const qint16 result = fiReadVanRecvData(0, reply, s.screenValues(), boxes);
    s.setResultBoxes(boxes);
    return result;
}

} // namespace

QByteArray KisRequest(qint16 mode, const KisRequestValues &v, const QDate &date, const QTime &time)
{
    const bool cancel = mode == 1;
    QByteArray r;
    r += char(2);
    r += cancel ? "D2" : "D1";
    r += right(QByteArray::number(v.posNo), 3, '0');
    // Counter 42 goes out as 000042; past six digits the last six are sent.
    r += right(QByteArray::number(v.counter), 6, '0');
    r += date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    r += time.toString(QStringLiteral("HHmmss")).toLatin1();
    r += "S";
    r += left(gbToCp949(v.card), 39, ' ');
    r += right(gbToCp949(v.months), 2, '0');
    r += right(gbToCp949(v.amount), 8, '0');
    // Not padded: the ID's length shifts everything behind it.
    r += gbToCp949(v.terminalId);
    // Both branches must add 96 bytes: 2+8+6+80 here, 30+2+8+8+48 below. With 76 before the ID and
    // CR ETX at the end that makes the 174.
    if (cancel) {
        r += QByteArray(2, ' ');
        r += left(gbToCp949(v.approvalNo), 8, ' ');
        r += left(gbToCp949(v.approvalDate), 6, ' ');
        r += QByteArray(78 + 2, ' ');
    } else {
        r += QByteArray(2 + 2 + 10 + 16, ' ');
        r += "00";
        r += "00000000";
        r += "00000000";
        r += QByteArray(48, ' ');
    }
    r += "\r\x03";
    return r;
}

QByteArray KisReplyText(QByteArray buffer)
{
    // A reply of 100 bytes and a NUL keeps the 100 and gains 153 blanks; bytes behind the NUL are
    // dropped.
    const qsizetype nul = buffer.indexOf('\0');
    if (nul >= 0) buffer.truncate(nul);
    return left(buffer, kReplyBytes, ' ');
}

QString KisPadCardText(const QString &card) { return QString::fromLatin1(left(gbToCp949(card), 20, '0')); }

QString KisPadDealText(const KisRequestValues &v, const QDate &date)
{
    // 16+3+6+3+6+12 makes the 46. The amount takes 12 digits here but 8 in the request.
    return QString::fromLatin1(left(gbToCp949(v.terminalId), 16, '0') + right(QByteArray::number(v.posNo), 3, '0')
                               + right(QByteArray::number(v.counter), 6, '0') + "000"
                               + date.toString(QStringLiteral("yyMMdd")).toLatin1()
                               + right(gbToCp949(v.amount), 12, '0'));
}

QString KisSignImage() { return ProgramFolder::file(QStringLiteral("signData/sign.bmp")); }

int KisPadWaitMs()
{
    // A limit set on CardScreen wins over the stored setting.
    if (CardScreen::awaitLimitMs > 0) return CardScreen::awaitLimitMs;
    const qint32 secs = glRegInt(QStringLiteral("PosCardSignWaitSec"));
    // A setting of 30 gives 30000 ms; zero or less falls back to 120 seconds.
    return 1000 * (secs > 0 ? secs : 120);
}

qint16 KisExchange(CardScreen &screen, qint16 mode)
{
    return giSetVanDan == 0 ? libraryPath(screen, mode) : terminalPath(screen, mode);
}
