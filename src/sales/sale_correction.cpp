// The correction frame of the sales screen: a stored chit is recalled, summarised, and then either
// corrected (the changed sale is paid, then the earlier chit paid back) or cancelled at once.
#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <utility>

#include "foundation/form_helpers.h"
#include "foundation/key_codes.h"
#include "foundation/session.h"
#include "foundation/kv_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "records/chit_returns.h"
#include "records/sale_reader.h"
#include "sales/frm_main.h"
#include "sales/sale_grid.h"
#include "sales/sales_state.h"

namespace {
void colorText(QWidget *w, qint32 vbColor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, gVbColor(vbColor));
    p.setColor(QPalette::ButtonText, gVbColor(vbColor));
    w->setPalette(p);
    w->setProperty("vbForeColor", vbColor);
}
} // namespace

void frmMain::buildCorrectionFrame(QWidget *central, QObject *filter)
{
    CwtStatLbl = new QLabel(central);
    CwtStatLbl->setObjectName(QStringLiteral("CwtStatLbl"));
    statusBar()->addWidget(CwtStatLbl);

    fraChtNoX = new QFrame(this);
    fraChtNoX->setObjectName(QStringLiteral("fraChtNoX"));
    fraChtNoX->setFrameShape(QFrame::Box);
    fraChtNoX->setAutoFillBackground(true);
    auto *box = new QVBoxLayout(fraChtNoX);
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("전표번호"), fraChtNoX), 0, 0);
    txtChtNoX = new QLineEdit(fraChtNoX);
    txtChtNoX->setObjectName(QStringLiteral("txtChtNoX"));
    top->addWidget(txtChtNoX, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("식별14, 일자6-전표"), fraChtNoX), 0, 2);
    auto label = [&](const char *name, const QString &caption, int r, int c) {
        top->addWidget(new QLabel(caption, fraChtNoX), r, c * 2);
        auto *l = new QLabel(fraChtNoX);
        l->setObjectName(QLatin1String(name));
        top->addWidget(l, r, c * 2 + 1);
        return l;
    };
    CwtChtDateLbl = label("CwtChtDateLbl", QStringLiteral("판매일자"), 1, 0);
    CwtChtNoLbl = label("CwtChtNoLbl", QStringLiteral("전표번호"), 1, 1);
    CwtChtHabLbl = label("CwtChtHabLbl", QStringLiteral("판매금액"), 1, 2);
    CwtChtMoneyLbl = label("CwtChtMoneyLbl", QStringLiteral("현금"), 2, 0);
    CwtChtCardLbl = label("CwtChtCardLbl", QStringLiteral("카드"), 2, 1);
    CwtChtOisangLbl = label("CwtChtOisangLbl", QStringLiteral("외상"), 2, 2);
    CwtChtSobiLbl = label("CwtChtSobiLbl", QStringLiteral("사내"), 2, 3);
    CwtTrsNoLbl = label("CwtTrsNoLbl", QStringLiteral("거래처"), 3, 0);
    CwtTrsNameLbl = label("CwtTrsNameLbl", QString(), 3, 1);
    CwtTrsPsnLbl = label("CwtTrsPsnLbl", QString(), 3, 2);
    CwtCstNoLbl = label("CwtCstNoLbl", QStringLiteral("고객"), 4, 0);
    CwtCstBarLbl = label("CwtCstBarLbl", QString(), 4, 1);
    CwtCstNameLbl = label("CwtCstNameLbl", QString(), 4, 2);
    CwtCstCompLbl = label("CwtCstCompLbl", QString(), 4, 3);
    box->addLayout(top);
    vaSpread2 = new SpreadGrid(fraChtNoX);
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    vaSpread2->setMaxCols(5);
    vaSpread2->setHorizontalHeaderLabels({QStringLiteral("코드"), QStringLiteral("상품명"), QStringLiteral("수량"), QStringLiteral("단가"),
                                          QStringLiteral("금액")});
    vaSpread2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread2->setFocusPolicy(Qt::NoFocus);
    vaSpread2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    vaSpread2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    vaSpread2->setColumnWidth(0, 130);
    box->addWidget(vaSpread2, 1);
    auto *bottom = new QHBoxLayout;
    ChtWrite0Opt = new QRadioButton(QStringLiteral("수정기록(F1)"), fraChtNoX);
    ChtWrite0Opt->setObjectName(QStringLiteral("ChtWrite0Opt"));
    ChtWrite1Opt = new QRadioButton(QStringLiteral("거래취소(F2)"), fraChtNoX);
    ChtWrite1Opt->setObjectName(QStringLiteral("ChtWrite1Opt"));
    cmdSave = new QPushButton(QStringLiteral("확인"), fraChtNoX);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), fraChtNoX);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExt = new QPushButton(QStringLiteral("X"), fraChtNoX);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    for (QWidget *b : {static_cast<QWidget *>(ChtWrite0Opt), static_cast<QWidget *>(ChtWrite1Opt), static_cast<QWidget *>(cmdSave),
                       static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdExt)})
        bottom->addWidget(b);
    box->addLayout(bottom);
    fraChtNoX->hide();
    connect(ChtWrite0Opt, &QRadioButton::clicked, this, &frmMain::ChtWriteOpt_Click);
    connect(ChtWrite1Opt, &QRadioButton::clicked, this, &frmMain::ChtWriteOpt_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMain::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    connect(cmdExt, &QPushButton::clicked, this, &frmMain::cmdExt_Click);
    for (QWidget *w : {static_cast<QWidget *>(txtChtNoX), static_cast<QWidget *>(ChtWrite0Opt), static_cast<QWidget *>(ChtWrite1Opt),
                       static_cast<QWidget *>(cmdSave), static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdExt)})
        w->installEventFilter(filter);
    Q_UNUSED(central);
}

