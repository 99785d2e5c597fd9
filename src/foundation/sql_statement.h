#pragma once
// A statement ready to run: SQL with "?" placeholders and the values bound to them, in order.
// Values are QVariant: QString, qint64/int, Currency, QDate/QDateTime, or a null QVariant.
#include <QString>
#include <QVariant>
#include <QVariantList>

struct SqlStatement {
    QString sql;
    QVariantList values;

    SqlStatement() = default;
    explicit SqlStatement(QString s, QVariantList v = {}) : sql(std::move(s)), values(std::move(v)) {}

    SqlStatement &operator<<(const QVariant &v) { values << v; return *this; }
    // The SQL with its values written in, for error messages and logs only (never executed).
    // Card-number-like digit runs are masked.
    QString render() const;
};
