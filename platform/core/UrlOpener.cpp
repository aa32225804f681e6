/*
 * Filters addresses by scheme and characters, then passes the accepted ones to the Launch of a
 * subclass. Open and OpenLocal both end in Hand, which stores the address before launching it, so
 * LastOpened names it even when the launch fails. Refused and failed addresses gather in a list
 * under a mutex, since other threads may add to it, until TakeFailures empties it.
 */
#include "platform/core/UrlOpener.h"

#include <filesystem>
#include <utility>

namespace plk {

bool UrlOpener::IsWebAddress(std::string_view url) {
  bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
  return true;
}

bool UrlOpener::IsStoreAddress(std::string_view url) {
  constexpr std::string_view kScheme = "appstream://";
  if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
  for (unsigned char c : url.substr(kScheme.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '-'))
      return false;
  return true;
}

std::string UrlOpener::FileAddress(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Read as unsigned so that the shift gives an index from 0 to 15: byte 0xC3 becomes "%C3" and a
  // space "%20".
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

bool UrlOpener::OpenLocal(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // This follows symbolic links, so a link counts as whatever it points to.
  fs::file_status status = fs::status(path, ec);
  if (path.empty() || path[0] != '/' || ec || !(fs::is_regular_file(status) || fs::is_directory(status))) {
    ReportFailure(path);
    return false;
  }
  return Hand(FileAddress(path));
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url) && !IsStoreAddress(url)) {
    ReportFailure(std::string(url));
    return false;
  }
  return Hand(std::string(url));
}

bool UrlOpener::Hand(std::string url) {
  _last = std::move(url);
  if (Launch(_last)) return true;
  ReportFailure(_last);
  return false;
}

void UrlOpener::ReportFailure(const std::string& url) {
  std::lock_guard lock(_failuresMutex);
  _failures.push_back(url);
}

std::vector<std::string> UrlOpener::TakeFailures() {
  // Must come before the lock: CollectFailures reports through ReportFailure, which takes the same
  // mutex, and a std::mutex cannot be locked twice by one thread.
  CollectFailures();
  std::lock_guard lock(_failuresMutex);
  return std::exchange(_failures, {});
}

}  // namespace plk
