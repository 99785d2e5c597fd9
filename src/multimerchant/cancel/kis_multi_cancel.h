#pragma once
// Cancelling every merchant slot of a sale through the KIS library, under one signature taken on the KIS pad.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include "foundation/currency.h"
#include "records/sale_payments.h"

class frmCardMultiCancel;

// The cancel request of one slot: 174 bytes plus the slot's trimmed terminal ID, STX to CR ETX.
// counter: the value after this slot's step.
QByteArray MakeKisMultiCancelRequest(const PanCardSlot &slot, const QString &card, qint16 posNo, qint64 counter,
                                     const QDate &date, const QTime &time);
// The pad's texts. A (20): the card text; B (46): slot 0's terminal ID, the deal number, the approval day
// and the card total; C (36): the card text and this terminal's ID; D (30): the deal number, today and the
// card total. The counter is its value before the run's steps.
QByteArray KisMultiPadTextA(const QString &card);
QByteArray KisMultiPadTextB(const PanCardSlot &slot0, qint16 posNo, qint64 counter, Currency cardTotal);
QByteArray KisMultiPadTextC(const QString &card, const QString &danId);
QByteArray KisMultiPadTextD(qint16 posNo, qint64 counter, const QDate &today, Currency cardTotal);
// A KIS reply is a cancellation when its code (bytes 27-30) reads "0000".
bool KisReplyDone(const QString &reply);

// 0 when every slot with a card amount not yet held by the window was cancelled; -1 when the pad failed
// before anything was sent; 9999 when a slot failed (the slots this run cancelled stay held by the window).
qint32 KisMultiCancel(frmCardMultiCancel &w);
