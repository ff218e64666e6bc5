// The screen player over any screen file, with pace keys and Esc typed while
// it plays: a model of the player worked out from its rules alone says which
// bytes reach the terminal, what the shadow screen holds, which cursor
// reports it writes and how often the play pauses; the program must match it
// exactly, and an independent terminal given the bytes sent must show what
// the shadow holds.
//
// The last byte of the input steers the run: the pace (1 to 7), whether the
// terminal is wider than 80 columns, whether the file starts with NULs
// (drawn as nothing) that put the 4096-byte block boundary inside the input,
// whether the input comes twice, and up to three keys taken from the first
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/m_Input_Linux.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/ScreenOracle.h"
#include "quire/ProgramState.h"
#include "quire/ScreenPlayer.h"

namespace {

constexpr int kBlock = 4096;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kEsc = 27;

// The player as its rules describe it, one byte at a time.
class PlayerModel {
 public:
  PlayerModel(oracle::ScreenModel& screen, const std::string& file, const std::string& keys, long long speed)
      : s_(screen), file_(file), keys_(keys), speed_(speed) {}

  int Pauses = 0;
  std::string Reports;  // the cursor-position reports written, one after the other

  void Run() {
    bool stop = false;
    while (!stop) {
      const Taken t = Next();
      if (key_ < keys_.size()) stop = Key(static_cast<uint8_t>(keys_[key_++]));
      if (speed_ > 0 && t.Pos > 0 && t.Pos % speed_ == 0) ++Pauses;
      if (t.B == kCtrlZ) break;
      if (t.B == '|') {
        const Taken c1 = Next();
        const Taken c2 = Next();
        const int code = (c1.B - '0') * 10 + (c2.B - '0');
        if (c1.B >= '0' && c1.B <= '2' && c2.B >= '0' && c2.B <= '9' && code <= 23) {
          FeedString(PipeSequence(code));
        } else {
          FeedByte('|');
          held_[0] = c1;
          held_[1] = c2;
          heldCount_ = 2;
        }
      } else {
        FeedByte(t.B);
      }
    }
  }

 private:
  struct Taken {
    uint8_t B;
    long long Pos;  // in its block, 1 to 4096; 0 past the end of the file
  };
  enum State { kText, kEscape, kSequence, kString };

  Taken Next() {
    if (heldCount_ > 0) {
      const Taken t = held_[2 - heldCount_];
      --heldCount_;
      return t;
    }
    if (at_ >= file_.size()) return {kCtrlZ, 0};
    const Taken t{static_cast<uint8_t>(file_[at_]), static_cast<long long>(at_ % kBlock) + 1};
    ++at_;
    return t;
  }

  // Whether the key stops the play.
  bool Key(uint8_t k) {
    if (k == kEsc) return true;
    if (k == '*') speed_ = 20;
    if (k == '+') speed_ += 3;
    if (k == '-') speed_ -= 3;
    if (k == '/') speed_ = 0;  // no second argument on the command line
    return false;
  }

  // The sequence a pipe code stands for, as if it stood in the file.
  std::string PipeSequence(int code) const {
    auto digit = [](int pc) { return static_cast<char>('0' + oracle::SwapRedBlue(pc)); };
    if (code >= 16) return std::string("\x1b[4") + digit(code - 16) + "m";
    if (code >= 8) return std::string("\x1b[1;3") + digit(code - 8) + "m";
    return std::string("\x1b[0;3") + digit(code) + "m\x1b[4" + digit((s_.Attr >> 4) & 7) + "m";
  }

  void FeedByte(uint8_t b) {
    Feed(b);
    prev_ = b;
  }
  void FeedString(const std::string& seq) {
    for (char c : seq) Feed(static_cast<uint8_t>(c));
  }

  void Feed(uint8_t b) {
    switch (state_) {
      case kText:
        if (b == 0) {
        } else if (b == '\t') {
          s_.Place(s_.X + 8, s_.Y);
        } else if (b == '\n') {
          if (prev_ != '\r') s_.Put('\r');
          s_.Put('\n');
        } else if (b == '\f') {
          s_.Clear();
        } else if (b == 14 || b == 15) {
          s_.Put('X');
        } else if (b == kEsc) {
          state_ = kEscape;
        } else {
          s_.Put(b);
        }
        break;
      case kEscape:
        // An operating-system command (ESC "]") is taken whole, up to BEL or
        // ESC, and shows nothing.
        state_ = b == '[' ? kSequence : b == ']' ? kString : kText;
        params_.clear();
        private_ = false;
        break;
      case kString:
        if (b == 7) state_ = kText;
        if (b == kEsc) state_ = kEscape;
        break;
      case kSequence:
        if ((b >= '0' && b <= '9') || b == ';' || b == '?') {
          params_ += static_cast<char>(b);
        } else if (b == '<' || b == '=' || b == '>') {
          private_ = true;  // a private sequence: its letter does nothing
        } else {
          if (!private_) Final(b);
          state_ = kText;
        }
        break;
    }
  }

