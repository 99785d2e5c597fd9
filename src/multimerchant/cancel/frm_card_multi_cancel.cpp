/*
 * Cancels a card sale whose payment is split over as many as five merchant slots. The typed card
 * lists its sales, Commit loads the picked one into the global images as its cancelling sale, has
 * the network cancel slot by slot, then stores and prints the result. Host cancellations not yet
 * stored live in heldDone and heldRows, with a copy kept on the terminal, so a repeated F1 sends
 * only what is still open. The same window also cancels approvals that have no sale, and storeKept
 * finishes a kept cancellation without showing it.
 */
#include "multimerchant/cancel/frm_card_multi_cancel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <QFileInfo>

#include "cards/kicc_exchange.h"
#include "foundation/failure_notice.h"
#include "foundation/card_mask.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "multimerchant/cancel/cancel_reply_store.h"
#include "multimerchant/cancel/kicc_multi_cancel.h"
#include "multimerchant/cancel/kis_multi_cancel.h"
#include "multimerchant/cancel/nice_multi_cancel.h"
#include "multimerchant/cashreceipt/multi_mon_slip.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/approval_givers.h"
#include "records/chit_returns.h"
#include "records/money_gate.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_clear.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_reader.h"
#include "records/sale_writer.h"
#include "records/books.h"
#include "settlement/card_kept.h"
#include "settlement/payment_handoff.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "sales/chit_recall.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"

QString gsPatternText(const QString &text, const QString &pattern) { return gsMultiMonAtMask(text, pattern); }

namespace {

const double kListColWidths[7] = {11, 9.12, 15.25, 13.5, 13.5, 10.62, 11.62};
// The text of a sale already cancelled: grey, like a line that no longer counts.
constexpr qint32 kCancelledColour = 0x00808080;

// The card cancellations the host made in rows, as the cashier reads them when no chit stores them.
CardCmitRec cancellationsOf(const PanCardRows &rows)
{
    CardCmitRec done;
    QStringList numbers;
    for (int k = 0; k <= 4; ++k) {
        // A slot without an amount took no part in the sale and adds neither a number nor a sum.
        if (rows[k].PcdCardGum.isZero()) continue;
        numbers << rows[k].PcdCmitNo.trimmed();
        // The amount is made negative whatever sign the row has, so rows of 3,000 and -2,000
        // together report -5,000.
        done.gcCmitGum -= rows[k].PcdCardGum.abs();
    }
    done.gsCmitNo = numbers.join(QStringLiteral(", "));
    return done;
}

// The chit's return is stored as a whole, by whatever way and on whatever counter. Throws DbError.
bool chitReturned(const QString &date8, qint32 chtNo) { return ReadChitReturns(gAdoMain, date8, chtNo).nothingLeft(); }

QLabel *slotLabel(QWidget *parent, const QString &name, Qt::Alignment align, const QString &style)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Box);
    if (!style.isEmpty()) l->setStyleSheet(style);
    l->setMinimumWidth(120);
    return l;
}

} // namespace

