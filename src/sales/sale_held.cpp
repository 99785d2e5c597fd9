// The sales screen's side of parking and recalling a sale and of the inquiry windows.
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "foundation/money_entry.h"
#include "records/action_log.h"
#include "records/sale_screen_records.h"
#include "records/card_cmit.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_reader.h"
#include "sales/frm_main.h"
#include "sales/sale_grid.h"
#include "sales/sales_state.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

namespace {

// Colour of a status label with no recalled chit behind it; ForgetRecalledChits puts the labels
// back to it.
constexpr qint32 kWhiteLabel = 0x00FFFFFF;

QLabel *statusLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    // Without this Qt would not paint the palette's window colour, and the label colours set later
    // would not show.
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(48);
    return l;
}

} // namespace

// The central widget must already have a QVBoxLayout, since the cast is not checked, and txtTrsNo
// must exist by now for the event filter at the end.
void frmMain::buildHeldArea(QWidget *central)
{
    auto *box = static_cast<QVBoxLayout *>(central->layout());
    auto *row = new QHBoxLayout;
    lblWait = statusLabel(central, "lblWait", QStringLiteral("대기"));
    lblBdl = statusLabel(central, "lblBdl", QStringLiteral("배달"));
    lblCard = statusLabel(central, "lblCard", QStringLiteral("카드"));
    lblOiip = statusLabel(central, "lblOiip", QStringLiteral("외입"));
    lblPosSpeedWait = statusLabel(central, "lblPosSpeedWait", QStringLiteral("빠른대기"));
    for (QLabel *l : {lblWait, lblBdl, lblCard, lblOiip}) {
        row->addWidget(l);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, gVbColor(kWhiteLabel));
        l->setPalette(p);
    }
    row->addWidget(lblPosSpeedWait);
    lblPosSpeedWait->hide();
    row->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("판매보기"), central);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command4 = new QPushButton(QStringLiteral("합계금액"), central);
    Command4->setObjectName(QStringLiteral("Command4"));
    for (QPushButton *b : {Command1, Command4}) {
        // A click must not take the keyboard focus away from the grid, where the cashier types and
        // scans.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    box->addLayout(row);
    // The window behind each button is reached through a hook that may be unset; then a notice
    // appears instead. Either way the keyboard goes back to the grid afterwards.
    connect(Command1, &QPushButton::clicked, this, [this] {
        SetOffLine();
        if (gfnShowPanSerch) gfnShowPanSerch();
        else ShowNotAvailable(QStringLiteral("판매보기"));
        activateWindow();
        vaSpread1->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        SetOffLine();
        if (gfnShowHabGum) gfnShowHabGum();
        else ShowNotAvailable(QStringLiteral("합계금액"));
        activateWindow();
        vaSpread1->setFocus();
    });
    txtTrsNo->installEventFilter(this);
}

