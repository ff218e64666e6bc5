// The ANSI string writer as its rules describe it, kept apart from its code:
// the state that runs on from string to string, the plain characters that
// go out (at most 255 between two final characters) and what each final
// character does to the cursor, the screen and the colours.
#pragma once

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ScreenOracle.h"
#include "quire/AnsiStringWriter.h"

namespace oracle {

// The program's writer back to its state at program start, so that each
// input starts alike.
inline void StartAnsiWriter() {
  AnsiInSeq = false;
  AnsiEscSeen = false;
  AnsiParamText.clear();
  AnsiParamIndex = 0;
  std::fill(std::begin(AnsiParams), std::end(AnsiParams), 0);
  AnsiSavedPos = 0;
}

class AnsiWriterModel {
 public:
  explicit AnsiWriterModel(ScreenModel& screen) : s_(screen) {}

  void WriteString(std::string_view text) {
    std::string pending;
    for (char ch : text) {
      const uint8_t c = static_cast<uint8_t>(ch);
      if (c == kEsc) {
        inSeq_ = false;
        escSeen_ = true;
      } else if (escSeen_ && c == '[') {
        inSeq_ = true;
        digits_.clear();
        index_ = 1;
        escSeen_ = false;
        std::fill(params_ + 1, params_ + 11, -1);
      } else if (inSeq_) {
        if (c == ' ' || c == '<' || c == '=' || c == '>' || c == '?') continue;
        if (c >= '0' && c <= '9') {
          digits_ += static_cast<char>(c);
        } else if (c == ';') {
          params_[index_] = Number();
          digits_.clear();
          index_ = std::min(index_ + 1, 10);
        } else {
          Send(pending);
          params_[index_] = Number();
          Command(c);
          inSeq_ = false;
        }
      } else if (pending.size() < 255) {
        pending += static_cast<char>(c);  // a short string keeps its first 255
      }
    }
    Send(pending);
  }

  // A text file: a line ends at LF, CR or CR LF; every line but the last
  // goes out with CR LF after it.
  void WriteFile(std::string_view file) {
    size_t at = 0;
    while (at < file.size()) {
      size_t end = at;
      while (end < file.size() && file[end] != '\n' && file[end] != '\r') ++end;
      const std::string line(file.substr(at, end - at));
      at = end;
      if (at < file.size()) at += file[at] == '\r' && at + 1 < file.size() && file[at + 1] == '\n' ? 2 : 1;
      WriteString(at < file.size() ? line + "\r\n" : line);
    }
  }

 private:
  void Send(std::string& pending) {
    for (char c : pending) s_.Put(static_cast<uint8_t>(c));
    pending.clear();
  }

  // The digits as a number: 0 for none, and for more than a LongInt holds.
  long long Number() const {
    long long v = 0;
    for (char d : digits_) {
      v = v * 10 + (d - '0');
      if (v > 0x7FFFFFFF) return 0;
    }
    return v;
  }

  // Coordinates past 255 stay at 255, then the cursor placement clamps.
  void MoveTo(long long x, long long y) { s_.Place(std::clamp(x, 0LL, 255LL), std::clamp(y, 0LL, 255LL)); }

  void Command(uint8_t c) {
    const long long x = s_.X, y = s_.Y;
    const long long p1 = params_[1], p2 = params_[2];
    const long long n = std::max(p1, 1LL);
    switch (c) {
      case 'A': MoveTo(x, std::max(y - n, 1LL)); break;
      case 'B': MoveTo(x, std::min(y + n, static_cast<long long>(kRows))); break;
      case 'C': MoveTo(std::min(x + n, static_cast<long long>(kCols)), y); break;
      case 'D': MoveTo(std::max(x - n, 1LL), y); break;
      case 'H':
      case 'f': MoveTo(std::max(p2, 1LL), std::max(p1, 1LL)); break;
      case 'J':
        if (p1 == 2) s_.Clear();
        break;
      case 'K': s_.EraseLineEnd(); break;
      case 'm': Colours(); break;
      case 's': saved_ = static_cast<uint16_t>(x + y * 256); break;
      case 'u': MoveTo(saved_ & 0xFF, saved_ >> 8); break;
      default: break;
    }
  }

  void Colours() {
    for (int i = 1; i <= 10 && params_[i] != -1; ++i) {
      const int a = s_.Attr;
      const long long v = params_[i];
      if (v == 0) {
        s_.Attr = 7;
      } else if (v == 1) {
        s_.Attr = static_cast<uint8_t>(a | 8);
      } else if (v == 7) {
        s_.Attr = static_cast<uint8_t>(((a & 7) << 4) | ((a & 0x70) >> 4));
      } else if (v == 8) {
        s_.Attr = 0;
      } else if (v >= 30 && v <= 37) {
        s_.Attr = static_cast<uint8_t>((a & 0xF0) | SwapRedBlue(static_cast<int>(v - 30)) | (a & 8));
      } else if (v >= 40 && v <= 47) {
        s_.Attr = static_cast<uint8_t>((a & 0x0F) | (SwapRedBlue(static_cast<int>(v - 40)) << 4));
      }
    }
  }

  ScreenModel& s_;
  bool inSeq_ = false;
  bool escSeen_ = false;
  std::string digits_;
  int index_ = 0;
  long long params_[11] = {};
  uint16_t saved_ = 0;
};

}  // namespace oracle
