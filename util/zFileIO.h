// Files and file names: a record file with a pending result code, the
// attribute query and directory search, file operations that are tried again
// while access is denied, copying and renaming, path and name routines, a
// wildcard match for names, and the buffered file TFileBuffer.
// Nothing here raises but CopyFile; failures are Boolean results and codes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <dirent.h>

#include "util/ShortString.h"

// ---------------------------------------------------------------------------
// Record files. Every operation leaves a result code (0 on success; 2 no such
// name, 3 name too long, 4 too many open files, 5 access denied, 6 bad handle,
// 100 short record read, 101 short record write or write error, 103 not open,
// 104 not open for reading, 105 not open for writing, 217 out of memory,
// 218 invalid argument, otherwise the system's error number). While a code is
// pending every further record-file operation does nothing; IoResult returns
// the code and clears it.

// Access for opening existing files, by its two low bits: 0 read only,
// 1 write only, 2 read and write. The other bits are ignored. A create always
// opens for reading and writing.
extern uint8_t DefaultOpenMode;

int32_t IoResult();

struct TRecordFile {
  ShortString Name;
  int Handle = -1;       // -1 while closed
  int32_t RecSize = 0;   // bytes per record, fixed when opened
  uint8_t Access = 0;    // as DefaultOpenMode's low bits, while open
};

void AssignFile(TRecordFile& F, const ShortString& Name);
void ResetFile(TRecordFile& F, uint16_t RecSize);    // open existing, DefaultOpenMode
void RewriteFile(TRecordFile& F, uint16_t RecSize);  // create or truncate, read and write
// Closes the descriptor even while a code is pending (the code stays), so a
// failed write never costs a descriptor.
void CloseFile(TRecordFile& F);
void SeekFile(TRecordFile& F, int64_t RecNo);
int64_t FilePosOf(TRecordFile& F);   // in records
int64_t FileSizeOf(TRecordFile& F);  // in whole records
bool EofOf(TRecordFile& F);          // also True while a code is pending
// Without Done, fewer records than Count is code 100 (read) or 101 (write).
void BlockRead(TRecordFile& F, void* Buf, int32_t Count, int32_t* Done = nullptr);
void BlockWrite(TRecordFile& F, const void* Buf, int32_t Count, int32_t* Done = nullptr);
void EraseBound(TRecordFile& F);                             // the file must be closed
void RenameBound(TRecordFile& F, const ShortString& NewName);  // the file must be closed
void MakeDir(const ShortString& Path);
void SetDir(const ShortString& Path);

// ---------------------------------------------------------------------------
// Attributes and the directory search.

constexpr uint8_t faReadOnly = 0x01;  // the owner may not write it
constexpr uint8_t faHidden = 0x02;    // two or more characters, ".", and no second "."
constexpr uint8_t faSysFile = 0x04;   // socket, device or pipe
constexpr uint8_t faDirectory = 0x10;
constexpr uint8_t faArchive = 0x20;  // every entry
constexpr uint8_t faAnyFile = 0x3F;

// 0 and the bits of Name (links followed), or 3 and no bits when it is not there.
int32_t FileAttrOf(const ShortString& Name, uint8_t& Attr);

// One search over a directory. An entry is delivered when its name matches the
// mask's name part ("*" any run, "?" one character) and every bit it has is
// asked for, read-only and archive being always allowed. Entries whose status
// cannot be read are skipped. The destructor closes a search still open.
struct TSearchRec {
  TSearchRec() = default;
  TSearchRec(const TSearchRec&) = delete;
  TSearchRec& operator=(const TSearchRec&) = delete;
  ~TSearchRec();

  ShortString Name;  // without the directory
  uint8_t Attr = 0;
  int64_t Size = 0;  // whole, files past 2 GiB included

  DIR* Dir = nullptr;
  std::string DirPath;  // with a trailing "/", or empty for the current directory
  ShortString Pattern;
  uint8_t Wanted = 0;
};

// 0 while an entry is delivered; 18 when none is left; 3 when the directory
// cannot be opened; the code of the system's error when reading it fails, so
// a failed listing never passes for a finished one.
int32_t FindFirst(const ShortString& Mask, uint8_t Attr, TSearchRec& S);
int32_t FindNext(TSearchRec& S);
void FindClose(TSearchRec& S);

// ---------------------------------------------------------------------------
// Operations tried again while access is denied: up to 20 tries, with a pause
// of 100 ms after each refused one. Any other failure ends at once.

extern int32_t LastIoResult;  // the code of the last try of a retrying wrapper

// The pause between tries. Tests swap it to count the pauses without waiting.
extern void (*RetryPause)(uint16_t Ms);

// Reset and Rewrite make Mode the default open mode first; it stays so.
bool RetryReset(TRecordFile& F, uint16_t RecSize, uint8_t Mode);
bool RetryRewrite(TRecordFile& F, uint16_t RecSize, uint8_t Mode);
bool RetrySeek(TRecordFile& F, int32_t RecNo);
bool RetryBlockRead(TRecordFile& F, void* Buf, int32_t Count, int32_t& Done);
bool RetryBlockWrite(TRecordFile& F, const void* Buf, int32_t Count, int32_t& Done);
bool RetryReadRecord(TRecordFile& F, void* Buf);
bool RetryWriteRecord(TRecordFile& F, const void* Buf);

