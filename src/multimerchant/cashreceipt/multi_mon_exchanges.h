#pragma once
// The cash receipts a multi-merchant cash-receipt window got from the network: those the sale does not keep
// in its own slot rows get a PanMoney row each when the window closes, so none goes unrecorded.
#include <QList>
#include <QString>

#include "foundation/currency.h"

struct MultiMonExchange {
    qint16 slot = 0;
    Currency amount;           // the slot's share; cancellations negative
    QString approvalNo, approvalDate;
    bool handed = false;       // kept by the sale's own slot row
};

// An exchange written down the moment its answer is read, before the next request: a program killed from
// here on leaves it with its row or told at the next login.
void JournalMultiMonExchange(const MultiMonExchange &e, const QString &cardNo);
// One PanMoney row of the work month per exchange not handed: chit 0, the slot's share as amount and tax base
// with its supply value and VAT, the approval, the number (masked by the row's writer when it is a card's).
// All rows in one transaction on gAdoMain; once stored, the journal lets them go. Returns the database's error text, empty when all are stored.
QString WriteMultiMonExchanges(const QList<MultiMonExchange> &list, const QString &cardNo);
// The same when a window closes; when the rows cannot be stored the cashier is told the approval numbers.
void KeepMultiMonExchanges(const QList<MultiMonExchange> &list, const QString &cardNo);
// The window is left with merchants' receipts issued for a sale that is not stored: the cashier reads that they
// were cancelled at the network, or that some stand there and are recorded without their sale. `what` says how
// the window was left and `kept` what becomes of a receipt that still stands.
void TellMultiMonTakenBack(bool allUndone, const QString &what = QStringLiteral("판매를 저장하지 않고 닫았습니다."),
                           const QString &kept = QStringLiteral("판매 없이 승인내역만 기록했으니 카드사에 문의하세요!!"));

// A merchant slot's receipt that stands at KIS under (cmitNo, cmitDate), cancelled by its own approval: one
// request and reply in the card log. True, with the cancellation's approval number and date, when KIS took it
// back; nothing is sent when the card log cannot be written.
bool KisMonTakeBack(Currency money, const QString &cardNo, qint16 saup, const QString &danId, const QString &cmitNo,
                    const QString &cmitDate, QString &backNo, QString &backDate);
