/*
 * Holds the profile page's labels beside the captions that SetLanguage writes into them. The class
 * overrides neither Start nor Update, so the labels are filled only when something calls
 * SetLanguage.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Text;

// The captions of the player's profile page, filled each time the page opens.
class YouHandler : public Component {
 public:
  Text* EditProfile = nullptr;
  Text* EditProfile_title = nullptr;
  Text* Changephoto_title = nullptr;
  Text* Username_title = nullptr;
  Text* Username_desc = nullptr;
  Text* Bio_title = nullptr;
  Text* Bio_desc = nullptr;
  Text* Instagram_title = nullptr;
  Text* Instagram_desc = nullptr;
  Text* Youtube_title = nullptr;
  Text* Youtube_desc = nullptr;
  // Ten captions serve eleven labels, because EditProfile_s fills both EditProfile and
  // EditProfile_title.
  LocalizedText EditProfile_s;
  LocalizedText ChangePhoto_s;
  LocalizedText Username_title_s;
  LocalizedText Username_desc_s;
  LocalizedText Bio_title_s;
  LocalizedText Bio_desc_s;
  LocalizedText Instagram_title_s;
  LocalizedText Instagram_desc_s;
  LocalizedText Youtube_title_s;
  LocalizedText Youtube_desc_s;

  void SetLanguage();
};

}  // namespace plk
