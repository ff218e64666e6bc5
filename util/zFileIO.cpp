/*
 * Gives programs a Pascal-style file layer over POSIX calls: files of fixed-size records that are
 * opened, read, written and positioned through a bound name and handle, plus directory searches,
 * copying, renaming, whole-file saving and path-string helpers. The record calls do not return
 * failures; they keep one pending code instead. While a code is pending, most calls do nothing,
 * and IoResult hands the code over and clears it, so calls are followed by IoResult. ResetFile
 * takes its access from the global DefaultOpenMode, which the Retry wrappers and CopyFile set and
 * which then stays set. TFileBuffer keeps a byte window over a file opened with record size 1 and
 * writes the window back only when it has been changed.
 */
#include "util/zFileIO.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/RunTime.h"
#include "util/zStrings.h"

// The build asks for 64-bit file offsets: without them a 32-bit system cannot
// list a directory of a 64-bit file system, size a file past 2 GiB or seek there.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

// Only its low two bits are read, by ResetFile: 0 opens read-only, 1 write-only, 2 or 3
// read-write.
uint8_t DefaultOpenMode = 2;
// The code the last Retry wrapper ended with, already taken from the pending state.
int32_t LastIoResult = 0;

namespace {

// The pending code, and the system error behind it (0 for codes of our own).
int32_t g_ioCode = 0;
// Kept beside the code so RaisePending can raise the exception from the original errno.
int g_ioErrno = 0;

// While this holds, most calls below leave the file untouched and keep the first code instead of
// overwriting it.
bool Pending() { return g_ioCode != 0; }

// Codes set here: 2 for an unusable name or zero record size, 103 not open, 104 not open for
// input, 105 not open for output, 100 short read, 101 short write.
void SetCode(int32_t code) {
  g_ioCode = code;
  g_ioErrno = 0;
}

// The code is the one EInOutError::FromErrno assigns to err.
void SetErrno(int err) {
  g_ioCode = EInOutError::FromErrno(err).Code;
  g_ioErrno = err;
}

// A name with a NUL byte in it would reach the system as a shorter name.
bool SysName(const ShortString& s, std::string& out) {
  if (s.View().find('\0') != std::string_view::npos) return false;
  out = s.Str();
  return true;
}

// Refused unless open, and open for the access asked (1 read, 2 write).
bool Usable(const TRecordFile& F, int need) {
  // An earlier failure stays the one reported, and the file is not touched.
  if (Pending()) return false;
  if (F.Handle < 0) {
    SetCode(103);
    return false;
  }
  // need 0 asks only that the file be open. Access is 0 for read-only, 1 for write-only and 2 for
  // both, as OpenBound sets it.
  if (need == 1 && F.Access == 1) {
    SetCode(104);
    return false;
  }
  if (need == 2 && F.Access == 0) {
    SetCode(105);
    return false;
  }
  return true;
}

// A handle that is already open is closed first, so opening again neither leaks it nor keeps the
// old file. On any failure the handle stays -1, and the record size and access keep their old
// values.
void OpenBound(TRecordFile& F, uint16_t RecSize, int flags) {
  if (Pending()) return;
  if (F.Handle >= 0) {
    close(F.Handle);
    F.Handle = -1;
  }
  std::string path;
  if (RecSize == 0 || !SysName(F.Name, path)) {
    SetCode(2);
    return;
  }
  // O_CLOEXEC keeps the handle from passing into programs the process starts. The 0666 mode is
  // narrowed by the umask and matters only with O_CREAT.
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetErrno(errno);
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // a directory is no record file
    close(fd);
    SetErrno(EISDIR);
    return;
  }
  F.Handle = fd;
  F.RecSize = RecSize;
  int acc = flags & O_ACCMODE;
  F.Access = acc == O_RDONLY ? 0 : (acc == O_WRONLY ? 1 : 2);
}

}  // namespace

// A second call right after this one returns 0, since reading the code clears it.
int32_t IoResult() {
  int32_t code = g_ioCode;
  SetCode(0);
  return code;
}

// Only binds the name; nothing is opened or closed, so ResetFile or RewriteFile must follow.
void AssignFile(TRecordFile& F, const ShortString& Name) {
  F.Name = Name;
  F.Handle = -1;
  F.RecSize = 0;
  F.Access = 0;
}

void ResetFile(TRecordFile& F, uint16_t RecSize) {
  // CopyFile's 66 gives 66 & 3 = 2, so the file opens read-write.
  int mode = DefaultOpenMode & 3;
  OpenBound(F, RecSize, mode == 0 ? O_RDONLY : (mode == 1 ? O_WRONLY : O_RDWR));
}

