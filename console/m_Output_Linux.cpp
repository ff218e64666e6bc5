#include "console/m_Output_Linux.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/TermSupport.h"
#include "util/RunTime.h"
#include "util/zStrings.h"

const ShortString PcToAnsiDigit("04261537");
OutputEndedProc OnOutputEnded = OutputEnded;

namespace {

constexpr char kEsc = '\x1b';
// The same digits as PcToAnsiDigit, but constant-initialised, so colours can be
// computed even before dynamic initialisation has reached that string.
constexpr char kAnsiDigit[] = "04261537";

// Sends everything, or finds the output gone: a terminal hung up (EIO), a
// pipe without reader (EPIPE) or any other failure loses this and every later
// byte, and OnOutputEnded hears of it once. Interrupted and short writes go
// on with what is left, so a signal cannot tear a sequence apart. Another
// process on the same terminal may have made it non-blocking: a full
// terminal is then waited for, not taken as gone.
void WriteAll(bool& gone, const char* p, size_t n) {
  while (n > 0 && !gone) {
    const ssize_t done = ::write(STDOUT_FILENO, p, n);
    if (done > 0) {
      p += done;
      n -= static_cast<size_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&out, 1, -1) >= 0 || errno == EINTR) continue;
    }
    const int err = done < 0 ? errno : EIO;
    gone = true;
    if (OnOutputEnded) OnOutputEnded(err);
  }
}

void AppendByte(TOutputLinux& out, char c) {
  out.OutBuf[out.OutBufLen] = c;
  ++out.OutBufLen;
  if (out.OutBufLen >= TOutputLinux::kOutBufSize) out.FlushBuffer();
}

ShortString Num(int n) { return IntToText(n); }

// The part of columns [first, last] that lies on the 80-column shadow and
// whose offset from `first` still fits a row of image cells.
struct Span {
  int from;
  int to;  // inclusive; from > to means empty
};

Span Clip(int first, int last, int limit) {
  return {std::max(first, 1), std::min({last, limit, first + limit - 1})};
}

bool InShadow(int x, int y) { return x >= 1 && x <= kConsoleCols && y >= 1 && y <= kConsoleLines; }

void FillShadowRow(TConsoleLineRec& row, Byte attr) {
  for (TCharInfo& cell : row.Cell) cell = {attr, ' '};
}

// A row the terminal clears takes its current colours, default or set.
void ClearSeenRow(TOutputLinux& out, int y) {
  FillShadowRow(out.Seen[y], out.TextAttr);
  out.SeenDefaults[y].fill(out.Defaults);
}

// The terminal scrolls the window up by one row: so does the screen as seen.
void ScrollSeen(TOutputLinux& out) {
  const int top = std::max<int>(out.WindowTop, 1);
  const int bottom = std::min<int>(out.WindowBottom, kConsoleLines);
  if (top > bottom) return;
  for (int y = top; y < bottom; ++y) {
    out.Seen[y] = out.Seen[y + 1];
    out.SeenDefaults[y] = out.SeenDefaults[y + 1];
  }
  ClearSeenRow(out, bottom);
}

void SeeCell(TOutputLinux& out, int x, int y, char c) {
  if (!InShadow(x, y)) return;
  out.Seen[y][x] = {out.TextAttr, c};
  out.SeenDefaults[y][x] = out.Defaults;
}

// The numbers of a sequence's parameters, a missing one as 0.
struct SequenceValues {
  int At[16] = {};
  int Count = 0;
};

SequenceValues ValuesOf(std::string_view params) {
  SequenceValues values;
  int v = 0;
  for (size_t i = 0; i <= params.size(); ++i) {
    if (i == params.size() || params[i] == ';') {
      if (values.Count < 16) values.At[values.Count++] = v;
      v = 0;
    } else if (params[i] >= '0' && params[i] <= '9') {
      v = std::min(v * 10 + (params[i] - '0'), 9999);
    }
  }
  return values;
}

