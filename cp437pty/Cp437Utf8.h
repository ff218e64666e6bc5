// Code page 437 output turned into UTF-8 for a terminal emulator that
// decodes UTF-8: each character byte becomes its Unicode character, while
// controls and escape sequences reach the terminal exactly as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/m_ConsoleTypes.h"

// The Unicode character that code page 437 shows for Byte (the PC's glyphs,
// 0x01 as U+263A, 0xDB as U+2588, 0xFF as U+00A0).
char32_t Cp437CodePoint(uint8_t Byte);

// The byte whose glyph CodePoint is (the reverse of Cp437CodePoint); -1 for
// a character that code page 437 lacks.
int Cp437ByteOf(char32_t CodePoint);

void AppendUtf8(std::string& Out, char32_t CodePoint);

// Translates a stream that may be cut anywhere: the state of an escape
// sequence is kept from one call to the next. Bytes of a sequence (ESC and
// what follows it up to its final byte, or the string of a DCS, SOS, PM or
// APC up to BEL or ESC "\") pass untranslated, and so do the controls the
// console acts on (Cp437IsControl) and DEL, which it ignores; the other
// bytes below 0x20 are shown as their glyphs there, and so here. An OSC's
// string is text (a window title): its characters are translated as the
// rest, while its introducer and its end pass as they are.
class Cp437ToUtf8 {
 public:
  void Translate(const char* Data, size_t Len, std::string& Out);
  std::string Translate(const std::string& Data);

 private:
  enum class State : uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, TextString };
  void Step(uint8_t Byte, std::string& Out);
  void StepGround(uint8_t Byte, std::string& Out);
  State state_ = State::Ground;
};