// Always opens read-write, creating or emptying the file; DefaultOpenMode is not consulted.
void RewriteFile(TRecordFile& F, uint16_t RecSize) { OpenBound(F, RecSize, O_RDWR | O_CREAT | O_TRUNC); }

void CloseFile(TRecordFile& F) {
  if (F.Handle < 0) {
    if (!Pending()) SetCode(103);
    return;
  }
  int rc = close(F.Handle);
  // The handle is given up even when close fails, so a second CloseFile reports 103.
  F.Handle = -1;
  if (rc != 0 && !Pending()) SetErrno(errno);
}

void SeekFile(TRecordFile& F, int64_t RecNo) {
  if (!Usable(F, 0)) return;
  // Positions are in records: RecNo 3 with RecSize 128 seeks to byte 384.
  if (lseek(F.Handle, static_cast<off_t>(RecNo * F.RecSize), SEEK_SET) < 0) SetErrno(errno);
}

int64_t FilePosOf(TRecordFile& F) {
  if (!Usable(F, 0)) return 0;
  off_t pos = lseek(F.Handle, 0, SEEK_CUR);
  if (pos < 0) {
    SetErrno(errno);
    return 0;
  }
  // A position inside a record rounds down: byte 300 with RecSize 128 gives 2.
  return pos / F.RecSize;
}

int64_t FileSizeOf(TRecordFile& F) {
  if (!Usable(F, 0)) return 0;
  struct stat st {};
  if (fstat(F.Handle, &st) != 0) {
    SetErrno(errno);
    return 0;
  }
  // Trailing bytes short of a full record are not counted.
  return st.st_size / F.RecSize;
}

bool EofOf(TRecordFile& F) {
  // A refusal or failure reads as end of file. The comparison is in bytes, so a trailing partial
  // record is not yet at the end.
  if (!Usable(F, 0)) return true;
  off_t pos = lseek(F.Handle, 0, SEEK_CUR);
  struct stat st {};
  if (pos < 0 || fstat(F.Handle, &st) != 0) {
    SetErrno(errno);
    return true;
  }
  return pos >= st.st_size;
}

namespace {

// Moves Count records through Sys (one read or write call on a byte offset
// and length), again after interrupted calls. Bytes moved before an error
// are counted when Done is given; the error then comes with the next call.
// Without Done, fewer records than Count is ShortCode.
template <typename Sys>
void Transfer(TRecordFile& F, int need, int32_t Count, int32_t* Done, int32_t ShortCode, Sys sys) {
  // Zeroed first, so a refused call reports no records moved.
  if (Done) *Done = 0;
  if (!Usable(F, need)) return;
  // A non-positive count moves nothing and sets no code.
  if (Count <= 0) return;
  // Worked out in 64 bits, so Count times RecSize cannot overflow 32 bits.
  const int64_t want = int64_t(Count) * F.RecSize;
  int64_t moved = 0;
  while (moved < want) {
    ssize_t n = sys(moved, static_cast<size_t>(want - moved));
    // An interrupted call moved nothing and is simply issued again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (moved == 0 || !Done) {
        SetErrno(errno);
        return;
      }
      break;
    }
    // Zero bytes means end of file on a read, or no progress on a write; the loop stops with what
    // it has.
    if (n == 0) break;
    moved += n;
  }
  // Only whole records count: 300 bytes with RecSize 128 gives Done 2, and the last 44 bytes moved
  // go unreported.
  if (Done)
    *Done = static_cast<int32_t>(moved / F.RecSize);
  else if (moved < want)
    SetCode(ShortCode);
}

}  // namespace

// Count is in records of F.RecSize, so Buf must hold Count times RecSize bytes. The call is
// refused on write-only files, and a short read without Done is code 100.
void BlockRead(TRecordFile& F, void* Buf, int32_t Count, int32_t* Done) {
  Transfer(F, 1, Count, Done, 100, [&](int64_t at, size_t len) {
    return read(F.Handle, static_cast<char*>(Buf) + at, len);
  });
}

// Refused on read-only files; a short write without Done is code 101.
void BlockWrite(TRecordFile& F, const void* Buf, int32_t Count, int32_t* Done) {
  Transfer(F, 2, Count, Done, 101, [&](int64_t at, size_t len) {
    return write(F.Handle, static_cast<const char*>(Buf) + at, len);
  });
}

// Works on the name alone: the file need not be open, and an open handle is left as it is.
void EraseBound(TRecordFile& F) {
  if (Pending()) return;
  std::string path;
  if (!SysName(F.Name, path)) return SetCode(2);
  if (unlink(path.c_str()) != 0) SetErrno(errno);
}

void RenameBound(TRecordFile& F, const ShortString& NewName) {
  if (Pending()) return;
  std::string from, to;
  if (!SysName(F.Name, from) || !SysName(NewName, to)) return SetCode(2);
  if (rename(from.c_str(), to.c_str()) != 0) return SetErrno(errno);
  // The bound name changes only after the rename succeeded.
  F.Name = NewName;
}

