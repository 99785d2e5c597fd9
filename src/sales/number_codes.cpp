/*
 * Turns short typed codes into actions and prepares the cash-receipt texts for the cashier. The
 * functions share no state and work from their arguments; storing the rows is passed on to
 * gsInsertPanMoneyRows.
 */
#include "sales/number_codes.h"

#include "foundation/database.h"
#include "foundation/values.h"

NumberCode numberCodeFor(const QString &code)
{
    const QString t = code.trimmed();
    // Gives -1, which matches no case, for text that does not convert and for a value with a
    // fraction: 2800.50 is cut to 2800, differs from it and is refused, while 2800.00 passes.
    const qint64 v = [&] {
        try {
            const Currency c = gcVal(t);
            return c == Currency(c.wholeTrunc()) ? c.wholeTrunc() : qint64(-1);
        } catch (const std::exception &) {
            return qint64(-1);
        }
    }();
    switch (v) {
    case 2701: return NumberCode::ScreenPrint;
    case 2702: return NumberCode::DeliverySlip;
    case 2800: return NumberCode::PartnerHelp;
    case 2900: return NumberCode::PriceCheck;
    case 3000: return NumberCode::Credit;
    case 4000: return NumberCode::MidInput;
    case 4444: return NumberCode::Delivery;
    case 5000: return NumberCode::CreditReturn;
    case 6000: return NumberCode::CardCancel;
    case 7000: return NumberCode::LastReceipt;
    case 7777: return NumberCode::CashReceipt;
    case 8000: return NumberCode::CardLog;
    case 8888: return NumberCode::ChitBox;
    default: break;
    }
    // Tested on the text because the value loses the leading zero: "0123" is 123 by value. The
    // listed codes start at 2701, so such a number matches none of them first.
    if (t.size() == 4 && t.at(0) == u'0') return NumberCode::Coin;
    return NumberCode::Unrecognised;
}

QString gsCoinCodeChange(const QString &code) { return code.trimmed().left(3) + u'0'; }

QString gsStorePanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm)
{
    return gsInsertPanMoneyRows(rows, yymm, false);
}

QString gsReceiptsLeftText(const QList<PanMoneyRow> &takenBack, const QList<PanMoneyRow> &standing, bool kept)
{
    // Picks rows by the sign of PmoHab: negative amounts are cancellations, zero and above are
    // approvals.
    const auto named = [](const QList<PanMoneyRow> &rows, bool cancellations) {
        QStringList out;
        for (const PanMoneyRow &r : rows)
            if ((r.PmoHab < Currency()) == cancellations)
                out << QStringLiteral("%1(승인일자 %2, 승인번호 %3)")
                           .arg(cancellations ? QStringLiteral("현금영수증 취소") : QStringLiteral("승인"), r.PmoCmitDate.trimmed(),
                                r.PmoCmitNo.trimmed());
        return out.join(QStringLiteral(", "));
    };
    QStringList lines;
    // Negative rows in takenBack are not named; the standing rows are split into approvals and
    // cancellations because each needs its own sentence.
    const QString back = named(takenBack, false);
    if (!back.isEmpty()) lines << back + QStringLiteral("은 거래취소했으니 현금영수증을 다시 발행하세요.");
    const QString issued = named(standing, false);
    const QString cancelled = named(standing, true);
    if (kept) {
        if (!issued.isEmpty()) lines << issued + QStringLiteral("은 취소되지 않았습니다.");
        if (!cancelled.isEmpty()) lines << cancelled + QStringLiteral("는 카드사에 처리되었습니다.");
        if (!standing.isEmpty()) lines << QStringLiteral("이 승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.");
    } else {
        if (!issued.isEmpty()) lines << issued + QStringLiteral("은 취소되지 않았으니 승인내역을 확인하세요.");
        if (!cancelled.isEmpty()) lines << cancelled + QStringLiteral("는 카드사에 처리되었으니 승인내역을 확인하세요.");
    }
    // Reached when neither list gave a sentence, so the cashier never gets an empty message.
    if (lines.isEmpty()) lines << QStringLiteral("카드사에 남은 승인은 없습니다.");
    return lines.join(QStringLiteral("\r\n"));
}
