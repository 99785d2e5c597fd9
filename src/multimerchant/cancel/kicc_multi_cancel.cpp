/*
 * Cancels a sale's merchant slots one after another at the KICC pad, with a single signature
 * covering the run. Each slot becomes a fixed-width text that is placed in the pad's member 43,
 * noted by the window as asked, sent, and judged by the reply code. A done slot is handed to the
 * window, which holds it until the whole cancelling sale is stored. A refusal turns the run
 * around: slots already held are approved again, unless the window works without a sale. The slots
 * travel in the shared gtPanCard, which must be filled before the run, and requests and replies
 * are written to the card log.
 */
#include "multimerchant/cancel/kicc_multi_cancel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include "cards/card_log_fields.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cancel/cancel_reply_store.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/multi_card_reapproval.h"
#include "records/sale_header.h"
#include "schema/table_creation.h"
#include "settlement/multi_cancel_asking.h"

namespace {

// The width counts CP949 bytes, so a Hangul syllable takes two of them; longer text loses its end,
// shorter text is filled with blanks.
QByteArray field(const QString &text, int width)
{
    return gbToCp949(text).left(width).leftJustified(width, ' ');
}
QByteArray blanks(int n) { return QByteArray(n, ' '); }

// The setting is worded in the negative: zero means a signature is asked for.
bool signStepOn() { return gcGetPosSetting(QStringLiteral("giSetSignNotUse")).isZero(); }

QString replyOf(KiccDscxControl &pad)
{
    // The reply may arrive as raw bytes or as text; only raw bytes need converting from CP949.
    const QVariant v = pad.property(44);
    return v.typeId() == QMetaType::QByteArray ? gsFromCp949(v.toByteArray()) : v.toString();
}

// Sends the text in member 43 and returns the reply, each logged under the slot's terminal ID.
QString exchange(KiccDscxControl &pad, const QByteArray &text, const QString &danNo, qint16 requestGbn)
{
    // The text passed in is only logged here. What the pad sends is member 43, so the caller must
    // have set it to the same text beforehand.
    LogMultiCancel(gsFromCp949(text), requestGbn, KiccPadNumber());
    pad.call(49);
    const QString reply = replyOf(pad);
    // A reply is logged under the kind that follows its request's kind.
    LogMultiCancel(reply, qint16(requestGbn + 1));
    Q_UNUSED(danNo);
    return reply;
}

} // namespace

QString gsKiccPadIdent()
{
    const QString set = GetPosSetting(QStringLiteral("KiccPadIdent"));
    return set.isEmpty() ? QStringLiteral(" VU1011234567890 ") : set;
}

// Fields are found by byte position, so every blank run must keep its length. In a cancellation
// the approval number starts at byte 91 and its date at byte 103; a re-approval leaves those 18
// bytes blank.
QByteArray MakeKiccMultiText(const PanCardSlot &slot, const QString &card, bool reapprove, qint16 signPad, const QString &ident)
{
    QByteArray t;
    t += reapprove ? "D1" : "D2";
    t += "= 49";
    t += field(slot.PcdDanNo, 8);
    t += blanks(3);
    t += "A";
    t += field(card, 37);
    t += blanks(4);
    // Two digits, cut from the right: "3" becomes "003" and then "03", "12" stays "12", and an
    // empty value gives "00".
    t += (QByteArrayLiteral("00") + gbToCp949(slot.PcdHalbu)).right(2);
    // The sign is dropped, so a slot with 15000 and a cancelling row with -15000 both send "15000"
    // followed by four blanks.
    t += field(QString::number(slot.PcdCardGum.abs().wholeTrunc()), 9);
    t += blanks(20);
    t += reapprove ? blanks(12) : field(slot.PcdCmitNo, 12);
    t += reapprove ? blanks(6) : field(slot.PcdCmitDate, 6);
    t += blanks(16 + 9 + 9);
    t += signPad == 1 ? "Y" : "N";
    t += blanks(1 + 37 + 4 + 12 + 50 + 60);
    t += field(ident, 17);
    return t;
}

bool KiccReplyDone(const QString &reply)
{
    // The digit test matters because blanks or letters also convert to 0 and would pass as
    // success; an empty reply already fails the length test.
    const QString code = gsMidB(reply, 9, 4);
    return code.size() == 4 && giIsDigits(code) == 1 && code.toInt() == 0;
}

void LogMultiCancel(const QString &message, qint16 gbn, const NumberFields &numbers)
{
    try {
        SetCardLog(message, gbn, numbers);
        WriteCardLog();
    } catch (const DbError &) {
        // The exchange goes on: what the network did stands whether or not its log row was written.
    }
}

bool StoreMultiReapproval(frmCardMultiCancel &w, int slot, const QString &cmitNo, const QString &cmitDate)
{
    // Set before the database is written, so the window knows of the new approval even when
    // storing it fails.
    w.reapproved = true;
    // The slot's row shows the approval that stands now, not the cancellation it replaced.
    w.lblCmitNo[slot]->setText(cmitNo);
    w.lblGabu[slot]->setText(QStringLiteral("재승인"));
    return gbStoreSlotReapproval(w.pickedYyMm(), w.pickedDate(), w.heldChtNo, slot, cmitNo, cmitDate);
}

