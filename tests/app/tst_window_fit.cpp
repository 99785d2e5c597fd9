// The windows of the counter on a 1024 x 768 screen: every column header, button and label of each lies inside
// the window and shows its whole text, measured with the font it is drawn in; no list hides a column behind
// a horizontal scroll bar and the help panel shows every line.
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "../sales/sales_fixture.h"
#include "cards/frm_card_cancel.h"
#include "cards/kftc_setup.h"
#include "closing/closing_windows.h"
#include "customers/customer_lookup.h"
#include "customers/frm_cust.h"
#include "foundation/form_helpers.h"
#include "foundation/login_state.h"
#include "foundation/help_protocol.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "goods/gds_help_frm.h"
#include "held/frm_badal_print.h"
#include "held/frm_bdl_chit.h"
#include "held/frm_wait.h"
#include "inquiry/frm_hab_gum.h"
#include "inquiry/frm_pan_serch.h"
#include "inquiry/frm_speed_print.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "partners/frm_trs_help.h"
#include "platform/scan_port.h"
#include "records/card_log.h"
#include "records/customer_search.h"
#include "sales/frm_main.h"

using namespace salesfx;

namespace {

QString where(const QWidget *w) { return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(); }

QString rectText(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Why a widget's box is not whole: some widget between it and the window does not hold all of it.
QString cutByParent(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(), *child = w; child != window && p; child = p, p = p->parentWidget()) {
        const QRect inParent(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(inParent)) return QStringLiteral("%1 (%2) reaches out of %3 (%4)").arg(where(w), rectText(inParent), where(p), rectText(p->rect()));
        if (p == window) break;
    }
    return QString();
}

// The width the text of a button, a check box or a label needs, from the metrics of its own font.
int textNeed(const QWidget *w, const QString &text)
{
    const QFontMetrics fm(w->font());
    int widest = 0;
    for (const QString &line : QString(text).remove(u'&').split(u'\n')) widest = qMax(widest, fm.horizontalAdvance(line));
    const QStyle *s = w->style();
    if (qobject_cast<const QCheckBox *>(w))
        return widest + s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    if (qobject_cast<const QRadioButton *>(w))
        return widest + s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
             + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    if (qobject_cast<const QPushButton *>(w)) return widest + 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    return widest;
}

// Every fault of the window's parts under root: cut boxes, cut texts, columns out of sight, hidden lines.
QStringList faultsOf(QWidget *window, QWidget *root)
{
    QStringList faults;
    const QRect screen = window->screen()->availableGeometry();
    if (!screen.contains(window->frameGeometry()))
        faults << QStringLiteral("window %1 outside the screen %2").arg(rectText(window->frameGeometry()), rectText(screen));
    if (!(window->windowFlags() & Qt::FramelessWindowHint) && giTitleBarWidth(window->windowTitle(), window->font()) > window->width())
        faults << QStringLiteral("title \"%1\" cut at %2 px").arg(window->windowTitle()).arg(window->width());

    QList<QWidget *> parts = root->findChildren<QWidget *>();
    if (root != window) parts.prepend(root);
    for (QWidget *w : parts) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        int room = w->width();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            text = b->text();
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            text = l->text();
            room = l->contentsRect().width() - 2 * l->margin();
            if (l->wordWrap() && !text.isEmpty()) {
                if (l->heightForWidth(l->width()) > l->height())
                    faults << QStringLiteral("%1 \"%2\" wraps to %3 px in %4").arg(where(w), text).arg(l->heightForWidth(l->width())).arg(l->height());
                text.clear();
            }
        }
        if (!text.isEmpty() || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            const QString cut = cutByParent(w, window);
            if (!cut.isEmpty()) faults << cut;
        }
        if (!text.isEmpty() && textNeed(w, text) > room)
            faults << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(where(w), text).arg(textNeed(w, text)).arg(room);

