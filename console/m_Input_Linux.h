// Keyboard reader: turns the raw bytes a terminal sends on descriptor 0 into
// PC key codes. Extended keys arrive as #0 followed by the scan code, so one
// call of GetKey delivers one character.
#pragma once

#include <cstdint>

// Waits Ms milliseconds (select on no descriptors).
void SleepMs(uint16_t Ms);

// The Alt keys: the character and, at the same index, its PC Alt scan code.
constexpr int kAltKeyCount = 38;
extern const char AltKeyChars[kAltKeyCount + 1];
extern const uint8_t AltScanCodes[kAltKeyCount];

// Called from the one place where the reader finds standard input gone (end
// of file, EIO, hang-up). It is InputEnded of the run-time, which ends the
// program; tests put in a reaction of their own.
using InputEndedProc = void (*)();
extern InputEndedProc OnInputEnded;

// Called after every wait for keys or for time; nothing when null. The
// console puts in the drawing of the screen again after a stop.
using WaitedProc = void (*)();
extern WaitedProc AfterWait;

// How long the decoder waits for the rest of an escape sequence (10 ms);
// tests lengthen it so a loaded machine cannot split a sequence they send whole.
extern uint16_t EscapePauseMs;

// The decoder's wait for the next byte of a sequence, made only when none is
// waiting yet: it ends when a byte arrives or after Ms milliseconds. Tests put
// in a counter so they can count the waits instead of timing them.
using EscapeWaitProc = void (*)(uint16_t Ms);
extern EscapeWaitProc EscapeWait;

class TInputLinux {
 public:
  char InBuf[256] = {};       // ring of raw input bytes
  int32_t InBufCount = 0;     // unread bytes in InBuf
  int32_t InBufWritePos = 0;  // where the next read stores bytes
  int32_t InBufReadPos = 0;   // next byte to take
  char KeyQueue[20] = {};     // decoded keys, at most 19 waiting
  int32_t KeyWritePos = 0;    // next free slot
  int32_t KeyReadPos = 0;     // next key to deliver

  TInputLinux();
  virtual ~TInputLinux();

  char ReadByte();
  void QueueKey(char C);
  void QueueExtKey(char Code);
  char NextQueuedKey();
  char AltKeyCode(char C);
  bool InputWaiting();
  bool KeyWaiting();
  // A key queued or a raw byte in the ring: what KeyWaiting finds without
  // asking the terminal.
  bool KeyHeld() const { return KeyReadPos != KeyWritePos || InBufCount > 0; }
  bool WaitKey(int32_t Ms);  // Ms < 0: no time limit
  char GetKey();
  void FlushKeys();

 private:
  void DecodeEscape();
};
