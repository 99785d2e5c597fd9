#pragma once
// The byte widths of the fixed-width text columns (char(n), varchar(n)) that the binding layer cuts bound
// texts to, on whole characters, so that both backends store the same bytes: SQLite would keep an over-long
// text whole where PostgreSQL refuses the row.
#include <QList>
#include <QString>
#include <QVariantList>

namespace TextColumnWidths {

// A column's width in CP949 bytes; 0 when the table or the column is unknown or not of fixed width.
using Source = int (*)(const QString &table, const QString &column);
// The schema module installs its table layouts here, once, before the first statement runs.
void install(Source source);

// The width each "?" of a statement's text stands for: the column of an INSERT's value lists, or of an
// UPDATE's "column = ?"; 0 for every other placeholder (conditions are compared, never stored).
// Worked out once per text.
QList<int> placeholderWidths(const QString &sql);
// Cuts each text among values to its placeholder's width.
void cutTexts(const QString &sql, QVariantList &values);

} // namespace TextColumnWidths
