/*
 * Runs a scrolling list menu on the console. TBar holds the entries, colours, callbacks and
 * type-ahead state, and each Open builds a TBarRun that lasts for that one call. Run places the
 * window from the start entry and draws every row. It then loops: it shows the optional more
 * marks, type-ahead text and scroll bar, and animates the highlighted text until a key arrives.
 * The key goes to ExtendedKey (after a zero byte) or to OrdinaryKey, which move ItemIndex and top_
 * (the entry on the first row) or call Leave to end the loop. ItemIndex, SearchText and
 * SearchStart live on the TBar, so they carry over to the next Open.
 */
#include "quire/LightBar.h"

#include <algorithm>
#include <utility>

#include "console/zConsole.h"
#include "util/ShortString.h"
#include "util/zStrings.h"

namespace {

constexpr char kKeyCtrlA = 1;
constexpr char kKeyBackspace = 8;
constexpr char kKeyEnter = 13;
constexpr char kKeyCtrlY = 25;
constexpr char kKeyEsc = 27;

constexpr Byte kScanHome = 71;
constexpr Byte kScanUp = 72;
constexpr Byte kScanPgUp = 73;
constexpr Byte kScanLeft = 75;
constexpr Byte kScanRight = 77;
constexpr Byte kScanEnd = 79;
constexpr Byte kScanDown = 80;
constexpr Byte kScanPgDn = 81;

constexpr Word kAnimStepMs = 60;
constexpr char kMoreUp = char(244);
constexpr char kMoreDown = char(245);

// One run of the menu: the rectangle, the first row's entry, the result and
// the animation live only as long as one Open.
class TBarRun {
 public:
  TBarRun(TBar& bar, Byte x, Byte y, Byte width, Byte rows)
      : b_(bar), x_(x), y_(y), width_(width), rows_(rows) {}

  LongInt Run(LongInt start);

 private:
  LongInt Count() const { return b_.ItemCount; }
  bool HasEntries() const { return Count() > 0 && !b_.Items.empty(); }
  // The entry's text as the console sees it; nothing for an index the list
  // does not hold (an empty or cleared bar).
  ShortString TextOf(LongInt i) const {
    if (i < 0 || i >= LongInt(b_.Items.size())) return {};
    return ShortString(b_.Items[size_t(i)].Text);
  }
  // Assumes ItemIndex lies within top_ .. top_ + rows_ - 1; e.g. y 10, top_ 3, ItemIndex 5 gives
  // row 12.
  Byte HighlightRow() const { return Byte(y_ + b_.ItemIndex - top_); }

  void SetStart(LongInt start);
  void DrawRow(const std::string& prefix);
  void DrawItem() { DrawRow(b_.NormalColor); }
  void DrawHighlight();
  void DrawItems();
  void DrawScrollBar();
  void DrawMore();
  void SearchItems();
  void StartAnimation();
  void AnimationStep();
  void PageKeyToCallback(char key);
  void ExtendedKey(Byte code);
  void OrdinaryKey(char key);
  void Leave(LongInt result) {
    result_ = result;
    leave_ = true;
  }

