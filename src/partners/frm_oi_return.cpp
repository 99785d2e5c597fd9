#include "partners/frm_oi_return.h"

#include <utility>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTime>
#include <optional>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/sql_statement.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/host_lookup.h"
#include "printing/receipt_file.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/partner_collection.h"
#include "records/partner_credit.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "cards/card_screen.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "settlement/card_kept.h"
#include "settlement/host_asking.h"
#include "settlement/frm_card_ok.h"
#include "settlement/kftc_merchant.h"
#include "settlement/settlement_state.h"

namespace {
constexpr qint16 kReceiptCollect = 8;
constexpr qint16 kLogCashCollect = 107;

QPointer<frmOiReturn> g_current;

Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

Currency boxAmount(const QLineEdit *box) { return gcTextToGum(gsStripChar(box->text(), QStringLiteral(","))); }

// The collection's check before a card screen sends its request, while that screen is open.
struct CardAskGuard {
    explicit CardAskGuard(std::function<bool(const CardScreen &)> check) { gfnCardBeforeAsk = std::move(check); }
    ~CardAskGuard() { gfnCardBeforeAsk = nullptr; }
};

QString dateText(qint16 y, qint16 m, qint16 d)
{
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}
} // namespace

QString gsOiProbeHost() { return GetPosSetting(QStringLiteral("gsOiProbeHost")).trimmed(); }

OiBalance ReadOiBalance(const Currency &trsKey, qint16 workYear, qint16 workMon, qint16 workDay)
{
    OiBalance b;
    const QString date = dateText(workYear, workMon, workDay);
    const qint16 yymm = qint16((workYear % 100) * 100 + workMon);
    Currency base, today, collected;
    RsPtr rs;
    // The month's ledger: sales-side receivable less purchase-side unpaid. A shop without ledger tables has none.
    const QString mast = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    try {
        if (giTableExists(gAdoMain, mast) == 1
            && glOpenRs(gAdoMain, rs,
                        SqlStatement(QStringLiteral("Select B.TcdKey, B.TcdName, Sum(A.TmsMiMiji) As TmsMiMiji, "
                                                    "Sum(A.TmsMcMisu) As TmsMcMisu, Sum(A.TmsMcSugum) As TmsMcSugum "
                                                    "From TrsCode B Left Join %1 A On B.TcdKey=A.TmsTrsKey And A.TmsDate Like ? "
                                                    "Where B.TcdKey=? Group By B.TcdKey, B.TcdName")
                                         .arg(mast),
                                     {date.left(6) + u'%', QVariant::fromValue(trsKey)}))
                   > 0) {
            rs->moveFirst();
            base = num(rs->field(QStringLiteral("TmsMcMisu"))) - num(rs->field(QStringLiteral("TmsMiMiji")));
        }
    } catch (const DbError &) {
        base = Currency();
    }
    CloseRs(rs);
    const QString chit = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    try {
        if (giTableExists(gAdoMain, chit) == 1) {
            const QString head = QStringLiteral("Select %1 As ORD, PctTrsKey, Sum(PctOiSang) As PctOiSang, Sum(PctRGum) As PctRGum From %2 "
                                                "Where PctTrsKey=? And PctJunsong=1 ");
            const QString sql = head.arg(0).arg(chit) + QStringLiteral("Group By PctTrsKey Union All ") + head.arg(1).arg(chit)
                                + QStringLiteral("And PctDate=? Group By PctTrsKey Union All ") + head.arg(2).arg(chit)
                                + QStringLiteral("And PctSss2=9 Group By PctTrsKey");
            const QVariant key = QVariant::fromValue(trsKey);
            if (glOpenRs(gAdoMain, rs, SqlStatement(sql, {key, key, date, key})) > 0) {
                for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                    const qint64 ord = num(rs->field(QStringLiteral("ORD"))).wholeTrunc();
                    if (ord == 0) base += num(rs->field(QStringLiteral("PctOiSang")));
                    else if (ord == 1) today = num(rs->field(QStringLiteral("PctOiSang")));
                    else if (ord == 2) collected = num(rs->field(QStringLiteral("PctRGum")));
                }
            }
        }
    } catch (const DbError &) {
    }
    CloseRs(rs);
    b.collected = collected;
    b.before = base - today;
    b.today = today;
    b.current = base - collected;
    return b;
}

