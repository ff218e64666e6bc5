// The light-bar menu on real descriptors: descriptor 0 a pipe that already
// holds every key of a case, descriptor 1 a pipe that collects the output.
// The entry rows bypass the shadow screen (the end-to-end tests read them
// back); what goes through it (scroll bar, more indicator, type-ahead text)
// is read here.
#include "quire/LightBar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/zConsole.h"
#include "tests/support/TestConsole.h"

namespace {

constexpr const char* kDown = "\x1b[B";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[1~";
constexpr const char* kEnd = "\x1b[4~";
constexpr const char* kPgUp = "\x1b[5~";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kEsc = "\x1b";  // always last: a lone Esc is told by the pause after it

const std::vector<std::string> kMainMenu = {"e d i t o r i a l", "a r t i c l e s", "a n s i   a r t",
                                            "t u t o r s     ", "a b o u t",        "e x i t"};

// What the callbacks saw, in order.
std::string g_calls;

void RecordKey(char key, LongInt index) {
  g_calls += "K" + std::to_string(static_cast<unsigned char>(key)) + "@" + std::to_string(index) + " ";
}
void RecordEnter(LongInt index) { g_calls += "E@" + std::to_string(index) + " "; }
void RecordMove(LongInt index) { g_calls += "M@" + std::to_string(index) + " "; }

// The keys of a case stay in an open pipe: a lone Esc is told apart only by
// the pause after it, which the end of input would cut short.
class LightBar : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    g_calls.clear();
  }

  // Types the keys, opens the bar and returns Open's result.
  LongInt Run(TBar& bar, const std::string& keys, Byte x, Byte y, Byte width, Byte rows, LongInt start) {
    EXPECT_TRUE(console_->Keys(keys));
    LongInt result = 0;
    alarm(30);  // keys that never leave the menu would wait for ever
    last_ = Out([&] { result = bar.Open(x, y, width, rows, start); });
    alarm(0);
    return result;
  }

  std::string last_;  // what the last Run sent
};

void Fill(TBar& bar, const std::vector<std::string>& texts) {
  for (const auto& t : texts) bar.Add(t);
}

void FillNumbered(TBar& bar, int n) {
  for (int i = 0; i < n; ++i) bar.Add("entry " + std::to_string(i));
}

TEST(LightBarFields, CreateGivesTheStartingValues) {
  TBar bar;
  EXPECT_EQ(bar.ItemIndex, 0);
  EXPECT_EQ(bar.HighColor, "|23|00");
  EXPECT_EQ(bar.NormalColor, "|07|16");
  EXPECT_EQ(bar.ItemCount, 0);
  EXPECT_FALSE(bar.ShowMore);
  EXPECT_EQ(bar.MoreX, 1);
  EXPECT_EQ(bar.MoreY, 1);
  EXPECT_EQ(bar.MoreColor, "|08|16");
  EXPECT_FALSE(bar.ExtendedKeys);
  EXPECT_EQ(bar.SearchText, "");
  EXPECT_FALSE(bar.ScrollBar);
  EXPECT_EQ(bar.ScrollTrackChar, char(176));
  EXPECT_EQ(bar.ScrollThumbChar, char(178));
  EXPECT_EQ(bar.ScrollTrackAttr, 8);
  EXPECT_EQ(bar.ScrollThumbAttr, 15);
  EXPECT_EQ(bar.AnimLowerAttr, 15);
  EXPECT_EQ(bar.AnimUpperAttr, 15);
  EXPECT_EQ(bar.SearchX, 0);
  EXPECT_EQ(bar.SearchY, 0);
  EXPECT_EQ(bar.SearchAttr, 7);
  EXPECT_EQ(bar.SearchStart, 0);
  EXPECT_TRUE(bar.Items.empty());
  EXPECT_EQ(bar.OnMove, nullptr);
  EXPECT_EQ(bar.OnEnter, nullptr);
  EXPECT_EQ(bar.OnKey, nullptr);
}

