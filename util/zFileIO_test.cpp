/*
 * Tests the file routines by what they do to real files. The name routines and the wildcard match
 * are checked as tables of input and expected output. The record files and their retrying wrappers
 * count pauses instead of waiting them. Copying, renaming, existence queries, the directory
 * search, whole-file saving and the buffered file are checked the same way. Each fixture test
 * works in a fresh directory under /tmp that SetUp makes and TearDown removes, and TearDown also
 * puts back the global open mode and pause hook and clears any pending code. Tests that need
 * resource limits or an unprivileged user run their body in a forked child and read its exit code.
 */
#include "util/zFileIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "util/RunTime.h"

namespace {

// Runs check on each row of a fixed array in order and tags any failure with the row's index. N is
// deduced from the array, so a row added to a table is checked with no other change.
template <typename Row, size_t N, typename F>
void ForEachRow(const Row (&rows)[N], F check) {
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    check(rows[i]);
  }
}

// The stream is a temporary, so it is flushed and closed before the call returns; failures are not
// reported.
void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

std::string ReadFile(const std::string& path) {
  // Opened in binary, so every byte comes back as it is on disk.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Pauses the retry wrappers asked for. SetUp zeroes it and installs CountPause, so tests can check
// the number of refused tries without waiting.
int g_pauses = 0;
// The real pause, set only for CountAndWait in the test whose pauses must really pass.
void (*g_realPause)(uint16_t) = nullptr;
void CountPause(uint16_t) { ++g_pauses; }
void CountAndWait(uint16_t ms) {
  ++g_pauses;
  g_realPause(ms);
}

// Runs body in a child, so limits it sets stay there; its result is the
// child's exit code.
int RunInChild(const std::function<int()>& body) {
  // The child ends with _exit, so the parent's test framework state and destructors never run a
  // second time there; only the low 8 bits of body's result reach the parent.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that did not exit normally, for example one killed by a signal, gives -1, which lies
  // outside the 0..255 of an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As RunInChild, in a child that has given up the right to pass over
// permission bits (root becomes "nobody").
int RunUnprivileged(const std::function<int()>& body) {
  return RunInChild([&] {
    // The group is dropped before the user, because once setuid has run the process may no longer
    // change its group. The value 250 marks a failed drop and is distinct from the bodies' own
    // results. A process not running as root runs body unchanged.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 250;
    return body();
  });
}

class FileIO : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place and creates the directory with mode 0700, which is why
    // tests with an unprivileged child open it up first.
    char pattern[] = "/tmp/zfileio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Takes any code an earlier test left pending, so the first record-file operation here is not
    // silently skipped.
    IoResult();
    // The default open mode and the pause hook are process-wide, so they are saved here and
    // TearDown puts them back whatever the test set.
    savedMode_ = DefaultOpenMode;
    savedPause_ = RetryPause;
    RetryPause = CountPause;
    g_pauses = 0;
  }
  void TearDown() override {
    RetryPause = savedPause_;
    DefaultOpenMode = savedMode_;
    IoResult();
    std::error_code ec;
    // Directories a test made read-only are made writable again first, because remove_all cannot
    // empty them otherwise. Links are skipped so chmod never reaches outside the test directory.
    // Errors are swallowed so that cleanup cannot fail a test.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
      if (e.is_directory() && !e.is_symlink()) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir_, ec);
  }
  // P("") gives the test directory with a trailing "/".
  std::string P(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  uint8_t savedMode_ = 0;
  void (*savedPause_)(uint16_t) = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Names.

TEST(FileNames, Routines) {
  using Fn = ShortString (*)(const ShortString&);
  // A 255-character name comes back without an added slash. ParentDir of a bare name, of the root
  // or of an empty string is "/". StripExt cuts at the last dot even when it lies in a directory,
  // so "/opt/app.d/prog" gives "/opt/app".
  const struct {
    Fn fn;
    const char* name;
    std::string in, want;
  } rows[] = {
      {PathSlash, "PathSlash", "", "/"},
      {PathSlash, "PathSlash", "a/", "a/"},
      {PathSlash, "PathSlash", "a", "a/"},
      {PathSlash, "PathSlash", std::string(255, 'x'), std::string(255, 'x')},
      {ParentDir, "ParentDir", "/usr/lib/", "/usr/"},
      {ParentDir, "ParentDir", "/usr/lib", "/usr/"},
      {ParentDir, "ParentDir", "abc", "/"},
      {ParentDir, "ParentDir", "/", "/"},
      {ParentDir, "ParentDir", "", "/"},
      {PathPart, "PathPart", "a/b/c.txt", "a/b/"},
      {PathPart, "PathPart", "a\\b\\c", ""},
      {PathPart, "PathPart", "a/b\\c", "a/b\\"},
      {PathPart, "PathPart", "name", ""},
      {NamePart, "NamePart", "a/b.txt", "b.txt"},
      {NamePart, "NamePart", "a\\b", "b"},
      {NamePart, "NamePart", "plain", "plain"},
      {NamePart, "NamePart", "dir/", ""},
      {StripExt, "StripExt", "a.b.c", "a.b"},
      {StripExt, "StripExt", "d.x/f", "d"},
      {StripExt, "StripExt", "none", "none"},
      {StripExt, "StripExt", "/opt/app.d/prog", "/opt/app"},
      {ExtPart, "ExtPart", "a.tar.gz", "gz"},
      {ExtPart, "ExtPart", "a.", ""},
      {ExtPart, "ExtPart", "none", ""},
  };
  ForEachRow(rows, [](const auto& r) {
    // Names the function and its input, so a failure shows more than the row index.
    SCOPED_TRACE(std::string(r.name) + "('" + r.in + "')");
    EXPECT_EQ(r.fn(r.in).Str(), r.want);
  });
}

TEST(FileNames, ChangeExt) {
  // The extension goes at the last dot wherever it lies and drops what follows it, so "dir.d/file"
  // becomes "dir.x". A trailing dot is reused, not doubled.
  const struct {
    const char *name, *ext, *want;
  } rows[] = {
      {"a.txt", "bak", "a.bak"}, {"a", "bak", "a.bak"}, {"dir.d/file", "x", "dir.x"}, {"a.", "txt", "a.txt"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(ChangeExt(r.name, r.ext).Str(), r.want); });
}

TEST(FileNames, WildMatch) {
  // "a?" matches "abcd" because a final "?" takes any non-empty rest, but it does not match "a".
  // For "*.txt" against "a.b.txt", "txt" is compared with "b.txt", the part after the first dot,
  // and fails. "a*" and "*b" fail because "*" counts only at the start.
  const struct {
    const char *mask, *name;
    bool ignoreCase, want;
  } rows[] = {
      {"*", ".profile", false, false},    {"*", "readme", false, true},
      {"*.txt", "readme.txt", false, true}, {"*.txt", "txt", false, true},
      {"*.txt", "a.b.txt", false, false}, {"*.txt", "readme.TXT", false, false},
      {"*.TXT", "readme.txt", true, true}, {"a?", "abcd", false, true},
      {"a?", "a", false, false},          {"?b", "xb", false, true},
      {"a*", "a", false, false},          {"", "a", false, false},
      {"a", "", false, false},            {"", "", false, false},
      {"AB", "ab", true, true},           {"AB", "ab", false, false},
      {"abc", "abcd", false, false},      {"abcd", "abc", false, false},
      {"abc", "abc", false, true},        {"*b", "ab", false, false},
      {"*.", "a.b", false, false},        {"*.*", "a.b", false, true},
  };
  ForEachRow(rows, [](const auto& r) {
    SCOPED_TRACE(std::string("'") + r.mask + "' '" + r.name + "'");
    EXPECT_EQ(WildMatch(r.mask, r.name, r.ignoreCase), r.want);
  });
}

// ---------------------------------------------------------------------------
// The record files and the retries.

TEST_F(FileIO, ResetRefusedEveryTimeIsTriedTwentyTimes) {
  // A directory is refused as access denied, to root as well.
  TRecordFile f;
  // Mode 2 asks for reading and writing, which a directory refuses as access denied. So every one
  // of the 20 tries is refused and followed by a pause, and the mode stays the default afterwards.
  AssignFile(f, P(""));
  EXPECT_FALSE(RetryReset(f, 1, 2));
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_EQ(g_pauses, 20);
  EXPECT_EQ(f.Handle, -1);
  EXPECT_EQ(DefaultOpenMode, 2);
}

TEST_F(FileIO, ResetMissingOrRecordSizeZeroFailsAtOnce) {
  WriteFile(P("there"), "x");
  const struct {
    std::string name;
    uint16_t recSize;
  } rows[] = {{P("missing"), 1}, {P("there"), 0}, {std::string("there\0x", 7), 1}, {"", 1}};
  ForEachRow(rows, [](const auto& r) {
    // Zeroed for each row, because the rows share one fixture.
    g_pauses = 0;
    TRecordFile f;
    AssignFile(f, r.name);
    EXPECT_FALSE(RetryReset(f, r.recSize, 0));
    EXPECT_EQ(LastIoResult, 2);
    EXPECT_EQ(g_pauses, 0);
  });
}

TEST_F(FileIO, APathThroughAPlainFileIsTheSystemsOwnCode) {
  WriteFile(P("file"), "x");
  TRecordFile f;
  AssignFile(f, P("file/sub"));
  EXPECT_FALSE(RetryReset(f, 1, 0));
  // Opening below a regular file gives ENOTDIR, which passes through as the system's number. It is
  // not access denied, so neither call pauses.
  EXPECT_EQ(LastIoResult, ENOTDIR);  // not "the name is too long"
  AssignFile(f, P("file/sub"));
  EXPECT_FALSE(RetryRewrite(f, 1, 2));
  EXPECT_EQ(LastIoResult, ENOTDIR);
  EXPECT_EQ(g_pauses, 0);
}

TEST_F(FileIO, RetryRewriteInADirectoryWithoutWritePermission) {
  // The one test that waits the real pauses (about two seconds).
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  // No write bit, so creating a file inside is refused as access denied to the child, and
  // RetryRewrite keeps trying.
  ASSERT_EQ(mkdir(P("ro").c_str(), 0555), 0);
  const std::string name = P("ro/new");
  int rc = RunUnprivileged([&] {
    g_pauses = 0;
    g_realPause = savedPause_;
    RetryPause = CountAndWait;
    TRecordFile f;
    AssignFile(f, name);
    bool ok = RetryRewrite(f, 1, 2);
    // The exit code carries the outcome: 100 for an unexpected success, 200 for any other code,
    // and otherwise the pause count, which must be 20.
    return ok ? 100 : (LastIoResult == 5 ? g_pauses : 200);
  });
  EXPECT_EQ(rc, 20);
  EXPECT_FALSE(PlainFileExists(name));
}

// Only a regular file opens; a named pipe is refused at once, not waited on.
TEST_F(FileIO, OpenPlainFileForReadingTakesRegularFilesOnly) {
  WriteFile(P("plain"), "abc");
  const int fd = OpenPlainFileForReading(P("plain"));
  ASSERT_GE(fd, 0);
  // Reads must block even though the pipe check does not wait, and the descriptor must not be
  // inherited across exec.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads must block as usual";
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  char buf[4] = {};
  EXPECT_EQ(read(fd, buf, sizeof buf), 3);
  close(fd);
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  // A named pipe, a directory, a character device and a missing name are each refused. The pipe
  // has no writer, so a plain blocking open of it would hang here.
  for (const std::string& name : {P("fifo"), dir_, std::string("/dev/null"), P("missing")})
    EXPECT_EQ(OpenPlainFileForReading(name), -1) << name;
}

TEST_F(FileIO, RecordReadsAndWrites) {
  TRecordFile f;
  AssignFile(f, P("rec"));
  // Record size 4: every count and position below is in 4-byte records, so 3 records are the 12
  // bytes "aaaabbbbcccc".
  ASSERT_TRUE(RetryRewrite(f, 4, 0));
  EXPECT_EQ(f.Access, 2);  // a create reads and writes whatever the mode
  int32_t done = -1;
  EXPECT_TRUE(RetryBlockWrite(f, "aaaabbbbcccc", 3, done));
  EXPECT_EQ(done, 3);
  EXPECT_TRUE(RetryWriteRecord(f, "dddd"));
  EXPECT_EQ(FileSizeOf(f), 4);
  EXPECT_TRUE(RetrySeek(f, 1));
  char buf[16] = {};
  EXPECT_TRUE(RetryReadRecord(f, buf));
  EXPECT_EQ(std::string(buf, 4), "bbbb");
  // After the seek to record 1 and one record read, the position is 2, so only records 2 and 3 of
  // the 4 asked for remain. Because Done is given, the short read is not an error.
  EXPECT_TRUE(RetryBlockRead(f, buf, 4, done));
  EXPECT_EQ(done, 2);  // what is left
  EXPECT_EQ(std::string(buf, 8), "ccccdddd");
  EXPECT_TRUE(EofOf(f));
  // Without a Done count, reading a record at the end is code 100. The wrapper reports it in
  // LastIoResult and does not pause.
  EXPECT_FALSE(RetryReadRecord(f, buf));
  EXPECT_EQ(LastIoResult, 100);
  EXPECT_EQ(g_pauses, 0);
  CloseFile(f);
  // The failed read's code was not left pending, so the close runs and succeeds.
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(P("rec")), "aaaabbbbccccdddd");
}

