// The embedded resources: read as streams, written out to files, and the
// screens shown from them (help, logo, any screen resource).
#pragma once

#include <cstddef>
#include <string>

struct EmbeddedResource;

// A read stream over the bytes of one embedded resource.
class TResourceStream {
 public:
  // Looks Name up without regard to case; raises EResNotFound when the
  // executable carries no resource of that name.
  explicit TResourceStream(const std::string& Name);
  virtual ~TResourceStream();

  std::size_t Size() const;
  std::size_t Position() const { return Pos; }
  // Copies up to Count bytes from the position on; returns how many.
  std::size_t Read(void* Buffer, std::size_t Count);

 private:
  const EmbeddedResource* Res;
  std::size_t Pos = 0;
};

// Writes the whole resource Name to FileName (created, or emptied when it
// exists). Raises EResNotFound, EFCreateError when the file cannot be
// created, EInOutError when it cannot be written; nothing is created for a
// missing resource.
void WriteResource(const std::string& Name, const std::string& FileName);

// Grey foreground, clear screen, then the screen resource Name played at
// DisplaySpeed through the working file "tmp.ans", deleted afterwards.
void ShowResource(const std::string& Name);

// The help screen, one key, then the current menu screen again.
void ShowHelp();

// The logo (its ASCII alternate in ASCII mode).
void ShowLogo();

// Clears the screen, plays FileName at DisplaySpeed and waits for a key.
void ShowScreenFile(const std::string& FileName);
