#pragma once
// The sale line row images (PanGods, PanGodsT, PanGodsP): lines 1 to 150 of one chit.
#include <QString>
#include <array>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

// Fields of one line in record order (the four goods prices differ in order from the table).
#define VK_PANGODS_FIELDS(X) \
    X(qint16, PcgYear) X(qint16, PcgMon) X(qint16, PcgDay) X(QString, PcgDate) X(qint32, PcgChtNo) \
    X(qint32, PcgSeqNo) X(Currency, PcgGdsKey) X(Currency, PcgSu) X(Currency, PcgMoneysu) X(Currency, PcgCardsu) \
    X(Currency, PcgDanga) X(Currency, PcgGum) X(Currency, PcgMoneygum) X(Currency, PcgCardgum) X(Currency, PcgDc) \
    X(Currency, PcgTax) X(Currency, PcgGdanga) X(Currency, PcgGdanga2) X(Currency, PcgGmech) X(Currency, PcgGmech2) \
    X(qint16, PcgChk) X(qint16, PcgJunsong) X(qint16, PcgSss1) X(qint16, PcgSss2) X(qint32, PcgSss3) \
    X(qint32, PcgSss4) X(qint16, PcgSss5)

struct PanGodsLine {
    VK_PANGODS_FIELDS(VK_FIELD_DECL)

    // A line is in use when it carries a goods key.
    bool inUse() const { return !PcgGdsKey.isZero(); }
    void fromRow(const Recordset &rs);
    // The line into table under chtNo (the number the running writer gave the chit, not PcgChtNo).
    SqlStatement insertSql(const QString &table, qint32 chtNo) const;

    friend bool operator==(const PanGodsLine &, const PanGodsLine &) = default;
};

// Lines 1 to 150 carry data; index 0 exists and is never filled, cleared or written.
struct PanGodsRows {
    static constexpr int MaxLine = 150;
    std::array<PanGodsLine, MaxLine + 1> lines{};

    // Line i, 0 to 150; any other index fails.
    PanGodsLine &operator[](int i);
    const PanGodsLine &operator[](int i) const;
    void clear();

    friend bool operator==(const PanGodsRows &, const PanGodsRows &) = default;
};

inline PanGodsRows gtPanGods;
inline PanGodsRows gtPanGodsT;
inline PanGodsRows gtPanGodsP;

void ClearPanGods();
void ClearPanGodsT();
void ClearPanGodsP();
void MovePanGods(const Recordset &rs, qint32 line);
// The cancelling line: quantities, amounts, discount and tax kind negated; the sent flag as now.
void MovePanGodsCancel(const Recordset &rs, qint32 line);
