#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

// Opens web addresses outside the game. Only http and https addresses and the software centre's
// appstream:// pages are passed on, so a stored link can never name a local program or file; what passes
// is remembered, whatever opens it. A local file or folder of the game's own is opened apart from links,
// by its path (OpenLocal). An address that could not be opened, then or later (the desktop found nothing
// to open it with), is kept until the game takes it (TakeFailures) to say so.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // False for anything but a web or software-centre address, or when it could not be handed on.
  bool Open(std::string_view url);
  const std::string& LastOpened() const { return _last; }
  static bool IsWebAddress(std::string_view url);
  // appstream://<component id>: the game's page in the software centre.
  static bool IsStoreAddress(std::string_view url);
  // The addresses that failed since the last call, oldest first; any thread may report one.
  std::vector<std::string> TakeFailures();
  // Opens an existing regular file or folder, named by its absolute path, as a file:// address; false
  // for a relative path, anything else (a device, a socket, nothing) or when it could not be handed on.
  bool OpenLocal(const std::string& path);
  // The file:// address of an absolute path, every byte outside the unreserved set and "/"
  // percent-encoded, so no character of a file name can change what the address names.
  static std::string FileAddress(std::string_view path);

 protected:
  // Hands a checked address on; false when it could not be.
  virtual bool Launch(const std::string& url) = 0;
  // An address handed on that the desktop could not open after all.
  void ReportFailure(const std::string& url);
  // Gathers failures found elsewhere (another thread) into ReportFailure; called by TakeFailures.
  virtual void CollectFailures() {}

 private:
  bool Hand(std::string url);

  std::string _last;
  std::mutex _failuresMutex;
  std::vector<std::string> _failures;
};

}  // namespace plk
