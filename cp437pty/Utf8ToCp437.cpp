/*
 * Decodes UTF-8 keys one byte at a time. code_ holds a partly built code point and missing_ counts
 * its continuation bytes still to come, so a character cut between two calls of Decode completes
 * on the next. Each finished character goes through Finish.
 */
#include "cp437pty/Utf8ToCp437.h"

#include "cp437pty/Cp437Utf8.h"

void Utf8ToCp437::Finish(std::string& Out) {
  // Rejects overlong forms, values past 0x10FFFF and surrogates; E0 80 AF builds 0x2F, below
  // least_ 0x800, so it gives '?'.
  const bool valid = code_ >= least_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
  const int byte = valid ? Cp437ByteOf(code_) : -1;
  // A code point with no byte, or one whose byte is below 0x80 (a control or ASCII), gives '?'.
  Out += byte >= 0x80 ? static_cast<char>(byte) : '?';
}

void Utf8ToCp437::Step(uint8_t Byte, std::string& Out) {
  if (Byte >= 0x80 && Byte < 0xC0) {
    if (missing_ == 0) {
      Out += '?';  // a continuation byte with no start
      return;
    }
    code_ = (code_ << 6) | (Byte & 0x3F);
    if (--missing_ == 0) Finish(Out);
    return;
  }
  // A cut-short sequence gives a single '?' however many of its bytes came, and this byte is then
  // taken on its own.
  if (missing_ > 0) {
    Out += '?';  // the sequence ended early; this byte starts afresh
    missing_ = 0;
  }
  if (Byte < 0x80) {
    Out += static_cast<char>(Byte);
  } else if (Byte >= 0xC2 && Byte <= 0xDF) {
    code_ = Byte & 0x1F, least_ = 0x80, missing_ = 1;
  } else if (Byte >= 0xE0 && Byte <= 0xEF) {
    code_ = Byte & 0x0F, least_ = 0x800, missing_ = 2;
  } else if (Byte >= 0xF0 && Byte <= 0xF4) {
    code_ = Byte & 0x07, least_ = 0x10000, missing_ = 3;
  } else {
    Out += '?';  // 0xC0, 0xC1 and 0xF5 on start no character
  }
}

void Utf8ToCp437::Decode(const char* Data, size_t Len, std::string& Out) {
  for (size_t i = 0; i < Len; ++i) Step(static_cast<uint8_t>(Data[i]), Out);
}

std::string Utf8ToCp437::Decode(const std::string& Data) {
  std::string out;
  Decode(Data.data(), Data.size(), out);
  return out;
}