// What a colour sequence's values make of the terminal's default colours.
void FollowDefaults(TOutputLinux& out, const SequenceValues& values) {
  for (int i = 0; i < values.Count; ++i) {
    const int p = values.At[i];
    if (p == 0) out.Defaults = {};
    else if ((p >= 30 && p <= 37) || p == 39) out.Defaults.Fg = p == 39;
    else if ((p >= 40 && p <= 47) || p == 49) out.Defaults.Bg = p == 49;
  }
}

// A colour sequence from the terminal's reset: the same attribute in the
// default colours or in set ones.
ShortString ColoursFromReset(Byte attr, TDefaultColours defaults) {
  ShortString s = ShortString(kEsc) + "[0";
  if (attr & 8) s += ";1";
  if (attr & 0x80) s += ";5";
  if (!defaults.Fg) s += ShortString(";3") + kAnsiDigit[attr & 7];
  if (!defaults.Bg) s += ShortString(";4") + kAnsiDigit[(attr >> 4) & 7];
  return s + "m";
}

}  // namespace

TOutputLinux::TOutputLinux(bool AActive) {
  SetRawMode(true);
  Active = AActive;
  OutBufLen = 0;
  TextAttr = 7;
  Defaults = {};  // as ESC "[0m" leaves the terminal
  WindowTop = 1;
  WindowBottom = 25;
  ScreenRows = 25;
  WriteDirect(ShortString("\x1b(U\x1b[0m"));
  ClearWindow();
}

TOutputLinux::~TOutputLinux() {
  FlushBuffer();
  SetRawMode(false);
}

ShortString TOutputLinux::AnsiColor(Byte Attr) const {
  if (Attr == TextAttr) return {};
  const int fg = Attr & 15;
  const int bg = Attr >> 4;
  int ofg = TextAttr & 15;
  int obg = TextAttr >> 4;
  ShortString params;
  auto add = [&params](const ShortString& item) {
    if (!params.Empty()) params += ';';
    params += item;
  };
  if (ofg != 7 || fg == 7 || (ofg > 7 && fg < 8) || (obg > 7 && bg < 8)) {
    params = "0";
    ofg = 7;
    obg = 0;
  }
  if (fg > 7 && ofg < 8) {
    add("1");
    ofg |= 8;
  }
  if ((bg & 8) != (obg & 8)) {
    add("5");
    obg |= 8;
  }
  if (fg != ofg) add(ShortString('3') + kAnsiDigit[fg & 7]);
  if (bg != obg) add(ShortString('4') + kAnsiDigit[bg & 7]);
  return ShortString(kEsc) + "[" + params + "m";
}

void TOutputLinux::FlushBuffer() {
  if (OutBufLen == 0) return;
  // A job sent on in the background draws nothing on a terminal it gave
  // back; the model goes on, and the continue in front draws it all again.
  if (Active && !TermSupportSuspended()) WriteAll(OutputGone, OutBuf, OutBufLen);
  OutBufLen = 0;
}

void TOutputLinux::AppendRaw(const ShortString& S) {
  for (int i = 1; i <= S.Length(); ++i) AppendByte(*this, S[i]);
}

void TOutputLinux::WriteDirect(const ShortString& S) {
  WriteAll(OutputGone, reinterpret_cast<const char*>(S.Bytes()), static_cast<size_t>(S.Length()));
}

void TOutputLinux::ChangeAttr(Byte Attr) {
  if (Attr == TextAttr) return;
  const ShortString sequence = AnsiColor(Attr);
  AppendRaw(sequence);
  // ESC "[" and "m" around the values.
  FollowDefaults(*this, ValuesOf(sequence.View().substr(2, static_cast<size_t>(sequence.Length()) - 3)));
  TextAttr = Attr;
}

void TOutputLinux::PlaceCursor(Byte X, Byte Y) {
  // Fixed bounds: the model is 80 x 25 whatever the window says.
  X = std::clamp<Byte>(X, 1, 80);
  Y = std::clamp<Byte>(Y, 1, 25);
  AppendRaw(ShortString(kEsc) + "[" + Num(Y) + ";" + Num(X) + "H");
  FlushBuffer();
  CursorX = X;
  CursorY = Y;
  WrapPending = false;
  SeenWrapPending = false;
}

