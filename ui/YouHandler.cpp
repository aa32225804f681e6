/*
 * Writes the profile page's captions in the language the preferences hold at the time of the call,
 * leaving out labels that are null.
 */
#include "ui/YouHandler.h"

#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void YouHandler::SetLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  auto fill = [&prefs](Text* label, const LocalizedText& caption) {
    if (label) label->text = Localize(caption, prefs);
  };
  fill(EditProfile, EditProfile_s);
  // Both labels draw on EditProfile_s, so editing that caption changes the two together.
  fill(EditProfile_title, EditProfile_s);
  fill(Changephoto_title, ChangePhoto_s);
  fill(Username_title, Username_title_s);
  fill(Username_desc, Username_desc_s);
  fill(Bio_title, Bio_title_s);
  fill(Bio_desc, Bio_desc_s);
  fill(Instagram_title, Instagram_title_s);
  fill(Instagram_desc, Instagram_desc_s);
  fill(Youtube_title, Youtube_title_s);
  fill(Youtube_desc, Youtube_desc_s);
}

}  // namespace plk
