#pragma once

#include <string>
#include <string_view>

namespace plk {

// Opens web addresses outside the game. Only http and https addresses are passed on, so a stored link
// can never name a local program or file; what passes is remembered, whatever opens it.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // False for anything but a web address, or when it could not be handed on.
  bool Open(std::string_view url);
  const std::string& LastOpened() const { return _last; }
  static bool IsWebAddress(std::string_view url);

 protected:
  // Hands a checked address on.
  virtual bool Launch(const std::string& url) = 0;

 private:
  std::string _last;
};

}  // namespace plk
