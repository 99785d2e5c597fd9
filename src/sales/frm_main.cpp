#include "sales/frm_main.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/web_clock.h"
#include "platform/web_fetch.h"

namespace {
HttpWebFetch g_http;
WebFetch *g_web = &g_http;
} // namespace

void frmMain::setWebClient(WebFetch *fetch) { g_web = fetch ? fetch : &g_http; }

QString frmMain::gsVanCaption(qint16 van, qint16 signPad)
{
    switch (van) {
    case 0: return QStringLiteral("(주)엔씨밴");
    case 1: return QStringLiteral("Kicc");
    case 2: return QStringLiteral("금융결제원");
    case 3: return QStringLiteral("사용안함");
    case 4: return QStringLiteral("KMPOS");
    case 5: return signPad == 1 ? QStringLiteral("스마트로(S)") : QStringLiteral("스마트로");
    case 6: return QStringLiteral("KS-Net");
    case 7: return QStringLiteral("스타밴");
    case 8: return QStringLiteral("KOCES");
    case 9: return QStringLiteral("나이스(S)");
    case 10: return QStringLiteral("KIS");
    default: return QStringLiteral("?");
    }
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    auto *central = new QWidget(this);
    auto *box = new QVBoxLayout(central);
    lblDate = new QLabel(QStringLiteral("Ver 0000.00.00"), central);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    box->addWidget(lblDate);
    box->addStretch(1);
    setCentralWidget(central);

    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(4, 0, 4, 0);
    lblLine = new QLabel(QStringLiteral("온 라 인"), status);
    lblVan = new QLabel(QStringLiteral("?"), status);
    lblSaName = new QLabel(status);
    txtPosNo = new QLineEdit(status);
    txtPosNo->setReadOnly(true);
    txtPosNo->setMaximumWidth(60);
    lblNow = new QLabel(QStringLiteral("0000-00-00"), status);
    lblTime = new QLabel(QStringLiteral("00:00:00"), status);
    const struct { QWidget *w; const char *name; } named[] = {
        {lblLine, "lblLine"}, {lblVan, "lblVan"}, {lblSaName, "lblSaName"},
        {txtPosNo, "txtPosNo"}, {lblNow, "lblNow"}, {lblTime, "lblTime"}};
    for (const auto &n : named) {
        n.w->setObjectName(QLatin1String(n.name));
        row->addWidget(n.w);
    }
    row->addStretch(1);
    statusBar()->addPermanentWidget(status, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);

    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::Form_Load()
{
    lblDate->setText(QStringLiteral("Ver 2021.01.10"));
    setWindowTitle(QStringLiteral("VokKemra [V.%1]").arg(QCoreApplication::applicationVersion().isEmpty()
                                                           ? QStringLiteral("1.0.0")
                                                           : QCoreApplication::applicationVersion()));
    SetClockFromWeb(*g_web);
    Timer1->start();
    Timer1_Timer();
    lblSaName->setText(gsLogPsnName);
    txtPosNo->setText(QString::number(giLogPosNo));
    if (giOnLine == 1) {
        lblLine->setText(QStringLiteral("온 라 인"));
    } else {
        lblLine->setText(QStringLiteral("오프라인"));
        QPalette p = lblLine->palette();
        p.setColor(QPalette::WindowText, gVbColor(0x008080FF));
        lblLine->setPalette(p);
    }
    lblVan->setText(gsVanCaption(giSetVan, giSetSignPad));
}

void frmMain::Timer1_Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    lblNow->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    lblTime->setText(now.toString(QStringLiteral("HH:mm:ss")));
}
