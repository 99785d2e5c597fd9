#include "foundation/alarm_sound.h"

#include <QFileInfo>

#include "foundation/program_folder.h"
#include "platform/wave_player.h"

void PlayAlarm()
{
    const QString wav = ProgramFolder::file(QStringLiteral("eMedal.wav"));
    if (QFileInfo::exists(wav)) PlayWave(wav);
}
