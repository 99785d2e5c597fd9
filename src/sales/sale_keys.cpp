// The sale grid's keys: the dispatcher, item entry, line confirmation, the common tail, prices and totals.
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
#include "customers/one_moa_client.h"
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

namespace {

// The key code the original's keyboard events carry; the grid has no use for the comma, slash, back-quote
// and plus keys, which reach it as typed characters only.
int vbKeyCode(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Comma || e->key() == Qt::Key_Slash || e->key() == Qt::Key_QuoteLeft)
        return 0;
    return gVbKeyCode(e);
}

int vbShift(const QKeyEvent *e) { return gVbShift(e); }

Currency safeVal(const QString &s)
{
    try {
        return gcVal(s);
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }

CustomerFacts currentCustomer() { return CustomerFacts{gtCstCode.CcdKey, gtCstCode.CcdDegree}; }

} // namespace

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCstNo) return CstBoxEvent(event);
    if (watched == txtNumber) {
        if (event->type() != QEvent::KeyPress) return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        const int k = vbKeyCode(ke);
        if (k != 13 && k != 27) return false;
        txtNumber_KeyDown(k, vbShift(ke));
        return true;
    }
    if (watched == BarScanTxt) {
        if (event->type() == QEvent::FocusIn) {
            BarScanTxt->setStyleSheet(QStringLiteral("background-color: #FFFF80;"));
        } else if (event->type() == QEvent::FocusOut) {
            BarScanTxt->setStyleSheet(QString());
            BarScanFme->hide();
        } else if (event->type() == QEvent::KeyPress) {
            const int k = vbKeyCode(static_cast<QKeyEvent *>(event));
            if (k == 9 || k == 27 || k == 38 || k == 40 || (k >= 112 && k <= 123)) {
                vaSpread1->setFocus();
                return true;
            }
            if (k == 13) {
                const QString digits = gsDigitsOnly(gsTrim(BarScanTxt->text()), 0);
                if (digits.size() >= 6) EnterHandScanCode(digits);
                vaSpread1->setFocus();
                return true;
            }
        }
        return false;
    }
    if (watched == txtTrsNo) {
        if (event->type() == QEvent::FocusOut) txtTrsNo_LostFocus();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            TrsHelpCmd_Click();
            return true;
        }
        return false;
    }
    if (watched == cmdTerMinate) {
        if (event->type() != QEvent::KeyPress) return false;
        // Every key on the closing button first makes sure the shop database still answers.
        if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
        const int k = vbKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 112) {
            // F1: manual points change, only where the customers' database answers.
            if (glRegInt(QStringLiteral("PosCstJumsuUp")) != 0) {
                vaSpread1->setFocus();
                return true;
            }
            if ((giTsState == 0 && giOnLine == 1) || giTsState == 2) {
                giFormOk = 0;
                StopScanTimer();
                if (gfnShowCstEdit) gfnShowCstEdit();
                else ShowNotAvailable(QStringLiteral("고객정보 변경"));
                StartScanTimer();
                if (giFormOk == 1) {
                    ClearCstCode();
                    ClearCstPanel();
                }
            }
            return true;
        }
        if (k != 27 && k != 9) return false;
        vaSpread1->setFocus();
        return true;
    }
    if (watched != vaSpread1 && watched != vaSpread1->viewport()) return false;
    if (event->type() == QEvent::FocusIn) {
        miGridFocus = 1;
    } else if (event->type() == QEvent::FocusOut) {
        miGridFocus = 0;
    } else if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        int key = vbKeyCode(ke);
        int shift = vbShift(ke);
        const int received = key;
        if (key != 0) vaSpread1_KeyDown(key, shift);
        // "=" and "." are the round-number keys: never typed into a cell.
        if (received == 187 || received == 190) return true;
        const QString t = ke->text();
        if (!t.isEmpty() && (t.at(0).unicode() >= 32 || t.at(0) == u'\b')) {
            int ascii = t.at(0).unicode();
            vaSpread1_KeyPress(ascii);
            if (ascii != 0) TypeIntoCell(QString(QChar(ascii)));
        }
        return true;
    }
    return false;
}

void frmMain::TypeIntoCell(const QString &ch)
{
    const int row = m_cells->activeRow(), col = m_cells->activeCol();
    if (row < 1 || col < 1 || m_cells->locked(row, col)) return;
    QTableWidgetItem *it = vaSpread1->item(row - 1, col - 1);
    QString text = it ? it->text() : QString();
    if (ch == QLatin1String("\b")) text.chop(1);
    else text += ch;
    m_cells->setText(row, col, text);
    if (col >= salecol::Su && col <= salecol::Gum) EditChange(row, col);
}