// ---------------------------------------------------------------------------
// Files and directories.

// Opens Source for reading and writing (the default open mode becomes 66 and
// stays so) and copies it to Dest in 4 KiB blocks. False when Source cannot be
// opened, Dest cannot be created, Dest is Source itself, or a block was written
// short; a read, write or close that fails during the copy raises EInOutError.
bool CopyFile(const ShortString& Source, const ShortString& Dest);
// NewName is removed first, unless OldName is missing or is that very entry.
bool RenameOver(const ShortString& OldName, const ShortString& NewName);
// Puts the bytes MakeBytes returns in the file Path as a whole: refused for a
// directory, a device or pipe, or a file the process may not write, before
// MakeBytes is called. The bytes go to a temporary file beside it that is
// moved over it only when complete, so on failure the old file stays and
// nothing is left behind. When no file can be made beside an existing one,
// that file is written in place: a failure before the write starts leaves
// it as it was. An existing file keeps its permissions; through a
// link the file it points at is replaced. False, with the reason in Error,
// when not saved; what MakeBytes raises passes through, with nothing created.
// Names may be longer than 255.
bool SaveFileReplacing(const std::string& Path, const std::function<std::string()>& MakeBytes,
                       std::string& Error);
bool MakeDirPath(const ShortString& Path);
void DeleteFilesExcept(const ShortString& Dir, const ShortString& Keep);  // Dir ends in "/"
bool ChangeDir(const ShortString& Path);
bool EraseFile(const ShortString& Name);
bool PlainFileExists(const ShortString& Name);  // anything there that is not a directory
// A regular file opened for reading (close-on-exec, blocking reads); -1 when
// Name cannot be opened or is a directory, a device or a named pipe, which is
// found without waiting for a pipe's writer. Names may be longer than 255.
int OpenPlainFileForReading(const std::string& Name);
bool DirExists(const ShortString& Path);
ShortString RealCaseName(const ShortString& Name);
int64_t SizeOfFile(const ShortString& Name);  // 0 when nothing matches
int32_t CountFiles(const ShortString& Dir);   // Dir ends in "/"; hidden files count

// Names. The separator is "/" (PathPart and NamePart also split at "\"); a "."
// counts anywhere, directory names included.
ShortString PathSlash(const ShortString& S);
ShortString ParentDir(const ShortString& Path);
ShortString PathPart(const ShortString& Name);  // empty when Name has no "/"
ShortString NamePart(const ShortString& Name);
ShortString StripExt(const ShortString& Name);
ShortString ExtPart(const ShortString& Name);
ShortString ChangeExt(const ShortString& Name, const ShortString& Ext);  // Ext without its dot

// "*" only at the start, alone or as "*." before the part after the name's
// first "."; "?" one character, or any non-empty rest when last. "*" never
// matches a name that begins with ".". An empty mask or name matches nothing.
bool WildMatch(const ShortString& Mask, const ShortString& Name, bool IgnoreCase);

// ---------------------------------------------------------------------------
// A file read and written through one buffer that is a movable window on it.

enum TFileBufferOpenType : uint8_t { fmOpen, fmOpenCreate, fmOpenAppend, fmCreate };

using TFileBufferRec = char[65536];  // the largest buffer
using PFileBufferRec = char*;        // allocated with BufSize bytes only

class TFileBuffer {
 public:
  // No file is opened and nothing is allocated. A size outside 1..65536 is
  // taken as the nearest of them.
  explicit TFileBuffer(int32_t ABufSize);
  virtual ~TFileBuffer();

  TFileBuffer(const TFileBuffer&) = delete;
  TFileBuffer& operator=(const TFileBuffer&) = delete;

  int32_t RecordSize = 1;  // for the record methods; at least 1
  int32_t BufSize = 0;
  PFileBufferRec Buffer = nullptr;  // only while open
  int32_t BufCount = 0;  // valid bytes: file bytes BufStart .. BufStart + BufCount - 1
  int32_t BufStart = 0;  // file offset of Buffer[0]
  int32_t BufEnd = 0;    // BufStart + BufCount
  int32_t BufPos = 0;    // the current position is BufStart + BufPos
  TRecordFile F;
  bool IsEOF = false;  // the file's own position was at its end after the last window move
  bool Dirty = false;
  bool IsOpen = false;

  // Closes first when open. Mode becomes the default open mode.
  bool Open(const ShortString& FileName, int32_t RecSize, TFileBufferOpenType OpenType, uint8_t Mode);
  void Close();
  int32_t BytePos() const;
  int32_t RecordPos() const;
  void FillBuffer();
  char ReadChar();  // #0, and no move, when nothing is left
  void ReadBlock(void* Buf, int32_t Count);
  void ReadBlockCount(void* Buf, int32_t Count, int32_t& Done);  // at most BufSize bytes a call
  void ReadRecord(void* Buf);
  void WriteBlock(const void* Buf, int32_t Count);
  void WriteRecord(const void* Buf);
  void SeekByte(int32_t Pos);
  void SeekRecord(int32_t RecNo);
  bool EndOfFile() const;
  int32_t ByteSize();
  int32_t RecordCount();
  void Flush();

 private:
  void MoveWindow();  // to the current position, writing a dirty window back first
  void WriteWithin(const char* Buf, int32_t Count);  // Count <= BufSize
};
