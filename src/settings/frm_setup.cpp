/*
 * Builds the terminal setup dialog and moves the settings between the program's globals and its
 * boxes. The constructor creates the widgets, loads the stored set and lets ShowPosSet fill the
 * window; TakePosSet goes the other way before SavePosSet stores the set. An event filter corrects
 * a text box as it loses the focus. The buttons that work on the shop database share AdoSetup,
 * which OpenSetupConnection opens and which is closed again before their work ends. On a cancel,
 * done decides whether the globals get their former values back or the program has to end.
 */
#include "settings/frm_setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "cards/kftc_setup.h"
#include "foundation/failure_notice.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "settings/card_companies.h"
#include "settings/card_servers.h"
#include "settings/settings_copies.h"
#include "settings/settings_hooks.h"

namespace {

// The colours are in the Visual Basic order 0x00BBGGRR and go through gVbColor before Qt gets
// them. BadColour 0x000040C0 is therefore red 0xC0, green 0x40 and blue 0, a dark red and not a
// blue.
const qint32 FocusColour = 0x0080FFFF;
const qint32 LeaveColour = 0x00FFFFFF;
const qint32 TestingColour = 0x00FF00FF;
const qint32 GoodColour = 0x00008000;
const qint32 BadColour = 0x000040C0;

// The wait pointer while a button works; given back before any message.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { restore(); }
    void restore()
    {
        // Qt stacks override cursors, so the one pushed by the constructor must be popped exactly
        // once. The flag lets a button call restore early, before its message, and makes the
        // destructor's second call do nothing.
        if (active) QApplication::restoreOverrideCursor();
        active = false;
    }
    bool active = true;
};

// Switches are kept as 1 or 0. ShowPosSet ticks a box for the value 1 alone, so any other stored
// value shows unticked and comes back from here as 0.
qint16 checked(const QCheckBox *b) { return b->isChecked() ? 1 : 0; }

// Changes one role in a copy of the box's palette, so the text colour of a connection test and the
// focus background from setBaseColour can stand side by side without wiping each other out.
void setTextColour(QLineEdit *box, qint32 vbColour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, gVbColor(vbColour));
    box->setPalette(p);
}

void setBaseColour(QLineEdit *box, qint32 vbColour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, gVbColor(vbColour));
    box->setPalette(p);
}

// An option group's radio buttons, named name + index.
void addOptions(QWidget *parent, QGridLayout *grid, int row, QButtonGroup &group, const char *name,
                const QStringList &captions, int columns)
{
    // The buttons get a holder widget with a grid of its own, which fills columns 1 to 3 of the
    // group's grid. Rows of options can then have their own number of columns without shifting the
    // labels and boxes around them.
    auto *box = new QWidget(parent);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(0);
    for (int i = 0; i < captions.size(); ++i) {
        auto *o = new QRadioButton(captions[i], box);
        o->setObjectName(QString::fromLatin1(name) + QString::number(i));
        // The position in the caption list becomes the button's id, and that id is the value
        // stored for the setting. Reordering or inserting captions would change the meaning of
        // settings already saved; new ones belong at the end.
        group.addButton(o, i);
        // With 3 columns, option 4 lands in row 4 / 3 = 1 and column 4 % 3 = 1.
        g->addWidget(o, i / columns, i % columns);
    }
    grid->addWidget(box, row, 1, 1, 3);
}

// The value is taken by reference and corrected in the global itself when no button has that id.
// With the three coin counter options, a stored 7 becomes the fallback 0. The range test relies on
// addOptions numbering the buttons from 0 without gaps; otherwise group.button could return null.
void selectOption(QButtonGroup &group, qint16 &value, qint16 fallback)
{
    if (value < 0 || value >= group.buttons().size()) value = fallback;
    group.button(value)->setChecked(true);
}

// checkedId is -1 when no button of the group is checked; the setting then keeps its current value
// instead of storing -1.
qint16 optionIndex(const QButtonGroup &group, qint16 current)
{
    const int id = group.checkedId();
    return id < 0 ? current : qint16(id);
}

QLabel *label(const char *text, QWidget *parent) { return new QLabel(QString::fromUtf8(text), parent); }

} // namespace

// Creating a text box here also installs the focus filter and enters the box in m_boxes, and
// eventFilter needs both. A box made directly with new QLineEdit would get neither the focus
// colour nor the checks of leaveBox.
QLineEdit *frmSetup::addBox(const char *name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    m_boxes.append(e);
    return e;
}

