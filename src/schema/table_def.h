#pragma once
// Tables are defined once, as data; each backend's DDL is generated from the definition.
#include <QString>
#include <QStringList>
#include <QVector>

enum class ColType {
    Char,      // char(n): fixed width in CP949 bytes
    VarChar,   // varchar(n)
    Text,      // text (unbounded)
    Int,       // int (32-bit)
    SmallInt,  // smallint
    TinyInt,   // tinyint
    BigInt,    // bigint
    Money,     // money / decimal: our Currency; numeric(19,4)
    Decimal,   // decimal(p,s) as the layout gives it (width = precision, scale)
    Float,     // float / real
    DateTime,  // datetime
    Bit,       // bit
    Identity,  // int identity(1,1)
    Image,     // image / binary
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Char;
    int width = 0;       // characters (bytes) for Char/VarChar, precision for Decimal
    int scale = 0;       // for Decimal
    bool nullable = true;
    QString defaultValue; // SQL literal, empty for none
};

// Under which names and where a layout is created.
enum class TableKind {
    Fixed,                 // the base name alone, created once (terminal database unless the group says otherwise)
    Month,                 // base name + yymm suffix, in the shop and the terminal database
    MonthWithTerminalCopy, // as Month, plus base name + "T" + yymm in the terminal database
    Central,               // central database, provided there, never created by us
    CentralMonth,          // central database, base name + yymm, created by the central link
    ShopProvided,          // shop database, used but never created by us
};

struct TableDef {
    QString name;                 // base name; month tables get their 4-digit suffix appended
    QVector<ColumnDef> columns;   // in order
    QStringList primaryKey;       // column names
    QVector<QStringList> uniqueKeys;
    QVector<QStringList> indexes; // plain indexes the look-ups need
    TableKind kind = TableKind::Fixed; // last, so positional initialisers written before it still compile
};
