/*
 * Checks an address, then stores it before launching, so a refused one leaves `_last` unchanged.
 */
#include "platform/UrlOpener.h"

namespace plk {

bool UrlOpener::IsWebAddress(std::string_view url) {
  bool scheme = url.starts_with("https://") || url.starts_with("http://");
  if (!scheme) return false;
  // Unsigned, so bytes from 0x80 up pass rather than compare as negative.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  _last = std::string(url);
  return Launch(_last);
}

}  // namespace plk
