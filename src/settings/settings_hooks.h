#pragma once
// What the settings windows need of other subsystems, set by the program's wiring.
#include <functional>

// Shows the KFTC terminal settings window modally; it may change gsSetDanId, gsSetServerIp, gsSetServerPort,
// gsDeSet, gsSaupNo and gsGMDown in memory.
inline std::function<void()> gfnShowDeSet;
