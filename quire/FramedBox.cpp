#include "quire/FramedBox.h"

#include "console/zConsole.h"
#include "util/zStrings.h"

const ShortString BoxFrames[8] = {
    "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9",  // single line
    "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC",  // double line
    "\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD",  // double sides, single top and bottom
    "\xD5\xCD\xB8\xB3\xB3\xD4\xCD\xBE",  // single sides, double top and bottom
    "\xDB\xDF\xDB\xDB\xDB\xDB\xDC\xDB",  // full blocks, half blocks top and bottom
    "\xDB\xDF\xDC\xDB\xDB\xDF\xDC\xDB",  // as 5, with half blocks at two corners
    "        ",                          // blank
    ".-.||`-'",                          // plain ASCII
};

namespace {

// Positions of the characters inside a frame style.
enum FramePart { fpTopLeft = 1, fpTop, fpTopRight, fpLeft, fpRight, fpBottomLeft, fpBottom, fpBottomRight };

constexpr Byte kBlankStyle = 7;

// Screen coordinates wrap as bytes, as everywhere in the box's arithmetic.
Byte B(int v) { return static_cast<Byte>(v); }

}  // namespace

TMenuBox::TMenuBox() = default;

TMenuBox::~TMenuBox() = default;

void TMenuBox::Open(Byte X1, Byte Y1, Byte X2, Byte Y2) {
  if (!Opened) {
    SaveScreen(SavedImage);
    Opened = true;
  }
  const Byte w = B(X2 - X1 - 1);
  if (!UseFourAttrs) FrameAttr2 = FrameAttr3 = FrameAttr4 = FrameAttr1;
  // A style the table does not have would read past it; such a box is blank.
  const ShortString& f = BoxFrames[(FrameStyle >= 1 && FrameStyle <= 8 ? FrameStyle : kBlankStyle) - 1];

  // The raised look lights the top and left edges; the sunken one swaps them.
  const Byte topAttr = Sunken ? FrameAttr4 : FrameAttr1;
  const Byte topRightAttr = Sunken ? FrameAttr1 : FrameAttr4;
  const Byte leftAttr = Sunken ? FrameAttr2 : FrameAttr1;
  const Byte rightAttr = Sunken ? FrameAttr1 : FrameAttr2;
  const Byte bottomLeftAttr = Sunken ? FrameAttr2 : FrameAttr3;
  const Byte bottomAttr = Sunken ? FrameAttr3 : FrameAttr2;

  WriteAt(X1, Y1, topAttr, f[fpTopLeft] + RepeatChar(f[fpTop], w));
  WriteAt(X2, Y1, topRightAttr, ShortString(f[fpTopRight]));
  for (int r = Y1 + 1; r <= Y2 - 1; ++r) {
    WriteAt(X1, B(r), leftAttr, f[fpLeft] + RepeatChar(' ', w));
    WriteAt(X2, B(r), rightAttr, ShortString(f[fpRight]));
  }
  WriteAt(X1, Y2, bottomLeftAttr, ShortString(f[fpBottomLeft]));
  WriteAt(B(X1 + 1), Y2, bottomAttr, RepeatChar(f[fpBottom], w) + f[fpBottomRight]);

  if (!Header.empty()) {
    const ShortString h(Header);
    const int len = h.Length();
    const Byte full = B(X2 - X1 + 1);
    switch (HeaderAlign) {
      case 0: WriteAt(B(X1 + 1 + (w - len) / 2), Y1, HeaderAttr, h); break;
      case 1: WriteAt(B(X1 + 1), Y1, HeaderAttr, h); break;
      case 2: WriteAt(B(X2 - len), Y1, HeaderAttr, h); break;
      case 4: WriteAt(X1, Y1, HeaderAttr, PadCenter(h, full, ' ')); break;
      case 5: WriteAt(X1, Y1, HeaderAttr, PadRight(h, full, ' ')); break;
      case 6: WriteAt(X1, Y1, HeaderAttr, PadLeft(h, full, ' ')); break;
      default: break;  // 3 and above 6: no header
    }
  }

  if (HasShadow) {
    // The cells keep their characters and only darken; off the screen the
    // console reads spaces and writes on its last column or row.
    for (int r = Y1 + 1; r <= Y2 + 1; ++r)
      for (int c = X2 + 1; c <= X2 + 2; ++c)
        WriteAt(B(c), B(r), ShadowAttr, ShortString(GetCharAt(B(c), B(r))));
    for (int c = X1 + 2; c <= X2 + 2; ++c)
      WriteAt(B(c), B(Y2 + 1), ShadowAttr, ShortString(GetCharAt(B(c), B(Y2 + 1))));
  }
}

void TMenuBox::Close() {
  if (Opened) RestoreScreen(SavedImage);
}

void TMenuBox::Hide() {
  SaveScreen(HiddenImage);
  RestoreScreen(SavedImage);
}

void TMenuBox::Show() { RestoreScreen(HiddenImage); }

void DrawBevelFrame(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Color) {
  const Byte across = B(X2 - X1 + 1);
  const Byte inner = B(X2 - X1 - 1);
  auto put = [](Byte x, Byte y, const ShortString& s) {
    MoveCursor(x, y);
    WriteText(s);
  };
  SetTextAttr(B(Color * 16 + 15));
  put(X1, Y1, RepeatChar('\xDC', across));
  SetTextAttr(127);
  for (int r = Y1 + 1; r <= Y2 - 1; ++r) put(X1, B(r), ShortString('\xDD'));
  SetTextAttr(B(Color * 16 + 8));
  put(X1, Y2, RepeatChar('\xDF', across));
  SetTextAttr(120);
  for (int r = Y1 + 1; r <= Y2 - 1; ++r) put(X2, B(r), ShortString('\xDE'));
  SetTextAttr(112);
  for (int r = Y1 + 1; r <= Y2 - 1; ++r) put(B(X1 + 1), B(r), RepeatChar(' ', inner));
  // The title band on the second row.
  SetTextAttr(31);
  put(X1, B(Y1 + 1), ShortString('\xDD'));
  SetTextAttr(24);
  put(X2, B(Y1 + 1), ShortString('\xDE'));
  put(B(X1 + 1), B(Y1 + 1), RepeatChar(' ', inner));
  SetTextAttr(7);
}

void ShowFramedBox(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Color) {
  DrawBevelFrame(X1, Y1, X2, Y2, Color);
  TMenuBox box;
  box.HasShadow = false;
  box.FrameStyle = 1;
  box.Sunken = true;
  box.Open(B(X1 + 1), B(Y1 + 2), B(X2 - 1), B(Y2 - 1));
}
