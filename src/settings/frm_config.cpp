/*
 * Drives the terminal's settings dialog. The constructor builds the widgets and calls Form_Load,
 * which loads the saved settings into globals and shows them; choosing a network or ticking the
 * sign pad can then refill server and port. cmdOK_Click checks the code, copies widgets back to
 * the globals, saves them and runs the network start-up. The globals are shared with other code,
 * such as RunConfigStartup, and can change while the window is open, so done() calls
 * m_kept.restore() whenever the dialog ends without being accepted.
 */
#include "settings/frm_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/service_codes.h"
#include "foundation/values.h"
#include "settings/card_companies.h"
#include "settings/card_servers.h"
#include "settings/config_startup.h"
#include "settings/settings_hooks.h"

namespace {

// Text without a leading number leaves target as it was, so a cleared box keeps the earlier
// setting instead of storing 0.
void takeNumber(const QLineEdit *box, qint16 &target)
{
    if (const auto v = giLeadingInteger(box->text())) target = *v;
}

void takePosition(const QComboBox *list, qint16 &target)
{
    if (list->currentIndex() >= 0) target = qint16(list->currentIndex());
}

// A stored value outside the list shows as no choice. takePosition then skips it, so the value
// survives OK: a stored 5 for the three-item cboCoin shows blank and stays 5 unless the user picks
// something.
void showPosition(QComboBox *list, qint16 value) { list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1); }

} // namespace