void MakeDir(const ShortString& Path) {
  if (Pending()) return;
  std::string path;
  if (!SysName(Path, path)) return SetCode(2);
  if (mkdir(path.c_str(), 0777) != 0) SetErrno(errno);
}

void SetDir(const ShortString& Path) {
  if (Pending()) return;
  std::string path;
  if (!SysName(Path, path)) return SetCode(2);
  if (chdir(path.c_str()) != 0) SetErrno(errno);
}

// ---------------------------------------------------------------------------

namespace {

// Maps a stat to the search attributes. Every entry gets faArchive. A name starting with a single
// dot, such as ".profile", is hidden, while "." and ".." are not. Read-only reflects only the
// owner's write bit.
uint8_t AttrOfStat(std::string_view name, const struct stat& st) {
  uint8_t a = faArchive;
  if (S_ISDIR(st.st_mode)) a |= faDirectory;
  if (name.size() >= 2 && name[0] == '.' && name[1] != '.') a |= faHidden;
  if ((st.st_mode & S_IWUSR) == 0) a |= faReadOnly;
  if (S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))
    a |= faSysFile;
  return a;
}

// The search's own mask: "*" any run of characters, "?" exactly one.
bool MaskMatch(std::string_view mask, std::string_view name) {
  // Backtracks to the last "*" only: for mask "a*c" and name "abbc", the star first takes nothing,
  // then one and then two characters until "c" meets "c". Matching is case-sensitive, and an empty
  // name matches only a mask made of stars.
  size_t m = 0, n = 0;
  size_t starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n]) && mask[m] != '*') {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

constexpr int32_t kNoMoreFiles = 18;
constexpr int32_t kPathNotFound = 3;

}  // namespace

// Returns 0 or kPathNotFound and leaves the pending code alone. stat follows links, and Attr is 0
// on failure.
int32_t FileAttrOf(const ShortString& Name, uint8_t& Attr) {
  Attr = 0;
  std::string path;
  struct stat st {};
  if (!SysName(Name, path) || stat(path.c_str(), &st) != 0) return kPathNotFound;
  Attr = AttrOfStat(NamePart(Name).View(), st);
  return 0;
}

// Closes the directory of a search that was left before it ran out.
TSearchRec::~TSearchRec() { FindClose(*this); }

int32_t FindFirst(const ShortString& Mask, uint8_t Attr, TSearchRec& S) {
  FindClose(S);
  std::string mask;
  if (!SysName(Mask, mask)) return kPathNotFound;
  size_t slash = mask.rfind('/');
  S.DirPath = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
  S.Pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  S.Wanted = Attr;
  S.Dir = opendir(S.DirPath.empty() ? "." : S.DirPath.c_str());
  if (!S.Dir) return kPathNotFound;
  return FindNext(S);
}

int32_t FindNext(TSearchRec& S) {
  if (!S.Dir) return kNoMoreFiles;
  // An entry is skipped when it has any attribute outside Wanted plus read-only and archive. So
  // directories, hidden entries and special files appear only when asked for.
  const uint8_t allowed = S.Wanted | faReadOnly | faArchive;
  for (;;) {
    errno = 0;  // readdir tells the end from a failure only by errno
    dirent* d = readdir(S.Dir);
    if (!d) return errno == 0 ? kNoMoreFiles : EInOutError::FromErrno(errno).Code;
    std::string_view name(d->d_name);
    if (!MaskMatch(S.Pattern.View(), name)) continue;
    struct stat st {};
    // An entry that cannot be stat'ed, such as one removed since readdir listed it, is passed
    // over.
    if (stat((S.DirPath + d->d_name).c_str(), &st) != 0) continue;
    uint8_t a = AttrOfStat(name, st);
    if ((a & ~allowed) != 0) continue;
    S.Name = name;
    S.Attr = a;
    S.Size = st.st_size;
    return 0;
  }
}

void FindClose(TSearchRec& S) {
  if (S.Dir) closedir(S.Dir);
  S.Dir = nullptr;
}

// ---------------------------------------------------------------------------

namespace {

void RetryDelay(uint16_t Ms) {
  // Ms 1500 waits 1 s and 500000 µs; select with no descriptors is a plain wait.
  timeval tv{Ms / 1000, (Ms % 1000) * 1000};
  select(0, nullptr, nullptr, nullptr, &tv);
}

// Runs op up to 20 times while it ends in code 5, pausing 100 ms through RetryPause after each
// such try, the last one included. Any other code stops the loop at once, and the result is true
// only if the final code is 0.
template <typename Op>
bool Retry(Op op) {
  int tries = 0;
  LastIoResult = 5;
  while (tries < 20 && LastIoResult == 5) {
    op();
    LastIoResult = IoResult();
    ++tries;
    if (LastIoResult == 5) RetryPause(100);
  }
  return LastIoResult == 0;
}

}  // namespace

