#pragma once
// Multi-merchant details: the terminal IDs and company details of the merchants a sale may be split over,
// loaded at login from the shop-wide key/value settings when multi-merchant mode is on.
#include <QString>
#include <array>

struct MultiCompMerchant {
    QString DanNo;  // terminal ID of this merchant for this terminal
    QString Upte;   // business type
    QString Tele;
    QString Saup;   // business registration number
    QString PosN;   // representative
    QString Name;   // business name
    QString Juso;   // address
    QString Jong;   // business item
    QString Bigo;   // remark
};

struct MultiComp {
    QString DanNo0;                            // the shop's own terminal ID for this terminal
    std::array<MultiCompMerchant, 6> Comp;     // merchants 1..5; index 0 unused
    void clear() { *this = MultiComp(); }
};

inline MultiComp gtMultiComp;

// Reads every key of the details through gsRegChar, slot 0 first, then merchants 01..05.
void LoadMultiComp();
