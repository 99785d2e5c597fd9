/*
 * Saves the flags through SaveSettings only while the hand-off program runs; otherwise it writes
 * nothing and reports success.
 */
#include "foundation/hand_off_flags.h"

#include "foundation/pos_settings.h"
#include "platform/handoff_program.h"

bool gbHandOffListening() { return handOffProgram().running(); }

bool SaveHandOffFlags(const QList<SettingPair> &flags)
{
    if (!gbHandOffListening()) return true;
    return SaveSettings(gsRegApp, gsRegSection, flags);
}