// Returns true when the key has been dealt with here, even if nothing was printed, and false when
// the caller should go on with it. Keys 34, 33 and 115 work from any cell; key 13 counts only in
// column 1, on a row without goods that holds one of the four-digit codes.
bool frmMain::HeldKey(int key, int row, int col)
{
    if (key == 34) {
        if (gfnSaveWatChit) gfnSaveWatChit(*this);
        else ShowNotAvailable(QStringLiteral("대기"));
        return true;
    }
    if (key == 33) {
        SetOffLine();
        // With printing switched off the key is still used up, so it does not reach the grid's
        // other handling.
        if (giSetPrint == 0) return true;
        // The timer stops before the port closes and starts again only after the port is open, so
        // no tick meets a closed port while the print window is up.
        StopScanTimer();
        CloseScanPort();
        if (gfnShowSpeedPrint) gfnShowSpeedPrint();
        else ShowNotAvailable(QStringLiteral("영수증 재발행"));
        OpenScanPort();
        StartScanTimer();
        activateWindow();
        vaSpread1->setFocus();
        return true;
    }
    if (key == 115) {
        if (giSetPrint == 0) return true;
        giFormOk = 0;
        StopScanTimer();
        CloseScanPort();
        if (gfnShowBaDalPrint) gfnShowBaDalPrint();
        else ShowNotAvailable(QStringLiteral("배달전표"));
        OpenScanPort();
        StartScanTimer();
        activateWindow();
        vaSpread1->setFocus();
        return true;
    }
    if (key != 13 || col != 1) return false;
    const QString code = m_cells->text(row, salecol::Code);
    // A row that holds goods is left alone even if its code is 4444, 2702 or 2701: there it
    // belongs to the goods line.
    if (gbRowHoldsGoods(*m_cells, row) || code.size() != 4) return false;
    // These codes end like every other key: promotions, totals and the pole display brought up to date.
    auto tail = [this] {
        int k = 13, s = 0;
        CommonTail(k, s, 1, false);
    };
    if (code == QStringLiteral("4444")) {
        SetOffLine();
        // Emptied before the hook receives this window, so the code is no longer in the grid when
        // the sale is parked.
        m_cells->setText(row, salecol::Code, QString());
        if (gfnSaveBdlChit) gfnSaveBdlChit(*this);
        else ShowNotAvailable(QStringLiteral("배달"));
        tail();
        return true;
    }
    if (code == QStringLiteral("2702")) {
        // Left in the cell, the code would run into the next scan typed there.
        m_cells->setText(row, salecol::Code, QString());
        if (giSetPrint != 0) {
            if (gfnPrintBlankBadal) gfnPrintBlankBadal(gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0));
            else ShowNotAvailable(QStringLiteral("배달전표 출력"));
        }
        tail();
        return true;
    }
    if (code == QStringLiteral("2701")) {
        m_cells->setText(row, salecol::Code, QString());
        // With no goods line on the screen nothing is printed or logged, but the code is still
        // used up.
        if (fiGdsLineExists(*m_cells) != 0) {
            PrintScreenGds();
            // Every goods line as row, key, quantity, price and amount, the lines joined by ";".
            QStringList lines;
            // Rows keep their grid number, so gaps show in the log: goods in rows 1 and 3 give two
            // entries that begin with 1 and 3.
            for (int r = 1; r <= kSaleRows; ++r) {
                if (!gbRowHoldsGoods(*m_cells, r)) continue;
                lines << QString::number(r) + u',' + gcCellVal(*m_cells, r, salecol::GdsKey).toString() + u','
                             + gcCellVal(*m_cells, r, salecol::Su).toString() + u',' + gcCellVal(*m_cells, r, salecol::Danga).toString()
                             + u',' + gcCellVal(*m_cells, r, salecol::Gum).toString();
            }
            try {
                WritePosLogs(1, kPlgScreenPrinted, lines.join(u';'));
            } catch (const DbError &) {
                // The log row is a trace only; the print is out.
            }
        }
        m_cells->setActiveCell(row, salecol::Code);
        tail();
        return true;
    }
    return false;
}