// The member m_kept is constructed before this body runs, so it holds the globals as they were
// before LoadPosSet and ShowPosSet change them. Loading the settings in an earlier place would
// spoil what a cancel restores.
frmSetup::frmSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("포스 설정 작업"));

    // Boxes first, in the window's order (the tab order follows).
    txtMainServer = addBox("txtMainServer");
    txtMainDB = addBox("txtMainDB");
    txtMainUID = addBox("txtMainUID");
    txtMainPWD = addBox("txtMainPWD");
    txtPosServer = addBox("txtPosServer");
    txtPosDB = addBox("txtPosDB");
    txtPosUID = addBox("txtPosUID");
    txtPosPWD = addBox("txtPosPWD");
    txtVokID = addBox("txtVokID");
    txtVokPwd = addBox("txtVokPwd");
    txtPosNo = addBox("txtPosNo");
    txtScan = addBox("txtScan");
    txtScanPort = addBox("txtScanPort");
    txtInterVal = addBox("txtInterVal");
    txtPrnPort = addBox("txtPrnPort");
    txtPrnWait = addBox("txtPrnWait");
    txtDisPortNo = addBox("txtDisPortNo");
    txtCoinPortNo = addBox("txtCoinPortNo");
    txtCDCount = addBox("txtCDCount");
    txtDanNo = addBox("txtDanNo");
    txtServerIP = addBox("txtServerIP");
    txtPortNo = addBox("txtPortNo");
    txtSerialNo = addBox("txtSerialNo");
    txtSignPortNo = addBox("txtSignPortNo");
    txtSaupNo = addBox("txtSaupNo");
    // The stored passwords are never shown.
    for (QLineEdit *p : {txtMainPWD, txtPosPWD, txtVokPwd}) p->setEchoMode(QLineEdit::Password);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // QDialog makes its push buttons auto-default, and Enter in a text box would then press
        // one of them. Switched off here so that Enter cannot start a save, a delete or a
        // connection test.
        b->setAutoDefault(false);
        return b;
    };
    auto check = [this](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto driverBox = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // The names offered are the same constants that go into the connection text, so
        // setCurrentText in ShowPosSet can find the stored driver. SQLite comes first and is the
        // selection before anything is loaded.
        c->addItems({gsDriverSQLite, gsDriverPostgres});
        return c;
    };

    // Database groups.
    auto dbGroup = [&](const char *title, QComboBox *&driver, const char *driverName, QLineEdit *server, QLineEdit *db,
                       QLineEdit *uid, QLineEdit *pwd, QPushButton *&test, const char *testName) {
        // The driver and test arguments are references to the window's member pointers and are
        // filled in here. The four text boxes already exist as children of the dialog; adding them
        // to this layout moves them into the group box.
        auto *g = new QGroupBox(QString::fromUtf8(title), this);
        auto *l = new QGridLayout(g);
        driver = driverBox(driverName);
        test = button(testName, QStringLiteral("?"));
        test->setFixedWidth(28);
        l->addWidget(label("드라이버", g), 0, 0);
        l->addWidget(driver, 0, 1);
        l->addWidget(test, 0, 2);
        l->addWidget(label("컴퓨터명", g), 1, 0);
        l->addWidget(server, 1, 1, 1, 2);
        l->addWidget(label("데이타명", g), 2, 0);
        l->addWidget(db, 2, 1, 1, 2);
        l->addWidget(label("사용자명", g), 3, 0);
        l->addWidget(uid, 3, 1, 1, 2);
        l->addWidget(label("비밀번호", g), 4, 0);
        l->addWidget(pwd, 4, 1, 1, 2);
        return g;
    };
    QGroupBox *mainGroup = dbGroup("메인 DB", cboMainDriver, "cboMainDriver", txtMainServer, txtMainDB, txtMainUID,
                                   txtMainPWD, VokMainCmd, "VokMainCmd");
    QGroupBox *posGroup = dbGroup("POS DB", cboPosDriver, "cboPosDriver", txtPosServer, txtPosDB, txtPosUID, txtPosPWD,
                                  VokPosCmd, "VokPosCmd");

    // "기본 설정"
    auto *basic = new QGroupBox(QStringLiteral("기본 설정"), this);
    {
        auto *l = new QGridLayout(basic);
        chkKeyCheck = check("chkKeyCheck", "키보드문제 발생시");
        chkHandScaner = check("chkHandScaner", "주걱스캐너만 사용");
        chkScanXonOff = check("chkScanXonOff", "양방향");
        // These two buttons belong to no QButtonGroup. They exclude each other because they share
        // the parent basic, so a further radio button placed directly in this group box would join
        // them.
        chkScanSets0 = new QRadioButton(QStringLiteral("Timer"), basic);
        chkScanSets0->setObjectName(QStringLiteral("chkScanSets0"));
        chkScanSets1 = new QRadioButton(QStringLiteral("Events"), basic);
        chkScanSets1->setObjectName(QStringLiteral("chkScanSets1"));
        l->addWidget(label("아이디", basic), 0, 0);
        l->addWidget(txtVokID, 0, 1);
        l->addWidget(label("비밀번호", basic), 0, 2);
        l->addWidget(txtVokPwd, 0, 3);
        l->addWidget(label("계산대번호", basic), 1, 0);
        l->addWidget(txtPosNo, 1, 1);
        l->addWidget(chkKeyCheck, 1, 2, 1, 2);
        l->addWidget(chkHandScaner, 2, 2, 1, 2);
        l->addWidget(label("스캐너설정", basic), 3, 0);
        l->addWidget(txtScan, 3, 1);
        l->addWidget(label("포트", basic), 3, 2);
        l->addWidget(txtScanPort, 3, 3);
        l->addWidget(label("방식", basic), 4, 0);
        auto *mode = new QHBoxLayout;
        mode->addWidget(chkScanSets0);
        mode->addWidget(chkScanSets1);
        l->addLayout(mode, 4, 1);
        l->addWidget(chkScanXonOff, 4, 2, 1, 2);
        l->addWidget(label("Timer :", basic), 5, 0);
        l->addWidget(txtInterVal, 5, 1);
    }

    // "포스 설정"
    auto *pos = new QGroupBox(QStringLiteral("포스 설정"), this);
    {
        auto *l = new QGridLayout(pos);
        l->setVerticalSpacing(2);
        l->addWidget(label("포스", pos), 0, 0);
        addOptions(pos, l, 0, SetPosOpt, "SetPosOpt",
                   {"일반 PC", "TPS-75II", "VPS-7700", "CPT-1000", "PT-1120", "PT-1110"}, 3);
        l->addWidget(label("키보드", pos), 1, 0);
        addOptions(pos, l, 1, SetKeyOpt, "SetKeyOpt", {"일반 키보드", "삼보-84키", "삼성-80키", "삼성-98키", "삼성-111키"}, 3);
        l->addWidget(label("프린터", pos), 2, 0);
        addOptions(pos, l, 2, SetPrintOpt, "SetPrintOpt", {"없음", "TPS-200", "TMU-T88II", "STP-131", "WTP-100", "Prinche-III"}, 3);
        auto *prn = new QHBoxLayout;
        prn->addWidget(label("포트", pos));
        prn->addWidget(txtPrnPort);
        prn->addWidget(label("Wait", pos));
        prn->addWidget(txtPrnWait);
        l->addLayout(prn, 3, 1, 1, 3);
        l->addWidget(label("디스플레이", pos), 4, 0);
        addOptions(pos, l, 4, SetDispOpt, "SetDispOpt",
                   {"없음", "CD-7220", "CD-8240", "CD-2532", "USB-COM3", "LCD 모니터", "삼보", "SD-2000"}, 4);
        auto *dis = new QHBoxLayout;
        dis->addWidget(label("포트", pos));
        dis->addWidget(txtDisPortNo);
        dis->addStretch(1);
        l->addLayout(dis, 5, 1, 1, 3);
        l->addWidget(label("동전계수기", pos), 6, 0);
        addOptions(pos, l, 6, SetCoinOpt, "SetCoinOpt", {"없음", "CM-1 (구형)", "CM-1 (신형)"}, 3);
        auto *coin = new QHBoxLayout;
        coin->addWidget(label("포트", pos));
        coin->addWidget(txtCoinPortNo);
        coin->addStretch(1);
        l->addLayout(coin, 7, 1, 1, 3);
        l->addWidget(label("돈통", pos), 8, 0);
        addOptions(pos, l, 8, SetDrawOpt, "SetDrawOpt", {"없음", "직접 연결", "프린터 연결"}, 3);
        SetDrawAutoChk = check("SetDrawAutoChk", "돈통(자동)");
        chkCcNot = check("chkCcNot", "자동 CC 안함");
        auto *sw = new QHBoxLayout;
        sw->addWidget(SetDrawAutoChk);
        sw->addWidget(chkCcNot);
        sw->addStretch(1);
        l->addLayout(sw, 9, 1, 1, 3);
    }

    // "카드 설정"
    auto *card = new QGroupBox(QStringLiteral("카드 설정"), this);
    {
        auto *l = new QGridLayout(card);
        l->setVerticalSpacing(2);
        l->addWidget(label("카드", card), 0, 0);
        // The index in this list is giSetVan: 0 is the first name, 3 is "사용 안함" and 10 is KIS.
        // IpPortCmd_Click and the fallback in ShowPosSet use these numbers directly, so they have
        // to change together with the list.
        addOptions(card, l, 0, SetVanOpt, "SetVanOpt",
                   {"(주)엔씨밴", "Kicc", "금융결제원", "사용 안함", "KMPOS", "스마트로", "KS-Net", "스타밴", "Koces", "나이스", "KIS"}, 4);
        SetVanDanChk = check("SetVanDanChk", "단말기사용");
        chkSignPad = check("chkSignPad", "싸인패드사용");
        chkSign0 = check("chkSign0", "Sign0");
        IpPortCmd = button("IpPortCmd", QStringLiteral("IP,Port"));
        CardSetsCmd = button("CardSetsCmd", QStringLiteral("S"));
        CardTableCmd = button("CardTableCmd", QStringLiteral("카드사 테이블생성"));
        lblDeSet = new QLabel(this);
        lblDeSet->setObjectName(QStringLiteral("lblDeSet"));
        lblGMDown = new QLabel(this);
        lblGMDown->setObjectName(QStringLiteral("lblGMDown"));
        for (QLabel *lb : {lblDeSet, lblGMDown}) {
            lb->setFrameShape(QFrame::Panel);
            lb->setFrameShadow(QFrame::Sunken);
            lb->setMinimumWidth(60);
            lb->setMaximumWidth(200);
        }
        l->addWidget(SetVanDanChk, 1, 1);
        l->addWidget(label("카드전문번호", card), 2, 0);
        l->addWidget(txtCDCount, 2, 1);
        auto *warn = label("* 임의 변경시 카드승인 문제발생 !", card);
        warn->setStyleSheet(QStringLiteral("color: red"));
        l->addWidget(warn, 2, 2, 1, 2);
        l->addWidget(label("단말기", card), 3, 0);
        l->addWidget(txtDanNo, 3, 1);
        l->addWidget(label("시리얼(KOCES)", card), 3, 2);
        l->addWidget(txtSerialNo, 3, 3);
        l->addWidget(label("IP", card), 4, 0);
        l->addWidget(txtServerIP, 4, 1);
        l->addWidget(label("PORT", card), 4, 2);
        l->addWidget(txtPortNo, 4, 3);
        l->addWidget(chkSignPad, 5, 0, 1, 2);
        auto *sign = new QHBoxLayout;
        sign->addWidget(label("포트", card));
        sign->addWidget(txtSignPortNo);
        sign->addWidget(chkSign0);
        l->addLayout(sign, 5, 2, 1, 2);
        l->addWidget(label("금결원", card), 6, 0);
        auto *kftc = new QHBoxLayout;
        kftc->addWidget(lblDeSet);
        kftc->addWidget(lblGMDown);
        l->addLayout(kftc, 6, 1, 1, 3);
        auto *btns = new QHBoxLayout;
        btns->addWidget(IpPortCmd);
        btns->addWidget(CardSetsCmd);
        btns->addWidget(CardTableCmd);
        l->addLayout(btns, 7, 0, 1, 4);
    }

    // "기타 설정"
    auto *other = new QGroupBox(QStringLiteral("기타 설정"), this);
    {
        auto *l = new QGridLayout(other);
        chkCstAll = check("chkCstAll", "전체고객");
        chkCcBcp = check("chkCcBcp", "CC+");
        l->addWidget(chkCstAll, 0, 0);
        l->addWidget(chkCcBcp, 0, 1);
        l->addWidget(label("사업자등록번호", other), 1, 0);
        l->addWidget(txtSaupNo, 1, 1);
    }

    PcSaveCmd = button("PcSaveCmd", QStringLiteral("메인DB로저장"));
    PcLoadCmd = button("PcLoadCmd", QStringLiteral("메인DB에서가져옴"));
    PcDeltCmd = button("PcDeltCmd", QStringLiteral("메인DB삭제"));
    cmdSave = button("cmdSave", QStringLiteral("저장후 종료"));
    cmdExit = button("cmdExit", QStringLiteral("취소"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    grid->addWidget(mainGroup, 0, 0);
    grid->addWidget(posGroup, 0, 1);
    grid->addWidget(basic, 0, 2);
    grid->addWidget(pos, 1, 0, 2, 2);
    grid->addWidget(card, 1, 2);
    grid->addWidget(other, 2, 2);
    auto *foot = new QHBoxLayout;
    foot->addWidget(PcSaveCmd);
    foot->addWidget(PcLoadCmd);
    foot->addWidget(PcDeltCmd);
    foot->addStretch(1);
    foot->addWidget(cmdSave);
    foot->addWidget(cmdExit);
    grid->addLayout(foot, 3, 0, 1, 3);

    connect(cmdSave, &QPushButton::clicked, this, &frmSetup::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSetup::cmdExit_Click);
    connect(VokMainCmd, &QPushButton::clicked, this, &frmSetup::VokMainCmd_Click);
    connect(VokPosCmd, &QPushButton::clicked, this, &frmSetup::VokPosCmd_Click);
    connect(IpPortCmd, &QPushButton::clicked, this, &frmSetup::IpPortCmd_Click);
    connect(CardSetsCmd, &QPushButton::clicked, this, &frmSetup::CardSetsCmd_Click);
    connect(CardTableCmd, &QPushButton::clicked, this, &frmSetup::CardTableCmd_Click);
    connect(PcSaveCmd, &QPushButton::clicked, this, &frmSetup::PcSaveCmd_Click);
    connect(PcLoadCmd, &QPushButton::clicked, this, &frmSetup::PcLoadCmd_Click);
    connect(PcDeltCmd, &QPushButton::clicked, this, &frmSetup::PcDeltCmd_Click);
    // The card network and the terminal switch take effect in memory at once.
    connect(&SetVanOpt, &QButtonGroup::idClicked, this, [](int id) { giSetVan = qint16(id); });
    // clicked and idClicked report the user's own clicks and not setChecked, so filling the window
    // does not run these handlers. The card buttons read giSetVan instead of the radio buttons and
    // would otherwise work with the network chosen before.
    connect(SetVanDanChk, &QCheckBox::clicked, this, [this] { giSetVanDan = checked(SetVanDanChk); });

    // LoadPosSet comes before ShowPosSet because the latter reads nothing but the globals. Both
    // need the finished widgets, so they stay at the end of the constructor.
    iRestart = 0;
    LoadPosSet();
    ShowPosSet();
}

frmSetup::~frmSetup() { CloseSetupConnection(); }

// Fills the window from the globals, in the constructor and again after a settings copy was
// fetched. It also writes to some globals: missing ports, a zero printer wait and option values
// out of range are replaced by usable defaults there as well as on the window.
void frmSetup::ShowPosSet()
{
    const ConnParts main = gtSplitConnText(gsSetMainDB);
    txtMainServer->setText(main.server);
    txtMainDB->setText(main.database);
    txtMainUID->setText(main.uid);
    txtMainPWD->setText(main.pwd);
    cboMainDriver->setCurrentText(main.driver.isEmpty() ? gsDriverSQLite : main.driver);
    // A terminal without a connection text of its own shows the shop's values. TakePosSet later
    // builds a separate text from these boxes, so after a save the two connections no longer
    // follow each other.
    const ConnParts pos = gsSetPosDB.isEmpty() ? main : gtSplitConnText(gsSetPosDB);
    txtPosServer->setText(pos.server);
    txtPosDB->setText(pos.database);
    txtPosUID->setText(pos.uid);
    txtPosPWD->setText(pos.pwd);
    cboPosDriver->setCurrentText(pos.driver.isEmpty() ? gsDriverSQLite : pos.driver);

    txtPosNo->setText(QString::number(giSetPosNo));
    txtVokID->setText(gsSetID);
    txtVokPwd->setText(gsSetPWD);

    chkCcBcp->setChecked(giSetCcBcp == 1);
    chkCcNot->setChecked(giSetCcNot == 1);
    chkCstAll->setChecked(giSetCstAll == 1);
    chkKeyCheck->setChecked(giSetKeyCheck == 1);
    chkHandScaner->setChecked(giSetHandScaner == 1);

    // giSetinterval is spelt giSetInterVal in the stored set and on the window.
    txtInterVal->setText(giSetinterval == 0 ? QStringLiteral("50") : QString::number(giSetinterval));
    txtScan->setText(gsSetScan);

    // Port 0 counts as not set and becomes 1, in the global as well as in the box.
    if (giSetScanPort == 0) giSetScanPort = 1;
    txtScanPort->setText(QString::number(giSetScanPort));
    (giSetScanSets != 0 ? chkScanSets1 : chkScanSets0)->setChecked(true);
    chkScanXonOff->setChecked(giSetScanXonOff == 1);
    txtSaupNo->setText(gsSaupNo);

    selectOption(SetPosOpt, giSetPos, 0);
    selectOption(SetKeyOpt, giSetKey, 0);
    selectOption(SetPrintOpt, giSetPrint, 0);
    if (gsSetPrnPort.isEmpty()) gsSetPrnPort = QStringLiteral("LPT1");
    txtPrnPort->setText(gsSetPrnPort);
    if (giSetPrnWait == 0) giSetPrnWait = 1;
    txtPrnWait->setText(QString::number(giSetPrnWait));

    selectOption(SetDispOpt, giSetDisp, 0);
    txtDisPortNo->setText(QString::number(giSetDisPortNo));
    selectOption(SetCoinOpt, giSetCoin, 0);
    txtCoinPortNo->setText(QString::number(giSetCoinPortNo));
    selectOption(SetDrawOpt, giSetDraw, 0);

    // An unknown card network falls back to 3, "사용 안함", and not to 0 like the other groups,
    // because 0 is a real network here.
    selectOption(SetVanOpt, giSetVan, 3);
    if (giSetVanDan < 0 || giSetVanDan > 1) giSetVanDan = 0;
    SetVanDanChk->setChecked(giSetVanDan == 1);

    txtCDCount->setText(gsCyText(gcSetCdCount, 0));
    txtDanNo->setText(gsSetDanId);
    txtServerIP->setText(gsSetServerIp);
    txtPortNo->setText(gsSetServerPort);
    txtSerialNo->setText(gsSetSerialNo);
    // The labels show a shortened view, so the full texts have to pass through showKftcTexts,
    // which keeps them for TakePosSet.
    showKftcTexts(gsDeSet, gsGMDown);

    chkSignPad->setChecked(giSetSignPad == 1);
    txtSignPortNo->setText(QString::number(giSetSignPortNo));
    chkSign0->setChecked(giSetSign0 == 1);
    SetDrawAutoChk->setChecked(giSetDrawAuto == 1);
}

// Counterpart of ShowPosSet: carries the whole window into the globals without storing anything. A
// setting shown there but not taken here would lose the user's change when cmdSave_Click or
// PcSaveCmd_Click saves.
void frmSetup::TakePosSet()
{
    // A box whose text does not begin with an integer leaves its setting as it was, so an emptied
    // number box does not turn into 0.
    auto number = [](const QLineEdit *box, qint16 &target) {
        if (const auto v = giLeadingInteger(box->text())) target = *v;
    };
    // The values are matched by position: server, driver, user, password, database. That is not
    // the order of the boxes on the window, and swapped strings would still compile.
    gsSetMainDB = gsMakeConnText({txtMainServer->text(), cboMainDriver->currentText(), txtMainUID->text(),
                                  txtMainPWD->text(), txtMainDB->text()});
    gsSetPosDB = gsMakeConnText({txtPosServer->text(), cboPosDriver->currentText(), txtPosUID->text(),
                                 txtPosPWD->text(), txtPosDB->text()});

    number(txtPosNo, giSetPosNo);
    gsSetID = txtVokID->text();
    gsSetPWD = txtVokPwd->text();
    giSetCcBcp = checked(chkCcBcp);
    giSetCcNot = checked(chkCcNot);
    giSetCstAll = checked(chkCstAll);
    giSetKeyCheck = checked(chkKeyCheck);
    giSetHandScaner = checked(chkHandScaner);
    number(txtInterVal, giSetinterval);
    gsSetScan = txtScan->text();
    number(txtScanPort, giSetScanPort);
    giSetScanSets = chkScanSets1->isChecked() ? 1 : 0;
    giSetScanXonOff = checked(chkScanXonOff);
    gsSaupNo = txtSaupNo->text();

    // The option groups are read by id, with the present global as the value to keep if nothing is
    // checked.
    giSetPos = optionIndex(SetPosOpt, giSetPos);
    giSetKey = optionIndex(SetKeyOpt, giSetKey);
    giSetPrint = optionIndex(SetPrintOpt, giSetPrint);
    gsSetPrnPort = txtPrnPort->text();
    number(txtPrnWait, giSetPrnWait);
    giSetDisp = optionIndex(SetDispOpt, giSetDisp);
    number(txtDisPortNo, giSetDisPortNo);
    giSetCoin = optionIndex(SetCoinOpt, giSetCoin);
    number(txtCoinPortNo, giSetCoinPortNo);
    giSetDraw = optionIndex(SetDrawOpt, giSetDraw);
    giSetVan = optionIndex(SetVanOpt, giSetVan);
    giSetVanDan = checked(SetVanDanChk);

    try {
        // The count is a currency value rounded to four decimals. A number too large for that type
        // throws, and the previous count stays.
        gcSetCdCount = gcVal(QVariant(txtCDCount->text())).roundDecimals(4);
    } catch (const CurrencyOverflow &) {
    }
    gsSetDanId = txtDanNo->text();
    gsSetServerIp = txtServerIP->text();
    gsSetServerPort = txtPortNo->text();
    gsSetSerialNo = txtSerialNo->text();
    // Taken from the members and not from the labels, whose text has the user ID and passwords
    // starred; reading the labels back would store the stars.
    gsDeSet = m_deSet;
    gsGMDown = m_gmDown;
    giSetSignPad = checked(chkSignPad);
    number(txtSignPortNo, giSetSignPortNo);
    giSetSign0 = checked(chkSign0);
    giSetDrawAuto = checked(SetDrawAutoChk);
}

// Watches the boxes made by addBox. Gaining the focus records the text as the value to go back to,
// and losing it runs the checks. Focus is also lost when another window comes to the front, so
// leaveBox may run several times during one edit and must give the same result for text it has
// already corrected.
bool frmSetup::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && m_boxes.contains(box)) {
        if (event->type() == QEvent::FocusIn) {
            m_entered.insert(box, box->text());
            setBaseColour(box, FocusColour);
        } else if (event->type() == QEvent::FocusOut) {
            setBaseColour(box, LeaveColour);
            leaveBox(box);
        }
    }
    // The event is passed on and not swallowed, because the line edit needs its focus events to
    // show and hide the text cursor.
    return QDialog::eventFilter(watched, event);
}

