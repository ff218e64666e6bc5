// The main menu, hub of the magazine, and the hot keys every light-bar menu
// of the program carries.
#pragma once

#include <string>

#include "console/m_ConsoleTypes.h"

// The six entries, in the order the bar shows them.
extern const char* const MainMenuEntries[6];

// The message in place of the gallery while ASCII mode is on, at (12, 22).
extern const char* const AsciiArtMessage;

// Runs until the reader leaves it (Esc or "e x i t"); the caller then runs
// ExitProgram.
void MainMenu();

// A TBarKeyProc: X exit, T and M the tracks menu, P music off and on, H help,
// A ASCII mode on and off, "-" and "+" the display speed by 20 (never below
// 0). Index is not used.
void GlobalHotKey(char Key, LongInt Index);
