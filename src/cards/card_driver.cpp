/*
 * Runs one card approval or cancellation from a card screen to its end and keeps the host journal
 * and card log around it. RunCardDriver checks the boxes, picks the exchange by giSetVan and turns
 * its result or exception into the screen's state and the shared record gtCardCmit. A request is
 * journalled and logged before it is sent, and a failure there stops it; a reply is kept even when
 * its log row fails. gbCancelGivenHere is a separate check on which counter gave an approval or
 * receipt.
 */
#include "cards/card_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_lib_choice.h"
#include "cards/card_screen.h"
#include "cards/kftc_exchange.h"
#include "cards/kicc_exchange.h"
#include "cards/kis_exchange.h"
#include "cards/koces_exchange.h"
#include "cards/nice_exchange.h"
#include "cards/smartro_exchange.h"
#include "cards/star_exchange.h"
#include "cards/van_messages.h"
#include "foundation/card_mask.h"
#include "foundation/failure_notice.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "foundation/database.h"
#include "records/approval_givers.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/sale_header.h"

// Handed out by reference to one static table, so an entry a caller replaces stays replaced for
// the rest of the run.
QMap<qint16, CardExchange> &gCardExchanges()
{
    static QMap<qint16, CardExchange> table{{1, KiccExchange}, {2, KftcExchange}, {5, SmartroExchange}, {7, StarExchange}, {8, KocesExchange},
                                             {9, NiceExchange}, {10, KisExchange}};
    return table;
}

// Collects the givers of each named approval or receipt and lets gsCancelElsewhereText judge them
// together, so one refusal stops the whole list. An empty text means go on. A failed database read
// also answers false, because the giver is then not known.
bool gbCancelGivenHere(bool receipt, const QList<CancelNamed> &named, const QString &title, bool payBack)
{
    QString refusal;
    try {
        QList<CancelAsked> asked;
        for (const CancelNamed &n : named) {
            CancelAsked a{n.named, {}, {}};
            a.givers = receipt ? gtReceiptGivers(gAdoMain, n.cmitNo, n.cmitDate, &a.otherDays)
                               : gtCardApprovalGivers(gAdoMain, n.cmitNo, n.cmitDate, &a.otherDays);
            asked << a;
        }
        refusal = gsCancelElsewhereText(receipt, asked, giSetPosNo, payBack);
    } catch (const DbError &e) {
        ShowFailure(title, receipt ? QStringLiteral("현금영수증을 발행한 계산대를 확인하지 못했습니다.") : QStringLiteral("카드를 승인한 계산대를 확인하지 못했습니다."),
                    QStringLiteral("카드사에는 아무것도 요청하지 않았습니다."), DbFailure::fromError(e, QStringLiteral("gbCancelGivenHere")), vbOKOnly);
        return false;
    }
    if (refusal.isEmpty()) return true;
    MsgBox(refusal, vbOKOnly | vbExclamation, title);
    return false;
}

void JournalHostRequest(qint16 step, Currency asked, const HostRequestNamed &named)
{
    // An approval, a cancellation or a receipt of nothing is no money the host could give.
    if (asked.isZero()) {
        WriteTextLog(0, QStringLiteral("금액 없는 카드사 요청 안함 %1").arg(step));
        throw CardRunError(0, QStringLiteral("요청 금액이 0원이라 카드사에 보내지 않았습니다.\r\n카드사에는 아무것도 요청되지 않았습니다."));
    }
    if (!gfnJournalHostRequest) return;
    // An empty answer lets the request go. Any other text is thrown with number 0, which
    // RunCardDriver shows as it stands, without an error number heading.
    const QString refused = gfnJournalHostRequest(step, asked, named);
    if (!refused.isEmpty()) throw CardRunError(0, refused);
}

void HostRequestAnswered()
{
    if (gfnHostRequestAnswered) gfnHostRequestAnswered();
}

void LogCardRequest(const QString &text, qint16 kind, Currency asked, const NumberFields &numbers, const HostRequestNamed &named)
{
    // Only the three kinds that ask the host for money are journalled, and before the log, so a
    // refused request leaves no log row.
    if (kind == kClgApprovalRequest || kind == kClgCancelRequest || kind == kClgCashReceiptRequest) JournalHostRequest(kind, asked, named);
    LogUnsentRequest(text, kind, numbers);
}

