// Item entry on the sale grid: codes, scale labels, new goods, goods editing, line prices and the sale period.
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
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
#include "records/sale_screen_records.h"
#include "goods/goods_state.h"
#include "sales/bundle_promotion.h"
#include "sales/code_entry.h"
#include "customers/one_moa_client.h"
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

// While the grid has no goods line this is false, and vaSpread1_KeyDown then calls SetOffLine()
// before the entry reads anything.
bool frmMain::ReadProbesShop() const { return fiGdsLineExists(*m_cells) != 0 && gbRegistryHeld(); }

// Tells vaSpread1_KeyDown whether the entry's own goods read can stand in for the separate probe.
// A row that already holds goods gives false, since ItemEntry only moves the cursor there and
// reads nothing.
bool frmMain::ReadProbesShop(int row)
{
    if (!ReadProbesShop() || gbRowHoldsGoods(*m_cells, row)) return false;
    // The kind of code the entry will take it for, its scale form and length made good as the entry makes them.
    QString code = m_cells->text(row, salecol::Code);
    // Works on a copy, so the cell keeps what was typed. The steps and their order must match
    // ItemEntry, or the two could classify the same code differently.
    applyScaleDashForm(m_scale, code);
    const CodeKind kind = classifyCode(gsNormaliseCodeLength(code));
    // These are the kinds whose goods reads go through ReadForLine, which can switch over and read
    // again; the others need the probe beforehand.
    return kind == CodeKind::Barcode || kind == CodeKind::HotKey;
}

// Runs a goods read and, if it fails while m_readProbes is set, lets the settlement hook react and
// runs it once more. A read that fails for good returns 0, which callers treat as no goods found.
qint32 frmMain::ReadForLine(const std::function<qint32()> &read)
{
    QElapsedTimer waited;
    waited.start();
    try {
        const qint32 rows = read();
        // The shop has answered, so a later read in the same entry, such as the second one in
        // ScaleEntry, is no longer the probe and is not repeated on failure.
        m_readProbes = false;
        return rows;
    } catch (const DbError &) {
        // Tests and clears the flag in one step, so one entry goes through the switch and the
        // repeated read at most once.
        if (!std::exchange(m_readProbes, false)) return 0;
    }
    // The hook is told how long the failed read took, in milliseconds. The read is repeated even
    // if no hook is set.
    if (gtSettleSvc.SetOffLineAfterFailedRead) gtSettleSvc.SetOffLineAfterFailedRead(waited.elapsed());
    try {
        return read();
    } catch (const DbError &) {
        return 0;
    }
}

