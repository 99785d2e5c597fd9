/*
 * Sets up the KFTC terminal in two windows. frmDeSet joins its boxes into one text, sends it with
 * function 240, stores the accepted values in memory and then opens frmGMDown, which sends the
 * merchant request with function 241 and shows the reply. Both go through trans, where a return of
 * 0 is success, and both leave the settings unchanged on failure. The text helpers build, split
 * and mask these messages, so the field order in buildText, gsGMDownText and gsKftcLogText has to
 * stay in step.
 */
#include "cards/kftc_setup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/card_startup.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"

namespace {

const QChar FS(28), END(0xFF);
// One unused byte at index 0 plus 2048 bytes of reply.
constexpr int kReplyBytes = 2049;

// Used by gsKftcSetting when a terminal setting is missing or blank.
const QMap<QString, QString> &kftcDefaults()
{
    static const QMap<QString, QString> d{
        {QStringLiteral("gsKftcUserId"), QStringLiteral("demo77")},
        {QStringLiteral("gsKftcUserPwd"), QStringLiteral("demo77")},
        {QStringLiteral("gsKftcDownPwd"), QStringLiteral("7249")},
        {QStringLiteral("gsKftcHost"), QStringLiteral("van.kftc.or.kr")},
        {QStringLiteral("gsKftcDialNo"), QStringLiteral("01412")},
    };
    return d;
}

QLineEdit *box(QWidget *parent, const char *name, int maxLength, const QString &text = QString())
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    // Set after the text, so a stored value longer than the limit is cut when the window opens.
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// One exchange with the library: the request's bytes, the reply in bytes 1.. of a zeroed buffer.
qint32 trans(qint32 code, const QString &text, QByteArray &buffer)
{
    buffer = QByteArray(kReplyBytes, '\0');
    // The library gets a separate area of 2048 bytes, which is copied back behind byte 0
    // afterwards.
    QByteArray area = buffer.mid(1);
    const qint32 r = kftcPosLib().KFTC_POS_TRANS(code, gbKftcRequestBytes(text), area);
    // Restores the length in case the call changed it; replace() then keeps the buffer at 2049
    // bytes.
    area.resize(kReplyBytes - 1);
    buffer.replace(1, area.size(), area);
    return r;
}

} // namespace

QString gsKftcSetting(const QString &key)
{
    const QString v = GetPosSetting(key).trimmed();
    // A setting of spaces only counts as missing. A key without a default gives an empty string.
    return v.isEmpty() ? kftcDefaults().value(key) : v;
}

// Separators stand between the fields only, and the end mark follows the last one directly: A and
// B give A, byte 28, B, end mark.
QString gsDeSetText(const QStringList &fields) { return fields.join(FS) + END; }

QString gsGMDownText(const QString &productNo, const QString &saupNo, const QString &password)
{
    return QStringList{productNo, saupNo, password}.join(FS) + END;
}

QStringList gsGMDownReply(const QByteArray &buffer)
{
    QByteArray text = buffer;
    // The search starts at 1 because byte 0 of the buffer that trans builds is itself zero; from 0
    // the text would be cut to nothing. With no zero byte found, the whole buffer is used.
    const qsizetype end = text.indexOf('\0', 1);
    if (end > 0) text.truncate(end);
    const QStringList parts = gsFromCp949(text).split(FS);
    // value() gives an empty string for a missing part, so the list has three entries even for a
    // short reply, and frmGMDown::Confirm can index it without a check.
    return {parts.value(0).mid(1), parts.value(1), parts.value(2)};
}

QString gsKftcLogText(const QString &text, qint16 kind)
{
    // The base settings carry the library's user ID and password, the download its password.
    const QList<int> fields = kind == 4 ? QList<int>{4, 5} : kind == 6 ? QList<int>{2} : QList<int>{};
    // Fields count from 0: in the base settings 4 and 5 follow mode, port, speed and address; in
    // the download 2 is the last field. Other kinds have no field to mask.
    QStringList parts = text.split(FS);
    for (int field : fields) {
        // A text with fewer fields is passed over, not indexed beyond its end.
        if (field >= parts.size()) continue;
        // The last field carries the end mark, which is put back so that the logged text keeps its
        // form.
        const bool ended = parts[field].endsWith(END);
        parts[field] = QStringLiteral("****") + (ended ? QString(END) : QString());
    }
    return parts.join(FS);
}

