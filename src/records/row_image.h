#pragma once
// Shared plumbing of the row images: reading a recordset row into typed fields, narrowing numbers to the
// field's width, and the month-table suffix of the work date.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <QVariant>
#include <stdexcept>

#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"

// A row-image field out of its range (an int16 field given 40000, a line index of 151).
// number carries the runtime's code for it: 6 overflow, 9 subscript out of range.
class RowImageError : public std::runtime_error {
public:
    static constexpr int Overflow = 6;
    static constexpr int Subscript = 9;
    RowImageError(int number, const QString &what) : std::runtime_error(what.toStdString()), number(number), text(what) {}
    int number;
    QString text;
};

namespace rowimage {

// The current row of a recordset, looked up by column name without regard to letter case.
// A column the row lacks makes the read fail, as a missing field does in the original.
class RowReader {
public:
    explicit RowReader(const Recordset &rs);
    void read(const char *column, qint16 &out) const;
    void read(const char *column, qint32 &out) const;
    void read(const char *column, Currency &out) const;
    void read(const char *column, QString &out) const;

private:
    QVariant value(const char *column) const;
    const Recordset &m_rs;
    // Lower-case column name to the first column of that name.
    std::shared_ptr<const QHash<QString, int>> m_index;
};

inline QVariant bind(qint16 v) { return QVariant(int(v)); }
inline QVariant bind(qint32 v) { return QVariant(int(v)); }
inline QVariant bind(const Currency &v) { return QVariant::fromValue(v); }
inline QVariant bind(const QString &v) { return QVariant(v); }

// "Insert into <table> (<columns>) Values (?,?,...)" with every value bound.
SqlStatement insertStatement(const QString &table, const QStringList &columns, QVariantList values);

} // namespace rowimage

// The four-character yymm suffix of the work date ("2101" for January 2021). The work date is checked
// first, because it becomes part of a table name.
QString gsWorkMonSuffix();
// The same for any year and month (the suffix of a stored chit's month).
QString gsMonthSuffixOf(int year, int month);
// yyyymmdd of a date given as numbers.
QString gsDate8(int year, int month, int day);
