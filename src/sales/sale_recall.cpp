// Bringing a stored sale back onto the sales screen: by chit or receipt number (code 8888), by card
// approval number (code 6000) and from the sale records the credit inquiry filled (code 3000). Every line
// is entered again through the code cell, so current goods data applies, then given its stored figures.
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "records/chit_returns.h"
#include "records/action_log.h"
#include "records/sale_screen_records.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "schema/table_creation.h"
#include "sales/chit_recall.h"
#include "sales/frm_main.h"
#include "sales/frm_pan_card_seek.h"
#include "sales/sale_grid.h"
#include "sales/sales_state.h"
#include "sales/work_date.h"

namespace {
constexpr qint32 kLightOrange = 0x0080C0FF;

QString suffixOf(const QString &date) { return gsMonthSuffixOf(date.left(4).toInt(), date.mid(4, 2).toInt()); }
} // namespace

void frmMain::CloseRecallBox(QFrame *box)
{
    box->hide();
    vaSpread1->setEnabled(true);
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::txtChtNo_KeyDown(int keyCode)
{
    if (keyCode == 27) return CloseRecallBox(fraChtNo);
    if (keyCode != 13) return;
    const QString text = txtChtNo->text().trimmed();
    if (text.isEmpty()) return;
    // The recalled sale takes the screen's place: nothing recalled before may stay behind it.
    ForgetRecalledChits();
    ClearSpr(vaSpread1);
    SeekPanChit(text);
    CloseRecallBox(fraChtNo);
}

void frmMain::txtCommitNo_KeyDown(int keyCode)
{
    if (keyCode == 27) return CloseRecallBox(fraCard);
    if (keyCode != 13) return;
    const QString text = txtCommitNo->text().trimmed();
    if (text.isEmpty()) return;
    ForgetRecalledChits();
    ClearSpr(vaSpread1);
    SeekCmitChit(text);
    CloseRecallBox(fraCard);
}

void frmMain::RestoreCustomer(Currency cstKey)
{
    if (cstKey.isZero()) return;
    const QString barcode = gsCstBarcode(cstKey);
    if (barcode.isEmpty()) return;
    m_cells->setText(1, salecol::Code, barcode);
    m_cells->setActiveCell(1, salecol::Code);
    int k = 13, s = 0;
    vaSpread1_KeyDown(k, s);
}

void frmMain::RestorePartner(Currency trsKey, qint32 gaSel)
{
    if (const std::optional<Currency> no = ReadTrsNoOfKey(trsKey)) {
        txtTrsNo->setText(no->toString());
        txtTrsNo_LostFocus();
    }
    choosePriceLevel(gaSel);
    const QString trs = txtTrsNo->text().trimmed();
    glHalSel = trs != QStringLiteral("88000") && !trs.isEmpty() && Combo1->currentIndex() == 7 ? 1 : 0;
    cmdHalin_Click();
}

int frmMain::RestoreLines(RecallKind kind, qint16 returnMode)
{
    const QString prefixes = gsRegChar(QStringLiteral("PosJulBarcode"));
    qint32 sizes[6];
    for (int p = 0; p < 6; ++p) sizes[p] = glRegInt(QStringLiteral("PosJulGumSize%1").arg(p + 1));
    QStringList missing;
    int n = 0;
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        const PanGodsLine l = gtPanGods[i];
        if (!l.inUse()) continue;
        ClearGdsCode();
        RsPtr rs;
        const bool found = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From GdsCode Where GcdKey=?"),
                                                              {QVariant::fromValue(l.PcgGdsKey)})) > 0;
        if (found) {
            rs->moveFirst();
            MoveGdsCode(*rs);
        }
        CloseRs(rs);
        if (!found) {
            // Goods no longer on file: the line is left out and named when the recall ends.
            missing << l.PcgGdsKey.toString();
            continue;
        }
        const int r = ++n;
        m_cells->setText(r, salecol::Code, gsRecallCodeText(gtGdsCode.GcdBarcode.trimmed(), gtGdsCode.GcdNo, prefixes, sizes));
        m_cells->setActiveCell(r, salecol::Code);
        int k = 13, s = 0;
        vaSpread1_KeyDown(k, s);
        const bool negate = kind == RecallKind::ByApproval || (kind == RecallKind::ByChit && returnMode == 1);
        if (kind == RecallKind::FromRecords) SetGdsLine(r, Currency());
        m_cells->setText(r, salecol::Su, gsCellNumber(negate ? -l.PcgSu : l.PcgSu));
        m_cells->setText(r, salecol::Danga, gsCellNumber(l.PcgDanga));
        m_cells->setText(r, salecol::Gum, gsCellNumber(negate ? -l.PcgGum : l.PcgGum));
        if (kind == RecallKind::ByChit) {
            m_cells->setActiveCell(r, salecol::Su);
            k = 13;
            s = 0;
            vaSpread1_KeyDown(k, s);
        }
        for (HeldLabel lb : {HeldLabel::Wait, HeldLabel::Bdl, HeldLabel::Card, HeldLabel::Oiip}) setStatusLabel(lb, kColorWhite);
        if (kind == RecallKind::ByApproval) setStatusLabel(HeldLabel::Card, kLightOrange);
        if (kind == RecallKind::FromRecords) {
            setStatusLabel(HeldLabel::Oiip, kLightOrange);
            CalcHabGum(0);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!missing.isEmpty())
        MsgBox(QStringLiteral("등록되지 않은 상품이 있어 불러오지 못했습니다: ") + missing.join(QStringLiteral(", ")));
    return n;
}