void TOutputLinux::ClearWindow() {
  FlushBuffer();
  if (WindowTop == 1 && WindowBottom == 25) {
    AppendRaw(ShortString(kEsc) + "[2J");
    for (TConsoleLineRec& row : Shadow.Line) FillShadowRow(row, TextAttr);
    for (int y = 1; y <= kConsoleLines; ++y) ClearSeenRow(*this, y);
  } else {
    for (int y = WindowTop; y <= WindowBottom; ++y) {
      AppendRaw(ShortString(kEsc) + "[" + Num(y) + ";1H" + kEsc + "[K");
      if (y >= 1 && y <= kConsoleLines) {
        FillShadowRow(Shadow[y], TextAttr);
        ClearSeenRow(*this, y);
      }
    }
  }
  PlaceCursor(1, WindowTop);
}

void TOutputLinux::SetWindow(Byte /*X1*/, Byte Y1, Byte /*X2*/, Byte Y2, bool Home) {
  WindowTop = Y1;
  WindowBottom = Y2;
  AppendRaw(ShortString(kEsc) + "[" + Num(Y1) + ";" + Num(Y2) + "r");
  if (Home || CursorY < Y1 || CursorY > Y2) PlaceCursor(1, Y1);
}

void TOutputLinux::SetScreenRows(Byte N) {
  WindowBottom = N;
  ScreenRows = N;
  FlushBuffer();
  WriteDirect(ShortString(kEsc) + "[8;" + Num(N) + ";80t");
  SetWindow(1, 1, 80, N, false);
}

void TOutputLinux::EraseLineEnd() {
  AppendRaw(ShortString(kEsc) + "[K");
  for (int x = CursorX; x <= kConsoleCols; ++x) SeeCell(*this, x, CursorY, ' ');
}

namespace {

// What ESC "[" Params Final does to the cursor and attribute, for the two
// kinds the program sends through the character writer: colour (m) and
// cursor forward (C). Other sequences leave the model alone.
void FollowSequence(TOutputLinux& out, const ShortString& Params, char Final) {
  const SequenceValues values = ValuesOf(Params.View());
  if (Final == 'C') {
    const int by = values.At[0] == 0 ? 1 : values.At[0];
    out.CursorX = static_cast<Byte>(std::min(out.CursorX + by, kConsoleCols));
  } else if (Final == 'm') {
    // The PC-to-ANSI digits are their own inverse: 1 and 4, 3 and 6 swap.
    Byte a = out.TextAttr;
    for (int i = 0; i < values.Count; ++i) {
      const int p = values.At[i];
      if (p == 0) a = 7;
      else if (p == 1) a |= 8;
      else if (p == 5) a |= 0x80;
      else if (p >= 30 && p <= 37) a = static_cast<Byte>((a & 0xF8) | (kAnsiDigit[p - 30] - '0'));
      else if (p >= 40 && p <= 47) a = static_cast<Byte>((a & 0x8F) | ((kAnsiDigit[p - 40] - '0') << 4));
    }
    out.TextAttr = a;
    FollowDefaults(out, values);
  }
}

// A wrap held back at column 80 of a wider terminal, taken as an 80-column
// terminal takes its own: the next byte it shows as a cell, a glyph below
// 0x20 as much as a letter, goes to column 1 of the next row (CR LF, which
// scrolls at the bottom); a carriage return, line feed, backspace or cursor
// sequence drops it; colours, the other controls and DEL keep it waiting.
void SettleWrap(TOutputLinux& out, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (out.EscState == 2) {
    if (u >= 0x40 && u <= 0x7E && c != 'm') out.WrapPending = false;
    return;
  }
  if (out.EscState != 0) return;
  if (c == '\r' || c == '\n' || c == '\b') {
    out.WrapPending = false;
  } else if (Cp437ShowsCell(u)) {
    AppendByte(out, '\r');
    AppendByte(out, '\n');
    out.WrapPending = false;
  }
}

}  // namespace

