/*
 * Fills the global gtMultiComp from the held settings, so giSetPosNo must be set before the load;
 * a missing key or failed read leaves its field empty.
 */
#include "foundation/multi_comp.h"

#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"

void LoadMultiComp()
{
    // The width is a minimum: terminal 3 gives "03", 100 stays "100".
    const QString pp = QStringLiteral("%1").arg(giSetPosNo, 2, 10, QChar(u'0'));
    gtMultiComp.DanNo0 = gsRegChar(QStringLiteral("PosMultiCardDanNo") + pp + QStringLiteral("00"));
    for (int n = 1; n <= 5; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
        MultiCompMerchant &m = gtMultiComp.Comp[n];
        // Only this key varies by terminal: terminal 3, merchant 2 reads PosMultiCardDanNo0302,
        // while the details below are shared by all terminals.
        m.DanNo = gsRegChar(QStringLiteral("PosMultiCardDanNo") + pp + nn);
        m.Upte = gsRegChar(QStringLiteral("PosMultiCardCompUpte") + nn);
        m.Tele = gsRegChar(QStringLiteral("PosMultiCardCompTele") + nn);
        m.Saup = gsRegChar(QStringLiteral("PosMultiCardCompSaup") + nn);
        m.PosN = gsRegChar(QStringLiteral("PosMultiCardCompPosN") + nn);
        m.Name = gsRegChar(QStringLiteral("PosMultiCardCompName") + nn);
        m.Juso = gsRegChar(QStringLiteral("PosMultiCardCompJuso") + nn);
        m.Jong = gsRegChar(QStringLiteral("PosMultiCardCompJong") + nn);
        m.Bigo = gsRegChar(QStringLiteral("PosMultiCardCompBigo") + nn);
    }
}
