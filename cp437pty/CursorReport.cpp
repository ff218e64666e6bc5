/*
 * Picks a cursor-position report, ESC [ row ; column R, out of terminal bytes one at a time, and
 * passes every other byte to Keys in order. Step walks a small state machine and keeps the bytes
 * of a partial match in held_. Feed runs Step over a buffer. Flush gives those held bytes back as
 * keys and returns to Ground. After found_ is set, nothing is parsed or held again.
 */
#include "cp437pty/CursorReport.h"

namespace {

// A sixth digit breaks the match, so 65535 is accepted while 123456 passes on as keys.
constexpr int kMaxDigits = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CursorReportFilter::Flush(std::string& Keys) {
  Keys += held_;
  held_.clear();
  state_ = State::Ground;
}

void CursorReportFilter::Step(char Byte, std::string& Keys) {
  // Only the first report is taken out; a second one reaches Keys as it came.
  if (found_) {
    Keys += Byte;
    return;
  }
  // Whether Byte carries the report on, and a number's digit is one more of it.
  bool goesOn = false;
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
      goesOn = Byte == '[';
      if (goesOn) state_ = State::Bracket;
      break;
    case State::Bracket:
    case State::Semicolon:
      goesOn = IsDigit(Byte);
      if (goesOn) {
        state_ = state_ == State::Bracket ? State::Row : State::Column;
        // The first digit sets the number outright, so a value left from an earlier attempt never
        // leaks in.
        digits_ = 1;
        (state_ == State::Row ? row_ : column_) = Byte - '0';
      }
      break;
    case State::Row:
    case State::Column: {
      int& number = state_ == State::Row ? row_ : column_;
      if (IsDigit(Byte) && digits_ < kMaxDigits) {
        goesOn = true;
        ++digits_;
        number = number * 10 + (Byte - '0');
      } else if (state_ == State::Row && Byte == ';') {
        goesOn = true;
        state_ = State::Semicolon;
      } else if (state_ == State::Column && Byte == 'R') {
        // Neither the held bytes nor this R reach Keys.
        held_.clear();
        state_ = State::Ground;
        found_ = true;
        return;
      }
      break;
    }
  }
  if (goesOn) {
    held_ += Byte;
    return;
  }
  // A byte that breaks the match may itself be ESC and start a new one: from ESC [ 1 ESC [ 5 ; 6 R
  // the first three bytes pass and 5, 6 is still found.
  Flush(Keys);  // no report: what was held, and this byte afresh
  if (Byte == '\x1b') {
    held_ += Byte;
    state_ = State::Escape;
  } else {
    Keys += Byte;
  }
}

void CursorReportFilter::Feed(const char* Data, size_t Len, std::string& Keys) {
  for (size_t i = 0; i < Len; ++i) Step(Data[i], Keys);
}