// Corrects the text of the box being left, in steps that build on each other: clean the text, go
// back to the former text if it does not suit the box, then force port numbers into range. The
// user gets no message; the box simply shows the corrected value.
void frmSetup::leaveBox(QLineEdit *box)
{
    // A box without a recorded entry uses its present text, so going back then means no change.
    const QString before = m_entered.value(box, box->text());
    QString text = gsSqlText(box->text());

    // A ";" would split the connection text's items.
    const QList<QLineEdit *> dbBoxes{txtMainServer, txtMainDB, txtMainUID, txtMainPWD,
                                     txtPosServer,  txtPosDB,  txtPosUID,  txtPosPWD};
    if (dbBoxes.contains(box) && !gbConnValueFits(text)) text = before;

    // The timer interval and the printer wait are checked here but are missing from the port list
    // below, so for them a leading integer is enough and the limit of 9999 does not apply.
    const QList<QLineEdit *> integerBoxes{txtPosNo, txtScanPort, txtInterVal, txtPrnWait,
                                          txtDisPortNo, txtCoinPortNo, txtSignPortNo};
    if (integerBoxes.contains(box) && !giLeadingInteger(text)) text = before;

    // The port checks: a whole number 1..9999, else the box's fallback.
    const struct {
        QLineEdit *box;
        int fallback;
    } ports[] = {{txtPosNo, 1}, {txtScanPort, 1}, {txtSignPortNo, 0}, {txtDisPortNo, 0}, {txtCoinPortNo, 2}};
    for (const auto &p : ports) {
        if (p.box != box) continue;
        qint64 v = 0;
        try {
            v = gcTextToGum(text).wholeTrunc();
        } catch (const CurrencyOverflow &) {
            v = 0;
        }
        // Leaving txtPosNo with 12000 gives 1, and leaving txtCoinPortNo with 0 gives 2. For the
        // sign pad and display ports the fallback is 0, so 0 can be entered there although the
        // test itself starts at 1. An overflow was turned into 0 above and ends in the fallback
        // too.
        if (v < 1 || v > 9999) v = p.fallback;
        text = QString::number(v);
    }
    // setText moves the cursor and clears the undo history, so it is skipped when the checks
    // changed nothing.
    if (text != box->text()) box->setText(text);
}

