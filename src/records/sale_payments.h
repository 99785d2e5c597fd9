#pragma once
// The payment-list row images (PanList, PanListT) and the card-row images (PanCard, PanCardT).
#include <QString>
#include <array>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

#define VK_PANLIST_FIELDS(X) \
    X(qint16, PclYear) X(qint16, PclMon) X(qint16, PclDay) X(QString, PclDate) X(qint32, PclChtNo) \
    X(qint16, PclPosNo) X(Currency, PclPsnKey) X(qint16, PclSel) X(Currency, PclJaSangPum) X(Currency, PclTaSangPum) \
    X(Currency, PclGum01) X(Currency, PclGum02) X(Currency, PclGum03) X(Currency, PclGum04) X(Currency, PclGum05) \
    X(Currency, PclGum06) X(Currency, PclGum07) X(Currency, PclGum08) X(Currency, PclGum09) X(Currency, PclGum10) \
    X(qint32, PclSss1) X(qint16, PclSss2) X(qint32, PclSss3) X(qint32, PclSss4) X(qint16, PclSss5)

struct PanListRow {
    VK_PANLIST_FIELDS(VK_FIELD_DECL)

    void clear() { *this = PanListRow{}; }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql(const QString &table) const;

    friend bool operator==(const PanListRow &, const PanListRow &) = default;
};

#define VK_PANCARD_FIELDS(X) \
    X(qint16, PcdYear) X(qint16, PcdMon) X(qint16, PcdDay) X(QString, PcdDate) X(qint32, PcdChtNo) \
    X(qint16, PcdPosNo) X(qint16, PcdSeqNo) X(QString, PcdCardNo) X(QString, PcdHalbu) X(QString, PcdGubun) \
    X(Currency, PcdHabGum) X(Currency, PcdCardGum) X(Currency, PcdMoney) X(QString, PcdCmitNo) X(QString, PcdCmitDate) \
    X(QString, PcdCDComNo) X(QString, PcdCDComName) X(QString, PcdGaMyNo) X(QString, PcdDanNo) X(QString, PcdWrtDate) \
    X(QString, PcdWrtTime) X(qint16, PcdSss1) X(qint16, PcdSss2) X(qint16, PcdSss3) X(qint16, PcdSss4) X(qint16, PcdSss5)

// The merchant slot as the cashier knows it: "매장" for the shop, else the merchant's name the shop set
// ("가맹점 2" without one).
QString gsMultiSlotNamed(qint16 k);

struct PanCardSlot {
    VK_PANCARD_FIELDS(VK_FIELD_DECL)

    // A slot is stored only when it carries a card or a cash share.
    bool hasAmount() const { return !PcdCardGum.isZero() || !PcdMoney.isZero(); }
    void fromRow(const Recordset &rs);
    // The card number goes in masked.
    SqlStatement insertSql(const QString &table) const;

    friend bool operator==(const PanCardSlot &, const PanCardSlot &) = default;
};

// Slot 0 is the shop's own merchant registration, 1 to 4 the further ones; slot 5 exists but is never filled.
struct PanCardRows {
    static constexpr int MaxSlot = 5;
    static constexpr int LastDataSlot = 4;
    std::array<PanCardSlot, MaxSlot + 1> cards{};

    // Slot k, 0 to 5; any other index fails.
    PanCardSlot &operator[](int k);
    const PanCardSlot &operator[](int k) const;
    void clear() { cards = {}; }

    friend bool operator==(const PanCardRows &, const PanCardRows &) = default;
};

inline PanListRow gtPanList;
inline PanListRow gtPanListT;
inline PanCardRows gtPanCard;
inline PanCardRows gtPanCardT;

void ClearPanList();
void ClearPanListT();
void MovePanList(const Recordset &rs);
// Vouchers and the two credited amounts negated.
void MovePanListCancel(const Recordset &rs);

void ClearPanCard();
void ClearPanCardT();
void MovePanCard(const Recordset &rs, qint32 slot);
// The three amounts negated.
void MovePanCardCancel(const Recordset &rs, qint32 slot);
