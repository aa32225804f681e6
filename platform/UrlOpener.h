#pragma once

#include <string>
#include <string_view>

namespace plk {

// Opens web addresses in the desktop's browser. Only http and https addresses are passed on, and as a
// single argument to the opener (no shell), so a stored link can never run a command.
class UrlOpener {
 public:
  // Headless runs and tests keep `launch` off: the address is only recorded.
  bool launch = false;

  bool Open(std::string_view url);
  const std::string& LastOpened() const { return _last; }
  static bool IsWebAddress(std::string_view url);

 private:
  std::string _last;
};

}  // namespace plk
