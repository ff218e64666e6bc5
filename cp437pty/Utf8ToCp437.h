// Keys typed on a terminal that encodes them in UTF-8, turned into the code
// page 437 bytes the program reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ASCII, and so every escape sequence a key sends, passes as it is. A
// character of code page 437's upper half becomes its byte (é 0x82, £ 0x9C);
// any other character becomes "?", and so does each broken UTF-8 sequence.
// The glyphs of the bytes below 0x20 and of 0x7F become "?" too: as keys
// those bytes are controls (0x0D, the byte of ♪, is Enter). A character cut
// between two reads is put together.
class Utf8ToCp437 {
 public:
  void Decode(const char* Data, size_t Len, std::string& Out);
  std::string Decode(const std::string& Data);

 private:
  void Step(uint8_t Byte, std::string& Out);
  void Finish(std::string& Out);
  char32_t code_ = 0;
  char32_t least_ = 0;  // the smallest character of this length: shorter is overlong
  int missing_ = 0;     // continuation bytes still to come
};