void frmMain::EndRecall(int rows, qint16 returnMode)
{
    EnableFormControls(this);
    vaSpread1->setFocus();
    m_cells->setActiveCell(rows + 1, salecol::Code);
    miBanMode = returnMode;
}

void frmMain::SeekPanChit(const QString &text)
{
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    try {
        const ChitRecallTarget t = SeekPanChitTarget(text, giWorkYear, giWorkMon, giWorkDay);
        if (t.kind == ChitRecallTarget::None) return EndRecall(0, returnMode);
        const bool screenPrint = t.kind == ChitRecallTarget::ScreenPrint;
        const QString suffix = screenPrint ? QStringLiteral("P") : suffixOf(t.date);
        if (!screenPrint && giPanChitExists(QString(), t.yymm(), 0) == 0) return EndRecall(0, returnMode);
        const DbConn conn = screenPrint ? gAdoPos : gAdoMain;
        RsPtr rs;
        const QVariantList key{t.date, t.chtNo};
        if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffix), key)) > 0) {
            rs->moveFirst();
            ClearPanChit();
            ClearPanGods();
            MovePanChit(*rs);
            CloseRs(rs);
            if (!screenPrint) {
                const PanChitRow &h = gtPanChit;
                const QString d = h.PctDate;
                CwtChtDateLbl->setText(d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) : d);
                CwtChtNoLbl->setText(QString::number(h.PctChtNo));
                CwtChtHabLbl->setText(gsGumText(h.PctHab, 0));
                CwtChtMoneyLbl->setText(gsGumText(h.PctHab - h.PctCard - h.PctOiSang - h.PctCSobi, 0));
                CwtChtCardLbl->setText(gsGumText(h.PctCard, 0));
                CwtChtOisangLbl->setText(gsGumText(h.PctOiSang, 0));
                CwtChtSobiLbl->setText(gsGumText(h.PctCSobi, 0));
            }
            WritePosLog(m_cells->activeRow(), kPlgSaleRecalled, QString::number(gtPanChit.PctChtNo) + u',' + gtPanChit.PctHab.toString());
            RestoreCustomer(gtPanChit.PctCstKey);
            const qint32 n = glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From PanGods%1 Where PcgDate=? And PcgChtNo=?").arg(suffix),
                                                             {t.date, gtPanChit.PctChtNo}));
            int i = 0;
            for (rs->moveFirst(); n > 0 && !rs->eof() && i < PanGodsRows::MaxLine; rs->moveNext()) MovePanGods(*rs, ++i);
            CloseRs(rs);
            RestorePartner(gtPanChit.PctTrsKey, gtPanChit.PctGaSel);
            rows = RestoreLines(RecallKind::ByChit, returnMode);
            ClearPanChit();
            ClearPanGods();
        }
        CloseRs(rs);
        CalcHabGum(0);
    } catch (const std::exception &e) {
        CalcHabGum(0);
        EndRecall(rows, returnMode);
        MsgBox(QString::fromUtf8(e.what()));
        return;
    }
    EndRecall(rows, returnMode);
}

