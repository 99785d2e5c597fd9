// The sale grid's key dispatcher: the grid's key events, typing into cells, the common tail.
#include <QScopedValueRollback>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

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
#include "records/chit_returns.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "records/sale_writer.h"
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
#include "settlement/cash_settlement.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"
#include "sales/sale_keys_local.h"

namespace {

// The grid's key code (the comma, slash, back-quote and plus keys reach it as typed characters only).
int vbKeyCode(const QKeyEvent *e) { return gVbGridKeyCode(e); }

int vbShift(const QKeyEvent *e) { return gVbShift(e); }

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
                if (giFormOk == 1) ClearCustomer(0);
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
        // The scanner's codes sent before this key but not yet told (the counter was busy ringing up the one
        // before, waiting on the shop server) are taken from the port first, so they come before the key.
        TakeScansArrived();
        // Codes the scanner read are still being rung up: a key typed after them (Enter to pay) comes after them.
        if (m_ringingScans || !m_scanQueue.isEmpty()) {
            std::shared_ptr<QEvent> later(ke->clone());
            QTimer::singleShot(20, watched, [watched, later] { QCoreApplication::sendEvent(watched, later.get()); });
            return true;
        }
        if (UnknownStoreHolds(ke->key())) return true;
        if (CardRefundHolds(ke->key())) return true;
        if (WholeReturnHolds(ke->key())) return true;
        // Any key that types nothing ends a refused read in a number cell.
        if (ke->text().isEmpty() || !ke->text().at(0).isPrint()) m_typed.refused = false;
        int key = vbKeyCode(ke);
        int shift = vbShift(ke);
        const int received = key;
        if (key != 0) vaSpread1_KeyDown(key, shift);
        // "=" and "." are the round-number keys: never typed into a cell.
        if (received == 187 || received == 190) return true;
        const QString t = ke->text();
        // Del is a key of its own, never a character for the cell.
        if (!t.isEmpty() && t.at(0).unicode() != 127 && (t.at(0).unicode() >= 32 || t.at(0) == u'\b')) {
            int ascii = t.at(0).unicode();
            vaSpread1_KeyPress(ascii);
            if (ascii != 0) TypeIntoCell(QString(QChar(ascii)));
        }
        return true;
    }
    return false;
}

bool frmMain::UnknownStoreHolds(int qtKey)
{
    if (!gbFailedStoreUnknown) return false;
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta) return false;
    // Whether the shop took it is found out first, as soon as the shop answers. Saving it again is the way on
    // (Enter on the empty code cell, Esc in the code column); any other key would change or leave the sale.
    const int row = m_cells->activeRow(), col = m_cells->activeCol();
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    const bool settles = (enter && m_cells->text(row, salecol::Code).isEmpty()) || (qtKey == Qt::Key_Escape && col == 1);
    const LeaveVerdict verdict = geLeaveFailedStore(settles);
    if (verdict == LeaveVerdict::Leave) return false;
    activateWindow();
    vaSpread1->setFocus();
    return true;
}

bool frmMain::CardRefundHolds(int qtKey, bool scanned)
{
    if (!gbCardRefundPending()) return false;
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta) return false;
    // Saving it again (Enter on any line, Esc in the code column), moving about, and Del, whose correction frame
    // can clear the sale, leave its lines as they are; the refund is written when it ends.
    const int col = m_cells->activeCol();
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    const bool settles = enter || (qtKey == Qt::Key_Escape && col == 1);
    const bool moves = qtKey == Qt::Key_Up || qtKey == Qt::Key_Down || qtKey == Qt::Key_Left || qtKey == Qt::Key_Right;
    if (!scanned && (settles || moves || qtKey == Qt::Key_Delete)) return false;
    MsgBox(gsCardKeptText(gtCardKept.cmit, ksCardRefundLinesStay
                                               + QStringLiteral("\r\nEnter로 계산 화면을 열어 다시 저장하십시오. 판매를 지우면(Del, 취소) "
                                                                "반품 전표를 따로 저장합니다.")),
           vbExclamation, QStringLiteral("반품저장요망"));
    activateWindow();
    vaSpread1->setFocus();
    return true;
}

