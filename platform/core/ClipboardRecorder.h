#pragma once

#include <string>
#include <vector>

#include "platform/core/Clipboard.h"

namespace plk {

// A clipboard for runs without a desktop: remembers every text it was given.
class ClipboardRecorder : public Clipboard {
 public:
  bool SetText(const std::string& text, std::string&) override {
    texts.push_back(text);
    return true;
  }
  // The last text given (a test puts a pasted code there).
  std::string GetText() const override { return texts.empty() ? "" : texts.back(); }

  std::vector<std::string> texts;
};

}  // namespace plk
