// The sales screen's integrated-customer controls: the status label TotPointLbl (a click retries the
// connection), the receive button CstCcCmd, the date of the last receive CstCcLbl and the check box "전체".
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/customer_search.h"
#include "sales/customer_hooks.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"

namespace {

// Gives a widget without a click signal, such as a label, a left-click action. The event is passed
// on afterwards, so the widget still handles it.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject *parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Disabling the widget also switches the click off, which TsConnect relies on while it
            // is connecting.
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->isEnabled()) m_onClick();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

void setColour(QLabel *l, qint32 vb)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, gVbColor(vb));
    l->setPalette(p);
}

// "20260314" as "2026.03.14".
QString dateText(const QString &d)
{
    // Text that is not eight characters long is returned unchanged.
    return d.size() == 8 ? d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) : d;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// TotPointLbl and CstCcCmd must exist already; only the date label and the check box are created
// here.
void frmMain::buildCstLink(QWidget *status, QHBoxLayout *row)
{
    CstCcLbl = new QLabel(status);
    CstCcLbl->setObjectName(QStringLiteral("CstCcLbl"));
    chkCstAll = new QCheckBox(QStringLiteral("전체"), status);
    chkCstAll->setObjectName(QStringLiteral("chkCstAll"));
    chkCstAll->setFocusPolicy(Qt::NoFocus);
    row->addWidget(CstCcLbl);
    row->addWidget(chkCstAll);
    // Shown by the connection attempt only when the shop takes part in integrated customers.
    for (QWidget *w : std::initializer_list<QWidget *>{TotPointLbl, CstCcCmd, CstCcLbl, chkCstAll}) w->hide();
    // The filter is a child of the label and is deleted with it.
    TotPointLbl->installEventFilter(new ClickFilter(TotPointLbl, [this] { TsConnect(); }));
    connect(CstCcCmd, &QPushButton::clicked, this, &frmMain::CstCcCmd_Click);
    // clicked comes from the user only, so the setChecked in TsConnect does not save the setting
    // again.
    connect(chkCstAll, &QCheckBox::clicked, this, &frmMain::chkCstAll_Click);
}

// Runs one connection attempt, and only while giTsState is 1. The outcome is read from giTsState
// after the hook: 2 is online, anything else offline. If it is still 1, a click on the label tries
// again.
void frmMain::TsConnect()
{
    if (giTsState != 1) return;
    for (QWidget *w : std::initializer_list<QWidget *>{TotPointLbl, CstCcCmd, CstCcLbl, chkCstAll}) w->show();
    TotPointLbl->setEnabled(false);
    CstCcCmd->setEnabled(false);
    CstCcLbl->setText(dateText(gsCstTsDate));
    // A stored value outside 0 and 1 counts as unchecked.
    if (giSetCstAll < 0 || giSetCstAll > 1) giSetCstAll = 0;
    chkCstAll->setChecked(giSetCstAll == 1);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    PosWaitMsgLbl->setText(QStringLiteral("* 통합 포인트 연결중 *"));
    PanDeltFme->adjustSize();
    PanDeltFme->move((width() - PanDeltFme->width()) / 2, (height() - PanDeltFme->height()) / 2);
    PanDeltFme->show();
    // Lets the waiting notice paint before the hook holds up the event loop. The label is disabled
    // by then, so a click handled here cannot start a second attempt.
    QCoreApplication::processEvents();
    if (gfnOpenTsConnection) gfnOpenTsConnection();
    PanDeltFme->hide();
    QApplication::restoreOverrideCursor();

    if (giTsState == 2) {
        TotPointLbl->setText(QStringLiteral("통합포인트온라인"));
        setColour(TotPointLbl, 0x00000000);
        try {
            // A database error here is only logged, and the screen stays online.
            CreateTsMonTables(giYyMm(giWorkYear, giWorkMon));
        } catch (const DbError &e) {
            // A missing month table fails the central write, which then queues the sale's copy.
            WriteTextLog(0, QStringLiteral("통합고객 월테이블 %1 %2").arg(e.number).arg(e.text.simplified()));
        }
        CstCcCmd->setText(QStringLiteral("통합고객(%1)").arg(giSupTrsNo));
        CstCcCmd->setEnabled(true);
        if (gfnShowCstSend) gfnShowCstSend();
        // Starts the receive by itself at most once a day, going by the saved date. With
        // gsCstTsDate at 20260313, the first connection on 20260314 starts it and a later one that
        // day does not.
        if (giSetCcNot == 0 && giSetCcBcp == 1 && gsCstTsDate != today()) {
            gsCstTsDate = today();
            // Saved before the receive starts, so one that breaks off is not started automatically
            // again that day; the button still allows it.
            SavePosSetting(QStringLiteral("gsCstTsDate"), gsCstTsDate);
            if (gfnShowCstReceive) gfnShowCstReceive();
            CstCcLbl->setText(dateText(gsCstTsDate));
        }
    } else {
        TotPointLbl->setText(QStringLiteral("통합포인트오프라인"));
        setColour(TotPointLbl, 0x000080FF);
    }
    // Enabled after either outcome, whereas the receive button stays disabled when offline.
    TotPointLbl->setEnabled(true);
    activateWindow();
    vaSpread1->setFocus();
}

// Receives on request, whatever the date of the last receive, but only while online and after a
// yes. The date is saved first, as in TsConnect.
void frmMain::CstCcCmd_Click()
{
    if (giTsState != 2) return;
    if (MsgBox(QStringLiteral("* 통합고객(%1) 수신작업을 할까요 ?").arg(giSupTrsNo), vbYesNo + vbInformation, QStringLiteral("고객수신")) == vbYes) {
        gsCstTsDate = today();
        SavePosSetting(QStringLiteral("gsCstTsDate"), gsCstTsDate);
        if (gfnShowCstReceive) gfnShowCstReceive();
        CstCcLbl->setText(dateText(gsCstTsDate));
    }
    activateWindow();
    vaSpread1->setFocus();
}

// Saved at once, so TsConnect finds the choice in giSetCstAll when it next sets the box.
void frmMain::chkCstAll_Click()
{
    giSetCstAll = chkCstAll->isChecked() ? 1 : 0;
    SavePosSetting(QStringLiteral("giSetCstAll"), QString::number(giSetCstAll));
    vaSpread1->setFocus();
}
