/*
 * Runs a modal price-check window fed by two sources, the scanner port and the barcode box. Both
 * end in the 400 ms poll, which passes each complete code to the lookup. The lookup goes through
 * the global record gtGdsCode and copies it into the boxes, so that record is overwritten while
 * the window is in use. The port is held from construction to destruction, and a second timer
 * blinks the sale label.
 */
#include "goods/frm_gds_code.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "goods/goods_rules.h"
#include "goods/goods_widgets.h"
#include "platform/scan_port.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"

namespace {

// Read once by each constructor, so a change while a window is open reaches only the next one. The
// window closes this port but does not delete it, so it must outlive the window.
ScanPort *g_portOverride = nullptr;

// "###,###,###": zero shows as nothing.
QString moneyText(Currency c) { return c.isZero() ? QString() : gsGumText(c, 1); }

// Line edits paint with Base and Text, labels with Window and WindowText; setting both pairs lets
// one helper serve both. All three groups are set so that the colours stay when the window loses
// focus.
void setColours(QWidget *w, qint32 back, qint32 text)
{
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, gVbColor(back));
        p.setColor(group, QPalette::Window, gVbColor(back));
        p.setColor(group, QPalette::Text, gVbColor(text));
        p.setColor(group, QPalette::WindowText, gVbColor(text));
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

void frmGdsCode::setScanPort(ScanPort *port) { g_portOverride = port; }

frmGdsCode::frmGdsCode(QWidget *parent) : QDialog(parent, borderlessDialogFlags())
{
    setObjectName(QStringLiteral("frmGdsCode"));
    setWindowTitle(QStringLiteral("상품가격정보"));
    setStyleSheet(QStringLiteral("QDialog#frmGdsCode { border: 2px solid #404040; }"));
    auto *g = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("상품가격정보"), this);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    g->addWidget(title, 0, 0, 1, 3);
    QFont big = font();
    big.setPointSizeF(14.25);
    big.setBold(true);
    auto box = [&](const char *name, qint32 back, bool right) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setFont(big);
        if (right) b->setAlignment(Qt::AlignRight);
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        setColours(b, back, 0x00C00000);
        return b;
    };
    GdsBarcdTxt = box("GdsBarcdTxt", 0x00C0FFFF, false);
    // Undoes the read-only, unfocusable state box() gives: this is the one box that takes input,
    // and the others refuse focus so that typing stays here.
    GdsBarcdTxt->setReadOnly(false);
    GdsBarcdTxt->setFocusPolicy(Qt::StrongFocus);
    GdsNameTxt = box("GdsNameTxt", 0x00E0E0E0, false);
    GdsKygTxt = box("GdsKygTxt", 0x00E0E0E0, false);
    GdsMechTxt = box("GdsMechTxt", 0x00E0E0E0, true);
    GdsMech2Txt = box("GdsMech2Txt", 0x00E0E0E0, true);
    txtSalega = box("txtSalega", 0x00E0E0E0, true);
    txtSaleDate = box("txtSaleDate", 0x00E0E0E0, false);
    lblHalIN = new QLabel(QStringLiteral("행사기간설정"), this);
    lblHalIN->setObjectName(QStringLiteral("lblHalIN"));
    lblHalIN->setFrameStyle(QFrame::Box);
    QFont lf(QStringLiteral("굴림체"));
    lf.setPointSize(12);
    lf.setBold(true);
    lblHalIN->setFont(lf);
    setColours(lblHalIN, 0x00C0FFFF, 0);
    int r = 1;
    // Leaves r alone; the last widget added to a row advances it, so a label and its boxes share
    // the row.
    auto label = [&](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setFont(big);
        g->addWidget(l, r, 0);
    };
    label(QStringLiteral("바코드 :"));
    g->addWidget(GdsBarcdTxt, r++, 1, 1, 2);
    label(QStringLiteral("상품명 :"));
    g->addWidget(GdsNameTxt, r, 1);
    g->addWidget(GdsKygTxt, r++, 2);
    label(QStringLiteral("판매가 :"));
    g->addWidget(GdsMechTxt, r++, 1);
    label(QStringLiteral("판매가2:"));
    g->addWidget(GdsMech2Txt, r++, 1);
    label(QStringLiteral("행사가 :"));
    g->addWidget(txtSalega, r, 1);
    g->addWidget(lblHalIN, r++, 2);
    g->addWidget(txtSaleDate, r++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("닫기 [ESC]"), this), r++, 0, 1, 3, Qt::AlignCenter);
    setMinimumWidth(520);
    // Filters both the dialog and the barcode box, because a key press goes first to whichever of
    // them has the focus.
    installEventFilter(this);
    GdsBarcdTxt->installEventFilter(this);
    tmrScan = new QTimer(this);
    tmrScan->setInterval(400);
    connect(tmrScan, &QTimer::timeout, this, &frmGdsCode::tmrScan_Timer);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // Flips the label at each tick; lookUp starts and stops this timer according to the sale
    // state.
    connect(Timer1, &QTimer::timeout, this, [this] { lblHalIN->setVisible(!lblHalIN->isVisible()); });

    // Load: the sales screen has closed its port, so this window can open the same one.
    static SerialScanPort *serial = nullptr;
    m_port = g_portOverride;
    if (!m_port) {
        // Created once and owned by the application, so later windows reuse the same object.
        if (!serial) serial = new SerialScanPort(qApp);
        m_port = serial;
    }
    // With no settings or port number 0 nothing is opened. The poll checks isOpen, so typed codes
    // are still looked up.
    if (!gsScanSettings.isEmpty() && giScanPortNo != 0) {
        int number = 0;
        QString error;
        m_port->open(giScanPortNo, gsScanSettings, GetPosSetting(QStringLiteral("gsSetPortMap")), false, false, &number, &error);
    }
    tmrScan->start();
    GdsBarcdTxt->setFocus();
}

