/*
 * Builds the customer's window once from fixed coordinates, then keeps it current by polling:
 * every 500 ms Timer1_Timer copies the sales screen's labels and grid, the chosen customer and the
 * mirror globals into its own widgets. Nothing calls into the window to announce a change, so a
 * new value shows at the next tick. The traffic is not purely one way: a tick also empties the
 * mirror of a closed panel and answers the new-sale flag. Each part of a tick runs inside step(),
 * so an exception in one leaves the others running. The constructor must finish build() and create
 * the timer before Form_Load, which uses both.
 */
#include "devices/frm_display.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QApplication>
#include <QWindow>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "devices/display_mirror.h"
#include "devices/movie.h"
#include "foundation/form_helpers.h"
#include "foundation/hand_off_flags.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "settlement/settlement_state.h" // the loyalty member of the sale: gsOneMoaCode, gcOneMoaPoint, giOneMoaLong

namespace {
// Picked up by Form_Load when it creates its clsMovie, so a later change does not reach a window
// that already exists.
MovieBackend *g_backend = nullptr;

// Positions and sizes in build() are written in twips; the integer division drops any fraction of
// a pixel.
int px(int twips) { return twips / TwipsPerPixel; }

// Takes its rectangle in twips, relative to the parent given. The parent owns the label, so
// nothing here deletes it.
QLabel *label(QWidget *parent, int l, int t, int w, int h, const QString &text, int points = 12, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *x = new QLabel(text, parent);
    x->setGeometry(px(l), px(t), px(w), px(h));
    QFont f = x->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    x->setFont(f);
    x->setAlignment(align);
    return x;
}

// "#,###": thousands separators, empty for 0.
QString amount(Currency c) { return gsGumText(c, 1); }

// A refresh step that fails is passed over.
void step(const std::function<void()> &f)
{
    // Only exceptions derived from std::exception are stopped here. What the step had already
    // changed before the throw stays changed, and the same step is tried again at the next tick.
    try {
        f();
    } catch (const std::exception &) {
    }
}

// The order is tied to payLbl and to the pointer table in Timer1_Timer: caption i, label i and
// amount i must mean the same thing, so a new row has to be added in all three places.
const char *const kPayCaptions[13] = {"합계금액", "받은금액", "현금판매", "신용판매", "사내소비", "외상판매", "자상품권",
                                      "타상품권", "고객점수", "점수금액", "사용점수", "할인금액", "거스름돈"};
// Same order as the text table in cardPanel. The two empty captions, at 9 and 11, belong to the
// name rows that continue the code rows above them.
const char *const kCardCaptions[14] = {"카드번호", "할부개월", "승인금액", "승인번호", "카드명", "승인일자", "승인여부",
                                       "메시지", "발 급 사", "", "매 입 사", "", "가 맹 점", "결과"};
} // namespace

void frmDisplay::setMovieBackend(MovieBackend *backend) { g_backend = backend; }

QString frmDisplay::gsBarcodeGroups(const QString &code)
{
    // Short codes are padded on the left with spaces to 13, and longer ones leave their surplus in
    // the first group. So "12345678" ends in "12 34567 8" after the padding, and the 15 digits
    // "123456789012345" have extra = 2 and become "12345 6789 01234 5".
    const QString s = code.size() >= 13 ? code : QString(13 - code.size(), u' ') + code;
    const int extra = int(s.size()) - 13;
    return s.left(extra + 3) + u' ' + s.mid(extra + 3, 4) + u' ' + s.mid(extra + 7, 5) + u' ' + s.mid(extra + 12, 1);
}

// The mask has a fixed length, so it does not tell how long the hidden part is: "010-1234-5678"
// becomes "010-1" and the asterisks.
QString frmDisplay::gsMaskContact(const QString &text) { return text.left(5).trimmed() + QStringLiteral(" ********** "); }

frmDisplay::frmDisplay(const SalesScreenView &sales, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_sales(sales)
{
    setObjectName(QStringLiteral("frmDisplay"));
    setWindowTitle(QStringLiteral("고객용 화면"));
    // Together with the window flag and the focus policy this keeps showing the window from taking
    // the keyboard from the cashier; the handler below covers platforms that hand it over all the
    // same.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The customer's screen never keeps the keyboard: a platform that hands it over when the window or the
    // movie's own window shows gets it given back to the cashier's window in front.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        // Acts only when focus went to this window or to a window nested in it, such as one the
        // movie player makes. A null window means that no window of the program has the focus, and
        // then nothing is taken back.
        QWindow *own = windowHandle();
        if (!now || !own || (now != own && !own->isAncestorOf(now))) return;
        // Put off until the event loop runs again, so that activation is not changed from inside
        // the focus change being reported. With this object as context, the call is dropped if the
        // display is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // An open modal dialog comes before the parent's window, since it blocks input to the
            // windows behind it and the cashier is working in it.
            QWidget *back = QApplication::activeModalWidget();
            if (!back && parentWidget()) back = parentWidget()->window();
            if (back && back->isVisible()) back->activateWindow();
        });
    });
    build();
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmDisplay::Timer1_Timer);
    Form_Load();
}

