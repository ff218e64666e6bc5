#include "quire/AnsiStringWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "console/zConsole.h"
#include "util/RunTime.h"
#include "util/ShortString.h"
#include "util/zFileIO.h"

bool AnsiInSeq = false;
bool AnsiEscSeen = false;
std::string AnsiParamText;
Byte AnsiParamIndex = 0;
LongInt AnsiParams[11] = {};
Word AnsiSavedPos = 0;

namespace {

constexpr char kEsc = '\x1b';

// The digits read so far as a number; 0 when there are none or they pass
// what a LongInt holds.
LongInt ParamValue() {
  int64_t v = 0;
  for (char c : AnsiParamText) {
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return 0;
  }
  return static_cast<LongInt>(v);
}

void StoreParam() {
  if (AnsiParamIndex >= 1 && AnsiParamIndex <= 10) AnsiParams[AnsiParamIndex] = ParamValue();
  AnsiParamText.clear();
}

// Coordinates past 255 stay at 255 rather than wrap to a low byte, so a far
// move lands on the screen's edge.
void MoveTo(int64_t X, int64_t Y) {
  MoveCursor(static_cast<Byte>(std::clamp<int64_t>(X, 0, 255)), static_cast<Byte>(std::clamp<int64_t>(Y, 0, 255)));
}

void SetColours() {
  for (int i = 1; i <= 10 && AnsiParams[i] != -1; ++i) {
    const Byte A = ConsoleOut->TextAttr;
    const LongInt v = AnsiParams[i];
    if (v == 0) {
      ConsoleOut->ChangeAttr(7);
    } else if (v == 1) {
      SetHighIntensity();
    } else if (v == 7) {
      ConsoleOut->ChangeAttr(static_cast<Byte>(((A & 7) << 4) + ((A & 0x70) >> 4)));
    } else if (v == 8) {
      ConsoleOut->ChangeAttr(0);
    } else if (v >= 30 && v <= 37) {
      SetForeground(static_cast<Byte>(AnsiToPcColor[v - 30] + ((A & 15) > 7 ? 8 : 0)));
    } else if (v >= 40 && v <= 47) {
      SetBackground(static_cast<Byte>(AnsiToPcColor[v - 40]));
    }
  }
}

// One call's worth of writing: plain characters collect in a short string
// until a final character or the end of the call sends them.
class Writer {
 public:
  void Feed(char c) {
    if (c == kEsc) {
      AnsiInSeq = false;
      AnsiEscSeen = true;
    } else if (AnsiEscSeen && c == '[') {
      AnsiInSeq = true;
      AnsiParamText.clear();
      AnsiParamIndex = 1;
      AnsiEscSeen = false;
      std::fill(std::begin(AnsiParams) + 1, std::end(AnsiParams), -1);
    } else if (AnsiInSeq) {
      if (c == ' ' || c == '<' || c == '=' || c == '>' || c == '?') return;
      if (c >= '0' && c <= '9') {
        AnsiParamText += c;
      } else if (c == ';') {
        StoreParam();
        if (AnsiParamIndex < 10) ++AnsiParamIndex;
      } else {
        Flush();
        StoreParam();
        AnsiCommand(c);
        AnsiInSeq = false;
      }
    } else {
      pending_ += c;
    }
  }

  void Flush() {
    WriteText(pending_);
    pending_ = ShortString();
  }

 private:
  ShortString pending_;
};

// A text file read in blocks, with one byte of look-ahead for the end.
class TextReader {
 public:
  explicit TextReader(int fd) : fd_(fd) {}

  int Peek() {
    if (at_ == len_) Fill();
    return at_ < len_ ? static_cast<unsigned char>(buf_[at_]) : -1;
  }

  int Next() {
    const int c = Peek();
    if (c >= 0) ++at_;
    return c;
  }

 private:
  void Fill() {
    at_ = len_ = 0;
    for (;;) {
      const ssize_t n = read(fd_, buf_, sizeof buf_);
      if (n >= 0) {
        len_ = static_cast<size_t>(n);
        return;
      }
      if (errno != EINTR) {
        const int err = errno;
        close(fd_);
        throw EInOutError::FromErrno(err);
      }
    }
  }

  int fd_;
  char buf_[4096];
  size_t at_ = 0, len_ = 0;
};

}  // namespace

void WriteAnsiFile(const std::string& FileName) {
  if (!PlainFileExists(FileName)) return;
  // A named pipe passes the test above but would wait for a writer for ever.
  const int fd = OpenPlainFileForReading(FileName);
  if (fd < 0) return;
  TextReader in(fd);
  Writer out;
  // Lines go out as they are read, so a long file never sits in memory: the
  // result is that of writing each line as one string.
  while (in.Peek() >= 0) {
    for (int c = in.Next(); c >= 0 && c != '\n'; c = in.Next()) {
      if (c == '\r') {
        if (in.Peek() == '\n') in.Next();
        break;
      }
      out.Feed(static_cast<char>(c));
    }
    if (in.Peek() >= 0) {
      out.Feed('\r');
      out.Feed('\n');
    }
    out.Flush();
  }
  if (close(fd) != 0) throw EInOutError::FromErrno(errno);
}

void WriteAnsiString(const std::string& S) {
  Writer out;
  for (char c : S) out.Feed(c);
  out.Flush();
}

void AnsiCommand(char C) {
  const int64_t X = GetCursorX();
  const int64_t Y = GetCursorY();
  const int64_t P1 = AnsiParams[1];
  const int64_t P2 = AnsiParams[2];
  const int64_t N = std::max<int64_t>(P1, 1);
  switch (C) {
    case 'A': MoveTo(X, std::max<int64_t>(Y - N, 1)); break;
    case 'B': MoveTo(X, std::min<int64_t>(Y + N, TermRows)); break;
    case 'C': MoveTo(std::min<int64_t>(X + N, TermMaxCol - TermMinCol + 1), Y); break;
    case 'D': MoveTo(std::max<int64_t>(X - N, 1), Y); break;
    case 'H':
    case 'f': MoveTo(std::max<int64_t>(P2, 1), std::max<int64_t>(P1, 1)); break;
    case 'J':
      if (P1 == 2) ClearScreen();
      break;
    case 'K': ClearToEol(); break;
    case 'm': SetColours(); break;
    case 's': AnsiSavedPos = static_cast<Word>(X + Y * 256); break;
    case 'u': MoveCursor(static_cast<Byte>(AnsiSavedPos & 0xFF), static_cast<Byte>(AnsiSavedPos >> 8)); break;
    default: break;
  }
}