// A pointer, so the wait between tries can be replaced.
void (*RetryPause)(uint16_t Ms) = RetryDelay;

bool RetryReset(TRecordFile& F, uint16_t RecSize, uint8_t Mode) {
  // The mode stays set after the call and applies to later ResetFile calls.
  DefaultOpenMode = Mode;
  return Retry([&] { ResetFile(F, RecSize); });
}

bool RetryRewrite(TRecordFile& F, uint16_t RecSize, uint8_t Mode) {
  DefaultOpenMode = Mode;
  return Retry([&] { RewriteFile(F, RecSize); });
}

bool RetrySeek(TRecordFile& F, int32_t RecNo) {
  return Retry([&] { SeekFile(F, RecNo); });
}

bool RetryBlockRead(TRecordFile& F, void* Buf, int32_t Count, int32_t& Done) {
  return Retry([&] { BlockRead(F, Buf, Count, &Done); });
}

bool RetryBlockWrite(TRecordFile& F, const void* Buf, int32_t Count, int32_t& Done) {
  return Retry([&] { BlockWrite(F, Buf, Count, &Done); });
}

bool RetryReadRecord(TRecordFile& F, void* Buf) {
  // Without Done, a short read is code 100, which is not retried.
  return Retry([&] { BlockRead(F, Buf, 1); });
}

bool RetryWriteRecord(TRecordFile& F, const void* Buf) {
  return Retry([&] { BlockWrite(F, Buf, 1); });
}

// ---------------------------------------------------------------------------

