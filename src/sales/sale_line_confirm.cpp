// Line confirmation on the sale grid: quantity, price and amount changes, the totals, the line log and the partner price.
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
#include "foundation/hand_off_flags.h"
#include "foundation/key_codes.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_log.h"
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

// Turns an edit confirmed on a sale line into recomputed line figures and a log entry, and takes
// back an edit that puts the sale over its limits. LineConfirm chooses the recalculation by column
// and runs it through RecomputeWithinLimits, which restores the line and refreshes the totals
// itself when the limit check fails. CalcHabGum rebuilds the totals labels and the shared display
// amounts from the whole grid. WritePosLog reads the line's current figures into gcOldSu,
// gcOldDanga and gcOldGum, so a change has to be logged after the recompute and its text built
// before the call.
void frmMain::LineConfirm(int row, int col, int key, int &recomputeMode)
{
    // The line text carries the new figures; the three values after the semicolon are the old
    // quantity, price and amount, still untouched while the argument is built.
    auto logChange = [&] {
        WritePosLog(row, kPlgLineChanged,
                    gsLineText(*m_cells, row) + u';' + gcOldSu.toString() + u',' + gcOldDanga.toString() + u','
                        + gcOldGum.toString());
    };
    // These two keys only append zeros, so 12 becomes 1200 or 12000. They return without
    // recomputing or logging the line, and a quantity cell is left as it is.
    if (key == 187 || key == 190) {
        recomputeMode = 0;
        const QString z = key == 187 ? QStringLiteral("00") : QStringLiteral("000");
        // The table widget counts rows and columns from 0 while m_cells counts from 1, hence the
        // offsets. A cell without an item reads as empty text.
        auto raw = [&] {
            const QTableWidgetItem *it = vaSpread1->item(row - 1, col - 1);
            return it ? it->text() : QString();
        };
        if (col == salecol::Su) return;
        if (col == salecol::Danga || col == salecol::Gum) {
            if (m_cells->locked(row, col)) return;
            // The check runs on the text with its zeros already added, so a refused entry leaves
            // the cell unchanged.
            if (gReadMoneyEntry(*gGridCellRule(col), raw() + z).taken) m_cells->setText(row, col, raw() + z);
            else ShowMoneyEntryRefused();
        } else if (giSetKey != 1 && giSetKey != 4) {
            m_cells->setText(row, col, raw() + z);
        }
        return;
    }
    const bool habMove = glRegInt(QStringLiteral("PosHabMove")) != 0;
    if (col == salecol::Su || col == salecol::Gum) {
        LineRecompute lr;
        // A typed quantity is recalculated with mode 1, a typed amount with mode 2. On refusal the
        // method ends here, so nothing is logged and the cursor does not move to the next empty
        // row.
        if (!RecomputeWithinLimits(row, col, [&] { lr = CalcLineGum(*m_cells, row, Currency(), col == salecol::Su ? 1 : 2, habMove); }))
            return;
        if (lr.resetNumTyped) miNumTyped = 0;
        mcBssNo = gcCellVal(*m_cells, row, salecol::BssNo);
        logChange();
        // With every row holding goods there is no empty row: the cursor stays on the line.
        m_cells->setActiveCell(flEmptyRow(*m_cells), salecol::Code);
    } else if (col == salecol::Danga) {
        LineRecompute lr;
        if (!RecomputeWithinLimits(row, col, [&] { lr = CalcLineGum(*m_cells, row, Currency(), 1, habMove); })) return;
        if (lr.resetNumTyped) miNumTyped = 0;
        const Currency gdsKey = gcCellVal(*m_cells, row, salecol::GdsKey);
        try {
            gbWriteTypedGdsMech(gdsKey, gcCellVal(*m_cells, row, salecol::Danga));
        } catch (const DbError &) {
            // Ignored on purpose: the line keeps its typed price, the goods item stays without a standard price.
        }
        // The price is stored for the partner only when on line, with a partner other than the
        // walk-in 88000 and the eighth entry of Combo1 chosen. A price refused by the limits has
        // already returned above and is never stored.
        if (giOnLine == 1 && !gcTrsKey.isZero() && !gcTrsNo.isZero() && gcTrsNo != Currency(88000) && Combo1->currentIndex() == 7)
            WriteTrsPris(gdsKey, gcCellVal(*m_cells, row, salecol::Danga));
        logChange();
        mcBssNo = gcCellVal(*m_cells, row, salecol::BssNo);
    }
}

