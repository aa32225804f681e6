#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Animator;

// The privacy policy read inside the game: the shipped page's sections in a scrolling list, and a button
// that opens the same page through the desktop.
class PolicyReader : public Component {
 public:
  struct Section {
    std::string heading;  // empty for what stands before the first heading
    std::string body;     // its paragraphs, one a line
  };
  struct Page {
    std::string title;
    std::vector<Section> sections;
  };
  // The title (h1) and sections (h2 and the p elements after it) of a policy page; tags inside are
  // dropped, the usual entities decoded and white space folded. Anything else on the page is skipped.
  static Page Read(std::string_view html);

  // The page of each language, a file of the content.
  LocalizedText page;
  Animator* anim = nullptr;

  void OpenUI();
  void CloseUI();
  bool IsOpen() const;
  void OpenInBrowser();
};

// Opens the scene's policy reader, if it has one.
void ReadPolicy(Component& from);

}  // namespace plk
