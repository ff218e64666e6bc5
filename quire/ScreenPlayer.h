// The screen player: draws an ANSI-art or pipe-coded screen file through a
// small terminal emulator of its own, so that every cell it draws also lands
// in the console's shadow screen (the article headers' marker scan reads it).
#pragma once

#include <cstdint>
#include <string>

#include "console/m_ConsoleTypes.h"

// PC colour of the ANSI foreground colour of SGR 30 + i.
extern const Byte SgrFgColor[8];
// PC background of SGR 40 + i, already in bits 4-6 of the attribute.
extern const Byte SgrBgAttr[8];
// The sequence the emulator is fed for each of the pipe codes 00 to 23.
extern const char* const PipeCodeSequence[24];

// The pause between bursts of bytes; Delay of the console layer. Tests put in
// a counter so they can count pauses instead of timing them.
using PlayerPauseProc = void (*)(Word Ms);
extern PlayerPauseProc PlayerPause;

// The millisecond of the monotonic clock, by which the player paces its key
// checks. The fuzz targets put in a count of their own, so that what a run
// covers does not depend on the machine's speed.
using PlayerClockProc = int64_t (*)();
extern PlayerClockProc PlayerClockMs;

// The parameter characters of one escape sequence (digits, ";" and "?"),
// taken one parameter at a time from the front. Taking moves Pos over the
// text, which stays as collected, so a sequence with any number of
// parameters is read in one pass.
struct TSeqParams {
  std::string Text;  // as collected
  size_t Pos = 0;    // where the next parameter starts

  void Clear() {
    Text.clear();
    Pos = 0;
  }
  void Add(char C) { Text += C; }
  bool Empty() const { return Pos >= Text.size(); }
  // The text up to the next ";" or "?" (which goes with it) as a decimal
  // number; an empty parameter, one too long for 32 bits and one asked for
  // when none is left read 0.
  LongInt Take();
};

// Plays FileName: a pause of 6 ms after every Speed-th byte of each 4096-byte
// block (0 or less: no pauses). Keys during play: Esc stops, "*" speed 20,
// "+" and "-" by 3, "/" the program's second argument. A file that cannot be
// opened writes "File <name> not found." and returns.
void PlayScreen(const std::string& FileName, LongInt Speed);
void PlayScreenNoPause(const std::string& FileName);