  // The next parameter: decimal digits up to ";" or "?", 0 when empty or
  // past a LongInt (read as a short string, so its first 255 characters).
  long long Take() {
    if (taken_ >= params_.size()) return 0;
    size_t end = taken_;
    while (end < params_.size() && params_[end] != ';' && params_[end] != '?') ++end;
    long long v = 0;
    for (size_t i = taken_; i < end && i < taken_ + 255; ++i) {
      v = v * 10 + (params_[i] - '0');
      if (v > 0x7FFFFFFF) {
        v = 0;
        break;
      }
    }
    taken_ = end + 1;
    return v;
  }
  bool ParamsLeft() const { return taken_ < params_.size(); }
  long long Count(bool full) {
    long long n = Take();
    if (!full) n %= 256;
    return n == 0 ? 1 : n;
  }

  void Final(uint8_t b) {
    taken_ = 0;
    const long long x = s_.X, y = s_.Y;
    switch (b) {
      case 'A': {
        const long long n = Count(true);
        s_.Place(x, y - n < 1 ? 1 : y - n);
        break;
      }
      case 'B':
        s_.Place(x, (y + Count(false)) % 256);
        break;
      case 'C': {
        const long long n = Count(true);
        s_.Place(x + n > 80 ? 80 : x + n, y);
        break;
      }
      case 'D': {
        const long long n = Count(true);
        s_.Place(x - n < 1 ? 1 : x - n, y);
        break;
      }
      case 'E':
        s_.Place(1, (y + Count(false)) % 256);
        break;
      case 'G':
        s_.Place(1, y);
        break;
      case 'H':
      case 'f': {
        const long long row = Count(false);
        s_.Place(Count(false), row);
        break;
      }
      case 'J':
        s_.Clear();
        break;
      case 'K':
        for (long long i = x; i < 80; ++i) s_.Put(' ');
        break;
      case 'm':
        Colour();
        break;
      case 'n':
        s_.SilentSequence();  // the position report goes out as a sequence
        Reports += "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "R";
        break;
      case 's':
        savedX_ = x;
        savedY_ = y;
        break;
      case 'u':
        s_.Place(savedX_, savedY_);
        break;
      default:
        break;
    }
  }

  void Colour() {
    if (!ParamsLeft()) {
      s_.Attr = 7;
      return;
    }
    while (ParamsLeft()) {
      const long long p = Take() % 256;
      const int a = s_.Attr;
      if (p == 0) {
        s_.Attr = 7;
      } else if (p == 1) {
        s_.Attr = static_cast<uint8_t>(a | 8);
      } else if (p == 5) {
        s_.Attr = static_cast<uint8_t>(a | 0x80);
      } else if (p == 7) {
        const int d = a & 0xF7;
        s_.Attr = static_cast<uint8_t>(((d & 7) << 4) | ((d & 0x70) >> 4) | (d & 0x80));
      } else if (p >= 30 && p <= 37) {
        s_.Attr = static_cast<uint8_t>((a & 0xF8) | oracle::SwapRedBlue(static_cast<int>(p - 30)));
      } else if (p >= 40 && p <= 47) {
        s_.Attr = static_cast<uint8_t>((a & 0x0F) | (oracle::SwapRedBlue(static_cast<int>(p - 40)) << 4));
      }
    }
  }

  oracle::ScreenModel& s_;
  const std::string& file_;
  const std::string keys_;
  long long speed_;
  size_t at_ = 0;
  size_t key_ = 0;
  Taken held_[2] = {};
  int heldCount_ = 0;
  State state_ = kText;
  std::string params_;
  size_t taken_ = 0;
  bool private_ = false;
  int prev_ = -1;
  long long savedX_ = 1, savedY_ = 1;
};

int g_pauses = 0;
void CountPause(Word) { ++g_pauses; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  PlayerPause = CountPause;
  PlayerClockMs = FuzzConsole::Clock;
  EscapePauseMs = 0;  // a lone Esc is the Esc key at once
  ProgramArgc = 0;
  const uint8_t steer = size ? data[size - 1] : 0;
  const bool wide = (steer & 0x04) != 0;
  console.Reset(wide);

  const LongInt speed = 1 + steer % 7;
  std::string file;
  if ((steer & 0x08) && size > 0) file.assign(static_cast<size_t>(kBlock - 1 - data[0] % size), '\0');
  const std::string input(reinterpret_cast<const char*>(data), size);
  file += input;
  if (steer & 0x10) file += input;
  std::string keys;
  for (int i = 0; i < ((steer >> 5) & 3) && size > 0; ++i) {
    keys += "*+-/a\x1b"[data[i % size] % 6];
    if (keys.back() == '\x1b') break;  // the last key: what would follow it makes a sequence
  }

  console.Keys(keys.data(), keys.size());
  const std::string path = console.File(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  g_pauses = 0;
  PlayScreen(path, speed);
  FuzzConsole::CheckCursor();

  oracle::ScreenModel model;
  model.Wide = wide;
  model.Clear();
  PlayerModel player(model, file, keys, speed);
  player.Run();
  const std::string sent = console.Sent();
  oracle::CheckRun(model, sent);
  if (oracle::SequencesEndingIn(sent, 'R') != player.Reports)
    oracle::Fail("reports \"" + oracle::Printable(oracle::SequencesEndingIn(sent, 'R')) + "\", not \"" +
                 oracle::Printable(player.Reports) + "\"");
  if (g_pauses != player.Pauses)
    oracle::Fail(std::to_string(g_pauses) + " pauses, not " + std::to_string(player.Pauses));
  return 0;
}
