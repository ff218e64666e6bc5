// The ANSI string writer and the pipe-code writers over any text. Each input
// starts from the writer's state at program start, on a terminal of 80
// columns or, when the third byte is odd, a wider one; the text goes out as
// two strings, cut where the first byte says, so a sequence or an armed ESC
// runs on from one to the next as it does in the program. A model of the writer
// worked out from its rules says what the shadow screen, the cursor and the
// colours must be and which characters reach the terminal, and an
// independent terminal given the bytes sent must show what the shadow holds.
// The pipe-code writers then only have to keep the cursor on the screen.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/zConsole.h"
#include "fuzz/AnsiWriterModel.h"
#include "fuzz/FuzzConsole.h"
#include "quire/AnsiStringWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  if (size < 7) return -1;
  const Byte x = data[0], y = data[1], attr = data[2];
  const bool wide = (attr & 1) != 0;
  console.Reset(wide);
  oracle::StartAnsiWriter();
  LongInt pad;
  std::memcpy(&pad, data + 3, sizeof pad);
  const std::string_view text(reinterpret_cast<const char*>(data + 7), size - 7);
  const size_t cut = x % (text.size() + 1);

  WriteAnsiString(std::string(text.substr(0, cut)));
  WriteAnsiString(std::string(text.substr(cut)));
  FuzzConsole::CheckCursor();
  oracle::ScreenModel model;
  model.Wide = wide;
  model.Clear();
  oracle::AnsiWriterModel writer(model);
  writer.WriteString(text.substr(0, cut));
  writer.WriteString(text.substr(cut));
  oracle::CheckRun(model, console.Sent());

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
