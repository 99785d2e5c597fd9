#pragma once
// The goods item being read (gtGdsCode, part of GdsCode) and the customer of the current sale (gtCstCode,
// every CstCode column), with the write-back of the customer's running totals.
#include <QString>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

#define VK_GDS_CODE_FIELDS(X)                                                                             \
    X(Currency, GcdKey) X(Currency, GcdNo) X(QString, GcdName) X(QString, GcdKyg) X(QString, GcdBarcode)  \
    X(Currency, GcdMeip) X(Currency, GcdDanga) X(Currency, GcdMeip2) X(Currency, GcdDanga2)               \
    X(Currency, GcdMeip3) X(Currency, GcdDanga3) X(qint16, GcdTax) X(Currency, GcdMech) X(Currency, GcdMech2) \
    X(Currency, GcdMech3) X(Currency, GcdSpmech) X(Currency, GcdSpmech2) X(Currency, GcdSpmech3)           \
    X(qint16, GcdSel1) X(qint16, GcdSel2) X(qint16, GcdSel3) X(qint16, GcdCmsSu) X(Currency, GcdMeipKey)  \
    X(Currency, GcdBmn1Key) X(Currency, GcdBmn2Key) X(Currency, GcdBmn3Key) X(QString, GcdStdate)         \
    X(QString, GcdEddate) X(qint16, GcdSaleSel) X(QString, GcdStdtsale) X(QString, GcdSttmsale)           \
    X(QString, GcdEddtsale) X(QString, GcdEdtmsale) X(qint16, GcdSaleGbn1) X(qint16, GcdSaleGbn2)         \
    X(QString, GcdSttmsale1) X(QString, GcdEdtmsale1) X(qint16, GcdSaleGbn11) X(qint16, GcdSaleGbn12)     \
    X(QString, GcdSttmsale2) X(QString, GcdEdtmsale2) X(qint16, GcdSaleGbn21) X(qint16, GcdSaleGbn22)     \
    X(QString, GcdSttmsale3) X(QString, GcdEdtmsale3) X(qint16, GcdSaleGbn31) X(qint16, GcdSaleGbn32)     \
    X(Currency, GcdSalega) X(Currency, GcdGongBng) X(qint16, GcdPSel1) X(qint16, GcdPSel2)                \
    X(qint16, GcdPSel3) X(qint16, GcdPSel4) X(qint16, GcdSss1) X(qint16, GcdSss2) X(qint16, GcdSss3)      \
    X(qint16, GcdSss4) X(qint16, GcdSss5)

#define VK_CST_CODE_FIELDS(X)                                                                             \
    X(Currency, CcdKey) X(Currency, CcdNo) X(QString, CcdName) X(qint16, CcdSex) X(qint16, CcdDegree)     \
    X(QString, CcdBarcode) X(QString, CcdBarcdchk) X(QString, CcdJumin) X(QString, CcdJuminchk)           \
    X(QString, CcdBirth) X(QString, CcdBirthsel) X(QString, CcdPost) X(QString, CcdJuso) X(QString, CcdTel) \
    X(QString, CcdHp) X(QString, CcdEMail) X(QString, CcdSaupno) X(QString, CcdSaupchk) X(QString, CcdUpte) \
    X(QString, CcdJongmok) X(QString, CcdBank) X(QString, CcdBankno) X(QString, CcdBankpsn)                \
    X(Currency, CcdBruKey) X(QString, CcdBruName) X(QString, CcdLpdate) X(Currency, CcdTcnt)               \
    X(Currency, CcdTkemra) X(Currency, CcdTjumsu) X(Currency, CcdCnt) X(Currency, CcdKemra)               \
    X(Currency, CcdJumsu) X(QString, CcdIndate) X(QString, CcdUpdate) X(Currency, CcdTrsKey)              \
    X(QString, CcdBigo) X(qint16, CcdSss1) X(qint32, CcdSss2) X(qint16, CcdSss3) X(qint16, CcdSss4)       \
    X(qint16, CcdSss5)

struct GdsCodeRow {
    VK_GDS_CODE_FIELDS(VK_FIELD_DECL)
    void clear() { *this = GdsCodeRow(); }
    void fromRow(const Recordset &rs);
};

// The six running totals of a customer.
struct CstTotals {
    Currency CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu;
};

struct CstCodeRow {
    VK_CST_CODE_FIELDS(VK_FIELD_DECL)
    // The totals as last read from or written to the database. The update adds what the callers changed
    // since then, so two terminals that serve one customer at the same time both keep their share.
    CstTotals stored;

    void clear() { *this = CstCodeRow(); }
    void fromRow(const Recordset &rs);
    CstTotals totals() const { return {CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu}; }
};

inline GdsCodeRow gtGdsCode;
inline CstCodeRow gtCstCode;

void ClearGdsCode();
// Fills gtGdsCode; the item's own points (GcdSss5) are kept only when the shop setting PosGdsBnsPoint is 1.
void MoveGdsCode(const Recordset &rs);
void ClearCstCode();
// Fills gtCstCode from a CstCode or CstCodeTs row.
void MoveCstCode(const Recordset &rs);
// The update of the customer's last-purchase date and totals in CstCode: each total grows by what it
// gained in gtCstCode since it was read (or last written).
// The customer's barcode by key: CstCode on gAdoMain (no central database), CstCodeTs on gAdoPos (central
// configured, not connected) or CstCode on gAdoTs (connected); empty when not found.
QString gsCstBarcode(Currency cstKey);
