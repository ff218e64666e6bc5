/*
 * Implements the string helpers on 1-based ShortString values. Every function leaves its inputs
 * alone, except WrapLine and SplitAtSpace, which also cut the text passed to them by reference.
 * Several helpers build on each other: TextToInt and TextToIntDef share ReadInt, the no-case
 * searches compare uppercased copies, WrapLine hands each cut line to JustifyLine, and
 * StripPipeCodes reads each pipe pair with TextToInt. Positions follow Pos, where 0 means not
 * found.
 */
#include "util/zStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// These are lower-case digits indexed by a 4-bit value from 0 to 15.
constexpr char kHexDigits[] = "0123456789abcdef";

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The count kMax reaches past any end, so Copy returns everything from position from onward.
ShortString Rest(const ShortString& s, int from) { return Copy(s, from, ShortString::kMax); }

// The reading behind TextToInt and TextToIntDef: false when S holds no number.
bool ReadInt(const ShortString& s, int32_t& value) {
  // The reader skips blanks and tabs, then reads an optional sign, an optional base prefix and the
  // digits. For example, "  -$1F" is read as hex 1F, giving -31.
  const int n = s.Length();
  int i = 1;
  while (i <= n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i <= n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  // The $ and x forms need no leading 0; "0x" is tried only when neither matched.
  if (i <= n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 <= n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i <= n && s[i] == '%') {
    base = 2;
    ++i;
  } else if (i <= n && s[i] == '&') {
    base = 8;
    ++i;
  }
  // Decimal must fit the signed range; the other bases may use all 32 bits.
  const uint64_t limit = base == 10 ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
  uint64_t magnitude = 0;
  int digits = 0;
  for (; i <= n; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    // A digit outside the base rejects the whole text rather than ending the number, so "%102" or
    // "&9" reads as no number.
    if (d >= base) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // The check runs after every digit, so the 64-bit magnitude never grows past one digit beyond
    // the limit. "-2147483648" passes, "2147483648" fails, and "$FFFFFFFF" passes.
    if (magnitude > limit) return false;
    ++digits;
  }
  if (digits == 0) return false;
  // Any other character after the digits rejects the text, so "12a" reads as no number.
  if (i <= n && s[i] != '\0') return false;  // a #0 ends the number early
  const uint32_t bits = static_cast<uint32_t>(magnitude);
  // The negation is done on unsigned bits, so a magnitude of 0x80000000 becomes INT32_MIN without
  // signed overflow; "$FFFFFFFF" becomes -1.
  value = static_cast<int32_t>(negative ? 0u - bits : bits);
  return true;
}

}  // namespace

// ---- Case and search ----

