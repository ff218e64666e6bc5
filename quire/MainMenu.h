// The main menu, hub of the magazine.
#pragma once

// The six entries, in the order the bar shows them.
extern const char* const MainMenuEntries[6];

// The message in place of the gallery while ASCII mode is on, at (12, 22).
extern const char* const AsciiArtMessage;

// Runs until the reader leaves it (Esc or "e x i t"); the caller then runs
// ExitProgram.
void MainMenu();
