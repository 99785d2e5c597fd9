/*
 * Defines the header and list rows that wait in the terminal's queue and are also written to the
 * central month tables. Each row type is generated from one field list, which cst_queue.cpp
 * expands again for reading and inserting. The Move functions load a recordset row into a shared
 * global row, from which the central send takes its values.
 */
#pragma once
// The integrated-points queue rows of the terminal database (PanChitOn / PanChitOff, PanListOn /
// PanListOff): copies of sales with a customer waiting for the central database.
#include <QString>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

// Each entry gives a C++ type and a column name. A field added here appears in the struct, the
// read and the insert together, so each table read or written with this row must have that column.
#define VK_PANCHIT_ON_FIELDS(X)                                                                            \
    X(qint16, PctYear) X(qint16, PctMon) X(qint16, PctDay) X(QString, PctDate) X(qint32, PctComNo)          \
    X(qint32, PctChtNo) X(qint16, PctPosNo) X(Currency, PctPsnKey) X(Currency, PctTrsKey) X(Currency, PctHab) \
    X(Currency, PctTax) X(Currency, PctGum) X(Currency, PctBuga) X(Currency, PctNtx) X(Currency, PctRGum)     \
    X(Currency, PctCGum) X(Currency, PctMoney) X(Currency, PctDc) X(Currency, PctCard) X(Currency, PctOisang)  \
    X(Currency, PctCSobi) X(qint32, PctCDKey) X(Currency, PctCSTKey) X(QString, PctCDComNo)                   \
    X(QString, PctCDComName) X(qint16, PctGaSel) X(qint16, PctHalSel) X(QString, PctCardNo)                   \
    X(QString, PctCardDate) X(QString, PctCDGubun) X(QString, PctCmitNo) X(QString, PctCmitDate)              \
    X(QString, PctGaMyNo) X(QString, PctWrtDate) X(QString, PctWrtTime) X(qint32, PctChk)                     \
    X(qint16, PctJunsong) X(Currency, PctPsnNo) X(QString, PctPsnName) X(Currency, PctTrsNo)                  \
    X(QString, PctTrsName) X(qint32, PctSss1) X(qint32, PctSss2) X(qint32, PctSss3) X(qint32, PctSss4)        \
    X(qint32, PctSss5)

// The central send takes its queued list rows by PclSel 0.
#define VK_PANLIST_ON_FIELDS(X)                                                                            \
    X(qint16, PclYear) X(qint16, PclMon) X(qint16, PclDay) X(QString, PclDate) X(qint32, PclComNo)          \
    X(qint32, PclChtNo) X(qint16, PclPosNo) X(Currency, PclPsnKey) X(qint16, PclSel)                        \
    X(Currency, PclJaSangPum) X(Currency, PclTaSangPum) X(Currency, PclGum01) X(Currency, PclGum02)          \
    X(Currency, PclGum03) X(Currency, PclGum04) X(Currency, PclGum05) X(Currency, PclGum06)                  \
    X(Currency, PclGum07) X(Currency, PclGum08) X(Currency, PclGum09) X(Currency, PclGum10)                  \
    X(qint32, PclSss1) X(qint32, PclSss2) X(qint32, PclSss3) X(qint32, PclSss4) X(qint32, PclSss5)

struct PanChitOnRow {
    VK_PANCHIT_ON_FIELDS(VK_FIELD_DECL)
    void clear() { *this = PanChitOnRow(); }
    // Reads the row the recordset stands on and does not move it, so the caller does the stepping.
    void fromRow(const Recordset &rs);
    // Into PanChitOn or PanChitOff (program constants only).
    SqlStatement insertSql(const QString &table) const;
    // Compares field by field, so a field added to the list is covered as well.
    friend bool operator==(const PanChitOnRow &, const PanChitOnRow &) = default;
};

struct PanListOnRow {
    VK_PANLIST_ON_FIELDS(VK_FIELD_DECL)
    void clear() { *this = PanListOnRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql(const QString &table) const;
    friend bool operator==(const PanListOnRow &, const PanListOnRow &) = default;
};

// There is one working row of each kind, and the next Move overwrites it. Code that needs several
// rows at once must copy them out, as SendCstOnData does with the headers.
inline PanChitOnRow gtPanChitOn;
inline PanListOnRow gtPanListOn;

void ClearCstTsChit();
void ClearCstTsList();
// Every field from the current row; null numbers give 0, texts come back trimmed.
void MovePanChitOn(const Recordset &rs);
void MovePanListOn(const Recordset &rs);
