/*
 * Installs and removes the hook that starts a delivery run while the game is closed. Install
 * prefers a systemd user timer and falls back to a log-in entry when no service manager is
 * reachable or it refuses the timer. Both hooks run a shell line that starts the game's binary if
 * it still exists and otherwise deletes the hook. The steps taken are added to done as readable
 * lines, and Remove clears away either kind of hook.
 */
#include "platform/desktop/ReminderHooks.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/base/FileSystem.h"

namespace plk {

namespace fs = std::filesystem;

namespace {
// The path goes unquoted into shell lines, a unit file and a desktop entry, where spaces, quotes,
// $ or % would have a meaning. "/" alone and parent steps such as "/a/../b" are refused, but
// "/a..b" passes.
bool IsPlainPath(const std::string& path) {
  if (path.size() < 2 || path.front() != '/') return false;
  for (unsigned char c : path)
    if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '+' || c == '-' || c == '@'))
      return false;
  return path.find("/../") == std::string::npos && !path.ends_with("/..");
}
}  // namespace

std::string ReminderHooks::DefaultConfigHome() {
  return files::XdgBaseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string ReminderHooks::ServicePath() const {
  return files::Join(_configHome, std::string("systemd/user/") + kService);
}
std::string ReminderHooks::TimerPath() const {
  return files::Join(_configHome, std::string("systemd/user/") + kTimer);
}
std::string ReminderHooks::TimerLinkPath() const {
  return files::Join(_configHome, std::string("systemd/user/timers.target.wants/") + kTimer);
}
std::string ReminderHooks::AutostartPath() const {
  return files::Join(_configHome, std::string("autostart/") + kAutostart);
}

std::string ReminderHooks::Command(const std::string& binary, const std::string& dataDirectory,
                                   std::string& error) {
  for (const std::string* path : {&binary, &dataDirectory}) {
    // Comparing addresses tells which argument this is: an empty data directory just omits the
    // option, while an empty binary is an error.
    if (path == &dataDirectory && path->empty()) continue;
    if (!IsPlainPath(*path)) {
      error = "the reminders cannot run from \"" + *path +
              "\": it must be an absolute path of letters, digits and / . _ + - @ only";
      return "";
    }
  }
  // For /opt/p/plinkora and /data/p this gives "/opt/p/plinkora --deliver-reminders --data-dir
  // /data/p". An empty result is kept for failure.
  std::string command = binary + " --deliver-reminders";
  if (!dataDirectory.empty()) command += " --data-dir " + dataDirectory;
  return command;
}

// The paths are plain (Command checked them), so they stand in a shell's command line unquoted.
std::string ReminderHooks::ServiceText(const std::string& binary, const std::string& command) const {
  // exec replaces the shell, so what follows "fi" runs only when the binary is gone. The timer is
  // disabled before its file is deleted, and the reload makes the manager forget both units.
  return "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
         "[Unit]\n"
         "Description=Plinkora reminders that fell due\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=/bin/sh -c 'if [ -x " +
         binary + " ]; then exec " + command + "; fi; echo \"" + binary +
         " is gone: the Plinkora reminders remove themselves\"; systemctl --user disable " + kTimer +
         "; rm -f " + TimerPath() + " " + ServicePath() + "; systemctl --user daemon-reload'\n";
}

std::string ReminderHooks::TimerText() {
  // Runs at minutes 0, 15, 30 and 45, so a reminder due at 10:01 waits for the 10:15 run.
  // Persistent makes up for a run missed while the machine was off, and WantedBy is what creates
  // the link at TimerLinkPath on enabling.
  return "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
         "[Unit]\n"
         "Description=Look for Plinkora reminders that fell due\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=*:0/15\n"
         "Persistent=true\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

std::string ReminderHooks::AutostartText(const std::string& binary, const std::string& command) const {
  // This hook has no timer: it delivers once at log-in. Exec needs double quotes around the
  // script, so the message inside uses single ones, the reverse of ServiceText.
  return "# Written by plinkora --install-reminders; plinkora --remove-reminders removes it.\n"
         "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Plinkora reminders\n"
         "Comment=Shows the Plinkora reminders that fell due while you were away\n"
         "Exec=/bin/sh -c \"if [ -x " +
         binary + " ]; then exec " + command + "; fi; echo '" + binary +
         " is gone: the Plinkora reminders remove themselves' >&2; rm -f " + AutostartPath() +
         "\"\n"
         "Icon=example.plinkora.Plinkora\n"
         "Terminal=false\n"
         "NoDisplay=true\n";
}

bool ReminderHooks::WriteFile(const std::string& path, const std::string& text,
                              std::vector<std::string>& done, std::string& error) {
  if (!files::MakeDirectories(fs::path(path).parent_path().string(), error)) return false;
  if (!files::WriteAtomic(path, text, error)) return false;
  done.push_back("wrote " + path);
  return true;
}

void ReminderHooks::RemoveFile(const std::string& path, std::vector<std::string>& done) {
  std::error_code ec;
  // Looks at the link itself and not its target, so a dangling timer link is still found and
  // removed. Folders and other kinds of file are left alone.
  auto status = fs::symlink_status(path, ec);
  if (ec || !(fs::is_regular_file(status) || fs::is_symlink(status))) return;
  if (fs::remove(path, ec)) done.push_back("removed " + path);
}

bool ReminderHooks::InstallTimer(const std::string& command, std::vector<std::string>& done,
                                 std::string& error) {
  // Needs _binary, which Install sets first. On failure the files already written stay, and
  // Install cleans them up.
  if (!WriteFile(ServicePath(), ServiceText(_binary, command), done, error) ||
      !WriteFile(TimerPath(), TimerText(), done, error))
    return false;
  // The reload has to come first, since the manager cannot enable units it has not read. Enabling
  // covers later log-ins, and starting makes the timer run in this session.
  if (!_manager->Reload(error) || !_manager->EnableUnit(kTimer, error) || !_manager->StartUnit(kTimer, error))
    return false;
  done.push_back(std::string("enabled and started ") + kTimer);
  return true;
}

bool ReminderHooks::Install(const std::string& binary, const std::string& dataDirectory,
                            std::vector<std::string>& done, std::string& error) {
  if (_configHome.empty()) {
    error = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::string command = Command(binary, dataDirectory, error);
  if (command.empty()) return false;
  _binary = binary;
  if (_manager && _manager->Reachable()) {
    // Kept apart from error because a refused timer is not yet a failure: the log-in entry may
    // still succeed.
    std::string why;
    if (InstallTimer(command, done, why)) {
      RemoveFile(AutostartPath(), done);  // one hook is enough
      return true;
    }
    done.push_back("the service manager refused the timer (" + why + "); using a log-in entry instead");
    std::string ignored;
    // Undoes a half-finished installation so that the timer does not run beside the log-in entry.
    // The link is also deleted by hand in case disabling failed, and the reload comes after the
    // files are gone.
    _manager->DisableUnit(kTimer, ignored);
    RemoveFile(TimerLinkPath(), done);
    RemoveFile(TimerPath(), done);
    RemoveFile(ServicePath(), done);
    _manager->Reload(ignored);
  }
  return WriteFile(AutostartPath(), AutostartText(_binary, command), done, error);
}

bool ReminderHooks::Remove(std::vector<std::string>& done, std::string& error) {
  if (_configHome.empty()) {
    error = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  bool managed = _manager && _manager->Reachable();
  // Read before the files are deleted, because it also decides about the reload at the end.
  bool hadTimer = files::Exists(TimerPath());
  // Stopping and disabling come while the unit files still exist. Without a reachable manager the
  // files are simply removed.
  if (managed && hadTimer) {
    std::string ignored;  // a timer that is not running or not enabled is fine here
    if (_manager->StopUnit(kTimer, ignored)) done.push_back(std::string("stopped ") + kTimer);
    if (_manager->DisableUnit(kTimer, ignored)) done.push_back(std::string("disabled ") + kTimer);
  }
  RemoveFile(TimerLinkPath(), done);
  std::error_code ec;
  fs::remove(fs::path(TimerLinkPath()).parent_path(), ec);  // only when empty
  RemoveFile(TimerPath(), done);
  RemoveFile(ServicePath(), done);
  RemoveFile(AutostartPath(), done);
  if (managed && hadTimer) {
    std::string why;
    // A failed reload is noted but does not change the result, and running Remove with nothing
    // installed also succeeds.
    if (!_manager->Reload(why)) done.push_back("the service manager did not reload: " + why);
  }
  return true;
}

}  // namespace plk
