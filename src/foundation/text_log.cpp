/*
 * Appends one masked, comma-separated CP949 line per call to a daily file in the terminal's
 * folder, creating the folder when needed. WriteTextLog builds the line and asks gsTextLogPath
 * where it belongs.
 */
#include "foundation/text_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/card_mask.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

QString gsTextLogPath(const QString &yyyymmdd)
{
    return ProgramFolder::file(QStringLiteral("Pos/%1/Log%2.txt").arg(giSetPosNo).arg(yyyymmdd));
}

bool WriteTextLog(qint16 code, const QString &text)
{
    // Logging switched off counts as success.
    if (giSetLog != 1) return true;
    // Read once, so the file name and the line's date agree even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString path = gsTextLogPath(date);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString line = date + u',' + now.toString(QStringLiteral("HHmmss")) + u',' + QString::number(giSetPosNo)
        + u',' + gsCyText(gcLogPsnKey, 0) + u',' + QString::number(code) + u',' + gsMaskCardText(text) + QStringLiteral("\r\n");
    QFile f(path);
    // Opened without text mode, so the CR LF goes out unchanged.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = gbToCp949(line);
    return f.write(bytes) == bytes.size();
}
