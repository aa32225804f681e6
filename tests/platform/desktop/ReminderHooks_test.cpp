/*
 * Tests how ReminderHooks writes and removes the files that get due reminders delivered. The
 * fixture gives each test its own configuration folder and holds the exact text expected of the
 * service, the timer and the log-in entry. Most tests hand ReminderHooks a FakeManager, whose
 * answers decide between units and a log-in entry, and then compare the files in the folder and
 * the calls the fake recorded. One test uses a SystemdUserBus on a private D-Bus instead, and the
 * last runs the written commands in a real shell, first with the game present and then with it
 * gone.
 */
#include "platform/desktop/ReminderHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/SystemdUserBus.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// A service manager that answers as told and remembers what it was asked.
class FakeManager : public UserServiceManager {
 public:
  bool reachable = true;
  // Compared with the short names that the overrides pass to Do, such as "Enable" rather than
  // "EnableUnit". While it is empty it matches none of them, so every call succeeds.
  std::string refuse;  // a method that fails
  // Kept in call order, refused calls included. Reachable() is not recorded, so an empty list
  // still allows the manager to have been asked whether it is there.
  std::vector<std::string> calls;

  bool Reachable() override { return reachable; }
  bool Reload(std::string& e) override { return Do("Reload", "", e); }
  bool EnableUnit(const std::string& u, std::string& e) override { return Do("Enable", u, e); }
  bool DisableUnit(const std::string& u, std::string& e) override { return Do("Disable", u, e); }
  bool StartUnit(const std::string& u, std::string& e) override { return Do("Start", u, e); }
  bool StopUnit(const std::string& u, std::string& e) override { return Do("Stop", u, e); }

 private:
  // Records the call before deciding its outcome: Do("Enable", "x.timer", e) adds "Enable
  // x.timer", while Reload passes no unit and adds just "Reload". The error is set only on a
  // refusal and otherwise stays as the caller left it.
  bool Do(const std::string& method, const std::string& unit, std::string& error) {
    calls.push_back(unit.empty() ? method : method + " " + unit);
    if (method != refuse) return true;
    error = method + " refused";
    return false;
  }
};

class ReminderHooksInConfig : public ::testing::Test {
 protected:
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every file and link under the configuration folder, relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    // Folders are skipped, so an empty systemd/user that stays behind does not count as a
    // leftover.
    for (const auto& e : fs::recursive_directory_iterator(config.path))
      if (!e.is_directory()) out.push_back(fs::relative(e.path(), config.path).string());
    // Directory iteration has no guaranteed order; sorting lets the tests compare with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Must stay above the strings below: members are initialised in order of declaration, and units
  // and autostart read this path, while service reads units.
  TempDir config{"plk-config"};
  const std::string binary = "/usr/games/plinkora";
  const std::string units = config.path.string() + "/systemd/user/";
  // The unit puts its command in single quotes and so echoes with double quotes; the log-in entry
  // below does the reverse. When the game is gone, the timer is disabled while its file still
  // exists, and the reload comes last so that the manager rereads a folder without the units.
  const std::string service =
      "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
      "[Unit]\n"
      "Description=Plinkora reminders that fell due\n"
      "\n"
      "[Service]\n"
      "Type=oneshot\n"
      "ExecStart=/bin/sh -c 'if [ -x /usr/games/plinkora ]; then exec /usr/games/plinkora "
      "--deliver-reminders; fi; "
      "echo \"/usr/games/plinkora is gone: the Plinkora reminders remove themselves\"; "
      "systemctl --user disable plinkora-reminders.timer; rm -f " +
      units + "plinkora-reminders.timer " + units +
      "plinkora-reminders.service; systemctl --user daemon-reload'\n";
  // The calendar entry fires at minutes 0, 15, 30 and 45 of every hour, and Persistent makes up
  // for a run missed while the timer was inactive.
  const std::string timer =
      "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
      "[Unit]\n"
      "Description=Look for Plinkora reminders that fell due\n"
      "\n"
      "[Timer]\n"
      "OnCalendar=*:0/15\n"
      "Persistent=true\n"
      "\n"
      "[Install]\n"
      "WantedBy=timers.target\n";
  // No systemctl step here, because this hook works without a service manager: deleting its own
  // file is the whole removal.
  const std::string autostart =
      "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Plinkora reminders\n"
      "Comment=Shows the Plinkora reminders that fell due while you were away\n"
      "Exec=/bin/sh -c \"if [ -x /usr/games/plinkora ]; then exec /usr/games/plinkora --deliver-reminders; "
      "fi; "
      "echo '/usr/games/plinkora is gone: the Plinkora reminders remove themselves' >&2; rm -f " +
      config.path.string() +
      "/autostart/plinkora-reminders.desktop\"\n"
      "Icon=example.plinkora.Plinkora\n"
      "Terminal=false\n"
      "NoDisplay=true\n";
};

