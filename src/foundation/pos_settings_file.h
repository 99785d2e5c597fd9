#pragma once
// The settings file as the start finds it.
#include <QString>

// The settings file when it is there but cannot be taken whole: lines that cannot be read, a scrambled
// connection that does not unscramble, or no non-zero "Update" (every save of the set writes it, so a file
// without it was cut before it or edited by hand). Empty when the file is missing (a first start) or whole.
QString PosSetFileNotWhole();
