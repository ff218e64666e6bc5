// The run-time's terminal support: what the terminal is found to be at
// start-up, giving it back for a stop and at the very end.
#pragma once

#include <signal.h>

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
// nothing when it left the terminal alone or a stop gave it back already.
// Async-signal-safe, whole whatever signal arrives meanwhile, and harmless
// when called twice.
void TermSupportEnd();

// The same for an end that leaves no closing screen of its own (a signal):
// the cursor first goes to column 1 of a blank row in the default colours,
// below the screen in a taller window, else the bottom row cleared, so that
// the shell's words start on a line of their own.
void TermSupportEndForShell();

// For a stop: gives the terminal back as TermSupportEndForShell does,
// keeping the settings in force for TermSupportResume. Async-signal-safe; nothing when
// the terminal is not held or already given back.
void TermSupportSuspend();

// After a continue: when this process is in its terminal's foreground, takes
// the terminal again as a stop found it (its settings, the scrolling limited
// again) and returns true, as the screen may since show anything. In the
// background it touches nothing (a later continue in the foreground does it)
// and returns false, as it does when the terminal is not held.
// Async-signal-safe.
bool TermSupportResume();

// The size found at start-up: 80 x 25 when it could not be read or was 0.
int TermSupportCols();
int TermSupportRows();

// Whether TermSupportStart found a terminal and holds its settings.
bool TermSupportActive();

// Whether a stop gave the terminal back and no continue in the foreground
// has taken it again: the shell's, or another job's, until then.
bool TermSupportSuspended();

// Every signal held off in the calling thread for the life of the object, so
// that no handler sees the terminal's or the run-time's state half changed.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};
