// The sales screen's customer: the search box of F2 with its options, the picker it opens, the code 2700
// and the panel that shows the chosen customer.
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/kv_settings.h"
#include "foundation/not_available.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "customers/one_moa_state.h"
#include "foundation/message_box.h"
#include "records/chit_returns.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"
#include "sales/sale_cells.h"
#include "sales/sale_grid.h"
#include "settlement/settlement_state.h"

namespace {

// One text serves all five options: MakeCstSeekSql is handed the typed text alone, so it is the
// leading character, not the chosen option, that is passed on to steer the search.
const QString kSeekHint = QStringLiteral(
    "[검색문자]고객번호일치, [/검색문자]고객번호일치,고객명&&상호&&바코드&&전화&&핸드폰부분일치, [+검색문자]고객번호일치,"
    "전화&&핸드폰부분일치, [-검색문자]전화&&핸드폰뒷자리부터부분일치 --> ( '-','공백' 제외됨 ) ");

// The search box's own caption names its boxes.
const QString kCstSeekTitle = QStringLiteral("고객검색");

// Zero gives an empty text, so a customer without purchases or points shows a blank and not "0".
// Fractions are cut off, not rounded, and the English locale groups the digits: 1234567.8 becomes
// "1,234,567".
QString moneyText(Currency c) { return c.isZero() ? QString() : QLocale(QLocale::English).toString(c.wholeTrunc()); }

} // namespace

// Adds two frames below what the central layout already holds: the search box, hidden until
// OpenCstBox shows it, and the customer panel, which stays in view. The layout of central must be
// a QVBoxLayout, because the cast does not check it.
void frmMain::buildCustomerArea(QWidget *central)
{
    auto *box = static_cast<QVBoxLayout *>(central->layout());
    fraCST = new QFrame(central);
    fraCST->setObjectName(QStringLiteral("fraCST"));
    fraCST->setFrameShape(QFrame::Box);
    auto *cst = new QGridLayout(fraCST);
    auto *seltLbl = new QLabel(QStringLiteral("고객검색"), fraCST);
    seltLbl->setObjectName(QStringLiteral("CstSeltLbl"));
    cst->addWidget(seltLbl, 0, 0);
    txtCstNo = new QLineEdit(fraCST);
    txtCstNo->setObjectName(QStringLiteral("txtCstNo"));
    cst->addWidget(txtCstNo, 0, 1);
    auto *opts = new QHBoxLayout;
    const char *caps[5] = {"바코드F1", "고객명F2", "전화번호F3", "핸드폰F4", "고객번호F5"};
    for (int i = 0; i < 5; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(caps[i]), fraCST);
        o->setObjectName(QStringLiteral("CstSeltOpt%1").arg(i + 1));
        // Without focus of their own the options leave the caret in txtCstNo when they are
        // clicked.
        o->setFocusPolicy(Qt::NoFocus);
        CstSeltOpt[i] = o;
        opts->addWidget(o);
        // The signal is clicked because setChecked does not emit it: OpenCstBox can restore an
        // option without saving it again, and CstSeltOpt_Click can check its button without
        // calling itself. The array counts from 0, the handler and the saved setting from 1.
        connect(o, &QRadioButton::clicked, this, [this, i] { CstSeltOpt_Click(i + 1); });
    }
    cst->addLayout(opts, 0, 2);
    CstSeekLbl = new QLabel(fraCST);
    CstSeekLbl->setObjectName(QStringLiteral("CstSeekLbl"));
    CstSeekLbl->setWordWrap(true);
    cst->addWidget(CstSeekLbl, 1, 0, 1, 3);
    cst->setColumnStretch(1, 1);
    fraCST->hide();
    box->addWidget(fraCST);
    txtCstNo->installEventFilter(this);

    auto *panel = new QFrame(central);
    panel->setObjectName(QStringLiteral("fraCstPanel"));
    auto *pg = new QGridLayout(panel);
    pg->setContentsMargins(0, 0, 0, 0);
    struct Def { QLabel **label; const char *name; const char *caption; };
    // Each entry holds the address of a label member, so the loop below creates the label and
    // stores it in the form in one go. ClearCstPanel lists the same labels by hand, so a label
    // added here has to be added there too.
    const Def defs[13] = {{&lblCcdNo, "lblCcdNo", "고객번호"},     {&lblCcdName, "lblCcdName", "고객명"},
                          {&lblCcdComp, "lblCcdComp", "상호"},      {&lblCcdStat, "lblCcdStat", "상태"},
                          {&lblCcdDegree, "lblCcdDegree", "등급"},  {&lblCcdBarcode, "lblCcdBarcode", "바코드"},
                          {&lblCcdTele, "lblCcdTele", "전화"},      {&lblCcdHp, "lblCcdHp", "핸드폰"},
                          {&lblCcdBank, "lblCcdBank", "은행"},      {&lblCcdJuso, "lblCcdJuso", "주소"},
                          {&lblCcdKemra, "lblCcdKemra", "구매액"},  {&lblCcdJumsu, "lblCcdJumsu", "포인트"},
                          {&lblCcdLpDate, "lblCcdLpDate", "최종구매"}};
    for (int i = 0; i < 13; ++i) {
        auto *cap = new QLabel(QString::fromUtf8(defs[i].caption), panel);
        auto *l = new QLabel(panel);
        l->setObjectName(QLatin1String(defs[i].name));
        l->setMinimumWidth(60);
        *defs[i].label = l;
        // Five pairs of caption and value fit in a row, each pair taking two grid columns. Entry 7
        // goes to row 1, its caption to column 4 and its value to column 5.
        pg->addWidget(cap, i / 5, (i % 5) * 2);
        pg->addWidget(l, i / 5, (i % 5) * 2 + 1);
    }
    box->addWidget(panel);
}