// Takes the window into the globals, stores them and closes. A failed save is reported, but the
// window still closes and the program still ends.
void frmSetup::cmdSave_Click()
{
    TakePosSet();
    if (!SavePosSet()) TellSettingsNotSaved();
    // Set before accept so that the caller finds endProgram() true as soon as the dialog returns.
    m_endProgram = true;
    accept();
}

void frmSetup::cmdExit_Click() { reject(); }

// Cancel button, Esc and the window's close box come through here with Rejected. Restoring undoes
// the defaults from ShowPosSet and the card network clicks. After a settings copy the stored set
// itself has changed, so putting the old globals back would leave the running program at odds with
// it; ending the program avoids that.
void frmSetup::done(int result)
{
    if (result != Accepted) {
        if (iRestart != 0) m_endProgram = true;
        else m_kept.restore();
    }
    QDialog::done(result);
}

// The connection is released before the base class handles the close, which leads to reject and
// done.
void frmSetup::closeEvent(QCloseEvent *event)
{
    CloseSetupConnection();
    QDialog::closeEvent(event);
}

// Reads one database group as typed, trimmed, without touching the globals or the boxes, so a
// connection can be tried before it is saved. For the shop group the server name also goes through
// gsResolveServer. The values follow the member order of ConnParts: server, driver, user,
// password, database.
ConnParts frmSetup::groupParts(qint16 group) const
{
    if (group == 0) {
        return ConnParts{gsResolveServer(txtMainServer->text().trimmed(), 0), cboMainDriver->currentText(),
                         txtMainUID->text().trimmed(), txtMainPWD->text().trimmed(), txtMainDB->text().trimmed()};
    }
    return ConnParts{txtPosServer->text().trimmed(), cboPosDriver->currentText(), txtPosUID->text().trimmed(),
                     txtPosPWD->text().trimmed(), txtPosDB->text().trimmed()};
}

