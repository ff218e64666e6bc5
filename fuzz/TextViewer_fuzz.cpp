// The text viewer's loading over any file: every byte but the line ends is
// kept once, in order, and the lines are the ones the line ends make.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzConsole.h"
#include "quire/TextViewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  const std::string path = console.File(data, size);
  ttextviewer viewer;
  viewer.Load(path);

  // What the lines must be: CR LF, CR and LF each end one line; a last line
  // without an end still counts, an empty file has none.
  std::string expected, got;
  size_t ends = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      expected += '\n';
      ++ends;
    } else {
      expected += static_cast<char>(data[i]);
    }
  }
  const bool lastOpen = size > 0 && data[size - 1] != '\r' && data[size - 1] != '\n';
  if (viewer.Lines.size() != ends + (lastOpen ? 1 : 0)) std::abort();
  for (const std::string& line : viewer.Lines) got += line + '\n';
  if (lastOpen) expected += '\n';
  if (got != expected) std::abort();
  if (viewer.TopLine != 0 || viewer.LeftCol != 0) std::abort();
  return 0;
}