// Fills the panel from the global gtCstCode, so that record has to be complete before the call.
// The member look-up comes last and is skipped altogether when no client code is set.
void frmMain::ShowCstPanel()
{
    const CstCodeRow &c = gtCstCode;
    lblCcdNo->setText(c.CcdNo.toString());
    lblCcdName->setText(c.CcdName.trimmed());
    // The label captioned 상호 takes its text from CcdEMail.
    lblCcdComp->setText(c.CcdEMail.trimmed());
    static const char *states[4] = {"", "삭제", "중지", "보류"};
    // The range test also guards the array index: a status outside 1 to 3 leaves the label blank.
    lblCcdStat->setText(c.CcdSss5 >= 1 && c.CcdSss5 <= 3 ? QString::fromUtf8(states[c.CcdSss5]) : QString());
    static const char *grades[5] = {"", "우대고객", "특별고객", "우수고객", "VIP고객"};
    lblCcdDegree->setText(c.CcdDegree >= 1 && c.CcdDegree <= 4 ? QString::fromUtf8(grades[c.CcdDegree]) : QString());
    const QString bar = c.CcdBarcode.trimmed();
    QStringList parts;
    int at = 0;
    // Cuts the barcode into groups of 3, 4, 5 and 1 characters: "2700012345678" is shown as "270
    // 0012 34567 8". A short code ends early, so "27000" gives "270 00", and an empty one gives no
    // group.
    for (int len : {3, 4, 5, 1}) {
        if (at >= bar.size()) break;
        parts << bar.mid(at, len);
        at += len;
    }
    // Whatever exceeds 13 characters joins the last group, so nothing is hidden: a 14th digit 9
    // turns the final "8" into "89". The list cannot be empty here, since characters are left over
    // only after all four groups were cut.
    if (at < bar.size()) parts.last() += bar.mid(at);
    lblCcdBarcode->setText(parts.join(u' '));
    lblCcdTele->setText(c.CcdTel.trimmed());
    lblCcdHp->setText(c.CcdHp.trimmed());
    lblCcdBank->setText(c.CcdBank.trimmed());
    lblCcdJuso->setText(c.CcdJuso.trimmed());
    lblCcdKemra->setText(moneyText(c.CcdKemra));
    lblCcdJumsu->setText(moneyText(c.CcdJumsu));
    const QString d = c.CcdLpdate.trimmed();
    // Only a text of exactly 8 characters is taken as a date: "20240131" becomes "2024.01.31".
    // Anything else is shown as stored.
    lblCcdLpDate->setText(d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) : d);
    // The customer's loyalty member, looked up by the customer's 010 number.
    if (gsOneMoaClientCode.isEmpty()) return;
    if (gfnOneMoaCustomerLookup) gfnOneMoaCustomerLookup();
    else ShowNotAvailable(QStringLiteral("원모아 고객 조회"));
}

// Empties the labels and nothing more. gtCstCode keeps its customer, so a caller that drops the
// customer has to clear that record as well.
void frmMain::ClearCstPanel()
{
    for (QLabel *l : {lblCcdNo, lblCcdName, lblCcdComp, lblCcdStat, lblCcdDegree, lblCcdBarcode, lblCcdTele, lblCcdHp,
                      lblCcdBank, lblCcdJuso, lblCcdKemra, lblCcdJumsu, lblCcdLpDate})
        if (l) l->clear();
}

// Reached by a click and by F1 to F5 through txtCstNo_KeyDown. The choice is stored under the
// login ID, so each login finds its own option when the box opens again.
void frmMain::CstSeltOpt_Click(int index)
{
    if (index >= 1 && index <= 5) CstSeltOpt[index - 1]->setChecked(true);
    try {
        SetEnvInt(gsLogID, QStringLiteral("PosCstFrm"), index);
    } catch (...) {
        // Only the picker's next opening order is lost.
    }
    CstSeekLbl->setText(kSeekHint);
}