void frmMain::SeekCmitChit(const QString &cmitNo)
{
    const QString date = gsWorkDateText(giWorkYear, giWorkMon, giWorkDay);
    try {
        if (giPanChitExists(QString(), giYyMmOf(giWorkYear, giWorkMon), 0) == 0) return;
    } catch (const std::exception &e) {
        MsgBox(QString::fromUtf8(e.what()));
        return;
    }
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    try {
        const QString suffix = suffixOf(date);
        RsPtr rs;
        qint32 n = glOpenRs(gAdoMain, rs,
                            SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctCmitNo=? And PctHab>0 "
                                                        "Order By PctDate, PctChtNo")
                                             .arg(suffix),
                                         {date, cmitNo}));
        if (n > 1) {
            CloseRs(rs);
            const qint32 chosen = ShowPanCardSeek(suffix, date, cmitNo, this);
            n = glOpenRs(gAdoMain, rs,
                         SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=? And PctCmitNo=? And PctHab>0")
                                          .arg(suffix),
                                      {date, chosen, cmitNo}));
        }
        if (n > 0) {
            rs->moveFirst();
            ClearPanChit();
            ClearPanGods();
            MovePanChit(*rs);
            CloseRs(rs);
        }
        // A sale whose return a correction stored is not returned a second time.
        if (n > 0 && gbChitReturned(date, gtPanChit.PctChtNo)) {
            MsgBox(QStringLiteral("이 전표(%1)는 이미 반품(거래취소)되었습니다.\r\n같은 전표를 다시 반품할 수 없습니다.").arg(gtPanChit.PctChtNo),
                   vbInformation, QStringLiteral("반품불가"));
            ClearPanChit();
            ClearPanGods();
            n = 0;
        }
        if (n > 0) {
            WritePosLog(m_cells->activeRow(), kPlgCardSaleRecalled,
                        QString::number(gtPanChit.PctChtNo) + u',' + gtPanChit.PctHab.toString() + u',' + gtPanChit.PctCmitDate + u','
                            + gtPanChit.PctCmitNo);
            RestoreCustomer(gtPanChit.PctCstKey);
            const qint32 lines = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanGods%1 Where PcgDate=? And PcgChtNo=?").arg(suffix),
                                                                      {date, gtPanChit.PctChtNo}));
            int i = 0;
            for (rs->moveFirst(); lines > 0 && !rs->eof() && i < PanGodsRows::MaxLine; rs->moveNext()) MovePanGods(*rs, ++i);
            CloseRs(rs);
            ClearCardCmit();
            gtCardCmit.giCmitHalbu = qint16(gcVal(gtPanChit.PctCdGubun).wholeTrunc());
            gtCardCmit.gsCmitNo = gtPanChit.PctCmitNo;
            gtCardCmit.gsCmitDate = gtPanChit.PctCmitDate;
            RestorePartner(gtPanChit.PctTrsKey, gtPanChit.PctGaSel);
            rows = RestoreLines(RecallKind::ByApproval, returnMode);
            // Marked even when the lines are gone, so the screen still says what it holds.
            setStatusLabel(HeldLabel::Card, kLightOrange);
        }
        CloseRs(rs);
        ApplyBsnCode();
        CalcHabGum(0);
    } catch (const std::exception &e) {
        CalcHabGum(0);
        EndRecall(rows, returnMode);
        MsgBox(QString::fromUtf8(e.what()));
        return;
    }
    EndRecall(rows, returnMode);
}

void frmMain::ShowPanChit()
{
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    try {
        rows = RestoreLines(RecallKind::FromRecords, returnMode);
    } catch (const std::exception &e) {
        MsgBox(QString::fromUtf8(e.what()));
    }
    // However the restore went, the screen ends usable with its totals current.
    CalcHabGum(0);
    EndRecall(rows, returnMode);
}