// Besides building the window this switches on the cancel panel of the customer display and may
// open the signature pad. unload() ends both uses, and the destructor calls it, so an instance
// that is never shown is wound up as well.
frmCardMultiCancel::frmCardMultiCancel(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmCardMultiCancel"));
    setWindowTitle(QStringLiteral("복수가맹점 카드취소"));
    setModal(true);
    resize(11970 / TwipsPerPixel, 10470 / TwipsPerPixel);
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("작업일자"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    txtCard = new QLineEdit(this);
    txtCard->setObjectName(QStringLiteral("txtCard"));
    txtCard->setFont(QFont(QStringLiteral("굴림체"), 12, QFont::Bold));
    top->addWidget(Label3);
    top->addWidget(dtpDate);
    top->addWidget(txtCard, 1);
    v->addLayout(top);

    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(7);
    vaSpread1->setMaxRows(0);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("전표일자"), QStringLiteral("전표번호"), QStringLiteral("합계금액"),
                                          QStringLiteral("카드판매"), QStringLiteral("현금판매"), QStringLiteral("승인일자"),
                                          QStringLiteral("판매시간")});
    for (int c = 1; c <= 7; ++c) vaSpread1->setColWidth(c, kListColWidths[c - 1]);
    vaSpread1->setFitToView(true);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(vaSpread1, 1);

    frmProcess = new QFrame(this);
    frmProcess->setObjectName(QStringLiteral("frmProcess"));
    frmProcess->setFrameShape(QFrame::Box);
    auto *pg = new QGridLayout(frmProcess);
    auto *caption = new QLabel(QStringLiteral("취소작업"), frmProcess);
    pg->addWidget(caption, 0, 0, 1, 4);
    const QString colours[5] = {QStringLiteral("color: red;"), QStringLiteral("color: blue;"), QStringLiteral("color: blue;"),
                                QString(), QString()};
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k);
        lblPosMultiCardCompBigo[k] = slotLabel(frmProcess, QStringLiteral("lblPosMultiCardCompBigo0") + n, Qt::AlignLeft, colours[k]);
        // Slot 0 is the shop itself. The captions of slots 1 to 4 are plain numbers until a sale
        // is read, when the merchants' names from the settings replace them.
        if (k == 0) lblPosMultiCardCompBigo[k]->setText(QStringLiteral("매장"));
        else lblPosMultiCardCompBigo[k]->setText(n);
        lblMultiGum[k] = slotLabel(frmProcess, QStringLiteral("lblMultiGum0") + n, Qt::AlignRight, colours[k]);
        lblCmitNo[k] = slotLabel(frmProcess, QStringLiteral("lblCmitNo") + n, Qt::AlignRight,
                                 colours[k] + QStringLiteral("background: #c0c0c0;"));
        lblGabu[k] = slotLabel(frmProcess, QStringLiteral("lblGabu") + n, Qt::AlignRight, colours[k] + QStringLiteral("background: white;"));
        pg->addWidget(lblPosMultiCardCompBigo[k], k + 1, 0);
        pg->addWidget(lblMultiGum[k], k + 1, 1);
        pg->addWidget(lblCmitNo[k], k + 1, 2);
        pg->addWidget(lblGabu[k], k + 1, 3);
    }
    fraSign = new QFrame(frmProcess);
    fraSign->setObjectName(QStringLiteral("fraSign"));
    auto *sl = new QHBoxLayout(fraSign);
    auto *label2 = new QLabel(QStringLiteral("서명해주세요~~"), fraSign);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(QFont(QStringLiteral("굴림체"), 18, QFont::Bold));
    sl->addWidget(label2);
    pg->addWidget(fraSign, 6, 0, 1, 4);
    fraSign->hide();
    // The KIS pad's area, shown only on that network.
    Kis = new QFrame(frmProcess);
    Kis->setObjectName(QStringLiteral("Kis"));
    Kis->setVisible(giSetVan == 10);
    pg->addWidget(Kis, 8, 0, 1, 4);
    lblMsg = new QLabel(frmProcess);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(QFont(QStringLiteral("HY헤드라인M"), 15));
    pg->addWidget(lblMsg, 7, 0, 1, 4);
    Seed = new QLineEdit(QStringLiteral("123456  1234567890123456"), frmProcess);
    Seed->setObjectName(QStringLiteral("Seed"));
    Seed->hide();
    SignSave = new QLineEdit(frmProcess);
    SignSave->setObjectName(QStringLiteral("SignSave"));
    SignSave->hide();
    frmProcess->hide();
    v->addWidget(frmProcess);

    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("확인(F1)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("닫기(Esc)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this Qt would let Enter in the card box press a button, while here Enter has to list
    // the sales of the card.
    for (QPushButton *b : {cmdOK, cmdCancel}) b->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    v->addLayout(buttons);
    // An exchange may let events run while it waits for the host, so a click during that time must
    // not start a second one or close the window under it.
    connect(cmdOK, &QPushButton::clicked, this, [this] { if (!exchangeRunning) Commit(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { if (!exchangeRunning) CloseWindow(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    // Stops itself at the first timeout, so one start gives a single wait of ten seconds, and
    // timeOut tells whether it ran out.
    connect(Timer1, &QTimer::timeout, this, [this] {
        timeOut = 1;
        Timer1->stop();
    });

    // Initialisation by card network.
    if (giSetVan == 1 && giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        pad.setProperty(3, pad.property(4));
        pad.setProperty(37, 2);
    }

    // Load.
    padFault = 0;
    signNot = giSetSignNotUse;
    timeOut = 0;
    kisPadState = 0;
    vaSpread1->verticalHeader()->setDefaultSectionSize(24);
    workDateText = (QStringLiteral("0000") + QString::number(giWorkYear)).right(4) + (QStringLiteral("00") + QString::number(giWorkMon)).right(2)
                 + (QStringLiteral("00") + QString::number(giWorkDay)).right(2);
    QDate work = QDate::fromString(workDateText, QStringLiteral("yyyyMMdd"));
    // Only the date picker falls back to today; workDateText keeps the text built from the
    // settings, and the cancelling sale is dated with it.
    if (!work.isValid()) work = QDate::currentDate();
    // Set before dateChanged is connected below, so that opening the window neither creates month
    // tables nor runs a query.
    dtpDate->setDate(work);
    vaSpread1->setLock(true);
    if (giSetVan == 1 && giSetSignPad == 1 && gcGetPosSetting(QStringLiteral("giSetSignNotUse")).isZero()) OpenKiccSignPad(kiccDscx());
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    // The customer follows the cancellation on the display; the number goes there masked.
    SetDispCardPanel(true, true);
    connect(txtCard, &QLineEdit::textChanged, this, [this](const QString &t) {
        // A reader's text or a number typed twice: never more than a card carries.
        if (const QString cut = gsCardBoxCut(t); cut != t) {
            // setText raises textChanged again, and that inner call passes the shortened number to
            // the display. This call therefore stops here and leaves the display alone.
            txtCard->setText(cut);
            return;
        }
        gtDispCardCancel.txtiCard = gsMaskCardEntry(t.trimmed());
    });

    installEventFilter(this);
    // Covers the children that exist now, which is why it comes after all widgets are built. The
    // card box must be among them, as the filter compares the watched object with it.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    txtCard->setFocus();
}

frmCardMultiCancel::~frmCardMultiCancel() { unload(); }

void frmCardMultiCancel::dateChanged()
{
    // Approvals without a sale have no day to pick, so a change of date means nothing in that
    // mode.
    if (noSale) return;
    const QDate d = dtpDate->date();
    // The month's tables are created first if need be, so that the query of the list finds a table
    // to read.
    CreateMonTables(giYyMm(qint16(d.year()), qint16(d.month())));
    LoadCardChtList();
}

// Lists the picked day's card sales made with the typed card. An empty card box returns at once
// and leaves the list and listEmptyWhy as they were.
void frmCardMultiCancel::LoadCardChtList()
{
    const QString card = txtCard->text().trimmed();
    if (card.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDate d = dtpDate->date();
    const qint16 yymm = giYyMm(qint16(d.year()), qint16(d.month()));
    // Card numbers are stored masked: the typed one is compared masked the same way.
    const QString masked = gsMaskCardNoFit(card, 16);
    RsPtr rs;
    vaSpread1->setMaxRows(0);
    try {
        // The condition PctCard>0 leaves out cancelling sales, whose card amount is negative, so a
        // cancellation cannot itself be picked for cancelling.
        const SqlStatement q(QStringLiteral("Select * from %1 Where PctDate=? And PctCard>0 And PctCardNo=?")
                                 .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), yymm)),
                             {d.toString(QStringLiteral("yyyyMMdd")), masked});
        const qint32 n = glOpenRs(gAdoMain, rs, q);
        // Sized by the reported count first, then cut to the rows really read, so no blank row is
        // left at the end to be picked.
        vaSpread1->setMaxRows(n > 0 ? n : 0);
        QList<CardSaleKey> keys;
        int i = 0;
        for (; rs && !rs->eof() && i < vaSpread1->MaxRows(); rs->moveNext()) {
            ++i;
            // The keys run parallel to the rows: keys[0] belongs to grid row 1. markCancelledRows
            // relies on this order.
            keys << CardSaleKey{gsVal(rs->field(QStringLiteral("PctCardNo"))), gsVal(rs->field(QStringLiteral("PctCmitNo"))),
                                gsVal(rs->field(QStringLiteral("PctCmitDate"))), gcVal(rs->field(QStringLiteral("PctCard")))};
            SetSprText(vaSpread1, i, 1, gsPatternText(gsVal(rs->field(QStringLiteral("PctDate"))), QStringLiteral("@@@@.@@.@@")));
            SetSprText(vaSpread1, i, 2, gsCyText(gcVal(rs->field(QStringLiteral("PctChtNo"))), 0));
            SetSprText(vaSpread1, i, 3, gsCyText(gcVal(rs->field(QStringLiteral("PctHab"))), 0));
            SetSprText(vaSpread1, i, 4, gsCyText(gcVal(rs->field(QStringLiteral("PctCard"))), 0));
            SetSprText(vaSpread1, i, 5, gsCyText(gcVal(rs->field(QStringLiteral("PctMoney"))), 0));
            SetSprText(vaSpread1, i, 6, gsPatternText(gsVal(rs->field(QStringLiteral("PctCmitDate"))), QStringLiteral("@@@@.@@.@@")));
            SetSprText(vaSpread1, i, 7, gsPatternText(gsVal(rs->field(QStringLiteral("PctWrttime"))), QStringLiteral("@@:@@:@@")));
        }
        vaSpread1->setMaxRows(i);
        // Closed before the marking, which runs queries of its own on the same connection.
        CloseRs(rs);
        markCancelledRows(keys, yymm);
        // An empty reason tells the key handler that the list holds something; any other text is
        // shown to the cashier. It names the masked card number, not the typed one.
        listEmptyWhy = i > 0 ? QString()
                             : QStringLiteral("%1의 판매 중 카드번호 %2인 카드 판매가 없습니다.\r\n"
                                              "카드를 다시 읽히거나, 다른 날의 판매이면 작업일자를 판매한 날로 바꾸십시오.")
                                       .arg(d.toString(QStringLiteral("yyyy.MM.dd")), masked)
                                   + gsOfflineRecallNote(giOnLine);
    } catch (const DbError &e) {
        // An unreadable month lists nothing.
        vaSpread1->setMaxRows(0);
        // Cleared along with the rows, so that flags of an earlier list cannot be applied to a
        // later one.
        cancelledRows.clear();
        LogFailure(QStringLiteral("복수가맹점 카드취소 판매 목록"), DbFailure::fromError(e, QStringLiteral("LoadCardChtList")));
        listEmptyWhy = QStringLiteral("%1의 카드 판매를 읽지 못했습니다. 잠시 후 다시 Enter를 누르십시오.").arg(d.toString(QStringLiteral("yyyy.MM.dd")));
    }
    vaSpread1->verticalHeader()->setDefaultSectionSize(24);
    vaSpread1->setRow(-1);
    vaSpread1->setCol(-1);
    vaSpread1->setLock(true);
    if (vaSpread1->MaxRows() > 0) vaSpread1->setCurrentCell(0, 0);
    vaSpread1->setFocus();
    // Serves the error path, where the exception skipped the close above.
    CloseRs(rs);
    QApplication::restoreOverrideCursor();
}

// Tells whether a cancelling sale of this sale is stored in any month from fromYyMm to toYyMm,
// both included. Database errors go to the caller.
bool gbCardSaleCancelled(const DbConn &conn, const CardSaleKey &sale, qint16 fromYyMm, qint16 toYyMm)
{
    // Without its approval the sale cannot be told from another sale of the card.
    if (sale.cmitNo.isEmpty() || sale.card <= Currency()) return false;
    // Months are numbers of the form yymm, so December steps by 89: 2412 + 89 = 2501.
    for (qint16 m = fromYyMm; m <= toYyMm; m = m % 100 == 12 ? qint16(m + 89) : qint16(m + 1)) {
        const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), m);
        // A month without a table is passed over, as a query on it would fail and end the whole
        // search.
        if (table.isEmpty() || giTableExists(conn, table) == 0) continue;
        RsPtr rs;
        // A cancelling sale is recognised by the same card, approval number and date with the
        // opposite amount: a sale of 30,000 is looked for as -30,000.
        const qint32 n = glOpenRs(conn, rs,
                                  SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctCardNo=? And PctCmitNo=? And PctCmitDate=?"
                                                              " And PctCard=?")
                                                   .arg(table),
                                               {sale.cardNo, sale.cmitNo, sale.cmitDate, QVariant::fromValue(-sale.card)}));
        CloseRs(rs);
        if (n > 0) return true;
    }
    return false;
}