void TOutputLinux::PutChar(char C) {
  if (WrapPending) SettleWrap(*this, C);
  AppendByte(*this, C);
  // An escape sequence is no cell: the terminal shows none for it.
  const unsigned char u = static_cast<unsigned char>(C);
  if (EscState == 1) {
    EscState = C == '[' ? 2 : (u >= 0x20 && u <= 0x2F) ? 3 : 0;
    EscParams = ShortString();
    return;
  }
  if (EscState == 3) {
    EscState = 0;
    return;
  }
  if (EscState == 2) {
    if (u >= 0x30 && u <= 0x3F) {
      EscParams += C;
      return;
    }
    if (u >= 0x20 && u <= 0x2F) return;
    EscState = 0;
    if (u >= 0x40 && u <= 0x7E) {
      FollowSequence(*this, EscParams, C);
      return;
    }
    // Anything else breaks the sequence off and counts on its own.
  }
  if (C == kEsc) {
    EscState = 1;
    return;
  }
  if (C == '\b' || C == '\r' || C == '\n') SeenWrapPending = false;
  switch (C) {
    case '\b':
      if (CursorX > 1) --CursorX;
      break;
    case '\r':
      CursorX = 1;
      break;
    case '\n':
      if (CursorY < WindowBottom) ++CursorY;
      else if (CursorY == WindowBottom) ScrollSeen(*this);
      FlushBuffer();
      break;
    default:
      // Every other byte is a cell.
      if (InShadow(CursorX, CursorY)) Shadow[CursorY][CursorX] = {TextAttr, C};
      if (SeenWrapPending) {
        ScrollSeen(*this);
        SeenWrapPending = false;
      }
      SeeCell(*this, CursorX, CursorY, C);
      if (CursorX < 80) {
        ++CursorX;
      } else {
        CursorX = 1;
        if (CursorY == WindowBottom) SeenWrapPending = true;
        if (CursorY < WindowBottom) ++CursorY;
        if (WiderTerminal) {
          AppendByte(*this, '\b');
          WrapPending = true;
        }
        FlushBuffer();
      }
      break;
  }
}

void TOutputLinux::PutString(const ShortString& S) {
  for (int i = 1; i <= S.Length(); ++i) PutChar(S[i]);
  FlushBuffer();
}

void TOutputLinux::PutLine(const ShortString& S) {
  // Built as one short string: a text near 255 characters loses its line end.
  const ShortString line = S + "\r\n";
  for (int i = 1; i <= line.Length(); ++i) PutChar(line[i]);
}

void TOutputLinux::PutStringAt(Byte X, Byte Y, Byte Attr, const ShortString& S) {
  const Byte attr = TextAttr;
  const Byte x = CursorX;
  const Byte y = CursorY;
  PlaceCursor(X, Y);
  ChangeAttr(Attr);
  PutString(S);
  ChangeAttr(attr);
  PlaceCursor(x, y);
}

namespace {

// A pipe code's colour change: 0..15 set the foreground (blink cleared), from
// 16 on the high nibble becomes (v - 16) mod 16 with the foreground kept.
Byte PipeAttr(Byte current, int v) {
  if (v < 16) return static_cast<Byte>(v + (current & 0x70));
  return static_cast<Byte>(((v - 16) * 16 + (current & 15)) & 0xFF);
}

// The up to two characters after the "|" at position i, and their value as a byte.
struct PipePair {
  ShortString text;
  int value;
};

PipePair PairAfter(std::string_view s, size_t i) {
  PipePair p{ShortString(s.substr(std::min(i + 1, s.size()), 2)), 0};
  p.value = TextToInt(p.text) & 0xFF;
  return p;
}

// One character shown against the limit: below zero there is none, so the
// count stops there rather than run past the lowest LongInt.
void CountShown(LongInt& Pad) {
  if (Pad >= 0) --Pad;
}

}  // namespace

