#include "quire/FieldMarkers.h"

#include "console/zConsole.h"
#include "util/ShortString.h"
#include "util/zStrings.h"

std::vector<TCoord> Markers;
char FieldPadChar = '\0';

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;

// The letter's place in the alphabet (a or A = 0), or -1 for any other byte.
int LetterIndex(char c) {
  const char l = LowerChar(c);
  return (l >= 'a' && l <= 'z') ? l - 'a' : -1;
}

}  // namespace

void ScanMarkers(char Marker, char Replacement) {
  Markers.clear();
  bool inRun = false;
  // A run is not closed at the end of a row: the art may carry a field over
  // the right edge.
  for (int y = 1; y <= kRows; ++y) {
    for (int x = 1; x <= kCols; ++x) {
      const Byte bx = static_cast<Byte>(x);
      const Byte by = static_cast<Byte>(y);
      if (GetCharAt(bx, by) != Marker) {
        inRun = false;
        continue;
      }
      if (!inRun) {
        Markers.push_back({bx, by, GetAttrAt(bx, by), 1});
        inRun = true;
      } else {
        ++Markers.back().Len;
      }
      WriteAt(bx, by, Markers.back().Attr, ShortString(Replacement));
    }
  }
}

void ScanLetterMarkers(char StartMarker, char EndMarker, char Fill) {
  Markers.assign(26, TCoord{0, 0, 0, 0});
  FieldPadChar = Fill;
  bool inRun = false;
  int current = 0;
  for (int y = 1; y <= kRows; ++y) {
    for (int x = 1; x <= kCols; ++x) {
      const Byte bx = static_cast<Byte>(x);
      const Byte by = static_cast<Byte>(y);
      const char c = GetCharAt(bx, by);
      // A start marker needs its letter beside it on the same row; without
      // one it is an ordinary cell of the art.
      const int letter = (c == StartMarker && x < kCols) ? LetterIndex(GetCharAt(bx + 1, by)) : -1;
      if (letter >= 0) {
        current = letter;
        TCoord& f = Markers[static_cast<size_t>(current)];
        f = {bx, by, GetAttrAt(bx, by), 1};
        WriteAt(bx, by, f.Attr, ShortString(Fill) + Fill);
        ++x;  // the letter cell is part of the marker
        inRun = true;
      } else if (c == EndMarker && inRun) {
        inRun = false;
        TCoord& f = Markers[static_cast<size_t>(current)];
        f.Len = static_cast<Byte>(x - f.X + 1);
      }
    }
  }
}

void FillMarker(Byte Index, const std::string& Text) {
  // The article display trusts the header to carry its five fields; a header
  // with fewer must not make it write through a field that is not there.
  if (Index >= Markers.size()) return;
  const TCoord& f = Markers[Index];
  if (f.Len == 1)
    WriteAt(f.X, f.Y, f.Attr, ShortString(Text));
  else
    WriteAt(f.X, f.Y, f.Attr, PadRight(ShortString(Text), f.Len, FieldPadChar));
}

void ClearMarkers() { Markers.clear(); }
