// WriteAnsiFile over any file, with its own line ends and block reader: the
// writer starts from its state at program start, and a model of it worked
// out from its rules says what the shadow screen, the cursor and the colours
// must be and which characters reach the terminal; an independent terminal
// given the bytes sent must show what the shadow holds. The last byte of the
// input says whether ESC bytes (which only arm the next "[") come first, so
// that the reader's 4096-byte block ends inside the input, and whether the
// input comes twice.
#include <cstdint>
#include <string>

#include "fuzz/AnsiWriterModel.h"
#include "fuzz/FuzzConsole.h"
#include "quire/AnsiStringWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  console.Reset();
  oracle::StartAnsiWriter();
  const uint8_t steer = size ? data[size - 1] : 0;
  std::string file;
  if ((steer & 1) && size > 0) file.assign(static_cast<size_t>(4095 - data[0] % size), '\x1b');
  const std::string input(reinterpret_cast<const char*>(data), size);
  file += input;
  if (steer & 2) file += input;

  WriteAnsiFile(console.File(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  FuzzConsole::CheckCursor();
  oracle::ScreenModel model;
  model.Clear();
  oracle::AnsiWriterModel writer(model);
  writer.WriteFile(file);
  oracle::CheckRun(model, console.Sent());
  return 0;
}
