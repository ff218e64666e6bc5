// The text viewer end to end: the viewer's driver in a pseudo-terminal over a
// file with pipe codes, read back through the terminal emulator.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {
namespace {

constexpr int kTop = 5;  // the about window: rows 5 to 22, columns 1 to 80

// Line 1 has a yellow title, line 20 the board's name, the others their number.
std::string Article() {
  std::string text = "|14kestrel magazine|07 issue 01\r\n";
  for (int i = 2; i <= 40; ++i)
    text += (i == 20 ? std::string("call the copper kettle bbs") : "line " + std::to_string(i)) + "\r\n";
  return text;
}

std::string Saved() {
  std::string text = Article();
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The viewer's driver over one file in a directory of its own (saved names
// are relative to it), which goes with the object.
class ViewerRun {
 public:
  ViewerRun() = default;
  ViewerRun(const ViewerRun&) = delete;
  ViewerRun& operator=(const ViewerRun&) = delete;
  ~ViewerRun() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  bool Start(VtHarness& h, const std::string& name, const std::string& text) {
    char pattern[] = "/tmp/quire-viewer-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    dir_ = std::string(pattern) + "/";
    std::ofstream(dir_ + name, std::ios::binary) << text;
    RunOptions options;
    options.Args = {name};
    options.WorkDir = dir_;
    return h.Start(VIEWER_DRIVER, options);
  }

  // Esc leaves the viewer, and the driver ends well.
  static void Leave(VtHarness& h) {
    h.Send(keys::Esc);
    EXPECT_TRUE(h.WaitForRowText(25, "viewer done"));
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
  }

  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

class ViewerE2E : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.Start(h, "article.txt", Article()));
    dir_ = run_.Dir();
    ASSERT_TRUE(h.WaitForRowText(kTop, "kestrel magazine issue 01"));
  }

  void Leave() { ViewerRun::Leave(h); }

  struct Cell {
    int col, row;
    uint8_t attr;
  };
  // Waits until every cell has its attribute: a redraw may still be on its
  // way when an earlier row already shows the new state.
  bool WaitForAttrs(const std::vector<Cell>& cells, const std::string& what) {
    const auto all = [&] {
      for (const Cell& c : cells)
        if (h.AttrAt(c.col, c.row) != c.attr) return false;
      return true;
    };
    if (h.WaitUntil(all, what)) return true;
    for (const Cell& c : cells) EXPECT_EQ(h.AttrAt(c.col, c.row), c.attr) << what << " at " << c.col << "," << c.row;
    return false;
  }

  VtHarness h;
  ViewerRun run_;
  std::string dir_;
};

TEST_F(ViewerE2E, ReadSearchRecolourAndSave) {
  // Pipe codes colour the text and take no columns.
  ASSERT_TRUE(h.WaitForRowText(22, "line 18 "));
  // 40 lines in 18 rows: a thumb of 289 / 40 + 1 = 8 grey cells, then black track.
  ASSERT_TRUE(WaitForAttrs({{1, kTop, 0x0E}, {18, kTop, 0x07}, {80, kTop, 0x70}, {80, kTop + 7, 0x70}, {80, kTop + 8, 0x07}},
                           "the first page"));

  h.Send(keys::PgDn);
  ASSERT_TRUE(h.WaitForRowText(kTop, "line 18 "));

  // The match comes to the top row in the text's own letters, on red.
  h.Send("\x06" "COPPER\ry");
  ASSERT_TRUE(h.WaitForRowText(kTop, "call the copper kettle bbs "));
  std::vector<Cell> match = {{9, kTop, 0x07}, {16, kTop, 0x07}};
  for (int x = 10; x < 16; ++x) match.push_back({x, kTop, 0x47});
  ASSERT_TRUE(WaitForAttrs(match, "the match on red"));
  EXPECT_EQ(h.RowText(kTop).substr(0, 27), "call the copper kettle bbs ");

  // Colour keys: "+" makes the text dark grey; Ctrl+R white on blue from the top.
  h.Send("+");
  ASSERT_TRUE(WaitForAttrs({{1, kTop + 1, 0x08}, {1, 22, 0x08}}, "dark grey text"));
  h.Send("\x12");
  ASSERT_TRUE(h.WaitForRowText(kTop, "kestrel magazine issue 01"));
  // The title's codes keep the blue.
  ASSERT_TRUE(WaitForAttrs({{1, kTop, 0x1E}, {18, kTop, 0x17}, {1, kTop + 1, 0x1F}, {1, 22, 0x1F}}, "white on blue"));

  h.Send("\x13" "saved.txt\ry");
  ASSERT_TRUE(h.WaitUntil([&] { return Read(dir_ + "saved.txt") == Saved(); }, "the saved file"));
  Leave();
}

