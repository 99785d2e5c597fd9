#pragma once
// The "저장" / "닫기" row at the foot of the settings forms.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

// Adds the row to box and connects "닫기" to reject; the caller connects save.
inline void addSaveExitButtons(QDialog *form, QBoxLayout *box, QPushButton *&cmdSave, QPushButton *&cmdExit)
{
    auto *buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("저장"), form);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("닫기"), form);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    box->addLayout(buttons);
    QObject::connect(cmdExit, &QPushButton::clicked, form, &QDialog::reject);
}
