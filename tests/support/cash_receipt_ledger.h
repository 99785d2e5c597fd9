#pragma once
// The simulated card host's ledger, as it keeps it in the program folder (CardHost/ledger.txt), set beside the
// shop's stored cash-receipt rows: a receipt the host holds is one a stored sale carries, to the won.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "card_host_files.h"
#include "test_support.h"

namespace vktest {

// A connection of the test's own to the shop database, beside the program's.
inline DbConn openShop() { return DbConnection::openPrivate(gsSetMainDB, 10, nullptr, nullptr); }

struct HostEntry {
    QString approvalNo;
    qint64 amount = 0;
    bool cancelled = false;
    qint64 takenBack = 0; // a cash receipt cancelled in part: what came back of it
    QString cancelNo;     // a cash receipt: the number the host gave its last cancellation
};

// Every approval the host gave, in order, with whether it was cancelled since: the host of the program folder
// `folder` (empty: the program's own).
inline QList<HostEntry> hostLedger(const QString &folder = QString())
{
    QList<HostEntry> out;
    QFile f(cardHostFile("ledger.txt", folder));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QList<QByteArray> p = f.readLine().trimmed().split('\t');
        if (p.size() < 7) continue;
        out << HostEntry{QString::fromUtf8(p[0]), p[2].toLongLong(), p[6] == "1", p.value(8).toLongLong(), QString::fromUtf8(p.value(9))};
    }
    return out;
}

// Where the host and the shop disagree, for a counter whose host approvals are all cash receipts: a receipt
// standing at the host with no stored row, a stored issue the host never gave, stored rows that do not add up
// to what stands at the host to the won (a cancellation's row nets the receipt it took back), or a row of a
// chit the shop does not hold as a sale with its receipt. Empty when they agree.
inline QStringList receiptsWithoutTheirSale(const DbConn &shop, qint16 yymm)
{
    QStringList faults;
    struct Row {
        QString no;
        qint64 amount = 0;
        qint32 chit = 0;
    };
    QList<Row> rows;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoChtNo From %1")
                                        .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), yymm))));
    for (; rs && !rs->eof(); rs->moveNext())
        rows << Row{gsVal(rs->field(0)), gcVal(rs->field(1)).wholeTrunc(), qint32(gcVal(rs->field(2)).wholeTrunc())};
    CloseRs(rs);
    const QList<HostEntry> host = hostLedger();
    qint64 standing = 0, stored = 0;
    for (const HostEntry &e : host) {
        if (e.cancelled) continue;
        standing += e.amount;
        bool carried = false;
        for (const Row &r : rows) carried = carried || (r.no == e.approvalNo && r.amount == e.amount);
        if (!carried) faults << QStringLiteral("receipt %1 of %2 stands at the host without a stored row").arg(e.approvalNo).arg(e.amount);
    }
    for (const Row &r : rows) {
        stored += r.amount;
        bool given = r.amount < 0;
        for (const HostEntry &e : host) given = given || (e.approvalNo == r.no && e.amount == r.amount);
        if (!given) faults << QStringLiteral("stored receipt %1 of %2 was never given by the host").arg(r.no).arg(r.amount);
        if (r.chit == 0) continue;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=?")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), yymm)),
                                        {r.chit}));
        if (rs->eof() || gcVal(rs->field(0)) != Currency(1))
            faults << QStringLiteral("stored receipt %1 names chit %2, which holds no sale with a receipt").arg(r.no).arg(r.chit);
        CloseRs(rs);
    }
    if (stored != standing) faults << QStringLiteral("the stored receipts add up to %1, the host holds %2").arg(stored).arg(standing);
    return faults;
}

// Every approval or cash receipt standing at the host that no stored row of the shop names, for a counter with
// card sales beside its cash receipts: a receipt is named by a cash-receipt row of its number and amount, a card
// approval by its sale's header or a merchant's card row. Empty when every one is recorded.
inline QStringList approvalsWithoutTheirRow(const DbConn &shop, qint16 yymm)
{
    QStringList named;
    QList<QPair<QString, qint64>> receipts;
    RsPtr rs;
    const auto table = [yymm](const char *base) { return gsMonTableName(QString(), QLatin1String(base), yymm); };
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab From %1").arg(table("PanMoney"))));
    for (; rs && !rs->eof(); rs->moveNext()) receipts << qMakePair(gsVal(rs->field(0)).trimmed(), gcVal(rs->field(1)).wholeTrunc());
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctCmitNo From %1").arg(table("PanChit"))));
    for (; rs && !rs->eof(); rs->moveNext()) named << gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PcdCmitNo From %1").arg(table("PanCard"))));
    for (; rs && !rs->eof(); rs->moveNext()) named << gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    QStringList faults;
    for (const HostEntry &e : hostLedger())
        if (!e.cancelled && !receipts.contains(qMakePair(e.approvalNo, e.amount)) && !named.contains(e.approvalNo))
            faults << QStringLiteral("approval %1 of %2 stands at the host without a stored row").arg(e.approvalNo).arg(e.amount);
    return faults;
}

// The shop database refuses every cash-receipt row of the month while it is on, as a server would refuse a row.
struct ReceiptRowsRefused {
    DbConn shop;
    qint16 yymm = 0;
    bool on = false;

    ReceiptRowsRefused(DbConn c, qint16 month) : shop(std::move(c)), yymm(month) {}
    void make()
    {
        const QString t = gsMonTableName(QString(), QStringLiteral("PanMoney"), yymm);
        if (isPg()) {
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Create Or Replace Function vk_refuse() Returns trigger Language plpgsql As $$ "
                                                              "Begin Raise Exception 'row refused' Using Errcode = '23514'; End $$"))));
            QVERIFY(shop->execute(SqlStatement(
                QStringLiteral("Create Trigger vk_fault Before Insert On %1 For Each Row Execute Function vk_refuse()").arg(t))));
        } else {
            // Another tool hangs it in the file: the program's own connection makes no trigger.
            QVERIFY(runAsAnotherTool(shop, SqlStatement(
                QStringLiteral("Create Trigger vk_fault Before Insert On %1 Begin Select Raise(Abort, 'row refused'); End").arg(t))));
        }
        on = true;
    }
    void lift()
    {
        if (!on) return;
        on = false;
        QVERIFY(shop->execute(SqlStatement(isPg() ? QStringLiteral("Drop Trigger vk_fault On %1")
                                                        .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), yymm))
                                                  : QStringLiteral("Drop Trigger vk_fault"))));
    }
    ~ReceiptRowsRefused() { lift(); }
};

} // namespace vktest

// A case's cleanup on the counter the test drives (not in a started child): every approval standing at the host
// has its row in the shop, and the test's own process lets go of both databases.
#define VK_APPROVALS_HAVE_ROWS_AFTER_CASE()                                                              \
    do {                                                                                                 \
        if (!vktest::childHome().isEmpty()) break;                                                       \
        const QStringList faults_ = vktest::approvalsWithoutTheirRow(vktest::openShop(), thisMonth());   \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u'\n')));                                   \
        gAdoMain.reset();                                                                                \
        gAdoPos.reset();                                                                                 \
    } while (0)
