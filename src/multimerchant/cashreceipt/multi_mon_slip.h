#pragma once
// The multi-merchant cash-receipt slip: the shop's header, the network block, one block per merchant slot,
// as printer bytes. Both multi-merchant windows print it; each says which slots and what total it shows.
#include <QByteArray>
#include <QDate>
#include <QString>

#include "cashreceipts/cash_bill.h"
#include "foundation/currency.h"

struct MultiMonSlipSlot {
    bool printed = false; // the window's rule: a cash share, or an amount stored
    QString danNo, cmitNo;
    Currency money;
};
struct MultiMonSlipMerchant {
    QString name, saupNo, posN; // posN is printed as the representative
};
struct MultiMonSlipInput {
    CashBillShop shop;
    qint16 saup = 0;      // 0 consumer, 1 business, anything else no title
    QString wrtDate;      // the sale's write date, yyyymmdd; empty: today
    QDate today;
    qint16 van = 0;       // 1, 9 and 10 print the network block and the slots
    QString cardNo;       // trimmed
    QString totalText;    // the total as the window shows it
    QString cmitDate0;    // slot 0's approval date
    MultiMonSlipSlot slotRows[5];
    MultiMonSlipMerchant merchants[5]; // 1..4 used
};
QByteArray gbMultiMonSlip(const MultiMonSlipInput &in);
// "@" places filled from the right, a blank for each missing character; extra characters stay in front.
QString gsMultiMonAtMask(const QString &text, const QString &mask);
// A number laid into "#" places from the right; a text that is not a number comes back unchanged.
QString gsMultiMonNumberMask(const QString &text, const QString &mask);