TEST(LightBarFields, AddCountsTheEntriesAndClearEmptiesTheBarButNotTheSearch) {
  TBar bar;
  bar.Add("one");
  bar.Add("two");
  EXPECT_EQ(bar.ItemCount, 2);
  EXPECT_EQ(bar.Items[1].Text, "two");
  EXPECT_EQ(bar.Items[1].Extra, "");
  bar.ItemIndex = 1;
  bar.SearchText = "TW";
  bar.SearchStart = 1;
  bar.Clear();
  EXPECT_TRUE(bar.Items.empty());
  EXPECT_EQ(bar.ItemCount, -1);
  EXPECT_EQ(bar.ItemIndex, 0);
  EXPECT_EQ(bar.SearchText, "TW");
  EXPECT_EQ(bar.SearchStart, 1);
  bar.Add("three");
  EXPECT_EQ(bar.ItemCount, 1);
}

TEST(LightBarFields, SortOrdersByByteValueAndKeepsEqualTextsInOrder) {
  TBar bar;
  Fill(bar, {"b", "a", "B", "ab", "a", "\xb0"});
  for (size_t i = 0; i < bar.Items.size(); ++i) bar.Items[i].Extra = std::to_string(i);
  bar.ItemIndex = 3;
  bar.Sort();
  std::vector<std::string> texts, extras;
  for (const auto& item : bar.Items) {
    texts.push_back(item.Text);
    extras.push_back(item.Extra);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "a", "ab", "b", "\xb0"}));
  EXPECT_EQ(extras, (std::vector<std::string>{"2", "1", "4", "3", "0", "5"}));
  EXPECT_EQ(bar.ItemIndex, 3);
}

struct LeaveCase {
  const char* what;
  std::string keys;
  bool extended;
  LongInt start;
  LongInt result;
  LongInt index;
};

const LeaveCase kLeaveCases[] = {
    {"Esc keeps the entry", std::string(kEsc), false, 2, kBarEsc, 2},
    {"Left keeps the entry", std::string(kDown) + kLeft, false, 0, kBarLeft, 1},
    {"Right keeps the entry", std::string(kDown) + kDown + kRight, false, 0, kBarRight, 2},
    {"Enter chooses", std::string(kDown) + "\r", false, 0, 1, 1},
    {"Up on the first entry does nothing", std::string(kUp) + "\r", false, 0, 0, 0},
    {"Down on the last entry does nothing", std::string(kDown) + "\r", false, 5, 5, 5},
    {"Up and Down", std::string(kDown) + kDown + kUp + "\r", false, 1, 2, 2},
    {"End when all fit", std::string(kEnd) + "\r", false, 0, 5, 5},
    {"Home", std::string(kHome) + "\r", false, 4, 0, 0},
    {"PgDn when all fit does nothing", std::string(kPgDn) + "\r", false, 2, 2, 2},
    {"PgUp goes to the top", std::string(kPgUp) + "\r", false, 3, 0, 0},
    {"a start past the end starts on the first entry", "\r", false, 9, 0, 0},
    {"a negative start starts on the first entry", "\r", false, -3, 0, 0},
    {"unknown extended keys do nothing", "\x1b[2~\x1b[[A\r", false, 1, 1, 1},
    {"+ in extended mode", "+", true, 1, kBarPlus, 1},
    {"- in extended mode", "-", true, 1, kBarMinus, 1},
    {"* in extended mode", "*", true, 1, kBarStar, 1},
    {"/ in extended mode", "/", true, 1, kBarSlash, 1},
    {"Backspace in extended mode", "\x7f", true, 1, kBarBackspace, 1},
    {"no type-ahead in extended mode", "b\r", true, 0, 0, 0},
};

TEST_F(LightBar, KeysThatLeaveGiveTheirResultAndKeepTheHighlightedEntry) {
  for (const auto& c : kLeaveCases) {
    TBar bar;
    Fill(bar, kMainMenu);
    bar.ExtendedKeys = c.extended;
    EXPECT_EQ(Run(bar, c.keys, 53, 10, 17, 7, c.start), c.result) << c.what;
    EXPECT_EQ(bar.ItemIndex, c.index) << c.what;
    EXPECT_EQ(bar.SearchText, "") << c.what;
  }
}

TEST_F(LightBar, OnKeySeesEveryOrdinaryKeyEscAndEnterIncludedButNoExtendedKey) {
  TBar bar;
  Fill(bar, kMainMenu);
  bar.OnKey = RecordKey;
  bar.OnEnter = RecordEnter;
  EXPECT_EQ(Run(bar, std::string("q") + kDown + kPgDn + "\x01\r", 53, 10, 17, 7, 0), 1);
  EXPECT_EQ(g_calls, "K113@0 K1@1 E@1 K13@1 ");
  g_calls.clear();
  EXPECT_EQ(Run(bar, std::string(kDown) + kEsc, 53, 10, 17, 7, 1), kBarEsc);
  EXPECT_EQ(g_calls, "K27@2 ");
  // Down draws two rows; after the callback every row is drawn again.
  size_t drawn = 0;
  for (size_t at = last_.find("e d i t o r i a l"); at != std::string::npos; at = last_.find("e d i t o r i a l", at + 1))
    ++drawn;
  EXPECT_EQ(drawn, 2u);
}

