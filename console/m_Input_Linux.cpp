#include "console/m_Input_Linux.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "util/RunTime.h"

const char AltKeyChars[kAltKeyCount + 1] = "qwertyuiopasdfghjklzxcvbnm1234567890-=";
const uint8_t AltScanCodes[kAltKeyCount] = {
    16,  17,  18,  19,  20,  21,  22,  23,  24,  25,   // q..p
    30,  31,  32,  33,  34,  35,  36,  37,  38,        // a..l
    44,  45,  46,  47,  48,  49,  50,                  // z..m
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129,  // 1..0
    130, 131};                                         // - =

InputEndedProc OnInputEnded = InputEnded;
WaitedProc AfterWait = nullptr;
uint16_t EscapePauseMs = 10;

namespace {

constexpr int kInBufSize = 256;
constexpr int kKeyQueueSize = 20;

void Waited() {
  if (AfterWait) AfterWait();
}

// Waits until descriptor 0 is readable; Ms < 0 waits without limit. A
// signal (a stop and continue) does not end the wait: it goes on for the
// time left, which Linux leaves in tv.
bool WaitReadable(int32_t Ms) {
  timeval tv{};
  if (Ms >= 0) {
    tv.tv_sec = Ms / 1000;
    tv.tv_usec = (Ms % 1000) * 1000;
  }
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(0, &set);
    const int ready = select(1, &set, nullptr, nullptr, Ms >= 0 ? &tv : nullptr);
    const bool interrupted = ready < 0 && errno == EINTR;
    Waited();
    if (!interrupted) return ready > 0;
  }
}

void WaitReadableUpTo(uint16_t Ms) { WaitReadable(Ms); }

}  // namespace

EscapeWaitProc EscapeWait = WaitReadableUpTo;

void SleepMs(uint16_t Ms) {
  timeval tv{};
  tv.tv_sec = Ms / 1000;
  tv.tv_usec = (Ms % 1000) * 1000;
  select(0, nullptr, nullptr, nullptr, &tv);
  Waited();
}

TInputLinux::TInputLinux() = default;
TInputLinux::~TInputLinux() = default;

char TInputLinux::ReadByte() {
  if (InBufWritePos == InBufReadPos) {
    ssize_t n;
    do {
      n = read(0, InBuf + InBufWritePos, kInBufSize - InBufWritePos);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      InBufCount += static_cast<int32_t>(n);
      InBufWritePos += static_cast<int32_t>(n);
      if (InBufWritePos == kInBufSize) InBufWritePos = 0;
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      // Input is gone for good: descriptor 0 would stay readable and every
      // menu would spin on #0 keys, so the program ends here instead.
      OnInputEnded();
    }
  }
  if (InBufCount == 0) return '\0';
  char b = InBuf[InBufReadPos];
  --InBufCount;
  if (++InBufReadPos == kInBufSize) InBufReadPos = 0;
  return b;
}

void TInputLinux::QueueKey(char C) {
  int32_t p = KeyWritePos;
  if (++KeyWritePos == kKeyQueueSize) KeyWritePos = 0;
  if (KeyWritePos == KeyReadPos) {
    KeyWritePos = p;  // full: the key is dropped
    return;
  }
  KeyQueue[p] = C;
}

void TInputLinux::QueueExtKey(char Code) {
  QueueKey('\0');
  QueueKey(Code);
}

char TInputLinux::NextQueuedKey() {
  if (KeyReadPos == KeyWritePos) return '\0';
  char c = KeyQueue[KeyReadPos];
  if (++KeyReadPos == kKeyQueueSize) KeyReadPos = 0;
  return c;
}

char TInputLinux::AltKeyCode(char C) {
  for (int i = 0; i < kAltKeyCount; ++i)
    if (AltKeyChars[i] == C) return static_cast<char>(AltScanCodes[i]);
  return '\0';
}

bool TInputLinux::InputWaiting() { return InBufCount > 0 || WaitReadable(0); }

bool TInputLinux::KeyWaiting() { return KeyReadPos != KeyWritePos || InputWaiting(); }

bool TInputLinux::WaitKey(int32_t Ms) {
  if (KeyHeld()) return true;
  return WaitReadable(Ms);
}

char TInputLinux::GetKey() {
  if (KeyReadPos != KeyWritePos) return NextQueuedKey();
  if (!InputWaiting()) WaitReadable(-1);
  char b = ReadByte();
  if (b == 27)
    DecodeEscape();
  else if (b == 127)
    QueueKey('\b');
  else
    QueueKey(b);
  return NextQueuedKey();
}

