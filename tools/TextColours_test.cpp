// Every text the executable carries, read in the program's own viewer in the
// window the program gives it, page by page, after each colour key: whenever
// the reader's chosen text colour shows on the chosen background, so must
// every character of the text. A colour code that pins a dark colour (a hard
// "|07" reset, say) fails here on the background of that colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "quire/TextViewer.h"
#include "resources/ResourceTable.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestConsole.h"
#include "tests/support/TestScreen.h"

namespace {

using named_cases::PrintTo;

struct Text {
  const char* Name;
  Byte X, Y, W, H;  // the window the program views it in
};

// The about and editorial pages, then the articles and tutorials under their header.
const Text kTexts[] = {{"abouttxt", 1, 5, 80, 17}, {"editorial", 1, 5, 80, 17}, {"news", 1, 7, 79, 15},
                       {"article1", 1, 7, 79, 15}, {"article2", 1, 7, 79, 15},  {"article3", 1, 7, 79, 15},
                       {"article4", 1, 7, 79, 15}, {"article5", 1, 7, 79, 15},  {"article6", 1, 7, 79, 15},
                       {"article7", 1, 7, 79, 15}, {"article8", 1, 7, 79, 15},  {"tutor1", 1, 7, 79, 15},
                       {"tutor2", 1, 7, 79, 15},   {"tutor3", 1, 7, 79, 15}};

// From the program's colours: the text colour down to 0 and up to 15, then
// the background through grey and down to blue. Between them every text
// colour meets a black background and every background a bright text.
std::vector<std::string> ColourKeys() {
  std::vector<std::string> keys{""};
  for (int i = 0; i < 7; ++i) keys.push_back("-");
  for (int i = 0; i < 15; ++i) keys.push_back("+");
  keys.push_back("/");
  for (int i = 0; i < 6; ++i) keys.push_back("*");
  return keys;
}

class TextColours : public testing::TestWithParam<Text> {};

TEST_P(TextColours, EveryCharacterShowsWhereverTheTextColourShows) {
  const Text& t = GetParam();
  const EmbeddedResource* res = FindEmbeddedResource(t.Name);
  ASSERT_NE(res, nullptr) << t.Name << " is not embedded";
  TestConsole console;
  ttextviewer v;
  SetUpViewer(v, t.X, t.Y, t.W, t.H);  // as ViewTextFile sets it up
  v.Load(console.File("text.txt", std::string(reinterpret_cast<const char*>(res->Data), res->Size)));
  const LongInt count = static_cast<LongInt>(v.Lines.size());
  int faults = 0;
  for (const std::string& key : ColourKeys()) {
    console.Keys(key + "\t");  // Tab leaves at once; a lone Esc waits for more of a sequence
    v.Run();
    const Byte own = static_cast<Byte>(v.ForeColor + v.BackColor * 16);
    if ((own & 15) == ((own >> 4) & 7)) continue;  // the reader's own choice hides the text
    for (LongInt top = 0; top < count; top += t.H) {
      v.TopLine = top;
      const Byte before = ConsoleOut->TextAttr;
      console.Mark();
      console.Keys("\t");
      v.Run();
      const TestScreen s(console.Sent(), before);
      for (int row = 0; row <= t.H && v.TopLine + row < count; ++row)
        for (int x = t.X; x < t.X + t.W - 1; ++x) {
          const int y = t.Y + row;
          const Byte a = s.Attr(x, y);
          if (s.Text(x, y, 1) == " " || (a & 15) != ((a >> 4) & 7)) continue;
          if (++faults <= 5)
            ADD_FAILURE() << t.Name << " line " << v.TopLine + row + 1 << " column " << x - t.X + 1
                          << ": colour " << (a & 15) << " on its own colour (text colour "
                          << int(v.ForeColor) << ", background " << int(v.BackColor) << ")";
        }
    }
  }
  EXPECT_EQ(faults, 0) << t.Name << ": characters that vanish into the background";
}

INSTANTIATE_TEST_SUITE_P(Texts, TextColours, testing::ValuesIn(kTexts),
                         named_cases::CaseName);

}  // namespace
