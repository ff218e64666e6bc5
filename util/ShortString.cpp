/*
 * Implements the truncating, 1-based string operations on a buffer whose first byte holds the
 * length. Every write keeps that byte at kMax or below. Copy, Pos, Delete and Insert turn 1-based
 * positions into offsets; Delete and Insert rebuild through a temporary std::string, which the
 * constructor truncates.
 */
#include "util/ShortString.h"

#include <algorithm>
#include <cstring>

void ShortString::Assign(std::string_view s) {
  const size_t n = std::min<size_t>(s.size(), kMax);
  std::memcpy(buf_ + 1, s.data(), n);
  buf_[0] = static_cast<unsigned char>(n);
}

void ShortString::SetLength(int n) { buf_[0] = static_cast<unsigned char>(std::clamp(n, 0, kMax)); }

ShortString& ShortString::operator+=(const ShortString& o) {
  // Only the room that is left gets appended: 254 characters plus "bc" gives n = min(2, 1) = 1, so
  // only "b" lands.
  const int n = std::min(o.Length(), kMax - Length());
  std::memmove(buf_ + 1 + Length(), o.buf_ + 1, static_cast<size_t>(n));
  buf_[0] = static_cast<unsigned char>(Length() + n);
  return *this;
}

ShortString& ShortString::operator+=(char c) {
  if (Length() < kMax) {
    buf_[Length() + 1] = static_cast<unsigned char>(c);
    ++buf_[0];
  }
  return *this;
}

ShortString Copy(const ShortString& s, int index, int count) {
  if (index < 1) index = 1;
  if (index > s.Length() || count <= 0) return {};
  // Count is clipped to the characters from index on: "hello world" at 7 for 100 keeps min(100, 11
  // - 7 + 1) = 5.
  count = std::min(count, s.Length() - index + 1);
  return ShortString(s.View().substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

int Pos(const ShortString& sub, const ShortString& s) {
  if (sub.Empty()) return 0;
  const size_t at = s.View().find(sub.View());
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void Delete(ShortString& s, int index, int count) {
  if (index < 1 || index > s.Length() || count <= 0) return;
  std::string t = s.Str();
  t.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
  s = ShortString(t);
}

void Insert(const ShortString& src, ShortString& s, int index) {
  index = std::clamp(index, 1, s.Length() + 1);
  std::string t = s.Str();
  t.insert(static_cast<size_t>(index - 1), src.View());
  s = ShortString(t);
}