void frmCardMultiCancel::markCancelledRows(const QList<CardSaleKey> &sales, qint16 yymm)
{
    // A cancelling sale is stored in the work date's month, which may come after the sale's.
    const qint16 workYyMm = giYyMm(giWorkYear, giWorkMon);
    // The flags start again from false for the new list. The search for each row runs from the
    // sale's month to the later of that and the work month, so a work date set back before the
    // sale still searches the sale's own month.
    cancelledRows.fill(false, vaSpread1->MaxRows());
    for (int r = 0; r < sales.size() && r < vaSpread1->MaxRows(); ++r) {
        // Cancelled by a chit of its own, or returned whole by any way (its return stored, here or elsewhere).
        if (!gbCardSaleCancelled(gAdoMain, sales[r], yymm, qMax(yymm, workYyMm))
            && !chitReturned(pickedDate(), qint32(gcVal(gsSprText(vaSpread1, r + 1, 2)).wholeTrunc())))
            continue;
        markCancelledRow(r);
    }
}

void frmCardMultiCancel::markCancelledRow(int r)
{
    if (r < 0 || r >= vaSpread1->MaxRows()) return;
    // Growing keeps the flags already set, so a single row can be marked later without losing the
    // others.
    if (cancelledRows.size() < vaSpread1->MaxRows()) cancelledRows.resize(vaSpread1->MaxRows());
    cancelledRows[r] = true;
    vaSpread1->setVerticalHeaderItem(r, new QTableWidgetItem(QStringLiteral("취소")));
    // Block mode applies the colour to the range from column 1 to the last of this row. It is
    // switched off again so that later settings act on single cells.
    vaSpread1->setBlockMode(true);
    vaSpread1->setRow(r + 1);
    vaSpread1->setRow2(r + 1);
    vaSpread1->setCol(1);
    vaSpread1->setCol2(vaSpread1->MaxCols());
    vaSpread1->setForeColor(kCancelledColour);
    vaSpread1->setBlockMode(false);
}

void frmCardMultiCancel::markReturnedRow(int r, qint32 chtNo)
{
    try {
        if (chitReturned(pickedDate(), chtNo)) markCancelledRow(r);
    } catch (const DbError &) {
        // Unread, the row stays as listed: F1 on it asks again.
    }
}

// Tells why the picked chit cannot be cancelled and greys its row. When this window still holds
// host cancellations for that chit, the cashier gets the stronger notice that lists them, and the
// window lets go of them.
void frmCardMultiCancel::refuseReturned(int r, qint32 chtNo, const QString &refusal)
{
    markReturnedRow(r, chtNo);
    // Cancellations the host made here for this chit (its store failed before): with any return of it stored,
    // in whole or in part, nothing will store them now.
    if (heldDate == pickedDate() && heldChtNo == chtNo && anyHeld()) {
        // Only the held slots are copied. The others stay empty with amount zero and are skipped
        // when the notice lists the numbers.
        PanCardRows done;
        for (int k = 0; k <= 4; ++k)
            if (heldDone[k]) done[k] = heldRows[k];
        tellReturnedMeanwhile(done, refusal);
        dropHeld();
        return;
    }
    MsgBox(refusal, vbInformation, ksChitReturnTitle);
}

void frmCardMultiCancel::tellReturnedMeanwhile(const PanCardRows &done, const QString &returned, bool byRules)
{
    // The lookup of who returned the chit is left out when the books' own rules refused the sale.
    // Whenever it yields nothing, the given refusal text is used instead.
    const QString by = byRules ? QString() : gsChitReturnedByText(heldDate, heldChtNo);
    TellStoreFailedCardKept(QStringLiteral("카드 취소 전표를 저장하지 못했습니다."), cancellationsOf(done),
                            (by.isEmpty() ? returned : by)
                                + QStringLiteral("\r\n관리자에게 알려 주십시오. 취소 내역은 이 단말기에 보관했다가 로그인할 때 다시 알립니다."),
                            DbFailure());
}

bool frmCardMultiCancel::anyHeld() const
{
    for (bool d : heldDone)
        if (d) return true;
    return false;
}

void frmCardMultiCancel::dropHeld()
{
    // Forgets only what the window holds. The copies kept on the terminal stay, and
    // adoptKeptCancellations can bring them back when the chit is picked again.
    heldDone = {};
    heldRows.clear();
    askedBefore = {};
}

