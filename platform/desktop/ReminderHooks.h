#pragma once

#include <string>
#include <vector>

namespace plk {

// The user's service manager (systemd's user instance), as far as the reminder timer needs it.
class UserServiceManager {
 public:
  virtual ~UserServiceManager() = default;
  // Whether a manager answers at all; when none does, the reminders fall back to a log-in entry.
  virtual bool Reachable() = 0;
  virtual bool Reload(std::string& error) = 0;
  virtual bool EnableUnit(const std::string& unit, std::string& error) = 0;
  virtual bool DisableUnit(const std::string& unit, std::string& error) = 0;
  virtual bool StartUnit(const std::string& unit, std::string& error) = 0;
  virtual bool StopUnit(const std::string& unit, std::string& error) = 0;
};

// What wakes the game to deliver reminders while it is closed: a user timer that runs
// `plinkora --deliver-reminders` every quarter of an hour when a service manager is reachable,
// otherwise a log-in (autostart) entry that runs it once per log-in. Installed and removed only when
// the player asks. The commands name the binary by absolute path and carry no text of the player's;
// a hook whose binary is gone (the game was removed) removes itself, with one line in the log.
class ReminderHooks {
 public:
  // `configHome` is $XDG_CONFIG_HOME or ~/.config; `manager` may be null (none reachable).
  ReminderHooks(std::string configHome, UserServiceManager* manager)
      : _configHome(std::move(configHome)), _manager(manager) {}

  // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is known.
  static std::string DefaultConfigHome();

  // Installs the hooks for `binary` (absolute), delivering from `dataDirectory` (absolute; empty for
  // the default one). `done` gets one line per step. False with `error` when nothing was installed.
  bool Install(const std::string& binary, const std::string& dataDirectory, std::vector<std::string>& done,
               std::string& error);
  // Removes every hook of ours that exists; `done` names what went.
  bool Remove(std::vector<std::string>& done, std::string& error);

  std::string ServicePath() const;
  std::string TimerPath() const;
  std::string TimerLinkPath() const;
  std::string AutostartPath() const;

  // The hooks' files. `binary` is the one `command` runs: while it exists the hook runs the command,
  // once it is gone the hook disables and removes its own files and says so in one line.
  std::string ServiceText(const std::string& binary, const std::string& command) const;
  static std::string TimerText();
  std::string AutostartText(const std::string& binary, const std::string& command) const;
  // The command line the hooks run; empty with `error` for a path a unit or desktop entry cannot carry
  // verbatim (not absolute, or with anything but letters, digits and / . _ + - @).
  static std::string Command(const std::string& binary, const std::string& dataDirectory, std::string& error);

  static constexpr const char* kService = "plinkora-reminders.service";
  static constexpr const char* kTimer = "plinkora-reminders.timer";
  static constexpr const char* kAutostart = "plinkora-reminders.desktop";

 private:
  // The binary of the hooks being installed.
  std::string _binary;
  bool WriteFile(const std::string& path, const std::string& text, std::vector<std::string>& done,
                 std::string& error);
  void RemoveFile(const std::string& path, std::vector<std::string>& done);
  bool InstallTimer(const std::string& command, std::vector<std::string>& done, std::string& error);

  std::string _configHome;
  UserServiceManager* _manager;
};

}  // namespace plk
