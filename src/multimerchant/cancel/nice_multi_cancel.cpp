#include "multimerchant/cancel/nice_multi_cancel.h"

#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_log_fields.h"
#include "cards/frm_sign_pad.h"
#include "cards/nice_exchange.h"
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
#include "settlement/settlement_state.h"

namespace {

constexpr qsizetype kReplyBytes = 501;

QByteArray fitted(const QString &text, int width, bool toRight)
{
    const QByteArray b = gbToCp949(text);
    if (toRight) return b.size() >= width ? b.right(width) : QByteArray(width - b.size(), ' ') + b;
    return b.size() >= width ? b.left(width) : b + QByteArray(width - b.size(), ' ');
}

// One run over the slots: its card text, signature, server and the one reply area all its exchanges share.
class NiceRun {
public:
    NiceRun(frmCardMultiCancel &w, const QString &signData)
        : w(w), card(w.txtCard->text().trimmed()), signData(signData), ident(gsNiceMultiIdent()),
          server(gbToCp949(gsSetServerIp)), port(qint32(gcVal(gsSetServerPort).wholeTrunc())),
          sign(signData.isEmpty() ? QByteArray(1, '\0') : gbToCp949(signData.mid(4))), reply(kReplyBytes, '\0')
    {
    }

    qint32 run();

private:
    frmCardMultiCancel &w;
    const QString card;
    const QString signData;
    const QString ident;
    const QByteArray server;
    const qint32 port;
    const QByteArray sign;
    QByteArray reply;

