// The gallery's labels, and the saves it refuses before anything is written.
#include "quire/ArtGallery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "quire/ProgramState.h"

namespace {

// Nine numbered labels, then X for the tenth picture, then the back entry; the prompt is exactly
// the 79 columns that ReportSaveFailure pads to.
TEST(ArtGallery, TenPicturesThenBack) {
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(std::string(GalleryEntries[n - 1]), "b b s  a r t  " + std::to_string(n));
  EXPECT_EQ(std::string(GalleryEntries[9]), "b b s  a r t  X");
  EXPECT_EQ(std::string(GalleryEntries[10]), "[ b a c k ]");
  EXPECT_EQ(std::string(GalleryPrompt).size(), 79u);
}

class GalleryExtract : public testing::Test {
 protected:
  // Each test gets a fresh temporary directory as BaseDir, so saves land there; TearDown restores
  // BaseDir and removes the directory.
  void SetUp() override {
    char pattern[] = "/tmp/quire-gallery-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_ = BaseDir;
    BaseDir = dir_ + "/";
  }
  void TearDown() override {
    BaseDir = saved_;
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::string saved_;
};

// A directory already named "keep" makes the save fail with the system's reason, and its contents
// stay in place.
TEST_F(GalleryExtract, ADirectoryIsNeverReplaced) {
  ASSERT_EQ(mkdir((dir_ + "/keep").c_str(), 0755), 0);
  std::ofstream(dir_ + "/keep/inside") << "x";
  std::string error;
  EXPECT_FALSE(ExtractPicture(1, "keep", error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/keep/inside"));
}

}  // namespace