TEST_F(FileIO, PendingCodeStopsOperationsUntilTaken) {
  WriteFile(P("f"), "hello");
  TRecordFile f;
  AssignFile(f, P("f"));
  // Mode 0 opens read only, so the write that follows is refused with 105.
  ASSERT_TRUE(RetryReset(f, 1, 0));
  EXPECT_FALSE(RetryWriteRecord(f, "x"));
  EXPECT_EQ(LastIoResult, 105);

  BlockWrite(f, "x", 1);  // 105 again, now left pending
  // Because 105 is pending, the position is still 0 after IoResult takes the code, and EofOf
  // reports True only until then.
  SeekFile(f, 3);         // does nothing while it is
  EXPECT_TRUE(EofOf(f));
  EXPECT_EQ(IoResult(), 105);
  EXPECT_EQ(FilePosOf(f), 0);
  EXPECT_FALSE(EofOf(f));

  BlockWrite(f, "x", 1);
  const int fd = f.Handle;
  CloseFile(f);  // the descriptor goes all the same
  EXPECT_EQ(f.Handle, -1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  // The write's code survives the close and is taken once; a second IoResult finds nothing.
  EXPECT_EQ(IoResult(), 105);
  EXPECT_EQ(IoResult(), 0);

  CloseFile(f);
  // Closing a file that is already closed gives 103.
  EXPECT_EQ(IoResult(), 103);
  AssignFile(f, P("f"));
  // Mode 1 opens write only, so reading gives 104 and the file keeps its bytes.
  DefaultOpenMode = 1;
  ResetFile(f, 1);
  char c;
  BlockRead(f, &c, 1);
  EXPECT_EQ(IoResult(), 104);
  CloseFile(f);
  EXPECT_EQ(ReadFile(P("f")), "hello");
}

TEST_F(FileIO, CopyFile) {
  std::string big;
  // 10000 bytes are two full 4 KiB blocks and a partial third. The 4096-byte row is exactly one
  // block, and the empty row is none.
  for (int i = 0; i < 10000; ++i) big += char('a' + i % 26);
  const struct {
    std::string data;
  } rows[] = {{""}, {"x"}, {std::string(4096, 'q')}, {big}};
  ForEachRow(rows, [&](const auto& r) {
    WriteFile(P("src"), r.data);
    // Longer than some sources, so a copy that did not truncate would leave old bytes at the end.
    WriteFile(P("dst"), "old contents that are longer than some sources");
    // Starting at 0 shows that CopyFile itself set 66.
    DefaultOpenMode = 0;
    EXPECT_TRUE(CopyFile(P("src"), P("dst")));
    EXPECT_EQ(ReadFile(P("dst")), r.data);
    EXPECT_EQ(DefaultOpenMode, 66);
  });
  EXPECT_FALSE(CopyFile(P("missing"), P("dst2")));
  EXPECT_FALSE(PlainFileExists(P("dst2")));
  // A destination in a missing directory cannot be created.
  EXPECT_FALSE(CopyFile(P("src"), P("nodir/dst")));
  // Dest is Source itself, under another spelling: left whole.
  EXPECT_FALSE(CopyFile(P("src"), dir_ + "/./src"));
  // The source still holds the last row's data, so the refused self-copy truncated nothing.
  EXPECT_EQ(ReadFile(P("src")), big);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileIO, CopyFileLeavesAPlainOpenAskingForReadAndWrite) {
  WriteFile(P("src"), "abc");
  ASSERT_TRUE(CopyFile(P("src"), P("dst")));
  TRecordFile f;
  AssignFile(f, P("dst"));
  // CopyFile left the default mode at 66, whose two low bits are 2, so this plain open reads and
  // writes.
  ResetFile(f, 1);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(f.Access, 2);
  CloseFile(f);
}

TEST_F(FileIO, CopyFileRaisesOnFailedWriteAndRead) {
  WriteFile(P("src"), "some bytes");
  try {
    // Writing to /dev/full fails with no space left, which CopyFile raises with code 101.
    CopyFile(P("src"), "/dev/full");
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code, 101);
  }
  // A process's own memory cannot be read at address 0.
  try {
    CopyFile("/proc/self/mem", P("mem"));
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code, 101);
  }
  // A raised copy leaves no code pending.
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(FileIO, CopyFileOfASourceTheProcessMayNotWrite) {
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  WriteFile(P("src"), "read only");
  ASSERT_EQ(chmod(P("src").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(P("rw").c_str(), 0777), 0);
  const std::string src = P("src"), dst = P("rw/dst");
  // The source is opened for reading and writing, so a source the child may only read does not
  // open, and the destination is never made.
  EXPECT_EQ(RunUnprivileged([&] { return CopyFile(src, dst) ? 1 : 0; }), 0);
  EXPECT_FALSE(PlainFileExists(dst));
}

TEST_F(FileIO, RenameOver) {
  WriteFile(P("old"), "new data");
  WriteFile(P("target"), "replaced");
  EXPECT_TRUE(RenameOver(P("old"), P("target")));
  EXPECT_FALSE(PlainFileExists(P("old")));
  EXPECT_EQ(ReadFile(P("target")), "new data");

  // A missing old name leaves the target alone.
  EXPECT_FALSE(RenameOver(P("old"), P("target")));
  EXPECT_EQ(ReadFile(P("target")), "new data");

  // One entry under two spellings keeps its data.
  EXPECT_TRUE(RenameOver(P("target"), dir_ + "/./target"));
  EXPECT_EQ(ReadFile(P("target")), "new data");

  // A target in a missing directory fails, and the file keeps its name and data.
  EXPECT_FALSE(RenameOver(P("target"), P("nodir/x")));
  EXPECT_EQ(ReadFile(P("target")), "new data");
}

TEST_F(FileIO, MakeDirPath) {
  WriteFile(P("file"), "");
  // Doubled slashes are accepted, a path through a regular file fails, and the root, which already
  // exists, counts as made.
  const struct {
    std::string path;
    bool want;
  } rows[] = {{P("a/b/c"), true}, {P("a/b/c/"), true}, {P("a//d"), true}, {P("file/sub"), false}, {"/", true}};
  ForEachRow(rows, [](const auto& r) {
    EXPECT_EQ(MakeDirPath(r.path), r.want);
    EXPECT_EQ(DirExists(r.path), r.want);
  });
  // Relative to the current directory.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative path is made under the current directory, so the test changes into the test
  // directory and back afterwards.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_TRUE(MakeDirPath("r1/r2"));
  EXPECT_TRUE(DirExists(P("r1/r2")));
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileIO, DeleteFilesExcept) {
  for (const char* name : {"a", "b.txt", "KEEP.txt", ".hidden"}) WriteFile(P(name), "x");
  ASSERT_EQ(mkdir(P("sub").c_str(), 0755), 0);
  // The kept name is matched ignoring case, so "KEEP.txt" survives "keep.TXT". Here the hidden
  // file and the subdirectory are also left.
  DeleteFilesExcept(dir_ + "/", "keep.TXT");
  EXPECT_FALSE(PlainFileExists(P("a")));
  EXPECT_FALSE(PlainFileExists(P("b.txt")));
  EXPECT_TRUE(PlainFileExists(P("KEEP.txt")));
  EXPECT_TRUE(PlainFileExists(P(".hidden")));
  EXPECT_TRUE(DirExists(P("sub")));
}

TEST_F(FileIO, ChangeDir) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(mkdir(P("sub").c_str(), 0755), 0);
  const struct {
    std::string path;
    bool want;
    std::string where;
  } rows[] = {{P("sub///"), true, P("sub")}, {"/", true, "/"}, {"", true, "/"}, {P("missing"), false, "/"}};
  ForEachRow(rows, [](const auto& r) {
    EXPECT_EQ(ChangeDir(r.path), r.want);
    char now[PATH_MAX];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // canonical resolves links on the way, while getcwd returns a path with none, so the two
    // compare equal.
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(r.where));
  });
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileIO, EraseAndExistence) {
  WriteFile(P("file"), "x");
  ASSERT_EQ(mkdir(P("dir").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", P("dead").c_str()), 0);
  // A named pipe counts as a plain file, being no directory. A dangling link counts as nothing,
  // since links are followed. A trailing slash after a regular file's name makes it neither.
  const struct {
    std::string name;
    bool plain, dir;
  } rows[] = {
      {P("file"), true, false},  {P("dir"), false, true},     {P("dir///"), false, true},
      {P("fifo"), true, false},  {P("missing"), false, false}, {P("dead"), false, false},
      {"/", false, true},        {"", false, false},           {P("file/"), false, false},
  };
  ForEachRow(rows, [](const auto& r) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PlainFileExists(r.name), r.plain);
    EXPECT_EQ(DirExists(r.name), r.dir);
  });
  EXPECT_TRUE(EraseFile(P("file")));
  EXPECT_FALSE(PlainFileExists(P("file")));
  EXPECT_FALSE(EraseFile(P("file")));
  // A directory is not removed by EraseFile.
  EXPECT_FALSE(EraseFile(P("dir")));
  EXPECT_TRUE(DirExists(P("dir")));
}

