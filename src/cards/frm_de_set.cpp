/*
 * Shows a small KFTC settings window and sends its two values to the library in two steps: code
 * 240 with the terminal ID, then code 241 with the terminal ID and business number. Each step
 * changes the card settings in memory only after the library has returned 0. The window closes
 * after the first step, and the second runs in the same slot call.
 */
#include "cards/frm_de_set.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/card_startup.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"

namespace {

const QChar EndMark(0xFF);

qint32 trans(qint32 code, const QString &text)
{
    // The library gets a zeroed 2048-byte area for its reply. The reply is dropped here; callers
    // see only the return code, where 0 is success.
    QByteArray reply(2048, '\0');
    return kftcPosLib().KFTC_POS_TRANS(code, gbKftcRequestBytes(text), reply);
}

} // namespace

QString gsKftcServerAddr() { return GetPosSetting(QStringLiteral("gsSetKftcServer")).trimmed(); }

frmDeSet::frmDeSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeSet"));
    setWindowTitle(QStringLiteral("카드기본설정"));
    auto *box = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    txtDanId = new QLineEdit(this);
    txtDanId->setObjectName(QStringLiteral("txtDanId"));
    txtSaupNo = new QLineEdit(this);
    txtSaupNo->setObjectName(QStringLiteral("txtSaupNo"));
    form->addRow(QStringLiteral("단말기번호"), txtDanId);
    form->addRow(QStringLiteral("사업자번호"), txtSaupNo);
    box->addLayout(form);
    auto *buttons = new QHBoxLayout;
    cmdSet = new QPushButton(QStringLiteral("기본값설정"), this);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Keeps Enter in a text box from pressing a button and so sending the settings by accident.
    for (QPushButton *b : {cmdSet, cmdExit}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdSet);
    buttons->addWidget(cmdExit);
    box->addLayout(buttons);
    connect(cmdSet, &QPushButton::clicked, this, &frmDeSet::cmdSet_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    txtDanId->setText(gsSetDanId);
    txtSaupNo->setText(gsSaupNo);
}

void frmDeSet::cmdSet_Click()
{
    // The terminal ID followed by the end mark; the same text is kept in gsDeSet once it has been
    // accepted.
    const QString settings = txtDanId->text().trimmed() + EndMark;
    // On failure nothing has been changed yet and the window stays open.
    if (trans(240, settings) != 0) return;
    gsSetDanId = txtDanId->text().trimmed();
    gsSetServerIp = gsKftcServerAddr();
    gsSetServerPort = gsKftcServerPort;
    gsDeSet = settings;
    MsgBox(QStringLiteral("기본설정이 완료되었습니다."), vbInformation, QStringLiteral("설정완료"));
    // accept() hides the window and lets exec() end, but does not destroy it. The text boxes can
    // still be read below, because the window lives until ShowDeSet returns.
    accept();
    // The merchant download.
    const QString download = gsSetDanId + EndMark + txtSaupNo->text().trimmed() + EndMark;
    // A failed download leaves gsSaupNo and gsGMDown as they were, while the base settings stored
    // above remain.
    if (trans(241, download) == 0) {
        gsSaupNo = txtSaupNo->text().trimmed();
        gsGMDown = download;
    }
}

void ShowDeSet()
{
    frmDeSet w(QApplication::activeWindow());
    w.exec();
}
