// The global hot keys every light-bar menu of the program carries.
#pragma once

#include "console/m_ConsoleTypes.h"

// A TBarKeyProc: X exit, T and M the tracks menu, P music off and on, H help,
// A ASCII mode on and off, "-" and "+" the display speed by 20 (never below
// 0). Index is not used.
void GlobalHotKey(char Key, LongInt Index);
