#pragma once
// Flags shared by the look-up windows, the keypad and the jump box.
// (giHelpOpening and giEnterSilent are declared once with the other look-up values.)
#include "foundation/help_protocol.h"
