#include "multimerchant/cancel/kis_multi_cancel.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "cards/card_counter.h"
#include "cards/card_log_fields.h"
#include "cards/kis_exchange.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cancel/cancel_reply_store.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "multimerchant/cancel/kicc_multi_cancel.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/sale_header.h"
#include "settlement/multi_cancel_asking.h"

namespace {

constexpr qsizetype kReplyBytes = 253;

// Zeros before the decimal text, cut to its last characters (a minus sign stays where it is).
QByteArray zeroFilled(qint64 value, int width)
{
    const QByteArray b = QByteArray::number(value);
    return b.size() >= width ? b.right(width) : QByteArray(width - b.size(), '0') + b;
}
// The text followed by fill, cut to its first characters.
QByteArray padded(const QString &text, int width, char fill)
{
    const QByteArray b = gbToCp949(text);
    return b.size() >= width ? b.left(width) : b + QByteArray(width - b.size(), fill);
}
QByteArray dealNo(qint16 posNo, qint64 counter) { return zeroFilled(posNo, 3) + zeroFilled(counter, 6) + "000"; }

// The pad's events belong to this run only: they are listened to from the signature request to the end.
class PadEvents {
public:
    PadEvents() : m_kis(kisvanMs3()), m_event9(m_kis.onEvent9), m_event14(m_kis.onEvent14) {}
    ~PadEvents()
    {
        m_kis.onEvent9 = m_event9;
        m_kis.onEvent14 = m_event14;
    }
    KisvanMs3Control &m_kis;

private:
    std::function<void()> m_event9, m_event14;
};

// The signature image is the customer's: private to the program and gone when the run ends.
struct SignImage {
    SignImage() { QFile::remove(KisSignImage()); }
    ~SignImage() { QFile::remove(KisSignImage()); }
    static bool prepareFolder()
    {
        const QString folder = QFileInfo(KisSignImage()).absolutePath();
        if (!QDir().mkpath(folder)) return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
};

// Asks for the signature and waits for the pad: 1 signed, 2 a pad error (or a pad that stayed silent).
qint16 takeSignature(frmCardMultiCancel &w, const QString &card)
{
    const qint64 counter = gcSetCdCount.wholeTrunc();
    const Currency total = gtPanChit.PctCard;
    PadEvents events;
    KisvanMs3Control &kis = events.m_kis;
    QEventLoop loop;
    kis.onEvent9 = [&w, &loop] {
        MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다."), vbOKOnly | vbCritical, QStringLiteral("싸인패드오류"));
        w.kisPadState = 2;
        loop.quit();
    };
    kis.onEvent14 = [&w, &loop, card, counter, total] {
        const QString image = KisSignImage();
        kisvanMs3().call(9, {QString::fromLatin1(KisMultiPadTextC(card, gsSetDanId)),
                             QString::fromLatin1(KisMultiPadTextD(giSetPosNo, counter, QDate::currentDate(), total)), image});
        if (QFile::exists(image)) QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        w.kisPadState = 1;
        loop.quit();
    };
    w.kisPadState = 0;
    if (!SignImage::prepareFolder()) {
        w.kisPadState = 2;
        return w.kisPadState;
    }
    kis.call(4, {qint16(giSetSignPortNo)});
    kis.call(5, {qint32(57600)});
    kis.call(6, {QString::fromLatin1(KisMultiPadTextA(card)),
                 QString::fromLatin1(KisMultiPadTextB(gtPanCard[0], giSetPosNo, counter, total))});
    if (w.kisPadState == 0) {
        // A pad that never answers would keep the window waiting: after the card screens' limit it is a pad error.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(KisPadWaitMs());
        w.showSignBanner(true);
        loop.exec();
        w.showSignBanner(false);
    }
    if (w.kisPadState == 0) {
        MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다."), vbOKOnly | vbCritical, QStringLiteral("싸인패드오류"));
        w.kisPadState = 2;
    }
    return w.kisPadState;
}

} // namespace

QByteArray MakeKisMultiCancelRequest(const PanCardSlot &slot, const QString &card, qint16 posNo, qint64 counter,
                                     const QDate &date, const QTime &time)
{
    KisRequestValues v;
    v.card = card;
    v.months = slot.PcdHalbu;
    v.amount = QString::number(slot.PcdCardGum.abs().wholeTrunc());
    v.approvalNo = slot.PcdCmitNo;
    v.approvalDate = slot.PcdCmitDate.right(6);
    v.terminalId = slot.PcdDanNo.trimmed();
    v.posNo = posNo;
    v.counter = counter;
    return KisRequest(1, v, date, time);
}

QByteArray KisMultiPadTextA(const QString &card) { return padded(card, 20, '0'); }

QByteArray KisMultiPadTextB(const PanCardSlot &slot0, qint16 posNo, qint64 counter, Currency cardTotal)
{
    return padded(slot0.PcdDanNo, 16, '0') + dealNo(posNo, counter) + padded(slot0.PcdCmitDate.left(6), 6, ' ')
         + zeroFilled(cardTotal.wholeTrunc(), 12);
}

QByteArray KisMultiPadTextC(const QString &card, const QString &danId) { return padded(card, 20, '0') + padded(danId, 16, '0'); }

QByteArray KisMultiPadTextD(qint16 posNo, qint64 counter, const QDate &today, Currency cardTotal)
{
    return dealNo(posNo, counter) + today.toString(QStringLiteral("yyMMdd")).toLatin1() + zeroFilled(cardTotal.wholeTrunc(), 12);
}

bool KisReplyDone(const QString &reply) { return gsVal(gsMidB(reply, 27, 4)) == QStringLiteral("0000"); }

qint32 KisMultiCancel(frmCardMultiCancel &w)
{
    // The card text goes to the network as the box holds it and is never kept beyond this run.
    const QString card = w.txtCard->text();
    SignImage image;
    gtPanList.PclSss2 = 0;
    if (w.signNot == 0 && takeSignature(w, card) != 1) {
        MsgBox(QStringLiteral("카드사에 문의하세요.."), vbOKOnly | vbInformation, QStringLiteral("카드사 문의요망"));
        return -1;
    }
    Kisvan32Lib &lib = kisvan32Lib();
    for (int k = 0; k <= 4; ++k) {
        if (gtPanCard[k].PcdCardGum.isZero() || w.heldDone[k]) continue;
        CardCounterStep(999999);
        const QByteArray request = MakeKisMultiCancelRequest(gtPanCard[k], card, giSetPosNo, gcSetCdCount.wholeTrunc(),
                                                             QDate::currentDate(), QTime::currentTime());
        if (!w.noteAsked(MultiCancelAsk::Cancel, k)) {
            ClearPanCard();
            return 9999;
        }
        QByteArray reply(kReplyBytes, ' ');
        qint16 r;
        if (w.signNot != 0) {
            gtPanList.PclSss2 = 0;
            LogMultiCancel(gsFromCp949(request), kClgApprovalRequest, KisNumber());
            r = lib.VB_Nacf_approval(request, qint32(request.size()), reply);
        } else {
            // Only a signature taken in this run marks the sale as signed.
            gtPanList.PclSss2 = 1;
            LogMultiCancel(gsFromCp949(request), kClgApprovalRequest, KisNumber());
            const QString path = KisSignImage();
            r = lib.VB_Nacf_Sign_Approval(request, qint16(request.size()), QByteArrayLiteral("B"), gbToCp949(path),
                                          giByteLen(path), reply);
        }
        const QString text = gsFromCp949(reply.left(kReplyBytes));
        LogMultiCancel(text, kClgApprovalReply);
        if (r != 0) {
            if (r == 98)
                MsgBox(QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다."), vbOKOnly | vbCritical,
                       QStringLiteral("카드사 전화요망!!"));
            else
                MsgBox(QStringLiteral("승인을 다시 하세요"), vbOKOnly | vbInformation, QStringLiteral("카드 재승인요청"));
            return 9999;
        }
        // Cancelled before by a request of an earlier run whose answer was lost: the host holds it cancelled.
        const bool before = w.askedBefore[size_t(k)] && gbCancelledBeforeReply(gsMidB(text, 27, 4));
        if (!KisReplyDone(text) && !before) {
            w.forgetAsked(MultiCancelAsk::Cancel, k);
            w.showRefused(k, gsMidB(text, 119, 40).trimmed());
            ClearPanCard();
            return 9999;
        }
        w.lblCmitNo[k]->setText(gsMidB(text, 71, 8));
        w.lblGabu[k]->setText(QStringLiteral("OK"));
        SetMultiCardSlot(qint16(k), text);
        w.cancelDone(k);
    }
    return 0;
}