TEST_F(ReminderHooksInConfig, WithAServiceManagerATimerIsWrittenEnabledAndStarted) {
  FakeManager manager;
  ReminderHooks hooks(config.path.string(), &manager);
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(hooks.Install(binary, "", done, error)) << error;
  EXPECT_EQ(Files(), (std::vector<std::string>{"systemd/user/plinkora-reminders.service",
                                               "systemd/user/plinkora-reminders.timer"}));
  EXPECT_EQ(Read(hooks.ServicePath()), service);
  EXPECT_EQ(Read(hooks.TimerPath()), timer);
  // The reload comes first so that the manager knows the new files before it has to enable the
  // timer. Enabling takes effect for later sessions, and starting makes the timer run in this one.
  // The service is not enabled, since the timer triggers the unit of the same name.
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"Reload", "Enable plinkora-reminders.timer",
                                                     "Start plinkora-reminders.timer"}));
}

TEST_F(ReminderHooksInConfig, WithoutOneALogInEntryIsWritten) {
  FakeManager manager;
  manager.reachable = false;
  // A manager that cannot be reached and no manager at all must lead to the same result. The casts
  // give both list elements one type, which the loop needs.
  for (UserServiceManager* m :
       {static_cast<UserServiceManager*>(&manager), static_cast<UserServiceManager*>(nullptr)}) {
    // Clears the first round's entry, so the second round passes only if Install writes it again.
    fs::remove_all(config.path / "autostart");
    ReminderHooks hooks(config.path.string(), m);
    std::vector<std::string> done;
    std::string error;
    ASSERT_TRUE(hooks.Install(binary, "", done, error)) << error;
    EXPECT_EQ(Files(), (std::vector<std::string>{"autostart/plinkora-reminders.desktop"}));
    EXPECT_EQ(Read(hooks.AutostartPath()), autostart);
  }
  EXPECT_TRUE(manager.calls.empty());
}

TEST_F(ReminderHooksInConfig, AManagerThatRefusesTheTimerLeavesALogInEntryAndNoUnits) {
  FakeManager manager;
  // The refusal comes after the reload, when the units are already in place, so Install has to
  // take them back before it falls to the log-in entry.
  manager.refuse = "Enable";
  ReminderHooks hooks(config.path.string(), &manager);
  std::vector<std::string> done;
  std::string error;
  // A refused timer is not a failed installation: Install still returns true, and the reason
  // reaches the user through the lines in done.
  ASSERT_TRUE(hooks.Install(binary, "", done, error)) << error;
  EXPECT_EQ(Files(), (std::vector<std::string>{"autostart/plinkora-reminders.desktop"}));
  std::string all;
  for (const auto& line : done) all += line + "\n";
  EXPECT_NE(all.find("Enable refused"), std::string::npos) << all;
}

TEST_F(ReminderHooksInConfig, RemovalLeavesNothingOfOursAndKeepsEverythingElse) {
  fs::create_directories(config.path / "systemd/user/timers.target.wants");
  fs::create_directories(config.path / "autostart");
  // Files of other programs in the same folders, which must survive the removal.
  std::ofstream(config.path / "systemd/user/other.service") << "[Service]\n";
  std::ofstream(config.path / "autostart/other.desktop") << "[Desktop Entry]\n";
  FakeManager manager;
  ReminderHooks hooks(config.path.string(), &manager);
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(hooks.Install(binary, "", done, error)) << error;
  // The fake only records the enabling, so the test makes the link itself to give Remove something
  // to clean up.
  fs::create_symlink(hooks.TimerPath(), hooks.TimerLinkPath());  // what enabling makes
  manager.reachable = false;
  // A second installation without a reachable manager adds the log-in entry, so Remove meets
  // traces of both kinds.
  ASSERT_TRUE(ReminderHooks(config.path.string(), &manager).Install(binary, "", done, error)) << error;
  ASSERT_TRUE(fs::exists(hooks.AutostartPath()));

  manager.reachable = true;
  manager.calls.clear();
  done.clear();
  ASSERT_TRUE(hooks.Remove(done, error)) << error;
  EXPECT_EQ(Files(), (std::vector<std::string>{"autostart/other.desktop", "systemd/user/other.service"}));
  // The timer is stopped and disabled while its unit is still known; the reload closes the
  // sequence so that the manager forgets the deleted files.
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"Stop plinkora-reminders.timer",
                                                     "Disable plinkora-reminders.timer", "Reload"}));
  // Removing again is a success with nothing to report, so callers need not check first whether
  // hooks are installed.
  done.clear();
  ASSERT_TRUE(hooks.Remove(done, error));
  EXPECT_TRUE(done.empty()) << done.front();
}

