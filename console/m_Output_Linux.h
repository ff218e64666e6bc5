// The ANSI screen writer for an 80 x 25 terminal on descriptor 1: a 1024-byte
// output buffer sent at fixed flush points, a shadow screen of what went
// through the character writer, the current attribute turned into SGR
// sequences, a cursor model and scroll window, pipe-coded writes, raw mode,
// and screen images saved from and drawn back out of the shadow screen.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "console/m_ConsoleTypes.h"
#include "util/ShortString.h"

// ANSI colour digit of each PC colour: character i + 1 belongs to PC colour i.
extern const ShortString PcToAnsiDigit;  // "04261537"

// Called once, with its errno, when a write to descriptor 1 fails for good
// (EPIPE, EIO...; not EINTR or EAGAIN): from then on the writer drops every
// byte (OutputGone). It is OutputEnded of the run-time, which ends the program; tests
// put in a reaction of their own.
using OutputEndedProc = void (*)(int err);
extern OutputEndedProc OnOutputEnded;

// The length of the pipe code at S[At] (0-based) as PutPipeAt takes it: "|"
// and the up to two characters after it, when they are "00" or their value
// as a byte is not 0; 0 for a "|" that is no code and any other character.
size_t PipeCodeLength(std::string_view S, size_t At);
// How many columns PutPipeAt draws of S[0 .. End) when nothing limits it:
// every character that is not part of a code, a "|" that is none included.
LongInt PipeDrawnColumns(std::string_view S, size_t End = std::string_view::npos);

// Whether a terminal shows its own default foreground and background (after
// ESC "[0m", 39, 49) or colours a code set (30-37, 40-47). Attribute 7 either
// way, but on a terminal whose defaults are not grey on black they differ.
struct TDefaultColours {
  bool Fg = true;
  bool Bg = true;
  bool operator==(const TDefaultColours&) const = default;
};

class TOutputLinux {
 public:
  static constexpr int kOutBufSize = 1024;

  // Create: raw mode on descriptor 1, PC character set, screen cleared in
  // attribute 7 with the cursor at (1, 1). While AActive is False nothing from
  // the buffer reaches the terminal (raw mode and the character-set selection
  // still happen).
  explicit TOutputLinux(bool AActive);
  // Destroy: flushes and sets back the terminal settings found at creation.
  virtual ~TOutputLinux();

  TOutputLinux(const TOutputLinux&) = delete;
  TOutputLinux& operator=(const TOutputLinux&) = delete;

  termios SavedTermios{};
  bool RawIn = false;   // the found settings already had raw input
  bool RawOut = false;  // the found settings already had raw output
  char OutBuf[kOutBufSize] = {};  // OutBuf[0] is the first waiting byte
  Word OutBufLen = 0;
  Byte TextAttr = 0;
  Byte WindowTop = 0;
  Byte WindowBottom = 0;
  Byte CursorX = 0;
  Byte CursorY = 0;
  Byte ScreenRows = 0;
  TConsoleScreenRec Shadow{};  // cell (X, Y) is Shadow[Y][X]
  // The screen as the terminal shows it, as far as the writer knows: the
  // shadow's cells, the cells of PutPipeAt too, scrolled as the terminal
  // scrolls. Redraw draws it again.
  TConsoleScreenRec Seen{};
  // The terminal's colours now, following every colour sequence sent, and
  // those each cell of Seen was drawn in ([Y][X], from 1).
  TDefaultColours Defaults;
  std::array<std::array<TDefaultColours, kConsoleCols + 1>, kConsoleLines + 1> SeenDefaults{};
  bool SeenWrapPending = false;  // the last cell was on column 80 of the window's bottom row
  bool Active = false;
  bool OutputGone = false;  // a write failed for good: nothing more is sent
  // An escape sequence going through the character writer, followed so the
  // shadow, cursor and attribute keep what the terminal makes of it: 0 none,
  // 1 after ESC, 2 inside ESC "[", 3 waiting for the final byte after ESC and
  // an intermediate (ESC "(" "U").
  Byte EscState = 0;
  ShortString EscParams;
  // The terminal has more than 80 columns, so it does not wrap at column 80
  // by itself: the writer then steps back onto column 80 after the 80th
  // cell and moves on to the next row only when the next character comes,
  // as an 80-column terminal does. Nothing changes on 80 columns.
  bool WiderTerminal = false;
  bool WrapPending = false;  // on a wider terminal: at column 80, wrap before the next character

  // The SGR sequence that takes the terminal from TextAttr to Attr; empty when
  // they are equal. Sends nothing.
  ShortString AnsiColor(Byte Attr) const;
  void FlushBuffer();
  void AppendRaw(const ShortString& S);
  void WriteDirect(const ShortString& S);  // one write now, past buffer and Active
  void ChangeAttr(Byte Attr);
  void PlaceCursor(Byte X, Byte Y);  // clamped to 1..80 x 1..25, then flushed
  void ClearWindow();
  void SetWindow(Byte X1, Byte Y1, Byte X2, Byte Y2, bool Home);
  void SetScreenRows(Byte N);
  void EraseLineEnd();
  // One byte to the terminal. A printable byte is a cell of the shadow; an
  // escape sequence is none, and its colour changes and one-column skips
  // move the attribute and cursor as the terminal does.
  void PutChar(char C);
  void PutString(const ShortString& S);
  void PutLine(const ShortString& S);
  void PutStringAt(Byte X, Byte Y, Byte Attr, const ShortString& S);
  void PutPipeAt(Byte X, Byte Y, Byte Attr, LongInt Pad, const ShortString& S);
  void PutPipe(const ShortString& S);
  char CharAt(Byte X, Byte Y) const;  // #0 outside 1..80 x 1..50
  Byte AttrAt(Byte X, Byte Y) const;  // 0 outside 1..80 x 1..50
  void SetRawMode(bool Enable);
  // The whole screen drawn again from the screen as seen, each cell in the
  // colours it was drawn in, default or set, then the colour and cursor as
  // they were: for a terminal that may show anything else since (a stop, and
  // the shell's lines meanwhile). Cells past 80 x ScreenRows are cleared.
  void Redraw();

  // Screen images.
  void GetImage(Byte X1, Byte Y1, Byte X2, Byte Y2, TConsoleImageRec& Image);
  void PutImage(const TConsoleImageRec& Image);
  // Decodes Size bytes of compressed screen data and draws them with PutImage;
  // Right, Left and Top are taken as bytes.
  void UnpackScreen(const void* Data, LongInt Size, LongInt Right, LongInt Left, LongInt Top);
  void ImagePutCharAt(TConsoleImageRec& Image, LongInt X, LongInt Y, Byte Attr, char Ch);
  void ImagePutStringAt(TConsoleImageRec& Image, LongInt X, LongInt Y, Byte Attr,
                        const ShortString& S);
  void ImagePutChar(TConsoleImageRec& Image, Byte Attr, char Ch);
  void ImagePutString(TConsoleImageRec& Image, Byte Attr, const ShortString& S);
  void ImagePlaceCursor(TConsoleImageRec& Image, LongInt X, LongInt Y);
  void ImageSetAttr(TConsoleImageRec& Image, Byte Attr);
  void ImageClear(TConsoleImageRec& Image);
  void CopyImage(const TConsoleImageRec& Source, TConsoleImageRec& Dest);
  void ImagePutLine(const TConsoleLineRec& Line, TConsoleImageRec& Image, Word Y);
  void PokeImageLine(const TConsoleImageRec& Image, Word Y);
};
