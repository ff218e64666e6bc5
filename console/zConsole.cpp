#include "console/zConsole.h"

TOutput* ConsoleOut = nullptr;
TInput* ConsoleIn = nullptr;
Byte TermCols = 80;
Byte TermRows = 25;
Byte TermMaxCol = 79;
Byte TermMinCol = 0;
const LongInt AnsiToPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void InitConsole() {}
void DoneConsole() {}
void WriteText(const ShortString&) {}
void WriteLine(const ShortString&) {}
void NewLine() {}
void WriteRaw(const ShortString&) {}
void WritePipe(const ShortString&) {}
void WriteAt(Byte, Byte, Byte, const ShortString&) {}
void WritePipeAt(Byte, Byte, Byte, const ShortString&) {}
void CenterPipe(const ShortString&, Byte) {}
void FillRows(Byte, Byte, Byte, Byte, char) {}
void ClearScreen() {}
void ClearToEol() {}
void FlushOutput() {}
void SelectPcCharset() {}
void SetSoftCursor() {}
void SetUnderlineCursor() {}
void SetScrollWindow(Byte, Byte, Byte, Byte, bool) {}
void SetTextAttr(Byte) {}
Byte GetTextAttr() { return 7; }
ShortString AttrSequence(Byte) { return {}; }
void SetForeground(Byte) {}
void SetBackground(Byte) {}
void SetHighIntensity() {}
void SetLowIntensity() {}
void SetNormalAttr() {}
Byte GetForeground() { return 7; }
Byte GetBackground() { return 0; }
Byte ForegroundOf(Byte Attr) { return Attr % 16; }
Byte BackgroundOf(Byte Attr) { return Attr >> 4; }
void MoveCursor(Byte, Byte) {}
void MoveCursorX(Byte) {}
void MoveCursorY(Byte) {}
Byte GetCursorX() { return 1; }
Byte GetCursorY() { return 1; }
Byte GetAttrAt(Byte, Byte) { return 0; }
char GetCharAt(Byte, Byte) { return ' '; }
void PokeAttr(Byte, Byte, Byte) {}
void PokeChar(char, Byte, Byte) {}
void SaveScreen(TConsoleImageRec&) {}
void RestoreScreen(const TConsoleImageRec&) {}
bool KeyPressed() { return false; }
char ReadKey() { return 0; }
bool WaitForKey(LongInt) { return false; }
char AltCode(char) { return 0; }
bool CtrlCPressed() { return false; }
void Delay(Word) {}
void AppendLine(const ShortString&, const ShortString&) {}