// Handles Enter in the code column: brings the typed code into its final form, then branches on
// its kind. Goods reads fill gtGdsCode, which SetGdsLine then writes to the row. The caller runs
// promotions and totals afterwards unless m_endWithoutTail was set on the way.
void frmMain::ItemEntry(int row)
{
    if (gbRowHoldsGoods(*m_cells, row)) {
        m_cells->setActiveCell(row, salecol::Su);
        gcOldSu = gcCellVal(*m_cells, row, salecol::Su);
        gcOldDanga = gcCellVal(*m_cells, row, salecol::Danga);
        gcOldGum = gcCellVal(*m_cells, row, salecol::Gum);
        // Zero makes TypeIntoCell remember the cell's present text at the next key, as the value
        // to put back if the typed number is refused.
        miNumTyped = 0;
        return;
    }
    msCodeText = m_cells->text(row, salecol::Code);
    miJulFound = 0;
    miJulNo = 0;
    // Must come before the settings are read below, as it may drop the kept ones so that they are
    // fetched anew.
    KeepSettingsForSale();
    // The scale settings as held for this sale, so a change applies from the next sale on.
    qint32 sizes[6];
    for (int i = 0; i < 6; ++i) sizes[i] = glRegInt(QStringLiteral("PosJulGumSize%1").arg(i + 1));
    m_scale = ScaleSettings::fromShop(gsRegChar(QStringLiteral("PosJulBarcode")), sizes);
    QString code = msCodeText;
    if (applyScaleDashForm(m_scale, code)) m_cells->setText(row, salecol::Code, code);
    const QString normal = gsNormaliseCodeLength(code);
    // The cell is rewritten as well as the variable, because NewGoods takes the code from the
    // cell.
    if (normal != code) {
        code = normal;
        m_cells->setText(row, salecol::Code, code);
    }
    msCodeText = code;

    auto entered = [&](Currency price) {
        SetGdsLine(row, price);
        if (giChitReplay != 1) WritePosLog(row, kPlgLineEntered, gsLineText(*m_cells, row));
    };

    const Currency value = safeVal(code);
    switch (classifyCode(code)) {
    case CodeKind::Barcode:
        // ScaleEntry returns true when it has dealt with the code, even by refusing it; only a
        // code that is no scale label goes on to the ordinary barcode read.
        if (code.size() == 13) {
            if (completeDashedBarcode(code)) {
                m_cells->setText(row, salecol::Code, code);
                msCodeText = code;
            }
            qint32 rows = 0;
            if (ScaleEntry(row, rows)) return;
        }
        // Ten characters are looked up by numeric value as a goods number, with neither the
        // duplicate check nor the customer barcode lookup.
        if (code.size() == 10) {
            if (ReadForLine([&] { return glReadGdsNo(value); }) > 0) entered(Currency());
            else NewGoods(row);
            break;
        }
        {
            qint32 goods = 0;
            const qint32 rows = ReadForLine([&] { return glReadGdsBarcode(code, 0, &goods); });
            // The duplicate check comes before the row count is used, so a barcode shared by
            // several goods never rings up one of them. Goods take precedence over customers: the
            // customer table is tried only when no goods were found.
            if (RefuseDuplicate(row, kGoodsBarcodeKind, goods, code)) return;
            if (rows > 0) entered(Currency());
            else if (!ShortCustomerBarcode(row, code)) NewGoods(row);
        }
        break;
    case CodeKind::HotKey:
        if (ReadForLine([&] { return glReadGdsKeyNo(value, 0); }) > 0) {
            entered(Currency());
        } else {
            // An unassigned hot key just empties the cell; no new-goods window opens for it.
            m_cells->setText(row, salecol::Code, QString());
            m_cells->setActiveCell(row, salecol::Code);
        }
        break;
    // The typed value is applied to the line above. On row 1 there is none, so nothing happens.
    case CodeKind::QuantityAbove: {
        const int above = row - 1;
        if (above < 1) break;
        // Kept before the recompute overwrites them, as the log record needs the old figures.
        gcOldSu = gcCellVal(*m_cells, above, salecol::Su);
        gcOldDanga = gcCellVal(*m_cells, above, salecol::Danga);
        gcOldGum = gcCellVal(*m_cells, above, salecol::Gum);
        // -1000 and below leave the line above unchanged; -999 passes this test.
        if (value <= Currency(-1000)) break;
        LineRecompute lr;
        // lr is filled inside the callback, so it is used only after a true result.
        if (!RecomputeWithinLimits(above, 0, [&] { lr = CalcLineGum(*m_cells, above, value, 0, false); })) {
            m_cells->setText(row, salecol::Code, QString());
            break;
        }
        if (lr.resetNumTyped) miNumTyped = 0;
        mcBssNo = gcCellVal(*m_cells, above, salecol::BssNo);
        m_cells->setText(row, salecol::Code, QString());
        // The record holds the line as it now stands, then a semicolon and the old quantity, price
        // and amount.
        WritePosLog(above, kPlgLineChanged,
                    gsLineText(*m_cells, above) + u';' + gcOldSu.toString() + u',' + gcOldDanga.toString() + u','
                        + gcOldGum.toString());
        break;
    }
    case CodeKind::CustomerSearch: CustomerCode(row); break;
    case CodeKind::NumberCode:
        if (value == Currency(4000)) {
            StopScanTimer();
            if (gfnShowMidInput) gfnShowMidInput(this);
            else ShowNotAvailable(QStringLiteral("중간입금"));
            StartScanTimer();
            m_cells->setText(row, salecol::Code, QString());
            activateWindow();
            vaSpread1->setFocus();
        }
        if (value == Currency(2900)) ShowPriceCheck(row);
        else if (value != Currency(4000)) NumberCodeEntry(row, code);
        break;
    }
}