qint32 KiccMultiCancel(frmCardMultiCancel &w)
{
    KiccDscxControl &pad = kiccDscx();
    const QString card = w.txtCard->text().trimmed();
    const QString ident = gsKiccPadIdent();
    w.padFault = 0;
    pad.setProperty(45, gsSetServerIp);
    pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    pad.setProperty(55, 0);
    // Stays 0 on every early return; only a run that reaches its end with a signature sets it to
    // 1.
    gtPanList.PclSss2 = 0;
    if (signStepOn()) {
        if (!pad.property(15).toBool()) pad.setProperty(15, true);
        if (!pad.property(5).toBool()) {
            MsgBox(QStringLiteral("싸인패드 연결에 문제가 있습니다"), vbOKOnly | vbCritical, QStringLiteral("싸인패드고장!!"));
            w.padFault = 1;
        }
    }
    pad.setProperty(21, qint32(gtPanChit.PctCard.wholeTrunc()));
    // The loop below sets member 43 only for later slots, so this text is also the one sent for
    // slot 0.
    pad.setProperty(43, MakeKiccMultiText(gtPanCard[0], card, false, giSetSignPad, ident));
    bool signedNow = false;
    if (signStepOn()) {
        pad.call(20);
        w.timeOut = 0;
        w.Timer1->start();
        w.showSignBanner(true);
        for (;;) {
            // Member 6 turning non-blank ends the wait as signed. A timeout ends only the wait:
            // the cancellations still go out, but signedNow stays false.
            if (!pad.property(6).toString().trimmed().isEmpty()) {
                signedNow = true;
                break;
            }
            if (w.timeOut == 1) {
                MsgBox(QStringLiteral("서명시간이 초과되었습니다"), vbOKOnly, QStringLiteral("서명시간초과!!"));
                break;
            }
            // Timer1 can fire only while events are processed; without this call timeOut would
            // never become 1 and the wait could not end by itself.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        w.showSignBanner(false);
        // Kept in the window so that the same signature can be put back into the pad before each
        // later request.
        w.Seed->setText(pad.property(18).toString());
        w.SignSave->setText(pad.property(22).toString());
    }
    for (int k = 0; k <= 4; ++k) {
        // A slot already held was cancelled at the host by an earlier run, so a repeated F1 sends
        // only the remaining ones.
        if (gtPanCard[k].PcdCardGum.isZero() || w.heldDone[k]) continue;
        const QByteArray text = MakeKiccMultiText(gtPanCard[k], card, false, giSetSignPad, ident);
        if (k > 0) {
            pad.setProperty(43, text);
            if (signStepOn()) {
                pad.setProperty(18, w.Seed->text());
                pad.setProperty(22, w.SignSave->text());
            }
        }
        // The note must exist before the request goes out, so that a lost answer can be recognised
        // by a later run. When it can't be written the run stops, and slots cancelled so far stay
        // held.
        if (!w.noteAsked(MultiCancelAsk::Cancel, k)) {
            ClearPanCard();
            return 9999;
        }
        const QString reply = exchange(pad, text, gtPanCard[k].PcdDanNo, kClgCancelRequest);
        pad.call(51);
        // Cancelled before by a request of an earlier run whose answer was lost: the host holds it cancelled.
        const bool before = w.askedBefore[size_t(k)] && gbCancelledBeforeReply(gsMidB(reply, 9, 4));
        if (KiccReplyDone(reply) || before) {
            w.lblCmitNo[k]->setText(gsMidB(reply, 45, 12));
            w.lblGabu[k]->setText(QStringLiteral("OK"));
            // Must come before cancelDone, which takes gtPanCard[k] as the slot's cancelling row.
            SetMultiCardSlot(qint16(k), reply);
            w.cancelDone(k);
            continue;
        }
        w.forgetAsked(MultiCancelAsk::Cancel, k);
        w.showRefused(k, gsNoSpace(gsMidB(reply, 136, 64).trimmed()));
        // Approve again what this sale had cancelled, so the card holder is left as before. Approvals whose sale
        // is gone stay cancelled: no sale would carry them again.
        for (int j = 0; j < k && !w.noSale; ++j) {
            // With a refusal at slot 2 this visits slots 0 and 1, including one held since an
            // earlier run.
            if (!w.heldDone[j] || w.heldRows[j].PcdCardGum.isZero()) continue;
            PanCardSlot again = w.heldRows[j];
            const QByteArray redo = MakeKiccMultiText(again, card, true, giSetSignPad, ident);
            pad.setProperty(43, redo);
            if (signStepOn()) {
                pad.setProperty(18, w.Seed->text());
                pad.setProperty(22, w.SignSave->text());
            }
            // Without a note the rollback stops: this slot and those after it stay cancelled and
            // held.
            if (!w.noteAsked(MultiCancelAsk::Reapprove, j)) break;
            const QString back = exchange(pad, redo, again.PcdDanNo, kClgApprovalRequest);
            if (KiccReplyDone(back)) {
                w.takeReapproval(j, gsMidB(back, 45, 12).trimmed(), gsMidB(back, 20, 6).trimmed());
            } else {
                // A failed re-approval leaves the slot's cancellation standing, and the loop goes
                // on to the next slot.
                w.forgetAsked(MultiCancelAsk::Reapprove, j);
                MsgBox(QStringLiteral("재승인에 문제가 발생했습니다. 카드사에 문의하세요"), vbOKOnly, QStringLiteral("재승인오류!!"));
            }
            pad.call(51);
        }
        ClearPanCard();
        return 9999;
    }
    if (signStepOn() && w.padFault == 0 && signedNow) gtPanList.PclSss2 = 1;
    return 0;
}