void frmMain::EditChange(int row, int col)
{
    if (m_cells->text(row, salecol::Code).isEmpty()) {
        m_cells->setText(row, col, QString());
        return;
    }
    QTableWidgetItem *it = vaSpread1->item(row - 1, col - 1);
    m_cells->setText(row, col, filterNumberCell(it ? it->text() : QString(), miNumTyped));
}

void frmMain::vaSpread1_KeyPress(int &keyAscii)
{
    const int row = m_cells->activeRow(), col = m_cells->activeCol();
    if (col == 1 && keyAscii >= '0' && keyAscii <= '9') return;
    if (giSetKey == 2 && keyAscii >= 'a' && keyAscii <= 'z') keyAscii = keyAscii - 'a' + 'A';
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-' || keyAscii == 8 || keyAscii == 9) return;
    if (col != 1 || gbRowHoldsGoods(*m_cells, row)) return;
    qint32 rows = 0;
    try {
        rows = glReadGdsKeyValue(keyAscii, 0);
    } catch (const DbError &) {
        rows = 0;
    }
    if (rows > 0) {
        SetGdsLine(row, Currency());
        gsPosLogText = gsLineText(*m_cells, row);
        WritePosLog(row, kPlgLineEntered, gsPosLogText);
    } else {
        m_cells->setText(row, salecol::Code, QString());
        m_cells->setActiveCell(row, salecol::Code);
    }
    if (Label7->text() != QStringLiteral("합계") && fiGdsLineExists(*m_cells) == 0) return;
    ApplyBsnCode();
    CalcHabGum(0);
    keyAscii = 0;
}

void frmMain::vaSpread1_KeyDown(int &keyCode, int &shift)
{
    int recompute = 0;
    const int col0 = m_cells->activeCol();
    if (col0 == 1 && ((keyCode >= 48 && keyCode <= 57) || (keyCode >= 96 && keyCode <= 105))) return;
    if (keyCode == 45) {
        BarScanTxt->clear();
        BarScanFme->show();
        BarScanTxt->setFocus();
        keyCode = 0;
        return;
    }
    bool skipPromotion = false;
    const int row = m_cells->activeRow();
    const int col = col0;
    mcBssNo = Currency();
    gcBssNo = Currency();

    int key = keyCode, sh = shift;
    if (giSetKey == 1) {
        if (key == 115 && sh == 0) key = 119;
        else if (key == 117 && sh == 0) key = 120;
        else if (key == 118 && sh == 0) key = 121;
        else if (key == 112 && sh == 1) { key = 122; sh = 0; }
        else if (key == 113 && sh == 1) { key = 117; sh = 0; }
        else if (key == 117 && sh == 1) { key = 118; sh = 0; }
        else if (key == 121 && sh == 0) {
            // This keyboard's F10 types a minus sign.
            TypeIntoCell(QStringLiteral("-"));
            CommonTail(keyCode, shift, 0, skipPromotion);
            return;
        }
    } else if (giSetKey < 0 || giSetKey > 4) {
        key = 0;
        sh = 0;
    }

    if (sh != 0) {
        CommonTail(keyCode, shift, recompute, skipPromotion);
        return;
    }
    if (PartnerKey(key, row, col)) {
        keyCode = 0;
        shift = 0;
        return;
    }
    if (HeldKey(key, row, col)) {
        keyCode = 0;
        shift = 0;
        return;
    }
    recompute = 1;
    switch (key) {
    case 13:
        // The shop database is probed before the entry or the settlement reads it.
        if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
        if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
        if (m_cells->text(row, salecol::Code).isEmpty()) {
            StartSettlement();
        } else if (row >= kSaleRows && !m_cells->text(row, salecol::GdsKey).isEmpty()) {
            StartSettlement();
        } else if (col == 1) {
            try {
                ItemEntry(row);
            } catch (const std::exception &) {
                // A failing step of the entry is passed over, as every key of the grid does.
            }
            const bool tail = !m_endWithoutTail;
            m_endWithoutTail = false;
            if (!tail) {
                keyCode = 0;
                shift = 0;
                return;
            }
        } else {
            LineConfirm(row, col, key, recompute);
        }
        break;
    case 187:
    case 190: LineConfirm(row, col, key, recompute); break;
    case 37:
    case 38:
    case 39:
    case 40: {
        const int r = key == 38 ? row - 1 : key == 40 ? row + 1 : row;
        const int c = key == 37 ? col - 1 : key == 39 ? col + 1 : col;
        m_cells->setActiveCell(r, c);
        break;
    }
    case 8:
    case 9: break;
    case 112: ShowGdsHelp(); break;
    case 113:
        if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
        if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
        if (gtCstCode.CcdKey.isZero()) {
            // The search box takes over; no common tail.
            CustomerKey(row);
            keyCode = 0;
            shift = 0;
            return;
        }
        CustomerKey(row);
        break;
    case 116: GdsEditKey(row); break;
    case 120: DeleteLine(row, false); break;
    case 121: DeleteLine(row, true); break;
    case 27:
        // Esc settles from the code column even with a code typed in it.
        if (col == 1) {
            m_settleByEsc = true;
            StartSettlement();
            m_settleByEsc = false;
        }
        break;
    default: recompute = 0; break;
    }
    CommonTail(keyCode, shift, recompute, skipPromotion);
}