frmOiReturn *frmOiReturn::current() { return g_current.data(); }

frmOiReturn::frmOiReturn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOiReturn"));
    setWindowTitle(QStringLiteral("외매회수"));
    auto *grid = new QGridLayout(this);
    auto caption = [this, grid](int row, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(110);
        grid->addWidget(l, row, 0);
    };
    caption(0, QStringLiteral("거 래 처"));
    lblTsName = new QLabel(gsTrsName, this);
    lblTsName->setObjectName(QStringLiteral("lblTsName"));
    lblTsName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->addWidget(lblTsName, 0, 1);
    struct BoxDef { QLineEdit **box; const char *name; const char *caption; };
    const BoxDef boxDefs[] = {{&txtBefore, "txtBefore", "이전미수"},   {&txtNow, "txtNow", "금일미수"},
                          {&txtKemra, "txtKemra", "판매금액"},     {&txtIpGum, "txtIpGum", "입금금액"},
                          {&txtOisang, "txtOisang", "외상금액"},   {&txtOiIpgum, "txtOiIpgum", "외회(현금)"},
                          {&txtOiIpCard, "txtOiIpCard", "외회(카드)"}, {&txtOiHab, "txtOiHab", "외매누계"},
                          {&txtResent, "txtResent", "현재미수"}};
    int row = 1;
    for (const BoxDef &s : boxDefs) {
        caption(row, QString::fromUtf8(s.caption));
        auto *box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(QString::fromLatin1(s.name));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setMinimumWidth(180);
        QFont f = box->font();
        f.setPointSize(f.pointSize() + 3);
        box->setFont(f);
        grid->addWidget(box, row++, 1);
        *s.box = box;
        connect(box, &QLineEdit::textChanged, this, [this, box] { amountChanged(box); });
        box->installEventFilter(this);
        if (box != txtOiIpgum && box != txtOiIpCard) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            SetControlTag(box, 1);
        }
    }
    // The two typing boxes keep digits and a leading minus; the point is no character of theirs.
    MoneyEntryRule typing = moneyentry::payBox();
    typing.point = MoneyEntryRule::Point::Refused;
    gAttachMoneyEntry(txtOiIpgum, typing, this);
    gAttachMoneyEntry(txtOiIpCard, typing, this);
    auto *keys = new QLabel(QStringLiteral("F1 현금   F2 카드승인   F3 카드수기   F4 카드취소   Esc 닫기"), this);
    grid->addWidget(keys, row, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
    installEventFilter(this);

    // Opening.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gsMoneyIdNo.clear();
    gsMoneyCmitNo.clear();
    m_date = dateText(giWorkYear, giWorkMon, giWorkDay);
    m_yymm = qint16((giWorkYear % 100) * 100 + giWorkMon);
    const OiBalance b = ReadOiBalance(gcTrsKey, giWorkYear, giWorkMon, giWorkDay);
    txtOiHab->setText(gsCyText(b.collected, 0));
    txtBefore->setText(gsCyText(b.before, 0));
    txtNow->setText(gsCyText(b.today, 0));
    txtResent->setText(gsCyText(b.current, 0));
    m_cardBusy = 0;
    m_cardSign = 0;
    giCardFromOiReturn = 1;
    QApplication::restoreOverrideCursor();
    txtOiIpCard->setEnabled(false);
    txtOiIpgum->setEnabled(true);
    txtOiIpgum->setFocus();
    g_current = this;
}

frmOiReturn::~frmOiReturn() = default;

