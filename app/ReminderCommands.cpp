/*
 * Carries out the reminder options of the command line without starting the game, and returns the
 * process's exit status. One path shows what is due from the schedule file in the data directory;
 * the other installs or removes the hooks through ReminderHooks. Results go to standard output,
 * failures to standard error with status 1.
 */
#include "app/ReminderCommands.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/ContentLocation.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/desktop/DbusNotifier.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/ReminderHooks.h"
#include "platform/desktop/SystemdUserBus.h"

namespace plk {

namespace {
namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "plinkora: %s\n", message.c_str());
  return 1;
}

int Deliver(const Options& options) {
  std::string dataDir = options.dataDir.empty() ? files::DefaultDataDirectory("plinkora") : options.dataDir;
  std::string schedule = DesktopNotifications::SchedulePath(dataDir);
  // No schedule is an ordinary outcome, not a failure, so the status is 0 and the desktop is not
  // contacted.
  if (!files::Exists(schedule)) {
    std::printf("no reminders scheduled (%s does not exist)\n", schedule.c_str());
    return 0;
  }
  // The icons are part of the content; without them the reminder still goes out.
  std::string error;
  std::string iconDir;
  std::string contentDir = ContentLocation::OfThisExecutable().Find(options.contentDir, error);
  if (!contentDir.empty()) iconDir = files::Join(contentDir, "../assets/notifications");
  Log log;
  log.SetEcho(true, Log::Level::Warning);
  DbusNotifier desktop;
  // Wall-clock seconds since the epoch, because a steady clock's reading means nothing to another
  // run or after a restart.
  auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  auto delivery = DesktopNotifications::Deliver(ReminderFile(schedule), desktop, iconDir, now.count(), log);
  if (!delivery.ok) return Fail("reminders not delivered: " + delivery.error);
  if (delivery.shown)
    std::printf("showed \"%s\" (%d due)\n", delivery.title.c_str(), delivery.due);
  else if (delivery.due > 0)
    std::printf("%d due, already covered by a reminder shown within the hour\n", delivery.due);
  else
    std::printf("nothing due\n");
  return 0;
}

int Hooks(const Options& options) {
  SystemdUserBus systemd;
  ReminderHooks hooks(ReminderHooks::DefaultConfigHome(), &systemd);
  std::vector<std::string> done;
  std::string error;
  bool ok;
  if (options.installReminders) {
    std::error_code ec;
    // On Linux this link gives the running binary's full path, whatever name or relative path it
    // was started by.
    std::string binary = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return Fail("cannot find this program's own path: " + ec.message());
    // Made absolute against the present working directory, so the folder handed to Install means
    // the same from elsewhere; an empty string says none was named.
    std::string dataDir =
        options.dataDir.empty() ? "" : fs::absolute(options.dataDir, ec).lexically_normal().string();
    ok = hooks.Install(binary, dataDir, done, error);
  } else {
    ok = hooks.Remove(done, error);
    if (ok && done.empty()) done.push_back("no reminder hooks of ours were installed");
  }
  // Printed before the result is judged, so steps already done are reported even when a later one
  // fails.
  for (const std::string& line : done) std::printf("%s\n", line.c_str());
  return ok ? 0 : Fail(error);
}
}  // namespace

// Whatever is neither delivery nor installation ends up as removal in Hooks, so call this only
// when a reminder option was given.
int RunReminderCommand(const Options& options) {
  return options.deliverReminders ? Deliver(options) : Hooks(options);
}

}  // namespace plk
