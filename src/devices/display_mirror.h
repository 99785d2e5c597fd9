#pragma once
// What the sales and payment screens leave for the customer-facing devices: the display mirror the
// second-monitor window reads at every tick, and the coin pay-out switch of the sales screen.
#include <QString>
#include <QtGlobal>

#include "customers/one_moa_state.h" // gsOneMoaClientCode and the loyalty member
#include "foundation/currency.h"
#include "foundation/pos_settings.h" // giSetDisp

// The sales screen's coin switch (its "동 전" button): 1 pays coin change, 0 does not.
inline qint16 giCoinOn = 0;

// The sale total, the money received and the change (received less total) to show.
inline Currency gcDispHabGum;
inline Currency gcDispRGum;
inline Currency gcDispReGum; // also spelled gcDispCashGum
// The customer-points amount taken off the change.
inline Currency gcDispCustGum;
// 1 from the first goods line of a new sale until the customer display answers it.
inline qint16 giDispNewSale = 0;
// 1 just before a card request that takes the customer's signature, 2 when it returns, 0 otherwise.
// Also spelled giDispSign.
inline qint16 giDispSignPlease = 0;

// The settlement screen's amounts, one per control of the same name.
struct DispPay {
    Currency lblHabGum, lblRGum, txtPayGum, txtCard, txtCSobi, txtOisang, txtJaSangPum, txtTaSangPum, txtCustJum,
        lblUseCustGum, lblUseCustJum, lblDcGum, lblReGum;
};
// A card approval or cancellation screen's fields. The card number is masked: the display never gets a whole
// number or track text.
struct DispCard {
    QString txtiCard, txtiHalbu;
    Currency txtiGum;
    QString txtiNo, lblCardName, txtiDate, lblGabu, lblMsg2, lblBalCode, lblBalName, lblMeipCode, lblMeipName, lblGaM,
        lblResult;
};
// A cash-receipt screen's fields.
struct DispMoney {
    QString txtiCard;
    Currency txtiGum;
    QString txtiNo, txtiDate;
    qint16 chkSaup = 0;
};

// 1 while its screen is open.
inline qint16 giDispPay = 0; // also spelled giPayDispOn
inline DispPay gtDispPay;
// The card approval screens, single and multi-merchant (the pair also spelled giDispCardChkOn / gtDispCardChk).
inline qint16 giDispCard = 0;
inline DispCard gtDispCard;
// The card cancellation screen (also spelled giDispDisCardOn / gtDispDisCard).
inline qint16 giDispCardCancel = 0;
inline DispCard gtDispCardCancel;
inline qint16 giMoneyChkFromPay = 0;
// The cash-receipt screens (its fields also spelled gsMoneyDispCard, gcMoneyDispGum, gsMoneyDispNo,
// gsMoneyDispDate and giMoneyDispSaup).
inline DispMoney gtDispMoney;

// Read by the customer display, set by the sales screen's load: the shop's "PosCstDisplayNot" (non-zero
// masks the customer's contact details); the loyalty service's client code is in customers/one_moa_state.h.
inline qint16 giCstDisplayNot = 0;

// A card screen's panel on the customer display (the cancellation panel for cancel), there from the
// screen's load to its unload; only the second-monitor display (giSetDisp 5) has one.
inline void SetDispCardPanel(bool cancel, bool open)
{
    if (giSetDisp == 5) (cancel ? giDispCardCancel : giDispCard) = open ? 1 : 0;
}

// While one lives the customer is asked to sign: amounts over 50000 put the notice on the display, and
// the end of the signature tells the display the exchange has returned.
class DispSignPlease {
public:
    explicit DispSignPlease(Currency amount)
    {
        if (amount.abs() > Currency(50000)) giDispSignPlease = 1;
    }
    ~DispSignPlease() { giDispSignPlease = 2; }
    DispSignPlease(const DispSignPlease &) = delete;
    DispSignPlease &operator=(const DispSignPlease &) = delete;
};
