/*
 * Asks a web price service about one barcode and shows the answer in two grids, prices and names,
 * filled from the same rows. The constructor reads the barcode, both prices and the starting tab
 * from the shared gsXgs, gcXgs and giXgsGubun values and sends the request itself, so these must
 * be set beforehand. Taking a row writes the shared values back and sets giFormOk to 1 for a price
 * or 2 for a name; cancelling sets 0.
 */
#include "goods/xgs_view_frm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "goods/goods_rules.h"
#include "goods/goods_state.h"
#include "goods/goods_widgets.h"
#include "platform/web_fetch.h"

namespace {

HttpWebFetch g_http;
// Not owned: a client given to setWebClient must outlive its use here. The client and the timeout
// are shared by every window of this class.
WebFetch *g_web = &g_http;

// Low byte red, then green, then blue: 0x000080FF is full red with half green.
constexpr qint32 kOrange = 0x000080FF;
constexpr qint32 kMagenta = 0x00FF00FF;
int g_timeoutMs = 60000;
// Counts the first request too, so a malformed reply is asked for again at most five times.
constexpr int kMaxRequests = 6;
// The service shows no other shop by name unless it gives its public name.
const QString kUnknownShop = QStringLiteral("?\?\?\?----");

Currency num(const QString &t)
{
    try {
        return gcVal(t);
    } catch (...) {
        return Currency();
    }
}

QString plain(Currency c) { return gsCyText(c, 0); }

SpreadGrid *makeGrid(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *g = new SpreadGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setMaxCols(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

} // namespace

// Null brings back the built-in HTTP client.
void XgsViewFrm::setWebClient(WebFetch *fetch) { g_web = fetch ? fetch : &g_http; }
void XgsViewFrm::setTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : 60000; }

XgsViewFrm::XgsViewFrm(QWidget *parent) : QDialog(parent, borderlessDialogFlags())
{
    setObjectName(QStringLiteral("XgsViewFrm"));
    setWindowTitle(QStringLiteral("상품가격,이름 찾기.."));
    setStyleSheet(QStringLiteral("QDialog#XgsViewFrm { border: 2px solid #404040; }"));
    resize(720, 600);
    auto *box = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    box->addWidget(SSTab1);
    auto *pricePage = new QWidget(SSTab1);
    auto *pl = new QVBoxLayout(pricePage);
    vaSpread1 = makeGrid(pricePage, "vaSpread1",
                         {QStringLiteral("상호"), QStringLiteral("매입가"), QStringLiteral("판매가"), QStringLiteral("매익율"),
                          QStringLiteral("이익율"), QStringLiteral("날짜"), QStringLiteral("매입가2"), QStringLiteral("상호"),
                          QStringLiteral("S")});
    pl->addWidget(vaSpread1);
    auto *pb = new QHBoxLayout();
    auto button = [this](QWidget *p, QHBoxLayout *l, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, p);
        b->setObjectName(QLatin1String(name));
        // Clicking a button leaves the focus on the grid, where eventFilter looks for the function
        // keys.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        return b;
    };
    Command1 = button(pricePage, pb, "Command1", QStringLiteral("매입"));
    Command2 = button(pricePage, pb, "Command2", QStringLiteral("매출"));
    Command3 = button(pricePage, pb, "Command3", QStringLiteral("전체"));
    Command4 = button(pricePage, pb, "Command4", QStringLiteral("취소"));
    pl->addLayout(pb);
    SSTab1->addTab(pricePage, QStringLiteral("상품가격(F1,F2,F3)"));
    auto *namePage = new QWidget(SSTab1);
    auto *nl = new QVBoxLayout(namePage);
    vaSpread2 = makeGrid(namePage, "vaSpread2",
                         {QStringLiteral("업체"), QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("박스"),
                          QStringLiteral("과세"), QStringLiteral("날짜"), QStringLiteral("상호"), QStringLiteral("S")});
    vaSpread2->setColWidth(2, 24);
    nl->addWidget(vaSpread2);
    auto *nb = new QHBoxLayout();
    Command5 = button(namePage, nb, "Command5", QStringLiteral("품명"));
    Command6 = button(namePage, nb, "Command6", QStringLiteral("취소"));
    nl->addLayout(nb);
    SSTab1->addTab(namePage, QStringLiteral("상품이름(F1)"));

