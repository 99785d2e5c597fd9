/*
 * Sends one card approval or cancellation and passes the answer to the shared reply reader, over a
 * sign-pad control or a single library call. Both routes build the request with fsMakeVanSendData,
 * log it before it goes out, log the raw reply before it is read, and make a closing call (51 or
 * Main_Confirm) after the reader has run. The pad route works through numbered properties and
 * calls of one control, so the order of its steps matters. While it waits for a signature it
 * learns the outcome from flags on the screen that change during waitForEvent.
 */
#include "cards/kicc_exchange.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QFrame>

#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/van_messages.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/sale_payments.h"

namespace {

// Mode 1 is a cancellation; any other value is logged as an approval.
qint16 requestKind(qint16 mode) { return mode == 1 ? kClgCancelRequest : kClgApprovalRequest; }
qint16 replyKind(qint16 mode) { return mode == 1 ? kClgCancelReply : kClgApprovalReply; }

qint16 readReply(CardScreen &s, qint16 mode, const QByteArray &reply)
{
    // The boxes are copied out, filled and put back whatever the reader returned, so a refusal's
    // texts reach the screen too.
    VanResultBoxes boxes = s.resultBoxes();
    const qint16 r = fiReadVanRecvData(mode, reply, s.screenValues(), boxes);
    s.setResultBoxes(boxes);
    return r;
}

// The signature folder under the program folder, readable by this user only.
QString signFolder()
{
    const QString dir = ProgramFolder::file(QStringLiteral("signData"));
    if (!QDir().mkpath(dir)) throw CardRunError(75, QStringLiteral("서명 폴더를 만들 수 없습니다."));
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Waits for the customer's signature on the KICC pad. True when the pad reported it complete.
bool takeKiccSignature(CardScreen &s, KiccDscxControl &pad)
{
    // Each turn is one request to sign. The loop ends with a signature, with property 15 false, or
    // when the operator declines another try.
    for (;;) {
        if (!pad.property(15).toBool()) return false;
        pad.setProperty(21, qint32(gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(","))).wholeTrunc()));
        pad.call(20);
        // Cleared for each try: a 1 left from the previous one would end the wait below at once.
        s.miKiccSigned = 0;
        s.miSignTimeOut = 0;
        s.miAwaitTimedOut = 0;
        s.Timer1.start();
        for (;;) {
            if (s.miKiccSigned == 1) {
                s.Timer1.stop();
                return true;
            }
            // This limit counts while the frame is hidden; once it shows, miSignTimeOut is
            // ignored.
            if (s.fraSign->isHidden() && s.miSignTimeOut == 1) break;
            // A pad left awaiting a signature that never comes: asked after the setting's seconds.
            if (!s.fraSign->isHidden() && s.miAwaitTimedOut == 1) {
                s.fraSign->hide();
                break;
            }
            s.waitForEvent();
        }
        s.Timer1.stop();
        s.awaitLimit.stop();
        if (MsgBox(QStringLiteral("서명 시간이 초과되었습니다. 서명을 받으시겠습니까?"), vbYesNo, QStringLiteral("서명실패")) != vbYes)
            return false;
    }
}

qint16 padForm(CardScreen &s, qint16 mode)
{
    KiccDscxControl &pad = kiccDscx();
    pad.setProperty(45, gsSetServerIp);
    pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    pad.setProperty(55, 0);
    VanScreenValues v = s.screenValues();
    // The request depends on whether the pad is open, so that is read from the control just before
    // building.
    v.kiccPadOpen = pad.property(15).toBool();
    const QByteArray request = fsMakeVanSendData(mode, v, gtVanSettingsNow(), QDateTime::currentDateTime());
    pad.setProperty(43, request);
    LogCardRequest(gsFromCp949(pad.property(43).toByteArray()), requestKind(mode), s.asked(), KiccPadNumber());
    gtPanList.PclSss2 = 0;
    QString image;
    if (s.miSignNot == 0 && takeKiccSignature(s, pad)) {
        gtPanList.PclSss2 = 1;
        image = signFolder() + QStringLiteral("/sign") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"))
              + QStringLiteral(".bmp");
        pad.call(34, {image});
        QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Declared once the path is final, so the image goes on a normal return and also when sending
    // or reading throws. An empty path removes nothing.
    struct RemoveImage {
        QString path;
        ~RemoveImage()
        {
            if (!path.isEmpty()) QFile::remove(path);
        }
    } removeImage{image};
    // Exchanges the text in property 43; the reply is then in 44.
    pad.call(49);
    LogCardReply(gsFromCp949(pad.property(44).toByteArray()), replyKind(mode));
    const qint16 r = readReply(s, mode, pad.property(44).toByteArray());
    pad.call(51);
    return r;
}

qint16 libraryForm(CardScreen &s, qint16 mode)
{
    const QByteArray request = fsMakeVanSendData(mode, s.screenValues(), gtVanSettingsNow(), QDateTime::currentDateTime());
    LogCardRequest(QString::fromLatin1(request), requestKind(mode), s.asked(), KiccLibNumber());
    // The zero fill matters: gbKiccLibCall recognises an unanswered call by every byte still being
    // zero.
    QByteArray reply(1042, '\0');
    const bool called = gbKiccLibCall(request, reply, gsCardFailureTitle(s.screenValues().cancellation));
    LogCardReply(gsFromCp949(reply), replyKind(mode));
    // Never read as a time-out: the reply reader tells only what an untouched reply means.
    if (!called) return kCardLocalFailure;
    const qint16 r = readReply(s, mode, reply);
    kiccLib().Main_Confirm("KICC");
    return r;
}

} // namespace

bool gbKiccLibCall(const QByteArray &request, QByteArray &reply, const QString &title)
{
    const qint32 result = kiccLib().Main_Kicc(request, reply, gbToCp949(gsSetServerIp), gbToCp949(gsSetServerPort), "AA+", "KICC");
    // Result -3 with one non-zero reply byte still counts as answered; -3 with an all-zero or
    // empty reply does not.
    if (result == 0 || result == kKiccLibTimeOut || reply.count('\0') != reply.size()) return true;
    ShowLinkFailure(title, LinkStep::Module, result, QStringLiteral("KICC 승인 서버"), vbOKOnly);
    return false;
}

qint16 KiccExchange(CardScreen &screen, qint16 mode)
{
    return giSetSignPad == 1 ? padForm(screen, mode) : libraryForm(screen, mode);
}

void OpenKiccSignPad(KiccDscxControl &pad)
{
    // Closed first, so port and speed are set before the control is opened again; call 28 needs it
    // open.
    pad.setProperty(15, false);
    pad.setProperty(16, qint32(giSetSignPortNo));
    pad.setProperty(17, 9600);
    pad.setProperty(59, 0);
    pad.setProperty(15, true);
    pad.call(28);
}