        if (auto *g = qobject_cast<QTableWidget *>(w)) {
            if (g->horizontalScrollBar()->maximum() > 0) faults << QStringLiteral("%1 scrolls sideways").arg(where(g));
            const QHeaderView *h = g->horizontalHeader();
            QFont bold = h->font();
            bold.setBold(true);
            const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c)) continue;
                const QString head = g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString();
                if (h->sectionViewportPosition(c) + h->sectionSize(c) > g->viewport()->width())
                    faults << QStringLiteral("%1 column \"%2\" beyond the grid's edge").arg(where(g), head);
                if (QFontMetrics(bold).horizontalAdvance(head) + margins > h->sectionSize(c))
                    faults << QStringLiteral("%1 header \"%2\" cut in %3 px").arg(where(g), head).arg(h->sectionSize(c));
            }
        }
        if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
            const QFontMetrics fm(t->font());
            const QStringList lines = t->toPlainText().split(u'\n');
            for (const QString &line : lines)
                if (fm.horizontalAdvance(line) > t->viewport()->width()) faults << QStringLiteral("%1 line \"%2\" cut").arg(where(t), line);
            QTextCursor end(t->document());
            end.movePosition(QTextCursor::End);
            if (t->cursorRect(end).bottom() > t->viewport()->height() || t->verticalScrollBar()->maximum() > 0)
                faults << QStringLiteral("%1 shows %2 lines, not all of them").arg(where(t)).arg(lines.size());
        }
    }
    return faults;
}

// Why the cell at row r (0-based), column c (1-based) is not shown whole, as the grid draws it: its text with
// its margins, beside the grid's line; empty when it is.
QString cellCut(const QTableWidget *g, int r, int c)
{
    const QModelIndex cell = g->model()->index(r, c - 1);
    QStyleOptionViewItem opt;
    opt.initFrom(g->viewport());
    opt.font = g->font();
    opt.fontMetrics = QFontMetrics(g->font());
    const int need = g->itemDelegateForIndex(cell)->sizeHint(opt, cell).width() + (g->showGrid() ? 1 : 0);
    if (need <= g->columnWidth(c - 1)) return QString();
    return QStringLiteral("column %1 \"%2\" needs %3 px, has %4").arg(c).arg(cell.data().toString()).arg(need).arg(g->columnWidth(c - 1));
}

// A window of the counter, made with its data and shown; its parts under the returned root are checked.
struct Shown {
    std::unique_ptr<QWidget> window;
    QWidget *root = nullptr;
};
using Opener = std::function<Shown()>;

template <typename W, typename... A>
Shown shown(A &&...args)
{
    auto w = std::make_unique<W>(std::forward<A>(args)...);
    QWidget *root = w.get();
    return Shown{std::move(w), root};
}

} // namespace

