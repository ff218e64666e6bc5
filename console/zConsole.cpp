/*
 * Wraps one global TOutput writer and one global TInput reader in free procedures for text,
 * colours, the cursor, screen cells, keys and pauses. InitConsole creates both objects and
 * DoneConsole frees them, so every procedure that forwards to ConsoleOut or ConsoleIn may only run
 * between those two calls. Pipe-coded text is measured with VisibleLen, so placed and centred
 * writes know how wide it is on screen. Cell reads and pokes work directly on the writer's shadow
 * screen, checked against a fixed 80 x 25 area. RedrawIfResumed runs both as the AfterWait hook
 * and after Delay, so a stopped and continued process repaints its screen.
 */
#include "console/zConsole.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/TermSupport.h"
#include "util/RunTime.h"

TOutput* ConsoleOut = nullptr;
TInput* ConsoleIn = nullptr;
// Defaults until InitConsole stores the reported size; the Byte cast keeps only the low 8 bits, so
// 300 columns would be stored as 44.
Byte TermCols = 80;
Byte TermRows = 25;
Byte TermMaxCol = 79;
Byte TermMinCol = 0;
// ANSI 1 maps to 4 and ANSI 4 maps to 1, because the PC numbering puts blue and red in the
// opposite bit order to ANSI; 2, 6, 5 and 3 follow the same swap.
const LongInt AnsiToPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

namespace {

// The width a pipe-coded text takes on screen: every "|" with two characters
// after it is dropped together with them, valid code or not.
int VisibleLen(const ShortString& S) {
  ShortString t = S;
  for (;;) {
    int p = Pos("|", t);
    // A "|" with fewer than two characters after it ends the scan and counts as visible: "ab|0"
    // has length 4, p is 3, and 3 + 2 > 4, so 4 is returned.
    if (p == 0 || p + 2 > t.Length()) return t.Length();
    // Removal works on the copy t, so S itself is untouched; "a|04bc" becomes "abc" and gives 3.
    Delete(t, p, 3);
  }
}

// The bounds are the fixed 1-based 80 x 25 screen, whatever size the real terminal has.
bool OnScreen(Byte X, Byte Y) { return X >= 1 && X <= 80 && Y >= 1 && Y <= 25; }

// After a stop and continue the screen is drawn again, but never into the
// middle of an escape sequence going out: that waits for the next wait.
void RedrawIfResumed() {
  // ConsoleOut is tested first, so nothing runs before InitConsole or after DoneConsole, and
  // TakeResumed is evaluated only when a redraw can actually happen.
  if (ConsoleOut && ConsoleOut->EscState == 0 && TakeResumed()) ConsoleOut->Redraw();
}

}  // namespace

void InitConsole() {
  // A bigger terminal shows the 80 x 25 screen in its top-left corner: it
  // scrolls only rows 1..25 and wraps at column 80 as a terminal of that
  // size would. Nothing changes on 80 x 25.
  TermSupportLimitScrolling(25);
  ConsoleOut = new TOutput(true);
  // The writer is told when the terminal is wider than the console's own width, so it can keep the
  // screen within the limits set just before.
  ConsoleOut->WiderTerminal = TermSupportCols() > kConsoleCols;
  ConsoleIn = new TInput();
  // The hook is installed only after both objects exist, because RedrawIfResumed uses ConsoleOut.
  AfterWait = RedrawIfResumed;
  int cols = TermSupportCols();
  TermRows = static_cast<Byte>(TermSupportRows());
  TermCols = static_cast<Byte>(cols);
  // This is the 0-based last column: 80 columns give 79.
  TermMaxCol = static_cast<Byte>(cols - 1);
  TermMinCol = 0;
}

void DoneConsole() {
  // The hook is removed first, so no wait during teardown can redraw through a writer that is
  // being deleted.
  AfterWait = nullptr;
  delete ConsoleOut;
  // Resetting to null is what makes a second DoneConsole, or RedrawIfResumed after it, harmless;
  // deleting a null pointer does nothing.
  ConsoleOut = nullptr;
  delete ConsoleIn;
  ConsoleIn = nullptr;
}

// ---- Writing text ----

