#include "quire/ScreenPlayer.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "util/RunTime.h"
#include "util/ShortString.h"
#include "util/zFileIO.h"
#include "util/zStrings.h"

const Byte SgrFgColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
const Byte SgrBgAttr[8] = {0x00, 0x40, 0x20, 0x60, 0x10, 0x50, 0x30, 0x70};
const char* const PipeCodeSequence[24] = {
    "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
    "\x1b[0;33m", "\x1b[0;37m", "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
    "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m", "\x1b[40m",   "\x1b[44m",
    "\x1b[42m",   "\x1b[46m",   "\x1b[41m",   "\x1b[45m",   "\x1b[43m",   "\x1b[47m"};

PlayerPauseProc PlayerPause = Delay;

namespace {

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr int kBlockSize = 4096;
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;
constexpr char kBel = 7;
// The pace keys stop at the ends of a LongInt ("/" can reach them).
constexpr LongInt kMaxSpeed = std::numeric_limits<LongInt>::max();
constexpr LongInt kMinSpeed = std::numeric_limits<LongInt>::min();

// esString: inside an operating-system command (ESC "]"), which a terminal
// takes whole up to BEL or ESC "\" and never shows.
enum TSeqState { esText, esEscape, esSequence, esString };

// One byte taken from the file, with its position in its block (1..4096);
// 0 for the Ctrl-Z that stands for the end of the file.
struct TTakenByte {
  char B;
  int Pos;
};

// The state of one play: the file, its block, the pace and the emulator.
class TScreenPlay {
 public:
  TScreenPlay(int Fd, LongInt Speed) : Fd(Fd), Speed(Speed) {}
  ~TScreenPlay() {
    if (Fd >= 0) close(Fd);  // only after a failed read: the run is ending
  }
  TScreenPlay(const TScreenPlay&) = delete;
  TScreenPlay& operator=(const TScreenPlay&) = delete;

  void Run();

 private:
  TTakenByte NextByte();
  void GiveBack(TTakenByte First, TTakenByte Second);
  bool KeyCheckDue();
  void ActOnKey(char Key);
  void FeedByte(char B);
  void FeedString(const ShortString& S);
  void FeedChar(char B);
  ShortString PipeCodeToAnsi(int Code) const;
  void SequenceByte(char B);
  void EndSequence();
  void Colour();

  int Fd;
  LongInt Speed;
  bool Stop = false;
  bool AtEnd = false;
  char Block[kBlockSize] = {};
  int BlockCount = 0;
  int BlockPos = 0;
  // Bytes read ahead after a "|" that turned out to be no pipe code, next first.
  TTakenByte Held[2] = {};
  int HeldCount = 0;
  // The millisecond of the monotonic clock in which the terminal was last
  // asked for a key; none yet, so the first byte asks.
  int64_t KeyAskedMs = INT64_MIN;

