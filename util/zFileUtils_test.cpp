/*
 * Exercises the file and string helpers against real files in a fresh temporary directory made for
 * each fixture test. The fixture creates and removes that directory and has small helpers to build
 * paths and create one-byte files. The edit-distance test runs a table both ways round and with
 * case ignored. The listing tests build a mix of files, directories, hidden names, a FIFO and live
 * and dead symlinks, then compare the sorted result with the expected names.
 */
#include "util/zFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FileUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the array must be writable and must outlive the
    // call.
    char pattern[] = "/tmp/zfileutils-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so cleanup never aborts the
    // test run.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string P(const std::string& name) const { return dir_ + "/" + name; }
  // The temporary stream writes one byte and closes the file at the end of the statement.
  void Touch(const std::string& name) const { std::ofstream(P(name)) << "x"; }

  std::string dir_;
};

// The vector is taken by value, so the caller's list keeps its order for the checks that depend on
// it.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(zFileUtils, EditDistance) {
  const struct {
    std::string s, t;
    int32_t exact, noCase;
  } rows[] = {
      {"kitten", "sitting", 3, 3}, {"", "abc", 3, 3}, {"abc", "", 3, 3},   {"", "", 0, 0},
      {"abc", "ABC", 3, 0},        {"flaw", "lawn", 2, 2}, {"same", "same", 0, 0},
      {std::string(255, 'a'), std::string(255, 'b'), 255, 255},
      {std::string(255, 'a'), "", 255, 255},
  };
  // Each row is checked in both argument orders, because the distance must be symmetric.
  for (const auto& r : rows) {
    SCOPED_TRACE("'" + r.s.substr(0, 10) + "' '" + r.t.substr(0, 10) + "'");
    EXPECT_EQ(EditDistance(r.s, r.t), r.exact);
    EXPECT_EQ(EditDistance(r.t, r.s), r.exact);
    // Only the case-ignoring check differs between rows such as abc and ABC (3 against 0).
    EXPECT_EQ(EditDistanceNoCase(r.s, r.t), r.noCase);
  }
}

TEST(zFileUtils, ProgramNameAndDir) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  ASSERT_GT(n, 0);
  const std::string exe(buf, static_cast<size_t>(n));
  // A ShortString holds at most 255 characters, so a longer path could not be compared whole.
  ASSERT_LE(exe.size(), 255u);
  // rfind('.') searches the whole path, so a dot in a directory name also cuts the expected name,
  // just as ProgramName does.
  const size_t slash = exe.rfind('/'), dot = exe.rfind('.');
  EXPECT_EQ(ProgramDir().Str(), exe.substr(0, slash + 1));
  EXPECT_EQ(ProgramName().Str(), dot == std::string::npos ? exe : exe.substr(0, dot));
}

TEST_F(FileUtils, ListFiles) {
  for (const char* name : {"notes.txt", "TXTREAD", ".txt", "other.doc"}) Touch(name);
  ASSERT_EQ(mkdir(P("txt").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(P("pipe.txt").c_str(), 0644), 0);
  // The live link to notes.txt should be listed, while the dead link, the FIFO, the hidden .txt
  // and the txt directory should not.
  ASSERT_EQ(symlink("notes.txt", P("link.txt").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", P("dead.txt").c_str()), 0);

  std::vector<std::string> list{"kept"};
  ListFiles(dir_, "TXT", list);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front(), "kept");  // appended, never cleared
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{"TXTREAD", "kept", "link.txt", "notes.txt"}));

  list.clear();
  // A trailing slash on Dir must not be doubled, and mixed-case Text still matches TXTREAD.
  ListFiles(dir_ + "/", "ReAd", list);
  EXPECT_EQ(list, std::vector<std::string>{"TXTREAD"});

  list.clear();
  // An empty Text matches nothing, and a missing directory appends nothing.
  ListFiles(dir_, "", list);
  EXPECT_TRUE(list.empty());
  ListFiles(P("missing"), "TXT", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(FileUtils, ListDirs) {
  // The hidden .config directory is expected in the listing, while sub/inner is not, because the
  // listing does not recurse.
  for (const char* name : {".config", "sub", "deeper"}) ASSERT_EQ(mkdir(P(name).c_str(), 0755), 0);
  ASSERT_EQ(mkdir(P("sub/inner").c_str(), 0755), 0);
  // The symlink to a directory counts as a directory, and the plain file is left out.
  ASSERT_EQ(symlink("sub", P("to-sub").c_str()), 0);
  Touch("file");
  std::vector<std::string> list;
  ListDirs(dir_, list);
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{".config", "deeper", "sub", "to-sub"}));
  list.clear();
  ListDirs(P("missing"), list);
  EXPECT_TRUE(list.empty());
}