namespace {

// Texts for the codes this file sets itself; any other code gets the generic text.
const char* IoErrorText(int32_t code) {
  switch (code) {
    case 100:
      return "Disk read error";
    case 101:
      return "Disk write error";
    case 103:
      return "File not open";
    case 104:
      return "File not open for input";
    case 105:
      return "File not open for output";
    default:
      return "I/O error";
  }
}

void CloseQuietly(TRecordFile& F) {
  if (F.Handle >= 0) CloseFile(F);
  // Any code is discarded, including one from this close.
  IoResult();
}

// The pending failure of the copy as the run-time's I/O error; neither file
// is left open behind it.
[[noreturn]] void RaisePending(TRecordFile& a, TRecordFile& b) {
  // Both values are read before IoResult clears them. A system error is raised through FromErrno;
  // an own code is raised with its text.
  const int32_t code = g_ioCode;
  const int err = g_ioErrno;
  IoResult();
  CloseQuietly(a);
  CloseQuietly(b);
  if (err != 0) throw EInOutError::FromErrno(err);
  throw EInOutError(code, IoErrorText(code));
}

// The same device and inode means one file, whatever the names.
bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool CopyFile(const ShortString& Source, const ShortString& Dest) {
  // 66 & 3 = 2, so the source opens read-write, and the global keeps this value afterwards.
  DefaultOpenMode = 66;
  TRecordFile src, dst;
  AssignFile(src, Source);
  // Record size 1 makes every count below a byte count.
  ResetFile(src, 1);
  if (IoResult() != 0) return false;

  // Creating Dest would empty Source when both are one file.
  std::string destPath;
  struct stat ss {}, ds {};
  // When Dest does not exist, its stat fails and the copy goes on.
  if (SysName(Dest, destPath) && fstat(src.Handle, &ss) == 0 && stat(destPath.c_str(), &ds) == 0 &&
      SameEntry(ss, ds)) {
    CloseQuietly(src);
    return false;
  }

  AssignFile(dst, Dest);
  RewriteFile(dst, 1);
  if (IoResult() != 0) {
    CloseQuietly(src);
    return false;
  }

  char block[4096];
  int32_t got = 0, put = 0;
  do {
    // With Done, reaching end of file gives got 0 instead of a code; only a failure before any
    // byte moved raises.
    BlockRead(src, block, sizeof block, &got);
    if (Pending()) RaisePending(src, dst);
    BlockWrite(dst, block, got, &put);
    if (Pending()) RaisePending(src, dst);
  } while (got != 0 && put == got);

  CloseFile(src);
  if (Pending()) RaisePending(src, dst);
  CloseFile(dst);
  if (Pending()) RaisePending(src, dst);
  // True unless the last write was short; at end of input both counts are 0.
  return put == got;
}

bool RenameOver(const ShortString& OldName, const ShortString& NewName) {
  // Removing NewName first loses it for nothing when OldName is missing, and
  // loses the file itself when both names are one entry.
  std::string from, to;
  struct stat os {}, ns {};
  // lstat compares the names themselves, not the files that links point at.
  const bool oldThere = SysName(OldName, from) && lstat(from.c_str(), &os) == 0;
  const bool oneEntry = oldThere && SysName(NewName, to) && lstat(to.c_str(), &ns) == 0 &&
                        SameEntry(os, ns) && os.st_nlink == 1;
  if (oldThere && !oneEntry) {
    TRecordFile target;
    AssignFile(target, NewName);
    EraseBound(target);
    IoResult();
  }
  TRecordFile f;
  AssignFile(f, OldName);
  RenameBound(f, NewName);
  return IoResult() == 0;
}

bool SaveFileReplacing(const std::string& Path, const std::function<std::string()>& MakeBytes,
                       std::string& Error) {
  const auto fail = [&Error](int err) {
    Error = std::strerror(err);
    return false;
  };
  std::string target = Path;
  struct stat st {};
  // A link that realpath cannot resolve keeps its own path.
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Through a link the file it points at is replaced, not the link.
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  mode_t mode = 0;
  bool exists = false;
  if (stat(target.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    // A device or pipe would be replaced by a plain file, not written to.
    if (!S_ISREG(st.st_mode)) {
      Error = "not a plain file";
      return false;
    }
    if (access(target.c_str(), W_OK) != 0) return fail(errno);
    // Keeps the permission bits of the file being replaced.
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail(errno);
  } else {
    // The umask can only be read by setting it, so it is set back at once; a umask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // The bytes are produced only after the target has passed every check.
  const std::string bytes = MakeBytes();
  const auto writeAll = [&bytes](int fd) {
    int err = 0;
    for (size_t done = 0; done < bytes.size() && err == 0;) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes is taken as no space, so the loop cannot spin.
      if (n <= 0) err = n < 0 ? errno : ENOSPC;
      else done += static_cast<size_t>(n);
    }
    return err;
  };
  // Written beside it and moved over it whole: a failure leaves the old file.
  std::string temp = target + ".XXXXXX";
  // mkstemp fills in the X's and creates the file with mode 0600, so the fchmod below gives it the
  // final mode.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (!exists) return fail(errno);
    // No room for a file beside it (a directory the process may not write,
    // say): the file itself is written. It is cut to the new length only
    // after the bytes are in, so a failure to open it leaves it whole.
    const int in = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (in < 0) return fail(errno);
    int err = writeAll(in);
    if (err == 0 && ftruncate(in, static_cast<off_t>(bytes.size())) != 0) err = errno;
    if (err == 0 && fsync(in) != 0) err = errno;
    if (close(in) != 0 && err == 0) err = errno;
    return err == 0 ? true : fail(err);
  }
  int err = writeAll(fd);
  if (err == 0 && fchmod(fd, mode) != 0) err = errno;
  // The data reaches the disk before the name is switched, so a crash leaves either the old or the
  // new contents.
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err == 0) return true;
  // Only a temporary that was not renamed is left to remove.
  unlink(temp.c_str());
  return fail(err);
}

// Creates each missing level in turn: "a/b/c" becomes "a/b/c/" and builds "a/", then "a/b/", then
// "a/b/c/". Pos, Copy and Delete count from 1. It stops at the first failure, and levels already
// made remain.
bool MakeDirPath(const ShortString& Path) {
  ShortString s = PathSlash(Path);
  if (DirExists(s)) return true;
  ShortString built;
  for (int p = Pos("/", s); p > 0; p = Pos("/", s)) {
    built += Copy(s, 1, p);
    Delete(s, 1, p);
    if (!DirExists(built)) {
      MakeDir(built);
      if (IoResult() != 0) return false;
    }
  }
  return true;
}

// Dir must end with '/', since names are appended to it. Only entries with no attribute beyond
// faArchive are erased, so directories, hidden and special entries stay. Keep is compared without
// regard to case, and failed erasures are ignored.
void DeleteFilesExcept(const ShortString& Dir, const ShortString& Keep) {
  const ShortString keep = UpperStr(Keep);
  TSearchRec s;
  for (int32_t rc = FindFirst(Dir + "*", faArchive, s); rc == 0; rc = FindNext(s))
    if (UpperStr(s.Name) != keep) EraseFile(Dir + s.Name);
  FindClose(s);
}

bool ChangeDir(const ShortString& Path) {
  ShortString p = Path;
  while (!p.Empty() && p[p.Length()] == '/') p.SetLength(p.Length() - 1);
  // Trailing slashes become one: "a//" gives "a/", and "/" stays "/".
  SetDir(p + '/');
  return IoResult() == 0;
}

