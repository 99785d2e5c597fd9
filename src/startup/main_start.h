#pragma once
// The program's start: the optional update step, then the login window; after a good login the sales window
// carries the run.
#include <QString>

// The update step. True when the login window is to be shown; false when the program ends here (the updater
// was started, or it is missing).
bool RunUpdateStep();
// The updater's path: the terminal setting gsSetUpdaterPath, else AutoUpdate.exe in the program folder.
QString gsUpdaterPath();
// Runs the program; the process's exit code.
int Main();
