#pragma once
// The receipt's reads from the shop database (connection 1; customers as the integrated-customer state says).
#include "printing/receipt_compose.h"

class ReceiptDbSource : public ReceiptSource {
public:
    bool reload(const QString &date, qint32 chtNo, qint16 kind, qint16 tsState, ReceiptParty &party) override;
    void reloadCards(const QString &date, qint32 chtNo) override;
    std::optional<ReceiptShop> shop() override;
    void lookupGoods(Currency goodsKey) override;
    ReceiptLedger ledger(Currency partnerKey, const QString &date) override;
    qint32 regInt(const QString &key) override;
    Currency regCur(const QString &key) override;
    QString regChar(const QString &key) override;
    qint16 misuNotPrn() override;
};

// The yymm month-table suffix of a yyyymmdd date; throws DbError for a date that is not one.
QString gsReceiptMonthSuffix(const QString &date);
