#pragma once
// The program's alarm: the shop's "eMedal.wav" in the program folder, played to its end when the shop has
// one (no file, no sound).
void PlayAlarm();