void WriteText(const ShortString& S) { ConsoleOut->PutString(S); }
void WriteLine(const ShortString& S) { ConsoleOut->PutLine(S); }
void NewLine() { ConsoleOut->PutLine(ShortString()); }
void WriteRaw(const ShortString& S) { ConsoleOut->AppendRaw(S); }
void WritePipe(const ShortString& S) { ConsoleOut->PutPipe(S); }
void WriteAt(Byte X, Byte Y, Byte Attr, const ShortString& S) { ConsoleOut->PutStringAt(X, Y, Attr, S); }

void WritePipeAt(Byte X, Byte Y, Byte Attr, const ShortString& S) {
  // The writer gets the on-screen width separately because S's length also counts the codes:
  // "|04Hi" has length 5 but width 2.
  ConsoleOut->PutPipeAt(X, Y, Attr, VisibleLen(S), S);
}

void CenterPipe(const ShortString& S, Byte Y) {
  int v = VisibleLen(S);
  // Past 81 visible characters the column would fall below 0: start at the left edge.
  int x = 40 - v / 2;
  // Text always starts from attribute 7 and its pipe codes change colour from there; "|15ab" has
  // width 2, so x is 40 - 1 = 39.
  ConsoleOut->PutPipeAt(static_cast<Byte>(x < 0 ? 0 : x), Y, 7, v, S);
}

void FillRows(Byte X1, Byte Y1, Byte X2, Byte Y2, char Ch) {
  ShortString fill;
  // X2 is exclusive, so (1, 80) fills columns 1..79, and X1 == X2 gives an empty string that is
  // still written on each row from Y1 to Y2.
  for (int i = X1; i < X2; ++i) fill += Ch;
  for (int y = Y1; y <= Y2; ++y) ConsoleOut->PutStringAt(X1, static_cast<Byte>(y), ConsoleOut->TextAttr, fill);
}

void ClearScreen() { ConsoleOut->ClearWindow(); }
void ClearToEol() { ConsoleOut->EraseLineEnd(); }
void FlushOutput() { ConsoleOut->FlushBuffer(); }
void SelectPcCharset() { WriteText("\x1b(U\x1b[0m"); }
// WriteLine adds a line end after the BEL, so these sequences are followed by CR LF.
void SetSoftCursor() { WriteLine("\x1b[?112c\a"); }
void SetUnderlineCursor() { WriteLine("\x1b[?2c\a"); }

void SetScrollWindow(Byte X1, Byte Y1, Byte X2, Byte Y2, bool Home) {
  ConsoleOut->SetWindow(X1, Y1, X2, Y2, Home);
}

// ---- Attributes and colours ----

void SetTextAttr(Byte Attr) { ConsoleOut->ChangeAttr(Attr); }
Byte GetTextAttr() { return ConsoleOut->TextAttr; }
ShortString AttrSequence(Byte Attr) { return ConsoleOut->AnsiColor(Attr); }

void SetForeground(Byte Color) {
  // Two steps: the first clears the foreground nibble and the second ORs in the new one, and each
  // step may queue its own sequence; 0x07 with colour 7 goes through 0x00 and then back to 0x07.
  ConsoleOut->ChangeAttr(ConsoleOut->TextAttr & 0xF0);
  ConsoleOut->ChangeAttr(ConsoleOut->TextAttr | (Color & 15));
}

void SetBackground(Byte Color) {
  ConsoleOut->ChangeAttr(ConsoleOut->TextAttr & 15);
  // On 0x07, colour 9 gives 0x07 | 0x90 = 0x97, which sets bit 7; the & 255 drops any bits of
  // Color above the low nibble.
  ConsoleOut->ChangeAttr((ConsoleOut->TextAttr | (Color << 4)) & 255);
}

// SetForeground keeps only the low nibble of what it is given: 0x17 | 8 = 0x1F, so the foreground
// becomes 15 and the background stays 1.
void SetHighIntensity() { SetForeground(ConsoleOut->TextAttr | 8); }
// 0x1F & 0x77 = 0x17, so the foreground becomes 7; the bit 7 that the mask clears is dropped by
// SetForeground anyway.
void SetLowIntensity() { SetForeground(ConsoleOut->TextAttr & 0x77); }