  TBar& b_;
  const Byte x_, y_, width_, rows_;
  LongInt top_ = 0;
  LongInt result_ = -1;
  bool leave_ = false;
  Byte animPos_ = 1;
  bool animUpper_ = false;
  ShortString animText_;
  bool moreWritten_ = false;
  char moreUp_ = ' ', moreDown_ = ' ';
};

// With 12 entries and 5 rows: start 9 is past 7, so top_ 7 and ItemIndex 9. Start 12 is past the
// last entry, so both become 0. With 6 entries and 7 rows, start 4 gives top_ max(-1, 0) = 0.
void TBarRun::SetStart(LongInt start) {
  const LongInt n = Count();
  if (start < 0) start = 0;  // callers pass 0 or an entry; a negative one starts at the top
  if (start > n - 1) {
    top_ = 0;
    b_.ItemIndex = 0;
  } else if (start > n - rows_) {
    top_ = std::max<LongInt>(n - rows_, 0);
    b_.ItemIndex = start;
  } else {
    top_ = start;
    b_.ItemIndex = start;
  }
}

// The prefix sets the row's colours; the padding counts only visible
// columns, so a text with pipe codes still fills exactly Width.
void TBarRun::DrawRow(const std::string& prefix) {
  if (!HasEntries()) return;
  const ShortString text = TextOf(b_.ItemIndex);
  WritePipeAt(x_, HighlightRow(), 7, ShortString(prefix) + PadRight(text, PipePadWidth(text, width_), ' '));
}

void TBarRun::DrawHighlight() {
  if (!HasEntries()) return;
  DrawRow(b_.HighColor);
  // Fires on every highlight drawn, including the full redraws of DrawItems, Home and PgDn.
  if (b_.OnMove) b_.OnMove(b_.ItemIndex);
}

void TBarRun::DrawItems() {
  // DrawItem draws at the row of ItemIndex, so the loop borrows ItemIndex for each row and
  // restores it before the highlight.
  const LongInt keep = b_.ItemIndex;
  for (LongInt r = 0; r < rows_; ++r) {
    if (top_ + r <= Count() - 1) {
      b_.ItemIndex = top_ + r;
      DrawItem();
    } else {
      // Rows past the last entry are blanked, which also clears text left by an earlier, longer
      // window.
      WriteAt(x_, Byte(y_ + r), 7, RepeatChar(' ', width_));
    }
  }
  b_.ItemIndex = keep;
  DrawHighlight();
}

void TBarRun::DrawScrollBar() {
  if (!HasEntries()) return;
  const Byte col = Byte(x_ + width_ - 1);
  for (LongInt r = 0; r < rows_; ++r) WriteAt(col, Byte(y_ + r), b_.ScrollTrackAttr, ShortString(b_.ScrollTrackChar));
  LongInt p;
  // The first and last entries pin the thumb to the ends; otherwise the row is truncated, e.g. 5
  // rows, 12 entries, entry 6: 5 * 6 / 12 = 2.
  if (b_.ItemIndex == 0)
    p = 0;
  else if (b_.ItemIndex == Count() - 1)
    p = rows_ - 1;
  else
    p = (LongInt(rows_) * b_.ItemIndex) / Count();
  WriteAt(col, Byte(y_ + p), b_.ScrollThumbAttr, ShortString(b_.ScrollThumbChar));
}

// Written only when the marks change, so nothing shows while no entry is
// hidden; once shown, the word stays.
void TBarRun::DrawMore() {
  // With 12 entries, 5 rows and top_ 0, only kMoreDown is set.
  const char up = top_ > 0 ? kMoreUp : ' ';
  const char down = top_ + rows_ < Count() ? kMoreDown : ' ';
  if (moreWritten_ ? (up == moreUp_ && down == moreDown_) : (up == ' ' && down == ' ')) return;
  moreWritten_ = true;
  moreUp_ = up;
  moreDown_ = down;
  MoveCursor(b_.MoreX, b_.MoreY);
  WritePipe(ShortString(b_.MoreColor) + up + down + " more");
}

void TBarRun::SearchItems() {
  if (!HasEntries() || b_.SearchText.empty()) return;
  // SearchText is upper case and each entry is uppercased, so the match ignores case. A match goes
  // to the first row, and rows past the end are blanked. SearchStart stays on the match so Ctrl+A
  // continues from the next entry.
  for (LongInt i = std::max<LongInt>(b_.SearchStart, 0); i <= Count() - 1; ++i) {
    if (UpperStr(TextOf(i)).View().find(b_.SearchText) == std::string_view::npos) continue;
    top_ = i;
    b_.ItemIndex = i;
    b_.SearchStart = i;
    DrawItems();
    return;
  }
}

void TBarRun::StartAnimation() {
  animPos_ = 1;
  animUpper_ = false;
  animText_ = TextOf(b_.ItemIndex);
}

// One letter per step; the sleep keeps the wait for a key from spinning.
void TBarRun::AnimationStep() {
  if (HasEntries() && !animText_.Empty()) {
    // Positions run from 1 to the text's length, and position 1 sits at column x_.
    const ShortString ch(animText_[animPos_]);
    // A text wider than the rest of the row stops at the screen's edge
    // instead of wrapping round to the left of the row.
    const Byte col = Byte(std::min(x_ + animPos_ - 1, 255));
    if (animUpper_)
      WriteAt(col, HighlightRow(), b_.AnimUpperAttr, UpperStr(ch));
    else
      WriteAt(col, HighlightRow(), b_.AnimLowerAttr, LowerStr(ch));
    // The zero test catches the Byte wrapping past 255. Each full pass flips between the lower-
    // and upper-case attribute.
    if (++animPos_ > animText_.Length() || animPos_ == 0) {
      animPos_ = 1;
      animUpper_ = !animUpper_;
    }
  }
  // Runs even with no entries, so the key wait still sleeps.
  Delay(kAnimStepMs);
}

// In extended-keys mode the page keys are the callback's, as brackets.
void TBarRun::PageKeyToCallback(char key) {
  if (!b_.OnKey) return;
  b_.OnKey(key, b_.ItemIndex);
  DrawItems();
}

void TBarRun::ExtendedKey(Byte code) {
  const LongInt n = Count();
  switch (code) {
    case kScanHome:
      top_ = 0;
      b_.ItemIndex = 0;
      b_.SearchStart = 0;
      DrawItems();
      break;
    case kScanEnd:
      b_.SearchStart = 0;
      // When everything fits, only the highlight moves and top_ stays.
      if (n > rows_) {
        top_ = n - rows_;
        b_.ItemIndex = n - 1;
      } else if (n > 0) {
        b_.ItemIndex = n - 1;
      }
      DrawItems();
      break;
    case kScanLeft:
      b_.SearchStart = 0;
      Leave(kBarLeft);
      break;
    case kScanRight:
      b_.SearchStart = 0;
      Leave(kBarRight);
      break;
    case kScanUp:
      b_.SearchStart = 0;
      // Inside the window, only the old and new rows are repainted. On the first row, the window
      // scrolls by one and every row is redrawn.
      if (b_.ItemIndex > top_) {
        DrawItem();
        --b_.ItemIndex;
        DrawHighlight();
      } else if (top_ > 0) {
        --top_;
        --b_.ItemIndex;
        DrawItems();
      }
      break;
    case kScanDown:
      b_.SearchStart = 0;
      if (b_.ItemIndex < n - 1) {
        if (b_.ItemIndex < top_ + rows_ - 1) {
          DrawItem();
          ++b_.ItemIndex;
          DrawHighlight();
        } else {
          ++top_;
          ++b_.ItemIndex;
          DrawItems();
        }
      }
      break;
    case kScanPgUp:
      if (b_.ExtendedKeys) {
        PageKeyToCallback('[');
        break;
      }
      b_.SearchStart = 0;
      // E.g. top_ 3 with 7 rows cannot go back a full page, so it snaps to entry 0.
      if (top_ - rows_ >= 0) {
        top_ -= rows_;
        b_.ItemIndex -= rows_;
      } else {
        top_ = 0;
        b_.ItemIndex = 0;
      }
      DrawItems();
      break;
    case kScanPgDn:
      if (b_.ExtendedKeys) {
        PageKeyToCallback(']');
        break;
      }
      b_.SearchStart = 0;
      if (n > rows_) {
        // With 12 entries and 5 rows: from top_ 0, 11 > 5, so top_ and ItemIndex become 5. Once no
        // full page lies beyond, the last page shows with the last entry highlighted.
        if (n - 1 > top_ + rows_) {
          top_ += rows_;
          b_.ItemIndex = top_;
        } else {
          top_ = n - rows_;
          b_.ItemIndex = n - 1;
        }
        DrawItems();
      }
      break;
    default:
      break;
  }
}

void TBarRun::OrdinaryKey(char key) {
  if (key == kKeyEsc) {
    Leave(kBarEsc);
  } else if (key == kKeyEnter && Count() >= 0) {
    Leave(b_.ItemIndex);
    if (b_.OnEnter) b_.OnEnter(b_.ItemIndex);
  }
  // Runs after Leave, so Esc and Enter reach OnKey too; the loop ends only once this key is done.
  if (b_.OnKey) {
    b_.OnKey(key, b_.ItemIndex);
    DrawItems();  // the callback may have drawn over the bar
  }
  // Returns before the type-ahead branches, so in this mode letters only reach OnKey.
  if (b_.ExtendedKeys) {
    // Any other key has had its one call of OnKey above.
    switch (key) {
      case '+': Leave(kBarPlus); break;
      case '*': Leave(kBarStar); break;
      case '-': Leave(kBarMinus); break;
      case '/': Leave(kBarSlash); break;
      case kKeyBackspace: Leave(kBarBackspace); break;
      default: break;
    }
    return;
  }
  const auto code = static_cast<unsigned char>(key);
  if (key == kKeyCtrlA) {
    // Past the last entry the start wraps to 0. With no match from there, the bar stays put while
    // SearchStart still advances.
    ++b_.SearchStart;
    if (b_.SearchStart > Count() - 1) b_.SearchStart = 0;
    SearchItems();
  } else if (code >= 32 && code <= 128) {
    b_.SearchText += UpperStr(ShortString(key)).Str();
    b_.SearchStart = 0;
    SearchItems();
  } else if (key == kKeyBackspace) {
    if (!b_.SearchText.empty()) b_.SearchText.pop_back();
    // The trailing space blanks the column of the letter just removed.
    if (b_.SearchX != 0) WriteAt(b_.SearchX, b_.SearchY, b_.SearchAttr, ShortString(b_.SearchText) + ' ');
    b_.SearchStart = 0;
    SearchItems();
  } else if (key == kKeyCtrlY) {
    if (b_.SearchX != 0) {
      MoveCursor(b_.SearchX, b_.SearchY);
      // Blanks as many columns as the text had, in the current attribute, capped at 255 for the
      // Byte count.
      WriteText(RepeatChar(' ', Byte(std::min<size_t>(b_.SearchText.size(), 255))));
    }
    b_.SearchText.clear();
    b_.SearchStart = 0;
  }
}

LongInt TBarRun::Run(LongInt start) {
  SetStart(start);
  DrawItems();
  StartAnimation();
  for (;;) {
    if (b_.ShowMore) DrawMore();
    if (b_.SearchX != 0) WriteAt(b_.SearchX, b_.SearchY, b_.SearchAttr, ShortString(b_.SearchText));
    if (b_.ScrollBar) DrawScrollBar();
    while (!KeyPressed()) AnimationStep();
    const char key = ReadKey();
    if (key == 0)
      ExtendedKey(static_cast<Byte>(ReadKey()));
    else
      OrdinaryKey(key);
    // Restarted after every key so the animation follows the newly highlighted entry.
    StartAnimation();
    if (leave_) return result_;
  }
}

}  // namespace

TBar::TBar() = default;
TBar::~TBar() = default;

void TBar::Add(const std::string& Text) {
  Items.push_back({Text, {}});
  // ItemCount is reset from the vector each time, so Add after Clear counts from 1 again.
  ItemCount = LongInt(Items.size());
}

void TBar::Clear() {
  Items.clear();
  // A count of -1 makes HasEntries false and blocks Enter; SearchText and SearchStart are kept.
  ItemCount = -1;
  ItemIndex = 0;
}

LongInt TBar::Open(Byte X, Byte Y, Byte Width, Byte Rows, LongInt Start) {
  // The run's window, top_ and result reset on each Open, while the fields on the TBar persist.
  return TBarRun(*this, X, Y, Width, Rows).Run(Start);
}

// Bubble sort: stable, and the lists are a few entries long.
void TBar::Sort() {
  const size_t n = Items.size();
  if (n < 2) return;
  // A swap happens only when the left text is strictly greater, so equal texts never pass each
  // other; n passes are enough to finish.
  for (size_t pass = 0; pass < n; ++pass)
    for (size_t i = 0; i + 1 < n; ++i)
      if (Items[i].Text.compare(Items[i + 1].Text) > 0) std::swap(Items[i], Items[i + 1]);
}
