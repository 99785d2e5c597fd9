#pragma once
// The receipt's reads from the shop database (connection 1; customers as the integrated-customer state says),
// or from the terminal database when the shop stopped answering: the sale from its terminal copy, the shop's
// data and settings from the terminal's copies of them.
#include <QHash>
#include <memory>
#include <optional>

#include "foundation/database.h"
#include "foundation/outermost_scope.h"
#include "foundation/recordset.h"
#include "printing/receipt_compose.h"

// Goods rows read, and where each key's row is.
struct ReceiptGoodsRows {
    std::vector<RsPtr> reads;
    QHash<QString, std::pair<Recordset *, int>> at;
};

class ReceiptDbSource : public ReceiptSource {
public:
    ReceiptDbSource() = default;
    // The terminal database's reads.
    static std::unique_ptr<ReceiptDbSource> terminal();
    bool reload(const QString &date, qint32 chtNo, qint16 kind, qint16 tsState, ReceiptParty &party) override;
    void reloadCards(const QString &date, qint32 chtNo) override;
    std::optional<ReceiptShop> shop() override;
    void lookupGoods(Currency goodsKey) override;
    ReceiptLedger ledger(Currency partnerKey, const QString &date) override;
    qint32 regInt(const QString &key) override;
    Currency regCur(const QString &key) override;
    QString regChar(const QString &key) override;
    qint16 misuNotPrn() override;

private:
    DbConn conn() const { return m_terminal ? gAdoPos : gAdoMain; }
    // The month tables of the sale itself: the terminal's copies (PanChitT ...) or the shop's.
    QString copy() const { return m_terminal ? QStringLiteral("T") : QString(); }
    // The goods rows this source looks up in: its own, or those kept for every receipt of a save's finishing.
    ReceiptGoodsRows &goodsRows();
    // The goods of the sale's lines the rows lack, read in one statement.
    void readSaleGoods(ReceiptGoodsRows &rows);
    void forgetSaleGoods();
    bool m_terminal = false;
    // What one printing read of the shop and of a partner's book: its copies print the same, read once.
    std::optional<std::optional<ReceiptShop>> m_shop;
    QHash<QString, ReceiptLedger> m_ledgers; // by partner key and date
    ReceiptGoodsRows m_goods;
    bool m_saleGoodsRead = false;
};

// While one lives, every receipt printed reads the goods once for all of them (a stored sale's finishing prints the
// corrected sale and its pay-back): they are read ms apart. Goods put in also are read with the first receipt's.
// The shop's header is kept as ShopHeaderKept keeps it.
struct ReceiptGoodsRead {
    const DbConnection *of = nullptr; // the connection the rows were read on
    ReceiptGoodsRows rows;
    QList<Currency> also;
};
using ReceiptReadsKept = OutermostScope<ReceiptGoodsRead>;

// The shop stopped answering while a receipt was read: it is asked once more (its connection opened anew) and,
// failing that, the receipt is read from the terminal database. Null when neither can be asked.
std::unique_ptr<ReceiptSource> gpReceiptSourceAgain();

// The yymm month-table suffix of a yyyymmdd date; throws DbError for a date that is not one.
QString gsReceiptMonthSuffix(const QString &date);
