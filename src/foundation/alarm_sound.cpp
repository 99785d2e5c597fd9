/*
 * Looks for one sound file in the program folder and plays it if present.
 */
#include "foundation/alarm_sound.h"

#include <QFileInfo>

#include "foundation/program_folder.h"
#include "platform/wave_player.h"

bool PlayAlarm()
{
    const QString wav = ProgramFolder::file(QStringLiteral("eMedal.wav"));
    if (!QFileInfo::exists(wav)) return false;
    PlayWave(wav);
    return true;
}
