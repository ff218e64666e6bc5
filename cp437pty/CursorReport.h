// The terminal's answer to a cursor-position question (ESC "[6n") taken out
// of the keys typed around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Finds one report, ESC "[" row ";" column "R" (each number 1 to 5 digits),
// in bytes read from the terminal, cut anywhere. Every other byte passes in
// order; bytes that begin like a report are held until they turn out to be
// one (taken out) or not (passed on). Once the report is found, everything
// passes.
class CursorReportFilter {
 public:
  void Feed(const char* Data, size_t Len, std::string& Keys);
  // Gives up the report begun: the bytes held are keys after all.
  void Flush(std::string& Keys);
  bool Holding() const { return !held_.empty(); }
  bool Found() const { return found_; }
  int Row() const { return row_; }
  int Column() const { return column_; }

 private:
  enum class State : uint8_t { Ground, Escape, Bracket, Row, Semicolon, Column };
  void Step(char Byte, std::string& Keys);
  std::string held_;
  State state_ = State::Ground;
  int digits_ = 0;
  int row_ = 0, column_ = 0;
  bool found_ = false;
};
