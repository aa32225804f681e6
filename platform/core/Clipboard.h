#pragma once

#include <string>

namespace plk {

// The desktop's clipboard: the game puts a text there for the player to paste elsewhere, and reads a
// code the player copied.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False with a message when the desktop did not take the text.
  virtual bool SetText(const std::string& text, std::string& error) = 0;
  // The text on the clipboard now; empty when there is none.
  virtual std::string GetText() const = 0;
};

}  // namespace plk