void LogUnsentRequest(const QString &text, qint16 kind, const NumberFields &numbers)
{
    SetCardLog(text, kind, numbers);
    try {
        WriteCardLog();
    } catch (const DbError &e) {
        const DbFailure f = DbFailure::fromError(e, QStringLiteral("WriteCardLog"));
        const QString what = QStringLiteral("카드 로그를 기록하지 못해 승인 요청을 보내지 않았습니다.");
        LogFailure(what, f);
        // Thrown before anything is sent, so the exchange that called this never reaches its
        // sending step.
        throw CardRunError(e.number, gsFailureContent(what, QString(), f), gsFailureKindName(f));
    }
}

void LogCardReply(const QString &text, qint16 kind, const NumberFields &numbers)
{
    SetCardLog(text, kind, numbers);
    try {
        WriteCardLog();
    } catch (const DbError &e) {
        // The host has already answered, so a failed log row is only noted in the text log;
        // throwing here would lose an answer that stands at the host.
        WriteTextLog(0, QStringLiteral("카드로그 기록실패 %1 %2").arg(e.number).arg(e.text));
    }
    // Only the replies matching the three journalled kinds end the open request.
    if (kind == kClgApprovalReply || kind == kClgCancelReply || kind == kClgCashReceiptReply) HostRequestAnswered();
}

QString gsCardRunFailureText(const std::exception &e)
{
    QString kind, text;
    if (const auto *r = dynamic_cast<const CardRunError *>(&e)) {
        kind = r->kind;
        text = r->text;
        // An error that brings its own kind, as LogUnsentRequest throws it, was logged there
        // already. One without a kind is named by its number, 75 for a folder error for example,
        // and logged here.
        if (kind.isEmpty()) {
            switch (r->number) {
            case 5:
            case 13: kind = QStringLiteral("설정 오류"); break;
            case 9: kind = QStringLiteral("자료 오류"); break;
            case 75: kind = QStringLiteral("폴더 오류"); break;
            default: kind = QStringLiteral("처리 실패"); break;
            }
            WriteTextLog(0, QStringLiteral("카드 처리 실패,%1,%2").arg(r->number).arg(r->text));
        }
    } else {
        const DbFailure f = DbFailure::fromException(e, QStringLiteral("RunCardDriver"));
        const QString what = QStringLiteral("카드 처리를 마치지 못했습니다.");
        LogFailure(what, f);
        kind = gsFailureKindName(f);
        text = gsFailureContent(what, QString(), f);
    }
    return QStringLiteral("오류번호:") + kind + QStringLiteral("\r\n오류내용:") + text;
}

namespace {

// Empties the approval record and the card fields of the sale header together, so a failed
// approval leaves nothing of itself or of an earlier card to be stored with the sale.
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

void unlock(CardScreen &s)
{
    QApplication::restoreOverrideCursor();
    EnableFormControls(&s);
}

} // namespace

