#pragma once
// The KIS exchange: through the KIS library with the customer's signature taken on the KIS pad, or through
// the stand-alone KIS card terminal control that does the whole exchange itself.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class CardScreen;

qint16 KisExchange(CardScreen &screen, qint16 mode);

// The library request: 174 characters plus the terminal ID, ending in CR ETX. counter: after its step.
struct KisRequestValues {
    QString card, months, amount, approvalNo, approvalDate, terminalId;
    qint16 posNo = 0;
    qint64 counter = 0;
};
QByteArray KisRequest(qint16 mode, const KisRequestValues &v, const QDate &date, const QTime &time);
// The library's reply buffer as text: up to its first NUL, blank-padded to 253 characters.
QByteArray KisReplyText(QByteArray buffer);
// The pad's texts: the card text (20) and the deal text (46) the customer is asked to sign for.
QString KisPadCardText(const QString &card);
QString KisPadDealText(const KisRequestValues &v, const QDate &date);
// Where the pad stores the signature the library sends: private to the program, removed after the exchange.
QString KisSignImage();
// How long the pad may stay silent before the wait ends as a pad error, in ms.
int KisPadWaitMs();
