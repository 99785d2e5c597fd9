#pragma once
// A cashier's shift closing as the end-to-end tests play it: from the empty sale to the closing screen, its
// figures read off the screen, the report printed (F7, 출력) and the shift closed (F6, Yes, the password);
// then what the printer got and the summary row the close stored.
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QStringList>

#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "cashier_script.h"

namespace closing {

// The cash figures of one closing, as whole won.
struct Figures {
    qint64 sales = 0;     // 판매합계
    qint64 discount = 0;  // 할인합계
    qint64 cash = 0;      // 현금판매
    qint64 card = 0;      // 카드판매
    qint64 real = 0;      // 실 현 금
    qint64 returns = 0;   // 반품 chits
    qint64 returned = 0;  // 반품 amount
    bool operator==(const Figures &o) const = default;
};

inline qint64 won(const QString &text) { return gcVal(QString(text).remove(u',').trimmed()).wholeTrunc(); }

inline QString describe(const Figures &f)
{
    return QStringLiteral("판매합계 %1, 할인 %2, 현금판매 %3, 카드판매 %4, 실현금 %5, 반품 %6건 %7")
        .arg(f.sales)
        .arg(f.discount)
        .arg(f.cash)
        .arg(f.card)
        .arg(f.real)
        .arg(f.returns)
        .arg(f.returned);
}

// Esc on the empty sale, Enter on the closing button; the screen's figures kept in `shown`, the report
// printed, the shift closed (the message boxes answered Yes, the password by the test's input-box answer),
// back on the sale. The printer's output must be a file of the counter's settings.
inline void addClosing(Cashier &c, Figures *shown)
{
    c.addOpenClosing();
    c.add(QStringLiteral("closing screen read; F7"), [shown] {
        if (!Cashier::activeModalIs("frmTerminate") || !Cashier::focus()) return false;
        *shown = Figures{won(Cashier::box("txtPctHab")),    won(Cashier::box("txtDcGum")), won(Cashier::box("txtPctMoney")),
                         won(Cashier::box("txtPctCard")),   won(Cashier::box("txtRealMoney")),
                         won(Cashier::child<QLabel>("txtBanSu")->text()), won(Cashier::box("txtBanGum"))};
        Cashier::post(Qt::Key_F7);
        return true;
    });
    c.add(QStringLiteral("print confirmed"), [] {
        if (!Cashier::activeModalIs("frmSelPrint") || !Cashier::focus()) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
    // Back from the print window the screen is in front, though it may be neither active nor hold the focus
    // yet: the key goes to the window.
    c.add(QStringLiteral("printed; F6"), [] {
        if (!Cashier::modalIs("frmTerminate")) return false;
        Cashier::post(Qt::Key_F6);
        return true;
    });
    c.add(QStringLiteral("closed; Esc"), [] {
        if (!Cashier::modalIs("frmTerminate") || Cashier::box("txtPctHab") != QStringLiteral("0")) return false;
        Cashier::post(Qt::Key_Escape);
        return true;
    });
    c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady(); });
}

// The figures of the last closing report in the printer's output file (standard layout).
inline Figures printed(const QString &printerFile)
{
    QFile f(printerFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    const qsizetype at = all.lastIndexOf(gbToCp949(QStringLiteral("[영업 마감 내역]")));
    if (at < 0) return {};
    QMap<QString, QString> lines;
    for (const QByteArray &raw : all.mid(at).split('\n')) {
        // The size switches go out without a line end: what follows the last one is the line.
        const QString line = gsFromCp949(raw.mid(raw.lastIndexOf('\x1b') < 0 ? 0 : raw.lastIndexOf('\x1b') + 3)).trimmed();
        const qsizetype colon = line.indexOf(QStringLiteral(" : "));
        if (colon > 0 && !lines.contains(line.left(colon))) lines.insert(line.left(colon), line.mid(colon + 3).trimmed());
    }
    const QStringList returns = lines.value(QStringLiteral("(반품 ~)")).split(u' ', Qt::SkipEmptyParts);
    return Figures{won(lines.value(QStringLiteral("판매합계"))), won(lines.value(QStringLiteral("할인합계"))),
                   won(lines.value(QStringLiteral("(현금 +)"))), won(lines.value(QStringLiteral("(신용 -)"))),
                   won(lines.value(QStringLiteral("실 현 금"))), won(returns.value(0)),
                   won(returns.value(1))};
}

// The figures of the last summary row a close of that counter and cashier stored in the shop (TemHab, TemMoney,
// TemCard, TemMnyNowGum, TemMnsHab; the discount and the return count are not stored), and its TemMnyInGum.
inline Figures stored(const DbConn &shop, qint16 posNo, qint64 psnKey, qint64 *inGum = nullptr)
{
    RsPtr rs;
    Figures f;
    if (glOpenRs(shop, rs,
                 SqlStatement(QStringLiteral("Select TemHab, TemMoney, TemCard, TemMnyNowGum, TemMnsHab, TemMnyInGum From TemData"
                                             " Where TemPosNo=? And TemPsnKey=? Order By TemDate Desc, TemChtNo Desc"),
                              {int(posNo), psnKey}))
        > 0) {
        f.sales = gcVal(rs->field(0)).wholeTrunc();
        f.cash = gcVal(rs->field(1)).wholeTrunc();
        f.card = gcVal(rs->field(2)).wholeTrunc();
        f.real = gcVal(rs->field(3)).wholeTrunc();
        f.returned = gcVal(rs->field(4)).wholeTrunc();
        if (inGum) *inGum = gcVal(rs->field(5)).wholeTrunc();
    }
    CloseRs(rs);
    return f;
}

} // namespace closing