// Uses a local connection, so a test leaves AdoSetup alone; the trial is closed when the function
// returns.
qint16 frmSetup::fiTestConnection(qint16 group)
{
    // A trial connection of its own, released at once.
    DbConn trial = gOpenSetupConn(groupParts(group));
    return trial ? 1 : 0;
}

// Shared by both "?" buttons. The result is shown by the text colour of the four boxes alone,
// which stays until the next test, even if the boxes are edited meanwhile.
void frmSetup::testGroup(qint16 group, QPushButton *button)
{
    const QList<QLineEdit *> boxes = group == 0 ? QList<QLineEdit *>{txtMainServer, txtMainDB, txtMainUID, txtMainPWD}
                                                : QList<QLineEdit *>{txtPosServer, txtPosDB, txtPosUID, txtPosPWD};
    Hourglass wait;
    button->setEnabled(false);
    for (QLineEdit *b : boxes) setTextColour(b, TestingColour);
    // Opening the connection blocks the window, so pending paint events are handled first or the
    // testing colour would not appear. User input is left out so that no other button can start
    // its work in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const qint16 ok = fiTestConnection(group);
    for (QLineEdit *b : boxes) setTextColour(b, ok == 1 ? GoodColour : BadColour);
    button->setEnabled(true);
}

void frmSetup::VokMainCmd_Click() { testGroup(0, VokMainCmd); }
void frmSetup::VokPosCmd_Click() { testGroup(1, VokPosCmd); }

