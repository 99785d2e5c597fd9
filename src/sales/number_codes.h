#pragma once
// Short numbers typed into a free code cell that open the other screens or run an action.
#include <QList>
#include <QString>

#include "foundation/currency.h"
#include "records/cash_receipt.h"

enum class NumberCode {
    ScreenPrint,    // 2701
    DeliverySlip,   // 2702
    PartnerHelp,    // 2800
    PriceCheck,     // 2900
    Credit,         // 3000
    MidInput,       // 4000
    Delivery,       // 4444
    CreditReturn,   // 5000
    CardCancel,     // 6000
    LastReceipt,    // 7000
    CashReceipt,    // 7777
    CardLog,        // 8000
    ChitBox,        // 8888
    Coin,           // four characters beginning with "0"
    Unrecognised,
};

// Codes are compared by value ("2800.00" is 2800); the coin code by its text.
NumberCode numberCodeFor(const QString &code);

// The change text handed to the coin pay-out: the typed units digit becomes 0 ("0123" gives "0120").
QString gsCoinCodeChange(const QString &code);

// Code 7777's cash-receipt rows, each given its supply value and VAT from its amount, stored in the work month's
// PanMoney table through gAdoMain in one transaction (all or none). Empty when stored, else why not.
QString gsStorePanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm);
// What the cashier reads after code 7777's rows could not be stored: the receipts taken back at the host for it,
// and the exchanges that stand there without a row (a cancellation says it was done), kept on this terminal to be
// written once the shop database takes them, or (not kept) to be checked by the cashier.
QString gsReceiptsLeftText(const QList<PanMoneyRow> &takenBack, const QList<PanMoneyRow> &standing, bool kept);