void RunCardDriver(CardScreen &s)
{
    // The screen's mode alone decides: 1 is a cancellation, any other value an approval.
    const bool cancel = s.mode == 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays so when no exchange is found for giSetVan, and the end of the run then shows no
    // failure mark.
    qint16 result = kCardNoExchange;
    CardCmitRec kept;
    // However the run ends, the answer (or none) is the screen's from here.
    const struct Answered {
        // Declared outside the try, so it runs after the catch blocks as well as on each early
        // return. After a logged reply this is a second call for the same request.
        ~Answered() { HostRequestAnswered(); }
    } answered;
    try {
        s.setFocus();
        s.keyPreview = false;
        DisableFormControls(&s);
        QCoreApplication::processEvents();
        ClearCardLog();
        // The approval being cancelled is copied before the exchange can overwrite the shared
        // record.
        if (cancel) kept = gtCardCmit;
        // Common way out of the checks before anything is asked of the host. unlock has to come
        // before setFocus, since a disabled box takes no focus.
        auto refuse = [&s](const QString &text, const QString &title, QLineEdit *box) {
            MsgBox(text, vbOKOnly, title);
            unlock(s);
            if (box->isEnabled()) box->setFocus();
            s.keyPreview = true;
        };
        if (!gbCardTextNamesACard(s.txtiCard->text())) {
            refuse(QStringLiteral("카드번호가 잘못되었습니다."), QStringLiteral("확인요망"), s.txtiCard);
            return;
        }
        if (cancel && gsVal(s.txtiNo->text()).isEmpty()) {
            refuse(QStringLiteral("승인번호가 입력되지 않았습니다."), QStringLiteral("승인번호 입력요망"), s.txtiNo);
            return;
        }
        if (cancel && gsVal(s.txtiDate->text()).isEmpty()) {
            refuse(QStringLiteral("승인일자가 입력되지 않았습니다."), QStringLiteral("승인일자 입력요망"), s.txtiDate);
            return;
        }
        if (const QString missing = gsCardLibMissingText(); !missing.isEmpty()) {
            refuse(missing, gsCardFailureTitle(cancel), s.txtiCard);
            return;
        }
        // A new request: no figure of an earlier reply stays on show, whatever this one brings back (a
        // cancellation's approval number and date are what the cashier typed).
        VanResultBoxes cleared;
        if (cancel) {
            cleared.txtiNo = s.txtiNo->text();
            cleared.txtiDate = s.txtiDate->text();
        }
        s.setResultBoxes(cleared);
        s.setGabu(QString());
        // A giSetVan without an entry, 3 for example, gives an empty function, and the call on the
        // next line is skipped.
        const auto exchange = gCardExchanges().value(giSetVan);
        if (exchange) result = exchange(s, s.mode);
        if (result == kCardDone && !cancel && !gbCardApproved(gtCardCmit)) {
            // An approval no number names can be neither booked nor taken back by this counter: refused, and the
            // cashier told what stands at the host.
            const Currency amount = gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(",")));
            WriteTextLog(0, QStringLiteral("승인번호 없는 카드승인 응답 ") + gsCyText(amount, 0));
            clearSaleCard();
            s.setGabu(QStringLiteral("승인실패"));
            unlock(s);
            MsgBox(QStringLiteral("카드사가 승인번호 없이 승인했다고 응답했습니다(%1원).\r\n승인번호가 없어 이 승인으로 결제하지 않았습니다. "
                                  "카드사에 확인하여 승인되었으면 카드사에 취소를 요청하십시오.")
                       .arg(gsGumText(amount, 0)),
                   vbExclamation, gsCardFailureTitle(false));
            s.focusCardBox();
            s.keyPreview = true;
            return;
        }
        if (result == kCardDone) {
            giCmitOk = 1;
            const Currency amount = gcVal(gsStripChar(s.txtiGum->text(), QStringLiteral(",")));
            // Cancellations are kept with a minus sign: 5,000 in the box becomes -5000.
            gtCardCmit.gcCmitGum = cancel ? -amount : amount;
            // The host has cancelled the approval the request named, whether or not its reply carries a number:
            // the cancellation goes by that approval's.
            if (cancel && !gbCardApproved(gtCardCmit)) {
                // Uses the number and date saved before the exchange, since the boxes may have
                // been rewritten by it.
                NameCancellationByApproval(gtCardCmit.gsCmitNo, gtCardCmit.gsCmitDate, cleared.txtiNo.trimmed(), cleared.txtiDate.trimmed());
                VanResultBoxes shown = s.resultBoxes();
                shown.txtiNo = gtCardCmit.gsCmitNo;
                shown.txtiDate = gtCardCmit.gsCmitDate;
                s.setResultBoxes(shown);
            }
            s.setGabu(cancel ? QStringLiteral("취소완료") : QStringLiteral("승인완료"));
            QApplication::restoreOverrideCursor();
            s.keyPreview = true;
            s.done(QDialog::Accepted);
            return;
        }
        if (result != kCardNoExchange) s.setGabu(QStringLiteral("승인실패"));
        if (cancel) {
            gtCardCmit = kept;
            // The approval itself is put back, but without its card number.
            gtCardCmit.gsCmitCardNo.clear();
        } else {
            clearSaleCard();
        }
        unlock(s);
        if (result != kCardNoExchange) s.cardRefused();
        else s.focusCardBox();
        s.keyPreview = true;
    } catch (const CardRunEnded &) {
        // The run was ended on purpose, so no message is shown and the screen is only handed back.
        unlock(s);
        s.focusCardBox();
        s.keyPreview = true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        if (cancel) {
            // The caller's approval stays: its number is what a later cancellation needs.
            gtCardCmit = kept;
            gtCardCmit.gsCmitCardNo.clear();
        } else {
            clearSaleCard();
        }
        EnableFormControls(&s);
        // A request refused before it went (number 0) is told in its own words.
        const auto *refused = dynamic_cast<const CardRunError *>(&e);
        if (refused && refused->number == 0)
            MsgBox(refused->text, vbExclamation, gsCardFailureTitle(cancel));
        else
            MsgBox(gsCardRunFailureText(e), vbOKCancel, gsCardFailureTitle(cancel));
        s.focusCardBox();
        s.keyPreview = true;
    }
}

// Both names start the same run; screen.mode, not the function called, makes it an approval or a
// cancellation.
void CmitCard(CardScreen &screen) { RunCardDriver(screen); }
void CancelCard(CardScreen &screen) { RunCardDriver(screen); }
