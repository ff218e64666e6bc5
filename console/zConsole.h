// The procedural console layer: one global screen writer and one global
// keyboard reader for the whole run, and free procedures over them for
// text, colours, the cursor, screen cells and images, keys and pauses.
#pragma once

#include <cstdint>

#include "console/m_ConsoleTypes.h"
#include "console/m_Input.h"
#include "console/m_Output.h"
#include "util/ShortString.h"

extern TOutput* ConsoleOut;
extern TInput* ConsoleIn;

// The terminal size found at start-up, copied once (modulo 256).
extern Byte TermCols;
extern Byte TermRows;
extern Byte TermMaxCol;  // 0-based index of the last column: 79 on 80 columns
extern Byte TermMinCol;  // always 0

// PC colour number of ANSI colour n (the n of SGR 30+n and 40+n).
extern const LongInt AnsiToPcColor[8];

// Creates ConsoleOut (active) and ConsoleIn and copies the terminal size that
// the terminal support found. Runs once, after the terminal support started.
void InitConsole();
// Frees ConsoleOut (flushing it and setting back its terminal settings), then
// ConsoleIn. Safe to call when InitConsole never ran.
void DoneConsole();

// Writing text.
void WriteText(const ShortString& S);
void WriteLine(const ShortString& S);
void NewLine();
void WriteRaw(const ShortString& S);
void WritePipe(const ShortString& S);
void WriteAt(Byte X, Byte Y, Byte Attr, const ShortString& S);
void WritePipeAt(Byte X, Byte Y, Byte Attr, const ShortString& S);
void CenterPipe(const ShortString& S, Byte Y);
void FillRows(Byte X1, Byte Y1, Byte X2, Byte Y2, char Ch);
void ClearScreen();
void ClearToEol();
void FlushOutput();
void SelectPcCharset();
void SetSoftCursor();
void SetUnderlineCursor();
void SetScrollWindow(Byte X1, Byte Y1, Byte X2, Byte Y2, bool Home);

// Attributes and colours.
void SetTextAttr(Byte Attr);
Byte GetTextAttr();
ShortString AttrSequence(Byte Attr);
void SetForeground(Byte Color);
void SetBackground(Byte Color);
void SetHighIntensity();
void SetLowIntensity();
void SetNormalAttr();
Byte GetForeground();
Byte GetBackground();
Byte ForegroundOf(Byte Attr);
Byte BackgroundOf(Byte Attr);

// Cursor.
void MoveCursor(Byte X, Byte Y);
void MoveCursorX(Byte X);
void MoveCursorY(Byte Y);
Byte GetCursorX();
Byte GetCursorY();

// Screen cells and images.
Byte GetAttrAt(Byte X, Byte Y);
char GetCharAt(Byte X, Byte Y);  // a space outside 1..80 x 1..25
void PokeAttr(Byte Attr, Byte X, Byte Y);
void PokeChar(char Ch, Byte X, Byte Y);
void SaveScreen(TConsoleImageRec& Image);
void RestoreScreen(const TConsoleImageRec& Image);  // the caller's image is never changed

// Keys and time.
bool KeyPressed();
char ReadKey();
bool WaitForKey(LongInt Ms);
char AltCode(char C);
bool CtrlCPressed();
void Delay(Word Ms);

// File: appends Line and LF to a text file, creating it when needed. Failures
// to create, write or close raise EInOutError.
void AppendLine(const ShortString& FileName, const ShortString& Line);
