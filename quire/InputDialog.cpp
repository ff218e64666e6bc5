/*
 * Reads one line of text in a field narrower than the text and asks YES or NO around it.
 * InputField keeps the edit in a TFieldEdit and reads keys from ConsoleIn, sending a key after a
 * zero byte to ExtendedKey and any other key to PlainKey. Both move P, F and C together and redraw
 * through DrawField or DrawFieldTail, until a key in EditExitKeys or EditExtExitKeys ends the
 * edit. The exit key and whether the text changed are left in the shared globals. InputDialog
 * draws a five-line frame built at compile time, edits Value on the frame's third line, then loops
 * over the two buttons until Enter, Y or N.
 */
#include "quire/InputDialog.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "console/zConsole.h"
#include "util/zStrings.h"

ShortString EditExitKeys;
ShortString EditExtExitKeys;
char EditExitKey = '\0';
bool EditChanged = false;

namespace {

constexpr int kMaxText = 80;  // the editor's text is a string of at most 80

Byte B(int v) { return static_cast<Byte>(v); }

// Positions outside 1..length count as no space, so the word loops stop at either end of the text
// instead of reading past it.
bool IsSpaceAt(const TFieldEdit& E, int pos) {
  return pos >= 1 && pos <= E.Text.Length() && E.Text[pos] == ' ';
}

void MoveCursorBy(int dx) { MoveCursor(B(GetCursorX() + dx), GetCursorY()); }

// Moves the window one column left and leaves P where it is, so C grows by one: P = 3, F = 3 gives
// F = 2, C = 2. At F = 1 nothing happens.
void ScrollLeft(TFieldEdit& E) {
  if (E.F <= 1) return;
  --E.F;
  E.C = E.P - E.F + 1;
  DrawField(E);
}

// F may not pass the text's length or MaxLen and stays at least 1. C is then recomputed from P, so
// the cursor keeps its place in the text while the window moves.
void ScrollRight(TFieldEdit& E) {
  ++E.F;
  E.F = std::min(E.F, E.Text.Length());
  E.F = std::min<int>(E.F, E.MaxLen);
  E.F = std::max(E.F, 1);
  E.C = E.P - E.F + 1;
  DrawField(E);
}

// Callers keep P above 1. In column 1 the window scrolls first: with P = 5, F = 5, ScrollLeft
// makes F = 4 and C = 2, and the decrements leave P = 4 and C = 1, still in the first column.
void StepLeft(TFieldEdit& E) {
  if (E.C == 1) ScrollLeft(E);
  --E.P;
  --E.C;
}

// The window scrolls only while text lies right of the cursor. With P at the last character in
// column Width no scroll happens, so C reaches Width + 1, the column just right of the field.
void StepRight(TFieldEdit& E) {
  if (E.C == E.Width && E.P < E.Text.Length()) ScrollRight(E);
  ++E.P;
  ++E.C;
}

// Lands on the first letter of a word. From the end of "aaaaa bbbbb" (P = 12) it walks back to the
// space at 6 and steps forward to 7. A second press, starting next to that space, first crosses it
// and then walks to position 1, where no step forward follows.
void WordLeft(TFieldEdit& E) {
  if (E.P > 1 && (IsSpaceAt(E, E.P) || IsSpaceAt(E, E.P - 1))) {
    StepLeft(E);
    while (E.P > 1 && IsSpaceAt(E, E.P)) StepLeft(E);
  }
  while (E.P > 1 && !IsSpaceAt(E, E.P)) StepLeft(E);
  if (E.P > 1 && IsSpaceAt(E, E.P)) {
    // Undoes the last step onto the space by hand, without a scroll. This is why the whole field
    // is redrawn with the current F afterwards.
    ++E.P;
    ++E.C;
  }
  DrawField(E);
}

// Steps right until it stands on a space, then one more if still inside the text. From 1 in "aa
// bb" it stops at 4, the second space. Without any space it walks to length + 1. It only
// repositions the cursor; a scroll inside StepRight does its own redraw.
void WordRight(TFieldEdit& E) {
  while (E.P <= E.Text.Length()) {
    StepRight(E);
    if (IsSpaceAt(E, E.P)) {
      if (E.P <= E.Text.Length()) StepRight(E);
      break;
    }
  }
  MoveCursor(B(E.X + E.C - 1), E.Y);
}

void InsertChar(TFieldEdit& E, char Ch) {
  // A MaxLen above the text's own limit must not let the text outgrow it.
  if (E.Text.Length() >= std::min<int>(E.MaxLen, kMaxText)) return;
  // In the last column (or past it) the window scrolls before the insert, except when Width equals
  // MaxLen, where the field already has room for the whole text.
  if (E.C >= E.Width && E.Width != E.MaxLen) ScrollRight(E);
  Insert(ShortString(Ch), E.Text, E.P);
  // The tail is redrawn only when characters follow the new one. Typing at the end just writes the
  // one character at the cursor and moves it one column right.
  if (E.P < E.Text.Length()) DrawFieldTail(E);
  ++E.P;
  ++E.C;
  WriteAt(GetCursorX(), GetCursorY(), E.Attr, ShortString(Ch));
  MoveCursorBy(1);
}

// A printable key by the input mode.
void TypeKey(TFieldEdit& E, char Key) {
  const bool digit = Key >= '0' && Key <= '9';
  switch (E.Mode) {
    case 0:
      if (digit || Key == '-') InsertChar(E, Key);
      break;
    case 1:
      InsertChar(E, Key);
      break;
    case 2:
      InsertChar(E, (Key >= 'a' && Key <= 'z') ? static_cast<char>(Key - 'a' + 'A') : Key);
      break;
    case 3:
      // Dates such as 12/31/99: the "/" goes in after the month and the day.
      if (!digit) break;
      // For "123199": the 2 at P = 2 also inserts "/", the 1 at P = 5 also inserts "/", and the
      // result is 12/31/99. Typing at P = 3 or 6, where a slash is missing, puts the slash in
      // before the digit.
      if (E.P == 2 || E.P == 5) {
        InsertChar(E, Key);
        InsertChar(E, '/');
      } else if (E.P == 3 || E.P == 6) {
        InsertChar(E, '/');
        InsertChar(E, Key);
      } else {
        InsertChar(E, Key);
      }
      break;
    default:
      break;
  }
}

// Pos returns 0 when the key is absent, so an empty set never ends an edit.
bool InKeySet(const ShortString& Set, char Key) { return Pos(ShortString(Key), Set) > 0; }

// An extended key; true when it ends the edit.
bool ExtendedKey(TFieldEdit& E, char Code) {
  const int len = E.Text.Length();
  switch (static_cast<unsigned char>(Code)) {
    case 71:  // Home
      if (E.P > 1) {
        E.P = E.F = E.C = 1;
        DrawField(E);
      }
      return false;
    case 75:  // Left
      if (E.P > 1) {
        StepLeft(E);
        MoveCursorBy(-1);
      }
      return false;
    case 77:  // Right
      if (E.P <= len) {
        StepRight(E);
        MoveCursorBy(1);
      }
      return false;
    // With 12 characters in a field of width 10: P = 13, F = 3, C = 11, so the cursor stands right
    // of the field.
    case 79:  // End
      E.P = len + 1;
      E.F = std::max(len - E.Width + 1, 1);
      E.C = E.P - E.F + 1;
      DrawField(E);
      return false;
    case 83:  // Delete
      if (E.P <= len) {
        Delete(E.Text, E.P, 1);
        DrawFieldTail(E);
      }
      return false;
    case 115:  // Ctrl+Left
      WordLeft(E);
      return false;
    case 116:  // Ctrl+Right
      WordRight(E);
      return false;
    default:
      return InKeySet(EditExtExitKeys, Code);
  }
}

// A plain key; true when it ends the edit.
bool PlainKey(TFieldEdit& E, char Key) {
  const unsigned char k = static_cast<unsigned char>(Key);
  // In column 1, F equals P, so after --P ScrollLeft sets F = P and C = 1 again. The text slides
  // right under a cursor that stays put.
  if (k == 8) {  // Backspace
    if (E.P > 1) {
      --E.P;
      Delete(E.Text, E.P, 1);
      if (E.C == 1) {
        ScrollLeft(E);  // the text moves right under the cursor
      } else {
        MoveCursorBy(-1);
        --E.C;
        DrawFieldTail(E);
      }
    }
    return false;
  }
  if (k == 25) {  // Ctrl+Y
    E.Text = ShortString();
    E.P = E.F = E.C = 1;
    DrawField(E);
    return false;
  }
  // Codes 32 to 254 are typed. Control codes and 255 are only checked against the exit set and are
  // otherwise ignored.
  if (k >= 32 && k <= 254) {
    TypeKey(E, Key);
    return false;
  }
  return InKeySet(EditExitKeys, Key);
}

}  // namespace

