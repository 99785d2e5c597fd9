#pragma once
// Held and delivery chits: a sale parked on the sales screen, stored in the terminal database as a header,
// one row per sale line and one row per sale-grid row kept as text. Held chits live in WatChitT, WatGodsT and
// WatGodsTSpeed, delivery chits in BdlChit, BdlGods and BdlGodsSpeed; DlvChit records printed delivery slips.
#include <QString>
#include <array>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "records/image_fields.h"

// Header columns in table order; P is the column prefix (Wct or Bct).
#define VK_CHIT_HEAD_FIELDS(X, P)                                                                        \
    X(qint16, P##Year) X(qint16, P##Mon) X(qint16, P##Day) X(QString, P##Date) X(qint32, P##ChtNo)       \
    X(qint16, P##PosNo) X(Currency, P##TrsKey) X(Currency, P##PsnKey) X(Currency, P##Hab)                \
    X(Currency, P##Tax) X(Currency, P##Gum) X(Currency, P##Buga) X(Currency, P##Ntx)                     \
    X(Currency, P##GaSel) X(Currency, P##HalSel) X(Currency, P##CSTKey) X(QString, P##Wrtdate)           \
    X(QString, P##Wrttime) X(qint16, P##Commit) X(qint16, P##Sss1) X(qint16, P##Sss2) X(qint16, P##Sss3) \
    X(qint16, P##Sss4) X(qint16, P##Sss5)

// Line columns in table order; P is Wcg or Bcg.
#define VK_CHIT_LINE_FIELDS(X, P)                                                                           \
    X(qint16, P##Year) X(qint16, P##Mon) X(qint16, P##Day) X(QString, P##Date) X(qint32, P##ChtNo)          \
    X(qint16, P##SeqNo) X(Currency, P##GdsKey) X(Currency, P##Su) X(Currency, P##Danga) X(Currency, P##Gum) \
    X(Currency, P##DC) X(Currency, P##Tax) X(qint16, P##Commit) X(qint16, P##Sss1) X(qint16, P##Sss2)       \
    X(qint16, P##Sss3) X(qint16, P##Sss4) X(qint16, P##Sss5)

// Row-text columns in table order; P is Wcg or Bcg (the columns carry P + "S").
#define VK_CHIT_SPEED_FIELDS(X, P)                                                                        \
    X(qint16, P##SYear) X(qint16, P##SMon) X(qint16, P##SDay) X(QString, P##SDate) X(qint32, P##SChtNo)   \
    X(qint16, P##SSeqNo) X(QString, P##SText) X(qint16, P##SCommit) X(qint16, P##SSss1)                   \
    X(qint16, P##SSss2) X(qint16, P##SSss3) X(qint16, P##SSss4) X(qint16, P##SSss5)

// Width in CP949 bytes of the row-text column.
constexpr int kChitRowTextBytes = 300;

struct WatChitRow {
    VK_CHIT_HEAD_FIELDS(VK_FIELD_DECL, Wct)
    void clear() { *this = WatChitRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
    friend bool operator==(const WatChitRow &, const WatChitRow &) = default;
};

struct BdlChitRow {
    VK_CHIT_HEAD_FIELDS(VK_FIELD_DECL, Bct)
    void clear() { *this = BdlChitRow(); }
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
    friend bool operator==(const BdlChitRow &, const BdlChitRow &) = default;
};

// One line of a parked chit.
struct WatGodsLine {
    VK_CHIT_LINE_FIELDS(VK_FIELD_DECL, Wcg)
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
    friend bool operator==(const WatGodsLine &, const WatGodsLine &) = default;
};

struct BdlGodsLine {
    VK_CHIT_LINE_FIELDS(VK_FIELD_DECL, Bcg)
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
    friend bool operator==(const BdlGodsLine &, const BdlGodsLine &) = default;
};

// One sale-grid row kept as text: every cell trimmed and followed by ";".
struct WatGodsSpeedRow {
    VK_CHIT_SPEED_FIELDS(VK_FIELD_DECL, Wcg)
    void fromRow(const Recordset &rs);
    // The row text goes in cut to the column (gsFitRowText).
    SqlStatement insertSql() const;
    friend bool operator==(const WatGodsSpeedRow &, const WatGodsSpeedRow &) = default;
};

struct BdlGodsSpeedRow {
    VK_CHIT_SPEED_FIELDS(VK_FIELD_DECL, Bcg)
    void fromRow(const Recordset &rs);
    SqlStatement insertSql() const;
    friend bool operator==(const BdlGodsSpeedRow &, const BdlGodsSpeedRow &) = default;
};

using WatGodsLines = ChitLines<WatGodsLine>;
using BdlGodsLines = ChitLines<BdlGodsLine>;
using WatGodsSpeedRows = ChitLines<WatGodsSpeedRow>;
using BdlGodsSpeedRows = ChitLines<BdlGodsSpeedRow>;

#define VK_DLV_CHIT_FIELDS(X)                                                                                \
    X(qint16, DlvYear) X(qint16, DlvMon) X(qint16, DlvDay) X(QString, DlvDate) X(qint32, DlvNo)              \
    X(qint32, DlvChtNo) X(qint32, DlvPosNo) X(Currency, DlvPsnKey) X(Currency, DlvBdlKey)                    \
    X(Currency, DlvCstKey) X(Currency, DlvHab) X(Currency, DlvMoney) X(Currency, DlvCard) X(Currency, DlvTax) \
    X(Currency, DlvGum) X(Currency, DlvBuga) X(Currency, DlvNtx) X(Currency, DlvZtax) X(QString, DlvName)    \
    X(QString, DlvTele) X(QString, DlvPost) X(QString, DlvJuso) X(QString, DlvWrtDate)                      \
    X(QString, DlvWrtTime) X(qint16, DlvJunsong) X(qint16, DlvSss1) X(qint16, DlvSss2) X(qint16, DlvSss3)   \
    X(qint16, DlvSss4) X(qint16, DlvSss5) X(qint16, DlvSss6) X(qint16, DlvSss7) X(qint16, DlvSss8)          \
    X(qint16, DlvSss9) X(qint16, DlvSss10)

// One printed delivery slip (a month table).
struct DlvChitRow {
    VK_DLV_CHIT_FIELDS(VK_FIELD_DECL)
    void clear() { *this = DlvChitRow(); }
    void fromRow(const Recordset &rs);
    // Into table (DlvChit plus a checked month suffix).
    SqlStatement insertSql(const QString &table) const;
    friend bool operator==(const DlvChitRow &, const DlvChitRow &) = default;
};

// The held sale being parked or recalled, and the copies the held-chit writer numbers and stores so that
// the images the sales screen filled stay as they were.
inline WatChitRow gtWatChitT;
inline WatChitRow gtWatChitTSave;
inline WatGodsLines gtWatGodsT;
inline WatGodsLines gtWatGodsTSave;
inline WatGodsSpeedRows gtWatGodsTSpeed;
inline WatGodsSpeedRows gtWatGodsTSpeedSave;
// The delivery chit; its writer numbers these images themselves and puts them back on failure.
inline BdlChitRow gtBdlChit;
inline BdlGodsLines gtBdlGods;
inline BdlGodsSpeedRows gtBdlGodsSpeed;
inline DlvChitRow gtDlvChit;

// Store the parked sale on gAdoPos. callerHoldsTrans non-zero: the caller has begun the transaction and
// ends it; 0: the writer begins, commits or rolls back its own. Returns "" or "[step:number:description]"
// (also left in gsPanChtErr); glPanChtNo holds the new chit number, 0 after a failure. No message is shown.
QString gsWatChitTInsert(qint16 callerHoldsTrans);
QString gsBdlChitInsert(qint16 callerHoldsTrans);

SqlStatement gsWatChitTInsSql();             // header of gtWatChitTSave
SqlStatement gsWatGodsTInsSql(int i);        // line i of gtWatGodsTSave
SqlStatement gsWatGodsTSpeedInsSql(int i);   // row text i of gtWatGodsTSpeedSave
SqlStatement gsBdlChitInsSql();              // header of gtBdlChit
SqlStatement gsBdlGodsInsSql(int i);
SqlStatement gsBdlGodsSpeedInsSql(int i);

void MoveWatChitT(const Recordset &rs);
void MoveWatGodsT(const Recordset &rs, int i);
void MoveWatGodsTSpeed(const Recordset &rs, int i);
void MoveBdlChit(const Recordset &rs);
void MoveBdlGods(const Recordset &rs, int i);
void MoveBdlGodsSpeed(const Recordset &rs, int i);
void MoveDlvChit(const Recordset &rs);

void ClearWatChitT();
void ClearWatGodsT();
void ClearWatGodsTSpeed();
void ClearWatChitTSave();
void ClearWatGodsTSave();
void ClearBdlChit();
void ClearBdlGods();
void ClearBdlGodsSpeed();
void ClearDlvChit();

// A row text cut to what the row-text column holds: whole cells only, so a recall never sees half a cell.
QString gsFitRowText(const QString &text);