  TSeqState SeqState = esText;
  TSeqParams SeqParams;
  // The sequence carries a private marker ("<", "=" or ">"): its final letter
  // means something else than the standard one, so it does nothing.
  bool SeqPrivate = false;
  int PrevByte = -1;  // none yet
  Byte SavedCol = 1;
  Byte SavedRow = 1;
};

TTakenByte TScreenPlay::NextByte() {
  if (HeldCount > 0) {
    TTakenByte t = Held[0];
    Held[0] = Held[1];
    --HeldCount;
    return t;
  }
  if (BlockPos == BlockCount) {
    if (AtEnd) return {kCtrlZ, 0};
    ssize_t n;
    do {
      n = read(Fd, Block, kBlockSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw EInOutError::FromErrno(errno);
    BlockCount = static_cast<int>(n);
    BlockPos = 0;
    if (n == 0) {
      // Everything asked for past the end reads as Ctrl-Z, without another read.
      AtEnd = true;
      return {kCtrlZ, 0};
    }
  }
  ++BlockPos;
  return {Block[BlockPos - 1], BlockPos};
}

void TScreenPlay::GiveBack(TTakenByte First, TTakenByte Second) {
  // Only ever called right after both were taken, so nothing else is held.
  Held[HeldCount++] = First;
  Held[HeldCount++] = Second;
}

// Whether this byte looks for a key. Asking the terminal is a system call,
// which at speed 0 would cost as much as the byte's own write, so it is asked
// at most once per millisecond of the clock (read without a system call);
// keys the reader already holds are taken on the very next byte.
bool TScreenPlay::KeyCheckDue() {
  if (ConsoleIn->KeyHeld()) return true;
  const int64_t ms = PlayerClockMs();
  if (ms == KeyAskedMs) return false;
  KeyAskedMs = ms;
  return true;
}

void TScreenPlay::ActOnKey(char Key) {
  switch (Key) {
    case kEsc:
      Stop = true;
      break;
    case '*':
      Speed = 20;
      break;
    case '+':
      Speed = Speed > kMaxSpeed - 3 ? kMaxSpeed : Speed + 3;
      break;
    case '-':
      Speed = Speed < kMinSpeed + 3 ? kMinSpeed : Speed - 3;
      break;
    case '/':
      Speed = (ProgramArgc > 2 && ProgramArgv && ProgramArgv[2]) ? TextToInt(ShortString(ProgramArgv[2])) : 0;
      break;
    default:
      break;
  }
}

void TScreenPlay::Run() {
  while (!Stop) {
    TTakenByte t = NextByte();
    if (KeyCheckDue() && KeyPressed()) ActOnKey(ReadKey());
    if (Speed > 0 && t.Pos > 0 && t.Pos % Speed == 0) PlayerPause(6);
    if (t.B == kCtrlZ) break;
    if (t.B == '|') {
      TTakenByte c1 = NextByte();
      TTakenByte c2 = NextByte();
      const bool code = ((c1.B == '0' || c1.B == '1') && c2.B >= '0' && c2.B <= '9') ||
                        (c1.B == '2' && c2.B >= '0' && c2.B <= '3');
      if (code) {
        FeedString(PipeCodeToAnsi((c1.B - '0') * 10 + (c2.B - '0')));
      } else {
        FeedByte('|');
        GiveBack(c1, c2);
      }
    } else {
      FeedByte(t.B);
    }
  }
  const int fd = Fd;
  Fd = -1;
  if (close(fd) != 0) throw EInOutError::FromErrno(errno);
}

ShortString TScreenPlay::PipeCodeToAnsi(int Code) const {
  ShortString s(PipeCodeSequence[Code]);
  // The foreground codes keep the background they found; bright and blink go.
  if (Code < 8) s += PipeCodeSequence[16 + ((ConsoleOut->TextAttr >> 4) & 7)];
  return s;
}

void TScreenPlay::FeedByte(char B) {
  FeedChar(B);
  PrevByte = static_cast<unsigned char>(B);
}

void TScreenPlay::FeedString(const ShortString& S) {
  for (int i = 1; i <= S.Length(); ++i) FeedChar(S[i]);
}

// One character through the emulator's states; only FeedByte's become PrevByte.
void TScreenPlay::FeedChar(char B) {
  switch (SeqState) {
    case esText:
      switch (B) {
        case '\0':
          break;
        case '\n':
          // CR LF in the file is one line end, and a bare LF gets its CR.
          if (PrevByte != '\r') WriteText(ShortString('\r'));
          WriteText(ShortString('\n'));
          break;
        case '\t':
          MoveCursor(static_cast<Byte>(GetCursorX() + 8), GetCursorY());
          break;
        case '\f':
          ClearScreen();
          break;
        case 14:
        case 15:
          WriteText(ShortString('X'));
          break;
        case kEsc:
          SeqState = esEscape;
          break;
        default:
          WriteText(ShortString(B));
          break;
      }
      break;
    case esEscape:
      if (B == '[') {
        SeqState = esSequence;
        SeqParams.Clear();
        SeqPrivate = false;
      } else if (B == ']') {
        SeqState = esString;
      } else {
        SeqState = esText;
      }
      break;
    case esSequence:
      SequenceByte(B);
      break;
    case esString:
      // ESC "\" ends it through esEscape, which drops the "\".
      if (B == kBel) SeqState = esText;
      if (B == kEsc) SeqState = esEscape;
      break;
  }
}

void TScreenPlay::EndSequence() {
  SeqState = esText;
  SeqParams.Clear();
  SeqPrivate = false;
}

void TScreenPlay::SequenceByte(char B) {
  if ((B >= '0' && B <= '9') || B == ';' || B == '?') {
    SeqParams.Add(B);
    return;
  }
  if (B == '<' || B == '=' || B == '>') {
    SeqPrivate = true;
    return;
  }
  if (SeqPrivate) {
    EndSequence();
    return;
  }
  const int x = GetCursorX();
  const int y = GetCursorY();
  // The first parameter with 0 read as 1; Full or modulo 256.
  auto count = [this](bool full) {
    LongInt n = SeqParams.Take();
    if (!full) n %= 256;
    return n == 0 ? 1 : n;
  };
  auto at = [](LongInt col, LongInt row) {
    // Out-of-range values are clamped by the cursor placement itself.
    auto clampByte = [](LongInt v) { return static_cast<Byte>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    MoveCursor(clampByte(col), clampByte(row));
  };
  switch (B) {
    case 'A': {
      const LongInt n = count(true);
      at(x, n >= y ? 1 : y - n);
      break;
    }
    case 'B':
      at(x, (y + count(false)) % 256);
      break;
    case 'C': {
      const LongInt n = count(true);
      at(n >= 80 - x ? 80 : x + n, y);
      break;
    }
    case 'D': {
      const LongInt n = count(true);
      at(n >= x ? 1 : x - n, y);
      break;
    }
    case 'E':
      at(1, (y + count(false)) % 256);
      break;
    case 'G':
      at(1, y);
      break;
    case 'H':
    case 'f': {
      const LongInt row = count(false);
      const LongInt col = count(false);
      at(col, row);
      break;
    }
    case 'J':
      ClearScreen();
      break;
    case 'K':
      WriteText(RepeatChar(' ', static_cast<uint8_t>(80 - x)));
      break;
    case 'm':
      Colour();
      break;
    case 'n':
      WriteText(ShortString(kEsc) + "[" + IntToText(y) + ";" + IntToText(x) + "R");
      break;
    case 's':
      SavedCol = static_cast<Byte>(x);
      SavedRow = static_cast<Byte>(y);
      break;
    case 'u':
      MoveCursor(SavedCol, SavedRow);
      break;
    default:
      // Any other byte (h, ":", a control byte, ESC) ends the sequence unseen.
      break;
  }
  EndSequence();
}

void TScreenPlay::Colour() {
  if (SeqParams.Empty()) {
    ConsoleOut->ChangeAttr(7);
    return;
  }
  while (!SeqParams.Empty()) {
    const LongInt p = SeqParams.Take() % 256;
    const Byte a = ConsoleOut->TextAttr;
    if (p == 0) {
      ConsoleOut->ChangeAttr(7);
    } else if (p == 1) {
      ConsoleOut->ChangeAttr(a | 8);
    } else if (p == 5) {
      ConsoleOut->ChangeAttr(a | 0x80);
    } else if (p == 7) {
      ConsoleOut->ChangeAttr(a & 0xF7);
      const Byte b = ConsoleOut->TextAttr;
      ConsoleOut->ChangeAttr(static_cast<Byte>(((b & 7) << 4) + ((b & 0x70) >> 4) + (b & 0x80)));
    } else if (p >= 30 && p <= 37) {
      ConsoleOut->ChangeAttr(static_cast<Byte>((a & 0xF8) + SgrFgColor[p - 30]));
    } else if (p >= 40 && p <= 47) {
      ConsoleOut->ChangeAttr(static_cast<Byte>((a & 0x0F) + SgrBgAttr[p - 40]));
    }
  }
}

}  // namespace

PlayerClockProc PlayerClockMs = MonotonicMs;

LongInt TSeqParams::Take() {
  if (Empty()) return 0;
  const size_t sep = Text.find_first_of(";?", Pos);
  const size_t end = sep == std::string::npos ? Text.size() : sep;
  // Digits only, so an empty parameter and one too long for 32 bits read 0.
  const LongInt v = TextToInt(ShortString(std::string_view(Text).substr(Pos, end - Pos)));
  Pos = sep == std::string::npos ? Text.size() : sep + 1;
  return v;
}

void PlayScreen(const std::string& FileName, LongInt Speed) {
  // A directory, a device or a named pipe is no screen file: a pipe would
  // wait for a writer for ever.
  const int fd = OpenPlainFileForReading(FileName);
  if (fd < 0) {
    WriteLine("File " + ShortString(FileName) + " not found.");
    return;
  }
  TScreenPlay play(fd, Speed);
  play.Run();
}

void PlayScreenNoPause(const std::string& FileName) { PlayScreen(FileName, 0); }
