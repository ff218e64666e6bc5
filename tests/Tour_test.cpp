// The whole magazine as a reader tours it: the real program with --silent in
// a pseudo-terminal, through the section menus into every article and back,
// the editorial and about pages, and the art gallery with its extraction.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "quire/TextSections.h"
#include "tests/MenuChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

namespace fs = std::filesystem;

const fs::path kResources = fs::path(__FILE__).parent_path().parent_path() / "resources";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text resource as the viewer shows them: split at LF, CR
// dropped, the colour codes taking no columns.
std::vector<std::string> ShownLines(const std::string& resource) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(kResources / "texts" / (resource + ".txt")));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string shown;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '|' && i + 2 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])) && std::isdigit(static_cast<unsigned char>(line[i + 2]))) {
        i += 2;
        continue;
      }
      shown += line[i];
    }
    lines.push_back(shown);
  }
  return lines;
}

enum MainEntry { kEditorial = 0, kArticles, kAnsiArt, kTutors, kAbout };

const std::string kGalleryPrompt =
    "p r e s s  e  t o  e x t r a c t. a n y  o t h e r  k e y  t o  c o n t i n u e";

struct Section {
  const char* Name;
  MainEntry Entry;
  Colours Ansi;
  const TArticleEntry* Articles;  // six, the program's own table
};

const Section kArticleSection{"Articles", kArticles, kArticlesAnsi, ArticleEntries};
const Section kTutorSection{"Tutors", kTutors, kTutorsAnsi, TutorEntries};

// Test names of a pair from the two parameters' own names.
constexpr auto PairName = [](const auto& info) {
  return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
};

// The program run from a directory of its own, so that the gallery's saves
// land there and nowhere else.
class Magazine {
 public:
  // Install: the directory under a fresh temporary one that the program is
  // copied to; empty for that temporary directory itself.
  explicit Magazine(bool ascii = false, const std::string& install = "") : ascii_(ascii) {
    char pattern[] = "/tmp/quire-tour-XXXXXX";
    if (!mkdtemp(pattern)) {
      ADD_FAILURE() << "no temporary directory";
      return;
    }
    root = std::string(pattern) + "/";
    base = install.empty() ? root : root + install + "/";
    fs::create_directories(base);
    fs::copy_file(QUIRE_BINARY, base + "quire");
    RunOptions options;
    options.Args = {"--silent"};
    if (ascii) options.Args.push_back("--ascii");
    started = h.Start(base + "quire", options);
  }
  ~Magazine() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Magazine(const Magazine&) = delete;
  Magazine& operator=(const Magazine&) = delete;

  bool WaitBar(const Bar& bar, int high, Colours colours, const std::string& what) {
    return h.WaitUntil([&] { return BarShows(h, bar, high, colours); },
                       what + " with entry " + std::to_string(high) + " highlighted");
  }
  bool WaitMain(int high) { return WaitBar(kMainBar, high, ascii_ ? kAsciiColours : kMainAnsi, "the main menu"); }
  bool WaitSection(const Section& s, int high) {
    return WaitBar(SectionBar(s.Articles), high, ascii_ ? kAsciiColours : s.Ansi, std::string(s.Name) + " menu");
  }
  bool WaitGallery(int high) { return WaitBar(kGalleryBar, high, kGalleryAnsi, "the gallery"); }

  // Sends Keys, then waits until Label was drawn once more: the menu it
  // belongs to is up again (keys sent while a screen plays are taken by it).
  bool SendAndWaitForDraw(std::string_view keys, const std::string& label) {
    const size_t before = h.CountInRawOutput(label);
    h.Send(keys);
    return h.WaitUntil([&] { return h.CountInRawOutput(label) > before; }, label + " drawn again");
  }

  // From the main menu as it opens, the entry chosen.
  bool Open(MainEntry entry) {
    if (!started || !WaitMain(0)) return false;
    Choose(0, entry);
    return true;
  }