size_t PipeCodeLength(std::string_view S, size_t At) {
  if (At >= S.size() || S[At] != '|') return 0;
  const PipePair p = PairAfter(S, At);
  return p.text == "00" || p.value != 0 ? 1 + static_cast<size_t>(p.text.Length()) : 0;
}

LongInt PipeDrawnColumns(std::string_view S, size_t End) {
  End = std::min(End, S.size());
  LongInt drawn = 0;
  for (size_t i = 0; i < End;) {
    const size_t n = PipeCodeLength(S, i);
    if (n == 0) ++drawn;
    i += n == 0 ? 1 : n;
  }
  return drawn;
}

void TOutputLinux::PutPipeAt(Byte X, Byte Y, Byte Attr, LongInt Pad, const ShortString& S) {
  const Byte attr = TextAttr;
  const Byte x = CursorX;
  const Byte y = CursorY;
  PlaceCursor(X, Y);
  ChangeAttr(Attr);
  // The cells go to the terminal, not to the shadow: only the screen as seen keeps them.
  int col = CursorX;
  auto show = [&](char c) {
    AppendByte(*this, c);
    SeeCell(*this, col++, CursorY, c);
  };
  int i = 1;
  while (i <= S.Length()) {
    if (S[i] == '|') {
      if (PipeCodeLength(S.View(), static_cast<size_t>(i - 1)) != 0) {
        ChangeAttr(PipeAttr(TextAttr, PairAfter(S.View(), static_cast<size_t>(i - 1)).value));
        i += 2;
      } else {
        show('|');
        CountShown(Pad);
      }
    } else {
      show(S[i]);
      CountShown(Pad);
    }
    if (Pad == 0) break;
    ++i;
  }
  if (Pad > 1)
    for (int k = 0; k < (Pad & 0xFF); ++k) show(' ');
  ChangeAttr(attr);
  PlaceCursor(x, y);
}

void TOutputLinux::PutPipe(const ShortString& S) {
  int i = 1;
  while (i <= S.Length()) {
    if (S[i] == '|') {
      const PipePair p = PairAfter(S.View(), static_cast<size_t>(i - 1));
      const char first = p.text[1];
      if (p.text == "00" || (p.value >= 1 && p.value <= 23 && first != '&' && first != '$')) {
        ChangeAttr(PipeAttr(TextAttr, p.value));
        i += 2;
      } else {
        PutChar('|');
      }
    } else {
      PutChar(S[i]);
    }
    ++i;
  }
  FlushBuffer();
}

char TOutputLinux::CharAt(Byte X, Byte Y) const { return InShadow(X, Y) ? Shadow[Y][X].Ch : '\0'; }

Byte TOutputLinux::AttrAt(Byte X, Byte Y) const { return InShadow(X, Y) ? Shadow[Y][X].Attr : 0; }

void TOutputLinux::SetRawMode(bool Enable) {
  if (Enable) {
    termios t{};
    if (::tcgetattr(STDOUT_FILENO, &t) != 0) return;  // not a terminal: nothing changes
    RawIn = (t.c_iflag & (IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON)) == 0 &&
            (t.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN)) == 0;
    RawOut = (t.c_oflag & OPOST) == 0 && (t.c_cflag & (CSIZE | PARENB)) == CS8;
    SavedTermios = t;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &t);
  } else {
    // Settings never read (output was no terminal) must not be applied to a
    // terminal that has appeared on descriptor 1 since: all zero would hang it up.
    static const termios kNone{};
    if (std::memcmp(&SavedTermios, &kNone, sizeof kNone) == 0) return;
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &SavedTermios);
  }
}