void frmMain::OpenCwtFrame()
{
    if (glRegInt(QStringLiteral("PosMultiCardDanSelt")) != 0) return;
    StopScanTimer();
    const int row = m_cells->activeRow();
    if (row >= 1) m_cells->setText(row, salecol::Code, QString());
    vaSpread1->setEnabled(false);
    m_cwtRecalled = false;
    txtChtNoX->clear();
    ChtWrite0Opt->setChecked(true);
    cmdSave->setEnabled(false);
    ClearCwtDetail();
    fraChtNoX->resize(qMin(width() - 20, 720), qMin(height() - 20, 480));
    fraChtNoX->move(qMax(0, (width() - fraChtNoX->width()) / 2), qMax(0, (height() - fraChtNoX->height()) / 2));
    fraChtNoX->show();
    fraChtNoX->raise();
    ChtWrite1Opt->setChecked(true);
    ChtWriteOpt_Click();
    StartScanTimer();
    txtChtNoX->setFocus();
}

void frmMain::txtChtNoX_KeyDown(int keyCode)
{
    if (keyCode == 112 || keyCode == 113) {
        (keyCode == 112 ? ChtWrite0Opt : ChtWrite1Opt)->setChecked(true);
        ChtWriteOpt_Click();
        return;
    }
    if (keyCode == 27) return LeaveCwtFrame();
    if (keyCode != 13) return;
    SetPanEditMode(0);
    ClearCwtDetail();
    const QString text = txtChtNoX->text().trimmed();
    if (text.isEmpty()) return;
    ForgetRecalledChits();
    ClearSpr(vaSpread1);
    GiveFoundPartiesBack();
    m_cwtRecalled = true;
    const bool recalled = SeekPanChit(text);
    // The frame was disabled with the rest of the screen during the recall; the grid stays off under it.
    vaSpread1->setEnabled(false);
    // Only a sale chit can be corrected: a screen-print chit has no date and number to pay back; and only once.
    if (recalled && !m_cells->text(1, salecol::Code).isEmpty() && CwtChtNoLbl->text().isEmpty())
        MsgBox(QStringLiteral("화면출력 전표는 수정하거나 반품할 수 없습니다.\r\n판매 전표의 전표번호나 식별번호를 넣으십시오."), vbInformation,
               ksChitReturnTitle);
    if (!m_cells->text(1, salecol::Code).isEmpty() && !CwtChtNoLbl->text().isEmpty() && !chitReturnedAlready()) {
        ShowCwtDetail();
        cmdSave->setEnabled(true);
        cmdSave->setFocus();
    } else {
        cmdSave->setEnabled(false);
        txtChtNoX->clear();
        txtChtNoX->setFocus();
        // The totals show the lines left on the grid (none when the chit was refused or not found), not the
        // sale the grid held before.
        CalcHabGum(0);
    }
}