  // Moves a bar from entry From to entry To and chooses it.
  void Choose(int from, int to) {
    for (int i = from; i < to; ++i) h.Send(keys::Down);
    h.Send(keys::Enter);
  }

  // No cell of rows First to Last is outside plain ASCII.
  bool PlainAscii(int first, int last) const {
    for (int row = first; row <= last; ++row)
      for (int col = 1; col <= kCols; ++col)
        if (h.CharAt(col, row) >= 128) return false;
    return true;
  }

  // Rows Top to Bottom show the text's first lines, each from column 1, and
  // the row under them is the screen's, not the next line.
  bool TextShown(const std::vector<std::string>& lines, int top, int bottom) const {
    for (int row = top; row <= bottom + 1 && size_t(row - top) < lines.size(); ++row) {
      const std::string& line = lines[size_t(row - top)];
      const bool shown = h.RowText(row).substr(0, line.size()) == line;
      if (row <= bottom ? !shown : (shown && !line.empty())) return false;
    }
    return true;
  }

  bool WaitText(const std::string& resource, int top, int bottom) {
    const std::vector<std::string> lines = ShownLines(resource);
    return lines.size() > 3 && h.WaitUntil([&] { return TextShown(lines, top, bottom); },
                                           resource + " on rows " + std::to_string(top) + " to " +
                                               std::to_string(bottom));
  }

  static std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> BaseEntries() const { return Entries(base); }

  // The files of the run's own working directory, the one entry of its TMPDIR.
  std::vector<std::string> WorkFiles() const {
    const std::vector<std::string> dirs = h.TmpDirEntries();
    if (dirs.size() != 1) return {"(" + std::to_string(dirs.size()) + " working directories)"};
    return Entries(fs::path(h.TmpDir()) / dirs[0]);
  }

  // The run over: nothing extracted is left, in its TMPDIR or beside it.
  void ExpectNothingLeft(const std::vector<std::string>& saved = {}) const {
    EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
    std::vector<std::string> want = saved;
    want.push_back("quire");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(BaseEntries(), want);
  }

  void ExpectCleanExit(const std::vector<std::string>& saved = {}) {
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
    ExpectTerminalAsBefore(h);
    ExpectNothingLeft(saved);
  }

  // Every file under the temporary directory, by its path from there.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (!e.is_directory()) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  VtHarness h;
  std::string root;  // the temporary directory
  std::string base;  // the program's own directory in it
  bool started = false;

 private:
  bool ascii_;
};

struct Mode {
  const char* Name;
  bool Ascii;
  int FieldColumn;
};
const Mode kModes[] = {{"Ansi", false, 30}, {"Ascii", true, 34}};

// Every article of a section: its header fields, its text in the window the
// header marks, Esc back to the menu on that entry; "[ b a c k ]" home.
class SectionTour : public testing::TestWithParam<std::tuple<Section, Mode>> {};