void frmMain::CommonTail(int &keyCode, int &shift, int recomputeMode, bool skipPromotion)
{
    keyCode = 0;
    shift = 0;
    if (fiGdsLineExists(*m_cells) == 0 && Label7->text() != QStringLiteral("합계")) return PoleGdsLine();
    if (!skipPromotion) ApplyBsnCode();
    CalcHabGum(qint16(recomputeMode));
    PoleGdsLine();
}

void frmMain::ItemEntry(int row)
{
    if (gbRowHoldsGoods(*m_cells, row)) {
        m_cells->setActiveCell(row, salecol::Su);
        gcOldSu = gcCellVal(*m_cells, row, salecol::Su);
        gcOldDanga = gcCellVal(*m_cells, row, salecol::Danga);
        gcOldGum = gcCellVal(*m_cells, row, salecol::Gum);
        miNumTyped = 0;
        return;
    }
    msCodeText = m_cells->text(row, salecol::Code);
    miJulFound = 0;
    miJulNo = 0;
    KeepSettingsForSale();
    // The scale settings as kept for this sale, so a change applies from the next sale on.
    qint32 sizes[6];
    for (int i = 0; i < 6; ++i) sizes[i] = glKeptRegInt(QStringLiteral("PosJulGumSize%1").arg(i + 1));
    m_scale = ScaleSettings::fromShop(gsKeptRegChar(QStringLiteral("PosJulBarcode")), sizes);
    QString code = msCodeText;
    if (applyScaleDashForm(m_scale, code)) m_cells->setText(row, salecol::Code, code);
    const QString normal = gsNormaliseCodeLength(code);
    if (normal != code) {
        code = normal;
        m_cells->setText(row, salecol::Code, code);
    }
    msCodeText = code;

    auto lookup = [](auto fn) {
        try {
            return qint32(fn());
        } catch (const DbError &) {
            return qint32(0);
        }
    };
    auto entered = [&](Currency price) {
        SetGdsLine(row, price);
        if (giChitReplay != 1) WritePosLog(row, kPlgLineEntered, gsLineText(*m_cells, row));
    };

    const Currency value = safeVal(code);
    switch (classifyCode(code)) {
    case CodeKind::Barcode:
        if (code.size() == 13) {
            if (completeDashedBarcode(code)) {
                m_cells->setText(row, salecol::Code, code);
                msCodeText = code;
            }
            qint32 rows = 0;
            if (ScaleEntry(row, rows)) return;
            if (lookup([&] { return glReadGdsBarcode(code, 0); }) > 0) entered(Currency());
            else if (!ShortCustomerBarcode(row, code)) NewGoods(row);
        } else if (code.size() == 10) {
            if (lookup([&] { return glReadGdsNo(value); }) > 0) entered(Currency());
            else NewGoods(row);
        } else {
            if (lookup([&] { return glReadGdsBarcode(code, 0); }) > 0) entered(Currency());
            else if (!ShortCustomerBarcode(row, code)) NewGoods(row);
        }
        break;
    case CodeKind::HotKey:
        if (lookup([&] { return glReadGdsKeyNo(value, 0); }) > 0) {
            entered(Currency());
        } else {
            m_cells->setText(row, salecol::Code, QString());
            m_cells->setActiveCell(row, salecol::Code);
        }
        break;
    case CodeKind::QuantityAbove: {
        const int above = row - 1;
        if (above < 1) break;
        gcOldSu = gcCellVal(*m_cells, above, salecol::Su);
        gcOldDanga = gcCellVal(*m_cells, above, salecol::Danga);
        gcOldGum = gcCellVal(*m_cells, above, salecol::Gum);
        if (value <= Currency(-1000)) break;
        const LineRecompute lr = CalcLineGum(*m_cells, above, value, 0, false);
        if (lr.resetNumTyped) miNumTyped = 0;
        mcBssNo = gcCellVal(*m_cells, above, salecol::BssNo);
        m_cells->setText(row, salecol::Code, QString());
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
        break;
    }
}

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
        m_endWithoutTail = true;
        return true;
    }
    msCodeText = e.lookupCode;
    auto read = [&](const QString &c) {
        try {
            return glReadGdsBarcode(c, 0);
        } catch (const DbError &) {
            return qint32(0);
        }
    };
    rows = read(e.lookupCode);
    if (rows == 0) rows = read(gsTrim(full));
    if (rows > 0) {
        SetGdsLine(row, e.amount);
        if (giChitReplay != 1) WritePosLog(row, kPlgLineEntered, gsLineText(*m_cells, row));
    } else {
        NewGoods(row);
    }
    return true;
}