void TOutputLinux::Redraw() {
  FlushBuffer();
  const Byte attr = TextAttr;
  const TDefaultColours defaults = Defaults;
  const Byte x = CursorX;
  const Byte y = CursorY;
  const bool seenWrap = SeenWrapPending;
  // Each change of colour whole, from the reset: whether a colour was the
  // terminal's default or a set one is not carried from one cell to the next.
  auto colours = [this](Byte Attr, TDefaultColours AsDrawn) {
    if (Attr == TextAttr && AsDrawn == Defaults) return;
    AppendRaw(ColoursFromReset(Attr, AsDrawn));
    TextAttr = Attr;
    Defaults = AsDrawn;
  };
  // From a known colour: the shell may have left any.
  AppendRaw(ShortString(kEsc) + "(U" + kEsc + "[0m" + kEsc + "[2J");
  TextAttr = 7;
  Defaults = {};
  const int rows = std::min<int>(ScreenRows, 25);  // the cursor model's bounds
  for (int row = 1; row <= rows; ++row) {
    PlaceCursor(1, static_cast<Byte>(row));
    for (int col = 1; col <= kConsoleCols; ++col) {
      const TCharInfo& cell = Seen[row][col];
      colours(cell.Attr, SeenDefaults[row][col]);
      // A control is not sent as a cell: it would act, not show.
      AppendByte(*this, Cp437ShowsCell(static_cast<Byte>(cell.Ch)) ? cell.Ch : ' ');
    }
  }
  colours(attr, defaults);
  PlaceCursor(x, y);
  SeenWrapPending = seenWrap;
}

// Screen images.

void TOutputLinux::GetImage(Byte X1, Byte Y1, Byte X2, Byte Y2, TConsoleImageRec& Image) {
  Image = TConsoleImageRec{};
  const Span cols = Clip(X1, X2, kConsoleCols);
  const Span rows = Clip(Y1, Y2, kConsoleLines);
  if (cols.from <= cols.to) {
    const size_t n = static_cast<size_t>(cols.to - cols.from + 1);
    for (int y = rows.from; y <= rows.to; ++y)
      CopyCells(Image.Cells[y - Y1 + 1], cols.from - X1 + 1, Shadow[y], cols.from, static_cast<int>(n));
  }
  Image.SavedX = CursorX;
  Image.SavedY = CursorY;
  Image.SavedAttr = TextAttr;
  Image.X1 = X1;
  Image.X2 = X2;
  Image.Y1 = Y1;
  Image.Y2 = Y2;
}

void TOutputLinux::PutImage(const TConsoleImageRec& Image) {
  const Span cols = Clip(Image.X1, Image.X2, kConsoleCols);
  const Span rows = Clip(Image.Y1, Image.Y2, kConsoleLines);
  if (cols.from <= cols.to) {
    const int c0 = cols.from - Image.X1 + 1;
    const size_t n = static_cast<size_t>(cols.to - cols.from + 1);
    for (int y = rows.from; y <= rows.to; ++y) {
      const TConsoleLineRec& src = Image.Cells[y - Image.Y1 + 1];
      PlaceCursor(Image.X1, static_cast<Byte>(y));
      CopyCells(Shadow[y], cols.from, src, c0, static_cast<int>(n));
      // Raw bytes: the cursor model stays put until the final placement.
      for (size_t k = 0; k < n; ++k) {
        const TCharInfo& cell = src[c0 + static_cast<int>(k)];
        ChangeAttr(cell.Attr);
        AppendByte(*this, cell.Ch);
        SeeCell(*this, cols.from + static_cast<int>(k), y, cell.Ch);
      }
    }
  }
  ChangeAttr(Image.SavedAttr);
  PlaceCursor(Image.SavedX, Image.SavedY);
}

