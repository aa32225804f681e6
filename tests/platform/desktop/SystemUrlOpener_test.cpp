#include "platform/desktop/SystemUrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// The processes whose parent is this one, zombies included, from /proc.
int Children() {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid …: comm may hold spaces, so read after its closing parenthesis.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid()) ++count;
  }
  return count;
}

// Polls `done` for up to ten seconds.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// A stand-in for xdg-open that writes its argument to a file and exits with the given status.
std::string Opener(const TempDir& temp, int status) {
  std::string path = temp.File("open-" + std::to_string(status));
  std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\nexit " << status << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(SystemUrlOpener, LeavesNoZombieAndReportsWhatTheDesktopCouldNotOpen) {
  TempDir temp("plk-opener");
  struct Case {
    int status;
    bool fails;
  };
  for (const Case c : {Case{0, false}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.status);
    std::string program = Opener(temp, c.status);
    SystemUrlOpener urls(program);
    ASSERT_TRUE(urls.Open("https://example.org/a?b=c"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(program + ".arg"); }));
    EXPECT_TRUE(Eventually([] { return Children() == 0; })) << "xdg-open reaped once it ended";
    std::ifstream arg(program + ".arg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arg), {}), "https://example.org/a?b=c");
    std::vector<std::string> failures;
    if (c.fails) {
      ASSERT_TRUE(Eventually([&] { return !(failures = urls.TakeFailures()).empty(); }));
    } else {
      failures = urls.TakeFailures();
    }
    EXPECT_EQ(failures,
              c.fails ? std::vector<std::string>{"https://example.org/a?b=c"} : std::vector<std::string>{});
    EXPECT_TRUE(urls.TakeFailures().empty()) << "each failure is told once";
  }
}

TEST(SystemUrlOpener, NoProgramToRunFailsAtOnce) {
  TempDir temp("plk-opener");
  SystemUrlOpener urls(temp.File("no-such-program"));
  EXPECT_FALSE(urls.Open("https://example.org/"));
  EXPECT_EQ(urls.TakeFailures(), std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(Children(), 0);
}

// An opener that ends before the program it started leaves that program's waiter safe.
TEST(SystemUrlOpener, TheWaitOutlivesTheOpener) {
  TempDir temp("plk-opener");
  std::string program = temp.File("slow");
  std::ofstream(program) << "#!/bin/sh\nsleep 0.3\nexit 3\n";
  ::chmod(program.c_str(), 0755);
  { EXPECT_TRUE(SystemUrlOpener(program).Open("https://example.org/")); }
  EXPECT_TRUE(Eventually([] { return Children() == 0; }));
}

}  // namespace
}  // namespace plk
