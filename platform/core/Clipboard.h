#pragma once

#include <string>

namespace plk {

// The desktop's clipboard, written only: the game puts a text there for the player to paste elsewhere.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False with a message when the desktop did not take the text.
  virtual bool SetText(const std::string& text, std::string& error) = 0;
};

}  // namespace plk