// Scanning pauses while the keyboard moves from the grid to the box. The grid stays disabled until
// CloseCstBox, or until a picked barcode is entered, so typing meant for the search cannot land in
// the sale.
void frmMain::OpenCstBox()
{
    StopScanTimer();
    vaSpread1->setEnabled(false);
    qint32 opt = 0;
    try {
        // If the setting cannot be read, opt stays 0 and the option checked before remains.
        opt = glEnvInt(gsLogID, QStringLiteral("PosCstFrm"));
    } catch (...) {
    }
    if (opt >= 1 && opt <= 5) CstSeltOpt[opt - 1]->setChecked(true);
    CstSeekLbl->setText(kSeekHint);
    fraCST->show();
    txtCstNo->clear();
    txtCstNo->setFocus();
    StartScanTimer();
}

void frmMain::CloseCstBox()
{
    fraCST->hide();
    // Enabling has to come before setFocus, because a disabled widget does not take the keyboard.
    vaSpread1->setEnabled(true);
    // The picker may have left no window active: the grid takes the focus again once the events settle.
    activateWindow();
    vaSpread1->setFocus();
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        vaSpread1->setFocus();
    });
}

// Returns the number of customers found, 0 for an empty search or no match, and -1 when the
// database fails, with the reason in failure if the caller passed one. gsCstSerchSql is filled
// only when something was found, and the picker then reads it. Both point amounts are reset even
// when the search fails.
qint32 frmMain::MakeCstSeekSql(const QString &text, DbFailure *failure)
{
    gcPointOutGum = Currency();
    gcPointGdsJumsu = Currency();
    gsCstSerchSql.clear();
    const CstSerch s = gtCstSerchOf(text);
    if (s.isEmpty()) return 0;
    // giTsState selects the connection here and the table below, so the two have to be read under
    // the same state.
    const DbConn conn = gCstConn(giTsState);
    if (!conn) {
        if (failure) *failure = DbFailure{QStringLiteral("MakeCstSeekSql"), 3704, QStringLiteral("고객 데이터베이스에 연결되어 있지 않습니다."), QString()};
        return -1;
    }
    qint32 n = 0;
    try {
        RsPtr rs;
        // The recordset is opened for its row count alone and closed at once. What is handed on is
        // the search itself, not the rows.
        n = glOpenRs(conn, rs, gsCstSerchStatement(conn->backend(), gsCstTable(giTsState), s));
        CloseRs(rs);
    } catch (const DbError &e) {
        if (failure) *failure = DbFailure::fromError(e, QStringLiteral("MakeCstSeekSql"));
        return -1;
    }
    if (n > 0) gsCstSerchSql = s;
    // A negative count becomes 0, which keeps -1 reserved for the failures above.
    return qMax(n, 0);
}

// The first row without goods takes the picked barcode in its code cell and is entered.
void frmMain::EnterCstBarcode(int row, const QString &barcode)
{
    // vaSpread1_KeyDown is told the key but no cell, so the active cell is set first. Key 13 is
    // Enter, and the barcode thus takes the same path as one typed into the grid.
    m_cells->setActiveCell(row, salecol::Code);
    m_cells->setText(row, salecol::Code, barcode);
    int key = 13, shift = 0;
    vaSpread1_KeyDown(key, shift);
}