frmConfig::frmConfig(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("설정작업"));

    auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto list = [this](const char *name, const QStringList &items) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    auto check = [this](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so Enter in a text box could press one; this
        // turns that off.
        b->setAutoDefault(false);
        return b;
    };
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };

    txtPosNo = box("txtPosNo");
    txtPrnPort = box("txtPrnPort");
    txtPrnWait = box("txtPrnWait");
    txtDisPortNo = box("txtDisPortNo");
    txtCoinPortNo = box("txtCoinPortNo");
    txtDanNo = box("txtDanNo");
    txtServerIP = box("txtServerIP");
    txtPortNo = box("txtPortNo");
    txtScan = box("txtScan");
    txtScanPort = box("txtScanPort");
    txtSignPortNo = box("txtSignPortNo");
    txtSaupNo = box("txtSaupNo");
    txtSerialNo = box("txtSerialNo");
    txtJulsa = box("txtJulsa");
    txtPosJumsu = box("txtPosJumsu");
    txtPosJumsu->setReadOnly(true); // shown only
    // 1. The lists.
    ComVan = list("ComVan", {"(주)엔씨밴", "Kicc", "금융결제원", "사용안함", "KMPOS", "스마트로", "KS-Net", "스타밴", "Koces", "나이스", "KIS"});
    // For these lists, as for ComVan, an item's position is the number that gets stored, so new
    // items belong at the end. In ComVan, Kicc is at 1 and 스마트로 at 5, which the switch in
    // ComVan_Click relies on.
    cboPos = list("cboPos", {"일반PC", "TPS-75II", "VPS-7700", "CPT-1000", "PT-1120", "PT-1110"});
    cboKeyboard = list("cboKeyboard", {"일반키보드", "삼보-84키", "삼성-80키", "삼성-98키", "삼성-111키"});
    cboPrint = list("cboPrint", {"없음", "TPS-200", "TMU-T88II", "STP-131", "WTP-100", "Prinche-III"});
    cboDisplay = list("cboDisplay", {"없음", "CD-7220", "CD-8240", "CD-2532", "USB-COM3", "LCD모니터", "삼보", "SD2000"});
    cboCoin = list("cboCoin", {"없음", "CM1(구형)", "CM1(신형)"});
    cboDraw = list("cboDraw", {"없음", "직접연결", "프린터연결"});
    chkScanXonOff = check("chkScanXonOff", "양방향");
    chkSignPad = check("chkSignPad", "싸인패드사용");
    chkCard = check("chkCard", "단순영수증(카드)");
    chkBarCd = check("chkBarCd", "단순영수증(전체)");
    // These two boxes only show stored values: Form_Load sets them and cmdOK_Click does not read
    // them back.
    chkCard->setEnabled(false);
    chkBarCd->setEnabled(false);
    optG1 = new QRadioButton(QStringLiteral("소매"), this);
    optG1->setObjectName(QStringLiteral("optG1"));
    optG2 = new QRadioButton(QStringLiteral("도매"), this);
    optG2->setObjectName(QStringLiteral("optG2"));
    Command1 = button("Command1", "S");
    Command2 = button("Command2", "카드사 테이블생성");
    cmdExit = button("cmdExit", "취소");
    cmdOK = button("cmdOK", "완료");

    auto *devices = new QGroupBox(this);
    auto *d = new QGridLayout(devices);
    int r = 0;
    // r is shared by reference: each call fills one grid row and steps to the next, and the direct
    // addWidget calls below go on from it.
    auto row = [&](const char *caption, QWidget *a, QWidget *b = nullptr, const char *bCaption = nullptr) {
        d->addWidget(label(caption), r, 0);
        d->addWidget(a, r, 1);
        if (bCaption) d->addWidget(label(bCaption), r, 2);
        if (b) d->addWidget(b, r, 3);
        ++r;
    };
    row("계산대번호", txtPosNo);
    row("포스", cboPos);
    row("키보드", cboKeyboard);
    row("프린터", cboPrint, txtPrnPort, "포트");
    row("Wait", txtPrnWait);
    row("디스플레이", cboDisplay, txtDisPortNo, "포트");
    row("동전계수기", cboCoin, txtCoinPortNo, "포트");
    row("돈통", cboDraw);
    row("스캐너 설정", txtScan, txtScanPort, "포트");
    d->addWidget(chkScanXonOff, r++, 1);
    d->addWidget(label("*.Tps-75ii셋팅시 Cdp->Com6(Irq=11,리소스=548-54F)"), r++, 0, 1, 4);

    auto *card = new QGroupBox(this);
    auto *c = new QGridLayout(card);
    c->addWidget(label("밴업체"), 0, 0);
    c->addWidget(ComVan, 0, 1);
    c->addWidget(Command1, 0, 2);
    c->addWidget(label("단말기"), 1, 0);
    c->addWidget(txtDanNo, 1, 1, 1, 2);
    c->addWidget(label("IP"), 2, 0);
    c->addWidget(txtServerIP, 2, 1, 1, 2);
    c->addWidget(label("PORT"), 3, 0);
    c->addWidget(txtPortNo, 3, 1, 1, 2);
    c->addWidget(chkSignPad, 4, 0);
    c->addWidget(txtSignPortNo, 4, 1);
    c->addWidget(label("사업번호"), 5, 0);
    c->addWidget(txtSaupNo, 5, 1, 1, 2);
    c->addWidget(label("시 리 얼"), 6, 0);
    c->addWidget(txtSerialNo, 6, 1, 1, 2);
    c->addWidget(label("(KOCES사용시 시리얼입력)"), 7, 1, 1, 2);
    c->addWidget(Command2, 8, 0, 1, 3);

    auto *shop = new QGroupBox(this);
    auto *s = new QGridLayout(shop);
    s->addWidget(label("절사"), 0, 0);
    s->addWidget(txtJulsa, 0, 1);
    s->addWidget(label("*.절사-->0:무조건절사, 1:6원부터 올림"), 1, 0, 1, 2);
    s->addWidget(label("고객점수"), 2, 0);
    s->addWidget(txtPosJumsu, 2, 1);
    s->addWidget(chkCard, 3, 0);
    s->addWidget(chkBarCd, 3, 1);
    auto *kind = new QGroupBox(QStringLiteral("도소매 구분"), shop);
    auto *k = new QHBoxLayout(kind);
    k->addWidget(optG1);
    k->addWidget(optG2);
    s->addWidget(kind, 4, 0, 1, 2);
    s->addWidget(label("*.주문전표 사용시 도매로 세팅"), 5, 0, 1, 2);

    auto *grid = new QGridLayout(this);
    grid->addWidget(devices, 0, 0, 2, 1);
    grid->addWidget(card, 0, 1);
    grid->addWidget(shop, 1, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(label("* ESC:취소"));
    foot->addStretch(1);
    foot->addWidget(cmdOK);
    foot->addWidget(cmdExit);
    grid->addLayout(foot, 2, 0, 1, 2);

    connect(Command1, &QPushButton::clicked, this, &frmConfig::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmConfig::Command2_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmConfig::cmdExit_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfig::cmdOK_Click);

    Form_Load();
    // Connected after loading, which runs both changes itself.
    connect(ComVan, &QComboBox::currentIndexChanged, this, &frmConfig::ComVan_Click);
    // clicked comes from the user and not from setChecked, unlike currentIndexChanged, which also
    // fires when code changes the list.
    connect(chkSignPad, &QCheckBox::clicked, this, &frmConfig::chkSignPad_Click);
}

frmConfig::~frmConfig()
{
    // Connection 1 is closed only when this window opened it: the database settings window below keeps its own.
    if (m_openedMain) gAdoMain.reset();
}