QString frmCardMultiCancel::pickedDate() const { return dtpDate->date().toString(QStringLiteral("yyyyMMdd")); }

qint16 frmCardMultiCancel::pickedYyMm() const
{
    const QDate d = dtpDate->date();
    return giYyMm(qint16(d.year()), qint16(d.month()));
}

namespace {

// Empties the global sale, card and customer images that the rest of the program shares, so that
// no part of a cancelling sale is left in them when the cashier goes on selling.
void clearAllImages()
{
    ClearPanChit();
    ClearPanGods();
    ClearPanChitT();
    ClearPanGodsT();
    ClearWatChitT();
    ClearWatGodsT();
    ClearWatGodsTSpeed();
    ClearBdlChit();
    ClearBdlGods();
    ClearBdlGodsSpeed();
    ClearPanList();
    ClearPanListT();
    ClearPanCard();
    ClearPanCardT();
    ClearCstCode();
    ClearGdsCode();
    ClearPanMoney();
    ClearCardCmit();
    for (MultiGumEntry &g : gtMultiGum) g = MultiGumEntry{};
}

// Runs fill for the rows of st on gAdoMain (the first only unless all); the row count.
template <class Fill>
qint32 readRows(const SqlStatement &st, Fill fill, bool all = false)
{
    // The returned count is that of the whole result, even when only its first row was passed to
    // fill. Callers use it merely to tell whether anything was found.
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs, st);
    try {
        for (qint32 i = 1; i <= rows && rs && !rs->eof(); ++i) {
            fill(*rs, i);
            if (!all) break;
            rs->moveNext();
        }
    } catch (...) {
        // The recordset is closed before the error goes on, because a caller only sees the
        // exception and has no handle to close.
        CloseRs(rs);
        throw;
    }
    CloseRs(rs);
    return rows;
}

// Why the slots still to be cancelled may not be asked of this counter's host: each approval goes back only
// through the terminal that gave it, which its row names. Empty when all were given here.
QString givenElsewhere(const std::array<QLabel *, 5> &captions, const std::array<bool, 5> &done)
{
    QList<CancelAsked> asked;
    for (int k = 0; k <= 4; ++k) {
        const PanCardSlot &s = gtPanCard[k];
        // Slots without an amount or already cancelled need nothing more from the host, so the
        // terminal that gave them no longer matters.
        if (s.PcdCardGum.isZero() || done[size_t(k)]) continue;
        asked << CancelAsked{QStringLiteral("%1 승인번호 %2, %3원").arg(captions[size_t(k)]->text(), s.PcdCmitNo.trimmed(), gsGumText(s.PcdCardGum.abs(), 0)),
                             {ApprovalGiver{s.PcdPosNo, s.PcdDanNo.trimmed(), {}}}, {}};
    }
    return gsCancelElsewhereText(false, asked, giSetPosNo, true);
}

QString nowDate() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
QString nowTime() { return QTime::currentTime().toString(QStringLiteral("HHmmss")); }

} // namespace

// Reads the picked sale back as its cancelling sale; false when it is no longer there.
bool frmCardMultiCancel::readCancellingSale(qint32 chtNo)
{
    // The images are emptied first, as the reads below fill only what they find: a slot without a
    // card row would otherwise keep the data of the sale read before.
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    for (int k = 1; k <= 4; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo0") + QString::number(k)));
    // The rows are looked up by the original day and its month, while the images get the work
    // date. key and table therefore have to come from the date picker, not from gtPanChit.
    const qint16 yymm = pickedYyMm();
    const QVariantList key{pickedDate(), int(chtNo)};
    auto table = [yymm](const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base), yymm); };
    const QString workDate = workDateText;
    const qint32 found = readRows(SqlStatement(QStringLiteral("Select * from %1 Where PctDate=? And PctChtNo=?").arg(table("PanChit")), key),
                                  [](const Recordset &rs, qint32) { MovePanChitCancel(rs); });
    // Without a header nothing else is read; the lines and the list row take their new date from
    // it.
    if (found < 1) return false;
    // Set anew from the setting for each sale, since a small sale before may have raised it.
    signNot = giSetSignNotUse;
    // The amount is negative in a cancelling sale, hence abs(). With a limit of 50,000 a
    // cancellation of exactly 50,000 still needs no signature.
    if (gtPanChit.PctCard.abs() <= Currency(qint64(glRegInt(QStringLiteral("PosCardSignNotGum"))))) signNot = 1;
    gtPanChit.PctYear = giWorkYear;
    gtPanChit.PctMon = giWorkMon;
    gtPanChit.PctDay = giWorkDay;
    gtPanChit.PctDate = workDate;
    gtPanChit.PctWrtdate = nowDate();
    gtPanChit.PctWrttime = nowTime();
    readRows(SqlStatement(QStringLiteral("Select * from %1 Where PcgDate=? And PcgChtNo=? Order By PcgSeqNo").arg(table("PanGods")), key),
             [](const Recordset &rs, qint32 i) {
                 if (i > 150) return;
                 MovePanGodsCancel(rs, i);
                 PanGodsLine &l = gtPanGods[i];
                 l.PcgYear = gtPanChit.PctYear;
                 l.PcgMon = gtPanChit.PctMon;
                 l.PcgDay = gtPanChit.PctDay;
                 l.PcgDate = gtPanChit.PctDate;
             },
             true);
    readRows(SqlStatement(QStringLiteral("Select * from %1 Where PclDate=? And PclChtNo=?").arg(table("PanList")), key),
             [](const Recordset &rs, qint32) {
                 MovePanListCancel(rs);
                 gtPanList.PclYear = gtPanChit.PctYear;
                 gtPanList.PclMon = gtPanChit.PctMon;
                 gtPanList.PclDay = gtPanChit.PctDay;
                 gtPanList.PclDate = gtPanChit.PctDate;
             });
    SetPayBackOwner();
    // Each slot is asked for by its own sequence number, so a sale using slots 0 and 3 fills just
    // these and leaves the ones between empty. Reading the rows in one go would need that mapping
    // done by hand.
    for (int k = 0; k <= 4; ++k)
        readRows(SqlStatement(QStringLiteral("Select * from %1 Where PcdDate=? And PcdChtNo=? And PcdSeqNo=?").arg(table("PanCard")),
                              {pickedDate(), int(chtNo), k}),
                 [k](const Recordset &rs, qint32) { MovePanCardCancel(rs, k); });
    if (!gtPanChit.PctCstKey.isZero()) {
        const qint32 cst = readRows(SqlStatement(QStringLiteral("Select * From CstCode Where CcdKey=?"), {QVariant::fromValue(gtPanChit.PctCstKey)}),
                                    [](const Recordset &rs, qint32) { MoveCstCode(rs); });
        // Runs only when the customer was found, because it works after MoveCstCode has loaded
        // that record into the customer image.
        if (cst > 0) TakeBackCardSalePoints();
    }
    for (int k = 0; k <= 4; ++k) lblMultiGum[k]->setText(gsGumText(gtPanCard[k].PcdCardGum, 0));
    // The customer reads the amount as a positive sum, though the image holds it negated.
    gtDispCardCancel.txtiGum = gtPanChit.PctCard.abs();
    return true;
}

