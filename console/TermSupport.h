// The run-time's terminal support: what the terminal is found to be at
// start-up, and giving it back at the very end.
#pragma once

// When outFd is a terminal: reads its size, switches it to raw mode keeping
// the settings in force, asks for the cursor position (ESC "[6n") and
// swallows the answer from inFd, so that it never reaches the keyboard
// reader, then sends ESC "[m" (ESC "[H" first when no answer came). When
// outFd is not a terminal, the terminal is left alone and the size is 80 x 25.
void TermSupportStart(int inFd = 0, int outFd = 1);

// On a terminal found with more than Rows rows: keeps its scrolling to rows
// 1..Rows (a scroll region, which homes the cursor), so that what scrolls
// there is what scrolls on a terminal of Rows rows. Nothing otherwise.
void TermSupportLimitScrolling(int rows);

// Sets back the settings found by TermSupportStart, and the whole screen as
// the scroll region when it was limited (the cursor kept where it is);
// nothing when it left the terminal alone. Async-signal-safe, and harmless
// when called twice.
void TermSupportEnd();

// The size found at start-up: 80 x 25 when it could not be read or was 0.
int TermSupportCols();
int TermSupportRows();

// Whether TermSupportStart found a terminal and holds its settings.
bool TermSupportActive();
