/*
 * Greedy word wrapping. Text is split at each single space, and each word is added to the last
 * line while the line stays within Width characters, counted by UTF-8 start bytes rather than
 * bytes. Otherwise the word starts a new line, and a word longer than Width is cut into
 * Width-character pieces.
 */
#include "cp437pty/WordWrap.h"

#include <algorithm>

namespace {

bool Continues(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

size_t Characters(std::string_view S) {
  return static_cast<size_t>(
      std::count_if(S.begin(), S.end(), [](char c) { return !Continues(c); }));
}

// The length in bytes of S's first N characters.
size_t BytesOf(std::string_view S, size_t N) {
  size_t i = 0;
  for (size_t seen = 0; i < S.size(); ++i) {
    // seen++ == N stops on the first byte of character N counted from 0; for "éé" with N of 1 it
    // returns 2.
    if (!Continues(S[i]) && seen++ == N) break;
  }
  return i;
}

}  // namespace

std::vector<std::string> WrapWords(std::string_view Text, size_t Width) {
  // A Width of 0 is taken as 1, so the cutting loop below always shortens the word.
  Width = std::max<size_t>(Width, 1);
  std::vector<std::string> lines(1);
  size_t used = 0;  // characters on the last line
  // <= lets the text's end act as one more space: empty text yields one empty word and so one
  // empty line, and two spaces yield an empty word that joins as an extra space, keeping "a  b" on
  // one line.
  for (size_t start = 0; start <= Text.size();) {
    const size_t space = std::min(Text.find(' ', start), Text.size());
    std::string_view word = Text.substr(start, space - start);
    start = space + 1;
    size_t length = Characters(word);
    if (!lines.back().empty() && used + 1 + length <= Width) {
      lines.back() += ' ';
      lines.back() += word;
      used += 1 + length;
      continue;
    }
    if (!lines.back().empty()) lines.emplace_back();
    // "abcdefgh" at width 3 leaves "abc" and "def" as lines, and "gh" starts the last line with
    // used 2.
    for (; length > Width; length -= Width) {
      const size_t cut = BytesOf(word, Width);
      lines.back() = word.substr(0, cut);
      lines.emplace_back();
      word.remove_prefix(cut);
    }
    lines.back() = word;
    used = length;
  }
  return lines;
}
