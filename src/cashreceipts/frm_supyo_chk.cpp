/*
 * A modal window asks the terminal's payment network about a bank cheque and shows the response
 * code and text. Search() checks the required boxes and hands over to SupyoCheckProc(), which
 * picks one network routine by giSetVan. That routine takes a snapshot of the boxes through
 * input(), has a gsSupyo… builder or the library's own argument block carry it, and passes the
 * reply through a gtSupyo… parser to showAnswer(). The routines share the global card counter,
 * server address and terminal settings, and report a failure by a message, an early return or an
 * exception that SupyoCheckProc() turns into a message.
 */
#include "cashreceipts/frm_supyo_chk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "foundation/failure_notice.h"
#include "cards/kftc_exchange.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_links.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "settlement/settlement_state.h"
#include "cashreceipts/frm_money_chk.h"
#include "cashreceipts/supyo_check.h"
#include "foundation/check_digits.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/host_lookup.h"
#include "records/card_log.h"

// Signals are connected before the starting choices are made, so checking opt1 near the end
// already runs its handler and hides the amount row. The event filters go on last because they are
// installed on the children that exist at that moment.
frmSupyoChk::frmSupyoChk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSupyoChk"));
    setWindowTitle(QStringLiteral("수표조회"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog{background-color:rgb(64,64,128);} QLabel,QRadioButton{color:white;}"));
    auto *g = new QGridLayout(this);
    // A maxLen of 0 sets no limit; only the amount box uses it, since its text is reformatted
    // while it is typed.
    auto box = [this](const char *name, int maxLen) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        if (maxLen > 0) e->setMaxLength(maxLen);
        return e;
    };
    txtSuNo = box("txtSuNo", 8);
    txtBnkCode = box("txtBnkCode", 2);
    txtJiCode = box("txtJiCode", 4);
    txtGNo = box("txtGNo", 14);
    txtBalDate = box("txtBalDate", 8);
    txtSuGum = box("txtSuGum", 0);
    int r = 0;
    auto *title = new QLabel(QStringLiteral("수표조회"), this);
    title->setStyleSheet(QStringLiteral("font:bold 16pt;"));
    g->addWidget(title, r++, 0, 1, 4);
    opt1 = new QRadioButton(QStringLiteral("자기앞수표"), this);
    opt2 = new QRadioButton(QStringLiteral("가계수표"), this);
    opt1->setObjectName(QStringLiteral("opt1"));
    opt2->setObjectName(QStringLiteral("opt2"));
    auto *kind = new QButtonGroup(this);
    kind->addButton(opt1);
    kind->addButton(opt2);
    g->addWidget(opt1, r, 0, 1, 2); g->addWidget(opt2, r++, 2, 1, 2);
    Label14 = new QLabel(QStringLiteral("수표금액:"), this);
    g->addWidget(Label14, r, 0); g->addWidget(txtSuGum, r++, 1, 1, 3);
    // Captures r by reference and moves it on by one, so the calls must stay in screen order
    // between the other addWidget lines.
    auto row = [&](const QString &label, QLineEdit *e, QLabel *hint) {
        g->addWidget(new QLabel(label, this), r, 0);
        g->addWidget(e, r, 1, 1, 2);
        g->addWidget(hint, r++, 3);
    };
    row(QStringLiteral("수표번호:"), txtSuNo, new QLabel(QStringLiteral("8"), this));
    row(QStringLiteral("은행코드:"), txtBnkCode, new QLabel(QStringLiteral("2"), this));
    row(QStringLiteral("지점코드:"), txtJiCode, new QLabel(QStringLiteral("4"), this));
    Label13 = new QLabel(QStringLiteral("14"), this);
    row(QStringLiteral("계좌번호:"), txtGNo, Label13);
    row(QStringLiteral("발행일자:"), txtBalDate, new QLabel(QStringLiteral("6 (YYMMDD)"), this));
    opt10 = new QRadioButton(QStringLiteral("10만원"), this);
    opt20 = new QRadioButton(QStringLiteral("30만원"), this);
    opt30 = new QRadioButton(QStringLiteral("50만원"), this);
    opt40 = new QRadioButton(QStringLiteral("100만원"), this);
    auto *face = new QButtonGroup(this);
    auto *faces = new QHBoxLayout;
    for (QRadioButton *o : {opt10, opt20, opt30, opt40}) {
        face->addButton(o);
        faces->addWidget(o);
    }
    g->addWidget(new QLabel(QStringLiteral("권종코드:"), this), r, 0); g->addLayout(faces, r++, 1, 1, 3);
    lblMsg1 = new QLabel(this);
    lblMsg2 = new QLabel(this);
    lblMsg1->setObjectName(QStringLiteral("lblMsg1"));
    lblMsg2->setObjectName(QStringLiteral("lblMsg2"));
    for (QLabel *l : {lblMsg1, lblMsg2}) l->setStyleSheet(QStringLiteral("background:white;color:black;"));
    g->addWidget(new QLabel(QStringLiteral("응답코드"), this), r, 0); g->addWidget(lblMsg1, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("응답내용"), this), r, 0); g->addWidget(lblMsg2, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("*.가계수표조회시 계좌번호입력 필수.\n*.자기앞수표조회시 은행코드 11,07,16일경우 계좌번호필수"), this), r++, 0, 1, 4);
    fraJuminChk = new QFrame(this);
    auto *fj = new QHBoxLayout(fraJuminChk);
    fj->addWidget(new QLabel(QStringLiteral("주민번호입력후 엔터키를 치세요!!"), fraJuminChk));
    txtJuminNo = new QLineEdit(fraJuminChk);
    txtJuminNo->setObjectName(QStringLiteral("txtJuminNo"));
    fj->addWidget(txtJuminNo);
    cmdJuminChk = new QPushButton(QStringLiteral("주민번호체크(F1)"), fraJuminChk);
    fj->addWidget(cmdJuminChk);
    g->addWidget(fraJuminChk, r++, 0, 1, 4);
    fraJuminChk->hide();
    cmdJumin = new QPushButton(QStringLiteral("주민번호"), this);
    cmdSerch = new QPushButton(QStringLiteral("조  회"), this);
    cmdExit = new QPushButton(QStringLiteral("닫  기"), this);
    for (QPushButton *b : {cmdJumin, cmdSerch, cmdExit, cmdJuminChk}) {
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color:white;"));
    }
    g->addWidget(cmdJumin, r, 0); g->addWidget(cmdSerch, r, 1, 1, 2); g->addWidget(cmdExit, r++, 3);

    // setText() fires textChanged again. The second pass finds text that is already digits only
    // and stops there, so pasting "12-34" ends as "1234" after one rewrite.
    for (QLineEdit *e : {txtSuNo, txtBnkCode, txtJiCode, txtGNo, txtBalDate})
        connect(e, &QLineEdit::textChanged, this, [e] {
            if (e->text().isEmpty()) return;
            const QString d = gsDigitsOnly(e->text(), 0);
            if (d != e->text()) e->setText(d);
        });
    // The box is rewritten only when its formatted form differs from what it shows; that
    // comparison ends the recursion setText() starts. The cursor goes to the end so the next digit
    // is appended.
    connect(txtSuGum, &QLineEdit::textChanged, this, [this] {
        const QString shown = gsGumText(gcTextToGum(txtSuGum->text()), 0);
        if (shown == txtSuGum->text()) return;
        txtSuGum->setText(shown);
        txtSuGum->setCursorPosition(shown.size());
    });
    // The two kinds share an exclusive button group, so opt1 going off means opt2 came on. Only
    // then is the amount row shown and given the keyboard.
    connect(opt1, &QRadioButton::toggled, this, [this](bool on) {
        // The amount row changes the window's height, never its place on the screen.
        const QPoint place = pos();
        txtSuGum->setVisible(!on);
        Label14->setVisible(!on);
        // While the constructor runs the window is not yet visible and has no place to keep. Later
        // the layout is activated at once, so that the move comes after the new size has been
        // worked out and not before it.
        if (isVisible()) {
            layout()->activate();
            move(place);
        }
        if (!on) txtSuGum->setFocus();
    });
    connect(cmdJumin, &QPushButton::clicked, this, [this] { toggleJumin(); });
    connect(cmdJuminChk, &QPushButton::clicked, this, [this] { toggleJumin(); });
    connect(cmdSerch, &QPushButton::clicked, this, [this] { Search(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });

    if (giSetVan == 1 && giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        pad.setProperty(3, pad.property(4));
        pad.setProperty(37, 2);
    }
    opt1->setChecked(true);
    txtSuGum->hide();
    Label14->hide();
    opt10->setChecked(true);
    if (giSetVan == 5) Label13->setText(QStringLiteral("06"));

    // The filter sits on the dialog and on every child, so Escape, F1 and F2 work wherever the
    // keyboard is. A widget created after this loop would need its own installEventFilter().
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    gAttachMoneyEntry(txtSuGum, moneyentry::requestAmount(true), this);
}