frmGdsCode::~frmGdsCode()
{
    tmrScan->stop();
    if (m_port && m_port->isOpen()) m_port->close();
}

bool frmGdsCode::blinking() const { return Timer1->isActive(); }

void frmGdsCode::tmrScan_Timer()
{
    // Stopped during the lookups, so the next 400 ms count from their end.
    tmrScan->stop();
    QString received;
    if (m_port && m_port->isOpen()) received = QString::fromLatin1(m_port->readAll());
    QStringList codes = m_scanPieces.take(received);
    // The typed code already carries its CR and bypasses the assembler. It goes first, so a
    // scanned code found in the same poll replaces it on screen.
    if (!ScanPending.isEmpty()) codes.prepend(ScanPending);
    ScanPending.clear();
    // Each whole code is looked up; the window shows the last one found.
    for (const QString &code : codes) lookUp(code);
    tmrScan->start();
}

// The record is cleared before the query, so a zero GcdKey afterwards means not found, whether no
// row matched or the query failed.
void frmGdsCode::lookUp(const QString &text)
{
    ClearGdsCode();
    const PriceCheckQuery q = priceCheckQueryOf(text);
    try {
        const DbBackend b = gAdoMain->backend();
        SqlStatement st;
        switch (q.kind) {
        // The % is part of the bound value, and the length test keeps the prefix from matching
        // longer barcodes, such as 13-digit ones that start alike.
        case PriceCheckQuery::Prefix8:
            st = SqlStatement(QStringLiteral("Select * From GdsCode Where %1 AND length(trim(GcdBarCode))=8").arg(SqlDialect::likeCaseless(b, QStringLiteral("GcdBarCode"))),
                              {q.code + u'%'});
            break;
        case PriceCheckQuery::Exact13:
            st = SqlStatement(QStringLiteral("Select * From GdsCode Where GcdBarCode=? AND length(trim(GcdBarCode))=13"), {q.code});
            break;
        case PriceCheckQuery::Exact: st = SqlStatement(QStringLiteral("Select * From GdsCode Where GcdBarCode=?"), {q.code}); break;
        }
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs, st) > 0) {
            // Only the first row is used when several match.
            rs->moveFirst();
            MoveGdsCode(*rs);
        }
        CloseRs(rs);
    } catch (const DbError &) {
        // A failed query counts as not found.
    }
    const GdsCodeRow &g = gtGdsCode;
    // Leaving here keeps the previous product's texts, colours and blinking on screen.
    if (g.GcdKey.isZero()) return;
    // The date comes from the work day, not the clock: 2021, 1, 5 gives 20210105. The time below
    // does come from the POS clock, as hour * 100 + minute, so 14:05 gives 1405.
    const qint32 workDate = giWorkYear * 10000 + giWorkMon * 100 + giWorkDay;
    const QTime now = gfPosClock().time();
    GdsBarcdTxt->setText(gsTrim(g.GcdBarcode));
    GdsNameTxt->setText(gsTrim(g.GcdName));
    GdsKygTxt->setText(gsTrim(g.GcdKyg));
    GdsMechTxt->setText(moneyText(g.GcdMech));
    GdsMech2Txt->setText(moneyText(g.GcdMech2));
    txtSalega->setText(moneyText(g.GcdSalega));
    txtSaleDate->setText(gsSalePeriodText(g.GcdStdtsale, g.GcdEddtsale));
    SaleWindowFacts f;
    f.saleSel = g.GcdSaleSel;
    f.stDate = g.GcdStdtsale;
    f.edDate = g.GcdEddtsale;
    const QString st[3] = {g.GcdSttmsale1, g.GcdSttmsale2, g.GcdSttmsale3};
    const QString ed[3] = {g.GcdEdtmsale1, g.GcdEdtmsale2, g.GcdEdtmsale3};
    for (int i = 0; i < 3; ++i) {
        f.stTime[i] = st[i];
        f.edTime[i] = ed[i];
    }
    const bool onSale = gbOnSaleNow(f, workDate, now.hour() * 100 + now.minute());
    setColours(txtSaleDate, 0x00E0E0E0, onSale ? 0x000000FF : 0);
    setColours(lblHalIN, onSale ? 0x0080C0FF : 0x00C0FFFF, 0);
    if (onSale) {
        Timer1->start();
    } else {
        Timer1->stop();
        // The timer may have stopped while the label was hidden, so it is shown again explicitly.
        lblHalIN->setVisible(true);
    }
}

// Returning true swallows the key; returning false lets the watched widget handle it as usual,
// which is how ordinary typing reaches the box.
bool frmGdsCode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int k = goodsKeyCode(static_cast<QKeyEvent *>(event));
    if (k == 27) {
        reject();
        return true;
    }
    if (watched == GdsBarcdTxt && k == 13) {
        // Enter only queues the trimmed text for the next poll, so typed and scanned codes take
        // the same path. A second Enter before that poll replaces the first code.
        ScanPending = gsVal(GdsBarcdTxt->text()) + u'\r';
        return true;
    }
    return false;
}

// Blocks until the window is closed. The dialog is destroyed on return, which closes the scanner
// port, so the caller can open it again afterwards.
void ShowGdsCode()
{
    frmGdsCode f(QApplication::activeWindow());
    f.exec();
}
