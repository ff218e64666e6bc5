// A length-prefixed string of at most 255 characters. Every operation that
// would grow it past 255 characters keeps the first 255: callers rely on that
// truncation (a line that loses its line end, a pipe code cut at the end).
// Positions count from 1, as everywhere in the console and utility library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ShortString {
 public:
  static constexpr int kMax = 255;

  ShortString() = default;
  ShortString(const char* s) { Assign(std::string_view(s ? s : "")); }  // NOLINT: implicit on purpose
  ShortString(std::string_view s) { Assign(s); }                        // NOLINT
  ShortString(const std::string& s) { Assign(std::string_view(s)); }    // NOLINT
  explicit ShortString(char c) { buf_[0] = 1; buf_[1] = static_cast<unsigned char>(c); }

  int Length() const { return buf_[0]; }
  bool Empty() const { return buf_[0] == 0; }
  void SetLength(int n);  // clamps to 0..255; bytes past the old end keep what they held

  // 1-based. Index 0 is the length byte; indexes past the length read what the
  // buffer holds there (as a length-prefixed string does), never outside it.
  char operator[](int i) const { return static_cast<char>(buf_[Clamp(i)]); }
  char& operator[](int i) { return reinterpret_cast<char&>(buf_[Clamp(i)]); }

  ShortString& operator+=(const ShortString& o);
  ShortString& operator+=(char c);
  friend ShortString operator+(ShortString a, const ShortString& b) { return a += b; }
  friend ShortString operator+(ShortString a, char c) { return a += c; }
  friend ShortString operator+(char c, const ShortString& b) { return ShortString(c) += b; }
  friend ShortString operator+(const char* a, const ShortString& b) { return ShortString(a) += b; }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.View() == b.View(); }
  friend bool operator==(const ShortString& a, const char* b) { return a.View() == std::string_view(b); }
  friend auto operator<=>(const ShortString& a, const ShortString& b) {
    return a.View().compare(b.View()) <=> 0;
  }

  std::string_view View() const { return {reinterpret_cast<const char*>(buf_ + 1), buf_[0]}; }
  std::string Str() const { return std::string(View()); }
  const unsigned char* Bytes() const { return buf_ + 1; }

 private:
  void Assign(std::string_view s);
  static int Clamp(int i) { return i < 0 ? 0 : (i > kMax ? kMax : i); }
  unsigned char buf_[kMax + 1] = {};
};

// The classic string primitives, with the same truncating, 1-based rules.
ShortString Copy(const ShortString& s, int index, int count);  // index < 1 counts as 1
int Pos(const ShortString& sub, const ShortString& s);          // 0 when absent or sub empty
void Delete(ShortString& s, int index, int count);
void Insert(const ShortString& src, ShortString& s, int index);