void SetNormalAttr() {
  // From 0x4E this goes 0x40, 0x47, 0x07, giving three attribute changes before the result 7.
  SetForeground(7);
  SetBackground(0);
}

Byte GetForeground() { return ConsoleOut->TextAttr & 15; }
// The shift keeps bit 7, so 0x9C gives 9, not 1.
Byte GetBackground() { return ConsoleOut->TextAttr >> 4; }
Byte ForegroundOf(Byte Attr) { return Attr % 16; }
Byte BackgroundOf(Byte Attr) { return Attr >> 4; }

// ---- Cursor ----

void MoveCursor(Byte X, Byte Y) { ConsoleOut->PlaceCursor(X, Y); }
// The other coordinate is taken from the writer's current cursor, so both axes go through
// PlaceCursor together.
void MoveCursorX(Byte X) { ConsoleOut->PlaceCursor(X, ConsoleOut->CursorY); }
void MoveCursorY(Byte Y) { ConsoleOut->PlaceCursor(ConsoleOut->CursorX, Y); }
Byte GetCursorX() { return ConsoleOut->CursorX; }
Byte GetCursorY() { return ConsoleOut->CursorY; }

// ---- Screen cells and images ----

Byte GetAttrAt(Byte X, Byte Y) { return ConsoleOut->AttrAt(X, Y); }

// The shadow is indexed [Y][X] with 1-based coordinates; the check means a row 0 or 26, or a
// column 0 or 81, is never read from it.
char GetCharAt(Byte X, Byte Y) { return OnScreen(X, Y) ? ConsoleOut->Shadow[Y][X].Ch : ' '; }

void PokeAttr(Byte Attr, Byte X, Byte Y) {
  // Only the shadow changes: nothing is sent to the terminal, even on a flush.
  if (OnScreen(X, Y)) ConsoleOut->Shadow[Y][X].Attr = Attr;
}

void PokeChar(char Ch, Byte X, Byte Y) {
  if (OnScreen(X, Y)) ConsoleOut->Shadow[Y][X].Ch = Ch;
}

// The image always covers the whole 80 x 25 screen.
void SaveScreen(TConsoleImageRec& Image) { ConsoleOut->GetImage(1, 1, 80, 25, Image); }
void RestoreScreen(const TConsoleImageRec& Image) { ConsoleOut->PutImage(Image); }

// ---- Keys and time ----

bool KeyPressed() { return ConsoleIn->KeyWaiting(); }
char ReadKey() { return ConsoleIn->GetKey(); }
bool WaitForKey(LongInt Ms) { return ConsoleIn->WaitKey(Ms); }
char AltCode(char C) { return ConsoleIn->AltKeyCode(C); }

bool CtrlCPressed() {
  if (!KeyPressed()) return false;
  // The key is consumed even when it is not Ctrl-C (code 3); for a two-byte key only its first
  // byte is taken.
  if (ReadKey() != 3) return false;
  WriteLine("Ctrl-C pressed");
  return true;
}

void Delay(Word Ms) {
  if (Ms == 0) return;
  // The milliseconds are split into seconds and microseconds: 1500 gives 1 s and 500000 µs.
  timeval tv{Ms / 1000, static_cast<suseconds_t>(Ms % 1000) * 1000};
  // select with no descriptors only waits; its result is ignored, so a signal ends the pause
  // early.
  select(0, nullptr, nullptr, nullptr, &tv);
  // A stop and continue during the pause repaints once the pause ends; Delay(0) returns before
  // this check.
  RedrawIfResumed();
}

// ---- File ----

void AppendLine(const ShortString& FileName, const ShortString& Line) {
  std::string name = FileName.Str();
  int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // Any failure of the append open falls back to creating the file.
  if (fd < 0) fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // The error code comes from the second open: a missing directory reports ENOENT.
  if (fd < 0) throw EInOutError::FromErrno(errno);
  std::string text = Line.Str() + "\n";
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    // An interrupted write is retried with the same pointer and count.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes would loop forever, so it is reported as ENOSPC.
      int err = w < 0 ? errno : ENOSPC;
      close(fd);
      throw EInOutError::FromErrno(err);
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  // A failing close is reported too, since written data may only fail to reach the file at that
  // point.
  if (close(fd) != 0) throw EInOutError::FromErrno(errno);
}