// For "abc" with width 10 and F = 1: "abc" is written in Attr and seven FillChar cells in
// FillAttr. The cursor keeps its current row and goes to column X + C - 1.
void DrawField(const TFieldEdit& E) {
  const ShortString v = Copy(E.Text, E.F, E.Width);
  WriteAt(E.X, E.Y, E.Attr, v);
  WriteAt(B(E.X + v.Length()), E.Y, E.FillAttr, RepeatChar(E.FillChar, B(E.Width - v.Length())));
  MoveCursor(B(E.X + E.C - 1), GetCursorY());
}

// Writes from the screen cursor, which callers keep at X + C - 1, across the Width - C + 1 columns
// left. With C = Width + 1 there is no room and nothing is written.
void DrawFieldTail(const TFieldEdit& E) {
  const int room = std::max(E.Width - E.C + 1, 0);
  const ShortString t = Copy(E.Text, E.P, room);
  WriteAt(GetCursorX(), E.Y, E.Attr, t);
  WriteAt(B(GetCursorX() + t.Length()), E.Y, E.FillAttr, RepeatChar(E.FillChar, B(room - t.Length())));
  MoveCursor(B(E.X + E.C - 1), E.Y);
}

ShortString InputField(Byte X, Byte Y, Byte Width, Byte MaxLen, Byte Mode, Byte Attr,
                       Byte FillAttr, char FillChar, const ShortString& Default) {
  // The default is cut to 80 characters before anything else, and EditChanged later compares
  // against this cut copy.
  const ShortString start = Copy(Default, 1, kMaxText);
  TFieldEdit E{X, Y, Width, MaxLen, Mode, Attr, FillAttr, FillChar, start};
  // The edit starts with the cursor after the text. For a default of 12 characters in a field of
  // width 10, F = 3 and C = 11, so the last ten characters show.
  E.P = E.Text.Length() + 1;
  E.F = std::max(E.Text.Length() - Width + 1, 1);
  E.C = E.P - E.F + 1;

  MoveCursor(X, Y);
  // Set once here and not restored, so the attribute is left at Attr after the edit.
  ConsoleOut->ChangeAttr(Attr);
  DrawField(E);
  for (;;) {
    char key = ConsoleIn->GetKey();
    // A zero byte announces an extended key; its scan code is the next byte read.
    const bool extended = key == '\0';
    if (extended) key = ConsoleIn->GetKey();
    if (extended ? ExtendedKey(E, key) : PlainKey(E, key)) {
      EditExitKey = key;
      break;
    }
  }
  EditChanged = !(E.Text == start);
  return E.Text;
}