frmDeSet::frmDeSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeSet"));
    setWindowTitle(QStringLiteral("카드기본설정"));
    setModal(true);
    setFont(QFont(QStringLiteral("굴림체"), 12));
    auto *f = new QFormLayout(this);
    // buildText sends the row index of cboMode and cboPort, not the text, so the order of the
    // items is part of the message.
    cboMode = combo(this, "cboMode", {QStringLiteral("0 - TCP/IP"), QStringLiteral("1 - SERIAL"), QStringLiteral("2 - CAT단독")});
    QStringList ports{QStringLiteral("0 - TCP/IP")};
    // The row index equals the port number: row 3 is Com3, and row 0 is TCP/IP.
    for (int i = 1; i <= 8; ++i) ports << QStringLiteral("%1 - Com%1").arg(i);
    cboPort = combo(this, "cboPort", ports);
    cboSet = combo(this, "cboSet", {QStringLiteral("0 - TCP/IP(8002)"), QStringLiteral("1 - Com BaudRate(9600)")});
    // The items only display the two addresses; buildText reads the settings again and picks one
    // by row.
    cboAdr = combo(this, "cboAdr", {QStringLiteral("Tcp/IP(") + gsKftcSetting(QStringLiteral("gsKftcHost")) + u')',
                                    QStringLiteral("Hinet-p(") + gsKftcSetting(QStringLiteral("gsKftcDialNo")) + u')'});
    txtID = box(this, "txtID", 10, gsKftcSetting(QStringLiteral("gsKftcUserId")));
    txtPWD = box(this, "txtPWD", 16, gsKftcSetting(QStringLiteral("gsKftcUserPwd")));
    txtPWD->setEchoMode(QLineEdit::Password);
    txtDanID = box(this, "txtDanID", 16, gsSetDanId);
    txtTax = box(this, "txtTax", 6, QStringLiteral("0000"));
    txtSev = box(this, "txtSev", 6, QStringLiteral("0000"));
    txtReq = box(this, "txtReq", 2, QStringLiteral("20"));
    txtENQ = box(this, "txtENQ", 2, QStringLiteral("03"));
    txtEOT = box(this, "txtEOT", 2, QStringLiteral("05"));
    txtETC = box(this, "txtETC", 14, QString(14, u'0'));
    Label14 = new QLabel(QStringLiteral("*.사인패드 사용시 기타장비-->컴포트+통신속도+0000000 예)10576000000000 (통신속도는 057600으로 셋팅)"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setWordWrap(true);
    // The form's rows do not ask a wrapped label for its height: it keeps the height its lines need.
    Label14->installEventFilter(this);
    cmdOK = new QPushButton(QStringLiteral("기본값설정"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter in a text box is meant to move to the next box, not to press this button.
    cmdOK->setAutoDefault(false);
    f->addRow(QStringLiteral("통신모드"), cboMode);
    f->addRow(QStringLiteral("통신포트"), cboPort);
    f->addRow(QStringLiteral("통신설정"), cboSet);
    f->addRow(QStringLiteral("Address"), cboAdr);
    f->addRow(QStringLiteral("사용자ID"), txtID);
    f->addRow(QStringLiteral("사용자PWD"), txtPWD);
    f->addRow(QStringLiteral("단말기ID"), txtDanID);
    f->addRow(QStringLiteral("세금설정"), txtTax);
    f->addRow(QStringLiteral("봉사료설정"), txtSev);
    f->addRow(QStringLiteral("응답대기"), txtReq);
    f->addRow(QStringLiteral("ENQ대기"), txtENQ);
    f->addRow(QStringLiteral("EOT대기"), txtEOT);
    f->addRow(QStringLiteral("기타장비"), txtETC);
    f->addRow(Label14);
    f->addRow(cmdOK);
    // Only the text boxes get the key handling; the combo boxes keep their own use of the arrow
    // keys.
    for (QLineEdit *e : {txtID, txtPWD, txtDanID, txtTax, txtSev, txtReq, txtENQ, txtEOT, txtETC}) e->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    txtID->setFocus();
}

// The order here is the message format. With the first row chosen in each combo box the text
// starts 0, 0, 8002, host name, followed by the nine text boxes.
QString frmDeSet::buildText() const
{
    const QString host = gsKftcSetting(QStringLiteral("gsKftcHost"));
    const QString address = cboAdr->currentIndex() == 0 ? host : gsKftcSetting(QStringLiteral("gsKftcDialNo"));
    return gsDeSetText({QString::number(cboMode->currentIndex()), QString::number(cboPort->currentIndex()),
                        cboSet->currentIndex() == 0 ? QStringLiteral("8002") : QStringLiteral("9600"), address,
                        txtID->text().trimmed(), txtPWD->text().trimmed(), txtDanID->text().trimmed(),
                        txtTax->text().trimmed(), txtSev->text().trimmed(), txtReq->text().trimmed(),
                        txtENQ->text().trimmed(), txtEOT->text().trimmed(), txtETC->text().trimmed()});
}

bool frmDeSet::Confirm()
{
    const QString text = buildText();
    QByteArray buffer;
    // A refusal returns before any setting is touched, and the window stays open for another try.
    if (trans(240, text, buffer) != 0) return false;
    // Set before frmGMDown is created, because its constructor takes the product number from
    // gsSetDanId.
    gsSetDanId = txtDanID->text();
    gsSetServerIp = gsKftcSetting(QStringLiteral("gsKftcHost"));
    gsSetServerPort = QStringLiteral("8002");
    gsDeSet = text;
    MsgBox(QStringLiteral("기본설정이 완료되었습니다."), vbInformation, QStringLiteral("설정완료"));
    accept();
    // This window is already hidden by accept(), so the next one is given its parent instead.
    frmGMDown down(parentWidget());
    down.exec();
    // True tells that the base settings were taken; the outcome of the download is not included.
    return true;
}

bool frmDeSet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label14 && event->type() == QEvent::Resize) {
        const int need = Label14->heightForWidth(Label14->width());
        // The height only ever grows. Setting it can cause another resize event, and this test
        // stops the two from repeating without end.
        if (need > Label14->minimumHeight()) Label14->setMinimumHeight(need);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // The order in which Enter, Down and Up move the focus; it follows the rows of the form.
    const QList<QWidget *> chain{txtID, txtPWD, txtDanID, txtTax, txtSev, txtReq, txtENQ, txtEOT, txtETC, cmdOK};
    const int at = int(chain.indexOf(static_cast<QWidget *>(watched)));
    // Key presses on Label14 arrive here too, as it shares the filter; they are left to the label.
    if (at < 0) return false;
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        // The last text box is at index 8 and moves to cmdOK at 9. cmdOK itself has no filter
        // installed, so at + 1 stays inside the list.
        chain[at + 1]->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        // On the first box Up moves nowhere, but the key is still used up.
        if (at > 0) chain[at - 1]->setFocus();
        return true;
    }
    return false;
}

frmGMDown::frmGMDown(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGMDown"));
    setWindowTitle(QStringLiteral("가맹점다운로드"));
    setModal(true);
    setFont(QFont(QStringLiteral("굴림체"), 12));
    auto *f = new QFormLayout(this);
    // The boxes start from the values in memory, which after frmDeSet include the terminal ID just
    // accepted.
    txtProNo = box(this, "txtProNo", 10, gsSetDanId);
    txtSaupID = box(this, "txtSaupID", 16, gsSaupNo);
    txtPwd = box(this, "txtPwd", 16, gsKftcSetting(QStringLiteral("gsKftcDownPwd")));
    txtPwd->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("다운로드"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    f->addRow(QStringLiteral("제품번호"), txtProNo);
    f->addRow(QStringLiteral("사업번호"), txtSaupID);
    f->addRow(QStringLiteral("비밀번호"), txtPwd);
    f->addRow(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
}

bool frmGMDown::Confirm()
{
    const QString text = gsGMDownText(txtProNo->text().trimmed(), txtSaupID->text().trimmed(), txtPwd->text().trimmed());
    QByteArray buffer;
    if (trans(241, text, buffer) != 0) {
        // Settings are not changed and the window stays open, so the cashier can correct the boxes
        // and send again.
        MsgBox(QStringLiteral("정상처리가 되지 않았습니다."), vbCritical, QStringLiteral("가맹점다운로드 실패"));
        return false;
    }
    const QStringList r = gsGMDownReply(buffer);
    MsgBox(QStringLiteral("단말기 ID: ") + r[0] + QStringLiteral("\r\n작업키: ") + r[1] + QStringLiteral("\r\n가맹점   ID: ") + r[2],
           vbInformation, QStringLiteral("정상처리 되었습니다."));
    // What is stored comes from the boxes and the request sent; the reply's values are only shown.
    gsSaupNo = txtSaupID->text();
    gsSetDanId = txtProNo->text();
    gsGMDown = text;
    accept();
    return true;
}

void ShowDeSet(QWidget *parent)
{
    frmDeSet f(parent);
    // Returns once the setup is closed; after a successful Confirm that includes the merchant
    // window, which runs inside it.
    f.exec();
}