// Does for approvals without a sale what readCancellingSale does for a stored one, but takes the
// slots from noSaleRows and reads no sale table.
void frmCardMultiCancel::readNoSale()
{
    ClearPanCard();
    // Starts from zero because the loop below adds the slots up: approvals of 5,000 and 3,000 give
    // -8,000.
    gtPanChit.PctCard = Currency();
    for (int k = 1; k <= 4; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo0") + QString::number(k)));
    // As a cancelling sale holds them: the amounts negated.
    for (int k = 0; k <= 4; ++k) {
        if (noSaleRows[k].PcdCardGum.isZero()) continue;
        PanCardSlot &c = gtPanCard[k];
        c = noSaleRows[k];
        c.PcdCardGum = -c.PcdCardGum.abs();
        gtPanChit.PctCard += c.PcdCardGum;
    }
    signNot = giSetSignNotUse;
    if (gtPanChit.PctCard.abs() <= Currency(qint64(glRegInt(QStringLiteral("PosCardSignNotGum"))))) signNot = 1;
    for (int k = 0; k <= 4; ++k) lblMultiGum[k]->setText(gsGumText(gtPanCard[k].PcdCardGum, 0));
    gtDispCardCancel.txtiGum = gtPanChit.PctCard.abs();
}

void frmCardMultiCancel::showNoSale()
{
    // No sale to pick: the approvals are the slots, shown from the start.
    Label3->hide();
    dtpDate->hide();
    vaSpread1->hide();
    readNoSale();
    frmProcess->show();
    lblMsg->setText(QStringLiteral("고객의 카드를 읽히고 확인(F1)을 누르십시오."));
    txtCard->setFocus();
}

// Describes one request to the host so that it can be kept on the terminal. heldDate and heldChtNo
// must already name the picked chit, as they are what the record is found by later.
MultiCancelAsk frmCardMultiCancel::askOf(MultiCancelAsk::Kind kind, int slot) const
{
    MultiCancelAsk a;
    a.kind = kind;
    a.chit = ReturnedChit{heldDate, heldChtNo};
    a.yymm = pickedYyMm();
    a.slot = slot;
    // A re-approval concerns a slot already cancelled, whose row is in heldRows. A cancellation
    // concerns the slot as it stands in gtPanCard.
    a.row = kind == MultiCancelAsk::Reapprove ? heldRows[slot] : gtPanCard[slot];
    a.at = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return a;
}

// Records a request before it goes to the host, so that a breakdown between request and answer
// leaves a trace. False means it could not be recorded, and the caller must then not send it.
bool frmCardMultiCancel::noteAsked(MultiCancelAsk::Kind kind, int slot)
{
    // Without a sale there is no chit to record the request under, so the exchange goes on
    // unrecorded.
    if (noSale) return true;
    if (KeepMultiCancelAsk(askOf(kind, slot))) return true;
    lblMsg->setText(QStringLiteral("요청 기록 실패"));
    MsgBox(QStringLiteral("카드사에 보낼 요청을 이 단말기에 기록하지 못해 보내지 않았습니다.\r\n"
                          "프로그램 폴더의 디스크 공간과 쓰기 권한을 확인한 뒤 다시 확인(F1)을 누르십시오."),
           vbOKOnly | vbCritical, windowTitle());
    return false;
}

void frmCardMultiCancel::forgetAsked(MultiCancelAsk::Kind kind, int slot)
{
    if (!noSale) ForgetMultiCancelAsk(kind, ReturnedChit{heldDate, heldChtNo}, slot);
}

// Takes over a cancellation the host has accepted. gtPanCard[slot] must already hold the reply's
// number and date, since this copy is what a later F1 stores instead of asking the host again.
void frmCardMultiCancel::cancelDone(int slot)
{
    heldDone[slot] = true;
    heldRows[slot] = gtPanCard[slot];
    if (noSale) return;
    MultiCancelAsk a = askOf(MultiCancelAsk::Cancel, slot);
    // Keeping the request again as answered tells adoptKeptCancellations that the host did cancel;
    // an unanswered one leaves its outcome open.
    a.answered = true;
    KeepMultiCancelAsk(a);
}

// Handles a slot the host has approved again after its cancellation. Without a number the
// cancellation stays held; with one the slot counts as paid again and is no longer held.
void frmCardMultiCancel::takeReapproval(int slot, const QString &cmitNo, const QString &cmitDate)
{
    if (cmitNo.trimmed().isEmpty()) {
        // No number to carry: the host's cancellation of the slot is what stands, as the window holds it.
        forgetAsked(MultiCancelAsk::Reapprove, slot);
        lblGabu[slot]->setText(QStringLiteral("OK"));
        lblCmitNo[slot]->setText(heldRows[slot].PcdCmitNo.trimmed());
        MsgBox(QStringLiteral("%1의 재승인 응답에 승인번호가 없어 재승인으로 저장하지 않았습니다.\r\n"
                              "이 가맹점의 카드 취소(승인번호 %2, %3원)는 카드사에 처리된 그대로입니다.\r\n"
                              "확인(F1)을 다시 누르면 처리된 취소는 다시 보내지 않고 나머지 가맹점을 취소하여 취소 전표를 저장합니다.")
                   .arg(gsMultiSlotNamed(qint16(slot)), heldRows[slot].PcdCmitNo.trimmed(), gsGumText(heldRows[slot].PcdCardGum.abs(), 0)),
               vbOKOnly | vbExclamation, QStringLiteral("재승인오류!!"));
        return;
    }
    if (!noSale) {
        // The new number is kept on the terminal before the sale's row is changed, so it is not
        // lost if that store fails.
        MultiCancelAsk a = askOf(MultiCancelAsk::Reapprove, slot);
        a.answered = true;
        a.row.PcdCmitNo = cmitNo;
        a.row.PcdCmitDate = cmitDate;
        KeepMultiCancelAsk(a);
    }
    // The slot stands approved again under the new number; once the sale's row carries it nothing is kept.
    if (StoreMultiReapproval(*this, slot, cmitNo, cmitDate) && !noSale) {
        // Both records go only after the sale's row carries the new approval. If the row could not
        // be written they stay, and the answered re-approval keeps the older cancellation from
        // being adopted.
        ForgetMultiCancelAsk(MultiCancelAsk::Reapprove, ReturnedChit{heldDate, heldChtNo}, slot);
        ForgetMultiCancelAsk(MultiCancelAsk::Cancel, ReturnedChit{heldDate, heldChtNo}, slot);
    }
    // The slot is open again: a later F1 would send its cancellation anew.
    heldDone[slot] = false;
    heldRows[slot] = PanCardSlot{};
}

// Takes up what earlier runs for this chit left on the terminal. It needs heldDate and heldChtNo
// set and the sale read, because the rows are dated from gtPanChit.
void frmCardMultiCancel::adoptKeptCancellations()
{
    const QList<MultiCancelAsk> kept = gtMultiCancelAsks();
    const auto mine = [this](const MultiCancelAsk &a) { return a.chit.date8 == heldDate && a.chit.chtNo == heldChtNo; };
    // A cancellation asked for but not answered may or may not have been done by the host. Such
    // slots are flagged apart and are not treated as cancelled.
    askedBefore = {};
    for (const MultiCancelAsk &a : kept)
        if (mine(a) && a.kind == MultiCancelAsk::Cancel && !a.answered && a.slot >= 0 && a.slot <= 4) askedBefore[size_t(a.slot)] = true;
    for (const MultiCancelAsk &a : kept) {
        // A slot this window already holds is left alone, so what was done in the present run goes
        // before the kept copy.
        if (!mine(a) || a.kind != MultiCancelAsk::Cancel || !a.answered || a.slot < 0 || a.slot > 4 || heldDone[a.slot]) continue;
        // A re-approval given since stands in its place.
        bool again = false;
        for (const MultiCancelAsk &r : kept)
            again = again || (mine(r) && r.kind == MultiCancelAsk::Reapprove && r.answered && r.slot == a.slot);
        if (again) continue;
        PanCardSlot row = a.row;
        // The kept row may come from an earlier work date; it gets the date of the cancelling sale
        // it will now be stored with.
        row.PcdYear = gtPanChit.PctYear;
        row.PcdMon = gtPanChit.PctMon;
        row.PcdDay = gtPanChit.PctDay;
        row.PcdDate = gtPanChit.PctDate;
        heldDone[a.slot] = true;
        heldRows[a.slot] = row;
        lblCmitNo[a.slot]->setText(row.PcdCmitNo.trimmed());
        lblGabu[a.slot]->setText(QStringLiteral("OK"));
    }
}

// Asks whether the books would accept this cancelling sale, using the images readCancellingSale
// has filled. It has to run before anything is sent, because a host cancellation cannot be undone
// by merely not storing the sale. False means the cashier has been told.
bool frmCardMultiCancel::gatePasses(qint32 chtNo)
{
    MoneyRefusal gate;
    try {
        gate = gtMoneyGateRefusal(gtMoneyGateAskOfImages(ReturnedChit{pickedDate(), chtNo}, gtPanChit.PctRGum - gtPanChit.PctCGum,
                                                         gtPanChit.PctCstKey, true),
                                  false);
    } catch (const DbError &e) {
        // A check that could not be made counts as a refusal: without an answer nothing is sent.
        ShowFailure(windowTitle(), QStringLiteral("취소할 판매를 확인하지 못했습니다."), QStringLiteral("카드사에는 아무것도 보내지 않았습니다."),
                    DbFailure::fromError(e, QStringLiteral("gatePasses")), vbOKOnly);
        return false;
    }
    if (!gate.refused()) return true;
    if (anyHeld()) {
        // Cancellations done for it before: the cashier reads them with why the sale cannot take them.
        PanCardRows done;
        for (int k = 0; k <= 4; ++k)
            if (heldDone[k]) done[k] = heldRows[k];
        tellReturnedMeanwhile(done, gate.text);
        dropHeld();
        return false;
    }
    MsgBox(gate.text + QStringLiteral("\r\n카드사에는 아무것도 보내지 않았습니다."), vbOKOnly | vbExclamation,
           gate.title.isEmpty() ? windowTitle() : gate.title);
    return false;
}

// Stores the cancelling sale from the global images and reports one of three outcomes. Failed can
// be tried again with F1, while Returned cannot, since the refusal would be the same.
frmCardMultiCancel::StoreOutcome frmCardMultiCancel::storeCancellingSale()
{
    QString returned;
    // The cancelling sale returns the picked chit as a whole, recorded in its own transaction: a chit is
    // returned once, whichever way and counter returns it.
    const ReturnedChit org{heldDate, heldChtNo};
    BooksChange change;
    change.ask = gtMoneyGateAskOfImages(org, gtPanChit.PctRGum - gtPanChit.PctCGum, gtPanChit.PctCstKey, true);
    change.returns = org;
    change.restoreImages = false;
    // The shop holding the cancelling sale is what counts, whatever became of the terminal's copy.
    const BooksOutcome outcome = gtBooksWrite(change);
    const bool stored = outcome.stored();
    if (outcome.kind == BooksOutcome::Refused) returned = outcome.refusal.text;
    if (stored) {
        // The kept records go only now. Dropping them before the sale is stored would lose the
        // proof of the host's cancellations on a failure.
        ForgetMultiCancelAsksOf(org);
        return StoreOutcome::Stored;
    }
    if (!returned.isEmpty()) {
        // All slots count here, not only the held ones, because the store is reached once no slot
        // with an amount is left to cancel.
        tellReturnedMeanwhile(gtPanCard, returned, outcome.booksRules);
        return StoreOutcome::Returned;
    }
    // The cashier reads that the cancellations stand at the host and how to store them; the detail is logged.
    TellStoreFailedCardKept(QStringLiteral("카드 취소 전표를 저장하지 못했습니다."), cancellationsOf(gtPanCard),
                            QStringLiteral("확인(F1)을 다시 누르면 카드사에 다시 보내지 않고 취소 전표만 저장합니다."),
                            outcome.failure.value_or(DbFailure()));
    return StoreOutcome::Failed;
}

void frmCardMultiCancel::printSale(const QString &date, qint32 chtNo, qint16 reload)
{
    const ReceiptContext ctx = ReceiptContext::current();
    // Writes the receipt file first. If it can be found afterwards it is sent to the printer,
    // otherwise the receipt is composed from the stored sale directly.
    Print_FileM(date, chtNo, 0, reload, ctx);
    const QString path = gsReceiptFilePath(date, chtNo, giOnLine);
    if (!path.isEmpty() && QFileInfo::exists(path)) Print_FileSendM(path, 0);
    else Print_KemraM(date, chtNo, 0, reload, ctx);
}

void frmCardMultiCancel::showSignBanner(bool on)
{
    fraSign->setVisible(on);
    if (on) m_signAsked.emplace(gtPanChit.PctCard);
    else m_signAsked.reset();
}

// Shows a refusal at its slot. From there on the slots still to be cancelled show their own
// approval number again, while those already cancelled keep the cancellation's number.
void frmCardMultiCancel::showRefused(int slot, const QString &message)
{
    lblGabu[slot]->setText(QStringLiteral("Err"));
    lblMsg->setText(message);
    for (int k = slot; k <= 4; ++k)
        if (!gtPanCard[k].PcdCardGum.isZero() && !heldDone[size_t(k)]) lblCmitNo[k]->setText(gtPanCard[k].PcdCmitNo.trimmed());
}

// Runs the whole cancellation for F1 and the button. Its order is deliberate: refuse a chit
// already returned, read the sale, take up kept cancellations, ask the books and check the
// terminal, and only then talk to the host. After that come storing, printing and closing.
void frmCardMultiCancel::Commit()
{
    qint32 chtNo = 0;
    int row = 0;
    if (noSale) {
        // Every request names the card: nothing goes out without it.
        if (txtCard->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("카드번호가 잘못되었습니다."), vbOKOnly, QStringLiteral("확인요망"));
            txtCard->setFocus();
            return;
        }
    } else {
        if (vaSpread1->MaxRows() < 1) return;
        // Without a current row the first one is taken. The row is counted from 1 for the cell
        // text and from 0 for cancelledRows.
        row = vaSpread1->currentRow() >= 0 ? vaSpread1->currentRow() + 1 : 1;
        chtNo = qint32(gcVal(gsSprText(vaSpread1, row, 2)).wholeTrunc());
        // A chit whose return is stored (by any way, on any counter, since it was listed too) is not paid back
        // again: nothing goes to the host.
        if (const QString refusal = gsChitReturnRefusal(pickedDate(), chtNo); !refusal.isEmpty()) {
            refuseReturned(row - 1, chtNo, refusal);
            return;
        }
        // A sale cancelled before would be cancelled at the network a second time.
        if (cancelledRows.value(row - 1)) {
            MsgBox(QStringLiteral("이미 취소된 전표입니다."), vbOKOnly | vbExclamation, QStringLiteral("취소불가"));
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when the function is left, so the many early returns below need not do
    // it.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (noSale) {
        readNoSale();
    } else {
        try {
            if (!readCancellingSale(chtNo)) return;
        } catch (const DbError &e) {
            ShowFailure(QStringLiteral("승인실패"), QStringLiteral("취소할 판매를 읽지 못했습니다."),
                        QStringLiteral("카드사에는 아무것도 보내지 않았습니다."), DbFailure::fromError(e, QStringLiteral("Commit")), vbOKCancel);
            return;
        }
        // Cancellations of another sale held here are not carried over to this one.
        if (heldDate != pickedDate() || heldChtNo != chtNo) {
            // The labels are cleared together with the held rows, as they would otherwise show
            // another sale's cancellations as done.
            dropHeld();
            for (int k = 0; k <= 4; ++k) {
                lblCmitNo[k]->clear();
                lblGabu[k]->clear();
            }
        }
        heldDate = pickedDate();
        heldChtNo = chtNo;
        // Comes before the checks below: gatePasses reports held cancellations in its refusal, and
        // givenElsewhere leaves out slots already done.
        adoptKeptCancellations();
        // The books must take the cancelling sale before the host is asked to cancel anything for it.
        if (!gatePasses(chtNo)) {
            clearAllImages();
            return;
        }
        // Another counter's terminal approved it: only that counter's host takes it back.
        if (const QString elsewhere = givenElsewhere(lblPosMultiCardCompBigo, heldDone); !elsewhere.isEmpty()) {
            MsgBox(elsewhere, vbOKOnly | vbExclamation, QStringLiteral("취소불가"));
            clearAllImages();
            return;
        }
    }
    frmProcess->show();
    if (giSetSignPad != 1) {
        MsgBox(QStringLiteral("싸인패드 모듈 사용시만 사용하실수있습니다."), vbOKOnly, windowTitle());
        ClearPanCard();
        return;
    }
    if (giSetVan != 1 && giSetVan != 9 && giSetVan != 10) {
        MsgBox(QStringLiteral("카드 승인망이 연결되어 있지 않습니다."), vbOKOnly, windowTitle());
        ClearPanCard();
        return;
    }
    // The slots already cancelled by an earlier run go in as the network left them.
    bool toSend = false;
    for (int k = 0; k <= 4; ++k) {
        // The held row replaces the one just read from the sale, which still names the original
        // approval. Storing that one would record the wrong number for a slot the host has
        // cancelled.
        if (heldDone[k]) gtPanCard[k] = heldRows[k];
        else if (!gtPanCard[k].PcdCardGum.isZero()) toSend = true;
    }
    // Stays 0 when nothing is left to send, so a repeated F1 after a failed store goes straight on
    // to storing.
    qint32 result = 0;
    reapproved = false;
    if (toSend) {
        // Blocks keys, buttons and closing for the length of the exchange.
        exchangeRunning = true;
        if (giSetVan == 1) result = KiccMultiCancel(*this);
        else if (giSetVan == 10) result = KisMultiCancel(*this);
        else result = NiceMultiCancelSign(*this); // 9: the only network left after the check above
        exchangeRunning = false;
    }
    if (result != 0) {
        // The customer's receipt and the stored one name the approvals that stand now, as the rows do.
        if (reapproved) printSale(heldDate, heldChtNo, 1);
        // The slots cancelled before the refusal stay in heldDone, so the next F1 goes on with the
        // remaining ones.
        return;
    }
    if (noSale) {
        // No sale to store or print: the host has taken back every slot.
        unload();
        accept();
        return;
    }
    frmProcess->hide();
    switch (storeCancellingSale()) {
    case StoreOutcome::Stored: break;
    case StoreOutcome::Failed:
        // The network's cancellations stand: F1 stores them again without sending anything.
        clearAllImages();
        return;
    case StoreOutcome::Returned:
        // Returned meanwhile by another pay-back: the cashier was told, and nothing will store these.
        dropHeld();
        markReturnedRow(row - 1, heldChtNo);
        clearAllImages();
        return;
    }
    // Stored, so nothing is held any more, and the window can close without the question about
    // unsaved cancellations.
    dropHeld();
    // Has to come before clearAllImages, as date and number of the new chit are read from
    // gtPanChit.
    printSale(gtPanChit.PctDate, gtPanChit.PctChtNo, 0);
    clearAllImages();
    unload();
    accept();
}

// Stores a cancellation completed at the host earlier but not yet recorded, without a cashier
// picking the sale. Returns the new chit number, or 0 when nothing was stored; the kept records
// then remain for another attempt.
qint32 frmCardMultiCancel::storeKept(const ReturnedChit &chit)
{
    const QDate day = QDate::fromString(chit.date8, QStringLiteral("yyyyMMdd"));
    if (!day.isValid()) return 0;
    {
        // The picker has to show the sale's day because the reads go by it. The blocked signal
        // keeps that change from creating tables and listing sales.
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(day);
    }
    try {
        if (!readCancellingSale(chit.chtNo)) return 0;
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("복수가맹점 카드취소 보관분 판매 읽기"), DbFailure::fromError(e, QStringLiteral("storeKept")));
        return 0;
    }
    // Clears the slots first, because adoptKeptCancellations passes over any that are already
    // held.
    dropHeld();
    heldDate = chit.date8;
    heldChtNo = chit.chtNo;
    adoptKeptCancellations();
    // Every merchant's cancellation done at the host, or the window finishes the rest.
    bool all = anyHeld();
    // One slot with an amount and no host cancellation is enough to leave the sale alone. With
    // slots 0 and 2 in use and only 0 cancelled, nothing is stored here.
    for (int k = 0; k <= 4; ++k)
        if (!gtPanCard[k].PcdCardGum.isZero() && !heldDone[size_t(k)]) all = false;
    if (!all || !gatePasses(chit.chtNo)) {
        clearAllImages();
        return 0;
    }
    // The kept rows carry the cancellation's number and date and replace the original approvals
    // before storing.
    for (int k = 0; k <= 4; ++k)
        if (heldDone[size_t(k)]) gtPanCard[k] = heldRows[k];
    if (storeCancellingSale() != StoreOutcome::Stored) {
        clearAllImages();
        return 0;
    }
    // Copied before the images are cleared, which would take the number with them.
    const qint32 stored = gtPanChit.PctChtNo;
    dropHeld();
    printSale(gtPanChit.PctDate, stored, 0);
    clearAllImages();
    return stored;
}