    connect(Command1, &QPushButton::clicked, this, [this] { TakeXgsPrice(1); });
    connect(Command2, &QPushButton::clicked, this, [this] { TakeXgsPrice(2); });
    connect(Command3, &QPushButton::clicked, this, [this] { TakeXgsPrice(3); });
    connect(Command4, &QPushButton::clicked, this, &XgsViewFrm::CancelXgs);
    connect(Command5, &QPushButton::clicked, this, &XgsViewFrm::TakeXgsName);
    connect(Command6, &QPushButton::clicked, this, &XgsViewFrm::CancelXgs);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this] { TakeXgsPrice(0); });
    connect(vaSpread2, &QTableWidget::cellDoubleClicked, this, &XgsViewFrm::TakeXgsName);
    installEventFilter(this);
    vaSpread1->installEventFilter(this);
    vaSpread2->installEventFilter(this);

    // Load.
    giFormOk = 0;
    const QString shop = gsRegChar(QStringLiteral("SupTrsName"));
    // A shop name that is not exactly eight bytes long is dropped, and the request then goes out
    // with an empty Tna value.
    m_shopCode = glByteLen(shop) == 8 ? shop : QString();
    // The inputs are copied because TakeXgsPrice later clears the shared prices.
    m_barcode = gsTrim(gsXgsBarCode);
    m_meip = gcXgsMeip;
    m_danga = gcXgsDanga;
    SSTab1->setCurrentIndex(giXgsGubun == 2 ? 1 : 0);
    const bool gp = glRegInt(QStringLiteral("XgsViewSelt")) == 0;
    m_page = gp ? QStringLiteral("vokprisgp.php") : QStringLiteral("vokprisdn.php");
    // Page and item count belong together: parseXgsReply marks a reply malformed at the first row
    // with another count.
    m_items = gp ? 14 : 10;
    ReadXgsView();
    // As in a fresh grid, the first row is the active one.
    for (SpreadGrid *g : {vaSpread1, vaSpread2})
        if (g->MaxRows() > 0) g->setCurrentCell(0, 0);
    (SSTab1->currentIndex() == 1 ? vaSpread2 : vaSpread1)->setFocus();
}

void XgsViewFrm::ReadXgsView()
{
    // Only a malformed reply is repeated. ReadXgsPage also returns true when there is no address
    // or the request fails, so neither is tried again nor turns the tabs red.
    bool wellFormed = ReadXgsPage();
    for (int i = 1; i < kMaxRequests && !wellFormed; ++i) wellFormed = ReadXgsPage();
    // After six malformed replies the grids still show the rows that came before the bad one in
    // the last reply, unsorted.
    m_red = !wellFormed;
    SSTab1->tabBar()->setTabTextColor(0, gVbColor(m_red ? 0x000000FF : 0));
    SSTab1->tabBar()->setTabTextColor(1, gVbColor(m_red ? 0x000000FF : 0));
}

bool XgsViewFrm::ReadXgsPage()
{
    // Each attempt starts from empty grids; otherwise a repeated request would add its rows below
    // those of the malformed reply.
    vaSpread1->setMaxRows(0);
    vaSpread2->setMaxRows(0);
    QString base = gsTrim(GetPosSetting(kPriceWebSetting));
    // No service address: the search is off and sends nothing.
    if (base.isEmpty()) return true;
    if (!base.endsWith(u'/')) base += u'/';
    // Both values percent-encoded from the bytes the service reads (CP949); "&Tna=" is sent also when empty.
    const QString url = base + m_page + QStringLiteral("?Bar=") + QString::fromLatin1(QUrl::toPercentEncoding(gbToCp949(m_barcode)))
        + QStringLiteral("&Tna=") + QString::fromLatin1(QUrl::toPercentEncoding(gbToCp949(m_shopCode)));
    // Counted before the fetch, so failed requests are included.
    ++m_requests;
    QByteArray bytes;
    int status = 0;
    // A request that fails leaves the grids empty; it is not repeated.
    if (!g_web->fetchBytes(url, &bytes, &status, g_timeoutMs)) return true;
    const XgsReply reply = parseXgsReply(gsFromCp949(bytes), m_items);
    // Rows are added before the malformed test, so a reply that breaks off still shows its
    // readable part.
    for (const QStringList &row : reply.rows) AddXgsRow(row);
    if (reply.malformed) return false;
    // Columns 9 and 8 hold the own-shop mark, column 6 the date. Sorting can put the two grids in
    // different orders, which does no harm because each Take method reads only its own grid.
    vaSpread1->sortBlock(1, vaSpread1->MaxRows(), {{9, true}, {6, false}});
    vaSpread2->sortBlock(1, vaSpread2->MaxRows(), {{8, true}, {6, false}});
    return true;
}

