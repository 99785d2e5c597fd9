// The loyalty member on the sales screen: the "O" button and the three member labels.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/one_moa_client.h"
#include "customers/one_moa_member.h"
#include "foundation/not_available.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"

// Builds the loyalty row of the sales screen and keeps its labels in step with the shared member
// state. buildLoyaltyArea has to run first, since the other methods use its widgets unchecked, and
// the central widget must already have a QVBoxLayout because the cast is not tested. The lookup
// button opens a window through a hook, after which ShowOneMoa copies the member globals into the
// labels.
void frmMain::buildLoyaltyArea(QWidget *central)
{
    auto *box = static_cast<QVBoxLayout *>(central->layout());
    auto *fme = new QFrame(central);
    fme->setObjectName(QStringLiteral("fraOneMoa"));
    auto *g = new QHBoxLayout(fme);
    g->setContentsMargins(0, 0, 0, 0);
    OneMoaCmd = new QPushButton(QStringLiteral("O"), fme);
    OneMoaCmd->setObjectName(QStringLiteral("OneMoaCmd"));
    OneMoaCmd->setFixedWidth(32);
    // Without focus on click, the button does not take the keyboard away from the grid.
    OneMoaCmd->setFocusPolicy(Qt::NoFocus);
    connect(OneMoaCmd, &QPushButton::clicked, this, &frmMain::OneMoaCmd_Click);
    g->addWidget(OneMoaCmd);
    struct Def { QLabel **label; const char *name; const char *caption; };
    // Each entry holds the address of a member pointer, through which the loop stores the label it
    // creates.
    const Def defs[3] = {{&OneMoaNoLbl, "OneMoaNoLbl", "원 모 아 :"},
                         {&OneMoaNameLbl, "OneMoaNameLbl", "고 객 명 :"},
                         {&OneMoaPointLbl, "OneMoaPointLbl", "포 인 트 :"}};
    for (const Def &d : defs) {
        auto *cap = new QLabel(QString::fromUtf8(d.caption), fme);
        g->addWidget(cap);
        auto *l = new QLabel(fme);
        // The caption comes and goes with its label.
        l->setProperty("captionLabel", QVariant::fromValue(static_cast<QObject *>(cap)));
        l->setObjectName(QLatin1String(d.name));
        l->setMinimumWidth(110);
        *d.label = l;
        g->addWidget(l);
    }
    OneMoaPointLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addStretch(1);
    box->addWidget(fme);
}

void frmMain::LoadOneMoa()
{
    // The settings are loaded first because the client code decides what is visible below.
    LoadOneMoaSettings();
    const bool on = !gsOneMoaClientCode.isEmpty();
    OneMoaCmd->setVisible(on);
    for (QLabel *l : {OneMoaNoLbl, OneMoaPointLbl}) {
        l->setVisible(on);
        if (auto *cap = qobject_cast<QLabel *>(l->property("captionLabel").value<QObject *>())) cap->setVisible(on);
    }
    ClearOneMoaState();
}

void frmMain::ShowOneMoa()
{
    OneMoaNoLbl->setText(gsOneMoaMasked(gsOneMoaCode));
    OneMoaNameLbl->setText(gsOneMoaName);
    OneMoaPointLbl->setText(gsGumText(gcOneMoaPoint, gsOneMoaCode.isEmpty() ? 1 : 0));
    // A member found by card number shows in blue.
    const QString style = giOneMoaLong == 1 ? QStringLiteral("color: #0000FF;") : QStringLiteral("color: #000000;");
    for (QLabel *l : {OneMoaNoLbl, OneMoaNameLbl, OneMoaPointLbl}) l->setStyleSheet(style);
}

void frmMain::ClearOneMoa()
{
    // The state goes first, as ShowOneMoa draws from it; the other way round the old member would
    // stay on the labels.
    ClearOneMoaState();
    ShowOneMoa();
}

void frmMain::OneMoaCmd_Click()
{
    // The hook may be unset, in which case a notice is shown and the labels stay as they are.
    if (!gfnShowCstOneMoa) {
        ShowNotAvailable(QStringLiteral("원모아 고객 조회"));
        return;
    }
    gfnShowCstOneMoa();
    // The labels are redrawn however the window was left, then the keyboard returns to the grid
    // for the next entry.
    ShowOneMoa();
    activateWindow();
    if (vaSpread1) vaSpread1->setFocus();
}