// Returns false only for a code that is no scale label; true means the row is finished, whether
// rung up, refused or passed to NewGoods. The global type has the same name as this method, hence
// the leading colons.
bool frmMain::ScaleEntry(int row, qint32 &rows)
{
    const ::ScaleEntry e = scaleEntryFor(m_scale, msCodeText);
    if (e.kind == ::ScaleEntry::NotScale) return false;
    miJulFound = 1;
    miJulNo = e.layout46 ? 1 : 0;
    const QString full = msCodeText;
    if (e.kind == ::ScaleEntry::CheckDigitError) {
        gsErrDispMsg = kScaleErrorMsg;
        gsErrDispData = full;
        if (gfnShowErrDisp) gfnShowErrDisp();
        m_cells->setText(row, salecol::Code, QString());
        // Makes vaSpread1_KeyDown return before CommonTail, so a refused label triggers no
        // promotion or total calculation.
        m_endWithoutTail = true;
        return true;
    }
    msCodeText = e.lookupCode;
    auto read = [&](const QString &c) {
        // Several goods under the code: refused, nothing read.
        qint32 goods = 0;
        const qint32 found = ReadForLine([&] { return glReadGdsBarcode(c, 0, &goods); });
        // -1 keeps a refusal apart from 0, nothing found: after a refusal neither the second
        // lookup nor NewGoods may run.
        if (RefuseDuplicate(row, kScaleBarcodeKind, goods, full)) return qint32(-1);
        return found;
    };
    rows = read(e.lookupCode);
    // Goods may be registered under the whole printed code instead of the shortened one, so that
    // is tried second.
    if (rows == 0) rows = read(gsTrim(full));
    if (rows < 0) return true;
    if (rows > 0) {
        // The amount from the label is passed as the price, where other entries pass zero.
        SetGdsLine(row, e.amount);
        if (giChitReplay != 1) WritePosLog(row, kPlgLineEntered, gsLineText(*m_cells, row));
    } else {
        NewGoods(row);
    }
    return true;
}

// Opens the goods editor for the line and, if it reports success, enters the line again so that it
// shows the saved record.
void frmMain::EditGdsLine(int row, int col)
{
    gcHelpKey = gcCellVal(*m_cells, row, col);
    // Cleared first, so that a result left by an earlier window is not taken for this one's.
    giFormOk = 0;
    StopScanTimer();
    CloseScanPort();
    if (gfnGdsEditFrm) gfnGdsEditFrm();
    else ShowNotAvailable(QStringLiteral("상품정보 수정"));
    OpenScanPort();
    StartScanTimer();
    activateWindow();
    vaSpread1->setFocus();
    // The row is asked for again after the window closes, and everything below works on that row.
    const int r2 = m_cells->activeRow();
    if (giFormOk != 1 || r2 < 1) return;
    // Entering the line again overwrites these, so they are taken now for the log.
    const Currency su = gcCellVal(*m_cells, r2, salecol::Su);
    const Currency danga = gcCellVal(*m_cells, r2, salecol::Danga);
    const Currency gum = gcCellVal(*m_cells, r2, salecol::Gum);
    // With no goods key the code still in the line is entered afresh from the saved record.
    m_cells->setText(r2, salecol::GdsKey, QStringLiteral("0"));
    m_cells->setActiveCell(r2, salecol::Code);
    // Plays Enter on the code cell, including the common tail. Variables are needed because the
    // handler takes references and sets them to zero.
    int key = 13, shift = 0;
    vaSpread1_KeyDown(key, shift);
    gsPosLogText = gsLineText(*m_cells, r2) + u';' + su.toString() + u',' + danga.toString() + u',' + gum.toString();
    WritePosLog(r2, kPlgLineChanged, gsPosLogText);
}

