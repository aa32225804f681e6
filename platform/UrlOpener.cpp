#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace plk {

bool UrlOpener::IsWebAddress(std::string_view url) {
  bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  _last = std::string(url);
  if (!launch) return true;
  std::string arg = _last;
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
