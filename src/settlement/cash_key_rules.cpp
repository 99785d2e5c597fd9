// The cash settlement screen's key rules.
#include "settlement/cash_key_rules.h"

#include <Qt>

// Refused swallows the key, while NotMine leaves it to the input box. Verdicts built with true are
// further subject to the small-amount check, which the caller makes, as the typed amount is not
// among the facts.
CashKeyVerdict geCashKeyVerdict(int key, const CashKeyFacts &f)
{
    const CashKeyVerdict refused{CashKeyAct::Refused};
    auto kind = [&](qint16 k, bool closed) { return closed ? refused : CashKeyVerdict{CashKeyAct::Kind, k, true}; };
    switch (key) {
    case Qt::Key_Escape: return {CashKeyAct::Close};
    case Qt::Key_F1: return f.repay || f.closed[2] == 1 ? refused : CashKeyVerdict{CashKeyAct::Discount, 0, true};
    case Qt::Key_F2: return kind(2, f.repay);
    case Qt::Key_F3:
        // A pay-back still reaches the card while a card amount is owed, unless closed[3] is 1.
        return (f.repay && !f.cardOwed) || f.closed[3] == 1 ? refused : CashKeyVerdict{CashKeyAct::CardKind, 3, true};
    case Qt::Key_F4: return kind(4, f.repay || f.closed[4] == 1);
    case Qt::Key_F5: return kind(5, f.repay || f.closed[5] == 1 || f.keptChit);
    case Qt::Key_F6: return kind(6, f.repay || f.closed[6] == 1);
    case Qt::Key_F7: return kind(7, f.repay || f.closed[7] == 1);
    case Qt::Key_F8: return kind(8, f.repay || f.closed[8] == 1 || !f.customer || !f.online || !f.pointUnits);
    // No small-amount condition here: with 5 typed it still runs. It also works offline, unlike
    // F10.
    case Qt::Key_F9: return !f.repay && f.customer && f.coinKey ? CashKeyVerdict{CashKeyAct::CoinPoint} : refused;
    case Qt::Key_F10:
        // Tested first, so that on this keyboard F10 stays a minus even in a pay-back.
        if (f.minusKeyboard) return {CashKeyAct::NotMine};
        return !f.repay && f.customer && f.online && f.coinKey ? CashKeyVerdict{CashKeyAct::DisCoinPoint} : refused;
    case Qt::Key_Slash: return f.repay ? refused : CashKeyVerdict{CashKeyAct::Cheque, 0, true};
    case Qt::Key_M: return {CashKeyAct::Money, 0, true};
    // Kind 100 lies outside closed[], so the card's entry 3 decides.
    case Qt::Key_PageUp: return kind(100, f.repay || f.closed[3] == 1);
    default: return {CashKeyAct::NotMine};
    }
}