void frmMain::EditGdsLine(int row, int col)
{
    gcHelpKey = gcCellVal(*m_cells, row, col);
    giFormOk = 0;
    StopScanTimer();
    CloseScanPort();
    if (gfnGdsEditFrm) gfnGdsEditFrm();
    else ShowNotAvailable(QStringLiteral("상품정보 수정"));
    OpenScanPort();
    StartScanTimer();
    activateWindow();
    vaSpread1->setFocus();
    const int r2 = m_cells->activeRow();
    if (giFormOk != 1 || r2 < 1) return;
    const Currency su = gcCellVal(*m_cells, r2, salecol::Su);
    const Currency danga = gcCellVal(*m_cells, r2, salecol::Danga);
    const Currency gum = gcCellVal(*m_cells, r2, salecol::Gum);
    // With no goods key the code still in the line is entered afresh from the saved record.
    m_cells->setText(r2, salecol::GdsKey, QStringLiteral("0"));
    m_cells->setActiveCell(r2, salecol::Code);
    int key = 13, shift = 0;
    vaSpread1_KeyDown(key, shift);
    gsPosLogText = gsLineText(*m_cells, r2) + u';' + su.toString() + u',' + danga.toString() + u',' + gum.toString();
    WritePosLog(r2, kPlgLineChanged, gsPosLogText);
}

void frmMain::ShowGdsHelp()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    giFormOk = 0;
    if (gfnShowGdsHelp) gfnShowGdsHelp();
    else ShowNotAvailable(QStringLiteral("상품찾기"));
    if (!gsGdsHelpCode.isEmpty()) {
        const QString code = gsGdsHelpCode;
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
        Combo1->setCurrentIndex(giTrsPriceSelect == 0 ? -1 : giTrsPriceSelect);
        vaSpread1->setFocus();
        break;
    case 4: handToGrid(gsHelpCstBarcode); break;
    }
}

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

void frmMain::txtNumber_KeyDown(int keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode == 13) {
        const QString typed = txtNumber->text();
        if (typed == gsRegChar(kGdsPassSetting)) EditGdsLine(m_cells->activeRow(), salecol::GdsKey);
        gsGdsPassInput = typed;
    } else if (keyCode != 27) {
        return;
    }
    txtNumber->clear();
    fraNumber->hide();
    vaSpread1->setFocus();
}