// Centring waits for the show event because the window's size, and so rect().center(), is settled
// by then.
void frmSupyoChk::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    if (QScreen *s = screen()) move(s->geometry().center() - rect().center());
    txtSuNo->setFocus();
}

// Serves both buttons and F1. Hiding the frame does not clear txtJuminNo, so a number typed
// earlier is there again when the frame reopens.
void frmSupyoChk::toggleJumin()
{
    if (fraJuminChk->isVisible()) {
        fraJuminChk->hide();
        return;
    }
    fraJuminChk->show();
    txtJuminNo->setFocus();
}

// True means only that the inquiry was run; a network error or a refused cheque also gives true.
// False means a required box was empty and nothing was sent.
bool frmSupyoChk::Search()
{
    struct Need {
        QLineEdit *box;
        QString message;
        bool required;
    };
    const QString bank = txtBnkCode->text().trimmed();
    // The account number is required for opt2, and for opt1 only with three bank codes. With opt1
    // and bank "11" an empty txtGNo stops the search; with bank "20" it passes.
    const bool accountNeeded = opt2->isChecked() || bank == QStringLiteral("07") || bank == QStringLiteral("11") || bank == QStringLiteral("16");
    const Need needs[] = {
        {txtSuNo, QStringLiteral("수표번호가 입력되지 않았습니다."), true},
        {txtBnkCode, QStringLiteral("은행코드가 입력되지 않았습니다."), true},
        {txtJiCode, QStringLiteral("지점코드가 입력되지 않았습니다."), true},
        {txtGNo, QStringLiteral("계좌번호가 입력되지 않았습니다."), accountNeeded},
    };
    // Stops at the first empty box, in screen order, so the cashier sees one message at a time and
    // the keyboard lands on the box to fill.
    for (const Need &n : needs) {
        if (n.required && n.box->text().trimmed().isEmpty()) {
            MsgBox(n.message, vbInformation, QStringLiteral("필수항목 입력오류"));
            n.box->setFocus();
            return false;
        }
    }
    SupyoCheckProc();
    return true;
}