namespace {

// The frame's five lines as the terminal gets them: colour changes and
// one-column skips inside code page 437 block art. They are put together at
// compile time, so the program carries only their bytes.
struct TFramePiece {
  const char* Text = nullptr;  // these bytes, or
  char Ch = 0;                 // Count copies of Ch
  int Count = 0;
  // Lets a plain string literal stand as a piece inside a Compose list.
  constexpr TFramePiece(const char* S) : Text(S) {}  // NOLINT: implicit on purpose
  constexpr TFramePiece(unsigned char C, int N) : Ch(static_cast<char>(C)), Count(N) {}
};

// n copies of byte C as one piece.
constexpr TFramePiece Run(unsigned char C, int N) { return {C, N}; }

struct TFrameLine {
  char Bytes[255] = {};
  int Length = 0;
};

constexpr TFrameLine Compose(std::initializer_list<TFramePiece> Pieces) {
  TFrameLine line;
  // A line too long for a short string would write past Bytes, which stops
  // the compiler: the lines are constants.
  auto put = [&line](char c) { line.Bytes[line.Length++] = c; };
  for (const TFramePiece& p : Pieces) {
    if (p.Text)
      for (const char* c = p.Text; *c; ++c) put(*c);
    else
      for (int i = 0; i < p.Count; ++i) put(p.Ch);
  }
  return line;
}

// The five lines DrawDialogFrame writes, index 0 at the top.
constexpr TFrameLine kFrameLines[5] = {
    Compose({"\x1b[1;37m", "\xDC\xDB", Run(0xDF, 2), "\x1b[0;37;40m", "\xDF", "\x1b[1m", "\xDF",
             "\x1b[0;37;40m", "\xDF\xB2", Run(0xDF, 4), "\x1b[1;30m", "\xDF", "\x1b[0;37;40m", "\xDF",
             "\x1b[1;30m", Run(0xDF, 23), "\x1b[0;37;40m", "\xDF", "\x1b[1;30m", Run(0xDF, 4), " ",
             Run(0xDF, 3), Run(0xB1, 2), Run(0xDF, 5), "\xDB\xDC", "\x1b[0m"}),
    Compose({"\xB2", "\x1b[1C", "\xDC", Run(0xDB, 13), "\x1b[30;47m", Run(' ', 16), "\x1b[37;40m",
             Run(0xDB, 20), "\xDC", "\x1b[1C", "\x1b[1;30m", "\xDB", "\x1b[0m"}),
    Compose({"\x1b[1;30m", "\xDB", "\x1b[1C", "\x1b[0;30;47m", Run(' ', 50), "\x1b[37;40m", "\xDB",
             "\x1b[1C", "\x1b[1;47m", "\xDF", "\x1b[0m"}),
    Compose({"\x1b[1;30m", "\xDB", "\x1b[1C", "\x1b[0;37;40m", "\xDF", Run(0xDB, 49), "\xDF", "\x1b[1C",
             "\x1b[1m", "\xDB", "\x1b[0m"}),
    Compose({"\x1b[1;30m", "\xDF\xDB", Run(0xDC, 4), " ", "\xDC", Run(0xB2, 2), Run(0xDC, 28),
             "\x1b[0;37;40m", "\xDC", "\x1b[1;30m", Run(0xDC, 2), "\x1b[0;37;40m", "\xDC", "\x1b[1;30m",
             "\xDC", "\x1b[0;37;40m", "\xDC", "\x1b[30;47m", Run(0xB0, 2), "\x1b[37;40m", Run(0xDC, 2),
             "\x1b[1m", Run(0xDC, 2), "\x1b[0;37;40m", "\xDC", "\x1b[1m", Run(0xDC, 2), "\x1b[0;30;47m",
             "\xB0", "\x1b[1;37;40m", "\xDF", "\x1b[0m"}),
};

// Copies exactly Length bytes rather than stopping at a zero byte, so each line is just what
// Compose put together.
ShortString FrameLine(int i) {
  return ShortString(std::string_view(kFrameLines[i].Bytes, static_cast<size_t>(kFrameLines[i].Length)));
}

// The prompt, the plain buttons and the field's fill, the field's text, and the highlight of YES
// and of NO.
constexpr Byte kPromptAttr = 127;
constexpr Byte kButtonAttr = 120;
constexpr Byte kTextAttr = 112;
constexpr Byte kYesAttr = 63;
constexpr Byte kNoAttr = 79;
constexpr char kFieldFill = '\xB0';

}  // namespace

