/*
 * Checks what is handed on for opening, read back from a recorder. Links go through Open, which
 * judges the address text; local paths go through OpenLocal, which also looks at what is on disk
 * and hands the path on as the address FileAddress builds. The two ways stay apart: a file address
 * that OpenLocal has just produced is still refused by Open.
 */
#include "platform/core/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/UrlRecorder.h"

namespace plk {
namespace {

TEST(UrlOpener, OnlyWebAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/clip", true},
      {"http://example.org/a?b=c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"HTTPS://example.org/", false},
      {"", false},
      {"appstream://example.plinkora.Plinkora", true},
      {"appstream://", false},
      {"appstream://a/../../etc", false},
      {"appstream://a b", false},
  };
  UrlRecorder urls;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(urls.Open(c.url), c.opens);
    if (c.opens) expected.push_back(c.url);
  }
  EXPECT_EQ(urls.opened, expected);
  EXPECT_EQ(urls.LastOpened(), expected.back());
  // What was refused is kept, once, for the game to say so.
  std::vector<std::string> refused;
  for (const Case& c : cases)
    if (!c.opens) refused.push_back(c.url);
  // Taking the failures empties the list, so the second call finds nothing; refusals come back in
  // the order they were made, the empty address included.
  EXPECT_EQ(urls.TakeFailures(), refused);
  EXPECT_TRUE(urls.TakeFailures().empty());
}

TEST(UrlOpener, FileAddressesEncodeEveryByteThatCouldChangeWhatTheyName) {
  struct Case {
    const char* path;
    const char* url;
  };
  // Slashes stay as they are, while other bytes become their hex value: '#' is 0x23, so "%23". A
  // '%' already in the name becomes "%25", or decoding would name another file. A letter beyond
  // ASCII is encoded byte by byte, so C4 99 gives "%C4%99".
  const Case cases[] = {
      {"/home/a/.cache/plinkora/shared img.png", "file:///home/a/.cache/plinkora/shared%20img.png"},
      {"/tmp/a#b?c%d", "file:///tmp/a%23b%3Fc%25d"},
      {"/tmp/x\n--help", "file:///tmp/x%0A--help"},
      {"/tmp/zdj\xC4\x99"
       "cie",
       "file:///tmp/zdj%C4%99cie"},
      {"/tmp/a;b&c'd\"e", "file:///tmp/a%3Bb%26c%27d%22e"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlOpener::FileAddress(c.path), c.url) << c.path;
}

// Local opening takes only regular files and folders that exist, named by an absolute path.
TEST(UrlOpener, OpensExistingFilesAndFoldersOnly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("plk-open-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "shared img.png") << "png";
  // The link sits in an ordinary folder but leads to a character device, so the check has to look
  // at the target.
  fs::create_symlink("/dev/null", dir / "device");
  // A socket: not a file a viewer could open.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = (dir / "sock").string();
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    bool opens;
  };
  // The bare "shared img.png" is refused because it is relative, even though a file of that name
  // exists in the test folder.
  const Case cases[] = {
      {(dir / "shared img.png").string(), true},
      {dir.string(), true},
      {"shared img.png", false},
      {(dir / "missing.png").string(), false},
      {"/dev/null", false},
      {(dir / "device").string(), false},
      {socketPath, false},
      {"", false},
  };
  UrlRecorder urls;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(urls.OpenLocal(c.path), c.opens);
    if (c.opens) expected.push_back(UrlOpener::FileAddress(c.path));
  }
  EXPECT_EQ(urls.opened, expected);
  // The way in for links still refuses the same file as an address.
  EXPECT_FALSE(urls.Open(expected.front()));
  ::close(fd);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plk