// Ends the use of timer, signature pad and customer display. Closing paths and the destructor both
// come here, so the flag lets only the first call act; a later one could switch off a panel
// another window has since opened.
void frmCardMultiCancel::unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    Timer1->stop();
    if (giSetSignPad == 1) kiccDscx().setProperty(15, false);
    m_signAsked.reset();
    SetDispCardPanel(true, false);
    giDispSignPlease = 0;
}

void frmCardMultiCancel::CloseWindow()
{
    // Cancellations the network made for this sale would be left without their cancelling sale.
    if (!noSale && anyHeld()) {
        // Any answer but Yes keeps the window open with its held cancellations, so F1 can still
        // store them.
        if (MsgBox(QStringLiteral("카드취소가 저장되지 않았습니다. 닫으시겠습니까?"), vbYesNo + vbQuestion, windowTitle()) != vbYes) return;
        // The host's cancellations stay kept on this counter: the cashier reads which, and how they are stored.
        PanCardRows done;
        for (int k = 0; k <= 4; ++k)
            if (heldDone[k]) done[k] = heldRows[k];
        MsgBox(gsCardKeptText(cancellationsOf(done),
                              QStringLiteral("취소 전표는 저장되지 않았습니다. 복수가맹점 카드취소(F11)에서 이 전표를 다시 골라 확인(F1)을 누르면 "
                                             "카드사에 다시 보내지 않고 취소 전표를 저장합니다. 로그인할 때마다 다시 알려 드립니다.")),
               vbExclamation, QStringLiteral("복수가맹점 카드취소"));
    }
    unload();
    // Closes with a rejected result; a completed cancellation leaves through accept() in Commit.
    reject();
}

