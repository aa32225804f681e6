#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>

namespace plk {

// Runs `body` in a child whose address space may grow by only `room` bytes, as on a machine with that
// much memory free: an allocation past it fails there. True when the body returned true.
inline bool RunsWithin(std::size_t room, const std::function<bool()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::ifstream status("/proc/self/status");
    std::size_t kib = 0;
    for (std::string word; status >> word;)
      if (word == "VmSize:" && status >> kib) break;
    rlimit cap{kib * 1024 + room, kib * 1024 + room};
    bool ok = false;
    try {
      ok = kib > 0 && ::setrlimit(RLIMIT_AS, &cap) == 0 && body();
    } catch (...) {
      // std::bad_alloc, most likely: the child must end here, never run on into the other tests
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plk
