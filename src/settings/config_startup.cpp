/*
 * Performs the exchange with the card network's library that follows saving the settings, and
 * shows the outcome in message boxes. RunConfigStartup first selects the library, then branches on
 * giSetVan; each branch builds its request from the global settings, calls the library with a
 * fixed-size reply buffer and displays what came back. Those globals must therefore hold the new
 * values before the call. Nothing is returned, so the caller does not learn of a failed exchange.
 */
#include "settings/config_startup.h"

#include <QDate>

#include "cards/card_counter.h"
#include "cards/card_lib_choice.h"
#include "cards/card_startup.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
// The start-up runs from the settings window; its boxes carry that window's title.
const QString kTitle = QStringLiteral("설정작업");
constexpr int SmartroReplyBytes = 1025;
constexpr int StarBytes = 1024;
// The fields listed in gsKocesReplyText take 314 bytes and the twenty PtcNm fields 280, together
// 594, so the last byte of the record is not shown.
constexpr int KocesRecordBytes = 595;

// A port text as the libraries take it; a text that is no port gives 0, which no server listens on.
qint64 portOf(const QString &text, qint64 max)
{
    try {
        const qint64 v = gcVal(QVariant(text)).toInt64();
        // Out-of-range numbers become 0 instead of being cut by the caller's cast: 70000 would
        // otherwise turn into 4464 as a quint16.
        return v < 0 || v > max ? 0 : v;
    } catch (const CurrencyOverflow &) {
        return 0;
    }
}

void smartro()
{
    CardCounterStep(9999);
    const QByteArray request = gbToCp949(gsSmtStartRequest(QDate::currentDate(), gcSetCdCount, gsSetDanId));
    QByteArray reply(SmartroReplyBytes, '\0');
    const qint32 n = smartroSignLib().SMT_S_ConnSndRcv(gbToCp949(gsSetServerIp), quint16(portOf(gsSetServerPort, 32767)),
                                                     request, qint32(request.size()), reply);
    if (n <= 0) {
        ShowLinkFailure(kTitle, LinkStep::Receive, n, QStringLiteral("스마트로 승인 서버"));
        return;
    }
    // One character per reply byte, so positions count bytes.
    const QString text = QString::fromLatin1(reply.left(qMin(n, SmartroReplyBytes)));
    // Counted from 0, byte 42 is the key number and bytes 44 to 59 are the key. A shorter reply
    // shows empty or cut values, since mid does not fail past the end.
    MsgBox(QStringLiteral("작업키 번호: ") + text.mid(42, 1) + CrLf + QStringLiteral("작업키:") + text.mid(44, 16), vbOKOnly, kTitle);
}

void star()
{
    const QByteArray request = gbToCp949(gsStarOpenRequest(gsSetDanId, gsSaupNo));
    QByteArray reply(StarBytes, ' ');
    const qint16 r = starPosLib().StarTran(request, reply, 0, QByteArrayLiteral("NO  "), QByteArrayLiteral("REAL "));
    // Only a negative result is a failure; 0 passes here, unlike in smartro().
    if (r < 0) {
        ShowLinkFailure(kTitle, LinkStep::Module, r, QStringLiteral("스타밴 승인 서버"));
        return;
    }
    MsgBox(QStringLiteral("[스타밴 개시거래]") + CrLf + gsFromCp949(reply), vbOKOnly, kTitle);
}

void koces()
{
    QByteArray server = gbToCp949(gsSetServerIp);
    // Server and company code are set on the library first, because the download call takes
    // neither as an argument.
    kocesAuthCommLib().SetServerA(server, qint32(portOf(gsSetServerPort, 2147483647)));
    kocesAuthCommLib().SetCompCodeA(QByteArrayLiteral("IGD"));
    QByteArray record(KocesRecordBytes, '\0');
    QByteArray terminalId = gbToCp949(gsSetDanId);
    QByteArray businessNo = gbToCp949(gsSaupNo);
    const qint32 r = kocesAuthCommLib().DownLoadRequestA(record, QByteArrayLiteral("T1"), terminalId, QByteArrayLiteral("VokSystem"),
                                                         gbToCp949(gsKocesProgramCode(gsSetDanId)), gbToCp949(gsSetSerialNo), businessNo);
    if (r == -1) MsgBox(QStringLiteral("승인요구 에러"), vbOKOnly, kTitle);
    else if (r == -2) MsgBox(QStringLiteral("승인요구 시간초과"), vbOKOnly, kTitle);
    else MsgBox(gsKocesReplyText(record), vbOKOnly, kTitle);
}

} // namespace

QString gsStarOpenRequest(const QString &terminalId, const QString &saupNo)
{
    const QString text = QStringLiteral("020090") + terminalId + saupNo + QStringLiteral("N002");
    // left is needed as well as the padding, because leftJustified lengthens a short text but does
    // not cut a long one.
    return text.left(StarBytes).leftJustified(StarBytes, u' ');
}

QString gsKocesProgramCode(const QString &terminalId) { return terminalId.left(2) + QStringLiteral("201"); }

QString gsKocesReplyText(const QByteArray &record)
{
    struct Field {
        QString name;
        int length;
    };
    QList<Field> fields = {{"ApprVer", 2}, {"SvcType", 2}, {"TrdType", 2}, {"SndType", 1}, {"TermID", 10},
                           {"TrdDate", 14}, {"TrdNo", 10},  {"MchData", 20}, {"AnsCode", 4}, {"Serial", 20},
                           {"MsgA01", 40}, {"SftVer", 5},  {"ShpNm", 40},   {"BsnNo", 10},  {"PreNm", 20},
                           {"ShpAdr", 50}, {"ShpTel", 15}, {"EsnNo", 15},   {"WrkIdx", 2},  {"WrkKey", 16},
                           {"WrkMst", 16}};
    for (int k = 1; k <= 20; ++k) fields.append({QStringLiteral("PtcNm%1").arg(k), 14});
    QStringList lines{QStringLiteral("======================= 수 신 =======================")};
    // The offset adds up the lengths in list order, so ApprVer is at 0, SvcType at 2 and PtcNm1 at
    // 314; inserting or resizing a field moves those after it. Bytes are cut before decoding, so
    // two-byte characters do not shift the positions.
    int offset = 0;
    for (const Field &f : fields) {
        // A field the library left zeroed shows empty.
        QString value = gsFromCp949(record.mid(offset, f.length));
        value.remove(QChar(0));
        lines << f.name.leftJustified(10) + QStringLiteral(": [") + value + QStringLiteral("]");
        offset += f.length;
    }
    lines << QString(53, u'=');
    return lines.join(CrLf);
}

void RunConfigStartup()
{
    // Saved before any login: the start-up talks to the library the settings name, not to none.
    UseCardLibOfSetting();
    switch (giSetVan) {
    case 5: smartro(); break;
    case 7: star(); break;
    case 8: koces(); break;
    default: break;
    }
}
