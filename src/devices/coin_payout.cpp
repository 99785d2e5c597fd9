/*
 * Works out the coin part of the change and has the dispenser pay it. PayOutCoin checks the
 * switches, gets the amount from giCoinAmount and turns the result code into a message or a retry.
 */
#include "devices/coin_payout.h"

#include <exception>

#include "devices/coin_open.h"
#include "devices/display_mirror.h"
#include "foundation/kv_settings.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"

qint16 giCoinAmount(const QString &change, bool hundredsOnly)
{
    QString a = QString(change).remove(u',').trimmed();
    if (a.isEmpty()) return 0;
    if (a.size() > 3) a = a.right(3);
    // "12,345" is by now "345" and becomes "340"; a lone "5" becomes "0" and pays nothing.
    a = a.left(a.size() - 1) + u'0';
    const Currency v = gcVal(a);
    if (v < Currency(10)) return 0;
    qint64 won = v.wholeTrunc();
    if (hundredsOnly) {
        if (a.size() <= 2) return 0;
        // Takes off the last two digits: 340 less 40 pays 300. Two digits or fewer hold no
        // hundreds and have already returned 0.
        won -= gcVal(a.right(2)).wholeTrunc();
    }
    return won < 10 ? 0 : qint16(won);
}

// The change is paid out from the settlement window; its boxes carry that window's title.
static const QString kTitle = QStringLiteral("계산결과");

void PayOutCoin(const QString &change)
{
    if (giCoinOn == 0 || change.isEmpty() || giSetPos == 0 || giSetCoin != 2) return;
    try {
        const bool hundreds = !gtCstCode.CcdKey.isZero() && glRegInt(QStringLiteral("PosBnsMoneyPoint")) != 0;
        const qint16 amount = giCoinAmount(change, hundreds);
        if (amount == 0) return;
        qint16 result = CoinOut(amount);
        // With the first call that makes eleven attempts at most. Whatever code the last retry
        // gives, no box is shown.
        if (result == -1) {
            // Not done: tried again up to ten times, then given up without a word.
            for (int i = 0; i < 10 && result == -1; ++i) result = CoinOut(amount);
            return;
        }
        if (result == -2) MsgBox(QStringLiteral("입력금액 오류"), vbOKOnly, kTitle);
        else if (result > 0) MsgBox(QStringLiteral("인출 부족 금액"), vbOKOnly, kTitle);
    } catch (const std::exception &e) {
        // Also catches the CurrencyOverflow of a change text that is no amount, so it doesn't
        // escape into the settlement window.
        MsgBox(QStringLiteral("동전을 내보내지 못했습니다. ") + gsExceptionCause(e, QStringLiteral("동전 인출 실패")), vbOKOnly, kTitle);
    }
}
