// Bundle promotions applied to the sale grid: the promotion and its goods read, spread over the lines; the bundle key.
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/failure_notice.h"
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
#include "records/sale_screen_records.h"
#include "goods/goods_state.h"
#include "sales/bundle_promotion.h"
#include "sales/code_entry.h"
#include "sales/customer_hooks.h"
#include "records/chit_returns.h"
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

// Re-prices the grid for the promotion in mcBssNo, provided glHalSel is 1. The date and weekday
// tested are those of the work date, while the time comes from the clock. When the promotion is
// not found or does not apply, the amounts stay as they are.
void frmMain::ApplyBsnCode()
{
    if (glHalSel != 1 || mcBssNo.isZero()) return;
    // A card sale recalled by its approval number pays back what its lines were sold for, not today's bundle price.
    if (gtApprovalRecalledChit) return;
    const QDate work(giWorkYear, giWorkMon, giWorkDay);
    const QString today = workDateText();
    // Fixed width with leading zeros, because bundleApplies compares times as text: 090500 sorts
    // before 100000.
    const QString now = gfPosClock().time().toString(QStringLiteral("HHmmss"));
    try {
        // A recall reads each promotion once, however many of its lines are members.
        const qint64 no = mcBssNo.raw();
        // Kept as an optional so that a promotion that was not found is remembered as well and not
        // read again for the next line of the recall.
        std::optional<BundlePromotion> b;
        if (m_recalling && m_recallBundles.contains(no)) b = m_recallBundles.value(no);
        else b = ReadBundlePromotion(mcBssNo);
        if (m_recalling) m_recallBundles.insert(no, b);
        if (!b || !bundleApplies(*b, today, now, work.dayOfWeek(), currentCustomer())) return;
        spreadBundle(*m_cells, *b, [&](Currency key) { return b->members.contains(key.raw()); });
    } catch (const std::exception &e) {
        // The failure is reported here and not passed on, so the caller carries on with the sale.
        ShowFailure(QStringLiteral("묶음할인"), QStringLiteral("묶음 할인을 읽지 못했습니다."), QStringLiteral("판매는 할인 없이 화면에 그대로 있습니다."),
                    DbFailure::fromException(e, QStringLiteral("ApplyBsnCode")), vbOKOnly);
    }
}

// Switches glHalSel between 0 and 1, the value ApplyBsnCode asks for. Switching on also puts
// Combo1 on its first entry and clears glGaSel; switching off leaves both alone. Lines already in
// the grid are not re-priced here.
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
