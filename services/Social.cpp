/*
 * Builds a profile address from a handle in the save and passes it to the URL opener. Start has to
 * find the save first; until then both buttons do nothing. An empty address means there is no page
 * to open.
 */
#include "services/Social.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/Scene.h"
#include "platform/core/UrlOpener.h"

namespace plk {

namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

void Social::Start() {
  GameManager = GetScene().FindObjectOfType<SaveScript>();
}

std::string Social::EncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Plain char may be signed, and a negative value would index before the start of kHex. The
    // UTF-8 bytes of "é", C3 and A9, become "%C3%A9".
    auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// With the path "/user/", the handle "@a/b" ends in "/user/a%2Fb". Only one "@" is dropped; a
// second is encoded as "%40". Dots pass through EncodeSegment unchanged, so the two dot names need
// their own check.
std::string Social::ProfileAddress(std::string_view origin, std::string_view path, std::string_view handle) {
  if (handle.starts_with('@')) handle.remove_prefix(1);
  // "." and ".." alone are path steps, not names.
  if (handle.empty() || handle == "." || handle == "..") return "";
  return std::string(origin) + std::string(path) + EncodeSegment(handle);
}

void Social::Open(const std::string& address) {
  if (!address.empty()) GetScene().services.urls->Open(address);
}

void Social::OpenInstagram() {
  if (GameManager) Open(ProfileAddress(instagramOrigin, "/", GameManager->PlayerInstagram));
}

void Social::OpenYoutube() {
  if (GameManager) Open(ProfileAddress(youtubeOrigin, "/user/", GameManager->PlayerYoutube));
}

}  // namespace plk