TEST_F(LightBar, PageKeysReachOnKeyAsBracketsInExtendedMode) {
  TBar bar;
  FillNumbered(bar, 12);
  bar.ExtendedKeys = true;
  bar.OnKey = RecordKey;
  EXPECT_EQ(Run(bar, std::string(kPgDn) + kPgUp + kDown + "+", 1, 1, 20, 5, 0), kBarPlus);
  EXPECT_EQ(g_calls, "K93@0 K91@0 K43@1 ");
  EXPECT_EQ(bar.ItemIndex, 1);
}

TEST_F(LightBar, OnMoveHearsOfEveryHighlightDrawn) {
  TBar bar;
  FillNumbered(bar, 12);
  bar.OnMove = RecordMove;
  bar.OnEnter = RecordEnter;
  EXPECT_EQ(Run(bar, std::string(kDown) + kPgDn + kUp + "\r", 1, 1, 20, 5, 0), 4);
  EXPECT_EQ(g_calls, "M@0 M@1 M@5 M@4 E@4 ");
}

TEST_F(LightBar, TypeAheadFindsTheFirstEntryHoldingTheText) {
  TBar bar;
  Fill(bar, kMainMenu);
  EXPECT_EQ(Run(bar, "b\r", 53, 10, 17, 7, 0), 4);
  EXPECT_EQ(bar.SearchText, "B");
  EXPECT_EQ(bar.SearchStart, 4);
  // BE is in no entry: nothing moves. A second Open goes on appending.
  EXPECT_EQ(Run(bar, "e\r", 53, 10, 17, 7, 1), 1);
  EXPECT_EQ(bar.SearchText, "BE");
  EXPECT_EQ(bar.SearchStart, 0);
  // Backspace takes the E off and finds "a b o u t" again; on an empty text
  // it removes nothing and finds nothing.
  EXPECT_EQ(Run(bar, "\x7f\r", 53, 10, 17, 7, 0), 4);
  EXPECT_EQ(bar.SearchText, "B");
  EXPECT_EQ(Run(bar, std::string(kDown) + "\x7f\x7f\r", 53, 10, 17, 7, 0), 1);
  EXPECT_EQ(bar.SearchText, "");
  // A move of the bar starts the search from the top again.
  bar.SearchStart = 3;
  EXPECT_EQ(Run(bar, std::string(kDown) + kEsc, 53, 10, 17, 7, 0), kBarEsc);
  EXPECT_EQ(bar.SearchStart, 0);
}

TEST_F(LightBar, CtrlASearchesOnFromTheEntryAfterTheMatchAndWrapsRound) {
  TBar bar;
  Fill(bar, kMainMenu);
  ASSERT_EQ(Run(bar, "a\r", 53, 10, 17, 7, 0), 0);
  struct Step {
    LongInt index, searchStart;
  };
  // A is in entries 0, 1, 2 and 4; past the last match a press only steps on.
  for (const Step s : {Step{1, 1}, {2, 2}, {4, 4}, {4, 5}, {0, 0}, {1, 1}}) {
    EXPECT_EQ(Run(bar, "\x01\r", 53, 10, 17, 7, bar.ItemIndex), s.index);
    EXPECT_EQ(bar.SearchStart, s.searchStart);
  }
}

TEST_F(LightBar, CtrlYEmptiesTheTextWithoutMovingTheBar) {
  TBar bar;
  Fill(bar, kMainMenu);
  EXPECT_EQ(Run(bar, "x\x19\r", 53, 10, 17, 7, 0), 5);
  EXPECT_EQ(bar.SearchText, "");
  EXPECT_EQ(bar.SearchStart, 0);
}

