#include "devices/pc_any_frm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PcAnyFrm::PcAnyFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PcAnyFrm"));
    setWindowTitle(QStringLiteral("원격지원"));
    auto *box = new QVBoxLayout(this);
    lblMsg = new QLabel(QStringLiteral("원격지원 프로그램이 설정되어 있지 않습니다."), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    box->addWidget(lblMsg);
    box->addWidget(cmdExit);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}