// Runs the recompute first and then checks the whole sale, undoing the line on failure. Only the
// four cells saved here come back, so a recompute passed in must not change others.
bool frmMain::RecomputeWithinLimits(int row, int typedCol, const std::function<void()> &recompute)
{
    const int cols[] = {salecol::Su, salecol::Danga, salecol::Gum, salecol::Dc};
    QString kept[4];
    for (int i = 0; i < 4; ++i) kept[i] = m_cells->text(row, cols[i]);
    const int activeRow = m_cells->activeRow(), activeCol = m_cells->activeCol();
    recompute();
    if (gbSaleWithinLimits(*m_cells)) return true;
    for (int i = 0; i < 4; ++i) m_cells->setText(row, cols[i], kept[i]);
    // The saved texts were read after the typing, so the typed cell would get its new entry back:
    // with 2 overtyped by 900, the saved text is 900 and m_typed.before is 2. The row and column
    // test keeps the text of another cell out.
    if (typedCol != 0 && m_typed.row == row && m_typed.col == typedCol) m_cells->setText(row, typedCol, m_typed.before);
    m_cells->setActiveCell(activeRow, activeCol);
    miNumTyped = 0;
    // The totals are rebuilt from the restored cells before the notice appears.
    CalcHabGum(0);
    ShowMoneyEntryRefused();
    return false;
}

void frmMain::CalcHabGum(qint16 mode)
{
    // Read before the label is overwritten below; a shown 0 marks the display as not yet carrying
    // a sale.
    bool fresh = lblHabGum->text() == QStringLiteral("0");
    SaleTotals t;
    try {
        t = computeSaleTotals(*m_cells, giSetJulsa, mode);
    } catch (const CurrencyOverflow &) {
        // Lines that no confirmation let through (a stored sale read back): the labels keep what they show
        // and the settlement's checks refuse the sale.
        WriteTextLog(0, QStringLiteral("판매합계 계산 범위초과"));
        return;
    }
    for (int k = 0; k < 5; ++k) gtMultiGum[k] = MultiGumEntry{t.multi[k].sale, Currency(), Currency()};
    lblSuSum->setText(gsGumText(t.suSum(), 0));
    lblDCSum->setText(gsGumText(t.dcSum(), 0));
    lblKongSum->setText(gsGumText(t.supply, 0));
    lblNtxSum->setText(gsGumText(t.taxFree, 0));
    lblBugaSum->setText(gsGumText(t.vat, 0));
    lblHabGum->setText(gsGumText(t.total, 0));
    // The change caption left from a settlement also counts as a fresh start, and has to be tested
    // before the next line replaces it.
    if (Label7->text() == QStringLiteral("잔돈")) fresh = true;
    Label7->setText(QStringLiteral("합계"));
    gcDispHabGum = t.total;
    // Removing the first row makes the totals in t stale, so the nested call works everything out
    // again and this one stops.
    if (giWorkDateChk == 1 && WorkDateCheck()) {
        m_cells->deleteRow(1);
        m_cells->setActiveCell(1, salecol::Code);
        // The labels follow the lines that are left.
        CalcHabGum(mode);
        return;
    }
    // Holds for the first goods line: with 0 shown before, a total of 3000 and row 2 empty, the
    // new sale is announced. Once 3000 is on the label, later lines no longer pass.
    if (fresh && !t.total.isZero() && !gbRowHoldsGoods(*m_cells, 2)) {
        if (giSetDisp == 5) {
            giDispNewSale = 1;
            gcDispRGum = Currency();
            gcDispReGum = Currency();
        } else {
            SaveHandOffFlags({{QStringLiteral("giSetWavStart"), QStringLiteral("1")}, {QStringLiteral("giSetWavCard"), QStringLiteral("1")}});
            giDispNewSale = 0;
        }
    }
    if (fiGdsLineExists(*m_cells) == 0) SaveHandOffFlags({{QStringLiteral("giSetWavCard"), QStringLiteral("0")}});
    lblSuHab->setText(t.qty.isZero() ? QString() : gsGumText(t.qty, 0));
}

// A failed write is swallowed so that selling goes on, and the old figures then stay as they were.
// After a success they move on: a quantity logged from 1 to 3 leaves 3 as the old value for the
// next change.
void frmMain::WritePosLog(int row, qint16 code, const QString &text)
{
    try {
        // A recall's rows go in together when it ends (a customer edit may go to the central database).
        if (m_recalling && code != kPlgCustomerEdited) m_recallLog << gtPosLogsRowNow(row, code, text);
        else WritePosLogs(row, code, text);
    } catch (const std::exception &) {
        return;
    }
    gcOldSu = gcCellVal(*m_cells, row, salecol::Su);
    gcOldDanga = gcCellVal(*m_cells, row, salecol::Danga);
    gcOldGum = gcCellVal(*m_cells, row, salecol::Gum);
}

// A database error ends in a notice here and is not passed on, so the caller still logs the price
// change.
void frmMain::WriteTrsPris(Currency gdsKey, Currency price)
{
    try {
        WriteTrsPrisRow(gcTrsKey, gdsKey, price, gfPosClock());
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("저장오류"), QStringLiteral("거래처 단가를 저장하지 못했습니다."), QStringLiteral("판매는 화면에 그대로 있습니다."),
                    DbFailure::fromError(e, QStringLiteral("WriteTrsPris")), vbOKOnly);
    }
}
