#pragma once
// Where each network's requests carry the card text or the customer's number (card and cash-receipt requests
// share their layouts), so the card log masks that field and keeps the rest of the message as it was sent.
#include <QString>

#include "foundation/card_mask.h"

// KICC sign-pad text: 37 characters after the kind letter at position 18.
inline NumberFields KiccPadNumber() { return {{18, 37}}; }
// KICC library text: the third FS field after its kind letter ("A", "Q", "@").
inline NumberFields KiccLibNumber() { return {{1, 0, 2}}; }
// Smartro: the fourth FS field (the first holds the length and the head).
inline NumberFields SmartroNumber() { return {{0, 0, 3}}; }
// Star: 37 characters after the kind letter that follows the terminal ID and the 4-digit counter.
inline NumberFields StarNumber(const QString &danId) { return {{11 + danId.size(), 37}}; }
// KFTC: the first FS field after its one-digit kind.
inline NumberFields KftcNumber() { return {{1, 0, 0}}; }
// NICE: 37 characters after "A37" / "@37", and the number again in the closing 19 characters.
inline NumberFields NiceNumber() { return {{58, 37}, {-19, 19}}; }
// KIS: 39 characters after the kind letter at position 26.
inline NumberFields KisNumber() { return {{27, 39}}; }
