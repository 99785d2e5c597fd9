#pragma once
// Program-wide values of a sale on its way through settlement: what the sales screen hands over and
// reads back, the grade bonus tables, and the services of neighbouring parts that settlement calls.
// Services not linked in yet are empty and skipped.
#include <QString>
#include <array>
#include <functional>

#include "customers/one_moa_state.h" // the loyalty member of the sale
#include "devices/display_mirror.h"  // giDispPay (giPayDispOn), giMoneyChkFromPay and the rest of the mirror
#include "foundation/currency.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "settlement/card_kept.h"  // gtCardKept: a card result the host holds for a sale not stored yet
#include "settlement/payment_handoff.h"  // giPanPayOk, giCstIrt, giPanEditMode, gcPointOutGum, gcPointGdsJumsu
#include "records/sale_reader.h"  // gcCwtCardGum, gcTotSu and the sale's partner gcTrsKey, gcTrsNo, gsTrsName
#include "foundation/pos_settings.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"

// ---- Handed over by the sales screen (giPanEditMode and the points amounts are in payment_handoff.h) ----
inline qint16 giReceiptOn = 1;      // the sales screen's receipt switch

// ---- Settlement's own ----
inline std::array<qint16, 5> giPointUpSelt{};
inline std::array<qint16, 5> giPointUpMulti{};
inline std::array<qint16, 5> giPointUpAdd{};
inline std::array<qint16, 5> giPointUpCnt{};
// The credit chit a payment replaces, its lines and its loyalty member (also spelled gtPanChitOld,
// gtPanGodsOld, gsOneMoaOldCode).
inline PanChitRow gtPanChitKept;
inline PanGodsRows gtPanGodsKept;
inline QString gsKeptPersonCode;
// The counter's last finished sale (date yyyymmdd, chit number); kept in the terminal's settings too.
inline QString gsSetBFDate;
inline qint32 goSetBFChtNo = 0;
// Reads the last finished sale back from the terminal's settings ("" and 0 when none was kept), so that it
// is known again after a restart or a new login.
void ReadLastSale();
inline QString gsSignData;
inline QString gsMoneyIdNo;
inline QString gsMoneyCmitNo;
inline qint16 giCardFromOiReturn = 0;

// ---- Services of neighbouring parts, set where the program is put together ----
struct SettlementServices {
    std::function<void()> SetOffLine;
    // The probe once a read of the shop failed, the read having been the probe (waitedMs: how long it waited).
    std::function<void(qint64 waitedMs)> SetOffLineAfterFailedRead;
    std::function<void()> SetCstOffLine;
    std::function<void(qint16 rewrite)> WriteCstTsChit;
    std::function<void(qint16 rewrite)> WriteCstOnChit;
    std::function<void(qint16 rewrite)> WriteCstOffChit;
    std::function<void(Currency points)> DeleteOneMoaChit;
    std::function<void()> WriteOneMoaChit;
    std::function<void()> ClearOneMoa;
    // Looks the member up again by its code after the send, so that the receipt shows the points left.
    std::function<void(const QString &number)> ReadCstOneMoa;
    std::function<void(const QString &received, const QString &change, const QString &total)> DisplayChange;
    std::function<void(const QString &total)> DisplayHabGum;
    std::function<void()> OpenDrawer;
    std::function<void(const QString &change)> PayOutCoin;
    // Receipt: file only, sending a stored file, printing straight to the port.
    std::function<void(const QString &date, qint32 chtNo, qint16 kind, qint16 reload)> Print_File;
    std::function<void(const QString &path, qint16 reprint)> Print_FileSend;
    std::function<void(const QString &date, qint32 chtNo, qint16 kind, qint16 reload)> Print_Kemra;
    // The same three for the multi-merchant receipt.
    std::function<void(const QString &date, qint32 chtNo, qint16 kind, qint16 reload)> Print_FileM;
    std::function<void(const QString &path, qint16 reprint)> Print_FileSendM;
    std::function<void(const QString &date, qint32 chtNo, qint16 kind, qint16 reload)> Print_KemraM;
    // The receipt file of a chit (its existence decides between sending the file and printing at once).
    std::function<QString(const QString &date, qint32 chtNo)> ReceiptFilePath;
    // The sales screen after a stored sale: partner "88000", discount mode, labels; change to show.
    std::function<void(Currency changeShown)> ResetSalesScreen;
    // The same after a multi-merchant sale: the partner and the customer's grade and state kept.
    std::function<void(Currency changeShown)> ResetSalesScreenMulti;
    // The card approval and cancellation screens of the card network; 0 when none is linked in.
    std::function<void()> ShowCardChk;
    std::function<void()> ShowDisCard;
    // Merchants' approvals of the multi-merchant card screen whose sale is gone, cancelled at the host by the
    // multi-merchant cancellation window, the cashier reading the customer's card; for each whether the host
    // took it back.
    std::function<QList<bool>(const QList<PanCardSlot> &approvals)> CancelMultiApprovals;
    // At a login: the cancelling sale of a multi-merchant chit whose every merchant's cancellation the host has
    // answered, stored from what the cancellation window kept, nothing asked of the host; its number once stored,
    // else 0 (a merchant's cancellation not done, or the store refused or failed, told).
    std::function<qint32(const ReturnedChit &chit)> StoreMultiCancellations;
    std::function<void()> ShowMoneyChk;
    // A cash receipt issued for a sale that is not stored, cancelled at the host by the cash-receipt screen's
    // own cancellation; true when the host took it back.
    std::function<bool(const PanMoneyRow &issued)> CancelMoneyChk;
    std::function<void()> ShowSupyoChk;
    // The multi-merchant card screen (frmCardMulti) and cash-receipt screen (frmMultiMon).
    std::function<void()> ShowCardMulti;
    std::function<void()> ShowMultiMon;
    // A card approval reply (a cancellation's with `cancel`) as the card log keeps it, read as network `van` (sign
    // pad `signPad`) replies: true with its approval number and date when it approved (cancelled).
    std::function<bool(qint16 van, qint16 signPad, const QString &logged, QString &approvalNo, QString &approvalDate, bool cancel)>
        ReadLoggedApproval;
    // NICE: the network cancellation of an approval request as the card log keeps it: 1 the host took the
    // approval back, 0 it holds none of that request, -1 no usable answer.
    std::function<qint16(const QString &loggedRequest)> NetworkCancelLogged;
};
inline SettlementServices gtSettleSvc;

