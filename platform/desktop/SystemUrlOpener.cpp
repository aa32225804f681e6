#include "platform/desktop/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace plk {

SystemUrlOpener::SystemUrlOpener() : SystemUrlOpener("xdg-open") {}

SystemUrlOpener::SystemUrlOpener(std::string program) : _program(std::move(program)) {}

bool SystemUrlOpener::Launch(const std::string& url) {
  std::string arg = url;
  std::string program = _program;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // glibc reports a program that cannot be run (none on PATH) here, as the spawn's error.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The wait takes as long as xdg-open does; a thread for it keeps the frame from waiting.
  std::thread([pid, url, exits = _exits] {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Exit status 1 to 4: a bad address, a missing file, no program for it, or its program failed.
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      std::lock_guard lock(exits->mutex);
      exits->failed.push_back(url);
    }
  }).detach();
  return true;
}

void SystemUrlOpener::CollectFailures() {
  std::vector<std::string> failed;
  {
    std::lock_guard lock(_exits->mutex);
    failed = std::exchange(_exits->failed, {});
  }
  for (const std::string& url : failed) ReportFailure(url);
}

}  // namespace plk