// A sequence is taken as complete when no further byte follows within the
// pause; a sequence cut short queues nothing, so the caller sees #0 alone.
// Bytes already there are taken at once: a pasted or auto-repeated burst
// costs no pause, a lone ESC the whole one.
void TInputLinux::DecodeEscape() {
  int state = 1;
  auto pause = [this] {
    if (!InputWaiting()) EscapeWait(EscapePauseMs);
  };
  pause();
  while (state != 0 && InputWaiting()) {
    char c = ReadByte();
    int old = state;
    state = 0;
    switch (old) {
      case 1:
        if (c == '\n') {
          QueueKey('\n');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '=') {
          QueueExtKey(AltKeyCode(c));
        } else if (c == '[') {
          state = 2;
        } else if (c == 'O') {
          state = 7;
        } else {
          QueueKey(c);
          QueueKey(27);
        }
        break;
      case 2:
        switch (c) {
          case '1': state = 4; break;
          case '2': state = 5; break;
          case '3': state = 6; break;
          case '4': QueueExtKey(79); state = 255; break;
          case '5': QueueExtKey(73); state = 255; break;
          case '6': QueueExtKey(81); state = 255; break;
          case 'A': QueueExtKey(72); break;
          case 'B': QueueExtKey(80); break;
          case 'C': QueueExtKey(77); break;
          case 'D': QueueExtKey(75); break;
          case 'G': QueueKey('5'); break;
          case 'H': QueueExtKey(71); break;
          case 'K': QueueExtKey(79); break;
          case 'U': QueueExtKey(81); break;
          case 'V': QueueExtKey(73); break;
          case '[': state = 3; break;
          default:
            QueueKey(c);
            QueueKey('[');
            QueueKey(27);
        }
        break;
      case 3:
        if (c >= 'A' && c <= 'E') QueueExtKey(static_cast<char>(59 + (c - 'A')));
        break;
      case 4:
        if (c == '5') {
          state = 8;
        } else if (c >= '7' && c <= '9') {
          QueueExtKey(static_cast<char>(64 + (c - '7')));
          state = 255;
        } else if (c == '~') {
          QueueExtKey(71);
        } else {
          state = 255;
        }
        break;
      case 5:
        state = 255;
        switch (c) {
          case '0': QueueExtKey(67); break;
          case '1': QueueExtKey(68); break;
          case '3': QueueExtKey(static_cast<char>(133)); break;
          case '4': QueueExtKey(static_cast<char>(134)); break;
          case '5': QueueExtKey(86); break;
          case '6': QueueExtKey(87); break;
          case '8': QueueExtKey(88); break;
          case '9': QueueExtKey(89); break;
          case '~': QueueExtKey(82); state = 0; break;
          default: break;
        }
        break;
      case 6:
        if (c >= '1' && c <= '4') {
          QueueExtKey(static_cast<char>(90 + (c - '1')));
          state = 255;
        } else if (c == '~') {
          QueueExtKey(83);
        } else {
          state = 255;
        }
        break;
      case 7:
        switch (c) {
          case 'A': QueueExtKey(72); break;
          case 'B': QueueExtKey(80); break;
          case 'C': QueueExtKey(77); break;
          case 'D': QueueExtKey(75); break;
          case 'F': QueueExtKey(79); break;
          case 'H': QueueExtKey(71); break;
          case 'P': QueueExtKey(59); break;
          case 'Q': QueueExtKey(60); break;
          case 'R': QueueExtKey(61); break;
          case 'S': QueueExtKey(62); break;
          default: break;
        }
        break;
      case 8:
        if (c == '~') QueueExtKey(63);
        break;
      default:  // 255: the byte is dropped
        break;
    }
    if (state != 0) pause();
  }
  if (state == 1) QueueKey(27);
}

// At end of input the reader ends the program, but should the reaction
// return, a GetKey that took neither a queued key nor a byte stops the loop.
// A #0 that was typed, or that starts an extended key, is taken like any key.
void TInputLinux::FlushKeys() {
  while (KeyWaiting()) {
    const bool nothingHeld = !KeyHeld();
    const int32_t readPos = InBufReadPos;
    GetKey();
    if (nothingHeld && InBufReadPos == readPos) break;
  }
}