// Takes Windows key codes: 27 is Esc, 112 to 116 are F1 to F5, and 13 is Enter. Enter searches,
// opens the picker if somebody was found, and enters the picked barcode into the sale. Whatever
// the outcome, Enter closes the box.
void frmMain::txtCstNo_KeyDown(int keyCode)
{
    if (keyCode == 27) {
        CloseCstBox();
        return;
    }
    if (keyCode >= 112 && keyCode <= 116) {
        // F2 arrives as 113 and selects option 2.
        CstSeltOpt_Click(keyCode - 111);
        return;
    }
    if (keyCode != 13) return;
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
    // Emptied before the picker opens, so a barcode found afterwards can only be one picked now.
    gsCstSerchBarcode.clear();
    const QString typed = txtCstNo->text().trimmed();
    DbFailure failure;
    const qint32 found = MakeCstSeekSql(typed, &failure);
    // A search that finds nobody is told, so a sale is never stored without the customer the cashier meant.
    if (found < 0) {
        ShowFailure(kCstSeekTitle, QStringLiteral("고객을 찾지 못했습니다."), QStringLiteral("판매는 화면에 그대로 있습니다."), failure,
                    vbExclamation);
    } else if (found == 0 && !gtCstSerchOf(typed).isEmpty()) {
        MsgBox(QStringLiteral("찾는 고객이 없습니다.\r\n고객번호, 고객카드 번호, 또는 / 뒤에 이름이나 전화번호 일부를 입력하세요."),
               vbInformation, kCstSeekTitle);
    }
    if (found > 0) {
        if (gfnShowFrmCust) gfnShowFrmCust();
        else ShowNotAvailable(QStringLiteral("고객정보조회"));
        // Still empty when the picker was left without a choice; the sale is then not touched.
        if (!gsCstSerchBarcode.isEmpty()) {
            int row = 0;
            for (int r = 1; r <= kSaleRows; ++r) {
                // A row counts as free when its goods key is empty or "0". With no free row, row
                // stays 0 and nothing is entered.
                if (m_cells->text(r, salecol::GdsKey).isEmpty() || m_cells->text(r, salecol::GdsKey) == QStringLiteral("0")) {
                    row = r;
                    break;
                }
            }
            if (row > 0) {
                const QString barcode = gsCstSerchBarcode;
                // miCstEntry holds 2 for as long as this barcode is being entered and logged, and
                // goes back to 1 afterwards.
                miCstEntry = 2;
                // OpenCstBox disabled the grid, so it is enabled again before the barcode is
                // entered there.
                vaSpread1->setEnabled(true);
                EnterCstBarcode(row, barcode);
                // Logged only if the entry left a customer in gtCstCode. The row is the one above
                // the active cell, as the entry moves down: with row 4 active, row 3 is logged.
                // qMax keeps the number at 1 or more.
                if (!gtCstCode.CcdKey.isZero())
                    WritePosLog(qMax(1, m_cells->activeRow() - 1), 101,
                                QStringLiteral("2,") + gtCstCode.CcdNo.toString() + u',' + gtCstCode.CcdName.trimmed());
                miCstEntry = 1;
            }
        }
    }
    gsCstSerchSql.clear();
    gsCstSerchBarcode.clear();
    CloseCstBox();
}

// True means the key was used up here and must not reach the line edit. Ordinary characters leave
// k at 0 and are typed as usual.
bool frmMain::CstBoxEvent(QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Selecting is put off until the current event is done, since the mouse click that brought
        // the focus would otherwise remove the selection again.
        QTimer::singleShot(0, txtCstNo, [this] { txtCstNo->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    int k = 0;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k = 13; break;
    case Qt::Key_Escape: k = 27; break;
    default:
        if (ke->key() >= Qt::Key_F1 && ke->key() <= Qt::Key_F5) k = 112 + (ke->key() - Qt::Key_F1);
    }
    if (k == 0) return false;
    txtCstNo_KeyDown(k);
    return true;
}

void frmMain::CustomerKey(int row)
{
    // A sale recalled to be paid back moves its own customer: none other is chosen, and he is not released.
    if (gtReturnRecalledChit || gtApprovalRecalledChit) {
        MsgBox(QStringLiteral("반품으로 불러온 판매는 그 판매의 고객으로 계산합니다.\r\n반품하는 동안에는 고객을 해제하거나 바꿀 수 없습니다."),
               vbInformation, ksChitReturnTitle);
        return;
    }
    // F2: a chosen customer is released; otherwise the search box opens.
    if (!gtCstCode.CcdKey.isZero()) {
        ReleaseCustomer();
        return;
    }
    Q_UNUSED(row);
    OpenCstBox();
}

void frmMain::CustomerCode(int row)
{
    // Code 2700: the picker over every customer, only without integrated customers.
    SetOffLine();
    SetCstOffLine();
    // With integrated customers in any state the code is just wiped from its cell. This return
    // comes before the scanner is stopped, so there is nothing to start again.
    if (giTsState != 0) {
        m_cells->setText(row, salecol::Code, QString());
        return;
    }
    StopScanTimer();
    // The port is closed as well as the timer stopped. Both are undone at the end, in reverse
    // order, so a return added in between would leave the scanner dead.
    CloseScanPort();
    gsCstSerchSql.clear();
    gsCstSerchBarcode.clear();
    if (gfnShowFrmCust) gfnShowFrmCust();
    else ShowNotAvailable(QStringLiteral("고객정보조회"));
    // The keyboard comes back to the grid once the window has closed.
    activateWindow();
    vaSpread1->setFocus();
    // Copied and cleared before the entry, so no picked barcode is left for a later call. The
    // barcode overwrites the typed code in the same row; without a pick that cell is emptied.
    const QString barcode = gsCstSerchBarcode;
    gsCstSerchBarcode.clear();
    if (!barcode.isEmpty()) EnterCstBarcode(row, barcode);
    else m_cells->setText(row, salecol::Code, QString());
    OpenScanPort();
    StartScanTimer();
}
