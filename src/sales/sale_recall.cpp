// Bringing a stored sale back onto the sales screen: by chit or receipt number (code 8888), by card
// approval number (code 6000) and from the sale records the credit inquiry filled (code 3000). Every line
// is entered again through the code cell, so current goods data applies, then given its stored figures.
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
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
#include "records/sale_reader.h"
#include "schema/table_creation.h"
#include "sales/chit_recall.h"
#include "sales/frm_main.h"
#include "sales/frm_pan_card_seek.h"
#include "sales/goods_lookup.h"
#include "sales/sale_grid.h"
#include "sales/sales_state.h"
#include "sales/work_date.h"

namespace {
constexpr qint32 kLightOrange = 0x0080C0FF;

QString suffixOf(const QString &date) { return gsMonthSuffixOf(date.left(4).toInt(), date.mid(4, 2).toInt()); }

// A stored sale read back only in part: the stored sale is untouched, the screen shows what was read.
void tellRecallFailed(const std::exception &e)
{
    ShowFailure(QStringLiteral("불러오기오류"), QStringLiteral("저장된 판매를 불러오지 못했습니다."), QStringLiteral("저장된 판매는 그대로 있습니다."),
                DbFailure::fromException(e, QStringLiteral("recall")), vbOKOnly);
}

QString dateText(const QString &date8) { return date8.left(4) + u'.' + date8.mid(4, 2) + u'.' + date8.mid(6, 2); }

// The chit's partner as its read gave it, as the partner box takes it.
std::optional<TrsByNo> partnerRead(const std::optional<StoredChit::Partner> &p)
{
    if (!p) return std::nullopt;
    return TrsByNo{p->key, p->no, gsTrim(p->name), gsTrim(p->psn)};
}

// The chit's lines in gtPanGods less what its stored returns paid back, goods by goods in line order; a line
// returned whole is left out.
void LeaveUnreturned(const ChitReturns &returns)
{
    for (const ReturnedGoods &r : returns.returned) {
        Currency su = r.su, gum = r.gum;
        for (int i = 1; i <= PanGodsRows::MaxLine && su > Currency(); ++i) {
            PanGodsLine &l = gtPanGods[i];
            if (!l.inUse() || l.PcgGdsKey != r.gdsKey || l.PcgSu <= Currency()) continue;
            const Currency takeSu = std::min(su, l.PcgSu), takeGum = std::min(gum, l.PcgGum);
            l.PcgSu -= takeSu;
            l.PcgGum -= takeGum;
            su -= takeSu;
            gum -= takeGum;
            if (l.PcgSu <= Currency()) l.PcgGdsKey = Currency();
        }
    }
}

// Offline only the terminal's own sales are there to recall.
QString offlineNote() { return gsOfflineRecallNote(giOnLine); }

// Why a chit-number recall put nothing on the screen.
QString chitNotFoundText(const ChitRecallTarget &t)
{
    switch (t.kind) {
    case ChitRecallTarget::None:
        return QStringLiteral("전표번호를 확인하십시오.\r\n전표번호(6자리까지), 일자6자리-전표번호 또는 영수증의 식별번호 14자리를 넣으십시오.");
    case ChitRecallTarget::ScreenPrint:
        return QStringLiteral("이 계산대에 화면출력 전표(%1, %2)가 없습니다.").arg(dateText(t.date)).arg(t.chtNo);
    case ChitRecallTarget::SaleChit: break;
    }
    return QStringLiteral("판매 전표(%1, %2)가 없습니다.").arg(dateText(t.date)).arg(t.chtNo) + offlineNote();
}

// Why an approval-number recall put nothing on the screen.
QString approvalNotFoundText(const QString &cmitNo, const QString &date8)
{
    return QStringLiteral("작업일(%1)의 판매 중 승인번호 %2인 카드 판매가 없습니다.\r\n"
                          "승인번호로는 작업일의 카드 판매만 불러올 수 있습니다. 다른 날의 판매는 Del 키에서 전표번호로 반품하십시오.")
               .arg(dateText(date8), cmitNo)
         + offlineNote();
}

// The header of the chit SeekPanChit read last: its checks that follow at once read it from here, not again.
std::optional<PanChitRow> gtLastRecalledHeader;

// A card sale another counter approved on its own card terminal, which alone can have the host cancel it:
// what the cashier reads (empty for a sale of this counter or without a card part).
QString cardOfOtherCounterText(const PanChitRow &h)
{
    if (h.PctPosNo == giSetPosNo || h.PctCard.isZero()) return QString();
    return QStringLiteral("이 카드 판매(전표 %1, 승인번호 %2)는 %3번 계산대의 카드 단말기로 승인되었습니다.\r\n"
                          "카드 승인취소는 승인한 단말기로만 할 수 있으니 %3번 계산대에서 반품하십시오.")
        .arg(h.PctChtNo)
        .arg(h.PctCmitNo.trimmed())
        .arg(h.PctPosNo);
}
} // namespace

