#pragma once
// The multi-merchant cash-receipt tests' shop: the registry texts they set, the boxes they type into and the
// requests the simulated host was sent.
#include <QLineEdit>
#include <QTest>

#include "../records/sale_fixture.h"
#include "foundation/kv_settings.h"
#include "platform/card_libs.h"

namespace mmfx {

// A shop setting as the program reads it at its next login or sale (read anew here at once).
inline void setRegChar(const QString &key, const QString &text)
{
    salefx::exec(gAdoMain, QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key});
    salefx::exec(gAdoMain, QStringLiteral("Insert into VokRegistry (RegKey, RegInt, RegChar) Values (?,?,?)"), {key, 0, text});
    ForgetKeptSettings();
}

// The terminal IDs of POS `pos`'s five merchants: `prefix` and the merchant's number.
inline void setMerchantTerminals(int pos, const QString &prefix)
{
    for (int k = 0; k < 5; ++k)
        setRegChar(QStringLiteral("PosMultiCardDanNo%1%2").arg(pos, 2, 10, QChar(u'0')).arg(k, 2, 10, QChar(u'0')),
                   prefix + QString::number(k));
}

inline void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (QChar c : text) QTest::keyClicks(box, QString(c));
}

// The texts of the host's calls named `name`, in order.
inline QList<QByteArray> sentTexts(const CardLibSimulator &host, const QString &name)
{
    QList<QByteArray> out;
    for (const CardLibSimulator::Call &c : host.calls)
        if (c.name == name) out << c.texts.value(0);
    return out;
}
// The KICC pad's requests and the KIS host's.
inline QList<QByteArray> kiccRequests(const CardLibSimulator &host) { return sentTexts(host, QStringLiteral("KiccDSCX.43=")); }
inline QList<QByteArray> kisRequests(const CardLibSimulator &host) { return sentTexts(host, QStringLiteral("VB_Nacf_approval")); }

// In init: the sale state reset, the terminal's card log emptied when asked, `host` fresh and installed.
inline void freshSaleAndHost(CardLibSimulator &host, bool clearCardLog = true)
{
    salefx::resetAll();
    if (clearCardLog) salefx::exec(gAdoPos, QStringLiteral("Delete From CardLog"));
    host.reset();
    host.install();
}

// In cleanupTestCase: the simulated host taken down, the shop and terminal closed.
inline void closeHostShopAndTerminal()
{
    CardLibSimulator::uninstall();
    salefx::closeShopAndTerminal();
}

} // namespace mmfx
