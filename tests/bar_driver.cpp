// Opens one light-bar menu on the real console and reports what it returned,
// for the end-to-end tests of the menu.
//   bar_driver [options] X Y Width Rows Start entry...
// Options:
//   --scroll        draw the scroll bar
//   --more=X,Y      show the more indicator at (X, Y)
//   --search=X,Y    show the type-ahead text at (X, Y)
//   --onkey         log every key the callback sees on row 24, and cover the
//                   bar's rectangle with dots as a callback drawing over it
// When Open returns, row 25 reads "result=<r> index=<i>" and the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/zConsole.h"
#include "quire/LightBar.h"
#include "tests/DriverMain.h"
#include "util/RunTime.h"

namespace {

std::string g_keyLog = "keys:";
int g_x, g_y, g_width, g_rows;

void LogKey(char key, LongInt index) {
  char item[32];
  std::snprintf(item, sizeof item, " %02X@%d", static_cast<unsigned char>(key), int(index));
  g_keyLog += item;
  WriteAt(1, 24, 7, ShortString(g_keyLog));
  for (int r = 0; r < g_rows; ++r) WriteAt(Byte(g_x), Byte(g_y + r), 7, ShortString(std::string(size_t(g_width), '.')));
}

bool Pair(const char* text, Byte& a, Byte& b) {
  int x = 0, y = 0;
  if (std::sscanf(text, "%d,%d", &x, &y) != 2) return false;
  a = Byte(x);
  b = Byte(y);
  return true;
}

void Body(int argc, char** argv) {
  TBar bar;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const char* opt = argv[i];
    if (std::strcmp(opt, "--scroll") == 0) {
      bar.ScrollBar = true;
    } else if (std::strncmp(opt, "--more=", 7) == 0 && Pair(opt + 7, bar.MoreX, bar.MoreY)) {
      bar.ShowMore = true;
    } else if (std::strncmp(opt, "--search=", 9) == 0 && Pair(opt + 9, bar.SearchX, bar.SearchY)) {
    } else if (std::strcmp(opt, "--onkey") == 0) {
      bar.OnKey = LogKey;
    } else {
      WriteLine(ShortString("unknown option ") + ShortString(opt));
      Halt(2);
    }
  }
  if (argc - i < 5) {
    WriteLine("usage: bar_driver [options] X Y Width Rows Start entry...");
    Halt(2);
  }
  g_x = std::atoi(argv[i]);
  g_y = std::atoi(argv[i + 1]);
  g_width = std::atoi(argv[i + 2]);
  g_rows = std::atoi(argv[i + 3]);
  const int start = std::atoi(argv[i + 4]);
  for (i += 5; i < argc; ++i) bar.Add(argv[i]);
  const LongInt result = bar.Open(Byte(g_x), Byte(g_y), Byte(g_width), Byte(g_rows), start);
  char line[64];
  std::snprintf(line, sizeof line, "result=%d index=%d", int(result), int(bar.ItemIndex));
  WriteAt(1, 25, 7, line);
}

}  // namespace

int main(int argc, char** argv) { return RunDriver(argc, argv, Body); }
