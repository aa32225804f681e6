/*
 * Runs the real program with its reminder options and checks the exit code, the printed text and
 * what is left on disk and on a private session bus. A test puts a reminder into the schedule file
 * under the data folder, starts the program on that same folder, then opens the file again to
 * count what still waits. The fixture and the program share nothing but these files and the bus
 * address, so a test sees just what a timer or a log-in would cause. Scheduling has to come before
 * the run, and the recording desktop has to be on the bus by then.
 */
#include "app/ReminderCommands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/DesktopNotifications.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// The installed program as a timer would start it: no window, no display, only the environment given.
class ReminderCommands : public ::testing::Test {
 protected:
  // Blocks until the program ends. Gives its exit code, or -1 when it could not be started or was
  // ended by a signal, so a crash can't pass for an ordinary failure code.
  int Run(std::vector<std::string> args, const std::string& busAddress) {
    args.insert(args.begin(), PLINKORA_BINARY);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + temp.File("home"),
                                    "XDG_CONFIG_HOME=" + temp.File("config"),
                                    "XDG_DATA_HOME=" + temp.File("share")};
    // The child gets this list instead of the test's own environment. An empty address leaves the
    // variable out altogether, so the bus of the developer's desktop is not passed on.
    if (!busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    // These arrays point into the strings of args and env, so neither vector may change until the
    // spawn. Each array must end in a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = temp.File("stdout"), err = temp.File("stderr");
    // Truncating means that stdoutText and stderrText hold the latest run only, which the tests
    // with two runs rely on.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    int status = posix_spawn(&pid, PLINKORA_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, and there is no child to wait for then.
    if (status != 0) return -1;
    ::waitpid(pid, &status, 0);
    stdoutText = Read(out);
    stderrText = Read(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void ScheduleDue(const std::string& title) {
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(schedule.Update(
        [&](ReminderSchedule& s) {
          s.reminders.push_back({"notif1", title, "Come back", "icon_s", "icon_l", 1000});
          return true;
        },
        warnings, error))
        << error;
  }
  // Counts inside the update callback, which returns false as it changes nothing, where
  // ScheduleDue returns true after adding its entry.
  std::size_t Waiting() {
    std::vector<std::string> warnings;
    std::string error;
    std::size_t count = 0;
    EXPECT_TRUE(schedule.Update(
        [&](ReminderSchedule& s) {
          count = s.reminders.size();
          return false;
        },
        warnings, error));
    return count;
  }

  // The order of these members matters: data is built from temp, and schedule from data.
  TempDir temp{"plk-remind-cli"};
  std::string data = temp.File("data");
  ReminderFile schedule{DesktopNotifications::SchedulePath(data)};
  std::string stdoutText, stderrText;

  void SetUp() override { fs::create_directories(data); }
};

TEST_F(ReminderCommands, ADueReminderIsShownOnTheSessionBusOnce) {
  PrivateBus bus;
  RecordingServices desktop(bus.Address(), {});
  ScheduleDue("Your fans are waiting!");
  ASSERT_EQ(Run({"--deliver-reminders", "--data-dir", data}, bus.Address()), 0) << stderrText;
  EXPECT_NE(stdoutText.find("showed \"Your fans are waiting!\""), std::string::npos) << stdoutText;
  auto calls = desktop.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at("summary"), "Your fans are waiting!");
  EXPECT_TRUE(calls[0].args.at("app_icon").ends_with("/assets/notifications/icon_s.png"))
      << calls[0].args.at("app_icon");
  EXPECT_EQ(Waiting(), 0u);

  // The first run emptied the schedule, so a second one must succeed without another call: the
  // recorded count stays at 1.
  ASSERT_EQ(Run({"--deliver-reminders", "--data-dir", data}, bus.Address()), 0) << stderrText;
  EXPECT_NE(stdoutText.find("nothing due"), std::string::npos) << stdoutText;
  EXPECT_EQ(desktop.Calls().size(), 1u);
}

TEST_F(ReminderCommands, WithoutABusItFailsAndKeepsTheReminder) {
  ScheduleDue("kept");
  // The address names a socket that nobody created, so connecting fails while the reminder is due.
  EXPECT_EQ(Run({"--deliver-reminders", "--data-dir", data}, "unix:path=" + temp.File("no-bus")), 1);
  EXPECT_NE(stderrText.find("not delivered"), std::string::npos) << stderrText;
  EXPECT_EQ(Waiting(), 1u);
}

TEST_F(ReminderCommands, WithNothingScheduledItCreatesNothing) {
  // Unlike data, this folder is not made by SetUp, so its absence afterwards shows that the run
  // did not create it.
  std::string empty = temp.File("empty");
  ASSERT_EQ(Run({"--deliver-reminders", "--data-dir", empty}, ""), 0) << stderrText;
  EXPECT_NE(stdoutText.find("no reminders scheduled"), std::string::npos) << stdoutText;
  EXPECT_FALSE(fs::exists(empty));
}

// No systemd here (a container, a plain session bus): the log-in entry runs this very binary.
TEST_F(ReminderCommands, InstallAndRemoveWithoutSystemd) {
  PrivateBus bus;
  ASSERT_EQ(Run({"--install-reminders", "--data-dir", data}, bus.Address()), 0) << stderrText;
  std::string entry = temp.File("config") + "/autostart/plinkora-reminders.desktop";
  std::string text = Read(entry);
  // The entry is expected to hold the path with symbolic links resolved, so the build path is
  // resolved before comparing.
  std::string binary = fs::canonical(PLINKORA_BINARY).string();
  EXPECT_NE(text.find("; then exec " + binary + " --deliver-reminders --data-dir " + data + "; fi;"),
            std::string::npos)
      << text;
  EXPECT_FALSE(fs::exists(temp.File("config") + "/systemd"));

  ASSERT_EQ(Run({"--remove-reminders"}, bus.Address()), 0) << stderrText;
  EXPECT_NE(stdoutText.find("removed " + entry), std::string::npos) << stdoutText;
  // Emptied folders may stay behind, but a single leftover file fails the test.
  for (const auto& e : fs::recursive_directory_iterator(temp.File("config")))
    EXPECT_TRUE(e.is_directory()) << e.path();
  // Removing again with nothing installed still counts as success, only with another message.
  ASSERT_EQ(Run({"--remove-reminders"}, bus.Address()), 0);
  EXPECT_NE(stdoutText.find("no reminder hooks"), std::string::npos) << stdoutText;
}

}  // namespace
}  // namespace plk
