#include "cards/multi_card_approval.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_driver.h"
#include "cards/card_lib_choice.h"
#include "cards/card_counter.h"
#include "cards/frm_card_multi.h"
#include "cards/frm_sign_pad.h"
#include "cards/kis_exchange.h"
#include "cards/multi_card_rules.h"
#include "cards/nice_exchange.h"
#include "foundation/card_mask.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

namespace {

qint16 storedSignNotUse() { return qint16(gcVal(GetPosSetting(QStringLiteral("giSetSignNotUse"))).wholeTrunc()); }

MultiShares cardShares()
{
    MultiShares s;
    for (int k = 0; k < 5; ++k) s[size_t(k)] = gtMultiGum[k].CardGum;
    return s;
}

void writeMonths(const std::array<qint16, 5> &months)
{
    for (int k = 0; k < 5; ++k) gtPanCard[k].PcdHalbu = MultiMonthsText(months[size_t(k)]);
}

std::array<qint16, 5> runMonths(FrmCardMulti &s)
{
    const auto months = MultiSlotMonths(qint32(gcVal(s.txtiHalbu->text()).wholeTrunc()), cardShares());
    writeMonths(months);
    return months;
}

void handSignature(FrmCardMulti &s, KiccDscxControl &pad)
{
    if (giSetSignNotUse != 0) return;
    pad.setProperty(18, s.Seed->text());
    pad.setProperty(22, s.SignSave->text());
}

// One KICC exchange of the text in member 43; the reply.
QByteArray kiccSend(KiccDscxControl &pad)
{
    pad.call(49);
    return pad.property(44).toByteArray();
}

// Every slot approved in this run is taken back, slot 0 first; true when one was.
bool rollBackAll(FrmCardMulti &s, const QList<int> &approved)
{
    bool any = false;
    for (int k : approved) {
        MultiRollBack(s, k);
        any = true;
    }
    return any;
}

void clearSaleCard()
{
    ClearCardCmit();
    PanChitRow &h = gtPanChit;
    h.PctCard = Currency();
    h.PctCdComNo.clear();
    h.PctCdComName.clear();
    h.PctCardNo.clear();
    h.PctCardDate.clear();
    h.PctCdGubun.clear();
    h.PctGamyNo.clear();
    h.PctCmitNo.clear();
    h.PctCmitDate.clear();
}

// The failed end: card results cleared; a slot still approved at the network stays, held.
void failedEnd()
{
    clearSaleCard();
    for (int k = 0; k <= PanCardRows::MaxSlot; ++k)
        if (k > 4 || !gtMultiCardKept.held[size_t(k)]) gtPanCard[k] = PanCardSlot();
}

// A slot's roll-back answered: taken back, the slot is emptied and its kept approval let go; else it stays held.
void slotRolledBack(int k, bool back)
{
    gtMultiCardKept.held[size_t(k)] = !back;
    if (!back) return;
    if (gfnSlotTakenBack) gfnSlotTakenBack(gtPanCard[k]);
    const QString halbu = gtPanCard[k].PcdHalbu;
    gtPanCard[k] = PanCardSlot();
    gtPanCard[k].PcdHalbu = halbu;
}

// ---- NICE ----
constexpr qsizetype kNiceReplyBytes = 501;

// The signature and trailer of the current NICE run; a held roll-back sent on a later press has neither.
struct NiceRun {
    bool active = false;
    QString signData;
    QByteArray trailer; // the last 39 bytes of the request that ended the run
};
NiceRun g_niceRun;

QByteArray niceSignBuffer(const QString &signData)
{
    return signData.isEmpty() ? QByteArray(1, '\0') : gbToCp949(signData.mid(4));
}

// The slot's approval request; the terminal ID left-aligned in its three fields, unlike the single card.
QByteArray niceSlotRequest(const QString &danNo, const QString &card, qint16 months, Currency share,
                           const QString &signData)
{
    NiceRequestValues v;
    v.card = card;
    v.months = MultiMonthsText(months);
    v.amount = QString::number(share.wholeTrunc());
    v.terminalId = danNo;
    v.counter = gcSetCdCount.wholeTrunc();
    QByteArray r = NiceRequest(0, v, signData, "0200");
    QByteArray id = gbToCp949(danNo).left(10);
    id += QByteArray(10 - id.size(), ' ');
    for (int at : {7, 45, 246}) r.replace(at, 10, id);
    return r;
}

// Takes back slot k at the network: 0 taken back ("0000"), 1 refused, 9999 not sent.
qint32 niceRollBack(int k)
{
    const PanCardSlot &slot = gtPanCard[k];
    const QString sign = g_niceRun.active ? g_niceRun.signData : QString();
    QByteArray trailer = g_niceRun.trailer;
    if (!g_niceRun.active || trailer.size() != 39)
        trailer = niceSlotRequest(slot.PcdDanNo, slot.PcdCardNo, qint16(gcVal(slot.PcdHalbu).wholeTrunc()),
                                  slot.PcdCardGum, sign).right(39);
    const qint64 length = sign.isEmpty() ? 0 : gcVal(sign.left(4)).wholeTrunc();
    QByteArray request = sign.isEmpty() ? QByteArray("0257") : QByteArray::number(length + 295).rightJustified(4, '0');
    request += fsMakeMultiCancelData(slot, 9, giSetSignPad, gcSetCdCount);
    request += trailer;
    gtPanList.PclSss2 = sign.isEmpty() ? 0 : 1;
    const QByteArray signBuffer = niceSignBuffer(sign);
    QByteArray reply(kNiceReplyBytes, '\0');
    const qint32 r = nicePosLib().Pos_Send(gbToCp949(gsSetServerIp), qint32(gcVal(gsSetServerPort).wholeTrunc()), request,
                                           qint32(request.size()), signBuffer, qint32(signBuffer.size()), reply);
    if (r < 0) {
        MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
        return kCardToldFailure;
    }
    if (gsVal(gsMidB(gsFromCp949(reply.left(500)), 56, 4)) == QStringLiteral("0000")) return kCardDone;
    MsgBox(QStringLiteral("카드사에 문의 하세요"), vbCritical, QStringLiteral("카드승인실패!!"));
    return 1;
}

// ---- KIS ----

// Takes back the approval stored in a slot with the KIS cancellation under the slot's terminal ID; true on "0000".
bool kisRollBack(const PanCardSlot &slot)
{
    CardCounterStep(999999);
    KisRequestValues v;
    v.card = slot.PcdCardNo;
    v.months = slot.PcdHalbu;
    v.amount = QString::number(slot.PcdCardGum.wholeTrunc());
    v.approvalNo = slot.PcdCmitNo;
    // The cancellation names the approval's day as yymmdd.
    v.approvalDate = slot.PcdCmitDate.size() == 8 ? slot.PcdCmitDate.right(6) : slot.PcdCmitDate;
    v.terminalId = slot.PcdDanNo;
    v.posNo = giSetPosNo;
    v.counter = gcSetCdCount.wholeTrunc();
    const QByteArray request = KisRequest(1, v, QDate::currentDate(), QTime::currentTime());
    // A failing log row must not keep the customer charged: logged after the fact. KIS logs its cancellations
    // with the kinds of an approval.
    LogCardReply(QString::fromLatin1(request), kClgApprovalRequest, KisNumber());
    QByteArray reply(253, ' ');
    const qint16 r = kisvan32Lib().VB_Nacf_approval(request, qint32(request.size()), reply);
    reply = KisReplyText(reply);
    LogCardReply(gsFromCp949(reply), kClgApprovalReply);
    if (r == 98) {
        MsgBox(QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다."), vbCritical, QStringLiteral("카드사 전화요망!!"));
        return false;
    }
    if (r == 0 && gsMidB(gsFromCp949(reply), 27, 4) == QStringLiteral("0000")) return true;
    MsgBox(QStringLiteral("망상취소에 문제가 발생했습니다. 카드사에 문의하세요"), vbOKOnly, QStringLiteral("망상취소오류!!"));
    return false;
}

// The signature image of a KIS run is sent with every slot, then removed.
struct KisImageGone {
    ~KisImageGone() { QFile::remove(KisSignImage()); }
};

// Asks for the one signature of the run on the KIS pad: 1 signed, 2 pad error, 3 abandoned by Esc.
qint16 kisSignature(FrmCardMulti &s, const QString &amount)
{
    if (!QDir().mkpath(QFileInfo(KisSignImage()).absolutePath()))
        throw CardRunError(75, QStringLiteral("서명 폴더를 만들 수 없습니다."));
    QFile::setPermissions(QFileInfo(KisSignImage()).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(KisSignImage());
    s.miKisSign = 0;
    KisvanMs3Control &kis = kisvanMs3();
    kis.call(4, {qint16(giSetSignPortNo)});
    kis.call(5, {qint32(57600)});
    const DispSignPlease asking(gcVal(amount));
    s.fraSignLbl->setText(QStringLiteral("서명해주세요~~"));
    s.fraSign->show();
    KisRequestValues v;
    v.card = s.txtiCard->text();
    v.amount = amount;
    v.terminalId = gsSetDanId;
    v.posNo = giSetPosNo;
    v.counter = gcSetCdCount.wholeTrunc();
    kis.call(6, {KisPadCardText(v.card), KisPadDealText(v, QDate::currentDate())});
    s.kisPadWait = true;
    s.miAwaitTimedOut = 0;
    s.awaitLimit.start(KisPadWaitMs());
    while (s.miKisSign == 0 && s.miAwaitTimedOut == 0) s.waitForEvent();
    s.awaitLimit.stop();
    s.kisPadWait = false;
    if (s.miKisSign == 0) {
        // A pad that never answers is a pad error.
        MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다."), vbCritical, QStringLiteral("싸인패드오류"));
        s.miKisSign = 2;
    }
    s.fraSign->hide();
    return s.miKisSign;
}

// The run is over without an approval: the screen is usable again with the keys in the card box, so
// the next card (or the same one after a question answered no) goes in without a click.
void unlock(FrmCardMulti &s)
{
    QApplication::restoreOverrideCursor();
    EnableFormControls(&s);
    s.keyPreview = true;
    s.focusCardBox();
}

} // namespace

bool MultiRollBack(FrmCardMulti &s, int k)
{
    bool back = false;
    if (giSetVan == 1) {
        KiccDscxControl &pad = kiccDscx();
        const QByteArray text = fsMakeMultiCancelData(gtPanCard[k], 1, giSetSignPad, gcSetCdCount);
        pad.setProperty(43, text);
        handSignature(s, pad);
        // A failing log row must not keep the customer charged: logged after the fact.
        LogCardReply(QString::fromLatin1(text), kClgCancelRequest, KiccPadNumber());
        const QByteArray reply = kiccSend(pad);
        LogCardReply(gsFromCp949(reply), kClgCancelReply);
        pad.call(51);
        // Only a readable "0000" takes the slot back.
        back = gsMidB(gsFromCp949(reply), 9, 4) == QStringLiteral("0000");
        if (!back) MsgBox(QStringLiteral("망상취소에 문제가 발생했습니다. 카드사에 문의하세요"), vbOKOnly, QStringLiteral("망상취소오류!!"));
    } else if (giSetVan == 9) {
        back = niceRollBack(k) == kCardDone;
    } else if (giSetVan == 10) {
        back = kisRollBack(gtPanCard[k]);
    }
    slotRolledBack(k, back);
    return back;
}

qint32 MultiCardKicc(FrmCardMulti &s)
{
    runMonths(s);
    if (giSetSignPad != 1) {
        MsgBox(QStringLiteral("싸인패드 모듈 사용시만 사용하실수있습니다."), vbOKOnly, s.windowTitle());
        return kCardToldFailure;
    }
    KiccDscxControl &pad = kiccDscx();
    pad.setProperty(45, gsSetServerIp);
    pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    pad.setProperty(55, 0);
    gtPanList.PclSss2 = 0;
    bool padFault = false;
    if (storedSignNotUse() == 0) {
        if (!pad.property(15).toBool()) pad.setProperty(15, true);
        if (!pad.call(5).toBool()) {
            MsgBox(QStringLiteral("싸인패드 연결에 문제가 있습니다..정상승인 시도합니다.."), vbCritical, QStringLiteral("싸인패드고장!!"));
            padFault = true;
        }
    }
    pad.setProperty(21, qint32(gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(","))).wholeTrunc()));
    const auto months = MultiSlotMonths(qint32(gcVal(s.txtiHalbu->text()).wholeTrunc()), cardShares());
    auto approvalText = [&s, &months](int k) {
        return MultiKiccApprovalText(gsRegChar(MultiSlotDanKey(giSetPosNo, k)), s.txtiCard->text(), months[size_t(k)],
                                     gtMultiGum[k].CardGum, giSetSignPad);
    };
    pad.setProperty(43, approvalText(0));
    if (storedSignNotUse() == 0 && !padFault) {
        const DispSignPlease asking(gcTextToGum(s.txtiGum->text()));
        pad.call(20);
        s.miSignTimeOut = 0;
        s.Timer1.start();
        while (pad.property(6).toString().trimmed().isEmpty()) {
            if (s.miSignTimeOut == 1) {
                MsgBox(QStringLiteral("서명시간이 초과되었습니다"), vbOKOnly, QStringLiteral("서명시간초과!!"));
                // Nothing was sent yet: the run ends failed, then the screen closes.
                s.closeAfterRun = true;
                return kCardToldFailure;
            }
            s.waitForEvent();
        }
        s.Timer1.stop();
        s.Seed->setText(pad.property(18).toString());
        s.SignSave->setText(pad.property(22).toString());
    }
    QList<int> approved;
    try {
        for (int k = 0; k < 5; ++k) {
            if (gtMultiGum[k].CardGum.isZero()) continue;
            if (k > 0) {
                pad.setProperty(43, approvalText(k));
                handSignature(s, pad);
            }
            LogCardRequest(QString::fromLatin1(pad.property(43).toByteArray()), kClgApprovalRequest, gtMultiGum[k].CardGum, KiccPadNumber());
            const QByteArray reply = kiccSend(pad);
            LogCardReply(gsFromCp949(reply), kClgApprovalReply);
            const qint16 r = s.readReply(reply);
            pad.call(51);
            if (r != 0) {
                s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("Err"));
                return rollBackAll(s, approved) ? qint16(kCardToldFailure) : r;
            }
            s.lblCmitNo[size_t(k)]->setText(s.txtiNo->text());
            s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("OK"));
            s.storeSlot(k);
            approved << k;
        }
    } catch (...) {
        // A run broken off after approvals takes them back before the error is told.
        rollBackAll(s, approved);
        throw;
    }
    if (storedSignNotUse() == 0 && !padFault) gtPanList.PclSss2 = 1;
    return kCardDone;
}

