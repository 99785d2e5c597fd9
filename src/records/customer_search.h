#pragma once
// The customer searches of the sales screen's customer box, the customer picker and the points windows:
// what an opener hands over is a rule and its text, never SQL; each list load builds a bound query.
#include <QString>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/sql_statement.h"

enum class CstSerchRule : qint16 {
    None = 0,     // nothing to search
    Number = 1,   // plain text: the customer number exactly, or the card (barcode) exactly
    Any = 2,      // "/": number exactly, or barcode, telephone, mobile, name or company containing the text
    Phone = 3,    // "+": number exactly, or telephone or mobile containing the text; normal customers only
    PhoneEnd = 4, // "-": telephone or mobile ending in the text; normal customers only
    NumberOrPhoneEnd = 5, // number exactly, or telephone or mobile ending in the text; any state
};

struct CstSerch {
    CstSerchRule rule = CstSerchRule::None;
    QString text;
    bool isEmpty() const { return rule == CstSerchRule::None; }
    void clear() { *this = CstSerch(); }
};

// This store's number in the group of shops sharing customers (SupTrsNo of the central link's settings).
inline qint16 giSupTrsNo = 0;

// The opener's search handed to the picker (also spelled gsCustSql); empty for none.
inline CstSerch gsCstSerchSql;
// The chosen customer's barcode handed back by the picker (also spelled gsCustPick).
inline QString gsCstSerchBarcode;

// The typed text of a customer box: the prefixes "/", "+" and "-" are tested in that order, each on the
// text left by the test before, and a matching one is cut off; a prefix alone searches nothing.
CstSerch gtCstSerchOf(const QString &typed);

// The customer table and connection of the integrated-customer state: 0 CstCode on gAdoMain, 1 CstCodeTs
// on gAdoPos, 2 CstCode on gAdoTs.
QString gsCstTable(qint16 tsState);
DbConn gCstConn(qint16 tsState);

// The ten picker columns of the customers the search finds (no ORDER BY).
SqlStatement gsCstSerchStatement(DbBackend b, const QString &table, const CstSerch &s);
// The same columns for a name group 0..16 (0: every customer; 1..14 "가".."하", 15 Latin, 16 the rest).
SqlStatement gsCstGroupStatement(DbBackend b, const QString &table, int group);
// ORDER BY of the picker's option: 1 barcode, 2 name, 3 telephone, 4 mobile, 5 number.
QString gsCstOrderBy(DbBackend b, int option);
// A text for LIKE that matches itself only: "\", "%" and "_" escaped (the statement says ESCAPE '\').
QString gsLikeLiteral(const QString &text);