TEST_P(SectionTour, EveryArticleOpensAndTheMenuKeepsItsPlace) {
  const auto& [section, mode] = GetParam();
  Magazine m(mode.Ascii);
  ASSERT_TRUE(m.Open(section.Entry));
  ASSERT_TRUE(m.WaitSection(section, 0));
  EXPECT_EQ(m.PlainAscii(1, 25), mode.Ascii) << m.h.Dump();

  // Esc, Left and Right open nothing and leave nothing: the menu again on entry 0.
  for (std::string_view key : {keys::Esc, keys::Left, keys::Right}) {
    m.h.Send(keys::Down);
    m.h.Send(keys::Down);
    ASSERT_TRUE(m.WaitSection(section, 2));
    m.h.Send(key);
    ASSERT_TRUE(m.WaitSection(section, 0));
  }
  EXPECT_EQ(m.h.CountInRawOutput("category"), 0u);  // no article header was played

  const int col = mode.FieldColumn;
  for (int i = 0; i < 6; ++i) {
    const TArticleEntry& e = section.Articles[i];
    const std::string name = e.Name, title = e.Title, category = e.Category;
    m.Choose(i == 0 ? 0 : i - 1, i);
    // The fields are filled one by one: wait for all three.
    const std::string author = *e.Author ? e.Author + std::string(" ") : std::string(size_t(kCols - col + 1), ' ');
    ASSERT_TRUE(m.h.WaitUntil(
        [&] {
          return m.h.RowText(4).substr(size_t(col - 1), category.size()) == category &&
                 m.h.RowText(2).substr(size_t(col - 1), title.size() + 1) == title + " " &&
                 m.h.RowText(3).substr(size_t(col - 1), author.size()) == author;
        },
        name + "'s header"));
    ASSERT_TRUE(m.WaitText(name, 7, 22));
    EXPECT_EQ(m.PlainAscii(1, 6), mode.Ascii) << m.h.Dump();
    // The article's files live while it is read, the menu's screen beside them.
    const std::string screen = section.Entry == kArticles ? "articles.ans" : "tutors.ans";
    std::vector<std::string> files = {name + ".txt", name + "_hdr.ans", "menu1.ans", screen};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(m.WorkFiles(), files);
    m.h.Send(keys::Esc);
    ASSERT_TRUE(m.WaitSection(section, i));
    files = {"menu1.ans", screen};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(m.WorkFiles(), files);
  }
  m.h.Send(keys::Down);
  m.h.Send(keys::Enter);
  ASSERT_TRUE(m.WaitMain(section.Entry));
  m.h.Send(keys::Esc);
  m.ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Sections, SectionTour,
                         testing::Combine(testing::Values(kArticleSection, kTutorSection),
                                          testing::ValuesIn(kModes)),
                         PairName);

struct Page {
  const char* Name;
  MainEntry Entry;
  const char* Text;
};

// The editorial and about pages: their text on rows 5 to 22 over their screen.
class PageTour : public testing::TestWithParam<std::tuple<Page, Mode>> {};

TEST_P(PageTour, TextOverItsScreenThenBack) {
  const auto& [page, mode] = GetParam();
  Magazine m(mode.Ascii);
  ASSERT_TRUE(m.Open(page.Entry));
  ASSERT_TRUE(m.WaitText(page.Text, 5, 22));
  EXPECT_EQ(m.PlainAscii(1, 4), mode.Ascii) << m.h.Dump();
  m.h.Send(keys::Esc);
  ASSERT_TRUE(m.WaitMain(page.Entry));
  m.h.Send(keys::Esc);
  m.ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTour,
                         testing::Combine(testing::Values(Page{"Editorial", kEditorial, "editorial"},
                                                          Page{"About", kAbout, "abouttxt"}),
                                          testing::ValuesIn(kModes)),
                         PairName);

TEST(GalleryTour, RefusedInAsciiMode) {
  Magazine m(true);
  ASSERT_TRUE(m.Open(kAnsiArt));
  const std::string message = "even if you access the menu, you can't see the ansi art :p";
  ASSERT_TRUE(m.h.WaitUntil([&] { return m.h.RowText(22).substr(11, message.size()) == message; },
                            "the message at (12, 22)"));
  ASSERT_TRUE(m.SendAndWaitForDraw(" ", "e x i t"));
  ASSERT_TRUE(m.WaitMain(kAnsiArt));
  EXPECT_EQ(m.h.CountInRawOutput("b b s  a r t"), 0u);
  m.h.Send(keys::Esc);
  m.ExpectCleanExit();
}

// Into the gallery with the display speed at 0 (no pauses), so the large
// pictures play at once.
void EnterGallery(Magazine& m) {
  ASSERT_TRUE(m.WaitMain(0));
  m.h.Send("--");
  m.Choose(0, kAnsiArt);
  ASSERT_TRUE(m.WaitGallery(0));
}

