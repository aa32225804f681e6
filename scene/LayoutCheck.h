#pragma once

#include <optional>
#include <string>

#include "scene/Content.h"

namespace plk {

// Builds the game scene from `content` on an ordinary and on a tall screen, without starting it, and
// each template once: "" when every entry the builders ask for is in the layout files and every entry of
// the files is asked for, else one line naming the file and the entry.
std::string CheckLayout(const Content& content);

// Content::Load, then CheckLayout: the content a scene can be built from, or nullopt with `error`.
std::optional<Content> LoadCheckedContent(const std::string& directory, std::string& error);

}  // namespace plk