bool EraseFile(const ShortString& Name) {
  TRecordFile f;
  AssignFile(f, Name);
  EraseBound(f);
  return IoResult() == 0;
}

bool PlainFileExists(const ShortString& Name) {
  uint8_t attr = 0;
  // Anything that is not a directory counts, devices and pipes included.
  return FileAttrOf(Name, attr) == 0 && (attr & faDirectory) == 0;
}

int OpenPlainFileForReading(const std::string& Name) {
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO from blocking the open until a writer appears. The file must prove
    // regular before the flag is cleared.
    fd = open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller owns the returned descriptor; the result is -1 on any failure.
  return fd;
}

bool DirExists(const ShortString& Path) {
  if (Path.Empty()) return false;
  ShortString p = Path;
  while (!p.Empty() && p[p.Length()] == '/') p.SetLength(p.Length() - 1);
  uint8_t attr = 0;
  // "/." fails on a plain file and succeeds through a link to a directory; "/" is stripped to ""
  // and then checked as "/.".
  FileAttrOf(p + "/.", attr);
  return (attr & faDirectory) != 0;
}

// Returns the given path joined with the first entry, in directory order, whose name equals
// NamePart ignoring case. Name comes back unchanged when no entry matches.
ShortString RealCaseName(const ShortString& Name) {
  const ShortString path = PathPart(Name);
  const ShortString want = UpperStr(NamePart(Name));
  ShortString result = Name;
  TSearchRec s;
  for (int32_t rc = FindFirst(path + "*", faAnyFile, s); rc == 0; rc = FindNext(s)) {
    if (UpperStr(s.Name) == want) {
      result = path + s.Name;
      break;
    }
  }
  FindClose(s);
  return result;
}

int64_t SizeOfFile(const ShortString& Name) {
  TSearchRec s;
  // Name is a search mask, so a wildcard gives the size of the first match; a missing file gives
  // 0, like an empty one.
  int64_t size = FindFirst(Name, faAnyFile, s) == 0 ? s.Size : 0;
  FindClose(s);
  return size;
}

int32_t CountFiles(const ShortString& Dir) {
  int32_t count = 0;
  TSearchRec s;
  for (int32_t rc = FindFirst(Dir + "*", faAnyFile, s); rc == 0; rc = FindNext(s))
    if ((s.Attr & faDirectory) == 0) ++count;
  FindClose(s);
  return count;
}

// ---------------------------------------------------------------------------

namespace {

// The position of the last character of S that Is accepts; 0 when none does.
template <typename Pred>
int LastWhere(const ShortString& S, Pred Is) {
  // Positions count from 1, as ShortString indexing does.
  for (int i = S.Length(); i >= 1; --i)
    if (Is(S[i])) return i;
  return 0;
}

// A backslash counts for LastWhere, but PathPart still needs a '/' somewhere in the name.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsDot(char c) { return c == '.'; }

}  // namespace

ShortString PathSlash(const ShortString& S) {
  // An empty string gives "/".
  if (!S.Empty() && S[S.Length()] == '/') return S;
  return S + '/';
}

// "/a/b/" and "/a/b" both give "/a/"; "a" gives "/".
ShortString ParentDir(const ShortString& Path) {
  ShortString s = Path;
  if (!s.Empty() && s[s.Length()] == '/') s.SetLength(s.Length() - 1);
  while (!s.Empty() && s[s.Length()] != '/') s.SetLength(s.Length() - 1);
  return PathSlash(s);
}

ShortString PathPart(const ShortString& Name) {
  // "a\b" has no '/', so its path part is empty while NamePart gives "b".
  if (Pos("/", Name) == 0) return ShortString();
  return Copy(Name, 1, LastWhere(Name, IsSeparator));
}

ShortString NamePart(const ShortString& Name) {
  return Copy(Name, LastWhere(Name, IsSeparator) + 1, ShortString::kMax);
}

// The last dot in the whole string is taken, including a dot in a directory name.
ShortString StripExt(const ShortString& Name) {
  int dot = LastWhere(Name, IsDot);
  return dot == 0 ? Name : Copy(Name, 1, dot - 1);
}

ShortString ExtPart(const ShortString& Name) {
  int dot = LastWhere(Name, IsDot);
  return dot == 0 ? ShortString() : Copy(Name, dot + 1, ShortString::kMax);
}

ShortString ChangeExt(const ShortString& Name, const ShortString& Ext) {
  int dot = LastWhere(Name, IsDot);
  // "a.txt" with "bak" gives "a.bak", and so does "a" with "bak"; Ext carries no dot.
  return dot == 0 ? Name + '.' + Ext : Copy(Name, 1, dot) + Ext;
}