void frmOiReturn::amountChanged(QLineEdit *box)
{
    if (m_filtering) return;
    m_filtering = true;
    const QString text = box->text();
    if ((box == txtOiIpgum || box == txtOiIpCard) && text.size() >= 14) {
        MsgBox(QStringLiteral("입력된 숫자가 범위를 넘었습니다."), vbInformation, QStringLiteral("입력오류"));
        box->clear();
        box->setFocus();
        m_filtering = false;
        return;
    }
    QString kept;
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'-') kept += c;
    QString shown;
    if (kept == QStringLiteral("-")) {
        shown = kept;  // a sign being typed
    } else {
        const Currency v = gcTextToGum(kept);
        shown = v.isZero() ? QString() : QLocale(QLocale::English).toString(v.wholeTrunc());
    }
    if (shown != text) box->setText(shown);
    box->setCursorPosition(box->text().size());
    m_filtering = false;
}

void frmOiReturn::SelectCash()
{
    txtOiIpgum->setEnabled(true);
    txtOiIpgum->setFocus();
    txtOiIpCard->setEnabled(false);
}

bool frmOiReturn::largeAmountConfirmed(Currency amount, QLineEdit *box)
{
    // What is taken back is bounded by what the partner paid in: the store refuses beyond it.
    if (amount <= Currency() || !gbAmountBeyondMeant(amount, Currency()) || m_confirmed.value(box) == amount) return true;
    Currency owed;
    try {
        owed = gcTrsMisuNow(gcTrsKey);
    } catch (const DbError &) {
        owed = Currency();  // not known: the cashier says
    }
    if (!gbAmountBeyondMeant(amount, owed < Currency() ? Currency() : owed)) return true;
    if (!gbAmountConfirmed(QStringLiteral("입금 %1원은 이 거래처의 현재 미수 %2원보다 많습니다.").arg(gsGumText(amount, 0), gsGumText(owed, 0)),
                           QStringLiteral("금액을 고치십시오"), QStringLiteral("입금확인")))
        return false;
    m_confirmed.insert(box, amount);
    return true;
}

bool frmOiReturn::beforeCardAsk(bool cancellation, Currency amount, const QString &approvalNo, const QString &approvalDate)
{
    PartnerCollection c;
    c.trsKey = gcTrsKey;
    // The chit takes the cash box beside the card: the host is asked only for a collection the store takes.
    c.cash = boxAmount(txtOiIpgum);
    c.card = cancellation ? -amount.abs() : amount;
    c.cancels = approvalNo.trimmed();
    MoneyRefusal r;
    if (!cancellation && amount <= Currency())
        r = {QStringLiteral("카드 입금금액을 입력하십시오."), QStringLiteral("외매회수"), QString()};
    else if (!largeAmountConfirmed(c.cash, txtOiIpgum) || (!cancellation && !largeAmountConfirmed(amount, txtOiIpCard)))
        return false;
    if (!r.refused()) {
        try {
            r = gtCollectionRefusal(c, false);
            // The host is asked to cancel only an approval it gave.
            if (!r.refused() && cancellation) r = gtCollectionHostCancelRefusal(c.trsKey, c.cancels, approvalDate, amount.abs());
        } catch (const DbError &e) {
            ShowFailure(QStringLiteral("외매회수"), QStringLiteral("거래처의 입금 내역을 읽지 못했습니다."), QStringLiteral("카드사에는 요청하지 않았습니다."),
                        DbFailure::fromError(e, QStringLiteral("beforeCardAsk")), vbOKOnly);
            return false;
        }
    }
    if (r.refused()) {
        MsgBox(r.text + QStringLiteral("\r\n카드사에는 요청하지 않았습니다."), vbExclamation, r.title);
        return false;
    }
    m_cancelOf = cancellation ? c.cancels : QString();
    return true;
}