    qint32 send(const QByteArray &request)
    {
        // A reply that stops short must not be read with the code an earlier slot's reply left behind.
        reply.fill('\0', kReplyBytes);
        return nicePosLib().Pos_Send(server, port, request, qint32(request.size()), sign, qint32(sign.size()), reply);
    }
    QString replyText() const { return gsFromCp949(reply.left(kReplyBytes - 1)); }
    QString replyCode() const { return gsVal(gsMidB(replyText(), 56, 4)); }
    void reapprove(int j);
};

qint32 NiceRun::run()
{
    qint32 result = 0;
    for (int k = 0; k <= 4; ++k) {
        if (gtPanCard[k].PcdCardGum.isZero() || w.heldDone[k]) continue;
        // The counter is shared with the other card exchanges: read afresh before every cancellation.
        gcSetCdCount = gcGetPosSetting(QStringLiteral("gcSetCdCount"));
        CardCounterStep(999999);
        const QByteArray request = MakeNiceMultiRequest(NiceMultiKind::Cancel, gtPanCard[k], card,
                                                        gcSetCdCount.wholeTrunc(), signData, ident);
        if (!w.noteAsked(MultiCancelAsk::Cancel, k)) {
            ClearPanCard();
            return 9999;
        }
        LogMultiCancel(gsFromCp949(request), kClgCancelRequest, NiceNumber());
        if (send(request) < 0) {
            MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
            result = 999;
            continue;
        }
        const QString text = replyText();
        LogMultiCancel(text, kClgCancelReply);
        // Cancelled before by a request of an earlier run whose answer was lost: the host holds it cancelled.
        const bool before = w.askedBefore[size_t(k)] && gbCancelledBeforeReply(replyCode());
        if (replyCode() == QStringLiteral("0000") || before) {
            w.lblCmitNo[k]->setText(gsMidB(text, 239, 12));
            w.lblGabu[k]->setText(QStringLiteral("OK"));
            SetMultiCardSlot(qint16(k), text);
            w.cancelDone(k);
            continue;
        }
        w.forgetAsked(MultiCancelAsk::Cancel, k);
        w.showRefused(k, NiceRefusalText(text));
        // Approve again what stands cancelled for this sale, so the card holder is left as before; a slot
        // whose request never went out is not approved a second time. Approvals whose sale is gone stay
        // cancelled: no sale would carry them again.
        for (int j = 0; j < k && !w.noSale; ++j)
            if (w.heldDone[j] && !w.heldRows[j].PcdCardGum.isZero()) reapprove(j);
        ClearPanCard();
        return 9999;
    }
    return result;
}

void NiceRun::reapprove(int j)
{
    CardCounterStep(999999);
    const QByteArray request = MakeNiceMultiRequest(NiceMultiKind::Reapprove, w.heldRows[j], card,
                                                    gcSetCdCount.wholeTrunc(), signData, ident);
    if (!w.noteAsked(MultiCancelAsk::Reapprove, j)) return;
    LogMultiCancel(gsFromCp949(request), kClgApprovalRequest, NiceNumber());
    const qint32 r = send(request);
    if (r >= 0) {
        const QString text = replyText();
        LogMultiCancel(text, kClgApprovalReply);
        if (replyCode() == QStringLiteral("0000")) {
            w.takeReapproval(j, gsMidB(text, 239, 12).trimmed(), gsMidB(text, 227, 6).trimmed());
        } else {
            w.forgetAsked(MultiCancelAsk::Reapprove, j);
            MsgBox(QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"), vbOKOnly, w.windowTitle());
        }
        return;
    }
    if (r == -1 || r == -6 || r == -7) {
        w.forgetAsked(MultiCancelAsk::Reapprove, j);
        MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
        return;
    }
    // The re-approval may stand at the network without its reply: withdrawn under the same counter. Either
    // way the slot's cancellation stands and the window keeps it.
    QByteArray reversal = request;
    reversal.replace(27, 4, "0420");
    LogMultiCancel(gsFromCp949(reversal), kClgCancelRequest, NiceNumber());
    NiceNetworkCancel(request, server, port, sign, signData.isEmpty() ? 0 : 1, reply);
    LogMultiCancel(replyText(), kClgCancelReply);
    w.forgetAsked(MultiCancelAsk::Reapprove, j);
}

} // namespace

QString gsNiceMultiIdent()
{
    const QString set = GetPosSetting(QStringLiteral("NiceMultiIdent"));
    return set.isEmpty() ? QStringLiteral("1234567      ") : set;
}

QByteArray MakeNiceMultiRequest(NiceMultiKind kind, const PanCardSlot &slot, const QString &card, qint64 counter,
                                const QString &signData, const QString &ident)
{
    const bool cancel = kind == NiceMultiKind::Cancel;
    NiceRequestValues v;
    v.card = card;
    v.months = slot.PcdHalbu;
    v.amount = QString::number(slot.PcdCardGum.abs().wholeTrunc());
    v.approvalNo = slot.PcdCmitNo;
    v.approvalDate = slot.PcdCmitDate;
    v.terminalId = slot.PcdDanNo;
    v.counter = counter;
    QByteArray r = NiceRequest(cancel ? 1 : 0, v, signData, kind == NiceMultiKind::Reapprove ? "0200" : "0420");
    // The network finds the re-approval under the terminal ID as the slot's approval gave it.
    if (!cancel)
        for (int at : {7, 45, 246}) r.replace(at, 10, fitted(slot.PcdDanNo, 10, false));
    r.replace(160, 13, fitted(ident, 13, false));
    return r;
}

QString NiceRefusalText(const QString &reply)
{
    return gsMidB(reply, 264, 40) + QStringLiteral("\r\n") + gsMidB(reply, 304, 24) + QStringLiteral("\r\n")
         + gsMidB(reply, 328, 24) + QStringLiteral("\r\n") + gsMidB(reply, 352, 24);
}

qint32 NiceMultiCancelSign(frmCardMultiCancel &w)
{
    gtPanList.PclSss2 = 0;
    gsSignData.clear();
    if (gcGetPosSetting(QStringLiteral("giSetSignNotUse")).isZero()) {
        frmSignPad pad(&w);
        w.showSignBanner(true);
        pad.exec();
        w.showSignBanner(false);
    }
    if (gsSignData.isEmpty()) return NiceMultiCancel(w);
    gtPanList.PclSss2 = 1;
    return NiceRun(w, gsSignData).run();
}

qint32 NiceMultiCancel(frmCardMultiCancel &w)
{
    gtPanList.PclSss2 = 0;
    return NiceRun(w, QString()).run();
}