// Drops a connection left from earlier work, then connects with the typed values, not the saved
// ones. On false the user has already seen the message, so callers just stop; on true the caller
// has to call CloseSetupConnection when it is done.
bool frmSetup::OpenSetupConnection()
{
    CloseSetupConnection();
    int no = 0;
    QString text;
    AdoSetup = gOpenSetupConn(groupParts(0), &no, &text);
    if (AdoSetup) return true;
    const DbFailure f{QStringLiteral("OpenSetupConnection"), no, text, QString()};
    LogFailure(QStringLiteral("메인 DB에 연결할 수 없습니다."), f);
    MsgBox(QStringLiteral("* 메인 DB에 연결할 수 없습니다 !") + QStringLiteral("\r\n") + gsFailureCause(f), vbCritical, QStringLiteral("DB연결실패"));
    return false;
}

// Can be called with nothing open, as the destructor and the first OpenSetupConnection do.
void frmSetup::CloseSetupConnection() { AdoSetup.reset(); }

void frmSetup::IpPortCmd_Click()
{
    const qint16 van = giSetVan;
    // 1 is Kicc, 5 스마트로, 8 Koces and 9 나이스. For the other networks the button does nothing.
    if (van != 1 && van != 5 && van != 8 && van != 9) return;
    // The terminal number belongs to one network and is cleared when the usual server is filled
    // in; network 5 keeps it.
    if (van != 5) txtDanNo->clear();
    txtServerIP->setText(gsCardServerAddr(van));
    // The port depends on the sign pad switch as ticked at this moment, so ticking it afterwards
    // needs another press of the button. The values go into the boxes alone and reach the globals
    // through TakePosSet.
    txtPortNo->setText(gsCardServerPort(van, chkSignPad->isChecked()));
    if (van == 1 || van == 5) showKftcTexts(QString(), QString());
}