char LowerChar(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

ShortString UpperStr(const ShortString& S) {
  ShortString r = S;
  for (int i = 1; i <= r.Length(); ++i) r[i] = UpperChar(r[i]);
  return r;
}

ShortString LowerStr(const ShortString& S) {
  ShortString r = S;
  for (int i = 1; i <= r.Length(); ++i) r[i] = LowerChar(r[i]);
  return r;
}

// Both sides are uppercased with ASCII rules, so only A-Z and a-z are matched across case.
int32_t PosNoCase(const ShortString& SubStr, const ShortString& S) { return Pos(UpperStr(SubStr), UpperStr(S)); }

bool ContainsNoCase(const ShortString& SubStr, const ShortString& S) { return PosNoCase(SubStr, S) > 0; }

ShortString TextBetween(const ShortString& S, const ShortString& Before, const ShortString& After) {
  const int a = Pos(Before, S);
  const int b = Pos(After, S);
  if (a == 0 || b == 0) return "not found";
  // Both searches start at the front of S, so After is found independently of Before.
  const int from = a + Before.Length();
  return Copy(S, from, b - from);
}

// ---- Building, filling to a width and alignment ----

ShortString RepeatChar(char Ch, uint8_t Count) { return ShortString(std::string(Count, Ch)); }

ShortString PadRight(const ShortString& S, uint8_t Width, char Ch) {
  // Longer text is cut to Width; at exactly Width the pad has zero length.
  if (S.Length() > Width) return Copy(S, 1, Width);
  return S + RepeatChar(Ch, static_cast<uint8_t>(Width - S.Length()));
}

ShortString PadLeft(const ShortString& S, uint8_t Width, char Ch) {
  if (S.Length() >= Width) return Copy(S, 1, Width);
  return RepeatChar(Ch, static_cast<uint8_t>(Width - S.Length())) + S;
}

ShortString PadCenter(const ShortString& S, uint8_t Width, char Ch) {
  if (S.Length() > Width) return Copy(S, 1, Width);
  const int d = Width - S.Length();
  // The odd remainder goes to the right: "ab" in width 7 gives 2 fillers, then the text, then 3.
  return RepeatChar(Ch, static_cast<uint8_t>(d / 2)) + S + RepeatChar(Ch, static_cast<uint8_t>(d / 2 + d % 2));
}

ShortString AlignRight(const ShortString& S, char Ch, int32_t Width) {
  if (Width <= 0) return {};
  // The width is capped at kMax, so any huge Width still yields at most 255 characters.
  const int w = std::min<int32_t>(Width, ShortString::kMax);
  if (S.Length() >= w) return Copy(S, 1, w);
  return RepeatChar(Ch, static_cast<uint8_t>(w - S.Length())) + S;
}

ShortString AlignLeft(const ShortString& S, char Ch, int32_t Width) {
  if (Width <= 0) return {};
  const int w = std::min<int32_t>(Width, ShortString::kMax);
  if (S.Length() >= w) return Copy(S, 1, w);
  return S + RepeatChar(Ch, static_cast<uint8_t>(w - S.Length()));
}

ShortString CenterLine(const ShortString& S) {
  // Lines of 80 or more characters are returned uncut. A 20-character line gets 30 leading spaces,
  // and nothing is added on the right.
  if (S.Length() >= 80) return S;
  return RepeatChar(' ', static_cast<uint8_t>((80 - S.Length()) / 2)) + S;
}

ShortString RightLine(const ShortString& S) { return AlignRight(S, ' ', 80); }

ShortString ChooseStr(bool Flag, const ShortString& IfTrue, const ShortString& IfFalse) {
  return Flag ? IfTrue : IfFalse;
}

// ---- Deleting and replacing ----

ShortString RemoveChar(const ShortString& S, char Ch) {
  std::string r(S.View());
  std::erase(r, Ch);
  return r;
}

ShortString StripLeft(const ShortString& S, char Ch) {
  int i = 1;
  while (i <= S.Length() && S[i] == Ch) ++i;
  // Rest from the first character that is not Ch; when every character is Ch, i is past the end
  // and the result is empty.
  return Rest(S, i);
}

ShortString StripRight(const ShortString& S, char Ch) {
  int n = S.Length();
  while (n > 0 && S[n] == Ch) --n;
  return Copy(S, 1, n);
}

ShortString StripBoth(const ShortString& S, char Ch) { return StripRight(StripLeft(S, Ch), Ch); }

ShortString StripControl(const ShortString& S) {
  std::string r(S.View());
  std::erase_if(r, [](char c) { return static_cast<unsigned char>(c) < 32; });
  return r;
}

ShortString ReplaceText(const ShortString& S, const ShortString& Find, const ShortString& Repl) {
  // A replacement holding the search text would be found again for ever.
  if (Find.Empty() || PosNoCase(Find, Repl) != 0) return S;
  ShortString r = S;
  // The search restarts from the front after each replacement, so matches formed across the seam
  // are replaced too: "aabb" with Find "ab" and an empty Repl becomes "ab", then "".
  for (int p = PosNoCase(Find, r); p != 0; p = PosNoCase(Find, r)) {
    Delete(r, p, Find.Length());
    Insert(Repl, r, p);
  }
  return r;
}

// ---- Path slashes ----

ShortString AddSlash(const ShortString& S) {
  if (S.Empty()) return "/";
  // At kMax characters no slash is added, because it would not fit.
  if (S[S.Length()] == '/' || S.Length() == ShortString::kMax) return S;
  return S + '/';
}

ShortString RemoveSlash(const ShortString& S) {
  if (!S.Empty() && S[S.Length()] == '/') return Copy(S, 1, S.Length() - 1);
  return S;
}

// ---- Words and lines ----

uint8_t WordCount(const ShortString& S, char Sep) {
  // Only space-separated text has its leading separators skipped. For example, "  a  b c" counts 3
  // words, because the space at position 3 follows another space.
  const ShortString s = Sep == ' ' ? StripLeft(S, ' ') : S;
  if (s.Empty()) return 0;
  int count = 1;
  for (int i = 1; i <= s.Length(); ++i) {
    if (s[i] != Sep) continue;
    if (Sep == ' ' && i > 1 && s[i - 1] == ' ') continue;  // a run of spaces is one separator
    ++count;
  }
  // 255 separators make 256 words; the count is a byte, so it stops at 255.
  return static_cast<uint8_t>(std::min(count, 255));
}

// Returns the 1-based start of word N. Runs of any Sep are skipped here: "ab,,cd" with Sep ',' and
// N=2 gives 1+4=5. When there are fewer words, the start of the last word reached is returned.
uint8_t WordPosition(uint8_t N, const ShortString& S, char Sep) {
  int pos = 1;
  ShortString rest = S;
  for (int k = 1; k < N; ++k) {
    const int at = Pos(ShortString(Sep), rest);
    if (at == 0) break;
    int cut = at;
    while (cut < rest.Length() && rest[cut + 1] == Sep) ++cut;
    rest = Rest(rest, cut + 1);
    pos += cut;
  }
  return static_cast<uint8_t>(pos);
}

ShortString ExtractWord(uint8_t N, const ShortString& S, char Sep) {
  // A text without any separator has no word to extract, not even the first.
  if (Pos(ShortString(Sep), S) == 0) return {};
  ShortString rest = Sep == ' ' ? StripLeft(S, ' ') : S;
  for (int k = 1; k < N; ++k) {
    const int at = Pos(ShortString(Sep), rest);
    if (at == 0) return {};  // fewer than N words
    int cut = at;
    // Only space runs merge; with another Sep, two separators in a row enclose an empty word.
    if (Sep == ' ') {
      while (cut < rest.Length() && rest[cut + 1] == ' ') ++cut;
    }
    rest = Rest(rest, cut + 1);
  }
  const int end = Pos(ShortString(Sep), rest);
  // The last word has no separator after it, so it runs to the end of the text.
  return end == 0 ? rest : Copy(rest, 1, end - 1);
}

ShortString JustifyLine(const ShortString& Line, uint8_t Width) {
  ShortString line = StripLeft(Line, ' ');
  // One trailing space is dropped; this is the space that WrapLine leaves at the end of a cut
  // line.
  if (!line.Empty() && line[line.Length()] == ' ') line.SetLength(line.Length() - 1);
  // A line already at (or past) the width has nothing to widen.
  if (line.Length() >= Width || line.Empty() || Pos(" ", line) == 0) return line;
  int p = Pos(".", line);
  // Filling starts at the first full stop, or at position 1 when there is none or it ends the
  // line.
  if (p == 0 || p == line.Length()) p = 1;
  // Byte 255 shows as a blank but is no space, so each pass adds one filler
  // after each space, starting after the first full stop.
  const ShortString filler(static_cast<char>(0xFF));
  do {
    if (line[p] == ' ') Insert(filler, line, p + 1);
    // p walks the line cyclically using its current length. After an insert, the next p lands on
    // the new filler, not on a space, so each pass adds at most one filler per space. Because
    // every insert adds exactly one character, the length reaches Width exactly.
    p = p % line.Length() + 1;
  } while (line.Length() != Width);
  return line;
}

ShortString WrapLine(ShortString& S, uint8_t Width, bool Justify) {
  if (S.Length() <= Width) {
    ShortString line = S;
    S = ShortString();
    return line;
  }
  int k = Width;
  while (k > 0 && S[k] != ' ') --k;
  if (k == 0) k = Width;
  ShortString line = Copy(S, 1, k);
  if (Justify) line = JustifyLine(line, Width);
  // The line keeps the space at k, while S drops both the line and that space. For example, "hello
  // world" at width 8 gives "hello " and leaves "world".
  S = Rest(S, k + 1);
  return line;
}

uint8_t SplitAtSpace(ShortString& S, ShortString& Rest, uint8_t Width) {
  Rest = ShortString();
  if (Pos(" ", S) == 0 || S.Length() < Width) return 0;
  for (int i = S.Length(); i >= 1; --i) {
    // The split is at the last space strictly before Width, and the space goes to neither part.
    // For example, "one two three" at width 10 splits at 8 into "one two" and "three".
    if (S[i] == ' ' && i < Width) {
      Rest = ::Rest(S, i + 1);
      S = Copy(S, 1, i - 1);
      return static_cast<uint8_t>(i);
    }
  }
  return 0;
}

ShortString BufferToText(const void* Buf, uint8_t Len) {
  if (Buf == nullptr || Len == 0) return {};
  const char* p = static_cast<const char*>(Buf);
  // memchr looks only within Len bytes, so Buf needs no terminator.
  const void* zero = std::memchr(p, 0, Len);
  const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : Len;
  return ShortString(std::string_view(p, n));
}

// ---- Pipe codes ----

uint8_t VisibleLength(const ShortString& S) {
  // Taking the first "|" pair out again and again is one left-to-right pass:
  // nothing before a removed pair holds a "|".
  int shown = 0;
  for (int i = 1; i <= S.Length();) {
    // A "|" within the last two positions has no full pair and counts as visible: "|07ab" shows 2.
    if (S[i] == '|' && i + 2 <= S.Length()) {
      i += 3;
    } else {
      ++shown;
      ++i;
    }
  }
  return static_cast<uint8_t>(shown);
}

uint8_t PipePadWidth(const ShortString& S, uint8_t Width) {
  // The hidden characters are added to Width, so padding text that contains pairs still fills
  // Width visible columns: "|07ab" at width 10 gives 13. The & 255 keeps the result in a byte.
  return static_cast<uint8_t>((Width + S.Length() - VisibleLength(S)) & 255);
}

ShortString StripPipeCodes(const ShortString& S) {
  ShortString r;
  for (int i = 1; i <= S.Length();) {
    if (S[i] == '|' && i + 2 <= S.Length()) {
      const ShortString pair = Copy(S, i + 1, 2);
      const int32_t v = TextToInt(pair);
      // Pairs are read with TextToInt's rules, so " 5" and "x1" read as 5 and 1 and are removed,
      // while "5a" reads as no number and is kept.
      if (!(pair == "00" || (v >= 1 && v <= 23))) r += '|' + pair;
      i += 3;
    } else {
      r += S[i];
      ++i;
    }
  }
  return r;
}

ShortString DeletePipes(const ShortString& S) {
  ShortString r;
  for (int i = 1; i <= S.Length();) {
    if (S[i] == '|') {
      // Every "|" takes its next two characters with it, even near the end, where the jump simply
      // ends the loop.
      i += 3;
    } else {
      r += S[i];
      ++i;
    }
  }
  return r;
}

ShortString PipeColor(uint8_t Color) {
  if (Color > 15) return "|07";
  return "|" + TwoDigits(Color);
}

ShortString HighlightFirst(const ShortString& S) {
  // An empty text has no first character to mark.
  if (S.Empty()) return {};
  return "|00|23\xC3\x9D" + ShortString(S[1]) + "\xC3\x9E|07|16" + Rest(S, 2);
}

// ---- Numbers and values ----

int32_t TextToInt(const ShortString& S) { return TextToIntDef(S, 0); }

int32_t TextToIntDef(const ShortString& S, int32_t Default) {
  int32_t v;
  return ReadInt(S, v) ? v : Default;
}

ShortString IntToText(int32_t N) { return std::to_string(N); }

ShortString TwoDigits(int32_t N) {
  const ShortString t = IntToText(N);
  // One digit gets a leading '0', and longer text keeps its first two characters: 123 gives "12"
  // and -5 gives "-5".
  return t.Length() == 1 ? '0' + t : Copy(t, 1, 2);
}

ShortString GroupThousands(int32_t N) {
  // Only the digits are grouped, so a sign is never followed by a ",".
  ShortString t = IntToText(N);
  const int first = t[1] == '-' ? 2 : 1;
  // Commas are inserted from the right, so earlier positions do not shift. For example, "-1234567"
  // gets a comma at 6 and then at 3, giving "-1,234,567".
  for (int i = t.Length() - 2; i > first; i -= 3) Insert(",", t, i);
  return t;
}

ShortString HexText(uint32_t Value, uint8_t Digits) {
  ShortString r = RepeatChar('0', Digits);
  // Digits are filled from the right and the loop stops once Value is 0, so leading digits stay
  // '0' and digits beyond Digits are dropped: 0x1A3 with 2 digits gives "a3".
  for (int i = Digits; i >= 1 && Value != 0; --i, Value >>= 4) r[i] = kHexDigits[Value & 15];
  return r;
}

ShortString ByteHex(uint8_t B) { return HexText(B, 2); }

ShortString RealToText(double Value, uint8_t Decimals) {
  // The first call measures the text with a null buffer; the string is sized one larger for
  // snprintf's #0 and then trimmed. The width of 10 is a minimum, so longer numbers are not cut.
  const int n = std::snprintf(nullptr, 0, "%10.*f", static_cast<int>(Decimals), Value);
  std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%10.*f", static_cast<int>(Decimals), Value);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

ShortString YesNo(bool B) { return B ? "Yes" : "No"; }