// Each line is placed with its own cursor move. The one-column skips inside a line leave the cells
// under them as they were.
void DrawDialogFrame(Byte X, Byte Y) {
  for (int i = 0; i <= 4; ++i) {
    MoveCursor(X, B(Y + i));
    WriteText(FrameLine(i));
  }
}

bool InputDialog(Byte X1, Byte Y1, Byte X2, Byte Y2, const std::string& /*Title*/,
                 const std::string& Prompt, std::string& Value) {
  const Byte savedX = GetCursorX();
  const Byte savedY = GetCursorY();
  const Byte savedAttr = GetTextAttr();
  // For X1 = 15 and X2 = 67: mid is 41, YES starts at column 36 and NO at 46, and with Y2 = 17
  // both go on row 15.
  const Byte mid = B(X1 + (X2 - X1) / 2);
  const Byte yesX = B(mid - 5);
  const Byte noX = B(mid + 5);
  const Byte buttonY = B(Y2 - 2);

  DrawDialogFrame(X1, Y1);
  WriteAt(B(X1 + 3), B(Y1 + 1), kPromptAttr, ShortString(Prompt));
  WriteAt(yesX, buttonY, kButtonAttr, " YES ");
  WriteAt(noX, buttonY, kButtonAttr, " NO ");
  // X2 - X1 - 3 columns serve both as the field's width and as MaxLen: 49 for the dialog at
  // 15..67, so the field covers columns 18 to 66 and never scrolls.
  const Byte width = B(X2 - X1 - 3);
  // Mode 1 takes any printable key. The edit ends on whatever EditExitKeys and EditExtExitKeys
  // hold at the time of the call.
  Value = InputField(B(X1 + 3), B(Y1 + 2), width, width, 1, kTextAttr, kButtonAttr, kFieldFill,
                     Copy(ShortString(Value), 1, kMaxText))
              .Str();

  // YES is shown first, so a name typed and confirmed with Enter is taken.
  bool yes = true;
  bool result = true;
  for (bool done = false; !done;) {
    // Both buttons are drawn plain, then only the selected one is drawn again in its highlight, so
    // a change of selection leaves no stale highlight.
    WriteAt(yesX, buttonY, kButtonAttr, " YES ");
    WriteAt(noX, buttonY, kButtonAttr, " NO ");
    if (yes)
      WriteAt(yesX, buttonY, kYesAttr, " YES ");
    else
      WriteAt(noX, buttonY, kNoAttr, " NO ");
    char key = ReadKey();
    // Upper-casing lets y and n answer as well as Y and N.
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    switch (key) {
      case '\r': result = yes; done = true; break;
      case 'Y': result = true; done = true; break;
      case 'N': result = false; done = true; break;
      case ' ': yes = !yes; break;
      case '\0': {
        // The scan code is read as a separate key and compared only with 75 (YES) and 77 (NO), so
        // an extended key is never taken for a letter.
        const char code = ReadKey();
        if (code == 75) yes = true;
        if (code == 77) yes = false;
        break;
      }
      default: break;
    }
  }
  // Only the cursor and the attribute are put back; the dialog stays on the screen.
  MoveCursor(savedX, savedY);
  SetTextAttr(savedAttr);
  return result;
}