// Matches in the DOS manner and only on a non-empty name. A "*" must end the mask or be followed
// by "."; "*." skips the name past its next dot. A "?" that ends the mask accepts any rest, and a
// literal that ends it needs the name to end too.
bool WildMatch(const ShortString& Mask, const ShortString& Name, bool IgnoreCase) {
  if (Name.Empty()) return false;
  if (IgnoreCase) return WildMatch(UpperStr(Mask), UpperStr(Name), false);
  // Every rule hands on a rest of both strings, so the recursion is a walk.
  const std::string_view m = Mask.View(), n = Name.View();
  size_t i = 0, j = 0;
  for (;;) {
    if (j >= n.size() || i >= m.size()) return false;
    const char c = m[i];
    if (c == '*') {
      // A "*" cannot start at a dot, so "*.txt" fails on ".txt".
      if (n[j] == '.') return false;
      if (i + 1 == m.size()) return true;
      if (m[i + 1] != '.') return false;
      i += 2;
      size_t dot = n.find('.', j);
      // Only the first dot is skipped, so "*.txt" on "a.b.txt" compares "txt" with "b.txt" and
      // fails. With no dot the name is not advanced, so "*.*" accepts "readme".
      if (dot != std::string_view::npos) j = dot + 1;
    } else if (c == '?') {
      if (i + 1 == m.size()) return true;
      ++i;
      ++j;
    } else {
      if (n[j] != c) return false;
      if (i + 1 == m.size()) return j + 1 == n.size();
      ++i;
      ++j;
    }
  }
}

// ---------------------------------------------------------------------------

TFileBuffer::TFileBuffer(int32_t ABufSize) : BufSize(std::clamp<int32_t>(ABufSize, 1, sizeof(TFileBufferRec))) {}

// Writes back a changed window before the file is closed.
TFileBuffer::~TFileBuffer() { Close(); }

// The file is opened with record size 1, so every position and count below is in bytes; RecordSize
// applies only to the record calls. fmOpenCreate and fmOpenAppend create the file only when
// opening failed and no plain file is there; fmCreate empties it. Append starts at the end, so the
// first window is empty.
bool TFileBuffer::Open(const ShortString& FileName, int32_t RecSize, TFileBufferOpenType OpenType, uint8_t Mode) {
  RecordSize = std::max<int32_t>(RecSize, 1);
  if (IsOpen) Close();
  AssignFile(F, FileName);
  switch (OpenType) {
    case fmOpen:
      if (!RetryReset(F, 1, Mode)) return false;
      break;
    case fmOpenCreate:
    case fmOpenAppend:
      if (!RetryReset(F, 1, Mode)) {
        if (PlainFileExists(FileName)) return false;  // there, but it cannot be opened
        if (!RetryRewrite(F, 1, Mode)) return false;
      }
      break;
    case fmCreate:
      if (!RetryRewrite(F, 1, Mode)) return false;
      break;
  }
  // The size in bytes is narrowed to 32 bits for the seek.
  if (OpenType == fmOpenAppend) RetrySeek(F, static_cast<int32_t>(FileSizeOf(F)));
  Buffer = new char[BufSize];
  FillBuffer();
  Dirty = false;
  IsOpen = true;
  return true;
}

// Buffer is freed even when the file is not open, so a second Close only resets the fields.
void TFileBuffer::Close() {
  if (IsOpen) {
    if (Dirty) Flush();
    CloseFile(F);
  }
  delete[] Buffer;
  Buffer = nullptr;
  IsOpen = false;
}

// The file offset of the cursor. The window covers bytes BufStart up to BufEnd, mirrored in Buffer
// from 0 up to BufCount.
int32_t TFileBuffer::BytePos() const { return BufStart + BufPos; }

int32_t TFileBuffer::RecordPos() const { return BytePos() / RecordSize; }

void TFileBuffer::FillBuffer() {
  if (!Buffer) return;
  // The current file position becomes BufStart, and up to BufSize bytes load from there with the
  // cursor at their start.
  const int64_t p = FilePosOf(F);
  int32_t got = 0;
  // A file open for writing only cannot be read: its window starts empty, so
  // the writes still land where they belong.
  if (F.Access != 1) BlockRead(F, Buffer, BufSize, &got);
  BufCount = got;
  BufStart = static_cast<int32_t>(p);
  BufEnd = BufStart + BufCount;
  BufPos = 0;
  // Taken after the read, so IsEOF says whether the window reaches the end of the file.
  IsEOF = EofOf(F);
}

// Writes back the whole window at BufStart, bytes that were only read included, and leaves the
// file position at BufEnd. Dirty is cleared even when the write failed.
void TFileBuffer::Flush() {
  if (!Buffer) return;
  SeekFile(F, BufStart);
  BlockWrite(F, Buffer, BufCount);
  Dirty = false;
}