// Adds one row to both grids from a single reply line. Item 0 is the line marker, so the data
// begins at item 1, the shop code.
void XgsViewFrm::AddXgsRow(const QStringList &it)
{
    const int r = vaSpread1->MaxRows() + 1;
    vaSpread1->setMaxRows(r);
    vaSpread2->setMaxRows(r);
    // The mark "0" or "2" exists for sorting, keeping the shop's own rows apart from the others.
    const bool own = it.value(1) == m_shopCode;
    const QString s = own ? QStringLiteral("0") : QStringLiteral("2");
    auto set = [r](SpreadGrid *g, int col, const QString &text) { SetSprText(g, r, col, text); };
    for (SpreadGrid *g : {vaSpread1, vaSpread2}) {
        for (int c = 1; c <= g->MaxCols(); ++c) set(g, c, QString());
        if (own) {
            g->setRow(r);
            // Column -1 stands for the whole row. The row colour is set first, so the orange of a
            // low price put on later replaces it in that cell.
            g->setCol(-1);
            g->setForeColor(kMagenta);
        }
    }
    set(vaSpread1, 1, kUnknownShop);
    set(vaSpread1, 8, kUnknownShop);
    set(vaSpread2, 1, kUnknownShop);
    set(vaSpread2, 7, kUnknownShop);
    // For a purchase price of 1000 and a sale price of 1250, column 4 shows 20, the gain over the
    // sale price, and column 5 shows 25, the gain over the purchase price.
    const Currency meip = num(it.value(4)), meip2 = num(it.value(5)), sale = num(it.value(6));
    set(vaSpread1, 2, plain(meip));
    // Orange marks a price below the one handed in. With 0 handed in, no ordinary price is marked.
    if (meip < m_meip) {
        vaSpread1->setRow(r);
        vaSpread1->setCol(2);
        vaSpread1->setForeColor(kOrange);
    }
    set(vaSpread1, 3, plain(sale));
    if (sale < m_danga) {
        vaSpread1->setRow(r);
        vaSpread1->setCol(3);
        vaSpread1->setForeColor(kOrange);
    }
    set(vaSpread1, 4, plain(gcXgsRate(sale, meip, true)));
    set(vaSpread1, 5, plain(gcXgsRate(sale, meip, false)));
    set(vaSpread1, 6, it.value(9));
    set(vaSpread1, 7, meip2.isZero() ? QString() : plain(meip2));
    set(vaSpread1, 9, s);
    set(vaSpread2, 2, it.value(2));
    set(vaSpread2, 3, it.value(3));
    set(vaSpread2, 4, plain(num(it.value(8))));
    set(vaSpread2, 5, num(it.value(7)).wholeTrunc() != 0 ? QStringLiteral("면세") : QString());
    set(vaSpread2, 6, it.value(9));
    set(vaSpread2, 8, s);
    // Only the 14-item reply carries a public shop name, in item 10. Own rows and rows without
    // that name keep the placeholder.
    if (m_items == 14 && !own && !it.value(10).isEmpty()) {
        set(vaSpread1, 1, it.value(10));
        set(vaSpread2, 1, it.value(10));
    }
}

// Mode 1 takes the purchase price, 2 the sale price, 3 both. The shared prices are cleared first,
// so a call without a row leaves them 0, with the window open and giFormOk unchanged.
void XgsViewFrm::TakeXgsPrice(qint16 mode)
{
    gcXgsMeip = Currency();
    gcXgsDanga = Currency();
    // Qt counts rows from 0 and the grid texts from 1; no current row is -1 and becomes 0, which
    // the next test catches.
    const int r = vaSpread1->currentRow() + 1;
    if (vaSpread1->MaxRows() == 0 || r < 1) return;
    if (mode == 1 || mode == 3) gcXgsMeip = num(gsSprText(vaSpread1, r, 2));
    if (mode == 2 || mode == 3) gcXgsDanga = num(gsSprText(vaSpread1, r, 3));
    giFormOk = 1;
    accept();
}

// Works like TakeXgsPrice on the second grid: name and specification are cleared, then filled from
// columns 2 and 3 of the current row.
void XgsViewFrm::TakeXgsName()
{
    gsXgsName.clear();
    gsXgsKyg.clear();
    const int r = vaSpread2->currentRow() + 1;
    if (vaSpread2->MaxRows() == 0 || r < 1) return;
    gsXgsName = gsSprText(vaSpread2, r, 2);
    gsXgsKyg = gsSprText(vaSpread2, r, 3);
    // 2 lets the opener tell a taken name from a taken price, which gives 1.
    giFormOk = 2;
    accept();
}

void XgsViewFrm::CancelXgs()
{
    giFormOk = 0;
    reject();
}

bool XgsViewFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int k = goodsKeyCode(static_cast<QKeyEvent *>(event));
    if (k == 27) {
        // Returning true ends the event here, so QDialog's own Escape handling does not close the
        // window a second time.
        CancelXgs();
        return true;
    }
    // Key codes 112 to 114 are F1 to F3; minus 111 they become modes 1 to 3. They act only while
    // the price grid has the focus.
    if (watched == vaSpread1 && k >= 112 && k <= 114) {
        TakeXgsPrice(qint16(k - 111));
        return true;
    }
    if (watched == vaSpread2 && k == 112) {
        TakeXgsName();
        return true;
    }
    return false;
}

void ShowXgsView()
{
    // The window is gone when exec() returns; the results live on only in the shared values and
    // giFormOk.
    XgsViewFrm f(QApplication::activeWindow());
    f.exec();
}
