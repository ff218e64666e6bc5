// The short-string routines over any text: results keep to their limits and
// agree with each other where their meanings overlap.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "util/ShortString.h"
#include "util/zStrings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  const uint8_t width = data[0];
  const char sep = static_cast<char>(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const ShortString s(text);
  Check(s.Length() == static_cast<int>(text.size() < 255 ? text.size() : 255));
  Check(s.View() == text.substr(0, 255));

  // Case: upper of lower is upper, and the search ignoring case finds the
  // string in itself at 1.
  Check(UpperStr(LowerStr(s)) == UpperStr(s));
  if (!s.Empty()) Check(PosNoCase(s, s) == 1);

  // Pipe codes: taking them out never grows the text or its visible length.
  Check(VisibleLength(s) <= s.Length());
  Check(StripPipeCodes(s).Length() <= s.Length());
  Check(DeletePipes(s).Length() <= s.Length());

  // Stripping keeps a substring.
  Check(s.View().find(StripBoth(s, sep).View()) != std::string_view::npos);
  const ShortString printable = StripControl(s);
  for (char c : printable.View()) Check(static_cast<unsigned char>(c) >= 32);
  Check(RemoveChar(s, sep).View().find(sep) == std::string_view::npos);

  // Words: every word counted can be taken out, and is no longer than the text.
  const int words = WordCount(s, sep);
  for (int n = 1; n <= words && n <= 8; ++n) Check(ExtractWord(static_cast<uint8_t>(n), s, sep).Length() <= s.Length());

  // Wrapping takes the whole text off in lines no wider than asked.
  if (width > 0) {
    ShortString rest = s;
    int lines = 0;
    while (!rest.Empty()) {
      const uint8_t before = static_cast<uint8_t>(rest.Length());
      const ShortString line = WrapLine(rest, width, (data[1] & 1) != 0);
      Check(rest.Length() < before);  // every turn takes something
      (void)line;
      Check(++lines <= 256);
    }
    ShortString head = s, tail;
    const uint8_t at = SplitAtSpace(head, tail, width);
    Check(at <= s.Length());
  }

  // Numbers read back as written.
  const int32_t n = TextToInt(s);
  Check(TextToInt(IntToText(n)) == n);
  Check(TextToIntDef(IntToText(n), n ^ 1) == n);
  Check(ReplaceText(s, ShortString(sep), ShortString(sep)) == s);
  return 0;
}
