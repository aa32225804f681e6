#include "platform/core/UrlOpener.h"

#include <filesystem>

namespace plk {

bool UrlOpener::IsWebAddress(std::string_view url) {
  bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
  return true;
}

std::string UrlOpener::FileAddress(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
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
  if (path.empty() || path[0] != '/') return false;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !(fs::is_regular_file(status) || fs::is_directory(status))) return false;
  _last = FileAddress(path);
  return Launch(_last);
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  _last = std::string(url);
  return Launch(_last);
}

}  // namespace plk