bool frmMain::refuseReturnedChit(const QString &date8, qint32 chtNo)
{
    const QString refusal = gsChitReturnRefusal(date8, chtNo);
    if (refusal.isEmpty()) return false;
    MsgBox(refusal, vbInformation, ksChitReturnTitle);
    return true;
}

bool frmMain::refuseCardOfOtherCounter(const QString &date8, qint32 chtNo)
{
    PanChitRow h;
    const bool recalled = gtLastRecalledHeader && gtLastRecalledHeader->PctDate == date8 && gtLastRecalledHeader->PctChtNo == chtNo;
    if (recalled) h = *gtLastRecalledHeader;
    try {
        RsPtr rs;
        if (!recalled
            && glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffixOf(date8)),
                                                   {date8, chtNo}))
                   > 0)
            h.fromRow(*rs);
        CloseRs(rs);
    } catch (const std::exception &e) {
        // The chit was read a moment ago; the pay-back reads it again and says what fails.
        LogFailure(QStringLiteral("판매 계산대 확인 실패"), DbFailure::fromException(e, QStringLiteral("refuseCardOfOtherCounter")));
        return false;
    }
    const QString refusal = cardOfOtherCounterText(h);
    if (refusal.isEmpty()) return false;
    MsgBox(refusal, vbInformation, ksChitReturnTitle);
    return true;
}