TEST_F(FileIO, RealCaseName) {
  ASSERT_EQ(mkdir(P("docs").c_str(), 0755), 0);
  WriteFile(P("docs/readme.txt"), "x");
  // The last component is looked up in its directory ignoring case and comes back in its stored
  // spelling. A name with no such entry, or one in a missing directory, comes back as given.
  EXPECT_EQ(RealCaseName(P("docs/README.TXT")).Str(), P("docs/readme.txt"));
  EXPECT_EQ(RealCaseName(P("docs/OTHER.TXT")).Str(), P("docs/OTHER.TXT"));
  EXPECT_EQ(RealCaseName(P("nodir/README.TXT")).Str(), P("nodir/README.TXT"));

  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(P("docs").c_str()), 0);
  // A name with no directory part is looked up in the current directory.
  EXPECT_EQ(RealCaseName("ReadMe.Txt").Str(), "readme.txt");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileIO, SizeOfFileAndCountFiles) {
  WriteFile(P("a.bin"), std::string(1234, 'x'));
  WriteFile(P(".hidden"), "12");
  ASSERT_EQ(mkdir(P("sub").c_str(), 0755), 0);
  EXPECT_EQ(SizeOfFile(P("a.bin")), 1234);
  // A mask is accepted, and the size is that of the file it matches.
  EXPECT_EQ(SizeOfFile(P("*.bin")), 1234);
  EXPECT_EQ(SizeOfFile(P("missing")), 0);
  // Two: the hidden file counts and the subdirectory does not.
  EXPECT_EQ(CountFiles(dir_ + "/"), 2);
  EXPECT_EQ(CountFiles(P("missing/")), 0);

  // Sizes past 2 GiB come whole (a sparse file takes no room).
  int fd = open(P("huge").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 3 GiB is 3221225472, beyond a signed 32-bit count.
  const int64_t huge = int64_t(3) << 30;
  ASSERT_EQ(ftruncate(fd, huge), 0);
  close(fd);
  EXPECT_EQ(SizeOfFile(P("huge")), huge);
}

TEST_F(FileIO, SearchAttributes) {
  WriteFile(P("plain"), "x");
  WriteFile(P("ro"), "x");
  ASSERT_EQ(chmod(P("ro").c_str(), 0444), 0);
  WriteFile(P(".hid"), "x");
  WriteFile(P("..odd"), "x");
  ASSERT_EQ(mkdir(P("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
  // Lists each delivered entry as its name and attribute in decimal, sorted, since directory order
  // is not fixed.
  auto names = [&](uint8_t attr) {
    std::vector<std::string> found;
    TSearchRec s;
    for (int32_t rc = FindFirst(dir_ + "/*", attr, s); rc == 0; rc = FindNext(s))
      found.push_back(s.Name.Str() + ":" + std::to_string(s.Attr));
    FindClose(s);
    std::sort(found.begin(), found.end());
    return found;
  };
  // With only archive asked for, the entries delivered have just archive (32) or archive plus
  // read-only (33). ".hid" is hidden and is skipped, while "..odd" has a second dot and so is not
  // hidden.
  EXPECT_EQ(names(faArchive), (std::vector<std::string>{"..odd:32", "plain:32", "ro:33"}));
  // With every bit asked for, "." and ".." come too as 48 (directory and archive), ".hid" as 34,
  // and the pipe as 36 (system file and archive).
  EXPECT_EQ(names(faAnyFile), (std::vector<std::string>{"..:48", "..odd:32", ".:48", ".hid:34", "fifo:36",
                                                        "plain:32", "ro:33", "sub:48"}));
  TSearchRec s;
  // A missing directory gives a nonzero code, not an empty listing.
  EXPECT_NE(FindFirst(P("nodir/*"), faAnyFile, s), 0);
  // The directory part of the mask says where to look and its name part filters; only "plain" fits
  // "p?ai*".
  EXPECT_EQ(FindFirst(P("p?ai*"), faAnyFile, s), 0);
  EXPECT_EQ(s.Name.Str(), "plain");
}

TEST_F(FileIO, SearchThatFailsSaysSo) {
  WriteFile(P("a"), "x");
  TSearchRec s;
  int32_t rc = FindFirst(dir_ + "/*", faAnyFile, s);
  ASSERT_EQ(rc, 0);
  // Reading the directory goes wrong midway: its descriptor now refers to a file.
  const int file = open(P("a").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  // dup2 puts the file's descriptor under the open directory stream, so the stream's next read
  // fails with ENOTDIR.
  ASSERT_GE(dup2(file, dirfd(s.Dir)), 0);
  close(file);
  while (rc == 0) rc = FindNext(s);
  // The search returns the code EInOutError gives that error, not 18, so the failure cannot be
  // taken for the end.
  EXPECT_EQ(rc, EInOutError::FromErrno(ENOTDIR).Code);
  FindClose(s);

  rc = FindFirst(dir_ + "/*", faAnyFile, s);
  ASSERT_EQ(rc, 0);
  while (rc == 0) rc = FindNext(s);
  EXPECT_EQ(rc, 18);  // a search that simply ends
}

TEST_F(FileIO, PositionsPast2GiB) {
  TRecordFile f;
  AssignFile(f, P("big"));
  RewriteFile(f, 1);
  // Record size 1 makes record numbers byte offsets; 5 GiB plus 7 needs 64-bit positions
  // throughout.
  const int64_t far = (int64_t(5) << 30) + 7;
  SeekFile(f, far);
  EXPECT_EQ(FilePosOf(f), far);
  BlockWrite(f, "z", 1);
  EXPECT_EQ(FileSizeOf(f), far + 1);
  CloseFile(f);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(SizeOfFile(P("big")), far + 1);
  // The big file is the only entry in the test directory.
  EXPECT_EQ(CountFiles(dir_ + "/"), 1);
}

// ---------------------------------------------------------------------------
// Saving a file whole.

TEST_F(FileIO, SaveFileReplacing) {
  // Each row prepares the directory, saves "new" as the name given, then
  // checks what the name is afterwards and what is at the name checked.
  using Type = std::filesystem::file_type;
  struct Row {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    const char* error;  // nullptr when the save succeeds
    Type after;         // of the name itself, links not followed
    const char* checked;
    const char* content;
  };
  const auto file = [](const char* n, const char* text) {
    return [=](const std::string& d) { WriteFile(d + n, text); };
  };
  const auto none = [](const std::string&) {};
  // Through a link the target gets the new bytes and the link stays a link. A directory, a link to
  // a device and a pipe are refused and left as they were. A missing directory, or a parent that
  // is a regular file, fails with the system's message.
  const Row rows[] = {
      {"fresh", none, nullptr, Type::regular, "fresh", "new"},
      {"old", file("old", "something longer"), nullptr, Type::regular, "old", "new"},
      {"link",
       [](const std::string& d) {
         WriteFile(d + "old", "old");
         ASSERT_EQ(symlink("old", (d + "link").c_str()), 0);
       },
       nullptr, Type::symlink, "old", "new"},
      {"sub",
       [](const std::string& d) {
         ASSERT_EQ(mkdir((d + "sub").c_str(), 0700), 0);
         WriteFile(d + "sub/inside", "x");
       },
       "Is a directory", Type::directory, "sub/inside", "x"},
      {"sink", [](const std::string& d) { ASSERT_EQ(symlink("/dev/null", (d + "sink").c_str()), 0); },
       "not a plain file", Type::symlink, "sink", ""},
      {"fifo", [](const std::string& d) { ASSERT_EQ(mkfifo((d + "fifo").c_str(), 0600), 0); },
       "not a plain file", Type::fifo, nullptr, nullptr},
      {"nodir/x", none, "No such file or directory", Type::not_found, nullptr, nullptr},
      {"good/x", file("good", "good"), "Not a directory", Type::not_found, "good", "good"},
  };
  ForEachRow(rows, [&](const Row& r) {
    // Each row starts from an empty directory, made again with mode 0700.
    std::filesystem::remove_all(dir_);
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
    r.prepare(dir_ + "/");
    // A successful save into an empty directory must leave exactly one entry. In every other case
    // the count must not change.
    const int32_t before = CountFiles(PathSlash(dir_));
    std::string error;
    const bool ok = SaveFileReplacing(P(r.name), [] { return std::string("new"); }, error);
    EXPECT_EQ(ok, r.error == nullptr);
    EXPECT_EQ(error, r.error ? r.error : "");
    EXPECT_EQ(std::filesystem::symlink_status(P(r.name)).type(), r.after);
    if (r.checked) {
      EXPECT_EQ(ReadFile(P(r.checked)), r.content);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(CountFiles(PathSlash(dir_)), before == 0 && ok ? 1 : before);
  });
}

TEST_F(FileIO, SaveFileReplacingAsksForTheBytesOnlyOnceTheTargetWillDo) {
  ASSERT_EQ(mkdir(P("sub").c_str(), 0700), 0);
  int asked = 0;
  std::string error;
  const auto count = [&] {
    ++asked;
    return std::string();
  };
  // The directory is refused before the maker is asked, so it is never called.
  EXPECT_FALSE(SaveFileReplacing(P("sub"), count, error));
  EXPECT_EQ(asked, 0);
  // What the bytes' maker raises passes through, and nothing is created.
  EXPECT_THROW(SaveFileReplacing(P("new"), []() -> std::string { throw EInOutError(100, "short read"); }, error),
               EInOutError);
  EXPECT_EQ(CountFiles(PathSlash(dir_)), 0);
}

TEST_F(FileIO, SaveFileReplacingKeepsTheOldPermissionsAndTakesUmaskForNew) {
  WriteFile(P("old"), "old");
  ASSERT_EQ(chmod(P("old").c_str(), 0604), 0);
  // Under umask 027 the fresh file must come out 0640, what 0666 gives under that mask. The
  // existing file keeps its 0604.
  const mode_t mask = umask(027);
  std::string error;
  EXPECT_TRUE(SaveFileReplacing(P("old"), [] { return std::string("new"); }, error));
  EXPECT_TRUE(SaveFileReplacing(P("fresh"), [] { return std::string("new"); }, error));
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(P("old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  ASSERT_EQ(stat(P("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIO, SaveFileReplacingRefusesAFileTheProcessMayNotWrite) {
  // The directory is open to all, so only the file's own mode stops the child from writing.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  WriteFile(P("ro"), "kept");
  ASSERT_EQ(chmod(P("ro").c_str(), 0444), 0);
  const std::string name = P("ro");
  std::string error;
  EXPECT_EQ(RunUnprivileged([&] {
              const bool ok = SaveFileReplacing(name, [] { return std::string("new"); }, error);
              return !ok && error == "Permission denied" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFile(name), "kept");
  EXPECT_EQ(CountFiles(PathSlash(dir_)), 1);
}

TEST_F(FileIO, SaveFileReplacingWritesInPlaceWhenNothingCanGoBesideIt) {
  WriteFile(P("open"), "something longer");
  ASSERT_EQ(chmod(P("open").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);  // the file may be written, its directory not
  const std::string name = P("open");
  const std::string fresh = P("fresh");
  // The first save can only write in place, and it succeeds. The second needs a new entry in the
  // unwritable directory, and it fails.
  EXPECT_EQ(RunUnprivileged([&] {
              std::string error;
              if (!SaveFileReplacing(name, [] { return std::string("new"); }, error)) return 1;
              // A new name there still cannot be made, and says why.
              const bool made = SaveFileReplacing(fresh, [] { return std::string("new"); }, error);
              return !made && error == "Permission denied" ? 0 : 2;
            }),
            0);
  EXPECT_EQ(ReadFile(name), "new");
  // One entry, so the in-place write made nothing beside the file.
  EXPECT_EQ(CountFiles(PathSlash(dir_)), 1);
}

TEST_F(FileIO, SaveFileReplacingThatFailsLeavesTheOldFile) {
  const struct {
    const char* why;
    int resource;
    std::function<rlim_t()> limit;  // run in the child
    size_t size;
    const char* error;
  } rows[] = {
      // A file-size limit makes the write fail partway, as a full disk would.
      {"halfway", RLIMIT_FSIZE, [] { return rlim_t{1 << 16}; }, 1 << 20, "File too large"},
      // No descriptor left: neither the file beside it nor the file itself opens.
      {"nothing opens", RLIMIT_NOFILE,
       [] {
         // dup returns the lowest free descriptor, so a limit equal to it leaves no descriptor
         // free once it is closed again.
         const int lowest = dup(0);
         close(lowest);
         return static_cast<rlim_t>(lowest);
       },
       3, "Too many open files"},
  };
  ForEachRow(rows, [&](const auto& r) {
    SCOPED_TRACE(r.why);
    WriteFile(P("good"), "good");
    const std::string name = P("good");
    EXPECT_EQ(RunInChild([&] {
                // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of
                // killing the child.
                signal(SIGXFSZ, SIG_IGN);
                const rlim_t n = r.limit();
                const rlimit tight{n, n};
                if (setrlimit(r.resource, &tight) != 0) return 2;
                std::string error;
                const size_t size = r.size;
                // 1 MiB against a 64 KiB limit, so the write stops partway.
                const bool ok = SaveFileReplacing(name, [size] { return std::string(size, 'x'); }, error);
                return !ok && error == r.error ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ReadFile(name), "good");
    EXPECT_EQ(CountFiles(PathSlash(dir_)), 1);
  });
}

// ---------------------------------------------------------------------------
// The buffered file.

TEST_F(FileIO, BufferOpenTypes) {
  TFileBuffer b(16);
  // fmOpen on a missing name fails, creates nothing and allocates no buffer.
  EXPECT_FALSE(b.Open(P("missing"), 1, fmOpen, 2));
  EXPECT_FALSE(b.IsOpen);
  EXPECT_EQ(b.Buffer, nullptr);
  EXPECT_FALSE(PlainFileExists(P("missing")));

  ASSERT_TRUE(b.Open(P("new"), 1, fmOpenCreate, 2));
  EXPECT_TRUE(PlainFileExists(P("new")));
  // A newly created file is at its end at once.
  EXPECT_TRUE(b.EndOfFile());
  b.Close();
  EXPECT_EQ(b.Buffer, nullptr);

  WriteFile(P("ten"), "0123456789");
  ASSERT_TRUE(b.Open(P("ten"), 1, fmOpenAppend, 2));
  // fmOpenAppend starts at the end, byte 10 here.
  EXPECT_EQ(b.BytePos(), 10);
  b.WriteBlock("abc", 3);
  b.Close();
  EXPECT_EQ(ReadFile(P("ten")), "0123456789abc");

  // fmCreate empties the file even though the mode asks for read only.
  ASSERT_TRUE(b.Open(P("ten"), 1, fmCreate, 0));
  EXPECT_EQ(b.ByteSize(), 0);
  b.Close();
  EXPECT_EQ(ReadFile(P("ten")), "");

  // A directory is neither opened nor created over.
  ASSERT_EQ(mkdir(P("dir").c_str(), 0755), 0);
  EXPECT_FALSE(b.Open(P("dir"), 1, fmOpenCreate, 2));
  EXPECT_FALSE(b.IsOpen);
  EXPECT_EQ(g_pauses, 40);  // the open and the create, 20 tries each
}

TEST_F(FileIO, BufferReadsAFileOfExactlyBufSizeOnce) {
  std::string data;
  // Exactly one buffer of bytes: each must come once, and the end must be seen after the last,
  // with ReadChar then giving #0 and not moving.
  for (int i = 0; i < 32; ++i) data += char('A' + i);
  WriteFile(P("f"), data);
  TFileBuffer b(32);
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 0));
  std::string got;
  while (!b.EndOfFile()) got += b.ReadChar();
  EXPECT_EQ(got, data);
  EXPECT_EQ(b.ReadChar(), '\0');
  EXPECT_EQ(b.BytePos(), 32);
}

TEST_F(FileIO, BufferBlockReads) {
  WriteFile(P("f"), std::string(100, 'z'));
  TFileBuffer b(16);
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 0));
  char buf[64];
  int32_t done = -1;
  b.ReadBlockCount(buf, 64, done);
  EXPECT_EQ(done, 16);  // at most a buffer a call
  b.SeekByte(95);
  // From byte 95 only 5 of the 100 bytes remain.
  b.ReadBlockCount(buf, 10, done);
  EXPECT_EQ(done, 5);
  b.ReadBlockCount(buf, 10, done);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(b.EndOfFile());
  // A negative count reads nothing.
  b.ReadBlockCount(buf, -5, done);
  EXPECT_EQ(done, 0);
}

TEST_F(FileIO, BufferSeekBackIntoWindowStaysInMemory) {
  WriteFile(P("f"), "0123456789");
  TFileBuffer b(16);
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 2));
  b.WriteBlock("ab", 2);
  // The seek back stays inside the window, so the byte read is the one just written, and the disk
  // is unchanged until Close writes the dirty window back.
  b.SeekByte(1);
  EXPECT_TRUE(b.Dirty);
  EXPECT_EQ(b.ReadChar(), 'b');
  EXPECT_EQ(ReadFile(P("f")), "0123456789");
  b.Close();
  EXPECT_EQ(ReadFile(P("f")), "ab23456789");
}

TEST_F(FileIO, BufferWriteAcrossTheEndOfTheBuffer) {
  WriteFile(P("f"), "................");
  // With 8 bytes of buffer the first 5 fit. The next 6 fill the window up to 8, the full window is
  // written, and the last 3 go into a new window starting at byte 8.
  TFileBuffer b(8);
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 2));
  b.WriteBlock("abcde", 5);
  b.WriteBlock("fghijk", 6);
  EXPECT_EQ(ReadFile(P("f")), "abcdefgh........");  // the first window, whole
  EXPECT_EQ(b.BufStart, 8);
  EXPECT_EQ(b.BufCount, 3);
  EXPECT_EQ(b.BytePos(), 11);
  EXPECT_FALSE(b.EndOfFile());
  // Byte 11 is read from the file into the new window.
  EXPECT_EQ(b.ReadChar(), '.');
  b.Close();
  EXPECT_EQ(ReadFile(P("f")), "abcdefghijk.....");

  // Larger than the buffer.
  ASSERT_TRUE(b.Open(P("g"), 1, fmCreate, 2));
  // 20 bytes through an 8-byte buffer cross two window moves.
  b.WriteBlock("0123456789ABCDEFGHIJ", 20);
  EXPECT_EQ(b.BytePos(), 20);
  b.Close();
  EXPECT_EQ(ReadFile(P("g")), "0123456789ABCDEFGHIJ");
}

TEST_F(FileIO, BufferEndOfFileAfterExtendingWrites) {
  WriteFile(P("f"), "abc");
  TFileBuffer b(16);
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 2));
  char buf[3];
  b.ReadBlock(buf, 3);
  // The file holds 3 bytes on disk while the window holds 7. EndOfFile is True at 7 and False at
  // each position before it, so it counts the window's bytes too.
  b.WriteBlock("defg", 4);  // the window grows past the file's end
  EXPECT_TRUE(b.EndOfFile());
  for (int pos = 0; pos < 7; ++pos) {
    b.SeekByte(pos);
    EXPECT_FALSE(b.EndOfFile()) << pos;
  }
  EXPECT_TRUE(b.Dirty);
  EXPECT_EQ(ReadFile(P("f")), "abc");
  // ByteSize writes the dirty window back first, so the size is 7 and nothing is dirty afterwards.
  EXPECT_EQ(b.ByteSize(), 7);
  EXPECT_FALSE(b.Dirty);
}

TEST_F(FileIO, BufferOpenAgainWritesTheDirtyWindowFirst) {
  TFileBuffer b(16);
  ASSERT_TRUE(b.Open(P("one"), 1, fmCreate, 2));
  b.WriteBlock("first", 5);
  // Opening again closes the first file and writes its dirty window.
  ASSERT_TRUE(b.Open(P("two"), 1, fmCreate, 2));
  EXPECT_EQ(ReadFile(P("one")), "first");
  b.WriteBlock("second", 6);
}  // the destructor closes and writes back

TEST_F(FileIO, BufferDestroyWritesBack) {
  {
    TFileBuffer b(16);
    ASSERT_TRUE(b.Open(P("f"), 1, fmCreate, 2));
    b.WriteBlock("kept", 4);
  }
  EXPECT_EQ(ReadFile(P("f")), "kept");
}

TEST_F(FileIO, BufferRecords) {
  TFileBuffer b(6);  // records straddle the windows
  // 4-byte records in a 6-byte buffer: record 1 covers bytes 4 to 7, across the first window's end
  // at byte 6.
  ASSERT_TRUE(b.Open(P("r"), 4, fmCreate, 2));
  for (const char* rec : {"AAAA", "BBBB", "CCCC"}) b.WriteRecord(rec);
  EXPECT_EQ(b.RecordPos(), 3);
  EXPECT_EQ(b.RecordCount(), 3);
  // Record 1 begins at byte 4, and reading it ends at byte 8, which is record 2.
  b.SeekRecord(1);
  char buf[4];
  b.ReadRecord(buf);
  EXPECT_EQ(std::string(buf, 4), "BBBB");
  EXPECT_EQ(b.RecordPos(), 2);
  b.Close();
  EXPECT_EQ(ReadFile(P("r")), "AAAABBBBCCCC");
}

TEST_F(FileIO, BufferWriteOnly) {
  WriteFile(P("f"), "0123456789");
  TFileBuffer b(4);
  // Opened write only, the write at byte 6 must replace just bytes 6 to 8 and leave byte 9 as it
  // was.
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 1));
  b.SeekByte(6);
  b.WriteBlock("xyz", 3);
  b.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(P("f")), "012345xyz9");
}