// A choice comes back in one of two ways: a code in gsGdsHelpCode, which takes precedence and
// needs no giFormOk, or a kind from 1 to 4 with giFormOk at 1.
void frmMain::ShowGdsHelp()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    giFormOk = 0;
    if (gfnShowGdsHelp) gfnShowGdsHelp();
    else ShowNotAvailable(QStringLiteral("상품찾기"));
    if (!gsGdsHelpCode.isEmpty()) {
        const QString code = gsGdsHelpCode;
        // Emptied before it is handed on, so the next help call does not enter the same code
        // again.
        gsGdsHelpCode.clear();
        handToGrid(code);
        return;
    }
    activateWindow();
    if (giGdsHelpKind < 1 || giGdsHelpKind > 4 || giFormOk != 1) {
        vaSpread1->setFocus();
        return;
    }
    switch (giGdsHelpKind) {
    case 1:
    case 2: handToGrid(gsHelpGdsCode); break;
    case 3:
        // The partner is looked up from the box when it is left (the partner screen's reader).
        txtTrsNo->setText(gsTrim(gcHelpNo.toString()));
        // A selection of 0 clears the combo box; other values are used as its index unchanged.
        Combo1->setCurrentIndex(giTrsPriceSelect == 0 ? -1 : giTrsPriceSelect);
        vaSpread1->setFocus();
        break;
    case 4: handToGrid(gsHelpCstBarcode); break;
    }
}

// The setting decides: 0 opens the editor at once, 2 asks for the password each time, 3 asks only
// while the last input differs from the stored one, and other values do nothing. After asking,
// txtNumber_KeyDown opens the editor.
void frmMain::GdsEditKey(int row)
{
    if (!gbRowHoldsGoods(*m_cells, row)) return;
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    if (giOnLine != 1) return;
    const qint32 mode = glRegInt(QStringLiteral("PosGdsUpdate"));
    auto askPassword = [this] {
        txtNumber->clear();
        fraNumber->show();
        txtNumber->setFocus();
    };
    if (mode == 0) EditGdsLine(row, salecol::GdsKey);
    else if (mode == 2) askPassword();
    else if (mode == 3 && gsGdsPassInput == gsRegChar(kGdsPassSetting)) EditGdsLine(row, salecol::GdsKey);
    else if (mode == 3) askPassword();
}

// Only shows prices: the code is removed from the cell afterwards and no line is entered.
void frmMain::ShowPriceCheck(int row)
{
    StopScanTimer();
    CloseScanPort();
    if (gfnShowGdsCode) gfnShowGdsCode();
    else ShowNotAvailable(QStringLiteral("상품가격정보"));
    m_cells->setText(row, salecol::Code, QString());
    m_cells->setActiveCell(row, salecol::Code);
    OpenScanPort();
    StartScanTimer();
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::NewGoods(int row)
{
    StopScanTimer();
    CloseScanPort();
    // Read before the window opens, because the cell is emptied below whatever the window did.
    const QString code = m_cells->text(row, salecol::Code);
    if (gfnShowGdsNew) {
        gfnShowGdsNew(code);
    } else {
        // Without the new-goods window the cashier still learns that the code is not registered.
        gsErrDispMsg = kNotFoundMsg;
        gsErrDispData = gsTrim(code);
        if (gfnShowErrDisp) gfnShowErrDisp();
    }
    m_cells->setText(row, salecol::Code, QString());
    OpenScanPort();
    StartScanTimer();
    // The keyboard comes back to the sale after the pop-up.
    activateWindow();
    vaSpread1->setFocus();
}

// True means the code is used up, including when several customers share it and it was refused.
// False sends ItemEntry on to NewGoods.
bool frmMain::ShortCustomerBarcode(int row, const QString &code)
{
    CstByBarCode found;
    try {
        found = ReadCstByBarCode(code);
    } catch (const DbError &) {
        return false;  // a customer table that cannot be read: the code is taken as a goods code
    }
    const qint32 n = found.count;
    if (n == 0) return false;
    if (RefuseDuplicate(row, kCustomerBarcodeKind, n, code)) return true;
    gcPointOutGum = Currency();
    gcPointGdsJumsu = Currency();
    // The old customer is cleared before the new one is stored; the other way round could wipe the
    // one just found.
    ClearCstCode();
    gtCstCode = found.cst;
    if (giOnLine == 1 && !gtCstCode.CcdTrsKey.isZero()) {
        // The customer's own trade partner becomes the sale's partner.
        RsPtr rs;
        try {
            if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdNo From TrsCode Where TcdKey=?"),
                                                    {QVariant::fromValue(gtCstCode.CcdTrsKey)})) > 0) {
                rs->moveFirst();
                const QString no = gcVal(rs->field(0)).toString();
                CloseRs(rs);
                txtTrsNo->setText(no);
                // Setting the text from code raises no focus event, so the handler that
                // eventFilter runs on leaving the box is called directly.
                txtTrsNo_LostFocus();
            }
        } catch (const DbError &) {
            // The sale keeps the partner it had.
        }
        // Covers the paths that skipped the close above: no row found, or a failed query.
        CloseRs(rs);
    }
    ShowCstPanel();
    m_cells->setText(row, salecol::Code, QString());
    // Has to follow the assignment of gtCstCode, whose CcdDegree it passes on.
    ReplaceDangaToCust();
    if (miCstEntry == 1)
        WritePosLog(row, 101, QStringLiteral("1,") + gtCstCode.CcdNo.toString() + u',' + gtCstCode.CcdName.trimmed());
    return true;
}