void frmMain::NewGoods(int row)
{
    StopScanTimer();
    CloseScanPort();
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

bool frmMain::ShortCustomerBarcode(int row, const QString &code)
{
    const DbConn cstConn = gCstConn(giTsState);
    if (!cstConn) return false;
    RsPtr rs;
    qint32 n = 0;
    try {
        n = glOpenRs(cstConn, rs, SqlStatement(QStringLiteral("Select * From %1 Where CcdBarCode=?").arg(gsCstTable(giTsState)), {code}));
    } catch (const DbError &) {
        return false;
    }
    if (n == 0) return false;
    if (n >= 2) {
        gsErrDispMsg = QStringLiteral("* 고객바코드 중복 [%1]건 *").arg(n);
        gsErrDispData = code;
        if (gfnShowErrDisp) gfnShowErrDisp();
        m_cells->setText(row, salecol::Code, QString());
        m_endWithoutTail = true;
        return true;
    }
    gcPointOutGum = Currency();
    gcPointGdsJumsu = Currency();
    ClearCstCode();
    rs->moveFirst();
    MoveCstCode(*rs);
    ShowCstPanel();
    m_cells->setText(row, salecol::Code, QString());
    ReplaceDangaToCust();
    if (miCstEntry == 1)
        WritePosLog(row, 101, QStringLiteral("1,") + gtCstCode.CcdNo.toString() + u',' + gtCstCode.CcdName.trimmed());
    return true;
}

void frmMain::ReplaceDangaToCust() { ::ReplaceDangaToCust(*m_cells, gtCstCode.CcdDegree); }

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
    KeepSettingsForSale();
    const bool lockPrices = glKeptRegInt(QStringLiteral("PosGdsDanga")) == 1;
    const SetGoodsFacts set{g.GcdKey, g.GcdCmsSu, g.GcdStdate, g.GcdEddate};
    const GoodsLineResult r = SetGdsLineCells(
        *m_cells, row, price, f, miBanMode == 1, lockPrices, [this](int r) { return GetGdsDanga(r); },
        [&](int) { return GetCmsSu(*m_cells, set, workDateText()); });
    if (r.priced) mcBssNo = gcBssNo;
}

Currency frmMain::GetGdsDanga(int row)
{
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

void frmMain::KeepSettingsForSale()
{
    if (fiGdsLineExists(*m_cells) != 0) {
        m_settingsForgotten = false;
        return;
    }
    if (m_settingsForgotten) return;
    ForgetKeptSettings();
    m_settingsForgotten = true;
}

void frmMain::ReadSleDate()
{
    const qint32 today = giWorkYear * 10000 + giWorkMon * 100 + giWorkDay;
    const quint64 age = giKeptSettingsAge();
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral(" Select * From SleDate Order by SldNo"))) > 0) {
        rs->moveFirst();
        m_salePeriod.saleSel = qint16(safeVal(gsVal(rs->field(QStringLiteral("SldSaleSel")))).wholeTrunc());
        m_salePeriod.stDate = safeVal(gsVal(rs->field(QStringLiteral("SldStDate"))));
        m_salePeriod.edDate = safeVal(gsVal(rs->field(QStringLiteral("SldEdDate"))));
    }
    CloseRs(rs);
    m_sleDateAge = age;
    const SalePeriodCaption c = salePeriodCaption(m_salePeriod, today);
    QPalette p = lblSaleDate->palette();
    p.setColor(QPalette::WindowText, c.red ? gVbColor(255) : gVbColor(0));
    lblSaleDate->setPalette(p);
    lblSaleDate->setText(c.text);
}

void frmMain::LineConfirm(int row, int col, int key, int &recomputeMode)
{
    auto logChange = [&] {
        WritePosLog(row, kPlgLineChanged,
                    gsLineText(*m_cells, row) + u';' + gcOldSu.toString() + u',' + gcOldDanga.toString() + u','
                        + gcOldGum.toString());
    };
    if (key == 187 || key == 190) {
        recomputeMode = 0;
        const QString z = key == 187 ? QStringLiteral("00") : QStringLiteral("000");
        auto raw = [&] {
            const QTableWidgetItem *it = vaSpread1->item(row - 1, col - 1);
            return it ? it->text() : QString();
        };
        if (col == salecol::Su) return;
        if (col == salecol::Danga || col == salecol::Gum) {
            if (!m_cells->locked(row, col)) m_cells->setText(row, col, raw() + z);
        } else if (giSetKey != 1 && giSetKey != 4) {
            m_cells->setText(row, col, raw() + z);
        }
        return;
    }
    const bool habMove = glRegInt(QStringLiteral("PosHabMove")) != 0;
    if (col == salecol::Su || col == salecol::Gum) {
        const LineRecompute lr = CalcLineGum(*m_cells, row, Currency(), col == salecol::Su ? 1 : 2, habMove);
        if (lr.resetNumTyped) miNumTyped = 0;
        mcBssNo = gcCellVal(*m_cells, row, salecol::BssNo);
        logChange();
        // With every row holding goods there is no empty row: the cursor stays on the line.
        m_cells->setActiveCell(flEmptyRow(*m_cells), salecol::Code);
    } else if (col == salecol::Danga) {
        const LineRecompute lr = CalcLineGum(*m_cells, row, Currency(), 1, habMove);
        if (lr.resetNumTyped) miNumTyped = 0;
        const Currency gdsKey = gcCellVal(*m_cells, row, salecol::GdsKey);
        try {
            RsPtr rs;
            if (glOpenRs(gAdoMain, rs,
                         SqlStatement(QStringLiteral("Select GcdBarCode, GcdMech From GdsCode Where GcdKey=?"),
                                      {QVariant::fromValue(gdsKey)}))
                > 0) {
                const QString bar = gsVal(rs->field(0));
                if (gcVal(rs->field(1)).isZero() && bar.startsWith(QLatin1String("88"))) {
                    gAdoMain->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech=? Where GcdKey=?"),
                                                   {QVariant::fromValue(gcCellVal(*m_cells, row, salecol::Danga)),
                                                    QVariant::fromValue(gdsKey)}));
                }
            }
            CloseRs(rs);
        } catch (const DbError &) {
        }
        if (giOnLine == 1 && !gcTrsKey.isZero() && !gcTrsNo.isZero() && gcTrsNo != Currency(88000) && Combo1->currentIndex() == 7)
            WriteTrsPris(gdsKey, gcCellVal(*m_cells, row, salecol::Danga));
        logChange();
        mcBssNo = gcCellVal(*m_cells, row, salecol::BssNo);
    }
}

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