TEST_F(ReminderHooksInConfig, TheCommandCarriesOnlyPlainAbsolutePaths) {
  struct Case {
    std::string binary, data;
    std::string command;  // empty: refused
  };
  // The path ends up inside a shell command within a unit or desktop entry, so characters with a
  // meaning in any of those are refused: a space or semicolon splits the command, a dollar sign
  // expands in the shell, a percent sign starts a specifier, and a line break would begin a second
  // ExecStart line. Relative paths and ".." are refused too. An empty data folder is fine and just
  // omits --data-dir.
  const Case cases[] = {
      {"/usr/games/plinkora", "", "/usr/games/plinkora --deliver-reminders"},
      {"/opt/plinkora-1.0/bin/plinkora", "/home/ala/.local/share/plinkora",
       "/opt/plinkora-1.0/bin/plinkora --deliver-reminders --data-dir /home/ala/.local/share/plinkora"},
      {"plinkora", "", ""},
      {"/home/ala/my games/plinkora", "", ""},
      {"/usr/bin/plinkora", "/tmp/x; rm -rf ~", ""},
      {"/usr/bin/plinkora", "/tmp/%h", ""},
      {"/usr/bin/plinkora", "/tmp/$HOME", ""},
      {"/usr/bin/plinkora", "/tmp/a\nExecStart=/bin/sh", ""},
      {"/usr/bin/plinkora", "/tmp/../etc", ""},
      {"/usr/bin/plinkora", "relative/dir", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " | " + c.data);
    std::string error;
    EXPECT_EQ(ReminderHooks::Command(c.binary, c.data, error), c.command);
    // Exactly one of the two is filled: a command without an error, or an error without a command.
    EXPECT_EQ(error.empty(), !c.command.empty());
  }
  FakeManager manager;
  std::vector<std::string> done;
  std::string error;
  // A refused path must stop Install before it writes a file or asks anything of the manager.
  EXPECT_FALSE(ReminderHooks(config.path.string(), &manager).Install("/a b/plinkora", "", done, error));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(manager.calls.empty());
}

// The same through D-Bus, against a manager of the test's own on a private bus.
TEST_F(ReminderHooksInConfig, TheUserManagerIsToldOverTheBus) {
  PrivateBus bus;
  SystemdUserBus systemd(bus.Address());
  // Nothing on the private bus plays systemd yet. The same object must answer true once the
  // service below appears, so a negative answer may not be remembered.
  EXPECT_FALSE(systemd.Reachable());
  RecordingServices services(bus.Address(), {.notifications = false, .systemd = true});
  ASSERT_TRUE(systemd.Reachable());
  ReminderHooks hooks(config.path.string(), &systemd);
  std::vector<std::string> done;
  std::string error;
  ASSERT_TRUE(hooks.Install(binary, "", done, error)) << error;
  ASSERT_TRUE(hooks.Remove(done, error)) << error;
  auto calls = services.Calls();
  std::vector<std::string> seen;
  for (const BusCall& call : calls) {
    std::string line = call.method;
    // Only the argument values are joined, in order, so a call reads like "StopUnit
    // plinkora-reminders.timer replace".
    for (const auto& [key, value] : call.args) line += " " + value;
    seen.push_back(line);
  }
  // The flags after the unit list are systemd's own: for enabling, runtime is false (the link
  // lasts beyond a reboot) and force is true (a conflicting link is replaced); disabling takes
  // only runtime.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Reload", "EnableUnitFiles ['plinkora-reminders.timer'] false true",
                                      "StartUnit plinkora-reminders.timer replace",
                                      "StopUnit plinkora-reminders.timer replace",
                                      "DisableUnitFiles ['plinkora-reminders.timer'] false", "Reload"}));
  EXPECT_TRUE(Files().empty());
}