// The card window is reached through the hook gfnShowDeSet; while none is set, the user is told
// that the function is not available.
void frmSetup::CardSetsCmd_Click()
{
    if (!gfnShowDeSet) {
        ShowNotAvailable(QStringLiteral("카드기본설정"));
        return;
    }
    gfnShowDeSet();
    // The card window hands its results back in the globals, so the boxes are filled from them
    // again. Text typed into these boxes before and not yet taken by TakePosSet is replaced.
    txtDanNo->setText(gsSetDanId);
    txtServerIP->setText(gsSetServerIp);
    txtPortNo->setText(gsSetServerPort);
    txtSaupNo->setText(gsSaupNo);
    showKftcTexts(gsDeSet, gsGMDown);
}

// Keeps the full texts in the members and shows the starred ones. The two must be set together, or
// a save would store something other than what the labels stand for.
void frmSetup::showKftcTexts(const QString &deSet, const QString &gmDown)
{
    m_deSet = deSet;
    m_gmDown = gmDown;
    lblDeSet->setText(gsKftcLogText(deSet, 4));
    lblGMDown->setText(gsKftcLogText(gmDown, 6));
}

void frmSetup::CardTableCmd_Click()
{
    if (MsgBox(QStringLiteral("* 카드사 테이블을 만들까요 ?"), vbYesNo + vbInformation, QStringLiteral("카드정보")) != vbYes) return;
    Hourglass wait;
    CardTableCmd->setEnabled(false);
    // Starts as true, so a network for which gbHasCardCompanies is false goes straight to the
    // completion message without opening a connection.
    bool ok = true;
    DbFailure error;
    if (gbHasCardCompanies(giSetVan)) {
        if (OpenSetupConnection()) {
            // The time is read once, so the base key and the time passed to MakeCardCompanies come
            // from the same moment.
            const QDateTime now = QDateTime::currentDateTime();
            ok = MakeCardCompanies(AdoSetup, giSetVan, glCardBaseKey(now), now, false, &error);
            CloseSetupConnection();
        } else {
            // OpenSetupConnection has already reported the failure, so there is no second message.
            // The wait pointer is given back by the destructor.
            CardTableCmd->setEnabled(true);
            return;
        }
    }
    CardTableCmd->setEnabled(true);
    wait.restore();
    if (ok) MsgBox(QStringLiteral("* 작업 완료 !"), vbOKOnly, windowTitle());
    else ShowFailure(QStringLiteral("카드정보"), QStringLiteral("* 카드사 테이블을 만들지 못했습니다."),
                     QStringLiteral("이전 목록이 그대로 남아 있습니다."), error);
}

