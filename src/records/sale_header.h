#pragma once
// The sale header row image (PanChit, its terminal copy PanChitT and the screen print PanChitP).
#include <QString>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

// Fields in the order of the INSERT column list (PctGamyNo comes before PctCmitNo, unlike the table).
#define VK_PANCHIT_FIELDS(X) \
    X(qint16, PctYear) X(qint16, PctMon) X(qint16, PctDay) X(QString, PctDate) X(qint32, PctChtNo) \
    X(qint16, PctPosNo) X(Currency, PctPsnKey) X(Currency, PctTrsKey) X(Currency, PctHab) X(Currency, PctTax) \
    X(Currency, PctGum) X(Currency, PctBuga) X(Currency, PctNtx) X(Currency, PctRGum) X(Currency, PctCGum) \
    X(Currency, PctMoney) X(Currency, PctDc) X(Currency, PctCard) X(Currency, PctOiSang) X(Currency, PctCSobi) \
    X(qint16, PctCDKey) X(Currency, PctCstKey) X(QString, PctCdComNo) X(QString, PctCdComName) X(qint16, PctGaSel) \
    X(qint16, PctHalSel) X(QString, PctCardNo) X(QString, PctCardDate) X(QString, PctCdGubun) X(QString, PctGamyNo) \
    X(QString, PctCmitNo) X(QString, PctCmitDate) X(QString, PctWrtdate) X(QString, PctWrttime) X(qint32, PctChk) \
    X(qint16, PctJunsong) X(qint16, PctSss1) X(qint16, PctSss2) X(qint16, PctSss3) X(Currency, PctSss4) \
    X(qint16, PctSss5)

struct PanChitRow {
    VK_PANCHIT_FIELDS(VK_FIELD_DECL)

    void clear() { *this = PanChitRow{}; }
    // Every field from the column of the same name of the recordset's current row.
    void fromRow(const Recordset &rs);
    // Into table (a program constant plus the checked month suffix); the card number goes in masked.
    SqlStatement insertSql(const QString &table) const;
    // The chit of this header: within a month table the date and chit number name one chit.
    SqlStatement deleteSql(const QString &table) const;

    friend bool operator==(const PanChitRow &, const PanChitRow &) = default;
};

inline PanChitRow gtPanChit;
inline PanChitRow gtPanChitT;
inline PanChitRow gtPanChitP;

void ClearPanChit();
void ClearPanChitT();
void ClearPanChitP();
void MovePanChit(const Recordset &rs);
// The cancelling chit of the row: the twelve amounts negated, the sent flag as for a chit made now.
void MovePanChitCancel(const Recordset &rs);
void MovePanChitT(const Recordset &rs);
