#pragma once

#include "platform/core/Clipboard.h"

namespace plk {

// The window's clipboard through SDL (needs the video subsystem, so only the window uses it).
class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text, std::string& error) override;
  std::string GetText() const override;
};

}  // namespace plk