// Shows picture Entry + 1 from a gallery on entry From; waits for the prompt.
void ShowPicture(Magazine& m, int from, int entry) {
  m.Choose(from, entry);
  ASSERT_TRUE(m.h.WaitUntil(
      [&] {
        return m.h.RowText(25).substr(0, kGalleryPrompt.size() + 1) == kGalleryPrompt + " " &&
               m.h.AttrAt(1, 25) == 0x70 && m.h.AttrAt(79, 25) == 0x70;
      },
      "the gallery's prompt"));
  int drawn = 0;
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= kCols; ++col) drawn += m.h.CharAt(col, row) != ' ';
  EXPECT_GT(drawn, 200) << m.h.Dump();
}

TEST(GalleryTour, APictureThenAnyKeyBackToItsEntry) {
  Magazine m;
  ASSERT_TRUE(m.started);
  EnterGallery(m);
  ShowPicture(m, 0, 3);
  m.h.Send("q");
  ASSERT_TRUE(m.WaitGallery(3));
  EXPECT_EQ(m.h.CountInRawOutput("f i l e n a m e :"), 0u);
  // Esc in the gallery's menu shows nothing and stays: entry 0 again.
  m.h.Send(keys::Esc);
  ASSERT_TRUE(m.WaitGallery(0));
  m.Choose(0, 10);
  ASSERT_TRUE(m.WaitMain(kAnsiArt));
  m.h.Send(keys::Esc);
  m.ExpectCleanExit();
}

struct Extraction {
  const char* Name;
  const char* Key;     // at the prompt
  const char* Dialog;  // typed into the dialog, its answer included
  std::vector<std::string> Saved;
  const char* Message;  // under the picture when the save fails, or null
  std::string Install = "";  // where the program lies (see Magazine)
};

// A directory of 290 characters from its temporary directory on: more than a
// short string holds.
const std::string kDeepInstall = std::string(96, 'd') + "/" + std::string(96, 'e') + "/" + std::string(70, 'f');

// Entry 9 is picture 10, offered as ansi_art10.ans. Pre-existing files in
// the program's directory: old.ans (longer than the picture) and the
// directory keep.
const Extraction kExtractions[] = {
    {"OfferedNameAndYes", "e", "\r\r", {"ansi_art10.ans"}, nullptr},
    {"CapitalEAndYesKey", "E", "\ry", {"ansi_art10.ans"}, nullptr},
    {"No", "e", "\rn", {}, nullptr},
    {"EmptyName", "e", "\x19\r\r", {}, nullptr},
    {"OverAnExistingLongerFile", "e", "\x19old.ans\r\r", {"old.ans"}, nullptr},
    {"MissingDirectory", "e", "\x19no/such/art.ans\r\r", {}, "cannot save no/such/art.ans: No such file or directory"},
    {"ADirectory", "e", "\x19keep\r\r", {}, "cannot save keep: Is a directory"},
    {"FromADeepInstallDirectory", "e", "\r\r", {"ansi_art10.ans"}, nullptr, kDeepInstall},
};

class GalleryExtraction : public testing::TestWithParam<Extraction> {};