void frmMain::CloseRecallBox(QFrame *box)
{
    box->hide();
    vaSpread1->setEnabled(true);
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::KeepRecallBoxOpen(QLineEdit *box)
{
    // Nothing was recalled (the cashier was told why): the box waits for another number, Esc closes it.
    vaSpread1->setEnabled(false);
    box->clear();
    activateWindow();
    box->setFocus();
}

void frmMain::txtChtNo_KeyDown(int keyCode)
{
    if (keyCode == 27) return CloseRecallBox(fraChtNo);
    if (keyCode != 13) return;
    const QString text = txtChtNo->text().trimmed();
    if (text.isEmpty()) return;
    // The recalled sale takes the screen's place: nothing recalled before may stay behind it, nor the customer
    // and partner it brought.
    ForgetRecalledChits();
    ClearSpr(vaSpread1);
    GiveFoundPartiesBack();
    if (SeekPanChit(text, miBanMode == 1)) CloseRecallBox(fraChtNo);
    else KeepRecallBoxOpen(txtChtNo);
}

void frmMain::txtCommitNo_KeyDown(int keyCode)
{
    if (keyCode == 27) return CloseRecallBox(fraCard);
    if (keyCode != 13) return;
    const QString text = txtCommitNo->text().trimmed();
    if (text.isEmpty()) return;
    ForgetRecalledChits();
    ClearSpr(vaSpread1);
    GiveFoundPartiesBack();
    if (SeekCmitChit(text)) CloseRecallBox(fraCard);
    else KeepRecallBoxOpen(txtCommitNo);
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

void frmMain::RestorePartner(const std::optional<Currency> &trsNo, qint32 gaSel, const TrsByNo *known)
{
    if (trsNo) {
        txtTrsNo->setText(trsNo->toString());
        takePartner(known);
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
    const RecallScope recall(this);
    // What every line's entry reads of its goods, in one read.
    QList<Currency> keys;
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i)
        if (gtPanGods[i].inUse() && !keys.contains(gtPanGods[i].PcgGdsKey)) keys << gtPanGods[i].PcgGdsKey;
    const GoodsReadAhead goods(keys);
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        const PanGodsLine l = gtPanGods[i];
        if (!l.inUse()) continue;
        ClearGdsCode();
        if (!goods.moveGoods(l.PcgGdsKey)) {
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
        MsgBox(QStringLiteral("등록되지 않은 상품이 있어 불러오지 못했습니다: ") + missing.join(QStringLiteral(", ")), vbOKOnly,
               QStringLiteral("불러오기오류"));
    return n;
}

frmMain::RecallScope::RecallScope(frmMain *screen) : m_screen(screen), m_outer(!screen->m_recalling)
{
    if (!m_outer) return;
    // Pending events run after each line: a scan read then would enter goods between the recalled ones.
    m_screen->m_recalling = true;
    m_screen->m_recallProbed = false;
    m_screen->m_recallLog.clear();
    m_screen->m_recallBundles.clear();
}

frmMain::RecallScope::~RecallScope()
{
    if (!m_outer) return;
    frmMain *m = m_screen;
    m->m_recalling = false;
    try {
        WritePosLogsRows(std::exchange(m->m_recallLog, {}));
    } catch (const std::exception &) {
        // As a row written on its own: the action log never stops the sale.
    }
    QTimer::singleShot(0, m, [m] {
        m->MSComm2_OnComm();
        m->RingUpScans();
    });
}

void frmMain::EndRecall(int rows, qint16 returnMode)
{
    EnableFormControls(this);
    vaSpread1->setFocus();
    m_cells->setActiveCell(rows + 1, salecol::Code);
    miBanMode = returnMode;
}

bool frmMain::SeekPanChit(const QString &text, bool forReturn)
{
    const RecallScope recall(this);
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    gtLastRecalledHeader.reset();
    const ChitRecallTarget t = SeekPanChitTarget(text, giWorkYear, giWorkMon, giWorkDay);
    // Nothing recalled: the screen is given back first, then the cashier reads why.
    const auto nothing = [&] {
        EndRecall(0, returnMode);
        MsgBox(chitNotFoundText(t), vbInformation, QStringLiteral("전표조회"));
        return false;
    };
    bool found = false;
    try {
        if (t.kind == ChitRecallTarget::None) return nothing();
        const bool screenPrint = t.kind == ChitRecallTarget::ScreenPrint;
        const QString suffix = screenPrint ? QStringLiteral("P") : suffixOf(t.date);
        if (!screenPrint && !gbStoredChitTablesExist(gAdoMain, suffix)) return nothing();
        const DbConn conn = screenPrint ? gAdoPos : gAdoMain;
        // The chit, its lines and (on connection 1) its partner in one read.
        const QList<StoredChit> read = ReadStoredChits(conn, suffix, QStringLiteral("C.PctDate=? And C.PctChtNo=?"), {t.date, t.chtNo}, !screenPrint);
        if (!read.isEmpty()) {
            const StoredChit &chit = read.front();
            found = true;
            ClearPanChit();
            ClearPanGods();
            gtPanChit = chit.header;
            gtLastRecalledHeader = screenPrint ? std::nullopt : std::optional<PanChitRow>(chit.header);
            // Returned in return mode: only a cash sale, and only what is left of it.
            std::optional<ChitReturns> returns;
            if (forReturn && !screenPrint) {
                ChitReturns read;
                QString refusal = gsGoodsReturnRefusal(t.date, gtPanChit.PctChtNo, &read);
                if (refusal.isEmpty()) refusal = gsReturnModePaymentRefusal(gtPanChit, glRegInt(QStringLiteral("PosMultiCardDanSelt")) != 0);
                if (!refusal.isEmpty()) {
                    ClearPanChit();
                    CalcHabGum(0);
                    EndRecall(0, returnMode);
                    MsgBox(refusal, vbInformation, ksChitReturnTitle);
                    return false;
                }
                // The returns its check read, once.
                returns = read;
            }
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
            KeepFoundParties();
            // Goods paid back move the chit's own customer, never the one the screen held before.
            if (returns) ReleaseCustomer();
            RestoreCustomer(gtPanChit.PctCstKey);
            gtPanGods = chit.lines;
            if (returns) LeaveUnreturned(*returns);
            // Partners are read on connection 1.
            std::optional<Currency> trsNo;
            if (screenPrint) trsNo = ReadTrsNoOfKey(gtPanChit.PctTrsKey);
            else if (chit.partner) trsNo = chit.partner->no;
            const std::optional<TrsByNo> partner = partnerRead(chit.partner);
            RestorePartner(trsNo, gtPanChit.PctGaSel, partner ? &*partner : nullptr);
            rows = RestoreLines(RecallKind::ByChit, returnMode);
            if (returns && rows > 0) gtReturnRecalledChit = ReturnedChit{t.date, gtPanChit.PctChtNo};
            ClearPanChit();
            ClearPanGods();
        }
        CalcHabGum(0);
    } catch (const std::exception &e) {
        CalcHabGum(0);
        EndRecall(rows, returnMode);
        tellRecallFailed(e);
        return rows > 0;
    }
    if (!found) return nothing();
    EndRecall(rows, returnMode);
    return true;
}

bool frmMain::SeekCmitChit(const QString &cmitNo)
{
    const QString date = gsWorkDateText(giWorkYear, giWorkMon, giWorkDay);
    const auto notFound = [&] {
        MsgBox(approvalNotFoundText(cmitNo, date), vbInformation, QStringLiteral("신용취소"));
        return false;
    };
    try {
        if (!gbStoredChitTablesExist(gAdoMain, suffixOf(date))) return notFound();
    } catch (const std::exception &e) {
        tellRecallFailed(e);
        return false;
    }
    const RecallScope recall(this);
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    // Why nothing is recalled, told once the screen is given back; a picker left without a choice says nothing.
    QString refusal, title = QStringLiteral("신용취소");
    try {
        const QString suffix = suffixOf(date);
        // The sales of the work date with that approval, each with its lines and partner, in one read.
        QList<StoredChit> read = ReadStoredChits(gAdoMain, suffix, QStringLiteral("C.PctDate=? And C.PctCmitNo=? And C.PctHab>0"),
                                                 {date, cmitNo}, true);
        qint32 n = qint32(read.size());
        if (n == 0) refusal = approvalNotFoundText(cmitNo, date);
        if (n > 1) {
            const qint32 chosen = ShowPanCardSeek(suffix, date, cmitNo, this);
            const auto it = std::find_if(read.cbegin(), read.cend(), [&](const StoredChit &c) { return c.header.PctChtNo == chosen; });
            read = it == read.cend() ? QList<StoredChit>{} : QList<StoredChit>{*it};
            n = qint32(read.size());
        }
        if (n > 0) {
            ClearPanChit();
            ClearPanGods();
            gtPanChit = read.front().header;
        }
        // A sale whose return is stored is not returned a second time.
        if (n > 0) refusal = gsChitReturnRefusal(date, gtPanChit.PctChtNo);
        if (n > 0 && !refusal.isEmpty()) title = ksChitReturnTitle;
        // Only the card terminal that approved a card payment cancels it: that counter returns the sale.
        if (n > 0 && refusal.isEmpty()) refusal = cardOfOtherCounterText(gtPanChit);
        if (n > 0 && !refusal.isEmpty()) {
            ClearPanChit();
            ClearPanGods();
            n = 0;
        }
        if (n > 0) {
            gtApprovalRecalledChit = ReturnedChit{date, gtPanChit.PctChtNo};
            WritePosLog(m_cells->activeRow(), kPlgCardSaleRecalled,
                        QString::number(gtPanChit.PctChtNo) + u',' + gtPanChit.PctHab.toString() + u',' + gtPanChit.PctCmitDate + u','
                            + gtPanChit.PctCmitNo);
            KeepFoundParties();
            // The pay-back moves the chit's own customer, never the one the screen held before.
            ReleaseCustomer();
            RestoreCustomer(gtPanChit.PctCstKey);
            gtPanGods = read.front().lines;
            ClearCardCmit();
            gtCardCmit.giCmitHalbu = qint16(gcVal(gtPanChit.PctCdGubun).wholeTrunc());
            gtCardCmit.gsCmitNo = gtPanChit.PctCmitNo;
            gtCardCmit.gsCmitDate = gtPanChit.PctCmitDate;
            const std::optional<TrsByNo> partner = partnerRead(read.front().partner);
            RestorePartner(partner ? std::optional<Currency>(partner->no) : std::nullopt, gtPanChit.PctGaSel, partner ? &*partner : nullptr);
            rows = RestoreLines(RecallKind::ByApproval, returnMode);
            // Marked even when the lines are gone, so the screen still says what it holds.
            setStatusLabel(HeldLabel::Card, kLightOrange);
        }
        ApplyBsnCode();
        CalcHabGum(0);
        EndRecall(rows, returnMode);
        if (n > 0) return true;
    } catch (const std::exception &e) {
        CalcHabGum(0);
        EndRecall(rows, returnMode);
        tellRecallFailed(e);
        return rows > 0;
    }
    if (!refusal.isEmpty()) MsgBox(refusal, vbInformation, title);
    return false;
}

void frmMain::ShowPanChit()
{
    const RecallScope recall(this);
    const qint16 returnMode = miBanMode;
    miBanMode = 0;
    DisableFormControls(this);
    int rows = 0;
    try {
        rows = RestoreLines(RecallKind::FromRecords, returnMode);
    } catch (const std::exception &e) {
        tellRecallFailed(e);
    }
    // However the restore went, the screen ends usable with its totals current.
    CalcHabGum(0);
    EndRecall(rows, returnMode);
}