void frmOiReturn::CardStep(int kind)
{
    // An approval not stored yet is this window's until it is stored or taken back: no second one beside it, nor
    // one over a sale's kept card result.
    if (m_approvalKept || gtCardKept.held || gtCardKept.moneyHeld) {
        MsgBox(m_approvalKept ? gsCardKeptText(gtCardKept.cmit, QStringLiteral("카드 입금란에서 Enter를 눌러 저장하거나, Esc로 닫으면 승인을 취소합니다."))
                              : QStringLiteral("판매 화면에 저장되지 않은 카드 결과가 있습니다. 그 판매를 먼저 마치십시오."),
               vbExclamation, QStringLiteral("카드확인요망"));
        return;
    }
    txtOiIpgum->setEnabled(false);
    txtOiIpCard->setEnabled(true);
    if (giSetVan == 3) {
        txtOiIpCard->setFocus();
        return;
    }
    const QString host = gsOiProbeHost();
    if (!host.isEmpty() && GetIPFromHostName(host) == QStringLiteral("No DNS Entry")
        && MsgBox(QStringLiteral("인터넷이 연결되지 않은것 같습니다..강제승인을 하시겠습니까??"), vbYesNo,
                  QStringLiteral("인터넷연결실패!!"))
               != vbYes)
        return;
    const Currency typed = boxAmount(txtOiIpCard);
    gtCardCmit.gcCmitGum = kind == 2 ? typed : typed.abs();
    if (giSetVan == 2) {
        DbFailure dbError;
        const KftcMerchant k = gKftcMerchantCheck(&dbError);
        if (k == KftcMerchant::Mismatch) {
            MsgBox(QStringLiteral("카드설정파일에 문제가있습니다."), vbCritical, QStringLiteral("사업자번호불일치"));
            reject();
            return;
        }
        if (k == KftcMerchant::DbFailed) {
            ShowFailure(windowTitle(), QStringLiteral("가맹점 사업자번호를 읽지 못했습니다."), QStringLiteral("카드 승인은 하지 않았습니다."), dbError,
                        vbOKOnly);
            return;
        }
    }
    if (kind != 2) m_cardSign = 0;
    m_cancelOf.clear();
    // The card screen's own outcome: its run ended with the host's yes. What gtCardCmit held before (a hand
    // slip's typed approval, a screen left or refused before the host) is no answer of this screen's.
    bool hostAnswered = false;
    if (kind == 1 || kind == 3) {
        const auto &screen = kind == 1 ? gtSettleSvc.ShowCardChk : gtSettleSvc.ShowDisCard;
        // An approval is written down before the host is asked, for the amount the screen sends: a counter that
        // dies before the approval is kept finds the request at its next login.
        std::optional<HostAsking> asking;
        const CardAskGuard guard([this, kind, &asking](const CardScreen &s) {
            const Currency amount = gcTextToGum(gsStripChar(s.txtiGum->text(), QStringLiteral(",")));
            if (!beforeCardAsk(kind == 3, amount, s.txtiNo->text(), s.txtiDate->text())) return false;
            asking.reset();
            if (kind == 1) asking.emplace(false, false, amount);
            else asking.emplace(amount, gsTrsName, s.txtiNo->text(), QString());
            return true;
        });
        if (kind == 1) {
            gtCardCmit.gsCmitNo.clear();
            gtCardCmit.gsCmitCardNo.clear();
            giCmitOk = 0;
            if (screen) screen();
            // Kept until a stored chit carries it, on disk too: Esc or the next login takes it back.
            if (giCmitOk == 1 && gbCardApproved(gtCardCmit) && gtCardCmit.gcCmitGum > Currency()) {
                KeepCardResult();
                m_approvalKept = true;
            }
        } else if (screen) {
            // Without a card screen linked in the step ends as one without approval.
            screen();
            // The host's cancellation is kept until a stored chit carries it: a counter that dies first tells it.
            if (asking && giCmitOk == 1 && gbCardApproved(gtCardCmit) && !m_cancelOf.isEmpty()) {
                m_cancelKept = KeepCollectionCancellation(gsTrsName, m_cancelOf);
                m_cancelTold = false;
            }
        }
        hostAnswered = giCmitOk == 1 && gbCardApproved(gtCardCmit);
        if (!hostAnswered) m_cancelOf.clear();
        m_cardSign = gtPanList.PclSss2;
        // The card screen has closed: the keyboard comes back to this window.
        activateWindow();
        if (!hostAnswered) CardEscFocus(false);
    } else {
        frmCardOK slip(this);
        slip.exec();
    }
    m_cardBusy = 1;
    // A slip refused or left by Esc stores nothing, whatever its card record held before.
    if ((kind != 2 && !hostAnswered) || (kind == 2 && giCmitOk != 1) || gtCardCmit.gsCmitNo.isEmpty()
        || gtCardCmit.gsCmitCardNo.isEmpty()) {
        m_cardBusy = 0;
        // A slip left without yes leaves no card amount to type: the keyboard goes back to the cash box.
        if (kind == 2) CardEscFocus(false);
        return;
    }
    const Currency got = gtCardCmit.gcCmitGum;
    txtOiIpCard->setEnabled(true);
    txtOiIpCard->setText(gsCyText(kind == 1 ? got.abs() : kind == 2 ? got : -got.abs(), 0));
    SaveOiChit(true);
    m_cardBusy = 0;
}

