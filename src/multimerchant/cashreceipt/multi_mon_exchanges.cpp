#include "multimerchant/cashreceipt/multi_mon_exchanges.h"

#include <QDateTime>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "records/cash_receipt.h"

MultiMonTax gtMultiMonTax(Currency hab)
{
    const Currency gum = (hab / Currency::fromText(QStringLiteral("1.1")) + Currency::fromText(QStringLiteral("0.5"))).floorWhole();
    return {gum, hab - gum};
}

QString WriteMultiMonExchanges(const QList<MultiMonExchange> &list, const QString &cardNo)
{
    QList<const MultiMonExchange *> rows;
    for (const MultiMonExchange &e : list)
        if (!e.handed) rows << &e;
    if (rows.isEmpty()) return {};
    if (!gAdoMain) return QStringLiteral("no connection");
    // The sale's own image is only borrowed for the numbering.
    const PanMoneyRow kept = gtPanMoney;
    const qint16 yymm = qint16((giWorkYear % 100) * 100 + giWorkMon);
    const QDateTime now = QDateTime::currentDateTime();
    QString err;
    const bool own = !gAdoMain->inTransaction();
    if (own && !gAdoMain->beginTrans()) err = gAdoMain->lastErrorText();
    for (const MultiMonExchange *e : rows) {
        if (!err.isEmpty()) break;
        PanMoneyRow &m = gtPanMoney;
        m = PanMoneyRow();
        m.PmoYear = giWorkYear;
        m.PmoMon = giWorkMon;
        m.PmoDay = giWorkDay;
        m.PmoDate = QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
        m.PmoChtNo = 0;
        m.PmoPosNo = giSetPosNo;
        m.PmoPsnKey = gcLogPsnKey;
        m.PmoCardNo = cardNo.trimmed();
        m.PmoHab = e->amount;
        m.PmoTax = e->amount;
        const MultiMonTax t = gtMultiMonTax(e->amount);
        m.PmoGum = t.gum;
        m.PmoBuga = t.buga;
        m.PmoCmitNo = e->approvalNo;
        m.PmoCmitDate = e->approvalDate;
        m.PmoWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
        m.PmoWrtTime = now.toString(QStringLiteral("HHmmss"));
        try {
            if (!gAdoMain->execute(gsPanMoneyInsSql(yymm))) err = gAdoMain->lastErrorText();
        } catch (const DbError &x) {
            err = x.text;
        }
    }
    if (own) {
        if (err.isEmpty() && !gAdoMain->commitTrans()) err = gAdoMain->lastErrorText();
        if (!err.isEmpty()) gAdoMain->rollbackTrans();
    }
    gtPanMoney = kept;
    return err;
}
