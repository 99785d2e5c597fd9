#include "partners/partner_lookups.h"

#include <QApplication>

#include "foundation/code_lookup_frm.h"
#include "foundation/database.h"
#include "foundation/help_protocol.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"

namespace {

Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

void setNumberGroups(Currency no)
{
    const QString t = gsCodeNo10(no, 0);
    giHelpNo1 = qint16(t.mid(0, 3).toInt());
    giHelpNo2 = qint16(t.mid(3, 3).toInt());
    giHelpNo3 = qint16(t.mid(6, 4).toInt());
}

QString extKindName(qint16 kind)
{
    switch (kind) {
    case 101: return QStringLiteral("상품:부문1");
    case 102: return QStringLiteral("상품:부문2");
    case 103: return QStringLiteral("상품:부문3");
    default: return QString::number(kind);
    }
}

} // namespace

QString gsTrsPriceLevelText(qint32 sel2)
{
    static const char *levels[6] = {"판매#A", "판매#B", "판매#C", "특판#A", "특판#B", "특판#C"};
    return sel2 >= 1 && sel2 <= 6 ? QString::fromUtf8(levels[sel2 - 1]) : QString();
}

void ShowTrsHelpFrm()
{
    const qint16 io = giHelpIO;
    const Currency psn = gcHelpPsnKey;
    CodeLookupFrm f(
        QStringLiteral("TrsHelpFrm"), QStringLiteral("거래처 코드 조회"),
        {{QStringLiteral("번호"), QStringLiteral("TcdNo"), 8}, {QStringLiteral("거래처명"), QStringLiteral("TcdName"), 24},
         {QStringLiteral("담당"), QStringLiteral("TcdPsn"), 10}},
        [io, psn](const QString &text) {
            SqlStatement st(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdPsn, TcdSel2 From TrsCode Where 1=1"));
            // Kind 1 lists the buying partners (TcdIO 0), kind 2 the selling ones (TcdIO 1).
            if (io == 1 || io == 2) {
                st.sql += QStringLiteral(" And TcdIO=?");
                st << (io == 1 ? 0 : 1);
            }
            if (!psn.isZero()) {
                st.sql += QStringLiteral(" And TcdPsnKey=?");
                st << QVariant::fromValue(psn);
            }
            if (!text.isEmpty()) {
                st.sql += QStringLiteral(" And ") + SqlDialect::likeCaseless(gAdoMain->backend(), QStringLiteral("TcdName"));
                st << u'%' + text + u'%';
            }
            st.sql += QStringLiteral(" Order By ") + SqlDialect::nameOrder(gAdoMain->backend(), QStringLiteral("TcdName"));
            return st;
        },
        [](const Recordset &rs) {
            gcHelpNo = num(rs.field(QStringLiteral("TcdNo")));
            gcHelpKey = num(rs.field(QStringLiteral("TcdKey")));
            gsHelpTrsSel = gsTrsPriceLevelText(qint32(num(rs.field(QStringLiteral("TcdSel2"))).wholeTrunc()));
            setNumberGroups(gcHelpNo);
        },
        QApplication::activeWindow());
    f.exec();
}

void ShowExtHelpFrm()
{
    const qint16 kind = giHelpEcdIO;
    CodeLookupFrm f(
        QStringLiteral("ExtHelpFrm"), QStringLiteral("기타 코드 조회 (") + extKindName(kind) + u')',
        {{QStringLiteral("번호"), QStringLiteral("EcdNo"), 12}, {QStringLiteral("이름"), QStringLiteral("EcdName"), 24}},
        [kind](const QString &text) {
            SqlStatement st(QStringLiteral("Select EcdKey, EcdNo, EcdName From ExtCode Where EcdIO=?"), {int(kind)});
            if (!text.isEmpty()) {
                st.sql += QStringLiteral(" And ") + SqlDialect::likeCaseless(gAdoMain->backend(), QStringLiteral("EcdName"));
                st << u'%' + text + u'%';
            }
            st.sql += QStringLiteral(" Order By EcdNo");
            return st;
        },
        [](const Recordset &rs) {
            gcHelpNo = num(rs.field(QStringLiteral("EcdNo")));
            gcHelpKey = num(rs.field(QStringLiteral("EcdKey")));
            setNumberGroups(gcHelpNo);
        },
        QApplication::activeWindow());
    f.exec();
}