void frmConfig::Form_Load()
{
    LoadPosSet();
    txtPosNo->setText(QString::number(giSetPosNo));
    txtJulsa->setText(QString::number(giSetJulsa));
    showPosition(cboPos, giSetPos);
    showPosition(cboKeyboard, giSetKey);
    showPosition(cboPrint, giSetPrint);
    if (gsSetPrnPort.isEmpty()) gsSetPrnPort = QStringLiteral("LPT1");
    txtPrnPort->setText(gsSetPrnPort);
    // Zero counts as not set and becomes 1, in the global as well as in the box; the scanner port
    // below is treated alike.
    if (giSetPrnWait == 0) giSetPrnWait = 1;
    txtPrnWait->setText(QString::number(giSetPrnWait));
    showPosition(cboDisplay, giSetDisp);
    txtDisPortNo->setText(QString::number(giSetDisPortNo));
    showPosition(cboCoin, giSetCoin);
    txtCoinPortNo->setText(QString::number(giSetCoinPortNo));
    showPosition(cboDraw, giSetDraw);

    showPosition(ComVan, giSetVan);
    // Must run before the boxes below are filled: for networks 1, 5, 8 and 9 it writes the usual
    // server and port, and for these except 5 it clears the terminal number. The saved values then
    // overwrite that.
    ComVan_Click();

    txtDanNo->setText(gsSetDanId);
    txtServerIP->setText(gsSetServerIp);
    txtPortNo->setText(gsSetServerPort);
    txtScan->setText(gsSetScan);
    if (giSetScanPort == 0) giSetScanPort = 1;
    txtScanPort->setText(QString::number(giSetScanPort));
    chkScanXonOff->setChecked(giSetScanXonOff == 1);

    chkSignPad->setChecked(giSetSignPad == 1);
    // Runs after the saved values are shown, so with the pad on, networks 1 and 5 get their usual
    // address and port in place of the saved ones: a Smartro terminal shows port 5500.
    if (chkSignPad->isChecked()) chkSignPad_Click();

    txtSignPortNo->setText(QString::number(giSetSignPortNo));
    txtSaupNo->setText(gsSaupNo);
    txtSerialNo->setText(gsSetSerialNo);

    // giOpenConnection gives 0 on success. The flag records that this window opened the
    // connection, which the destructor needs to know; a connection that was already open leaves
    // the flag unchanged.
    if (!gAdoMain || !gAdoMain->isOpen()) m_openedMain = giOpenConnection(gAdoMain, 0) == 0;
    txtPosJumsu->setText(QString::number(glRegInt(QStringLiteral("PosCstJumsu"))));
    chkCard->setChecked(glRegInt(QStringLiteral("PosPrnFreeze")) == 1);
    chkBarCd->setChecked(glRegInt(QStringLiteral("PosCardFreeze")) == 1);
}

void frmConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activation comes once the window is up.
    QTimer::singleShot(0, this, [this] { m_activated = true; });
}

void frmConfig::ComVan_Click()
{
    const int van = ComVan->currentIndex();
    const bool pad = chkSignPad->isChecked();
    switch (van) {
    case 1:
    case 5:
        gsDeSet.clear();
        gsGMDown.clear();
        // Smartro keeps the terminal number already in the box; Kicc starts with an empty one.
        if (van == 1) txtDanNo->clear();
        txtServerIP->setText(gsCardServerAddr(qint16(van)));
        txtPortNo->setText(gsCardServerPort(qint16(van), pad));
        break;
    case 2:
        // While Form_Load runs, m_activated has not been set yet, so a saved network 2 does not
        // open the card settings window before this dialog is up; a later choice does.
        if (m_activated) Command1_Click();
        break;
    case 8:
    case 9:
        txtDanNo->clear();
        txtServerIP->setText(gsCardServerAddr(qint16(van)));
        txtPortNo->setText(gsCardServerPort(qint16(van), pad));
        break;
    // The remaining networks, and no choice (-1), keep whatever the boxes hold.
    default:
        break;
    }
}

void frmConfig::chkSignPad_Click()
{
    // The saved network counts here, not the list's choice.
    const bool pad = chkSignPad->isChecked();
    if (giSetVan != 1 && giSetVan != 5) return;
    if (giSetVan == 5) {
        gsDeSet.clear();
        gsGMDown.clear();
    }
    txtServerIP->setText(gsCardServerAddr(giSetVan));
    txtPortNo->setText(gsCardServerPort(giSetVan, pad));
}

void frmConfig::Command1_Click()
{
    if (!gfnShowDeSet) {
        ShowNotAvailable(QStringLiteral("카드기본설정"));
        return;
    }
    gfnShowDeSet();
    // The boxes are refilled from the globals afterwards, which replaces text typed in these three
    // but not yet applied.
    txtDanNo->setText(gsSetDanId);
    txtServerIP->setText(gsSetServerIp);
    txtPortNo->setText(gsSetServerPort);
}

