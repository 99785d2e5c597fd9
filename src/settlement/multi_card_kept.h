#pragma once
// Approvals of a split card payment that outlive the multi-merchant card screen: slots approved at the
// network whose roll-back was refused or never went out (held with the sale until taken back). A complete
// approval whose sale was not stored is kept as every card result is (gtCardKept).
#include <array>

#include "records/card_cmit.h"

struct MultiCardKept {
    std::array<bool, 5> held{};

    bool anyHeld() const
    {
        for (bool h : held)
            if (h) return true;
        return false;
    }
    void clear() { *this = MultiCardKept(); }
};
inline MultiCardKept gtMultiCardKept;
