#pragma once
// The frame of the small code look-ups (partners, customers, other codes): a search box and a list; Enter
// in the box searches, Enter or a double click on a row takes it, Esc cancels. The subsystem gives the
// query for a search text and what taking a row hands back (through the shared look-up values).
#include <QDialog>
#include <functional>

#include "foundation/recordset.h"
#include "foundation/sql_statement.h"

class QLineEdit;
class SpreadGrid;

class CodeLookupFrm : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString header;
        QString field;
        double width = 12;
    };
    // objectName: the window's name; the columns show fields of the query's rows; take() reads the
    // chosen row (the recordset positioned on it) and leaves the hand-back values.
    CodeLookupFrm(const QString &objectName, const QString &caption, QList<Column> columns,
                  std::function<SqlStatement(const QString &text)> query, std::function<void(const Recordset &)> take,
                  QWidget *parent = nullptr);
    QLineEdit *SearchTxt = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    void Search();
    void Take();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Column> m_columns;
    std::function<SqlStatement(const QString &)> m_query;
    std::function<void(const Recordset &)> m_take;
    RsPtr m_rs;
};