void frmOiReturn::CardEscFocus(bool cardResult)
{
    QLineEdit *open = cardResult ? txtOiIpCard : txtOiIpgum;
    QLineEdit *closed = cardResult ? txtOiIpgum : txtOiIpCard;
    open->setEnabled(true);
    closed->setEnabled(false);
    open->setFocus();
}

void OiReturnCardEscFocus(bool cardResult)
{
    if (frmOiReturn *w = frmOiReturn::current()) w->CardEscFocus(cardResult);
}

bool frmOiReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtOiIpgum || (watched == txtOiIpCard && m_cardBusy != 1))) {
        auto *box = static_cast<QLineEdit *>(watched);
        QMetaObject::invokeMethod(box, [box] { box->selectAll(); }, Qt::QueuedConnection);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    switch (ke->key()) {
    case Qt::Key_Escape: {
        // An approval the host holds for a collection not stored is taken back when the window closes
        // (ShowOiReturn); a cancellation the host made here stays done. The cashier decides, staying by default.
        // Only what the host did in this window is spoken of: a refused or left card key, or a slip typed by
        // hand, left nothing at the card company.
        if (!m_stored && m_approvalKept
            && MsgBox(gsCardKeptText(gtCardKept.cmit, QStringLiteral("입금으로 저장되지 않았습니다. 닫으면 카드사에 승인을 취소합니다. 닫으시겠습니까?")),
                      vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("카드확인요망"))
                   != vbYes)
            return true;
        const bool cancelStands = !m_stored && !m_approvalKept && m_cancelKept.has_value();
        if (cancelStands
            && MsgBox(gsCardKeptText(gtCardCmit, QStringLiteral("저장하지 않고 닫으면 이 취소는 입금 기록 없이 카드사에만 남으니 관리자에게 알려 주십시오. 닫으시겠습니까?")),
                      vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("카드확인요망"))
                   != vbYes)
            return true;
        if (cancelStands) m_cancelTold = true;
        reject();
        return true;
    }
    case Qt::Key_F1: SelectCash(); return true;
    case Qt::Key_F2: CardStep(1); return true;
    case Qt::Key_F3: CardStep(2); return true;
    case Qt::Key_F4: CardStep(3); return true;
    default: break;
    }
    if (watched == txtOiIpgum || watched == txtOiIpCard) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            SaveOiChit(box == txtOiIpCard);
            return true;
        }
        if (ke->key() == Qt::Key_F10 && !(ke->modifiers() & Qt::ShiftModifier) && giSetKey == 1) {
            box->insert(QStringLiteral("-"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOiReturn::SetOiPanChit(const Currency &cash, const Currency &card)
{
    PanChitRow &h = gtPanChit;
    const QDateTime now = gfPosClock();
    h.PctYear = giWorkYear;
    h.PctMon = giWorkMon;
    h.PctDay = giWorkDay;
    h.PctDate = m_date;
    h.PctChtNo = glPanChtNoNext(m_date, 0, m_yymm);
    h.PctPosNo = giSetPosNo;
    h.PctPsnKey = gcLogPsnKey;
    h.PctTrsKey = gcTrsKey;
    h.PctHab = h.PctTax = h.PctGum = h.PctBuga = h.PctNtx = Currency();
    h.PctRGum = cash + card;
    h.PctCGum = Currency();
    h.PctMoney = cash;
    h.PctDc = Currency();
    h.PctCard = card;
    h.PctOiSang = h.PctCSobi = Currency();
    h.PctCDKey = 0;
    h.PctCstKey = gtCstCode.CcdKey;
    const CardCmitRec &c = gtCardCmit;
    h.PctCdComNo = c.gsCmitMeipCode;
    h.PctCdComName = gsMidB(c.gsCmitCardName, 1, 50);
    h.PctGaSel = qint16(glGaSel);
    h.PctHalSel = qint16(glHalSel != 0 ? 1 : 0);
    h.PctCardNo = c.gsCmitCardNo;
    h.PctCardDate = c.gsCmitValid;
    h.PctCdGubun = QStringLiteral("%1").arg(c.giCmitHalbu, 2, 10, QChar(u'0'));
    h.PctGamyNo = c.gsCmitGaM;
    // A collection's cancellation goes under the approval it takes back, whatever number the host's reply carried.
    h.PctCmitNo = card < Currency() && !m_cancelOf.isEmpty() ? m_cancelOf : c.gsCmitNo;
    h.PctCmitDate = c.gsCmitDate;
    h.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    h.PctWrttime = now.toString(QStringLiteral("HHmmss"));
    h.PctChk = 0;
    h.PctJunsong = 1;
    h.PctSss1 = 0;
    h.PctSss2 = 9;
    h.PctSss3 = 0;
    h.PctSss4 = Currency();
    h.PctSss5 = 0;
}

void frmOiReturn::SetOiPanList()
{
    PanListRow &l = gtPanList;
    l.clear();
    l.PclYear = gtPanChit.PctYear;
    l.PclMon = gtPanChit.PctMon;
    l.PclDay = gtPanChit.PctDay;
    l.PclDate = gtPanChit.PctDate;
    l.PclChtNo = gtPanChit.PctChtNo;
    l.PclPosNo = giSetPosNo;
    l.PclPsnKey = gcLogPsnKey;
    l.PclSss2 = m_cardSign;
}

void frmOiReturn::OiCstJumCalc()
{
    const qint32 jumsu = glRegInt(QStringLiteral("PosCstJumsu"));
    const qint32 jumsu2 = glRegInt(QStringLiteral("PosCstJumsu2"));
    qint32 perPoint = glRegInt(QStringLiteral("PosCstJumsuPoint"));
    if (perPoint == 0) perPoint = 1;
    const qint32 cstCard = glRegInt(QStringLiteral("PosCstCard"));
    const qint32 oisangNot = glRegInt(QStringLiteral("PosBnsOisangNot"));
    const double r = giCstIrt == 0 ? 0.9 : giCstIrt == 1 ? 0.5 : 0.0;
    PanChitRow &h = gtPanChit;
    if ((!h.PctCard.isZero() && cstCard == 1) || oisangNot != 1) return;
    const Currency a = h.PctCard + h.PctMoney;
    CstCodeRow &c = gtCstCode;
    c.CcdKemra += a;
    c.CcdTkemra += a;
    c.CcdCnt += Currency(1);
    c.CcdTcnt += Currency(1);
    c.CcdLpdate = gfPosClock().date().toString(QStringLiteral("yyyyMMdd"));
    const qint32 divisor = h.PctCard.isZero() ? jumsu : jumsu2;
    Currency points;
    if (divisor != 0 && !a.isZero()) {
        const Currency q = Currency::fromDouble(a.toDouble() / divisor).roundDecimals(4);
        points = Currency(qint64((q.toDouble() + r))) * Currency(perPoint);
    }
    c.CcdJumsu += points;
    c.CcdTjumsu += points;
    gtPanList.PclGum01 = h.PctHab;
    gtPanList.PclGum02 = points;
    gtPanList.PclGum03 = c.CcdKemra;
    gtPanList.PclGum04 = c.CcdJumsu;
}

void frmOiReturn::SaveOiChit(bool card)
{
    QLineEdit *box = card ? txtOiIpCard : txtOiIpgum;
    if (boxAmount(box).isZero()) return;
    // The chit takes both boxes, so both are asked about; a card amount the host approved was asked before the host.
    for (QLineEdit *b : {txtOiIpgum, txtOiIpCard}) {
        if ((b == txtOiIpCard && m_approvalKept) || largeAmountConfirmed(boxAmount(b), b)) continue;
        (b->isEnabled() ? b : box)->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DisableFormControls(this);
    ClearPanChit();
    ClearPanGods();
    ClearPanChitT();
    ClearPanGodsT();
    ClearPanList();
    ClearPanListT();
    // An approval is stored for the amount the host approved, whatever the box says since.
    if (m_approvalKept && boxAmount(txtOiIpCard) != gtCardKept.cmit.gcCmitGum) txtOiIpCard->setText(gsCyText(gtCardKept.cmit.gcCmitGum, 0));
    PartnerCollection c;
    c.trsKey = gcTrsKey;
    c.cash = boxAmount(txtOiIpgum);
    c.card = boxAmount(txtOiIpCard);
    c.cancels = m_cancelOf.isEmpty() ? gtCardCmit.gsCmitNo.trimmed() : m_cancelOf;
    CollectionStored r;
    // Card money is held by an approval (the host's answer or a confirmed slip); only a counter without a card
    // network types what a terminal of its own approved.
    if (!c.card.isZero() && c.cancels.isEmpty() && giSetVan != 3)
        r.refusal = {QStringLiteral("카드 승인이 없는 카드 입금은 저장할 수 없습니다. F2 카드승인 또는 F3 카드수기로 승인을 받으십시오."),
                     QStringLiteral("카드확인요망"), QStringLiteral("txtOiIpCard")};
    else try {
        SetOiPanChit(c.cash, c.card);
        SetOiPanList();
        if (!gtCstCode.CcdKey.isZero()) OiCstJumCalc();
        r = gtStoreCollection(c);
    } catch (const DbError &e) {
        r.error = QStringLiteral("[SaveOiChit:%1:%2]").arg(e.number).arg(e.text);
    } catch (const std::exception &e) {
        r.error = QStringLiteral("[SaveOiChit:0:%1]").arg(QString::fromUtf8(e.what()));
    }
    if (!r.stored()) {
        QApplication::restoreOverrideCursor();
        EnableFormControls(this);
        // An approval the host holds stays in the card box for the next try; the cashier is told so.
        const bool cardHeld = !c.card.isZero() && gbCardApproved(gtCardCmit);
        if (r.refusal.refused()) {
            MsgBox(cardHeld ? r.refusal.text + QStringLiteral("\r\n") + gsCardKeptText(gtCardCmit, QString()) : r.refusal.text, vbExclamation,
                   r.refusal.title);
            QLineEdit *refused = findChild<QLineEdit *>(r.refusal.box);
            if (!refused) refused = box;
            // A refused amount is not left for a later key to store beside another: its box is emptied. What the
            // host answered stays for the next try (told above).
            const bool hostHeld = m_approvalKept || (m_cancelKept && c.card < Currency());
            if (refused == txtOiIpgum || !hostHeld) {
                refused->clear();
                if (refused == txtOiIpCard) ClearCardCmit();
            }
            (refused->isEnabled() ? refused : box)->setFocus();
            return;
        }
        const QString what = QStringLiteral("외상 입금 전표를 저장하지 못했습니다.");
        if (cardHeld)
            TellStoreFailedCardKept(what, gtCardCmit, QStringLiteral("입금 내용은 화면에 그대로 있으니 카드 입금란에서 다시 Enter를 누르면 이 승인으로 저장됩니다."),
                                    DbFailure::fromErrorText(r.error));
        else
            ShowFailure(QStringLiteral("저장오류"), what, QStringLiteral("입금 내용은 화면에 그대로 있으니 다시 저장하세요."),
                        DbFailure::fromErrorText(r.error));
        return;
    }
    // The chit carries the approval now, or the cancellation.
    if (m_approvalKept) ForgetKeptResults();
    if (m_cancelKept && c.card < Currency()) EndCollectionCancellation(*std::exchange(m_cancelKept, std::nullopt), true);
    m_approvalKept = false;
    // What failed after the shop took the chit, and its error text.
    QString afterWhat, after;
    if (!r.terminalError.isEmpty()) {
        afterWhat = QStringLiteral("단말기(POS) DB에 입금 전표를 기록하지 못했습니다.");
        after = r.terminalError;
    }
    m_stored = true;

    // Stored: what follows cannot undo the chit; a failure is only told.
    const SettlementServices &svc = gtSettleSvc;
    if (!gtCstCode.CcdKey.isZero()) {
        if (svc.SetCstOffLine) svc.SetCstOffLine();
        if (giTsState == 2) {
            if (giOnLine == 1) { if (svc.WriteCstTsChit) svc.WriteCstTsChit(0); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(0);
        }
        if (giTsState == 1) {
            if (giOnLine == 1) { if (svc.WriteCstOnChit) svc.WriteCstOnChit(0); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(0);
        }
    }
    const QString date = m_date;
    const qint32 chtNo = gtPanChit.PctChtNo;
    if (svc.Print_File) svc.Print_File(date, chtNo, kReceiptCollect, 0);
    if (giSetPrint != 0 && giReceiptOn != 0) {
        const QString path = svc.ReceiptFilePath ? svc.ReceiptFilePath(date, chtNo) : QString();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            if (svc.Print_FileSend) svc.Print_FileSend(path, 0);
        } else if (svc.Print_Kemra) {
            svc.Print_Kemra(date, chtNo, kReceiptCollect, 0);
        }
    }
    if (!card) {
        try {
            WritePosLogs(1, kLogCashCollect,
                         QString::number(chtNo) + u',' + gsCyText(gtPanChit.PctHab, 0) + u',' + lblTsName->text());
        } catch (const std::exception &e) {
            if (after.isEmpty()) {
                afterWhat = QStringLiteral("입금의 작업 기록을 남기지 못했습니다.");
                after = QStringLiteral("[WritePosLogs:0:%1]").arg(QString::fromUtf8(e.what()));
            }
        }
    }
    gcPointOutGum = Currency();
    ClearPanChit();
    ClearPanChitT();
    ClearPanGodsT();
    ClearWatChitT();
    ClearWatGodsT();
    ClearBdlChit();
    ClearBdlGods();
    ClearPanList();
    ClearPanListT();
    ClearCstCode();
    ClearGdsCode();
    ClearCardCmit();
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    QApplication::restoreOverrideCursor();
    if (!after.isEmpty())
        ShowFailure(QStringLiteral("저장오류"), afterWhat, QStringLiteral("입금 전표는 매장 DB에 저장되었습니다."),
                    DbFailure::fromErrorText(after));
    accept();
}

bool ShowOiReturn(QWidget *parent)
{
    frmOiReturn w(parent);
    w.exec();
    // However the window closed, an approval no chit carries is not left at the host unsaid.
    if (w.approvalKept()) GiveUpKeptResults(QStringLiteral("외상 입금을 저장하지 않고 닫았습니다."));
    // A cancellation the cashier read of when closing is done with; one not read of is told at the next login.
    if (w.cancellationKept()) EndCollectionCancellation(*w.cancellationKept(), w.cancellationTold());
    return w.stored();
}
