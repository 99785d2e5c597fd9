#include "customers/customer_lookup.h"

#include <QApplication>

#include "foundation/code_lookup_frm.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"

void ShowCstHelpFrm()
{
    auto num = [](const QVariant &v) {
        try {
            return gcVal(v);
        } catch (...) {
            return Currency();
        }
    };
    CodeLookupFrm f(
        QStringLiteral("CstHelpFrm"), QStringLiteral("고객 코드 조회"),
        {{QStringLiteral("번호"), QStringLiteral("CcdNo"), 8}, {QStringLiteral("고객명"), QStringLiteral("CcdName"), 16},
         {QStringLiteral("바코드"), QStringLiteral("CcdBarcode"), 14}, {QStringLiteral("전화"), QStringLiteral("CcdTel"), 14}},
        [](const QString &text) {
            SqlStatement st(QStringLiteral("Select CcdKey, CcdNo, CcdName, CcdBarcode, CcdTel From CstCode Where 1=1"));
            if (!text.isEmpty()) {
                const DbBackend b = gAdoMain->backend();
                st.sql += QStringLiteral(" And (") + SqlDialect::likeCaseless(b, QStringLiteral("CcdName")) + QStringLiteral(" Or ")
                    + SqlDialect::likeCaseless(b, QStringLiteral("CcdBarcode")) + u')';
                st << u'%' + text + u'%' << u'%' + text + u'%';
            }
            st.sql += QStringLiteral(" Order By ") + SqlDialect::nameOrder(gAdoMain->backend(), QStringLiteral("CcdName"));
            return st;
        },
        [num](const Recordset &rs) {
            gsHelpCstBarcode = gsVal(rs.field(QStringLiteral("CcdBarcode")));
            gcHelpNo = num(rs.field(QStringLiteral("CcdNo")));
            gcHelpKey = num(rs.field(QStringLiteral("CcdKey")));
        },
        QApplication::activeWindow());
    f.exec();
    // Only a customer with a number and a key counts as taken.
    if (giFormOk == 1 && (gcHelpNo.isZero() || gcHelpKey.isZero())) giFormOk = 0;
}
