#pragma once
// The cash-receipt networks' links that every cash-receipt window uses the same way: what is sent, what is
// logged and what is shown when the link fails. What a reply means stays with the window.
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "cashreceipts/cash_bill.h"
#include "foundation/card_mask.h"
#include "foundation/currency.h"

// Every sender logs its request with the customer's number masked where `numbers` says the request carries
// it (cards/card_log_fields.h; none for a cheque), and a cash receipt's with `asked`, the amount it carries
// (below zero for a cancellation; nothing for a cheque).

// The KICC library: logs the request, sends it and logs the reply, which it returns. The caller confirms the
// exchange to the library after it has judged the reply. Nothing when the library failed without a reply, told as
// the card module's failure as the card window tells it.
std::optional<QString> gsKiccLibSend(const QString &request, qsizetype replyBytes, qint16 requestStep, Currency asked, qint16 replyStep,
                      const NumberFields &numbers);

// One KFTC cash-receipt transaction of the request bytes: the reply, logged; nothing after the return code's
// message.
std::optional<QString> gsKftcCashTrans(bool cancel, const QByteArray &request);

// Smartro by the sign pad's one call, or by the server's connect, send and receive (closed after every
// outcome). `request` is asked once the link is up; when it gives nothing, nothing is sent and -1 comes back.
// Otherwise the reply's byte count in `area`, or 0 after the failure's message. `spacedCount` puts a space
// before a failed pad call's zero count.
qint32 giSmartroSend(const std::function<std::optional<QString>()> &request, qint16 requestStep, Currency asked, bool spacedCount,
                     QByteArray &area, const NumberFields &numbers);

// Star's one call of the request padded to 1024 bytes, logged as sent: the reply, or nothing after the
// library's code.
std::optional<QString> gsStarTran(const QString &text, qint16 requestStep, Currency asked, const NumberFields &numbers);

struct KocesCashRequest {
    bool cancel = false;
    QString terminalId;
    QString idNo;
    Currency amount;
    qint16 saup = 0;
};

// KOCES's cash-receipt call: the approval, or nothing after the failure's message. `ready` is asked once the
// server is set; when it says no, nothing is sent and no message is shown.
std::optional<CashBillApproval> gtKocesCashApproval(const KocesCashRequest &r, const std::function<bool()> &ready = {});
