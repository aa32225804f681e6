#include "platform/desktop/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plk {

bool SystemUrlOpener::Launch(const std::string& url) {
  std::string arg = url;
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address to the browser and exits; reap it in the background.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}

}  // namespace plk