bool frmMain::chitReturnedAlready()
{
    const QString d = CwtChtDateLbl->text();
    const QString date8 = d.left(4) + d.mid(5, 2) + d.mid(8, 2);
    const qint32 chtNo = qint32(gcVal(CwtChtNoLbl->text()).wholeTrunc());
    // A return's own chit pays nothing back: correcting or cancelling it would pay its sale out again.
    const bool refund = gcTextToGum(CwtChtHabLbl->text()) < Currency();
    if (refund)
        MsgBox(QStringLiteral("이 전표(%1, %2)는 반품(마이너스) 전표입니다.\r\n반품 전표는 수정하거나 다시 반품할 수 없습니다. 판매 전표의 번호를 넣으십시오.")
                   .arg(d)
                   .arg(chtNo),
               vbInformation, ksChitReturnTitle);
    // A card sale of another counter is paid back only where its card can be cancelled.
    if (!refund && !refuseReturnedChit(date8, chtNo) && !refuseCardOfOtherCounter(date8, chtNo)) return false;
    // The recalled lines, customer and partner go too: they are no sale to go on with.
    ClearSpr(vaSpread1);
    ReleaseCustomer();
    GiveFoundPartiesBack();
    ClearCwtDetail();
    return true;
}

void frmMain::ChtWriteOpt_Click()
{
    const bool correct = ChtWrite0Opt->isChecked();
    colorText(ChtWrite0Opt, correct ? 0x00FF0000 : 0);
    colorText(ChtWrite1Opt, correct ? 0 : 0x00FF0000);
}

void frmMain::cmdSave_Click()
{
    // The recalled sale is the screen's from here: corrected, or paid back at once.
    m_cwtRecalled = false;
    if (ChtWrite0Opt->isChecked()) {
        SetPanEditMode(1);
        CloseCwtFrame();
        return;
    }
    SetPanEditMode(2);
    CancelSale();
    CloseCwtFrame();
    RepayCorrection();
}

void frmMain::cmdCancel_Click()
{
    m_cwtRecalled = false;
    SetPanEditMode(0);
    CancelSale();
    CloseCwtFrame();
}

void frmMain::cmdExt_Click()
{
    // The recalled lines stay as a new sale of their own.
    m_cwtRecalled = false;
    SetPanEditMode(0);
    CloseCwtFrame();
}

void frmMain::LeaveCwtFrame()
{
    if (std::exchange(m_cwtRecalled, false)) {
        ForgetRecalledChits();
        ClearSpr(vaSpread1);
        m_cells->setActiveCell(1, salecol::Code);
        GiveFoundPartiesBack();
        CalcHabGum(0);
    }
    CloseCwtFrame();
}

