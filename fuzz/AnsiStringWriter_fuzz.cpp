// The ANSI string writer and the pipe-code writers over any text: the cursor
// stays on the screen, whatever sequences, codes and line ends come.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/zConsole.h"
#include "fuzz/FuzzConsole.h"
#include "quire/AnsiStringWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  if (size < 7) return -1;
  console.Reset();
  const Byte x = data[0], y = data[1], attr = data[2];
  LongInt pad;
  std::memcpy(&pad, data + 3, sizeof pad);
  const std::string_view text(reinterpret_cast<const char*>(data + 7), size - 7);

  // The writer's state runs on from call to call, as it does in the program.
  WriteAnsiString(std::string(text));
  FuzzConsole::CheckCursor();

  const ShortString s(text);
  WritePipe(s);
  FuzzConsole::CheckCursor();
  WritePipeAt(x, y, attr, s);
  FuzzConsole::CheckCursor();
  ConsoleOut->PutPipeAt(x, y, attr, pad, s);
  FuzzConsole::CheckCursor();
  CenterPipe(s, y);
  FuzzConsole::CheckCursor();
  return 0;
}