bool frmMain::WholeReturnHolds(int qtKey, bool scanned)
{
    if (!gtApprovalRecalledChit || fiGdsLineExists(*m_cells) == 0) return false;
    switch (qtKey) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    // Del's frame, the drawer, deleting a line, return mode, Esc: none changes what a line pays back.
    case Qt::Key_Delete: case Qt::Key_F8: case Qt::Key_F9: case Qt::Key_F10: case Qt::Key_F12: case Qt::Key_Escape:
        if (!scanned) return false;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (scanned) break;
        // Enter from any line opens the settlement, as on the empty code cell.
        if (!m_cells->text(m_cells->activeRow(), salecol::Code).isEmpty()) StartSettlement();
        else return false;
        return true;
    default: break;
    }
    MsgBox(QStringLiteral("승인번호로 불러온 카드 판매(전표 %1)는 판매한 그대로 반품합니다.\r\n"
                          "단가, 수량, 할인을 바꾸거나 상품, 고객을 더할 수 없습니다. 반품하지 않을 상품은 F9로 지우고, "
                          "Enter로 계산 화면을 여십시오.")
               .arg(gtApprovalRecalledChit->chtNo),
           vbInformation, ksChitReturnTitle);
    activateWindow();
    vaSpread1->setFocus();
    return true;
}

void frmMain::TypeIntoCell(const QString &ch)
{
    const int row = m_cells->activeRow(), col = m_cells->activeCol();
    if (row < 1 || col < 1 || m_cells->locked(row, col)) return;
    QTableWidgetItem *it = vaSpread1->item(row - 1, col - 1);
    QString text = it ? it->text() : QString();
    const bool numberCell = gGridCellRule(col) != nullptr;
    const bool sameCell = row == m_typed.row && col == m_typed.col;
    // The rest of a read that went beyond the cell's limit is refused with it.
    if (numberCell && sameCell && m_typed.refused) return;
    if (numberCell && (miNumTyped == 0 || !sameCell)) m_typed = {row, col, text, false};
    if (ch == QLatin1String("\b")) text.chop(1);
    else text += ch;
    m_cells->setText(row, col, text);
    if (!numberCell) return;
    EditChange(row, col);
    if (gReadMoneyEntry(*gGridCellRule(col), m_cells->text(row, col)).taken) return;
    m_cells->setText(row, col, m_typed.before);
    miNumTyped = 0;
    m_typed.refused = true;
    // The totals follow the cell as it stands again, not the read the key before it had counted.
    CalcHabGum(0);
    ShowMoneyEntryRefused();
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
    // A shop that stopped answering is found before the key's goods are read: the key rings up offline.
    SetOffLine();
    qint32 rows = 0;
    try {
        rows = glReadGdsKeyValue(keyAscii, 0);
    } catch (const DbError &) {
        rows = 0;
    }
    // A pack's choice window may have taken the keyboard: it comes back to the grid.
    if (!vaSpread1->hasFocus()) {
        activateWindow();
        vaSpread1->setFocus();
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
        ChordKey(key, sh, row);
        CommonTail(keyCode, shift, 1, skipPromotion);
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
    if (FunctionKey(key, row, col, keyCode, shift)) return;
    recompute = 1;
    switch (key) {
    case 13: {
        // A pay-back the card host has already made is only saved again, from whichever line the cursor is on.
        const bool settle = m_cells->text(row, salecol::Code).isEmpty() || gbCardRefundPending()
                            || (row >= kSaleRows && !m_cells->text(row, salecol::GdsKey).isEmpty());
        // The shop database is probed before the entry or the settlement reads it; a goods code behind the
        // sale's first line is probed by its own read.
        const bool readProbes = !settle && col == 1 && ReadProbesShop(row);
        if (!readProbes) SetOffLine();
        if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
        if (settle) {
            StartSettlement();
        } else if (col == 1) {
            try {
                const QScopedValueRollback probing(m_readProbes, readProbes);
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
    }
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
        // Esc settles from the code column even with a code typed in it; the shop database is probed first,
        // as Enter does, so the settlement never reads a shop that stopped answering.
        if (col == 1) {
            if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
            if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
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
