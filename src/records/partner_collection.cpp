/*
 * Decides whether money taken in from a partner on credit, or the taking back of such money, may
 * be booked, and hands it to gtBooksWrite. The checks read the working month's PanChit table
 * through gAdoMain, counting rows with PctJunsong=1 and PctSss2=9. A refusal comes back as a value
 * with the cashier's text, and an empty one means allowed. gtCollectionCancelRefusal is the shared
 * test for card cancels: the host cancel check and gtCollectionRefusal both build on it.
 */
#include "records/partner_collection.h"

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/partner_credit.h"
#include "records/books.h"
#include "schema/table_creation.h"

namespace {

const QString kTitle = QStringLiteral("외매회수");

QString monthChits()
{
    // Only the working month's table is looked at, so a payment booked in an earlier month is not
    // found and cannot be cancelled through these checks.
    return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon));
}

Currency scalar(const SqlStatement &st)
{
    RsPtr rs;
    Currency v;
    // Without a row the result stays a default Currency.
    if (glOpenRs(gAdoMain, rs, st) > 0) v = gcVal(rs->field(0));
    CloseRs(rs);
    return v;
}

// Written to itself inside the store's transaction: a second counter's store for the partner waits here.
void lockPartner(Currency trsKey)
{
    // The row stays locked only until the surrounding transaction ends, so this must be called
    // inside one to hold a second store back.
    if (!gAdoMain->execute(SqlStatement(QStringLiteral("Update TrsCode Set TcdKey=TcdKey Where TcdKey=?"), {QVariant::fromValue(trsKey)})))
        throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}

} // namespace

// Compared with the absolute amount: 999,999,999 passes and 1,000,000,000 is refused, in either
// direction.
Currency gcCollectionAmountLimit() { return Currency(qint64(999'999'999)); }

Currency gcPartnerPaidIn(Currency trsKey)
{
    const QString chits = monthChits();
    // No month table means nothing was paid in this month, so gtCollectionRefusal then refuses a
    // net taking back.
    if (chits.isEmpty() || giTableExists(gAdoMain, chits) == 0) return Currency();
    return scalar(SqlStatement(QStringLiteral("Select Sum(PctRGum) From %1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9").arg(chits),
                               {QVariant::fromValue(trsKey)}));
}

MoneyRefusal gtCollectionCancelRefusal(Currency trsKey, const QString &approvalNo, Currency amount)
{
    const QString no = approvalNo.trimmed();
    const QString chits = monthChits();
    const QVariant key = QVariant::fromValue(trsKey);
    // The table test guards the queries below, which would otherwise name a table that may not
    // exist.
    const bool there = !no.isEmpty() && !chits.isEmpty() && giTableExists(gAdoMain, chits) == 1;
    // A comparison operator cannot be bound as a parameter, so it is put into the text; it comes
    // only from the literals in this function, while the key and the number are bound.
    const auto count = [&](const char *sign) {
        return scalar(SqlStatement(QStringLiteral("Select Count(*) From %1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9 And PctCmitNo=? "
                                                  "And PctCard %2 0")
                                       .arg(chits, QLatin1String(sign)),
                                   {key, no}));
    };
    if (!there || count(">").isZero())
        return {QStringLiteral("승인번호 %1은 이 거래처의 카드 외상 입금이 아닙니다.\r\n이 거래처가 이번 달에 카드로 입금한 승인만 취소할 수 있습니다.")
                    .arg(no.isEmpty() ? QStringLiteral("(없음)") : no),
                kTitle, QString()};
    // Adds up the positive rows under the number: payments of 30,000 and 20,000 can only be
    // cancelled as 50,000.
    const Currency paid = scalar(SqlStatement(
        QStringLiteral("Select Sum(PctCard) From %1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9 And PctCmitNo=? And PctCard > 0").arg(chits),
        {key, no}));
    // One negative card row under the number is enough, whatever its amount. Tested before the
    // amount, so a repeated cancel is told that it is already done.
    if (!count("<").isZero())
        return {QStringLiteral("승인번호 %1의 카드 입금은 이미 취소되었습니다.").arg(no), kTitle, QString()};
    if (amount.abs() != paid)
        return {QStringLiteral("승인번호 %1의 카드 입금은 %2원입니다. 그 금액 그대로만 취소할 수 있습니다.").arg(no, gsGumText(paid, 0)), kTitle, QString()};
    return {};
}

