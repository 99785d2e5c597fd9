#pragma once
// Closing windows by title. On this platform the program can only reach its own windows.
#include <QString>

// Asks every top-level window of the program whose title (its first 255 characters) contains the text,
// case-sensitive, to close; a window may refuse, as with any close request. An empty text closes nothing.
void CloseWindowByTitle(const QString &text);
