// A rectangular box with a frame of one of eight styles, a raised or sunken
// look, an optional header and shadow; it keeps the screen it covered. Also
// the half-block panel of the viewer's help box.
#pragma once

#include <string>

#include "console/m_ConsoleTypes.h"
#include "util/ShortString.h"

// Frame style n (1..8) is BoxFrames[n - 1]: top-left, top, top-right, left,
// right, bottom-left, bottom, bottom-right, in code page 437.
extern const ShortString BoxFrames[8];

class TMenuBox {
 public:
  TMenuBox();
  virtual ~TMenuBox();

  TMenuBox(const TMenuBox&) = delete;
  TMenuBox& operator=(const TMenuBox&) = delete;

  TConsoleImageRec SavedImage{};   // the screen before the first Open
  TConsoleImageRec HiddenImage{};  // the screen as Hide found it
  Byte FrameStyle = 6;             // 1..8
  TTextAttr FrameAttr1 = 127;
  bool UseFourAttrs = true;  // False: Open copies FrameAttr1 into the other three
  TTextAttr FrameAttr2 = 120;
  TTextAttr FrameAttr3 = 127;
  TTextAttr FrameAttr4 = 120;
  bool HasShadow = true;
  TTextAttr ShadowAttr = 0;
  TTextAttr HeaderAttr = 31;
  Byte HeaderAlign = 0;  // 0 centred, 1 left, 2 right, 3 none, 4-6 across the top row
  std::string Header;    // empty: no header
  bool Opened = false;   // SavedImage holds the screen under the box
  bool Sunken = false;

  // Saves the screen on the first call, then draws the box with its corners
  // at (X1, Y1) and (X2, Y2); the caller keeps X1 < X2 and Y1 < Y2.
  void Open(Byte X1, Byte Y1, Byte X2, Byte Y2);
  void Close();  // puts back the screen of the first Open
  void Hide();   // keeps the current screen, then puts back the first Open's
  void Show();   // puts back what Hide kept
};

// A grey half-block panel with a bright top edge, shaded right and bottom
// edges on background Color and a blue band on its second row.
void DrawBevelFrame(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Color);

// The panel with a sunken single-line box inside it, below the band.
void ShowFramedBox(Byte X1, Byte Y1, Byte X2, Byte Y2, Byte Color);