TEST_P(GalleryExtraction, SavesThePictureByteForByteBesideTheProgram) {
  const Extraction& x = GetParam();
  Magazine m(false, x.Install);
  ASSERT_TRUE(m.started);
  const std::string picture = ReadFile(kResources / "screens" / "art10.ans");
  ASSERT_GT(picture.size(), 1000u);
  std::ofstream(m.base + "old.ans", std::ios::binary) << picture << picture;
  fs::create_directory(m.base + "keep");

  EnterGallery(m);
  ShowPicture(m, 0, 9);
  m.h.Send(x.Key);
  ASSERT_TRUE(m.h.WaitForText("f i l e n a m e :"));
  ASSERT_TRUE(m.h.WaitForText("ansi_art10.ans"));
  m.h.Send(x.Dialog);
  if (x.Message) {
    ASSERT_TRUE(m.h.WaitForRowText(25, x.Message));
    m.h.Send(" ");
  }
  ASSERT_TRUE(m.WaitGallery(9));

  std::vector<std::string> want = {"keep", "old.ans", "quire"};
  for (const std::string& name : x.Saved) {
    EXPECT_EQ(ReadFile(m.base + name), picture) << name;
    if (name != "old.ans") want.push_back(name);
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(m.BaseEntries(), want);
  EXPECT_TRUE(fs::is_empty(m.base + "keep"));
  // Nothing was written anywhere else.
  std::vector<std::string> files;
  for (const std::string& name : want)
    if (name != "keep") files.push_back(fs::relative(m.base + name, m.root).string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(m.AllFiles(), files);
  if (std::find(x.Saved.begin(), x.Saved.end(), "old.ans") == x.Saved.end()) {
    EXPECT_EQ(ReadFile(m.base + "old.ans"), picture + picture);
  }

  m.h.Send("x");
  const ExitStatus s = m.h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe();
  EXPECT_EQ(m.h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Extractions, GalleryExtraction, testing::ValuesIn(kExtractions),
                         named_cases::CaseName);

struct WayOut {
  const char* Name;
  std::function<void(Magazine&)> Reach;  // from the main menu on entry 0
  std::function<void(Magazine&)> End;
  int Code;
};

void IntoAnArticle(Magazine& m) {
  m.Choose(0, kArticles);
  ASSERT_TRUE(m.WaitSection(kArticleSection, 0));
  m.Choose(0, 1);
  ASSERT_TRUE(m.h.WaitForText(ArticleEntries[1].Category));
}

void IntoTheTutors(Magazine& m) {
  m.Choose(0, kTutors);
  ASSERT_TRUE(m.WaitSection(kTutorSection, 0));
}

void AtAPicture(Magazine& m) {
  EnterGallery(m);
  ShowPicture(m, 0, 0);
}

void Send(Magazine& m, std::string_view keys) { m.h.Send(keys); }

const WayOut kWaysOut[] = {
    {"ExitEntryAfterASectionMenu",
     [](Magazine& m) {
       IntoTheTutors(m);
       m.Choose(0, 6);
       ASSERT_TRUE(m.WaitMain(kTutors));
     },
     [](Magazine& m) { m.Choose(kTutors, 5); }, 0},
    {"XInTheArticlesMenu",
     [](Magazine& m) {
       IntoAnArticle(m);
       m.h.Send(keys::Esc);
       ASSERT_TRUE(m.WaitSection(kArticleSection, 1));
     },
     [](Magazine& m) { Send(m, "X"); }, 0},
    {"XInTheTutorsMenu", IntoTheTutors, [](Magazine& m) { Send(m, "x"); }, 0},
    {"XInTheGallery", EnterGallery, [](Magazine& m) { Send(m, "x"); }, 0},
    // The terminal going away ends the input, and the run by its hang-up signal.
    {"HangUpInAnArticle", IntoAnArticle, [](Magazine& m) { m.h.HangUp(); }, 128 + SIGHUP},
    {"HangUpAtAPicture", AtAPicture, [](Magazine& m) { m.h.HangUp(); }, 128 + SIGHUP},
    {"SigtermInAnArticle", IntoAnArticle, [](Magazine& m) { m.h.SendSignal(SIGTERM); }, 128 + SIGTERM},
    {"SigtermInTheGallery", EnterGallery, [](Magazine& m) { m.h.SendSignal(SIGTERM); }, 128 + SIGTERM},
};

class WaysOut : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, LeaveNothingExtractedBehind) {
  const WayOut& w = GetParam();
  Magazine m;
  ASSERT_TRUE(m.started);
  ASSERT_TRUE(m.WaitMain(0));
  w.Reach(m);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_FALSE(m.h.TmpDirEntries().empty());  // the run's own directory, while it runs
  w.End(m);
  const ExitStatus s = m.h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == w.Code) << s.Describe() << "\n" << m.h.Dump();
  m.ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Ends, WaysOut, testing::ValuesIn(kWaysOut),
                         named_cases::CaseName);

}  // namespace
}  // namespace vt