TEST_F(ViewerE2E, FullScreenShowsEveryLine) {
  h.Send(keys::F10);
  const auto fullScreen = [&](int row) {
    const std::string want = row == 1    ? "kestrel magazine issue 01"
                             : row == 20 ? "call the copper kettle bbs"
                                         : "line " + std::to_string(row);
    return h.RowText(row).substr(0, want.size() + 1) == want + " ";
  };
  ASSERT_TRUE(h.WaitUntil(
      [&] {
        for (int row = 1; row <= 25; ++row)
          if (!fullScreen(row)) return false;
        return true;
      },
      "every line on the full screen"));
  h.Send(keys::F10);
  ASSERT_TRUE(h.WaitUntil([&] { return h.RowText(kTop).substr(0, 26) == "kestrel magazine issue 01 " &&
                                       h.RowText(22).substr(0, 8) == "line 18 "; },
                          "the window again"));
  Leave();
}

TEST_F(ViewerE2E, SaveUnderAnImpossibleNameKeepsRunning) {
  h.Send("\x13" "nodir/saved.txt\ry");
  ASSERT_TRUE(h.WaitForRowText(14, "Cannot save: No such file or directory"));
  h.Send("x");  // the message's key
  h.Send(keys::Down);
  ASSERT_TRUE(h.WaitForRowText(kTop, "line 2 "));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "nodir"));
  Leave();
}

// A row crowded with colour codes and bars that are no codes shows all its
// columns over the row's old text, and scrolls sideways by them.
TEST(ViewerRowE2E, CodesAndBarsThatAreNoCodesShowEveryColumn) {
  std::string text, bars;
  for (int i = 0; i < 30; ++i) text += std::string(79, 'A') + "\r\n";
  for (int i = 0; i < 58; ++i) text += "|07";
  for (int i = 0; i < 39; ++i) bars += "|x";
  bars += "|";
  text += bars + "\r\n";
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  VtHarness h;
  ViewerRun run;
  ASSERT_TRUE(run.Start(h, "crowded.txt", text));
  ASSERT_TRUE(h.WaitForRowText(22, std::string(79, 'A')));
  for (int i = 0; i < 13; ++i) h.Send(keys::Down);
  EXPECT_TRUE(h.WaitForRowText(22, bars + " ")) << h.Dump();
  h.Send(keys::Right);
  EXPECT_TRUE(h.WaitForRowText(22, bars.substr(1) + "  ")) << h.Dump();
  ViewerRun::Leave(h);
}

// The dialogs stay on the screen after they end (the text rows are drawn
// over them); a full-screen toggle saves and redraws the whole screen, and
// must give them back as they were, cell for cell.
TEST(ViewerDialogE2E, FullScreenRedrawsALeftoverDialogAsItWas) {
  VtHarness h;
  ViewerRun run;
  ASSERT_TRUE(run.Start(h, "short.txt", "one\r\ntwo\r\nthree\r\n"));
  ASSERT_TRUE(h.WaitForRowText(kTop, "one "));

  h.Send("\x06" "zebra\r");  // no such word: the dialog is all that changes
  constexpr int kYesCol = 36, kButtonRow = 15;
  ASSERT_TRUE(h.WaitUntil([&] { return h.AttrAt(kYesCol + 1, kButtonRow) == 63; }, "YES chosen"));
  h.Send("y");
  // Rows 12 to 16 hold the dialog; column 80 is the scroll bar.
  const auto snapshot = [&] {
    std::vector<std::pair<uint8_t, uint8_t>> cells;
    for (int row = 12; row <= 16; ++row)
      for (int col = 1; col <= 79; ++col) cells.emplace_back(h.CharAt(col, row), h.AttrAt(col, row));
    return cells;
  };
  const auto dialog = snapshot();
  ASSERT_TRUE(h.ScreenContains("Enter word to find:"));

  for (const char* toggle : {"on", "off"}) {
    h.Send(keys::F10);
    const int top = std::string(toggle) == "on" ? 1 : kTop;
    EXPECT_TRUE(h.WaitUntil([&] { return h.RowText(top).substr(0, 4) == "one " && snapshot() == dialog; },
                            std::string("the dialog as it was, full screen ") + toggle))
        << h.Dump();
  }
  ViewerRun::Leave(h);
}

}  // namespace
}  // namespace vt