qint32 MultiCardNice(FrmCardMulti &s)
{
    const auto months = runMonths(s);
    gsSignData.clear();
    if (storedSignNotUse() == 0) {
        // Cancelled or failed, the run goes on without a signature.
        const DispSignPlease asking(gcTextToGum(s.txtiGum->text()));
        frmSignPad pad(&s);
        pad.exec();
    }
    CardCounterStep(999999);
    const QString signData = gsSignData;
    const qint16 sss2 = signData.isEmpty() ? 0 : 1;
    gtPanList.PclSss2 = sss2;
    if (sss2 == 0) CardCounterStep(999999);
    const QByteArray sign = niceSignBuffer(signData);
    const QByteArray server = gbToCp949(gsSetServerIp);
    const qint32 port = qint32(gcVal(gsSetServerPort).wholeTrunc());
    QByteArray reply(kNiceReplyBytes, '\0');
    qint32 result = kCardDone;
    QList<int> approved;
    g_niceRun = NiceRun{true, signData, QByteArray()};
    struct EndRun {
        ~EndRun() { g_niceRun = NiceRun(); }
    } endRun;
    // Every slot approved in this run goes back, slot 0 first; a failed roll-back sets the result.
    auto rollBack = [&approved, &result](const QByteArray &trailer) {
        g_niceRun.trailer = trailer;
        for (int j : approved) {
            const qint32 code = niceRollBack(j);
            if (code != kCardDone) result = code;
            slotRolledBack(j, code == kCardDone);
        }
    };
    QByteArray lastRequest;
    try {
        for (int k = 0; k < 5; ++k) {
            const Currency share = gtMultiGum[k].CardGum;
            if (k > 0) {
                if (share.isZero()) continue;
                CardCounterStep(999999);
            }
            const QByteArray request = niceSlotRequest(gsRegChar(MultiSlotDanKey(giSetPosNo, k)), s.txtiCard->text(),
                                                       months[size_t(k)], share, signData);
            if (share.isZero()) {
                LogUnsentRequest(QString::fromLatin1(request), kClgApprovalRequest, NiceNumber());
                continue;
            }
            LogCardRequest(QString::fromLatin1(request), kClgApprovalRequest, share, NiceNumber());
            lastRequest = request;
            // A short reply must not be read with the bytes an earlier slot's reply left behind.
            reply.fill('\0', kNiceReplyBytes);
            const qint32 sent = nicePosLib().Pos_Send(server, port, request, qint32(request.size()), sign,
                                                      qint32(sign.size()), reply);
            if (sent < 0) {
                result = kCardLocalFailure;
                if (sent == -1 || sent == -6 || sent == -7)
                    MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
                else
                    NiceNetworkCancel(request, server, port, sign, sss2, reply);
                continue;
            }
            const QByteArray text = reply.left(500);
            const qint16 r = s.readReply(text);
            LogCardReply(gsFromCp949(text), kClgApprovalReply);
            if (r != 0) {
                result = r;
                s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("Err"));
                rollBack(request.right(39));
                return result;
            }
            s.lblCmitNo[size_t(k)]->setText(s.txtiNo->text());
            s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("OK"));
            s.storeSlot(k);
            approved << k;
        }
    } catch (...) {
        // A run broken off after approvals takes them back before the error is told.
        rollBack(lastRequest.right(39));
        throw;
    }
    // A broken exchange leaves no slot charged for a sale that cannot be stored.
    if (result != kCardDone) rollBack(lastRequest.right(39));
    return result;
}