// After the game was removed, each hook's command removes the hook's files and says so in one line; while
// the game is there it runs the game. The commands run here as the service manager and the desktop
// would run them, with a stand-in systemctl that only records what it was asked.
TEST_F(ReminderHooksInConfig, AHookWhoseBinaryIsGoneRemovesItselfWithOneLine) {
  TempDir bin("plk-bin");
  // Appends its arguments to a file named after itself, one line for each call, so both the calls
  // and their order can be checked.
  std::ofstream(bin.File("systemctl")) << "#!/bin/sh\necho \"$@\" >> \"$0.calls\"\n";
  fs::permissions(bin.File("systemctl"), fs::perms::owner_all);
  const std::string game = bin.File("plinkora");
  std::ofstream(game) << "#!/bin/sh\necho delivered \"$@\"\n";
  fs::permissions(game, fs::perms::owner_all);

  // The command of a unit's ExecStart (single-quoted) or a desktop entry's Exec (double-quoted).
  auto commandOf = [](const std::string& text, const std::string& key, char quote) {
    auto from = text.find(key + "/bin/sh -c " + quote);
    EXPECT_NE(from, std::string::npos) << text;
    // Skips the key and the 12 characters of "/bin/sh -c " with its opening quote; for
    // "ExecStart=" that is 10 + 12 = 22. The command then runs up to the next quote of the same
    // kind, so it may not contain one itself.
    from += key.size() + 12;
    return text.substr(from, text.find(quote, from) - from);
  };
  auto run = [&](const std::string& command, std::string& output) {
    // The test's folder comes first in PATH, so systemctl resolves to the recording script and not
    // to the real one. Merging stderr into the output catches the log-in entry's message, which
    // goes there.
    std::string shell = "PATH=" + bin.path.string() + ":/usr/bin:/bin /bin/sh -c \"" + command + "\" 2>&1";
    FILE* pipe = ::popen(shell.c_str(), "r");
    output.clear();
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  };
  struct Case {
    bool managed;
    const char* key;
    char quote;
  };
  for (const Case& c : {Case{true, "ExecStart=", '\''}, Case{false, "Exec=", '"'}}) {
    SCOPED_TRACE(c.key);
    FakeManager manager;
    manager.reachable = c.managed;
    ReminderHooks hooks(config.path.string(), &manager);
    std::vector<std::string> done;
    std::string error;
    ASSERT_TRUE(hooks.Install(game, "", done, error)) << error;
    std::string hook = c.managed ? hooks.ServicePath() : hooks.AutostartPath();
    std::string command = commandOf(Read(hook), c.key, c.quote);
    // The commands hold no double quote of their own in the entry, only in the unit's echo.
    if (!c.managed) {
      EXPECT_EQ(command.find('"'), std::string::npos);
    }
    std::string output;
    // run() puts the command between double quotes, so its own must be escaped: echo "x" becomes
    // echo \"x\", and the outer shell turns it back.
    auto escaped = [](std::string text) {
      std::string out;
      for (char ch : text) {
        if (ch == '"') out += '\\';
        out += ch;
      }
      return out;
    };
    run(escaped(command), output);
    EXPECT_EQ(output, "delivered --deliver-reminders\n") << "the game there: it delivers";
    EXPECT_TRUE(fs::exists(hook));

    // Renamed rather than deleted, so the same game can be put back for the next case.
    fs::rename(game, game + ".removed");
    run(escaped(command), output);
    EXPECT_EQ(output, game + " is gone: the Plinkora reminders remove themselves\n");
    EXPECT_FALSE(fs::exists(hook));
    EXPECT_FALSE(fs::exists(hooks.TimerPath()));
    if (c.managed) {
      // Read only for the managed case, because the log-in entry never calls systemctl.
      std::ifstream calls(bin.File("systemctl.calls"));
      std::string all((std::istreambuf_iterator<char>(calls)), {});
      EXPECT_EQ(all, "--user disable plinkora-reminders.timer\n--user daemon-reload\n");
    }
    // Puts the game back and clears any remaining hooks, so the next case starts from the same
    // state.
    fs::rename(game + ".removed", game);
    std::vector<std::string> removed;
    hooks.Remove(removed, error);
  }
}

}  // namespace
}  // namespace plk