void frmMain::PrintScreenGds()
{
    if (gfnPrintScreenGds) gfnPrintScreenGds();
    else ShowNotAvailable(QStringLiteral("화면상품 출력"));
    // The keyboard comes back to the grid once the copies box has closed.
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::txtTrsNo_LostFocus() { takePartner(nullptr); }

// Takes the number in txtTrsNo as the sale's partner. A record the caller has already read can be
// passed as known to save the look-up. The log row comes last, so that it holds the number and
// name left on the screen by GetIdkeyTrs.
void frmMain::takePartner(const TrsByNo *known)
{
    // A grid without a current cell reports row 0; the log then names row 1.
    const int row = qMax(1, m_cells->activeRow());
    // When the flag is set, the partner read itself serves as the test of the connection, so no
    // separate one is made first.
    if (!m_partnerReadProbes) SetOffLine();
    setTrsBoxColor(0x00FFFFFF);
    GetIdkeyTrs(known);
    WritePosLog(row, kPlgPartnerChosen, txtTrsNo->text() + u',' + lblTrsName->text());
}

// Looks up the typed partner number and, if it is found, fills the partner globals and labels.
// Database errors end in a message here and do not reach the caller.
void frmMain::GetIdkeyTrs(const TrsByNo *known)
{
    // An empty or zero box becomes 88000, so the look-up runs with a number in every case.
    if (gcMoneyEntryValue(txtTrsNo).isZero()) txtTrsNo->setText(QStringLiteral("88000"));
    const QString no = gsTrim(txtTrsNo->text());
    try {
        const Currency typed = gcMoneyEntryValue(txtTrsNo);
        std::optional<TrsByNo> trs;
        // The passed record counts only if its number equals the one in the box now; otherwise the
        // partner is read afresh.
        if (known && known->no == typed) {
            trs = *known;
        } else {
            QElapsedTimer waited;
            waited.start();
            try {
                trs = ReadTrsByNo(typed);
            } catch (const DbError &) {
                // The exchange clears the flag, so one failure is retried once. Without the flag,
                // or when the second read fails too, the error goes to the outer handler.
                if (!std::exchange(m_partnerReadProbes, false)) throw;
                // The read was the probe: offline by now, or the link opened anew; read once more.
                if (gtSettleSvc.SetOffLineAfterFailedRead) gtSettleSvc.SetOffLineAfterFailedRead(waited.elapsed());
                trs = ReadTrsByNo(typed);
            }
        }
        frmTrsMast->hide();
        if (!trs) {
            // An unknown number: the partner chosen before stays, with its name on the screen.
            txtTrsNo->clear();
            clearPriceLevel();
            return;
        }
        // Set only with a record in hand, so a failed look-up or an unknown number leaves the
        // earlier partner in place.
        gcTrsKey = trs->key;
        gcTrsNo = trs->no;
        gsTrsName = trs->name;
        lblTrsName->setText(trs->name);
        lblTrsPsn->setText(trs->psn);
        // The balance window opens only while online and for a number other than 88000. Offline it
        // stays hidden, as it was hidden above.
        if (giOnLine == 1) {
            if (no != QStringLiteral("88000")) {
                ShowTrsMisu();
                frmTrsMast->show();
            } else {
                clearPriceLevel();
            }
        }
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("거래처"), QStringLiteral("거래처를 읽지 못했습니다."), QStringLiteral("먼저 고른 거래처가 그대로 있습니다."),
                    DbFailure::fromError(e, QStringLiteral("GetIdkeyTrs")));
    }
}

// Empties the sale screen step by step: recalled chits and kept results first, then the grid, the
// discount mode and the customer. The totals come last because they are to be worked out from the
// emptied sale.
void frmMain::ClearSaleScreen()
{
    ForgetRecalledChits();
    ClearGdsCode();
    ClearSpr(vaSpread1);
    m_cells->setActiveCell(1, salecol::Code);
    // Mode 0 has to be set before the handler is called; choosePriceLevel uses the same pair with
    // 1.
    glHalSel = 0;
    cmdHalin_Click();
    ClearCustomer(0);
    CalcHabGum(0);
}

void frmMain::ClearCustomer(qint16 flag)
{
    Q_UNUSED(flag);
    // The sale was parked, or its customer changed elsewhere: none is kept to come back.
    m_foundParties.reset();
    ReleaseCustomer();
}

void frmMain::SetEditMode(qint16 mode)
{
    // Only mode 0 has an effect; other values are ignored.
    if (mode == 0) SetPanEditMode(0);
}

void frmMain::runGridKey(int keyCode)
{
    // The handler works on local copies, so whatever it does to key or shift does not reach the
    // caller.
    int key = keyCode, shift = 0;
    vaSpread1_KeyDown(key, shift);
}

void frmMain::setActiveSaleCell(int row, int col) { m_cells->setActiveCell(row, col); }
QString frmMain::habText() const { return lblHabGum->text(); }
QString frmMain::bugaText() const { return lblBugaSum->text(); }
QString frmMain::kongText() const { return lblKongSum->text(); }
QString frmMain::ntxText() const { return lblNtxSum->text(); }
QString frmMain::posNoText() const { return txtPosNo->text(); }
// The walk-in partner's look-up leaves the list without a selection (-1): that is level 0, no price level.
qint32 frmMain::priceLevel() const { return qMax(0, Combo1->currentIndex()); }

