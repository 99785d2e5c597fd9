#pragma once
// The NICE exchange: through the NICE library with the signature window, with a network cancellation after
// a broken approval; or through a stand-alone card terminal that does the whole exchange itself.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CardScreen;

qint16 NiceExchange(CardScreen &screen, qint16 mode);

// The 279-character library request. counter: the transaction counter after its step; signData: the
// signature text (four-digit length, then the data), empty without a signature. kind "0200" or "0420".
struct NiceRequestValues {
    QString card, months, amount, approvalNo, approvalDate, terminalId;
    qint64 counter = 0;
};
QByteArray NiceRequest(qint16 mode, const NiceRequestValues &v, const QString &signData, const QByteArray &kind);
// Tells the network to drop a broken approval: the approval request again as "0420", with its messages.
void NiceNetworkCancel(const QByteArray &approval, const QByteArray &server, qint32 port, const QByteArray &sign,
                       qint16 sss2, QByteArray &reply);
// The network cancellation of an approval request as the card log keeps it (its card number masked), sent
// without a word to the cashier: 1 the host took the approval back (or had before), 0 it holds no approval of
// that request, -1 no usable answer.
qint16 giNiceNetworkCancelLogged(const QString &loggedRequest);
// The card-terminal request: "D1"/"D2" and ten more fields, each ended by FS.
QByteArray NiceCatRequest(qint16 mode, const QString &months, const QString &amount, const QString &approvalNo,
                          const QString &approvalDate);
// The text after "* 승인을 다시 하세요 " for a terminal return other than 1.
QString NiceCatFailure(qint32 code);
