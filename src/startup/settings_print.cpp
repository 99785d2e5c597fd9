/*
 * Builds a text slip of the counter's current settings and sends it to the receipt printer once
 * the operator has typed the right code. The slip starts as a list of lines read from the global
 * settings, with connection-string passwords masked, and is then turned into CP949 bytes ending in
 * printer control codes. A failed send comes back as text and is shown in a message box.
 */
#include "startup/settings_print.h"

#include <QRegularExpression>
#include <QStringList>

#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/service_codes.h"
#include "foundation/text_bytes.h"
#include "platform/printer_port.h"
#include "printing/receipt_sender.h"

namespace {

// The position in names is the stored setting value, so reordering a caption list changes what is
// printed. A value outside the list gives an empty string, which the summary drops instead of
// printing a wrong line.
QString caption(qint16 value, const QStringList &names)
{
    return value >= 0 && value < names.size() ? names[value] : QString();
}

} // namespace

QString gsMaskConnPwd(const QString &connStr)
{
    // The key must start a field, and the value runs to the next semicolon. The captured key is
    // put back, so "uid=a;PWD=x1;db=b" becomes "uid=a;PWD=****;db=b".
    static const QRegularExpression re(QStringLiteral("((?:^|;)\\s*(?:pwd|password)\\s*=)[^;]*"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = connStr;
    out.replace(re, QStringLiteral("\\1****"));
    return out;
}

// Used for the failure message only; the send itself takes the bare port name. "COM1" gives
// "COM1:9600,N,8,1" and "LPT1" gives "LPT1:".
QString gsSummaryPortSpec(const QString &portName)
{
    if (portName.startsWith(QLatin1String("COM"))) return portName + QStringLiteral(":9600,N,8,1");
    return portName + u':';
}

QByteArray gbSettingsSummary()
{
    QStringList out;
    // The counter number is padded with zeros to four digits, so 7 prints as 0007.
    out << gsMaskConnPwd(gsSetMainDB) << gsMaskConnPwd(gsSetPosDB)
        << QStringLiteral("계산대 번호:") + QStringLiteral("%1").arg(giSetPosNo, 4, 10, QChar(u'0'));
    auto opt = [&out](const QString &line) {
        if (!line.isEmpty()) out << line;
    };
    opt(caption(giSetPos, {QStringLiteral("포스기종:일반피씨"), QStringLiteral("포스기종:TPS-57II"),
                           QStringLiteral("포스기종:VPS-7700"), QStringLiteral("포스기종:CPT-1000"),
                           QStringLiteral("포스기종:PT-1120"), QStringLiteral("포스기종:PT-1110")}));
    opt(caption(giSetKey, {QStringLiteral("키보드종류:일반키보드"), QStringLiteral("키보드종류:삼보-84키"),
                           QStringLiteral("키보드종류:삼성-80키"), QStringLiteral("키보드종류:삼성-98키"),
                           QStringLiteral("키보드종류:삼성-111키")}));
    opt(caption(giSetPrint, {QStringLiteral("프린터기종:없음"), QStringLiteral("프린터기종:TPS-200"),
                             QStringLiteral("프린터기종:TMU-T88II"), QStringLiteral("프린터기종:STP-131"),
                             QStringLiteral("프린터기종:WTP-100"), QStringLiteral("프린터기종:Princhi-III")}));
    out << QStringLiteral("프린터포트:") + gsSetPrnPort;
    opt(caption(giSetDisp, {QStringLiteral("디스플레이:없음"), QStringLiteral("디스플레이:CD-7220"),
                            QStringLiteral("디스플레이:CD-8240"), QStringLiteral("디스플레이:CD-2532"),
                            QStringLiteral("디스플레이:USB-COM3"), QStringLiteral("디스플레이:LCD모니터"),
                            QStringLiteral("디스플레이:삼보")}));
    out << QStringLiteral("디스플레이포트:") + QString::number(giSetDisPortNo);
    opt(caption(giSetCoin, {QStringLiteral("동전계수기:없음"), QStringLiteral("동전계수기:CM-1(구형)"),
                            QStringLiteral("동전계수기:Cm-1(신형)")}));
    out << QStringLiteral("동전계수기포트:") + QString::number(giSetCoinPortNo);
    opt(caption(giSetVan, {QStringLiteral("밴사업자: (주)엔씨밴"), QStringLiteral("밴사업자: KICC"),
                           QStringLiteral("밴사업자: 금융결제원"), QStringLiteral("밴사업자: 사용않함"),
                           QStringLiteral("밴사업자: KMPOS"), QStringLiteral("밴사업자: 스마트로"),
                           QStringLiteral("밴사업자: KS-NET"), QStringLiteral("밴사업자: 스타밴"),
                           QStringLiteral("밴사업자: KOCES"), QStringLiteral("밴사업자: 나이스")}));
    out << QStringLiteral("단말기번호:") + gsSetDanId << QStringLiteral("스캐너셋팅:") + gsSetScan
        << QStringLiteral("스캐너포트:") + QString::number(giSetScanPort)
        << QStringLiteral("사인패드사용여부:") + QString::number(giSetSignPad)
        << QStringLiteral("사인패드포트번호:") + QString::number(giSetSignPortNo);

    QByteArray bytes;
    for (const QString &l : out) bytes += gbToCp949(l) + "\r\n";
    // Value 5 is the LCD monitor in the display captions above. It gets eight plain line ends, the
    // others two and then the ESC d feed command.
    if (giSetDisp == 5) {
        for (int i = 0; i < 8; ++i) bytes += "\r\n";
    } else {
        bytes += "\r\n\r\n";
        bytes += QByteArray("\x1b\x64\x03") + "\r\n";
    }
    bytes += QByteArray("\x1b\x69");
    return bytes;
}

void PrintSettingsSummary()
{
    const QString answer = InputBox(QStringLiteral("비밀번호 입력??"), QStringLiteral("비밀번호#2"), true);
    // A wrong answer ends here quietly, before anything is sent.
    if (answer != gsSummaryPrintCode()) return;
    // Empty text means the send succeeded.
    const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbSettingsSummary());
    if (!why.isEmpty()) MsgBox(gsSummaryPortSpec(gsSetPrnPort) + QStringLiteral("\r\n") + why, vbExclamation, QStringLiteral("프린트실패"));
}
