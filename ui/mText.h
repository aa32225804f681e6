#pragma once

#include "platform/core/Localized.h"

namespace plk {

class Text;

// One localized label: the label to fill and its text in both languages.
struct mText {
  Text* text = nullptr;
  LocalizedText language_text;
};

}  // namespace plk
