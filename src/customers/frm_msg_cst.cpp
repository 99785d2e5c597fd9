/*
 * Runs one customer transfer behind a frameless progress window. The base class builds the window,
 * and its first show event queues work(), which calls the receive or the send routine on the GUI
 * thread and then closes the dialog. The two derived classes supply just the name, colour, title
 * and direction.
 */
#include "customers/frm_msg_cst.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "records/cst_exchange.h"
#include "foundation/form_helpers.h"
#include "foundation/recordset.h"
#include "foundation/text_log.h"

namespace {

QLabel *label(QWidget *parent, const char *name, int points, bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

frmMsgCstTransfer::frmMsgCstTransfer(const char *name, quint32 background, const QString &title, bool receive)
    : QDialog(QApplication::activeWindow()), m_receive(receive)
{
    setObjectName(QLatin1String(name));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, gVbColor(background));
    setPalette(p);
    // The divisions give a fixed size of 312 by 175 pixels.
    setFixedSize(4680 / 15, 2625 / 15);
    auto *lay = new QVBoxLayout(this);
    DspTitleLbl = label(this, "DspTitleLbl", 14, true);
    DspTitleLbl->setText(title);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    MsgTextLbl = label(this, "MsgTextLbl", 10, false);
    Label1 = label(this, "Label1", 12, true);
    Label1->setText(QStringLiteral("= 잠시 대기 ="));
    for (QWidget *w : std::initializer_list<QWidget *>{DspTitleLbl, ProgressBar1, MsgTextLbl, Label1}) lay->addWidget(w);
}

// The zero timer lets exec enter its event loop before the work starts, so the closing accept ends
// a running loop. m_started keeps a second show event from starting the transfer again.
void frmMsgCstTransfer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { work(); });
}

void frmMsgCstTransfer::work()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty table name keeps the previous text and moves just the bar. The transfer occupies
    // the GUI thread, so without processEvents the window would not repaint.
    const CstTransferStep step = [this](const QString &table, int percent) {
        if (!table.isEmpty()) MsgTextLbl->setText(table);
        ProgressBar1->setValue(percent);
        QCoreApplication::processEvents();
    };
    try {
        if (m_receive) ReceiveCstData(step);
        else SendCstOnData(step);
    } catch (const DbError &e) {
        error = e.text;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    // simplified() folds line breaks and runs of blanks, which keeps the failure on one log line.
    if (!error.isEmpty())
        WriteTextLog(0, (m_receive ? QStringLiteral("통합고객 수신실패 ") : QStringLiteral("통합포인트 전송실패 ")) + error.simplified());
    // Reached after a failure too, so the dialog's result does not tell success from failure; the
    // error member does.
    accept();
}

frmMsgRecvCst::frmMsgRecvCst()
    : frmMsgCstTransfer("frmMsgRecvCst", 0x00DDC9DE, QStringLiteral("* 고객 데이타 불러 오는 중 *"), true)
{
}

frmMsgSendCst::frmMsgSendCst()
    : frmMsgCstTransfer("frmMsgSendCst", 0x00FFC0C0, QStringLiteral("* 고객통합 포인트 전송 중 *"), false)
{
}

void ShowMsgRecvCst()
{
    frmMsgRecvCst f;
    f.exec();
}

void ShowMsgSendCst()
{
    frmMsgSendCst f;
    f.exec();
}
