#pragma once
// The flags the voice-prompt program beside the sales screen reads from the counter's settings (giSetWavStart,
// giSetWavCard, giSetWavAmt, giSetWavEnd). Nothing in the program reads them back, so they are written only while
// that program runs: a counter without it never rewrites its settings file for them.
#include <QList>

#include "foundation/registry_store.h"

// True while the voice-prompt program this run started is running.
bool gbHandOffListening();
// Saves the flags in one write of the settings while the voice-prompt program runs. False when that write failed.
bool SaveHandOffFlags(const QList<SettingPair> &flags);