void TFileBuffer::MoveWindow() {
  if (Dirty) Flush();
  // The new window starts at the cursor: BufStart 4096 with BufPos 4096 refills from byte 8192.
  SeekFile(F, int64_t(BufStart) + BufPos);
  FillBuffer();
}

char TFileBuffer::ReadChar() {
  if (!Buffer) return '\0';
  if (BufPos >= BufCount) MoveWindow();
  // '\0' means no byte is left, but a NUL in the file returns the same value; EndOfFile tells them
  // apart.
  if (BufPos >= BufCount) return '\0';
  return Buffer[BufPos++];
}

void TFileBuffer::ReadBlock(void* Buf, int32_t Count) {
  int32_t done = 0;
  ReadBlockCount(Buf, Count, done);
}

void TFileBuffer::ReadBlockCount(void* Buf, int32_t Count, int32_t& Done) {
  Done = 0;
  if (!Buffer) return;
  Count = std::max<int32_t>(Count, 0);
  // A request that reaches the window's end, exactly included, moves the window to the cursor, so
  // one call hands over at most BufSize bytes, fewer at end of file. With BufSize 4096, BufPos
  // 4000 and Count 200, the window refills from BufStart+4000 and up to 200 bytes are copied.
  if (int64_t(BufPos) + Count >= BufCount) {
    Count = std::min(Count, BufSize);
    MoveWindow();
    Count = std::min(Count, BufCount);
  }
  if (Count > 0) std::memcpy(Buf, Buffer + BufPos, static_cast<size_t>(Count));
  BufPos += Count;
  Done = Count;
}

void TFileBuffer::ReadRecord(void* Buf) { ReadBlock(Buf, RecordSize); }

void TFileBuffer::WriteRecord(const void* Buf) { WriteBlock(Buf, RecordSize); }

void TFileBuffer::WriteBlock(const void* Buf, int32_t Count) {
  if (!Buffer || Count < 0) return;
  // A block larger than the buffer goes through it a buffer at a time.
  const char* p = static_cast<const char*>(Buf);
  // With BufSize 4096, a Count of 10000 goes as 4096, 4096 and 1808.
  while (Count > BufSize) {
    WriteWithin(p, BufSize);
    p += BufSize;
    Count -= BufSize;
  }
  WriteWithin(p, Count);
}

void TFileBuffer::WriteWithin(const char* Buf, int32_t Count) {
  // Count never exceeds BufSize here, so whatever spills over the window fits in a fresh one.
  if (int64_t(BufPos) + Count <= BufSize) {
    if (Count > 0) std::memcpy(Buffer + BufPos, Buf, static_cast<size_t>(Count));
    BufPos += Count;
  } else {
    // With BufSize 4096, BufPos 4000 and Count 200, 96 bytes fill the window and it is written.
    // The other 104 start the next window at BufStart + 4096 with BufPos 104. That window holds
    // only the written bytes; file bytes after them are not read in.
    const int32_t part = BufSize - BufPos;
    if (part > 0) std::memcpy(Buffer + BufPos, Buf, static_cast<size_t>(part));
    BufCount = BufSize;
    Flush();
    std::memcpy(Buffer, Buf + part, static_cast<size_t>(Count - part));
    // Where the full window ended, also when its write failed and left no position.
    BufStart += BufSize;
    BufPos = Count - part;
    BufEnd = BufStart + BufPos;
    IsEOF = EofOf(F);
    BufCount = BufPos;
  }
  // Writing past the last valid byte extends the window.
  if (BufPos > BufCount) BufCount = BufPos;
  BufEnd = BufStart + BufCount;
  Dirty = true;
}

void TFileBuffer::SeekByte(int32_t Pos) {
  if (!Buffer) return;
  // Inside the window only the cursor moves. A Pos equal to BufEnd lies outside and causes a
  // refill.
  if (BufStart <= Pos && Pos < BufEnd) {
    BufPos = Pos - BufStart;
    return;
  }
  if (Dirty) Flush();
  SeekFile(F, Pos);
  FillBuffer();
}

// Computed in 64 bits, then narrowed to 32.
void TFileBuffer::SeekRecord(int32_t RecNo) { SeekByte(static_cast<int32_t>(int64_t(RecNo) * RecordSize)); }

// True only when the cursor has passed the window and the last fill reached the end of the file.
bool TFileBuffer::EndOfFile() const { return int64_t(BufStart) + BufPos >= BufEnd && IsEOF; }

int32_t TFileBuffer::ByteSize() {
  if (!Buffer) return 0;
  // Pending writes are flushed first so that they count in the size.
  if (Dirty) Flush();
  return static_cast<int32_t>(FileSizeOf(F));
}

int32_t TFileBuffer::RecordCount() { return ByteSize() / RecordSize; }
