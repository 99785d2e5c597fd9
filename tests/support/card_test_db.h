#pragma once
// The card tests' database: one empty test database serving as the shop's and the terminal's, and the
// terminal's card log read back from it.
#include <QList>
#include <QString>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace vktest {

struct CardLogRow {
    qint16 kind;
    QString data;
};

// Oldest first.
inline QList<CardLogRow> cardLogRows()
{
    QList<CardLogRow> rows;
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select ClgGbn, ClgData From CardLog Order By ClgChtNo")));
    for (; rs && !rs->eof(); rs->moveNext()) {
        // PostgreSQL gives the fixed-width column back padded.
        QString data = rs->field(1).toString();
        while (data.endsWith(u' ')) data.chop(1);
        rows << CardLogRow{qint16(gcVal(rs->field(0)).wholeTrunc()), data};
    }
    CloseRs(rs);
    return rows;
}

inline QList<qint16> cardLogKinds()
{
    QList<qint16> kinds;
    for (const CardLogRow &r : cardLogRows()) kinds << r.kind;
    return kinds;
}

} // namespace vktest

// In initTestCase: a fresh program folder and `conn` opened on an empty test database holding the base
// tables, as both gAdoMain and gAdoPos.
#define VK_OPEN_CARD_TEST_DB(conn)      \
    do {                                \
        vktest::freshHome();            \
        VK_OPEN_TEST_DB(conn);          \
        vktest::dropAllTables(conn);    \
        gAdoMain = gAdoPos = conn;      \
        CreateBaseTables();             \
    } while (0)
