#pragma once

#include <string>
#include <string_view>

namespace plk {

// Opens web addresses outside the game. Only http and https addresses are passed on, so a stored link
// can never name a local program or file; what passes is remembered, whatever opens it. A local file or
// folder that the game itself wrote is opened apart from links, by its path (OpenLocal).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // False for anything but a web address, or when it could not be handed on.
  bool Open(std::string_view url);
  const std::string& LastOpened() const { return _last; }
  static bool IsWebAddress(std::string_view url);
  // Opens an existing regular file or folder, named by its absolute path, as a file:// address; false
  // for a relative path, anything else (a device, a socket, nothing) or when it could not be handed on.
  bool OpenLocal(const std::string& path);
  // The file:// address of an absolute path, every byte outside the unreserved set and "/"
  // percent-encoded, so no character of a file name can change what the address names.
  static std::string FileAddress(std::string_view path);

 protected:
  // Hands a checked address on.
  virtual bool Launch(const std::string& url) = 0;

 private:
  std::string _last;
};

}  // namespace plk
