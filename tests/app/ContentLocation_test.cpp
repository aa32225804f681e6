// Finding the content folder: the layouts an installed, a portable and a development binary see, and
// the real executable moved out of its build tree.
#include "app/ContentLocation.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Each case gets a fresh temporary directory, so a folder made for one layout can't satisfy the
// next. The cases with two folders fix the order of the search: the share folder wins over both
// the binary's own folder and the checkout.
TEST(ContentLocation, FindsTheFirstLayoutThatExists) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // created under the test's directory
    bool withSource;                   // a development build run from its build tree
    const char* want;                  // relative to the test's directory; "" for not found
  };
  const Case cases[] = {
      {"installed", {"usr/share/plinkora/data"}, false, "usr/share/plinkora/data"},
      {"beside the binary", {"usr/bin/data"}, false, "usr/bin/data"},
      {"installed before beside",
       {"usr/share/plinkora/data", "usr/bin/data"},
       false,
       "usr/share/plinkora/data"},
      {"installed before the checkout",
       {"usr/share/plinkora/data", "src/data"},
       true,
       "usr/share/plinkora/data"},
      {"the checkout of a development build", {"src/data"}, true, "src/data"},
      {"the checkout only when the build may use it", {"src/data"}, false, ""},
      {"a file is not a folder", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp("plinkora-content");
    fs::create_directories(temp.path / "usr/bin");
    for (const char* folder : c.folders) fs::create_directories(temp.path / folder);
    // An empty folder list stands for a regular file sitting exactly where the installed folder
    // belongs. A search that only asked whether the path exists would accept it.
    if (c.folders.empty()) {
      fs::create_directories(temp.path / "usr/share/plinkora");
      std::ofstream(temp.path / "usr/share/plinkora/data") << "not a folder";
    }
    ContentLocation location;
    // The trailing slash is deliberate input: results are compared as text, so Find must return
    // "usr/share/plinkora/data" with no "bin/.." or doubled slash left in it.
    location.executableDir = (temp.path / "usr/bin/").string();
    // Left empty, sourceContentDir takes the checkout out of the search, which is why the sixth
    // case finds nothing although src/data exists.
    if (c.withSource) location.sourceContentDir = (temp.path / "src/data").string();
    std::string error;
    std::string found = location.Find("", error);
    if (*c.want) {
      EXPECT_EQ(found, (temp.path / c.want).string()) << error;
    } else {
      EXPECT_EQ(found, "");
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ContentLocation, TheCommandLineWinsAndAMissingFolderNamesEveryPlaceTried) {
  TempDir temp("plinkora-content");
  ContentLocation location;
  location.executableDir = (temp.path / "games/bin").string();
  location.sourceContentDir = (temp.path / "checkout/data").string();
  std::string error;
  // A folder given on the command line comes back unchanged, although the test creates no such
  // folder.
  EXPECT_EQ(location.Find("/somewhere/data", error), "/somewhere/data");

  // None of these folders is created, so the search runs through every candidate and the error has
  // to list them all.
  EXPECT_EQ(location.Find("", error), "");
  for (const char* place : {"games/share/plinkora/data", "games/bin/data", "checkout/data"})
    EXPECT_NE(error.find((temp.path / place).string()), std::string::npos) << place << " in: " << error;
  EXPECT_NE(error.find("--content-dir"), std::string::npos) << error;

  // With neither directory known there is no place to list, yet the message must still tell the
  // player about the option.
  ContentLocation unknown;
  EXPECT_EQ(unknown.Find("", error), "");
  EXPECT_NE(error.find("--content-dir"), std::string::npos) << error;
}

// The game itself, linked into an install-like tree outside its build directory and started from /.
class MovedExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp.path / "usr/bin");
    std::error_code ec;
    // A hard link gives the binary a second real path, where a symbolic link would lead back to
    // the build tree. It can't cross file systems, so a copy is the fallback.
    fs::create_hard_link(PLINKORA_BINARY, binary, ec);
    if (ec) fs::copy_file(PLINKORA_BINARY, binary);
  }
  // Starting from / keeps a relative path from finding content by luck. The arguments reach the
  // shell unquoted, and each run overwrites the stderr of the one before.
  int Run(const std::string& args) {
    std::string command = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"" + binary.string() +
                          "\" --headless --data-dir \"" + temp.File("progress") + "\" " + args + " 2>\"" +
                          temp.File("stderr") + "\"";
    int status = std::system(command.c_str());
    std::ifstream err(temp.path / "stderr");
    stderrText.assign(std::istreambuf_iterator<char>(err), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Must stay declared before binary, whose initialiser reads temp.path.
  TempDir temp{"plinkora-moved"};
  fs::path binary = temp.path / "usr/bin/plinkora";
  std::string stderrText;
};

TEST_F(MovedExecutable, FindsTheInstalledContentAndNeverTheCheckout) {
  fs::path share = temp.path / "usr/share/plinkora";
  fs::create_directories(share);
  fs::path checkout = fs::path(PLINKORA_CONTENT_DIR).parent_path();
  // The links put real content under the installed names, with assets beside data.
  fs::create_directory_symlink(checkout / "data", share / "data");
  fs::create_directory_symlink(checkout / "assets", share / "assets");
  ASSERT_EQ(Run("--frames 2 --dump-state " + temp.File("state.json")), 0) << stderrText;
  EXPECT_TRUE(fs::exists(temp.path / "state.json"));

  // This removes the link alone; the checkout's own data stays untouched.
  fs::remove(share / "data");
  EXPECT_EQ(Run("--frames 2"), 1);
  EXPECT_NE(stderrText.find((share / "data").string()), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find((temp.path / "usr/bin/data").string()), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find(PLINKORA_CONTENT_DIR), std::string::npos)
      << "a moved binary looked into the checkout";
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
}

}  // namespace
}  // namespace plk
