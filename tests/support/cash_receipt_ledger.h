#pragma once
// The simulated card host's ledger, as it keeps it in the program folder (CardHost/ledger.txt), set beside the
// shop's stored cash-receipt rows: a receipt the host holds is one a stored sale carries, to the won.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace vktest {

struct HostEntry {
    QString approvalNo;
    qint64 amount = 0;
    bool cancelled = false;
};

// Every approval the host gave, in order, with whether it was cancelled since.
inline QList<HostEntry> hostLedger()
{
    QList<HostEntry> out;
    QFile f(ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QList<QByteArray> p = f.readLine().trimmed().split('\t');
        if (p.size() < 7) continue;
        out << HostEntry{QString::fromUtf8(p[0]), p[2].toLongLong(), p[6] == "1"};
    }
    return out;
}

// Where the host and the shop disagree, for a counter whose host approvals are all cash receipts: a receipt
// standing at the host with no stored row, a row of a chit the shop does not hold as a sale with its receipt,
// or a stored row the host holds no receipt for. Empty when they agree.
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
    for (const HostEntry &e : hostLedger()) {
        if (e.cancelled) continue;
        bool carried = false;
        for (const Row &r : rows) carried = carried || (r.no == e.approvalNo && r.amount == e.amount);
        if (!carried) faults << QStringLiteral("receipt %1 of %2 stands at the host without a stored row").arg(e.approvalNo).arg(e.amount);
    }
    for (const Row &r : rows) {
        bool held = false;
        for (const HostEntry &e : hostLedger()) held = held || (!e.cancelled && e.approvalNo == r.no && e.amount == r.amount);
        if (!held) faults << QStringLiteral("stored receipt %1 of %2 is not held at the host").arg(r.no).arg(r.amount);
        if (r.chit == 0) continue;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=?")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), yymm)),
                                        {r.chit}));
        if (rs->eof() || gcVal(rs->field(0)) != Currency(1))
            faults << QStringLiteral("stored receipt %1 names chit %2, which holds no sale with a receipt").arg(r.no).arg(r.chit);
        CloseRs(rs);
    }
    return faults;
}

} // namespace vktest
