#include "sales/number_codes.h"

#include "foundation/database.h"
#include "foundation/values.h"

NumberCode numberCodeFor(const QString &code)
{
    const QString t = code.trimmed();
    const qint64 v = [&] {
        try {
            const Currency c = gcVal(t);
            return c == Currency(c.wholeTrunc()) ? c.wholeTrunc() : qint64(-1);
        } catch (const std::exception &) {
            return qint64(-1);
        }
    }();
    switch (v) {
    case 2701: return NumberCode::ScreenPrint;
    case 2702: return NumberCode::DeliverySlip;
    case 2800: return NumberCode::PartnerHelp;
    case 2900: return NumberCode::PriceCheck;
    case 3000: return NumberCode::Credit;
    case 4000: return NumberCode::MidInput;
    case 4444: return NumberCode::Delivery;
    case 5000: return NumberCode::CreditReturn;
    case 6000: return NumberCode::CardCancel;
    case 7000: return NumberCode::LastReceipt;
    case 7777: return NumberCode::CashReceipt;
    case 8000: return NumberCode::CardLog;
    case 8888: return NumberCode::ChitBox;
    default: break;
    }
    if (t.size() == 4 && t.at(0) == u'0') return NumberCode::Coin;
    return NumberCode::Unrecognised;
}

QString gsCoinCodeChange(const QString &code) { return code.trimmed().left(3) + u'0'; }

QString gsStorePanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm)
{
    return gsInsertPanMoneyRows(rows, yymm, false);
}