TEST_F(LightBar, TheTypeAheadTextIsShownOnlyWhereSearchXAsks) {
  {
    // SearchX 0: not written anywhere, not by Backspace, not by Ctrl+Y.
    TBar bar;
    Fill(bar, kMainMenu);
    PokeChar('#', 1, 1);
    Run(bar, "zq\x7f\x19zz\r", 53, 10, 17, 7, 0);
    EXPECT_EQ(GetCharAt(1, 1), '#');
    EXPECT_EQ(last_.find('Z'), std::string::npos);
    EXPECT_EQ(last_.find('Q'), std::string::npos);
  }
  TBar bar;
  Fill(bar, kMainMenu);
  bar.SearchX = 10;
  bar.SearchY = 20;
  bar.SearchAttr = 0x1E;
  Run(bar, "ab\x7f\r", 53, 10, 17, 7, 0);
  EXPECT_EQ(GetCharAt(10, 20), 'A');
  EXPECT_EQ(GetAttrAt(10, 20), 0x1E);
  EXPECT_EQ(GetCharAt(11, 20), ' ');  // Backspace blanked the B
  EXPECT_EQ(GetAttrAt(11, 20), 0x1E);
  Run(bar, "b\x19\r", 53, 10, 17, 7, 0);  // AB shown, then blanked in the current attribute
  EXPECT_EQ(GetCharAt(10, 20), ' ');
  EXPECT_EQ(GetCharAt(11, 20), ' ');
  EXPECT_EQ(GetAttrAt(10, 20), 7);
}

TEST_F(LightBar, TheScrollThumbFollowsTheEntry) {
  struct Case {
    int n, rows;
    LongInt start;
    int thumbRow;  // from 0
  };
  std::vector<Case> cases = {{12, 5, 6, 2}, {12, 5, 0, 0}, {12, 5, 11, 4}, {12, 5, 1, 0}, {12, 5, 10, 4}};
  for (int i = 0; i < 11; ++i) cases.push_back({11, 11, i, i});
  for (const Case& c : cases) {
    TBar bar;
    FillNumbered(bar, c.n);
    bar.ScrollBar = true;
    bar.ScrollTrackAttr = 0x08;
    bar.ScrollThumbAttr = 0x0F;
    Run(bar, kEsc, 30, 3, 20, Byte(c.rows), c.start);
    for (int r = 0; r < c.rows; ++r) {
      const bool thumb = r == c.thumbRow;
      EXPECT_EQ(GetCharAt(49, Byte(3 + r)), thumb ? char(178) : char(176))
          << c.n << " in " << c.rows << ", entry " << c.start << ", row " << r;
      EXPECT_EQ(GetAttrAt(49, Byte(3 + r)), thumb ? 0x0F : 0x08);
    }
  }
}

TEST_F(LightBar, TheMoreIndicatorShowsWhichWayEntriesAreHidden) {
  struct Case {
    int n;
    LongInt start;
    std::string keys;
    const char* shown;  // the seven cells at MoreX, or null for untouched
  };
  const Case cases[] = {
      {5, 0, kEsc, nullptr},
      {12, 0, kEsc, " \xf5 more"},
      {12, 11, kEsc, "\xf4  more"},
      {12, 3, kEsc, "\xf4\xf5 more"},
      {12, 0, std::string(kPgDn) + kPgDn + kPgDn + kHome + kEsc, " \xf5 more"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 7; ++i) PokeChar('#', Byte(60 + i), 2);
    TBar bar;
    FillNumbered(bar, c.n);
    bar.ShowMore = true;
    bar.MoreX = 60;
    bar.MoreY = 2;
    Run(bar, c.keys, 1, 1, 20, 5, c.start);
    EXPECT_EQ(Chars(2, 60, 66), c.shown ? c.shown : "#######") << c.n << " from " << c.start;
    if (c.shown) {
      EXPECT_EQ(GetAttrAt(62, 2), 0x08);
    }
  }
}

TEST_F(LightBar, RowsArePaddedToTheWidthInTheirColours) {
  TBar bar;
  Fill(bar, {"|12red", "plain"});
  Run(bar, kEsc, 5, 4, 8, 3, 0);
  // Highlighted row: grey background from the prefix, the entry's own code,
  // then blanks up to eight visible columns; the empty third row is blanks.
  EXPECT_NE(last_.find("\x1b[4;5H"), std::string::npos);
  EXPECT_NE(last_.find("red     "), std::string::npos);
  EXPECT_NE(last_.find("plain   "), std::string::npos);
  EXPECT_EQ(last_.find("red      "), std::string::npos);
}

}  // namespace