// The number of the settings copy comes from the box as typed, not from giSetPosNo. Text that
// cannot be converted gives 0, and the three copy buttons do nothing for 0 or less.
qint32 frmSetup::copyPosNo() const
{
    try {
        return gcVal(QVariant(txtPosNo->text())).toLong();
    } catch (const std::exception &) {
        return 0;
    }
}

void frmSetup::PcSaveCmd_Click()
{
    const qint32 n = copyPosNo();
    if (n <= 0) return;
    if (MsgBox(QStringLiteral("* 설정값을 저장후 PC[%1]로 저장할까요 ?").arg(n), vbYesNo + vbInformation, QStringLiteral("PC저장")) == vbYes) {
        Hourglass wait;
        PcSaveCmd->setEnabled(false);
        // The connection comes first: if the shop database cannot be reached, neither the globals
        // nor the stored settings are changed.
        if (OpenSetupConnection()) {
            TakePosSet();
            if (!SavePosSet()) TellSettingsNotSaved();
            // The copy is made from the texts read back after saving, not from the boxes, so it
            // matches what this terminal has stored. The result counts the settings that could not
            // be written.
            const int failed = WritePosSetCopy(AdoSetup, n, ReadPosSetTexts());
            CloseSetupConnection();
            // The stored set may now differ from the one the program started with, so a later
            // cancel has to end the program instead of restoring the old globals.
            iRestart = 1;
            wait.restore();
            if (failed > 0)
                MsgBox(QStringLiteral("* PC[%1]의 설정값 %2개를 저장하지 못했습니다 !").arg(n).arg(failed), vbExclamation, QStringLiteral("PC저장"));
        }
        PcSaveCmd->setEnabled(true);
    }
    cmdExit->setFocus();
}

// Removes the copy from the shop database. This terminal's own settings are not touched, so
// iRestart stays as it is and a cancel can still restore the globals.
void frmSetup::PcDeltCmd_Click()
{
    const qint32 n = copyPosNo();
    if (n <= 0) return;
    if (MsgBox(QStringLiteral("* PC[%1]의 설정값을 삭제할까요 ?").arg(n), vbYesNo + vbInformation, QStringLiteral("PC삭제")) == vbYes) {
        Hourglass wait;
        PcDeltCmd->setEnabled(false);
        if (OpenSetupConnection()) {
            const int failed = DeletePosSetCopy(AdoSetup, n);
            CloseSetupConnection();
            wait.restore();
            if (failed > 0)
                MsgBox(QStringLiteral("* PC[%1]의 설정값을 삭제하지 못했습니다 !").arg(n), vbExclamation, QStringLiteral("PC삭제"));
        }
        PcDeltCmd->setEnabled(true);
    }
    cmdExit->setFocus();
}

void frmSetup::PcLoadCmd_Click()
{
    const qint32 n = copyPosNo();
    if (n <= 0) return;
    if (MsgBox(QStringLiteral("* PC[%1]의 설정값을 불러와서 저장할까요 ?").arg(n), vbYesNo + vbInformation, QStringLiteral("PC불러옴")) == vbYes) {
        Hourglass wait;
        PcLoadCmd->setEnabled(false);
        if (OpenSetupConnection()) {
            QStringList texts;
            QList<bool> found;
            const int rows = ReadPosSetCopy(AdoSetup, n, texts, found);
            // The rows are already in texts and found, so the connection can be closed before the
            // settings are written or a message waits for the user.
            CloseSetupConnection();
            if (rows == 0) {
                wait.restore();
                MsgBox(QStringLiteral("* PC[%1]의 설정값이 메인DB에 없습니다 !").arg(n), vbExclamation, QStringLiteral("PC불러옴"));
            } else {
                // Reached only when the copy has rows; an empty result would otherwise overwrite
                // the terminal's settings with nothing. found travels with texts so that a setting
                // absent from the copy can be told from one with an empty text.
                WritePosSetTexts(texts, found);
                iRestart = 1;
            }
        }
        PcLoadCmd->setEnabled(true);
    }
    // Runs after a "no", a failed connection or a missing copy as well. The window then shows the
    // stored settings again, and edits that were not saved are gone.
    LoadPosSet();
    ShowPosSet();
    cmdExit->setFocus();
}