void frmMain::choosePriceLevel(qint32 entry)
{
    // An entry outside the list falls back to 0: with five entries, 5 and -1 both become 0.
    if (entry < 0 || entry >= Combo1->count()) entry = 0;
    Combo1->setCurrentIndex(entry);
    // As the cashier's choice: the list's selection handler.
    glGaSel = entry;
    // Entry 0 leaves the discount mode as it is; a real price level switches it on.
    if (entry > 0) {
        glHalSel = 1;
        cmdHalin_Click();
    }
}

qint32 frmMain::discountMode() const { return glHalSel; }
// Sets the flag alone, without running cmdHalin_Click as choosePriceLevel does.
void frmMain::setDiscountMode(qint32 flag) { glHalSel = flag; }
QString frmMain::trsNoText() const { return txtTrsNo->text(); }
void frmMain::setTrsNoText(const QString &text) { txtTrsNo->setText(text); }

// Drops the recalled chits and turns their labels white, except for the one named by keep. With
// keep set to Bdl, the Wait, Oiip and Card data go while the Bdl chit and its colour stay.
void frmMain::ForgetRecalledChits(std::optional<HeldLabel> keep)
{
    // Whatever takes the sale off the screen comes here: a card approval or cash receipt kept for that sale goes
    // with it.
    GiveUpKeptResults(QStringLiteral("저장하지 못한 판매가 화면에서 지워졌습니다."));
    // The chit recalled in return mode has no label: its goods leave with the sale whatever stays.
    gtReturnRecalledChit.reset();
    for (HeldLabel l : {HeldLabel::Wait, HeldLabel::Bdl, HeldLabel::Oiip, HeldLabel::Card}) {
        // An empty keep equals no label, so then all four are cleared.
        if (keep == l) continue;
        switch (l) {
        case HeldLabel::Wait:
            ClearWatChitT();
            ClearWatGodsT();
            ClearWatGodsTSpeed();
            ClearWatChitTSave();
            ClearWatGodsTSave();
            break;
        case HeldLabel::Bdl:
            ClearBdlChit();
            ClearBdlGods();
            ClearBdlGodsSpeed();
            break;
        case HeldLabel::Oiip:
            giReuseChtNo = 0;
            glReuseChtNo = 0;
            break;
        case HeldLabel::Card:
            ClearCardCmit();
            gtApprovalRecalledChit.reset();
            break;
        }
        setStatusLabel(l, kWhiteLabel);
    }
}

void frmMain::setStatusLabel(HeldLabel which, qint32 vbColor)
{
    // Whatever is not Wait, Bdl or Card ends at lblOiip, so a new HeldLabel value needs its own
    // branch here.
    QLabel *l = which == HeldLabel::Wait ? lblWait : which == HeldLabel::Bdl ? lblBdl : which == HeldLabel::Card ? lblCard : lblOiip;
    QPalette p = l->palette();
    p.setColor(QPalette::Window, gVbColor(vbColor));
    l->setPalette(p);
    // Keeps the unconverted colour number, so it can be read back without going through the
    // palette.
    l->setProperty("vbBackColor", vbColor);
}

void frmMain::SetOffLine()
{
    // A recall asks the shop once, however many of its steps would.
    if (m_recalling && std::exchange(m_recallProbed, true)) return;
    const qint16 was = giOnLine;
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    // The hook may change giOnLine, so the state before it is compared: the line label changes
    // only on the step from 1 to 2, not on calls made while already offline.
    if (was == 1 && giOnLine == 2) lblLine->setText(QStringLiteral("오프라인"));
}

void frmMain::SetCstOffLine()
{
    if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
}

void frmMain::setChitRecalling(qint16 on) { giChitReplay = on; }
