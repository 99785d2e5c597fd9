#pragma once
// The card tests' database: one empty test database serving as the shop's and the terminal's, and the
// terminal's card log read back from it.
#include <QList>
#include <QString>
#include <QTest>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/sale_payments.h"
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

// The terminal IDs of POS `pos`'s five merchants: `prefix` and the merchant's number.
inline void addMerchantTerminals(const DbConn &db, int pos, const QString &prefix)
{
    for (int k = 0; k < 5; ++k)
        QVERIFY(db->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                         {QStringLiteral("PosMultiCardDanNo%1%2").arg(pos, 2, 10, QChar(u'0')).arg(k, 2, 10, QChar(u'0')),
                                          0, prefix + QString::number(k)})));
}

// A stored slot of a multi-merchant card sale.
inline PanCardSlot cardSlot(const QString &danNo, const QString &halbu, qint64 amount, const QString &cmitNo,
                            const QString &cmitDate, const QString &cardNo = QString())
{
    PanCardSlot s;
    s.PcdDanNo = danNo;
    s.PcdHalbu = halbu;
    s.PcdCardGum = Currency(amount);
    s.PcdCmitNo = cmitNo;
    s.PcdCmitDate = cmitDate;
    s.PcdCardNo = cardNo;
    return s;
}

// In cleanupTestCase: no box hook, no simulated card libraries, both databases closed.
inline void closeCardTestDb()
{
    setMsgBoxHook(nullptr);
    CardLibSimulator::uninstall();
    gAdoMain.reset();
    gAdoPos.reset();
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
