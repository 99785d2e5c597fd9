// Bundle promotions applied to the sale grid: the promotion and its goods read, spread over the lines; the bundle key.
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/key_codes.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "goods/goods_state.h"
#include "sales/bundle_promotion.h"
#include "sales/code_entry.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"
#include "sales/goods_edit.h"
#include "sales/goods_lookup.h"
#include "foundation/not_available.h"
#include "sales/closing_hooks.h"
#include "settlement/settlement_state.h"
#include "sales/sale_grid.h"
#include "sales/sale_totals.h"
#include "sales/sales_state.h"
#include "settlement/settlement_state.h"
#include "sales/unit_price.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"
#include "sales/sale_keys_local.h"

void frmMain::ApplyBsnCode()
{
    if (glHalSel != 1 || mcBssNo.isZero()) return;
    const QDate work(giWorkYear, giWorkMon, giWorkDay);
    const QString today = workDateText();
    const QString now = gfPosClock().time().toString(QStringLiteral("HHmmss"));
    try {
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From BsnCode Where BsnNo=?"), {QVariant::fromValue(mcBssNo)}))
            == 0)
            return;
        rs->moveFirst();
        auto i = [&](const char *n) { return qint32(safeVal(gsVal(rs->field(QLatin1String(n)))).wholeTrunc()); };
        auto t = [&](const char *n) { return gsVal(rs->field(QLatin1String(n))); };
        BundlePromotion b;
        b.bsnNo = i("bsnNo");
        b.bsnSu = i("bsnSu");
        b.bsnMech = safeVal(gsVal(rs->field(QStringLiteral("bsnMech"))));
        b.bsnSaleSel = i("bsnSaleSel");
        b.bsnStDate = t("bsnStDate");
        b.bsnEdDate = t("bsnEdDate");
        b.bsnYoil = i("bsnYoil");
        b.bsnSaleGbn1 = qint16(i("bsnSaleGbn1"));
        b.bsnSaleGbn2 = qint16(i("bsnSaleGbn2"));
        for (int k = 0; k < 3; ++k) {
            const QByteArray n = QByteArray::number(k + 1);
            b.stTime[k] = t(("bsnStTime" + n).constData());
            b.edTime[k] = t(("bsnEdTime" + n).constData());
            b.winGbn[k][0] = qint16(i(("bsnSaleGbn" + n + "1").constData()));
            b.winGbn[k][1] = qint16(i(("bsnSaleGbn" + n + "2").constData()));
        }
        CloseRs(rs);
        if (!bundleApplies(b, today, now, work.dayOfWeek(), currentCustomer())) return;
        // The member goods of the promotion, read once for the whole grid.
        QSet<qint64> members;
        RsPtr m;
        glOpenRs(gAdoMain, m,
                 SqlStatement(QStringLiteral("Select A.GcdKey From GdsCode A Join BssCode C On A.GcdKey = C.BssNo2 Where C.BssNo=?"),
                              {QVariant::fromValue(mcBssNo)}));
        for (m->moveFirst(); !m->eof(); m->moveNext()) members.insert(gcVal(m->field(0)).raw());
        CloseRs(m);
        spreadBundle(*m_cells, b, [&](Currency key) { return members.contains(key.raw()); });
    } catch (const std::exception &e) {
        MsgBox(QString::fromStdString(e.what()));
    }
}

void frmMain::cmdHalin_Click()
{
    if (glHalSel == 1) {
        glHalSel = 0;
    } else {
        glHalSel = 1;
        Combo1->setCurrentIndex(0);
        glGaSel = 0;
    }
    SetButtonColor(cmdHalin, qint16(glHalSel));
    vaSpread1->setFocus();
}
