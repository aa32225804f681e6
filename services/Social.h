#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace plk {

class SaveScript;

// Opens the player's own Instagram and YouTube pages from the handles of the profile.
class Social : public Component {
 public:
  SaveScript* GameManager = nullptr;
  // Secure web origins from the settings file.
  std::string instagramOrigin = "https://www.instagram.com";
  std::string youtubeOrigin = "https://www.youtube.com";

  void OpenInstagram();
  void OpenYoutube();

  // The address of a handle's page: a leading "@" trimmed, the rest one percent-encoded path segment
  // (so a handle can never leave its page), or "" for an empty handle.
  static std::string ProfileAddress(std::string_view origin, std::string_view path, std::string_view handle);
  // Percent-encodes every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~").
  static std::string EncodeSegment(std::string_view text);

  void Start() override;

 private:
  void Open(const std::string& address);
};

}  // namespace plk