void frmConfig::Command2_Click()
{
    // Works on giSetVan, not on the list's present choice. Network 0 ends without a message, while
    // networks 3 and 4, which have no list, skip the rebuild and still get the closing message.
    if (giSetVan == 0) return;
    if (gbHasCardCompanies(giSetVan)) {
        if (!gAdoMain || !gAdoMain->isOpen()) {
            MsgBox(QStringLiteral("* 메인 DB에 연결되어 있지 않습니다 !"), vbCritical, QStringLiteral("DB연결실패"));
            return;
        }
        // One moment serves for both the base key and the rows' date and time.
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 key = glFreeCardKey(gAdoMain, glCardBaseKey(now));
        DbFailure error;
        // With a negative key the || below skips MakeCardCompanies, so the error has to be filled
        // here.
        if (key < 0) error = DbFailure::fromConnection(*gAdoMain, QStringLiteral("glFreeCardKey"));
        if (key < 0 || !MakeCardCompanies(gAdoMain, giSetVan, key, now, true, &error)) {
            ShowFailure(QStringLiteral("카드정보"), QStringLiteral("* 카드사 테이블을 만들지 못했습니다."),
                        QStringLiteral("이전 목록이 그대로 남아 있습니다."), error);
            return;
        }
    }
    MsgBox(QStringLiteral("완료!!"), vbOKOnly, windowTitle());
}

void frmConfig::cmdExit_Click()
{
    MsgBox(QStringLiteral("설정이 적용되지 않았습니다."), vbInformation, QStringLiteral("프로그램 재시작"));
    reject();
}

void frmConfig::done(int result)
{
    // accept() and reject() both end in done(), so Esc and the window's close button restore too.
    // A card-company table rebuilt by Command2_Click stays, since its transaction is already
    // committed.
    if (result != Accepted) m_kept.restore();
    QDialog::done(result);
}

void frmConfig::cmdOK_Click()
{
    const QString code = InputBox(QStringLiteral("설정 비밀번호를 입력하세요"), QStringLiteral("설정 비밀번호 입력"), true);
    if (code != gsMaintenanceCode()) {
        MsgBox(QStringLiteral("설정이 적용되지 않았습니다."), vbInformation, QStringLiteral("설정적용 실패"));
        // A wrong code gives no second try: the window closes, and done() restores the settings.
        reject();
        return;
    }
    takeNumber(txtPosNo, giSetPosNo);
    // The rounding rule is read from the PosJulRound entry again, not from txtJulsa.
    giSetJulsa = qint16(glRegInt(QStringLiteral("PosJulRound")));
    takePosition(cboPos, giSetPos);
    takePosition(cboKeyboard, giSetKey);
    takePosition(cboPrint, giSetPrint);
    if (txtPrnPort->text().trimmed().isEmpty()) txtPrnPort->setText(QStringLiteral("LPT1"));
    gsSetPrnPort = txtPrnPort->text().trimmed();
    if (txtPrnWait->text().isEmpty()) txtPrnWait->setText(QStringLiteral("1"));
    takeNumber(txtPrnWait, giSetPrnWait);
    takePosition(cboDisplay, giSetDisp);
    takePosition(cboCoin, giSetCoin);
    takePosition(cboDraw, giSetDraw);
    takePosition(ComVan, giSetVan);
    gsSetDanId = txtDanNo->text();
    gsSetServerIp = txtServerIP->text();
    gsSetServerPort = txtPortNo->text();
    gsSetScan = txtScan->text();
    if (txtScanPort->text().isEmpty()) txtScanPort->setText(QStringLiteral("1"));
    takeNumber(txtScanPort, giSetScanPort);
    giSetScanXonOff = chkScanXonOff->isChecked() ? 1 : 0;
    takeNumber(txtDisPortNo, giSetDisPortNo);
    takeNumber(txtCoinPortNo, giSetCoinPortNo);
    gsSaupNo = txtSaupNo->text().trimmed();
    gsSetSerialNo = txtSerialNo->text().trimmed();
    giSetSignPad = chkSignPad->isChecked() ? 1 : 0;
    takeNumber(txtSignPortNo, giSetSignPortNo);
    // A failed save is only told: the new values stay in the globals and the start-up below still
    // runs with them.
    if (!SavePosSet()) TellSettingsNotSaved();

    // Needs the assignments above done first, because it reads network, server, port and terminal
    // number from the globals.
    RunConfigStartup();
    MsgBox(QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다."), vbInformation, QStringLiteral("프로그램 종료"));
    accept();
}
