#pragma once
// The program's alarm: the shop's "eMedal.wav" in the program folder, played to its end when the shop has
// one. False when there is no such file (nothing played).
bool PlayAlarm();