MoneyRefusal gtCollectionHostCancelRefusal(Currency trsKey, const QString &approvalNo, const QString &approvalDate, Currency amount)
{
    // Passing this also proves that the month table exists and holds a positive card row, which
    // the query below relies on.
    const MoneyRefusal r = gtCollectionCancelRefusal(trsKey, approvalNo, amount);
    if (r.refused()) return r;
    const QString no = approvalNo.trimmed();
    RsPtr rs;
    glOpenRs(gAdoMain, rs,
             SqlStatement(QStringLiteral("Select PctCmitDate, PctGamyNo From %1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9 And PctCmitNo=? "
                                         "And PctCard > 0")
                              .arg(monthChits()),
                          {QVariant::fromValue(trsKey), no}));
    // sameDay: some payment row fits the typed date. byHost: at least one of those rows was not
    // typed by hand, which is enough to let the cancel go to the host.
    bool sameDay = false, byHost = false;
    try {
        for (; !rs->eof(); rs->moveNext()) {
            CardCmitRec paid;
            paid.gsCmitNo = no;
            paid.gsCmitDate = gsVal(rs->field(QStringLiteral("PctCmitDate")));
            paid.gsCmitGaM = gsVal(rs->field(QStringLiteral("PctGamyNo")));
            // A day not typed yet is asked for by the card screen itself.
            if (!approvalDate.trimmed().isEmpty() && !gbSameApprovalDate(paid.gsCmitDate, approvalDate)) continue;
            sameDay = true;
            byHost = byHost || !gbApprovalTypedByHand(paid);
        }
    } catch (...) {
        // Closes the recordset on the failing path too before the error goes on.
        CloseRs(rs);
        throw;
    }
    CloseRs(rs);
    // Must come before the byHost test: when no row fits the date both flags are false, and the
    // cashier would wrongly be told of a hand-typed approval.
    if (!sameDay)
        return {QStringLiteral("승인번호 %1, 승인일자 %2의 카드 입금은 이 거래처에 없습니다.\r\n입금한 승인의 번호와 일자를 그대로 입력하십시오.")
                    .arg(no, approvalDate.trimmed()),
                kTitle, QString()};
    if (!byHost)
        return {QStringLiteral("승인번호 %1의 카드 입금은 카드수기(F3)로 입력된 승인이라 카드사에 취소를 요청하지 않습니다.\r\n"
                               "승인한 카드 단말기에서 취소한 뒤, 카드수기(F3)로 마이너스 금액을 입력하십시오.")
                    .arg(no),
                kTitle, QString()};
    return {};
}

MoneyRefusal gtCollectionRefusal(const PartnerCollection &c, bool inStore)
{
    const Currency limit = gcCollectionAmountLimit();
    // Cash and card are each held to the limit, not their total; when both exceed it, the cash
    // field is the one reported.
    if (c.cash.abs() > limit || c.card.abs() > limit)
        return {QStringLiteral("입금금액이 너무 큽니다(%1원). 바코드 등 잘못 들어간 숫자이면 금액을 고쳐 입력하십시오.")
                    .arg(gsGumText(c.cash.abs() > limit ? c.cash : c.card, 0)),
                kTitle, c.cash.abs() > limit ? QStringLiteral("txtOiIpgum") : QStringLiteral("txtOiIpCard")};
    // Locks before the sums are read. Otherwise two counters each taking back 30,000 of 50,000
    // paid in could both see 50,000 and both pass. With inStore false nothing is locked, so the
    // answer can be outdated by the time of the store.
    if (inStore) lockPartner(c.trsKey);
    // A negative card amount is a cancel, and c.cancels carries the approval number it takes back.
    if (c.card < Currency()) {
        const MoneyRefusal r = gtCollectionCancelRefusal(c.trsKey, c.cancels, c.card.abs());
        if (r.refused()) return r;
    }
    if (c.total() >= Currency()) return {};
    // Taken back: never more than the partner paid in, and the credit limit holds as a credit sale's does.
    const Currency paidIn = gcPartnerPaidIn(c.trsKey);
    // With 50,000 paid in, a total of -50,000 passes and -50,001 is refused.
    if (-c.total() > paidIn)
        return {QStringLiteral("입금 취소 %1원은 이 거래처가 이번 달에 입금한 %2원보다 많습니다.").arg(gsGumText(-c.total(), 0), gsGumText(paidIn, 0)), kTitle,
                c.cash < Currency() ? QStringLiteral("txtOiIpgum") : QStringLiteral("txtOiIpCard")};
    if (glRegInt(QStringLiteral("TrsMisuLimit")) == 1) {
        ReadTrsMisuLimit(c.trsKey);
        // A limit of zero is treated as no limit. Money taken back raises the debt, so it is
        // passed on as a positive addition to what is owed.
        if (giTrsMisuSel == 1 && !gcTrsMisuLimit.isZero()) {
            const Currency owed = gcTrsMisuNow(c.trsKey);
            if (gbTrsMisuOver(owed, -c.total(), gcTrsMisuLimit))
                return {gsTrsMisuOverMsg(owed, -c.total(), gcTrsMisuLimit), kTitle,
                        c.cash < Currency() ? QStringLiteral("txtOiIpgum") : QStringLiteral("txtOiIpCard")};
        }
    }
    return {};
}

CollectionStored gtStoreCollection(const PartnerCollection &c)
{
    CollectionStored out;
    BooksChange change;
    change.kind = 1;
    change.collectsFrom = c.trsKey;
    change.collection = c;
    // None of the checks above is called here directly; a refusal arrives through the outcome.
    const BooksOutcome stored = gtBooksWrite(change);
    if (stored.kind == BooksOutcome::Refused) {
        out.refusal = stored.refusal;
    } else if (!stored.stored()) {
        // The error text is filled even when no failure details came along, so a failed store
        // never leaves out.error empty.
        const DbFailure f = stored.failure.value_or(DbFailure());
        out.error = QStringLiteral("[StoreCollection:%1:%2]").arg(f.number).arg(f.text);
    } else {
        // Reached only when stored() is true, so a terminalError here goes with a collection that
        // is already booked.
        out.terminalError = stored.terminalError;
    }
    return out;
}