// The movie is not a Qt child of the window and must be deleted by hand. This body runs before
// QWidget destroys the children, so Picture1 still exists while the movie goes.
frmDisplay::~frmDisplay() { delete m_movie; }

void frmDisplay::build()
{
    setStyleSheet(QStringLiteral("frmDisplay { background-color: #F0F0F0; }"));
    // All widgets sit on this one fixed-size area, so a larger monitor leaves empty space to the
    // right and below rather than stretching the layout.
    auto *area = new QWidget(this); // the design area, top left of the monitor
    area->setGeometry(0, 0, px(15345), px(11535));

    const char *const caps[] = {"고객번호:", "고 객 명 :", "바 코 드 :", "전화번호:", "핸 드 폰 :", "주     소 :"};
    QLabel **vals[] = {&lblCcdNo, &lblCcdName, &lblCcdBarcode, &lblCcdTele, &lblCcdHp, &lblCcdJuso};
    for (int i = 0; i < 6; ++i) {
        label(area, 450, 510 + i * 390, 1300, 330, QString::fromUtf8(caps[i]), 12, true);
        *vals[i] = label(area, 1770, 510 + i * 390, 3300, 330, QString(), 12);
    }
    lblCcdJuso2 = label(area, 1770, 510 + 6 * 390, 3300, 330, QString(), 12);
    // The amount pair and the points pair occupy the same row; Form_Load leaves just one of them
    // visible.
    lblCcdKemraTit = label(area, 450, 510 + 7 * 390, 1300, 330, QStringLiteral("현재금액:"), 12, true);
    lblCcdJumsuTit = label(area, 450, 510 + 7 * 390, 1300, 330, QStringLiteral("현재점수:"), 12, true);
    lblCcdKemra = label(area, 1770, 510 + 7 * 390, 2000, 330, QString(), 12);
    lblCcdJumsu = label(area, 1770, 510 + 7 * 390, 2000, 330, QString(), 12);
    label(area, 450, 510 + 8 * 390, 1300, 330, QStringLiteral("최종판매:"), 12, true);
    lblCcdLpDate = label(area, 1770, 510 + 8 * 390, 2000, 330, QString(), 12);
    lblCcdDegree = label(area, 3720, 510, 1300, 330, QString(), 12, true);

    Picture1 = new QWidget(area);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(630), px(4380), px(4305), px(3945));
    Picture1->setStyleSheet(QStringLiteral("background-color: black;"));
    Picture1->setAttribute(Qt::WA_StyledBackground);

    lblOneMoa = label(area, 540, 8595, 4515, 300, QStringLiteral(" "), 12, true);
    // Slot 0 stays null so that the index equals the number in the PosPrnMsg setting read at each
    // tick.
    for (int i = 1; i <= 5; ++i) lblMsg[i] = label(area, 540, 8955 + (i - 1) * 345, 4515, 255, QStringLiteral("메시지%1").arg(i), 10);

    lblNow2 = label(area, 5580, 540, 3000, 400, QString(), 16, true);
    lblTime2 = label(area, 13410, 540, 1800, 400, QString(), 16, true);
    vaSpread1 = new SpreadGrid(area);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGeometry(px(5580), px(1440), px(9015), px(6090));
    vaSpread1->setMaxCols(4);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("상품명"), QStringLiteral("수량"), QStringLiteral("단가"), QStringLiteral("금액")});
    vaSpread1->setFocusPolicy(Qt::NoFocus);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionMode(QAbstractItemView::NoSelection);
    // Qt counts columns from 0 here, while SetSprText and gsSprText count from 1. The goods name,
    // column 0, takes the width the three fixed columns leave.
    for (int c = 1; c < 4; ++c) vaSpread1->setColumnWidth(c, 95);
    vaSpread1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    const char *const totals[] = {"합계금액 : ", "받은금액 : ", "거스름돈 :"};
    QLabel **amounts[] = {&lblHabGum, &lblRGum, &lblCGum};
    for (int i = 0; i < 3; ++i) {
        label(area, 5610, 7770 + i * 975, 4000, 900, QString::fromUtf8(totals[i]), 30, true);
        *amounts[i] = label(area, 9600, 7770 + i * 975, 5000, 900, QString(), 33, true, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *banner = label(area, 0, 11100, 15330, 405, QStringLiteral("VokKemra POS  ·  고객님 감사합니다"), 11, false, Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background-color: #000080; color: white;"));

    // Panels start hidden and are opened by the timer. They are created after the grid and the
    // totals and so lie on top of them; the filled background keeps the sale underneath from
    // showing through.
    auto panel = [area](int l, int t, int w, int h) {
        auto *f = new QFrame(area);
        f->setGeometry(px(l), px(t), px(w), px(h));
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        f->hide();
        return f;
    };
    fraCash = panel(5610, 270, 8985, 10485);
    for (int i = 0; i < 13; ++i) {
        label(fraCash, 300, 300 + i * 780, 2400, 600, QString::fromUtf8(kPayCaptions[i]), 20, true);
        payLbl[i] = label(fraCash, 3000, 300 + i * 780, 5500, 600, QString(), 22, true, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Both card panels get the same place and rows and differ only in the mirror that feeds them.
    // If both are open, the cancellation panel covers the other because it is created later.
    for (auto [frame, lbls] : {std::pair{&fraCard, cardLbl}, std::pair{&fraCard2, card2Lbl}}) {
        *frame = panel(5610, 270, 8745, 10485);
        for (int i = 0; i < 14; ++i) {
            label(*frame, 300, 300 + i * 720, 2000, 560, QString::fromUtf8(kCardCaptions[i]), 16, true);
            lbls[i] = label(*frame, 2500, 300 + i * 720, 6000, 560, QString(), 16);
        }
    }
    fraMoney = panel(5640, 240, 5985, 7515);
    const char *const moneyCaps[] = {"입력번호:", "승인금액:", "승인번호:", "승인일자:"};
    QLabel **moneyVals[] = {&txti_Card, &txti_Gum, &txti_No, &txti_Date};
    for (int i = 0; i < 4; ++i) {
        label(fraMoney, 300, 400 + i * 900, 1800, 700, QString::fromUtf8(moneyCaps[i]), 18, true);
        *moneyVals[i] = label(fraMoney, 2200, 400 + i * 900, 3500, 700, QString(), 18);
    }
    chkSaup = new QCheckBox(QStringLiteral("사업자"), fraMoney);
    chkSaup->setGeometry(px(300), px(400 + 4 * 900), px(3000), px(500));
    chkSaup->setFocusPolicy(Qt::NoFocus);
    // Created last so that the signature request lies above any payment or card panel that is open
    // at the same time.
    SignPleaseFme = panel(6060, 4920, 7815, 4095);
    SignPleaseFme->setStyleSheet(QStringLiteral("QFrame { background-color: #FFFFC0; }"));
    label(SignPleaseFme, 0, 0, 7815, 4095, QStringLiteral("서명 부탁드려요 ^^*"), 40, true, Qt::AlignCenter);
}

void frmDisplay::Form_Load()
{
    show();
    m_movie = new clsMovie(g_backend);
    m_movie->setWindow(Picture1);
    // Guarded separately so that a movie that cannot be started does not keep the timer below from
    // starting.
    step([this] {
        m_movie->setFileName(ProgramFolder::file(QStringLiteral("VOK.avi")));
        m_movie->Play();
        LogMovieFailure();
    });
    // Read once at load, so a changed setting takes effect with the next window made. Non-zero
    // shows the points pair, zero the amount pair.
    const bool points = glRegInt(QStringLiteral("PosCstPanPrt")) != 0;
    lblCcdKemraTit->setVisible(!points);
    lblCcdKemra->setVisible(!points);
    lblCcdJumsuTit->setVisible(points);
    lblCcdJumsu->setVisible(points);
    // The first refresh comes one interval later; until then the copied fields are blank.
    Timer1->start();
}

// The display goes on without the movie; why it does not play goes to the text log, once for each reason.
void frmDisplay::LogMovieFailure()
{
    // Called at every tick, so without the comparison a lasting failure would add two lines a
    // second to the log. Just the last reason written is kept: the same failure returning after a
    // good spell is not logged again, but reasons A, B, A give three lines.
    const QString why = m_movie->Failure();
    if (why.isEmpty() || why == m_loggedFailure) return;
    m_loggedFailure = why;
    WriteTextLog(0, QStringLiteral("광고 동영상 재생 불가 ") + QFileInfo(m_movie->FileName()).fileName() + u' ' + why);
}

// Must run on the GUI thread, as it reads and writes widgets directly. The order matters in
// places: the grid is copied before it is scrolled, and the totals are shown before the new-sale
// step clears their sources.
void frmDisplay::Timer1_Timer()
{
    step([this] {
        // A null pointer in the view skips that field. The check cannot detect a deleted widget,
        // so the sales screen's widgets have to outlive this window or its timer.
        if (m_sales.lblNow) lblNow2->setText(m_sales.lblNow->text().trimmed());
        if (m_sales.lblTime) lblTime2->setText(m_sales.lblTime->text().trimmed());
    });
    step([this] {
        SpreadGrid *g = m_sales.vaSpread1;
        if (!g) return;
        const int rows = g->MaxRows();
        // Following the source's row count also removes lines that have disappeared from the sale.
        vaSpread1->setMaxRows(rows);
        for (int r = 1; r <= rows; ++r) {
            SetSprText(vaSpread1, r, 1, gsSprText(g, r, 2));
            for (int c = 2; c <= 4; ++c) {
                // The copy is shifted by one column: source columns 2 to 5 land in 1 to 4, and
                // source column 1 is not shown. A zero becomes a blank cell, so unused rows look
                // empty.
                const Currency v = gcVal(gsSprText(g, r, c + 1));
                SetSprText(vaSpread1, r, c, v.isZero() ? QString() : gsCyText(v, 0));
            }
        }
    });
    step([this] {
        int row = 0;
        // Looks for the first row without a goods name, within the first 150, to find where the
        // sale ends. With four lines entered, row is 5, and Qt's zero-based index 4 is scrolled
        // into view, bringing the latest line with it.
        for (int r = 1; r <= qMin(150, vaSpread1->MaxRows()); ++r)
            if (gsSprText(vaSpread1, r, 1).isEmpty()) {
                row = r;
                break;
            }
        if (row == 0) {
            vaSpread1->scrollToTop();
        } else {
            vaSpread1->setCurrentCell(row - 1, 0);
            vaSpread1->scrollTo(vaSpread1->model()->index(row - 1, 0));
        }
    });
    step([this] {
        lblHabGum->setText(gsGumText(gcDispHabGum, 0));
        lblRGum->setText(gsGumText(gcDispRGum, 0));
        // The points amount is taken off at display time, so the mirror keeps the full change:
        // 5000 change with 1200 in points shows 3800.
        lblCGum->setText(gsGumText(gcDispReGum - gcDispCustGum, 0));
    });
    step([this] {
        const CstCodeRow &c = gtCstCode;
        // A zero key means that no customer is chosen; clearing every field removes the previous
        // customer's details from public view.
        if (c.CcdKey.isZero()) {
            for (QLabel *l : {lblCcdNo, lblCcdName, lblCcdDegree, lblCcdBarcode, lblCcdTele, lblCcdHp, lblCcdJuso,
                              lblCcdJuso2, lblCcdKemra, lblCcdJumsu, lblCcdLpDate})
                l->clear();
            return;
        }
        lblCcdNo->setText(gsCyText(c.CcdNo, 0));
        lblCcdName->setText(c.CcdName);
        static const char *const grades[] = {"", "우대고객", "특별고객", "우수고객", "VIP고객"};
        // The range test guards the array index; a grade outside 1 to 4 leaves the label empty.
        lblCcdDegree->setText(c.CcdDegree >= 1 && c.CcdDegree <= 4 ? QString::fromUtf8(grades[c.CcdDegree]) : QString());
        lblCcdBarcode->setText(gsBarcodeGroups(c.CcdBarcode));
        const std::pair<QLabel *, QString> contacts[] = {{lblCcdTele, c.CcdTel}, {lblCcdHp, c.CcdHp}, {lblCcdJuso, c.CcdJuso}};
        for (const auto &[l, v] : contacts) {
            if (giCstDisplayNot == 0) l->setText(v);
            else if (!v.trimmed().isEmpty()) l->setText(gsMaskContact(v));
        }
        lblCcdKemra->setText(amount(c.CcdKemra));
        lblCcdJumsu->setText(amount(c.CcdJumsu));
        // Expects yyyymmdd text and cuts it by position into yyyy.mm.dd.
        const QString d = c.CcdLpdate;
        lblCcdLpDate->setText(d.isEmpty() ? QString() : d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2));
    });
    step([this] {
        for (int i = 1; i <= 5; ++i) lblMsg[i]->setText(gsRegChar(QStringLiteral("PosPrnMsg%1").arg(i)));
    });
    step([this] {
        // The loop is made by polling, so the restart can come up to one tick after the end of the
        // video.
        if (m_movie->Position() == m_movie->Duration()) {
            m_movie->setPosition(0);
            m_movie->Play();
        }
        LogMovieFailure();
    });
    step([this] {
        DispPay &p = gtDispPay;
        // Must list the fields in the order of kPayCaptions, since the same index picks caption,
        // label and amount.
        Currency *f[13] = {&p.lblHabGum, &p.lblRGum, &p.txtPayGum, &p.txtCard, &p.txtCSobi, &p.txtOisang, &p.txtJaSangPum,
                           &p.txtTaSangPum, &p.txtCustJum, &p.lblUseCustGum, &p.lblUseCustJum, &p.lblDcGum, &p.lblReGum};
        if (giDispPay == 1) {
            for (int i = 0; i < 13; ++i) payLbl[i]->setText(amount(*f[i]));
            fraCash->show();
        } else {
            // Runs at every tick while the flag is not 1, so the next payment starts from empty
            // amounts. A screen that fills the mirror must therefore have its flag set to 1 before
            // the next tick, or its values are wiped.
            p = DispPay();
            fraCash->hide();
        }
    });
    // Shared by approval and cancellation. The mirror comes by reference because closing the panel
    // has to empty the global itself, so that card details do not linger after the screen has
    // gone.
    auto cardPanel = [](qint16 on, DispCard &d, QFrame *frame, QLabel **lbls) {
        if (on == 1) {
            const QString t[14] = {d.txtiCard, d.txtiHalbu, amount(d.txtiGum), d.txtiNo, d.lblCardName, d.txtiDate, d.lblGabu,
                                   d.lblMsg2, d.lblBalCode, d.lblBalName, d.lblMeipCode, d.lblMeipName, d.lblGaM, d.lblResult};
            for (int i = 0; i < 14; ++i) lbls[i]->setText(t[i]);
            frame->show();
        } else {
            d = DispCard();
            frame->hide();
        }
    };
    step([&] { cardPanel(giDispCard, gtDispCard, fraCard, cardLbl); });
    step([&] { cardPanel(giDispCardCancel, gtDispCardCancel, fraCard2, card2Lbl); });
    step([this] {
        // Follows the same rule as the card panels: shown while the flag is 1, otherwise hidden
        // and its mirror emptied.
        DispMoney &m = gtDispMoney;
        if (giMoneyChkFromPay == 1) {
            txti_Card->setText(m.txtiCard);
            txti_Gum->setText(amount(m.txtiGum));
            txti_No->setText(m.txtiNo);
            txti_Date->setText(m.txtiDate);
            chkSaup->setChecked(m.chkSaup != 0);
            fraMoney->show();
        } else {
            m = DispMoney();
            chkSaup->setChecked(false);
            fraMoney->hide();
        }
    });
    step([] {
        if (giDispNewSale != 1) return;
        // Saved before the flag is reset: if saving throws, giDispNewSale stays 1 and the whole
        // step is tried again at the next tick.
        SaveHandOffFlags({{QStringLiteral("giSetWavStart"), QStringLiteral("1")}, {QStringLiteral("giSetWavCard"), QStringLiteral("1")}});
        // The total is left alone because it already belongs to the new sale. The totals step ran
        // earlier in this tick, so the old received amount and change stay on screen until the
        // next one.
        gcDispRGum = gcDispReGum = gcDispCustGum = Currency();
        giDispNewSale = 0;
    });
    // Only 1 shows the request; both 0 and the 2 set when the exchange has returned hide it.
    step([this] { SignPleaseFme->setVisible(giDispSignPlease == 1); });
    step([this] {
        QString text = QStringLiteral(" ");
        QString colour = QStringLiteral("black");
        // Without a client code the line stays a single space. With a code but no member only the
        // caption appears, and blue is used just when a member is present and giOneMoaLong is 1.
        if (!gsOneMoaClientCode.isEmpty()) {
            text = QStringLiteral("원모아포인트: ");
            if (!gsOneMoaCode.isEmpty()) {
                text += gsOneMoaName + u' ' + gsGumText(gcOneMoaPoint, 0);
                if (giOneMoaLong == 1) colour = QStringLiteral("blue");
            }
        }
        lblOneMoa->setText(text);
        lblOneMoa->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    });
}