qint32 MultiCardKis(FrmCardMulti &s)
{
    const auto months = runMonths(s);
    const QString amount = gsStripChar(s.txtiGum->text(), QStringLiteral(","));
    const Currency limit(qint64(glRegInt(QStringLiteral("PosCardSignNotGum"))));
    const bool noSign = giSetSignNotUse == 1 || gcVal(amount).abs() <= limit;
    KisImageGone gone;
    if (!noSign) {
        const qint16 state = kisSignature(s, amount);
        if (state == 3) {
            // Abandoned: nothing was sent; the screen closes once the run has ended.
            s.closeAfterRun = true;
            return kCardNoExchange;
        }
        if (state == 2) {
            MsgBox(QStringLiteral("카드사에 문의하세요.."), vbInformation, QStringLiteral("카드사 문의요망"));
            return kCardNoExchange;
        }
    }
    const QString image = noSign ? QString() : KisSignImage();
    QList<int> approved;
    try {
        for (int k = 0; k < 5; ++k) {
            CardCounterStep(999999);
            const QString danNo = gsRegChar(MultiSlotDanKey(giSetPosNo, k));
            const Currency share = gtMultiGum[k].CardGum;
            if (share.isZero()) continue;
            KisRequestValues v;
            v.card = s.txtiCard->text();
            v.months = MultiMonthsText(months[size_t(k)]);
            v.amount = QString::number(share.wholeTrunc());
            v.terminalId = danNo;
            v.posNo = giSetPosNo;
            v.counter = gcSetCdCount.wholeTrunc();
            const QByteArray request = KisRequest(0, v, QDate::currentDate(), QTime::currentTime());
            gtPanList.PclSss2 = noSign ? 0 : 1;
            LogCardRequest(QString::fromLatin1(request), kClgApprovalRequest, share, KisNumber());
            QByteArray reply(253, ' ');
            qint16 r;
            if (noSign) {
                r = kisvan32Lib().VB_Nacf_approval(request, qint32(request.size()), reply);
            } else {
                if (QFile::exists(image)) QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                r = kisvan32Lib().VB_Nacf_Sign_Approval(request, qint16(request.size()), QByteArrayLiteral("B"), gbToCp949(image),
                                                        qint16(giByteLen(image)), reply);
            }
            reply = KisReplyText(reply);
            LogCardReply(gsFromCp949(reply), kClgApprovalReply);
            if (r != 0) {
                if (r == 98)
                    MsgBox(QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다."), vbCritical,
                           QStringLiteral("카드사 전화요망!!"));
                else
                    MsgBox(QStringLiteral("승인을 다시 하세요"), vbInformation, QStringLiteral("카드 재승인요청"));
                rollBackAll(s, approved);
                return kCardToldFailure;
            }
            const qint16 read = s.readReply(reply);
            if (read != 0) {
                s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("Err"));
                return rollBackAll(s, approved) ? qint16(kCardToldFailure) : read;
            }
            s.lblCmitNo[size_t(k)]->setText(s.txtiNo->text());
            s.lblGabuSlot[size_t(k)]->setText(QStringLiteral("OK"));
            s.storeSlot(k);
            approved << k;
        }
    } catch (...) {
        // A run broken off after approvals takes them back before the error is told.
        rollBackAll(s, approved);
        throw;
    }
    return kCardDone;
}

