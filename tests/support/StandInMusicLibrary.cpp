// A stand-in for the music library, loaded by the program's binding in place
// of the real one: it plays nothing and writes each call, with its arguments,
// as one line to the file named by QUIRE_STANDIN_LOG, and "(unloaded)" when
// it is unloaded (a process that ends through _exit with it still loaded
// writes nothing more). QUIRE_STANDIN_INIT=0 makes MODPLAY_Init fail. Plain C
// calls only: a C++ library symbol of the kind the loader keeps unique would
// make the object impossible to unload.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modplay/modplay.h"

namespace {

__attribute__((format(printf, 1, 2))) void Note(const char* format, ...) {
  const char* log = std::getenv("QUIRE_STANDIN_LOG");
  if (!log) return;
  char line[4200];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (n < 0) return;
  const size_t len = std::strlen(line);
  line[len] = '\n';
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)!write(fd, line, len + 1);
  close(fd);
}

int32_t volume = 100;

__attribute__((destructor)) void Unloaded() { Note("(unloaded)"); }

}  // namespace

extern "C" {

int32_t MODPLAY_Init(int32_t device, int32_t freq, int32_t flags) {
  Note("MODPLAY_Init(%d, %d, %d)", device, freq, flags);
  const char* result = std::getenv("QUIRE_STANDIN_INIT");
  return result && std::strcmp(result, "0") == 0 ? 0 : 1;
}

void MODPLAY_Free(void) { Note("MODPLAY_Free()"); }

int32_t MODPLAY_MusicLoad(int32_t mem, const char* path, int32_t offset, int32_t length, int32_t flags) {
  if (mem != 0 || !path)
    Note("MODPLAY_MusicLoad(%d, %s, %d, %d, %d)", mem, path ? "<memory>" : "null", offset, length, flags);
  else
    Note("MODPLAY_MusicLoad(%d, \"%.4000s\", %d, %d, %d)", mem, path, offset, length, flags);
  return 1;
}

void MODPLAY_MusicPlay(void) { Note("MODPLAY_MusicPlay()"); }

void MODPLAY_MusicFree(void) { Note("MODPLAY_MusicFree()"); }

void MODPLAY_SetVolume(int32_t v) {
  Note("MODPLAY_SetVolume(%d)", v);
  volume = v;
}

int32_t MODPLAY_GetVolume(void) {
  Note("MODPLAY_GetVolume()");
  return volume;
}

}  // extern "C"