void frmMain::SetPanEditMode(qint16 mode)
{
    // The remembered chit is the one the pay-back reads: giOrgYear, giOrgMon, giOrgDay, glOrgChtNo (called
    // giEditChtYear, giEditChtMon, giEditChtDay, glEditChtNo on the screen) and its card amount.
    if (mode != 1 && mode != 2) {
        giPanEditMode = 0;
        ShowPanEditMode();
        giOrgYear = giOrgMon = giOrgDay = 0;
        glOrgChtNo = 0;
        gcCwtCardGum = Currency();
        return;
    }
    giPanEditMode = mode;
    ShowPanEditMode();
    const QString d = CwtChtDateLbl->text();
    giOrgYear = qint16(gcVal(d.left(4)).wholeTrunc());
    giOrgMon = qint16(gcVal(d.mid(5, 2)).wholeTrunc());
    giOrgDay = qint16(gcVal(d.mid(8)).wholeTrunc());
    glOrgChtNo = qint32(gcVal(CwtChtNoLbl->text()).wholeTrunc());
    gcCwtCardGum = gcTextToGumDec(CwtChtCardLbl->text());
}

void frmMain::EndCorrection()
{
    if (giPanEditMode == 1) SetPanEditMode(0);
}

void frmMain::ShowPanEditMode()
{
    CwtStatLbl->setText(giPanEditMode == 1   ? QStringLiteral("수정작업")
                        : giPanEditMode == 2 ? QStringLiteral("삭제작업")
                                             : QString());
}

void frmMain::ShowCwtDetail()
{
    CwtTrsNoLbl->setText(txtTrsNo->text().trimmed());
    CwtTrsNameLbl->setText(gsTrsName.trimmed());
    CwtTrsPsnLbl->setText(lblTrsPsn->text().trimmed());
    CwtCstNoLbl->setText(lblCcdNo->text().trimmed());
    CwtCstBarLbl->setText(QString(lblCcdBarcode->text()).remove(u' '));
    CwtCstNameLbl->setText(lblCcdName->text().trimmed());
    CwtCstCompLbl->setText(lblCcdComp->text().trimmed());
    vaSpread2->setMaxRows(vaSpread1->MaxRows());
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r)
        for (int c = 1; c <= 5; ++c) SetSprText(vaSpread2, r, c, gsSprText(vaSpread1, r, c));
}

void frmMain::ClearCwtDetail()
{
    for (QLabel *l : {CwtChtDateLbl, CwtChtNoLbl, CwtChtHabLbl, CwtChtMoneyLbl, CwtChtCardLbl, CwtChtOisangLbl, CwtChtSobiLbl, CwtTrsNoLbl,
                      CwtTrsNameLbl, CwtTrsPsnLbl, CwtCstNoLbl, CwtCstBarLbl, CwtCstNameLbl, CwtCstCompLbl})
        l->clear();
    vaSpread2->setMaxRows(0);
    vaSpread2->setMaxRows(vaSpread1->MaxRows());
}

bool frmMain::CwtFrameKeepsKeyboard(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !fraChtNoX->isVisible() || !fraChtNoX->isAncestorOf(w)) return false;
    if (event->type() == QEvent::FocusOut) {
        // Moved out by other means than Tab (a click on the screen's boxes): the keyboard comes back once the
        // move is over, unless the frame closed meanwhile or another window took the keyboard.
        QTimer::singleShot(0, this, [this, back = QPointer<QWidget>(w)] {
            QWidget *now = QApplication::focusWidget();
            if (!fraChtNoX->isVisible() || m_recalling || !now || now->window() != this || fraChtNoX->isAncestorOf(now)) return;
            QWidget *to = back && back->isEnabled() && back->isVisible() ? back.data() : txtChtNoX;
            to->setFocus(Qt::TabFocusReason);
        });
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<QKeyEvent *>(event);
    if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    // Tab steps through the frame's own controls only, round to the first after the last.
    const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    for (QWidget *next = forward ? w->nextInFocusChain() : w->previousInFocusChain(); next && next != w;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (!fraChtNoX->isAncestorOf(next) || !next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)) continue;
        // Of the two choices only the one chosen takes the keyboard, as Tab goes through a group of them.
        if (auto *r = qobject_cast<QRadioButton *>(next); r && !r->isChecked()) continue;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        break;
    }
    return true;
}

void frmMain::CloseCwtFrame()
{
    fraChtNoX->hide();
    vaSpread1->setEnabled(true);
    activateWindow();
    vaSpread1->setFocus();
}