void frmCardMultiCancel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened at a login, with no window in front yet: the keyboard goes to the card box all the same.
    activateWindow();
    txtCard->setFocus();
}

void frmCardMultiCancel::closeEvent(QCloseEvent *event)
{
    if (exchangeRunning) {
        // Ignoring the event keeps the window in place: the running exchange works on this object
        // and its labels.
        event->ignore();
        return;
    }
    unload();
    QDialog::closeEvent(event);
}

bool frmCardMultiCancel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The cashier waits while a network exchange runs.
        if (exchangeRunning) return true;
        switch (k->key()) {
        case Qt::Key_Escape:
            CloseWindow();
            return true;
        case Qt::Key_F1:
            Commit();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (watched == txtCard) {
                if (noSale) return true;
                // Cleared beforehand because LoadCardChtList leaves it untouched when the card box
                // is empty. Otherwise Enter on an empty box would repeat the message of the last
                // search.
                listEmptyWhy.clear();
                LoadCardChtList();
                // Nothing listed: the cashier reads why, back in the card number to type another.
                if (!listEmptyWhy.isEmpty()) {
                    MsgBox(listEmptyWhy, vbInformation, QStringLiteral("신용취소"));
                    activateWindow();
                    txtCard->setFocus();
                    // The whole number is selected, so the next one typed or read replaces it
                    // instead of being added to it.
                    txtCard->selectAll();
                }
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowCardMultiCancel(QWidget *parent)
{
    // Without a parent the active window takes its place, so the dialog opens over what the
    // cashier is looking at.
    frmCardMultiCancel f(parent ? parent : QApplication::activeWindow());
    f.exec();
    // Back on the sales grid.
    if (frmMain *m = frmMain::instance(); m && m->vaSpread1) {
        m->activateWindow();
        m->vaSpread1->setEnabled(true);
        m->vaSpread1->setFocus();
    }
}

// Has the cashier cancel approvals that belong to no stored sale. The result runs parallel to the
// given list, true where the host took the approval back; one that found no slot stays false.
QList<bool> CancelMultiApprovalsOfNoSale(const QList<PanCardSlot> &approvals)
{
    QList<bool> done(approvals.size(), false);
    // Each approval in the slot whose terminal ID it names; one whose terminal is no longer registered in a
    // free slot (its request names its own terminal either way).
    std::array<qsizetype, 5> from;
    // from[k] is the index of the approval placed in slot k, or -1 for a free slot.
    from.fill(-1);
    PanCardRows rows;
    QList<qsizetype> unplaced;
    for (qsizetype i = 0; i < approvals.size(); ++i) {
        const QString terminal = approvals[i].PcdDanNo.trimmed();
        int at = -1;
        // The first free slot with the same terminal ID wins, so two approvals of one terminal do
        // not overwrite each other: the second is left for the loop below.
        for (int k = 0; k <= 4 && at < 0; ++k)
            if (from[size_t(k)] < 0 && !terminal.isEmpty() && gsRegChar(gsMultiDanKey(giSetPosNo, k)).trimmed() == terminal) at = k;
        if (at < 0) {
            unplaced << i;
            continue;
        }
        from[size_t(at)] = i;
        rows[at] = approvals[i];
    }
    for (qsizetype i : unplaced)
        for (int k = 0; k <= 4; ++k)
            if (from[size_t(k)] < 0) {
                // If the first approval belongs to slot 2 and the second to no registered
                // terminal, the second goes to slot 0 and from becomes 1, -1, 0, -1, -1.
                from[size_t(k)] = i;
                rows[k] = approvals[i];
                break;
            }
    // The window works in these shared images, so the caller's contents are set aside and put back
    // after the window is gone.
    const PanChitRow chit = gtPanChit;
    const PanListRow list = gtPanList;
    const PanCardRows card = gtPanCard;
    {
        // At a login the box before it has just closed and no window may be active yet: over the sales window.
        QWidget *over = QApplication::activeWindow();
        if (!over) over = frmMain::instance();
        frmCardMultiCancel f(over);
        f.noSale = true;
        f.noSaleRows = rows;
        f.showNoSale();
        f.exec();
        // Leads each slot back to its place in the caller's list; slots that stayed free have no
        // place and are skipped.
        for (int k = 0; k <= 4; ++k)
            if (from[size_t(k)] >= 0 && f.heldDone[size_t(k)]) done[from[size_t(k)]] = true;
    }
    gtPanChit = chit;
    gtPanList = list;
    gtPanCard = card;
    return done;
}

qint32 StoreMultiCancellationsDone(const ReturnedChit &chit)
{
    const PanChitRow sale = gtPanChit;
    const PanListRow list = gtPanList;
    const PanCardRows card = gtPanCard;
    qint32 stored = 0;
    {
        // The window is built only for its methods and is not shown. Leaving the block destroys
        // it, which runs unload() before the images are restored.
        frmCardMultiCancel f(frmMain::instance());
        stored = f.storeKept(chit);
    }
    gtPanChit = sale;
    gtPanList = list;
    gtPanCard = card;
    return stored;
}
