/*
 * Copies embedded resources out to files and shows screens built from them. TResourceStream reads
 * a resource from its data in chunks. TOutFile writes each chunk to disk, retrying on interrupts
 * and partial writes. WriteResource joins the two, and the Show functions clear the screen and
 * play the written file.
 */
#include "quire/Resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "quire/ScreenPlayer.h"
#include "resources/ResourceTable.h"
#include "util/RunTime.h"

TResourceStream::TResourceStream(const std::string& Name) : Res(FindEmbeddedResource(Name)) {
  if (!Res) throw EResNotFound("Resource " + Name + " not found");
}

TResourceStream::~TResourceStream() = default;

std::size_t TResourceStream::Size() const { return Res->Size; }

std::size_t TResourceStream::Read(void* Buffer, std::size_t Count) {
  // Pos never passes Size, so at the end n is 0, which ends the copy loop. For example, a resource
  // of 100000 bytes read into 65536-byte chunks gives reads of 65536, then 34464, then 0.
  const std::size_t n = std::min(Count, Res->Size - Pos);
  if (n > 0) std::memcpy(Buffer, Res->Data + Pos, n);
  Pos += n;
  return n;
}

namespace {

// Closes the descriptor on every way out of the copy.
class TOutFile {
 public:
  explicit TOutFile(const std::string& FileName) {
    do {
      // Retries only while open is interrupted. Any other failure throws with the file name.
      Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (Fd < 0 && errno == EINTR);
    if (Fd < 0) throw EFCreateError("Cannot create file \"" + FileName + "\": " + std::strerror(errno));
  }
  ~TOutFile() {
    if (Fd >= 0) close(Fd);
  }
  TOutFile(const TOutFile&) = delete;
  TOutFile& operator=(const TOutFile&) = delete;

  void Write(const char* P, std::size_t N) {
    while (N > 0) {
      const ssize_t w = write(Fd, P, N);
      if (w < 0 && errno == EINTR) continue;
      // A write that returns 0 would otherwise loop forever, so it is reported as ENOSPC.
      if (w <= 0) throw EInOutError::FromErrno(w < 0 ? errno : ENOSPC);
      P += w;
      N -= static_cast<std::size_t>(w);
    }
  }

  void Close() {
    const int fd = Fd;
    // Cleared before close, so the destructor does not close the descriptor a second time even if
    // close throws.
    Fd = -1;
    if (close(fd) != 0) throw EInOutError::FromErrno(errno);
  }

 private:
  int Fd = -1;
};

}  // namespace

void WriteResource(const std::string& Name, const std::string& FileName) {
  TResourceStream stream(Name);  // first, so a missing resource creates no file
  TOutFile file(FileName);
  char buf[65536];
  for (std::size_t n; (n = stream.Read(buf, sizeof buf)) > 0;) file.Write(buf, n);
  // Closed explicitly so a failing close is thrown. The destructor only covers the paths that
  // throw.
  file.Close();
}

void ShowResource(const std::string& Name) {
  SetForeground(7);
  ClearScreen();
  const std::string tmp = WorkFile("tmp.ans");
  WriteResource(Name, tmp);
  PlayScreen(tmp, DisplaySpeed);
  // The temporary screen is removed once played. Every ShowResource call reuses the same name,
  // tmp.ans.
  unlink(tmp.c_str());
}

void ShowHelp() {
  ShowResource("help");  // one screen for both modes: it has no ASCII alternate
  ReadKey();
  SetForeground(7);
  ClearScreen();
  // Redraws whichever menu MenuScreenFile points to, so help returns to the screen it was opened
  // from.
  PlayScreen(MenuScreenFile, DisplaySpeed);
}

void ShowLogo() { ShowResource("logo" + ScreenSuffix); }

void ShowScreenFile(const std::string& FileName) {
  SetForeground(7);
  ClearScreen();
  PlayScreen(FileName, DisplaySpeed);
  ReadKey();
}