void frmMain::CalcHabGum(qint16 mode)
{
    bool fresh = lblHabGum->text() == QStringLiteral("0");
    const SaleTotals t = computeSaleTotals(*m_cells, giSetJulsa, mode);
    for (int k = 0; k < 5; ++k) gtMultiGum[k] = MultiGumEntry{t.multi[k].sale, Currency(), Currency()};
    lblSuSum->setText(gsGumText(t.suSum(), 0));
    lblDCSum->setText(gsGumText(t.dcSum(), 0));
    lblKongSum->setText(gsGumText(t.supply, 0));
    lblNtxSum->setText(gsGumText(t.taxFree, 0));
    lblBugaSum->setText(gsGumText(t.vat, 0));
    lblHabGum->setText(gsGumText(t.total, 0));
    if (Label7->text() == QStringLiteral("잔돈")) fresh = true;
    Label7->setText(QStringLiteral("합계"));
    gcDispHabGum = t.total;
    if (fresh && !t.total.isZero() && !gbRowHoldsGoods(*m_cells, 2)) {
        if (giSetDisp == 5) {
            giDispNewSale = 1;
            gcDispRGum = Currency();
            gcDispReGum = Currency();
        } else {
            SavePosSetting(QStringLiteral("giSetWavStart"), QStringLiteral("1"));
            SavePosSetting(QStringLiteral("giSetWavCard"), QStringLiteral("1"));
            giDispNewSale = 0;
        }
    }
    if (fiGdsLineExists(*m_cells) == 0) SavePosSetting(QStringLiteral("giSetWavCard"), QStringLiteral("0"));
    lblSuHab->setText(t.qty.isZero() ? QString() : gsGumText(t.qty, 0));
}

void frmMain::WritePosLog(int row, qint16 code, const QString &text)
{
    try {
        WritePosLogs(row, code, text);
    } catch (const std::exception &) {
        return;
    }
    gcOldSu = gcCellVal(*m_cells, row, salecol::Su);
    gcOldDanga = gcCellVal(*m_cells, row, salecol::Danga);
    gcOldGum = gcCellVal(*m_cells, row, salecol::Gum);
}

void frmMain::WriteTrsPris(Currency gdsKey, Currency price)
{
    const QDateTime now = gfPosClock();
    const QVariant trs = QVariant::fromValue(gcTrsKey), gds = QVariant::fromValue(gdsKey), p = QVariant::fromValue(price);
    bool began = false;
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From TrsPris Where TpsTrsKey=? And TpsGdsKey=?"), {trs, gds}));
        CloseRs(rs);
        began = gAdoMain->beginTrans();
        const bool ok = n == 0
            ? gAdoMain->execute(SqlStatement(QStringLiteral("Insert into TrsPris(TpsTrsKey,TpsGdsKey,TpsMech1,TpsWrtdate,TpsWrttime) Values(?,?,?,?,?)"),
                                             {trs, gds, p, now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HHmmss"))}))
            : gAdoMain->execute(SqlStatement(QStringLiteral("Update TrsPris Set TpsMech1=? Where TpsTrsKey=? And TpsGdsKey=?"), {p, trs, gds}));
        if (!ok) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    } catch (const DbError &e) {
        if (began) gAdoMain->rollbackTrans();
        MsgBox(QStringLiteral("[WriteTrsPris:%1:%2]").arg(e.number).arg(e.text));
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