// Override cursors stack in Qt, so each call with true must be matched by exactly one with false,
// or the wait cursor stays.
void frmSupyoChk::setBusy(bool busy)
{
    for (QLineEdit *e : {txtSuNo, txtBnkCode, txtJiCode, txtGNo, txtBalDate, txtSuGum}) e->setEnabled(!busy);
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// Copies the boxes and settings as they are at the call, including the counter gcSetCdCount.
// Whether a routine steps the counter before or after this call therefore matters.
SupyoInput frmSupyoChk::input() const
{
    SupyoInput in;
    in.suNo = txtSuNo->text().trimmed();
    in.bnkCode = txtBnkCode->text().trimmed();
    in.jiCode = txtJiCode->text().trimmed();
    in.gNo = txtGNo->text().trimmed();
    in.balDate = txtBalDate->text().trimmed();
    in.personal = opt2->isChecked();
    // One index drives both the kind code and the face value, so the list below must keep the
    // order of the radio buttons. opt30 gives 2, hence kind code "15" and "500000"; with none of
    // the first three checked it is 3, hence "16" and "1000000".
    const int face = opt10->isChecked() ? 0 : opt20->isChecked() ? 1 : opt30->isChecked() ? 2 : 3;
    in.kindCode = QString::number(13 + face);
    in.faceAmount = QStringList{QStringLiteral("100000"), QStringLiteral("300000"), QStringLiteral("500000"), QStringLiteral("1000000")}[face];
    // Filled whichever kind is chosen; in.personal is what tells the two kinds apart.
    in.typedAmount = gsCyText(gcTextToGum(txtSuGum->text()), 0);
    in.danId = gsSetDanId;
    in.counter = gcSetCdCount;
    in.kiccIdent = gsKiccIdentText();
    return in;
}

// A label whose flag is off keeps the text it had, so a parser can answer with one line and leave
// the other alone.
void frmSupyoChk::showAnswer(const SupyoAnswer &a)
{
    if (a.writesMsg1) lblMsg1->setText(a.msg1);
    if (a.writesMsg2) lblMsg2->setText(a.msg2);
}

// With the sign pad on, the exchange runs through the pad control; otherwise through the KICC
// library. The two ways have their own request builder and reply parser, which must be used as a
// pair.
void frmSupyoChk::kicc()
{
    const SupyoInput in = input();
    SupyoAnswer a;
    if (giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        pad.setProperty(45, gsSetServerIp);
        pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
        pad.setProperty(55, 0);
        // The request has to be in property 43 before call 49, and the reply is taken from
        // property 44 before call 51. The log reads property 43 back, so it holds what the control
        // was given.
        pad.setProperty(43, gbToCp949(gsSupyoKiccPad(in)));
        LogCardRequest(gsFromCp949(pad.property(43).toByteArray()), kClgDownloadRequest, Currency(), {});
        pad.call(49);
        const QString reply = gsFromCp949(pad.property(44).toByteArray());
        LogCardReply(reply, kClgDownloadReply);
        pad.call(51);
        a = gtSupyoKiccPadAnswer(reply);
    } else {
        const std::optional<QString> text = gsKiccLibSend(gsSupyoKiccLib(in, QTime::currentTime()), 1024, kClgDownloadRequest, Currency(), kClgDownloadReply, {});
        // Without a reply the run ends here: the labels stay as they were and the counter is not
        // stepped.
        if (!text) return;
        a = gtSupyoKiccLibAnswer(*text);
        // Stepped after the exchange, so the request carried the counter as input() read it
        // beforehand.
        CardCounterStep(9999);
    }
    showAnswer(a);
}

void frmSupyoChk::kftc()
{
    const SupyoInput in = input();
    const QString text = gsSupyoKftcText(in);
    // The log gets the closing 0xFF as a character, while the request gets it as a raw byte after
    // the CP949 conversion, which keeps it out of the conversion.
    LogCardRequest(text + QChar(0xFF), kClgDownloadRequest, Currency(), {});
    // The library finds the end of the request at a zero byte.
    const QByteArray request = gbToCp949(text) + char(0xFF) + char(0);
    // The library writes from the reply area's second byte; the first stays zero.
    QByteArray area(2048, '\0');
    const qint32 code = kftcPosLib().KFTC_POS_TRANS(248, request, area);
    const QString message = KftcReturnMessage(code);
    // The message does not end the run; the reply area is still read, logged and shown.
    if (!message.isEmpty()) MsgBox(message, vbOKOnly, windowTitle());
    while (area.endsWith('\0')) area.chop(1);
    // The leading zero character stands for the untouched first byte, so positions in the text
    // count from the start of the reply area. Trailing zeros are already cut, and at most 1024
    // characters are kept.
    const QString reply = (QString(QChar(0)) + gsFromCp949(area)).left(1024);
    LogCardReply(reply, kClgDownloadReply);
    const SupyoKftcAnswer k = gtSupyoKftcAnswer(reply, gcSetCdCount);
    // The reply can carry a different counter from the terminal's; only when the parser reports
    // that is the terminal's own brought into line.
    if (k.counterMoved) CardCounterResync(k.counter);
    showAnswer(k.answer);
}

void frmSupyoChk::smartro()
{
    const bool pad = giSetSignPad == 1;
    // Today from the clock, not from the short-date text.
    const QString today6 = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    // Comes before the request lambda calls input(), which copies the counter into the request.
    CardCounterStep(999999);
    auto answer = [this](const QByteArray &area, qint32 count) {
        const QString reply = gsBytesToText(area, qint16(count));
        const SupyoAnswer a = gtSupyoSmartroAnswer(reply);
        showAnswer(a);
        LogCardReply(reply, kClgDownloadReply);
    };
    QByteArray area;
    const qint32 count =
        giSmartroSend([&]() -> std::optional<QString> { return gsSupyoSmartro(pad, input(), today6); }, kClgDownloadRequest, Currency(), false, area, {});
    // Only a positive count means bytes to read; at zero or below the labels and the reply log are
    // left alone.
    if (count > 0) answer(area, count);
}

void frmSupyoChk::star()
{
    CardCounterStep(999999);
    const std::optional<QString> replied = gsStarTran(gsSupyoStar(input()), kClgDownloadRequest, Currency(), {});
    // No reply means nothing to parse, so the labels keep their text.
    if (!replied) return;
    const QString &reply = *replied;
    showAnswer(gtSupyoStarAnswer(reply));
    LogCardReply(reply, kClgDownloadReply);
}

// Server and company code are set on the library before the request on every run, so changed
// settings take effect at the next inquiry.
void frmSupyoChk::koces()
{
    const SupyoInput in = input();
    KocesAuthCommLib &lib = kocesAuthCommLib();
    QByteArray ip = gbToCp949(gsSetServerIp);
    lib.SetServerA(ip, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    lib.SetCompCodeA(gbToCp949(gsKocesCompCode()));
    KocesAuthCommLib::BillArgs a;
    a.terminalId = gbToCp949(gsSetDanId);
    a.vendor = gbToCp949(gsKocesProgramName());
    a.type = in.personal ? "5" : "4";
    a.chequeNo = gbToCp949(in.suNo);
    // Bank and branch travel as one field: "11" and "0123" become "110123".
    a.bankBranch = gbToCp949(in.bnkCode + in.jiCode);
    a.kindCode = gbToCp949(in.kindCode);
    a.amount = gbToCp949(in.faceAmount);  // the face value for both kinds
    a.issueDate = gbToCp949(in.balDate);
    a.account = gbToCp949(in.gNo);
    QByteArray block(172, '\0');
    // The four listed codes end the run with their message before the block is read; any other
    // result goes on to the parser.
    switch (lib.BillRequestA(block, a)) {
    case -1: MsgBox(QStringLiteral("수표조회 에러"), vbOKOnly, windowTitle()); return;
    case -2: MsgBox(QStringLiteral("수표조회 시간초과"), vbOKOnly, windowTitle()); return;
    case -4: MsgBox(QStringLiteral("다운로드 후 거래요망"), vbOKOnly, windowTitle()); return;
    case -5: MsgBox(QStringLiteral("터미널ID 불일치"), vbOKOnly, windowTitle()); return;
    default: break;
    }
    showAnswer(gtSupyoKocesAnswer(block));
}

void frmSupyoChk::nice()
{
    CardCounterStep(9999);
    // Cleared first so that signature data left by an earlier transaction cannot reach this
    // request through the builder.
    gsSignData.clear();
    const QString request = gsSupyoNice(input(), gsSignData);
    LogCardRequest(request, kClgDownloadRequest, Currency(), {});
    // The length handed to the library is that of the converted bytes, as a Korean letter is one
    // character but two bytes in CP949.
    const QByteArray bytes = gbToCp949(request);
    QByteArray area(501, '\0');
    const qint32 r = nicePosLib().Pos_Send(gbToCp949(gsSetServerIp), qint32(gcVal(gsSetServerPort).wholeTrunc()), bytes,
                                           qint32(bytes.size()), QByteArray(), 0, area);
    if (r < 0) {
        MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
        return;
    }
    const QString reply = gsFromCp949(area);
    LogCardReply(reply, kClgDownloadReply);
    showAnswer(gtSupyoNiceAnswer(reply));
}

void frmSupyoChk::kis()
{
    CardCounterStep(9999);
    const QString request = gsSupyoKis(input(), giSetPosNo, QDateTime::currentDateTime());
    const QByteArray bytes = gbToCp949(request);
    QByteArray area(253, ' ');
    // Zero is the only result after which the area is read; otherwise the cashier gets the message
    // and the labels stay.
    if (kisvan32Lib().VB_Nacf_approval(bytes, qint32(request.size()), area) != 0) {
        MsgBox(QStringLiteral("수표조회가 정상처리 되지 않았습니다"), vbOKOnly, windowTitle());
        return;
    }
    showAnswer(gtSupyoKisAnswer(gsFromCp949(area)));
}

// An early return inside a network routine still comes back here, so the boxes are enabled again.
// In the catch branches setBusy(false) precedes the message, so it is read without the wait
// cursor. A giSetVan with no case sends nothing.
void frmSupyoChk::SupyoCheckProc()
{
    setBusy(true);
    try {
        switch (giSetVan) {
        case 1: kicc(); break;
        case 2: kftc(); break;
        case 5: smartro(); break;
        case 7: star(); break;
        case 8: koces(); break;
        case 9: nice(); break;
        case 10: kis(); break;
        default: break;
        }
        setBusy(false);
    } catch (const CardRunError &e) {
        setBusy(false);
        MsgBox(gsCardRunFailureText(e), vbCritical, QStringLiteral("수표조회 실패"));
    } catch (const CashBillUnreadable &e) {
        setBusy(false);
        MsgBox(QStringLiteral("오류번호:응답 오류\r\n오류내용:") + gsExceptionCause(e), vbCritical, QStringLiteral("수표조회 실패"));
    }
}

// Returning true swallows the key, which keeps Qt from also moving the focus or pressing a button
// with it. Keys not handled here go on to QDialog.
bool frmSupyoChk::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    switch (k->key()) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F1: toggleJumin(); return true;
    case Qt::Key_F2: Search(); return true;
    default: break;
    }
    const bool next = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Tab;
    const bool up = k->key() == Qt::Key_Up;
    // Handled before the order table, since txtJuminNo is not in it. A number that passes the
    // check closes the window; a wrong one leaves it open.
    if (obj == txtJuminNo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        QString no = txtJuminNo->text();
        if (gbJuminCheck(no)) reject();
        else MsgBox(QStringLiteral("주민번호가 잘못되었습니다."), vbOKOnly, windowTitle());
        return true;
    }
    struct Order {
        QLineEdit *box, *next, *up;
    };
    // Rebuilt at each key press, so the way up from txtSuNo follows the kind chosen now: the
    // amount box with opt2, nowhere with opt1, where that box is hidden. A null next runs the
    // search, so Enter in txtBalDate sends the inquiry; a null up keeps the keyboard in place.
    const Order order[] = {
        {txtSuGum, txtSuNo, nullptr},
        {txtSuNo, txtBnkCode, opt2->isChecked() ? txtSuGum : nullptr},
        {txtBnkCode, txtJiCode, txtSuNo},
        {txtJiCode, txtGNo, txtBnkCode},
        {txtGNo, txtBalDate, txtJiCode},
        {txtBalDate, nullptr, txtGNo},
    };
    for (const Order &o : order) {
        if (obj != o.box) continue;
        if (next) {
            if (o.next) o.next->setFocus();
            else Search();
            return true;
        }
        if (up) {
            if (o.up) o.up->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void ShowSupyoChk()
{
    // The payment network's host is probed first when one is set.
    const QString host = GetPosSetting(QStringLiteral("gsSupyoProbeHost")).trimmed();
    // The conditions run left to right: no host set means no lookup, and a host that resolves
    // means no question. After a failed lookup only 예 opens the window.
    if (!host.isEmpty() && GetIPFromHostName(host) == QStringLiteral("No DNS Entry")
        && MsgBox(QStringLiteral("인터넷이 연결되지 않은것 같습니다."), vbYesNo, QStringLiteral("인터넷연결실패!!")) != vbYes)
        return;
    // A new window for each call, so the boxes start empty and opt1 and opt10 are checked.
    frmSupyoChk f(QApplication::activeWindow());
    f.exec();
}
