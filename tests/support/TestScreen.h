// For the program's unit tests: what a terminal shows after the bytes the
// console sent, read back from the console's own sequences only (cursor
// position, SGR, clear, character set).
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "console/zConsole.h"

class TestScreen {
 public:
  // Attr is the colour the console was in when the bytes began.
  explicit TestScreen(const std::string& bytes, Byte Attr = 7) : attr_(Attr) {
    Clear(Attr);
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 == bytes.size()) {
        // A sequence cut off by the end of what was read so far: not a cell.
      } else if (c == '\x1b' && bytes[i + 1] == '(') {
        i += 2;
      } else if (c == '\x1b' && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !isalpha(static_cast<unsigned char>(bytes[end]))) ++end;
        Control(bytes.substr(i + 2, end - i - 2), end < bytes.size() ? bytes[end] : '?');
        i = end;
      } else if (c == '\r') {
        x_ = 1;
      } else if (c == '\n') {
        ++y_;
      } else {
        if (x_ >= 1 && x_ <= 80 && y_ >= 1 && y_ <= 25) cells_[y_][x_] = {attr_, c};
        ++x_;
      }
    }
  }

  std::string Text(int x, int y, int len) const {
    std::string s;
    for (int i = x; i < x + len; ++i) s += cells_[y][i].Ch;
    return s;
  }
  Byte Attr(int x, int y) const { return cells_[y][x].Attr; }

 private:
  void Clear(Byte a) {
    for (auto& row : cells_)
      for (auto& cell : row) cell = {a, ' '};
  }

  void Control(const std::string& params, char final) {
    std::vector<int> n;
    std::stringstream in(params);
    for (std::string item; std::getline(in, item, ';');) n.push_back(item.empty() ? 0 : std::stoi(item));
    if (n.empty()) n.push_back(0);
    if (final == 'H') {
      y_ = n[0];
      x_ = n.size() > 1 ? n[1] : 1;
    } else if (final == 'J') {
      Clear(attr_);
    } else if (final == 'm') {
      for (int p : n) {
        if (p == 0) attr_ = 7;
        if (p == 1) attr_ |= 8;
        if (p == 5) attr_ |= 0x80;
        if (p >= 30 && p <= 37) attr_ = Byte((attr_ & 0xF8) | AnsiToPcColor[p - 30]);
        if (p >= 40 && p <= 47) attr_ = Byte((attr_ & 0x8F) | (AnsiToPcColor[p - 40] << 4));
      }
    }
  }

  TCharInfo cells_[26][82];
  int x_ = 1, y_ = 1;
  Byte attr_ = 7;
};
