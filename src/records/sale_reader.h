#pragma once
// Reading a stored sale back as its cancelling sale: the correction pays the stored sale once more with
// every amount negated.
#include <QString>
#include <optional>

#include "foundation/currency.h"
#include "records/card_cmit.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

// Date and chit number of the stored sale being corrected (set by the sales screen when the correction starts).
inline qint16 giOrgYear = 0;
inline qint16 giOrgMon = 0;
inline qint16 giOrgDay = 0;
inline qint32 glOrgChtNo = 0;
// The card amount of the stored sale a correction pays back, kept positive; 0 when there is none. The
// correction frame sets it from its summary, the read-back from the stored header, and settlement cancels the
// card when it is not 0. One value under three spellings: gcEditChtCard (correction frame), gcOrgCard
// (read-back) and gcCwtCardGum (settlement).
inline Currency gcCwtCardGum;
// The total quantity of the stored sale's lines, kept positive.
inline Currency gcTotSu;
// The sales screen's current trade partner.
inline Currency gcTrsKey;
inline Currency gcTrsNo;
inline QString gsTrsName;

// A stored chit as its rows hold it.
struct StoredChit {
    PanChitRow header;
    std::optional<PanListRow> list;   // its payment list row, when it has one
    PanGodsRows lines;                // lines 1, 2, ... in their order
    qint32 lineCount = 0;
    // Its partner as on file (none when the key names none, or when not asked for).
    struct Partner {
        Currency key, no;
        QString name, psn;
        qint16 creditSel = 0; // its credit flag and limit, as ReadTrsMisuLimit reads them
        Currency creditLimit;
    };
    std::optional<Partner> partner;
    std::optional<CstCodeRow> customer; // its customer as on file, when asked for
};
// The chits of a month's tables (suffix: yymm, or "P" for the screen-print ones) that where names (on the header,
// as C), in date and number order, each whole: header, payment list and lines in one statement on conn; with
// partner, the header's partner (TrsCode of that connection), with customer its customer (CstCode) too. A month
// whose list or line table is missing gives chits without them. Throws DbError.
QList<StoredChit> ReadStoredChits(const DbConn &conn, const QString &suffix, const QString &where, const QVariantList &values,
                                  bool partner, bool customer = false);
// Whether the month (suffix yymm) has its chits' table on conn; its list and line tables are looked for in the
// same statement, for the ReadStoredChits that follows. Throws DbError.
bool gbStoredChitTablesExist(const DbConn &conn, const QString &suffix);

// Reads the stored sale (header, payment list, lines, partner, customer) from gAdoMain into the current
// sale's images, dated with the work date under chit number 0, fills the card record from the header and
// negates the amounts. The partner's credit flag and limit come with it, as ReadTrsMisuLimit(gcTrsKey) sets them.
void LoadPanChit();
// The stored sale read back to be paid back, or cancelled at the card host, becomes this counter's and this
// cashier's chit: the drawer that pays it and the shift that closes it count it, and no other counter takes it
// for one of its own. The chit it returns keeps its own counter and cashier.
void SetPayBackOwner();
// The customer read with a stored sale cancelled at the card host gives back what that sale earned (its list
// row turned), and the row carries the customer's totals after it.
void TakeBackCardSalePoints();
// The card approval a stored chit holds in its header, as the books keep it: number, date, card amount, merchant,
// card and issuer (a multi-merchant chit's merchants keep theirs in its card rows). nullopt when the chit is not
// there. Read on gAdoMain; throws DbError.
std::optional<CardCmitRec> gtChitCardApproval(const ReturnedChit &chit);