void TOutputLinux::UnpackScreen(const void* Data, LongInt Size, LongInt Right, LongInt Left, LongInt Top) {
  const auto* data = static_cast<const Byte*>(Data);
  const int size = std::clamp<LongInt>(Size, 0, 65535);
  TConsoleImageRec image{};
  int x = 1;
  int y = 1;
  Byte a = 7;
  auto cells = [&](int count, char ch) {
    for (int k = 0; k < count; ++k, ++x)
      if (InShadow(x, y)) image.Cells[y][x] = {a, ch};
  };
  for (int i = 0; i < size; ++i) {
    const Byte b = data[i];
    if (b <= 15) {
      a = static_cast<Byte>(b + (a & 0x70));
    } else if (b <= 23) {
      a = static_cast<Byte>((b - 16) * 16 + (a & 15));
    } else if (b == 24) {
      ++y;
      x = 1;
    } else if (b == 25) {
      if (i + 1 >= size) break;
      cells(data[i + 1] + 1, ' ');
      i += 1;
    } else if (b == 26) {
      if (i + 2 >= size) break;
      cells(data[i + 1] + 1, static_cast<char>(data[i + 2]));
      i += 2;
    } else if (b >= 32) {
      cells(1, static_cast<char>(b));
    }
  }
  if (y > ScreenRows) y = ScreenRows;
  image.SavedX = static_cast<Byte>(x);
  image.SavedY = static_cast<Byte>(y);
  image.SavedAttr = a;
  image.X1 = static_cast<Byte>(Left);
  image.X2 = static_cast<Byte>(Right);
  image.Y1 = static_cast<Byte>(Top);
  image.Y2 = static_cast<Byte>(y);
  PutImage(image);
}

void TOutputLinux::ImagePutCharAt(TConsoleImageRec& Image, LongInt X, LongInt Y, Byte Attr, char Ch) {
  if (X >= 1 && X <= kConsoleCols && Y >= 1 && Y <= kConsoleLines) Image.Cells[Y][X] = {Attr, Ch};
  Image.SavedX = static_cast<Byte>(X + 1);
  Image.SavedY = static_cast<Byte>(Y);
  Image.SavedAttr = Attr;
}

void TOutputLinux::ImagePutStringAt(TConsoleImageRec& Image, LongInt X, LongInt Y, Byte Attr,
                                    const ShortString& S) {
  for (int i = 1; i <= S.Length(); ++i) ImagePutCharAt(Image, X + i, Y, Attr, S[i]);
}

void TOutputLinux::ImagePutChar(TConsoleImageRec& Image, Byte Attr, char Ch) {
  ImagePutCharAt(Image, Image.SavedX, Image.SavedY, Attr, Ch);
}

void TOutputLinux::ImagePutString(TConsoleImageRec& Image, Byte Attr, const ShortString& S) {
  for (int i = 1; i <= S.Length(); ++i) ImagePutChar(Image, Attr, S[i]);
}

void TOutputLinux::ImagePlaceCursor(TConsoleImageRec& Image, LongInt X, LongInt Y) {
  Image.SavedX = static_cast<Byte>(X);
  Image.SavedY = static_cast<Byte>(Y);
}

void TOutputLinux::ImageSetAttr(TConsoleImageRec& Image, Byte Attr) { Image.SavedAttr = Attr; }

void TOutputLinux::ImageClear(TConsoleImageRec& Image) {
  Image = TConsoleImageRec{};
  // The shadow takes the blanks, not the image; the terminal is not told.
  for (TConsoleLineRec& row : Shadow.Line) FillShadowRow(row, TextAttr);
  Image.SavedX = 1;
  Image.SavedY = 1;
  Image.SavedAttr = 7;
  Image.X1 = 1;
  Image.X2 = 80;
  Image.Y1 = 1;
  Image.Y2 = 25;
}

void TOutputLinux::CopyImage(const TConsoleImageRec& Source, TConsoleImageRec& Dest) { Dest = Source; }

void TOutputLinux::ImagePutLine(const TConsoleLineRec& Line, TConsoleImageRec& Image, Word Y) {
  if (Y >= 1 && Y <= kConsoleLines) Image.Cells[Y] = Line;
}

void TOutputLinux::PokeImageLine(const TConsoleImageRec& Image, Word Y) {
  if (Y >= 1 && Y <= kConsoleLines) Shadow[Y] = Image.Cells[Y];
}
