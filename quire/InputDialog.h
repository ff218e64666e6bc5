// One line of text from the reader: the line editor with its sideways
// scrolling window and input modes, and the ANSI-art dialog around it with
// YES and NO buttons.
#pragma once

#include <string>

#include "console/m_ConsoleTypes.h"
#include "util/ShortString.h"

// The plain key codes that end an edit (at most 80; the body sets Enter).
extern ShortString EditExitKeys;
// The scan codes of extended keys that end an edit (at most 80; empty here).
extern ShortString EditExtExitKeys;
// The key that ended the last edit; the scan code for an extended key.
extern char EditExitKey;
// The last edit returned a text different from its default.
extern bool EditChanged;

// The state of one edit. P is the cursor's position in Text (1 .. length + 1),
// F the position shown in the field's first column, C the cursor's column in
// the field (it can be Width + 1); C = P - F + 1 after every step.
struct TFieldEdit {
  Byte X = 1;
  Byte Y = 1;
  Byte Width = 1;
  Byte MaxLen = 1;
  Byte Mode = 1;
  Byte Attr = 7;
  Byte FillAttr = 7;
  char FillChar = ' ';
  ShortString Text;  // at most 80 characters
  int P = 1;
  int F = 1;
  int C = 1;
};

// The visible part of the text from F, the rest of the field in FillChar,
// then the cursor to column C.
void DrawField(const TFieldEdit& E);
// The text from the cursor on, to the field's end, then the cursor to C.
void DrawFieldTail(const TFieldEdit& E);

// Edits Default in the field of Width columns at (X, Y) until an exit key.
// Mode 0 takes "-" and digits, 1 anything, 2 anything upper-cased, 3 date
// digits with the "/" put in; MaxLen is the longest text taken. Sets
// EditExitKey and EditChanged and leaves the attribute at Attr.
ShortString InputField(Byte X, Byte Y, Byte Width, Byte MaxLen, Byte Mode, Byte Attr,
                       Byte FillAttr, char FillChar, const ShortString& Default);

// The dialog's five frame lines at column X, rows Y to Y + 4 (55 columns on
// the terminal).
void DrawDialogFrame(Byte X, Byte Y);

// The dialog with its frame's top-left corner at (X1, Y1) and its buttons on
// row Y2 - 2. Value is edited and always holds the typed text afterwards;
// True for YES. Title is not drawn. Puts back the cursor and the attribute,
// not the screen.
bool InputDialog(Byte X1, Byte Y1, Byte X2, Byte Y2, const std::string& Title,
                 const std::string& Prompt, std::string& Value);