// A count of 0 or 1 passes untouched. From 2 on, the count is shown in the message, the cell is
// emptied, and true tells the caller to stop.
bool frmMain::RefuseDuplicate(int row, const QString &kind, qint32 count, const QString &code)
{
    if (count < 2) return false;
    gsErrDispMsg = QStringLiteral("* %1 중복 [%2]건 *").arg(kind).arg(count);
    gsErrDispData = code;
    if (gfnShowErrDisp) gfnShowErrDisp();
    m_cells->setText(row, salecol::Code, QString());
    m_endWithoutTail = true;
    // The next scan goes to the grid again.
    activateWindow();
    vaSpread1->setFocus();
    return true;
}

// The leading colons reach the free function, which the method of the same name would otherwise
// hide.
void frmMain::ReplaceDangaToCust() { ::ReplaceDangaToCust(*m_cells, gtCstCode.CcdDegree); }

// Writes the goods in gtGdsCode to the row, so a successful goods read must come directly before
// it.
void frmMain::SetGdsLine(int row, Currency price)
{
    const GdsCodeRow &g = gtGdsCode;
    GoodsLineFacts f;
    f.key = g.GcdKey;
    f.no = g.GcdNo;
    f.name = g.GcdName;
    f.kyg = g.GcdKyg;
    f.barcode = g.GcdBarcode;
    f.tax = g.GcdTax;
    f.sel1 = g.GcdSel1;
    f.pSel1 = g.GcdPSel1;
    f.pSel2 = g.GcdPSel2;
    f.pSel3 = g.GcdPSel3;
    f.pSel4 = g.GcdPSel4;
    f.gongBng = g.GcdGongBng;
    f.multiSlot = g.GcdSss1;
    f.pointRule = g.GcdSss5;
    f.bssNo = gcBssNo;
    f.cmsNo = gcCmsNo;
    // Goods of the loyalty service carry the "O" mark; the sale sends those lines to the service.
    if (!gsOneMoaClientCode.isEmpty() && !gsTrim(g.GcdBarcode).isEmpty())
        f.loyaltyGoods = !gsOmaGodsSerch(gsTrim(g.GcdBarcode)).isEmpty();
    // Needed here too, since vaSpread1_KeyPress comes straight to this method without passing
    // through ItemEntry.
    KeepSettingsForSale();
    const bool lockPrices = glRegInt(QStringLiteral("PosGdsDanga")) == 1;
    const SetGoodsFacts set{g.GcdKey, g.GcdCmsSu, g.GcdStdate, g.GcdEddate};
    const GoodsLineResult r = SetGdsLineCells(
        *m_cells, row, price, f, miBanMode == 1, lockPrices, [this](int r) { return GetGdsDanga(r); },
        [&](int) { return GetCmsSu(*m_cells, set, workDateText()); });
    if (r.priced) mcBssNo = gcBssNo;
}