TEST_F(FileIO, BufferWriteToAReadOnlyOpenFailsAtTheNextOpen) {
  WriteFile(P("f"), "0123456789");
  TFileBuffer b(16);
  // Mode 0 opens read only, so writing the window back at Close fails with 105. That code stays
  // pending until the next Open meets it and fails, after which an Open succeeds.
  ASSERT_TRUE(b.Open(P("f"), 1, fmOpen, 0));
  b.WriteBlock("xx", 2);
  const int fd = b.F.Handle;
  b.Close();
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // not kept open by the failure
  EXPECT_EQ(ReadFile(P("f")), "0123456789");
  EXPECT_FALSE(b.Open(P("f"), 1, fmOpen, 0));  // meets the write's code
  EXPECT_EQ(LastIoResult, 105);
  EXPECT_TRUE(b.Open(P("f"), 1, fmOpen, 0));
}

TEST_F(FileIO, BufferSizeOutOfRangeIsClamped) {
  // 0 is taken as 1 and 1 MiB as 65536.
  TFileBuffer tiny(0), huge(1 << 20);
  EXPECT_EQ(tiny.BufSize, 1);
  EXPECT_EQ(huge.BufSize, 65536);
  // A record size of 0 becomes 1, so RecordCount counts bytes: 3.
  ASSERT_TRUE(tiny.Open(P("f"), 0, fmCreate, 2));
  EXPECT_EQ(tiny.RecordSize, 1);
  tiny.WriteBlock("abc", 3);
  EXPECT_EQ(tiny.RecordCount(), 3);
  tiny.Close();
  EXPECT_EQ(ReadFile(P("f")), "abc");
}