void RunMultiCardDriver(FrmCardMulti &s)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint32 result = kCardNoExchange;
    s.closeAfterRun = false;
    try {
        s.setFocus();
        s.keyPreview = false;
        DisableFormControls(&s);
        QCoreApplication::processEvents();
        ClearCardLog();
        if (gtMultiCardKept.anyHeld()) {
            // Held approvals are taken back first; nothing new is approved on this press.
            for (int k = 0; k < 5; ++k)
                if (gtMultiCardKept.held[size_t(k)] && MultiRollBack(s, k)) {
                    s.lblCmitNo[size_t(k)]->clear();
                    s.lblGabuSlot[size_t(k)]->clear();
                }
            if (!gtMultiCardKept.anyHeld()) s.setGabu(QStringLiteral("승인취소완료"));
            failedEnd();
            unlock(s);
            return;
        }
        if (!gbCardTextNamesACard(s.txtiCard->text())) {
            MsgBox(QStringLiteral("카드번호가 잘못되었습니다."), vbOKOnly, QStringLiteral("확인요망"));
            unlock(s);
            s.txtiCard->setFocus();
            return;
        }
        if (const QString missing = gsCardLibMissingText(); !missing.isEmpty()) {
            MsgBox(missing, vbOKOnly, QStringLiteral("승인실패"));
            unlock(s);
            return;
        }
        QStringList captions;
        for (int k = 1; k < 5; ++k) captions << s.lblPosMultiCardCompBigo[size_t(k)]->text();
        // A merchant's refund would go out as an approval of a negative amount: none is asked.
        for (int k = 0; k < 5; ++k) {
            if (gtMultiGum[k].CardGum >= Currency()) continue;
            MsgBox(QStringLiteral("%1의 카드금액 %2원은 반품 금액이라 카드로 승인할 수 없습니다.\r\n카드사에는 아무것도 요청하지 않았습니다.")
                       .arg(k == 0 ? QStringLiteral("매장") : captions[k - 1].trimmed(), gsGumText(gtMultiGum[k].CardGum, 0)),
                   vbExclamation, QStringLiteral("승인실패"));
            unlock(s);
            return;
        }
        MultiShares labelShares;
        for (int k = 0; k < 5; ++k) labelShares[size_t(k)] = s.shareOf(k);
        const Currency typed = gcVal(s.txtiHalbu->text());
        if (typed > Currency() && typed < Currency(60)) {
            const QString question = MultiSmallShareQuestion(qint32(typed.wholeTrunc()), labelShares, captions);
            if (!question.isEmpty() && MsgBox(question, vbYesNo, QStringLiteral("할부기간 금액오류")) != vbYes) {
                unlock(s);
                return;
            }
        }
        switch (giSetVan) {
        case 1:
            result = MultiCardKicc(s);
            break;
        case 9:
            result = MultiCardNice(s);
            break;
        case 10:
            result = MultiCardKis(s);
            break;
        case 2:
        case 5:
        case 7:
        case 8: {
            // One exchange for the whole amount under the terminal's own registration.
            if (giSetVan == 5 && giSetSignPad == 1) s.miSignNot = storedSignNotUse();
            if (giSetVan == 8) s.miSignNot = giSetSignNotUse;
            const auto exchange = gCardExchanges().value(giSetVan);
            if (exchange) result = exchange(s, 0);
            if (result == kCardDone) {
                // The acquirer code as shown, letters and all.
                gtCardCmit.gsCmitMeipCode = (QStringLiteral("0000") + s.lblMeipCode->text().trimmed()).right(4);
            }
            break;
        }
        default:
            break;
        }
        if (result == kCardDone) {
            gtCardCmit.gcCmitGum = gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(",")));
            // The per-merchant runs approve each slot with its own months: the header and the receipt
            // say lump sum when that is how every slot went out.
            if (giSetVan == 1 || giSetVan == 9 || giSetVan == 10) {
                std::array<qint16, 5> months{};
                for (int k = 0; k < 5; ++k) months[size_t(k)] = qint16(gcVal(gtPanCard[k].PcdHalbu).wholeTrunc());
                gtCardCmit.giCmitHalbu = MultiHeaderMonths(gtCardCmit.giCmitHalbu, months, cardShares());
            }
            QApplication::restoreOverrideCursor();
            s.keyPreview = true;
            s.done(QDialog::Accepted);
            return;
        }
        failedEnd();
        unlock(s);
    } catch (const CardRunEnded &) {
        unlock(s);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        failedEnd();
        EnableFormControls(&s);
        s.keyPreview = true;
        const auto *refused = dynamic_cast<const CardRunError *>(&e);
        if (refused && refused->number == 0)
            MsgBox(refused->text, vbExclamation, QStringLiteral("승인실패"));
        else
            MsgBox(gsCardRunFailureText(e), vbOKCancel, QStringLiteral("승인실패"));
        s.focusCardBox();
    }
    if (s.closeAfterRun) s.Leave();
}