// Gathers the price fields of gtGdsCode, the sale period, the partner price choice and the
// customer for chooseUnitPrice. Besides returning the price it may write two cells of the row.
Currency frmMain::GetGdsDanga(int row)
{
    // The working date, not the clock's date, as one number: 2024, 3 and 5 give 20240305. The time
    // does come from the clock, and 14:05 becomes 1405 in the call below.
    const qint32 today = giWorkYear * 10000 + giWorkMon * 100 + giWorkDay;
    const QTime now = gfPosClock().time();
    try {
        // Read once per sale, like the other shop settings.
        if (m_sleDateAge != giKeptSettingsAge()) ReadSleDate();
    } catch (const DbError &) {
    }
    const GdsCodeRow &g = gtGdsCode;
    GoodsPriceFacts f;
    f.mech = g.GcdMech;
    f.mech2 = g.GcdMech2;
    f.mech3 = g.GcdMech3;
    f.spmech = g.GcdSpmech;
    f.spmech2 = g.GcdSpmech2;
    f.spmech3 = g.GcdSpmech3;
    f.saleSel = g.GcdSaleSel;
    f.stdtSale = g.GcdStdtsale;
    f.eddtSale = g.GcdEddtsale;
    f.saleGbn1 = g.GcdSaleGbn1;
    f.saleGbn2 = g.GcdSaleGbn2;
    f.sttm[0] = g.GcdSttmsale1;
    f.sttm[1] = g.GcdSttmsale2;
    f.sttm[2] = g.GcdSttmsale3;
    f.edtm[0] = g.GcdEdtmsale1;
    f.edtm[1] = g.GcdEdtmsale2;
    f.edtm[2] = g.GcdEdtmsale3;
    f.winGbn[0][0] = g.GcdSaleGbn11;
    f.winGbn[0][1] = g.GcdSaleGbn12;
    f.winGbn[1][0] = g.GcdSaleGbn21;
    f.winGbn[1][1] = g.GcdSaleGbn22;
    f.winGbn[2][0] = g.GcdSaleGbn31;
    f.winGbn[2][1] = g.GcdSaleGbn32;
    f.salega = g.GcdSalega;
    const PriceChoice c = chooseUnitPrice(f, today, now.hour() * 100 + now.minute(), m_salePeriod, Combo1->currentIndex(),
                                          currentCustomer(), gcTrsDanga);
    if (c.setCstDanga) m_cells->setText(row, salecol::CstDanga, c.cstDanga.toString());
    if (c.setCstRule) m_cells->setText(row, salecol::CstRule, c.cstRule);
    return c.price;
}

// Drops the kept settings once while the grid is empty. The first call sets the flag, further
// calls on the empty grid return early, and a call with goods in the grid resets the flag, ready
// for the next sale.
void frmMain::KeepSettingsForSale()
{
    if (fiGdsLineExists(*m_cells) != 0) {
        m_settingsForgotten = false;
        return;
    }
    if (m_settingsForgotten) return;
    // The shop's settings table is read anew, in one statement, at the sale's first read of it.
    ForgetKeptSettings();
    m_settingsForgotten = true;
}

void frmMain::ReadSleDate()
{
    const qint32 today = giWorkYear * 10000 + giWorkMon * 100 + giWorkDay;
    // Taken before the read: if the settings are dropped meanwhile, the stored age no longer
    // matches and GetGdsDanga reads again.
    const quint64 age = giKeptSettingsAge();
    // Without a row the period held so far stays in force, and the age is still stored, so the
    // read is not repeated for each price.
    if (const std::optional<SleDateRow> r = ReadSleDateRow()) {
        m_salePeriod.saleSel = r->saleSel;
        m_salePeriod.stDate = r->stDate;
        m_salePeriod.edDate = r->edDate;
    }
    m_sleDateAge = age;
    const SalePeriodCaption c = salePeriodCaption(m_salePeriod, today);
    QPalette p = lblSaleDate->palette();
    p.setColor(QPalette::WindowText, c.red ? gVbColor(255) : gVbColor(0));
    lblSaleDate->setPalette(p);
    lblSaleDate->setText(c.text);
}
