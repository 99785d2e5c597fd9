#pragma once
// Buffered query results: every row is read at open so the row count is known (SQLite cannot tell it up front).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "foundation/database.h"

class Recordset {
public:
    int rowCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    int position() const { return int(m_pos); }
    void setPosition(int p) { m_pos = p; }
    // Field of the current row by name, whatever the letter case; Null (invalid QVariant) when missing.
    QVariant field(const QString &name) const;
    QVariant field(int column) const;
    QStringList columns() const { return m_columns; }
    // These columns with some of the rows (by position, in the order given): one read that answers several
    // questions hands each question its own rows.
    std::unique_ptr<Recordset> subset(const QList<int> &positions) const;

private:
    friend qint32 glOpenRs(const DbConn &, std::unique_ptr<Recordset> &, const SqlStatement &);
    QStringList m_columns;
    QVector<QVariantList> m_rows;
    qsizetype m_pos = 0;
};

using RsPtr = std::unique_ptr<Recordset>;

// Opens the statement on the connection into rs and returns its row count.
// A failure throws DbError (the caller's error handling applies, as in the original).
qint32 glOpenRs(const DbConn &conn, RsPtr &rs, const SqlStatement &st);
void CloseRs(RsPtr &rs);

#include <stdexcept>
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString &text) : std::runtime_error(text.toStdString()), number(number), text(text) {}
    int number;
    QString text;
};
