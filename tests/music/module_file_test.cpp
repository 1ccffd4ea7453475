// Where the player finds its tune: the current folder first, then the installation's own.
#include "music/module_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

#ifndef TALVIK_INSTALL_BINDIR
#error "TALVIK_INSTALL_BINDIR and TALVIK_INSTALL_DATADIR must give the install layout"
#endif

namespace {

namespace fs = std::filesystem;

// A tune name, the folders to fall back on, and the paths to try in order.
struct PathsCase {
  const char* name;
  std::vector<std::string> folders;
  std::vector<std::string> expected;
};

// An empty folder name is skipped and a trailing slash is not doubled. An absolute or empty name
// gives just itself, with no fallback.
TEST(ModulePaths, RelativeNamesFallBackInOrderAndOthersAreTakenAsGiven) {
  const PathsCase cases[] = {
      {"TALVIK.DAT", {}, {"TALVIK.DAT"}},
      {"TALVIK.DAT", {"/usr/share/talvik"}, {"TALVIK.DAT", "/usr/share/talvik/TALVIK.DAT"}},
      {"TALVIK.DAT", {"/a", "", "/b/"}, {"TALVIK.DAT", "/a/TALVIK.DAT", "/b/TALVIK.DAT"}},
      {"music/TALVIK.DAT", {"/a"}, {"music/TALVIK.DAT", "/a/music/TALVIK.DAT"}},
      {"/srv/TALVIK.DAT", {"/usr/share/talvik"}, {"/srv/TALVIK.DAT"}},
      {"", {"/usr/share/talvik"}, {""}},
  };
  for (const PathsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(music::module_paths(c.name, c.folders), c.expected);
  }
}

// The argument is the path of the program, not of its folder: with bin and share as the layout,
// /usr/bin/talvik gives /usr/share/talvik.
TEST(ModulePaths, TheDataFolderIsTakenFromTheProgramsOwnFolder) {
  const std::string bin = TALVIK_INSTALL_BINDIR;
  const std::string data = TALVIK_INSTALL_DATADIR;
  for (const std::string prefix : {"/usr", "/opt/talvik-2.05", "/home/me/.local"}) {
    EXPECT_EQ(music::data_folder_of(prefix + "/" + bin + "/talvik"),
              prefix + "/" + data + "/talvik");
  }
}

// A current folder and an installed share folder, each holding a TALVIK.DAT or not.
class OpenModuleFile : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "cwd");
    fs::create_directories(root_ / "share");
    // The current folder belongs to the whole process, so the old one is saved before the change
    // and put back for later tests.
    previous_ = fs::current_path();
    fs::current_path(root_ / "cwd");
  }
  // Runs before folder_ is destroyed, so the process no longer stands inside the temporary folder
  // by then.
  void TearDown() override { fs::current_path(previous_); }

  void put(const fs::path& file, const std::string& text) const {
    std::ofstream(file, std::ios::binary) << text;
  }
  // The fallback folders for the lookup, here a single one.
  std::vector<std::string> share() const { return {(root_ / "share").string()}; }
  // What the descriptor reads, then closes it.
  static std::string contents(int fd) {
    // Takes over the descriptor. The loop collects up to 64 bytes at a time and ends at end of
    // file or on an error, so a failed read just gives the text so far.
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fd);
    return text;
  }

  // Declared before root_, which takes its path from it.
  testing_support::TempFolder folder_{"talvik-lookup"};
  const fs::path root_ = folder_.path();
  fs::path previous_;
};

TEST_F(OpenModuleFile, TheCurrentFolderComesFirst) {
  put(root_ / "cwd/TALVIK.DAT", "here");
  put(root_ / "share/TALVIK.DAT", "installed");
  std::string opened;
  const int fd = music::open_module_file("TALVIK.DAT", share(), &opened);
  ASSERT_GE(fd, 0);
  // The name comes back as it was given, relative, while a hit in the share folder reports the
  // joined path.
  EXPECT_EQ(opened, "TALVIK.DAT");
  EXPECT_EQ(contents(fd), "here");
}

// Only a name that is absent from the current folder lets the search move on.
TEST_F(OpenModuleFile, TheShareFolderServesWhenTheCurrentOneHasNone) {
  put(root_ / "share/TALVIK.DAT", "installed");
  std::string opened;
  const int fd = music::open_module_file("TALVIK.DAT", share(), &opened);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(opened, (root_ / "share/TALVIK.DAT").string());
  EXPECT_EQ(contents(fd), "installed");
}

TEST_F(OpenModuleFile, SomethingThereThatIsNoTuneStillEndsTheSearch) {
  put(root_ / "share/TALVIK.DAT", "installed");
  // A folder opens (the player then refuses it); a link to itself does not open at all.
  fs::create_directory(root_ / "cwd/TALVIK.DAT");
  std::string opened;
  const int fd = music::open_module_file("TALVIK.DAT", share(), &opened);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(opened, "TALVIK.DAT");
  ::close(fd);

  fs::remove(root_ / "cwd/TALVIK.DAT");
  // The link's target is relative to the folder it lies in, so it points at itself and opening it
  // fails with ELOOP.
  fs::create_symlink("TALVIK.DAT", root_ / "cwd/TALVIK.DAT");
  // Cleared first so that an error left by an earlier call cannot satisfy the check.
  errno = 0;
  opened.clear();
  // The share folder still holds a tune, so -1 shows that the search did not go on to it.
  EXPECT_EQ(music::open_module_file("TALVIK.DAT", share(), &opened), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(opened, "TALVIK.DAT");  // where the search ended

  // A link to nothing names the tune all the same.
  fs::remove(root_ / "cwd/TALVIK.DAT");
  fs::create_symlink(root_ / "gone", root_ / "cwd/TALVIK.DAT");
  errno = 0;
  opened.clear();
  EXPECT_EQ(music::open_module_file("TALVIK.DAT", share(), &opened), -1);
  // ENOENT is also what a missing file gives, so the error code alone cannot tell a dangling link
  // from no entry; here the search has to end at the link.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(opened, "TALVIK.DAT");
}

TEST_F(OpenModuleFile, AnAbsoluteNameIsUsedAsGiven) {
  put(root_ / "share/TALVIK.DAT", "installed");
  const std::string absent = (root_ / "cwd/TALVIK.DAT").string();
  errno = 0;
  // The share folder has a file of the same name, yet an absolute path does not fall back to it.
  // The third argument may be left out when the opened path is not wanted.
  EXPECT_EQ(music::open_module_file(absent, share()), -1);
  EXPECT_EQ(errno, ENOENT);

  // Once the file exists, the same absolute path opens and is reported unchanged.
  put(absent, "here");
  std::string opened;
  const int fd = music::open_module_file(absent, share(), &opened);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(opened, absent);
  EXPECT_EQ(contents(fd), "here");
}

TEST_F(OpenModuleFile, NowhereIsNotFound) {
  errno = 0;
  // The share folder exists but is empty; the second call has no folder to fall back on. Both end
  // as a plain missing file.
  EXPECT_EQ(music::open_module_file("TALVIK.DAT", share()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(music::open_module_file("TALVIK.DAT", {}), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