class TstWindowFit : public QObject {
    Q_OBJECT
    DbConn conn;
    SimulatedScanPort scanPort;
    qint32 level = 0;
    QMap<QString, Opener> openers;
    // Columns (1-based) of a window's grid whose every cell must show whole.
    QMap<QString, QList<std::pair<QString, QList<int>>>> cellsShownWhole{
        {QStringLiteral("partner picker"), {{QStringLiteral("vaSpread1"), {1, 5, 9}}}},
        {QStringLiteral("delivery slip list"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 5, 7, 8, 10, 11, 15, 16}}}},
        {QStringLiteral("card log viewer"), {{QStringLiteral("vaSpread1"), {1, 4, 7}}}},
        {QStringLiteral("saved-closing load"), {{QStringLiteral("vaSpread1"), {1, 2, 3}}}},
        {QStringLiteral("held-sales list"), {{QStringLiteral("vaSpread1"), {1, 2, 5}}, {QStringLiteral("vaSpread2"), {1, 5, 6, 7, 8}}}},
        {QStringLiteral("fast reprint"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14}}}},
        {QStringLiteral("delivery-chit list"), {{QStringLiteral("vaSpread1"), {1, 2, 3}}}},
        {QStringLiteral("sales inquiry"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 5, 6, 7, 8}}}},
        {QStringLiteral("totals inquiry"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}}}},
        {QStringLiteral("customer code look-up"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 4, 5, 6, 7, 8, 10}}}},
        // Names of several words whole; the address gives way first.
        {QStringLiteral("customer list"), {{QStringLiteral("vaSpread1"), {1, 2, 3, 4, 5, 6, 8}}}},
        // Twenty-one columns: the two longest names give way, every figure and short text shows whole.
        {QStringLiteral("goods look-up"), {{QStringLiteral("vaSpread1"), {1, 4, 5, 7, 9, 11, 15, 16, 18, 19, 20}}}}};

    void fillShop()
    {
        setWorkDate(QDate::currentDate());
        freshTables(conn);
        gsLogID = QStringLiteral("1001");
        gcLogPsnKey = Currency(1);
        gcLogPsnNo = Currency(1001);
        giSetPosNo = 1;
        insert(QStringLiteral("PsnCode"), {{"PcdKey", cur(1)}, {"PcdNo", cur(1001)}, {"PcdName", QStringLiteral("김민지")}});
        // Partners with the longest number and name the columns take.
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(1)}, {"TcdNo", cur(123)}, {"TcdName", QStringLiteral("동네슈퍼")}, {"TcdIO", 1},
                                           {"TcdSel2", 4}, {"TcdPsnKey", cur(1)}, {"TcdPsn", QStringLiteral("홍길동")},
                                           {"TcdUpjong", QStringLiteral("소매")}});
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(2)}, {"TcdNo", cur(qint64(1234567890))}, {"TcdIO", 0},
                                           {"TcdName", QStringLiteral("한국식품유통주식회사본점")}, {"TcdSel2", 7},
                                           {"TcdPsnKey", cur(1)}, {"TcdPsn", QStringLiteral("남궁민수")}, {"TcdUpjong", QStringLiteral("도매")}});
        // Delivery slips of the day, every column filled.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString dlv = gsMonTableName(QString(), QStringLiteral("DlvChit"), giYyMm(giWorkYear, giWorkMon));
        for (int no : {1, 2})
            insert(dlv, {{"DlvYear", int(giWorkYear)}, {"DlvMon", int(giWorkMon)}, {"DlvDay", int(giWorkDay)}, {"DlvDate", today},
                         {"DlvNo", no}, {"DlvPosNo", 1}, {"DlvPsnKey", cur(1)}, {"DlvBdlKey", cur(100234)}, {"DlvCstKey", cur(5)},
                         {"DlvHab", cur(1234500)}, {"DlvName", QStringLiteral("남궁민수")}, {"DlvTele", QStringLiteral("010-1234-5678")},
                         {"DlvPost", QStringLiteral("04524")}, {"DlvJuso", QStringLiteral("서울특별시 중구 세종대로 110 보크빌딩 1203호")},
                         {"DlvSss5", 5}, {"DlvWrtDate", today}, {"DlvWrtTime", QStringLiteral("235959")}, {"DlvSss1", 0}});
        // A card approval and its request in the card log.
        for (qint16 gbn : {qint16(0), qint16(1)}) {
            CardLogRow r;
            r.ClgDate = today;
            r.ClgTime = QStringLiteral("120000");
            r.ClgPosNo = 1;
            r.ClgChtNo = gbn + 1;
            r.ClgGbn = gbn;
            r.ClgVanGbn = 3;
            r.ClgData = QStringList{QStringLiteral("A941012******1234="), QStringLiteral("1234500")}.join(QChar(28));
            QVERIFY(gAdoPos->execute(r.insertSql()));
        }
        // Held and delivery chits of the day, the dearest line with a long name.
        insert(QStringLiteral("GdsName"), {{"GnaGdsKey", cur(7)}, {"GnaGdsName", QStringLiteral("농심 신라면 멀티팩 오개입 묶음상품")}});
        // Every column of the goods look-up filled: its buying partner, box, unit, tax-free mark and three prices.
        insert(QStringLiteral("GdsCode"), {{"GcdKey", cur(7)}, {"GcdNo", cur(123456)}, {"GcdBarcode", QStringLiteral("8801043014809")},
                                           {"GcdName", QStringLiteral("농심 신라면 멀티팩 오개입 묶음상품")}, {"GcdKyg", QStringLiteral("120g*5")},
                                           {"GcdMeipKey", cur(2)}, {"GcdBoxSu", cur(24)}, {"GcdDanwi", QStringLiteral("BOX")}, {"GcdTax", 1},
                                           {"GcdMech", cur(1234500)}, {"GcdMech2", cur(1234500)}, {"GcdMech3", cur(1234500)}});
        // A customer's name of several words, as a shop writes who the customer is.
        insert(QStringLiteral("CstCode"), {{"CcdKey", cur(5)}, {"CcdNo", cur(1234567)}, {"CcdName", QStringLiteral("남궁민수 보크마트 단골고객")},
                                           {"CcdEMail", QStringLiteral("한국식품유통주식회사")}, {"CcdTel", QStringLiteral("02-1234-5678")},
                                           {"CcdHP", QStringLiteral("010-1234-5678")}, {"CcdBarcode", QStringLiteral("2900012345678")},
                                           {"CcdJuso", QStringLiteral("서울특별시 중구 세종대로 110 보크빌딩 1203호")}, {"CcdSss1", 12},
                                           {"CcdSss5", 0}, {"CcdDegree", 2}});
        // A second customer of the shop's name, so the customer list of a search shows (one found is taken at once).
        insert(QStringLiteral("CstCode"), {{"CcdKey", cur(6)}, {"CcdNo", cur(1234568)}, {"CcdName", QStringLiteral("박서준 보크마트 배달고객")},
                                           {"CcdEMail", QStringLiteral("보크식당")}, {"CcdTel", QStringLiteral("02-1234-5679")},
                                           {"CcdHP", QStringLiteral("010-5173-9064")}, {"CcdBarcode", QStringLiteral("2900012345685")},
                                           {"CcdJuso", QStringLiteral("서울특별시 중구 세종대로 112")}, {"CcdSss1", 12},
                                           {"CcdSss5", 0}, {"CcdDegree", 0}});
        for (const char *head : {"WatChitT", "BdlChit"}) {
            const QString p = QLatin1String(head).startsWith(QLatin1String("Wat")) ? QStringLiteral("Wct") : QStringLiteral("Bct");
            const QString lines = QLatin1String(head).startsWith(QLatin1String("Wat")) ? QStringLiteral("WatGodsT") : QStringLiteral("BdlGods");
            const QString l = p == QLatin1String("Wct") ? QStringLiteral("Wcg") : QStringLiteral("Bcg");
            for (int no : {1, 2}) {
                insert(QLatin1String(head), {{p + "Year", int(giWorkYear)}, {p + "Mon", int(giWorkMon)}, {p + "Day", int(giWorkDay)},
                                             {p + "Date", today}, {p + "ChtNo", no}, {p + "PosNo", 1}, {p + "PsnKey", cur(1)},
                                             {p + "CSTKey", cur(5)}, {p + "Hab", cur(9872000)}, {p + "Wrtdate", today},
                                             {p + "Wrttime", QStringLiteral("235959")}, {p + "Commit", 0}, {p + "Sss2", 0}});
                insert(lines, {{l + "Year", int(giWorkYear)}, {l + "Mon", int(giWorkMon)}, {l + "Day", int(giWorkDay)}, {l + "Date", today},
                               {l + "ChtNo", no}, {l + "SeqNo", 150}, {l + "GdsKey", cur(7)}, {l + "Su", cur(1234)},
                               {l + "Danga", cur(8000)}, {l + "Gum", cur(9872000)}});
            }
        }
        // Stored sales of the day: a return with a partner and a customer, and a sale paid every way; the
        // same open in the terminal's tables for the totals.
        const qint16 yymm = giYyMm(giWorkYear, giWorkMon);
        for (const QString &kind : {QString(), QStringLiteral("T")}) {
            for (int no : {123456, 999999}) {
                const qint64 sign = no == 123456 ? -1 : 1;
                insert(gsMonTableName(QString(), QStringLiteral("PanChit") + kind, yymm),
                       {{"PctYear", int(giWorkYear)}, {"PctMon", int(giWorkMon)}, {"PctDay", int(giWorkDay)}, {"PctDate", today},
                        {"PctChtNo", no}, {"PctPosNo", 1}, {"PctPsnKey", cur(1)}, {"PctTrsKey", cur(2)}, {"PctCSTKey", cur(5)},
                        {"PctHab", cur(sign * 9876500)}, {"PctRGum", cur(sign * 9876500)}, {"PctMoney", cur(sign * 1234500)},
                        {"PctCard", cur(sign * 2345600)}, {"PctOisang", cur(sign * 3456700)}, {"PctCSobi", cur(sign * 2839700)},
                        {"PctWrtTime", no == 123456 ? QStringLiteral("235959") : QStringLiteral("095959")}, {"PctSss2", 9}, {"PctSss3", 0}});
                if (!kind.isEmpty()) continue;
                insert(gsMonTableName(QString(), QStringLiteral("PanGods"), yymm),
                       {{"PcgYear", int(giWorkYear)}, {"PcgMon", int(giWorkMon)}, {"PcgDay", int(giWorkDay)}, {"PcgDate", today},
                        {"PcgChtNo", no}, {"PcgSeqNo", 150}, {"PcgGdsKey", cur(7)}, {"PcgSu", cur(sign * 100)},
                        {"PcgDanga", cur(98765)}, {"PcgGum", cur(sign * 9876500)}, {"PcgTax", 0}});
            }
        }
        // Saved closings of the month.
        for (int no : {1, 2})
            insert(QStringLiteral("TemChit"), {{"TemDate", today}, {"TemTime", QStringLiteral("180000")}, {"TemPsnKey", cur(1)},
                                               {"TemChtNo", no}, {"TemBigo", QStringLiteral("오후 교대 전 마감 저장 (현금 확인함)")}});
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(conn);
        fillShop();
        setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
        frmMain::setScanPort(&scanPort);
        const QStringList size = qEnvironmentVariable("VK_SCREEN", QStringLiteral("1024x768")).split(u'x');
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(size.value(0).toInt(), size.value(1).toInt()));

        openers[QStringLiteral("partner picker")] = [this] { return shown<frmTrsHelp>(level); };
        openers[QStringLiteral("help panel")] = [] {
            auto w = std::make_unique<frmMain>();
            // Sized for the screen as the program's start sizes it.
            w->FitToScreen(QGuiApplication::primaryScreen()->size());
            w->show();
            w->ShowHelpFrame();
            QWidget *panel = w->findChild<QWidget *>(QStringLiteral("fraHelp"));
            return Shown{std::move(w), panel};
        };
        openers[QStringLiteral("delivery slip list")] = [] { return shown<frmDlvList>(); };
        openers[QStringLiteral("card log viewer")] = [] { return shown<frmCardCancel>(); };
        openers[QStringLiteral("copies box, screen print")] = [] {
            std::unique_ptr<QWidget> box(MakeInputBox(QStringLiteral("인쇄매수를 입력하세요 : 1~9"), QStringLiteral("인쇄매수를 입력하세요"), false).release());
            QWidget *root = box.get();
            return Shown{std::move(box), root};
        };
        openers[QStringLiteral("copies box, delivery slip")] = [] {
            std::unique_ptr<QWidget> box(MakeInputBox(QStringLiteral("* 인쇄매수[1,2,3]를 입력하세요 !"), QStringLiteral("인쇄매수"), false).release());
            QWidget *root = box.get();
            return Shown{std::move(box), root};
        };
        openers[QStringLiteral("card settings")] = [] { return shown<frmDeSet>(); };
        openers[QStringLiteral("saved-closing load")] = [] { return shown<frmTemLoad>(); };
        openers[QStringLiteral("held-sales list")] = [] { return shown<frmWait>(); };
        openers[QStringLiteral("fast reprint")] = [] { return shown<frmSpeedPrint>(); };
        openers[QStringLiteral("delivery-chit list")] = [] { return shown<frmBdlChit>(); };
        openers[QStringLiteral("sales inquiry")] = [] { return shown<frmPanSerch>(); };
        openers[QStringLiteral("totals inquiry")] = [] { return shown<frmHabGum>(); };
        openers[QStringLiteral("goods look-up")] = [] {
            // As the sales screen opens it for a typed name.
            gsHelpText = QStringLiteral("신라면");
            giHelpIO = 0;
            gcHelpTrsKey = Currency();
            return shown<GdsHelpFrm>();
        };
        openers[QStringLiteral("customer code look-up")] = [] {
            // As the goods search opens it for a typed name.
            gsHelpText = QStringLiteral("남궁");
            return shown<CstHelpFrm>();
        };
        openers[QStringLiteral("customer list")] = [] {
            // As F2 and a typed "/" search open it when several customers match.
            gsCstSerchSql = gtCstSerchOf(QStringLiteral("/보크마트"));
            return shown<frmCust>();
        };
        openers[QStringLiteral("multi-merchant cancellation")] = [] {
            auto w = std::make_unique<frmCardMultiCancel>();
            // The progress frame as a cancellation shows it.
            w->frmProcess->show();
            for (int k = 0; k <= 4; ++k) {
                w->lblMultiGum[k]->setText(QStringLiteral("-1,234,500"));
                w->lblCmitNo[k]->setText(QStringLiteral("123456789012"));
                w->lblGabu[k]->setText(QStringLiteral("OK"));
            }
            QWidget *root = w.get();
            return Shown{std::move(w), root};
        };
    }
    void cleanupTestCase()
    {
        frmMain::setScanPort(nullptr);
        setMsgBoxHook(nullptr);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void wholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        for (auto it = openers.cbegin(); it != openers.cend(); ++it) QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void wholeOnTheScreen()
    {
        QFETCH(QString, window);
        Shown s = openers.value(window)();
        QWidget *w = s.window.get();
        if (!w->isVisible()) w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Everything inside the screen, and the values the cashier reads in a list whole too.
        const auto faults = [&] {
            QStringList out = faultsOf(w, s.root);
            for (const auto &[grid, cols] : cellsShownWhole.value(window)) {
                auto *g = s.root->findChild<SpreadGrid *>(grid);
                if (!g) out << grid + QStringLiteral(" missing");
                else
                    for (int c : cols)
                        for (int r = 0; r < g->rowCount(); ++r)
                            if (const QString cut = cellCut(g, r, c); !cut.isEmpty()) out << grid + u' ' + cut;
            }
            return out;
        };
        // Columns are fitted once the grid's width has settled (later on a loaded machine).
        QTest::qWait(50);
        QTRY_VERIFY2_WITH_TIMEOUT(faults().isEmpty(), qPrintable(faults().join(u'\n')), 15000);
        if (!qEnvironmentVariable("VK_GRAB_DIR").isEmpty())
            w->grab().save(QDir(qEnvironmentVariable("VK_GRAB_DIR")).filePath(window + QStringLiteral(".png")));
        // A list that is read shows rows to measure against.
        for (SpreadGrid *g : s.root->findChildren<SpreadGrid *>())
            if (g->isVisibleTo(w) && window != QStringLiteral("multi-merchant cancellation")) QVERIFY2(g->rowCount() > 0, qPrintable(where(g)));
    }

    // The partner picker's number column: six digits with leading zeros, a longer number whole, the buying
    // partner's mark after it, all inside the column.
    void partnerNumbers_data()
    {
        QTest::addColumn<qint64>("no");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "000000";
        QTest::newRow("three digits") << qint64(123) << "000123";
        QTest::newRow("six digits") << qint64(999999) << "999999";
        QTest::newRow("seven digits") << qint64(1234567) << "1234567";
        QTest::newRow("ten digits") << qint64(1234567890) << "1234567890";
    }
    void partnerNumbers()
    {
        QFETCH(qint64, no);
        QFETCH(QString, shown);
        QCOMPARE(gsTrsNoText(Currency(no)), shown);
    }
    // A day of customer sales as a counter has them, no partner and amounts in the tens of thousands: the fast
    // reprint list shows the customer's name of several words whole (the day above, with partners and amounts
    // of millions on every chit, leaves the names less room than they need).
    void customerNameWholeInTheReprintList()
    {
        const QString sales = gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon));
        const QString scale = QStringLiteral("Update %1 Set PctTrsKey=%2, PctHab=PctHab*%3, PctRGum=PctRGum*%3, PctMoney=PctMoney*%3,"
                                             " PctCard=PctCard*%3, PctOisang=PctOisang*%3, PctCSobi=PctCSobi*%3");
        // The day's sales scaled as a restore of data lays them: through the books' door.
        QVERIFY(vktest::restoreRows(gAdoMain, SqlStatement(scale.arg(sales).arg(0).arg(QStringLiteral("0.01")))));
        const auto restore = qScopeGuard([&] { vktest::restoreRows(gAdoMain, SqlStatement(scale.arg(sales).arg(2).arg(100))); });
        frmSpeedPrint w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50);
        QTRY_COMPARE(w.vaSpread1->rowCount(), 2);
        for (int r = 0; r < w.vaSpread1->rowCount(); ++r) {
            QCOMPARE(w.vaSpread1->item(r, 14)->text(), QStringLiteral("남궁민수 보크마트 단골고객"));
            // Whole once the columns are fitted to the settled width.
            QTRY_VERIFY2_WITH_TIMEOUT(cellCut(w.vaSpread1, r, 15).isEmpty(), qPrintable(cellCut(w.vaSpread1, r, 15)), 15000);
        }
    }

    void partnerPickerShowsTheWholeNumber()
    {
        giHelpOrder = 0;
        giHelpIO = 0;
        frmTrsHelp f(level);
        QStringList numbers;
        for (int r = 2; r <= f.vaSpread1->MaxRows(); ++r) numbers << gsSprText(f.vaSpread1, r, 1);
        QCOMPARE(numbers, (QStringList{QStringLiteral("000123"), QStringLiteral("1234567890~")}));
    }
};

// The counter's screen, 1024 x 768 on the offscreen platform. To look at the windows, VK_SCREEN names
// another size ("1280x1024"), QT_QPA_PLATFORM=xcb shows them on a display (Xvfb), and VK_GRAB_DIR keeps a
// picture of each window there.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb"))) {
        const QStringList size = qEnvironmentVariable("VK_SCREEN", QStringLiteral("1024x768")).split(u'x');
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (size.size() != 2 || !f.open(QIODevice::WriteOnly)) return 2;
        f.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "counter", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                    .arg(size[0], size[1])
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    }
    QApplication app(argc, argv);
    TstWindowFit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_window_fit.moc"
